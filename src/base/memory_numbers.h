#pragma once
// The numbers a receiver gives its memories: a run from `first` to `last`, both included. The
// IC-R7000's are 1 to 99; the IC-R9000's start at 0, so no memory number stands for "none".

namespace chanbox {

struct MemoryNumbers {
  int first = 0;
  int last = -1;

  int Count() const { return last >= first ? last - first + 1 : 0; }
  bool Has(int memory) const { return memory >= first && memory <= last; }
  bool operator==(const MemoryNumbers&) const = default;
};

}  // namespace chanbox
