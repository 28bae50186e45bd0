#pragma once
// A remark about one line of a file that was read.

#include <string>

namespace chanbox {

/// Something said about one line of an input file.
struct LineNote {
  int line = 0;  // counting from 1
  std::string text;
  bool operator==(const LineNote&) const = default;
};

}  // namespace chanbox
