/*
 * Draws the world map with a line from each visible city clock to its city's dot, moves clocks
 * between cities by dragging, blinks a city and finds cities by text. The list of city clocks
 * follows the clocks added to and removed from the map, and both drawing and touching work from
 * it. Dots on the map come from GetCityDot, which adds the map's origin to a city's own dot.
 * Changes to the picture are stored first and dirtied after, so that Draw finds the new state. The
 * map observes the home city while it is shown.
 */
#include "Applications/Clock/WorldClockMap.h"

#include <cstring>
#include <vector>

#include "Applications/Clock/City.h"
#include "Applications/Clock/ClockAsking.h"
#include "Applications/Clock/ClockCodeWords.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/Clock.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "WorldClockMap.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kWorldClockMapClass == WorldClockMap_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iWorldClockMap;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHighlightedCityImage;

namespace {

using namespace clock_asking;

// Has to stay equal to the constant of the same name in CityClock.h. Including that header here
// would make the name ambiguous.
constexpr ClassNumber kCityClockClass{408};
constexpr ClassNumber kHasTextClass{249};

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kWorldClockMapClass, self.Value(), operation, arguments));
}

void DirtyContent(RAMReference self) { Send(self, operation_DirtyContent); }
void DirtyBox(RAMReference self, const Box& box) { Send(self, operation_DirtyBox, Arguments(HostWord(&box))); }

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }

// The count and entries of an object list (none without one).
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
RAMReference EntryAt(RAMReference list, uint32_t index) { return SendForObject(list, operation_At, Arguments(index)); }

// The squared length of a delta, wide enough for any two dots.
int64_t SquaredLength(int64_t h, int64_t v) { return h * h + v * v; }

// Finds the sound by its registered name at each call; if the name is not registered or its object
// is missing, nothing plays.
void PlaySwitchSound() {
  for (const ImageIndexical& indexical : RegisteredImageIndexicals()) {
    if (std::strcmp(indexical.name, "iSwitchSound") != 0) continue;
    if (Exists(*indexical.global)) Send(*indexical.global, operation_PlaySound);
    return;
  }
}

// Skips a clock that is hidden or has no city. The shadow line comes first, shifted by 256 in both
// directions, then the line itself over it, and the marker last so that it covers the line's end
// at the dot.
void DrawConnector(RAMReference clock, RAMReference marker, Dot origin) {
  if ((Send(clock, operation_Visible) & 0xFF) == 0) return;
  const RAMReference city = SendForObject(clock, operation_City);
  if (!Exists(city)) return;
  const Dot d = GetCityDot(city, origin);
  const Dot end = ConnectorEnd(d, BoxOf(clock, operation_BoundsBox));
  const RAMReference canvas = CurrentCanvas();
  if (Exists(canvas)) {
    const Dot shadowFrom{d.h - 256, d.v - 256}, shadowTo{end.h - 256, end.v - 256};
    Canvas_FillLine(canvas, CurrentClip(), &shadowFrom, &shadowTo, kConnectorPen, kConnectorPen, 0xFF000000u, 0);
    Canvas_FillLine(canvas, CurrentClip(), &d, &end, kConnectorPen, kConnectorPen, 0xFFFFFFFFu, 0);
  }
  DrawImageAt(marker, d);
}

}  // namespace

Dot GetCityDot(RAMReference city, Dot origin) {
  const Dot where = City_WhereOnMap(city);
  return {where.h + origin.h, where.v + origin.v};
}

// Picks where the line meets the clock's box: the top edge for a dot above the box, else the
// bottom edge, and across whichever of left, centre and right is nearest. With left and right at
// 1000 and 9000 after the inset and the centre at 5000, the limits are 3000 and 7000: a dot at
// 2500 gives 1000, one at 3000 gives 5000 and one at 7001 gives 9000.
Dot ConnectorEnd(Dot d, const Box& b) {
  Dot end{};
  end.v = d.v < b.top ? b.top : b.bottom;
  const int32_t c = (b.left + b.right) >> 1;
  const int32_t left = b.left + kConnectorInset, right = b.right - kConnectorInset;
  if (d.h < (left + c) >> 1)
    end.h = left;
  else if (d.h > (c + right) >> 1)
    end.h = right;
  else
    end.h = c;
  return end;
}

// Answers the nearest entry itself, which may be a clock, and not its city. Entries without a city
// are passed over, and nil comes back when none has one. Equal distances keep the earlier entry:
// seen from 0, 0, the dots 3, 4 and 5, 0 both measure 25, so the first in the list wins.
RAMReference NearestListEntry(Dot origin, Dot point, RAMReference list, bool entriesAreCities) {
  RAMReference best;
  int64_t bestLength = SquaredLength(0x7FFFFFFF, 0x7FFFFFFF);
  const uint32_t count = CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference entry = EntryAt(list, i);
    const RAMReference city = entriesAreCities ? entry : SendForObject(entry, operation_City);
    if (!Exists(city)) continue;
    const Dot dot = GetCityDot(city, origin);
    // Widened before subtracting, because the difference of two 32-bit coordinates may not fit in
    // 32 bits. Squared lengths sort like lengths, so no root is needed.
    const int64_t length = SquaredLength(int64_t(point.h) - dot.h, int64_t(point.v) - dot.v);
    if (best.IsNil() || length < bestLength) {
      best = entry;
      bestLength = length;
    }
  }
  return best;
}

Dot WorldClockMap_Origin(RAMReference self) {
  Dot origin{};
  Send(self, operation_Origin, Arguments(HostWord(&origin)));
  return origin;
}

bool WorldClockMap_ShowCities(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_WorldClockMap_showCities_fixedOffset_)) != 0;
}

void WorldClockMap_SetShowCities(RAMReference self, bool on) {
  if (WorldClockMap_ShowCities(self) == on) return;
  WriteBitField(self, TAVEL_BIT_FIELD(_WorldClockMap_showCities_fixedOffset_), on ? 1 : 0);
  DirtyContent(self);
}

// Goes to the card or scene that holds the map, then shows and removes the highlight at the city's
// dot. Each of the 4 rounds has two steps, the city and then nil, so the call keeps its caller for
// 8 waits of kBlinkMilliseconds. The highlight appears only while the map's connectors are on,
// because Draw marks no city without them.
void WorldClockMap_BlinkCity(RAMReference self, RAMReference city) {
  IntrinsicIfEntered(intrinsic_HideFingerprint);
  const RAMReference place(uint32_t(ObjectMethod(self.Value(), operation_EnclosingCardOrScene)));
  if (Exists(place)) Send(place, operation_GoTo);
  IntrinsicIfEntered(intrinsic_RedrawNow);
  const Dot dot = GetCityDot(city, WorldClockMap_Origin(self));
  Box thickness{};
  if (Exists(iHighlightedCityImage)) Image_Thickness(iHighlightedCityImage, &thickness);
  // Covers just the highlight image around the dot, so that a step dirties this box and not the
  // whole map.
  const Box box{dot.h - thickness.left, dot.v - thickness.top, dot.h + thickness.right, dot.v + thickness.bottom};
  // Makes Draw mark cityToBlink in place of the home city; it has to be set before the first
  // redraw of the loop.
  WriteBitField(self, TAVEL_BIT_FIELD(_WorldClockMap_blinkingCity_fixedOffset_), 1);
  for (int i = 0; i < 4; ++i) {
    for (const RAMReference shown : {city, nilObject}) {
      WriteReferenceField(self, _WorldClockMap_cityToBlink_fixedOffset_, shown);
      DirtyBox(self, box);
      IntrinsicIfEntered(intrinsic_RedrawNow);
      DelayMilliseconds(kBlinkMilliseconds);
    }
  }
  WriteBitField(self, TAVEL_BIT_FIELD(_WorldClockMap_blinkingCity_fixedOffset_), 0);
  // The last step left the dot without a highlight. With the flag off, this redraw brings the mark
  // back if the blinked city is the home city.
  DirtyBox(self, box);
}

// Paints from back to front: background, map image, connectors with their markers, and the
// highlight last so that no line covers it. The clip is narrowed to the content after the
// background and put back at the end, or later drawing would stay cut to the map.
void WorldClockMap_Draw(RAMReference self) {
  Send(self, operation_DrawBackground);
  const Box content = BoxOf(self, operation_ContentBox);
  const RAMReference saved = IntersectCurrentClipBox(&content);
  const Dot origin = WorldClockMap_Origin(self);
  DrawImageAt(Field(self, _WorldClockMap_image_fixedOffset_), origin);
  if (WorldClockMap_ShowCities(self)) {
    const RAMReference clocks = Field(self, _WorldClockMap_cityClocks_fixedOffset_);
    const RAMReference marker = Field(self, _WorldClockMap_cityMarker_fixedOffset_);
    const uint32_t count = CountOf(clocks);
    for (uint32_t i = 1; i <= count; ++i) DrawConnector(EntryAt(clocks, i), marker, origin);
    const RAMReference highlighted = ReadBitField(self, TAVEL_BIT_FIELD(_WorldClockMap_blinkingCity_fixedOffset_)) != 0
                                         ? Field(self, _WorldClockMap_cityToBlink_fixedOffset_)
                                         : iCurrentCity;
    if (Exists(highlighted)) DrawImageAt(iHighlightedCityImage, GetCityDot(highlighted, origin));
  }
  SetCurrentClip(saved);
}

// Gives the clock the city nearest to each new point of the drag and answers how often the city
// changed. Sound, new city and redraw come only when the nearest city differs from the current
// one. If the nearest cities along the drag are A, A, B, B, A and the clock began at A, the answer
// is 2.
uint32_t MoveClockAlongDrag(RAMReference self, RAMReference clock, Dot origin, DragSampler next, void* context) {
  RAMReference current = SendForObject(clock, operation_City);
  Dot previous{0, 0};
  uint32_t changes = 0;
  for (;;) {
    const DragSample sample = next(context);
    const Dot p = sample.point;
    if (p.h != previous.h || p.v != previous.v) {
      const RAMReference nearest = NearestListEntry(origin, p, iCityList, true);
      if (!nearest.IsNil() && nearest != current) {
        PlaySwitchSound();
        ++changes;
        Send(clock, operation_SetCity, Arguments(nearest.Value()));
        current = nearest;
        DirtyContent(self);
      }
      previous = p;
    }
    // Tested after the point is handled, so the last sample still counts.
    if (sample.done) break;
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
  return changes;
}

RAMReference WorldClockMap_Touch(RAMReference self, RAMReference touch) {
  // A map without city clocks has nothing to move.
  const RAMReference clocks = Field(self, _WorldClockMap_cityClocks_fixedOffset_);
  if (CountOf(clocks) == 0 || !Exists(touch)) return self;
  IntrinsicIfEntered(intrinsic_HideFingerprint);
  if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
  const Dot origin = WorldClockMap_Origin(self);
  Dot start{};
  Send(touch, operation_StartPoint, Arguments(HostWord(&start)));
  // The clock is chosen by its city's dot on the map and not by its own box.
  const RAMReference clock = NearestListEntry(origin, start, clocks, false);
  if (clock.IsNil()) return self;
  MoveClockAlongDrag(self, clock, origin, [](void* context) {
    const RAMReference input = *static_cast<RAMReference*>(context);
    DragSample sample{};
    // Done is read before the point, so a sample marked done carries a point read after the touch
    // ended. The context is the address of touch, which stays valid because the drag runs within
    // this call.
    sample.done = (Send(input, operation_Done) & 0xFF) != 0;
    Send(input, operation_LatestPoint, Arguments(HostWord(&sample.point)));
    return sample;
  }, &touch);
  return self;
}

// Asks the list again from each hit until the answer no longer moves forward, which also covers 0
// and keeps the loop from running forever. Answers of 3, 7 and 0 yield entries 3 and 7. Without a
// list or a text object the result is empty.
std::vector<RAMReference> CitiesMatching(RAMReference text) {
  std::vector<RAMReference> found;
  if (!Exists(text) || !Object_Implements(text, kHasTextClass) || !Exists(iCityList)) return found;
  uint32_t i = 0;
  for (;;) {
    const uint32_t index = Send(iCityList, operation_FindElementMatchingSubstring, Arguments(text.Value(), i, 0u));
    if (index <= i) break;
    found.push_back(EntryAt(iCityList, index));
    i = index;
  }
  return found;
}

// Results are sent in a fixed order: the inherited search first, then the map itself if its text
// or image matches, then the matching cities in list order.
void WorldClockMap_SearchForObject(RAMReference self, RAMReference target, RAMReference results) {
  Inherited(self, operation_SearchForObject, Arguments(target.Value(), results.Value()));
  if ((Send(self, operation_MatchTextOrImage, Arguments(target.Value())) & 0xFF) != 0)
    Send(results, kAddSearchResultOperation, Arguments(self.Value()));
  for (const RAMReference city : CitiesMatching(target))
    Send(results, kAddSearchResultOperation, Arguments(city.Value()));
}

namespace {

using namespace native_routine_table;
using clock_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_MovedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference item = Ref(a.words[0]);
       // The connector ends at the clock's box, so moving a clock changes the picture outside the
       // clock too.
       if (Exists(item) && Object_Implements(item, kCityClockClass)) DirtyContent(Ref(s));
       return 0;
     },
     "WorldClockMap_MovedContents"},
    {operation_Notice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sender = Ref(a.words[0]);
       if ((W(a.words[1]) & 0xFF) != 0 || (Exists(sender) && Object_Implements(sender, kCityClass)))
         DirtyContent(Ref(s));
       return Inherited(Ref(s), operation_Notice, a);
     },
     "WorldClockMap_Notice"},
    {operation_ChangedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s), item = Ref(a.words[0]);
       if (Exists(item) && Object_Implements(item, kCityClockClass)) {
         // Draw and Touch depend on this list: a set flag in the second word adds the clock to it,
         // a clear one removes it.
         const RAMReference clocks = Field(self, _WorldClockMap_cityClocks_fixedOffset_);
         if (Exists(clocks)) Send(clocks, (W(a.words[1]) & 0xFF) != 0 ? operation_AddTo : operation_Remove,
                                  Arguments(item.Value()));
         DirtyContent(self);
       }
       return Inherited(self, operation_ChangedContents, a);
     },
     "WorldClockMap_ChangedContents"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_AboutToHide, a);
       if (Exists(iCurrentCity))
         Send(Ref(s), operation_Observe, Arguments(kWorldClockMapClass.Value(), iCurrentCity.Value(), 0u));
       return 0;
     },
     "WorldClockMap_AboutToHide"},
    {operation_ShowCities.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WorldClockMap_ShowCities(Ref(s)) ? 1 : 0; },
     "WorldClockMap_ShowCities"},
    {operation_SetShowCities.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WorldClockMap_SetShowCities(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "WorldClockMap_SetShowCities"},
    {operation_BlinkCity.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WorldClockMap_BlinkCity(Ref(s), Ref(a.words[0])), 0; },
     "WorldClockMap_BlinkCity"},
    {operation_Draw.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WorldClockMap_Draw(Ref(s)), 0; },
     "WorldClockMap_Draw"},
    {operation_Image.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), _WorldClockMap_image_fixedOffset_).Value(); },
     "WorldClockMap_Image"},
    {operation_SetImage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _WorldClockMap_image_fixedOffset_, Ref(a.words[0]));
       DirtyContent(Ref(s));
       return 0;
     },
     "WorldClockMap_SetImage"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WorldClockMap_Touch(Ref(s), Ref(a.words[0])).Value(); },
     "WorldClockMap_Touch"},
    {operation_SearchForObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WorldClockMap_SearchForObject(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "WorldClockMap_SearchForObject"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_AboutToShow, a);
       // The 1 starts the observing that the 0 in AboutToHide ends, so the two calls have to stay
       // a pair.
       if (Exists(iCurrentCity))
         Send(Ref(s), operation_Observe, Arguments(kWorldClockMapClass.Value(), iCurrentCity.Value(), 1u));
       return 0;
     },
     "WorldClockMap_AboutToShow"},
};

const ImageIndexical kIndexicals[] = {
    {"iWorldClockMap", &iWorldClockMap},
    {"iHighlightedCityImage", &iHighlightedCityImage},
};

}  // namespace

std::span<const SystemMethod> WorldClockMapOperations() {
  // Uses the same table and first code word as the installer, which keeps entries and routines
  // matched; ClockCodeWords.h sets aside 30 code words for this class.
  static constexpr auto entries = clock_code_words::MethodEntries(kMethods, clock_code_words::kWorldClockMapFirst);
  return entries;
}

void InstallWorldClockMapRoutines() {
  clock_code_words::InstallMethods(kMethods, clock_code_words::kWorldClockMapFirst);
  RegisterImageIndexicals(kIndexicals);
}
