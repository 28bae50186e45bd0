// Text broken between words so that no line is wider than a terminal's columns: the help's
// sentences and the lists of chanbox models, which grow with the table of models.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chanbox {

/// `text` in lines of at most `columns` characters (a word longer than that stands alone),
/// the first after `first`, the others after `next`; each line ends with a newline.
std::string WrappedAtWords(std::string_view text, size_t columns, std::string_view first = "",
                           std::string_view next = "");

}  // namespace chanbox
