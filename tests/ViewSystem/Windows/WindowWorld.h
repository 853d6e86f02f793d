// What the window tests share: the view world's 2-bit screen of 480 x 320
// pixels (white) with its redraw buffers, the window class over the box, and
// a test window whose answers the test sets (ZoomFromWhere's box,
// KeepFrontmost, its dependents). Around them: a recording sound, a lesson
// tool that names its boot window, a tool that touches, a view that takes a
// touch, and recording stand-ins for the zoom, the input queue's touch
// clearing and keeping a window on screen, which come with other modules.
#pragma once


#include <map>
#include <set>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Input/AcceptsTyping.h"
#include "Runtime/System/SystemServices.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Windows/Window.h"
#include "../Controls/ControlsWorld.h"

// Builds a small class world in which window routines run against fakes. The constructor registers
// native routines under system codes between 19180 and 19199, defines classes whose operations
// name those codes, and then fills system globals with objects of those classes. The fakes take
// their answers from the inline variables below and record what they saw in them, so a test sets
// and reads those directly. Tests make windows with NewWindow, show, tap or hide them, and compare
// the events, the stack or the pixels. The destructor lets go of the globals again.
#define TAVEL_GENERATED_HEADER "Window.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace window_tests {

// Screen units per pixel: NewWindow multiplies by it and Pixels divides by it, so the 480 pixel
// width is 122880 units.
inline constexpr int32_t P = 256;
inline constexpr ClassNumber kToolClass{179};
inline constexpr ClassNumber kTestWindowClass{1990};
inline constexpr ClassNumber kSoundClass{1991};
inline constexpr ClassNumber kLessonToolClass{1992};
inline constexpr ClassNumber kTouchToolClass{1993};
inline constexpr ClassNumber kTouchedViewClass{1994};
inline constexpr ClassNumber kTouchClass{1995};
inline constexpr ClassNumber kQueueClass{1996};  // the input queue, emptied when touches are flushed
// The byte offset of the window's own fields plus their size, turned into 4-byte words for
// SetFixedWords.
inline constexpr uint32_t kWindowWords = (_Window_fixedOffset_ + _Window_leafSize_) / 4;

// What the stand-ins saw, in order.
inline std::vector<std::string> gEvents;
inline std::map<uint32_t, std::string> gNames;  // by direct ID
inline std::set<uint32_t> gKeepFrontmost;       // windows that keep in front
inline std::set<std::pair<uint32_t, uint32_t>> gDependents;  // (window, dependent)
inline std::map<uint32_t, Box> gZoomFrom;                    // windows that zoom, from the box
inline RAMReference gBootWindow;
inline bool gOptionKey = false;
inline Dot gTouchPoint{};  // where the touch starts and is
// Holds the boxes by value, because the fake zoom is handed pointers that need not outlive the
// call.
struct ZoomCall {
  Box from, to;
  bool zoomIn;
};
inline std::vector<ZoomCall> gZooms;
inline std::vector<Box> gClearedTouchBoxes;

using native_routine_table::A;

// The direct ID is the key of gNames, gKeepFrontmost, gDependents and gZoomFrom. A test that fills
// one of these must use the same ID, or the fakes will not find the entry.
inline uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }
// An object that was never named reads as "?", and looking it up adds nothing to the map.
inline std::string NameOf(ArgumentWord object) {
  const auto found = gNames.find(Id(object));
  return found == gNames.end() ? "?" : found->second;
}

class WindowWorld : public ControlsWorld {
 protected:
  WindowWorld() {
    EnterWindowRoutines();
    // These variables live as long as the process, so each fixture has to empty them or a test
    // would see what an earlier one left behind.
    gEvents.clear();
    gNames.clear();
    gKeepFrontmost.clear();
    gDependents.clear();
    gZoomFrom.clear();
    gZooms.clear();
    gClearedTouchBoxes.clear();
    gBootWindow = nilObject;
    gOptionKey = false;
    gTouchPoint = {};
    using R = NativeCodeTable;
    // The test window's answers.
    R::RegisterSystemRoutine(SystemCode(19190), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gKeepFrontmost.contains(Id(s)) ? 1 : 0;
    });
    // The receiver is the window and the first argument the possible dependent. The pair is
    // ordered: an entry {A, B} does not make A a dependent of B.
    R::RegisterSystemRoutine(SystemCode(19191), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return gDependents.contains({Id(s), Id(a.words[0])}) ? 1 : 0;
    });
    // An entry in gZoomFrom is what makes a window zoom. With one, its box is written through the
    // pointer in the first argument and the answer is 1; without one, the answer is 0 and the
    // caller's box stays as it was.
    R::RegisterSystemRoutine(SystemCode(19192), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const auto found = gZoomFrom.find(Id(s));
      if (found == gZoomFrom.end()) return 0;
      *reinterpret_cast<Box*>(a.words[0]) = found->second;
      return 1;
    });
    // Sounds, keeping on screen, the lesson tool's boot window.
    R::RegisterSystemRoutine(SystemCode(19193), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("sound " + NameOf(s));
      return 0;
    });
    // Only records the request; the window is not moved, so a test sees the position it was given.
    R::RegisterSystemRoutine(SystemCode(19194), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("keep on screen " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19195),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gBootWindow.Value(); });
    // Windows and sound objects both answer PlaySound. The longer prefix keeps them apart in
    // gEvents, where the zoom sound reads "sound zoom up" and a window named "a" reads "window
    // sound a".
    R::RegisterSystemRoutine(SystemCode(19196), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("window sound " + NameOf(s));
      return 0;
    });
    // A tool that touches; a view that records its touches; a touch that
    // answers the option key as the test set it.
    R::RegisterSystemRoutine(SystemCode(19197), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
    R::RegisterSystemRoutine(SystemCode(19198), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("touch " + NameOf(s));
      return s;
    });
    // One routine answers for both the start and the latest option key, so the key cannot change
    // in the course of a touch.
    R::RegisterSystemRoutine(SystemCode(19199),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    // Typing in a view ends when the view leaves the screen.
    R::RegisterSystemRoutine(SystemCode(19182), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // Only the view that holds the typing target clears it. The inherited AboutToHide still runs
      // afterwards with the same arguments, so this override adds to it and does not replace it.
      if (Id(s) == Object_DirectID(iCurrentTypingTarget).Value()) iCurrentTypingTarget = nilObject;
      return InheritedObjectMethod(kTouchedViewClass, s, operation_AboutToHide, a);
    });
    R::RegisterSystemRoutine(SystemCode(19183), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // The zoom and the input queue's clearing, recorded.
    R::RegisterSystemRoutine(SystemCode(19180), [](ArgumentWord from, A a, uint32_t) -> ArgumentWord {
      // This is an intrinsic, not a method, so the word that carries the receiver elsewhere is
      // here the first box. The direction is read from the low byte alone: a word of 0x100 would
      // count as false.
      gZooms.push_back({*reinterpret_cast<const Box*>(from), *reinterpret_cast<const Box*>(a.words[0]),
                        (a.words[1] & 0xFF) != 0});
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19181), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gClearedTouchBoxes.push_back(*reinterpret_cast<const Box*>(a.words[0]));
      return 0;
    });
    // Intrinsics are reached through this list and not through a class, so the two fakes are put
    // in by entry number.
    IntrinsicList().SetEntry(kZoomBoxToBoxIntrinsic.Value(), TransitionVector{SystemCode(19180), 0});
    IntrinsicList().SetEntry(intrinsic_ClearIfAnyTouchInputsInBox.Value(), TransitionVector{SystemCode(19181), 0});

    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value());
    // The border's fields start right after the view's own fields. Both window classes use this
    // same offset, so window routines find the border in a test window just where they find it in
    // a plain one.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kToolClass, {.precedence = {1}});
    world.SetFixedWords(kToolClass, 0);
    // The recording entries join the real window operations at the end of the list, which is why
    // it goes through Sorted before the class is defined.
    std::vector<SystemMethod> windowMethods = Listed(WindowOperations());
    windowMethods.push_back({operation_KeepOnScreen.Value(), kNativeMethodKind, SystemCode(19194)});
    windowMethods.push_back({operation_PlaySound.Value(), kNativeMethodKind, SystemCode(19196)});
    world.classes.DefineClass(kWindowClass, {.precedence = {box, hasBorder, background, view, tool, 1},
                                             .operations = Sorted(windowMethods),
                                             .mixinOffsets = borderField});
    world.SetFixedWords(kWindowClass, kWindowWords);
    // Lists the window class first among its ancestors and overrides just three operations; the
    // rest comes from the real window code.
    world.classes.DefineClass(
        kTestWindowClass,
        {.precedence = {window, box, hasBorder, background, view, tool, 1},
         .operations = Sorted({{operation_ZoomFromWhere.Value(), kNativeMethodKind, SystemCode(19192)},
                               {operation_HasDependent.Value(), kNativeMethodKind, SystemCode(19191)},
                               {operation_KeepFrontmost.Value(), kNativeMethodKind, SystemCode(19190)}}),
         .mixinOffsets = borderField});
    // The same size as a plain window, as the test window keeps its answers in the global
    // containers and adds no fields.
    world.SetFixedWords(kTestWindowClass, kWindowWords);
    world.classes.DefineClass(kSoundClass, {.precedence = {1},
                                            .operations = {NativeEntry(operation_PlaySound.Value(), SystemCode(19193))}});
    world.SetFixedWords(kSoundClass, 0);
    world.classes.DefineClass(kLessonToolClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(operation_BootWindow.Value(), SystemCode(19195))}});
    world.SetFixedWords(kLessonToolClass, 0);
    world.classes.DefineClass(
        kTouchToolClass,
        {.precedence = {tool, 1}, .operations = {NativeEntry(operation_IsWritingOrTouchTool.Value(), SystemCode(19197))}});
    world.SetFixedWords(kTouchToolClass, 0);
    world.classes.DefineClass(kTouchedViewClass,
                              {.precedence = {view, 1},
                               .operations = Sorted({{operation_Touch.Value(), kNativeMethodKind, SystemCode(19198)},
                                                     {operation_AboutToHide.Value(), kNativeMethodKind,
                                                      SystemCode(19182)}})});
    world.SetFixedWords(kTouchedViewClass, kViewWords);
    // The touch is a tap, finished where it began.
    R::RegisterSystemRoutine(SystemCode(19184), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // Done answers 1 at once, while both times are 0 and both points are gTouchPoint. A touch
    // therefore has no duration and no movement, and code that waits for its end does not loop.
    R::RegisterSystemRoutine(SystemCode(19185), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
    R::RegisterSystemRoutine(SystemCode(19186), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = gTouchPoint;
      return 0;
    });
    world.classes.DefineClass(
        kTouchClass, {.precedence = {1},
                      .operations = Sorted({{operation_LatestOptionKey.Value(), kNativeMethodKind, SystemCode(19199)},
                                            {operation_StartOptionKey.Value(), kNativeMethodKind, SystemCode(19199)},
                                            {operation_InputTime.Value(), kNativeMethodKind, SystemCode(19184)},
                                            {operation_StartTime.Value(), kNativeMethodKind, SystemCode(19184)},
                                            {operation_LatestPoint.Value(), kNativeMethodKind, SystemCode(19186)},
                                            {operation_StartPoint.Value(), kNativeMethodKind, SystemCode(19186)},
                                            {operation_Done.Value(), kNativeMethodKind, SystemCode(19185)}})});
    world.SetFixedWords(kTouchClass, 0);
    world.classes.DefineClass(kQueueClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_Clear.Value(), SystemCode(19183))}});
    world.SetFixedWords(kQueueClass, 0);

    CentreScreen();
    UseScreenCanvases();
    WriteWordField(screen, _Viewable_color_fixedOffset_, 0xFF000000);  // white
    // The objects can be made only now that their classes are defined above. The name is what
    // shows up in gEvents when the sound is played.
    iZoomUpSound = Named(Object_NewTransient(kSoundClass, 0), "zoom up");
    iLessonTool = Object_NewTransient(kLessonToolClass, 0);
    iInputQueue = Object_NewTransient(kQueueClass, 0);
    iCalibrationPad = iOutOfMemoryWindow = iCurrentKeyboard = iCurrentTypingTarget = iInfoWindow = nilObject;
    // Comes last, so that boxes marked dirty by the setup above do not count towards what a test
    // redraws.
    ClearDirtyBoxes();
  }
  // The globals outlive the fixture and would keep references into a world that is gone. This body
  // runs before the base class is destroyed, so they are dropped while the world still stands.
  ~WindowWorld() {
    iZoomUpSound = iLessonTool = iInputQueue = iCalibrationPad = iOutOfMemoryWindow = gBootWindow = nilObject;
    iCurrentKeyboard = iCurrentTypingTarget = nilObject;
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
  }

 public:
  // Returns the object it was given, so a name can be attached in the expression that creates it.
  // Naming an object again replaces the name.
  static RAMReference Named(RAMReference object, const std::string& name) {
    gNames[Object_DirectID(object).Value()] = name;
    return object;
  }
  // A window (a test window unless another class is asked for) whose
  // content box is the box in screen pixels, off the screen, black.
  RAMReference NewWindow(const std::string& name, Box pixels, ClassNumber windowClass = kTestWindowClass) {
    const Dot base = Origin(screen);
    // Half the sum of the edges times 256 is the sum times 128, which keeps a half pixel. Edges
    // 100 and 201 give 301 * 128 = 38528 units, or 150.5 pixels; halving in whole pixels first
    // would lose the half.
    const Dot centre{(pixels.left + pixels.right) * 128, (pixels.top + pixels.bottom) * 128};
    // The position is given relative to the screen's origin, and with no superview the window
    // stays off the screen until Show.
    const RAMReference window = NewView(windowClass, nilObject, {centre.h - base.h, centre.v - base.v});
    SetSize(window, {(pixels.right - pixels.left) * P, (pixels.bottom - pixels.top) * P});
    WriteWordField(window, _Viewable_color_fixedOffset_, 0xFFFFFFFF);
    return Named(window, name);
  }
  // Names the screen's subviews in index order. Viewable_At counts from 1, so the loop includes
  // the count itself.
  static std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (uint32_t i = 1; i <= Viewable_Count(iScreen); ++i) names.push_back(NameOf(Viewable_At(iScreen, i).Value()));
    return names;
  }
  static void Show(RAMReference window) { Send(window, operation_Show); }
  // A tap on the view that starts and ends at the point.
  static void Tap(RAMReference view, Dot at) {
    // Must be set before the tap is sent: the touch object stores no point, and its fakes read
    // this variable while the tap runs.
    gTouchPoint = at;
    const RAMReference touch = Object_NewTransient(kTouchClass, 0);
    ObjectMethod(view.Value(), operation_Tap, Arguments(touch.Value()));
  }
  static void Hide(RAMReference window) { Send(window, operation_Hide); }
  uint32_t Redraws() const { return Screen_RedrawCount(screen); }
  // Integer division drops part pixels towards zero: 300 units give 1, and -100 units give 0, not
  // -1.
  static Box Pixels(Box units) { return {units.left / P, units.top / P, units.right / P, units.bottom / P}; }

  // The screen's pixel values, row by row.
  std::vector<uint8_t> ScreenPixels() const {
    // Gives 153600 values, with the pixel at (h, v) found at index v * 480 + h.
    std::vector<uint8_t> pixels;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) pixels.push_back(uint8_t(Raw(screenCanvas, h, v)));
    return pixels;
  }
  // The screen as a picture (when pictures are asked for).
  void Picture(const std::string& name) const {
    std::vector<uint8_t> ink;
    // Spreads the four 2-bit values over a whole byte: 0, 1, 2 and 3 become 0, 85, 170 and 255.
    for (uint8_t pixel : ScreenPixels()) ink.push_back(uint8_t(pixel * 85));
    testsupport::WritePicturePng(name, 480, 320, ink);
  }
};

}  // namespace window_tests
