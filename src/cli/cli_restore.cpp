#include "channels/transfers.h"
#include "channels/written_check.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_table.h"
#include "cli/cli_transfer.h"
#include "common/default_port.h"
#include "freqfile/freq_file_format.h"
#include "radio/radio_commands.h"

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

// What the restore is about to do, for the question: what is programmed, what is cleared or
// left as it is, and the backup made first.
std::string RestoreQuestion(const CliRequest& request, const std::string& path,
                            const ChannelBuffer& buffer, const std::string& device) {
  const int programmed = CountProgrammable(buffer);
  const int others = kLastChannel - programmed;
  std::string question;
  if (request.safety_backup) {
    question += "First the receiver's memories are saved to " + *request.safety_backup + ".\n";
  }
  if (request.only_listed) {
    question += "This will program " + Memories(programmed) + " of the receiver on " + device +
                " from " + path + " and leave the other " + std::to_string(others) +
                " as they are.\n";
  } else {
    question += "This will overwrite all " + std::to_string(kLastChannel) +
                " memory channels of the receiver on " + device + ".\n" + path + ": " +
                Memories(programmed) + " to be programmed, " + std::to_string(others) +
                " to be cleared.\n";
  }
  return question + "Are you sure this is what you want to do? [y/N] ";
}

// True when --yes was given or the operator answers yes; otherwise says why nothing is sent.
bool Confirmed(const CliRequest& request, CliContext& context, const std::string& path,
               const ChannelBuffer& buffer, const std::string& device) {
  if (request.yes) return true;
  std::string why;
  std::optional<bool> answer =
      context.confirm ? context.confirm(RestoreQuestion(request, path, buffer, device), why)
                      : std::optional<bool>();
  if (!answer) {
    context.err << "chanbox: restore asks for a confirmation on the terminal, and there is none"
                << (why.empty() ? "" : " (" + why + ")")
                << "; give --yes to restore without asking.\n";
    return false;
  }
  if (!*answer) context.err << "chanbox: nothing was sent to the receiver.\n";
  return *answer;
}

// The memories cleared (or left as they were) although the file gave them a frequency.
std::string OutOfRangeList(const ChannelBuffer& buffer, const std::vector<int>& channels) {
  std::string list;
  for (int channel : channels) {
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

// A safety backup's file is checked before anything is read or sent: a restore that cannot
// keep its copy does not start.
bool RefuseSafetyBackupFile(CliContext& context, const CliRequest& request) {
  if (!request.safety_backup) return false;
  const std::string& saved = *request.safety_backup;
  if (std::optional<std::string> why = context.files.WhyNotWritable(CliWritePath(saved))) {
    context.err << "chanbox: cannot write " << saved << ": " << *why
                << "; nothing was read from or sent to the receiver.\n";
    return true;
  }
  return false;
}

// What the write did, on standard output.
void SayWritten(CliContext& context, const CliRequest& request, const std::string& path,
                const ChannelBuffer& buffer, const TransferOutcome& outcome) {
  if (context.quiet) return;
  std::vector<int> programmed;
  std::vector<int> cleared;
  for (int n : outcome.With(ChannelFate::kExact)) {
    (Programmable(buffer[n].frequency) ? programmed : cleared).push_back(n);
  }
  const std::vector<int> left = outcome.With(ChannelFate::kLeftAlone);
  context.out << "Programmed " << Memories(static_cast<int>(programmed.size()));
  if (request.only_listed) {
    context.out << " from " << path << " and left the other " << left.size() << " as they were.\n";
  } else {
    context.out << " and cleared " << cleared.size() << " from " << path << ".\n";
  }
  std::string out_of_range = OutOfRangeList(buffer, request.only_listed ? left : cleared);
  if (!out_of_range.empty()) {
    context.out << (request.only_listed ? "Left as they were" : "Cleared")
                << " because their frequency is outside " << kLowestFrequency.WholeMHz() << " to "
                << kHighestFrequency.WholeMHz() << " MHz: " << out_of_range << ".\n";
  }
}

std::string HeldText(const Channel& channel) {
  if (!channel.InUse()) return "blank";
  return FrequencyText(channel.frequency) + " MHz " + ModeName(channel.mode);
}

std::string_view DifferenceText(WrittenDifference difference) {
  switch (difference) {
    case WrittenDifference::kFrequency:
      return "frequency";
    case WrittenDifference::kMode:
      return "mode";
    case WrittenDifference::kFrequencyAndMode:
      return "frequency and mode";
    case WrittenDifference::kBlank:
      return "blank in the receiver";
    case WrittenDifference::kNotCleared:
      return "not cleared";
  }
  return "";
}

// Reads every memory written back and compares; true when all of them hold what was sent.
bool Verified(CivLink& link, CliContext& context, const std::string& path,
              const ChannelBuffer& written, const TransferOutcome& write) {
  ChannelBuffer read;
  const TransferOutcome reading = RunCliTransfer(
      link, context, kFirstChannel, kLastChannel,
      [&](TransferLine line) { return RetrieveChannels(line, read, kFirstChannel, kLastChannel); },
      "verifying");
  std::vector<int> compared;
  for (int n : write.With(ChannelFate::kExact)) {
    if (reading.FateOf(n) == ChannelFate::kExact) compared.push_back(n);
  }
  const std::vector<MemoryDifference> differences = DifferencesAfterWrite(written, read, compared);
  for (const MemoryDifference& d : differences) {
    context.err << "chanbox: memory " << d.channel << " differs (" << DifferenceText(d.difference)
                << "): " << path << " " << HeldText(written[d.channel]) << ", receiver "
                << HeldText(read[d.channel]) << ".\n";
  }
  if (!reading.AllExact()) {
    context.err << "chanbox: the verification read of " << link.device()
                << " is not complete, so not every memory was compared.\n";
    for (const std::string& problem : TransferProblems(reading)) {
      context.err << "chanbox: " << problem << "\n";
    }
    return false;
  }
  if (!differences.empty()) {
    context.err << "chanbox: " << Memories(static_cast<int>(differences.size()))
                << " of the receiver do not hold what was written.\n";
    return false;
  }
  if (!context.quiet) {
    context.out << "Verified " << Memories(static_cast<int>(compared.size()))
                << ": the receiver holds what was written.\n";
  }
  return true;
}

}  // namespace

int RunRestore(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  if (RefuseSafetyBackupFile(context, request)) return kCliFailure;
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
  if (!Confirmed(request, context, path, buffer, link.device()) ||
      (request.safety_backup && !SaveSafetyBackup(link, context, *request.safety_backup))) {
    link.Close();
    return kCliFailure;
  }

  const WriteScope scope =
      request.only_listed ? WriteScope::kProgrammableOnly : WriteScope::kEveryChannel;
  const TransferOutcome outcome = RunCliTransfer(
      link, context, kFirstChannel, kLastChannel,
      [&](TransferLine line) {
        return WriteChannels(line, buffer, kFirstChannel, kLastChannel, scope);
      },
      request.verify ? "writing" : "");
  SayWritten(context, request, path, buffer, outcome);
  if (!outcome.AllExact()) {
    link.Close();
    context.err << "chanbox: the restore to " << link.device() << " is not complete.\n";
    for (const std::string& problem : TransferProblems(outcome)) {
      context.err << "chanbox: " << problem << "\n";
    }
    context.err << "chanbox: the memories not written may still hold what they held before"
                << (request.verify ? "; nothing was verified" : "") << ".\n";
    return kCliFailure;
  }
  if (outcome.recoveries > 0 && !context.quiet) {
    context.err << "chanbox: " << RecoveryNote(outcome) << "\n";
  }
  const bool verified = !request.verify || Verified(link, context, path, buffer, outcome);
  link.Close();
  return verified ? kCliSuccess : kCliFailure;
}

}  // namespace chanbox
