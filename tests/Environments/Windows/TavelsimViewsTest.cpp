// Tavelsim end to end with views: the program boots the linked image
// headless, without a visible window. The test enters two view classes of
// its own into the running system, as linking a package enters classes,
// and makes a small tree of their views on the screen. One redraw shows
// exactly what a back-to-front oracle of the tree says; then the host
// mouse taps a view, and the tap goes the pen's whole way (the window's
// message, the pen input, the input queue, the user actor, the current
// tool's target and its touch) to the view, whose action turns it white,
// and the user actor's redraw shows the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "TestSupport/PicturePng.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Drawing/EraseTool.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/ShapeType.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/Line.h"
#include "ViewSystem/Drawing/ShapeCoupons.h"
#include "ViewSystem/Drawing/ShapeTool.h"
#include "ViewSystem/Drawing/ScribbleDrawing.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "SystemNumbers.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "HeadlessTavelsim.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t P = 256;  // units per pixel
constexpr int32_t kWidth = 480, kHeight = 320;
constexpr ClassNumber kTouchToolClass{180};
constexpr uint32_t kWhite = 0xFF000000, kLight = 0xFF555555, kDark = 0xFFAAAAAA, kBlack = 0xFFFFFFFF;

// The test's view classes: one fills its content box in its colour and is
// opaque over it; the other also turns white when it acts.
constexpr ClassNumber kFillingViewClass{1780};
constexpr ClassNumber kTurningViewClass{1781};
// And one that moves when pressed and dragged (it answers AutoMove).
constexpr ClassNumber kMovingViewClass{1789};
constexpr CodeWord kFillDraw = SystemCode(14390), kFillOpaque = SystemCode(14391), kTurnWhite = SystemCode(14392),
                   kAutoMoves = SystemCode(14393);

using Pixels = std::vector<uint32_t>;

Pixels WindowPixels() {
  const std::span<uint32_t> pixels = MainWindow()->Pixels();
  return {pixels.begin(), pixels.end()};
}
uint32_t At(const Pixels& pixels, int32_t h, int32_t v) { return pixels[size_t(v) * kWidth + size_t(h)]; }

void Picture(const char* name, const Pixels& pixels) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (uint32_t p : pixels) ink.push_back(uint8_t(255 - (p & 0xFF)));  // ink: 255 is black
  testsupport::WritePicturePng(name, kWidth, kHeight, ink);
}

// What a colour shows as in the window: its ink on the host's 16 greys.
uint32_t WindowColour(uint32_t colour) {
  const uint32_t level = (colour & 0xFF) * 15 / 255;
  return kScreenGrayTable[level] * 0x010101u;
}

// What the run saw, taken on the program's own loop.
struct Seen {
  bool screenIsAScreen = false;
  Box screenContent{};
  Pixels booted, drawn, tapped;
  Pixels drawnOracle, tappedOracle;
  uint32_t actions = 0;
  RAMReference actedOn;
  ClassNumber inputClass{0}, toolClass{0};
  Dot inputStart{};
  uint32_t draws = 0;
};
Seen gSeen;

uint32_t Colour(RAMReference view) { return ReadWordField(view, _Viewable_color_fixedOffset_); }

ArgumentWord FillDraw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  const RAMReference view{uint32_t(s)};
  ++gSeen.draws;
  Box content;
  Viewable_ContentBox(view, &content);
  FillBox(CurrentCanvas(), CurrentClip(), &content, Colour(view), 0);
  return 0;
}
ArgumentWord FillOpaque(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
  return 0;
}
// A first action can also queue a tap of its own on the view, as one
// waiting behind the touch being handled, flush the touches waiting, and
// show its change at once with a redraw of its own.
struct Flushing {
  bool queue = false, flush = false;
  bool queuedAfterFlush = false, queuedAfterRedraw = false, stillToFlush = false;
};
Flushing gFlushing;

bool TouchesQueued() { return InputQueue_HasElements(Object_DirectID(iInputQueue)); }

void QueueATapAndRedraw(RAMReference view) {
  Dot origin;
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&origin)));
  const TouchInputParameters parameters{Now(), origin, 0, 1};
  ObjectMethod(iInputQueue.Value(), kQueueInputOperation,
               Arguments(Object_NewTransient(kTouchInputClass, HostWord(&parameters)).Value()));
  if (gFlushing.flush) Intrinsic(intrinsic_FlushTouches);
  gFlushing.queuedAfterFlush = TouchesQueued();
  Intrinsic(intrinsic_RedrawNow);
  gFlushing.queuedAfterRedraw = TouchesQueued();
  gFlushing.stillToFlush = TouchesToFlush();
}

// The action: what touched the view is kept, the view turns white.
ArgumentWord TurnWhite(ArgumentWord s, const ArgumentWords&, uint32_t) {
  const RAMReference view{uint32_t(s)};
  ++gSeen.actions;
  gSeen.actedOn = view;
  if (Object_HasObject(iCurrentTouchInput.Value())) {
    gSeen.inputClass = Object_ClassNumberOfObject(iCurrentTouchInput);
    ObjectMethod(iCurrentTouchInput.Value(), kStartPointOperation, Arguments(HostWord(&gSeen.inputStart)));
  }
  gSeen.toolClass = Object_ClassNumberOfObject(iCurrentTool);
  WriteWordField(view, _Viewable_color_fixedOffset_, kWhite);
  ObjectMethod(view.Value(), operation_DirtyContent);
  if (gFlushing.queue && gSeen.actions == 1) QueueATapAndRedraw(view);
  return 0;
}

// Enters a class under `superclass` with the operations, as linking does:
// its class object (the superclass's precedence, interfaces and mixin
// field starts, the class's own methods) in the class list, and the
// superclass's format, since it adds no fields.
void EnterViewClass(ClassNumber number, ClassNumber superclass, std::vector<MethodEntry> operations) {
  const RAMReference superObject = Object_ClassFromNumber(superclass);
  const ClassObject super = ClassObject::Of(superObject);
  auto implementation = std::make_unique<SuperclassList>();
  auto extra = std::make_unique<SuperclassList>();
  implementation->classes[implementation->numClasses++] = superclass;
  const uint32_t precedence = super.ImplementationSuperOffset();
  for (uint32_t i = 0; i < super.SuperclassCount(precedence); ++i)
    implementation->classes[implementation->numClasses++] = super.SuperclassAt(precedence, i);
  // A superclass whose class object keeps fields but no interface list or
  // mixin table (a class with fields) has its precedence as its interfaces.
  const bool withInstances = Object_ClassNumberOfObject(superObject) == kClassWithInstancesClass;
  const uint32_t interfaces = withInstances ? super.InterfaceSuperOffset() : precedence;
  for (uint32_t i = 0; interfaces != precedence && i < super.SuperclassCount(interfaces); ++i) {
    const ClassNumber c = super.SuperclassAt(interfaces, i);
    const auto end = implementation->classes + implementation->numClasses;
    if (std::find(implementation->classes, end, c) == end) extra->classes[extra->numClasses++] = c;
  }
  auto mixins = std::make_unique<MixinFieldOffsetsList>();
  if (const uint32_t starts = withInstances ? super.MixinFieldStartsOffset() : 0; starts != 0) {
    const Address table = super.Data() + starts;
    mixins->numOffsets = Board::Load16(table);
    for (uint32_t i = 0; i < mixins->numOffsets; ++i)
      mixins->offsets[i] = {ClassNumber(Board::Load16(table + 4 + 4 * i)), Board::Load16(table + 6 + 4 * i)};
  }
  std::sort(operations.begin(), operations.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  auto methods = std::make_unique<MethodList>();
  for (const MethodEntry& entry : operations) methods->methods[methods->numMethods++] = entry;
  NewClassWithInstancesParameters parameters{implementation.get(), extra.get(), methods.get(),
                                             nullptr,              nullptr,     mixins.get()};
  const RAMReference classObject = Object_NewTransient(kClassWithInstancesClass, HostWord(&parameters));
  AddLinkedClassesToClassList(number, LocatorAddressOf(classObject), 1);
  const RAMReference format = Object_AbbreviatedClassFromNumber(superclass);
  ASSERT_EQ(AddAbbreviatedClassesToAbbreviatedClassList(number, LocatorAddressOf(format), 1), kClassesAdded);
}

MethodEntry Native(OperationNumber operation, CodeWord code) {
  return MethodEntry::Make(kNativeMethodKind, operation.Value(), code);
}

void EnterTheTestsViewClasses() {
  NativeCodeTable::RegisterSystemRoutine(kFillDraw, FillDraw);
  NativeCodeTable::RegisterSystemRoutine(kFillOpaque, FillOpaque);
  NativeCodeTable::RegisterSystemRoutine(kTurnWhite, TurnWhite);
  EnterViewClass(kFillingViewClass, kViewableClass,
                 {Native(operation_Draw, kFillDraw), Native(operation_CalcOpaqueBox, kFillOpaque)});
  EnterViewClass(kTurningViewClass, kFillingViewClass, {Native(operation_Action, kTurnWhite)});
  NativeCodeTable::RegisterSystemRoutine(kAutoMoves, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return 1;
  });
  EnterViewClass(kMovingViewClass, kFillingViewClass, {Native(operation_AutoMove, kAutoMoves)});
}

// A view of the class over the pixel box of the screen, in its colour.
RAMReference Place(ClassNumber viewClass, RAMReference superview, Box pixels, uint32_t colour) {
  const NewViewableParameters parameters{superview.Value(), {0, 0}};
  const RAMReference view = Object_NewTransient(viewClass, HostWord(&parameters));
  WriteWordField(view, _Viewable_color_fixedOffset_, colour);
  const Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
  ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
  return view;
}

// The tree: a light view with a black subview that reaches past its right
// and bottom edges, a dark view in front of both, which the test taps, and
// a black view that is hidden.
struct Tree {
  RAMReference light, inner, front, hidden;
};
Tree gTree;
constexpr Box kLightBox{40, 40, 200, 160}, kInnerBox{150, 120, 240, 200}, kFrontBox{170, 100, 330, 220},
    kHiddenBox{300, 30, 420, 90};

// The oracle: the window as it was, with each visible view of the tree in
// its colour, back to front, clipped to its superview's content (the
// screen's raster row r shows in window row r + 1).
void Paint(RAMReference view, Box clip, Pixels& pixels) {
  if ((Viewable_ViewFlags(view) & view_flags::kVisible) == 0) return;
  Box content, visible;
  Viewable_ContentBox(view, &content);
  if (!SectBox(visible, content, clip)) return;
  for (int32_t v = 0; v + 1 < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h)
      if (BoxBoundsDot(visible, Dot{h * P + P / 2, v * P + P / 2}))
        pixels[size_t(v + 1) * kWidth + size_t(h)] = WindowColour(Colour(view));
  for (uint32_t i = 1; i <= Viewable_Count(view); ++i) Paint(Viewable_At(view, i), visible, pixels);
}
Pixels Oracle(const Pixels& before) {
  Pixels pixels = before;
  const Box screen{0, 0, kWidth * P, kHeight * P};
  for (RAMReference view : {gTree.light, gTree.front, gTree.hidden}) Paint(view, screen, pixels);
  return pixels;
}

// The pen's way in: the window's messages posted as the desktop posts
// them, then served by the simulator's own dispatch (as the system serves
// them while it tracks a pen) until the pen is up again and the view has
// acted, or the loop has been served often enough for any tap.
void PenOnTheWindow(const std::vector<Host::Message>& messages, uint32_t actions) {
  for (const Host::Message& message : messages) MainLoop()->Post(message);
  for (int served = 0; served < 100000 && (gSeen.actions < actions || MouseCaptured()); ++served)
    Windows_PumpMessage();
}

// The pen down at one window point, moved to another in 60 even steps
// with the button held, and up there.
std::vector<Host::Message> PenStroke(int32_t h, int32_t v, int32_t toH, int32_t toV) {
  std::vector<Host::Message> pen{{Host::MessageKind::kButtonDown, 0, h, v, Host::kLeftButtonFlag}};
  for (int32_t step = 1; step <= 60; ++step)
    pen.push_back({Host::MessageKind::kMouseMove, 0, h + (toH - h) * step / 60, v + (toV - v) * step / 60,
                   Host::kLeftButtonFlag});
  pen.push_back({Host::MessageKind::kButtonUp, 0, toH, toV, 0});
  return pen;
}

void TapAt(int32_t h, int32_t v) {
  PenOnTheWindow({{Host::MessageKind::kButtonDown, 0, h, v, Host::kLeftButtonFlag},
                  {Host::MessageKind::kButtonUp, 0, h, v, 0}},
                 gSeen.actions + 1);
}

// Whatever a test does with the drawn tree (nullptr: nothing), its
// pictures taken and its oracles worked out on the running system.
void (*gWithTheTree)() = nullptr;

Pixels OracleNow() {
  SimulatorEntry entry(true);
  return Oracle(gSeen.booted);
}

void DrawTheTree() {
  gSeen.booted = WindowPixels();
  {
    SimulatorEntry entry(true);
    gSeen.screenIsAScreen = Object_Implements(iScreen, kScreenClass);
    Viewable_ContentBox(iScreen, &gSeen.screenContent);
    EnterTheTestsViewClasses();
    gTree.light = Place(kFillingViewClass, iScreen, kLightBox, kLight);
    gTree.inner = Place(kFillingViewClass, gTree.light, kInnerBox, kBlack);
    gTree.front = Place(kTurningViewClass, iScreen, kFrontBox, kDark);
    gTree.hidden = Place(kFillingViewClass, iScreen, kHiddenBox, kBlack);
    ObjectMethod(gTree.hidden.Value(), operation_SetVisible, Arguments(0u));
    Intrinsic(intrinsic_RedrawNow);
  }
  gSeen.drawn = WindowPixels();
  gSeen.drawnOracle = OracleNow();
  if (gWithTheTree != nullptr) gWithTheTree();
  QuitSimulator();
}

// On the front view where it covers the light one, one row down in the
// window.
void TapTheFrontView() {
  TapAt(180, 111);
  gSeen.tapped = WindowPixels();
  gSeen.tappedOracle = OracleNow();
}

// Three taps of one boot at three places of the front view, the last
// where it covers the light one.
void TapTheFrontViewThrice() {
  TapAt(180, 111);
  TapAt(300, 200);
  TapAt(175, 105);
}

// A press and a move of the host mouse on a movable view, dropped 60
// pixels left and 40 down beside the front view: the pen moved a pixel at
// a time (a window row lower than the screen's).
constexpr Box kMovingBox{360, 120, 420, 170};
constexpr int32_t kDragH = -60, kDragV = 40;
struct Dragged {
  Box before{}, after{};
  bool inTheScene = false;
  Pixels moved;
  std::vector<std::string> sounds;  // the image's sounds played, by name
};
Dragged gDragged;

// The image's own sound routine, watched: which of the drag's sounds
// played, in order (calling through, so the host plays them).
NativeRoutine gSavedPlaySound = nullptr;
ArgumentWord RecordTheSound(ArgumentWord s, const ArgumentWords& a, uint32_t count) {
  const uint32_t sound = Object_DirectID(RAMReference(uint32_t(s))).Value();
  const std::pair<RAMReference, const char*> named[] = {
      {iLiftUpSound, "lift up"}, {iChangedContainer, "changed container"}, {iPutDownSound, "put down"}};
  for (const auto& [object, name] : named)
    if (!object.IsNil() && Object_DirectID(object).Value() == sound) gDragged.sounds.push_back(name);
  return gSavedPlaySound(s, a, count);
}

void DragAMovableView() {
  RAMReference moving;
  {
    SimulatorEntry entry(true);
    moving = Place(kMovingViewClass, iScreen, kMovingBox, kBlack);
    Viewable_ContentBox(moving, &gDragged.before);
    Intrinsic(intrinsic_RedrawNow);
  }
  const int32_t h = 390, v = 146;
  const std::vector<Host::Message> pen = PenStroke(h, v, h + kDragH, v + kDragV);
  const CodeWord playSound = NativeCodeTable::RoutineNames().at("Sound_PlaySound");
  gSavedPlaySound = NativeCodeTable::Routine(playSound);
  NativeCodeTable::RegisterSystemRoutine(playSound, nullptr);
  NativeCodeTable::RegisterSystemRoutine(playSound, &RecordTheSound);
  // The touch is the user actor's to handle once the host has the pen up
  // again: served until the view has moved, or often enough for any drag.
  PenOnTheWindow(pen, gSeen.actions);
  for (int served = 0; served < 20000; ++served) {
    {
      SimulatorEntry entry(true);
      Viewable_ContentBox(moving, &gDragged.after);
    }
    if (gDragged.after != gDragged.before) break;
    Windows_PumpMessage();
  }
  {
    SimulatorEntry entry(true);
    Viewable_ContentBox(moving, &gDragged.after);
    Intrinsic(intrinsic_RedrawNow);
  }
  NativeCodeTable::RegisterSystemRoutine(playSound, nullptr);
  NativeCodeTable::RegisterSystemRoutine(playSound, gSavedPlaySound);
  gDragged.moved = WindowPixels();
  // Dropped where no view of the tree takes it, the view goes into the
  // current scene (the desk), behind the tree: the oracle paints it on the
  // booted screen first, then the tree over it.
  SimulatorEntry entry(true);
  gDragged.inTheScene = Object_DirectID(Viewable_Superview(moving)) == Object_DirectID(CurrentScene());
  Pixels under = gSeen.booted;
  for (int32_t y = 0; y + 1 < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (BoxBoundsDot(gDragged.after, Dot{x * P + P / 2, y * P + P / 2}))
        under[size_t(y + 1) * kWidth + size_t(x)] = WindowColour(kBlack);
  gSeen.tappedOracle = Oracle(under);
}

class TavelsimViewsTest : public ::testing::Test {
 protected:
  TavelsimViewsTest() {
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim.image", dir / "Tavelsim.image");
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/System.o", dir / "System.o");
    setenv("TAVEL_REGISTRY", (dir / "registry").c_str(), 1);
    gSeen = {};
    gTree = {};
    gWithTheTree = nullptr;
    gFlushing = {};
  }

  void Run(void (*withTheTree)()) {
    gWithTheTree = withTheTree;
    const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &DrawTheTree);
    ASSERT_EQ(RunTavelsim(start), 0);
  }
  ~TavelsimViewsTest() override { unsetenv("TAVEL_REGISTRY"); }

  // Every pixel of the window against the oracle; the first few that
  // differ are named.
  static size_t Differences(const Pixels& window, const Pixels& oracle) {
    size_t differ = 0;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (At(window, h, v) != At(oracle, h, v) && differ++ < 5)
          ADD_FAILURE() << h << ", " << v << ": " << std::hex << At(window, h, v) << " for " << At(oracle, h, v);
    return differ;
  }

  testsupport::TempDir dir;
};

TEST_F(TavelsimViewsTest, TheBootedScreenShowsATreeOfViewsExactlyAsABackToFrontOracleDrawsIt) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  Run(nullptr);
  Picture("tavelsim-views", gSeen.drawn);
  EXPECT_TRUE(gSeen.screenIsAScreen);
  EXPECT_EQ(gSeen.screenContent, (Box{0, 0, kWidth * P, kHeight * P}));

  // The light view, its black subview cut at the light view's edges, the
  // dark front view over both, and nothing of the hidden one.
  EXPECT_EQ(Differences(gSeen.drawn, gSeen.drawnOracle), 0u);
  struct Spot {
    int32_t h, v;  // in the window
    uint32_t colour;
  } spots[] = {
      {40, 41, kLight},   {199, 41, kLight},  {39, 41, kWhite},   {40, 40, kWhite},  // the light view's corner
      {150, 121, kBlack}, {169, 150, kBlack}, {169, 160, kBlack}, {169, 161, kWhite},  // the subview, cut
      {170, 101, kDark},  {329, 220, kDark},  {330, 220, kWhite}, {250, 221, kWhite},  // the front view
      {350, 50, kWhite},  // the hidden view
  };
  // The spots in white are outside the tree: they show the booted screen
  // (the desk) as it was.
  for (const Spot& spot : spots)
    EXPECT_EQ(At(gSeen.drawn, spot.h, spot.v),
              spot.colour == kWhite ? At(gSeen.booted, spot.h, spot.v) : WindowColour(spot.colour))
        << spot.h << ", " << spot.v;
  for (const Spot& spot : spots) {
    if (spot.colour != kWhite) continue;
    for (uint32_t colour : {kLight, kDark, kBlack})
      EXPECT_NE(At(gSeen.booted, spot.h, spot.v), WindowColour(colour)) << "the background shows no view's colour";
  }
  EXPECT_NE(WindowColour(kLight), WindowColour(kDark));
  EXPECT_NE(WindowColour(kDark), WindowColour(kBlack));
  EXPECT_EQ(gSeen.actions, 0u);
}

TEST_F(TavelsimViewsTest, ATapOfTheHostMouseReachesTheViewUnderItThroughTheToolsAndTheRedrawShowsItsAction) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  Run(&TapTheFrontView);
  Picture("tavelsim-views-tapped", gSeen.tapped);
  // The front view acted once, touched by the host mouse's pen input at
  // the tapped point, with the touch tool current; the window shows it
  // white over the others.
  EXPECT_EQ(gSeen.actions, 1u);
  EXPECT_EQ(gSeen.actedOn, gTree.front);
  EXPECT_EQ(gSeen.inputClass, kWindowsMouseInputClass);
  EXPECT_EQ(gSeen.inputStart, (Dot{180 * P, 110 * P}));
  EXPECT_EQ(gSeen.toolClass, kTouchToolClass);
  EXPECT_EQ(Differences(gSeen.tapped, gSeen.tappedOracle), 0u) << "the oracle of the tree as it is now";
  EXPECT_EQ(At(gSeen.tapped, 180, 111), WindowColour(kWhite));
  EXPECT_EQ(At(gSeen.tapped, 100, 100), WindowColour(kLight)) << "the other views are as they were";
  EXPECT_EQ(At(gSeen.tapped, 160, 150), WindowColour(kBlack));
}

TEST_F(TavelsimViewsTest, EveryTapOfOneBootReachesTheViewUnderItOnce) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  Run(&TapTheFrontViewThrice);
  EXPECT_EQ(gSeen.actions, 3u);
  EXPECT_EQ(gSeen.actedOn, gTree.front);
  EXPECT_EQ(gSeen.inputClass, kWindowsMouseInputClass);
  EXPECT_EQ(gSeen.inputStart, (Dot{175 * P, 104 * P})) << "the last tap's point";
}

TEST_F(TavelsimViewsTest, TouchesAViewFlushesAreDroppedWhenTheNextRedrawEndsAndAreHandledWithoutTheFlush) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  for (bool flush : {true, false}) {
    gSeen = {};
    gFlushing = {.queue = true, .flush = flush};
    Run(&TapTheFrontView);
    EXPECT_TRUE(gFlushing.queuedAfterFlush) << flush << ": the flush only marks the touches";
    EXPECT_EQ(gFlushing.queuedAfterRedraw, !flush) << flush;
    EXPECT_FALSE(gFlushing.stillToFlush) << flush << ": the mark goes with the redraw that acted on it";
    EXPECT_EQ(gSeen.actions, flush ? 1u : 2u) << flush << ": the queued tap was dropped, or handled next";
  }
}

TEST_F(TavelsimViewsTest, APressAndMoveOfTheHostMouseDragsAMovableViewAndTheScreenShowsItAtItsNewPlace) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gDragged = {};
  Run(&DragAMovableView);
  Picture("tavelsim-views-dragged", gDragged.moved);
  EXPECT_EQ(gDragged.before, (Box{kMovingBox.left * P, kMovingBox.top * P, kMovingBox.right * P, kMovingBox.bottom * P}));
  const Box expected{gDragged.before.left + kDragH * P, gDragged.before.top + kDragV * P,
                     gDragged.before.right + kDragH * P, gDragged.before.bottom + kDragV * P};
  EXPECT_EQ(gDragged.after, expected) << "moved by the pen's way";
  EXPECT_EQ(gSeen.actions, 0u) << "a drag is no tap";
  EXPECT_TRUE(gDragged.inTheScene);
  // The image's sounds: lifted, moved into the desk, put down.
  EXPECT_EQ(gDragged.sounds, (std::vector<std::string>{"lift up", "changed container", "put down"}));
  // The window is the tree and the booted screen, with the view at its new
  // place and nothing of it left at the old one.
  EXPECT_EQ(Differences(gDragged.moved, gSeen.tappedOracle), 0u);
  EXPECT_EQ(At(gDragged.moved, 410, 130), At(gSeen.booted, 410, 130)) << "the old place shows what lay under it";
  EXPECT_EQ(At(gDragged.moved, 340, 185), WindowColour(kBlack)) << "the new place shows the view";
}

// A colour coupon end to end: a labelled view beside the tree and a colour
// coupon (the image's coupon class, with a kind entered as a package would
// enter it) carrying a dark colour; the host mouse presses the coupon and
// drags it onto the view, which takes it as its own attribute, is
// recoloured, and the coupon goes.
constexpr ClassNumber kColourCouponClass{27};  // the colour coupon's own number
constexpr ClassNumber kColourHolderClass{2357};
constexpr CodeWord kApplyColour = SystemCode(45560), kHeldColour = SystemCode(45561);
constexpr OperationNumber kColourValueOperation{0x10e};
constexpr Box kLabelledBox{360, 230, 460, 300}, kColourCouponBox{40, 250, 100, 290};

struct CouponDrop {
  RAMReference target, coupon;
  bool couponGone = false;
  uint32_t colour = 0;
  Pixels before, after;
};
CouponDrop gDrop;

void EnterTheColourCoupon() {
  NativeCodeTable::RegisterSystemRoutine(kHeldColour, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return kDark;
  });
  // The kind's application: the colour it carries becomes the body colour.
  NativeCodeTable::RegisterSystemRoutine(kApplyColour, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    const RAMReference held(uint32_t(ObjectMethod(s, operation_CouponObject)));
    const uint32_t colour = uint32_t(ObjectMethod(held.Value(), kColourValueOperation));
    ObjectMethod(a.words[0], operation_SetPartColor, Arguments(colour, 1u));
    return 0;
  });
  // The colour the coupon carries: any object answering the colour getter
  // serves (the image has no colour class yet); a view's class is taken.
  EnterViewClass(kColourHolderClass, kFillingViewClass, {Native(kColourValueOperation, kHeldColour)});
  EnterViewClass(kColourCouponClass, kCouponClass, {Native(operation_ApplyCoupon, kApplyColour)});
}

void DragAColourCouponOntoALabelledView() {
  {
    SimulatorEntry entry(true);
    EnterTheColourCoupon();
    gDrop.target = Place(kFillingViewClass, iScreen, kLabelledBox, kLight);
    const char16_t name[] = u"Target";
    ObjectMethod(gDrop.target.Value(), operation_SetName, Arguments(NewTextFromCharacters(name, 6).Value()));
    ObjectMethod(gDrop.target.Value(), operation_SetLabelLoc, Arguments(2u));
    ObjectMethod(gDrop.target.Value(), operation_SetShowLabel, Arguments(1u));
    gDrop.coupon = Place(kColourCouponClass, iScreen, kColourCouponBox, kBlack);
    const NewViewableParameters loose{0, {0, 0}};
    WriteReferenceField(gDrop.coupon, _Coupon_couponObject_fixedOffset_,
                        Object_NewTransient(kColourHolderClass, HostWord(&loose)));
    Intrinsic(intrinsic_RedrawNow);
  }
  gDrop.before = WindowPixels();
  // From the coupon's middle to the view's, a pixel a step (a window row
  // lower than the screen's).
  const std::vector<Host::Message> pen = PenStroke(70, 271, 410, 266);
  PenOnTheWindow(pen, gSeen.actions);
  for (int served = 0; served < 20000; ++served) {
    {
      SimulatorEntry entry(true);
      if (!Object_HasObject(gDrop.coupon.Value())) break;
    }
    Windows_PumpMessage();
  }
  SimulatorEntry entry(true);
  gDrop.couponGone = !Object_HasObject(gDrop.coupon.Value());
  gDrop.colour = Colour(gDrop.target);
  Intrinsic(intrinsic_RedrawNow);
  gDrop.after = WindowPixels();
}

TEST_F(TavelsimViewsTest, AColourCouponDraggedOntoALabelledViewRecoloursItAndGoes) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gDrop = {};
  Run(&DragAColourCouponOntoALabelledView);
  Picture("tavelsim-views-coupon-before", gDrop.before);
  Picture("tavelsim-views-coupon", gDrop.after);
  EXPECT_TRUE(gDrop.couponGone) << "an applied coupon that may be deleted is destroyed";
  EXPECT_EQ(gDrop.colour, kDark);
  EXPECT_EQ(gSeen.actions, 0u) << "a drag is no tap";
  // Before: the view light, the coupon on the booted screen; after: the
  // view dark, and the coupon's place shows what lay under it.
  EXPECT_EQ(At(gDrop.before, 410, 271), WindowColour(kLight));
  EXPECT_NE(At(gDrop.before, 70, 271), At(gSeen.booted, 70, 271)) << "the coupon was drawn";
  for (const auto& [h, v] : {std::pair{362, 232}, std::pair{410, 271}, std::pair{458, 300}})
    EXPECT_EQ(At(gDrop.after, h, v), WindowColour(kDark)) << h << ", " << v;
  for (const auto& [h, v] : {std::pair{42, 252}, std::pair{70, 271}, std::pair{98, 290}})
    EXPECT_EQ(At(gDrop.after, h, v), At(gSeen.booted, h, v)) << h << ", " << v;
}

// Ink end to end: a white view that takes ink below the tree, the pen tool
// chosen, a stroke dragged with the host mouse along a screen row, then
// the eraser dragged over its middle.
constexpr ClassNumber kInkViewClass{2180};
constexpr CodeWord kDrawInHere = SystemCode(29808);
constexpr Box kInkBox{20, 240, 460, 300};
constexpr int32_t kInkRow = 270, kInkFrom = 100, kInkTo = 140, kEraserAt = 120;

struct Ink {
  RAMReference view, scribble;
  std::vector<uint8_t> stream;
  Box box{};
  Pixels before, inked, erasing, erased;
};
Ink gInk;

// The scribble in the ink view (nil: none yet); inside the simulator.
RAMReference InkScribble() {
  const RAMReference first = Viewable_Count(gInk.view) == 0 ? nilObject : Viewable_At(gInk.view, 1);
  return !first.IsNil() && Object_Implements(first, kScribbleClass) ? first : nilObject;
}

// The pen dragged one pixel at a time along the screen row (a window row
// lower), served until the pen is up and the tool is done with the touch.
void DragAlong(int32_t from, int32_t to, bool (*done)()) {
  std::vector<Host::Message> messages = {{Host::MessageKind::kButtonDown, 0, from, kInkRow + 1, Host::kLeftButtonFlag}};
  for (int32_t h = from + 1; h <= to; ++h)
    messages.push_back({Host::MessageKind::kMouseMove, 0, h, kInkRow + 1, Host::kLeftButtonFlag});
  messages.push_back({Host::MessageKind::kButtonUp, 0, to, kInkRow + 1, 0});
  for (const Host::Message& message : messages) MainLoop()->Post(message);
  const int posted = int(messages.size());
  for (int served = 0; served < 3000 && (served < posted || !done() || MouseCaptured()); ++served)
    Windows_PumpMessage();
}

void ChooseTool(ClassNumber toolClass) {
  SimulatorEntry entry(true);
  ChooseableTool_SetTool(Object_NewTransient(toolClass, 0));
}

// A white view of the pixel box that takes drawing; inside the simulator.
RAMReference PlaceInkView(Box pixels) {
  NativeCodeTable::RegisterSystemRoutine(kDrawInHere, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return 1;
  });
  EnterViewClass(kInkViewClass, kFillingViewClass, {Native(operation_CanDrawIn, kDrawInHere)});
  return Place(kInkViewClass, iScreen, pixels, kWhite);
}

void DrawAndEraseInk() {
  {
    SimulatorEntry entry(true);
    gInk.view = PlaceInkView(kInkBox);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gInk.before = WindowPixels();
  ChooseTool(kDrawToolClass);
  DragAlong(kInkFrom, kInkTo, [] { return At(WindowPixels(), kInkTo - 1, kInkRow + 1) != At(gInk.before, kInkTo - 1, kInkRow + 1); });
  RefreshSimulatedScreen();
  gInk.inked = WindowPixels();
  {
    SimulatorEntry entry(true);
    gInk.scribble = InkScribble();
    if (!gInk.scribble.IsNil()) {
      gInk.stream.resize(Scribble_UsedSize(gInk.scribble));
      Board::ReadBytes(Object_PeekExtra(gInk.scribble), gInk.stream.data(), uint32_t(gInk.stream.size()));
      Viewable_ContentBox(gInk.scribble, &gInk.box);
    }
  }
  ChooseTool(kEraseToolClass);
  DragAlong(kEraserAt, kEraserAt, [] { return !MouseCaptured(); });
  RefreshSimulatedScreen();
  gInk.erasing = WindowPixels();
  {
    SimulatorEntry entry(true);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gInk.erased = WindowPixels();
}

// The window's row of the ink: which pixels differ from before.
std::string InkRow(const Pixels& pixels) {
  std::string row;
  for (int32_t h = kInkBox.left; h < kInkBox.right; ++h)
    row += At(pixels, h, kInkRow + 1) != At(gInk.before, h, kInkRow + 1) ? '#' : '.';
  return row;
}
size_t ChangedPixels(const Pixels& pixels) {
  size_t changed = 0;
  for (size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != gInk.before[i] ? 1 : 0;
  return changed;
}

TEST_F(TavelsimViewsTest, AStrokeOfTheHostMouseWithThePenToolIsInkAndTheEraserTakesItsMiddleAway) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gInk = {};
  Run(&DrawAndEraseInk);
  Picture("tavelsim-ink-stroke", gInk.inked);
  Picture("tavelsim-ink-erased", gInk.erased);
  ASSERT_FALSE(gInk.scribble.IsNil()) << "the stroke became a scribble in the view under the pen";
  // The start point at the box's corner (no line style: the box is the
  // points and a pixel more), then one-byte moves to the right that add up
  // to the 40 pixels, none of which could have merged into the one before
  // (their sum would pass 7), and the zero byte.
  ASSERT_GE(gInk.stream.size(), 8u + 6u + 1u);
  EXPECT_EQ(std::vector<uint8_t>(gInk.stream.begin(), gInk.stream.begin() + 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(gInk.stream.back(), 0);
  int32_t run = 0;
  for (size_t i = 8; i + 1 < gInk.stream.size(); ++i) {
    const uint8_t move = gInk.stream[i];
    EXPECT_TRUE((move & 0x0F) == 0 && move >= 0x20 && move <= 0x70) << i << ": " << int(move);
    if (i > 8) {
      EXPECT_GT((move >> 4) + (gInk.stream[i - 1] >> 4), 7) << i;
    }
    run += move >> 4;
  }
  EXPECT_EQ(run, kInkTo - kInkFrom);
  EXPECT_EQ(gInk.box, (Box{kInkFrom * P, kInkRow * P, (kInkTo + 1) * P, (kInkRow + 1) * P}));
  // A one-pixel black line from the start up to the last point.
  const std::string line = std::string(kInkFrom - kInkBox.left, '.') + std::string(kInkTo - kInkFrom, '#') +
                           std::string(kInkBox.right - kInkTo, '.');
  EXPECT_EQ(InkRow(gInk.inked), line);
  EXPECT_EQ(ChangedPixels(gInk.inked), size_t(kInkTo - kInkFrom)) << "nothing else changed";
  EXPECT_EQ(At(gInk.inked, kInkFrom, kInkRow + 1), WindowColour(kBlack));
  // The 22-pixel eraser put down at 120 takes the ink from 109 to 130.
  std::string erased = line;
  for (int32_t h = kEraserAt - 11; h < kEraserAt + 11; ++h) erased[size_t(h - kInkBox.left)] = '.';
  EXPECT_EQ(InkRow(gInk.erasing), erased) << "erased as the eraser went, before any redraw";
  EXPECT_EQ(ChangedPixels(gInk.erasing), size_t(kInkTo - kInkFrom - 22)) << "erased as the eraser went, before any redraw";
  EXPECT_EQ(InkRow(gInk.erased), erased);
  EXPECT_EQ(ChangedPixels(gInk.erased), size_t(kInkTo - kInkFrom - 22)) << "the eraser left nothing of its own";
}

// A stroke drawn under a view in front of the ink: the pen's ink goes
// over it as the pen moves, and the redraw the tool runs when the stroke
// ends puts the view back over the stored ink, with no redraw from here.
constexpr Box kCoverBox{120, 260, 131, 281};
struct Covered {
  Pixels before, drawn;
  bool scribble = false;
};
Covered gCovered;

void DrawUnderACover() {
  {
    SimulatorEntry entry(true);
    gInk.view = PlaceInkView(kInkBox);
    Place(kFillingViewClass, iScreen, kCoverBox, kDark);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gCovered.before = WindowPixels();
  ChooseTool(kDrawToolClass);
  DragAlong(kInkFrom, kInkTo, [] {
    return !MouseCaptured() && At(WindowPixels(), kInkTo - 1, kInkRow + 1) == WindowColour(kBlack);
  });
  RefreshSimulatedScreen();
  gCovered.drawn = WindowPixels();
  SimulatorEntry entry(true);
  gCovered.scribble = !InkScribble().IsNil();
}

TEST_F(TavelsimViewsTest, TheRedrawAtTheEndOfAStrokeUnderAViewPutsTheViewBackOverTheInk) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gInk = {};
  gCovered = {};
  Run(&DrawUnderACover);
  Picture("tavelsim-ink-covered", gCovered.drawn);
  ASSERT_TRUE(gCovered.scribble);
  ASSERT_FALSE(gCovered.drawn.empty());
  for (int32_t v = 0; v + 1 < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const bool ink = v == kInkRow && h >= kInkFrom && h < kInkTo && !BoxBoundsDot(kCoverBox, Dot{h, v});
      const uint32_t expected = ink ? WindowColour(kBlack) : At(gCovered.before, h, v + 1);
      ASSERT_EQ(At(gCovered.drawn, h, v + 1), expected) << h << ", " << v;
    }
}

// The built-in shape types of the booted image: each of its class, a
// polygon with its points (two bytes each) in the order written, the
// outline a type builds there.
struct BuiltInType {
  const char* name;
  RAMReference type;
  ClassNumber kind;
  uint32_t points;
  std::vector<uint8_t> firstAndLast;  // the first and the last point
};
// What the booted image showed of each.
struct SeenType {
  bool is = false, rectangular = false;
  uint32_t extra = 0;
  std::vector<uint8_t> seen;
};
std::vector<SeenType> gSeenTypes;
std::vector<BuiltInType> gTypes;
Box gHeartBounds{};

void ReadShapeTypes() {
  SimulatorEntry entry(true);
  gTypes = {{"rectangle", iRectangleShapeType, kRectangularShapeTypeClass, 0, {}},
            {"oval", iOvalShapeType, kOvalShapeTypeClass, 0, {}},
            {"octagon", iOctagonShapeType, kOctagonShapeTypeClass, 0, {}},
            {"notched", iNotchedShapeType, kNotchedShapeTypeClass, 0, {}},
            {"triangle", iTriangleShapeType, kPolygonShapeTypeClass, 3, {120, 0, 0, 240}},
            {"pentagon", iPentagonShapeType, kPolygonShapeTypeClass, 5, {120, 5, 0, 92}},
            {"star", iStarShapeType, kPolygonShapeTypeClass, 10, {120, 6, 91, 93}},
            {"heart", iHeartShapeType, kPolygonShapeTypeClass, 44, {120, 240, 120, 240}},
            {"balloon", iBalloonShapeType, kPolygonShapeTypeClass, 47, {120, 0, 106, 1}}};
  gSeenTypes.assign(gTypes.size(), {});
  for (size_t i = 0; i < gTypes.size(); ++i) {
    const BuiltInType& t = gTypes[i];
    SeenType& s = gSeenTypes[i];
    s.is = !t.type.IsNil() && Object_Implements(t.type, t.kind);
    if (!s.is) continue;
    s.rectangular = ObjectMethod(t.type.Value(), operation_IsRectangular) != 0;
    s.extra = Object_ExtraSize(t.type);
    if (t.points == 0 || s.extra != 2 * t.points) continue;
    std::vector<uint8_t> bytes(s.extra);
    Board::ReadBytes(Object_PeekExtra(t.type), bytes.data(), s.extra);
    s.seen = {bytes[0], bytes[1], bytes[s.extra - 2], bytes[s.extra - 1]};
  }
  // The heart in a 240-pixel square: its points are whole pixels, from
  // (1, 7) to (239, 240).
  Box box{10 * P, 20 * P, 250 * P, 260 * P};
  const RAMReference path = NewEmptyPath();
  ObjectMethod(iHeartShapeType.Value(), operation_ConstructShapePath,
               Arguments(HostWord(&box), 0, 0, path.Value()));
  Path_PathBounds(path, &gHeartBounds);
}

TEST_F(TavelsimViewsTest, TheBootedImageHoldsTheBuiltInShapeTypes) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gSeenTypes.clear();
  Run(&ReadShapeTypes);
  ASSERT_EQ(gSeenTypes.size(), 9u);
  for (size_t i = 0; i < gTypes.size(); ++i) {
    const BuiltInType& t = gTypes[i];
    const SeenType& s = gSeenTypes[i];
    ASSERT_TRUE(s.is) << t.name;
    EXPECT_EQ(s.rectangular, t.kind == kRectangularShapeTypeClass) << t.name;
    EXPECT_EQ(s.extra, 2 * t.points) << t.name;
    EXPECT_EQ(s.seen, t.firstAndLast) << t.name;
  }
  EXPECT_EQ(gHeartBounds, (Box{11 * P, 27 * P, 249 * P, 260 * P}));
}

// Shapes on the booted screen: a rectangle of the default type with a
// two-pixel black outline, a diamond (an octagon with rounding 0), and a
// shape whose fill is clear and that has no outline; what the cache lends
// and what the flags, the quarter turn and the hit test answer.
constexpr Box kFramedBox{40, 30, 100, 70}, kDiamondBox{200, 30, 300, 90}, kClearBox{340, 30, 400, 70};

struct Shapes {
  RAMReference framed, diamond, clear;
  Pixels before, drawn;
  uint32_t flags = 0, orientation = 0;
  Box turned{};
  bool again = false, sameAgain = false, afterFlags = true, movedFits = false;
  Box movedBounds{}, movedContent{};
  int32_t insideFramed = -9, cornerOfDiamond = -9, centreOfDiamond = -9;
};
Shapes gShapes;

// A view of a class with a line style: its parameters come first.
RAMReference PlaceLined(ClassNumber viewClass, Box pixels, uint32_t colour) {
  const NewViewableParameters view{iScreen.Value(), {0, 0}};
  const NewHasLineStyleAttributeParameters parameters{0, HostWord(&view)};
  const RAMReference shape = Object_NewTransient(viewClass, HostWord(&parameters));
  WriteWordField(shape, _Viewable_color_fixedOffset_, colour);
  const Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
  ObjectMethod(shape.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
  return shape;
}

// The booted image has no colour objects: the test's line style is its
// own colour, black.
constexpr ClassNumber kBlackLineStyleClass{2291};
constexpr CodeWord kStyleIsItsColour = SystemCode(36990), kBlackValue = SystemCode(36991);

// Entered once a boot: each run starts with it false.
bool gBlackLineStyleEntered = false;

RAMReference BlackLineStyle(int32_t pixels) {
  if (!gBlackLineStyleEntered) {
    gBlackLineStyleEntered = true;
    NativeCodeTable::RegisterSystemRoutine(kStyleIsItsColour,
                                           [](ArgumentWord s, const ArgumentWords&, uint32_t) { return s; });
    NativeCodeTable::RegisterSystemRoutine(
        kBlackValue, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return kBlack; });
    EnterViewClass(kBlackLineStyleClass, kLineStyleObjectClass,
                   {Native(kColorOperation, kStyleIsItsColour), Native(kColorValueOperation, kBlackValue)});
  }
  const RAMReference style = Object_NewTransient(kBlackLineStyleClass, 0);
  ObjectMethod(style.Value(), operation_SetLineWidth, Arguments(uint32_t(pixels * P)));
  ObjectMethod(style.Value(), operation_SetLineHeight, Arguments(uint32_t(pixels * P)));
  return style;
}

RAMReference NewShape(Box pixels, uint32_t fill, int32_t outline) {
  const RAMReference shape = PlaceLined(kShapeClass, pixels, fill);
  if (outline != 0) ObjectMethod(shape.Value(), operation_SetLineStyle, Arguments(BlackLineStyle(outline).Value()));
  return shape;
}

int32_t PartAt(RAMReference view, int32_t h, int32_t v) {
  const Dot dot{h * P + P / 2, v * P + P / 2};
  return int32_t(ObjectMethod(view.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))));
}

void DrawShapes() {
  gBlackLineStyleEntered = false;
  RefreshSimulatedScreen();
  gShapes.before = WindowPixels();
  {
    SimulatorEntry entry(true);
    gShapes.framed = NewShape(kFramedBox, kLight, 2);
    gShapes.diamond = NewShape(kDiamondBox, kBlack, 0);
    ObjectMethod(gShapes.diamond.Value(), operation_SetShapeType, Arguments(iOctagonShapeType.Value()));
    gShapes.clear = NewShape(kClearBox, 0x00FFFFFF, 0);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gShapes.drawn = WindowPixels();
  SimulatorEntry entry(true);
  gShapes.insideFramed = PartAt(gShapes.framed, 70, 50);
  gShapes.cornerOfDiamond = PartAt(gShapes.diamond, 205, 35);
  gShapes.centreOfDiamond = PartAt(gShapes.diamond, 250, 60);
  // Drawn once, the figure is in the cache, in place.
  bool fromCache = false;
  RAMReference path = CheckOutShapePath(gShapes.diamond, 0, &fromCache);
  gShapes.again = fromCache;
  CheckInShapePath(gShapes.diamond, path, 0, fromCache);
  const RAMReference first = path;
  path = CheckOutShapePath(gShapes.diamond, 0, &fromCache);
  gShapes.sameAgain = fromCache && path == first;
  CheckInShapePath(gShapes.diamond, path, 0, fromCache);
  // Moved, the cached figure no longer fits its box and is built anew
  // there.
  const Box moved{210 * P, 100 * P, 310 * P, 160 * P};
  DontDirty();
  ObjectMethod(gShapes.diamond.Value(), operation_SetContentBox, Arguments(HostWord(&moved)));
  DoDirty();
  path = CheckOutShapePath(gShapes.diamond, 0, &fromCache);
  gShapes.movedFits = !fromCache;
  gShapes.movedBounds = PathBoundsOf(path);
  gShapes.movedContent = moved;
  CheckInShapePath(gShapes.diamond, path, 0, fromCache);
  // New flags: a new corner code, so the cached outline goes.
  ObjectMethod(gShapes.diamond.Value(), operation_SetShapeFlags, Arguments(0x3005u));
  gShapes.flags = uint32_t(ObjectMethod(gShapes.diamond.Value(), operation_ShapeFlags));
  gShapes.orientation = uint32_t(ObjectMethod(gShapes.diamond.Value(), operation_Orientation));
  path = CheckOutShapePath(gShapes.diamond, 0, &fromCache);
  gShapes.afterFlags = fromCache;
  CheckInShapePath(gShapes.diamond, path, 0, fromCache);
  // A 100 by 40 box turned a quarter about its centre.
  const Box wide{100 * P, 200 * P, 200 * P, 240 * P};
  ObjectMethod(gShapes.clear.Value(), operation_SetContentBox, Arguments(HostWord(&wide)));
  ObjectMethod(gShapes.clear.Value(), operation_RotateRight);
  Viewable_ContentBox(gShapes.clear, &gShapes.turned);
}

TEST_F(TavelsimViewsTest, ShapesDrawTheirFiguresFromTheCacheAndAnswerTheirFlagsTurnsAndParts) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gShapes = {};
  Run(&DrawShapes);
  Picture("tavelsim-shapes", gShapes.drawn);
  ASSERT_FALSE(gShapes.drawn.empty());
  // The framed rectangle: a two-pixel black band inside its box, the light
  // fill within, nothing outside; the diamond: every pixel whose centre is
  // clearly inside it black, clearly outside untouched; the clear shape
  // nothing at all.
  size_t wrong = 0, checked = 0;
  for (int32_t v = 0; v + 1 < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const uint32_t before = At(gShapes.before, h, v + 1), now = At(gShapes.drawn, h, v + 1);
      uint32_t want = before;
      bool certain = true;
      if (BoxBoundsDot(kFramedBox, Dot{h, v}) && h < kFramedBox.right && v < kFramedBox.bottom) {
        const bool band = h < kFramedBox.left + 2 || h >= kFramedBox.right - 2 || v < kFramedBox.top + 2 ||
                          v >= kFramedBox.bottom - 2;
        want = WindowColour(band ? kBlack : kLight);
      } else {
        const double dx = std::abs(h + 0.5 - 250) / 50, dy = std::abs(v + 0.5 - 60) / 30, d = dx + dy;
        if (d < 0.97) want = WindowColour(kBlack);
        else if (d <= 1.03) certain = false;
      }
      if (!certain) continue;
      ++checked;
      if (now != want && wrong++ < 5) ADD_FAILURE() << h << ", " << v << ": " << std::hex << now << " for " << want;
    }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(checked, size_t(kWidth * (kHeight - 1) - 400)) << "only the diamond's edge is uncertain";
  EXPECT_EQ(gShapes.insideFramed, kShapeFillPart);
  EXPECT_EQ(gShapes.cornerOfDiamond, 0) << "inside the box, outside the figure";
  EXPECT_EQ(gShapes.centreOfDiamond, kShapeFillPart);
  EXPECT_TRUE(gShapes.again) << "drawing left the figure in the cache";
  EXPECT_TRUE(gShapes.sameAgain);
  EXPECT_TRUE(gShapes.movedFits) << "a figure cached elsewhere is built anew";
  EXPECT_EQ(gShapes.movedBounds, gShapes.movedContent);
  EXPECT_FALSE(gShapes.afterFlags) << "new flags flush the outline";
  EXPECT_EQ(gShapes.flags, 0x3005u);
  EXPECT_EQ(gShapes.orientation, 3u);
  EXPECT_EQ(gShapes.turned, (Box{130 * P, 170 * P, 170 * P, 270 * P}));
}

// Lines on the booted screen, each in a 40 by 10 box with a two-pixel
// black pen: a diagonal from (1, 1) to (39, 9), and a constrained one
// across the middle from (1, 5) to (39, 5); a long line is hit eight
// pixels beside it and missed beyond.
constexpr Box kDiagonalBox{40, 120, 80, 130}, kLevelBox{40, 150, 80, 160};

struct Lines {
  Pixels before, drawn;
  int32_t near = -9, far = -9, opaqueWidth = -1;
  Box bounds{};
};
Lines gLines;

void DrawLines() {
  gBlackLineStyleEntered = false;
  RefreshSimulatedScreen();
  gLines.before = WindowPixels();
  {
    SimulatorEntry entry(true);
    for (const Box& box : {kDiagonalBox, kLevelBox}) {
      const RAMReference line = PlaceLined(kLineClass, box, kWhite);
      ObjectMethod(line.Value(), operation_SetLineStyle, Arguments(BlackLineStyle(2).Value()));
      Line_SetConstrained(line, box == kLevelBox);
    }
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gLines.drawn = WindowPixels();
  SimulatorEntry entry(true);
  // 300 across and 400 down: ten pixels to the side of the line is eight
  // pixels from it, eleven is 8.8.
  const RAMReference line = PlaceLined(kLineClass, {100, 40, 400, 440}, kWhite);
  ObjectMethod(line.Value(), operation_SetVisible, Arguments(0u));
  for (auto [h, part] : {std::pair{260, &gLines.near}, std::pair{261, &gLines.far}}) {
    const Dot dot{h * P, 240 * P};
    *part = int32_t(ObjectMethod(line.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))));
  }
  ObjectMethod(line.Value(), operation_CalcBoundsBox, Arguments(HostWord(&gLines.bounds)));
  Box opaque{1, 1, 2, 2};
  ObjectMethod(line.Value(), operation_CalcOpaqueBox, Arguments(HostWord(&opaque)));
  gLines.opaqueWidth = opaque.right - opaque.left;
}

TEST_F(TavelsimViewsTest, LinesRunBetweenTheirEndsWithThePenAndAreHitWithinEightPixels) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gLines = {};
  Run(&DrawLines);
  Picture("tavelsim-lines", gLines.drawn);
  ASSERT_FALSE(gLines.drawn.empty());
  auto inked = [](int32_t h, int32_t v) { return At(gLines.drawn, h, v + 1) != At(gLines.before, h, v + 1); };
  // The level line: rows 4 and 5 of its box, the pen about (1, 5) to
  // (39, 5), and nothing else.
  size_t changed = 0;
  for (int32_t v = 0; v + 1 < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      if (!inked(h, v)) continue;
      ++changed;
      const bool inDiagonal = h >= kDiagonalBox.left && h < kDiagonalBox.right && v >= kDiagonalBox.top &&
                              v < kDiagonalBox.bottom;
      const bool inLevel = h >= kLevelBox.left && h < kLevelBox.right && v >= kLevelBox.top + 4 &&
                           v < kLevelBox.top + 6;
      EXPECT_TRUE(inDiagonal || inLevel) << h << ", " << v << " is outside both lines";
      EXPECT_EQ(At(gLines.drawn, h, v + 1), WindowColour(kBlack)) << h << ", " << v;
    }
  for (int32_t h = kLevelBox.left; h < kLevelBox.right; ++h)
    for (int32_t v = kLevelBox.top + 4; v < kLevelBox.top + 6; ++v) EXPECT_TRUE(inked(h, v)) << h << ", " << v;
  // The diagonal: the pen at both ends, the other corners empty.
  const int32_t L = kDiagonalBox.left, T = kDiagonalBox.top;
  for (auto [h, v] : {std::pair{0, 0}, {1, 1}, {38, 8}, {39, 9}, {20, 5}}) EXPECT_TRUE(inked(L + h, T + v)) << h << ", " << v;
  for (auto [h, v] : {std::pair{39, 0}, {0, 9}, {30, 0}, {10, 9}}) EXPECT_FALSE(inked(L + h, T + v)) << h << ", " << v;
  EXPECT_GT(changed, size_t(2 * 40 + 40));
  EXPECT_EQ(gLines.near, kShapeLinePart);
  EXPECT_EQ(gLines.far, 0);
  EXPECT_EQ(gLines.bounds, (Box{92 * P, 32 * P, 408 * P, 448 * P}));
  EXPECT_EQ(gLines.opaqueWidth, 0);
}

// The shape tool and the shape coupons on the booted system: a tap of the
// host mouse with the tool on a view that takes drawing leaves the eight
// pixels square prototype rectangle there, drawn at once; a shape coupon
// gives a shape its figure and flags and draws a sample of the figure on
// itself; an orientation coupon's quarter turn turns the content box.
constexpr Box kToolViewBox{40, 100, 200, 200}, kCouponBox{300, 100, 360, 150};
constexpr int32_t kToolTapH = 100, kToolTapV = 150;

struct ShapeToolRun {
  Pixels before, byTouch, tapped, withCoupon;
  RAMReference view;
  uint32_t subviews = 0;
  bool isShape = false;
  Box newBox{};
  bool couponTypeIsOval = false;
  uint32_t couponFlags = 0, turnedOrientation = 0;
  Box turned{};
};
ShapeToolRun gTool;

void TapAndServe(int32_t h, int32_t v, bool (*done)()) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
  for (int served = 0; served < 3000 && (served < 2 || !done() || MouseCaptured()); ++served) Windows_PumpMessage();
}

void UseTheShapeToolAndCoupons() {
  {
    SimulatorEntry entry(true);
    gTool.view = PlaceInkView(kToolViewBox);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gTool.before = WindowPixels();
  {
    SimulatorEntry entry(true);
    const RAMReference tool = Object_NewTransient(kShapeToolClass, 0);
    ShapeTool_SetProtoShape(tool, iPrototypeRectangle);
    ChooseableTool_SetTool(tool);
  }
  TapAndServe(kToolTapH, kToolTapV, [] { return Viewable_Count(gTool.view) != 0; });
  // What the redraw the touch runs itself showed, and what a redraw of
  // the view shows of it afterwards.
  RefreshSimulatedScreen();
  gTool.byTouch = WindowPixels();
  {
    SimulatorEntry redraw(true);
    ObjectMethod(gTool.view.Value(), operation_DirtyContent);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gTool.tapped = WindowPixels();
  SimulatorEntry entry(true);
  gTool.subviews = Viewable_Count(gTool.view);
  if (gTool.subviews == 1) {
    const RAMReference shape = Viewable_At(gTool.view, 1);
    gTool.isShape = Object_Implements(shape, kShapeClass);
    Viewable_ContentBox(shape, &gTool.newBox);
  }
  // A shape coupon carrying the oval and the flags 0x1002.
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference coupon = Object_NewTransient(kShapeCouponClass, HostWord(&parameters));
  ObjectMethod(coupon.Value(), operation_GiveObjectToCoupon, Arguments(iOvalShapeType.Value(), 1u));
  ShapeCoupon_SetShapeFlags(coupon, 0x1002);
  const Box couponBox{kCouponBox.left * P, kCouponBox.top * P, kCouponBox.right * P, kCouponBox.bottom * P};
  ObjectMethod(coupon.Value(), operation_SetContentBox, Arguments(HostWord(&couponBox)));
  const RAMReference target = PlaceLined(kShapeClass, {100, 220, 200, 260}, kBlack);
  ObjectMethod(target.Value(), operation_SetVisible, Arguments(0u));
  Dot at{};
  ObjectMethod(coupon.Value(), operation_ApplyCoupon, Arguments(target.Value(), HostWord(&at)));
  const RAMReference type{uint32_t(ObjectMethod(target.Value(), operation_ShapeType))};
  gTool.couponTypeIsOval = Object_Implements(type, kOvalShapeTypeClass);
  gTool.couponFlags = uint32_t(ObjectMethod(target.Value(), operation_ShapeFlags));
  // A quarter turn from an orientation coupon.
  const RAMReference orient = Object_NewTransient(kOrientCouponClass, HostWord(&parameters));
  ObjectMethod(orient.Value(), operation_SetVisible, Arguments(0u));
  OrientCoupon_SetChange(orient, 3);
  ObjectMethod(orient.Value(), operation_ApplyCoupon, Arguments(target.Value(), HostWord(&at)));
  gTool.turnedOrientation = uint32_t(ObjectMethod(target.Value(), operation_Orientation)) & 0xFF;
  Viewable_ContentBox(target, &gTool.turned);
  Intrinsic(intrinsic_RedrawNow);
  RefreshSimulatedScreen();
  gTool.withCoupon = WindowPixels();
}

TEST_F(TavelsimViewsTest, TheShapeToolLeavesAnEightPixelShapeWhereThePenTapsAndCouponsChangeShapes) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gTool = {};
  Run(&UseTheShapeToolAndCoupons);
  Picture("tavelsim-shape-tool", gTool.tapped);
  Picture("tavelsim-shape-coupon", gTool.withCoupon);
  ASSERT_EQ(gTool.subviews, 1u) << "the tap left one new view in the view under the pen";
  EXPECT_TRUE(gTool.isShape);
  EXPECT_EQ(gTool.newBox.right - gTool.newBox.left, 8 * P);
  EXPECT_EQ(gTool.newBox.bottom - gTool.newBox.top, 8 * P);
  // The new shape is drawn, black, exactly over its box, at the tap.
  ASSERT_FALSE(gTool.tapped.empty());
  const Box pixels{gTool.newBox.left / P, gTool.newBox.top / P, gTool.newBox.right / P, gTool.newBox.bottom / P};
  EXPECT_TRUE(BoxBoundsDot(pixels, Dot{kToolTapH, kToolTapV})) << "the shape lies where the pen tapped";
  size_t changed = 0;
  for (int32_t v = 0; v + 1 < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const bool in = h >= pixels.left && h < pixels.right && v >= pixels.top && v < pixels.bottom;
      const uint32_t now = At(gTool.tapped, h, v + 1);
      if (now != At(gTool.before, h, v + 1)) ++changed;
      if (in) {
        EXPECT_EQ(now, WindowColour(kBlack)) << h << ", " << v;
      }
    }
  EXPECT_EQ(changed, 64u) << "nothing but the new shape changed";
  EXPECT_TRUE(gTool.byTouch == gTool.tapped) << "the touch's own redraw showed the shape";
  EXPECT_TRUE(gTool.couponTypeIsOval);
  EXPECT_EQ(gTool.couponFlags, 0x1002u);
  EXPECT_EQ(gTool.turnedOrientation, ChangeOrientation(3, 1));
  EXPECT_EQ(gTool.turned, (Box{130 * P, 190 * P, 170 * P, 290 * P}));
  // The coupon's sample: the oval four pixels inside the coupon, black at
  // its middle, not at the corner of its box.
  ASSERT_FALSE(gTool.withCoupon.empty());
  EXPECT_EQ(At(gTool.withCoupon, 330, 125 + 1), WindowColour(kBlack));
  EXPECT_NE(At(gTool.withCoupon, kCouponBox.left + 5, kCouponBox.top + 5 + 1), WindowColour(kBlack));
}

// The ink intrinsics called as the image calls them: StrokeScribble writes
// a stroke of whole-pixel moves into a small 2-bit map of its own, and
// SetUpScribbleDraw readies a stroker for the screen and refuses a box
// off it.
struct CalledInk {
  std::vector<uint8_t> pixels;
  uint32_t consumed = 0, refusedStroke = 1;
  bool ready = false, offScreen = true;
  int32_t penWidth = 0;
};
CalledInk gCalled;

void CallTheInkIntrinsics() {
  gBlackLineStyleEntered = false;
  SimulatorEntry entry(true);
  // 16 by 4 pixels at 2 bits: 4 bytes a row. Moves (3, 0) and (0, 1),
  // then a stroke with the invalid byte 0x82.
  constexpr uint32_t kRowBytes = 4, kRows = 4;
  const Address map = NewLockedBufferWithoutReferences(kRowBytes * kRows + 8);
  for (uint32_t i = 0; i < kRowBytes * kRows; ++i) Board::Store8(map + i, 0);
  const Address moves = map + kRowBytes * kRows;
  const uint8_t stroke[] = {0x30, 0x01, 0x00, 0x82, 0x00};
  Board::WriteBytes(moves, stroke, sizeof stroke);
  PixelBox port{0, 0, 16, int16_t(kRows)};
  PixelDot start{2, 1};
  const uint32_t after = uint32_t(Intrinsic(intrinsic_StrokeScribble, map.Value(),
                                            Arguments(HostWord(&port), kRowBytes, 1u, 0u, 0u, 1u, HostWord(&start),
                                                      moves.Value())));
  gCalled.consumed = after - moves.Value();
  gCalled.refusedStroke = uint32_t(Intrinsic(intrinsic_StrokeScribble, map.Value(),
                                             Arguments(HostWord(&port), kRowBytes, 1u, 0u, 0u, 1u, HostWord(&start),
                                                       (moves + 3).Value())));
  gCalled.pixels.resize(kRowBytes * kRows);
  Board::ReadBytes(map, gCalled.pixels.data(), kRowBytes * kRows);
  DestroyLockedBuffer(map);
  // The stroker for the screen.
  const RAMReference canvas = CurrentCanvas();
  SetCurrentCanvas(ScreenCanvas());
  const RAMReference style = BlackLineStyle(1);
  scribble_drawing::ScribbleStroker stroker;
  gCalled.ready = Intrinsic(intrinsic_SetUpScribbleDraw, HostWord(&stroker),
                            Arguments(0u, 0u, style.Value(), 0u)) != 0;
  gCalled.penWidth = stroker.width;
  const Box away{1000 * P, 1000 * P, 1010 * P, 1010 * P};
  const Dot size{10 * P, 10 * P};
  scribble_drawing::ScribbleStroker missing;
  gCalled.offScreen = Intrinsic(intrinsic_SetUpScribbleDraw, HostWord(&missing),
                                Arguments(HostWord(&away), HostWord(&size), style.Value(), 0u)) != 0;
  SetCurrentCanvas(canvas);
}

TEST_F(TavelsimViewsTest, TheInkIntrinsicsStrokeIntoPixelMemoryAndReadyAStroker) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gCalled = {};
  Run(&CallTheInkIntrinsics);
  // Row 1, pixels 2 to 5: the (3, 0) move plots 2, 3 and 4, its end (5, 1)
  // is where the (0, 1) move starts and plots; the stroke's final point
  // (5, 2) is not plotted. Every set pixel is 11.
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x00,  //
                                         0x0F, 0xF0, 0x00, 0x00,  //
                                         0x00, 0x00, 0x00, 0x00,  //
                                         0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(gCalled.pixels, expected);
  EXPECT_EQ(gCalled.consumed, 3u) << "the address after the zero byte";
  EXPECT_EQ(gCalled.refusedStroke, 0u) << "an invalid move gives nil";
  EXPECT_TRUE(gCalled.ready);
  EXPECT_EQ(gCalled.penWidth, P);
  EXPECT_FALSE(gCalled.offScreen);
}

// The shape tool with the prototype line, dragged with the host mouse: the
// new line starts at the pen and is stretched about that end to where the
// pen goes, its slope following the pen (down to the right: the plain
// diagonal; down to the left: the other one).
struct LineDrags {
  RAMReference view;
  struct Drawn {
    bool isLine = false, altSlope = true;
    Box box{};
  } right, left;
  uint32_t lines = 0;
  Pixels before, drawn;
};
LineDrags gDrags;

void DragFromTo(Dot from, Dot to, uint32_t lines) {
  std::vector<Host::Message> messages = {{Host::MessageKind::kButtonDown, 0, from.h, from.v + 1, Host::kLeftButtonFlag}};
  for (int32_t i = 1; i <= 20; ++i)
    messages.push_back({Host::MessageKind::kMouseMove, 0, from.h + (to.h - from.h) * i / 20,
                        from.v + 1 + (to.v - from.v) * i / 20, Host::kLeftButtonFlag});
  messages.push_back({Host::MessageKind::kButtonUp, 0, to.h, to.v + 1, 0});
  for (const Host::Message& message : messages) MainLoop()->Post(message);
  const int posted = int(messages.size());
  for (int served = 0; served < 3000 && (served < posted || Viewable_Count(gDrags.view) < lines || MouseCaptured());
       ++served)
    Windows_PumpMessage();
}

LineDrags::Drawn LineNumber(uint32_t i) {
  SimulatorEntry entry(true);
  LineDrags::Drawn drawn;
  if (Viewable_Count(gDrags.view) < i) return drawn;
  const RAMReference line = Viewable_At(gDrags.view, i);
  drawn.isLine = Object_Implements(line, kLineClass);
  if (drawn.isLine) drawn.altSlope = Line_AltSlope(line);
  Viewable_ContentBox(line, &drawn.box);
  return drawn;
}

void DragLinesWithTheShapeTool() {
  {
    SimulatorEntry entry(true);
    gDrags.view = PlaceInkView(kToolViewBox);
    Intrinsic(intrinsic_RedrawNow);
    const RAMReference tool = Object_NewTransient(kShapeToolClass, 0);
    ShapeTool_SetProtoShape(tool, iPrototypeLine);
    ChooseableTool_SetTool(tool);
  }
  RefreshSimulatedScreen();
  gDrags.before = WindowPixels();
  DragFromTo({100, 120}, {160, 150}, 1);
  gDrags.right = LineNumber(1);
  DragFromTo({100, 160}, {60, 190}, 2);
  gDrags.left = LineNumber(2);
  {
    SimulatorEntry entry(true);
    gDrags.lines = Viewable_Count(gDrags.view);
    ObjectMethod(gDrags.view.Value(), operation_DirtyContent);
    Intrinsic(intrinsic_RedrawNow);
  }
  RefreshSimulatedScreen();
  gDrags.drawn = WindowPixels();
}

TEST_F(TavelsimViewsTest, TheShapeToolStretchesANewLineFromThePenToWhereItGoes) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gDrags = {};
  Run(&DragLinesWithTheShapeTool);
  Picture("tavelsim-line-drags", gDrags.drawn);
  EXPECT_EQ(gDrags.lines, 2u);
  ASSERT_TRUE(gDrags.right.isLine);
  ASSERT_TRUE(gDrags.left.isLine);
  EXPECT_FALSE(gDrags.right.altSlope);
  EXPECT_TRUE(gDrags.left.altSlope);
  // Each box runs from the pen's start to where it was let go, to within
  // the pixel the pen's point falls in.
  auto near = [](int32_t units, int32_t pixel) { return std::abs(units - pixel * P) <= P; };
  const Box r = gDrags.right.box, l = gDrags.left.box;
  EXPECT_TRUE(near(r.left, 100) && near(r.top, 120) && near(r.right, 160) && near(r.bottom, 150))
      << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  EXPECT_TRUE(near(l.left, 60) && near(l.top, 160) && near(l.right, 100) && near(l.bottom, 190))
      << l.left << " " << l.top << " " << l.right << " " << l.bottom;
  // Drawn: black at both ends of each line's diagonal, and nowhere outside
  // the two boxes.
  ASSERT_FALSE(gDrags.drawn.empty());
  auto inked = [](int32_t h, int32_t v) { return At(gDrags.drawn, h, v + 1) != At(gDrags.before, h, v + 1); };
  for (auto [h, v] : {std::pair{r.left / P, r.top / P}, {r.right / P - 1, r.bottom / P - 1},
                      {l.right / P - 1, l.top / P}, {l.left / P, l.bottom / P - 1}})
    EXPECT_TRUE(inked(h, v)) << h << ", " << v;
  for (int32_t v = 0; v + 1 < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const Dot centre{h * P + P / 2, v * P + P / 2};
      if (inked(h, v)) {
        EXPECT_TRUE(BoxBoundsDot(r, centre) || BoxBoundsDot(l, centre)) << h << ", " << v << " is outside the lines";
      }
    }
}

// What a shape answers, one booted system: the coupons it takes, drawing
// in it, its paths when clear, mirrors that keep the box, and an outline
// cached in place that another box of the same area and corner must not
// be lent.
struct ShapeAnswers {
  bool takesShapeCoupon = false, takesOrientCoupon = false;
  int32_t drawIn = 0, drawInWithTheBit = 0;
  bool clearBoundsEmpty = false, clearContentEmpty = false, clearOpaqueEmpty = false, opaqueIsContent = false;
  Box flipped{}, flippedBefore{};
  uint32_t flippedOrientation = 0;
  bool reshapedFromCache = true;
  Box reshapedBounds{};
  bool replacedIsStar = false, ovalStillThere = false;
};
ShapeAnswers gAnswers;

void AskShapes() {
  SimulatorEntry entry(true);
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference shape = PlaceLined(kShapeClass, {20, 20, 120, 60}, kBlack);
  auto takes = [&](ClassNumber coupon) {
    const RAMReference c = Object_NewTransient(coupon, HostWord(&parameters));
    ObjectMethod(c.Value(), operation_SetVisible, Arguments(0u));
    return (ObjectMethod(shape.Value(), operation_CanAcceptCoupon, Arguments(c.Value(), 1u)) & 0xFF) != 0;
  };
  gAnswers.takesShapeCoupon = takes(kShapeCouponClass);
  gAnswers.takesOrientCoupon = takes(kOrientCouponClass);
  gAnswers.drawIn = int32_t(ObjectMethod(shape.Value(), operation_CanDrawIn));
  Shape_SetCanDrawIn(shape, true);
  gAnswers.drawInWithTheBit = int32_t(ObjectMethod(shape.Value(), operation_CanDrawIn));
  // A type replaced by another leaves the built-in one as it was.
  ObjectMethod(shape.Value(), operation_SetShapeType, Arguments(iOvalShapeType.Value()));
  ObjectMethod(shape.Value(), operation_SetShapeType, Arguments(iStarShapeType.Value()));
  const RAMReference now{uint32_t(ObjectMethod(shape.Value(), operation_ShapeType))};
  gAnswers.replacedIsStar = Object_Implements(now, kPolygonShapeTypeClass) && Object_ExtraSize(now) == 20;
  gAnswers.ovalStillThere = Object_HasObject(iOvalShapeType.Value()) &&
                            Object_Implements(iOvalShapeType, kOvalShapeTypeClass);
  // A rectangle typed as such and filled opaque is opaque over its box.
  ObjectMethod(shape.Value(), operation_SetShapeType, Arguments(iRectangleShapeType.Value()));
  Box opaque{};
  ObjectMethod(shape.Value(), operation_CalcOpaqueBox, Arguments(HostWord(&opaque)));
  Box content{};
  Viewable_ContentBox(shape, &content);
  gAnswers.opaqueIsContent = opaque == content;
  // Clear and without an outline: nothing to bound, nothing opaque.
  const RAMReference clear = PlaceLined(kShapeClass, {20, 80, 120, 120}, 0x00FFFFFF);
  const RAMReference bounds{uint32_t(ObjectMethod(clear.Value(), operation_BoundsPath))};
  gAnswers.clearBoundsEmpty = !Path_NotEmptyPath(bounds);
  const RAMReference inside{uint32_t(ObjectMethod(clear.Value(), operation_ContentPath))};
  gAnswers.clearContentEmpty = !Path_NotEmptyPath(inside);
  ObjectMethod(clear.Value(), operation_CalcOpaqueBox, Arguments(HostWord(&opaque)));
  gAnswers.clearOpaqueEmpty = !NotEmptyBox(opaque);
  // A mirror keeps the box.
  Viewable_ContentBox(clear, &gAnswers.flippedBefore);
  ObjectMethod(clear.Value(), operation_FlipHorizontal);
  Viewable_ContentBox(clear, &gAnswers.flipped);
  gAnswers.flippedOrientation = uint32_t(ObjectMethod(clear.Value(), operation_Orientation)) & 0xFF;
  // A rectangle drawn once, so its outline lies in place in the cache,
  // then made 40 by 100 from 100 by 40 at the same corner: the same area,
  // the same corner, another figure.
  const RAMReference wide = PlaceLined(kShapeClass, {200, 20, 300, 60}, kBlack);
  bool fromCache = false;
  for (int i = 0; i < 2; ++i) {
    const RAMReference path = CheckOutShapePath(wide, 0, &fromCache);
    CheckInShapePath(wide, path, 0, fromCache);
  }
  const Box tall{200 * P, 20 * P, 240 * P, 120 * P};
  DontDirty();
  ObjectMethod(wide.Value(), operation_SetContentBox, Arguments(HostWord(&tall)));
  DoDirty();
  const RAMReference path = CheckOutShapePath(wide, 0, &fromCache);
  gAnswers.reshapedFromCache = fromCache;
  gAnswers.reshapedBounds = PathBoundsOf(path);
  CheckInShapePath(wide, path, 0, fromCache);
}

TEST_F(TavelsimViewsTest, ShapesTakeTheirCouponsRefuseInkAndLendNoOutlineOfAnotherBox) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gAnswers = {};
  Run(&AskShapes);
  EXPECT_TRUE(gAnswers.takesShapeCoupon);
  EXPECT_TRUE(gAnswers.takesOrientCoupon);
  EXPECT_EQ(gAnswers.drawIn, -1) << "a writing tool acts as the touch tool on a shape";
  EXPECT_EQ(gAnswers.drawInWithTheBit, -1) << "only with the option key held";
  EXPECT_TRUE(gAnswers.replacedIsStar);
  EXPECT_TRUE(gAnswers.ovalStillThere) << "replacing a shape's type leaves the built-in object alone";
  EXPECT_TRUE(gAnswers.opaqueIsContent);
  EXPECT_TRUE(gAnswers.clearBoundsEmpty);
  EXPECT_FALSE(gAnswers.clearContentEmpty) << "the content path is the figure, clear or not";
  EXPECT_TRUE(gAnswers.clearOpaqueEmpty);
  EXPECT_EQ(gAnswers.flipped, gAnswers.flippedBefore);
  EXPECT_EQ(gAnswers.flippedOrientation, 2u);
  EXPECT_FALSE(gAnswers.reshapedFromCache) << "the outline of the old box is not lent for the new one";
  EXPECT_EQ(gAnswers.reshapedBounds, (Box{200 * P, 20 * P, 240 * P, 120 * P}));
}

}  // namespace
