// The desktop side of the link's frame layer, written out apart from the
// code under test: the checksum worked out bit by bit, frames as the line
// carries them, and a line cut back into frames, each frame checked; and
// the Stream mixin's typed reads and writes for a test world's line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace zozuri_frames {

using Bytes = std::vector<uint8_t>;

inline uint32_t BitwiseCrc(const Bytes& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return crc;
}

// A frame, the checksum given or worked out.
inline Bytes Frame(const Bytes& data, uint32_t length, uint32_t crc) {
  Bytes frame = {uint8_t(length >> 8), uint8_t(length)};
  frame.insert(frame.end(), data.begin(), data.end());
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(uint8_t(crc >> shift));
  return frame;
}
inline Bytes Frame(const Bytes& data) { return Frame(data, uint32_t(data.size()), BitwiseCrc(data)); }

// The frames' data of a line.
inline std::vector<Bytes> Frames(const Bytes& line) {
  std::vector<Bytes> frames;
  for (size_t at = 0; at < line.size();) {
    EXPECT_LE(at + 6, line.size());
    if (at + 6 > line.size()) break;
    const uint32_t length = uint32_t(line[at]) << 8 | line[at + 1];
    EXPECT_TRUE(length >= 1 && length <= 256 && at + 6 + length <= line.size()) << length;
    if (at + 6 + length > line.size()) break;
    Bytes data(line.begin() + long(at) + 2, line.begin() + long(at + 2 + length));
    EXPECT_EQ(Frame(data), Bytes(line.begin() + long(at), line.begin() + long(at + 6 + length)));
    frames.push_back(data);
    at += 6 + length;
  }
  return frames;
}

// The method entry of the Stream mixin's operation that the routine's name
// binds ("Stream_ReadBytes", "Stream_WriteWord", ...).
inline MethodEntry StreamNative(const char* name) {
  static const std::vector<std::pair<std::string, OperationNumber>> kByName = {
      {"Stream_ReadBytes", kReadBytesOperation},       {"Stream_ReadWord", kReadWordOperation},
      {"Stream_ReadHalfword", kReadHalfwordOperation}, {"Stream_WriteWord", kWriteWordOperation},
      {"Stream_WriteHalfword", kWriteHalfwordOperation}, {"Stream_Flush", kStreamFlushOperation}};
  const auto found = std::find_if(kByName.begin(), kByName.end(), [&](const auto& p) { return p.first == name; });
  return NativeEntry(found->second.Value(), NativeCodeTable::RoutineNames().at(name));
}

}  // namespace zozuri_frames
