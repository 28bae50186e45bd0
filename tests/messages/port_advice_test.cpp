// What the faces say about ports and speeds: the texts the operator reads.

#include "messages/port_advice.h"

#include <gtest/gtest.h>

#include "support/frequency_literal.h"
#include "support/simulated_radio.h"

namespace chanbox {
namespace {

struct ListedPorts : SerialPortList {
  std::vector<SerialDevice> devices;
  int listings = 0;
  std::vector<SerialDevice> List() override {
    ++listings;
    return devices;
  }
};

const SerialDevice kStableName{
    "/dev/serial/by-id/usb-FTDI-if00", "/dev/ttyUSB0", false, true, "", ""};
const SerialDevice kAdapter{"/dev/ttyUSB0", "", false, true, "", ""};
const SerialDevice kUart{
    "/dev/ttyS0", "", true, false, "minicom (process 42)", "join the dialout group"};

TEST(PortsFoundText, NamesEachDeviceOnceOrSaysThereIsNone) {
  EXPECT_EQ(PortsFoundText({kStableName, kAdapter, kUart}),
            "serial ports here: /dev/ttyUSB0, /dev/ttyS0");
  EXPECT_EQ(PortsFoundText({}), "no serial port found; is the cable plugged in?");
}

TEST(WithPortsFound, EndsOnlyMessagesOfAPortThatWillNotOpen) {
  ListedPorts ports;
  ports.devices = {kAdapter};
  struct Case {
    std::string message, shown;
  };
  for (const Case& test : std::vector<Case>{
           {"Cannot open /dev/ttyUSB1: No such file or directory",
            "Cannot open /dev/ttyUSB1: No such file or directory; serial ports here: /dev/ttyUSB0"},
           {"Cannot reopen /dev/ttyUSB1: No such file or directory.",
            "Cannot reopen /dev/ttyUSB1: No such file or directory; serial ports here: "
            "/dev/ttyUSB0"},
           {"No answer from the receiver on /dev/ttyUSB0 within 1 s",
            "No answer from the receiver on /dev/ttyUSB0 within 1 s"},
           // A server on the network: no serial port would help.
           {"Cannot connect to rfc2217://192.168.1.20:3001: Connection refused",
            "Cannot connect to rfc2217://192.168.1.20:3001: Connection refused"},
           {"Cannot reopen rfc2217://[::1]:3001: Connection refused",
            "Cannot reopen rfc2217://[::1]:3001: Connection refused"},
           {"Cannot reopen tcp://pi:3001: the server closed the connection",
            "Cannot reopen tcp://pi:3001: the server closed the connection"},
       }) {
    EXPECT_EQ(WithPortsFound(test.message, ports), test.shown);
  }
  ports.devices.clear();
  EXPECT_EQ(WithPortsFound("Cannot open /dev/ttyUSB0: No such file or directory", ports),
            "Cannot open /dev/ttyUSB0: No such file or directory; no serial port found; is the "
            "cable plugged in?");
}

TEST(PortLine, SaysWhereANameLeadsWhoMayOpenItAndWhoHoldsIt) {
  EXPECT_EQ(PortLine(kStableName),
            "/dev/serial/by-id/usb-FTDI-if00 -> /dev/ttyUSB0: you may open it, free");
  EXPECT_EQ(PortLine(kUart),
            "/dev/ttyS0 (built-in): you may not open it (join the dialout group), held by "
            "minicom (process 42)");
}

TEST(SpeedHint, NamesTheSpeedAndHowToChooseIt) {
  EXPECT_EQ(SpeedHint(1200),
            "it answers at 1200 bit/s: choose 1200 with menu key 8 (or --baud 1200)");
  EXPECT_EQ(SpeedHint(19200),
            "it answers at 19200 bit/s: keep it with chanbox detect --save (or --baud 19200)");
  // The command line has no menu key to press.
  EXPECT_EQ(SpeedHint(1200, AdviceFace::kCommandLine),
            "it answers at 1200 bit/s: keep it with chanbox detect --save (or --baud 1200)");
}

// What a probe of the line finds when it looks for one receiver alone, as detect --model does.
LineProbe OneReceiverProbe(const SpeedProbe& probe,
                           ProbeTarget target = ProbeTarget::Factory(kIcR7000)) {
  LineProbe line;
  if (probe.outcome == SpeedProbe::Outcome::kAnswers ||
      probe.outcome == SpeedProbe::Outcome::kRefuses) {
    line.answers.push_back({target, probe});
    line.baud_rate = probe.baud_rate;
  }
  line.echo_came = probe.outcome != SpeedProbe::Outcome::kNothing;
  return line;
}

const std::vector<ProbeTarget> kIcR7000Alone = {ProbeTarget::Factory(kIcR7000)};

TEST(DetectFinding, SaysWhatAnswered) {
  using Outcome = SpeedProbe::Outcome;
  struct Case {
    SpeedProbe probe;
    std::string said;
  };
  for (const Case& test : std::vector<Case>{
           {{Outcome::kAnswers, 1200, 145.5_MHz, kModeFm},
            "IC-R7000 answers on /dev/ttyUSB0 at 1200 bit/s (on 145.5000 MHz FM)"},
           {{Outcome::kAnswers, 9600, 0.0_MHz, kModeNone},
            "IC-R7000 answers on /dev/ttyUSB0 at 9600 bit/s"},
           {{Outcome::kRefuses, 1200, 0.0_MHz, kModeNone},
            "/dev/ttyUSB0: it answers at 1200 bit/s, but refuses to tell its frequency (NG): is "
            "it an IC-R7000 at CI-V address 08?"},
           {{Outcome::kEchoOnly, 0, 0.0_MHz, kModeNone},
            "/dev/ttyUSB0: frames are echoed but not answered: is the REMOTE switch on?"},
           {{Outcome::kNothing, 0, 0.0_MHz, kModeNone},
            "nothing answers on /dev/ttyUSB0 at 1200, 9600 or 300 bit/s: check that the receiver "
            "is switched on, that its REMOTE switch is on, that it is an IC-R7000 at CI-V "
            "address 08, and the cable"},
       }) {
    EXPECT_EQ(DetectFinding(OneReceiverProbe(test.probe), "/dev/ttyUSB0", {1200, 9600, 300},
                            kIcR7000Alone),
              test.said);
  }
  // Over raw TCP the speed tried is the server's, whatever chanbox asked for.
  EXPECT_EQ(DetectFinding(OneReceiverProbe({Outcome::kAnswers, 1200, 145.5_MHz, kModeFm}),
                          "tcp://pi:3001", {}, kIcR7000Alone),
            "IC-R7000 answers on tcp://pi:3001 at the server's speed (on 145.5000 MHz FM)");
  EXPECT_EQ(DetectFinding(OneReceiverProbe({Outcome::kNothing, 0, 0.0_MHz, kModeNone}),
                          "tcp://pi:3001", {}, kIcR7000Alone),
            "nothing answers on tcp://pi:3001 at the server's speed: check the speed in its "
            "configuration, the cable and the power");
  EXPECT_EQ(DetectFinding(OneReceiverProbe({Outcome::kAnswers, 1200, 0.0_MHz, kModeNone}),
                          "rfc2217://pi:3001", {}, kIcR7000Alone),
            "IC-R7000 answers on rfc2217://pi:3001 at 1200 bit/s");
}

TEST(TransferAdvice, ASilentReceiverIsProbedAtTheOtherSpeedsAndThePortReopened) {
  testing::SimulatedRadio bench;  // answers at whatever speed the port is opened at
  ListedPorts ports;
  const int opens_before = bench.port.opens();

  EXPECT_EQ(LinkFailureAdvice(bench.receiver, ports, "The receiver does not answer", true),
            "It answers at 1200 bit/s: choose 1200 with menu key 8 (or --baud 1200).");
  EXPECT_GT(bench.port.opens(), opens_before);
  EXPECT_TRUE(bench.port.IsOpen());
  EXPECT_EQ(bench.port.baud_rate(), 9600) << "back at the speed in force";
  EXPECT_EQ(ports.listings, 0);
}

// A receiver that answers at no other speed either: the speeds tried and what to check, and on
// the command line the command that finds the speed once that is mended. A REMOTE switch that
// is off (the frames come back, nothing answers) is told apart.
TEST(TransferAdvice, ASilentReceiverThatAnswersAtNoSpeedGetsTheSpeedsTriedAndWhatToCheck) {
  using Silence = sim::ReceiverFaults::Silence;
  const std::string checks =
      "Check that the receiver is switched on, that its REMOTE switch is on, that it is an "
      "IC-R7000 at CI-V address 08, and the cable";
  const struct {
    Silence silence;
    AdviceFace face;
    std::string advice;
  } cases[] = {
      {Silence::kSilent, AdviceFace::kMenu,
       "Nothing answers at 1200, 300, 2400, 4800 or 19200 bit/s either. " + checks + "."},
      {Silence::kSilent, AdviceFace::kCommandLine,
       "Nothing answers at 1200, 300, 2400, 4800 or 19200 bit/s either. " + checks +
           "; then chanbox detect --save finds the speed and keeps it."},
      {Silence::kEchoOnly, AdviceFace::kMenu,
       "At 1200, 300, 2400, 4800 or 19200 bit/s too its frames come back but nothing answers "
       "them. " +
           checks + "."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.advice);
    testing::SimulatedRadio bench;
    bench.model.faults.silence = test.silence;
    ListedPorts ports;
    EXPECT_EQ(
        LinkFailureAdvice(bench.receiver, ports, "The receiver does not answer", true, test.face),
        test.advice);
    EXPECT_TRUE(bench.port.IsOpen());
    EXPECT_EQ(bench.port.baud_rate(), 9600) << "back at the speed in force";
  }
}

TEST(TransferAdvice, ASilentReceiverOverRawTcpIsToldOfTheServersSpeedWithoutAProbe) {
  testing::SimulatedRadio bench;
  bench.receiver.SetDevice("tcp://pi:3001");
  ListedPorts ports;
  const int opens_before = bench.port.opens();
  EXPECT_EQ(LinkFailureAdvice(bench.receiver, ports, "The receiver does not answer", true),
            "Over raw TCP the line runs at the speed in the server's configuration: check that "
            "it is the receiver's. Then check that the receiver is switched on, that its REMOTE "
            "switch is on, that it is an IC-R7000 at CI-V address 08, and the cable.");
  EXPECT_EQ(bench.port.opens(), opens_before);
  EXPECT_EQ(LinkFailureAdvice(bench.receiver, ports, "Cannot reopen tcp://pi:3001: gone", false),
            "");
  EXPECT_EQ(ports.listings, 0);
}

TEST(TransferAdvice, APortThatWillNotReopenGetsThePortsThereAreAndNoProbe) {
  testing::SimulatedRadio bench;
  ListedPorts ports;
  ports.devices = {kAdapter};
  const int opens_before = bench.port.opens();
  EXPECT_EQ(LinkFailureAdvice(bench.receiver, ports, "Cannot reopen /dev/ttyUSB1: gone", false),
            "Serial ports here: /dev/ttyUSB0.");
  EXPECT_EQ(LinkFailureAdvice(bench.receiver, ports, "Line error on /dev/ttyUSB1", false), "");
  EXPECT_EQ(bench.port.opens(), opens_before);
}

}  // namespace
}  // namespace chanbox
