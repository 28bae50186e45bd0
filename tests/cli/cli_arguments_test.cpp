#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chanbox {
namespace {

TEST(CliArguments, ReadsEachCommandWithItsOptions) {
  CliParse backup = ParseCliArguments(
      {"backup", "--port", "/dev/ttyUSB0", "mem.frq", "--baud=1200", "--scan-only", "--partial"});
  ASSERT_TRUE(backup.request) << backup.error;
  EXPECT_EQ(backup.request->command, CliCommand::kBackup);
  EXPECT_EQ(backup.request->files, std::vector<std::string>{"mem.frq"});
  EXPECT_EQ(backup.request->port, "/dev/ttyUSB0");
  EXPECT_EQ(backup.request->baud_rate, 1200);
  EXPECT_TRUE(backup.request->scan_only);
  EXPECT_TRUE(backup.request->partial);
  EXPECT_FALSE(backup.request->yes);

  CliParse restore = ParseCliArguments({"restore", "mem.frq", "--yes", "--port=/dev/ttyS1"});
  ASSERT_TRUE(restore.request) << restore.error;
  EXPECT_EQ(restore.request->command, CliCommand::kRestore);
  EXPECT_TRUE(restore.request->yes);
  EXPECT_EQ(restore.request->port, "/dev/ttyS1");
  EXPECT_FALSE(restore.request->baud_rate);

  CliParse short_forms =
      ParseCliArguments({"restore", "-y", "-p", "/dev/ttyS2", "mem.frq", "-b1200"});
  ASSERT_TRUE(short_forms.request) << short_forms.error;
  EXPECT_TRUE(short_forms.request->yes);
  EXPECT_EQ(short_forms.request->port, "/dev/ttyS2");
  EXPECT_EQ(short_forms.request->baud_rate, 1200);
  EXPECT_EQ(short_forms.request->files, std::vector<std::string>{"mem.frq"});

  CliParse safe = ParseCliArguments(
      {"restore", "mem.frq", "--verify", "--backup", "saved.frq", "--only-listed"});
  ASSERT_TRUE(safe.request) << safe.error;
  EXPECT_TRUE(safe.request->verify);
  EXPECT_EQ(safe.request->safety_backup, "saved.frq");
  EXPECT_TRUE(safe.request->only_listed);
  EXPECT_EQ(safe.request->files, std::vector<std::string>{"mem.frq"});

  CliParse detect = ParseCliArguments({"detect", "--save", "--port", "/dev/ttyUSB1"});
  ASSERT_TRUE(detect.request) << detect.error;
  EXPECT_EQ(detect.request->command, CliCommand::kDetect);
  EXPECT_TRUE(detect.request->save);
  EXPECT_EQ(detect.request->port, "/dev/ttyUSB1");
  CliParse ports = ParseCliArguments({"ports"});
  ASSERT_TRUE(ports.request) << ports.error;
  EXPECT_EQ(ports.request->command, CliCommand::kPorts);

  CliParse convert = ParseCliArguments({"convert", "a.frq", "--", "-b.csv"});
  ASSERT_TRUE(convert.request) << convert.error;
  EXPECT_EQ(convert.request->files, (std::vector<std::string>{"a.frq", "-b.csv"}));
  EXPECT_FALSE(convert.request->renumber);
  EXPECT_FALSE(convert.request->offset);
  for (const auto& [arguments, offset] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"convert", "a.csv", "b.frq", "--offset", "1"}, 1},
           {{"convert", "--offset=-100", "a.csv", "b.frq"}, -100},
           {{"convert", "a.csv", "b.frq", "--offset", "+2"}, 2}}) {
    CliParse moved = ParseCliArguments(arguments);
    ASSERT_TRUE(moved.request) << moved.error;
    EXPECT_EQ(moved.request->offset, offset);
  }
  CliParse renumbered = ParseCliArguments({"convert", "a.csv", "b.frq", "--renumber"});
  ASSERT_TRUE(renumbered.request) << renumbered.error;
  EXPECT_TRUE(renumbered.request->renumber);

  // "-" is a file name (standard input or output), not an option.
  CliParse diff = ParseCliArguments({"diff", "-", "--quiet", "radio", "-p", "/dev/ttyUSB0"});
  ASSERT_TRUE(diff.request) << diff.error;
  EXPECT_EQ(diff.request->command, CliCommand::kDiff);
  EXPECT_EQ(diff.request->files, (std::vector<std::string>{"-", "radio"}));
  EXPECT_TRUE(diff.request->quiet);
  EXPECT_EQ(diff.request->port, "/dev/ttyUSB0");
  for (const std::vector<std::string>& quiet :
       {std::vector<std::string>{"backup", "-", "-q"}, {"restore", "-", "--yes", "--quiet"}}) {
    CliParse parse = ParseCliArguments(quiet);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_TRUE(parse.request->quiet);
    EXPECT_EQ(parse.request->files, std::vector<std::string>{"-"});
  }
  CliParse numbered = ParseCliArguments({"restore", "ht.csv", "--offset", "1"});
  ASSERT_TRUE(numbered.request) << numbered.error;
  EXPECT_EQ(numbered.request->offset, 1);

  CliParse help = ParseCliArguments({"show", "--help"});
  ASSERT_TRUE(help.request);
  EXPECT_EQ(help.request->command, CliCommand::kHelp);
}

struct BadLine {
  std::vector<std::string> arguments;
  std::string error_mentions;
};

class CliArgumentErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(CliArgumentErrors, AreRefusedWithAReason) {
  CliParse parse = ParseCliArguments(GetParam().arguments);
  EXPECT_FALSE(parse.request);
  EXPECT_NE(parse.error.find(GetParam().error_mentions), std::string::npos) << parse.error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CliArgumentErrors,
    ::testing::Values(
        BadLine{{"backup"}, "needs FILE"}, BadLine{{"backup", "a.frq", "b.frq"}, "nothing more"},
        BadLine{{"convert", "a.frq"}, "needs IN OUT"}, BadLine{{"show", ""}, "cannot be empty"},
        BadLine{{"backup", "a.frq", "--yes"}, "does not take the option --yes"},
        BadLine{{"backup", "a.frq", "-y"}, "does not take the option -y"},
        BadLine{{"backup", "a.frq", "-p"}, "--port needs a device"},
        BadLine{{"restore", "a.frq", "--partial"}, "--partial"},
        BadLine{{"restore", "a.frq", "--scan-only"}, "--scan-only"},
        BadLine{{"backup", "a.frq", "--verify"}, "does not take the option --verify"},
        BadLine{{"restore", "a.frq", "--backup"}, "--backup needs the file"},
        BadLine{{"restore", "a.frq", "--backup", "a.frq"}, "cannot be the file to restore"},
        BadLine{{"show", "a.frq", "--port", "/dev/x"}, "--port"},
        BadLine{{"backup", "a.frq", "--simulate"}, "--simulate"},
        BadLine{{"backup", "a.frq", "--port"}, "--port needs a device"},
        BadLine{{"backup", "a.frq", "--port="}, "--port needs a device"},
        BadLine{{"backup", "a.frq", "--baud"}, "--baud needs a speed"},
        BadLine{{"backup", "a.frq", "--baud", "fast"}, "fast"},
        BadLine{{"backup", "a.frq", "--baud", "0"}, "from 1 to 32767"},
        BadLine{{"backup", "a.frq", "--baud", "-300"}, "from 1 to 32767"},
        BadLine{{"backup", "a.frq", "--baud", "38400"}, "from 1 to 32767"},
        BadLine{{"backup", "a.frq", "--baud", "12x"}, "12x"},
        BadLine{{"backup", "a.frq", "--partial=1"}, "takes no value"},
        BadLine{{"backup", "a.frq", "--offset", "1"}, "does not take the option --offset"},
        BadLine{{"convert", "a.csv", "b.frq", "--offset"}, "--offset needs a number"},
        BadLine{{"convert", "a.csv", "b.frq", "--offset", "one"}, "not one"},
        BadLine{{"convert", "a.csv", "b.frq", "--offset", "1.5"}, "not 1.5"},
        BadLine{{"convert", "a.csv", "b.frq", "--offset", "99999999999"}, "not 99999999999"},
        BadLine{{"convert", "a.csv", "b.frq", "--renumber=yes"}, "takes no value"},
        BadLine{{"convert", "a.csv", "b.frq", "--renumber", "--offset", "1"}, "together"},
        BadLine{{"ports", "/dev/ttyUSB0"}, "ports takes no file name: /dev/ttyUSB0"},
        BadLine{{"ports", "--save"}, "does not take the option --save"},
        BadLine{{"detect", "--baud", "1200"}, "does not take the option --baud"},
        BadLine{{"detect", "--save=1"}, "takes no value"}, BadLine{{"diff", "a.frq"}, "needs A B"},
        BadLine{{"diff", "a.frq", "b.frq", "c.frq"}, "nothing more"},
        BadLine{{"diff", "a.frq", "radio", "--yes"}, "does not take the option --yes"},
        BadLine{{"show", "a.frq", "--quiet"}, "does not take the option --quiet"},
        BadLine{{"convert", "a.csv", "b.frq", "-q"}, "does not take the option -q"},
        BadLine{{"erase", "a.frq"}, "unknown command erase"}, BadLine{{}, "no command"}));

TEST(CliArguments, KnowsTheCommandNames) {
  for (const char* name : {"backup", "restore", "show", "diff", "convert", "ports", "detect"}) {
    EXPECT_TRUE(IsCliCommandName(name)) << name;
  }
  for (const char* name : {"", "--port", "Backup", "help"}) EXPECT_FALSE(IsCliCommandName(name));
}

TEST(CliArguments, HelpShowsEveryCommandWithAnExample) {
  std::string help = CliHelpText();
  for (const char* example : {"chanbox backup ", "chanbox restore ", "chanbox show ",
                              "chanbox diff ", "chanbox convert ", "chanbox detect "}) {
    size_t usage = help.find(example);
    ASSERT_NE(usage, std::string::npos) << example;
    EXPECT_NE(help.find(std::string("example: ") + example, usage), std::string::npos) << example;
  }
}

}  // namespace
}  // namespace chanbox
