// A test-side writer of stream bytes, for building fixtures that the system
// reads through its streams: big-endian words and halfwords, aligned string
// pairs, counted Unicode and attribute headers, each padded as the frozen
// format pads it. Host bytes only; a test puts them into a Buffer's extra
// data itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StreamWriter {
 public:
  StreamWriter& Word(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(uint8_t(value >> shift));
    return *this;
  }
  StreamWriter& Halfword(uint16_t value) {
    bytes_.push_back(uint8_t(value >> 8));
    bytes_.push_back(uint8_t(value));
    return *this;
  }
  StreamWriter& Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  StreamWriter& Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  StreamWriter& Words(const std::vector<uint32_t>& words) {
    for (uint32_t w : words) Word(w);
    return *this;
  }
  // Zero bytes up to the next multiple of 4 of the whole stream.
  StreamWriter& Pad() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  // A length byte and the characters of each string, then zero bytes so that
  // the pair fills a multiple of 4 (both length bytes included). Strings of
  // more than 255 characters are cut, as a length byte cannot say more.
  StreamWriter& StringPair(std::string_view first, std::string_view second) {
    size_t start = bytes_.size();
    for (std::string_view s : {first, second}) {
      size_t n = s.size() > 255 ? 255 : s.size();
      bytes_.push_back(uint8_t(n));
      bytes_.insert(bytes_.end(), s.begin(), s.begin() + n);
    }
    while ((bytes_.size() - start) % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  // A 16-bit character count, the characters big-endian, then zero bytes to
  // a multiple of 4 (count included). An empty text is a count of 0 and two
  // bytes of padding.
  StreamWriter& CountedUnicode(std::u16string_view text) {
    size_t start = bytes_.size();
    Halfword(uint16_t(text.size()));
    for (char16_t c : text) Halfword(uint16_t(c));
    while ((bytes_.size() - start) % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  // An attribute header word: tag in bits 28-31, flags in 24-27, length in
  // 0-23 (0 for the attributes that end themselves).
  StreamWriter& AttributeHeader(uint32_t tag, uint32_t flags = 0, uint32_t length = 0) {
    return Word((tag & 0xF) << 28 | (flags & 0xF) << 24 | (length & 0xFFFFFF));
  }
  // An attribute whose content is the given writer's bytes, padded, with its
  // length filled in (as the package builder writes every attribute).
  StreamWriter& Attribute(uint32_t tag, uint32_t flags, const StreamWriter& content) {
    std::vector<uint8_t> body = content.bytes_;
    while (body.size() % 4 != 0) body.push_back(0);
    AttributeHeader(tag, flags, uint32_t(body.size()));
    return Bytes(body);
  }

  const std::vector<uint8_t>& Result() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};
