// The test site's test cards and their lists of tests in the booted image:
// a card whose memory suite lists {1, 2, 10005, 0} shows one row per
// entry, the row number and the test's name; touching a row runs that test
// through the test machine (10005 as test 5 allowed to leak, 0 nothing);
// the card runs its whole suite and counts its tests; RunAllTests takes
// each card's suite.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "TestSiteRoots.h"
#include "TestSiteWorld.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Platform/Board/SystemGlobals.h"
#include "TestSite/MemoryTestSuite.h"
#include "TestSite/SuiteListView.h"
#include "TestSite/TestCard.h"
#include "TestSite/TestForm.h"
#include "TestSite/TestListView.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace test_site {
namespace {


std::vector<uint32_t> ran;
std::vector<uint32_t> played;
uint32_t updates = 0;

class TestCardTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    ran.clear();
    played.clear();
    updates = 0;
    ClearRoots();
    ASSERT_TRUE(Alive(TestMachine_Working()));
    suite = Suite({1, 2, 10005, 0});
    card = Card(suite);
    view = ListOn(card);
  }

  static RAMReference Suite(const std::vector<uint32_t>& tests, bool destructive = false) {
    return MemorySuite(tests, destructive);
  }
  static RAMReference Card(RAMReference of, ClassNumber cardClass = kTestCardClass) {
    const NewViewableParameters none{0, {0, 0}};
    const RAMReference c = Root(Object_NewTransient(cardClass, HostWord(&none)));
    if (cardClass == kTestCardClass) WriteReferenceField(c, _TestCard_testSuite_fixedOffset_, of);
    return c;
  }
  // The list in its two columns: the row number (key 0), then the name.
  static RAMReference ListOn(RAMReference on) {
    const NewViewableParameters at{on.Value(), {0, 0}};
    const RAMReference v = Root(Object_NewTransient(kTestListViewClass, HostWord(&at)));
    Send(v, operation_SetColumnCount, Arguments(2u));
    Send(v, operation_SetColumnKey, Arguments(1u, 0u));
    Send(v, operation_SetColumnKey, Arguments(2u, operation_Name.Value()));
    return v;
  }
  static std::u16string Cell(RAMReference v, uint32_t column, uint32_t row) {
    const RAMReference text(Send(v, operation_CellValue, Arguments(column, row)));
    return Alive(text) ? TextCharacters(text) : u"(none)";
  }
  static std::u16string Characters(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }
  static void OnUser(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    EXPECT_TRUE(OnUserActor([&] { Send(receiver, operation, arguments); })) << "the run ended";
  }

  SwappedRoutine announce{"Announcement_Announce", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine retract{"Announcement_Retract", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine play{"Sound_PlaySound", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        played.push_back(Object_DirectID(RAMReference(uint32_t(s))).Value());
                        return 1;
                      }};
  SwappedRoutine runTest{"MemoryTestSuite_RunTest", [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                           ran.push_back(uint32_t(a.words[0]));
                           return 0;
                         }};
  RAMReference suite, card, view;
};

// Each row: the row number and ". " in the first column, whatever the
// entry; the entry's test name in the second, an entry above 10000 named
// as its test less 10000, an entry of 0 without a name.
TEST_F(TestCardTest, ARowShowsItsNumberAndItsTestsName) {
  struct Case {
    uint32_t row;
    const char* number;
    const char* name;
  };
  const Case cases[] = {
      {1, "1. ", "test basic moves"},
      {2, "2. ", "test basic copies"},
      {3, "3. ", "test moving nested object lists"},
      {4, "4. ", "(none)"},
  };
  EXPECT_EQ(Send(view, operation_RowCount), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Cell(view, 1, c.row), Characters(c.number));
    EXPECT_EQ(Cell(view, 2, c.row), Characters(c.name));
    EXPECT_GE(int32_t(Send(view, operation_RowHeight, Arguments(c.row))), 6656);
  }
  // The list keeps no selection.
  Send(view, operation_SetSelected, Arguments(suite.Value()));
  EXPECT_EQ(Send(view, operation_Selected), view.Value());

  // A column keyed by anything else is the package's mistake: reported,
  // and the number shown.
  const size_t checks = FailedChecksReported().size();
  Send(view, operation_SetColumnKey, Arguments(1u, operation_TestName.Value()));
  EXPECT_EQ(Cell(view, 1, 3), u"3. ");
  ASSERT_EQ(FailedChecksReported().size(), checks + 1);
  EXPECT_NE(FailedChecksReported().back().find("key == ((OperationNumber)0)"), std::string::npos);
}

// Touching a row runs its entry as the machine runs one test: 10005 as
// test 5 allowed to leak (noted as not leaking), with the touch sound
// first; an entry of 0 runs nothing and sounds nothing; a list on a card
// that is no test card has no suite and no rows.
TEST_F(TestCardTest, TouchingARowRunsItsTest) {
  struct Case {
    uint32_t row;
    std::vector<uint32_t> ran;
    size_t allowedToLeak;
  };
  const Case cases[] = {
      {3, {5}, 1},
      {1, {1}, 0},
      {4, {}, 0},
      {9, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ClearDebugLog();
    ran.clear(), played.clear();
    OnUser(view, operation_TouchedObject, Arguments(0u, 0u, 2u, c.row));
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(LinesWith("did not leak memory, but it is marked as being allowed to."), c.allowedToLeak);
    if (c.ran.empty()) {
      EXPECT_TRUE(played.empty());
      EXPECT_EQ(LinesWith("collecting garbage before running a suite of tests"), 0u);
    } else {
      ASSERT_FALSE(played.empty());
      EXPECT_EQ(played.front(), Object_DirectID(iTouchSound).Value());
    }
  }
  const RAMReference plain = ListOn(Card(nilObject, kCardClass));
  ran.clear(), played.clear();
  OnUser(plain, operation_TouchedObject, Arguments(0u, 0u, 2u, 1u));
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(Send(plain, operation_RowCount), 0u);
  EXPECT_EQ(Cell(plain, 1, 2), u"2. ");
  EXPECT_EQ(Cell(plain, 2, 2), u"(none)");
}

// Showing the card or its list asks the suite for its tests afresh, so a
// suite that lists what is installed shows it as it is now.
TEST_F(TestCardTest, ShowingACardOrItsListRefreshesTheSuite) {
  SwappedRoutine update{"TestSuite_UpdateTestsToRun", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                          ++updates;
                          return 0;
                        }};
  for (const RAMReference shown : {card, view}) {
    updates = 0;
    Send(shown, operation_AboutToShow);
    EXPECT_GE(updates, 1u) << (shown == card ? "the card" : "the list");
  }
  const RAMReference plain = ListOn(Card(nilObject, kCardClass));
  updates = 0;
  Send(plain, operation_AboutToShow);
  EXPECT_EQ(updates, 0u) << "no suite to ask";
}

// The card: its suite, its image in the list of cards, the number of its
// suite's tests, and a run of the whole suite; a card without a suite
// counts 0 and runs nothing.
TEST_F(TestCardTest, TheCardRunsItsSuiteAndCountsItsTests) {
  EXPECT_EQ(Send(card, operation_TestSuite), suite.Value());
  const RAMReference image(Send(card, operation_ListImage));
  EXPECT_EQ(image, iCarTuneup);
  EXPECT_TRUE(Alive(image) && Object_Implements(image, kImageClass));
  EXPECT_EQ(TextCharacters(RAMReference(Send(card, operation_NumberOfTests))), u"4");

  ClearDebugLog();
  OnUser(card, operation_RunTestsOnCard);
  EXPECT_EQ(ran, (std::vector<uint32_t>{1, 2, 5, 0}));
  EXPECT_EQ(LinesWith("running test: "), 4u);

  const RAMReference empty = Card(nilObject);
  EXPECT_EQ(Send(empty, operation_TestSuite), 0u);
  EXPECT_EQ(TextCharacters(RAMReference(Send(empty, operation_NumberOfTests))), u"0");
  ClearDebugLog();
  ran.clear();
  OnUser(empty, operation_RunTestsOnCard);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(LinesWith("collecting garbage before running a suite of tests"), 0u);
}

// RunAllTests takes each card's suite and leaves destructive ones and
// cards without a suite out.
TEST_F(TestCardTest, RunAllTestsTakesEachCardsSuite) {
  const RAMReference cards = Root(ObjectList_NewList());
  for (const RAMReference c : {Card(Suite({2, 3})), Card(Suite({7}, true)), Card(nilObject), Card(Suite({4}))})
    Send(cards, operation_AddLast, Arguments(c.Value()));
  const RAMReference saved = iTestCardList;
  iTestCardList = cards;
  OnUser(iTestMachine, operation_RunAllTests);
  iTestCardList = saved;
  EXPECT_EQ(ran, (std::vector<uint32_t>{2, 3, 4}));
}

// The test form shows the name of the card it lies on in its title field;
// a form on no card leaves the title as it is. Its getters answer its two
// fields.
TEST_F(TestCardTest, TheFormShowsItsCardsName) {
  const auto form = [this](RAMReference on, RAMReference title) {
    const NewViewableParameters at{on.Value(), {0, 0}};
    const RAMReference f = Root(Object_NewTransient(kTestFormClass, HostWord(&at)));
    WriteReferenceField(f, _TestForm_titleField_fixedOffset_, title);
    WriteReferenceField(f, _TestForm_testListView_fixedOffset_, view);
    return f;
  };
  const RAMReference name = Root(NewTextOfCharacters(u"Memory"));
  Send(card, operation_SetName, Arguments(name.Value()));
  struct Case {
    RAMReference on;
    const char16_t* shown;
  };
  const Case cases[] = {{card, u"Memory"}, {nilObject, u"old title"}};
  for (const Case& c : cases) {
    const RAMReference title = Root(NewTextOfCharacters(u"old title"));
    const RAMReference f = form(c.on, title);
    EXPECT_EQ(Send(f, operation_TitleField), title.Value());
    EXPECT_EQ(Send(f, operation_TestListView), view.Value());
    Send(f, operation_AboutToShow);
    EXPECT_EQ(TextCharacters(title), c.shown);
  }
}

// The list of test cards: rows at least 6656 high; showing it sorts the
// list it shows when that is a sorted list, and leaves any other list in
// its order.
TEST_F(TestCardTest, TheListOfCardsSortsASortedListWhenShown) {
  struct Case {
    ClassNumber listClass;
    std::u16string order;
  };
  const Case cases[] = {{kAlphabeticalListClass, u"abc"}, {kObjectListClass, u"bca"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listClass.Value());
    const RAMReference list = Root(Object_NewTransient(c.listClass, 0));
    for (const char16_t* item : {u"b", u"c", u"a"})
      Send(list, operation_AddLast, Arguments(Root(NewTextOfCharacters(item)).Value()));
    const NewViewableParameters at{card.Value(), {0, 0}};
    const RAMReference cards = Root(Object_NewTransient(kSuiteListViewClass, HostWord(&at)));
    Send(cards, operation_SetList, Arguments(list.Value()));
    EXPECT_GE(int32_t(Send(cards, operation_RowHeight, Arguments(1u))), 6656);
    Send(cards, operation_AboutToShow);
    std::u16string order;
    for (uint32_t i = 1; i <= 3; ++i) order += TextCharacters(RAMReference(Send(list, operation_At, Arguments(i))));
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
}  // namespace test_site
