// Recognising readings of numbers: strings of digits (figures or kana read
// digit by digit, with commas, with a unit after two or more digits) and
// positional kana numerals (さんぜんにひゃく). Every number found is handed
// to the caller's routine, which makes its word records.
#pragma once

#include <cstdint>

#include "Testing/KKCEngine/NumberForms.h"
#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

// A number that ends at `end`.
struct NumberReading {
  const uint8_t* start;  // the number part's first character (after any prefix)
  const uint8_t* end;
  uint8_t kind;          // 4 to 17
  uint8_t flags;         // the number flags, 0x08 and 0x10 included
  uint8_t prefix;        // 0, 3 (だい) or 4 (a currency sign)
  bool unitSymbol;       // the ℃ ¢ ％ at `end` belongs to it
  bool allowsCounters;   // its last word lets a counter word follow
  NumberEntry last;      // the last table word read
};

using MakeNumberFunc = void (*)(WorkArea* wp, const NumberReading& number, void* context);

// Finds the numbers at wp->position (the reading ends at its 0); with no
// prefix active and a currency sign there, again after it with prefix 4.
void NumberWords(WorkArea* wp, MakeNumberFunc make, void* context);

}  // namespace kkc
