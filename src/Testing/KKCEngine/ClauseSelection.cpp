/*
 * Converts a whole reading by choosing one clause at a time and writing a record for each.
 * ChooseClause weighs the clauses at the current position against those that could follow, and
 * hands the following lists on through the ahead fields, so that the next round need not build
 * them again. Chosen clauses wait in wp->pending with their words until a flush writes them,
 * oldest first. The output position therefore lags behind wp->position. Lists change hands by
 * pointer, so whoever holds them last must release them.
 */
#include "Testing/KKCEngine/ClauseSelection.h"

#include <cstring>

#include "Testing/KKCEngine/Candidates.h"
#include "Testing/KKCEngine/ClauseRecords.h"
#include "Testing/KKCEngine/Dictionary.h"
#include "Testing/KKCEngine/GrammarTables.h"
#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/KKCCheck.h"
#include "Testing/KKCEngine/RecordPools.h"
#include "Testing/KKCEngine/WordLookup.h"

namespace kkc {
namespace {

inline constexpr unsigned kMaxLookAheadLengths = 5;
inline constexpr uint8_t kPunctuationClass = 0xF6;
inline constexpr uint8_t kPrefersLastClass = 0xBD;

// Right classes after which the choice between clauses rests on how well a number connects to the
// next word.
bool NumberTaking(unsigned c) {
  return c == 0x1B || (c >= 0x1E && c <= 0x23) || c == 0x7E || c == 0x84 || c == 0xF7 || c == 0xF8 || c == 0xF9 ||
         c == 0xFD;
}
bool AfterParticle(unsigned c) { return c == 2 || c == 0x83 || c == 6 || c == 0x29; }

struct Lists {
  WordRecord* words = nullptr;
  ClauseRecord* clauses = nullptr;
};

void Release(WorkArea* wp, Lists& l) {
  // Clauses go before the words they point to, and the pair is then emptied so that it can't
  // release them a second time.
  ReleaseClauseList(wp, l.clauses);
  ReleaseWordList(wp, l.words);
  l = {};
}

// The words and clauses at `at`, built as the current lists and handed
// back; the position and the current lists are restored.
Lists Analyse(WorkArea* wp, const uint8_t* at) {
  const uint8_t* const savedPosition = wp->position;
  const uint16_t savedLeft = wp->charsLeft;
  WordRecord* const savedWords = wp->wordList;
  ClauseRecord* const savedClauses = wp->clauseList;
  wp->position = at;
  // `at` must lie within the remaining reading, or this difference would wrap. With nothing left
  // both lists stay empty.
  wp->charsLeft = static_cast<uint16_t>(savedLeft - (at - savedPosition));
  wp->wordList = nullptr;
  wp->clauseList = nullptr;
  if (wp->charsLeft != 0) {
    SearchWords(wp, 3);
    BuildClauses(wp);
    if (wp->clauseList == nullptr) NoWordFallback(wp);
  }
  Lists l{wp->wordList, wp->clauseList};
  wp->position = savedPosition;
  wp->charsLeft = savedLeft;
  wp->wordList = savedWords;
  wp->clauseList = savedClauses;
  return l;
}

// The length of a clause and the first following clause whose end is not a
// weak boundary.
unsigned NextClauseLength(WorkArea* wp, unsigned length, const Lists& after) {
  const uint8_t* const next = wp->position + length;
  // For a length of 3 and a first firmly ending follower of length 2 the result is 5; with no such
  // follower it stays 3, which ClauseScore later takes as a sign that nothing was found.
  for (const ClauseRecord* n = after.clauses; n != nullptr; n = n->next)
    if (BoundaryAllowed(wp, n->rightClass, next + n->length) != Boundary::kWeak) return length + n->length;
  return length;
}

// Picks among the clauses as long as c0 without looking ahead, judging by the previous clause
// alone.
ClauseRecord* ChooseWithinLength(WorkArea* wp, ClauseRecord* c0) {
  const unsigned length = c0->length;
  if (NumberTaking(wp->prevRightClass)) {
    ClauseRecord* best = c0;
    unsigned bestValue = 0;
    for (ClauseRecord* c = c0; c != nullptr && c->length == length; c = c->next) {
      const unsigned v = NumberConnect(wp, wp->prevWordClass, c->jnode->wordClass);
      // Only a strictly higher value replaces the best, so ties go to the earlier clause, and c0
      // stays when nothing connects.
      if (v > bestValue) best = c, bestValue = v;
    }
    return best;
  }
  if (wp->prevRightClass != 0) {
    for (ClauseRecord* c = c0; c != nullptr && c->length == length; c = c->next) {
      const unsigned u = c->jnode->wordClass;
      // Words of these classes are passed over here; if the whole length consists of them, c0 is
      // the answer.
      if (u >= 0x13 && u <= 0x19) continue;
      return u == kPrefersLastClass ? c0 : c;
    }
  }
  return c0;
}

// The highest of a value over the clauses of the first length of a list.
template <typename Value>
int BestOverFirstLength(const ClauseRecord* h, Value value, int none) {
  // The first value is taken whatever its sign, so `none` is the result just for an empty list.
  int best = none;
  bool any = false;
  for (const ClauseRecord* n = h; n != nullptr && n->length == h->length; n = n->next) {
    const int v = value(n);
    if (!any || v > best) best = v;
    any = true;
  }
  return best;
}

template <typename Test>
bool AnyOfFirstLength(const ClauseRecord* h, Test test) {
  for (const ClauseRecord* n = h; n != nullptr && n->length == h->length; n = n->next)
    if (test(n)) return true;
  return false;
}

// Writes out the record of a pending entry into the result buffer. The
// dictionary search of the position being analysed is put back afterwards,
// as a flush can come in the middle of it.
struct SavedSearch {
  DictionaryDescriptor* dictionary;
  int16_t segmentNumber;
  const uint8_t *segment, *segmentEnd, *scanPosition, *position, *sjisPosition;
  uint8_t matched, minimum;
  uint16_t charsLeft;
  const uint8_t* common[16];
  const uint8_t* firstItems[16];
};

SavedSearch SaveSearch(const WorkArea* wp) {
  SavedSearch s{wp->currentDictionary, wp->currentSegment, wp->segment, wp->segmentEnd, wp->scanPosition,
                wp->position, wp->sjisPosition, wp->matchedLength, wp->minimumLength, wp->charsLeft, {}, {}};
  // The pointers are saved, not the strings they lead to, so the segment's data has to stay in
  // place until they are restored.
  std::memcpy(s.common, wp->commonStrings, sizeof s.common);
  std::memcpy(s.firstItems, wp->commonFirstItems, sizeof s.firstItems);
  return s;
}

void RestoreSearch(WorkArea* wp, const SavedSearch& s) {
  wp->currentDictionary = s.dictionary;
  wp->currentSegment = s.segmentNumber;
  wp->segment = s.segment;
  wp->segmentEnd = s.segmentEnd;
  wp->scanPosition = s.scanPosition;
  wp->position = s.position;
  wp->charsLeft = s.charsLeft;
  wp->matchedLength = s.matched;
  wp->minimumLength = s.minimum;
  std::memcpy(wp->commonStrings, s.common, sizeof s.common);
  std::memcpy(wp->commonFirstItems, s.firstItems, sizeof s.firstItems);
}

}  // namespace

// Rates clause k by the clause before it, by the clauses of the first length in h that may follow,
// and by its own lengths. k->scoringLength must be set beforehand.
int ClauseScore(WorkArea* wp, const ClauseRecord* k, const ClauseRecord* h) {
  // No following clause extended this one, or its class is one that ChooseClause scores by its own
  // length.
  if (k->scoringLength == k->length) return 255;
  const WordRecord* w = k->jnode;
  const unsigned u = w->wordClass, r = k->rightClass, pr = wp->prevRightClass, pw = wp->prevWordClass;
  int b = 0;
  // b rewards a fit with the previous clause: 5 after a particle-like class, or the connection
  // value after a class that takes numbers.
  if (AfterParticle(pr))
    b = (k->clauseKind == 1 || u == 0x0B || u == 0x11 || (u >= 0x2D && u <= 0x33)) ? 5 : 0;
  else if (NumberTaking(pr))
    b = k->clauseKind == 3 ? static_cast<int>(NumberConnect(wp, pw, u)) : 0;
  int s;
  // The first condition that holds decides s, so the order of these tests is part of the result.
  if (u >= 0x24 && u <= 0x2C && b == 0) {
    s = 1;
  } else if (AfterParticle(r) && AnyOfFirstLength(h, [](const ClauseRecord* n) { return n->clauseKind == 1; })) {
    s = 14;
  } else if (r == 0xF4) {
    s = BestOverFirstLength(
        h,
        [&](const ClauseRecord* n) {
          return n->jnode->prefix != 0 ? 2 : static_cast<int>(NumberClassConnect(wp, u, n->jnode->wordClass));
        },
        0);
  } else if (NumberTaking(r)) {
    s = BestOverFirstLength(
        h, [&](const ClauseRecord* n) { return static_cast<int>(NumberConnect(wp, u, n->jnode->wordClass)); }, 0);
    if (w->suffix != 0) s -= 3;
  } else {
    const uint8_t f = r < 256 ? wp->classFlags[r] : 0;
    // With this bit the low half of the flags counts only if a clause of kind 3 can follow;
    // otherwise the value is 4.
    if (f & 0x10) {
      s = AnyOfFirstLength(h, [](const ClauseRecord* n) { return n->clauseKind == 3; }) ? (f & 0x0F) : 4;
    } else {
      s = f & 0x0F;
      // 11 and 12 are not used as scores. They become 6 or 7 according to the first following
      // clause that fits, or 4 when none does or the clause is one character long.
      if (s == 11 || s == 12) {
        if (k->length == 1) {
          s = 4;
        } else {
          s = 4;
          for (const ClauseRecord* n = h; n != nullptr && n->length == h->length; n = n->next) {
            if (n->clauseKind == 1) {
              s = 6;
              break;
            }
            if (n->jnode->wordClass == 0x24 || n->jnode->wordClass == 0x25) {
              s = 7;
              break;
            }
          }
        }
      }
    }
  }
  if (u == 0x1E) s -= 4;
  // The deductions look at the first following clause alone and add up: a one-character word of
  // kind 3 and class 0x1E in a clause of another kind than 1 costs 3 + 2 = 5.
  if (h != nullptr) {
    const WordRecord* hw = h->jnode;
    if (hw->wordClass == 0x1E) s -= 3;
    if (hw->kind == 3 && hw->length == 1 && h->clauseKind != 1) s -= 2;
    if (!NumberTaking(r) && hw->wordClass == 0x25) s -= 4;
  }
  // A longer clause loses one point per character, while its word and its ending earn theirs back,
  // so ancillary characters are what cost. With s = 6, ending 1, clause length 4, word length 3
  // and b = 0 the score is 6 + 1 + 16 + 3 = 26.
  return s + k->extension + (20 - k->length) + w->length + b;
}

ClauseRecord* ChooseClause(WorkArea* wp) {
  wp->aheadWordList = nullptr;
  wp->aheadClauseList = nullptr;
  ClauseRecord* const c0 = wp->keptClauseList;
  // At punctuation or at the end of the reading there is nothing to weigh. The ahead lists stay
  // empty, and the conversion analyses the next position itself if any reading is left.
  if (c0->rightClass == kPunctuationClass || c0->length >= wp->charsLeft) return ChooseWithinLength(wp, c0);
  ClauseRecord* chosen = c0;
  int best = 0;
  Lists kept, current;
  unsigned lengths = 0, length = 0, nextLength = 0;
  int rank = 0;
  for (ClauseRecord* k = c0; k != nullptr; k = k->next) {
    if (k->length != length) {
      // The list is grouped by length, so a change of length begins a new group; the sixth group
      // ends the search.
      if (++lengths > kMaxLookAheadLengths) break;
      length = k->length;
      // `current` and `kept` may be the same lists, so they are released here only when the chosen
      // clause does not hold them.
      if (current.clauses != kept.clauses || current.words != kept.words) Release(wp, current);
      current = Analyse(wp, wp->position + length);
      nextLength = NextClauseLength(wp, length, current);
      rank = 0;
    }
    // A class with this flag is measured by its own length, as if nothing followed.
    k->scoringLength = static_cast<uint8_t>((wp->classFlags[k->rightClass] & 0x40) ? length : nextLength);
    // The combined length comes first and the score decides only between equals: a clause of 4
    // followed by one of 2 reaches 6 and beats a clause of 5 without a follower.
    if (chosen->scoringLength > k->scoringLength) continue;
    // Each further clause scored within a length costs one point more, which favours the order of
    // the list: scores of 20, 20 and 21 count as 20, 19 and 19.
    const int s = ClauseScore(wp, k, current.clauses) - rank;
    ++rank;
    if (chosen->scoringLength == k->scoringLength && s <= best) continue;
    chosen = k;
    best = s;
    // Another clause of the same length shares the lists already kept, and releasing them then
    // would destroy what is still needed.
    if (kept.clauses != current.clauses || kept.words != current.words) {
      Release(wp, kept);
      kept = current;
    }
  }
  // This also covers leaving the loop early, when the last group's lists belong to no chosen
  // clause.
  if (current.clauses != kept.clauses || current.words != kept.words) Release(wp, current);
  // What is kept belongs to the chosen clause's length: the next position.
  wp->aheadWordList = kept.words;
  wp->aheadClauseList = kept.clauses;
  return chosen;
}

void OutputClause(WorkArea* wp, unsigned i) {
  WorkArea::Pending& entry = wp->pending[i];
  // Without space the entry is not written, but its records are still released below.
  if (wp->spaceLeft > 0 && entry.clauses != nullptr) {
    const SavedSearch saved = SaveSearch(wp);
    // The writer reads number characters at wp->position, so that has to point to this clause and
    // not to the later one under analysis.
    wp->position = wp->outputPosition;
    wp->candidateCount = 0;
    wp->numberCandidateCount = 0;
    for (ClauseRecord* c = entry.clauses; c != nullptr; c = c->next) PickOutputCandidate(wp, c);
    // OrderCandidates is not run here, and the information writer looks for rank 1 when the entry
    // is a bare number.
    wp->candidates[0].rank = 1;
    uint8_t* const record = wp->outputRecord;
    uint8_t* const end = record + sizeof wp->outputRecord;
    // The record is built in the work area and copied only once it is known to fit, so the result
    // holds whole records. Its first byte is filled in last, when the Shift JIS length is
    // accepted.
    WriteCandidateInfo(wp, wp->candidates[0], record + 1);
    uint8_t* textEnd = WriteCandidateText(wp, wp->candidates[0], record + 1 + kCandidateInfoSize, end);
    const size_t size = textEnd == nullptr ? 0 : static_cast<size_t>(textEnd - record);
    const size_t bytes = SjisBytes(wp->sjisPosition, wp->sjisEnd, entry.length);
    // The saved positions come back before the output position moves on, so a flush during a word
    // search leaves that search where it was.
    RestoreSearch(wp, saved);
    if (size != 0 && size < wp->spaceLeft && bytes <= 255) {
      wp->spaceLeft -= size;
      wp->outputPosition += entry.length;
      record[0] = static_cast<uint8_t>(bytes);
      wp->sjisPosition += bytes;
      std::memcpy(wp->resultPtr, record, size);
      wp->resultPtr += size;
    } else {
      // Zero space makes later entries be released unwritten and ends the conversion loop, so no
      // record can follow a gap.
      wp->spaceLeft = 0;
    }
  }
  Lists l{entry.words, entry.clauses};
  Release(wp, l);
  entry = {};
}

bool FlushOldest(WorkArea* wp) {
  // False tells the caller that no records could be freed this way.
  if (wp->pendingCount == 0) return false;
  OutputClause(wp, 0);
  // The entries move down with their list pointers, so the vacated last slot is cleared to leave
  // each list with one holder.
  for (unsigned i = 1; i < wp->pendingCount; ++i) wp->pending[i - 1] = wp->pending[i];
  wp->pending[--wp->pendingCount] = {};
  return true;
}

void FlushAll(WorkArea* wp) {
  // No shifting is needed, as OutputClause empties each entry it handles.
  for (unsigned i = 0; i < wp->pendingCount; ++i) OutputClause(wp, i);
  wp->pendingCount = 0;
}

size_t convert_yomi(WorkArea* wp, const uint8_t* sjis, size_t length, uint8_t* result, size_t size) {
  if (size == 0) return 0;
  // The result is a valid empty one from here on, whichever early return is taken.
  result[0] = 0;
  if (wp->tables == nullptr) return 0;  // no tables bound
  const int codes = ToInternalReading(wp->symbolMap, sjis, length, wp->yomi, sizeof wp->yomi);
  if (codes < 0) return 0;
  ReleaseAllRecords(wp);
  // Class 0 means there is no previous clause, so the first choice is not judged by one.
  wp->prevWordClass = wp->prevRightClass = 0;
  wp->sjisReading = wp->sjisPosition = sjis;
  wp->sjisEnd = sjis + length;
  wp->position = wp->outputPosition = wp->yomi;
  wp->charsLeft = static_cast<uint16_t>(codes);
  wp->resultPtr = result;
  wp->spaceLeft = size - 1;  // the final 0
  // Set for the length of this call, so that the oldest pending clause can be written and its
  // records freed in the middle of a search.
  wp->flushOldest = FlushOldest;
  while (wp->charsLeft > 0 && wp->spaceLeft > 0) {
    // The lists are usually those left by the previous look-ahead; they are missing at the start
    // and after a choice made without one.
    if (wp->keptClauseList == nullptr) {
      const Lists l = Analyse(wp, wp->position);
      wp->keptWordList = l.words;
      wp->keptClauseList = l.clauses;
      if (l.clauses == nullptr) break;  // no record to be had
    }
    ClauseRecord* const chosen = ChooseClause(wp);
    // Only damaged tables make a clause that covers nothing or runs past the
    // reading: the conversion ends there rather than standing still.
    const bool sound = chosen->length != 0 && chosen->length <= wp->charsLeft;
    KKC_CHECK(sound, "chosen->length != 0 && chosen->length <= wp->charsLeft");
    if (!sound) break;
    // Set after the choice, because ChooseClause still needs the values of the clause before.
    wp->prevWordClass = chosen->jnode->wordClass;
    wp->prevRightClass = chosen->rightClass;
    // Keep the clauses of the chosen length, the chosen one first.
    ClauseRecord* keep = chosen;
    ClauseRecord** tail = &chosen->next;
    ClauseRecord* rest = nullptr;
    ClauseRecord** restTail = &rest;
    unsigned steps = 0;
    for (ClauseRecord* c = wp->keptClauseList; c != nullptr && steps <= kMaxClrecCount; ++steps) {
      ClauseRecord* const next = c->next;
      if (c != chosen) {
        ClauseRecord*** to = c->length == chosen->length ? &tail : &restTail;
        **to = c;
        *to = &c->next;
      }
      c = next;
    }
    // A list longer than the pool has come round on itself (damaged data
    // can bring that about): give up the conversion and every record.
    KKC_CHECK(steps <= kMaxClrecCount, "steps <= MaxClrecCount");
    if (steps > kMaxClrecCount) {
      ReleaseAllRecords(wp);
      break;
    }
    *tail = nullptr;
    *restTail = nullptr;
    ReleaseClauseList(wp, rest);
    WordRecord* words = nullptr;
    WordRecord** wordTail = &words;
    WordRecord* unused = nullptr;
    for (WordRecord* w = wp->keptWordList; w != nullptr;) {
      WordRecord* const next = w->next;
      // A word that no clause refers to any more has a count of 0 and goes back to the pool
      // instead of waiting with the entry.
      if (w->count != 0) {
        *wordTail = w;
        wordTail = &w->next;
      } else {
        w->next = unused;
        unused = w;
      }
      w = next;
    }
    *wordTail = nullptr;
    ReleaseWordList(wp, unused);
    if (wp->pendingCount >= kMaxPending) FlushOldest(wp);  // never more than the table holds
    wp->pending[wp->pendingCount++] = {words, keep, chosen->length};
    wp->position += chosen->length;
    wp->charsLeft = static_cast<uint16_t>(wp->charsLeft - chosen->length);
    // The look-ahead lists were built for exactly this new position. Clearing the ahead fields
    // afterwards leaves one holder for them.
    wp->keptWordList = wp->aheadWordList;
    wp->keptClauseList = wp->aheadClauseList;
    wp->aheadWordList = nullptr;
    wp->aheadClauseList = nullptr;
    // A full stop writes out everything waiting; otherwise at most 15 clauses stay in the table
    // after a round.
    if (wp->position[-1] == kFullStopCode)
      FlushAll(wp);
    else if (wp->pendingCount > 15)
      FlushOldest(wp);
  }
  // Writes what still waits, or just releases it when the space has run out.
  FlushAll(wp);
  wp->flushOldest = nullptr;
  *wp->resultPtr = 0;
  // Counts the clauses actually written, so the value falls short of the given length when the
  // result filled up early.
  return static_cast<size_t>(wp->sjisPosition - wp->sjisReading);
}

}  // namespace kkc
