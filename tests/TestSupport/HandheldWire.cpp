/*
 * Turns records into framed bytes in one direction and takes the other direction's bytes apart
 * again, layer by layer. On the way out, FrameWriter escapes data into a pending buffer and wraps
 * it through Frame. On the way in, Feed gathers a frame, TakeFrame checks its CRC and removes the
 * escapes, and TakeLogical hands each remaining byte to the record parser or, behind an "SPkg", to
 * the package parser. Each layer keeps its state between calls, so records, items and escape pairs
 * may straddle frames.
 */
#include "TestSupport/HandheldWire.h"

#include <algorithm>
#include <cstdio>

namespace testsupport::wire {
namespace {

constexpr uint32_t kItemMagic = 0x0053414C;
constexpr uint32_t kPackageKind = 0x54434F44;     // "TCOD"
constexpr uint32_t kObjectListKind = 0x54434F4F;  // "TCOO"
constexpr uint32_t kPayloadLimit = 1028;

bool IsSpecial(uint8_t byte) { return byte == kAbort || byte == kEndOfData || byte == kEscape; }

bool KnownToDevice(const std::string& code) {
  for (const char* known : {"Cntd", "Baud", "Ping", "Pong", "GBye", "Abrt", "SPkg", "APkg", "Flsh", "Free"})
    if (code == known) return true;
  return false;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

uint32_t Crc(const std::string& bytes) {
  uint32_t reg = 0xFFFFFFFFu;
  // Unsigned, because a signed char from 0x80 up would sign-extend and disturb the upper 24 bits
  // of the register.
  for (unsigned char c : bytes) {
    reg ^= c;
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ ((reg & 1) ? 0xEDB88320u : 0u);
  }
  return reg;
}

std::string BigEndian16(uint16_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

uint32_t ReadBigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // at() throws std::out_of_range when fewer than four bytes follow the position.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

std::string Units16(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += BigEndian16(static_cast<uint16_t>(unit));
  return out;
}

std::string Escape(const std::string& data) {
  std::string out;
  for (char c : data) {
    if (IsSpecial(static_cast<uint8_t>(c))) out += static_cast<char>(kEscape);
    out += c;
  }
  return out;
}

// The bytes must already be escaped, since count and CRC cover them as they travel. The 256-byte
// limit is not applied here; FrameWriter keeps to it.
std::string Frame(const std::string& wireBytes, std::optional<uint16_t> count, std::optional<uint32_t> crc) {
  return BigEndian16(count.value_or(static_cast<uint16_t>(wireBytes.size()))) + wireBytes +
         BigEndian32(crc.value_or(Crc(wireBytes)));
}

// The length counts the payload before escaping: a payload of the single byte 0x10 has length 1
// but travels as two bytes.
std::string Record(const std::string& code, const std::string& payload) {
  return code + BigEndian32(static_cast<uint32_t>(payload.size())) + payload;
}

// The limit counts escape bytes too, so an escape can end one frame and the byte it protects start
// the next.
std::string FrameWriter::Put(char byte) {
  pending_ += byte;
  return pending_.size() == 256 ? Flush() : std::string();
}

std::string FrameWriter::Write(const std::string& data) {
  std::string out;
  for (char c : data) {
    if (IsSpecial(static_cast<uint8_t>(c))) out += Put(static_cast<char>(kEscape));
    out += Put(c);
  }
  return out;
}

// The mark goes in without an escape, which is what tells it from data. If it is the 256th byte,
// Put already returns the frame and Flush adds nothing.
std::string FrameWriter::Mark(uint8_t mark) {
  std::string out = Put(static_cast<char>(mark));
  return out + Flush();
}

std::string FrameWriter::Flush() {
  if (pending_.empty()) return {};
  std::string frame = wire::Frame(pending_);
  pending_.clear();
  return frame;
}

// Only the parsing state starts afresh; the frames, stream, records and violations gathered so far
// stay. count_ and skip_ need no reset, as each is set before it is read.
void LinkReader::Reset() {
  framePart_ = FramePart::CountHigh;
  frameData_.clear();
  frameCrc_.clear();
  escaped_ = false;
  broken_ = false;
  recordPart_ = RecordPart::Header;
  header_.clear();
  current_ = {};
  itemPart_ = ItemPart::Start;
  word_.clear();
  item_.clear();
}

size_t LinkReader::PackageBytes() const {
  // Finished items, the item in progress and the bytes of an unfinished word; 0 again once the
  // zero word has closed the package.
  return recordPart_ == RecordPart::Package ? current_.package.size() + item_.size() + word_.size() : 0;
}

void LinkReader::Violation(const std::string& what) {
  violations_.push_back(what);
  broken_ = true;
}

void LinkReader::Feed(uint8_t byte, long long atMs) {
  if (broken_) return;
  switch (framePart_) {
    case FramePart::CountHigh:
      count_ = static_cast<uint16_t>(byte << 8);
      framePart_ = FramePart::CountLow;
      break;
    case FramePart::CountLow:
      count_ = static_cast<uint16_t>(count_ | byte);
      // Bytes 0x01 0x00 give 256, the largest count accepted. A zero count must stop here, because
      // the size test in Data runs only after a byte is added.
      if (count_ == 0 || count_ > 256) return Violation("frame count " + std::to_string(count_));
      frameData_.clear();
      framePart_ = FramePart::Data;
      break;
    case FramePart::Data:
      frameData_ += static_cast<char>(byte);
      if (frameData_.size() == count_) {
        frameCrc_.clear();
        framePart_ = FramePart::Crc;
      }
      break;
    case FramePart::Crc:
      frameCrc_ += static_cast<char>(byte);
      if (frameCrc_.size() == 4) {
        framePart_ = FramePart::CountHigh;
        TakeFrame(atMs);
      }
      break;
  }
}

void LinkReader::TakeFrame(long long atMs) {
  ReceivedFrame frame{frameData_, ReadBigEndian32(frameCrc_, 0), false, atMs};
  frame.crcGood = frame.crc == Crc(frameData_);
  // Kept before the CRC is judged, so a bad frame still shows in Frames() though none of its bytes
  // reach the stream.
  frames_.push_back(frame);
  if (!frame.crcGood) return Violation("frame CRC " + Hex(frame.crc) + " instead of " + Hex(Crc(frameData_)));
  for (char c : frameData_) {
    const auto byte = static_cast<uint8_t>(c);
    // escaped_ outlives the frame, so a pair split between two frames is still joined.
    if (escaped_) {
      escaped_ = false;
      if (!IsSpecial(byte)) return Violation("escape before " + Hex(byte));
      TakeLogical(byte, atMs);
    } else if (byte == kEscape) {
      escaped_ = true;
    } else if (byte == kEndOfData || byte == kAbort) {
      return Violation("unescaped " + Hex(byte) + " from the desktop");
    } else {
      TakeLogical(byte, atMs);
    }
    // A violation raised further down must also end this loop, or the rest of the frame would be
    // parsed from a broken state.
    if (broken_) return;
  }
}

void LinkReader::TakeLogical(uint8_t byte, long long atMs) {
  stream_ += static_cast<char>(byte);
  if (recordPart_ == RecordPart::Package)
    TakePackageByte(byte, atMs);
  else
    TakeRecordByte(byte, atMs);
}

// The completeness test follows both branches, so a record of length 0 is finished by the eighth
// header byte. With a length of 2000 the payload ends at 1028 bytes and the next byte begins a new
// header.
void LinkReader::TakeRecordByte(uint8_t byte, long long atMs) {
  if (recordPart_ == RecordPart::Header) {
    header_ += static_cast<char>(byte);
    if (header_.size() < 8) return;
    current_ = {};
    current_.code = header_.substr(0, 4);
    current_.length = ReadBigEndian32(header_, 4);
    header_.clear();
    if (!KnownToDevice(current_.code)) return Violation("unknown packet type \"" + current_.code + "\"");
    recordPart_ = RecordPart::Payload;
  } else {
    current_.payload += static_cast<char>(byte);
  }
  // The device reads at most 1028 payload bytes.
  if (current_.payload.size() < std::min(current_.length, kPayloadLimit)) return;
  current_.atMs = atMs;
  if (current_.code == "SPkg") {
    recordPart_ = RecordPart::Package;
    itemPart_ = ItemPart::Start;
    word_.clear();
    item_.clear();
    return;
  }
  current_.complete = true;
  records_.push_back(current_);
  recordPart_ = RecordPart::Header;
}

// The device reads frozen items word by word until a zero word; within an
// item it skips each attribute by the length in its header word.
void LinkReader::TakePackageByte(uint8_t byte, long long atMs) {
  if (itemPart_ == ItemPart::Skip) {
    item_ += static_cast<char>(byte);
    if (--skip_ == 0) itemPart_ = ItemPart::Attribute;
    return;
  }
  word_ += static_cast<char>(byte);
  if (word_.size() < 4) return;
  const uint32_t word = ReadBigEndian32(word_, 0);
  // Zero ends the package only between items; inside one, a zero attribute word ends just that
  // item. This closing word enters neither items nor package.
  if (itemPart_ == ItemPart::Start && word == 0) {
    word_.clear();
    current_.complete = true;
    current_.atMs = atMs;
    records_.push_back(current_);
    recordPart_ = RecordPart::Header;
    return;
  }
  item_ += word_;
  word_.clear();
  switch (itemPart_) {
    case ItemPart::Start:
      if (word != kItemMagic) return Violation("decoding error: item starts with " + Hex(word));
      itemPart_ = ItemPart::Kind;
      break;
    case ItemPart::Kind:
      if (word != kPackageKind && word != kObjectListKind) return Violation("decoding error: kind " + Hex(word));
      itemPart_ = ItemPart::Version;
      break;
    case ItemPart::Version: itemPart_ = ItemPart::Attribute; break;
    case ItemPart::Attribute:
      // The low 24 bits give the bytes to skip: 0x01000003 skips three. A nonzero word with length
      // 0 is refused, since the countdown in Skip would wrap below zero.
      if (word == 0) {
        // item_ already holds its closing zero word, so package is the exact concatenation of
        // items.
        current_.package += item_;
        current_.items.push_back(item_);
        item_.clear();
        itemPart_ = ItemPart::Start;
      } else if ((skip_ = word & 0xFFFFFF) == 0) {
        return Violation("attribute " + Hex(word) + " without a length");
      } else {
        itemPart_ = ItemPart::Skip;
      }
      break;
    case ItemPart::Skip: break;
  }
}

}  // namespace testsupport::wire
