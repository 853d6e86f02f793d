// Test-side pieces for frozen streams: a writer of the format's pieces into
// host bytes, and an input over host bytes that fails as a stream does when
// it ends short.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

using Bytes = std::vector<uint8_t>;

class FrozenBytesWriter {
 public:
  FrozenBytesWriter& Word(uint32_t w) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(uint8_t(w >> shift));
    return *this;
  }
  FrozenBytesWriter& Words(std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) Word(w);
    return *this;
  }
  FrozenBytesWriter& Halfword(uint16_t h) {
    bytes_.push_back(uint8_t(h >> 8));
    bytes_.push_back(uint8_t(h));
    return *this;
  }
  FrozenBytesWriter& Byte(uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  FrozenBytesWriter& Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  FrozenBytesWriter& Pad() {
    while (bytes_.size() % 4) bytes_.push_back(0);
    return *this;
  }
  FrozenBytesWriter& StringPair(const std::string& a, const std::string& b) {
    size_t start = bytes_.size();
    Byte(uint8_t(a.size()));
    bytes_.insert(bytes_.end(), a.begin(), a.end());
    Byte(uint8_t(b.size()));
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    while ((bytes_.size() - start) % 4) bytes_.push_back(0);
    return *this;
  }
  FrozenBytesWriter& CountedUnicode(const std::u16string& text) {
    size_t start = bytes_.size();
    Halfword(uint16_t(text.size()));
    for (char16_t c : text) Halfword(uint16_t(c));
    while ((bytes_.size() - start) % 4) bytes_.push_back(0);
    return *this;
  }
  FrozenBytesWriter& Attribute(uint32_t tag, uint32_t flags = 0, uint32_t length = 0) {
    return Word(FrozenAttributeHeader::Make(tag, flags, length).Word());
  }
  FrozenBytesWriter& ObjectListHeader() { return Words({kFrozenStreamTag, kFrozenObjectListTag, kFlattenerVersion}); }
  FrozenBytesWriter& PackageHeader() { return Words({kFrozenStreamTag, kFrozenPackageTag, kFlattenerVersion}); }

  size_t Size() const { return bytes_.size(); }
  const Bytes& Result() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Reads host bytes; a read past the end fails with `streamError` after
// consuming what there was. `pendingLimit` caps what CountReadPending tells,
// as a slow stream would.
class BytesInput : public FrozenInput {
 public:
  BytesInput(const Bytes& bytes, RAMReference streamError, uint32_t pendingLimit = 0xFFFFFFFF)
      : bytes_(bytes), streamError_(streamError), pendingLimit_(pendingLimit) {}

  uint32_t ReadWord() override {
    uint8_t b[4];
    ReadBytes(b, 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  }
  uint16_t ReadHalfword() override {
    uint8_t b[2];
    ReadBytes(b, 2);
    return uint16_t(b[0] << 8 | b[1]);
  }
  uint8_t ReadByte() override {
    uint8_t b;
    ReadBytes(&b, 1);
    return b;
  }
  void ReadBytes(uint8_t* into, uint32_t count) override {
    if (count > Remaining()) {
      position_ = bytes_.size();
      Fail(streamError_);
    }
    std::memcpy(into, bytes_.data() + position_, count);
    position_ += count;
  }
  void SkipBytes(uint32_t count) override {
    if (count > Remaining()) {
      position_ = bytes_.size();
      Fail(streamError_);
    }
    position_ += count;
  }
  uint32_t CountReadPending() override { return Remaining() < pendingLimit_ ? Remaining() : pendingLimit_; }

  size_t Position() const { return position_; }
  uint32_t Remaining() const { return uint32_t(bytes_.size() - position_); }

 private:
  const Bytes& bytes_;
  RAMReference streamError_;
  uint32_t pendingLimit_;
  size_t position_ = 0;
};

// Notes the heap's lowest free space at every word read, so that a test can
// tell how much the reader took at its fullest.
class HeapSamplingInput : public BytesInput {
 public:
  HeapSamplingInput(const Bytes& bytes, RAMReference streamError, RAMHeap heap) : BytesInput(bytes, streamError), heap_(heap) {}
  uint32_t ReadWord() override {
    Sample();
    return BytesInput::ReadWord();
  }
  void ReadBytes(uint8_t* into, uint32_t count) override {
    Sample();
    BytesInput::ReadBytes(into, count);
  }
  uint32_t Lowest() const { return lowest_; }

 private:
  void Sample() {
    if (heap_.FreeSpace() < lowest_) lowest_ = heap_.FreeSpace();
  }
  RAMHeap heap_;
  uint32_t lowest_ = 0xFFFFFFFF;
};

// Collects what a writer writes into host bytes. With a limit, the write
// that would pass it fails with `streamError` after taking what fitted, as
// a link that drops would; `beforeWrite` runs before every write.
class BytesOutput : public FrozenOutput {
 public:
  explicit BytesOutput(RAMReference streamError = nilObject, size_t limit = SIZE_MAX)
      : streamError_(streamError), limit_(limit) {}

  void WriteWord(uint32_t w) override {
    const uint8_t b[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    WriteBytes(b, 4);
  }
  void WriteHalfword(uint16_t h) override {
    const uint8_t b[2] = {uint8_t(h >> 8), uint8_t(h)};
    WriteBytes(b, 2);
  }
  void WriteByte(uint8_t b) override { WriteBytes(&b, 1); }
  void WriteBytes(const uint8_t* bytes, uint32_t count) override {
    ++writes_;
    if (beforeWrite) beforeWrite(writes_);
    for (uint32_t i = 0; i < count; ++i) {
      if (bytes_.size() >= limit_) Fail(streamError_);
      bytes_.push_back(bytes[i]);
    }
  }
  void WriteTextAsUnicode(RAMReference text) override {
    for (char16_t c : TextCharacters(text)) WriteHalfword(uint16_t(c));
  }

  const Bytes& Result() const { return bytes_; }
  uint32_t Writes() const { return writes_; }
  std::function<void(uint32_t write)> beforeWrite;

 private:
  RAMReference streamError_;
  size_t limit_;
  Bytes bytes_;
  uint32_t writes_ = 0;
};

// The bytes as words of hex digits, so that a mismatch reads as a stream.
inline std::string HexWords(const Bytes& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0 && i % 4 == 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

inline Bytes HexBytes(const char* text) {
  Bytes bytes;
  unsigned value = 0;
  int digits = 0;
  for (const char* c = text; *c; ++c) {
    int nibble = *c >= '0' && *c <= '9' ? *c - '0' : *c >= 'A' && *c <= 'F' ? *c - 'A' + 10 : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10 : -1;
    if (nibble < 0) continue;
    value = value << 4 | unsigned(nibble);
    if (++digits == 2) {
      bytes.push_back(uint8_t(value));
      value = 0;
      digits = 0;
    }
  }
  return bytes;
}
