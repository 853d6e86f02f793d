// Views drawn as a background inside a border (boxes): the fill, the frame
// and its shadow on a 2-bit map; the border, opaque and inside boxes and
// parts; what setting a border dirties; the grey border a tool forces; and
// which coupons a bordered view and a box take.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/Border.h"
#include "ViewSystem/ViewFramework/BorderLine.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewWorld.h"

// Tests views drawn as a filled background inside a border by sending them operations through the
// object runtime and checking the pixels, boxes, part codes and recorded calls that come back. The
// fixture builds the classes the tests need in the runtime's world, and its helpers turn pixel
// figures into runtime units and wrap each send. A test makes a box, gives it a border, shadow or
// colour, then draws it or asks for its boxes. The call log, the share counts, the current tool
// and the grey border are globals, so the constructor resets them before each test. Tests clear
// the log again just before the step they measure.
#define TAVEL_GENERATED_HEADER "BorderLine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
// The same header is included once for each generated header, and it reads the macro set just
// before it. The macro must therefore be set anew ahead of every include.
#define TAVEL_GENERATED_HEADER "HasBorder.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasLock.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BackgroundWithBorder.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using native_routine_table::Ref;
using Rows = std::vector<std::string>;

// Coordinates and thicknesses count 256 units to a pixel: pixel 10 is 2560, and a thickness of 512
// is two pixels.
constexpr int32_t P = 256;
// The top byte is the opacity, full in all four, and the lower bytes say how dark the colour is.
// On a 2-bit map black comes out as 3, dark as 2, light as 1 and white as 0.
constexpr uint32_t kBlack = 0xFFFFFFFF, kWhite = 0xFF000000, kLight = 0xFF555555, kDark = 0xFFAAAAAA;

// Test classes and their routines.
constexpr ClassNumber kRecordingBoxClass{1850};  // a box that records its dirtying
constexpr ClassNumber kShadowClass{1851};        // a shadow: offset, then colour object
constexpr ClassNumber kColourClass{21};          // one colour word
constexpr ClassNumber kToolClass{1852};          // a tool: whether it forces borders
constexpr ClassNumber kCouponClass{54};          // stand-ins: a coupon and its kinds
constexpr ClassNumber kBorderCouponClass{57};
constexpr ClassNumber kOtherCouponClass{1853};
constexpr ClassNumber kRefusedObjectClass{101};
constexpr OperationNumber kShadowOffset{0x430}, kColor{0xf4}, kColorValue{0x10e}, kShouldForceBorders{0x126},
    kCouponObject{0x1dc};

// Each routine below is entered under its own code word. Method entries and intrinsic entries name
// that code, not the C++ function, so two routines must not share a number.
constexpr CodeWord kRecordDirtyBounds = SystemCode(15700), kRecordBoundsChanged = SystemCode(15701),
                   kFirstWord = SystemCode(15702), kSecondWord = SystemCode(15703);

// Names of the recorded calls, oldest first. Making a box or setting a border can add entries, so
// tests empty it right before the step whose calls they compare.
std::vector<std::string> gCalls;

// Notes the call, then passes it on to the inherited method so that the box still dirties itself
// as an ordinary one would. The class named is the recording box even when the object is of a
// class derived from it, because the search has to go on from where this method is defined.
ArgumentWord RecordDirtyBounds(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  gCalls.push_back("DirtyBounds");
  return InheritedObjectMethod(kRecordingBoxClass, s, operation_DirtyBounds, a);
}
ArgumentWord RecordBoundsChanged(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  gCalls.push_back("BoundsChanged");
  return InheritedObjectMethod(kRecordingBoxClass, s, operation_BoundsChanged, a);
}
// Sharing belongs to the object runtime: here a shared copy is the object
// itself with one more share counted, and destroying a share gives it back.
std::map<uint32_t, int> gShares;
// The destroy entry that was in the intrinsic list before the fixture put its own there. Destroy
// calls it for objects with no share left, and the destructor puts it back.
TransitionVector gRealDestroy;
constexpr CodeWord kCopySharedNear = SystemCode(15704), kDestroy = SystemCode(15705);
// Because the very same reference comes back, tests can compare a border or lock read from a view
// directly with the one they passed in.
ArgumentWord CopySharedNear(ArgumentWord object, const ArgumentWords&, uint32_t) {
  ++gShares[uint32_t(object)];
  return object;
}
ArgumentWord Destroy(ArgumentWord object, const ArgumentWords& a, uint32_t) {
  // A counted share is given back and the object lives on. An object copied once has a count of 1:
  // the first destroy lowers it to 0 and returns, and a second one reaches the real routine.
  // Objects never copied go straight there.
  if (auto found = gShares.find(uint32_t(object)); found != gShares.end() && found->second > 0) {
    --found->second;
    return 0;
  }
  return NativeCodeTable::Call(gRealDestroy.code, object, a, gRealDestroy.globalPointer);
}

// Serves as the getter for several test classes, whose objects simply hold the answer in their
// first word: a shadow's offset, a colour's value, a tool's yes or no, a coupon's object.
ArgumentWord FirstWord(ArgumentWord s, const ArgumentWords&, uint32_t) { return ReadWordField(Ref(s), 0); }
ArgumentWord SecondWord(ArgumentWord s, const ArgumentWords&, uint32_t) { return ReadWordField(Ref(s), 4); }

// Sets up the border classes, the recording box and small classes whose methods just read their
// own words, and swaps the runtime's sharing routines for the counting ones above. Tests build
// objects with NewObject, NewLine and NewBox and talk to them only through operations, or by
// writing a field directly where they need a state without its setter.
class BackgroundWithBorderTest : public ViewWorld, public ::testing::Test {
 protected:
  BackgroundWithBorderTest() {
    InstallBorderRoutines();
    InstallBorderLineRoutines();
    world.classes.DefineClass(kBorderClass, {.precedence = {1}, .operations = Sorted(Listed(BorderOperations()))});
    world.classes.DefineClass(kBorderLineClass, {.precedence = {1, kBorderClass.Value()},
                                                 .operations = Sorted(Listed(BorderLineOperations()))});
    world.SetFixedWords(kBorderClass, 0);
    // Field offsets are in bytes, so dividing by 4 gives the word's index. Adding 1 makes room up
    // to and including the thickness, the last word NewLine fills.
    world.SetFixedWords(kBorderLineClass, _BorderLine_thickness_fixedOffset_ / 4 + 1);
    NativeCodeTable::RegisterSystemRoutine(kRecordDirtyBounds, RecordDirtyBounds);
    NativeCodeTable::RegisterSystemRoutine(kRecordBoundsChanged, RecordBoundsChanged);
    NativeCodeTable::RegisterSystemRoutine(kFirstWord, FirstWord);
    NativeCodeTable::RegisterSystemRoutine(kSecondWord, SecondWord);
    const uint32_t box = kBoxClass.Value(), hasBorder = kHasBorderClass.Value(),
                   background = kBackgroundWithBorderClass.Value(), view = kViewableClass.Value();
    // A box class with two operations overridden by the recorders. The background's fields are
    // placed right after the view's own words, and this offset has to agree with the size set
    // below, or border and view fields would overlap or run past the object.
    world.classes.DefineClass(kRecordingBoxClass,
                              {.precedence = {box, hasBorder, background, view, 1},
                               .operations = {NativeEntry(operation_DirtyBounds.Value(), kRecordDirtyBounds),
                                              NativeEntry(operation_BoundsChanged.Value(), kRecordBoundsChanged)},
                               .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kRecordingBoxClass, kBorderedViewWords);
    // A shadow has two words, matching the order in which tests fill them: the offset first, then
    // a reference to a colour object, which in turn answers with its single word.
    DefineWords(kShadowClass, {NativeEntry(kShadowOffset.Value(), kFirstWord), NativeEntry(kColor.Value(), kSecondWord)}, 2);
    DefineWords(kColourClass, {NativeEntry(kColorValue.Value(), kFirstWord)}, 1);
    DefineWords(kToolClass, {NativeEntry(kShouldForceBorders.Value(), kFirstWord)}, 1);
    DefineWords(kCouponClass, {NativeEntry(kCouponObject.Value(), kFirstWord)}, 1);
    // Both kinds inherit from the coupon class and so answer for their object with the same
    // first-word getter. They differ in class alone, which is what lets a test tell acceptance by
    // kind from acceptance by content.
    world.classes.DefineClass(kBorderCouponClass, {.precedence = {kCouponClass.Value(), 1}});
    world.SetFixedWords(kBorderCouponClass, 1);
    world.classes.DefineClass(kOtherCouponClass, {.precedence = {kCouponClass.Value(), 1}});
    world.SetFixedWords(kOtherCouponClass, 1);
    DefineWords(kRefusedObjectClass, {}, 0);
    gShares.clear();
    NativeCodeTable::RegisterSystemRoutine(kCopySharedNear, CopySharedNear);
    NativeCodeTable::RegisterSystemRoutine(kDestroy, Destroy);
    // This has to be read before the entry is replaced. Read afterwards, it would name Destroy
    // itself, which would then call itself without end for any object that has no share.
    gRealDestroy = IntrinsicList().Entry(kDestroyIntrinsic.Value());
    IntrinsicList().SetEntry(kCopySharedNearIntrinsic.Value(), {kCopySharedNear, 0});
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), {kDestroy, 0});
    gCalls.clear();
    iCurrentTool = nilObject;
    iBorderGray1 = nilObject;
  }
  // Puts back the real destroy routine and drops the global references to tools, borders and
  // canvases, so that nothing made in this test's world is reached by the next one.
  ~BackgroundWithBorderTest() override {
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), gRealDestroy);
    iCurrentTool = nilObject;
    iBorderGray1 = nilObject;
    SetCurrentCanvas(nilObject);
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
  }

  void DefineWords(ClassNumber number, std::vector<MethodEntry> methods, uint32_t words) {
    // Sorted by operation number here, so callers may list the methods in any order.
    std::sort(methods.begin(), methods.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(number, {.precedence = {1}, .operations = methods});
    world.SetFixedWords(number, words);
  }
  // Writes the words one after another from the start of the object's fields. There must be no
  // more of them than the class was given fixed words, and references go in as their plain values.
  static RAMReference NewObject(ClassNumber number, std::vector<uint32_t> words) {
    const RAMReference object = Object_NewNear(number, transientCluster, 0);
    for (uint32_t i = 0; i < words.size(); ++i) WriteWordField(object, 4 * i, words[i]);
    return object;
  }
  // The order is that of the line's fields: colour, highlighted colour, thickness. The thickness
  // is in units, not pixels, so 256 makes a one-pixel line.
  static RAMReference NewLine(int32_t thickness, uint32_t colour = kBlack, uint32_t highlighted = kLight) {
    return NewObject(kBorderLineClass, {colour, highlighted, uint32_t(thickness)});
  }
  // A box (or box of the class) off the screen over the pixel box.
  static RAMReference NewBox(Box pixels, uint32_t colour, ClassNumber boxClass = kBoxClass) {
    RAMReference view = NewView(boxClass);
    WriteWordField(view, _Viewable_color_fixedOffset_, colour);
    // Scales pixels to units: left 4 becomes 1024. The operation receives the address of this
    // local, which stays alive for the whole call.
    Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    return view;
  }
  static void SetBorder(RAMReference view, RAMReference border) {
    ObjectMethod(view.Value(), operation_SetBorder, Arguments(border.Value()));
  }
  static RAMReference BorderOf(RAMReference view) { return Ref(ObjectMethod(view.Value(), operation_Border)); }
  static int32_t InsidePart(RAMReference view, Dot dot) {
    return int32_t(ObjectMethod(view.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))));
  }
  // Asks an operation to fill in a box. It starts as 1, 2, 3, 4 so that an operation that writes
  // nothing shows up as a wrong answer and is not taken for an empty box.
  static Box Calc(RAMReference view, OperationNumber operation) {
    Box box{1, 2, 3, 4};
    ObjectMethod(view.Value(), operation, Arguments(HostWord(&box)));
    return box;
  }
  static bool CanAcceptCoupon(RAMReference view, RAMReference coupon) {
    // The answer is a boolean in the low byte of the word, so the upper bits are masked off before
    // the test.
    return (ObjectMethod(view.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), 1u)) & 0xFF) != 0;
  }
  // The map's pixels in rows ('.' white, digits how dark), from (h, v).
  static Rows Drawn(RAMReference map, int32_t h0, int32_t v0, int32_t width, int32_t height) {
    Rows rows;
    for (int32_t v = v0; v < v0 + height; ++v) {
      std::string row;
      for (int32_t h = h0; h < h0 + width; ++h) {
        const uint32_t p = Raw(map, h, v);
        // One character for each pixel works because a 2-bit map holds only values 0 to 3.
        row += p == 0 ? '.' : char('0' + p);
      }
      rows.push_back(row);
    }
    return rows;
  }
  static void FillMap(RAMReference map, int32_t width, int32_t height, uint32_t colour) {
    Box all{0, 0, width * P, height * P};
    ObjectMethod(map.Value(), kFillBoxOperation, Arguments(nilObject.Value(), HostWord(&all), colour, 0u));
  }
};

// The fill stays on the box while the frame lies outside it: one pixel of border turns (4, 3)-(8,
// 6) into (3, 2)-(9, 7). A two-pixel shadow is that framed box moved to (5, 4)-(11, 9), of which
// only the part not covered by the frame shows, in columns 9 and 10 and rows 7 and 8. In the
// highlighted case the line's highlighted colour is the same light grey as the fill, so frame and
// inside become one block of 1s.
TEST_F(BackgroundWithBorderTest, TheBackgroundFillsTheInsideBoxInsideTheBorderAndItsShadow) {
  // Boxes over pixels (4, 3) to (8, 6) of a 12 x 10 map.
  struct Case {
    const char* name;
    int32_t thickness;  // 0: no border
    int32_t shadow;     // the shadow's offset, 0: no shadow
    bool highlighted;
    Rows picture;
  };
  const Case cases[] = {
      {"no border", 0, 0, false,
       {"............", "............", "............", "....1111....", "....1111....", "....1111....",
        "............", "............", "............", "............"}},
      {"one-pixel border", 256, 0, false,
       {"............", "............", "...333333...", "...311113...", "...311113...", "...311113...",
        "...333333...", "............", "............", "............"}},
      {"border and a two-pixel shadow", 256, 512, false,
       {"............", "............", "...333333...", "...311113...", "...31111322.", "...31111322.",
        "...33333322.", ".....222222.", ".....222222.", "............"}},
      {"highlighted border", 256, 0, true,
       {"............", "............", "...111111...", "...111111...", "...111111...", "...111111...",
        "...111111...", "............", "............", "............"}},
      // The grey is dithered: dark where h + v is odd, light where even.
      {"highlighted, no border: a grey frame", 0, 0, true,
       {"............", "............", "...212121...", "...111112...", "...211111...", "...111112...",
        "...212121...", "............", "............", "............"}},
  };
  for (const Case& c : cases) {
    // A new white map for each case keeps one picture from showing through in the next.
    const RAMReference map = NewMapOf(12, 10, 2);
    FillMap(map, 12, 10, kWhite);
    SetCurrentCanvas(map);
    SetCurrentClip(nilObject);
    const RAMReference view = NewBox({4, 3, 8, 6}, kLight);
    if (c.thickness != 0) SetBorder(view, NewLine(c.thickness));
    if (c.shadow != 0)
      WriteReferenceField(view, _Viewable_shadow_fixedOffset_,
                          NewObject(kShadowClass, {uint32_t(c.shadow), NewObject(kColourClass, {kDark}).Value()}));
    if (c.highlighted) Send(view, operation_SetHighlighted, 1);
    Send(view, operation_Draw);
    EXPECT_EQ(Drawn(map, 0, 0, 12, 10), c.picture) << c.name;
    Picture(std::string("BackgroundWithBorder ") + c.name, map);
  }
}

// Only a fully opaque colour may claim an opaque box, since whatever lies behind that box can be
// skipped when redrawing. The first picture shows the white box hiding a corner of the black one;
// in the second the black box must appear whole, from (0, 0) to (8, 6).
TEST_F(BackgroundWithBorderTest, ABackgroundThatIsNotFullyOpaqueHasNoOpaqueBoxAndTheViewBehindIsDrawn) {
  UseScreenCanvases();
  CentreScreen();
  // Over a dark backdrop, a black box and a box in front of it.
  const RAMReference backdrop = PlaceView(screen, {0, 0, 14, 9}, kBoxClass);
  WriteWordField(backdrop, _Viewable_color_fixedOffset_, kDark);
  const RAMReference behind = PlaceView(screen, {0, 0, 8, 6}, kBoxClass);
  WriteWordField(behind, _Viewable_color_fixedOffset_, kBlack);
  const RAMReference front = PlaceView(screen, {4, 2, 12, 8}, kBoxClass);
  struct Case {
    const char* name;
    uint32_t colour;
    Box opaque;
    Rows picture;
  };
  const Case cases[] = {
      {"opaque white", kWhite, Box{4 * P, 2 * P, 12 * P, 8 * P},
       {"33333333222222", "33333333222222", "3333........22", "3333........22", "3333........22",
        "3333........22", "2222........22", "2222........22", "22222222222222"}},
      // Opacity 0xFE: nothing is filled, and the black box behind shows.
      {"nearly opaque", 0xFE000000, Box{},
       {"33333333222222", "33333333222222", "33333333222222", "33333333222222", "33333333222222",
        "33333333222222", "22222222222222", "22222222222222", "22222222222222"}},
  };
  for (const Case& c : cases) {
    WriteWordField(front, _Viewable_color_fixedOffset_, c.colour);
    // The colour was written straight into the field, so the view has to be told to work out its
    // opaque box again before it is read or used for a redraw.
    Send(front, operation_BoundsChanged);
    EXPECT_EQ(OpaqueBox(front), c.opaque) << c.name;
    Intrinsic(intrinsic_DirtyAll);
    // Everything is dirtied first so that this redraw repaints the whole screen and the picture
    // owes nothing to the previous case.
    Intrinsic(intrinsic_RedrawNow);
    EXPECT_EQ(Drawn(screenCanvas, 0, 0, 14, 9), c.picture) << c.name;
    Picture(std::string("BackgroundWithBorder behind ") + c.name, screenCanvas);
  }
}

// A border of 512 is two pixels, so the sides move from 10 and 20 out to 8 and 22. The opaque box
// grows with the border box, as the black line is opaque too.
TEST_F(BackgroundWithBorderTest, TheBorderGrowsTheBorderAndOpaqueBoxesAndNamesTheParts) {
  const RAMReference view = NewBox({10, 10, 20, 20}, kWhite);
  const Box inside{10 * P, 10 * P, 20 * P, 20 * P};
  EXPECT_EQ(Calc(view, operation_BorderInsideBox), inside);
  EXPECT_EQ(Calc(view, operation_CalcBorderBox), inside) << "no border";
  EXPECT_EQ(Calc(view, operation_CalcOpaqueBox), inside);
  SetBorder(view, NewLine(512));
  const Box bordered{8 * P, 8 * P, 22 * P, 22 * P};
  EXPECT_EQ(Calc(view, operation_CalcBorderBox), bordered);
  EXPECT_EQ(Calc(view, operation_CalcOpaqueBox), bordered);
  // Three pixels of offset move the bordered box to (11, 11)-(25, 25). So (23, 23) and (24, 12)
  // are on the shadow, (23, 9) is above it and (26, 26) is past its end. Inside wins over border,
  // and border over shadow, where they overlap. The colour reference is left nil because nothing
  // is drawn here.
  WriteReferenceField(view, _Viewable_shadow_fixedOffset_, NewObject(kShadowClass, {3 * P, 0}));
  Send(view, operation_BoundsChanged);
  struct Case {
    Dot dot;
    int32_t part;
  } cases[] = {
      {{15 * P, 15 * P}, kInsidePart},   {{10 * P, 10 * P}, kInsidePart},
      {{9 * P, 15 * P}, kOnBorderPart},  {{21 * P, 21 * P}, kOnBorderPart},
      {{23 * P, 23 * P}, kOnShadowPart}, {{24 * P, 12 * P}, kOnShadowPart},
      {{23 * P, 9 * P}, kOutsidePart},   {{26 * P, 26 * P}, kOutsidePart},
      {{5 * P, 5 * P}, kOutsidePart},
  };
  for (const Case& c : cases) EXPECT_EQ(InsidePart(view, c.dot), c.part) << c.dot.h / P << "," << c.dot.v / P;
}

TEST_F(BackgroundWithBorderTest, SettingABorderDirtiesOnceForTheSameThicknessAndAroundTheChangeForAnother) {
  const RAMReference view = NewBox({10, 10, 20, 20}, kWhite, kRecordingBoxClass);
  using Calls = std::vector<std::string>;
  // With the thickness unchanged the view keeps its bounds and is dirtied once. Otherwise it is
  // dirtied at its old bounds, the bounds are worked out again, and it is dirtied at the new ones,
  // so that both the area left and the area gained are redrawn.
  const Calls once{"DirtyBounds"}, twice{"DirtyBounds", "BoundsChanged", "DirtyBounds"};
  const RAMReference thin = NewLine(256), otherThin = NewLine(256, kLight), thick = NewLine(768);
  // The steps depend on their order: each starts from the border the one before it left, as the
  // names say.
  struct Step {
    const char* name;
    RAMReference border;
    Calls calls;
    int32_t thickness;
  } steps[] = {
      {"none to one pixel", thin, twice, 256},
      {"one pixel to another of one pixel", otherThin, once, 256},
      {"one pixel to three", thick, twice, 768},
      {"three to none", nilObject, twice, 0},
      {"none to none", nilObject, {}, 0},
  };
  for (const Step& s : steps) {
    gCalls.clear();
    SetBorder(view, s.border);
    EXPECT_EQ(gCalls, s.calls) << s.name;
    const Box border = Calc(view, operation_BorderBox);
    // The border box is the content box moved out by the thickness on every side. For 768 that is
    // three pixels, from 7 to 23.
    EXPECT_EQ(border, (Box{10 * P - s.thickness, 10 * P - s.thickness, 20 * P + s.thickness, 20 * P + s.thickness}))
        << s.name;
  }
  // The view keeps a copy of its own: the border given stays the caller's.
  SetBorder(view, thin);
  // The line has by now been set, replaced by another and set again. Had the view destroyed the
  // caller's object when replacing it, the object would be gone here.
  EXPECT_TRUE(Object_HasObject(thin.Value()));
  gCalls.clear();
  SetBorder(view, BorderOf(view));
  EXPECT_TRUE(gCalls.empty()) << "the border it has already";
}

TEST_F(BackgroundWithBorderTest, WhileTheToolForcesBordersAViewWithoutOneShowsTheGreyBorder) {
  const RAMReference view = NewBox({10, 10, 20, 20}, kWhite);
  // Set before the table below, which copies the reference as the expected value of its last case.
  iBorderGray1 = NewLine(256, kLight);
  const RAMReference own = NewLine(512);
  struct Case {
    const char* name;
    RAMReference tool;
    bool ownBorder;
    RAMReference expected;
  } cases[] = {
      {"no tool", nilObject, false, nilObject},
      {"a tool that does not force borders", NewObject(kToolClass, {0}), false, nilObject},
      {"a tool that forces borders", NewObject(kToolClass, {1}), false, iBorderGray1},
  };
  for (const Case& c : cases) {
    iCurrentTool = c.tool;
    EXPECT_EQ(BorderOf(view), c.expected) << c.name;
  }
  // The tool from the last case is still current and still forces borders, so this shows that a
  // view's own border is preferred even then.
  SetBorder(view, own);
  EXPECT_NE(BorderOf(view), iBorderGray1) << "its own border wins";
  // The box is measured with the view's own two-pixel line, not the one-pixel grey one, which
  // would give 9 to 21.
  EXPECT_EQ(Calc(view, operation_CalcBorderBox), (Box{8 * P, 8 * P, 22 * P, 22 * P}));
}

TEST_F(BackgroundWithBorderTest, BorderCouponsAreTakenUnlessRemovingTheBorderStrandsTheSubviews) {
  UseScreenCanvases();
  CentreScreen();
  const RAMReference box = PlaceView(screen, {0, 0, 40, 30}, kBoxClass);
  // A border coupon that carries nil stands for taking the border away; the next one carries a
  // one-pixel line to put on.
  const RAMReference removing = NewObject(kBorderCouponClass, {0});
  const RAMReference giving = NewObject(kBorderCouponClass, {NewLine(256).Value()});
  // It carries nil just like the removing coupon, so its refusal can only come from its class.
  const RAMReference other = NewObject(kOtherCouponClass, {0});
  // A box refuses a coupon that carries an object of class 101, even a
  // border coupon.
  const RAMReference refused = NewObject(kBorderCouponClass, {NewObject(kRefusedObjectClass, {}).Value()});
  EXPECT_TRUE(CanAcceptCoupon(box, removing)) << "no subviews";
  EXPECT_TRUE(CanAcceptCoupon(box, giving));
  EXPECT_FALSE(CanAcceptCoupon(box, other)) << "a view takes no other coupon of its own accord";
  EXPECT_FALSE(CanAcceptCoupon(box, refused));
  // A subview one pixel short of the box on every side fills it.
  const RAMReference filling = PlaceView(box, {1, 1, 39, 29});
  // The same coupon was accepted while the box was empty. Only removal is now refused: a coupon
  // that gives a border is still taken.
  EXPECT_FALSE(CanAcceptCoupon(box, removing));
  EXPECT_TRUE(CanAcceptCoupon(box, giving));
  // This makes the subview 36 by 26 in a box of 40 by 30, down from 38 by 28, which is enough for
  // it to count no longer as filling the box.
  SetSize(filling, {36 * P, 26 * P});
  EXPECT_TRUE(CanAcceptCoupon(box, removing)) << "two pixels short";
}

}  // namespace

namespace {

// A lock kept in the mixin's own field, behind a box's fields; setting it
// dirties nothing.
TEST_F(BackgroundWithBorderTest, ALockIsKeptInItsOwnFieldAndSettingItDrawsNothing) {
  constexpr ClassNumber kLockedBoxClass{1855};
  world.classes.DefineClass(kHasLockClass, {.precedence = {1}, .operations = Sorted(Listed(HasLockOperations()))});
  world.SetFixedWords(kHasLockClass, 0);
  // The lock operations come first, then everything a recording box has. The lock's field starts
  // where the bordered view's words end, so the object is exactly one word longer than a bordered
  // view.
  world.classes.DefineClass(kLockedBoxClass,
                            {.precedence = {kHasLockClass.Value(), kRecordingBoxClass.Value(), kBoxClass.Value(),
                                            kHasBorderClass.Value(), kBackgroundWithBorderClass.Value(),
                                            kViewableClass.Value(), 1},
                             .operations = Sorted(Listed(HasLockOperations())),
                             .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4},
                                              {kHasLockClass, kBorderedViewWords * 4}}});
  world.SetFixedWords(kLockedBoxClass, kBorderedViewWords + 1);
  const RAMReference view = NewBox({0, 0, 10, 10}, kWhite, kLockedBoxClass);
  // Border lines serve as both values, since the test only compares references and never uses the
  // lock as one.
  const RAMReference lock = NewLine(256), border = NewLine(512);
  SetBorder(view, border);
  // Setting the border above was recorded, so the log is emptied to leave only what setting the
  // lock causes.
  gCalls.clear();
  EXPECT_TRUE(Ref(ObjectMethod(view.Value(), operation_Lock)).IsNil());
  ObjectMethod(view.Value(), operation_SetLock, Arguments(lock.Value()));
  EXPECT_EQ(Ref(ObjectMethod(view.Value(), operation_Lock)), lock);
  // If the two mixins' offsets overlapped, storing the lock would have overwritten the border.
  EXPECT_EQ(BorderOf(view), border) << "each mixin keeps its own field";
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
