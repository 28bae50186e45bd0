#include "shell/line_input.h"

namespace chanbox {
namespace {

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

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
  while (!line.empty() && IsContinuationByte(line.back())) line.pop_back();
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
    if (pending.empty() && IsContinuationByte(byte)) continue;
    if (!pending.empty() && !IsContinuationByte(byte)) pending.clear();
    pending.push_back(static_cast<char>(byte));
    size_t needed = SequenceLength(static_cast<unsigned char>(pending.front()));
    if (needed == 0) {
      pending.clear();
      continue;
    }
    if (pending.size() < needed) continue;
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
