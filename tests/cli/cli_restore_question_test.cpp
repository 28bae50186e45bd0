// The restore question says what the restore will do: what is programmed, what is cleared or
// left as it is, and the backup made first; and a "no" sends, reads and saves nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_memories.h"
#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

TEST(CliRestoreQuestion, SaysWhatIsProgrammedClearedLeftAndSavedFirst) {
  const struct {
    std::vector<std::string> options;
    std::string asked;
  } cases[] = {
      {{},
       "This will overwrite all 99 memory channels of the receiver on /dev/ttyS0.\n"
       "mem.frq: 2 memories to be programmed, 97 to be cleared.\n"},
      {{"--only-listed"},
       "This will program 2 memories of the receiver on /dev/ttyS0 from mem.frq and leave the "
       "other 97 as they are.\n"},
      {{"--backup", "saved.frq"},
       "First the receiver's memories are saved to saved.frq.\n"
       "This will overwrite all 99 memory channels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    CliFixture cli;
    sim::LoadBuiltInMemories(cli.receiver);
    cli.answer = false;
    ChannelBuffer buffer(kIcR7000.memories);
    buffer[1].frequency = 145.5_MHz;
    buffer[7].frequency = 433.5_MHz;
    cli.files.files["mem.frq"] = FormatFrequencyFile(buffer);
    std::vector<std::string> arguments = {"restore", "mem.frq"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(cli.Chanbox(arguments), kCliFailure);
    ASSERT_EQ(cli.questions.size(), 1u);
    EXPECT_NE(cli.questions[0].find(c.asked), std::string::npos) << cli.questions[0];
    EXPECT_TRUE(cli.receiver.frames_received.empty()) << "something was sent before the answer";
    EXPECT_TRUE(cli.files.writes.empty());
  }
}

}  // namespace
}  // namespace chanbox::testing
