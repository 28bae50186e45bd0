#include "shell/transfer_outcome_page.h"

#include "common/transfer_text.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

constexpr int kHeadingRow = 5;
constexpr int kFirstEntryRow = 7;
constexpr int kLastEntryRow = 21;
constexpr int kNoteRow = 23;
constexpr int kEntryColumns = 4;
constexpr int kEntryWidth = 20;

}  // namespace

std::vector<std::string> OutcomeEntries(const TransferOutcome& outcome,
                                        const std::vector<int>& left_alone, size_t room) {
  std::vector<std::string> entries;
  std::vector<ChannelRun> runs = outcome.Faults();
  for (int channel : left_alone) {
    if (outcome.FateOf(channel) != ChannelFate::kLeftAlone) continue;
    if (!runs.empty() && runs.back().fate == ChannelFate::kLeftAlone &&
        runs.back().last == channel - 1) {
      runs.back().last = channel;
    } else {
      runs.push_back({channel, channel, ChannelFate::kLeftAlone});
    }
  }
  for (size_t n = 0; n < runs.size(); ++n) {
    if (entries.size() + 1 == room && n + 1 < runs.size()) {
      entries.push_back("and " + std::to_string(runs.size() - n) + " more");
      break;
    }
    entries.push_back(RunText(runs[n]) + " " + std::string(FateText(runs[n].fate)));
  }
  return entries;
}

void ShowTransferOutcome(ProgramState& state, const TransferOutcome& outcome,
                         const std::vector<int>& left_alone) {
  const bool read = outcome.direction() == TransferOutcome::Direction::kRead;
  const size_t room = (kLastEntryRow - kFirstEntryRow + 1) * kEntryColumns;
  const std::vector<std::string> entries = OutcomeEntries(outcome, left_alone, room);
  if (entries.empty()) return;
  ShowHeader(state);
  PrintAt(state, kHeadingRow, 0, "C",
          read ? "These memories were not read:" : "These memories were not written:");
  const int rows = kLastEntryRow - kFirstEntryRow + 1;
  for (size_t n = 0; n < entries.size(); ++n) {
    // Down the first column, then the next, as the buffer screen lists its channels.
    const int row = kFirstEntryRow + static_cast<int>(n) % rows;
    const int column = 1 + static_cast<int>(n) / rows * kEntryWidth;
    PrintAt(state, row, column, "", entries[n]);
  }
  PrintAt(state, kNoteRow, 0, "C",
          read ? "The buffer keeps what it held for them."
               : "They may still hold what they held before.");
  PrintAt(state, kScreenRows, 0, "C", kPressAnyKey);
  WaitForKey(state);
}

}  // namespace chanbox
