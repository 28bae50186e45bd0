#pragma once
// The memories an operator chose to work on (--memories 100-199,5): some of a model's, in
// order. A transfer over a choice asks the receiver for those alone, and a write leaves the
// others as they are.

#include <vector>

#include "base/memory_numbers.h"

namespace chanbox {

class MemoryChoice {
 public:
  /// Every memory of `numbers`.
  explicit MemoryChoice(MemoryNumbers numbers);
  /// The memories of `numbers` that lie in one of `runs` (each first..last); what a run holds
  /// outside `numbers` is not chosen (MemoriesOutside says which those are, for a refusal).
  MemoryChoice(MemoryNumbers numbers, const std::vector<MemoryNumbers>& runs);
  /// The memories of `numbers` among `memories`.
  static MemoryChoice Of(MemoryNumbers numbers, const std::vector<int>& memories);

  /// The numbers chosen among.
  const MemoryNumbers& numbers() const { return numbers_; }
  bool Has(int memory) const;
  /// How many are chosen.
  int Count() const { return count_; }
  /// The first chosen to the last (Count() 0 of it when none is).
  MemoryNumbers span() const { return span_; }
  /// Every memory of the numbers is chosen.
  bool Whole() const { return count_ == numbers_.Count(); }
  /// The chosen memories, in order.
  std::vector<int> Chosen() const;

 private:
  void Choose(int memory);

  MemoryNumbers numbers_;
  std::vector<bool> chosen_;
  int count_ = 0;
  MemoryNumbers span_;
};

/// The first of `runs` that holds a number outside `numbers`; nullptr when each lies within.
/// (A run whose first is above its last holds nothing.)
const MemoryNumbers* RunOutside(const std::vector<MemoryNumbers>& runs, MemoryNumbers numbers);

}  // namespace chanbox
