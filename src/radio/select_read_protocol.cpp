/*
 * Works through the receiver's own current state: the frames that read, set, write or clear a
 * memory carry no memory number, so they act on whatever Select chose last. A refusal ends a read
 * or a clear at once, while a write sends both the frequency and the mode before it judges either
 * answer.
 */
#include "radio/select_read_protocol.h"

#include "radio/radio_commands.h"

namespace chanbox {

bool SelectThenReadProtocol::Select(int memory) {
  const std::optional<Bytes> number = model_.MemoryNumberData(memory);
  return number && Acknowledged(exchanges_, kSelectMemory, *number);
}

std::optional<MemoryContent> SelectThenReadProtocol::ReadMemory(int memory) {
  if (!Select(memory)) return std::nullopt;
  std::optional<Frequency> frequency = ReadCurrentFrequency(exchanges_);
  if (!frequency) return std::nullopt;
  std::optional<ModeAndFilter> mode = ReadCurrentMode(exchanges_, model_);
  if (!mode) return std::nullopt;
  return MemoryContent{*frequency, mode->mode, mode->filter};
}

WriteResult SelectThenReadProtocol::WriteMemory(int memory, const MemoryContent& content) {
  if (!model_.Settable(content.frequency) || !Select(memory)) return WriteResult::kRefused;
  const bool frequency_taken =
      Acknowledged(exchanges_, kSetFrequency, SetFrequencyData(model_, content.frequency));
  const std::optional<Bytes> mode_data = model_.ModeData(content.mode, content.filter);
  const bool mode_taken = Acknowledged(exchanges_, kSetMode, mode_data.value_or(Bytes{}));
  if (!frequency_taken || (mode_data && !mode_taken)) return WriteResult::kRefused;
  if (!Acknowledged(exchanges_, kMemoryWrite, {})) return WriteResult::kRefused;
  // Content that names a mode ModeData cannot code is stored too, but reported as kModeNotSet;
  // with kModeNone there was no mode to set, so that counts as done.
  return mode_data || content.mode == kModeNone ? WriteResult::kDone : WriteResult::kModeNotSet;
}

bool SelectThenReadProtocol::ClearMemory(int memory) {
  return model_.has_memory_clear && Select(memory) && Acknowledged(exchanges_, kMemoryClear, {});
}

}  // namespace chanbox
