#include "cli/cli_record_files.h"

#include "base/printable_text.h"
#include "cli/cli_commands.h"
#include "messages/channel_text.h"
#include "radio/memory_names.h"
#include "radio/memory_places.h"
#include "radio/record_codec.h"
#include "radio/record_fields.h"

namespace chanbox {
namespace {

// The line a channel came from; its memory number where nothing gives one.
int LineOf(const std::map<int, int>& lines, int memory) {
  auto found = lines.find(memory);
  return found == lines.end() ? memory : found->second;
}

// "memory 39", "memory 512 (group 5 channel 12)": the number a file gives and, where the
// receiver shows it otherwise, its place there.
std::string MemoryLabel(const ReceiverDescription& model, int memory) {
  const std::string number = "memory " + std::to_string(memory);
  const std::string place = MemoryPlaceText(model, memory);
  return place == number ? number : number + " (" + place + ")";
}

std::string QuotedName(std::string_view name) { return "\"" + PrintableText(name) + "\""; }

// Why the name is written otherwise, and as what.
std::string NameChangeText(const ReceiverDescription& model, const std::string& name,
                           const NameWriting& writing) {
  const std::string receiver = std::string(model.name) + "'s";
  std::vector<std::string> why;
  if (writing.cut) {
    why.push_back("is longer than the " + receiver + " " +
                  std::to_string(model.record->names.length) + " characters");
  }
  if (!writing.replaced.empty()) {
    std::string characters;
    for (const std::string& character : writing.replaced) {
      if (!characters.empty()) characters += ", ";
      characters += QuotedName(character);
    }
    why.push_back("has characters the " + std::string(model.name) + " cannot show there (" +
                  characters + ")");
  }
  std::string text = "the name " + QuotedName(name) + " " + why.front();
  if (why.size() > 1) text += " and " + why.back();
  return text + ": it would be written " + QuotedName(writing.written);
}

}  // namespace

ChirpCsvReceiver CsvReceiverOf(const ReceiverDescription& model, std::span<const ModeCode> modes) {
  ChirpCsvReceiver receiver{modes, model.record != nullptr};
  if (model.record != nullptr && model.record->bank_bytes > 0) {
    receiver.place = [&model](int memory) { return MemoryPlaceText(model, memory); };
  }
  return receiver;
}

void SayNamesWithOtherBytes(CliContext& context, const std::string& path,
                            const ChannelBuffer& buffer, const ReceiverDescription& model) {
  if (model.record == nullptr) return;
  std::vector<int> other;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    const Channel& channel = buffer[n];
    if (channel.InUse() && !channel.record.empty() &&
        NameOfRecord(model, channel.record).other_bytes) {
      other.push_back(n);
    }
  }
  if (other.empty()) return;
  const bool one = other.size() == 1;
  SayWarning(context, path + ": the " + (one ? "name" : "names") + " of " + MemoriesText(other) +
                          (one ? " holds" : " hold") +
                          " bytes that are no printable characters, shown as \"" +
                          kUnprintableStandIn + "\"; " + (one ? "its" : "their") +
                          " record keeps them as the receiver holds them.");
}

void SayWhatAFrequencyFileLoses(CliContext& context, const std::string& path,
                                const ChannelBuffer& buffer, const ReceiverDescription& model) {
  if (model.record == nullptr) return;
  std::vector<int> losing;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    const Channel& channel = buffer[n];
    if (channel.InUse() && (!channel.name.empty() || !channel.record.empty())) losing.push_back(n);
  }
  if (losing.empty()) return;
  const bool one = losing.size() == 1;
  SayWarning(context, path + ": a frequency file keeps no memory name nor record, so " +
                          MemoriesText(losing) + (one ? " is" : " are") + " saved without " +
                          (one ? "its" : "theirs") + " (a restore of it gives " +
                          (one ? "it" : "them") + " no name and the " + std::string(model.name) +
                          "'s defaults); a .csv file keeps them.");
}

RecordFileNotes RecordFileFaults(const ChannelBuffer& buffer, const std::map<int, int>& lines,
                                 const ReceiverDescription& model) {
  RecordFileNotes notes;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    const Channel& channel = buffer[n];
    if (!channel.InUse() || channel.record.empty()) continue;
    if (model.record == nullptr) {
      notes.warnings.push_back(
          {LineOf(lines, n), std::string(kChanboxRecordColumn) +
                                 " holds memory records, which the " + std::string(model.name) +
                                 " does not take: it gets the named columns only"});
      break;
    }
    // As a record the receiver gave: a value the sources do not list may be its own.
    if (std::optional<std::string> fault =
            RecordFault(model, channel.record, RecordOrigin::kReceiver)) {
      notes.errors.push_back(
          {LineOf(lines, n), std::string(kChanboxRecordColumn) + " of " + MemoryLabel(model, n) +
                                 " is no " + std::string(model.name) + " record: " + *fault});
    }
  }
  return notes;
}

void TakeModesOfRecords(ChannelBuffer& buffer, const ReceiverDescription& model) {
  if (model.record == nullptr) return;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    Channel& channel = buffer[n];
    if (!channel.InUse() || channel.record.empty() || channel.mode != kModeNone) continue;
    const MemoryContent content = ContentOfRecord(model, channel.record);
    channel.mode = content.mode;
    if (channel.filter == kFilterNone) channel.filter = content.filter;
  }
}

void SayDefaultRecords(CliContext& context, const std::string& path, const ChannelBuffer& buffer,
                       const WritePlan& plan, const ReceiverDescription& model) {
  if (model.record == nullptr) return;
  std::vector<int> without;
  for (int n : plan.With(MemoryPlan::kProgram)) {
    if (buffer.Has(n) && buffer[n].InUse() && buffer[n].record.empty()) without.push_back(n);
  }
  if (without.empty()) return;
  std::string fields;
  for (const RecordFieldLayout& layout : model.record->fields) {
    switch (layout.field) {
      case RecordField::kBank:
      case RecordField::kChannel:
      case RecordField::kFrequency:
      case RecordField::kMode:
      case RecordField::kFilter:
      case RecordField::kName:
      case RecordField::kModeTail:
        continue;
      default:
        if (!fields.empty()) fields += ", ";
        fields += FieldName(*model.record, layout.field);
    }
  }
  const bool one = without.size() == 1;
  SayWarning(context, (path == "-" ? std::string("standard input") : path) +
                          " carries no memory record (column " + kChanboxRecordColumn + ") for " +
                          MemoriesText(without) + ": what it does not name of " +
                          (one ? "it" : "them") + " (" + fields + ") takes the " +
                          std::string(model.name) + "'s defaults.");
}

bool RefuseChangedNames(CliContext& context, const CliRequest& request, const std::string& path,
                        const ChannelBuffer& buffer, const std::map<int, int>& lines,
                        const WritePlan& plan, const ReceiverDescription& model) {
  if (model.record == nullptr) return false;
  std::vector<LineNote> changed;
  for (int n : plan.With(MemoryPlan::kProgram)) {
    if (!buffer.Has(n) || !buffer[n].InUse()) continue;
    const Channel& channel = buffer[n];
    // A write keeps the record's name where the channel's is the one read (RecordToWrite): a
    // name with bytes shown as stand-ins goes back as the receiver held it.
    const std::string as_read =
        channel.record.empty() ? std::string() : NameOfRecord(model, channel.record).text;
    if (channel.name == as_read) continue;
    const NameWriting writing = NameToWrite(model.record->names, channel.name);
    if (!writing.Changed()) continue;
    changed.push_back({LineOf(lines, n), MemoryLabel(model, n) + ": " +
                                             NameChangeText(model, channel.name, writing)});
  }
  if (changed.empty()) return false;
  SayLineNotes(context, path, changed,
               request.cut_names ? LineNoteKind::kWarning : LineNoteKind::kError);
  if (request.cut_names) return false;
  context.err << "chanbox: " << CountOf(changed.size(), "name", "names") << " of " << path
              << (changed.size() == 1 ? " is" : " are") << " not one the " << model.name
              << " can hold as it is, so nothing was sent to the receiver; give --cut-names to "
                 "write "
              << (changed.size() == 1 ? "it" : "them") << " as shown above, or change "
              << (changed.size() == 1 ? "it" : "them") << " in the file.\n";
  return true;
}

}  // namespace chanbox
