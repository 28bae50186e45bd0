#pragma once
// --memories RANGE: the part of the receiver backup, restore, diff and verify work on, as the
// operator writes it ("100-199", "5", "1-10,20,30-39"), checked against the model's numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_numbers.h"
#include "channels/memory_choice.h"
#include "cli/cli_session.h"

namespace chanbox {

/// The runs RANGE names, each first..last, in the order given; nullopt for anything but
/// numbers and number-number pairs (the first not above the second) joined by commas, spaces
/// around them allowed.
std::optional<std::vector<MemoryNumbers>> ReadMemoryRanges(std::string_view text);
/// What --memories says of a RANGE it cannot read.
std::string MemoryRangeProblem(std::string_view option, std::string_view text);

/// "memories 1 to 99" for every memory, "memories 1-10, 20" or "memory 5" for a choice.
std::string ChosenMemoriesText(const MemoryChoice& chosen);

/// The memories the request works on: the model's every memory, or those of --memories. A
/// number the model lacks is said on standard error with the model's numbers, and nullopt is
/// returned: a wrong command line (kCliUsageError), found before anything is read or sent.
std::optional<MemoryChoice> CliMemoryChoice(const CliRequest& request, CliContext& context,
                                            const ReceiverDescription& model);

}  // namespace chanbox
