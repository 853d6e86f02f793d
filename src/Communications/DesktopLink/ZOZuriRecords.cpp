/*
 * Builds and parses the link's records through the stream's typed writes and reads, and keeps no
 * state between calls. The writers cut a name to its limit and fill the rest with zeros, so that a
 * record's size never depends on the name. Nothing here flushes or catches a failure: the callers
 * do both.
 */
#include "Communications/DesktopLink/ZOZuriRecords.h"

#include <algorithm>

#include "Underpinnings/Kernel/StreamServices.h"

namespace zozuri {

// Joins the first four payload bytes without looking at the count: 00 00 25 80 gives 9,600. Bytes
// the record did not bring are still zero from the initialiser.
uint32_t TransferRequest::CommandData() const {
  return uint32_t(payload[0]) << 24 | uint32_t(payload[1]) << 16 | uint32_t(payload[2]) << 8 | payload[3];
}

namespace {

// `count` code units of the name, then zero units up to `slots`.
void WriteUnits(RAMReference stream, std::u16string_view name, uint32_t count, uint32_t slots) {
  // The count must not exceed the name's length, which the callers' std::min ensures.
  for (uint32_t i = 0; i < slots; ++i) StreamWriteHalfword(stream, i < count ? uint16_t(name[i]) : 0);
}

}  // namespace

void WriteSyncWord(RAMReference port) { StreamWriteWord(port, kSync); }

void WriteCommand(RAMReference stream, uint32_t word) {
  StreamWriteWord(stream, word);
  StreamWriteWord(stream, 0);
}

void WriteConnectRequest(RAMReference stream, std::u16string_view owner, uint32_t version) {
  const auto count = uint32_t(std::min<size_t>(owner.size(), kOwnerNameLimit));
  StreamWriteWord(stream, kConnect);
  StreamWriteWord(stream, kPayloadLimit);
  StreamWriteWord(stream, version);
  StreamWriteHalfword(stream, uint16_t(count));
  // The units and the filler: 1,028 - 4 - 2 bytes, 511 units.
  WriteUnits(stream, owner, count, (kPayloadLimit - 6) / 2);
}

void WritePackageHeader(RAMReference stream, std::u16string_view boxName, uint32_t version) {
  const auto count = uint32_t(std::min<size_t>(boxName.size(), kBoxNameLimit));
  StreamWriteWord(stream, kOpenPackage);
  StreamWriteWord(stream, version);
  StreamWriteWord(stream, 0);
  StreamWriteWord(stream, count);
  WriteUnits(stream, boxName, count, kBoxNameLimit);
}

TransferRequest ReadRecord(RAMReference stream) {
  TransferRequest record;
  record.word = StreamReadWord(stream);
  const uint32_t announced = StreamReadWord(stream);
  // With 1,628 bytes announced, 1,028 are kept and the other 600 are dropped in rounds of 256, 256
  // and 88.
  record.count = std::min(announced, kPayloadLimit);
  if (record.count != 0) StreamReadBytes(stream, record.payload.data(), record.count);
  // What is announced beyond the record is read and dropped.
  for (uint32_t left = announced - record.count; left != 0;) {
    std::array<uint8_t, 256> scratch;
    const uint32_t n = std::min<uint32_t>(left, uint32_t(scratch.size()));
    StreamReadBytes(stream, scratch.data(), n);
    left -= n;
  }
  return record;
}

}  // namespace zozuri
