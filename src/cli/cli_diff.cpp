#include "channels/channel_comparison.h"
#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_table.h"
#include "cli/cli_transfer.h"
#include "common/default_port.h"

namespace chanbox {
namespace {

// The side of a comparison that stands for the receiver's memories.
constexpr std::string_view kRadioSide = "radio";

std::string ChannelText(const Channel& channel) {
  if (!channel.InUse()) return "empty";
  return FrequencyText(channel.frequency) + " MHz " +
         (channel.mode == kModeNone ? std::string("no mode") : ModeText(channel.mode));
}

std::string WhatDiffers(const ChannelDifference& difference) {
  if (difference.empty) return "empty";
  if (difference.frequency && difference.mode) return "frequency, mode";
  return difference.frequency ? "frequency" : "mode";
}

// Memories 1..99 read from the receiver, or nullopt after saying why they are not all there.
std::optional<ChannelBuffer> ReadReceiver(const CliRequest& request, CliContext& context) {
  CivLink link(context.port);
  if (!OpenCliRadioLink(link, CliSettings(context.files, request.baud_rate),
                        request.port.value_or(kDefaultPort), context)) {
    return std::nullopt;
  }
  ChannelBuffer buffer;
  const TransferOutcome outcome =
      RunCliTransfer(link, context, kFirstChannel, kLastChannel, [&](TransferLine line) {
        return RetrieveChannels(line, buffer, kFirstChannel, kLastChannel);
      });
  link.Close();
  if (outcome.AllExact()) return buffer;
  // A memory not read would show as a difference that is not there.
  context.err << "chanbox: the memories read from " << link.device()
              << " are not complete, so nothing was compared.\n";
  for (const std::string& problem : TransferProblems(outcome)) {
    context.err << "chanbox: " << problem << "\n";
  }
  return std::nullopt;
}

std::optional<ChannelBuffer> ReadSide(const CliRequest& request, CliContext& context,
                                      const std::string& name) {
  if (name == kRadioSide) return ReadReceiver(request, context);
  std::optional<FrequencyFileReading> reading =
      ReadCliChannelFile(context, name, CliNumbering(request));
  if (!reading) return std::nullopt;
  // Memories the reader did not take from the file would show as differences it does not hold.
  if (!reading->not_channels.empty() || (reading->stop && reading->stop->line <= kLastChannel)) {
    context.err << "chanbox: " << name
                << " is not a frequency file as chanbox reads it (see the lines above), so "
                   "nothing was compared\n";
    return std::nullopt;
  }
  return reading->buffer;
}

}  // namespace

int RunDiff(const CliRequest& request, CliContext& context) {
  const std::string& first_name = request.files.at(0);
  const std::string& second_name = request.files.at(1);
  if (first_name == kStandardStream && second_name == kStandardStream) {
    context.err << "chanbox: standard input (-) can be only one side of diff\n";
    return kCliUsageError;
  }
  // The files first: a file that cannot be read ends the run before the receiver is read.
  std::optional<ChannelBuffer> first;
  std::optional<ChannelBuffer> second;
  if (first_name != kRadioSide && !(first = ReadSide(request, context, first_name))) {
    return kCliUsageError;
  }
  if (!(second = ReadSide(request, context, second_name))) return kCliUsageError;
  if (!first && !(first = ReadSide(request, context, first_name))) return kCliUsageError;

  const std::vector<ChannelDifference> differences = CompareChannels(*first, *second);
  if (!context.quiet) {
    for (const ChannelDifference& difference : differences) {
      context.out << "memory " << difference.channel << ": " << ChannelText(difference.first)
                  << " in " << first_name << ", " << ChannelText(difference.second) << " in "
                  << second_name << " (" << WhatDiffers(difference) << ")\n";
    }
    if (differences.empty()) {
      context.out << first_name << " and " << second_name << " hold the same channels.\n";
    } else {
      context.out << differences.size()
                  << (differences.size() == 1 ? " memory differs" : " memories differ")
                  << " between " << first_name << " and " << second_name << ".\n";
    }
  }
  return differences.empty() ? kCliSuccess : kCliFailure;
}

}  // namespace chanbox
