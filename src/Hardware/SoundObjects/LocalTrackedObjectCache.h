// The bytes of an object read through its tracker 128 at a time, so that
// each tracked read serves many samples or MIDI bytes: GetByteAt reloads
// the window with the bytes from `offset` on when `offset` lies outside
// it, never reading at or past `limit` (a byte there reads as `fill`).
// The window itself is simulated memory the caller owns.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

class LocalTrackedObjectCache {
 public:
  static constexpr uint32_t kWindowBytes = 128;

  LocalTrackedObjectCache(uint32_t tracker, uint32_t limit, Address window, uint8_t fill = 128)
      : tracker_(tracker), limit_(limit), window_(window), fill_(fill) {}

  uint8_t GetByteAt(uint32_t offset);
  uint32_t Limit() const { return limit_; }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  void ReloadLocalBuffer(uint32_t offset);

  uint32_t tracker_;
  uint32_t limit_;
  Address window_;
  uint8_t fill_;
  uint32_t baseOffset_ = kEmpty;
};
