/*
 * Definitions that leave the program state and the file name passed in untouched, and give each
 * text argument back exactly as received.
 */
#include "freqfile/freq_file_operations.h"

namespace chanbox {

void SaveFrequencyFile(ProgramState&, const std::string&) {}
void LoadFrequencyFile(ProgramState&, std::string&) {}
void EditBuffer(ProgramState&) {}
std::string FileNameFromAnswer(const std::string& answer) { return answer; }
std::string NormalizeLoadName(const std::string& name) { return name; }
std::string ShellQuote(const std::string& text) { return text; }

}  // namespace chanbox
