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
  ASSERT_EQ(NewFailedChecks().size(), 1u);
  EXPECT_NE(NewFailedChecks()[0].find("assertion failed: gJrecUsing[p - gJrecRoot] == 1"), std::string::npos);
  EXPECT_EQ(wp_->gJrecCount, 1);  // the second free changed nothing
  EXPECT_EQ(wp_->gJrecUsing[other - wp_->gJrecRoot], 1);

  // The last clause record freed twice: neither in use nor counted.
  ClauseRecord* c = NewClauseRecord(wp_.get());
  FreeClauseRecord(wp_.get(), c);
  FreeClauseRecord(wp_.get(), c);
  ASSERT_EQ(NewFailedChecks().size(), 3u);
  EXPECT_NE(NewFailedChecks()[1].find("gClrecUsing[p - gClrecRoot] == 1"), std::string::npos);
  EXPECT_NE(NewFailedChecks()[2].find("gClrecCount != 0"), std::string::npos);
  EXPECT_EQ(wp_->gClrecCount, 0);

  // A record from outside the pool.
  WordRecord foreign{};
  FreeWordRecord(wp_.get(), &foreign);
  ASSERT_EQ(NewFailedChecks().size(), 4u);
  EXPECT_NE(NewFailedChecks()[3].find("p - gJrecRoot < MaxJrecCount"), std::string::npos);
  EXPECT_EQ(wp_->gJrecCount, 1);
}

TEST_F(RecordPoolsTest, ReleasingAClauseListUncountsItsWordsSoThatTheWordsCanGo) {
  WordRecord* w = NewWordRecord(wp_.get());
  ClauseRecord* a = NewClauseRecord(wp_.get());
  ClauseRecord* b = NewClauseRecord(wp_.get());
  a->jnode = b->jnode = w;
  a->next = b;
  w->count = 2;
  wp_->wordList = w;
  wp_->clauseList = a;
  // A word still counted by a clause is reported when its list goes first.
  WordRecord* counted = NewWordRecord(wp_.get());
  counted->count = 1;
  ReleaseWordList(wp_.get(), counted);
  ASSERT_EQ(NewFailedChecks().size(), 1u);
  EXPECT_NE(NewFailedChecks()[0].find("p->count == 0"), std::string::npos);

  ReleaseRecords(wp_.get());
  EXPECT_EQ(w->count, 0);
  EXPECT_EQ(wp_->gClrecCount, 0);
  EXPECT_EQ(wp_->gJrecCount, 0);
  EXPECT_EQ(wp_->wordList, nullptr);
  EXPECT_EQ(wp_->clauseList, nullptr);
  EXPECT_EQ(NewFailedChecks().size(), 1u);

  // A clause without its word.
  ClauseRecord* orphan = NewClauseRecord(wp_.get());
  *orphan = {};
  ReleaseClauseList(wp_.get(), orphan);
  ASSERT_EQ(NewFailedChecks().size(), 2u);
  EXPECT_NE(NewFailedChecks()[1].find("p->jnode != nil"), std::string::npos);
  EXPECT_EQ(wp_->gClrecCount, 0);
}

}  // namespace
}  // namespace kkc_test
