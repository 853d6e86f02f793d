// What the geometry and redraw tests share: a pixel world (paths, pixel
// maps, canvases) with the view class and a test view class that counts how
// often its border box is computed; helpers that make views and read their
// geometry.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Screen.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCountingViewClass{1502};
inline constexpr CodeWord kCountCalcBorderBox = SystemCode(4130);
inline uint32_t gCalcBorderBoxCount = 0;

inline ArgumentWord CountCalcBorderBox(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  ++gCalcBorderBoxCount;
  return InheritedObjectMethod(kCountingViewClass, s, operation_CalcBorderBox, a);
}

class ViewWorld : public PixelWorld {
 protected:
  explicit ViewWorld(uint32_t heapSize = 0x100000) : PixelWorld(heapSize) {
    EnterViewableRoutines();
    EnterViewableIntrinsics(IntrinsicList());
    NativeCodeTable::RegisterSystemRoutine(kCountCalcBorderBox, CountCalcBorderBox);
    world.classes.DefineClass(kViewableClass, {.precedence = {1}, .operations = Sorted(ViewableOperations())});
    world.classes.DefineClass(kCountingViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_CalcBorderBox.Value(), kCountCalcBorderBox)}});
    world.SetFixedWords(kViewableClass, kViewWords);
    world.SetFixedWords(kCountingViewClass, kViewWords);
    world.SetFixedWords(kObjectListClass, 0);
    // The redraw semaphore's release count: without its size the object
    // would be made empty and its count written over the next block.
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    // The screen, over the panel and the box; the box is a view with a
    // border, whose field lies behind the view's.
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value());
    world.classes.DefineClass(kBackgroundWithBorderClass,
                              {.precedence = {view, 1}, .operations = Sorted(Listed(BackgroundWithBorderOperations()))});
    world.classes.DefineClass(kHasBorderClass, {.precedence = {background, view, 1},
                                                .operations = Sorted(Listed(HasBorderOperations()))});
    world.SetFixedWords(kBackgroundWithBorderClass, 0);
    world.SetFixedWords(kHasBorderClass, 0);
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kBoxClass, {.precedence = {hasBorder, background, view, 1},
                                          .operations = Sorted(Listed(BoxOperations())),
                                          .mixinOffsets = borderField});
    world.classes.DefineClass(kPanelClass, {.precedence = {box, hasBorder, background, view, 1},
                                            .operations = Sorted(PanelOperations()),
                                            .mixinOffsets = borderField});
    std::vector<SystemMethod> screenMethods = ScreenOperations();
    for (const SystemMethod& m : PanelOperations()) screenMethods.push_back(m);
    world.classes.DefineClass(kScreenClass, {.precedence = {panel, box, hasBorder, background, view, 1},
                                             .operations = Sorted(screenMethods),
                                             .mixinOffsets = borderField});
    world.SetFixedWords(kBoxClass, kBorderedViewWords);
    world.SetFixedWords(kPanelClass, kBorderedViewWords);
    world.SetFixedWords(kScreenClass, (_Screen_fixedOffset_ + _Screen_leafSize_) / 4);
    ClearSubviewCache();
    InvalViewCache();
    ClearDebugLog();
    ResetRedrawEngine();
    dontDrawLevel = 0;
    gCalcBorderBoxCount = 0;
    screen = NewView(kScreenClass);
    SetSize(screen, {480 * 256, 320 * 256});
    iScreen = screen;
    ClearDirtyBoxes();
  }
  ~ViewWorld() {
    iScreen = nilObject;
    ClearSubviewCache();
    InvalViewCache();
    ResetPathBuffers();
  }

  static std::vector<SystemMethod> Listed(std::span<const SystemMethod> methods) {
    return {methods.begin(), methods.end()};
  }
  // In slot order; of two methods of one operation the one listed first
  // (a test's own, put before the tables it overrides) is kept.
  static std::vector<MethodEntry> Sorted(std::vector<SystemMethod> methods) {
    std::stable_sort(methods.begin(), methods.end(),
                     [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    std::vector<MethodEntry> entries;
    for (size_t i = 0; i < methods.size(); ++i)
      if (i == 0 || methods[i].number != methods[i - 1].number) entries.push_back(methods[i].Entry());
    return entries;
  }
  // The scrolling classes over their routines: the offset's mixin,
  // scrolling by units and the scroller, none with fields of its own (the
  // offset lies in the mixin's field area of the class that takes it on).
  void DefineScrollingClasses() {
    const uint16_t hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value());
    world.classes.DefineClass(kHasScrollingClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasScrollingOperations()))});
    world.classes.DefineClass(kScrollableByMicronClass, {.precedence = {hasScrolling, 1},
                                                         .operations = Sorted(Listed(ScrollableByMicronOperations()))});
    world.classes.DefineClass(kScrollerClass,
                              {.precedence = {micron, hasScrolling, 1}, .operations = Sorted(Listed(ScrollerOperations()))});
    for (ClassNumber k : {kHasScrollingClass, kScrollableByMicronClass, kScrollerClass}) world.SetFixedWords(k, 0);
  }

 public:
  // The fixed words of a view: its fields end with the sound.
  static constexpr uint32_t kViewWords = _Viewable_sound_fixedOffset_ / 4 + 1;
  // A view with a border: the view's words and the border's.
  static constexpr uint32_t kBorderedViewWords = kViewWords + 1;

  static RAMReference NewView(ClassNumber viewClass = kViewableClass, RAMReference superview = nilObject,
                              Dot origin = {0, 0}) {
    NewViewableParameters parameters{superview.Value(), origin};
    return Object_NewNear(viewClass, transientCluster, HostWord(&parameters));
  }
  static RAMReference NewView(RAMReference superview, Dot origin, Dot size,
                              ClassNumber viewClass = kViewableClass) {
    RAMReference view = NewView(viewClass, superview, origin);
    SetSize(view, size);
    return view;
  }
  static void SetSize(RAMReference view, Dot size) {
    ObjectMethod(view.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  }
  // The screen's content box at (0, 0) to (480, 320) pixels.
  void CentreScreen() {
    Dot centre{240 * 256, 160 * 256};
    ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&centre)));
  }
  // A 2-bit screen of 480 x 320 pixels (the given map, or a new one) with
  // its redraw and drag buffers, for the redraw engine to draw on.
  void UseScreenCanvases(RAMReference map = nilObject) {
    screenCanvas = map.IsNil() ? NewMapOf(480, 320, 2) : map;
    bufferCanvas = NewMapOf(480, 320, 2);
    dragBufferCanvas = NewMapOf(480, 320, 2);
    SetRedrawNowSemaphore(NewSemaphore(1));
  }
  // A view whose content box is the box in screen pixels.
  static RAMReference PlaceView(RAMReference superview, Box pixels, ClassNumber viewClass = kViewableClass) {
    const Dot base = Origin(superview);
    const Dot centre{(pixels.left + pixels.right) * 128, (pixels.top + pixels.bottom) * 128};
    RAMReference view = NewView(viewClass, superview, {centre.h - base.h, centre.v - base.v});
    SetSize(view, {(pixels.right - pixels.left) * 256, (pixels.bottom - pixels.top) * 256});
    return view;
  }

  static Box BoxOf(RAMReference view, OperationNumber operation) {
    Box box{1, 2, 3, 4};
    ObjectMethod(view.Value(), operation, Arguments(HostWord(&box)));
    return box;
  }
  static Box ContentBox(RAMReference view) { return BoxOf(view, operation_ContentBox); }
  static Box BorderBox(RAMReference view) { return BoxOf(view, operation_BorderBox); }
  static Box BoundsBox(RAMReference view) { return BoxOf(view, operation_BoundsBox); }
  static Box OpaqueBox(RAMReference view) { return BoxOf(view, operation_OpaqueBox); }
  static Dot Origin(RAMReference view) {
    Dot dot;
    ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&dot)));
    return dot;
  }
  static void MoveBy(RAMReference view, Dot delta) {
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
  }
  static void Send(RAMReference view, OperationNumber operation, ArgumentWord a = 0) {
    ObjectMethod(view.Value(), operation, Arguments(a));
  }

  RAMReference screen;
};
