#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_help.h"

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
        BadLine{{"backup", "a.frq", "-p"}, "-p needs a device"},
        BadLine{{"restore", "a.frq", "--partial"}, "--partial"},
        BadLine{{"restore", "a.frq", "--scan-only"}, "--scan-only"},
        BadLine{{"backup", "a.frq", "--verify"}, "does not take the option --verify"},
        BadLine{{"restore", "a.frq", "--backup"}, "--backup needs the file"},
        BadLine{{"restore", "a.frq", "--backup", "a.frq"}, "cannot be the file to restore"},
        BadLine{{"show", "a.frq", "--port", "/dev/x"}, "--port"},
        BadLine{{"backup", "a.frq", "--port"}, "--port needs a device"},
        BadLine{{"backup", "a.frq", "--port="}, "--port needs a device"},
        BadLine{{"backup", "a.frq", "--baud"}, "--baud needs a speed"},
        BadLine{{"backup", "a.frq", "--baud", "fast"}, "fast"},
        BadLine{{"backup", "a.frq", "--baud", "0"}, "not 0: 50, 75, "},
        BadLine{{"backup", "a.frq", "--baud", "-300"}, "not -300: 50, 75, "},
        // Plain speeds up to 115200: one no line takes, or faster, is refused with the list.
        BadLine{{"backup", "a.frq", "--baud", "12345"}, "57600 or 115200"},
        BadLine{{"backup", "a.frq", "--baud", "230400"}, "57600 or 115200"},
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
        BadLine{{"erase", "a.frq"}, "unknown command erase"},
        BadLine{{"frobnicate"}, "unknown command frobnicate"},
        BadLine{{"help", "frobnicate"}, "unknown command frobnicate"},
        BadLine{{"help", "backup", "restore"}, "help takes one command name, not restore"},
        BadLine{{"help", "--yes"}, "help does not take the option --yes"},
        // The global options, wherever they stand, only for the commands that use them.
        BadLine{{"--port", "/dev/x", "show", "a.frq"}, "show does not take the option --port"},
        BadLine{{"-p", "/dev/x", "convert", "a", "b"}, "convert does not take the option -p"},
        BadLine{{"--simulate", "ports"}, "ports does not take the option --simulate"},
        BadLine{{"--baud", "1200", "detect"}, "detect does not take the option --baud"},
        BadLine{{"--quiet"}, "the menu (chanbox without a command) does not take the option"},
        BadLine{{"--yes", "restore", "a.frq"}, "--yes is an option of restore: give it after"},
        BadLine{{"--offset", "1", "show", "a.csv"},
                "--offset is an option of restore, show, diff and convert"},
        BadLine{{"--bogus", "backup", "a.frq"}, "unknown option --bogus"},
        BadLine{{"backup", "a.frq", "--bogus"}, "unknown option --bogus"},
        BadLine{{"--simulate", "backup", "a.frq", "--port", "/dev/x"},
                "--port and --simulate cannot be used together"},
        BadLine{{"backup", "a.frq", "--trace"}, "--trace needs a file"},
        BadLine{{"--trace=", "backup", "a.frq"}, "--trace needs a file"},
        BadLine{{"--baud", "fast", "backup", "a.frq"}, "not fast"},
        BadLine{{"--simulate=1", "backup", "a.frq"}, "--simulate takes no value"}));

// The menu's command line, as it was before the commands shared it.
TEST(CliArguments, ReadsTheMenusOptions) {
  const struct {
    std::vector<std::string> arguments;
    CliCommand command;
    std::optional<std::string> port;
    bool simulate;
    std::optional<int> baud;
    std::optional<std::string> trace;
  } cases[] = {
      {{}, CliCommand::kMenu, std::nullopt, false, std::nullopt, std::nullopt},
      {{"--port", "/dev/ttyUSB0"}, CliCommand::kMenu, "/dev/ttyUSB0", false, {}, {}},
      {{"--port=/dev/ttyACM0"}, CliCommand::kMenu, "/dev/ttyACM0", false, {}, {}},
      {{"-p", "/dev/ttyUSB1"}, CliCommand::kMenu, "/dev/ttyUSB1", false, {}, {}},
      {{"--simulate"}, CliCommand::kMenu, {}, true, {}, {}},
      {{"--sim"}, CliCommand::kMenu, {}, true, {}, {}},
      {{"--baud", "1200", "--trace", "t.log"}, CliCommand::kMenu, {}, false, 1200, "t.log"},
      {{"--help"}, CliCommand::kHelp, {}, false, {}, {}},
      {{"-h"}, CliCommand::kHelp, {}, false, {}, {}},
      {{"--port", "/dev/ttyUSB0", "--help"}, CliCommand::kHelp, {}, false, {}, {}},
      {{"--version"}, CliCommand::kVersion, {}, false, {}, {}},
      {{"-V"}, CliCommand::kVersion, {}, false, {}, {}},
      {{"help"}, CliCommand::kHelp, {}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    CliParse parse = ParseCliArguments(c.arguments);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->command, c.command);
    EXPECT_EQ(parse.request->port, c.port);
    EXPECT_EQ(parse.request->simulate, c.simulate);
    EXPECT_EQ(parse.request->baud_rate, c.baud);
    EXPECT_EQ(parse.request->trace, c.trace);
    EXPECT_FALSE(parse.request->help_topic);
  }
}

TEST(CliArguments, RefusesWhatTheMenuDoesNotKnowSayingWhat) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=x"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"--port"}, "--port needs a device"},
      {{"--port="}, "--port needs a device"},
      {{"--port", ""}, "--port needs a device"},
      {{"-p"}, "-p needs a device"},
      {{"--simulate", "--port", "/dev/ttyUSB0"}, "--port and --simulate cannot be used together"},
      // A device where a command stands: said how to give it.
      {{"/dev/ttyUSB0"}, "unknown command /dev/ttyUSB0 (a port is given as --port /dev/ttyUSB0)"},
      {{"--", "backupp"}, "unknown command backupp (did you mean backup?)"},
  };
  for (const auto& c : cases) {
    CliParse parse = ParseCliArguments(c.arguments);
    EXPECT_FALSE(parse.request) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parse.error, c.error) << ::testing::PrintToString(c.arguments);
  }
}

// What a listener types: the global options before the command, as the completion offers
// them there, or after it; the same request either way.
TEST(CliArguments, GlobalOptionsStandBeforeOrAfterTheCommand) {
  const std::vector<std::vector<std::string>> spellings = {
      {"--port", "/dev/ttyUSB0", "backup", "mem.frq", "--baud", "1200", "--trace", "t.log", "-q"},
      {"backup", "mem.frq", "--port", "/dev/ttyUSB0", "--baud", "1200", "--trace", "t.log", "-q"},
      {"-p", "/dev/ttyUSB0", "-b", "1200", "--trace=t.log", "--quiet", "backup", "mem.frq"},
      {"--quiet", "backup", "--trace", "t.log", "mem.frq", "-b1200", "--port=/dev/ttyUSB0"},
  };
  for (const std::vector<std::string>& arguments : spellings) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    CliParse parse = ParseCliArguments(arguments);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->command, CliCommand::kBackup);
    EXPECT_EQ(parse.request->files, std::vector<std::string>{"mem.frq"});
    EXPECT_EQ(parse.request->port, "/dev/ttyUSB0");
    EXPECT_EQ(parse.request->baud_rate, 1200);
    EXPECT_EQ(parse.request->trace, "t.log");
    EXPECT_TRUE(parse.request->quiet);
  }
  for (const std::vector<std::string>& simulated :
       {std::vector<std::string>{"--simulate", "restore", "a.frq", "--yes"},
        {"restore", "a.frq", "--simulate", "--yes"},
        {"--simulate", "diff", "a.frq", "radio"},
        {"detect", "--simulate", "--save"}}) {
    CliParse parse = ParseCliArguments(simulated);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_TRUE(parse.request->simulate) << ::testing::PrintToString(simulated);
  }
  // A later value replaces an earlier one, as getopt's programs do.
  CliParse twice = ParseCliArguments({"--port", "/dev/a", "backup", "m.frq", "--port", "/dev/b"});
  ASSERT_TRUE(twice.request) << twice.error;
  EXPECT_EQ(twice.request->port, "/dev/b");
  // "--" still ends the options: before the command, and after it.
  CliParse ended = ParseCliArguments({"--port", "/dev/a", "--", "backup", "--scan-only"});
  ASSERT_TRUE(ended.request) << ended.error;
  EXPECT_EQ(ended.request->command, CliCommand::kBackup);
  EXPECT_EQ(ended.request->files, std::vector<std::string>{"--scan-only"});
  EXPECT_FALSE(ended.request->scan_only);
}

TEST(CliArguments, HelpAsksForTheHelpOfTheCommandItStandsWith) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<CliCommand> topic;
  } cases[] = {
      {{"help"}, std::nullopt},
      {{"help", "help"}, std::nullopt},
      {{"--help"}, std::nullopt},
      {{"help", "backup"}, CliCommand::kBackup},
      {{"backup", "--help"}, CliCommand::kBackup},
      {{"backup", "-h"}, CliCommand::kBackup},
      {{"--help", "restore"}, CliCommand::kRestore},
      {{"--port", "/dev/x", "detect", "--help"}, CliCommand::kDetect},
      // The global options a command does not take are no obstacle to its help.
      {{"--port", "/dev/x", "show", "-h"}, CliCommand::kShow},
      // Asked for, the help comes whatever else the line holds after it.
      {{"show", "--help", "--bogus"}, CliCommand::kShow},
      {{"convert", "--help"}, CliCommand::kConvert},
      {{"help", "ports"}, CliCommand::kPorts},
      {{"help", "diff"}, CliCommand::kDiff},
      // help's own help is the overview, which tells how help is used.
      {{"help", "--help"}, std::nullopt},
      {{"help", "-h"}, std::nullopt},
      {{"help", "restore", "--help"}, CliCommand::kRestore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    CliParse parse = ParseCliArguments(c.arguments);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->command, CliCommand::kHelp);
    EXPECT_EQ(parse.request->help_topic, c.topic);
  }
  for (const std::vector<std::string>& version :
       {std::vector<std::string>{"-V"}, {"--version"}, {"backup", "m.frq", "-V"}}) {
    CliParse parse = ParseCliArguments(version);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->command, CliCommand::kVersion);
  }
}

// A slip of the keyboard where a command stands is answered with the command meant; a word far
// from every command gets no guess.
TEST(CliArguments, AMistypedCommandGetsTheNearestOne) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"restor", "m.frq"}, "unknown command restor (did you mean restore?)"},
      {{"bakcup", "m.frq"}, "unknown command bakcup (did you mean backup?)"},
      {{"Show", "m.frq"}, "unknown command Show (did you mean show?)"},
      {{"dif", "a", "b"}, "unknown command dif (did you mean diff?)"},
      {{"--port", "/dev/x", "detetc"}, "unknown command detetc (did you mean detect?)"},
      {{"hlep"}, "unknown command hlep (did you mean help?)"},
      {{"help", "convrt"}, "unknown command convrt (did you mean convert?)"},
      {{"erase", "m.frq"}, "unknown command erase"},
      {{"xyz"}, "unknown command xyz"},
  };
  for (const auto& c : cases) {
    CliParse parse = ParseCliArguments(c.arguments);
    EXPECT_FALSE(parse.request) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parse.error, c.error) << ::testing::PrintToString(c.arguments);
  }
}

// A server's address is checked as the command line is read: HOST:PORT without its kind, or
// a port number no server has, is a wrong command line (status 2), not a port that failed. A
// device's path may hold colons.
TEST(CliArguments, APortThatIsAServersAddressMustBeOneChanboxCanUse) {
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"backup", "m.frq", "--port", "localhost:4000"},
           {"--port=192.168.1.20:3001"},
           {"detect", "-p", "[::1]:3001"},
           {"restore", "m.frq", "--port", "tcp://pi:99999"},
           {"diff", "a.frq", "radio", "--port", "telnet://pi:3001"}}) {
    SCOPED_TRACE(::testing::PrintToString(wrong));
    CliParse parse = ParseCliArguments(wrong);
    EXPECT_FALSE(parse.request);
    EXPECT_FALSE(parse.error.starts_with("Cannot connect")) << parse.error;
  }
  CliParse bare = ParseCliArguments({"backup", "m.frq", "--port", "localhost:4000"});
  EXPECT_TRUE(
      bare.error.starts_with("--port localhost:4000: say which kind of server it is: "
                             "rfc2217://localhost:4000"))
      << bare.error;
  EXPECT_EQ(bare.command, CliCommand::kBackup);
  for (const char* port : {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.0-port0", "./link:1",
                           "rfc2217://pi:3001", "tcp://[::1]:3001", "/dev/ttyUSB0"}) {
    CliParse parse = ParseCliArguments({"backup", "m.frq", "--port", port});
    ASSERT_TRUE(parse.request) << port << ": " << parse.error;
    EXPECT_EQ(parse.request->port, port);
  }
}

TEST(CliArguments, KnowsTheCommandNames) {
  for (CliCommand command : CliCommands()) {
    EXPECT_TRUE(IsCliCommandName(CliCommandName(command))) << CliCommandName(command);
  }
  EXPECT_EQ(CliCommands().size(), 8u);  // backup .. detect, models
  for (const char* name : {"", "--port", "Backup", "help"}) EXPECT_FALSE(IsCliCommandName(name));
}

// Every text the program prints as help, for the checks that hold of each.
std::vector<std::pair<std::string, std::string>> EveryHelpText() {
  std::vector<std::pair<std::string, std::string>> texts = {
      {"chanbox --help", ProgramHelpText()},
      {"after a wrong command line", UsageAfterError(std::nullopt)}};
  for (CliCommand command : CliCommands()) {
    const std::string name(CliCommandName(command));
    texts.push_back({"chanbox help " + name, CommandHelpText(command)});
    texts.push_back({"after a wrong " + name + " command line", UsageAfterError(command)});
  }
  return texts;
}

TEST(CliHelp, EveryTextFitsEightyColumns) {
  for (const auto& [which, text] : EveryHelpText()) {
    SCOPED_TRACE(which);
    ASSERT_TRUE(text.ends_with('\n'));
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      EXPECT_LE(line.size(), kHelpColumns) << line;
      EXPECT_EQ(line.find('\t'), std::string::npos) << line;
      start = end + 1;
    }
  }
}

TEST(CliHelp, EachCommandsHelpIsItsOwnWithEveryOptionAndAnExample) {
  for (CliCommand command : CliCommands()) {
    const std::string name(CliCommandName(command));
    SCOPED_TRACE(name);
    const std::string help = CommandHelpText(command);
    EXPECT_TRUE(help.starts_with("usage: chanbox " + name)) << help;
    EXPECT_NE(help.find("example: chanbox " + name), std::string::npos) << help;
    for (std::string_view option : CliOptionsOf(command)) {
      EXPECT_NE(help.find(std::string(option) + " "), std::string::npos) << option;
    }
    // Only its own: no other command's usage in it.
    for (CliCommand other : CliCommands()) {
      if (other == command) continue;
      EXPECT_EQ(help.find("usage: chanbox " + std::string(CliCommandName(other))),
                std::string::npos);
    }
    EXPECT_LT(std::count(help.begin(), help.end(), '\n'), 30) << "a screenful at most";
  }
}

TEST(CliHelp, TheOverviewListsEveryCommandAndGlobalOption) {
  const std::string help = ProgramHelpText();
  for (CliCommand command : CliCommands()) {
    EXPECT_NE(help.find("\n  " + std::string(CliCommandName(command)) + " "), std::string::npos)
        << CliCommandName(command);
  }
  for (const char* option : {"--port DEVICE", "--baud N", "--simulate", "--trace FILE", "--quiet",
                             "--help", "-V, --version", "help [COMMAND]"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  CliRequest overview;
  overview.command = CliCommand::kHelp;
  EXPECT_EQ(HelpTextFor(overview), help);
}

}  // namespace
}  // namespace chanbox
