// Name-server messages as the resolver writes and reads them: queries, the
// validity test of a response, names (compressed by pointers into the
// message), reverse-lookup names and what a response answers.
//
// Messages are byte ranges of the simulated memory: a base address and a
// length; nothing outside them is read. The header is 12 bytes (id, flags,
// then the question, answer, authority and additional counts, each 16-bit
// big-endian); a question is a name, type and class; a record is a name,
// type, class, 32-bit TTL, data length and data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Board/Address.h"

namespace dns_message {

using Board::Address;

inline constexpr uint16_t kTypeA = 1;
inline constexpr uint16_t kTypeNS = 2;
inline constexpr uint16_t kTypeCNAME = 5;
inline constexpr uint16_t kTypeSOA = 6;
inline constexpr uint16_t kTypePTR = 12;
inline constexpr uint16_t kTypeMX = 15;
inline constexpr uint16_t kClassIN = 1;

inline constexpr uint16_t kFlagResponse = 0x8000;
inline constexpr uint16_t kFlagAuthoritative = 0x0400;
inline constexpr uint16_t kFlagRecursionDesired = 0x0100;
inline constexpr uint16_t kFlagRecursionAvailable = 0x0080;
inline constexpr uint8_t kServerFailure = 2;
inline constexpr uint8_t kNameError = 3;
inline constexpr uint8_t kNoAnswer = 0xFF;  // no error and no answer record

inline constexpr uint32_t kHeaderSize = 12;
inline constexpr uint32_t kMostQuery = 273;
inline constexpr uint32_t kMostNameText = 255;
// A name's pointers are followed at most this many times.
inline constexpr uint32_t kMostPointers = 128;

// A message in simulated memory.
struct Message {
  Address base;
  uint32_t length = 0;
};

// Writes the query for the dotted name (a final "." optional) into the
// buffer (kMostQuery bytes): the id, flags 0x0100, one question of the
// type and class 1. The length, or 0 for a name that cannot be asked (no
// text, 256 characters or more, an empty label or one of 64 characters or
// more), with nothing written.
uint32_t BuildQuery(Address buffer, std::string_view name, uint16_t type, uint16_t id);

// The question name of the reverse lookup of the address:
// "d.c.b.a.in-addr.arpa" for the address a.b.c.d.
std::string ReverseLookupName(uint32_t address);

// Whether a valid name starts at the offset; `after` gets the offset after
// it (after its first pointer when it has one). A name is valid when all
// its bytes lie in the message, its labels are shorter than 64 and
// together, with their length bytes, shorter than 256 bytes, it ends with
// the empty label, and its pointers do not loop (none followed twice, at
// most kMostPointers).
bool ValidName(const Message& message, uint32_t offset, uint32_t* after);

// Whether the response is one the resolver takes apart: the response,
// recursion-desired and recursion-available bits set, and every question
// and record well formed (class 1, data inside the message and of the
// length its type asks).
bool ValidResponse(const Message& message);

// The two valid names compared label by label, A to Z matching a to z.
bool NamesEqual(const Message& a, uint32_t aOffset, const Message& b, uint32_t bOffset);
// The valid name as dotted text ending with "." (the empty name is ".").
std::string NameText(const Message& message, uint32_t offset);
// The valid name written out uncompressed (labels with their lengths, the
// empty label last).
std::string NameWire(const Message& message, uint32_t offset);
// The address a reverse-lookup name stands for: its first four labels as
// decimal numbers, the least significant byte first; 0 when it has fewer
// than four labels or one of them is not a number below 256.
uint32_t ReverseNameAddress(const Message& message, uint32_t offset);

// What a valid response with one question says.
struct Answer {
  uint16_t id = 0;
  uint16_t flags = 0;
  uint32_t questionOffset = 0;  // the question's name
  uint16_t questionType = 0;
  uint16_t questionClass = 0;
  uint8_t rcode = 0;  // kNoAnswer when no error came with no answer record
  bool authoritative = false;
  // A failed lookup: the SOA MINIMUM of an authoritative answer (not a
  // server failure) with an SOA authority record, else 0, in seconds.
  uint32_t negativeTTL = 0;
  // A successful one: what the walk of the answer records found.
  bool found = false;
  uint32_t ownerOffset = 0;  // the first answer record's owner name
  uint32_t address = 0;      // an A record's, or the reverse name's
  uint32_t ttl = 0;
  uint32_t ptrNameOffset = 0;  // a PTR record's name
  bool isPointer = false;
};

// Takes apart a valid response holding exactly one question; false for
// any other message.
bool ReadAnswer(const Message& message, Answer* answer);

// Whether the response read into the answer is the one to the query (a
// message BuildQuery wrote): the same id and the same question name, type
// and class. A response that answers no query still waiting is not taken,
// so that a forged datagram with a made-up question cannot fill the cache.
bool AnswersQuery(const Message& response, const Answer& answer, const Message& query);

}  // namespace dns_message
