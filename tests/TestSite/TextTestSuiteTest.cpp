// The text suite of the booted image: its names; the whole suite through
// the test machine without a failed check; the locale-only tests doing
// nothing elsewhere; the checks firing when the site's sort order is
// swapped for the system's; the shuffle of the sorting tests; and the
// site's sort order, case converter and storage sizes the tests rely on,
// pinned here directly so that a fault shows which of them broke.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SuiteRunning.h"
#include "TestSiteRoots.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Runtime/System/SystemLocale.h"
#include "TestSite/TextTestSuite.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Random.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace test_site {
namespace {

const char16_t* localeCode = nullptr;

class TextTestSuiteTest : public SuiteRunWorld {
 protected:
  void SetUp() override {
    SuiteRunWorld::SetUp();
    if (IsSkipped()) return;
    ClearRoots();
    saved() = locale.Saved();
    savedLocale = iSystemLocale;
    if (!Alive(iSystemLocale)) iSystemLocale = Root(Object_NewTransient(kSystemLocaleClass, 0));
    localeCode = nullptr;
    ASSERT_TRUE(Alive(iTextTestSuite) && Object_Implements(iTextTestSuite, kTextTestSuiteClass));
    ASSERT_TRUE(Alive(iTestTextComparison) && Alive(iTestCaseConverter));
  }
  void TearDown() override {
    if (!IsSkipped()) iSystemLocale = savedLocale;
    localeCode = nullptr;
    SuiteRunWorld::TearDown();
  }
  RAMReference savedLocale;

  static std::u16string Comparable(const char16_t* text) {
    const RAMReference saved = iDefaultSortOrder;
    iDefaultSortOrder = iTestTextComparison;
    const RAMReference made = HasText_MakeComparable(Root(NewTextOfCharacters(text)));
    iDefaultSortOrder = saved;
    return made.IsNil() ? u"" : TextCharacters(made);
  }
  static int16_t Compare(const char16_t* a, const char16_t* b) {
    return int16_t(Send(iTestTextComparison, kCompareTextBySortOrderOperation,
                        Arguments(Root(NewTextOfCharacters(a)).Value(), Root(NewTextOfCharacters(b)).Value())));
  }

  SwappedRoutine locale{"SystemLocale_ISO3166CountryCode", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                          if (localeCode != nullptr) return NewTextOfCharacters(localeCode).Value();
                          return saved()(s, a, c);
                        }};
  static NativeRoutine& saved() {
    static NativeRoutine routine = nullptr;
    return routine;
  }
};

TEST_F(TextTestSuiteTest, SeventeenTestsAreNamedAndOthersAreNotTests) {
  const char16_t* const names[] = {u"test sorting empty text objects",
                                   u"test sorting consistency",
                                   u"test sorting with system text comparison",
                                   u"test performance of binary sorting in system",
                                   u"test performance of binary sorting in package",
                                   u"test performance of system text sorting in package",
                                   u"test case sensitivity of finding",
                                   u"test prefix text finding",
                                   u"test system text comparison finding",
                                   u"test Orvik 8-bit conversion",
                                   u"test JIS conversion",
                                   u"test ASCII conversion with loose mappings",
                                   u"test Japanese sorting",
                                   u"test French sorting",
                                   u"test uppercasing",
                                   u"test making comparable",
                                   u"test cleaning up text objects"};
  for (uint32_t n = 1; n <= 17; ++n)
    EXPECT_EQ(TextCharacters(RAMReference(Send(iTextTestSuite, operation_TestName, Arguments(n)))), names[n - 1]) << n;
  for (const uint32_t n : {0u, 18u}) {
    EXPECT_EQ(Send(iTextTestSuite, operation_TestName, Arguments(n)), 0u) << n;
    EXPECT_TRUE(OnUserActor([&] { Send(iTextTestSuite, operation_RunTest, Arguments(n)); }));
  }
  EXPECT_TRUE(NewChecks().empty());
  std::vector<uint32_t> tests;
  const RAMReference list = ReadReferenceField(iTextTestSuite, _TestSuite_testsToRun_fixedOffset_);
  for (uint32_t i = 1; i <= Send(list, operation_Count); ++i) tests.push_back(Send(list, operation_IntegerAt, Arguments(i)));
  EXPECT_EQ(tests, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

// The whole suite runs without a failed check and leaks nothing.
TEST_F(TextTestSuiteTest, TheWholeSuitePassesInTheUSLocale) {
  localeCode = u"US";
  RunSuite(iTextTestSuite);
  for (const std::string& check : NewChecks()) ADD_FAILURE() << check;
  EXPECT_EQ(TestsRun().size(), 17u);
  ExpectClean();
}

// Each test on its own, so that a failure names its test.
TEST_F(TextTestSuiteTest, EachTestPassesOnItsOwn) {
  localeCode = u"US";
  for (uint32_t n = 1; n <= 17; ++n) {
    const size_t before = FailedChecksReported().size();
    RunOne(iTextTestSuite, n);
    const std::vector<std::string>& all = FailedChecksReported();
    for (size_t i = before; i < all.size(); ++i) ADD_FAILURE() << "test " << n << ": " << all[i];
  }
}

// Outside their locales the Japanese and French tests (and the JIS test)
// check nothing.
TEST_F(TextTestSuiteTest, LocaleTestsDoNothingElsewhere) {
  for (const char16_t* code : {u"US", u"FR", u"JP", u"jp"}) {
    localeCode = code;
    const std::u16string c = code;
    for (const uint32_t n : {11u, 13u, 14u}) {
      const bool runs = (n == 14 && c == u"FR") || (n != 14 && c == u"JP");
      if (runs) continue;
      const size_t before = FailedChecksReported().size();
      RunOne(iTextTestSuite, n);
      EXPECT_EQ(FailedChecksReported().size(), before) << "test " << n << " in " << std::string(c.begin(), c.end());
    }
  }
}

// With the system's sort order in place of the site's the sorting,
// finding and comparable-form checks fire: they test the order, not just
// run it.
TEST_F(TextTestSuiteTest, TheChecksFireWithAnotherSortOrder) {
  const RAMReference site = iTestTextComparison;
  iTestTextComparison = iDefaultSortOrder;
  struct Case {
    uint32_t test;
    const char* check;
  };
  for (const Case c : {Case{3, "ElementAt(iSortingTestResults, i)"}, Case{9, "expectedStart == answerRange.start"},
                        Case{16, "IsTextIdentical(MakeComparable(line), comparableLine)"}}) {
    const size_t before = NewChecksWith(c.check);
    RunOne(iTextTestSuite, c.test);
    EXPECT_GT(NewChecksWith(c.check), before) << "test " << c.test;
  }
  iTestTextComparison = site;
}

// The shuffle: two elements end as they began, fewer than two draw nothing,
// more keep every element.
TEST_F(TextTestSuiteTest, ScrambleListSwapsEachPositionWithAnother) {
  struct Case {
    uint32_t count;
    bool draws;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{20, true}}) {
    const RAMReference list = Root(Object_NewTransient(kObjectListClass, 0));
    std::vector<uint32_t> before;
    for (uint32_t i = 0; i < c.count; ++i) {
      const RAMReference entry = Root(NewTextOfCharacters(std::u16string(1, char16_t(u'a' + i))));
      Send(list, operation_AddLast, Arguments(entry.Value()));
      before.push_back(entry.Value());
    }
    ReseedRandom(7);
    ScrambleList(list);
    EXPECT_EQ(gRandSeed != 7, c.draws) << c.count;
    std::vector<uint32_t> after;
    for (uint32_t i = 1; i <= c.count; ++i) after.push_back(Send(list, operation_At, Arguments(i)));
    if (c.count <= 2) {
      EXPECT_EQ(after, before) << c.count;
    }
    std::vector<uint32_t> sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore) << c.count;
    if (c.count == 20) {
      EXPECT_NE(after, before);
    }
  }
}

// The site's sort order: "ch" a letter after c, ö as oe, accents from the
// end, a hyphen ignorable at the third level, letters before digits and
// punctuation.
TEST_F(TextTestSuiteTest, TheSiteSortOrderComparesAsTheSortingDataSays) {
  struct Case {
    const char16_t *a, *b;
    int16_t expected;
  };
  for (const Case c : {Case{u"", u"-", -1}, Case{u"bidi", u"bi-di", -3}, Case{u"c\u00f4te", u"cot\u00e9", -2},
                       Case{u"cot\u00e9", u"c\u00f4t\u00e9", -2}, Case{u"Czech", u"China", -1},
                       Case{u"G\u00f6tzen", u"Gott", -1}, Case{u"Goethe", u"G\u00f6tter", -1},
                       Case{u"zebra", u"1", -1}, Case{u"9", u".", -1}, Case{u"...", u"~", -1},
                       Case{u"China", u"Czech", 1}, Case{u"Abc", u"Abc", 0}})
    EXPECT_EQ(Compare(c.a, c.b), c.expected) << std::string(c.a, c.a + std::char_traits<char16_t>::length(c.a));
  struct Form {
    const char16_t *text, *comparable;
  };
  for (const Form f : {Form{u"China", u"china"}, Form{u"G\u00f6tter", u"goetter"}, Form{u"bi-di", u"bidi"},
                       Form{u"Vintu Eight-Digit-Hex-Numeral123", u"vintu eightdigithexnumeral123"},
                       Form{u"...", u"..."}, Form{u"-", u""}})
    EXPECT_EQ(Comparable(f.text), f.comparable);
}

// The sizes test 17 expects of a text's stored form, step by step.
TEST_F(TextTestSuiteTest, ATextsStorageStaysCompactThroughStyleEdits) {
  const RAMReference text = Root(NewText());
  EXPECT_EQ(Object_ExtraSize(text), 256u);
  AppendLiteral(text, "012345678");
  EXPECT_EQ(Object_ExtraSize(text), 256u);
  std::vector<uint32_t> sizes;
  const auto mark = [&](uint32_t start, uint32_t length, RAMReference style) {
    const TextRange range{start, length};
    Text_MarkTextRange(text, &range, style);
    sizes.push_back(Object_ExtraSize(text));
  };
  mark(0, 3, iBook10);
  mark(6, 3, iBook14);
  mark(3, 3, iBook14);
  mark(2, 4, iBook8);
  mark(6, 3, iBook18);
  mark(2, 4, iBook14);
  mark(6, 3, iBook8);
  EXPECT_EQ(sizes, (std::vector<uint32_t>{15, 20, 19, 24, 28, 28, 24}));
}

}  // namespace
}  // namespace test_site
