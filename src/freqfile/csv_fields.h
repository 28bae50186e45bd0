#pragma once
// Small helpers for the fields of a CSV as the CHIRP reader meets them.

#include <string>
#include <string_view>

namespace chanbox {

/// The field without the spaces and tabs around it.
std::string_view Trim(std::string_view text);
/// A field of the input as a message quotes it: in double quotes, at most 40 bytes (cut between
/// characters), its control characters and bytes that are no UTF-8 shown as "?", so that a
/// terminal has nothing to act on.
std::string Quoted(std::string_view field);

}  // namespace chanbox
