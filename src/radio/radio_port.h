#pragma once
// The radio port as the operations use it: opened at the speed in force, closed, emptied.

#include <chrono>
#include <string>

#include "shell/program_state.h"

namespace chanbox {

/// A read gives up after this long without a byte: longer than the slowest frame at
/// 300 bit/s (11 bytes, 0.37 s) plus the receiver's answer time.
inline constexpr std::chrono::milliseconds kReadTimeout{1000};

/// "COM1:9600,N,8,1,CD0,CS0,DS0,OP0,RS,TB2048,RB2048" for the speed in force (the settings
/// the port is opened with, as the original program wrote them).
std::string PortSettingsText(const ProgramState& state);
/// Makes baud_text from the BaudRate and opens state.link.device. Throws PortError.
void OpenRadioPort(ProgramState& state);
void CloseRadioPort(ProgramState& state);
/// Throws away what is waiting on the port, without waiting for more.
void DiscardRadioInput(ProgramState& state);
/// One byte from the port, waiting at most kReadTimeout. Throws PortError.
uint8_t ReadRadioByte(ProgramState& state);

}  // namespace chanbox
