// What the container-window tests and benchmark share: the window world
// with the titled, gadget and container window classes over the scrolling
// mixins, and container windows of a given size with objects on given grid
// lines.
#pragma once

#include "Input/TouchInput.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/Windows/ContainerWindow.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "WindowWorld.h"

#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ContainerWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace window_tests {

inline constexpr uint32_t kTitledWindowWords = (_TitledWindow_fixedOffset_ + _TitledWindow_leafSize_) / 4;
inline constexpr uint32_t kFieldsEnd = _ContainerWindow_fixedOffset_ + _ContainerWindow_leafSize_;
inline constexpr int32_t kLine = 10240;  // grid height: 40 pixels

class ContainerWindowWorld : public WindowWorld {
 public:
  ContainerWindowWorld() {
    EnterTitledWindowRoutines();
    EnterGadgetWindowRoutines();
    EnterContainerWindowRoutines();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(SystemCode(19814),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    IntrinsicList().SetEntry(kOptionKeyIntrinsic.Value(), TransitionVector{SystemCode(19814), 0});
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value()), titled = uint16_t(kTitledWindowClass.Value()),
                   spout = uint16_t(kBalloonSpoutClass.Value()), gadgetWindow = uint16_t(kGadgetWindowClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value());
    // The container window holds the highest operation numbers and comes
    // first, so that the dispatch list grows once: the fixture's room is
    // small.
    world.classes.DefineClass(
        kContainerWindowClass,
        {.precedence = {gadgetWindow, titled, window, box, hasBorder, spout, scroller, micron, hasScrolling, background,
                        view, tool, 1},
         .operations = Sorted(Listed(ContainerWindowOperations())),
         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kHasScrollingClass, kFieldsEnd}}});
    world.SetFixedWords(kContainerWindowClass, kFieldsEnd / 4 + 2);
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    world.classes.DefineClass(kGadgetWindowClass, {.precedence = {titled, window, box, hasBorder, spout, background,
                                                                  view, tool, 1},
                                                   .operations = Sorted(Listed(GadgetWindowOperations()))});
    world.classes.DefineClass(kBalloonSpoutClass, {.precedence = {view, 1}});
    world.classes.DefineClass(kHasScrollingClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasScrollingOperations()))});
    world.classes.DefineClass(kScrollableByMicronClass, {.precedence = {hasScrolling, 1},
                                                         .operations = Sorted(Listed(ScrollableByMicronOperations()))});
    world.classes.DefineClass(kScrollerClass,
                              {.precedence = {micron, hasScrolling, 1}, .operations = Sorted(Listed(ScrollerOperations()))});
    for (ClassNumber k : {kHasScrollingClass, kScrollableByMicronClass, kScrollerClass, kBalloonSpoutClass})
      world.SetFixedWords(k, 0);
  }

  // A window of the given content size in pixels at (100, 40), its grid
  // cells kLine high and 60 pixels wide, starting at the content's corner.
  RAMReference NewContainer(int32_t widthPixels, int32_t heightPixels, int32_t gridHeight = kLine) {
    const RAMReference window = NewWindow("drawer", {100, 40, 100 + widthPixels, 40 + heightPixels}, kContainerWindowClass);
    ContainerWindow_SetGridSize(window, {60 * P, gridHeight});
    ContainerWindow_SetGridOffset(window, {0, 0});
    Window_SetFlag(window, WindowFlag::kCanCoexist, true);
    return window;
  }
  // An object 20 pixels square whose bounds start at the top of grid line
  // `line` (counted from the top of the scrolled contents). Each object
  // that comes in may scroll the window.
  RAMReference OnLine(RAMReference window, int32_t line, int32_t height = 20 * P) {
    const Box content = ContentBox(window);
    const RAMReference object = NewView(kViewableClass, window);
    SetSize(object, {20 * P, height});
    const int32_t scrolled = DotOf(window, operation_ScrollOffset).v;
    const Dot at{content.left + 20 * P, content.top - scrolled + line * kLine + height / 2};
    ObjectMethod(object.Value(), operation_SetOrigin, Arguments(HostWord(&at)));
    return object;
  }
  static Dot DotOf(RAMReference window, OperationNumber operation) {
    Dot dot{};
    ObjectMethod(window.Value(), operation, Arguments(HostWord(&dot)));
    return dot;
  }
  static uint32_t ArrowState(RAMReference window) { return uint32_t(ObjectMethod(window.Value(), operation_ArrowState)); }
};

}  // namespace window_tests
