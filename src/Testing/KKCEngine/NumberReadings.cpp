/*
 * Finds the numbers that begin at one place of the reading and hands each to a callback, shorter
 * ones as well as the longer ones they grow into. RecogniseAt runs two searches there, one for
 * digit strings and one for positional kana numerals. In both, a parser picks the table words that
 * may come next and calls a step routine through the work area; the step reports the number so far
 * and may call the parser again behind the word. The running state is shared in the work area, so
 * each step puts back the count and flags it changed.
 */
#include "Testing/KKCEngine/NumberReadings.h"

#include <algorithm>

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/InternalCode.h"

namespace kkc {
namespace {

inline constexpr unsigned kMaxDigitSlots = 16;
inline constexpr unsigned kMaxNumberLength = 64;
inline constexpr unsigned kMaxMatches = 8;
inline constexpr uint8_t kPrefixCurrency = 4;

bool IsFigure(const NumberEntry& e) { return e.bytes[0] >= 0x10 && e.bytes[0] <= 0x19; }

// Whether a follow mask lets a word with this value byte come next (bit i,
// from the most significant, for the value's low four bits i).
bool Allows(uint16_t mask, uint8_t value) { return ((mask >> (15 - (value & 0x0F))) & 1) != 0; }

// The table words at p that end within 64 characters of the number's start.
unsigned Matches(WorkArea* wp, bool bigUnits, const uint8_t* p, NumberEntry* out) {
  const uint8_t* limit = std::min(wp->readingEnd, wp->numberStart + kMaxNumberLength);
  if (p >= limit) return 0;
  return MatchNumberEntries(wp, bigUnits, p, limit, out, kMaxMatches);
}

// Hands a number ending at `end` to the caller, and a second one that takes
// in a unit symbol after it.
void MakeNumberWord(WorkArea* wp, const uint8_t* end, unsigned kind, const NumberEntry& e) {
  // The size bits go into a copy, so they do not leak into the running flags.
  uint8_t flags = wp->numberFlags;
  if (wp->digitCount > 3) flags |= 0x08;
  if (wp->digitCount > 1) flags |= 0x10;
  NumberReading n{wp->numberStart, end, static_cast<uint8_t>(kind), flags, wp->prefix, false,
                  (e.bytes[4] & 0x08) != 0, e};
  wp->makeNumber(wp, n, wp->makeNumberContext);
  // The second report keeps the same end: the symbol lies at *end, and unitSymbol is what tells
  // the caller to take it in.
  if (wp->prefix == 0 && end < wp->readingEnd && *end == kUnitSymbolCode) {
    n.unitSymbol = true;
    n.allowsCounters = false;
    wp->makeNumber(wp, n, wp->makeNumberContext);
  }
}

// Kana digits make the kinds one above those of figures; a single kana digit
// other than a zero is kind 4.
unsigned AdjustKind(const WorkArea* wp, unsigned kind) {
  if (wp->digitsAreFigures) return kind;
  if (wp->digitCount == 1 && !(wp->numberFlags & 0x01)) return 4;
  return kind + 1;
}

bool FirstDigitZero(const WorkArea* wp) { return wp->digitCount > 0 && (wp->digitSlots[0] & 0x01); }

// The digit parser: the step routines in the work area say what a word does.
int ParseDigits(WorkArea* wp, const uint8_t* p) {
  const bool savedSeen = wp->commaSeen;
  const uint8_t savedSince = wp->digitsSinceComma;
  const auto restore = [&] {
    wp->commaSeen = savedSeen;
    wp->digitsSinceComma = savedSince;
  };
  // The first comma needs one to three digits before it and no leading zero; each later one needs
  // exactly three digits since the last.
  if (p < wp->readingEnd && *p == kCommaCode) {
    if (wp->digitCount == 0) return 0;
    if (!wp->commaSeen && (wp->digitCount > 3 || FirstDigitZero(wp))) return 0;
    if (wp->commaSeen && wp->digitsSinceComma != 3) return 0;
    wp->commaSeen = true;
    wp->digitsSinceComma = 0;
    ++p;
  } else if (wp->commaSeen) {
    if (wp->digitsSinceComma == 3) return 0;
  }
  // Counted ahead for the digit about to be read. In 1,234 the 4 is read with the count at 3,
  // which lets RecordAndContinue report the number; 1,23 is not reported.
  if (wp->commaSeen) ++wp->digitsSinceComma;
  const bool unitsAllowed = !wp->commaSeen && wp->digitCount > 1 && !FirstDigitZero(wp);
  NumberEntry words[kMaxMatches];
  const unsigned n = Matches(wp, false, p, words);
  for (unsigned i = 0; i < n; ++i) {
    const NumberEntry& e = words[i];
    int r = 0;
    if (!e.IsDigit()) {
      if (unitsAllowed) r = wp->unitStep(wp, p + e.ReadingLength(), e, 0, 0);
    } else if (IsFigure(e) == wp->digitsAreFigures && !(e.Value() & 0x40)) {
      // Digits with value bit 0x40 are left to KanaStep, which reports them standing alone, so one
      // kana digit is not reported by both searches.
      r = wp->digitStep(wp, p + e.ReadingLength(), e, 0, 0);
    }
    if (r != 0) return r;
  }
  if (unitsAllowed) {
    NumberEntry bigs[kMaxMatches];
    const unsigned m = Matches(wp, true, p, bigs);
    for (unsigned i = 0; i < m; ++i)
      if (int r = wp->bigUnitStep(wp, p + bigs[i].ReadingLength(), bigs[i], 0, 0)) return r;
  }
  restore();
  return 0;
}

// The digit parser's steps.
int RecordAndContinue(WorkArea* wp, const uint8_t* after, const NumberEntry& e, unsigned, unsigned) {
  const uint8_t savedFlags = wp->numberFlags;
  // From the 17th digit on only the count grows: no slot is written, the flags stay those of 16
  // digits, and the kind starts from 14 or 16.
  if (wp->digitCount < kMaxDigitSlots) wp->digitSlots[wp->digitCount] = e.Flags();
  ++wp->digitCount;
  if (!FirstDigitZero(wp)) {
    const bool complete = !wp->commaSeen || wp->digitsSinceComma == 3;
    if (wp->digitCount <= kMaxDigitSlots) {
      // Each new digit shifts the places of the earlier ones, so the flags are worked out afresh.
      // For 120 the 1 has j = 2 and gives 0x40, the 2 has j = 1 and gives 0x20, and the 0 adds its
      // own bits under 0x06.
      uint8_t flags = 0;
      for (unsigned i = 0; i < wp->digitCount; ++i) {
        const unsigned j = wp->digitCount - 1 - i;  // place from the right
        const uint8_t f = wp->digitSlots[i];
        const bool zero = (f & 0x01) != 0;
        if (j % 4 == 0)
          flags |= f & 0x06;
        else if (j % 4 == 1 && !zero)
          flags |= 0x20;
        else if (!zero)
          flags |= 0x40;
      }
      wp->numberFlags = flags;
      if (complete) MakeNumberWord(wp, after, AdjustKind(wp, wp->commaSeen ? 12 : 10), e);
    } else if (complete) {
      MakeNumberWord(wp, after, AdjustKind(wp, wp->commaSeen ? 16 : 14), e);
    }
  } else if (wp->digitCount == 1) {
    wp->numberFlags = e.Flags();
    MakeNumberWord(wp, after, AdjustKind(wp, 10), e);
  } else {
    MakeNumberWord(wp, after, AdjustKind(wp, 6), e);
  }
  const int r = ParseDigits(wp, after);
  --wp->digitCount;
  wp->numberFlags = savedFlags;
  return r;
}

// A unit closes a digit string: nothing is parsed after it, and its flags stand in for those of
// the digits. ParseDigits admits it only after two or more digits, so the kind is 8 or 9.
int EndWithUnit(WorkArea* wp, const uint8_t* after, const NumberEntry& e, unsigned, unsigned) {
  const uint8_t savedFlags = wp->numberFlags;
  wp->numberFlags = e.Flags();
  MakeNumberWord(wp, after, AdjustKind(wp, 8), e);
  wp->numberFlags = savedFlags;
  return 0;
}

// The positional parser.
int ParseKanaNumeral(WorkArea* wp, const uint8_t* p, const uint16_t* mask, unsigned unitLimit, unsigned bigLimit);

// bigLimit keeps the ranks falling, with 0 for no limit: after 億 (2) only 万 (1) passes. Only
// KanaStep calls this, so a big unit neither opens a positional numeral nor directly follows
// another.
int ParseBig(WorkArea* wp, const uint8_t* p, uint16_t mask, unsigned bigLimit) {
  NumberEntry bigs[kMaxMatches];
  const unsigned n = Matches(wp, true, p, bigs);
  for (unsigned i = 0; i < n; ++i) {
    const NumberEntry& e = bigs[i];
    if (!Allows(mask, e.Value()) || (bigLimit != 0 && e.Position() >= bigLimit)) continue;
    if (int r = wp->bigUnitStep(wp, p + e.ReadingLength(), e, 0, bigLimit)) return r;
  }
  return 0;
}

// A null mask means that nothing is read yet or that the last word was a unit: a digit may come,
// or a unit with value bit 0x40. After a digit its follow mask decides, and no second digit is
// accepted. unitLimit keeps the units falling within a group: after 千 (3), 百 (2) passes.
int ParseKanaNumeral(WorkArea* wp, const uint8_t* p, const uint16_t* mask, unsigned unitLimit, unsigned bigLimit) {
  NumberEntry words[kMaxMatches];
  const unsigned n = Matches(wp, false, p, words);
  for (unsigned i = 0; i < n; ++i) {
    const NumberEntry& e = words[i];
    bool accepted;
    if (!e.IsDigit()) {
      accepted = (mask == nullptr ? (e.Value() & 0x40) != 0 : Allows(*mask, e.Value())) &&
                 (unitLimit == 0 || e.Position() < unitLimit);
    } else {
      accepted = mask == nullptr && !(e.Value() & 0x20) && !(wp->prefix != 0 && (e.Flags() & 0x80));
    }
    if (!accepted) continue;
    if (int r = wp->digitStep(wp, p + e.ReadingLength(), e, unitLimit, bigLimit)) return r;
  }
  return 0;
}

int KanaStep(WorkArea* wp, const uint8_t* after, const NumberEntry& e, unsigned unitLimit, unsigned bigLimit) {
  const uint8_t savedCount = wp->digitCount, savedFlags = wp->numberFlags;
  wp->numberFlags |= e.Flags();
  const unsigned places = e.IsDigit() ? 1 : e.Position() + 1;
  // The count holds the most places so far: さん gives 1, ぜん raises it to 4 and it stays there, so
  // さんぜん, さんぜんに and さんぜんにひゃく are all reported.
  wp->digitCount = static_cast<uint8_t>(std::max<unsigned>(wp->digitCount, places));
  if (wp->digitCount >= 2 || (e.IsDigit() && (e.Value() & 0x40)))
    MakeNumberWord(wp, after, (wp->numberFlags & 0x80) ? 5 : 4, e);
  const uint16_t m = e.FollowMask();
  int r;
  if (!e.IsDigit())
    r = ParseKanaNumeral(wp, after, nullptr, e.Position(), bigLimit);
  else
    r = ParseKanaNumeral(wp, after, &m, unitLimit, bigLimit);
  if (r == 0) r = ParseBig(wp, after, m, bigLimit);
  wp->digitCount = savedCount;
  wp->numberFlags = savedFlags;
  return r;
}

int KanaBigStep(WorkArea* wp, const uint8_t* after, const NumberEntry& e, unsigned, unsigned) {
  const uint8_t savedCount = wp->digitCount;
  const unsigned amount = 4 * (e.Position() + 1);
  // The count ends above 3 either way, so a number with a big unit gets both size bits in
  // MakeNumberWord.
  if (wp->digitCount < amount) wp->digitCount = static_cast<uint8_t>(wp->digitCount + amount);
  MakeNumberWord(wp, after, (wp->numberFlags & 0x80) ? 5 : 4, e);
  // Units start afresh behind a big unit, while its rank becomes the new limit for later ones.
  const int r = ParseKanaNumeral(wp, after, nullptr, 0, e.Position());
  wp->digitCount = savedCount;
  return r;
}

void RecogniseAt(WorkArea* wp, const uint8_t* p) {
  wp->numberStart = p;
  // Digits.
  wp->digitsAreFigures = p < wp->readingEnd && *p >= 0x10 && *p <= 0x19;
  wp->digitStep = RecordAndContinue;
  wp->unitStep = EndWithUnit;
  wp->bigUnitStep = EndWithUnit;
  wp->commaSeen = false;
  wp->digitsSinceComma = 0;
  wp->digitCount = 0;
  wp->numberFlags = 0;
  ParseDigits(wp, p);
  // Positional kana numerals.
  wp->digitsAreFigures = false;
  wp->numberFlags = 0;
  wp->digitCount = 0;
  // unitStep needs no new value, since ParseKanaNumeral sends units through digitStep as well.
  wp->digitStep = KanaStep;
  wp->bigUnitStep = KanaBigStep;
  ParseKanaNumeral(wp, p, nullptr, 0, 0);
}

}  // namespace

void NumberWords(WorkArea* wp, MakeNumberFunc make, void* context) {
  wp->makeNumber = make;
  wp->makeNumberContext = context;
  wp->readingEnd = wp->position + wp->charsLeft;
  RecogniseAt(wp, wp->position);
  if (wp->prefix == 0 && wp->charsLeft > 1 && *wp->position == kCurrencyCode) {
    wp->prefix = kPrefixCurrency;
    RecogniseAt(wp, wp->position + 1);
    wp->prefix = 0;
  }
}

}  // namespace kkc
