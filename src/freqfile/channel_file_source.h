#pragma once
// Channel files read from the file system: a frequency file as a stream, in little memory
// whatever the length of its lines, or a file taken for what its first bytes say it is.

#include <string>
#include <string_view>

#include "freqfile/csv_records.h"
#include "freqfile/frequency_file_reading.h"
#include "seam/file_system.h"

namespace chanbox {

struct ChannelFileContent {
  /// file.bytes is nullopt when the file cannot be opened (file.why says why). For a CSV it
  /// holds the first csv_limit bytes (file.cut: the file goes on past them); for a
  /// frequency file it is empty, as the file went through the reader.
  FileContent file;
  bool csv = false;              // the file begins as CHIRP's CSV export does
  FrequencyFileReading reading;  // a frequency file's reading
};

/// True for text that begins as CHIRP's CSV export does (its "Location" column first, after a
/// byte order mark and a quote if there are any): a frequency file's line begins with a number.
bool BeginsLikeChirpCsv(std::string_view text);

/// `path` read as a frequency file, at most kFrequencyFileReadLimit bytes of it. Throws
/// Failure when it opens but cannot be read.
ChannelFileContent ReadFrequencyFileAt(FileSystem& files, const std::string& path);
/// `path` read for what it holds: CHIRP's CSV when it begins as CHIRP's export does, a
/// frequency file otherwise. A stream (standard input) is read once, as it comes. Of a CSV at
/// most `csv_limit` bytes are kept (the bound of CsvBoundsFor for the receiver's rows). Throws
/// Failure when it opens but cannot be read.
ChannelFileContent ReadChannelFileByContent(FileSystem& files, const std::string& path,
                                            FileOrigin origin = FileOrigin::kNamed,
                                            size_t csv_limit = kMaxCsvBytes);

}  // namespace chanbox
