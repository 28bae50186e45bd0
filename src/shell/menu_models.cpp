#include "shell/menu_models.h"

namespace chanbox {

bool MenuServes(const ReceiverDescription& model) {
  return model.memories.first == 1 && model.memories.last == 99;
}

std::string MenuRefusal(const ReceiverDescription& model) {
  if (MenuServes(model)) return "";
  const std::string name(model.name);
  return "the menu serves receivers with memories 1-99 for now; the " + name + " (memories " +
         std::to_string(model.memories.first) + "-" + std::to_string(model.memories.last) +
         ") is served by the command line: chanbox backup FILE --model " + name +
         ", chanbox restore FILE --model " + name + ", chanbox diff FILE radio --model " + name +
         " (chanbox help lists the commands)";
}

}  // namespace chanbox
