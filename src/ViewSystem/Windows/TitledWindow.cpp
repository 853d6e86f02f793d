/*
 * Gives a window a bar above its content, with a name, a colour, a close box and an info button,
 * and decides what presses, taps and dropped texts there do. Almost everything is measured from
 * TitledWindow_TitleBox, which builds on the inherited border box and the stored title height. A
 * height of zero or less means no bar, and the close box then moves into the content's top right
 * corner. Setters that change the bar's look dirty it, and TitledWindow_Draw paints it after the
 * inherited drawing. Operations arrive through the table at the end, which
 * EnterTitledWindowRoutines registers with the routine names and the shared images.
 */
#include "ViewSystem/Windows/TitledWindow.h"

#include <algorithm>
#include <cstdlib>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "BuildingBlocks/Graphics/ColorWell.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewImages.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

#define TAVEL_GENERATED_HEADER "TitledWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTitledWindowClass == TitledWindow_);

// Registered under its name through kIndexicals. The drawing code tests it with Exists before use,
// so a window without this image is drawn without a close box.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGoAwayImage;
// iTouchSound and iHelpImage are the scenes' (the name bar uses them too).

namespace {

using namespace windows_asking;

// The classes a titled window asks about, by number: they come with other
// modules.
constexpr ClassNumber kGadgetWindowClass{120};
constexpr ClassNumber kTextStyleCouponClass{28};
constexpr ClassNumber kTextCouponClass{200};
// The line under the title bar, and the gap between the bar and the content.
constexpr int32_t kTitleLine = 256;
// How far from the right the close box reaches, with and without a bar.
constexpr int32_t kCloseBoxReach = 10240;
constexpr int32_t kCornerCloseBoxReach = 7680;
constexpr int32_t kCloseBoxInset = 1536;
// The longest climb from a view to its window.
constexpr uint32_t kLongestClimb = 64;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kTitledWindowClass, self, operation, arguments);
}
// Only the low byte of the answer carries the truth value, so the rest is masked off; the other
// yes-or-no answers here are treated likewise.
bool OptionKeyDown() { return (Intrinsic(kHardwareOptionKeyIntrinsic) & 0xFF) != 0; }
bool AuthoringMode() { return Exists(iSystem) && (Send(iSystem, operation_AuthoringMode) & 0xFF) != 0; }

// The image's extents around its reference point.
Box ImageExtents(RAMReference image) {
  // Asked at 0, 0, the box comes back relative to the reference point, so left and top may be
  // negative. A nil image gives an all-zero box, and widths computed from it are then 0.
  Box bounds{};
  if (!Exists(image)) return bounds;
  const Dot origin{0, 0};
  Send(image, kImageBoundsBoxOperation, Arguments(HostWord(&origin), HostWord(&bounds)));
  return bounds;
}

void DirtyTitleBox(RAMReference window) {
  // The dirtying is skipped as a whole when ShouldDirty says no, which spares working out the box.
  if (!ShouldDirty()) return;
  Box title = TitledWindow_TitleBox(window);
  Send(window, operation_DirtyBox, Arguments(HostWord(&title)));
}

RAMReference LabelStyle(RAMReference window) {
  return Ask(window, operation_TextStyle, Arguments(uint32_t(kLabelPart)));
}

// The window a view stands in, nil for none.
RAMReference EnclosingWindow(RAMReference view) {
  // The climb starts with the view itself, so a window passed in is its own answer. The step limit
  // ends it on a chain that is too long or loops.
  for (uint32_t step = 0; Exists(view) && step < kLongestClimb; ++step) {
    if (Is(view, kWindowClass)) return view;
    view = Viewable_Superview(view);
  }
  return nilObject;
}

void DrawCloseImage(const Dot& at) { Send(iGoAwayImage, kDrawImageOperation, Arguments(HostWord(&at))); }
void DrawHelpImage(const Dot& at) { Send(iHelpImage, kDrawImageOperation, Arguments(HostWord(&at))); }

// The colour the title bar is drawn in: the window's own once one was set,
// else the default.
uint32_t DrawnTitleColor(RAMReference window) {
  // TitledWindow_PartColor, by contrast, gives the stored word whatever the flag says.
  return Window_Flag(window, WindowFlag::kCustomTitleColor) ? ReadWordField(window, _TitledWindow_titleColor_fixedOffset_)
                                                            : kDefaultTitleColor;
}

// A window with an info topic shows the help button before its name.
bool HasInfo(RAMReference window) { return Exists(Ask(window, operation_Info)); }
int32_t HelpImageWidth() {
  const Box help = ImageExtents(iHelpImage);
  return help.right - help.left;
}

}  // namespace

int32_t TitledWindow_TitleHeight(RAMReference window) {
  return int32_t(ReadWordField(window, _TitledWindow_titleHeight_fixedOffset_));
}

Box TitledWindow_TitleBox(RAMReference window) {
  Box inside{};
  // Asks the inherited box rather than this class's own operation, whose answer already includes
  // the bar. With an inside top of -20000 and a height of 5120, the bar runs from -25376 to
  // -20256, and the remaining 256 down to -20000 hold the line under it.
  Inherited(window, operation_BorderInsideBox, Arguments(HostWord(&inside)));
  const int32_t height = TitledWindow_TitleHeight(window);
  // Without a bar the box keeps the full width but has no height, lying on the top edge of the
  // inside.
  if (height <= 0) return {inside.left, inside.top, inside.right, inside.top};
  return {inside.left, inside.top - kTitleLine - height, inside.right, inside.top - kTitleLine};
}

void TitledWindow_BorderInsideBox(RAMReference window, Box* box) {
  Inherited(window, operation_BorderInsideBox, Arguments(HostWord(box)));
  const int32_t height = TitledWindow_TitleHeight(window);
  // Grows the box upward by the bar and its line, so its top equals the title box's top: -20000
  // becomes -25376 for a height of 5120.
  if (height > 0) box->top -= kTitleLine + height;
}

// The flag records the absence of a close box, so a window whose flag is clear has one.
bool TitledWindow_HasCloseBox(RAMReference window) { return !Window_Flag(window, WindowFlag::kNoCloseBox); }

void TitledWindow_SetHasCloseBox(RAMReference window, bool hasCloseBox) {
  // Setting the present state again does nothing, which avoids a needless bounds change and
  // redraw.
  if (TitledWindow_HasCloseBox(window) == hasCloseBox) return;
  Window_SetFlag(window, WindowFlag::kNoCloseBox, !hasCloseBox);
  Send(window, operation_BoundsChanged);
  DirtyTitleBox(window);
}

bool TitledWindow_DotInCloseBox(RAMReference window, const Dot& dot) {
  if (!TitledWindow_HasCloseBox(window)) return false;
  // With a bar, the box is the bar's last 10240: for a right end of 50000, a dot beyond 39760 hits
  // it. Without one, a content right of 50000 and top of -30000 make the corner start beyond 42320
  // and above -22320. The corner test bounds only the left and lower sides.
  if (TitledWindow_TitleHeight(window) > 0) {
    const Box title = TitledWindow_TitleBox(window);
    return Inside(title, dot) && dot.h > title.right - kCloseBoxReach;
  }
  const Box content = BoxOf(window, operation_ContentBox);
  return dot.h > content.right - kCornerCloseBoxReach && dot.v < content.top + kCornerCloseBoxReach;
}

int32_t TitledWindow_CalcInsidePart(RAMReference window, const Dot& dot) {
  const int32_t part = int32_t(Inherited(window, operation_CalcInsidePart, Arguments(HostWord(&dot))));
  // Only part 1 and the label are sorted again by whether the dot lies in the bar; other inherited
  // parts pass through. Holding the option key keeps the inherited answer, so the label can then
  // be picked as a part of its own.
  if (OptionKeyDown() || (part != 1 && part != kLabelPart)) return part;
  return Inside(TitledWindow_TitleBox(window), dot) ? kTitlePart : 1;
}

uint32_t TitledWindow_PartColor(RAMReference window, int32_t part) {
  if (part == kTitlePart) return ReadWordField(window, _TitledWindow_titleColor_fixedOffset_);
  return Inherited(window, operation_PartColor, Arguments(uint32_t(part)));
}

void TitledWindow_SetPartColor(RAMReference window, uint32_t colour, int32_t part) {
  if (part != kTitlePart) {
    Inherited(window, operation_SetPartColor, Arguments(colour, uint32_t(part)));
    return;
  }
  // The colour is stored before the flag that makes DrawnTitleColor use it, and the bar is dirtied
  // once both are in place.
  WriteWordField(window, _TitledWindow_titleColor_fixedOffset_, colour);
  Window_SetFlag(window, WindowFlag::kCustomTitleColor, true);
  DirtyTitleBox(window);
}

bool TitledWindow_HasDependent(RAMReference window, RAMReference other) {
  // A window does not count as its own dependent. Two ways remain: being listed in the dependents
  // field, or being a gadget window whose target view stands in this window.
  if (!Exists(other) || Same(other, window)) return false;
  const RAMReference dependents = ReadReferenceField(window, _TitledWindow_dependents_fixedOffset_);
  if (Exists(dependents) && Send(dependents, operation_SearchByDirectID, Arguments(other.Value())) != 0) return true;
  if (!Is(other, kGadgetWindowClass)) return false;
  const RAMReference target = Ask(other, operation_Target);
  // The target must be a view before its superviews can be climbed.
  return Is(target, kViewableClass) && Same(EnclosingWindow(target), window);
}

bool TitledWindow_CalcLabelBox(RAMReference window, Box* box) {
  const Box title = TitledWindow_TitleBox(window);
  *box = title;
  // The name's left edge moves in by 1024, or, with a help image 3000 wide, by 512 + 3000 + 1024 =
  // 4536.
  if (HasInfo(window)) box->left += 512 + HelpImageWidth();
  box->left += 1024;
  const RAMReference style = LabelStyle(window);
  // Without a label style the height is 0, and the box comes out with no height.
  const int32_t height = Exists(style) ? int32_t(Send(style, operation_Ascent)) + int32_t(Send(style, operation_Descent)) : 0;
  box->top = int32_t((uint32_t(title.bottom + title.top) - uint32_t(height)) >> 1);
  box->bottom = box->top + height;
  // Room is kept for the close image: with one 3000 wide, the right edge moves in by 512 + 3000 +
  // 1536 = 5048.
  if (TitledWindow_HasCloseBox(window)) {
    const Box close = ImageExtents(iGoAwayImage);
    box->right -= 512 + (close.right - close.left) + kCloseBoxInset;
  }
  return true;
}

void TitledWindow_SetName(RAMReference window, RAMReference name) {
  const RAMReference current = Ask(window, operation_Name);
  // The texts are compared only when both exist, so setting nil goes through to the store. An
  // identical name returns early and causes no redraw.
  if (Exists(current) && Exists(name) &&
      (Intrinsic(intrinsic_IsTextIdentical, current.Value(), Arguments(name.Value())) & 0xFF) != 0)
    return;
  Intrinsic(intrinsic_SetFlatName, window.Value(), Arguments(name.Value()));
  DirtyTitleBox(window);
}

bool TitledWindow_CanAcceptCoupon(RAMReference window, RAMReference coupon, int32_t part) {
  // For text and style coupons on the bar this answer is final: without the option key, authoring
  // mode or a nonzero coupon mode they are refused, and the inherited test is not consulted.
  if (part == kTitlePart && (Is(coupon, kTextStyleCouponClass) || Is(coupon, kTextCouponClass)))
    return OptionKeyDown() || AuthoringMode() || Send(coupon, operation_Mode) != 0;
  return (Inherited(window, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0;
}

RAMReference TitledWindow_Press(RAMReference window, RAMReference touchInput) {
  const Dot start = DotOf(touchInput, operation_StartPoint);
  // A press that starts outside the bar returns the window itself; only one inside it goes on to
  // the inherited Press.
  if (!Inside(TitledWindow_TitleBox(window), start)) return window;
  return RAMReference(Inherited(window, operation_Press, Arguments(touchInput.Value())));
}

void TitledWindow_Tap(RAMReference window, RAMReference touchInput) {
  const Dot start = DotOf(touchInput, operation_StartPoint);
  const Box title = TitledWindow_TitleBox(window);
  // Tested before anything else, because the close box lies inside the bar, or inside the content
  // when there is no bar, and either would otherwise take the tap. The redraw follows at once,
  // after the window has been hidden.
  if (TitledWindow_DotInCloseBox(window, start)) {
    PlaySound(iTouchSound);
    Send(window, operation_Hide);
    RedrawNow();
    return;
  }
  // Without a bar there is no name to tap: the tap is the content's.
  if (TitledWindow_TitleHeight(window) <= 0 || !Inside(title, start)) {
    Inherited(window, operation_Tap, Arguments(touchInput.Value()));
    return;
  }
  int32_t italic = 0;
  const bool info = HasInfo(window);
  const int32_t nameWidth = LabelWidth(Ask(window, operation_Name), LabelStyle(window), &italic);
  // The stretch of bar that answers a tap: for a bar starting at 0 and a name 12000 wide it ends
  // at 14048, and a help image 3000 wide extends it to 18584. Taps further right are dropped
  // without a sound.
  const int32_t reach = title.left + nameWidth + 2048 + (info ? HelpImageWidth() + kCloseBoxInset : 0);
  if (start.h >= reach) return;
  // A tap on the name of a window without an info topic only honks.
  if (!info) {
    Honk();
    return;
  }
  PlaySound(iTouchSound);
  Send(window, operation_DisplayInfo);
}

void TitledWindow_ApplyText(RAMReference window, RAMReference text, const Dot& dot) {
  // A text dropped outside the bar is ignored. The name is set by sending the operation, not by a
  // direct call, so an override of SetName gets its say.
  if (Inside(TitledWindow_TitleBox(window), dot)) Send(window, operation_SetName, Arguments(text.Value()));
}

void TitledWindow_DisplayInfo(RAMReference window) {
  if (Exists(iInfoWindow)) Send(iInfoWindow, operation_ShowOrHideInfoTopic, Arguments(window.Value()));
}

uint32_t TitledWindow_BalloonColor(RAMReference window, const Dot* dot) {
  // A null dot or a window without a bar falls through to the inherited colour.
  if (dot != nullptr && TitledWindow_TitleHeight(window) > 0) {
    const Box content = BoxOf(window, operation_ContentBox);
    if (dot->v < content.top) {
      const bool across = dot->h >= content.left && dot->h < content.right;
      // The differences are taken in 64 bits so that coordinates far apart cannot overflow.
      const int64_t above = int64_t(content.top) - dot->v;
      // The distance to the nearer side decides for a dot beyond the content's width. With content
      // from 0 to 50000 and its top at -20000, a dot at -1000, -25000 is 1000 beside and 5000
      // above, and takes the bar's colour; one at -6000, -22000 is 6000 beside and 2000 above, and
      // takes the inherited one.
      const int64_t beside = std::min(std::llabs(int64_t(dot->h) - content.left), std::llabs(int64_t(dot->h) - content.right));
      // A spout leaving the bar's side continues the bar.
      if (across || beside < above) return DrawnTitleColor(window);
    }
  }
  return Inherited(window, operation_BalloonColor, Arguments(HostWord(dot)));
}

void TitledWindow_InfoChanged(RAMReference window) {
  // Gaining or losing a topic shifts the name, since TitledWindow_CalcLabelBox leaves room for the
  // help image, so the bounds are announced as changed before the bar is dirtied.
  Send(window, operation_BoundsChanged);
  DirtyTitleBox(window);
}

void TitledWindow_Draw(RAMReference window) {
  // The inherited drawing comes first, so the bar and the images are painted over it.
  Inherited(window, operation_Draw);
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  const bool closeBox = TitledWindow_HasCloseBox(window);
  if (TitledWindow_TitleHeight(window) > 0) {
    const Box title = TitledWindow_TitleBox(window);
    const uint32_t colour = DrawnTitleColor(window);
    // The bar's dither starts at its own corner, so it looks the same
    // wherever the window stands.
    Dot dither{};
    // The canvas's dither origin is saved here and put back after the fill, so later drawing on
    // the same canvas keeps its own pattern.
    Send(canvas, kDitherOriginOperation, Arguments(HostWord(&dither)));
    const Dot corner{title.left, title.top};
    Send(canvas, kSetDitherOriginOperation, Arguments(HostWord(&corner)));
    FillBox(canvas, clip, &title, colour, kDitherFillMode);
    Send(canvas, kSetDitherOriginOperation, Arguments(HostWord(&dither)));
    // Fills the strip that TitledWindow_TitleBox leaves between the bar and the inside box.
    const Box line{title.left, title.bottom, title.right, title.bottom + kTitleLine};
    Canvas_PaintBox(canvas, clip, &line);
    HighlightBox(canvas, clip, &title, 0, kTitleLine, 0xFF000000, 0xFFAAAAAA);
    const int32_t middle = (title.top + title.bottom) >> 1;
    if (HasInfo(window) && Exists(iHelpImage)) {
      // The clip is narrowed to the bar for this block, so an image taller than the bar does not
      // spill over its edges.
      ClipWithin within(title);
      const Box extents = ImageExtents(iHelpImage);
      // Subtracting the left extent puts the image's left edge, not its reference point, 1024
      // inside the bar: with a left extent of -1500 and a bar starting at 0, the reference point
      // is at 2524.
      DrawHelpImage({title.left - extents.left + 1024, middle});
    }
    if (closeBox && Exists(iGoAwayImage)) {
      ClipWithin within(title);
      const Box extents = ImageExtents(iGoAwayImage);
      // The image's right edge ends 1536 inside the bar: for a right end of 50000 and a right
      // extent of 1500, the reference point is at 46964 and the edge at 48464.
      DrawCloseImage({title.right - (extents.right + kCloseBoxInset), (title.top + title.bottom) >> 1});
    }
    return;
  }
  // Without a bar, the close image is the only thing left to draw.
  if (!closeBox || !Exists(iGoAwayImage)) return;
  const Box content = BoxOf(window, operation_ContentBox);
  ClipWithin within(content);
  const Box extents = ImageExtents(iGoAwayImage);
  // Here both the right and the top edge of the image are held 1536 inside the content, in the
  // corner that TitledWindow_DotInCloseBox tests.
  DrawCloseImage({content.right - (extents.right + kCloseBoxInset), content.top - extents.top + kCloseBoxInset});
}

namespace {

using namespace graphics_routines;
using windows_code_words::TitledWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), TitledWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TitledWindow_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Draw.Value(), TitledWindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TitledWindow_Draw(Ref(s));
       return 0;
     }},
    {operation_BorderInsideBox.Value(), TitledWindowCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TitledWindow_BorderInsideBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), TitledWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(TitledWindow_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_Tap.Value(), TitledWindowCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TitledWindow_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_PartColor.Value(), TitledWindowCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TitledWindow_PartColor(Ref(s), int32_t(W(a.words[0])));
     }},
    {operation_SetPartColor.Value(), TitledWindowCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TitledWindow_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_Press.Value(), TitledWindowCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TitledWindow_Press(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_HasDependent.Value(), TitledWindowCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TitledWindow_HasDependent(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {operation_CalcLabelBox.Value(), TitledWindowCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TitledWindow_CalcLabelBox(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
    {operation_ApplyText.Value(), TitledWindowCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TitledWindow_ApplyText(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]));
       return 0;
     }},
    {operation_HasCloseBox.Value(), TitledWindowCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TitledWindow_HasCloseBox(Ref(s)) ? 1 : 0; }},
    {operation_SetHasCloseBox.Value(), TitledWindowCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag arrives as a whole word, of which only the low byte counts.
       TitledWindow_SetHasCloseBox(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ShowLabel.Value(), TitledWindowCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TitledWindow_TitleHeight(Ref(s)) > 0 ? 1 : 0; }},
    {operation_TitleBox.Value(), TitledWindowCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Box>(a.words[0]) = TitledWindow_TitleBox(Ref(s));
       return 0;
     }},
    {operation_DisplayInfo.Value(), TitledWindowCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TitledWindow_DisplayInfo(Ref(s));
       return 0;
     }},
    {operation_BalloonColor.Value(), TitledWindowCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Handed on as a pointer because a null dot is allowed here; the other entries that take a
       // dot dereference it at once, so their callers must supply one.
       return TitledWindow_BalloonColor(Ref(s), P<const Dot>(a.words[0]));
     }},
    {operation_SetName.Value(), TitledWindowCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TitledWindow_SetName(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InfoChanged.Value(), TitledWindowCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TitledWindow_InfoChanged(Ref(s));
       return 0;
     }},
    {operation_TitleHeight.Value(), TitledWindowCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TitledWindow_TitleHeight(Ref(s))); }},
    {operation_DotInCloseBox.Value(), TitledWindowCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TitledWindow_DotInCloseBox(Ref(s), *P<const Dot>(a.words[0])) ? 1 : 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Must use the same code numbers as kOperations, as the number is what joins a name to its
// routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TitledWindow_CanAcceptCoupon", TitledWindowCode(0)},
    {"TitledWindow_Draw", TitledWindowCode(1)},
    {"TitledWindow_BorderInsideBox", TitledWindowCode(2)},
    {"TitledWindow_CalcInsidePart", TitledWindowCode(3)},
    {"TitledWindow_Tap", TitledWindowCode(4)},
    {"TitledWindow_PartColor", TitledWindowCode(5)},
    {"TitledWindow_SetPartColor", TitledWindowCode(6)},
    {"TitledWindow_Press", TitledWindowCode(7)},
    {"TitledWindow_HasDependent", TitledWindowCode(8)},
    {"TitledWindow_CalcLabelBox", TitledWindowCode(9)},
    {"TitledWindow_ApplyText", TitledWindowCode(10)},
    {"TitledWindow_HasCloseBox", TitledWindowCode(11)},
    {"TitledWindow_SetHasCloseBox", TitledWindowCode(12)},
    {"TitledWindow_ShowLabel", TitledWindowCode(13)},
    {"TitledWindow_TitleBox", TitledWindowCode(14)},
    {"TitledWindow_DisplayInfo", TitledWindowCode(15)},
    {"TitledWindow_BalloonColor", TitledWindowCode(16)},
    {"TitledWindow_SetName", TitledWindowCode(17)},
    {"TitledWindow_InfoChanged", TitledWindowCode(18)},
    {"TitledWindow_TitleHeight", TitledWindowCode(19)},
    {"TitledWindow_DotInCloseBox", TitledWindowCode(20)},
};

// Joins the names of shared objects to the globals that hold them.
const ImageIndexical kIndexicals[] = {
    {"iGoAwayImage", &iGoAwayImage},
    {"iHelpImage", &iHelpImage},
    {"iTouchSound", &iTouchSound},
};

}  // namespace

std::span<const SystemMethod> TitledWindowOperations() { return kMethods; }

void EnterTitledWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
