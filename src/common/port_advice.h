#pragma once
// What the faces add when the port or the receiver lets the operator down: the serial ports
// there are, and the speed the receiver does answer at.

#include <string>
#include <vector>

#include "platform/serial_port_list.h"
#include "radio/receiver.h"
#include "radio/speed_probe.h"

namespace chanbox {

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
/// key 8 does not offer, "chanbox detect --save" keeps it instead.
std::string SpeedHint(int baud_rate);
/// What a probe of `device` found, as one sentence without a full stop.
std::string DetectFinding(const SpeedProbe& probe, const std::string& device);

/// What to add when a transfer was abandoned or the port would not open, for `reason` (the
/// failure's message): when the receiver stopped answering, the other speeds are probed once
/// and a speed it answers at is named (the link is then opened again at its speed); when the
/// port cannot be opened, the ports there are. Empty when there is nothing to add.
std::string LinkFailureAdvice(Receiver& receiver, SerialPortList& ports,
                              const std::string& reason, bool receiver_silent);

}  // namespace chanbox
