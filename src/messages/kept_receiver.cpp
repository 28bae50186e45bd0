#include "messages/kept_receiver.h"

namespace chanbox {

UserSettings KeptReceiverSettings(std::string port, std::optional<int> baud_rate,
                                  const ReceiverDescription& model, uint8_t address) {
  UserSettings kept{std::move(port), baud_rate};
  if (&model != &kIcR7000) kept.model = std::string(model.name);
  if (address != model.address) kept.address = address;
  return kept;
}

}  // namespace chanbox
