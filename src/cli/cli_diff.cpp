#include <algorithm>

#include "channels/channel_comparison.h"
#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_memory_range.h"
#include "cli/cli_table.h"
#include "cli/cli_transfer.h"
#include "messages/channel_text.h"
#include "messages/holding_notes.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

// The side of a comparison that stands for the receiver's memories.
constexpr std::string_view kRadioSide = "radio";

std::string ChannelText(const Channel& channel, const ReceiverDescription& model) {
  if (!channel.InUse()) return "empty";
  // The filter where one is given: a difference in it alone is one diff reports.
  return FrequencyText(channel.frequency) + " MHz " +
         (channel.mode == kModeNone ? std::string("no mode") : ModeName(channel.mode, model)) +
         (channel.filter == kFilterNone ? "" : " filter " + std::to_string(channel.filter));
}

std::string WhatDiffers(const ChannelDifference& difference) {
  if (difference.empty) return "empty";
  if (difference.frequency && difference.mode) return "frequency, mode";
  return difference.frequency ? "frequency" : "mode";
}

// The model's memories read from the receiver, or nullopt after saying why they are not all there.
std::optional<ChannelBuffer> ReadReceiver(const CliRequest& request, CliContext& context,
                                          const ReceiverDescription& model,
                                          const MemoryChoice& chosen) {
  Receiver receiver(context.port, context.clock, model);
  if (!OpenCliReceiver(receiver, request, context)) {
    return std::nullopt;
  }
  ChannelBuffer buffer(receiver.model().memories);
  const CliTransfer transfer = RunCliTransferOver(
      receiver, context, chosen, [&] { return RetrieveChannels(receiver, buffer, chosen); });
  receiver.Close();
  if (transfer.outcome.AllExact()) return buffer;
  // A memory not read would show as a difference that is not there.
  context.err << "chanbox: the memories read from " << receiver.device()
              << " are not complete, so nothing was compared.\n";
  for (const std::string& problem : TransferProblems(transfer)) {
    context.err << "chanbox: " << problem << "\n";
  }
  return std::nullopt;
}

// One side of a comparison: its channels, and the memories it marks as not read.
struct Side {
  ChannelBuffer buffer;
  std::vector<int> unread;
};

std::optional<Side> ReadSide(const CliRequest& request, CliContext& context,
                             const std::string& name, const ReceiverDescription& model,
                             const MemoryChoice& chosen) {
  if (name == kRadioSide) {
    std::optional<ChannelBuffer> memories = ReadReceiver(request, context, model, chosen);
    if (!memories) return std::nullopt;
    return Side{*memories, {}};
  }
  if (RefuseFrequencyFileName(context, name, model, "nothing was compared")) return std::nullopt;
  std::optional<FrequencyFileReading> reading =
      ReadCliChannelFile(context, name, CliReaderFor(request, model));
  if (!reading) return std::nullopt;
  // Memories the reader did not take from the file would show as differences it does not hold.
  if (!reading->not_channels.empty() ||
      (reading->stop && reading->stop->line <= reading->buffer.last())) {
    context.err << "chanbox: " << name
                << " is not a frequency file as chanbox reads it (see the lines above), so "
                   "nothing was compared\n";
    return std::nullopt;
  }
  SayLineNotes(context, name, HoldingNotes(*reading, {}, model, {false, false, true}),
               LineNoteKind::kWarning);
  return Side{reading->buffer, reading->marks.With(MarkKind::kUnread)};
}

// The scan edges a side holds, which diff does not compare: it compares the memories.
std::vector<int> ScanEdgesIn(const ChannelBuffer& buffer, const ReceiverDescription& model) {
  std::vector<int> edges;
  if (!model.scan_edges) return edges;
  for (int n = model.scan_edges->first; n <= model.scan_edges->last; ++n) {
    if (buffer.Has(n) && buffer[n].InUse()) edges.push_back(n);
  }
  return edges;
}

bool Contains(const std::vector<int>& channels, int channel) {
  return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

}  // namespace

int RunDiff(const CliRequest& request, CliContext& context) {
  return RunDiff(request, context, RequestedModel(request));
}

int RunDiff(const CliRequest& request, CliContext& context, const ReceiverDescription& model) {
  const std::string& first_name = request.files.at(0);
  const std::string& second_name = request.files.at(1);
  if (first_name == kStandardStream && second_name == kStandardStream) {
    context.err << "chanbox: standard input (-) can be only one side of diff\n";
    return kCliUsageError;
  }
  // The files first: a file that cannot be read ends the run before the receiver is read.
  std::optional<Side> first;
  std::optional<Side> second;
  const std::optional<MemoryChoice> chosen = CliMemoryChoice(request, context, model);
  if (!chosen) return kCliUsageError;
  if (first_name != kRadioSide &&
      !(first = ReadSide(request, context, first_name, model, *chosen))) {
    return kCliUsageError;
  }
  if (!(second = ReadSide(request, context, second_name, model, *chosen))) return kCliUsageError;
  if (!first && !(first = ReadSide(request, context, first_name, model, *chosen))) {
    return kCliUsageError;
  }

  // A memory a side marks as not read holds nothing to compare.
  std::vector<ChannelDifference> differences =
      CompareChannels(first->buffer, second->buffer, model);
  std::erase_if(differences, [&](const ChannelDifference& difference) {
    return !chosen->Has(difference.channel) || Contains(first->unread, difference.channel) ||
           Contains(second->unread, difference.channel);
  });
  for (const auto& [side, name] : {std::pair{&*first, &first_name}, {&*second, &second_name}}) {
    if (!side->unread.empty() && !context.quiet) {
      context.err << "chanbox: " << *name << " marks " << MemoriesText(side->unread)
                  << " as not read; " << (side->unread.size() == 1 ? "it is" : "they are")
                  << " not compared.\n";
    }
  }
  for (const auto& [side, name] : {std::pair{&*first, &first_name}, {&*second, &second_name}}) {
    const std::vector<int> edges = ScanEdgesIn(side->buffer, model);
    if (!edges.empty() && !context.quiet) {
      context.err << "chanbox: " << *name << " holds scan "
                  << (edges.size() == 1 ? "edge " : "edges ") << ChannelList(edges)
                  << ", which diff does not compare: it compares the memories.\n";
    }
  }
  if (!context.quiet) {
    for (const ChannelDifference& difference : differences) {
      context.out << "memory " << difference.channel << ": " << ChannelText(difference.first, model)
                  << " in " << first_name << ", " << ChannelText(difference.second, model) << " in "
                  << second_name << " (" << WhatDiffers(difference) << ")\n";
    }
    if (differences.empty()) {
      context.out << first_name << " and " << second_name << " hold the same channels.\n";
    } else {
      context.out << CountOf(differences.size(), "memory differs", "memories differ") << " between "
                  << first_name << " and " << second_name << ".\n";
    }
  }
  return differences.empty() ? kCliSuccess : kCliFailure;
}

}  // namespace chanbox
