// The simple code package's button in the booted image: a touch grows it
// by 0x2500 by 0x1700 dots, each cut to its superview's size (a button that
// fills its superview keeps its size), and answers what the inherited
// touch answers; the text sorting package's list shuffles and adds entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestSiteWorld.h"
#include "TestSiteRoots.h"
#include "Input/TouchInput.h"
#include "Input/InputQueue.h"
#include "TestSite/PushMeButton.h"
#include "TestSite/ScrambleAlphaList.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Utilities/Random.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

namespace test_site {
namespace {

// Checks two test-site classes by sending them operations in the booted image and reading back the
// results. Each touch case builds a fresh superview and button, sends one touch, then reads the
// size through SizeOf. The list cases compare object references before and after a scramble, with
// the random seed showing whether a number was drawn. Objects the tests make are passed to Root,
// and SetUp calls ClearRoots before each test.
class PushMeButtonTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    // A skip in the base SetUp only leaves that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    ClearRoots();
  }
  static Dot SizeOf(RAMReference view) {
    Dot size{0, 0};
    // The view writes its size through the pointer passed here; the zeros stay if nothing is
    // written.
    Send(view, operation_ContentSize, Arguments(HostWord(&size)));
    return size;
  }
};

TEST_F(PushMeButtonTest, ATouchGrowsTheButtonWithinItsSuperview) {
  struct Case {
    Dot own, room, grown;
  };
  // Growth alone gives 0x1000 + 0x2500 = 0x3500 by 0x800 + 0x1700 = 0x1F00. The second case cuts
  // only the width to 0x3000, the third only the height to 0x1800; in the last, 0x6500 by 0x3700
  // is cut back to 0x4000 by 0x2000.
  for (const Case c : {Case{{0x1000, 0x800}, {0x10000, 0x8000}, {0x3500, 0x1F00}},
                       Case{{0x1000, 0x800}, {0x3000, 0x8000}, {0x3000, 0x1F00}},
                       Case{{0x1000, 0x800}, {0x10000, 0x1800}, {0x3500, 0x1800}},
                       Case{{0x4000, 0x2000}, {0x4000, 0x2000}, {0x4000, 0x2000}}}) {
    const NewViewableParameters top{0, {0, 0}};
    const RAMReference superview = Root(Object_NewTransient(kViewableClass, HostWord(&top)));
    Viewable_SetContentSize(superview, c.room);
    const NewStampParameters parameters{0, superview.Value(), {0, 0}};
    const RAMReference button = Root(Object_NewTransient(kPushMeButtonClass, HostWord(&parameters)));
    Send(button, operation_SetContentSize, Arguments(HostWord(&c.own)));
    const TouchInputParameters touch{0, {0, 0}, 0, 1};
    const RAMReference input = Root(Object_NewTransient(kTouchInputClass, HostWord(&touch)));
    uint32_t answer = 0;
    EXPECT_TRUE(OnUserActor([&] { answer = Send(button, operation_Touch, Arguments(input.Value())); }));
    EXPECT_EQ(answer, button.Value()) << "the inherited touch's answer";
    const Dot size = SizeOf(button);
    EXPECT_EQ(size.h, c.grown.h) << c.room.h;
    EXPECT_EQ(size.v, c.grown.v) << c.room.v;
  }
}

TEST_F(PushMeButtonTest, AScrambleListShufflesAndAddsEntriesAtItsFront) {
  struct Case {
    uint32_t count;
    bool draws;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{5, true}}) {
    const RAMReference list = Root(Object_NewTransient(kScrambleAlphaListClass, 0));
    std::vector<uint32_t> before;
    for (uint32_t i = 0; i < c.count; ++i) {
      const RAMReference entry = Root(NewTextOfCharacters(std::u16string(1, char16_t(u'a' + i))));
      Send(list, operation_AddLast, Arguments(entry.Value()));
      // References are kept, not characters, so the later comparisons are about the same objects.
      before.push_back(entry.Value());
    }
    // A known seed makes a draw visible: it still reads 11 afterwards when the list has fewer than
    // two entries.
    ReseedRandom(11);
    Send(list, operation_Scramble);
    EXPECT_EQ(gRandSeed != 11, c.draws) << c.count;
    std::vector<uint32_t> after;
    for (uint32_t i = 1; i <= c.count; ++i) after.push_back(Send(list, operation_At, Arguments(i)));
    if (c.count <= 2) {
      EXPECT_EQ(after, before) << "two swaps of two elements undo each other";
    }
    // Sorting both sides drops the order, so five entries may land anywhere, but none may be lost,
    // doubled or replaced.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
  // Without a list view the new entry is only added, empty, at the front.
  const RAMReference list = Root(Object_NewTransient(kScrambleAlphaListClass, 0));
  Send(list, operation_AddLast, Arguments(Root(NewTextOfCharacters(u"z")).Value()));
  Send(list, operation_CreateAlphaListEntry);
  ASSERT_EQ(Send(list, operation_Count), 2u);
  // Positions count from 1. The empty text here cannot be the earlier entry, which holds "z".
  const RAMReference first(Send(list, operation_At, Arguments(1u)));
  EXPECT_TRUE(Object_Implements(first, kTextClass));
  EXPECT_EQ(TextCharacters(first), u"");
  Root(first);
}

}  // namespace
}  // namespace test_site
