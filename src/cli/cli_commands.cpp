/*
 * Runs a parsed command line request and holds the reading and message helpers the commands share.
 * RunCliRequest fills in a kept receiver where the request uses one, hands the request to its
 * tool, and answers help and version itself; a Failure thrown on the way becomes a message and an
 * exit status. The helpers put notes and read errors on standard error, keeping standard output
 * for a command's results.
 */
#include "cli/cli_commands.h"

#include <algorithm>

#include "base/ascii_text.h"
#include "base/failure.h"
#include "cli/cli_help.h"
#include "cli/cli_tools.h"
#include "freqfile/channel_file_source.h"
#include "messages/channel_text.h"

namespace chanbox {

bool HasEnding(std::string_view name, std::string_view ending) {
  // Without this test the subtraction below would wrap for a short name: "a" against ".csv" gives
  // 1 - 4 as an unsigned size, and substr would throw.
  if (name.size() < ending.size()) return false;
  return EqualsIgnoringAsciiCase(name.substr(name.size() - ending.size()), ending);
}

// The result comes back on failure too, so callers must test bytes before using it, and cut to
// learn whether the limit shortened the file.
FileContent ReadCliFile(CliContext& context, const std::string& path, size_t limit) {
  FileContent file = context.files.ReadFile(path, limit);
  if (!file.bytes) context.err << "chanbox: cannot read " << path << ": " << file.why << "\n";
  return file;
}

std::optional<FrequencyFileReading> ReadCliFrequencyFile(CliContext& context,
                                                         const std::string& path) {
  ChannelFileContent content = ReadFrequencyFileAt(context.files, path);
  if (!content.file.bytes) {
    context.err << "chanbox: cannot read " << path << ": " << content.file.why << "\n";
    return std::nullopt;
  }
  SayReadingNotes(context, path, content.reading);
  return std::move(content.reading);
}

void SayReadingNotes(CliContext& context, const std::string& path,
                     const FrequencyFileReading& reading) {
  std::vector<LineNote> notes = reading.not_channels;
  notes.insert(notes.end(), reading.long_lines.begin(), reading.long_lines.end());
  // The two lists are joined one after the other, so sorting puts them in file order; being
  // stable, it keeps a not-a-channel note ahead of a long-line note for the same line.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
  SayLineNotes(context, path, notes, LineNoteKind::kWarning);
  // Said in a call of its own so that the limit on notes shown cannot hide it: with 25 notes, ten
  // are shown, then "15 more lines", then where the reading stopped.
  if (reading.stop) SayLineNotes(context, path, {*reading.stop}, LineNoteKind::kWarning);
}

void SayLineNotes(CliContext& context, const std::string& path, const std::vector<LineNote>& notes,
                  LineNoteKind kind) {
  // A binary file would give a note for nearly every line: the first ones tell enough.
  constexpr size_t kMostNotesShown = 10;
  auto say = [&](const std::string& text) {
    if (kind == LineNoteKind::kWarning) {
      SayWarning(context, text);
    } else {
      context.err << "chanbox: " << text << "\n";
    }
  };
  for (size_t i = 0; i < notes.size() && i < kMostNotesShown; ++i) {
    say(path + " line " + std::to_string(notes[i].line) + ": " + notes[i].text);
  }
  if (notes.size() > kMostNotesShown) {
    say(path + ": " + CountOf(notes.size() - kMostNotesShown, "more line", "more lines") +
        " like these");
  }
}

// Paths are compared as text, so pass the path that is opened: a bare "-" matches none of these,
// while CliWritePath turns it into /dev/stdout.
std::ostream& ReportStream(CliContext& context, const std::string& path) {
  for (const char* standard_output : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    if (path == standard_output) return context.err;
  }
  return context.out;
}

int RunCliRequest(const CliRequest& given, CliContext& shared_context) {
  // Quiet is set on a copy, so it lasts for this request and leaves the caller's context alone.
  CliContext context = shared_context;
  context.quiet = given.quiet;
  // Declared outside the try because the status at the end still needs the command after a
  // Failure.
  CliRequest request = given;
  try {
    if (UsesKeptReceiver(request)) {
      const KeptReceiver kept = ReadKeptReceiver(context.files, context.user_settings_path);
      // Doubt about the kept settings is a warning only; the request goes on with what was read.
      if (!kept.distrust.empty()) SayWarning(context, kept.distrust + ".");
      request = WithKeptReceiver(request, kept);
    }
    // Commands with a tool return its status from here, so the switch sees only those without one.
    if (const CliTool* tool = CliToolFor(request.command)) return tool->run(request, context);
    switch (request.command) {
      case CliCommand::kHelp:
        context.out << HelpTextFor(request);
        return kCliSuccess;
      case CliCommand::kVersion:
        context.out << "chanbox " << CHANBOX_VERSION << "\n";
        return kCliSuccess;
      case CliCommand::kMenu:
        // The menu is the program's to start, not a command's.
        context.err << "chanbox: no command given\n";
        return kCliUsageError;
      default:
        break;  // the commands that do a job, run above
    }
  } catch (const Failure& failure) {
    context.err << "chanbox: " << failure.what() << "\n";
  }
  // diff keeps status 1 for "they differ", as diff(1) does: trouble is 2.
  return request.command == CliCommand::kDiff ? kCliUsageError : kCliFailure;
}

}  // namespace chanbox
