// The information record a peripheral returns (read into a 2104-byte
// buffer, every multi-byte field big-endian):
//   0  pInfoLengthAlligned (2, 0 as received)   2  pInfoLength (2: bytes
//   from offset 2 up to the checksum)   4 peripheralID   8 orvikBusVersion
//   9 hardwareVersion   10 peripheralCodeVersion   11 peripheralFlags
//   12 maxSendCmdFrequency   16 minSendCmdDelay   20 maxSendDataFrequency
//   24 minSendDataDelay   28 maxGetDataFrequency   32 minGetDataDelay
//   36 maxOBReqLineLatency   40 maxTransactionTime   44 busUtilizationInterval
//   48 busUtilizationPeriod   52 maxCurrent   56 typicalCurrent
//   60 quiescentCurrent (signed µA)   64 maxRequestLength (1 byte; 0 means 2)
//   65 reserved (15)   80 name, type, manufacturer (counted strings), then
//   the client descriptions, each starting with its length byte, the next
//   length + 1 bytes further on, a length byte of 0 ending the list;
//   2 + pInfoLength the checksum (2).
// A client description: length, type, subtype, version (bytes), clientSize
// (4 bytes), clientName (counted string).
//
// The checksum of the record and of a client image is a 16-bit sum that
// starts at 1 and adds every byte, compared with the big-endian word after
// the range (for the record, offsets 0 to pInfoLength + 1).
//
// A record is good when pInfoLength is below 2101, at least pInfoLength + 4
// bytes came, the checksum matches, it is long enough for its three strings
// and its list, which ends before the checksum, and none of its three
// frequencies is 0 (each divides a timing). Everything is read within the
// bytes received.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvik_bus {

inline constexpr uint32_t kInfoBufferSize = 2104;
inline constexpr uint32_t kInfoLengthLimit = 2101;
inline constexpr uint32_t kNameOffset = 80;

struct ClientDescription {
  uint8_t type = 0;
  uint8_t subtype = 0;
  uint8_t version = 0;
  uint32_t clientSize = 0;
  std::string name;
};

struct PeripheralInformation {
  uint16_t infoLength = 0;
  uint32_t peripheralID = 0;
  // maxSendCmdFrequency to busUtilizationPeriod, in the record's order.
  uint32_t limits[10] = {};
  int32_t maxCurrent = 0;
  int32_t typicalCurrent = 0;
  int32_t quiescentCurrent = 0;
  uint8_t maxRequestLength = 0;
  std::string name;
  std::string type;
  std::string manufacturer;
  std::vector<ClientDescription> clients;
};

uint16_t OrvikBusChecksum(std::span<const uint8_t> bytes);
uint32_t BigEndianWord(std::span<const uint8_t> bytes, uint32_t offset);

// The record in the bytes received (already moved up when it came without
// its leading word), or nothing when it is bad.
std::optional<PeripheralInformation> ParsePeripheralInformation(std::span<const uint8_t> received);

}  // namespace orvik_bus
