// The word and clause records of the conversion core. They live in the pools
// of the work area and are linked into lists by host pointers; nothing of
// them is ever stored outside the work area.
#pragma once

#include <cstdint>

namespace kkc {

struct WordRecord {
  WordRecord* next;
  uint16_t segment;
  uint16_t recordOffset;  // of the class byte; for a number, the form selector
  uint16_t endOffset;     // of the record's 0xFF
  uint8_t kind;           // 0 reading run, 3 dictionary word, 4 to 17 numbers
  uint8_t dicid;
  uint8_t wordClass;
  uint8_t length;         // reading characters, prefix included
  uint8_t prefix;
  uint8_t suffix;
  uint8_t attributes[4];
  uint8_t numberFlags;
  uint8_t flags;
  uint8_t count;          // clause records that point to this word
  uint8_t numberLength;
};

struct ClauseRecord {
  WordRecord* jnode;
  ClauseRecord* next;
  uint8_t strength;
  uint8_t extension;
  uint8_t length;
  uint8_t rightClass;
  uint8_t scoringLength;
  uint8_t clauseKind;
  uint8_t flag;
};

inline constexpr unsigned kMaxJrecCount = 128;
inline constexpr unsigned kMaxClrecCount = 128;

}  // namespace kkc
