// Texts the library writes into buffers that its interface gives no
// length: every such write is bounded here. Names and formatted values take
// at most kPeerglassTextBufferSize bytes, the terminator included; the
// longer descriptions (a dereference with its chain, a heap block's line,
// a locator in detail) at most kPeerglassFormatBufferSize. A longer text is
// cut, never written past that bound.
#pragma once

#include <cstddef>

constexpr std::size_t kPeerglassTextBufferSize = 256;
constexpr std::size_t kPeerglassFormatBufferSize = 4096;

// Copies the text (an empty one for null) into the buffer, cut to fit the
// bound; a null buffer is left alone. Answers the length written.
int PeerglassCopyText(char* buffer, const char* text);

// Appends printf-style texts to a buffer of a given capacity (terminator
// included), cutting what does not fit: the buffer always holds a
// terminated text. A failed formatting step stops every later one, so
// that the text ends where the first failure came.
class PeerglassTextWriter {
 public:
  PeerglassTextWriter(char* buffer, std::size_t capacity);

  PeerglassTextWriter& Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the text as it is (nothing for null).
  PeerglassTextWriter& Append(const char* text);
  void Fail() { failed = true; }
  bool hasFailed() const { return failed; }
  int length() const { return static_cast<int>(used); }
  const char* text() const { return buffer; }

 private:
  char* buffer;
  std::size_t capacity;
  std::size_t used = 0;
  bool failed = false;
};
