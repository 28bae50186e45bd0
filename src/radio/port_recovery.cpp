#include "radio/port_recovery.h"

namespace chanbox {

std::vector<std::string> PortStatusLabels(uint16_t) { return {}; }
void ShowPortStatus(ProgramState&) {}
void TransferLink::Send(uint8_t, const Bytes&) {}
void TransferLink::Read(const std::function<void()>&) {}
void TransferLink::EndExchange() {}
void TransferLink::RecoverPortError() {}

}  // namespace chanbox
