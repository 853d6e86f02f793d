// The conversions between the system's 16-bit characters and the bytes of
// the mail character sets, on host buffers: what the character-set
// encoders and decoders do between their reads and writes.
//
// Decoded characters travel in the decoders' windows high byte first, two
// bytes each (AppendBigEndian).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace character_sets {

using Bytes = std::vector<uint8_t>;

// US-ASCII (limit 0x80) and ISO-8859-1 (limit 0x100): each character below
// the limit is its byte, every other character "?". A line feed, a carriage
// return and a CR LF pair each end a line with CR LF, so that no bare CR
// reaches the message; afterCR carries a CR at a run's end into the next.
void AppendSingleByte(std::u16string_view characters, char16_t limit, Bytes& out, bool& afterCR);
// Whether every character is below the limit.
bool AllBelow(std::u16string_view characters, char16_t limit);

// UTF-7 after RFC 1642: set D, space, TAB, CR and LF and the optional
// direct set O are written as themselves, "+" as "+-", everything else in
// base64 sequences that end with an explicit "-". Every sequence is closed
// at the end of the characters given.
bool IsUTF7Direct(char16_t character);
void AppendUTF7(std::u16string_view characters, Bytes& out);
// Decodes bytes whose last sequence ends with them. Corrupt: a byte above
// 0x7F (read as "?"), a sequence without characters, or bits left over.
struct UTF7Decoded {
  std::u16string characters;
  bool corrupt = false;
};
UTF7Decoded DecodeUTF7(std::span<const uint8_t> bytes);
// Whether the byte is one of base64's 64 characters.
bool IsBase64Character(uint8_t byte);

// UTF-8 with the characters of the system (up to U+FFFF) and surrogate
// pairs written as one 4-byte sequence. A high surrogate at the end of the
// characters given is kept in `heldHighSurrogate` for the next call, so a
// pair cut between two runs stays one character; `final` writes a held one
// alone, in the 3-byte form of its value.
struct UTF8Encoder {
  char16_t heldHighSurrogate = 0;
  void Append(std::u16string_view characters, bool final, Bytes& out);
};
// How many bytes the last sequence of the bytes still lacks (0 when it is
// complete or holds more continuation bytes than its first byte announces).
uint32_t UTF8MissingBytes(std::span<const uint8_t> bytes);
// Decodes without validating continuation bytes; a sequence beyond U+FFFF,
// or one cut off by the end of the bytes, is "?".
std::u16string DecodeUTF8(std::span<const uint8_t> bytes);

// Line feeds become CR LF.
Bytes WithCRLF(std::span<const uint8_t> bytes);
void AppendBigEndian(std::u16string_view characters, Bytes& out);

}  // namespace character_sets
