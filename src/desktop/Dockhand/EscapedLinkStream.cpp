/*
 * Adds escapes when writing and removes them when reading, on top of the serial stream's single
 * bytes. After each byte error_ tells whether it went through.
 */
#include "desktop/Dockhand/EscapedLinkStream.h"

namespace dockhand {
namespace {

constexpr int16_t kAnswerPatience = 5;

bool IsSpecial(uint8_t byte) { return byte == kAbortMark || byte == kEndOfDataMark || byte == kEscapeByte; }

}  // namespace

size_t EscapedLinkStream::ReadData(size_t count, uint8_t* buffer) {
  if (count == 0 || !buffer) return 0;
  size_t stored = 0;
  while (stored < count) {
    uint8_t byte = GetByte();
    if (error_ == kNoError) {
      // Checked first, so a guarded mark counts as data: 0x10 0x0F 0x41 stores 0x0F 0x41. A
      // guarded byte that needed no escape is reported but still stored.
      if (escapePending_) {
        escapePending_ = false;
        if (!IsSpecial(byte)) ReportLinkError(0);
        buffer[stored++] = byte;
      } else if (byte == kEscapeByte) {
        escapePending_ = true;
      } else if (byte == kAbortMark) {
        aborted_ = true;
        return stored;
      } else if (byte == kEndOfDataMark) {
        endOfData_ = true;
        return stored;
      } else {
        buffer[stored++] = byte;
      }
    }
    if (error_ == kReadFailed) return stored;
    if (error_ != kNoError) return 0;
  }
  return stored;
}

size_t EscapedLinkStream::WriteData(size_t count, const uint8_t* data) {
  if (count == 0 || !data) return 0;
  SetReadPatience(kAnswerPatience);
  for (size_t i = 0; i < count; ++i) {
    // 0x41 0x0F goes out as 0x41 0x10 0x0F, yet the answer is 2: escapes are not counted.
    if (IsSpecial(data[i])) {
      PutByte(kEscapeByte);
      if (error_ != kNoError) return 0;
    }
    PutByte(data[i]);
    if (error_ != kNoError) return 0;
  }
  return count;
}

}  // namespace dockhand
