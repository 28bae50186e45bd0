#pragma once
// The memories for which the buffer holds no channel of its own: one a read did not reach or
// could not read, and one whose line in a frequency file is no channel. A mark belongs to its
// memory number, not to a channel: sorting moves channels around the marked memories, a write
// leaves them as they are, and a save writes them back as they were.

#include <optional>
#include <string>
#include <vector>

#include "base/memory_numbers.h"

namespace chanbox {

enum class MarkKind {
  kUnread,      // not read from the receiver, or marked so in the file it came from
  kNotChannel,  // its line in the file is no channel: kept as the file has it
};

struct MemoryMark {
  MarkKind kind = MarkKind::kUnread;
  std::string line;  // kNotChannel: the file's line as it stands, without its line end
  std::string why;   // kNotChannel: why the line is no channel
  bool operator==(const MemoryMark&) const = default;
};

class MemoryMarks {
 public:
  /// No memory of `numbers` marked.
  explicit MemoryMarks(MemoryNumbers numbers)
      : numbers_(numbers), marks_(static_cast<size_t>(numbers.Count())) {}
  /// The memories of `numbers` marked as not read.
  static MemoryMarks Unread(MemoryNumbers numbers, const std::vector<int>& channels);

  const MemoryNumbers& numbers() const { return numbers_; }
  /// The mark of memory n; nullptr when the buffer holds its channel, or n is none of the
  /// numbers.
  const MemoryMark* Of(int n) const;
  bool Marked(int n) const { return Of(n) != nullptr; }
  /// Marks memory n, one of the numbers; std::out_of_range for any other.
  void Set(int n, MemoryMark mark);
  /// Memories first..last hold their channels again (nothing when first > last); numbers
  /// outside the marks' are passed over.
  void Clear(int first, int last);
  /// The memories with a mark of the kind, in order.
  std::vector<int> With(MarkKind kind) const;
  bool Empty() const;
  bool operator==(const MemoryMarks&) const = default;

 private:
  MemoryNumbers numbers_;
  std::vector<std::optional<MemoryMark>> marks_;
};

}  // namespace chanbox
