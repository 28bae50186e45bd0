#pragma once
// Memory names of the receivers that keep them: what a name read from a record says, and what
// a name becomes when written, so that a name the model cannot hold as it is (too long, or
// with characters it cannot show) is named with what would be written, never cut or changed
// unseen.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "radio/record_layout.h"

namespace chanbox {

/// A record's name field, read.
struct NameReading {
  /// The name without its padding (trailing 20, 00 or FF: receivers and other tools pad with
  /// each; all FF is no name); a byte that is no printable ASCII character is
  /// kUnprintableStandIn.
  std::string text;
  /// Some byte was stood in for: the record keeps it as read, the text cannot.
  bool other_bytes = false;
};

/// What a name becomes in a record.
struct NameWriting {
  /// The name field: exactly the model's length, padded with its pad byte.
  Bytes bytes;
  /// What the receiver will show, without the padding.
  std::string written;
  /// The name had more characters than the model's names hold (trailing spaces aside).
  bool cut = false;
  /// The characters written otherwise (as the name had them, one UTF-8 character or stray
  /// byte each, in order): ones the model cannot show, or not at their place.
  std::vector<std::string> replaced;
  /// The receiver would show something else than the name.
  bool Changed() const { return cut || !replaced.empty(); }
};

/// Whether the model shows `ch` as the name's character at `position` (1-based).
bool ShowsCharacter(const NameRules& rules, int position, char ch);

NameReading ReadName(std::span<const uint8_t> field);

/// The name (UTF-8 text) as the model would hold it: lower-case letters as capitals where it
/// has no others, any other character it cannot show as its stand-in, cut at its length.
NameWriting NameToWrite(const NameRules& rules, std::string_view name);

}  // namespace chanbox
