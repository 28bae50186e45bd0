// ReadAnswer's whole-number form on any typed line: an accepted number lies within -32768 to
// 32767 and reads back the same when typed again, and ReadNumberAnswer itself ends (with the
// parser's number) and keeps the cursor on the screen whatever keys arrive.

#include <string>
#include <string_view>

#include "fuzz/fuzz_platform.h"
#include "shell/screen_text.h"

using namespace chanbox;
using namespace chanbox::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto input = [&] { return "line \"" + std::string(line) + "\" (" + HexDump(line) + ")"; };

  NumberAnswer number = ParseNumberAnswerLine(line);
  if (number.verdict == NumberAnswer::Verdict::kOk) {
    auto context = [&] { return input() + " gave " + std::to_string(number.value); };
    FUZZ_CHECK(number.value >= -32768 && number.value <= 32767, context());
    for (const std::string& again :
         {std::to_string(number.value), "  " + std::to_string(number.value) + "  "}) {
      NumberAnswer back = ParseNumberAnswerLine(again);
      FUZZ_CHECK(back.verdict == NumberAnswer::Verdict::kOk && back.value == number.value,
                 context() + ": typed again as \"" + again + "\"");
    }
  }

  FuzzProgram program({}, Key{kEnter, 0});
  PrintAt(program.state, 8, 0, "C", "Enter Choice");
  program.keyboard.Type(line);
  int typed = ReadNumberAnswer(program.state);
  FUZZ_CHECK(CursorOnScreen(program.screen), input() + ": " + CursorPlace(program.screen));
  FUZZ_CHECK(typed >= -32768 && typed <= 32767,
             input() + ": ReadNumberAnswer gave " + std::to_string(typed));
  if (IsPlainShortTyping(line)) {
    int expected = number.verdict == NumberAnswer::Verdict::kOk ? number.value : 0;
    FUZZ_CHECK(typed == expected, input() + ": ReadNumberAnswer gave " + std::to_string(typed));
  }
  return 0;
}
