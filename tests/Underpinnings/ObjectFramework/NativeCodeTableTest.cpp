// Entering system routines: a code word names one routine for good. A
// second routine for a word that holds one, or a word out of the system's
// range, is refused with a failed check that names the routines, and the
// table keeps what it held; the same routine entered again, as every boot
// does, is no collision.
#include "Underpinnings/ObjectFramework/NativeCode.h"

#include <gtest/gtest.h>

#include <string>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/RebootHarness.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

// Words of the paged part of the table, which no routine of the system uses.
constexpr CodeWord kFirstWord = SystemCode(0x00F0000);
constexpr CodeWord kSecondWord = SystemCode(0x00F0001);

ArgumentWord EnteredFirst(ArgumentWord, const ArgumentWords&, uint32_t) { return 11; }
ArgumentWord EnteredSecond(ArgumentWord, const ArgumentWords&, uint32_t) { return 22; }

uint32_t Answer(CodeWord code) { return uint32_t(NativeCodeTable::Call(code, 0, kNoArguments, 0)); }
// The form that tests the word before it reads a routine.
uint32_t AnswerTestingFirst(CodeWord code) {
  return uint32_t(NativeCodeTable::Call<false>(code, 0, kNoArguments, 0));
}

// The text of the failed check the log holds, empty when there is none.
std::string FailedCheck() {
  for (const std::string& line : DebugLogLines())
    if (line.find("assertion failed: ") != std::string::npos) return line;
  return {};
}

class NativeCodeTableTest : public ::testing::Test {
 protected:
  NativeCodeTableTest() {
    for (CodeWord code : {kFirstWord, kSecondWord}) NativeCodeTable::RegisterSystemRoutine(code, nullptr);
    ClearDebugLog();
  }
  ~NativeCodeTableTest() override {
    for (CodeWord code : {kFirstWord, kSecondWord}) NativeCodeTable::RegisterSystemRoutine(code, nullptr);
  }

  DebuggerOutputCapture quiet;  // the refusals are reported to the debugger too
};

TEST_F(NativeCodeTableTest, ASecondRoutineForATakenWordIsRefusedAndBothAreNamed) {
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredFirst));
  EXPECT_FALSE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredSecond));
  EXPECT_EQ(Answer(kFirstWord), 11u);
  if constexpr (kSimulatorBuild) {
    std::string check = FailedCheck();
    EXPECT_NE(check.find("EnteredFirst"), std::string::npos) << check;
    EXPECT_NE(check.find("EnteredSecond"), std::string::npos) << check;
    EXPECT_NE(check.find("0x100F0000"), std::string::npos) << check;
  } else {
    EXPECT_TRUE(FailedCheck().empty());
  }

  // Entered again it is no collision; a cleared word takes another routine.
  ClearDebugLog();
  EXPECT_TRUE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredFirst));
  EXPECT_TRUE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, nullptr));
  EXPECT_TRUE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredSecond));
  EXPECT_EQ(Answer(kFirstWord), 22u);
  EXPECT_TRUE(FailedCheck().empty()) << FailedCheck();
}

TEST_F(NativeCodeTableTest, WordsOutsideTheSystemRangeAreRefusedAndNamed) {
  const struct {
    CodeWord code;
    const char* text;
  } cases[] = {
      {kFirstPackageCode, "0x00010000"},  // package code: bit 28 clear
      {0x00000004, "0x00000004"},
      {kSystemCodeBit | (1u << 29) | 5, "0x30000005"},  // a bit above the index
      {0xF0000000, "0xF0000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ClearDebugLog();
    // The entry the word's low bits would index if the word were taken as system code.
    const CodeWord lowBits = SystemCode(c.code & (kSystemRoutineCapacity - 1));
    const NativeRoutine before = NativeCodeTable::Routine(lowBits);
    EXPECT_FALSE(NativeCodeTable::RegisterSystemRoutine(c.code, &EnteredSecond));
    EXPECT_NE(NativeCodeTable::Routine(c.code), &EnteredSecond);
    EXPECT_EQ(NativeCodeTable::Routine(lowBits), before);
    if constexpr (kSimulatorBuild) {
      std::string check = FailedCheck();
      EXPECT_NE(check.find(c.text), std::string::npos) << check;
      EXPECT_NE(check.find("EnteredSecond"), std::string::npos) << check;
      EXPECT_NE(check.find("out of range"), std::string::npos) << check;
    }
  }
}

ArgumentWord EnteredThird(ArgumentWord, const ArgumentWords&, uint32_t) { return 33; }
ArgumentWord CountedFallback(ArgumentWord, const ArgumentWords&, uint32_t) { return 99; }

// Call runs the routine Routine answers for every kind of code word: the
// first 4096 system words, the paged ones, package words in use; and every
// word that names none (a package word reserved but not entered, one past
// those in use, a word below the package range, system words not entered or
// with bits above the index) runs the fallback.
TEST_F(NativeCodeTableTest, CallRunsTheRoutineOfEveryKindOfWord) {
  const NativeRoutine fallback = NativeCodeTable::Routine(0);
  const CodeWord direct = SystemCode(kDirectSystemRoutines - 1);
  ASSERT_EQ(NativeCodeTable::Routine(direct), NativeCodeTable::Routine(kSecondWord)) << "the last direct word is taken";
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(direct, &EnteredThird));
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredFirst));
  const CodeWord package = NativeCodeTable::AllocatePackageCodeRange(2);
  ASSERT_NE(package, 0u);
  NativeCodeTable::RegisterPackageRoutine(package, &EnteredSecond);
  NativeCodeTable::SetFallbackRoutine(&CountedFallback);
  const struct {
    const char* what;
    CodeWord code;
    uint32_t answer;
  } cases[] = {
      {"direct system word", direct, 33},
      {"paged system word", kFirstWord, 11},
      {"package word in use", package, 22},
      {"package word not entered", package + 1, 99},
      {"package word past those in use", package + 2, 99},
      {"word below the package range", kFirstPackageCode - 1, 99},
      {"paged system word not entered", kSecondWord, 99},
      {"system word with a bit above the index", kFirstWord | (1u << 29), 99},
      // Its low 12 bits name the entered direct word.
      {"paged word not entered, low bits of a direct one", kFirstWord | (kDirectSystemRoutines - 1), 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Answer(c.code), c.answer);
    EXPECT_EQ(AnswerTestingFirst(c.code), c.answer);
    EXPECT_EQ(NativeCodeTable::Routine(c.code)(0, kNoArguments, 0), c.answer);
  }
  NativeCodeTable::SetFallbackRoutine(fallback);
  NativeCodeTable::ReleasePackageCodeRange(package, 2);
  NativeCodeTable::RegisterSystemRoutine(direct, nullptr);
}

// The package range's edge words, with every package word given out: the
// first and the last run their routines; one past the last, and the word
// below the first, run the fallback, and no further word is given out.
TEST_F(NativeCodeTableTest, ThePackageRangesEdgeWordsRunTheirRoutinesAndOnePastRunsTheFallback) {
  const NativeRoutine fallback = NativeCodeTable::Routine(0);
  const CodeWord first = NativeCodeTable::AllocatePackageCodeRange(1);
  ASSERT_EQ(first, kFirstPackageCode) << "a package word is still in use";
  const CodeWord rest = NativeCodeTable::AllocatePackageCodeRange(kPackageRoutineCapacity - 1);
  ASSERT_EQ(rest, kFirstPackageCode + 1);
  const CodeWord last = kFirstPackageCode + kPackageRoutineCapacity - 1;
  NativeCodeTable::RegisterPackageRoutine(first, &EnteredFirst);
  NativeCodeTable::RegisterPackageRoutine(last, &EnteredSecond);
  NativeCodeTable::RegisterPackageRoutine(last + 1, &EnteredThird);  // outside the range: not entered
  NativeCodeTable::SetFallbackRoutine(&CountedFallback);
  EXPECT_EQ(NativeCodeTable::AllocatePackageCodeRange(1), 0u);
  const struct {
    const char* what;
    CodeWord code;
    uint32_t answer;
  } cases[] = {
      {"first package word", first, 11},
      {"second package word, not entered", first + 1, 99},
      {"last package word", last, 22},
      {"one past the last", last + 1, 99},
      {"word below the first", first - 1, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Answer(c.code), c.answer);
    EXPECT_EQ(AnswerTestingFirst(c.code), c.answer);
    EXPECT_EQ(NativeCodeTable::Routine(c.code)(0, kNoArguments, 0), c.answer);
  }
  NativeCodeTable::SetFallbackRoutine(fallback);
  NativeCodeTable::ReleasePackageCodeRange(rest, kPackageRoutineCapacity - 1);
  NativeCodeTable::ReleasePackageCodeRange(first, 1);
  EXPECT_EQ(NativeCodeTable::AllocatePackageCodeRange(1), kFirstPackageCode) << "the ranges are taken back";
  NativeCodeTable::ReleasePackageCodeRange(kFirstPackageCode, 1);
}

// A package word runs its routine only while its range is in use. A word a
// whole table above one in use, and the system word whose package index is
// one in use, run the fallback; so do the words of a range given back, the
// earlier of two (which stays reserved) and then the last.
TEST_F(NativeCodeTableTest, OnlyTheWordsOfPackageRangesInUseRunTheirRoutines) {
  const NativeRoutine fallback = NativeCodeTable::Routine(0);
  const CodeWord earlier = NativeCodeTable::AllocatePackageCodeRange(2);
  ASSERT_NE(earlier, 0u);
  const CodeWord last = NativeCodeTable::AllocatePackageCodeRange(1);
  ASSERT_EQ(last, earlier + 2);
  const CodeWord systemOverLast = SystemCode(last);  // a paged word: the last index, 256 tables up
  ASSERT_EQ(NativeCodeTable::Routine(systemOverLast), NativeCodeTable::Routine(kSecondWord)) << "the word is taken";
  NativeCodeTable::RegisterPackageRoutine(earlier, &EnteredFirst);
  NativeCodeTable::RegisterPackageRoutine(last, &EnteredSecond);
  NativeCodeTable::SetFallbackRoutine(&CountedFallback);
  const struct {
    const char* what;
    CodeWord code;
    uint32_t answer;
  } bothInUse[] = {
      {"earlier word", earlier, 11},
      {"earlier word, not entered", earlier + 1, 99},
      {"last word", last, 22},
      {"one past the last", last + 1, 99},
      {"a table above the earlier word", earlier + kPackageRoutineCapacity, 99},
      {"a table above the last word", last + kPackageRoutineCapacity, 99},
      {"system word over the last", systemOverLast, 99},
  }, earlierGivenBack[] = {
      {"earlier word", earlier, 99},
      {"last word", last, 22},
      {"a table above the last word", last + kPackageRoutineCapacity, 99},
  }, bothGivenBack[] = {
      {"earlier word", earlier, 99},
      {"last word", last, 99},
      {"a table above the last word", last + kPackageRoutineCapacity, 99},
      {"system word over the last", systemOverLast, 99},
  };
  auto expectAnswers = [](const char* when, const auto& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(when) + ": " + c.what);
      EXPECT_EQ(Answer(c.code), c.answer);
      EXPECT_EQ(AnswerTestingFirst(c.code), c.answer);
      EXPECT_EQ(NativeCodeTable::Routine(c.code)(0, kNoArguments, 0), c.answer);
    }
  };
  expectAnswers("both ranges in use", bothInUse);
  NativeCodeTable::ReleasePackageCodeRange(earlier, 2);
  expectAnswers("the earlier range given back", earlierGivenBack);
  NativeCodeTable::ReleasePackageCodeRange(last, 1);
  expectAnswers("both given back", bothGivenBack);
  NativeCodeTable::SetFallbackRoutine(fallback);
  // The earlier range, now the last one reserved, is taken back whole.
  NativeCodeTable::ReleasePackageCodeRange(earlier, 2);
  EXPECT_EQ(NativeCodeTable::AllocatePackageCodeRange(1), earlier) << "the ranges are taken back";
  NativeCodeTable::ReleasePackageCodeRange(earlier, 1);
}

// A colliding pair is refused; then the world restarts, and the boot enters
// its routines and the dispatcher's again: none of that is refused, and the
// word keeps the routine it had.
TEST_F(NativeCodeTableTest, RoutinesEnteredAgainByEveryBootAreNoCollision) {
  ClassWorldFixture world;
  RAMReference listObject = classList;
  RAMReference directObject = directDispatchObjectList;
  auto boot = [&] {
    ClassWorldFixture::RestartDispatcher(listObject, directObject);
    NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredFirst);
  };
  boot();
  EXPECT_FALSE(NativeCodeTable::RegisterSystemRoutine(kFirstWord, &EnteredSecond));
  EXPECT_EQ(FailedCheck().empty(), !kSimulatorBuild);

  ClearDebugLog();
  Board::RebootHarness harness(boot);
  harness.Reboot();
  harness.Reboot();
  EXPECT_EQ(harness.BootCount(), 2u);
  EXPECT_TRUE(FailedCheck().empty()) << FailedCheck();
  EXPECT_EQ(Answer(kFirstWord), 11u);
}

}  // namespace

// Names bind the system image's methods: several names may share a code
// word, a name entered again by the next boot is no collision, and a name
// that already names another word keeps it.
TEST_F(NativeCodeTableTest, ARoutineNameNamesOneCodeWord) {
  ASSERT_TRUE(NativeCodeTable::RegisterRoutineName("TestList_Count", kFirstWord));
  ASSERT_TRUE(NativeCodeTable::RegisterRoutineName("TestDenseList_Count", kFirstWord));
  EXPECT_TRUE(NativeCodeTable::RegisterRoutineName("TestList_Count", kFirstWord));
  EXPECT_TRUE(FailedCheck().empty()) << FailedCheck();

  EXPECT_FALSE(NativeCodeTable::RegisterRoutineName("TestList_Count", kSecondWord));
  const auto& names = NativeCodeTable::RoutineNames();
  EXPECT_EQ(names.at("TestList_Count"), kFirstWord);
  EXPECT_EQ(names.at("TestDenseList_Count"), kFirstWord);
  if constexpr (kSimulatorBuild) {
    std::string check = FailedCheck();
    EXPECT_NE(check.find("TestList_Count"), std::string::npos) << check;
    EXPECT_NE(check.find("0x100F0000, not 0x100F0001"), std::string::npos) << check;
  }
}

// A routine entered by name alone takes the named range's next word and
// keeps it: entered again (a restart enters every name again) it keeps its
// word, another routine under the name is refused, and once the range is
// used up a new name is refused with a failed check, the table as it was.
TEST_F(NativeCodeTableTest, ARoutineEnteredByNameAloneTakesTheNextNamedWordAndKeepsIt) {
  const CodeWord first = NativeCodeTable::RegisterNamedRoutine("TestNamed_First", &EnteredFirst);
  const CodeWord second = NativeCodeTable::RegisterNamedRoutine("TestNamed_Second", &EnteredSecond);
  ASSERT_GE(first, kFirstNamedRoutineCode);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(NativeCodeTable::CodeWordOfName("TestNamed_First"), first);
  EXPECT_EQ(NativeCodeTable::CodeWordOfName("TestNamed_Second"), second);
  EXPECT_EQ(NativeCodeTable::CodeWordOfName("TestNamed_Never"), 0u);
  EXPECT_EQ(Answer(first), 11u);
  EXPECT_EQ(Answer(second), 22u);

  EXPECT_EQ(NativeCodeTable::RegisterNamedRoutine("TestNamed_First", &EnteredFirst), first) << "a restart";
  EXPECT_TRUE(FailedCheck().empty()) << FailedCheck();
  EXPECT_EQ(NativeCodeTable::RegisterNamedRoutine("TestNamed_First", &EnteredSecond), 0u);
  EXPECT_EQ(Answer(first), 11u);
  EXPECT_EQ(FailedCheck().empty(), !kSimulatorBuild);

  ClearDebugLog();
  CodeWord last = second;
  uint32_t entered = 2;
  for (; entered <= kNamedRoutineCapacity; ++entered) {
    const std::string name = "TestNamed_" + std::to_string(entered);
    const CodeWord code = NativeCodeTable::RegisterNamedRoutine(name.c_str(), &EnteredFirst);
    if (code == 0) break;
    EXPECT_EQ(code, last + 1) << name;
    last = code;
  }
  EXPECT_EQ(last, kFirstNamedRoutineCode + kNamedRoutineCapacity - 1) << "the range's last word";
  EXPECT_LE(entered, kNamedRoutineCapacity);
  EXPECT_EQ(NativeCodeTable::CodeWordOfName("TestNamed_" + std::to_string(entered)), 0u);
  if constexpr (kSimulatorBuild) {
    const std::string check = FailedCheck();
    EXPECT_NE(check.find("used up"), std::string::npos) << check;
  }
  EXPECT_EQ(Answer(first), 11u);
}
