#include "shell/load_frequency_file.h"

#include <optional>
#include <string>

#include "base/ascii_text.h"
#include "freqfile/channel_file_source.h"
#include "freqfile/chirp_csv.h"
#include "seam/file_system.h"
#include "shell/frequency_file_chooser.h"
#include "shell/reading_page.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

// The loader's name normalisation: a trailing space goes; a name without "." gets ".frq" and
// lower case.
std::string NormalizeLoadName(const std::string& name) {
  std::string normal = name;
  if (!normal.empty() && normal.back() == ' ') normal.pop_back();
  if (normal.find('.') != std::string::npos) return normal;
  return AsciiLower(normal + ".frq");
}

void ShowOpenFailure(ProgramState& state, const std::string& name, const std::string& why) {
  TextScreen& screen = state.io.screen;
  screen.Write("Error opening " + name);
  screen.EndLine();
  if (!why.empty()) {
    screen.Write(why);
    screen.EndLine();
  }
  WaitForKey(state);
}

// A CHIRP CSV under a frequency file's name is read as the CSV it is: as a frequency file every
// line of it would be no channel. One that cannot be read whole loads nothing.
void LoadChirpCsv(ProgramState& state, const std::string& name, const FileContent& file) {
  ChirpCsvImport imported;
  if (file.cut) {
    imported.errors.push_back({0, "the file is longer than the " +
                                      std::to_string(kMaxCsvBytes / 1024) +
                                      " KiB chanbox reads of a CSV file"});
  } else {
    imported = ParseChirpCsv(*file.bytes);
  }
  const std::string intro = name + " holds CHIRP's CSV layout, not a frequency file's";
  if (!imported.errors.empty()) {
    std::vector<std::string> remarks = {intro + ", and it cannot be read as CSV:"};
    for (const LineNote& error : imported.errors) {
      remarks.push_back(error.line > 0 ? NoteRemarks({error}).front() : "The " + error.text + ".");
    }
    ShowReadingPage(state, {"Nothing was loaded from " + name + ".", remarks,
                            "The buffer is as it was. With a .csv name, chanbox convert reads "
                            "it with the options named."});
    return;
  }
  state.current_file_name = name;
  state.buffer = imported.buffer;
  state.marks = MemoryMarks(state.buffer.numbers());
  std::vector<std::string> remarks = {intro + ": it was read as CSV."};
  for (std::string& warning : NoteRemarks(imported.warnings)) remarks.push_back(warning);
  ShowReadingPage(state, {"Loaded " + name + " as a CHIRP CSV file.", remarks,
                          "Keys 5 and 7 save the buffer as a frequency file: key 7 replaces " +
                              name + " with one."});
}

}  // namespace

void LoadFrequencyFile(ProgramState& state, std::string& name) {
  // An entry of the chooser is a name chanbox found, not one typed: a FIFO there is refused
  // rather than waited on.
  const bool chosen_from_list = name.empty();
  if (chosen_from_list) {
    std::optional<std::string> chosen = ChooseFrequencyFile(state);
    if (!chosen) return;
    name = *chosen;
  }
  name = NormalizeLoadName(name);

  // Read as a stream: the first 99 lines are all a load takes, whatever their length.
  ChannelFileContent content = ReadChannelFileByContent(
      state.io.files, name, chosen_from_list ? FileOrigin::kFound : FileOrigin::kNamed);
  if (!content.file.bytes) {
    ShowOpenFailure(state, name, content.file.why);
    return;
  }
  if (content.csv) {
    LoadChirpCsv(state, name, content.file);
    return;
  }
  state.current_file_name = name;
  state.buffer = content.reading.buffer;
  state.marks = content.reading.marks;
  const std::vector<std::string> remarks = ReadingRemarks(content.reading);
  if (remarks.empty()) return;
  ShowReadingPage(
      state, {"Loaded " + name + ". Reading it found:", remarks,
              content.reading.not_channels.empty()
                  ? ""
                  : "Key 6 shows a line that is not a channel as \"no channel\"; key 2 leaves its "
                    "memory as it is, and keys 5 and 7 save the line as the file has it."});
}

}  // namespace chanbox
