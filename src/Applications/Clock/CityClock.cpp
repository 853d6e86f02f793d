/*
 * Keeps a city clock's two status bits, its name and its marks in step with its city. Refresh is
 * the one place that writes the bits; showing, a change of city, a change of daylight saving and
 * notices from observed objects lead to it, and Draw reads only the bits. Showing starts the
 * observing and hiding ends it, while a change of city moves it from the old city to the new one.
 * Touch either makes the clock's city the home city or hands the clock to its editor.
 */
#include "Applications/Clock/CityClock.h"

#include "Applications/Clock/City.h"
#include "Applications/Clock/ClockAsking.h"
#include "Applications/Clock/ClockCodeWords.h"
#include "Applications/Clock/WorldClockMap.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/TextComparison/HasSortText.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Controls/Clock.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Clock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CityClock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCityClockClass == CityClock_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDST;

namespace {

using namespace clock_asking;

// The label sits below the value.
constexpr uint32_t kLabelAtBottom = 0;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kCityClockClass, self.Value(), operation, arguments));
}

bool Bit(RAMReference self, uint32_t offset, uint32_t bit) { return ReadBitField(self, offset, bit) != 0; }

RAMReference CityOf(RAMReference self) { return Clock_City(self); }

// Starts (1) or stops (0) observing one object; a missing object is passed over, so callers need
// not check.
void Observe(RAMReference self, RAMReference observed, bool on) {
  if (Exists(observed))
    Send(self, operation_Observe, Arguments(kCityClockClass.Value(), observed.Value(), on ? 1u : 0u));
}
void ObserveAll(RAMReference self, bool on) {
  Observe(self, iCurrentCity, on);
  Observe(self, CityOf(self), on);
  Observe(self, iDSTGroupSettings, on);
}

bool LabelAtBottom(RAMReference self) { return Send(self, operation_LabelLoc) == kLabelAtBottom; }

}  // namespace

bool CityClock_IsLocalTimeZone(RAMReference self) { return Bit(self, TAVEL_BIT_FIELD(_CityClock_isLocalTimeZone_fixedOffset_)); }

bool CityClock_DaylightSavings(RAMReference self) { return Bit(self, TAVEL_BIT_FIELD(_CityClock_daylightSavings_fixedOffset_)); }

// Reads both states afresh from the city, and writes a bit and dirties the content only where they
// differ, so repeated notices cause no needless drawing. Without a city both come out false. When
// the clock's city has just become the home city, local is true against a stored 0, so the bit is
// set and the marker gets drawn.
void CityClock_Refresh(RAMReference self) {
  const RAMReference city = CityOf(self);
  const bool local = Exists(city) && city == iCurrentCity;
  const bool saving = Exists(city) && City_DaylightSavings(city);
  if (local != CityClock_IsLocalTimeZone(self)) {
    WriteBitField(self, TAVEL_BIT_FIELD(_CityClock_isLocalTimeZone_fixedOffset_), local ? 1 : 0);
    Send(self, operation_DirtyContent);
  }
  if (saving != CityClock_DaylightSavings(self)) {
    WriteBitField(self, TAVEL_BIT_FIELD(_CityClock_daylightSavings_fixedOffset_), saving ? 1 : 0);
    Send(self, operation_DirtyContent);
  }
}

// Changes the state at the city and lets Refresh copy back what the city then reports. If there is
// no city, or it does not take the new state, the clock's bit follows the city and not the
// request.
void CityClock_SetDaylightSavings(RAMReference self, bool on) {
  if (on == CityClock_DaylightSavings(self)) return;
  const RAMReference city = CityOf(self);
  if (Exists(city)) City_SetDaylightSavings(city, on);
  CityClock_Refresh(self);
}

void CityClock_SetCity(RAMReference self, RAMReference city) {
  const RAMReference old = ReadReferenceField(self, _Clock_city_fixedOffset_);
  if (old == city) return;
  // The old city is let go before the inherited operation stores the new one, using the reference
  // read above.
  Observe(self, old, false);
  Inherited(self, operation_SetCity, Arguments(city.Value()));
  if (Exists(city)) {
    // The clock takes over the city's name, by which MakeItsCityHome later finds the city in
    // iCityList.
    Send(self, operation_CopyName, Arguments(city.Value()));
    const RAMReference sortName(Send(city, operation_SortName));
    HasSortText_SetSortName(self, sortName);
  }
  IntrinsicIfEntered(intrinsic_SuspendDontDirtyLevel);
  const RAMReference superview(Send(self, operation_Superview));
  // With connectors shown, the line from the clock to its city lies outside the clock's own
  // content, so the whole map is dirtied; otherwise the clock alone is enough.
  if (Exists(superview) && Object_Implements(superview, kWorldClockMapClass) &&
      WorldClockMap_ShowCities(superview))
    Send(superview, operation_DirtyContent);
  else
    Send(self, operation_DirtyContent);
  IntrinsicIfEntered(intrinsic_ResumeDontDirtyLevel);
  CityClock_Refresh(self);
  Observe(self, city, true);
}

void CityClock_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  const bool saving = CityClock_DaylightSavings(self), local = CityClock_IsLocalTimeZone(self);
  if (!saving && !local) return;
  const Box content = BoxOf(self, operation_ContentBox);
  Dot origin{};
  Send(self, operation_Origin, Arguments(HostWord(&origin)));
  const RAMReference saved = IntersectCurrentClipBox(&content);
  // Both marks sit at the origin's height. With a content box from 0 to 50000 across and the inset
  // of 4608, the badge is drawn at 45392 and the marker at 4608.
  if (saving) DrawImageAt(iDST, {content.right - kCityClockMarkInset, origin.v});
  if (local) DrawImageAt(iHighlightedCityImage, {content.left + kCityClockMarkInset, origin.v});
  SetCurrentClip(saved);
}

void CityClock_MakeItsCityHome(RAMReference self) {
  Send(self, operation_PlaySound);
  if (!Exists(iCityList)) return;
  // The lookup goes by the clock's name, not its city field; when the list has no city of that
  // name, the home city stays as it is.
  const RAMReference name = Object_Name(self);
  const RAMReference city(Send(iCityList, operation_FindByName, Arguments(name.Value())));
  if (Exists(city)) Send(city, operation_SetCurrentCity);
}

RAMReference CityClock_Touch(RAMReference self, RAMReference touch) {
  if ((Send(touch, operation_StartOptionKey) & 0xFF) != 0) {
    CityClock_MakeItsCityHome(self);
    return self;
  }
  const RAMReference editor = ReadReferenceField(self, _CityClock_editor_fixedOffset_);
  if (!Exists(editor)) return self;
  Send(self, operation_PlaySound);
  Send(self, operation_SetHighlighted, Arguments(1u));
  // Draws the highlight before the editor is asked to open; it is cleared again below and might
  // otherwise never be seen.
  IntrinsicIfEntered(intrinsic_RedrawNow);
  Send(editor, operation_SetTarget, Arguments(self.Value()));
  Send(editor, operation_ShowOrHide);
  Send(self, operation_SetHighlighted, Arguments(0u));
  return self;
}

namespace {

using namespace native_routine_table;
using clock_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_Notice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sender = Ref(a.words[0]);
       // A set flag in the second word forces the refresh whoever the sender is. The nil test
       // matters: while iDSTGroupSettings is itself nil, a nil sender would equal it and count as
       // a change of the settings.
       if ((W(a.words[1]) & 0xFF) != 0 || (Exists(sender) && Object_Implements(sender, kCityClass)) ||
           (!sender.IsNil() && sender == iDSTGroupSettings))
         CityClock_Refresh(Ref(s));
       return Inherited(Ref(s), operation_Notice, a);
     },
     "CityClock_Notice"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_AboutToHide, a);
       ObserveAll(Ref(s), false);
       return 0;
     },
     "CityClock_AboutToHide"},
    {operation_ValueBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       Box& box = Out<Box>(a.words[0]);
       box = BoxOf(self, operation_ContentBox);
       // The value ends where the label begins. CalcLabelBox answers the box already moved to the
       // bottom, so a label with its top at 8000 gives the value a bottom of 8000.
       if (LabelAtBottom(self)) {
         Box label{};
         Send(self, operation_CalcLabelBox, Arguments(HostWord(&label)));
         box.bottom = label.top;
       }
       return 0;
     },
     "CityClock_ValueBox"},
    {operation_SetCity.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CityClock_SetCity(Ref(s), Ref(a.words[0])), 0; },
     "CityClock_SetCity"},
    {operation_DaylightSavings.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CityClock_DaylightSavings(Ref(s)) ? 1 : 0; },
     "CityClock_DaylightSavings"},
    {operation_SetDaylightSavings.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CityClock_SetDaylightSavings(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "CityClock_SetDaylightSavings"},
    {operation_Draw.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CityClock_Draw(Ref(s)), 0; },
     "CityClock_Draw"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CityClock_Touch(Ref(s), Ref(a.words[0])).Value(); },
     "CityClock_Touch"},
    {operation_CalcLabelBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t answer = Inherited(self, operation_CalcLabelBox, a);
       if (LabelAtBottom(self)) {
         Box& box = Out<Box>(a.words[0]);
         // Keeps the inherited height but rests the label on the content's bottom: a label from
         // 1000 to 3000 in a content ending at 10000 becomes 8000 to 10000.
         const int32_t height = box.bottom - box.top;
         box.bottom = BoxOf(self, operation_ContentBox).bottom;
         box.top = box.bottom - height;
       }
       return answer;
     },
     "CityClock_CalcLabelBox"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_AboutToShow, a);
       // Hiding ended the observing, so the bits may be out of date and are refreshed before it
       // starts again.
       CityClock_Refresh(Ref(s));
       ObserveAll(Ref(s), true);
       return 0;
     },
     "CityClock_AboutToShow"},
};

const ImageIndexical kIndexicals[] = {{"iDST", &iDST}};

}  // namespace

std::span<const SystemMethod> CityClockOperations() {
  static constexpr auto entries = clock_code_words::MethodEntries(kMethods, clock_code_words::kCityClockFirst);
  return entries;
}

void InstallCityClockRoutines() {
  clock_code_words::InstallMethods(kMethods, clock_code_words::kCityClockFirst);
  RegisterImageIndexicals(kIndexicals);
}
