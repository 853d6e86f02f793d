#include "Testing/KKCEngine/ClauseRecords.h"

#include <gtest/gtest.h>

#include "Testing/KKCEngine/DictionaryWriter.h"
#include "Testing/KKCEngine/RecordPools.h"
#include "Testing/KKCEngine/WordLookup.h"
#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

// A small grammar written by hand over the shared rows: nouns (class 1, right
// class 0xF7) take を; class 5 conjugates with the endings (stem) → 0xF9,
// し → 0x8F and する → 0x52; class 6 (reading runs) ends as 0xF7.
class ClauseRecordsTest : public KKCCoreTest {
 protected:
  void SetUp() override {
    KKCCoreTest::SetUp();
    tables_ = HandGrammar(extraRules_);
    Init();
  }

  struct Clause {
    unsigned length, rightClass, strength, extension, kind, wordLength;
    bool operator==(const Clause&) const = default;
  };
  std::vector<Clause> Clauses(const char* reading) {
    SetReading(KanaToInternal(reading));
    return Clauses();
  }
  std::vector<Clause> Clauses() {
    ReleaseRecords(wp_.get());
    SearchWords(wp_.get(), 3);
    BuildClauses(wp_.get());
    if (wp_->clauseList == nullptr) NoWordFallback(wp_.get());
    std::vector<Clause> out;
    for (const ClauseRecord* c = wp_->clauseList; c != nullptr; c = c->next)
      out.push_back({c->length, c->rightClass, c->strength, c->extension, c->clauseKind, c->jnode->length});
    return out;
  }
  std::vector<unsigned> WordLengths() {
    std::vector<unsigned> out;
    for (const WordRecord* w = wp_->wordList; w != nullptr; w = w->next) out.push_back(w->length);
    return out;
  }

  unsigned extraRules_ = 0;
};

TEST_F(ClauseRecordsTest, AWordTakesItsAncillaryWordsUpToABoundary) {
  EXPECT_EQ(Clauses("かんじを"), (std::vector<Clause>{{4, 0x02, 11, 0, 3, 3}}));
  // The words: かんじ of class 1 and of class 200 (converting admits it), かん.
  EXPECT_EQ(WordLengths(), (std::vector<unsigned>{3, 3, 2}));
  EXPECT_EQ(wp_->wordList->count, 1);
  EXPECT_EQ(wp_->wordList->next->wordClass, 200);
  // A run of punctuation ends the clause; 、 alone at depth 0 is strength 5.
  EXPECT_EQ(Clauses("かんじ、。"), (std::vector<Clause>{{5, 0xF6, 0, 0, 3, 3}, {3, 0xF7, 5, 0, 3, 3}}));
  EXPECT_EQ(Clauses("かんじ、"), (std::vector<Clause>{{4, 0xF6, 5, 0, 3, 3}, {3, 0xF7, 5, 0, 3, 3}}));
  // A prefixed word the prefix admits.
  EXPECT_EQ(Clauses("おちゃ"), (std::vector<Clause>{{3, 0xF7, 5, 0, 3, 3}}));
  EXPECT_EQ(wp_->wordList->prefix, 1);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(ClauseRecordsTest, SuffixesAndCounters) {
  SetReading(KanaToInternal("ほんにともなう"));
  ReleaseRecords(wp_.get());
  SearchWords(wp_.get(), 0);
  EXPECT_EQ(WordLengths(), (std::vector<unsigned>{7, 2, 2}));
  EXPECT_EQ(wp_->wordList->suffix, 14);  // the table's second entry, 13 bytes in
  EXPECT_EQ(SuffixEntry(wp_.get(), wp_->wordList)[1], 0x2D);

  // ３ほん: the number, and the number with its counter ほん (class 0x1D).
  SetReading({0x13, 0x88, 0xA0});
  ReleaseRecords(wp_.get());
  SearchWords(wp_.get(), 0);
  ASSERT_EQ(WordLengths(), (std::vector<unsigned>{3, 1}));
  const WordRecord* counted = wp_->wordList;
  EXPECT_EQ(counted->kind, 10);
  EXPECT_EQ(counted->wordClass, 0x1E);
  EXPECT_EQ(counted->numberLength, 1);
  EXPECT_EQ(counted->segment, 2);
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  wp_->dictionaries[0].getdic(&wp_->dictionaries[0], 2);
  EXPECT_EQ(wp_->segment[counted->recordOffset], 0x1D);
  EXPECT_EQ(wp_->segment[counted->endOffset], 0xFF);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(ClauseRecordsTest, AConjugatingWordEndsAfterEachEnding) {
  KanjiStringBuilder s;
  const uint8_t ben[] = {0x95, 0xD7, 0x8B, 0xAD};  // 勉強
  s.AddCharacter(ben, 2);
  s.AddCharacter(ben + 2, 2);
  const DictionaryBuild build = WriteDictionary({{KanaToInternal("べんきょう"), 5, s.Finish()}});
  ASSERT_EQ(build.error, "");
  dictionary_ = build.bytes;
  Init();
  EXPECT_EQ(Clauses("べんきょうする"), (std::vector<Clause>{{7, 0x52, 5, 2, 1, 5}, {5, 0xF9, 5, 0, 3, 5}}));
  EXPECT_EQ(Clauses("べんきょうし"), (std::vector<Clause>{{6, 0x8F, 5, 1, 1, 5}, {5, 0xF9, 5, 0, 3, 5}}));
  // Before を (a continuing character) し cannot end a clause, and 0x8F takes
  // no ancillary word here.
  EXPECT_EQ(Clauses("べんきょうしを"), (std::vector<Clause>{{5, 0xF9, 5, 0, 3, 5}}));
}

TEST_F(ClauseRecordsTest, WithoutAWordTheReadingBecomesARun) {
  // ぬ begins no word: the run grows until を can follow it.
  EXPECT_EQ(Clauses("ぬを"), (std::vector<Clause>{{2, 0x02, 11, 0, 3, 1}}));
  EXPECT_EQ(Clauses("ぬぬ"), (std::vector<Clause>{{2, 0xF7, 0, 0, 3, 2}}));
  EXPECT_EQ(Clauses("っか"), (std::vector<Clause>{{2, 0xF7, 0, 0, 3, 2}}));
  // Symbols and letters are one run, which takes what follows a symbol.
  SetReading({0x02, 0x02, 0x9F});  // ＃＃を
  EXPECT_EQ(Clauses(), (std::vector<Clause>{{3, 0x02, 11, 0, 3, 2}}));
  EXPECT_EQ(wp_->wordList->wordClass, 0x0C);
  SetReading({0x02, 0x1A});  // ＃Ａ
  EXPECT_EQ(Clauses(), (std::vector<Clause>{{2, 0xF7, 0, 0, 3, 2}}));
  EXPECT_TRUE(NewFailedChecks().empty());
}

class MatchStackTest : public ClauseRecordsTest {
 protected:
  void SetUp() override {
    extraRules_ = 40;
    ClauseRecordsTest::SetUp();
  }
};

TEST_F(MatchStackTest, MoreMatchesThanTheStackHoldsWriteNothingPastIt) {
  const std::vector<Clause> clauses = Clauses("かんじを");
  EXPECT_EQ(wp_->matchDepth, 32);
  // Every rule still made its clause for the first word.
  EXPECT_EQ(clauses.size(), 41u);
  for (unsigned i = 0; i < 32; ++i) EXPECT_EQ(wp_->matchStack[i].position, wp_->yomi + 3);
  EXPECT_TRUE(NewFailedChecks().empty());
}

}  // namespace
}  // namespace kkc_test
