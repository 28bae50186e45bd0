#include "channels/transfers.h"
#include "channels/written_check.h"
#include "cli/cli_restore_parts.h"
#include "messages/channel_text.h"
#include "messages/transfer_text.h"

// restore --verify: the read-back after the write, and what it found.

namespace chanbox {
namespace {

std::string Memories(size_t count) { return CountOf(count, "memory", "memories"); }

std::string HeldText(const Channel& channel, const ReceiverDescription& model) {
  if (!channel.InUse()) return "blank";
  return FrequencyText(channel.frequency) + " MHz " + ModeName(channel.mode, model);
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

}  // namespace

// Why --verify read nothing back: the write did not come through, and a comparison would only
// name the memories already named.
std::string VerifySkipped(const TransferOutcome& write) {
  std::string why = "not every memory was written as the file gives it";
  if (write.aborted()) {
    why = "the write stopped";
  } else if (write.Count(ChannelFate::kRefused) > 0) {
    why = "the receiver refused to store memories";
  }
  return "--verify was skipped, as " + why + ": nothing was read back.";
}

// Reads the memories `back` (every one of a plain restore, those written by --changed) and
// compares those written; true when all of them hold what was sent and the read-back was
// complete.
bool Verified(Receiver& receiver, CliContext& context, const std::string& path,
              const ChannelBuffer& written, const WritePlan& plan, const TransferOutcome& write,
              const MemoryChoice& back) {
  ChannelBuffer read(receiver.model().memories);
  const CliTransfer reading = RunCliTransferOver(
      receiver, context, back, [&] { return RetrieveChannels(receiver, read, back); }, "verifying");
  std::vector<int> compared;
  for (int n : write.With(ChannelFate::kExact)) {
    if (back.Has(n) && reading.outcome.FateOf(n) == ChannelFate::kExact) compared.push_back(n);
  }
  const std::vector<MemoryDifference> differences =
      DifferencesAfterWrite(plan, written, read, compared);
  for (const MemoryDifference& d : differences) {
    context.err << "chanbox: memory " << d.channel << " differs (" << DifferenceText(d.difference)
                << "): " << path << " " << HeldText(written[d.channel], receiver.model())
                << ", receiver " << HeldText(read[d.channel], receiver.model()) << ".\n";
  }
  if (!reading.outcome.AllExact()) {
    context.err << "chanbox: the verification read of " << receiver.device()
                << " is not complete, so not every memory was compared.\n";
    for (const std::string& problem : TransferProblems(reading)) {
      context.err << "chanbox: " << problem << "\n";
    }
    return false;
  }
  if (!differences.empty()) {
    context.err << "chanbox: " << Memories(differences.size()) << " of the receiver "
                << (differences.size() == 1 ? "does" : "do") << " not hold what was written.\n";
    return false;
  }
  if (!context.quiet) {
    context.out << "Verified " << Memories(compared.size())
                << ": the receiver holds what was written.\n";
  }
  return true;
}

}  // namespace chanbox
