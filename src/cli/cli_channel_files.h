#pragma once
// A channel file named on the command line, read or written by its name: a frequency file, a
// CHIRP CSV (a name ending in .csv), or "-" for standard input or output. Files belong to no
// model: the model a run talks to says how a CSV's rows are numbered and its modes named, and
// which memories a frequency file cannot hold.

#include <optional>
#include <string>
#include <vector>

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"
#include "cli/cli_arguments.h"
#include "cli/cli_session.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/chirp_numbering.h"
#include "freqfile/frequency_file_reading.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// The name that stands for standard input or output.
inline constexpr const char* kStandardStream = "-";

/// The path a file name is opened at: "-" is /dev/stdin when read, /dev/stdout when written.
std::string CliReadPath(const std::string& name);
std::string CliWritePath(const std::string& name);

/// How a command reads channel files for the model a run talks to.
struct CliFileReader {
  /// --renumber, --offset N, over the model's memories and scan edges.
  ChirpNumbering numbering;
  /// The model's modes, which a CSV's Mode names are read as.
  std::vector<ModeCode> modes;
  /// Why a frequency file is no file of the model's (FrequencyFileRefusal); with it, a
  /// frequency file read is refused, naming CSV, unless only looked at (show).
  std::optional<std::string> frequency_file_refusal;
  bool refuse_frequency_files = true;
  /// The model, whose names a CSV's Name column is and whose layout its records are checked
  /// against (cli_record_files.h).
  const ReceiverDescription* model = nullptr;
};
/// The reader for the request's numbering and the model.
CliFileReader CliReaderFor(const CliRequest& request, const ReceiverDescription& model);

/// A channel file as show lists it: its channels, and a CSV's rows outside the model's
/// memories (numbering.keep_outside), which no other command takes.
struct CliChannelListing {
  FrequencyFileReading reading;
  std::vector<ChirpOutsideRow> outside;
};
/// ReadCliChannelFile's reading, with a CSV's rows outside the memories when the numbering
/// keeps them.
std::optional<CliChannelListing> ReadCliChannelListing(CliContext& context, const std::string& name,
                                                       const CliFileReader& reader);

/// The channels of the file, or nullopt after saying on standard error why it cannot be used.
/// A name ending in .csv is read as CHIRP's CSV, and so is standard input when it begins with
/// CHIRP's header; a CSV with an error in it, or longer than chanbox reads, gives nothing. A
/// frequency file gives its lines that are no channel or too long to read whole and where
/// reading stopped, as warnings; one for a model it cannot serve gives nothing.
/// Each channel's line is in the reading's `channel_lines`, for the notes of what a model cannot
/// hold (messages/holding_notes.h); a CSV's marks of memories not read are in its `marks`.
std::optional<FrequencyFileReading> ReadCliChannelFile(CliContext& context, const std::string& name,
                                                       const CliFileReader& reader);

/// True for a name the file is written as CHIRP's CSV to: one ending in .csv, and standard
/// output ("-") for a model a frequency file cannot serve.
bool WritesCsv(const std::string& name, const ReceiverDescription& model);
/// True, after saying why on standard error (ending with `nothing_done`, "nothing was read from
/// the receiver"), when `name` would be a frequency file written or read for a model a frequency
/// file cannot serve. Standard input is told by what it holds, once read.
bool RefuseFrequencyFileName(CliContext& context, const std::string& name,
                             const ReceiverDescription& model, const std::string& nothing_done);

/// Writes the buffer to the file in the layout WritesCsv gives, the memories the marks give as
/// not read marked so: CHIRP's CSV with the export's warnings on standard error, or a frequency
/// file with the model's decimals (FrequencyFileDecimalsFor) and a warning for what it cannot
/// keep (filters, scan edges). Throws Failure when the file cannot be written, or a channel
/// could not be read back from it (a CSV frequency below 1 kHz), which is then not written.
void WriteCliChannelFile(CliContext& context, const std::string& name, const ChannelBuffer& buffer,
                         const MemoryMarks& marks, const ReceiverDescription& model);
/// The file as WriteCliChannelFile writes it, or nullopt after saying on standard error what it
/// could not hold.
std::optional<std::string> CliChannelFileText(CliContext& context, const std::string& name,
                                              const ChannelBuffer& buffer, const MemoryMarks& marks,
                                              const ReceiverDescription& model);
/// True for a name ending in .csv.
bool IsCsvName(const std::string& name);

}  // namespace chanbox
