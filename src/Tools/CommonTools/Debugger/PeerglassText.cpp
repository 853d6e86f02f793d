/*
 * Copies and formats texts into callers' buffers, cutting each to its bound and keeping it
 * terminated. The writer appends at used, which never passes capacity - 1. Once failed is set,
 * Write leaves the buffer alone.
 */
#include "Tools/CommonTools/Debugger/PeerglassText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int PeerglassCopyText(char* buffer, const char* text) {
  if (!buffer) return 0;
  if (!text) text = "";
  std::size_t length = std::strlen(text);
  if (length >= kPeerglassTextBufferSize) length = kPeerglassTextBufferSize - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

PeerglassTextWriter::PeerglassTextWriter(char* buffer, std::size_t capacity) : buffer(buffer), capacity(capacity) {
  if (!buffer || capacity == 0) {
    failed = true;
    return;
  }
  buffer[0] = 0;
}

PeerglassTextWriter& PeerglassTextWriter::Write(const char* format, ...) {
  if (failed) return *this;
  va_list arguments;
  va_start(arguments, format);
  int count = std::vsnprintf(buffer + used, capacity - used, format, arguments);
  va_end(arguments);
  if (count < 0) {
    // Drops whatever the failed call may have left behind the earlier text.
    buffer[used] = 0;
    failed = true;
    return *this;
  }
  // vsnprintf answers the uncut length: with capacity 8, used 5 and count 6, room is 2 and used
  // becomes 7, the terminator's index.
  std::size_t room = capacity - used - 1;
  used += static_cast<std::size_t>(count) < room ? static_cast<std::size_t>(count) : room;
  return *this;
}

PeerglassTextWriter& PeerglassTextWriter::Append(const char* text) {
  if (text) Write("%s", text);
  return *this;
}
