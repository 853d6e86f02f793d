/*
 * Checks the two fixed pools of 128 records in the work area, one for words and one for clauses,
 * from the bare take and free calls up to the sorted lists built on them. Each clause points to a
 * word through jnode, and the word's count says how many clauses do so; that count decides whether
 * a word may be released or reused. The tests cover exhaustion, wrong frees, the order of release,
 * the order within lists, and what a full pool does to find room. Misuse is observed through the
 * failed checks logged since SetUp.
 */
#include "Testing/KKCEngine/RecordPools.h"

#include <gtest/gtest.h>

#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

class RecordPoolsTest : public KKCCoreTest {};

TEST_F(RecordPoolsTest, APoolGivesItsRecordsInOrderAndNilAfterThe128th) {
  std::vector<WordRecord*> words;
  for (unsigned i = 0; i < 128; ++i) {
    words.push_back(NewWordRecord(wp_.get()));
    // The lowest free slot is handed out, so on a fresh pool the i-th call returns slot i.
    ASSERT_EQ(words.back(), &wp_->gJrecRoot[i]);
  }
  EXPECT_EQ(NewWordRecord(wp_.get()), nullptr);
  EXPECT_EQ(wp_->gJrecCount, 128);
  // A freed record is the first free one again.
  FreeWordRecord(wp_.get(), words[40]);
  EXPECT_EQ(wp_->gJrecCount, 127);
  EXPECT_EQ(NewWordRecord(wp_.get()), words[40]);

  for (unsigned i = 0; i < 128; ++i) ASSERT_EQ(NewClauseRecord(wp_.get()), &wp_->gClrecRoot[i]);
  EXPECT_EQ(NewClauseRecord(wp_.get()), nullptr);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(RecordPoolsTest, FreeingNilDoesNothingAndAWrongFreeIsReportedAndIgnored) {
  FreeWordRecord(wp_.get(), nullptr);
  FreeClauseRecord(wp_.get(), nullptr);
  EXPECT_TRUE(NewFailedChecks().empty());

  WordRecord* w = NewWordRecord(wp_.get());
  WordRecord* other = NewWordRecord(wp_.get());
  FreeWordRecord(wp_.get(), w);
  FreeWordRecord(wp_.get(), w);
  // Only the in-use check fails here, because `other` keeps the pool's count at 1.
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 1u : 0u);
  if (kSimulatorBuild) {
    EXPECT_NE(NewFailedChecks()[0].find("assertion failed: gJrecUsing[p - gJrecRoot] == 1"), std::string::npos);
  }
  EXPECT_EQ(wp_->gJrecCount, 1);  // the second free changed nothing
  EXPECT_EQ(wp_->gJrecUsing[other - wp_->gJrecRoot], 1);

  // The last clause record freed twice: neither in use nor counted.
  ClauseRecord* c = NewClauseRecord(wp_.get());
  FreeClauseRecord(wp_.get(), c);
  FreeClauseRecord(wp_.get(), c);
  // Reports add up over the test, so the second clause free brought two: the slot is not in use
  // and, with no other clause taken, the count is already 0.
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 3u : 0u);
  if (kSimulatorBuild) {
    EXPECT_NE(NewFailedChecks()[1].find("gClrecUsing[p - gClrecRoot] == 1"), std::string::npos);
    EXPECT_NE(NewFailedChecks()[2].find("gClrecCount != 0"), std::string::npos);
  }
  // The count stays at 0 instead of wrapping below it.
  EXPECT_EQ(wp_->gClrecCount, 0);

  // A record from outside the pool.
  WordRecord foreign{};
  FreeWordRecord(wp_.get(), &foreign);
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 4u : 0u);
  if (kSimulatorBuild) {
    EXPECT_NE(NewFailedChecks()[3].find("p - gJrecRoot < MaxJrecCount"), std::string::npos);
  }
  EXPECT_EQ(wp_->gJrecCount, 1);
}

TEST_F(RecordPoolsTest, ReleasingAClauseListUncountsItsWordsSoThatTheWordsCanGo) {
  WordRecord* w = NewWordRecord(wp_.get());
  ClauseRecord* a = NewClauseRecord(wp_.get());
  ClauseRecord* b = NewClauseRecord(wp_.get());
  a->jnode = b->jnode = w;
  a->next = b;
  // Set by hand to match the two clauses that point to w; releasing each clause takes one off.
  w->count = 2;
  wp_->wordList = w;
  wp_->clauseList = a;
  // A word still counted by a clause is reported when its list goes first.
  WordRecord* counted = NewWordRecord(wp_.get());
  counted->count = 1;
  // This record is on no list of the work area, so it is released through its own pointer.
  ReleaseWordList(wp_.get(), counted);
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 1u : 0u);
  if (kSimulatorBuild) {
    EXPECT_NE(NewFailedChecks()[0].find("p->count == 0"), std::string::npos);
  }

  ReleaseRecords(wp_.get());
  EXPECT_EQ(w->count, 0);
  EXPECT_EQ(wp_->gClrecCount, 0);
  EXPECT_EQ(wp_->gJrecCount, 0);
  EXPECT_EQ(wp_->wordList, nullptr);
  EXPECT_EQ(wp_->clauseList, nullptr);
  // No new report, which shows that the clauses went first: had the words gone first, w would
  // still have had a count of 2 and failed the check.
  EXPECT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 1u : 0u);

  // A clause without its word.
  ClauseRecord* orphan = NewClauseRecord(wp_.get());
  *orphan = {};
  ReleaseClauseList(wp_.get(), orphan);
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 2u : 0u);
  if (kSimulatorBuild) {
    EXPECT_NE(NewFailedChecks()[1].find("p->jnode != nil"), std::string::npos);
  }
  // The orphan is reported, yet its record still goes back to the pool.
  EXPECT_EQ(wp_->gClrecCount, 0);
}

std::vector<unsigned> Lengths(const WordRecord* w) {
  std::vector<unsigned> lengths;
  for (; w != nullptr; w = w->next) lengths.push_back(w->length);
  return lengths;
}

TEST_F(RecordPoolsTest, AllocatedRecordsKeepTheirListsLongestFirst) {
  WordRecord* a = AllocWord(wp_.get(), 3, nullptr);
  WordRecord* b = AllocWord(wp_.get(), 5, nullptr);
  WordRecord templ{};
  templ.wordClass = 0x1E;
  templ.count = 0;
  // The template supplies the class but not the length: templ.length is 0, while c is listed with
  // length 3.
  WordRecord* c = AllocWord(wp_.get(), 3, &templ);
  WordRecord* d = AllocWord(wp_.get(), 5, nullptr);
  EXPECT_EQ(Lengths(wp_->wordList), (std::vector<unsigned>{5, 5, 3, 3}));
  EXPECT_EQ(wp_->wordList, b);
  EXPECT_EQ(b->next, d);  // after every record of equal length
  EXPECT_EQ(d->next, a);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->wordClass, 0x1E);

  // A clause goes before the clauses of its length whose word has class 0xBD.
  WordRecord* bd = AllocWord(wp_.get(), 1, nullptr);
  bd->wordClass = 0xBD;
  ClauseRecord* x = AllocClause(wp_.get(), 4);
  // The word must be attached before y is allocated, since y's place depends on the class of x's
  // word.
  x->jnode = bd;
  ClauseRecord* y = AllocClause(wp_.get(), 4);
  ClauseRecord* z = AllocClause(wp_.get(), 2);
  ClauseRecord* v = AllocClause(wp_.get(), 6);
  EXPECT_EQ(wp_->clauseList, v);
  EXPECT_EQ(v->next, y);
  EXPECT_EQ(y->next, x);
  EXPECT_EQ(x->next, z);
  EXPECT_EQ(z->length, 2);
  EXPECT_EQ(z->scoringLength, 2);
}

TEST_F(RecordPoolsTest, AFullPoolGivesUpItsShortestRecordToALongerOne) {
  // One record of length 3 and then 127 of length 2, so the list ends in a record of the shortest
  // length.
  for (unsigned i = 0; i < 128; ++i) ASSERT_NE(AllocWord(wp_.get(), 2 + (i == 0), nullptr), nullptr);
  WordRecord* shortest = wp_->wordList;
  while (shortest->next != nullptr) shortest = shortest->next;
  EXPECT_EQ(AllocWord(wp_.get(), 2, nullptr), nullptr);  // not longer than the shortest
  shortest->count = 1;
  EXPECT_EQ(AllocWord(wp_.get(), 4, nullptr), nullptr);  // a clause counts it
  shortest->count = 0;
  wp_->walkWord = shortest;
  EXPECT_EQ(AllocWord(wp_.get(), 4, nullptr), nullptr);  // a walk stands on it
  wp_->walkWord = nullptr;
  // With no count and no walk on it, the record is reused at once and, being longer than the 3 at
  // the head, moves to the front.
  EXPECT_EQ(AllocWord(wp_.get(), 4, nullptr), shortest);
  EXPECT_EQ(wp_->wordList, shortest);
  EXPECT_EQ(Lengths(wp_->wordList).size(), 128u);
  EXPECT_EQ(wp_->gJrecCount, 128);

  // Clauses: the reused clause's word no longer counts it.
  WordRecord* w = wp_->wordList->next;
  // Each clause adds one to the count of w, which ends at 128.
  for (unsigned i = 0; i < 128; ++i) {
    ClauseRecord* c = AllocClause(wp_.get(), 2);
    ASSERT_NE(c, nullptr);
    c->jnode = w;
    ++w->count;
  }
  EXPECT_EQ(AllocClause(wp_.get(), 2), nullptr);
  ClauseRecord* longer = AllocClause(wp_.get(), 3);
  ASSERT_NE(longer, nullptr);
  EXPECT_EQ(longer->jnode, nullptr);
  // The reused clause gave back its share, 128 - 1 = 127, and its own jnode was cleared.
  EXPECT_EQ(w->count, 127);
  EXPECT_EQ(wp_->clauseList, longer);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(RecordPoolsTest, AFullPoolFirstWritesOutPendingClauses) {
  // The hook below captures nothing, so what it shares with the test has to be static; `flushes`
  // is reset on entry because statics outlive a run.
  static int flushes;
  static WordRecord* toFree;
  flushes = 0;
  std::vector<WordRecord*> taken;
  // Taken straight from the pool, these records are on no list, so there is no shorter record to
  // give up and only the hook can make room.
  for (unsigned i = 0; i < 128; ++i) taken.push_back(NewWordRecord(wp_.get()));
  toFree = taken[7];
  // The pending clause written out frees a record; then nothing is pending.
  wp_->flushOldest = [](WorkArea* wp) {
    if (flushes++ > 0) return false;
    FreeWordRecord(wp, toFree);
    return true;
  };
  // Slot 7 is the only free one after the hook ran, and one successful call is enough.
  EXPECT_EQ(AllocWord(wp_.get(), 1, nullptr), taken[7]);
  EXPECT_EQ(flushes, 1);
  // The hook now returns false, and the one listed record has length 1, no shorter than the one
  // asked for.
  EXPECT_EQ(AllocWord(wp_.get(), 1, nullptr), nullptr);  // nothing left to write out, nothing shorter
  EXPECT_EQ(flushes, 2);
}

}  // namespace
}  // namespace kkc_test
