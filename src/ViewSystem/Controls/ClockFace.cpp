/*
 * Draws an analog clock from a time in milliseconds. DrawClockFace asks for the face box, derives
 * centre and radius, and for each hand asks first for its end points and then for its drawing.
 * These steps go through the dispatcher, so a class that mixes this in can replace any one of
 * them. Angles are counted in sixtieths of a turn, clockwise from twelve, and lengths in 256ths of
 * a pixel.
 */
#include "ViewSystem/Controls/ClockFace.h"

#include <cstdlib>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#define TAVEL_GENERATED_HEADER "ClockFace.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kClockFaceClass == ClockFace_);

namespace {

constexpr int32_t kPixel = 256;
// Faces smaller than this radius draw thin hands without tails; from the
// second one on the hour hand is thicker and every hand has a shadow.
constexpr int32_t kSmallRadius = 15 * kPixel, kLargeRadius = 30 * kPixel;
constexpr uint32_t kShadowColour = 0xff555555, kShadowMode = 34;

bool Empty(const Box& b) { return b.right <= b.left || b.bottom <= b.top; }

}  // namespace

Dot GetTipOffset(uint32_t position, int32_t length) {
  const uint32_t quadrant = (position / 15) % 4, r = position % 15;
  // The table holds cosines, so the sine of 6r degrees is read from the other end, at 15 - r.
  // Position 20 (four o'clock) gives quadrant 1 and r = 5: s is half the length, c about 0.866 of
  // it, and the answer {c, -s} points right and down. Positive v means up here.
  const int32_t s = FixedMul(length, gSineTable[15 - r]), c = FixedMul(length, gSineTable[r]);
  switch (quadrant) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

uint32_t DotsToSixtieths(const Dot& center, const Dot& dot) {
  // Box coordinates grow downwards, so dy is turned round to be positive above the centre.
  const int32_t dx = dot.h - center.h, dy = center.v - dot.v;
  // This keeps the division below from dividing by zero; a dot exactly on the centre counts as 0.
  if (dx == 0) return dy >= 0 ? 0 : 30;
  const int32_t q = std::abs(FixedDiv(dy, dx));
  uint32_t i = 0;
  while (i < 15 && gTan15Table[i] > q) ++i;
  // The index counts the boundaries steeper than the dot's slope. A dot equally far right and up
  // has slope 0x10000; entries 0 to 6 exceed it, so it gets 7. The other quadrants mirror that
  // index.
  if (dx > 0) return dy >= 0 ? i : 30 - i;
  // Just left of twelve the index is 0, and 60 - 0 would fall outside the range 0 to 59.
  if (dy >= 0) return i == 0 ? 0 : 60 - i;
  return 30 + i;
}

int32_t FaceRadius(const Box& face) {
  const int32_t width = face.right - face.left, height = face.bottom - face.top;
  return (width < height ? width : height) / 2;
}

Dot FaceCenter(const Box& face) { return {(face.left + face.right) / 2, (face.top + face.bottom) / 2}; }

void ClockFace_FaceBox(RAMReference self, Box* box) {
  const RAMReference image{uint32_t(ObjectMethod(self.Value(), operation_Image))};
  if (!image.IsNil()) {
    Dot origin{};
    Viewable_Origin(self, &origin);
    Box content{};
    ObjectMethod(image.Value(), kImageContentBoxOperation, Arguments(HostWord(&origin), HostWord(&content)));
    // An image with an empty content box is treated like no image, and the face falls back to the
    // view's own content box.
    if (!Empty(content)) {
      *box = content;
      return;
    }
  }
  Box content{};
  Viewable_ContentBox(self, &content);
  // An eighth is taken off each side, so a content box 80 pixels wide leaves a face 60 wide.
  const int32_t h = (content.right - content.left) / 8, v = (content.bottom - content.top) / 8;
  *box = {content.left + h, content.top + v, content.right - h, content.bottom - v};
}

void ClockFace_ClockHandEndPoints(RAMReference, uint32_t time, uint32_t hand, int32_t length, int32_t tail,
                                  const Dot* center, Dot* base, Dot* tip) {
  const TimeIntegers parts = UnpackTime(time);
  uint32_t position = 0;
  int32_t handLength = 0;
  if (hand == kHourHand) {
    // The hour hand moves one sixtieth every twelve minutes: 3:30 gives 5 * 3 + 30 / 12 = 17.
    position = 5 * (parts.hour % 12) + parts.minute / 12;
    handLength = 3 * length / 5;
  } else {
    // Any hand number other than the hour and minute ones is placed by the seconds.
    position = hand == kMinuteHand ? parts.minute : parts.second;
    handLength = 4 * length / 5;
  }
  const Dot offset = GetTipOffset(position, handLength);
  *tip = {center->h + offset.h, center->v - offset.v};
  *base = *center;
  if (tail != 0 && handLength != 0) {
    // The base moves back from the centre, opposite the tip, by the tail's length. With a 4096
    // hand pointing at three and a tail of 512, it moves 512 units, two pixels, to the left. The
    // product is formed in 64 bits so that it cannot overflow, and a zero hand length never
    // reaches the division.
    base->h -= int32_t(int64_t(offset.h) * tail / handLength);
    base->v += int32_t(int64_t(offset.v) * tail / handLength);
  }
}

void ClockFace_DrawClockFace(RAMReference self, uint32_t time) {
  // A time past the end of the day draws no hands at all; exactly kOneDay is still accepted.
  if (time > kOneDay) return;
  Box face{};
  ObjectMethod(self.Value(), operation_FaceBox, Arguments(HostWord(&face)));
  const Dot center = FaceCenter(face);
  const int32_t r = FaceRadius(face);
  // A radius of 30 pixels is already large: hands 2 pixels wide, the hour hand 3, tails of 3
  // pixels and shadows.
  const bool small = r < kSmallRadius, large = r >= kLargeRadius;
  const int32_t tail = small ? 0 : r / 10;
  const int32_t width = small ? kPixel : 2 * kPixel;
  const int32_t hourWidth = large ? width + kPixel : width;
  struct Hand {
    uint32_t hand;
    int32_t width;
  };
  const Hand hands[] = {{kHourHand, hourWidth}, {kMinuteHand, width}, {kSecondHand, kPixel}};
  // The ClockFace method answers 0, so the second hand appears only where a class overrides
  // HasSecondHand.
  const bool seconds = (ObjectMethod(self.Value(), operation_HasSecondHand) & 0xFF) != 0;
  for (const Hand& h : hands) {
    // Leaving the loop is enough because the second hand stands last in the array; that order also
    // draws it over the others.
    if (h.hand == kSecondHand && !seconds) break;
    Dot base{}, tip{};
    ObjectMethod(self.Value(), operation_ClockHandEndPoints,
                 Arguments(time, h.hand, uint32_t(r), uint32_t(tail), HostWord(&center), HostWord(&base), HostWord(&tip)));
    ObjectMethod(self.Value(), operation_DrawClockHand,
                 Arguments(h.hand, HostWord(&base), HostWord(&tip), uint32_t(h.width), large ? 1u : 0u));
  }
}

void DrawHandLine(const Dot& base, const Dot& tip, int32_t width, uint32_t colour, bool shadow) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const RAMReference clip = CurrentClip();
  Canvas_FillLine(canvas, clip, &base, &tip, width, width, colour, 0);
  if (shadow) {
    const Dot b{base.h + kPixel, base.v + kPixel}, t{tip.h + kPixel, tip.v + kPixel};
    Canvas_FillLine(canvas, clip, &b, &t, width, width, kShadowColour, kShadowMode);
  }
}

void ClockFace_DrawClockHand(RAMReference self, uint32_t, const Dot* base, const Dot* tip, int32_t width,
                             bool shadow) {
  // The hand's number is ignored, so all hands share the colour of part 1.
  const uint32_t colour = uint32_t(ObjectMethod(self.Value(), operation_PartColor, Arguments(1u)));
  DrawHandLine(*base, *tip, width, colour, shadow);
}

namespace {

using namespace graphics_routines;
using controls_code_words::ClockFaceCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawClockHand.Value(), ClockFaceCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The words must be unpacked in the order DrawClockFace packs them; the shadow flag counts
       // only by its low byte.
       ClockFace_DrawClockHand(Ref(s), W(a.words[0]), P<const Dot>(a.words[1]), P<const Dot>(a.words[2]),
                               I(a.words[3]), (W(a.words[4]) & 0xFF) != 0);
       return 0;
     }},
    {operation_DrawClockFace.Value(), ClockFaceCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ClockFace_DrawClockFace(Ref(s), W(a.words[0])), 0; }},
    {operation_ClockHandEndPoints.Value(), ClockFaceCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClockFace_ClockHandEndPoints(Ref(s), W(a.words[0]), W(a.words[1]), I(a.words[2]), I(a.words[3]),
                                    P<const Dot>(a.words[4]), P<Dot>(a.words[5]), P<Dot>(a.words[6]));
       return 0;
     }},
    {operation_FaceBox.Value(), ClockFaceCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ClockFace_FaceBox(Ref(s), P<Box>(a.words[0])), 0; }},
    {operation_HasSecondHand.Value(), ClockFaceCode(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ClockFace_DrawClockHand", ClockFaceCode(0)},      {"ClockFace_DrawClockFace", ClockFaceCode(1)},
    {"ClockFace_ClockHandEndPoints", ClockFaceCode(2)}, {"ClockFace_FaceBox", ClockFaceCode(3)},
    {"ClockFace_HasSecondHand", ClockFaceCode(4)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> ClockFaceOperations() { return kOperationMethods; }

void EnterClockFaceRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
