#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_table.h"
#include "cli/cli_transfer.h"
#include "freqfile/freq_file_format.h"
#include "radio/radio_commands.h"
#include "shell/options.h"

namespace chanbox {
namespace {

int CountProgrammable(const ChannelBuffer& buffer) {
  int count = 0;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) count += Programmable(buffer[n].frequency);
  return count;
}

std::string Memories(int count) {
  return std::to_string(count) + (count == 1 ? " memory" : " memories");
}

// True when --yes was given or the operator answers yes; otherwise says why nothing is sent.
bool Confirmed(const CliRequest& request, CliContext& context, const std::string& path,
               const ChannelBuffer& buffer, const std::string& device) {
  if (request.yes) return true;
  int programmed = CountProgrammable(buffer);
  std::string question = "This will overwrite all " + std::to_string(kLastChannel) +
                         " memory channels of the receiver on " + device + ".\n" + path + ": " +
                         Memories(programmed) + " to be programmed, " +
                         std::to_string(kLastChannel - programmed) +
                         " to be cleared.\nAre you sure this is what you want to do? [y/N] ";
  std::string why;
  std::optional<bool> answer =
      context.confirm ? context.confirm(question, why) : std::optional<bool>();
  if (!answer) {
    context.err << "chanbox: restore asks for a confirmation on the terminal, and there is none"
                << (why.empty() ? "" : " (" + why + ")")
                << "; give --yes to restore without asking.\n";
    return false;
  }
  if (!*answer) context.err << "chanbox: nothing was sent to the receiver.\n";
  return *answer;
}

// The memories cleared although the file gave them a frequency.
std::string OutOfRangeList(const ChannelBuffer& buffer, const std::vector<int>& cleared) {
  std::string list;
  for (int channel : cleared) {
    if (!buffer[channel].InUse()) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(channel) + " (" + FrequencyText(buffer[channel].frequency) + " MHz)";
  }
  return list;
}

// True, after saying why, when the file is no frequency file as chanbox wrote it: a line is no
// channel (a binary or CSV file), or reading stopped before line 99 and the memories after it
// would be cleared.
bool RefuseUnreadableFile(CliContext& context, const std::string& path,
                          const FrequencyFileReading& reading) {
  bool stopped_early = reading.stop && reading.stop->line <= kLastChannel;
  if (reading.not_channels.empty() && !stopped_early) return false;
  context.err << "chanbox: " << path << " is not a frequency file as chanbox reads it (see the "
              << "lines above), so nothing was sent to the receiver; give --force to restore "
                 "it all the same.\n";
  return true;
}

}  // namespace

int RunRestore(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  std::optional<FrequencyFileReading> reading =
      ReadCliChannelFile(context, path, CliNumbering(request));
  if (!reading) return kCliFailure;
  if (!request.force && RefuseUnreadableFile(context, path, *reading)) {
    return kCliFailure;
  }

  const ChannelBuffer& buffer = reading->buffer;
  CivLink link(context.port);
  if (!OpenCliRadioLink(link, CliSettings(context.files, request.baud_rate),
                        request.port.value_or(kDefaultPort), context)) {
    return kCliFailure;
  }
  if (!Confirmed(request, context, path, buffer, link.device())) {
    link.Close();
    return kCliFailure;
  }

  const TransferOutcome outcome = RunCliTransfer(
      link, context, kFirstChannel, kLastChannel,
      [&](TransferLine line) { return WriteChannels(line, buffer, kFirstChannel, kLastChannel); });
  link.Close();

  std::vector<int> programmed;
  std::vector<int> cleared;
  for (int n : outcome.With(ChannelFate::kExact)) {
    (Programmable(buffer[n].frequency) ? programmed : cleared).push_back(n);
  }
  if (!context.quiet) {
    context.out << "Programmed " << Memories(static_cast<int>(programmed.size())) << " and cleared "
                << cleared.size() << " from " << path << ".\n";
  }
  std::string out_of_range = OutOfRangeList(buffer, cleared);
  if (!out_of_range.empty()) {
    context.out << "Cleared because their frequency is outside " << kLowestFrequency << " to "
                << kHighestFrequency << " MHz: " << out_of_range << ".\n";
  }
  if (outcome.AllExact()) {
    if (outcome.recoveries > 0 && !context.quiet)
      context.err << "chanbox: " << RecoveryNote(outcome) << "\n";
    return kCliSuccess;
  }

  context.err << "chanbox: the restore to " << link.device() << " is not complete.\n";
  for (const std::string& problem : TransferProblems(outcome)) {
    context.err << "chanbox: " << problem << "\n";
  }
  context.err << "chanbox: the memories not written may still hold what they held before.\n";
  return kCliFailure;
}

}  // namespace chanbox
