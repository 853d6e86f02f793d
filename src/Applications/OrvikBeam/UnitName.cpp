#include "Applications/OrvikBeam/UnitName.h"

#include <algorithm>

namespace ias {

namespace {

constexpr uint8_t kOneByte = 0x00;
constexpr uint8_t kWide = 0xFF;
constexpr uint32_t kMostOneByte = 254;
constexpr uint32_t kMostWide = 64;
constexpr uint32_t kDiscoveryNameRoom = 22;
constexpr uint8_t kHint = 0x02;
constexpr uint8_t kHintExtension = 0x80;

}  // namespace

uint32_t ConstructUnitName(const std::u16string& name, uint8_t* buffer, uint32_t room, bool withLength) {
  const uint32_t header = withLength ? 2 : 1;
  if (room < header) return 0;
  const bool oneByte = std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x100; });
  uint32_t n = 0;
  if (oneByte) {
    n = std::min<uint32_t>(uint32_t(name.size()), room - header);
    for (uint32_t i = 0; i < n; ++i) buffer[header + i] = uint8_t(name[i]);
  } else {
    n = std::min<uint32_t>(uint32_t(name.size()) * 2, room - header) & ~1u;
    for (uint32_t i = 0; i < n / 2; ++i) {
      buffer[header + 2 * i] = uint8_t(name[i] >> 8);
      buffer[header + 2 * i + 1] = uint8_t(name[i]);
    }
  }
  buffer[0] = oneByte ? kOneByte : kWide;
  if (withLength) buffer[1] = uint8_t(n);
  return header + n;
}

std::u16string ParseUnitName(const uint8_t* bytes, uint32_t length, bool withLength) {
  if (length < 1) return {};
  const uint32_t header = withLength ? 2 : 1;
  uint32_t n = 0;
  if (withLength) n = length >= 2 ? std::min<uint32_t>(bytes[1], length - 2) : 0;
  else n = length - 1;
  std::u16string name;
  if (bytes[0] == kWide) {
    n = std::min(n / 2, kMostWide);
    for (uint32_t i = 0; i < n; ++i)
      name.push_back(char16_t(bytes[header + 2 * i] << 8 | bytes[header + 2 * i + 1]));
  } else {
    n = std::min(n, kMostOneByte);
    for (uint32_t i = 0; i < n; ++i) name.push_back(char16_t(bytes[header + i]));
  }
  return name;
}

std::vector<uint8_t> BeamDiscoveryInfo(const std::u16string& name) {
  std::vector<uint8_t> info(1 + kDiscoveryNameRoom);
  info[0] = kHint;
  info.resize(1 + ConstructUnitName(name, info.data() + 1, kDiscoveryNameRoom, false));
  return info;
}

std::u16string PeerName(const uint8_t* info, uint32_t length) {
  uint32_t at = 0;
  while (at < length && (info[at] & kHintExtension) != 0) ++at;
  ++at;  // the last hint byte
  if (at >= length) return {};
  return ParseUnitName(info + at, length - at, false);
}

}  // namespace ias
