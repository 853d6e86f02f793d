/*
 * Turns clauses into the texts a user can choose from. Each clause of one length is expanded into
 * entries of wp->candidates, the entries are ranked in that order, and the entry of the current
 * rank is written as a record. list_candidates prepares the reading, the words and the clauses;
 * next_candidate then steps through the state left in the work area, so it yields nothing until a
 * listing has succeeded. Entries hold offsets into a dictionary segment, not text, so WordSegment
 * has to make the word's segment current before an offset is read. The conversion uses
 * PickOutputCandidate instead of the full listing.
 */
#include "Testing/KKCEngine/Candidates.h"

#include <cstring>

#include "Testing/KKCEngine/Dictionary.h"
#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/KanjiStrings.h"
#include "Testing/KKCEngine/ClauseRecords.h"
#include "Testing/KKCEngine/NumberForms.h"
#include "Testing/KKCEngine/RecordPools.h"
#include "Testing/KKCEngine/WordLookup.h"

namespace kkc {
namespace {

inline constexpr uint8_t kAlwaysOfferedClass = 0xBD;
inline constexpr size_t kItemCopySize = 128;

bool IsNumber(const WordRecord* w) { return w->kind >= kFirstNumberKind && w->kind <= kLastNumberKind; }

// Makes the word's segment current; false when its dictionary is not there.
bool WordSegment(WorkArea* wp, const WordRecord* w) {
  // The selection comes first because the segment bound below is read from the dictionary that is
  // then current.
  if (!SelectDictionary(wp, w->dicid)) return false;
  if (w->segment >= wp->currentDictionary->segunit) return false;
  wp->currentDictionary->getdic(wp->currentDictionary, w->segment);
  wp->currentSegment = static_cast<int16_t>(w->segment);
  BuildCommonStrings(wp);
  return true;
}

// Calls `each` with the offset of every string of the word's record.
template <typename Each>
void ForEachString(WorkArea* wp, const WordRecord* w, Each each) {
  // The end is a pointer fixed before the loop, while each offset is measured from wp->segment, so
  // `each` must leave the word's own segment current when it returns. A record reaching past the
  // segment gives no strings.
  const uint8_t* const end = wp->segment + w->endOffset;
  if (end > wp->segmentEnd) return;
  for (const uint8_t* s = wp->segment + w->recordOffset + 1; s < end; s = SkipString(wp, s))
    each(static_cast<uint16_t>(s - wp->segment));
}

unsigned SuffixChars(const WorkArea* wp, const WordRecord* w) {
  // The high half of the entry's first byte counts the reading characters of the suffix: 0x24
  // means two.
  const uint8_t* e = SuffixEntry(wp, w);
  return e == nullptr ? 0 : e[0] >> 4;
}

unsigned PrefixChars(const WorkArea* wp, const WordRecord* w) {
  // Prefix 4 is one reading character without a table string; 1 to 3 take their character count
  // from the low half of the table string's first byte.
  if (w->prefix == 0 || w->prefix > 4) return 0;
  return w->prefix == 4 ? 1 : wp->prefixStrings[w->prefix][0] & 0x0F;
}

// Items of a copied string, one at a time.
struct ItemWalk {
  const uint8_t* p;
  const uint8_t* end;
  const uint8_t* sizes;
  bool Done() const { return p >= end; }
  size_t Size() const { return sizes[(*p >> 4) & 7]; }
  // For a byte 0xA3 the high half marks the run and the low half gives 3 + 1 = 4 characters.
  bool IsLastRun() const { return (*p & 0xF0) == 0xA0; }  // the last item, a hiragana run
  unsigned RunLength() const { return (*p & 0x0F) + 1u; }
};

// Whether two strings of two words give the same candidate.
bool SameCandidate(WorkArea* wp, const uint8_t* s, unsigned length, const uint8_t* s2, unsigned length2) {
  // Both strings are copied out and compared item by item. A closing hiragana run is judged by its
  // character count, because the clause's remaining characters are copied from the same reading
  // whichever word they belong to.
  uint8_t a[kItemCopySize], b[kItemCopySize];
  ItemWalk x{a, CopyItems(wp, s, a, a + sizeof a, true), wp->itemSize};
  ItemWalk y{b, CopyItems(wp, s2, b, b + sizeof b, true), wp->itemSize};
  for (;;) {
    if (x.Done() && y.Done()) return length == length2;
    if (x.Done() || y.Done()) {
      const ItemWalk& other = x.Done() ? y : x;
      // One string ended first: they still agree if the other has just a closing run that makes up
      // the difference. With lengths 1 and 3, a run of two fits, as 1 + 2 = 3.
      const unsigned ended = x.Done() ? length : length2;
      const unsigned longer = x.Done() ? length2 : length;
      return other.IsLastRun() && other.p + 1 == other.end && ended + other.RunLength() == longer;
    }
    // The items before the runs were equal, so the words agree when those items cover the same
    // number of characters: length 4 with a run of 2 and length 3 with a run of 1 both leave 2.
    if (x.IsLastRun() && y.IsLastRun() && x.p + 1 == x.end && y.p + 1 == y.end)
      return length - x.RunLength() == length2 - y.RunLength();
    const size_t n = x.Size();
    if (n != y.Size() || x.p + n > x.end || y.p + n > y.end || std::memcmp(x.p, y.p, n) != 0) return false;
    x.p += n;
    y.p += n;
  }
}

bool NotDuplicate(WorkArea* wp, const WordRecord* w, uint16_t offset, unsigned e0) {
  // Words of this class skip the comparison, even with an entry of the same word. The loop stops
  // at e0, the count before this clause began, so strings of one record are not compared with each
  // other.
  if (w->wordClass == kAlwaysOfferedClass) return true;
  const uint8_t* s = wp->segment + offset;
  for (unsigned i = 0; i < e0; ++i) {
    const WorkArea::Candidate& e = wp->candidates[i];
    const WordRecord* w2 = e.clause->jnode;
    // Another clause of the same length has already offered this word's strings.
    if (w2 == w) return false;
    // Both offsets are read against the one current segment, so entries from another segment or
    // dictionary can't be compared here. Offsets 0 and 1 are markers and not strings.
    if (w2->wordClass == kAlwaysOfferedClass || w2->kind != w->kind || w2->dicid != w->dicid ||
        w2->segment != w->segment || w2->prefix != w->prefix || w2->suffix != w->suffix || e.stringOffset < 2)
      continue;
    if (SameCandidate(wp, s, w->length, wp->segment + e.stringOffset, w2->length)) return false;
  }
  return true;
}

// Bounded output: a piece that does not fit is left out whole and marks the text as failed. The
// mark stays set, so callers can go on writing and test Failed once at the end. Advance takes over
// bytes that another function wrote directly at Out.
class TextOut {
 public:
  TextOut(uint8_t* out, uint8_t* end) : out_(out), end_(end) {}
  void Bytes(const uint8_t* p, size_t n) {
    if (static_cast<size_t>(end_ - out_) < n) {
      failed_ = true;
      return;
    }
    std::memcpy(out_, p, n);
    out_ += n;
  }
  uint8_t* Out() const { return out_; }
  uint8_t* End() const { return end_; }
  void Advance(uint8_t* to) { out_ = to; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  uint8_t* out_;
  uint8_t* end_;
  bool failed_ = false;
};

// Copies reading characters [*at, *at + chars) and advances *at.
void CopyReading(WorkArea* wp, const uint8_t** at, unsigned chars, TextOut& t, bool katakana) {
  const size_t n = SjisBytes(*at, wp->sjisEnd, chars);
  for (const uint8_t* p = *at; p < *at + n;) {
    const size_t k = IsLeadByte(*p) && p + 1 < *at + n ? 2 : 1;
    const unsigned code = k == 2 ? (unsigned{p[0]} << 8) | p[1] : 0;
    if (katakana && code >= 0x829F && code <= 0x82F1) {
      // Hiragana and katakana stand in the same order in Shift JIS, but 0x7F is no valid second
      // byte, so codes from there move up by one: 0x82DD becomes 0x837E, and 0x82DE becomes 0x8380
      // rather than 0x837F.
      unsigned kata = 0x8340 + (code - 0x829F);
      if (kata >= 0x837F) ++kata;
      const uint8_t c[2] = {static_cast<uint8_t>(kata >> 8), static_cast<uint8_t>(kata)};
      t.Bytes(c, 2);
    } else {
      t.Bytes(p, k);
    }
    p += k;
  }
  *at += n;
}

// Writes prefix, number, dictionary string and suffix in reading order. Each part written moves
// *sjis and *internal over the same characters; the caller copies the rest of the clause from
// where they stop, so moving one without the other would shift the text.
void WriteWord(WorkArea* wp, const WorkArea::Candidate& entry, const WordRecord* w, TextOut& t,
               const uint8_t** sjis, unsigned* internal) {
  // The prefix.
  const unsigned prefixChars = PrefixChars(wp, w);
  if (w->prefix == 4) {
    CopyReading(wp, sjis, 1, t, false);
  } else if (w->prefix != 0) {
    // The table string holds two spellings of two bytes each: the kanji at offset 1 and the kana
    // at offset 3.
    t.Bytes(wp->prefixStrings[w->prefix] + (entry.kanjiPrefix ? 1 : 3), 2);
    *sjis += SjisBytes(*sjis, wp->sjisEnd, prefixChars);
  }
  *internal += prefixChars;
  unsigned remaining = w->length - prefixChars;
  // The number part, and its unit symbol.
  if (IsNumber(w)) {
    const uint8_t* number = wp->position + *internal;
    uint8_t* written = WriteNumber(wp, entry.numberForm, number, number + w->numberLength, t.Out(), t.End());
    if (written == nullptr) {
      t.Fail();
      return;
    }
    t.Advance(written);
    *sjis += SjisBytes(*sjis, wp->sjisEnd, w->numberLength);
    *internal += w->numberLength;
    remaining -= w->numberLength;
    // For a number a nonzero suffix stands for one reading character copied as it is, which is why
    // the suffix table is not consulted for numbers below.
    if (w->suffix != 0) {
      CopyReading(wp, sjis, 1, t, false);
      ++*internal;
      --remaining;
    }
  }
  const uint8_t* suffix = IsNumber(w) ? nullptr : SuffixEntry(wp, w);
  if (suffix != nullptr) remaining -= suffix[0] >> 4;
  // Offset 0 means there is no string to write. Offset 1, or a segment that can't be made current,
  // gives the reading itself; higher offsets lead to a dictionary string.
  if (entry.stringOffset != 0 && remaining > 0) {
    const size_t n = SjisBytes(*sjis, wp->sjisEnd, remaining);
    if (entry.stringOffset != 1 && WordSegment(wp, w) && entry.stringOffset < wp->segmentEnd - wp->segment) {
      const size_t written = KanjiLength(wp, wp->segment + entry.stringOffset, t.Out(), t.End(), *sjis, *sjis + n,
                                         static_cast<int>(remaining));
      t.Advance(t.Out() + written);
      *sjis += n;
    } else {
      CopyReading(wp, sjis, remaining, t, false);
    }
    *internal += remaining;
  }
  if (suffix != nullptr) {
    const unsigned chars = suffix[0] >> 4;
    // After the count byte and the class byte come the suffix's reading characters, then its text.
    // A first byte of 0x22 puts two text bytes at offset 4.
    t.Bytes(suffix + 2 + chars, suffix[0] & 7);
    *sjis += SjisBytes(*sjis, wp->sjisEnd, chars);
    *internal += chars;
  }
}

}  // namespace

size_t SjisBytes(const uint8_t* p, const uint8_t* end, unsigned chars) {
  const uint8_t* q = p;
  // A lead byte standing last before the end counts as a single byte, so the result stays within
  // the reading.
  for (unsigned i = 0; i < chars && q < end; ++i) q += IsLeadByte(*q) && end - q >= 2 ? 2 : 1;
  return static_cast<size_t>(q - p);
}

void AddCandidate(WorkArea* wp, ClauseRecord* clause, uint16_t offset, uint8_t form) {
  // A full table drops further entries silently. The limit of 255 also lets every rank fit in one
  // byte.
  if (wp->candidateCount >= kMaxCandidates) return;
  const WordRecord* w = clause->jnode;
  WorkArea::Candidate e{};
  e.clause = clause;
  e.stringOffset = offset;
  e.numberForm = form;
  // The word's own mark sets both flags, the clause's mark only the first.
  if (w->flags & 1) {
    e.flagA = e.flagB = 1;
  } else if (clause->flag) {
    e.flagA = 1;
  }
  if (form != 0 && offset == 0) ++wp->numberCandidateCount;
  wp->candidates[wp->candidateCount++] = e;
  const uint8_t* prefix = w->prefix >= 1 && w->prefix <= 4 ? wp->prefixStrings[w->prefix] : nullptr;
  // A prefix with the top bit set can be written in kana or kanji: the entry just added becomes
  // the kana one, and a copy with kanjiPrefix may follow it, so one call can add two entries.
  if (prefix == nullptr || !(prefix[0] & 0x80)) return;
  wp->candidates[wp->candidateCount - 1].prefixHasKana = 1;
  if (offset >= 2 && WordSegment(wp, w)) {
    // Strings of these two classes get the kana prefix alone.
    const int c = StringClass(wp, wp->segment + offset);
    if (c == 2 || c == 3) return;
  }
  if (wp->candidateCount >= kMaxCandidates) return;
  e.prefixHasKana = 1;
  e.kanjiPrefix = 1;
  if (form != 0 && offset == 0) ++wp->numberCandidateCount;
  wp->candidates[wp->candidateCount++] = e;
}

void AddClauseCandidates(WorkArea* wp, ClauseRecord* clause) {
  WordRecord* w = clause->jnode;
  if (w->kind == 3) {
    const unsigned e0 = wp->candidateCount;
    if (!WordSegment(wp, w)) {
      AddCandidate(wp, clause, 1, 0);
      return;
    }
    ForEachString(wp, w, [&](uint16_t offset) {
      if (NotDuplicate(wp, w, offset, e0)) AddCandidate(wp, clause, offset, 0);
      WordSegment(wp, w);  // the checks may have moved to other segments
    });
  } else if (IsNumber(w)) {
    // A number word with neither segment nor record offset is a bare number and is offered in
    // several forms; one with a dictionary record gives its strings, all in the default form.
    if (w->segment != 0 || w->recordOffset != 0) {
      // A counter: its strings, each with the default form.
      const uint8_t form = static_cast<uint8_t>(DefaultForm(wp, w->kind, w->numberFlags));
      if (!WordSegment(wp, w)) {
        AddCandidate(wp, clause, 1, form);
        return;
      }
      ForEachString(wp, w, [&](uint16_t offset) { AddCandidate(wp, clause, offset, form); });
    } else {
      uint8_t forms[kMaxOfferedForms];
      const unsigned n = OfferedForms(wp, w->kind, w->numberFlags, forms);
      for (unsigned i = 0; i < n; ++i) AddCandidate(wp, clause, 0, forms[i]);
    }
  } else {
    // One entry without a string; the text writer then takes everything from the reading, in
    // katakana for a word of kind 0.
    AddCandidate(wp, clause, 0, 0);
  }
}

void BuildCandidateList(WorkArea* wp, ClauseRecord* head) {
  wp->candidateCount = 0;
  wp->numberCandidateCount = 0;
  unsigned steps = 0;
  // The step limit ends the walk even if the links were to run in a circle.
  for (ClauseRecord* c = head; c != nullptr && c->length == head->length && steps < kMaxClrecCount; c = c->next, ++steps)
    AddClauseCandidates(wp, c);
}

void OrderCandidates(WorkArea* wp) {
  for (unsigned i = 0; i < wp->candidateCount; ++i) wp->candidates[i].rank = static_cast<uint8_t>(i + 1);
}

void PickOutputCandidate(WorkArea* wp, ClauseRecord* clause) {
  WordRecord* w = clause->jnode;
  uint16_t offset = 0;
  uint8_t form = 0;
  if (w->kind == 3 || (IsNumber(w) && (w->segment != 0 || w->recordOffset != 0))) {
    // Offset 1 stays if the record has no string or can't be reached; otherwise the first string
    // replaces it and later ones are ignored.
    offset = 1;
    if (WordSegment(wp, w)) ForEachString(wp, w, [&](uint16_t o) {
        if (offset == 1) offset = o;
      });
    if (IsNumber(w)) form = static_cast<uint8_t>(DefaultForm(wp, w->kind, w->numberFlags));
  } else if (IsNumber(w)) {
    form = static_cast<uint8_t>(DefaultForm(wp, w->kind, w->numberFlags));
  }
  // The caller clears candidateCount once and calls this for each clause of a list, so only the
  // first call adds an entry.
  if (wp->candidateCount != 0) return;  // the first clause gave the entry
  AddCandidate(wp, clause, offset, form);
  wp->candidates[0].reserved = 0xFFFF;
}

void WriteCandidateInfo(WorkArea* wp, const WorkArea::Candidate& entry, uint8_t* out) {
  const WordRecord* w = entry.clause->jnode;
  const bool bareNumber = entry.numberForm != 0 && entry.stringOffset == 0;
  const WorkArea::Candidate* described = &entry;
  // A bare number has no dictionary place of its own, so the string, segment, reserved and
  // dictionary fields come from the entry ranked 1. Ranks must therefore be set before this runs.
  if (bareNumber)
    for (unsigned i = 0; i < wp->candidateCount; ++i)
      if (wp->candidates[i].rank == 1) described = &wp->candidates[i];
  const WordRecord* dw = described->clause->jnode;
  out[0] = static_cast<uint8_t>(described->stringOffset >> 8);
  out[1] = static_cast<uint8_t>(described->stringOffset);
  out[2] = static_cast<uint8_t>(dw->segment >> 8);
  out[3] = static_cast<uint8_t>(dw->segment);
  out[4] = static_cast<uint8_t>(described->reserved >> 8);
  out[5] = static_cast<uint8_t>(described->reserved);
  out[6] = dw->dicid;
  out[7] = entry.kanjiPrefix;
  out[8] = entry.flagB;
  out[9] = bareNumber ? 1 : 0;
  out[10] = w->wordClass;
  out[11] = static_cast<uint8_t>(w->length - SuffixChars(wp, w));
  out[12] = static_cast<uint8_t>(PrefixChars(wp, w));
  out[13] = entry.prefixHasKana;
  out[14] = entry.flagA;
  out[15] = 0;
}

uint8_t* WriteCandidateText(WorkArea* wp, const WorkArea::Candidate& entry, uint8_t* out, uint8_t* end) {
  const ClauseRecord* c = entry.clause;
  const WordRecord* w = c->jnode;
  TextOut t(out, end);
  const uint8_t* sjis = wp->sjisPosition;
  unsigned internal = 0;
  if (w->kind == 3 || IsNumber(w)) {
    WriteWord(wp, entry, w, t, &sjis, &internal);
  } else if (w->kind == 0) {
    CopyReading(wp, &sjis, w->length, t, true);
    internal = w->length;
  }
  // Whatever the word did not cover, such as endings and ancillary words, is copied from the
  // reading unchanged.
  if (internal < c->length) CopyReading(wp, &sjis, c->length - internal, t, false);
  const uint8_t zero = 0;
  // The closing 0 goes through the same bound, so a text that fits without it still counts as
  // failed.
  t.Bytes(&zero, 1);
  return t.Failed() ? nullptr : t.Out();
}

namespace {

// The candidate of the current rank, written as a record at the start of the
// result buffer: the head clause's Shift JIS bytes, the information, the
// text.
void EmitCurrentCandidate(WorkArea* wp, uint8_t* result, size_t size) {
  const unsigned rank = wp->currentCandidate == 0 ? wp->candidateCount : wp->currentCandidate;
  for (unsigned i = 0; i < wp->candidateCount; ++i) {
    const WorkArea::Candidate& e = wp->candidates[i];
    if (e.rank != rank) continue;
    // The smallest record is 1 + 16 + 1 = 18 bytes; a smaller buffer keeps just the cleared bytes.
    if (size < 1 + kCandidateInfoSize + 1) return;
    result[0] = static_cast<uint8_t>(SjisBytes(wp->sjisPosition, wp->sjisEnd, wp->keptClauseList->length));
    WriteCandidateInfo(wp, e, result + 1);
    // A text that does not fit is replaced by an empty one, while the information before it
    // remains.
    if (WriteCandidateText(wp, e, result + 1 + kCandidateInfoSize, result + size) == nullptr)
      result[1 + kCandidateInfoSize] = 0;
    return;
  }
}

void ClearOutput(uint8_t* result, size_t size) { std::memset(result, 0, size < 17 ? size : 17); }

}  // namespace

size_t list_candidates(WorkArea* wp, const uint8_t* sjis, size_t length, uint8_t* result, size_t size) {
  // These are reset before any early return, so that next_candidate finds no candidates after a
  // failed listing.
  wp->candidateCount = 0;
  wp->numberCandidateCount = 0;
  wp->currentCandidate = 0;
  ClearOutput(result, size);
  if (wp->tables == nullptr) return 0;  // no tables bound
  // At most 128 bytes, a two-byte character only whole.
  size_t take = 0;
  while (take < length) {
    const size_t n = IsLeadByte(sjis[take]) && take + 1 < length ? 2 : 1;
    if (take + n > sizeof wp->sjisCopy - 1) break;
    take += n;
  }
  if (take == 0) return 0;
  // Later calls of next_candidate read the Shift JIS text again, so it is kept in the work area
  // and the caller's buffer is not needed after this call.
  std::memcpy(wp->sjisCopy, sjis, take);
  wp->sjisCopy[take] = 0;
  const int codes = ToInternalReading(wp->symbolMap, wp->sjisCopy, take, wp->yomi, sizeof wp->yomi);
  if (codes <= 0) return 0;
  ReleaseAllRecords(wp);
  wp->sjisReading = wp->sjisPosition = wp->sjisCopy;
  wp->sjisEnd = wp->sjisCopy + take;
  wp->position = wp->yomi;
  wp->charsLeft = static_cast<uint16_t>(codes);
  SearchWords(wp, 0);
  BuildClauses(wp);
  if (wp->clauseList == nullptr) NoWordFallback(wp);
  wp->keptWordList = wp->wordList;
  wp->keptClauseList = wp->clauseList;
  if (wp->keptClauseList == nullptr) return 0;
  BuildCandidateList(wp, wp->keptClauseList);
  OrderCandidates(wp);
  wp->currentCandidate = 1;
  EmitCurrentCandidate(wp, result, size);
  return SjisBytes(wp->sjisPosition, wp->sjisEnd, wp->keptClauseList->length);
}

size_t next_candidate(WorkArea* wp, uint8_t* result, size_t size, unsigned mode) {
  ClearOutput(result, size);
  if (wp->tables == nullptr || wp->candidateCount == 0 || wp->keptClauseList == nullptr) return 0;
  if (mode == 0 && wp->currentCandidate < wp->candidateCount) {
    ++wp->currentCandidate;
  } else {
    ClauseRecord* shorter = wp->keptClauseList;
    unsigned steps = 0;
    // Clauses of equal length stand together in the list, so the first one of a different length
    // begins the next group.
    while (shorter != nullptr && shorter->length == wp->keptClauseList->length && steps++ < kMaxClrecCount)
      shorter = shorter->next;
    if ((mode == 0 || mode == 1) && shorter != nullptr) {
      // The head moves on past the longer clauses, so stepping back to them takes a new listing.
      wp->keptClauseList = shorter;
      wp->currentCandidate = 1;
      BuildCandidateList(wp, shorter);
      OrderCandidates(wp);
    } else {
      // Nothing further, or another mode: the current record is written again and the rank stays
      // as it was.
      EmitCurrentCandidate(wp, result, size);
      return 0;
    }
  }
  EmitCurrentCandidate(wp, result, size);
  return SjisBytes(wp->sjisPosition, wp->sjisEnd, wp->keptClauseList->length);
}

}  // namespace kkc
