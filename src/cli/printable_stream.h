#pragma once
// The command line's two output streams as the terminal gets them: every message may name a
// file, a device, a process or a field that someone else chose, so nothing reaches the terminal
// that it could take as a command, wherever the text came from.

#include <streambuf>
#include <string>

namespace chanbox {

/// Passes text on to `target` with PrintableLines' replacements: line ends are kept, every other
/// control character (a carriage return too, which could write over what a line says) becomes
/// "?". Holds what comes until a line end or a flush, so that a character written in pieces is
/// judged whole.
class PrintableStreamBuffer : public std::streambuf {
 public:
  explicit PrintableStreamBuffer(std::streambuf* target) : target_(target) {}
  ~PrintableStreamBuffer() override { sync(); }
  PrintableStreamBuffer(const PrintableStreamBuffer&) = delete;
  PrintableStreamBuffer& operator=(const PrintableStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  /// Passes on everything held up to its last line end, or all of it.
  void PassOn(bool all);

  std::streambuf* target_;
  std::string held_;
};

}  // namespace chanbox
