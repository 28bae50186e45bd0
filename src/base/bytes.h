#pragma once
// Bytes as they go over the line or into a file.

#include <cstdint>
#include <vector>

namespace chanbox {

using Bytes = std::vector<uint8_t>;

}  // namespace chanbox
