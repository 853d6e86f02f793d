// The pen tool and the eraser driven by scripted pen input on the virtual
// clock: the bytes a stroke is recorded as, the scribble and box it
// becomes, the ink painted while the pen moves, the strokes that continue a
// gesture, the keyboard's edge, the tool's picture, and the eraser's boxes
// along a drag and its tidying at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/AcceptsTyping.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/SystemServices.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/ScribbleInk.h"
#include "ViewSystem/Drawing/ScribbleWorld.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Eraser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace scribble_world;
using native_routine_table::Ref;

constexpr ClassNumber kTouchInputClass{197};
// The first three classes and the last stand in for inputs, the queue and a scribble. kKeyClass
// does not descend from kTouchInputClass, so it serves as an input that is not a touch, and as a
// bare object where identity is enough.
constexpr ClassNumber kScriptedTouchClass{2176}, kScriptedQueueClass{2177}, kKeyClass{2178},
    kCountingScribbleClass{2179};
// Each number ties a lambda registered in the fixture's constructor to the method entry that names
// the same constant, so both places have to use the same one.
constexpr CodeWord kStartPointCode = SystemCode(29800), kLatestCode = SystemCode(29801),
                   kInputTimeCode = SystemCode(29802), kEachPendingCode = SystemCode(29803),
                   kReleaseCode = SystemCode(29804), kImageCode = SystemCode(29805), kSetImageCode = SystemCode(29806),
                   kEraseRegionCode = SystemCode(29807);

// A pen sample: where the pen is (pixels) and when (ms after the touch's
// start); the last sample of a touch has the pen up.
struct Sample {
  int32_t h, v;
  uint32_t at;
};
// A touch's samples and how far they have been handed out. The list must not be empty, because the
// code that reads it takes size() - 1 as the last index.
struct Script {
  std::vector<Sample> samples;
  size_t next = 0;
  uint32_t start = 0;   // the virtual time the touch begins
  uint32_t latest = 0;  // the time of the sample last taken
};
// Keyed by the touch's reference value. A key press has no entry here, which is how the queue
// knows it has no start time to set.
std::map<uint32_t, Script> gScripts;
// The inputs waiting in the queue, each with the time it arrives.
struct Pending {
  RAMReference input;
  uint32_t arrives;
};
// Just the front entry is looked at and removed, so inputs have to be pushed in the order they
// arrive.
std::vector<Pending> gPending;
std::vector<RAMReference> gReleased;
// One entry for each EraseRegion call that reaches a counting scribble. Two such scribbles given
// the same box would leave two entries, so the test that compares the list exactly has one
// scribble in its target.
std::vector<Box> gErased;

// Moves the clock forwards and never back: with the clock at 10100, a request for 10090 gives a
// difference of -10 and does nothing. Taking the difference as signed keeps the comparison right
// when the 32-bit time wraps.
void RunClockTo(uint32_t ms) {
  if (int32_t(ms - Now()) > 0) Board::SetClockTicks(Board::ClockTicksForMilliseconds(ms));
}

// Touches are played from gScripts and waiting inputs from gPending, both on the virtual clock, so
// a stroke's timing comes from the samples and the polls and not from the speed of the test run.
class DrawToolTest : public ScribbleWorld, public ::testing::Test {
 protected:
  // Word 0 holds the image that the Image and SetImage routines read and write; the line style
  // attribute lies in word 1, at the byte offset 4 given to DefineClass below.
  static constexpr uint32_t kToolWords = 2;
  static constexpr uint32_t kTouchWords = kTouchInputFixedWords;

  DrawToolTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kStartPointCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = TouchInput_StoredStartPoint(Ref(s));
      return 0;
    });
    // (wait, var dot, var option key, var time, var done): the next sample.
    R::RegisterSystemRoutine(kLatestCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Throws for a touch that NewTouch did not make, as it has no script.
      Script& script = gScripts.at(uint32_t(s));
      const Sample& sample = script.samples[std::min(script.next, script.samples.size() - 1)];
      // With three samples, the calls find next at 0, 1 and 2, and the third answers done. next
      // then stays at 2, so a further call repeats the last sample. A touch with one sample is
      // done on the first call.
      const bool last = script.next + 1 >= script.samples.size();
      if (!last) ++script.next;
      script.latest = script.start + sample.at;
      // The clock follows the pen, so when the stroke ends Now() has reached the time of its last
      // sample, and the wait for a continuing stroke is measured from there.
      RunClockTo(script.latest);
      *reinterpret_cast<Dot*>(uintptr_t(a.words[1])) = {sample.h * P, sample.v * P};
      *reinterpret_cast<uint8_t*>(uintptr_t(a.words[2])) = 0;
      *reinterpret_cast<uint32_t*>(uintptr_t(a.words[3])) = script.latest;
      *reinterpret_cast<uint8_t*>(uintptr_t(a.words[4])) = last ? 1 : 0;
      return 0;
    });
    R::RegisterSystemRoutine(kInputTimeCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gScripts.at(uint32_t(s)).latest;
    });
    // Each poll lets 20 ms go by; the first input that has arrived is
    // offered, and taken out when the function takes it.
    R::RegisterSystemRoutine(kEachPendingCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The clock does not run by itself, so a caller polling until a deadline would never reach
      // it without this step. An input due 300 ms after a stroke's end is offered on the 15th
      // poll.
      RunClockTo(Now() + 20);
      if (gPending.empty() || int32_t(Now() - gPending.front().arrives) < 0) return 0;
      const RAMReference input = gPending.front().input;
      // A queued touch is made before the first stroke is drawn, so its script still starts at
      // that earlier time; its samples have to count from its arrival. The count check keeps a key
      // press from gaining an empty script through operator[].
      if (gScripts.count(input.Value()) != 0) gScripts[input.Value()].start = gPending.front().arrives;
      const auto function = reinterpret_cast<PendingInputFunction>(uintptr_t(a.words[0]));
      const uint32_t answer = function(input, reinterpret_cast<void*>(uintptr_t(a.words[1])));
      // The function takes an input by answering that same input. With another answer the input
      // stays at the front and is offered again at the next poll, which is what lets a test see
      // from gPending whether it was taken.
      if (answer == input.Value()) gPending.erase(gPending.begin());
      return answer;
    });
    R::RegisterSystemRoutine(kReleaseCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gReleased.push_back(Ref(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kImageCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(Ref(s), 0);
    });
    R::RegisterSystemRoutine(kSetImageCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      WriteWordField(Ref(s), 0, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kEraseRegionCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The box is copied, since the list is read after the call that passed the pointer has
      // returned.
      gErased.push_back(*reinterpret_cast<const Box*>(uintptr_t(a.words[0])));
      // Going on to the inherited method does the real erasing, so the ink can be checked as well
      // as the boxes. Sending the operation to the object again would come back to this routine
      // without end.
      return InheritedObjectMethod(kCountingScribbleClass, s, operation_EraseRegion, a);
    });
    EnterDrawToolRoutines();
    EnterEraserRoutines();
    Define(kTouchInputClass, {1}, {}, kTouchWords);
    // With kTouchInputClass in its precedence and the same number of words, the scripted touch has
    // the stored start point field that NewTouch fills and the start point routine reads.
    Define(kScriptedTouchClass, {kTouchInputClass.Value(), 1},
           {NativeEntry(kStartPointOperation.Value(), kStartPointCode),
            NativeEntry(kLatestPointDetailedOperation.Value(), kLatestCode),
            NativeEntry(kInputTimeOperation.Value(), kInputTimeCode)},
           kTouchWords);
    Define(kKeyClass, {1}, {}, 0);
    Define(kScriptedQueueClass, {1},
           {NativeEntry(kEachPendingInputOperation.Value(), kEachPendingCode),
            NativeEntry(kReleaseInputOperation.Value(), kReleaseCode)},
           0);
    std::vector<MethodEntry> tool = EntriesOf(DrawToolOperations());
    tool.push_back(NativeEntry(operation_Image.Value(), kImageCode));
    tool.push_back(NativeEntry(operation_SetImage.Value(), kSetImageCode));
    // The two image operations were appended behind the tool's own, so the list has to be put back
    // in number order before the class is defined with it.
    std::sort(tool.begin(), tool.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    const uint32_t attribute = kHasLineStyleAttributeClass.Value();
    world.classes.DefineClass(kDrawToolClass,
                              {.precedence = {attribute, 1}, .operations = tool, .mixinOffsets = {{kHasLineStyleAttributeClass, 4}}});
    world.SetFixedWords(kDrawToolClass, kToolWords);
    const uint32_t view = kViewableClass.Value();
    Define(kEraserClass, {view, 1}, EntriesOf(EraserOperations()), _Eraser_fixedOffset_ / 4 + _Eraser_leafSize_ / 4);
    const uint32_t scribble = kScribbleClass.Value(), lined = kHasLineStyleClass.Value();
    // The precedence names the scribble class and what follows it, so whatever is not overridden
    // here is inherited. The line style attribute's fields come straight after the view's words,
    // hence the offset of kViewWords * 4.
    world.classes.DefineClass(kCountingScribbleClass,
                              {.precedence = {scribble, lined, attribute, view, 1},
                               .operations = {NativeEntry(operation_EraseRegion.Value(), kEraseRegionCode)},
                               .mixinOffsets = {{kHasLineStyleAttributeClass, kViewWords * 4}}});
    world.SetFixedWords(kCountingScribbleClass, kScribbleWords);
    UseScreenCanvases();
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(10000));
    queue = Object_NewNear(kScriptedQueueClass, transientCluster, 0);
    iInputQueue = queue;
    iInputNotAppropriate = Object_NewNear(kKeyClass, transientCluster, 0);
    DrawTool_ReinitializeClass();
    target = NewTarget();
    pen = Object_NewNear(kDrawToolClass, anchor, 0);
    ObjectMethod(pen.Value(), operation_SetLineStyle, Arguments(thin.Value()));
    // These lists outlive a test, and a new world may hand out reference values that an earlier
    // one used, so entries left over could be taken for this test's objects.
    gScripts.clear();
    gPending.clear();
    gReleased.clear();
    gErased.clear();
  }
  // The globals refer to objects of this test's world and would dangle in the next test. iEraser,
  // set by the derived fixture, is reset here too.
  ~DrawToolTest() override {
    for (RAMReference* r : {&iInputQueue, &iInputNotAppropriate, &iCurrentKeyboard, &gScribbleBuffer, &iEraser,
                            &iPencilImage, &iCrayonImage, &iBlack})
      *r = nilObject;
  }

  // A full-screen view in the cluster with shared objects, where new
  // scribbles keep shared copies of their line styles.
  RAMReference NewTarget() {
    NewViewableParameters parameters{screen.Value(), {0, 0}};
    const RAMReference view = Object_NewNear(kViewableClass, anchor, HostWord(&parameters));
    SetSize(view, {480 * P, 320 * P});
    return view;
  }
  RAMReference NewTouch(std::vector<Sample> samples) {
    const RAMReference touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // The start point has to be read before the next statement moves the samples away.
    StoreInputDot(touch, TouchInputFields::startPointOffset, {samples.front().h * P, samples.front().v * P});
    gScripts[touch.Value()] = Script{std::move(samples), 0, Now(), Now()};
    return touch;
  }
  // Samples one pixel apart from (h, v) along (dh, dv), `count` of them,
  // 10 ms apart.
  static std::vector<Sample> Line(int32_t h, int32_t v, int32_t dh, int32_t dv, int32_t count) {
    std::vector<Sample> samples;
    for (int32_t i = 0; i < count; ++i) samples.push_back({h + i * dh, v + i * dv, uint32_t(i) * 10});
    return samples;
  }
  void Draw(RAMReference touch) {
    ObjectMethod(pen.Value(), operation_TouchTarget, Arguments(target.Value(), touch.Value()));
  }
  // Walks the target's direct subviews from the first one on and keeps the scribbles among them.
  std::vector<RAMReference> Scribbles() const {
    std::vector<RAMReference> found;
    for (RAMReference v = Ref(ObjectMethod(target.Value(), operation_FirstSubview)); !v.IsNil(); v = Viewable_Next(v))
      if (Object_Implements(v, kScribbleClass)) found.push_back(v);
    return found;
  }
  // Zeroes portRow bytes for each row from 0 down to the bounds' bottom, so it relies on the map's
  // bounds starting at row 0.
  static void Clear(RAMReference map) {
    const PixelMapRecord f = Fields(map);
    Board::FillBytes(PixelsOf(map), 0, uint32_t(f.portRow) * uint32_t(f.portBounds.bottom));
  }

  RAMReference queue, target, pen;
};

TEST_F(DrawToolTest, StrokesAreRecordedAsTheirMovesInABoxAroundThePen) {
  struct Case {
    const char* what;
    std::vector<Sample> samples;
    // A move byte holds the step right in its upper four bits and the step down in its lower four,
    // both signed: 0x30 is 3 right, 0xE0 is 2 left. 0x80 announces a longer step in the next two
    // bytes, and 0x00 ends the stroke. Fourteen pixels in moves of 2 merge to 6, 6 and 2, since a
    // fourth 2 would make 8, more than the 7 that fits.
    Bytes moves;
    // The box reaches 1 pixel left of and above the outermost recorded points and 2 right of and
    // below them: the line from 100 to 114 gives 99 to 116. Points the pen came back from still
    // count, so the merged diagonal 0x11 has a box out to 103 + 2. The clamped jump ends at 100 +
    // 127 + 2 = 229.
    Box box;  // pixels
  } cases[] = {
      {"a tap is its start point and a dot", {{100, 50, 0}}, {0x10, 0x00}, {99, 49, 102, 52}},
      {"one pixel apart, a move every two pixels, merged within 7",
       Line(100, 50, 1, 0, 15),
       {0x60, 0x60, 0x20, 0x00},
       {99, 49, 116, 52}},
      {"opposite diagonals share a slope class", {{100, 50, 0}, {103, 53, 10}, {101, 51, 20}}, {0x11, 0x00},
       {99, 49, 105, 55}},
      {"up and down share one too", {{100, 50, 0}, {100, 53, 10}, {100, 51, 20}}, {0x01, 0x00}, {99, 49, 102, 55}},
      {"left and right do not", {{100, 50, 0}, {103, 50, 10}, {101, 50, 20}}, {0x30, 0xE0, 0x00}, {99, 49, 105, 52}},
      {"right then down do not", {{100, 50, 0}, {103, 50, 10}, {103, 52, 20}}, {0x30, 0x02, 0x00}, {99, 49, 105, 54}},
      {"a 200-pixel jump is clamped to 127", {{100, 50, 0}, {300, 53, 10}}, {0x80, 0x7F, 0x03, 0x00},
       {99, 49, 229, 55}},
      {"samples within a pixel are no move", {{100, 50, 0}, {101, 51, 10}, {100, 51, 20}}, {0x10, 0x00},
       {99, 49, 102, 52}},
  };
  for (const Case& c : cases) {
    // A stroke drawn in the same view could join the scribble of the case before, so each case
    // starts with an empty view.
    target = NewTarget();
    Draw(NewTouch(c.samples));
    const std::vector<RAMReference> made = Scribbles();
    ASSERT_EQ(made.size(), 1u) << c.what;
    const Box box = ContentBox(made[0]);
    EXPECT_EQ(box, (Box{c.box.left * P, c.box.top * P, c.box.right * P, c.box.bottom * P})) << c.what;
    // The start point is relative to the box's corner.
    EXPECT_EQ(InkOf(made[0]), Cat({Start(100 * P - box.left, 50 * P - box.top), c.moves})) << c.what;
  }
}

TEST_F(DrawToolTest, TheInkPaintedWhileWritingIsTheInkTheScribbleDraws) {
  struct Case {
    const char* what;
    std::vector<Sample> samples;
    int32_t pen;
  } cases[] = {
      {"a line to the right", Line(40, 30, 1, 0, 30), 1},
      {"a diagonal with a 2-pixel pen", Line(60, 60, 1, 1, 25), 2},
      {"a long jump", {{10, 100, 0}, {200, 140, 10}, {205, 150, 20}}, 2},
  };
  for (const Case& c : cases) {
    target = NewTarget();
    ObjectMethod(pen.Value(), operation_SetLineStyle, Arguments(NewLineStyle(0xFFFFFFFF, c.pen * P, c.pen * P).Value()));
    Clear(screenCanvas);
    Clear(bufferCanvas);
    Draw(NewTouch(c.samples));
    // The snapshot has to be taken before the canvas is cleared for the second drawing, which is
    // made from the stored ink alone.
    const std::vector<uint32_t> painted = Snapshot(screenCanvas);
    EXPECT_EQ(Snapshot(bufferCanvas), painted) << c.what << ": the buffer holds the ink as well";
    Picture(std::string("DrawTool-") + std::to_string(&c - cases), screenCanvas);
    const std::vector<RAMReference> made = Scribbles();
    ASSERT_EQ(made.size(), 1u) << c.what;
    Clear(screenCanvas);
    SetCurrentCanvas(screenCanvas);
    SetCurrentClip(nilObject);
    ObjectMethod(made[0].Value(), operation_Draw);
    EXPECT_EQ(Snapshot(screenCanvas), painted) << c.what;
    // Two blank canvases would also compare equal, so the stroke must have left some ink.
    uint32_t inked = 0;
    for (uint32_t p : painted) inked += p != 0 ? 1 : 0;
    EXPECT_GT(inked, 0u) << c.what;
  }
}

TEST_F(DrawToolTest, AStrokeInsideTheAreaWithinASecondContinuesTheGesture) {
  struct Case {
    const char* what;
    // The first stroke runs from (100, 100) to (118, 100). A start at row 400 lies below the
    // 320-row screen.
    int32_t h, v;    // where the second touch starts
    uint32_t after;  // ms after the first stroke's last sample
    bool key;        // a key press instead
    size_t strokes;  // in the merged scribble
    bool taken;
  } cases[] = {
      {"inside, 300 ms later: merged", 200, 100, 300, false, 2, true},
      {"outside the area", 200, 400, 300, false, 1, false},
      {"a key ends it", 200, 100, 300, true, 1, false},
      {"after the second", 200, 100, 1100, false, 1, false},
  };
  for (const Case& c : cases) {
    target = NewTarget();
    gPending.clear();
    gReleased.clear();
    const RAMReference first = NewTouch(Line(100, 100, 2, 0, 10));
    // Ten samples 10 ms apart put the last one at 90 ms. The time has to be worked out before
    // Draw, which moves the clock.
    const uint32_t end = Now() + 90;
    const RAMReference second =
        c.key ? Object_NewNear(kKeyClass, transientCluster, 0) : NewTouch(Line(c.h, c.v, 0, 2, 10));
    gPending.push_back({second, end + c.after});
    Draw(first);
    const std::vector<RAMReference> made = Scribbles();
    ASSERT_EQ(made.size(), 1u) << c.what << ": consecutive strokes of one style are one scribble";
    EXPECT_EQ(scribble_ink::StrokeCount(Object_PeekExtra(made[0]), Scribble_UsedSize(made[0])), c.strokes) << c.what;
    // An input that does not continue the gesture is left in the queue.
    EXPECT_EQ(gPending.empty(), c.taken) << c.what;
    // The continuing stroke's input is the gesture's to give back.
    EXPECT_EQ(gReleased, c.taken ? std::vector<RAMReference>{second} : std::vector<RAMReference>{}) << c.what;
  }
}

TEST_F(DrawToolTest, AKeyboardAcrossTheAreaKeepsTheInkAboveIt) {
  struct Case {
    const char* what;
    Box keyboard;  // pixels
    int32_t bottom;
  } cases[] = {
      {"across the whole width", {0, 250, 480, 320}, 250},
      {"narrower than the area", {40, 250, 480, 320}, 320},
  };
  // Keyboards behind the target, so that nothing covers the new ink.
  for (const Case& c : cases) {
    iCurrentKeyboard = PlaceView(screen, c.keyboard);
    Send(iCurrentKeyboard, operation_SendToBack);
    EXPECT_EQ(DrawTool_DrawingArea(target).bottom, c.bottom * P) << c.what;
    // Taken out of the screen so that it does not stand there beside the next keyboard.
    Viewable_Unlink(iCurrentKeyboard);
  }
  iCurrentKeyboard = PlaceView(screen, {0, 250, 480, 320});
  Send(iCurrentKeyboard, operation_SendToBack);
  Clear(screenCanvas);
  // The samples run from row 200 to row 299 and so cross the keyboard's top edge at 250.
  Draw(NewTouch(Line(100, 200, 0, 1, 100)));
  uint32_t below = 0, above = 0;
  for (int32_t v = 0; v < 320; ++v) (v >= 250 ? below : above) += Raw(screenCanvas, 100, v) != 0 ? 1 : 0;
  EXPECT_EQ(below, 0u);
  // The 2-pixel pen reaches a row above the start: rows 199 to 249.
  EXPECT_EQ(above, 51u);
}

TEST_F(DrawToolTest, ABlackLineStyleShowsThePencilAndAnyOtherTheCrayon) {
  iBlack = Object_NewNear(kColorObjectClass, anchor, 0);
  WriteWordField(iBlack, 0, 0xFFFFFFFF);
  const RAMReference grey = Object_NewNear(kColorObjectClass, anchor, 0);
  WriteWordField(grey, 0, 0xFF555555);
  // The images are compared by identity and never drawn here, so bare objects are enough.
  iPencilImage = Object_NewNear(kKeyClass, transientCluster, 0);
  iCrayonImage = Object_NewNear(kKeyClass, transientCluster, 0);
  // The image is read back from the tool's word 0, so setting the line style must have stored the
  // matching one there. The grey case comes second and has to replace the pencil.
  for (const auto& [colour, image] : {std::pair{iBlack, iPencilImage}, std::pair{grey, iCrayonImage}}) {
    const RAMReference style = NewLineStyle(colour.Value(), P, P);
    ObjectMethod(pen.Value(), operation_SetLineStyle, Arguments(style.Value()));
    EXPECT_EQ(Ref(ObjectMethod(pen.Value(), operation_Image)), image);
  }
}

class EraserTest : public DrawToolTest {
 protected:
  EraserTest() {
    iEraser = NewView(kEraserClass);
    // The size behind the numbers in the tests below: 11 pixels to either side of the origin, as
    // Square computes it.
    SetSize(iEraser, {22 * P, 22 * P});
  }
  // A scribble of the counting class: a line to the right across the box.
  RAMReference NewLineScribble(Box pixels) {
    const int32_t length = pixels.right - pixels.left - 2;
    Bytes moves;
    // A step of at most 7 fits in a move byte's upper half. The box from 95 to 105 gives a length
    // of 8, written as 0x70 and 0x10; the one from 20 to 400 gives 378, which is 54 moves of 7.
    // The line starts 1 pixel inside the box's left edge and ends 1 pixel inside its right.
    for (int32_t left = length; left > 0; left -= 7) moves.push_back(uint8_t(std::min(left, 7) << 4));
    moves.push_back(0);
    const Board::Address bytes = Put(Cat({Start(P, (pixels.bottom - pixels.top) / 2 * P), moves}), 0x1000);
    const Box bounds{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    // The size counts the 8 bytes of the start point as well as the moves and their closing zero.
    // The parameters point at the local bounds, so the object has to be made before this method
    // returns.
    const NewScribbleParameters parameters{target.Value(), thin.Value(), 0, bytes.Value(), uint32_t(moves.size() + 8),
                                           &bounds};
    return Object_NewNear(kCountingScribbleClass, anchor, HostWord(&parameters));
  }
  static Box Square(int32_t h, int32_t v) { return {(h - 11) * P, (v - 11) * P, (h + 11) * P, (v + 11) * P}; }
  // Setting the origin is what makes the eraser erase, at the new place and along the way from the
  // previous one.
  void MoveEraser(int32_t h, int32_t v) {
    const Dot origin{h * P, v * P};
    ObjectMethod(iEraser.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
  }
};

TEST_F(EraserTest, EachPlaceErasesTheStampsBoxAndAJumpErasesSquaresAlongTheWay) {
  const RAMReference line = NewLineScribble({20, 90, 400, 110});
  ObjectMethod(iEraser.Value(), operation_StartErasing, Arguments(NewTouch({{100, 100, 0}}).Value()));
  EXPECT_EQ(Viewable_Superview(iEraser), screen);
  EXPECT_EQ(gErased, (std::vector<Box>{Square(100, 100)})) << "the first step erases where the pen went down";
  struct Step {
    const char* what;
    int32_t h;
    // The squares in between number the distance divided by 22, rounded down, and split the way
    // evenly: 30 pixels give one square at 30 / 2 = 15, and 220 pixels give ten at 220 / 11 = 20
    // apart. Ten pixels give none.
    std::vector<Box> boxes;
  } steps[] = {
      {"a move shorter than the eraser: its own box", 110, {Square(110, 100)}},
      {"the same place again erases nothing", 110, {}},
      {"30 pixels: a square 15 along, then its own box", 140, {Square(125, 100), Square(140, 100)}},
      {"10 eraser sizes: 10 squares 20 pixels apart, then its own box", 360, {}},
  };
  // Fills in the last step's list, with squares at 160 to 340; the eraser's own box at 360 has to
  // follow them, as the order is compared too.
  for (int i = 1; i <= 10; ++i) steps[3].boxes.push_back(Square(140 + i * 20, 100));
  steps[3].boxes.push_back(Square(360, 100));
  for (const Step& s : steps) {
    gErased.clear();
    MoveEraser(s.h, 100);
    EXPECT_EQ(gErased, s.boxes) << s.what;
  }
  EXPECT_EQ(Eraser_PreviousOrigin(iEraser), (Dot{360 * P, 100 * P}));
  EXPECT_TRUE(NotEmptyBox(Eraser_DirtyBox(iEraser)));
  ObjectMethod(iEraser.Value(), operation_DoneErasing);
  EXPECT_TRUE(Viewable_Superview(iEraser).IsNil()) << "the eraser leaves the screen";
  EXPECT_TRUE(Eraser_CurrentScribbles(iEraser).IsNil());
  EXPECT_FALSE(NotEmptyBox(Eraser_DirtyBox(iEraser)));
  // The line's moves from 89 to 371 are erased (tidied into three erased
  // moves); the 2-pixel pen centred on the line shows the gap from 89 to
  // 369.
  ASSERT_TRUE(Object_HasObject(line.Value()));
  Clear(screenCanvas);
  SetCurrentCanvas(screenCanvas);
  SetCurrentClip(nilObject);
  ObjectMethod(line.Value(), operation_Draw);
  std::string row;
  // Character i stands for pixel 80 + i, so the first gap at index 9 is pixel 89, and ink resuming
  // at index 290 is pixel 370.
  for (int32_t h = 80; h < 380; h += 1) row += Raw(screenCanvas, h, 100) != 0 ? '#' : '.';
  EXPECT_EQ(row.substr(0, 9), "#########");
  EXPECT_EQ(row.find('.'), 9u);
  EXPECT_EQ(row.find('#', 9), 290u);
  Picture("Eraser-line", screenCanvas);
}

TEST_F(EraserTest, DoneErasingTidiesTheErasedScribblesAndRedrawsTheErasedArea) {
  // Lies wholly inside the first square, which covers 89 to 111 both ways. The second scribble is
  // clear of the eraser's path, and the third has its line on row 200, where the eraser ends.
  const RAMReference small = NewLineScribble({95, 95, 105, 105});
  const RAMReference away = NewLineScribble({300, 20, 340, 40});
  const RAMReference crossed = NewLineScribble({60, 190, 200, 210});
  const Bytes awayInk = InkOf(away);
  ObjectMethod(iEraser.Value(), operation_StartErasing, Arguments(NewTouch({{100, 100, 0}}).Value()));
  MoveEraser(100, 200);
  // Has to be read before DoneErasing, which leaves the eraser's dirty box empty.
  const Box erased = Eraser_DirtyBox(iEraser);
  // Drops the redraws asked for so far, so that those found at the end come from DoneErasing.
  ClearDirtyBoxes();
  ObjectMethod(iEraser.Value(), operation_DoneErasing);
  // A stroke erased whole stays, drawing nothing; the others keep their ink.
  ASSERT_TRUE(Object_HasObject(small.Value()));
  Clear(screenCanvas);
  SetCurrentCanvas(screenCanvas);
  SetCurrentClip(nilObject);
  ObjectMethod(small.Value(), operation_Draw);
  EXPECT_EQ(Snapshot(screenCanvas), std::vector<uint32_t>(480 * 320, 0));
  ObjectMethod(crossed.Value(), operation_Draw);
  std::string row;
  // The small scribble drew nothing, so the canvas was still blank and this row shows the crossed
  // line alone: 9 inked pixels from 80, a gap from 89 to 109, then ink again from 110.
  for (int32_t h = 80; h < 120; ++h) row += Raw(screenCanvas, h, 200) != 0 ? '#' : '.';
  EXPECT_EQ(row, "#########.....................##########") << "the eraser's last box cut through it";
  EXPECT_EQ(InkOf(away).size(), awayInk.size());
  // The erased area, from the first place to the last, is redrawn.
  EXPECT_EQ(erased, (Box{89 * P, 89 * P, 111 * P, 211 * P}));
  bool redrawn = false;
  // One redraw box has to hold the whole erased area; several that cover it between them would not
  // do.
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) redrawn = redrawn || BoxBoundsBox(DirtyBoxAt(i).box, erased);
  EXPECT_TRUE(redrawn);
}

}  // namespace
