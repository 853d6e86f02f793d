// A view highlighted with a starburst: its bounds take the starburst in
// while it is highlighted, the switch dirties the burst's area (before the
// bounds shrink, going off), and it is drawn unhighlighted with the
// starburst over it.
#include "ViewSystem/ViewFramework/StarburstHighlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeStarburst.h"
#include "ViewWorld.h"

#define TAVEL_GENERATED_HEADER "StarburstHighlight.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The two classes differ in one operation each: the first replaces Draw so that the highlight
// shows in the pixels, the second replaces UseStarburst and keeps the Draw it inherits.
constexpr ClassNumber kBurstViewClass{1873}, kNoBurstViewClass{1874};
constexpr CodeWord kDrawCode = SystemCode(16130), kNoCode = SystemCode(16131);
constexpr uint32_t kBlack = 0xFFFFFFFF, kDark = 0xFFAAAAAA;

// Fills its content box black while highlighted, dark grey otherwise.
ArgumentWord DrawShowingHighlight(ArgumentWord s, const ArgumentWords&, uint32_t) {
  // The highlight is read at the moment of drawing, so the colour left on the screen tells whether
  // the view counted as highlighted while its Draw ran.
  const RAMReference self = RAMReference(uint32_t(s));
  Box box{};
  ObjectMethod(s, operation_ContentBox, Arguments(HostWord(&box)));
  FillBox(CurrentCanvas(), CurrentClip(), &box, Viewable_Highlighted(self) ? kBlack : kDark, 0);
  return 0;
}

// Enters the real starburst operations beside a fake recorder and a fake starburst. The two view
// classes put the starburst class ahead of the plain view class in their precedence, so both tests
// run the shipped code through ordinary dispatch.
class StarburstHighlightTest : public ViewWorld, public ::testing::Test {
 protected:
  StarburstHighlightTest() {
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakeStarburst(world);
    NativeCodeTable::RegisterSystemRoutine(kDrawCode, DrawShowingHighlight);
    NativeCodeTable::RegisterSystemRoutine(kNoCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), burst = uint16_t(kStarburstHighlightClass.Value());
    // EntriesOf turns the operations of the class under test into method entries, so nothing of
    // the starburst's behaviour is rewritten here.
    world.classes.DefineClass(kStarburstHighlightClass, {.precedence = {view, 1}, .operations = EntriesOf(StarburstHighlightOperations())});
    world.classes.DefineClass(kBurstViewClass, {.precedence = {burst, view, 1},
                                                .operations = {NativeEntry(operation_Draw.Value(), kDrawCode)}});
    // This class answers 0 to UseStarburst and is otherwise a starburst view. It is the control
    // case: highlighted, its bounds must stay as they were.
    world.classes.DefineClass(kNoBurstViewClass, {.precedence = {burst, view, 1},
                                                  .operations = {NativeEntry(operation_UseStarburst.Value(), kNoCode)}});
    world.SetFixedWords(kStarburstHighlightClass, kViewWords);
    world.SetFixedWords(kBurstViewClass, kViewWords);
    world.SetFixedWords(kNoBurstViewClass, kViewWords);
    CentreScreen();
    UseScreenCanvases();
    iStarburst = fakes::NewFakeStarburst();
  }
  ~StarburstHighlightTest() {
    // The destructor body runs before the ViewWorld base is destroyed, so these references are
    // dropped while the world they point into still exists.
    iStarburst = screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
  }

  static std::vector<MethodEntry> EntriesOf(std::span<const SystemMethod> methods) {
    std::vector<MethodEntry> entries;
    for (const SystemMethod& m : methods) entries.push_back(m.Entry());
    return entries;
  }
  // One dirty box has to hold the whole of the given box. Several boxes that cover it only between
  // them do not count.
  static bool Dirtied(const Box& box) {
    for (uint32_t i = 0; i < NumDirtyBoxes(); ++i)
      if (BoxBoundsBox(DirtyBoxAt(i).box, box)) return true;
    return false;
  }
};

// A 4-pixel view at (100, 100) under a 16-pixel burst.
TEST_F(StarburstHighlightTest, AHighlightedViewsBoundsTakeTheStarburstInAndTheSwitchDirtiesIt) {
  struct Case {
    const char* name;
    ClassNumber viewClass;
    bool burst;
  };
  for (Case c : {Case{"using the starburst", kBurstViewClass, true}, Case{"not using it", kNoBurstViewClass, false}}) {
    SCOPED_TRACE(c.name);
    const RAMReference view = PlaceView(screen, {98, 98, 102, 102}, c.viewClass);
    const Box body = BorderBox(view), burst = StarburstBoxAt(Origin(view));
    // The view's centre is (100, 100) and the burst reaches 8 pixels each way, from 92 to 108, at
    // 256 units to the pixel. It is asserted because the later checks compare against this box.
    ASSERT_EQ(burst, (Box{92 * 256, 92 * 256, 108 * 256, 108 * 256}));
    EXPECT_EQ(BoundsBox(view), body);
    // Placing the view may dirty boxes too, so the list is emptied before each switch and then
    // holds what that switch added.
    ClearDirtyBoxes();
    Send(view, operation_SetHighlighted, 1);
    EXPECT_EQ(BoundsBox(view), c.burst ? burst : body);
    EXPECT_EQ(Dirtied(burst), c.burst);
    ClearDirtyBoxes();
    Send(view, operation_SetHighlighted, 0);
    EXPECT_EQ(BoundsBox(view), body);
    EXPECT_EQ(Dirtied(burst), c.burst) << "the burst's area, not the shrunk bounds";
    // The body, 98 to 102, lies inside the burst's box, so with the starburst one box can satisfy
    // both checks. Without it, the body must have been dirtied for its own sake.
    EXPECT_TRUE(Dirtied(body));
    // The same state again dirties nothing.
    ClearDirtyBoxes();
    Send(view, operation_SetHighlighted, 0);
    EXPECT_EQ(NumDirtyBoxes(), 0u);
    // The next case places its view on the same pixels, so this one is taken away first.
    Object_Destroy(view);
  }
}

// Drawn on a 2-bit screen: the view's body as it looks unhighlighted (dark
// grey), the 16-pixel burst over it in black, white everywhere else.
TEST_F(StarburstHighlightTest, AHighlightedViewIsDrawnUnhighlightedWithTheStarburstOverIt) {
  const RAMReference view = PlaceView(screen, {90, 80, 130, 120}, kBurstViewClass);
  // The first redraw brings the screen up to date unhighlighted. The second then has just the
  // change made by the highlight to draw.
  RedrawNow();
  Send(view, operation_SetHighlighted, 1);
  RedrawNow();
  // The raw 2-bit value of the dark grey is found by filling a scratch map with the same FillBox,
  // so the test does not depend on how a colour is turned into a pixel value.
  const uint32_t dark = [&] {
    const RAMReference map = NewMapOf(8, 1, 2);
    const Box box{0, 0, 8 * 256, 256};
    FillBox(map, nilObject, &box, kDark, 0);
    return Raw(map, 0, 0);
  }();
  std::vector<uint8_t> ink;
  int32_t wrong = 0;
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      // The view's centre is (110, 100), so the burst covers 102 to 117 across and 92 to 107 down.
      const bool inBurst = h >= 102 && h < 118 && v >= 92 && v < 108;
      const bool inBody = h >= 90 && h < 130 && v >= 80 && v < 120;
      // The burst is tested first because it lies inside the body. A body drawn as highlighted
      // would be black, 3, and every body pixel outside the burst would count as wrong.
      const uint32_t expected = inBurst ? 3 : inBody ? dark : 0;
      const uint32_t got = Raw(screenCanvas, h, v);
      // Mismatches are counted and checked once, since a check at each of the 153,600 pixels could
      // bury the result in messages.
      wrong += got != expected;
      // Multiplying by 85 spreads the values 0 to 3 over a byte: 0, 85, 170, 255.
      ink.push_back(uint8_t(got * 85));
    }
  testsupport::WritePicturePng("starburst-highlight", 480, 320, ink);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(Viewable_Highlighted(view)) << "drawing leaves the highlight on";
  // The record runs over both redraws, so a count of one also shows that the unhighlighted redraw
  // drew no starburst.
  EXPECT_EQ(fakes::RecordCount("starburst at 110, 100"), 1u);
}

}  // namespace
