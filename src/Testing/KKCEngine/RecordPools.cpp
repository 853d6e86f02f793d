/*
 * Hands out word and clause records from two fixed arrays in the work area, each with a mark per
 * record and a running count of those in use. AllocWord and AllocClause build on this: they take a
 * free record, or make room by flushing or by reusing a list's tail, and link it into a list kept
 * from longest to shortest. A word's count holds the clauses that point to it, so clauses have to
 * be released before their words.
 */
#include "Testing/KKCEngine/RecordPools.h"

#include <cstring>

#include "Testing/KKCEngine/KKCCheck.h"

namespace kkc {

WordRecord* NewWordRecord(WorkArea* wp) {
  if (wp->gJrecCount >= kMaxJrecCount) return nullptr;
  for (unsigned i = 0; i < kMaxJrecCount; ++i) {
    if (wp->gJrecUsing[i] == 0) {
      wp->gJrecUsing[i] = 1;
      ++wp->gJrecCount;
      // The record still has its former contents; AllocWord is what fills it.
      return &wp->gJrecRoot[i];
    }
  }
  return nullptr;
}

ClauseRecord* NewClauseRecord(WorkArea* wp) {
  if (wp->gClrecCount >= kMaxClrecCount) return nullptr;
  for (unsigned i = 0; i < kMaxClrecCount; ++i) {
    if (wp->gClrecUsing[i] == 0) {
      wp->gClrecUsing[i] = 1;
      ++wp->gClrecCount;
      return &wp->gClrecRoot[i];
    }
  }
  return nullptr;
}

void FreeWordRecord(WorkArea* wp, WordRecord* p) {
  if (p == nullptr) return;
  const WordRecord* const gJrecRoot = wp->gJrecRoot;
  const uint8_t* const gJrecUsing = wp->gJrecUsing;
  const unsigned gJrecCount = wp->gJrecCount;
  const unsigned MaxJrecCount = kMaxJrecCount;
  // Compared as addresses first, so that a foreign pointer is never indexed.
  const bool inPool = p >= gJrecRoot && p < gJrecRoot + MaxJrecCount;
  KKC_CHECK(inPool, "p - gJrecRoot < MaxJrecCount");
  if (!inPool) return;
  KKC_CHECK(gJrecUsing[p - gJrecRoot] == 1, "gJrecUsing[p - gJrecRoot] == 1");
  KKC_CHECK(gJrecCount != 0, "gJrecCount != 0");
  if (gJrecUsing[p - gJrecRoot] != 1 || gJrecCount == 0) return;
  // Only the mark and the count change. The record is not unlinked, so its list must be on the way
  // out or already without it.
  wp->gJrecUsing[p - gJrecRoot] = 0;
  --wp->gJrecCount;
}

void FreeClauseRecord(WorkArea* wp, ClauseRecord* p) {
  if (p == nullptr) return;
  const ClauseRecord* const gClrecRoot = wp->gClrecRoot;
  const uint8_t* const gClrecUsing = wp->gClrecUsing;
  const unsigned gClrecCount = wp->gClrecCount;
  const unsigned MaxClrecCount = kMaxClrecCount;
  const bool inPool = p >= gClrecRoot && p < gClrecRoot + MaxClrecCount;
  KKC_CHECK(inPool, "p - gClrecRoot < MaxClrecCount");
  if (!inPool) return;
  KKC_CHECK(gClrecUsing[p - gClrecRoot] == 1, "gClrecUsing[p - gClrecRoot] == 1");
  KKC_CHECK(gClrecCount != 0, "gClrecCount != 0");
  if (gClrecUsing[p - gClrecRoot] != 1 || gClrecCount == 0) return;
  wp->gClrecUsing[p - gClrecRoot] = 0;
  --wp->gClrecCount;
}

void ReleaseClauseList(WorkArea* wp, ClauseRecord* list) {
  // At most a pool's worth of records: a damaged list with a cycle ends.
  unsigned steps = 0;
  for (ClauseRecord* p = list; p != nullptr && steps < kMaxClrecCount; ++steps) {
    ClauseRecord* const next = p->next;
    KKC_CHECK(p->jnode != nullptr, "p->jnode != nil");
    if (p->jnode != nullptr) {
      KKC_CHECK(p->jnode->count != 0, "p->jnode->count != 0");
      if (p->jnode->count != 0) --p->jnode->count;
    }
    FreeClauseRecord(wp, p);
    p = next;
  }
}

void ReleaseWordList(WorkArea* wp, WordRecord* list) {
  unsigned steps = 0;
  for (WordRecord* p = list; p != nullptr && steps < kMaxJrecCount; ++steps) {
    WordRecord* const next = p->next;
    KKC_CHECK(p->count == 0, "p->count == 0");
    FreeWordRecord(wp, p);
    p = next;
  }
}

namespace {

inline constexpr uint8_t kPrefersLastClass = 0xBD;

// Retries as long as flushOldest reports success, and gives nil once it declines or is not set.
template <typename Record, typename NewRecord>
Record* TakeRecord(WorkArea* wp, NewRecord newRecord) {
  Record* r = newRecord(wp);
  while (r == nullptr && wp->flushOldest != nullptr && wp->flushOldest(wp)) r = newRecord(wp);
  return r;
}

// Unlinks and returns the last record of a list when `reusable` says so.
template <typename Record, typename Reusable>
Record* TakeShortest(Record** head, Reusable reusable) {
  if (*head == nullptr) return nullptr;
  Record** link = head;
  // The list runs from longest to shortest, so its last record is the shortest. On a cycle the
  // bound ends the walk with last->next still set, and nothing is reused.
  unsigned steps = 0;
  while ((*link)->next != nullptr && steps++ < 256) link = &(*link)->next;
  Record* last = *link;
  if (last->next != nullptr || !reusable(last)) return nullptr;
  *link = nullptr;
  return last;
}

}  // namespace

WordRecord* AllocWord(WorkArea* wp, unsigned length, const WordRecord* templ) {
  WordRecord* w = TakeRecord<WordRecord>(wp, NewWordRecord);
  if (w == nullptr) {
    // The template is spared because it is copied from below. A reused record stays marked in use,
    // so the pool's count does not change.
    w = TakeShortest(&wp->wordList, [&](const WordRecord* last) {
      return last->length < length && last->count == 0 && last != wp->walkWord && last != templ;
    });
    if (w == nullptr) return nullptr;
  }
  // Everything but length and next comes from the template, its clause count included.
  if (templ != nullptr)
    *w = *templ;
  else
    *w = {};
  w->length = static_cast<uint8_t>(length);
  // Equal lengths keep their order of arrival: a new 3 in 5, 3, 3, 1 goes behind the second 3.
  WordRecord** link = &wp->wordList;
  while (*link != nullptr && (*link)->length >= length) link = &(*link)->next;
  w->next = *link;
  *link = w;
  return w;
}

ClauseRecord* AllocClause(WorkArea* wp, unsigned length) {
  ClauseRecord* c = TakeRecord<ClauseRecord>(wp, NewClauseRecord);
  if (c == nullptr) {
    c = TakeShortest(&wp->clauseList, [&](const ClauseRecord* last) { return last->length < length; });
    if (c == nullptr) return nullptr;
    // The old clause has to leave its word's count before it is zeroed, or the word would stay
    // counted and could not be reused.
    if (c->jnode != nullptr && c->jnode->count != 0) --c->jnode->count;
  }
  *c = {};
  // The clause has no word yet. Whoever sets jnode must also raise that word's count, because
  // ReleaseClauseList lowers it.
  c->length = c->scoringLength = static_cast<uint8_t>(length);
  ClauseRecord** link = &wp->clauseList;
  // In 4, 3, 2 a new 3 goes behind the old 3, but in front of it when the old one's word has class
  // 0xBD.
  while (*link != nullptr && (*link)->length >= length &&
         !((*link)->length == length && (*link)->jnode != nullptr && (*link)->jnode->wordClass == kPrefersLastClass))
    link = &(*link)->next;
  c->next = *link;
  *link = c;
  return c;
}

void ReleaseAllRecords(WorkArea* wp) {
  // Marks, counts and list heads are reset together, so no list is walked and no clause uncounted;
  // record pointers held elsewhere are stale afterwards.
  std::memset(wp->gJrecUsing, 0, sizeof wp->gJrecUsing);
  std::memset(wp->gClrecUsing, 0, sizeof wp->gClrecUsing);
  wp->gJrecCount = wp->gClrecCount = 0;
  wp->wordList = wp->keptWordList = wp->aheadWordList = nullptr;
  wp->clauseList = wp->keptClauseList = wp->aheadClauseList = nullptr;
  for (WorkArea::Pending& p : wp->pending) p = {};
  wp->pendingCount = 0;
}

void ReleaseRecords(WorkArea* wp) {
  // Clauses go first: each lowers its word's count, which ReleaseWordList expects to be 0.
  ReleaseClauseList(wp, wp->clauseList);
  ReleaseWordList(wp, wp->wordList);
  wp->clauseList = nullptr;
  wp->wordList = nullptr;
  wp->keptClauseList = nullptr;
  wp->keptWordList = nullptr;
}

}  // namespace kkc
