/*
 * Turns the internal reading of a number into Shift JIS text in one of the number forms.
 * WriteNumber has Cut split the whole reading into table words and commas, then passes these
 * tokens to the writer its form names; the writers reach the output through one Writer, which
 * keeps the bounds. MatchNumberEntries is the lookup under Cut and also serves the recogniser in
 * NumberReadings.cpp. OfferedForms and DefaultForm stand apart from this path and pick form
 * numbers from a kind's list.
 */
#include "Testing/KKCEngine/NumberForms.h"

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/KKCCheck.h"

namespace kkc {
namespace {

inline constexpr unsigned kMaxTokens = 64;
inline constexpr unsigned kMaxMatches = 8;

// A number reading cut into table words; a comma is a token of its own.
struct Token {
  NumberEntry entry;
  bool comma;
};

struct Tokens {
  Token items[kMaxTokens];
  unsigned count = 0;
};

// Cuts [p, end) into table words, trying the matches at each place in table
// order and backing out of a cut that leads nowhere.
bool Cut(const WorkArea* wp, const uint8_t* p, const uint8_t* end, Tokens& t) {
  // The end is tested before the token limit, so a cut into exactly 64 tokens still succeeds. On
  // failure each level takes its own token off again, which leaves t.count as the caller had it.
  if (p == end) return true;
  if (t.count == kMaxTokens) return false;
  if (*p == kCommaCode) {
    t.items[t.count++] = {{nullptr, false}, true};
    if (Cut(wp, p + 1, end, t)) return true;
    --t.count;
    return false;
  }
  for (bool big : {false, true}) {
    NumberEntry matches[kMaxMatches];
    const unsigned n = MatchNumberEntries(wp, big, p, end, matches, kMaxMatches);
    for (unsigned i = 0; i < n; ++i) {
      t.items[t.count++] = {matches[i], false};
      if (Cut(wp, p + matches[i].ReadingLength(), end, t)) return true;
      --t.count;
    }
  }
  return false;
}

class Writer {
 public:
  Writer(const WorkArea* wp, uint8_t* out, uint8_t* end) : wp_(wp), out_(out), end_(end) {}
  // Character i of one of the number strings (the digit strings have 12
  // characters, the unit strings 3); a character the string does not have,
  // as damaged number words may ask for, ends the output.
  void Char(const uint8_t* table, unsigned i) {
    const unsigned chars = table == wp_->n1tbl || table == wp_->n2tbl || table == wp_->n4tbl ? 12 : 3;
    if (table == nullptr || i >= chars) {
      // Closing the room makes every later Put fail too, so the output stays a plain prefix and
      // nothing is written after a gap.
      end_ = out_;
      return;
    }
    Put(table[2 * i], table[2 * i + 1]);
  }
  void Comma() { Put(0x81, 0x43); }
  uint8_t* Out() const { return out_; }

 private:
  void Put(uint8_t lead, uint8_t trail) {
    if (end_ - out_ < 2) {
      end_ = out_;
      return;
    }
    *out_++ = lead;
    *out_++ = trail;
  }

  const WorkArea* wp_;
  uint8_t* out_;
  uint8_t* end_;
};

unsigned DigitCount(const Tokens& t) {
  unsigned n = 0;
  for (unsigned i = 0; i < t.count; ++i) n += !t.items[i].comma && t.items[i].entry.IsDigit();
  return n;
}

// Forms 0 and 1: digits only, written with their places.
bool PositionalKanji(const WorkArea* wp, const NumberForm& f, const Tokens& t, Writer& w) {
  unsigned digits[kMaxTokens];
  unsigned n = 0;
  for (unsigned i = 0; i < t.count; ++i) {
    if (t.items[i].comma) continue;
    if (!t.items[i].entry.IsDigit()) return false;
    digits[n++] = t.items[i].entry.Digit();
  }
  if (n == 0) return false;
  // The loop below passes over zeros, so a lone 0 has to be written here.
  if (n == 1 && digits[0] == 0) {
    w.Char(f.suuji, 0);
    return true;
  }
  bool groupWritten = false;
  for (unsigned i = 0; i < n; ++i) {
    const unsigned k = n - 1 - i;  // place from the right
    const unsigned d = digits[i];
    if (d != 0) {
      const unsigned place = k % 4;
      // A 1 is left out before the tens and hundreds units but kept before the thousands unit:
      // 1110 writes its 1 only once, in front of 千.
      if (!(d == 1 && (place == 1 || place == 2))) w.Char(f.suuji, d);
      if (place != 0) w.Char(f.kurai, place - 1);
      groupWritten = true;
    }
    if (k % 4 == 0 && k != 0) {
      // A group of four zeros gets no big unit: 100000000 has its 1 at k = 8, which writes
      // character 1 of n6tbl, and k = 4 writes nothing.
      if (groupWritten && k / 4 <= 3) w.Char(wp->n6tbl, k / 4 - 1);
      groupWritten = false;
    }
  }
  return true;
}

// Forms 2 to 9: each word as read; with the flag, a comma between groups of
// three digits from the right.
bool AsRead(const WorkArea* wp, const NumberForm& f, const Tokens& t, Writer& w, bool commas) {
  // Counts the digits still to write, the current one included: seven digits get commas before
  // those with left at 6 and 3, as in 1,234,567.
  unsigned left = DigitCount(t);
  bool any = false;
  for (unsigned i = 0; i < t.count; ++i) {
    if (t.items[i].comma) continue;
    const NumberEntry& e = t.items[i].entry;
    if (e.IsDigit()) {
      if (commas && any && left % 3 == 0) w.Comma();
      w.Char(f.suuji, e.Digit());
      --left;
    } else if (e.bigUnit) {
      w.Char(wp->n6tbl, e.Position() - 1);
    } else {
      w.Char(f.kurai, e.Position() - 1);
    }
    any = true;
  }
  return any;
}

// Forms 10 to 13: the positional numeral as figures.
bool KanaAsDigits(const NumberForm& f, const Tokens& t, Writer& w, bool commas) {
  unsigned groups[4][4] = {};  // [rank][place]
  unsigned group[4] = {};
  // The digit waiting for its unit, or -1. In さんぜんにひゃく the 3 goes to group[3] and the 2 to
  // group[2], which gives 3200.
  int pending = -1;
  for (unsigned i = 0; i < t.count; ++i) {
    const NumberEntry& e = t.items[i].entry;
    if (t.items[i].comma) return false;
    if (e.IsDigit()) {
      if (pending >= 0) return false;  // two digits in a row are no positional numeral
      pending = static_cast<int>(e.Digit());
    } else if (!e.bigUnit) {
      // A unit with no digit before it counts once, so せん alone is 1000.
      group[e.Position()] = pending >= 0 ? static_cast<unsigned>(pending) : 1;
      pending = -1;
    } else {
      if (pending >= 0) group[0] = static_cast<unsigned>(pending);
      pending = -1;
      // The big unit closes the group read so far and moves it to its own rank; clearing lets the
      // next four places start empty.
      for (unsigned p = 0; p < 4; ++p) {
        groups[e.Position()][p] = group[p];
        group[p] = 0;
      }
    }
  }
  if (pending >= 0) group[0] = static_cast<unsigned>(pending);
  for (unsigned p = 0; p < 4; ++p) groups[0][p] = group[p];
  unsigned digits[16];
  for (unsigned rank = 0; rank < 4; ++rank)
    for (unsigned p = 0; p < 4; ++p) digits[15 - (rank * 4 + p)] = groups[rank][p];
  // The search stops at index 15 at the latest, so the value 0 still writes one figure.
  unsigned first = 0;
  while (first < 15 && digits[first] == 0) ++first;
  for (unsigned i = first; i < 16; ++i) {
    // 16 - i figures remain from here on: 3200 starts at index 12 and gets its comma before index
    // 13.
    if (commas && i != first && (16 - i) % 3 == 0) w.Comma();
    w.Char(f.suuji, digits[i]);
  }
  return true;
}

}  // namespace

unsigned MatchNumberEntries(const WorkArea* wp, bool bigUnits, const uint8_t* p, const uint8_t* end,
                            NumberEntry* out, unsigned capacity) {
  if (p >= end) return 0;
  const uint8_t* const table = bigUnits ? wp->bigUnits : wp->numberWords;
  const unsigned count = bigUnits ? wp->bigUnitCount : wp->numberWordCount;
  // The first entry whose reading begins with *p, found by halving.
  unsigned lo = 0, hi = count;
  // The halving needs the table sorted by first reading byte; lo ends at count when every entry
  // begins with a smaller byte than *p.
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (table[mid * kNumberEntrySize] < *p)
      lo = mid + 1;
    else
      hi = mid;
  }
  unsigned n = 0;
  for (unsigned i = lo; i < count && table[i * kNumberEntrySize] == *p && n < capacity; ++i) {
    const NumberEntry e{table + i * kNumberEntrySize, bigUnits};
    const unsigned length = e.ReadingLength();
    if (static_cast<unsigned>(end - p) < length) continue;
    bool same = true;
    for (unsigned k = 1; k < length && same; ++k) same = e.bytes[k] == p[k];
    if (same) out[n++] = e;
  }
  return n;
}

unsigned OfferedForms(const WorkArea* wp, unsigned kind, uint8_t flags, uint8_t* forms) {
  if (kind < kFirstNumberKind || kind > kLastNumberKind || wp->numberForms[kind] == nullptr) return 0;
  const uint8_t* const limit = wp->tables + kConjugationOffset;
  unsigned n = 0;
  // The list is pairs of form and mask, closed by 0xFF. Testing p + 1 keeps both bytes of a pair
  // below the limit even if the closing byte is absent.
  for (const uint8_t* p = wp->numberForms[kind]; p + 1 < limit && *p != 0xFF && n < kMaxOfferedForms; p += 2)
    if (p[1] == 0 || (p[1] & flags) != 0) forms[n++] = p[0];
  return n;
}

unsigned DefaultForm(const WorkArea* wp, unsigned kind, uint8_t flags) {
  uint8_t forms[kMaxOfferedForms];
  if (OfferedForms(wp, kind, flags, forms) > 0) return forms[0];
  // A result of 0 can be form 0 or a kind without a list; the caller cannot tell them apart from
  // the value.
  if (kind < kFirstNumberKind || kind > kLastNumberKind || wp->numberForms[kind] == nullptr) return 0;
  return wp->numberForms[kind][0];
}

uint8_t* WriteNumber(WorkArea* wp, unsigned form, const uint8_t* reading, const uint8_t* end, uint8_t* out,
                     uint8_t* outEnd) {
  if (form >= kNumberFormCount) return nullptr;
  const NumberForm& f = wp->cvtnum[form];
  Tokens t;
  Writer w(wp, out, outEnd);
  // Each writer decides on failure before its first character, so a nil result leaves the output
  // bytes untouched.
  bool parsed = Cut(wp, reading, end, t);
  if (parsed) {
    switch (f.func) {
      case NumberWriter::kPositionalKanji:
        parsed = PositionalKanji(wp, f, t, w);
        break;
      case NumberWriter::kDigitsAsRead:
      case NumberWriter::kKanaNumeralAsKanji:
        // The form's flag matters only for kDigitsAsRead; under kKanaNumeralAsKanji the same
        // writer sets no commas.
        parsed = AsRead(wp, f, t, w, f.func == NumberWriter::kDigitsAsRead && f.flag != 0);
        break;
      case NumberWriter::kKanaNumeralAsDigits:
        parsed = KanaAsDigits(f, t, w, f.flag != 0);
        break;
      case NumberWriter::kNone:
        parsed = false;
        break;
    }
  }
  uint8_t* const dummyPtr = parsed ? w.Out() : nullptr;
  KKC_CHECK(dummyPtr != nullptr, "dummyPtr != nil");
  return dummyPtr;
}

}  // namespace kkc
