#include "channels/memory_marks.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace chanbox {

MemoryMarks MemoryMarks::Unread(MemoryNumbers numbers, const std::vector<int>& channels) {
  MemoryMarks marks(numbers);
  for (int n : channels) marks.Set(n, MemoryMark{});
  return marks;
}

const MemoryMark* MemoryMarks::Of(int n) const {
  if (!numbers_.Has(n)) return nullptr;
  const std::optional<MemoryMark>& mark = marks_[static_cast<size_t>(n - numbers_.first)];
  return mark ? &*mark : nullptr;
}

void MemoryMarks::Set(int n, MemoryMark mark) {
  if (!numbers_.Has(n)) throw std::out_of_range("no memory " + std::to_string(n) + " to mark");
  marks_[static_cast<size_t>(n - numbers_.first)] = std::move(mark);
}

void MemoryMarks::Clear(int first, int last) {
  for (int n = std::max(first, numbers_.first); n <= std::min(last, numbers_.last); ++n) {
    marks_[static_cast<size_t>(n - numbers_.first)].reset();
  }
}

std::vector<int> MemoryMarks::With(MarkKind kind) const {
  std::vector<int> channels;
  for (int n = numbers_.first; n <= numbers_.last; ++n) {
    if (const MemoryMark* mark = Of(n); mark && mark->kind == kind) channels.push_back(n);
  }
  return channels;
}

bool MemoryMarks::Empty() const {
  return std::none_of(marks_.begin(), marks_.end(), [](const auto& mark) { return mark; });
}

}  // namespace chanbox
