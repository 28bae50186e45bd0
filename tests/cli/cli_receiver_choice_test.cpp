// Choosing the receiver on the command line: --model and --address as typed, what the per-user
// file keeps of the receiver, and which of them counts.

#include <gtest/gtest.h>

#include "cli/cli_arguments.h"
#include "cli/cli_session.h"
#include "cli/receiver_choice.h"
#include "support/fakes.h"

namespace chanbox {
namespace {

// Follows the receiver choice from typed text to a final model and address. ParseCliArguments puts
// what was typed into a CliRequest, ReadKeptReceiver gets a model and address from the settings
// text, and RequestedModel and RequestedAddress weigh the two, which the request holds in separate
// fields. SimulatorArguments goes the other way and writes a choice back as options. Throughout, a
// null model or an empty address means "not given", which is what lets the later steps fall back
// to a default.
TEST(ReceiverOptions, TakeEachModelNameAndAddressAsTheyAreWritten) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view model;
    // Digits count as hexadecimal in each spelling: 36, 0x36 and 36h all give 0x36, which is 54 in
    // decimal.
    std::optional<uint8_t> address;
  } cases[] = {
      {{"backup", "m.csv", "--model", "IC-R7100"}, "IC-R7100", std::nullopt},
      {{"backup", "m.csv", "--model", "ic-r7100"}, "IC-R7100", std::nullopt},
      {{"backup", "m.csv", "--model=R9000"}, "IC-R9000", std::nullopt},
      {{"--model", "r71", "restore", "m.csv"}, "IC-R71", std::nullopt},
      {{"--model", "IC-R7000"}, "IC-R7000", std::nullopt},  // the menu
      {{"detect", "--model", "IC-R7100", "--address", "36"}, "IC-R7100", 0x36},
      {{"backup", "m.csv", "--address", "0x36"}, "", 0x36},
      {{"backup", "m.csv", "--address", "36h"}, "", 0x36},
      {{"backup", "m.csv", "--address", "0X2a"}, "", 0x2A},
      {{"backup", "m.csv", "--address", "1"}, "", 0x01},
      {{"backup", "m.csv", "--address", "F9"}, "", 0xF9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CliParse parse = ParseCliArguments(c.arguments);
    // An assertion, because the next lines dereference the request; a failure here ends the test
    // and leaves the later cases unrun.
    ASSERT_TRUE(parse.request) << parse.error;
    // With --address alone the model stays null, shown as an empty name here; falling back to the
    // IC-R7000 is left to RequestedModel.
    EXPECT_EQ(parse.request->model != nullptr ? parse.request->model->name : "", c.model);
    EXPECT_EQ(parse.request->address, c.address);
  }
}

TEST(ReceiverOptions, RefuseWhatIsNoModelOrNoReceiversAddressNamingTheValidOnes) {
  // Three cases below expect this exact wording and order, so a change to the list in the messages
  // has to be made here too.
  const std::string every_model = "IC-R7000, IC-R7100, IC-R9000, IC-R71, IC-R75, IC-R8500 or IC-R8600";
  const struct {
    std::vector<std::string> arguments;
    // Only a part of the message, found anywhere in it, so the text around it may change freely.
    std::string said;
  } cases[] = {
      {{"backup", "m.csv", "--model", "IC-R7200"},
       "--model IC-R7200: no such model; chanbox knows " + every_model},
      {{"backup", "m.csv", "--model", ""}, "--model needs a model: " + every_model},
      {{"backup", "m.csv", "--model"}, "--model needs a model: " + every_model},
      {{"backup", "m.csv", "--model", "7100"}, "no such model"},
      {{"backup", "m.csv", "--address"}, "--address needs the receiver's CI-V address"},
      {{"backup", "m.csv", "--address", "134"}, "in hexadecimal (34, 0x34 or 34h), not 134"},
      {{"backup", "m.csv", "--address", "0x"}, "not 0x"},
      {{"backup", "m.csv", "--address", "zz"}, "not zz"},
      {{"backup", "m.csv", "--address", "00"}, "00h is the address of every receiver at once"},
      {{"backup", "m.csv", "--address", "F1"}, "F1h is chanbox's own address on the bus"},
      {{"backup", "m.csv", "--address", "E0"}, "E0h is the address other controllers use"},
      {{"backup", "m.csv", "--address", "fd"}, "FDh is one of the bus's own codes"},
      {{"backup", "m.csv", "--address", "FAh"}, "FAh is one of the bus's own codes"},
      {{"backup", "m.csv", "--address", "0xff"}, "give one from 01 to F9 but E0 and F1"},
      // Only where a receiver is talked to, or a file judged against the model.
      {{"convert", "a.csv", "b.frq", "--address", "34"}, "does not take the option --address"},
      {{"show", "a.csv", "--address", "34"}, "does not take the option --address"},
      {{"ports", "--model", "IC-R7100"}, "does not take the option --model"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CliParse parse = ParseCliArguments(c.arguments);
    EXPECT_FALSE(parse.request);
    EXPECT_NE(parse.error.find(c.said), std::string::npos) << parse.error;
  }
}

// --model and --address first, then what detect --save kept, then the IC-R7000 at its own.
TEST(RequestedReceiver, TakesTheCommandLineThenTheKeptOneThenTheIcR7000) {
  // These references point at the program's own descriptions, which the identity check in the loop
  // relies on.
  const ReceiverDescription& r7100 = *FindReceiverModel("IC-R7100");
  const ReceiverDescription& r9000 = *FindReceiverModel("IC-R9000");
  const struct {
    const char* what;
    const ReceiverDescription* model;
    std::optional<uint8_t> address;
    const ReceiverDescription* kept_model;
    // Counts only while the kept model is the chosen one: --model IC-R9000 drops the kept 0x36 for
    // that model's own 0x2A, but --model IC-R7100 names the kept model and still gets 0x36.
    std::optional<uint8_t> kept_address;
    // Shuts out the kept pair: with an IC-R7100 at 0x36 kept, a simulated run still gets the
    // IC-R7000 at 0x08.
    bool simulate;
    const ReceiverDescription& chosen;
    uint8_t chosen_address;
  } cases[] = {
      {"nothing", nullptr, {}, nullptr, {}, false, kIcR7000, 0x08},
      {"kept", nullptr, {}, &r7100, 0x36, false, r7100, 0x36},
      {"kept, its own address", nullptr, {}, &r7100, {}, false, r7100, 0x34},
      {"given over kept", &r9000, {}, &r7100, 0x36, false, r9000, 0x2A},
      {"the kept model's own address given", &r7100, {}, &r7100, 0x36, false, r7100, 0x36},
      {"address over kept", nullptr, 0x40, &r7100, 0x36, false, r7100, 0x40},
      {"address alone", nullptr, 0x40, nullptr, {}, false, kIcR7000, 0x40},
      {"simulated: the command line's alone", nullptr, {}, &r7100, 0x36, true, kIcR7000, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CliRequest request;
    request.command = CliCommand::kBackup;
    request.model = c.model;
    request.address = c.address;
    request.kept_model = c.kept_model;
    request.kept_address = c.kept_address;
    request.simulate = c.simulate;
    // Compares pointers, so the result must be the very description in the table and not an equal
    // copy.
    EXPECT_EQ(&RequestedModel(request), &c.chosen);
    EXPECT_EQ(RequestedAddress(request), c.chosen_address);
  }
}

TEST(KeptReceiver, IsReadFromThePerUserFileAndRefusedWhenItIsNoReceiver) {
  const std::string path = "/home/operator/.config/chanbox/settings";
  testing::FakeFileSystem files;
  // A missing file is an ordinary state and gives a null model, where bad content throws.
  EXPECT_EQ(ReadKeptReceiver(files, path).model, nullptr) << "no file";
  EXPECT_EQ(ReadKeptReceiver(files, std::nullopt).model, nullptr) << "no home";
  // The port and baud lines do not disturb the reading, and the model and address may be spelled
  // as on the command line.
  files.files[path] = "port=/dev/ttyUSB0\nbaud=1200\nmodel=ic-r7100\naddress=36h\n";
  KeptReceiver kept = ReadKeptReceiver(files, path);
  EXPECT_EQ(kept.model, FindReceiverModel("IC-R7100"));
  EXPECT_EQ(kept.address, 0x36);
  // The model's own address written by hand is the model's; an address alone is an IC-R7000's.
  files.files[path] = "model=IC-R7100\naddress=34\n";
  // 34h is the IC-R7100's own address, so it comes back as not given; RequestedAddress then
  // arrives at 0x34 from the model.
  EXPECT_EQ(ReadKeptReceiver(files, path).address, std::nullopt);
  files.files[path] = "address=0x10\n";
  kept = ReadKeptReceiver(files, path);
  EXPECT_EQ(kept.model, &kIcR7000);
  EXPECT_EQ(kept.address, 0x10);
  // An unknown model, chanbox's own address and the address of every receiver at once: each must
  // throw, not pass as if nothing were kept.
  for (const char* content : {"model=IC-R7200\n", "address=F1\n", "address=00\n"}) {
    SCOPED_TRACE(content);
    files.files[path] = content;
    EXPECT_THROW(ReadKeptReceiver(files, path), Failure);
  }
}

TEST(SimulatorArguments, ChooseTheSimulatedReceiverOnlyWhenTheCommandLineDoes) {
  EXPECT_TRUE(SimulatorArguments(nullptr, std::nullopt).empty()) << "its own IC-R7000";
  // Once either part is given, both options are written. The missing address is filled in from the
  // model, here 34h; in the next check the missing model becomes the IC-R7000.
  EXPECT_EQ(SimulatorArguments(FindReceiverModel("IC-R7100"), std::nullopt),
            (std::vector<std::string>{"--model", "IC-R7100", "--address", "34h"}));
  EXPECT_EQ(SimulatorArguments(nullptr, 0x10),
            (std::vector<std::string>{"--model", "IC-R7000", "--address", "10h"}));
}

}  // namespace
}  // namespace chanbox
