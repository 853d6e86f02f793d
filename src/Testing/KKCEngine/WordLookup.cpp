/*
 * Builds wp->wordList, the candidate words that start at wp->position. SearchWords gathers
 * dictionary words and numbers there, steps over a leading お, ご or だい to gather again, and last
 * adds suffixed variants of the dictionary words found. The steps share position, charsLeft and
 * the prefix fields of the work area: code that moves them puts them back, and a record's length
 * counts from the unmoved position, prefix included.
 */
#include "Testing/KKCEngine/WordLookup.h"

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/Dictionary.h"
#include "Testing/KKCEngine/GrammarTables.h"
#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/KanjiStrings.h"
#include "Testing/KKCEngine/NumberReadings.h"
#include "Testing/KKCEngine/RecordPools.h"

namespace kkc {
namespace {

inline constexpr uint8_t kO = 0x57;    // お
inline constexpr uint8_t kGo = 0x61;   // ご
inline constexpr uint8_t kDa = 0x6D;   // だ
inline constexpr uint8_t kI = 0x51;    // い
inline constexpr uint8_t kCounterClass = 0x1D;
inline constexpr uint8_t kPrefixedCounterClass = 0x36;
inline constexpr unsigned kMaxWordLength = 64;

// Calls `each` with every word record of an entry in the current segment:
// its class byte and its 0xFF.
template <typename Each>
void ForEachRecord(WorkArea* wp, const uint8_t* entry, Each each) {
  const uint8_t* const end = entry + EntryLength(entry);
  for (const uint8_t* r = EntryRecords(entry); r < end;) {
    // Skipping string by string starts after the class byte, so the 0xFF looked for is the one
    // that closes the record.
    const uint8_t* p = r + 1;
    while (p < end && *p != 0xFF) p = SkipString(wp, p);
    if (p >= end) return;  // a record without its 0xFF
    each(r, p);
    r = p + 1;
  }
}

void FillDictionaryWord(WorkArea* wp, WordRecord* w, const uint8_t* record, const uint8_t* recordEnd) {
  w->kind = 3;
  w->segment = static_cast<uint16_t>(wp->currentSegment);
  // Both offsets count from the segment's start and so need w->segment to be of use; endOffset is
  // that of the 0xFF itself.
  w->recordOffset = static_cast<uint16_t>(record - wp->segment);
  w->endOffset = static_cast<uint16_t>(recordEnd - wp->segment);
  w->dicid = wp->currentDictionary->dicid;
  w->wordClass = *record;
  const AttributeSet a = CollectAttributes(wp, record);
  for (int i = 0; i < 4; ++i) w->attributes[i] = i < a.count ? a.values[i] : 0;
}

// Each counter word right after a number: a copy of the number word that
// covers it too and points at the counter's record.
void AddCounters(WorkArea* wp, WordRecord* number, const NumberReading& n) {
  const uint8_t* const savedPosition = wp->position;
  const uint16_t savedLeft = wp->charsLeft;
  wp->position = n.end;
  // number->length also counts a prefix already stepped over, charsLeft does not: after だい, a
  // two-character number has length 4 but takes 2 from charsLeft.
  wp->charsLeft = static_cast<uint16_t>(savedLeft - (n.end - savedPosition));
  if (SelectDictionary(wp, 0)) {
    ResetEntrySearch(wp);
    const uint8_t* e = nullptr;
    while ((e = NextEntry(wp, e)) != nullptr) {
      const unsigned length = number->length + wp->matchedLength;
      ForEachRecord(wp, e, [&](const uint8_t* record, const uint8_t* recordEnd) {
        const bool counter = *record == kCounterClass || (n.prefix == 0 && *record == kPrefixedCounterClass);
        if (!counter || length > kMaxWordLength) return;
        WordRecord* w = AllocWord(wp, length, number);
        if (w == nullptr) return;
        // FillDictionaryWord sets kind 3 and the counter's class. Left so, the record would be
        // given suffixes by SearchWords as if it were a dictionary word.
        const uint8_t kind = w->kind, wordClass = w->wordClass;
        FillDictionaryWord(wp, w, record, recordEnd);
        w->kind = kind;  // still a number, now with its counter
        w->wordClass = wordClass;
      });
    }
  }
  wp->position = savedPosition;
  wp->charsLeft = savedLeft;
}

void MakeNumberRecord(WorkArea* wp, const NumberReading& n, void*) {
  const unsigned numberLength = static_cast<unsigned>(n.end - n.start);
  // The prefix may lie between position and n.start, or have been stepped over by SearchWords; the
  // sum covers both cases.
  const unsigned prefixLength = static_cast<unsigned>(n.start - wp->position) + wp->prefixLength;
  const unsigned length = prefixLength + numberLength + (n.unitSymbol ? 1 : 0);
  if (length > kMaxWordLength) return;
  WordRecord* w = AllocWord(wp, length, nullptr);
  if (w == nullptr) return;
  w->kind = n.kind;
  w->wordClass = kNumberClass;
  w->prefix = n.prefix;
  // For a number this is a plain flag, not the table offset that AddSuffixes stores.
  w->suffix = n.unitSymbol ? 1 : 0;
  w->numberFlags = n.flags;
  w->numberLength = static_cast<uint8_t>(numberLength);
  if (n.allowsCounters && !n.unitSymbol && (n.prefix == 0 || n.prefix == 3)) AddCounters(wp, w, n);
}

// The suffixed variants of a word whose class has a suffix-word table.
void AddSuffixes(WorkArea* wp, WordRecord* w) {
  const uint8_t* table = w->wordClass <= 24 ? wp->suffixTables[w->wordClass] : nullptr;
  if (table == nullptr) return;
  const uint8_t* const after = wp->position + w->length;
  const unsigned left = static_cast<unsigned>(wp->charsLeft - w->length);
  const uint8_t* const limit = wp->tables + kNumberFormsOffset;
  // An entry is a head byte, one more byte, the reading (length in the high four bits) and as many
  // further bytes as the low three bits say: head 0x29 gives 2 + 2 + 1 = 5 bytes. A zero head ends
  // the table.
  for (const uint8_t* e = table; e < limit && *e != 0; e += 2 + (*e >> 4) + (*e & 7)) {
    const unsigned n = *e >> 4;
    int order = 0;  // of the entry's reading against the reading after the word
    for (unsigned k = 0; k < n && order == 0; ++k)
      order = k >= left ? 1 : e[2 + k] < after[k] ? -1 : e[2 + k] > after[k] ? 1 : 0;
    // Entries are in ascending order of reading, so once one is greater, no later one can match. A
    // reading longer than the characters left counts as greater too.
    if (order > 0) return;
    if (order < 0 || (CharClass(wp, after[n]) & kSmallKana) || w->length + n > kMaxWordLength) continue;
    WordRecord* v = AllocWord(wp, w->length + n, w);
    if (v == nullptr) continue;
    // Offset from the table's start plus one, as 0 means no suffix; SuffixEntry takes the one off
    // again.
    v->suffix = static_cast<uint8_t>(1 + (e - table));
    v->flags = static_cast<uint8_t>((v->flags & ~1u) | ((*e & 0x08) ? 1 : 0));
  }
}

}  // namespace

const uint8_t* SuffixEntry(const WorkArea* wp, const WordRecord* w) {
  // The kind test keeps out numbers, whose suffix byte is no offset.
  if (w->kind != 3 || w->suffix == 0 || w->wordClass > 24 || wp->suffixTables[w->wordClass] == nullptr) return nullptr;
  return wp->suffixTables[w->wordClass] + (w->suffix - 1);
}

void DictionaryWords(WorkArea* wp, unsigned mode) {
  for (unsigned j = 0; j + 1 < kDicNum; ++j) {
    if (!SelectDictionary(wp, static_cast<int>(j))) continue;
    ResetEntrySearch(wp);
    const uint8_t* e = nullptr;
    while ((e = NextEntry(wp, e)) != nullptr) {
      const unsigned length = wp->matchedLength + wp->prefixLength;
      ForEachRecord(wp, e, [&](const uint8_t* record, const uint8_t* recordEnd) {
        const uint8_t wordClass = *record;
        // Mode 3 has bit 0x02 set and admits this class; mode 0 leaves it out.
        if (wordClass == kSearchOnlyClass && !(mode & kAdmitClass200)) return;
        if (!PrefixAdmits(wp, wp->prefix, wordClass)) return;
        WordRecord* w = AllocWord(wp, length, nullptr);
        if (w == nullptr) return;
        FillDictionaryWord(wp, w, record, recordEnd);
        w->prefix = wp->prefix;
      });
    }
  }
}

void NumberWordRecords(WorkArea* wp) { NumberWords(wp, MakeNumberRecord, nullptr); }

void SearchWords(WorkArea* wp, unsigned mode) {
  wp->prefix = 0;
  wp->prefixLength = 0;
  wp->wordList = nullptr;
  if (wp->charsLeft == 0) return;
  if (CharClass(wp, *wp->position) & kBeginsWord) DictionaryWords(wp, mode);
  NumberWordRecords(wp);

  const uint8_t* p = wp->position;
  uint8_t prefix = 0, length = 0;
  if (p[0] == kO) prefix = 1, length = 1;
  else if (p[0] == kGo) prefix = 2, length = 1;
  else if (p[0] == kDa && wp->charsLeft > 1 && p[1] == kI) prefix = 3, length = 2;
  // At least one character must follow the prefix: だい with charsLeft 2 is not tried as a prefix.
  if (prefix != 0 && wp->charsLeft > length) {
    wp->prefix = prefix;
    wp->prefixLength = length;
    wp->position += length;
    wp->charsLeft = static_cast<uint16_t>(wp->charsLeft - length);
    if (CharClass(wp, *wp->position) & kBeginsWord) DictionaryWords(wp, mode);
    // Numbers are tried again after だい but not after お or ご.
    if (prefix == 3) NumberWordRecords(wp);
    wp->position -= length;
    wp->charsLeft = static_cast<uint16_t>(wp->charsLeft + length);
    wp->prefix = 0;
    wp->prefixLength = 0;
  }

  // A variant is longer than its word, so it goes ahead of the walk.
  for (WordRecord* w = wp->wordList; w != nullptr; w = w->next) {
    // Marks the word as in use, so that allocating its variants cannot recycle the record the loop
    // stands on.
    wp->walkWord = w;
    if (w->kind == 3) AddSuffixes(wp, w);
  }
  wp->walkWord = nullptr;
}

}  // namespace kkc
