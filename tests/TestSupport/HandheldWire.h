// The handheld's side of the desktop link's wire format, written from the
// wire contract alone (it shares nothing with the desktop program's code):
// the CRC, escaping, the 256-byte frame writer and the strict frame reader a
// device uses for what the desktop sends. Tests use it to write frames by
// hand and to check what a desktop program put on the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::wire {

inline constexpr uint8_t kAbort = 0x0E;
inline constexpr uint8_t kEndOfData = 0x0F;
inline constexpr uint8_t kEscape = 0x10;

// CRC-32, reflected polynomial 0x04C11DB7, register started at 0xFFFFFFFF
// and sent without the final complement; computed bit by bit.
uint32_t Crc(const std::string& bytes);

std::string BigEndian16(uint16_t value);
std::string BigEndian32(uint32_t value);
uint32_t ReadBigEndian32(const std::string& bytes, size_t at);
std::string Units16(const std::u16string& text);  // 16-bit units, big-endian

// 0x10 before every 0x0E, 0x0F and 0x10.
std::string Escape(const std::string& data);
// One frame around bytes as they travel: count, bytes, CRC; a chosen count
// or CRC replaces the right one.
std::string Frame(const std::string& wireBytes, std::optional<uint16_t> count = std::nullopt,
                  std::optional<uint32_t> crc = std::nullopt);
// A command record: code, 32-bit length, payload.
std::string Record(const std::string& code, const std::string& payload = "");

// The device's writer: escaped bytes fill a 256-byte frame that goes out when
// full; Flush sends a partly filled one; a mark ends the frame it joins.
class FrameWriter {
 public:
  std::string Write(const std::string& data);  // answers the frames now complete
  std::string Mark(uint8_t mark);
  std::string Flush();
  // Write, then Flush: a whole record in frames.
  std::string WriteAll(const std::string& data) {
    std::string frames = Write(data);
    return frames + Flush();
  }

 private:
  std::string Put(char byte);
  std::string pending_;
};

struct ReceivedFrame {
  std::string data;     // as it travelled
  uint32_t crc = 0;     // the one received
  bool crcGood = false;
  long long atMs = 0;
};

struct ReceivedRecord {
  std::string code;
  uint32_t length = 0;
  std::string payload;
  // After "SPkg": the package stream up to its zero word, and its frozen items.
  std::string package;
  std::vector<std::string> items;
  bool complete = false;  // an "SPkg" is complete with its zero word
  long long atMs = 0;     // when its last byte arrived
};

// The device's reader of the desktop's bytes. Every departure from the
// contract is a violation; after one the reader takes nothing more until it
// is reset for a new connection.
class LinkReader {
 public:
  void Reset();
  void Feed(uint8_t byte, long long atMs);

  const std::vector<ReceivedFrame>& Frames() const { return frames_; }
  const std::string& Stream() const { return stream_; }
  const std::vector<ReceivedRecord>& Records() const { return records_; }
  const std::vector<std::string>& Violations() const { return violations_; }
  // Bytes of the package stream of the "SPkg" now being read.
  size_t PackageBytes() const;

 private:
  void Violation(const std::string& what);
  void TakeFrame(long long atMs);
  void TakeLogical(uint8_t byte, long long atMs);
  void TakeRecordByte(uint8_t byte, long long atMs);
  void TakePackageByte(uint8_t byte, long long atMs);

  enum class FramePart { CountHigh, CountLow, Data, Crc } framePart_ = FramePart::CountHigh;
  uint16_t count_ = 0;
  std::string frameData_;
  std::string frameCrc_;
  bool escaped_ = false;
  bool broken_ = false;

  // Records: header (8 bytes), payload, then for "SPkg" the package stream.
  enum class RecordPart { Header, Payload, Package } recordPart_ = RecordPart::Header;
  std::string header_;
  ReceivedRecord current_;
  // Package stream: words at item boundaries, then inside an item.
  enum class ItemPart { Start, Kind, Version, Attribute, Skip } itemPart_ = ItemPart::Start;
  std::string word_;
  std::string item_;
  uint32_t skip_ = 0;

  std::vector<ReceivedFrame> frames_;
  std::string stream_;
  std::vector<ReceivedRecord> records_;
  std::vector<std::string> violations_;
};

}  // namespace testsupport::wire
