#include "freqfile/channel_file_source.h"

#include <algorithm>

#include "base/ascii_text.h"
#include "freqfile/chirp_csv.h"

namespace chanbox {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFirstChirpColumn = "Location";
// Enough of a file's start to tell CHIRP's CSV from a frequency file.
constexpr size_t kTellingBytes = kByteOrderMark.size() + 1 + kFirstChirpColumn.size();

}  // namespace

bool BeginsLikeChirpCsv(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (text.starts_with('"')) text.remove_prefix(1);
  return text.size() >= kFirstChirpColumn.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, kFirstChirpColumn.size()), kFirstChirpColumn);
}

ChannelFileContent ReadFrequencyFileAt(FileSystem& files, const std::string& path) {
  ChannelFileContent content;
  FrequencyFileReader reader;
  content.file = files.ReadFileInPieces(path, kFrequencyFileReadLimit,
                                        [&](std::string_view piece) { return reader.Take(piece); },
                                        FileOrigin::kNamed);
  if (content.file.bytes) content.reading = reader.Finish(content.file.cut);
  return content;
}

ChannelFileContent ReadChannelFileByContent(FileSystem& files, const std::string& path,
                                            FileOrigin origin, size_t csv_limit) {
  ChannelFileContent content;
  FrequencyFileReader reader;
  std::string start;  // the first bytes, until they tell what the file is; a CSV's bytes then
  bool told = false;
  bool csv_cut = false;
  auto tell = [&] {
    told = true;
    content.csv = BeginsLikeChirpCsv(start);
    if (content.csv) return true;
    const bool more = reader.Take(start);
    start.clear();
    return more;
  };
  content.file = files.ReadFileInPieces(path, std::max(kFrequencyFileReadLimit, csv_limit),
                                        [&](std::string_view piece) {
                                          if (told && !content.csv) return reader.Take(piece);
                                          start.append(piece);
                                          if (!told && start.size() >= kTellingBytes && !tell())
                                            return false;
                                          if (content.csv && start.size() > csv_limit) {
                                            // One byte past the bound tells a CSV that ends there
                                            // from one that goes on.
                                            start.resize(csv_limit);
                                            csv_cut = true;
                                            return false;
                                          }
                                          return true;
                                        },
                                        origin);
  if (!content.file.bytes) return content;
  if (!told) tell();
  if (content.csv) {
    content.file.bytes = std::move(start);
    content.file.cut = content.file.cut || csv_cut;
  } else {
    content.reading = reader.Finish(content.file.cut);
  }
  return content;
}

}  // namespace chanbox
