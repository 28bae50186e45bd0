#include "cli/receiver_choice.h"

#include <algorithm>

#include "base/failure.h"
#include "base/hex_text.h"
#include "base/printable_text.h"
#include "settings/settings.h"
#include "settings/user_settings.h"

namespace chanbox {
namespace {

// How a per-user file that cannot be used is mended, as the file's own messages say it.
std::string Mend(const std::string& path) {
  return "; correct it, or remove it and run chanbox detect --save (it was left as it is: " + path +
         ")";
}

}  // namespace

std::string ModelNamesText() {
  std::string list;
  const auto models = ReceiverModels();
  for (size_t n = 0; n < models.size(); ++n) {
    if (n > 0) list += n + 1 == models.size() ? " or " : ", ";
    list += models[n].name;
  }
  return list;
}

std::string AddressRefusal(uint8_t address) {
  std::string why;
  if (address == 0x00) {
    // Frames to 00 are for every receiver on the bus (DF4OR's CI-V pages, addressing).
    why = "00h is the address of every receiver at once";
  } else if (address == 0xE0) {
    // The controller address of ICOM's manuals and of other programs (IC-R75 manual p.40,
    // IC-R8600 CI-V guide p.2; Hamlib icom_defs.h, CTRLID): a receiver there would take their
    // frames for its own.
    why = "E0h is the address other controllers use";
  } else if (address == kControllerAddress) {
    why = "F1h is chanbox's own address on the bus";
  } else if (address >= 0xFA) {
    // FA NG, FB OK, FC a collision, FD the frame's end, FE its start (Hamlib icom_defs.h; DF4OR's
    // CI-V pages, addressing): never an address.
    why = HexByteWithSuffix(address) + " is one of the bus's own codes (FAh to FFh)";
  } else {
    return "";
  }
  return why + ", no receiver's: give one from 01 to F9 but E0 and F1, such as 34";
}

int DefaultBaudRate(const ReceiverDescription& model) {
  const bool offers_default =
      std::find(model.speeds.begin(), model.speeds.end(), kDefaultBaudRate) != model.speeds.end();
  return offers_default || model.speeds.empty() ? kDefaultBaudRate : model.FactorySpeed();
}

KeptReceiver ReadKeptReceiver(FileSystem& files, const std::optional<std::string>& path) {
  if (!path) return {};
  const UserSettingsReading reading = ReadUserSettings(files, *path);
  KeptReceiver kept;
  kept.distrust = reading.distrust;
  const UserSettings& settings = reading.settings;
  if (settings.model) {
    kept.model = FindReceiverModel(*settings.model);
    if (kept.model == nullptr) {
      throw Failure(*path + ": the model \"" + PrintableText(*settings.model) +
                    "\" is none chanbox knows (" + ModelNamesText() + ")" + Mend(*path));
    }
  }
  if (settings.address) {
    if (const std::string refusal = AddressRefusal(*settings.address); !refusal.empty()) {
      throw Failure(*path + ": the address " + HexByteWithSuffix(*settings.address) + ": " +
                    refusal + Mend(*path));
    }
    if (kept.model == nullptr) kept.model = &kIcR7000;
    // The model's own address, written by hand, is the model's all the same.
    if (*settings.address != kept.model->address) kept.address = settings.address;
  }
  return kept;
}

std::vector<std::string> SimulatorArguments(const ReceiverDescription* model,
                                            std::optional<uint8_t> address) {
  if (model == nullptr && !address) return {};
  const ReceiverDescription& simulated = model != nullptr ? *model : kIcR7000;
  return {"--model", std::string(simulated.name), "--address",
          HexByteWithSuffix(address.value_or(simulated.address))};
}

}  // namespace chanbox
