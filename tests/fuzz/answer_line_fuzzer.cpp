// ReadAnswer's text form on any typed line: an accepted unquoted answer holds no comma and
// no outer blanks, an answer put in quotes comes back as it was, and ReadAnswer itself ends
// (with the parser's answer) and keeps the cursor on the screen whatever keys arrive.

#include <string>
#include <string_view>

#include "fuzz/fuzz_platform.h"
#include "shell/screen_text.h"

using namespace chanbox;
using namespace chanbox::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto input = [&] { return "line \"" + std::string(line) + "\" (" + HexDump(line) + ")"; };

  std::optional<std::string> answer = ParseAnswerLine(line);
  if (answer) {
    auto context = [&] { return input() + " gave \"" + *answer + "\""; };
    size_t start = line.find_first_not_of(" \t");
    bool quoted = start != std::string_view::npos && line[start] == '"';
    if (!quoted && !answer->empty()) {
      FUZZ_CHECK(answer->find(',') == std::string::npos, context());
      FUZZ_CHECK(answer->front() != ' ' && answer->front() != '\t' && answer->back() != ' ',
                 context());
      FUZZ_CHECK(ParseAnswerLine(*answer) == answer, context() + ": the answer typed again");
    }
    if (answer->find('"') == std::string::npos) {
      FUZZ_CHECK(ParseAnswerLine("\"" + *answer + "\"") == answer, context() + ": in quotes");
    }
  }

  // The same keys typed at a question; Enter keeps coming after them, so a refused line is
  // followed by an empty one, which goes back.
  FuzzProgram program({}, Key{kEnter, 0});
  PrintAt(program.state, 14, 0, "C", "Select a baud rate");
  program.keyboard.Type(line);
  std::string typed = ReadAnswer(program.state);
  FUZZ_CHECK(CursorOnScreen(program.screen), input() + ": " + CursorPlace(program.screen));
  if (IsPlainShortTyping(line)) {
    FUZZ_CHECK(typed == answer.value_or(""), input() + ": ReadAnswer gave \"" + typed + "\"");
  }
  return 0;
}
