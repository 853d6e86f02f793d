/*
 * Draws the page corners, the centre image and the page numbers of an open book, and turns the
 * page when a corner is tapped. PageTurnBox_PagePlace finds the card's position and the number of
 * cards, and both drawing and tapping decide from these which corners count. A touch is forwarded
 * as a tap, which tests the point against the two corner squares and sends the current scene
 * forward or back. Blinking is driven by idle calls, which toggle a highlight bit and mark the
 * right corner for redrawing.
 */
#include "ViewSystem/Books/PageTurnBox.h"

#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/Windows/TitledWindow.h"

#define TAVEL_GENERATED_HEADER "PageTurnBox.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PageTurnBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kPageTurnBoxClass == PageTurnBox_);

using namespace books_asking;

namespace {

constexpr uint32_t kFieldsEnd = _PageTurnBox_fixedOffset_ + _PageTurnBox_leafSize_;
// The five flags lead the record, turnRight in the most significant bit:
// a flag's number is its bit counted from the top, as the header has it.
constexpr uint32_t kFlagsOffset = TAVEL_FIELD_BYTE(_PageTurnBox_turnRight_fixedOffset_);
// The flag accessors use one byte offset for all flags, so the numbering in the header must match
// the generated layout; these checks stop the build if it drifts.
static_assert(kFlagsOffset == _PageTurnBox_fixedOffset_ &&
              TAVEL_FIELD_BIT(_PageTurnBox_turnRight_fixedOffset_) == uint32_t(PageTurnFlag::kTurnRight) &&
              TAVEL_FIELD_BIT(_PageTurnBox_blink_fixedOffset_) == uint32_t(PageTurnFlag::kBlink) &&
              TAVEL_FIELD_BYTE(_PageTurnBox_blinkHighlight_fixedOffset_) == kFlagsOffset &&
              TAVEL_FIELD_BIT(_PageTurnBox_blinkHighlight_fixedOffset_) == uint32_t(PageTurnFlag::kBlinkHighlight));

bool HasFields(RAMReference box) { return HasFieldsOf(box, kPageTurnBoxClass, kFieldsEnd); }
// The enumeration counts from the top of the byte and the bit field routines from the bottom: flag
// 0 becomes bit 7 and flag 1 becomes bit 6.
uint32_t BitOf(PageTurnFlag flag) { return 7 - uint32_t(flag); }

// The mirrored drawing of the right corner, and its colours.
constexpr uint32_t kMirrored = 2, kUpright = 0;
constexpr uint32_t kDogEarForeground = 0xFFFFFFFF, kDogEarBackground = 0xFF000000;

// Without an image the box stays all zero, so widths and heights taken from it are 0.
Box ImageBounds(RAMReference image) {
  Dot at{};
  Box bounds{};
  if (Exists(image)) Send(image, operation_ImageBoundsBox, Arguments(HostWord(&at), HostWord(&bounds)));
  return bounds;
}

RAMReference TabImage(RAMReference box) {
  return HasFields(box) ? ReadReferenceField(box, _PageTurnBox_tabImage_fixedOffset_) : nilObject;
}

}  // namespace

bool PageTurnBox_Flag(RAMReference box, PageTurnFlag flag) {
  return HasFields(box) && ReadBitField(box, kFlagsOffset, BitOf(flag)) != 0;
}
void PageTurnBox_SetFlag(RAMReference box, PageTurnFlag flag, bool on) {
  if (HasFields(box)) WriteBitField(box, kFlagsOffset, BitOf(flag), on ? 1 : 0);
}
uint32_t PageTurnBox_LastBlink(RAMReference box) {
  return HasFields(box) ? ReadWordField(box, _PageTurnBox_lastBlink_fixedOffset_) : 0;
}
// Stored as an unsigned word and converted back on reading, so a negative margin survives the
// round trip.
int32_t PageTurnBox_TapMargin(RAMReference box) {
  return HasFields(box) ? int32_t(ReadWordField(box, _PageTurnBox_tapMargin_fixedOffset_)) : 0;
}
void PageTurnBox_SetTapMargin(RAMReference box, int32_t margin) {
  if (HasFields(box)) WriteWordField(box, _PageTurnBox_tapMargin_fixedOffset_, uint32_t(margin));
}

void PageTurnBox_SetBlink(RAMReference box, bool on) {
  // Setting the state it already has returns early, so repeated calls cause no redrawing.
  if (!HasFields(box) || PageTurnBox_Flag(box, PageTurnFlag::kBlink) == on) return;
  PageTurnBox_SetFlag(box, PageTurnFlag::kBlink, on);
  // The highlight is cleared in both directions: blinking starts from the plain corner and never
  // stops on a lit one.
  PageTurnBox_SetFlag(box, PageTurnFlag::kBlinkHighlight, false);
  Send(box, operation_DirtyContent);
  // Idle calls carry the blinking, so they are permitted again after the change. The time of the
  // last blink is left alone, so the first idle call may toggle at once.
  IntrinsicIfEntered(intrinsic_PermitIdle);
}

// Returns the delay until the next idle call is wanted, combining the inherited wish with the
// blink's own. The inherited routine runs even when nothing blinks.
uint32_t PageTurnBox_Idle(RAMReference box) {
  const uint32_t inherited = uint32_t(InheritedFrom(kPageTurnBoxClass, box, operation_Idle));
  if (!PageTurnBox_Flag(box, PageTurnFlag::kBlink)) return inherited;
  const uint32_t now = uint32_t(Intrinsic(intrinsic_LocalTime));
  // Signed 64-bit arithmetic lets a clock that went back show as negative: from 86399900 to 50
  // gives -86399850, where unsigned subtraction would wrap.
  const int64_t elapsed = int64_t(now) - int64_t(PageTurnBox_LastBlink(box));
  // Called too early, it asks only for the rest of the interval: 200 milliseconds after the last
  // toggle, the wait is kBlinkMilliseconds less 200.
  if (elapsed >= 0 && elapsed < int64_t(kBlinkMilliseconds))
    return SoonerIdle(kBlinkMilliseconds - uint32_t(elapsed), inherited);
  // Time to toggle; a clock that passed midnight toggles at once.
  PageTurnBox_SetFlag(box, PageTurnFlag::kBlinkHighlight, !PageTurnBox_Flag(box, PageTurnFlag::kBlinkHighlight));
  // Needs no field check of its own, since the blink flag reads true only for a box that has its
  // fields.
  WriteWordField(box, _PageTurnBox_lastBlink_fixedOffset_, now);
  // Only the right corner is marked, because Draw gives the blink highlight to that corner alone.
  Box corner = PageTurnBox_DogEarPosition(box, true).box;
  Send(box, operation_DirtyBox, Arguments(HostWord(&corner)));
  return SoonerIdle(kBlinkMilliseconds, inherited);
}

// Places a corner image of size w by h so that it sticks out past the content's side by the
// overhang. With w 40, an overhang of 4 and the content's right edge at 400, the box runs from 364
// to 404 and its centre is 400 - (20 - 4) = 384. The left side mirrors this: from an edge at 0 the
// box runs from -4 to 36, with its centre at 16.
DogEar DogEarPosition(const Box& content, int32_t w, int32_t h, bool right) {
  DogEar ear{};
  ear.box.top = content.top;
  ear.box.bottom = content.top + h;
  if (right) {
    ear.box.right = content.right + kDogEarOverhang;
    ear.box.left = ear.box.right - w;
    ear.centre.h = content.right - (w / 2 - kDogEarOverhang);
  } else {
    ear.box.left = content.left - kDogEarOverhang;
    ear.box.right = ear.box.left + w;
    ear.centre.h = content.left + (w / 2 - kDogEarOverhang);
  }
  ear.centre.v = content.top + h / 2;
  return ear;
}

// A missing tab image has size 0, so the box collapses to no width and no height.
DogEar PageTurnBox_DogEarPosition(RAMReference box, bool right) {
  const Box image = ImageBounds(TabImage(box));
  return DogEarPosition(ContentBoxOf(box), image.right - image.left, image.bottom - image.top, right);
}

PagePlace PageTurnBox_PagePlace(RAMReference box) {
  // Position and count start at 0, and that is what callers see when the card is in no stack.
  PagePlace place{Ask(box, operation_EnclosingCard), 0, 0};
  const RAMReference stack = Card_Stack(place.card);
  if (!Exists(stack)) return place;
  place.position = Send(stack, operation_SearchByDirectID, Arguments(place.card.Value()));
  place.count = Send(stack, operation_Count);
  return place;
}

// Puts the numbers at equal distances left and right of the origin. For position 3, origin 200,
// content left 0, a centre width of 20 and the default position, the distance is 100 and the side
// 110, so page 4 goes to 90 and page 5 to 310. Position 1 gets only the right number.
std::vector<PlacedNumber> PlacePageNumbers(uint32_t n, const Dot& origin, const Box& content, int32_t centreWidth,
                                           const Dot& numberPosition) {
  std::vector<PlacedNumber> numbers;
  if (n == 0) return numbers;
  // Only a position with both parts zero means the default. With h at 0 and v set, the distance is
  // 0 and the numbers stand at the edges of the centre image.
  const bool byDefault = numberPosition.h == 0 && numberPosition.v == 0;
  // The distance from the origin to either number, and the baseline.
  const int32_t distance = byDefault ? (origin.h - content.left) / 2 : -numberPosition.h;
  const int32_t baseline = byDefault ? content.bottom - kPageNumberRise : origin.v + numberPosition.v;
  const int32_t side = centreWidth / 2 + distance;
  if (n >= 2) numbers.push_back({2 * (n - 1), {origin.h - side, baseline}});
  numbers.push_back({2 * (n - 1) + 1, {origin.h + side, baseline}});
  return numbers;
}

namespace {

void DrawDogEar(RAMReference box, bool right, bool highlighted) {
  const RAMReference image = TabImage(box);
  // Nothing is drawn without a tab image.
  if (!Exists(image)) return;
  // The routine takes the image's centre rather than a corner, hence the second half of the DogEar
  // result.
  Dot centre = PageTurnBox_DogEarPosition(box, right).centre;
  Send(image, operation_DrawImageRotatedColored,
       Arguments(HostWord(&centre), right ? kMirrored : kUpright, highlighted ? 1u : 0u, kDogEarForeground,
                 kDogEarBackground));
}

}  // namespace

// Returns whether the tap turned a page. Going back needs position 2 or later, and going on needs
// a card after this one, so a single card turns neither way. Where the two squares overlap, the
// left one wins because it is tested first.
bool PageTurnBox_TurnPageAt(RAMReference box, const Dot& point, bool option) {
  const PagePlace place = PageTurnBox_PagePlace(box);
  const Box border = BorderBoxOf(box);
  const int32_t margin = PageTurnBox_TapMargin(box);
  // Each corner that can turn looks at its own square, so that on a
  // middle card both corners turn.
  const Box left{border.left, border.top, border.left + margin, border.top + margin};
  const Box right{border.right - margin, border.top, border.right, border.top + margin};
  bool forward;
  if (PageTurnBox_Flag(box, PageTurnFlag::kTurnLeft) && place.position >= 2 && Inside(left, point))
    forward = false;
  else if (PageTurnBox_Flag(box, PageTurnFlag::kTurnRight) && place.position >= 1 && place.position < place.count &&
           Inside(right, point))
    forward = true;
  else
    return false;
  IntrinsicIfEntered(intrinsic_HideFingerprint);
  // Blinking stops before the corner is drawn lit, because stopping clears the highlight and marks
  // the content for redrawing.
  PageTurnBox_SetBlink(box, false);
  DrawDogEar(box, forward, true);
  PlaySound(iTouchSound);
  // The first argument is the direction, 1 for forward; the second passes on the option key.
  if (Exists(iCurrentScene)) Send(iCurrentScene, operation_GoRelative, Arguments(forward ? 1u : 0u, option ? 1u : 0u));
  // Touches are flushed only after the scene has been told to move, so the flush also covers those
  // that came in meanwhile.
  IntrinsicIfEntered(intrinsic_FlushTouches);
  return true;
}

namespace {

using namespace graphics_routines;
using books_code_words::PageTurnBoxCode;

// Centres the digits on the given point: a text 30 wide at 310 starts at 295. The text object
// exists for this one drawing and is destroyed at the end, so each early return must come before
// it is made.
void DrawNumber(uint32_t number, const Dot& at, RAMReference style) {
  const std::string digits = std::to_string(number);
  // Decimal digits are plain ASCII, so widening each char to a UTF-16 unit keeps the length, and
  // the range can use the size of the narrow string.
  const RAMReference text = NewTextOfCharacters(std::u16string(digits.begin(), digits.end()));
  if (!Exists(text)) return;
  const TextRange range{0, uint32_t(digits.size())};
  const Dot pen{at.h - TextToTotalWidth(text, &range, style) / 2, at.v};
  TextDraw(text, &range, style, &pen);
  Object_Destroy(text);
}

// The inherited drawing comes first so that corners, centre image and numbers lie on top of it.
void Draw(RAMReference box) {
  InheritedFrom(kPageTurnBoxClass, box, operation_Draw);
  const PagePlace place = PageTurnBox_PagePlace(box);
  if (place.count >= 2 && place.position >= 1) {
    // The left corner shows from the second card on and the right one up to the last but one, so a
    // middle card has both.
    if (place.position >= 2) DrawDogEar(box, false, false);
    if (place.position < place.count) DrawDogEar(box, true, PageTurnBox_Flag(box, PageTurnFlag::kBlinkHighlight));
  }
  const Dot origin = Origin(box);
  const Box content = ContentBoxOf(box);
  const RAMReference centreImage = ReadReferenceField(box, _PageTurnBox_centerImage_fixedOffset_);
  const Box centreBounds = ImageBounds(centreImage);
  const int32_t centreWidth = centreBounds.right - centreBounds.left;
  if (Exists(centreImage)) {
    // The right edge is the left edge plus the full width, which keeps odd widths whole: 21 around
    // 200 runs from 190 to 211.
    Box gutter{origin.h - centreWidth / 2, content.top, origin.h - centreWidth / 2 + centreWidth, content.bottom};
    Send(centreImage, operation_DrawImageScaled, Arguments(HostWord(&gutter)));
  }
  // Position 0 means the box is on no card of a stack, so there is no number to show.
  if (!PageTurnBox_Flag(box, PageTurnFlag::kDrawPageNums) || place.position == 0) return;
  const Dot position{int32_t(ReadWordField(box, _PageTurnBox_numberPosition_h_fixedOffset_)),
                     int32_t(ReadWordField(box, _PageTurnBox_numberPosition_v_fixedOffset_))};
  const RAMReference style = Ask(box, operation_TextStyle, Arguments(0u));
  for (const PlacedNumber& p : PlacePageNumbers(place.position, origin, content, centreWidth, position))
    DrawNumber(p.number, p.at, style);
}

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), PageTurnBoxCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Blinking is stopped while the box is still shown, before the inherited routine hides it.
       PageTurnBox_SetBlink(Ref(s), false);
       return InheritedFrom(kPageTurnBoxClass, Ref(s), operation_AboutToHide, a);
     }},
    {operation_Blink.Value(), PageTurnBoxCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PageTurnBox_Flag(Ref(s), PageTurnFlag::kBlink) ? 1 : 0; }},
    {operation_SetBlink.Value(), PageTurnBoxCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PageTurnBox_SetBlink(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_Draw.Value(), PageTurnBoxCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Draw(Ref(s));
       return 0;
     }},
    {operation_Tap.Value(), PageTurnBoxCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference touch = Ref(a.words[0]);
       // The inherited tap runs first and its result is dropped; the page turn is tried in either
       // case.
       InheritedFrom(kPageTurnBoxClass, Ref(s), operation_Tap, a);
       const Dot point = DotOf(touch, operation_LatestPoint);
       PageTurnBox_TurnPageAt(Ref(s), point, OptionKey(touch, operation_StartOptionKey));
       return 0;
     }},
    {operation_Idle.Value(), PageTurnBoxCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PageTurnBox_Idle(Ref(s)); }},
    {operation_Touch.Value(), PageTurnBoxCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Sent as an operation instead of called directly, so an object with its own tap routine
       // gets the touch.
       Send(Ref(s), operation_Tap, Arguments(a.words[0]));
       return s;
     }},
    {operation_CanContain.Value(), PageTurnBoxCode(7), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {intrinsic_DrawDogEar.Value(), PageTurnBoxCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawDogEar(Ref(s), (a.words[0] & 0xFF) != 0, (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_GetDogEarPosition.Value(), PageTurnBoxCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first two argument words are addresses that receive the box and the centre; the third
       // chooses the side.
       const DogEar ear = PageTurnBox_DogEarPosition(Ref(s), (a.words[2] & 0xFF) != 0);
       *P<Box>(a.words[0]) = ear.box;
       *P<Dot>(a.words[1]) = ear.centre;
       return 0;
     }},
};

constexpr auto kAll = MethodsOf(kOperations);
// The last two entries of the table are intrinsics, not operations, and are cut off here, leaving
// 8 of 10. New operations must therefore go before them.
constexpr size_t kOperationCount = std::size(kOperations) - 2;

const native_routine_table::RoutineName kRoutineNames[] = {
    {"PageTurnBox_AboutToHide", PageTurnBoxCode(0)}, {"PageTurnBox_Blink", PageTurnBoxCode(1)},
    {"PageTurnBox_SetBlink", PageTurnBoxCode(2)},    {"PageTurnBox_Draw", PageTurnBoxCode(3)},
    {"PageTurnBox_Tap", PageTurnBoxCode(4)},         {"PageTurnBox_Idle", PageTurnBoxCode(5)},
    {"PageTurnBox_Touch", PageTurnBoxCode(6)},       {"PageTurnBox_CanContain", PageTurnBoxCode(7)},
    {"PageTurnBox_DrawDogEar", PageTurnBoxCode(8)},  {"PageTurnBox_GetDogEarPosition", PageTurnBoxCode(9)},
};

}  // namespace

// Gives the class only its operations, while EnterPageTurnBoxRoutines registers the two intrinsics
// as well.
std::span<const SystemMethod> PageTurnBoxOperations() { return std::span(kAll).first(kOperationCount); }

void EnterPageTurnBoxRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
