// The frequency file reader on any file: every comment is 160 characters, no line fills more
// than one channel, a save of what was loaded loads back with the same channels (frequencies
// kept to four decimals), a second save is byte for byte the first, and the buffer screen
// shows whatever was loaded with the cursor on the screen.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "channels/buffer_operations.h"
#include "freqfile/freq_file_format.h"
#include "fuzz/fuzz_platform.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

void CheckComments(const ChannelBuffer& buffer, const std::string& which) {
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    FUZZ_CHECK(buffer[n].comment.size() == static_cast<size_t>(kCommentLength),
               which + " " + DescribeChannel(n, buffer[n]));
  }
}

int ChannelsInUse(const ChannelBuffer& buffer) {
  int count = 0;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) count += buffer[n].InUse();
  return count;
}

// Lines of the file as the reader may see them: at most one a line-end byte, plus the last.
int MostLines(std::string_view content) {
  return 1 + static_cast<int>(std::count_if(content.begin(), content.end(),
                                            [](char ch) { return ch == '\r' || ch == '\n'; }));
}

// The file keeps a frequency to four decimals at least: it comes back within half of the last
// decimal (and the single-precision step of the value read back).
bool KeptByTheFile(float saved, float loaded) {
  return std::fabs(double{loaded} - double{saved}) <=
         0.00005 + 1e-6 * std::max(1.0, std::fabs(double{saved}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  auto input = [&] { return "file " + HexDump(content.substr(0, 200)); };

  ChannelBuffer loaded = ParseFrequencyFile(content);
  CheckComments(loaded, input() + ": loaded");
  FUZZ_CHECK(ChannelsInUse(loaded) <= std::min(kLastChannel, MostLines(content)),
             input() + ": more channels in use than lines");

  std::string saved = FormatFrequencyFile(loaded);
  FUZZ_CHECK(saved.empty() || saved.ends_with("\r\n"), input() + ": a save ends without CR LF");
  ChannelBuffer reloaded = ParseFrequencyFile(saved);
  CheckComments(reloaded, input() + ": reloaded");
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    const Channel& before = loaded[n];
    const Channel& after = reloaded[n];
    auto context = [&] {
      return input() + ": loaded " + DescribeChannel(n, before) + ", saved and loaded " +
             DescribeChannel(n, after) + "; saved as " + HexDump(saved.substr(0, 300));
    };
    if (!before.InUse()) {
      FUZZ_CHECK(after == Channel{}, context());
      continue;
    }
    FUZZ_CHECK(after.InUse() && after.mode == before.mode && after.comment == before.comment,
               context());
    FUZZ_CHECK(KeptByTheFile(before.frequency, after.frequency), context());
  }
  std::string saved_again = FormatFrequencyFile(reloaded);
  FUZZ_CHECK(saved_again == saved, input() + ": a second save differs: " + HexDump(saved) +
                                       " then " + HexDump(saved_again));

  FuzzProgram program;
  program.state.buffer = loaded;
  DisplayBuffer(program.state);
  FUZZ_CHECK(CursorOnScreen(program.screen),
             input() + ": buffer screen" + ": " + CursorPlace(program.screen));
  return 0;
}
