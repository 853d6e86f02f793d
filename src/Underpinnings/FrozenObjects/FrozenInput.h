// The reader's view of the stream it decodes: the typed reads of a stream,
// big-endian, each failing (with the stream's own exception) when the
// stream ends short.
//
// The stream is untrusted, so every count that comes from it is bounded
// before anything is allocated for it: CountReadPending tells how many bytes
// can be had without waiting, and a reader asks for no more room than that
// at a time (a stream that delivers in small pieces still reads, in pieces).
#pragma once

#include <cstdint>
#include <string>

class FrozenInput {
 public:
  virtual ~FrozenInput() = default;
  virtual uint32_t ReadWord() = 0;
  virtual uint16_t ReadHalfword() = 0;
  virtual uint8_t ReadByte() = 0;
  // Exactly count bytes into a host buffer of the caller.
  virtual void ReadBytes(uint8_t* into, uint32_t count) = 0;
  virtual void SkipBytes(uint32_t count) = 0;
  virtual uint32_t CountReadPending() = 0;
};

// Pieces of the format that several attributes share.

// A length byte and its 8-bit characters, twice, and the padding that makes
// the pair a multiple of 4 bytes.
struct FrozenStringPair {
  std::string first;
  std::string second;
};
FrozenStringPair ReadAlignedStringPair(FrozenInput& input);

// A 16-bit count, that many 16-bit characters and padding to a multiple of
// 4; a count of 0 is no text.
std::u16string ReadCountedUnicode(FrozenInput& input);

// Skips the zero bytes that follow `consumed` bytes of a padded piece.
void SkipFrozenPadding(FrozenInput& input, uint32_t consumed);
