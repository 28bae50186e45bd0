#pragma once
// What the faces add when the port or the receiver lets the operator down: the serial ports
// there are, and the speed the receiver does answer at.

#include <cstdint>
#include <string>
#include <vector>

#include "radio/receiver.h"
#include "radio/speed_probe.h"
#include "seam/serial_port_list.h"

namespace chanbox {

/// The face the advice is for: the menu's keys, or the command line's options and commands.
enum class AdviceFace { kMenu, kCommandLine };

/// "serial ports here: /dev/ttyUSB0, /dev/ttyS0" (stable names left out: each leads to one of
/// these), or "no serial port found; is the cable plugged in?".
std::string PortsFoundText(const std::vector<SerialDevice>& devices);
/// A "Cannot open DEVICE ..." or "Cannot reopen DEVICE ..." message with the ports found
/// added; any other message as it is.
std::string WithPortsFound(const std::string& message, SerialPortList& ports);
/// One line of "chanbox ports": the device, where a stable name leads, whether this user may
/// open it and whether another program holds it.
std::string PortLine(const SerialDevice& device);

/// "it answers at 1200 bit/s: choose 1200 with menu key 8 (or --baud 1200)"; for a speed
/// key 8 does not offer, and on the command line, "chanbox detect --save" keeps it instead.
std::string SpeedHint(int baud_rate, AdviceFace face = AdviceFace::kMenu);
/// "1200, 300 or 2400 bit/s".
std::string SpeedListText(const std::vector<int>& speeds);
/// What to look at when nothing answers on a line that works: "check that the receiver is
/// switched on, that its REMOTE switch is on, that it is an IC-R7000 at CI-V address 08, and
/// the cable".
std::string ReceiverChecks(const ReceiverDescription& model, uint8_t address);
/// A receiver as detect names it: "IC-R7000" at its model's own address, "IC-R7100 at 36h" at
/// another (`with_address`: always with its address, as when several are named together).
std::string ReceiverName(const ProbeTarget& target, bool with_address = false);
/// What a probe of `device` for `targets` at `speeds` found, as sentences without a final full
/// stop, one a line: the receivers that answered ("IC-R7000 at 08h and IC-R7100 at 34h answer
/// on /dev/ttyUSB0 at 1200 bit/s"), each that refused, or what to check when nothing answered
/// at any of them.
std::string DetectFinding(const LineProbe& probe, const std::string& device,
                          const std::vector<int>& speeds, const std::vector<ProbeTarget>& targets);
/// The options that choose the receiver: "--model IC-R7100", "--model IC-R7100 --address 36"
/// where it is not at its model's own address.
std::string ReceiverOptions(const ProbeTarget& target);
/// How the face chooses another model and address: "--model IC-R7100 --address 36" on the
/// command line, "start chanbox with --model IC-R7100" for the menu; what is not the model's
/// own address is given too.
std::string ChooseReceiverHint(const ProbeTarget& target, AdviceFace face);

/// What to add when a transfer was abandoned or the port would not open, for `reason` (the
/// failure's message), as whole sentences (more may follow them). When the receiver stopped
/// answering, the other speeds are probed once (the link is then opened again at its speed):
/// a speed it answers at is named with how to choose it, else the speeds tried and what to
/// check, and on the command line chanbox detect --save to find the speed once that is
/// mended. Where its own address answers at no speed, the other models are tried at theirs,
/// at the speed in force: one that answers is named with how to choose it. When the port
/// cannot be opened, the ports there are. Empty when there is nothing to add.
std::string LinkFailureAdvice(Receiver& receiver, SerialPortList& ports, const std::string& reason,
                              bool receiver_silent, AdviceFace face = AdviceFace::kMenu);

}  // namespace chanbox
