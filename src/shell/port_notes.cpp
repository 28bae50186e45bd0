#include "shell/port_notes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/ascii_text.h"
#include "platform/screen_grid.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

// "the port is not locked: ..." as a sentence of its own.
std::string Sentence(std::string note) {
  if (!note.empty()) note[0] = AsciiUpper(note[0]);
  return note + ".";
}

}  // namespace

void SayNewPortNotes(ProgramState& state) {
  if (!state.receiver.link().port().IsOpen()) return;
  int row = kPortNotesFirstRow;
  for (const std::string& note : state.receiver.link().port().OpenNotes()) {
    std::vector<std::string>& said = state.port_notes_said;
    if (std::find(said.begin(), said.end(), note) != said.end()) continue;
    said.push_back(note);
    for (const std::u32string& line : WrapWords(DecodeText(Sentence(note)), kScreenColumns)) {
      if (row > kPortNotesLastRow) break;
      PrintAt(state, row++, 0, "C", EncodeUtf8(line));
    }
  }
}

}  // namespace chanbox
