#include "channels/memory_choice.h"

#include <algorithm>

namespace chanbox {

MemoryChoice::MemoryChoice(MemoryNumbers numbers)
    : numbers_(numbers),
      chosen_(static_cast<size_t>(numbers.Count()), true),
      count_(numbers.Count()),
      span_(numbers) {}

MemoryChoice::MemoryChoice(MemoryNumbers numbers, const std::vector<MemoryNumbers>& runs)
    : numbers_(numbers), chosen_(static_cast<size_t>(numbers.Count()), false) {
  for (const MemoryNumbers& run : runs) {
    // Clamped first, so that a run of a million numbers costs no more than the model's own.
    const int first = std::max(run.first, numbers.first);
    const int last = std::min(run.last, numbers.last);
    for (int n = first; n <= last; ++n) Choose(n);
  }
}

MemoryChoice MemoryChoice::Of(MemoryNumbers numbers, const std::vector<int>& memories) {
  MemoryChoice choice(numbers, {});
  for (int n : memories) {
    if (numbers.Has(n)) choice.Choose(n);
  }
  return choice;
}

void MemoryChoice::Choose(int memory) {
  auto chosen = chosen_.at(static_cast<size_t>(memory - numbers_.first));
  if (chosen) return;
  chosen = true;
  ++count_;
  if (count_ == 1) {
    span_ = {memory, memory};
  } else {
    span_ = {std::min(span_.first, memory), std::max(span_.last, memory)};
  }
}

bool MemoryChoice::Has(int memory) const {
  return numbers_.Has(memory) && chosen_[static_cast<size_t>(memory - numbers_.first)];
}

std::vector<int> MemoryChoice::Chosen() const {
  std::vector<int> memories;
  for (int n = span_.first; n <= span_.last; ++n) {
    if (Has(n)) memories.push_back(n);
  }
  return memories;
}

const MemoryNumbers* RunOutside(const std::vector<MemoryNumbers>& runs, MemoryNumbers numbers) {
  for (const MemoryNumbers& run : runs) {
    if (run.Count() > 0 && (run.first < numbers.first || run.last > numbers.last)) return &run;
  }
  return nullptr;
}

}  // namespace chanbox
