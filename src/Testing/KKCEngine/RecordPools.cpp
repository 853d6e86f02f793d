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

void ReleaseRecords(WorkArea* wp) {
  ReleaseClauseList(wp, wp->clauseList);
  ReleaseWordList(wp, wp->wordList);
  wp->clauseList = nullptr;
  wp->wordList = nullptr;
  wp->keptClauseList = nullptr;
  wp->keptWordList = nullptr;
}

}  // namespace kkc
