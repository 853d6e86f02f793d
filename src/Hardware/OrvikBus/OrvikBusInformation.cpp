#include "Hardware/OrvikBus/OrvikBusInformation.h"

namespace orvik_bus {

uint16_t OrvikBusChecksum(std::span<const uint8_t> bytes) {
  uint16_t sum = 1;
  for (uint8_t b : bytes) sum = uint16_t(sum + b);
  return sum;
}

uint32_t BigEndianWord(std::span<const uint8_t> b, uint32_t offset) {
  return uint32_t(b[offset]) << 24 | uint32_t(b[offset + 1]) << 16 | uint32_t(b[offset + 2]) << 8 | b[offset + 3];
}

namespace {

// A counted string at `at`, which must end by `end`; moves `at` past it.
bool CountedString(std::span<const uint8_t> b, uint32_t& at, uint32_t end, std::string& out) {
  if (at >= end || at + 1 + b[at] > end) return false;
  out.assign(reinterpret_cast<const char*>(b.data() + at + 1), b[at]);
  at += 1 + b[at];
  return true;
}

}  // namespace

std::optional<PeripheralInformation> ParsePeripheralInformation(std::span<const uint8_t> b) {
  if (b.size() < 4) return std::nullopt;
  PeripheralInformation info;
  info.infoLength = uint16_t(b[2] << 8 | b[3]);
  const uint32_t length = info.infoLength;
  if (length >= kInfoLengthLimit || b.size() < length + 4) return std::nullopt;
  const uint32_t end = 2 + length;  // where the checksum starts
  if (OrvikBusChecksum(b.first(end)) != uint16_t(b[end] << 8 | b[end + 1])) return std::nullopt;
  // The fixed part and at least the three strings' length bytes and the
  // list's end.
  if (end < kNameOffset + 4) return std::nullopt;
  info.peripheralID = BigEndianWord(b, 4);
  for (uint32_t i = 0; i < 10; ++i) info.limits[i] = BigEndianWord(b, 12 + 4 * i);
  info.maxCurrent = int32_t(BigEndianWord(b, 52));
  info.typicalCurrent = int32_t(BigEndianWord(b, 56));
  info.quiescentCurrent = int32_t(BigEndianWord(b, 60));
  info.maxRequestLength = b[64];
  // A frequency of 0 would divide by zero in the timings.
  if (info.limits[0] == 0 || info.limits[2] == 0 || info.limits[4] == 0) return std::nullopt;
  uint32_t at = kNameOffset;
  if (!CountedString(b, at, end, info.name) || !CountedString(b, at, end, info.type) ||
      !CountedString(b, at, end, info.manufacturer))
    return std::nullopt;
  for (;;) {
    if (at >= end) return std::nullopt;  // the list must end before the checksum
    const uint32_t size = b[at];
    if (size == 0) break;
    if (at + 1 + size > end) return std::nullopt;
    ClientDescription d;
    if (size >= 7) {
      d.type = b[at + 1];
      d.subtype = b[at + 2];
      d.version = b[at + 3];
      d.clientSize = BigEndianWord(b, at + 4);
      uint32_t nameAt = at + 8;
      if (size >= 8 && !CountedString(b, nameAt, at + 1 + size, d.name)) return std::nullopt;
    }
    info.clients.push_back(d);
    at += 1 + size;
  }
  return info;
}

}  // namespace orvik_bus
