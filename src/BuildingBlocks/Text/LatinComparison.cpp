/*
 * Compares and searches texts by copying their characters out, folding the letters of both sides
 * to upper case and working on the 16-bit units. Four native routines wrap Compare and Find, and a
 * parallel table gives the intrinsic number for each. The two tables are tied only by position:
 * entry i of both uses code word kFirstSlot + i, so they must be reordered or extended together.
 */
#include "BuildingBlocks/Text/LatinComparison.h"

#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using Characters = std::u16string;

// The first code word after HasText's own routines.
constexpr uint32_t kFirstSlot = 60;

// Lower case lies 0x20 above upper case in both ranges, so 0xE9 becomes 0xC9. 0xF7 is the division
// sign, not a letter, and 0xFF stays because its capital is outside Latin-1.
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
  return c;
}
Characters Uppercase(Characters characters) {
  for (char16_t& c : characters) c = Upper(c);
  return characters;
}

int32_t Compare(const Characters& a, const Characters& b) {
  Characters x = Uppercase(a), y = Uppercase(b);
  return x < y ? -1 : (x == y ? 0 : 1);
}

// Clips a range to the text; null means all of it. With length 10, {8, 5} becomes {8, 2} and {12,
// 5} becomes {10, 0}. Comparing with length - start avoids an overflowing start + length.
TextRange Pinned(const TextRange* range, uint32_t length) {
  if (range == nullptr) return {0, length};
  uint32_t start = range->start < length ? range->start : length;
  uint32_t count = range->length < length - start ? range->length : length - start;
  return {start, count};
}

bool Find(RAMReference text, RAMReference pattern, const TextRange* range, uint32_t mask, TextRange* found) {
  Characters within = TextCharacters(text), sought = TextCharacters(pattern);
  if (within.empty() || sought.empty()) return false;
  if (mask & 0xFF) {
    within = Uppercase(within);
    sought = Uppercase(sought);
  }
  TextRange in = Pinned(range, uint32_t(within.size()));
  // Must precede the unsigned subtraction below, which would otherwise wrap. A range {2, 6} and a
  // pattern of 3 give 5 as the last start.
  if (sought.size() > in.length) return false;
  uint32_t last = (mask & 0x1000) ? in.start : in.start + in.length - uint32_t(sought.size());
  for (uint32_t at = in.start; at <= last; ++at) {
    if (within.compare(at, sought.size(), sought) != 0) continue;
    if (found != nullptr) *found = {at, uint32_t(sought.size())};
    return true;
  }
  return false;
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

const NativeRoutine kRoutines[] = {
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      return Find(Ref(text), Ref(a.words[0]), nullptr, 0x0F000FFF, nullptr);
    },
    [](ArgumentWord a, A b, uint32_t) -> ArgumentWord {
      return a == b.words[0] || Compare(TextCharacters(Ref(a)), TextCharacters(Ref(b.words[0]))) == 0;
    },
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      return Find(Ref(text), Ref(a.words[0]), HostPointer<TextRange*>(a.words[1]), W(a.words[2]),
                  HostPointer<TextRange*>(a.words[3]));
    },
    [](ArgumentWord a, A b, uint32_t) -> ArgumentWord {
      if (a == b.words[0]) return 0;
      // An order of -1 travels as the word 0xFFFFFFFF.
      return ArgumentWord(uint32_t(Compare(TextCharacters(Ref(a)), TextCharacters(Ref(b.words[0])))));
    },
};

const HasTextIntrinsic kIntrinsics[] = {
    {kContainsTextIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 0)},
    {kIsTextSimilarIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 1)},
    {kFindTextIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 2)},
    {kCompareTextCharactersIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 3)},
};

}  // namespace

std::span<const HasTextIntrinsic> LatinComparisonIntrinsics() { return kIntrinsics; }

void InstallLatinComparisonRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextCode(kFirstSlot + i), kRoutines[i]);
}
