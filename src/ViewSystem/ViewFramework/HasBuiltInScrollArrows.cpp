/*
 * Gives a scrolling view two arrows, drawn over its content, that a touch can press. Drawing, hit
 * testing and dirtying all ask the view itself for its pictures, positions and direction, so an
 * override of one of those answers reaches all three. ArrowState tells which directions are open;
 * a closed arrow is neither drawn nor hit. A touch goes first to the arrows, which turn it into
 * one scrolling operation, and to the inherited Touch only when they decline it. Distances are in
 * 256ths of a pixel.
 */
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"

#include <string_view>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ScrollingCodeWords.h"

#define TAVEL_GENERATED_HEADER "HasBuiltInScrollArrows.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Inherited hands this class number to the dispatcher, so a mismatch with the generated header
// would start the inherited lookup from the wrong class.
static_assert(kHasBuiltInScrollArrowsClass == HasBuiltInScrollArrows_);

// The default pictures of the first and second arrow. While one is nil or names no object, a
// triangle is drawn in its place and kDrawnScrollArrowThickness stands for its extent.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScrollUpArrow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScrollDownArrow;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
// For operations that answer a truth value: only the low byte counts, whatever the upper bits
// hold.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (uint32_t(Send(object, operation, arguments)) & 0xFF) != 0;
}
// Runs the implementation this class overrides. Sending Draw, CanDrawIn or Touch to the view from
// within its own override would arrive at that override again and recurse.
ArgumentWord Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kHasBuiltInScrollArrowsClass, self.Value(), operation, arguments);
}

// May answer nil or a reference without an object, so users of the picture test it with Exists
// before sending it anything.
RAMReference ArrowImage(RAMReference self, bool first) {
  return RAMReference(uint32_t(Send(self, operation_ScrollArrowImage, Arguments(first ? 1u : 0u))));
}
// The directions the two arrows serve: up and down, or left and right.
uint32_t FirstMask(RAMReference self) {
  return Answers(self, operation_ScrollsHorizontally) ? kScrollLeftOpen : kScrollUpOpen;
}
uint32_t SecondMask(RAMReference self) {
  return Answers(self, operation_ScrollsHorizontally) ? kScrollRightOpen : kScrollDownOpen;
}
void Positions(RAMReference self, Dot* first, Dot* second) {
  Send(self, operation_ScrollArrowPositions, Arguments(HostWord(first), HostWord(second)));
}
// A thickness holds four distances from the position outward, not a box: its left and top are
// subtracted, its right and bottom added.
Box Around(Dot at, const Box& t) { return Box{at.h - t.left, at.v - t.top, at.h + t.right, at.v + t.bottom}; }
// The right and bottom edges lie outside: a box from 0 to 256 holds 0 and 255 but not 256, so
// boxes that touch never share a dot.
bool Contains(const Box& box, const Dot& dot) {
  return dot.h >= box.left && dot.h < box.right && dot.v >= box.top && dot.v < box.bottom;
}

// The box a picture covers at `at`: the image's own bounds, or the drawn
// stand-in's.
Box PictureBox(RAMReference image, Dot at) {
  if (!Exists(image)) return Around(at, kDrawnScrollArrowThickness);
  Box box{};
  Send(image, kImageBoundsBoxOperation, Arguments(HostWord(&at), HostWord(&box)));
  return box;
}

}  // namespace

Box ScrollArrowThickness(RAMReference image) {
  if (!Exists(image)) return kDrawnScrollArrowThickness;
  Box t{};
  Send(image, kThicknessOperation, Arguments(HostWord(&t)));
  return t;
}

// The position is the picture's reference point, not its corner. With `up` the arrow points up, or
// left when `horizontal`; without it, down or right. These two flags matter only to the drawn
// triangle, since a picture object draws itself as it is.
void DrawScrollArrowPicture(RAMReference image, Dot at, bool up, bool horizontal) {
  if (Exists(image)) {
    Send(image, kDrawImageOperation, Arguments(HostWord(&at)));
    return;
  }
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const RAMReference clip = CurrentClip();
  // Six lines of 1, 3 ... 11 pixels, the point first for an arrow that
  // points up (or left).
  constexpr int32_t kPixel = 256, kLines = 6;
  const Box t = kDrawnScrollArrowThickness;
  for (int32_t i = 0; i < kLines; ++i) {
    // The step sets the line's width. Pointing up it runs from 0 to 5; pointing down it runs from
    // 5 to 0, so the widest line comes first and the point last.
    const int32_t step = up ? i : kLines - 1 - i;
    Box line{};
    if (!horizontal) {
      const int32_t top = at.v - t.top + i * kPixel;
      // A line reaches `step` pixels left of the position and step + 1 right of it, 2 * step + 1
      // in all. With at.h 2560 and step 2 it runs from 2048 to 3328, which is 1280 or five pixels.
      line = {at.h - step * kPixel, top, at.h + (step + 1) * kPixel, top + kPixel};
    } else {
      const int32_t left = at.h - t.top + i * kPixel;
      line = {left, at.v - step * kPixel, left + kPixel, at.v + (step + 1) * kPixel};
    }
    Send(canvas, kFillBoxOperation, Arguments(clip.Value(), HostWord(&line), kBlackColour, kDitheredMode));
  }
}

void PlayTouchSoundIfAny() {
  // The touch sound is the scenes' indexical: found by its name, so that
  // views below the scenes need not know who keeps it.
  for (const ImageIndexical& indexical : RegisteredImageIndexicals()) {
    // Compares the characters, not the pointers. The first entry of that name settles the search,
    // even when its global holds no object; then, as when no entry matches, nothing is played.
    if (std::string_view(indexical.name) != "iTouchSound") continue;
    // The table keeps the address of the global, so the sound is whatever the global holds at this
    // moment.
    if (Exists(*indexical.global)) Send(*indexical.global, operation_PlaySound);
    return;
  }
}

// Puts both arrows at the right edge, one at the top and one at the bottom, whatever the scrolling
// direction; a view that wants them elsewhere overrides the operation. The first picture's
// thickness places both. With a content box ending at 25600 and a right thickness of 1536, h is
// 25600 - 1536 - 512 = 23552, which leaves the picture's edge two pixels inside the box.
void HasBuiltInScrollArrows_ScrollArrowPositions(RAMReference self, Dot* first, Dot* second) {
  if (first == nullptr || second == nullptr) {
    TAVEL_CHECK_TEXT(false, "ScrollArrowPositions needs both positions");
    return;
  }
  Box c{};
  Send(self, operation_ContentBox, Arguments(HostWord(&c)));
  const Box t = ScrollArrowThickness(ArrowImage(self, true));
  *first = Dot{c.right - t.right - 512, c.top + t.top + 512};
  *second = Dot{first->h, c.bottom - t.bottom - 512};
}

// Answers 1 for the first arrow, 2 for the second and 0 for neither. A dot on a closed arrow also
// gives 0, so that the touch goes on to the view's content.
uint32_t HasBuiltInScrollArrows_DotInWhichScrollArrow(RAMReference self, const Dot& dot) {
  if (!Answers(self, operation_UseBuiltInScrollArrows)) return 0;
  const uint32_t state = uint32_t(Send(self, operation_ArrowState));
  Dot first{}, second{};
  Positions(self, &first, &second);
  // Both boxes take the first picture's extent.
  const Box t = ScrollArrowThickness(ArrowImage(self, true));
  // Where the two boxes overlap, as in a very low view, the first arrow wins; if it is closed the
  // answer is 0 and the second is not tried.
  if (Contains(Around(first, t), dot)) return (state & FirstMask(self)) != 0 ? 1 : 0;
  if (Contains(Around(second, t), dot)) return (state & SecondMask(self)) != 0 ? 2 : 0;
  return 0;
}

// The state is tested with the same masks as in the hit test, so an arrow that shows is one that
// can be pressed.
void HasBuiltInScrollArrows_DrawScrollArrows(RAMReference self) {
  if (!Answers(self, operation_UseBuiltInScrollArrows)) return;
  const uint32_t state = uint32_t(Send(self, operation_ArrowState));
  if (state == 0) return;
  const bool horizontal = Answers(self, operation_ScrollsHorizontally);
  Dot first{}, second{};
  Positions(self, &first, &second);
  if ((state & FirstMask(self)) != 0) DrawScrollArrowPicture(ArrowImage(self, true), first, true, horizontal);
  if ((state & SecondMask(self)) != 0) DrawScrollArrowPicture(ArrowImage(self, false), second, false, horizontal);
}

// Dirties both places whatever the state, so an arrow that has just closed is erased as well as
// one that has just opened is drawn. Each box comes from that arrow's own picture, since the two
// may differ in size.
void HasBuiltInScrollArrows_DirtyScrollArrows(RAMReference self) {
  Dot first{}, second{};
  Positions(self, &first, &second);
  Box box = PictureBox(ArrowImage(self, true), first);
  Send(self, operation_DirtyBox, Arguments(HostWord(&box)));
  box = PictureBox(ArrowImage(self, false), second);
  Send(self, operation_DirtyBox, Arguments(HostWord(&box)));
}

// Answers whether the touch was used up. Only the point where it began counts, not where the pen
// is now.
bool HasBuiltInScrollArrows_HandleTouchInScrollArrows(RAMReference self, RAMReference touchInput) {
  Dot start{};
  Send(touchInput, kStartPointOperation, Arguments(HostWord(&start)));
  const uint32_t which = uint32_t(Send(self, operation_DotInWhichScrollArrow, Arguments(HostWord(&start))));
  // The hit test can be overridden, so an unexpected answer is reported and then treated as a
  // miss.
  if (which != 1 && which != 2) {
    TAVEL_CHECK_TEXT(which == 0, "DotInWhichScrollArrow answered neither 0, 1 nor 2");
    return false;
  }
  // With an option key the content goes straight to its end; without one it moves by a page.
  const bool option = Answers(touchInput, kAnyOptionKeyOperation);
  PlayTouchSoundIfAny();
  const bool horizontal = Answers(self, operation_ScrollsHorizontally);
  OperationNumber operation{};
  if (which == 1)
    operation = option ? (horizontal ? operation_ScrollToLeft : operation_ScrollToTop)
                       : (horizontal ? operation_PageRight : operation_PageDown);
  else
    operation = option ? (horizontal ? operation_ScrollToRight : operation_ScrollToBottom)
                       : (horizontal ? operation_PageLeft : operation_PageUp);
  Send(self, operation);
  return true;
}

namespace {

using namespace graphics_routines;
using scroll_arrow_code_words::HasBuiltInScrollArrowsCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Draw.Value(), HasBuiltInScrollArrowsCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited drawing comes first; in the other order the view's content would cover the
       // arrows.
       Inherited(Ref(s), operation_Draw, a);
       Send(Ref(s), operation_DrawScrollArrows);
       return 0;
     }},
    {operation_CanDrawIn.Value(), HasBuiltInScrollArrowsCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A writing tool acts as the touch tool on an arrow.
       if (Exists(iCurrentTouchInput)) {
         Dot start{};
         Send(iCurrentTouchInput, kStartPointOperation, Arguments(HostWord(&start)));
         // Asks the same question about the same point as the touch handling does, so both agree
         // on what is an arrow. Over a closed arrow the answer is 0 and the inherited rule
         // decides.
         if (Send(Ref(s), operation_DotInWhichScrollArrow, Arguments(HostWord(&start))) != 0) return uint32_t(-1);
       }
       return Inherited(Ref(s), operation_CanDrawIn, a);
     }},
    {operation_Touch.Value(), HasBuiltInScrollArrowsCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A touch the arrows used must not reach the inherited Touch as well, or one tap would both
       // scroll and act on the content.
       if (Answers(Ref(s), operation_HandleTouchInScrollArrows, a)) return s;
       return Inherited(Ref(s), operation_Touch, a);
     }},
    {operation_HandleTouchInScrollArrows.Value(), HasBuiltInScrollArrowsCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasBuiltInScrollArrows_HandleTouchInScrollArrows(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {operation_ScrollArrowImage.Value(), HasBuiltInScrollArrowsCode(4),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The same two pictures serve both directions; a view that scrolls horizontally and wants
       // arrows pointing sideways must override this.
       return ((W(a.words[0]) & 0xFF) != 0 ? iScrollUpArrow : iScrollDownArrow).Value();
     }},
    {operation_ScrollArrowPositions.Value(), HasBuiltInScrollArrowsCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasBuiltInScrollArrows_ScrollArrowPositions(Ref(s), P<Dot>(a.words[0]), P<Dot>(a.words[1]));
       return 0;
     }},
    {operation_UseBuiltInScrollArrows.Value(), HasBuiltInScrollArrowsCode(6),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_DrawScrollArrows.Value(), HasBuiltInScrollArrowsCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasBuiltInScrollArrows_DrawScrollArrows(Ref(s));
       return 0;
     }},
    {operation_ScrollsHorizontally.Value(), HasBuiltInScrollArrowsCode(8),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_DirtyScrollArrows.Value(), HasBuiltInScrollArrowsCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasBuiltInScrollArrows_DirtyScrollArrows(Ref(s));
       return 0;
     }},
    {operation_DotInWhichScrollArrow.Value(), HasBuiltInScrollArrowsCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasBuiltInScrollArrows_DotInWhichScrollArrow(Ref(s), *P<const Dot>(a.words[0]));
     }},
};

// Derived from the table above, so a routine added there is also listed as a method of the class.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasBuiltInScrollArrows_Draw", HasBuiltInScrollArrowsCode(0)},
    {"HasBuiltInScrollArrows_CanDrawIn", HasBuiltInScrollArrowsCode(1)},
    {"HasBuiltInScrollArrows_Touch", HasBuiltInScrollArrowsCode(2)},
    {"HasBuiltInScrollArrows_HandleTouchInScrollArrows", HasBuiltInScrollArrowsCode(3)},
    {"HasBuiltInScrollArrows_ScrollArrowImage", HasBuiltInScrollArrowsCode(4)},
    {"HasBuiltInScrollArrows_ScrollArrowPositions", HasBuiltInScrollArrowsCode(5)},
    {"HasBuiltInScrollArrows_UseBuiltInScrollArrows", HasBuiltInScrollArrowsCode(6)},
    {"HasBuiltInScrollArrows_DrawScrollArrows", HasBuiltInScrollArrowsCode(7)},
    {"HasBuiltInScrollArrows_ScrollsHorizontally", HasBuiltInScrollArrowsCode(8)},
    {"HasBuiltInScrollArrows_DirtyScrollArrows", HasBuiltInScrollArrowsCode(9)},
    {"HasBuiltInScrollArrows_DotInWhichScrollArrow", HasBuiltInScrollArrowsCode(10)},
};

const ImageIndexical kIndexicals[] = {
    {"iScrollUpArrow", &iScrollUpArrow},
    {"iScrollDownArrow", &iScrollDownArrow},
};

}  // namespace

std::span<const SystemMethod> HasBuiltInScrollArrowsOperations() { return kOperationMethods; }

// The routines and their names are tied together by code word, so the slots in the two tables must
// stay in step when an entry is added or moved.
void EnterHasBuiltInScrollArrowsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
