// The desktop link's records above the frame layer: the sync word, the
// command records (an 8-byte header of the command word and the payload's
// byte count, 0 to 1,028 payload bytes), the connect request and the
// package header that opens a box sent to the desktop. Every number goes
// big-endian through the stream's typed writes and reads; names are 16-bit
// code units.
//
//   "Cnct" record (1,036 bytes): "Cnct", 1028, the link's version, the
//       owner's name as a count (at most 255) and that many code units,
//       zeros up to the end.
//   package header (528 bytes): "OPkg", the version, 0 (the length is not
//       known), the box's name as a count (at most 256: a longer name is cut
//       to its first 256 units) and 256 code units, unused ones 0.
//   ReadRecord: the header, then the payload; a count above 1,028 reads
//       1,028 into the record and drops the rest, so that the next record
//       starts where it should.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Underpinnings/ObjectFramework/References.h"

namespace zozuri {

// A command word: its four letters in order, as a big-endian number.
constexpr uint32_t Word(const char (&letters)[5]) {
  return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16 |
         uint32_t(uint8_t(letters[2])) << 8 | uint8_t(letters[3]);
}

inline constexpr uint32_t kSync = Word("QvRt");
inline constexpr uint32_t kConnect = Word("Cnct");
inline constexpr uint32_t kConnected = Word("Cntd");
inline constexpr uint32_t kBaud = Word("Baud");
inline constexpr uint32_t kPing = Word("Ping");
inline constexpr uint32_t kPong = Word("Pong");
inline constexpr uint32_t kGoodbye = Word("GBye");
inline constexpr uint32_t kAbort = Word("Abrt");
inline constexpr uint32_t kSendPackage = Word("SPkg");
inline constexpr uint32_t kOpenPackage = Word("OPkg");
inline constexpr uint32_t kAddPackage = Word("APkg");
inline constexpr uint32_t kFlush = Word("Flsh");
inline constexpr uint32_t kFree = Word("Free");

// The protocol version of this build's link server, sent in "Cnct" and in
// every package header (a server passes its own).
inline constexpr uint32_t kZOZuriVersion = 0x00010000;

inline constexpr uint32_t kRecordHeaderBytes = 8;
inline constexpr uint32_t kPayloadLimit = 1028;
inline constexpr uint32_t kTransferRecordBytes = kRecordHeaderBytes + kPayloadLimit;  // 1,036
inline constexpr uint32_t kPackageHeaderBytes = 528;
inline constexpr uint32_t kOwnerNameLimit = 255;
inline constexpr uint32_t kBoxNameLimit = 256;

// A command record as read: the word, the payload's count as kept (at most
// 1,028) and the payload bytes.
struct TransferRequest {
  uint32_t word = 0;
  uint32_t count = 0;
  std::array<uint8_t, kPayloadLimit> payload{};
  // The payload's first word (a "Baud" record's rate).
  uint32_t CommandData() const;
};

// The four raw bytes "QvRt", straight to the serial port.
void WriteSyncWord(RAMReference port);
// A bare 8-byte record: the word and a count of 0.
void WriteCommand(RAMReference stream, uint32_t word);
void WriteConnectRequest(RAMReference stream, std::u16string_view owner, uint32_t version = kZOZuriVersion);
void WritePackageHeader(RAMReference stream, std::u16string_view boxName, uint32_t version = kZOZuriVersion);
TransferRequest ReadRecord(RAMReference stream);

}  // namespace zozuri
