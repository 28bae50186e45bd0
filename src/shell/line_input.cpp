#include "shell/line_input.h"

#include "base/utf8_text.h"

namespace chanbox {
namespace {

// Takes the character before the cursor off the screen, going back over a row end.
void EraseBeforeCursor(TextScreen& screen) {
  int row = screen.CursorRow();
  int column = screen.CursorColumn() - 1;
  if (column < 1) {
    if (row == 1) return;
    --row;
    column = kScreenColumns;
  }
  screen.MoveTo(row, column);
  screen.Write(" ");
  screen.MoveTo(row, column);
}

void RemoveLastCharacter(std::string& line) {
  while (!line.empty() && IsUtf8Continuation(line.back())) line.pop_back();
  if (!line.empty()) line.pop_back();
}

}  // namespace

std::string ReadEditedLine(TextScreen& screen, Keyboard& keyboard) {
  std::string line;
  size_t characters = 0;
  std::string pending;  // the start of a multi-byte character still being typed
  while (true) {
    Key key = keyboard.WaitKey();
    if (key.IsExtended()) continue;
    const unsigned char byte = static_cast<unsigned char>(key.ch);
    if (key.ch == kEnter) break;
    if (key.ch == kBackspace) {
      pending.clear();
      if (characters == 0) continue;
      RemoveLastCharacter(line);
      --characters;
      EraseBeforeCursor(screen);
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) continue;
    if (pending.empty() && IsUtf8Continuation(byte)) continue;
    if (!pending.empty() && !IsUtf8Continuation(byte)) pending.clear();
    pending.push_back(static_cast<char>(byte));
    size_t needed = Utf8LeadLength(static_cast<unsigned char>(pending.front()));
    if (needed == 0) {
      pending.clear();
      continue;
    }
    if (pending.size() < needed) continue;
    // Only a whole, well-formed character goes into the line.
    if (DecodeUtf8Character(pending, 0).length != needed) {
      pending.clear();
      continue;
    }
    if (characters < kMaxLineLength) {
      screen.Write(pending);
      line += pending;
      ++characters;
    }
    pending.clear();
  }
  screen.EndLine();
  return line;
}

}  // namespace chanbox
