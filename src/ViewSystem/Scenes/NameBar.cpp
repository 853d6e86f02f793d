/*
 * Keeps the name bar's state word and answers the bar's operations for settings, highlights,
 * idling, balloons and drops. A changed setting is stored and then sent on as InvalidateNameBar,
 * which clears the valid-layout bit and dirties the content. Idle takes the same route when the
 * date or time last drawn has gone stale. A highlight change leaves the layout valid and only
 * dirties what has to be drawn again. Flags and highlight share one word, so each writer starts
 * from the current word and changes just its own bits.
 */
#include "ViewSystem/Scenes/NameBar.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Runtime/System/SystemServices.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Scenes/Bar.h"
#include "ViewSystem/Scenes/HasNumberedPages.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/Scenes/NameBarLayout.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

// The field offsets used below, such as that of the state word, are generated names; the name of
// the header wanted is defined anew before each include.
#define TAVEL_GENERATED_HEADER "NameBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class number in NameBar.h and the generated one disagree.
static_assert(kNameBarClass == NameBar_);

using namespace name_bar_state;

namespace {

// CanAccept's answer that sends a dropped view back where it came from.
constexpr uint32_t kSpitBack = 2;

// Replaces the whole word and asks for no redraw. Callers must pass a value built from the current
// state, or the other flags are lost.
void StoreState(RAMReference self, uint32_t state) {
  WriteWordField(self, _NameBar_nameBarState_fixedOffset_, state);
}

void DirtyContent(RAMReference self) { ObjectMethod(self.Value(), operation_DirtyContent); }

// Reads the state anew on each call, so flags changed since the last call survive.
void SetHighlight(RAMReference self, uint8_t highlight) {
  StoreState(self, WithHighlight(NameBar_State(self), highlight));
}

}  // namespace

uint32_t NameBar_State(RAMReference self) { return ReadWordField(self, _NameBar_nameBarState_fixedOffset_); }

bool NameBar_Has(RAMReference self, Flag flag) { return (NameBar_State(self) & flag) != 0; }

void NameBar_SetShow(RAMReference self, Flag flag, bool show) {
  const uint32_t state = NameBar_State(self);
  // Setting a flag to the value it has costs neither a layout nor a redraw.
  if (((state & flag) != 0) == show) return;
  // The store has to precede InvalidateNameBar, which reads the word again to clear
  // kIsLayoutValid. Stored afterwards, this older copy would bring that bit back.
  StoreState(self, show ? state | flag : state & ~uint32_t(flag));
  ObjectMethod(self.Value(), operation_InvalidateNameBar);
}

void NameBar_SetStepBackHighlight(RAMReference self, bool on) {
  // The highlight byte holds one area at a time, so lighting step back replaces whatever was lit
  // before.
  const uint8_t highlight = on ? kStepBackHighlight : kNoHighlight;
  const uint32_t state = NameBar_State(self);
  if (HighlightOf(state) == highlight) return;
  StoreState(self, WithHighlight(state, highlight));
  Box box{};
  ObjectMethod(self.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  // Narrows the dirty box to the part from the step-back area's left edge to the content's right
  // edge. With content from 0 to 480 and the area starting at 400, 400 to 480 is dirtied.
  box.left = int32_t(ReadWordField(self, _NameBar_stepBackArea_h_fixedOffset_));
  ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&box)));
}

void NameBar_InvalidateNameBar(RAMReference self) {
  // The bit is cleared before the content is dirtied, so a redraw that follows finds the layout
  // marked as out of date.
  StoreState(self, NameBar_State(self) & ~uint32_t(kIsLayoutValid));
  DirtyContent(self);
}

// The scene name flashes twice, on the virtual clock: the delays block the
// calling actor, never the host.
void NameBar_BlinkPlaceName(RAMReference self) {
  // Draws what is already pending first, so the first flash starts from an up-to-date bar.
  RedrawNow();
  for (int i = 0; i < 2; ++i) {
    // Each round lights the name and then clears it, so the blink ends with no highlight. Two
    // rounds of two 250 millisecond steps take about one second, during which the caller waits.
    for (uint8_t highlight : {kSceneNameHighlight, kNoHighlight}) {
      SetHighlight(self, highlight);
      DirtyContent(self);
      RedrawNow();
      DelayMilliseconds(kPlaceNameBlinkMilliseconds);
    }
  }
}

uint32_t NameBar_Idle(RAMReference self) {
  const int32_t lastDate = int32_t(ReadWordField(self, _NameBar_lastDrawDate_fixedOffset_));
  const uint32_t lastTime = ReadWordField(self, _NameBar_lastDrawTime_fixedOffset_);
  uint32_t delay = 0;
  // The two constants mark a date or time that was not drawn. Either one having been drawn is
  // enough to need the clock; with neither, the delay stays 0.
  if (lastDate != kNoDateShown || lastTime != kNoTimeShown) {
    bool stale = false;
    delay = NameBarIdleDelay(lastDate, lastTime, LocalDate(), LocalTime(), &stale);
    // The bar is only marked here, through the operation and not by drawing, before the inherited
    // idle runs.
    if (stale) ObjectMethod(self.Value(), operation_InvalidateNameBar);
  }
  const uint32_t inherited = uint32_t(InheritedObjectMethod(kNameBarClass, self.Value(), operation_Idle));
  // The bar must wake for its clock as well as for its inherited idling, so the two delays are
  // merged into one answer.
  return SoonerIdle(inherited, delay);
}

void NameBar_Reinitialize(RAMReference self) {
  // Clears the bit directly rather than through InvalidateNameBar, so this step dirties nothing
  // itself, and the inherited part already runs with the layout marked invalid.
  StoreState(self, NameBar_State(self) & ~uint32_t(kIsLayoutValid));
  InheritedObjectMethod(kNameBarClass, self.Value(), operation_Reinitialize);
}

RAMReference NameBar_ContentPath(RAMReference self) {
  // Both references are tested for nil before their direct IDs are compared, so a missing password
  // scene cannot match a missing current scene.
  if (!iPasswordScene.IsNil() && !iCurrentScene.IsNil() && Object_DirectID(iCurrentScene) == Object_DirectID(iPasswordScene))
    return NewEmptyPath();
  return RAMReference(uint32_t(InheritedObjectMethod(kNameBarClass, self.Value(), operation_ContentPath)));
}

bool NameBar_BalloonDot(RAMReference self, Dot* dot) {
  // The battery area's two words are a left and a right edge, not a point, despite the h and v in
  // the field names.
  const int32_t left = int32_t(ReadWordField(self, _NameBar_batteryArea_h_fixedOffset_));
  const int32_t right = int32_t(ReadWordField(self, _NameBar_batteryArea_v_fixedOffset_));
  // An empty or reversed span means there is no gauge to point at, so the inherited routine fills
  // in the dot and gives the answer.
  if (left >= right)
    return (InheritedObjectMethod(kNameBarClass, self.Value(), operation_BalloonDot, Arguments(HostWord(dot))) & 0xFF) != 0;
  Box content{};
  ObjectMethod(self.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  *dot = {int32_t((int64_t(left) + right) >> 1), int32_t((int64_t(content.top) + content.bottom) >> 1)};
  // The dot is the middle of the gauge across and of the content down. The sums are made in 64
  // bits so that large coordinates cannot overflow, and the shift rounds down: edges 401 and 430
  // give 415.
  return true;
}

uint32_t NameBar_CanAccept(RAMReference self, RAMReference view, Dot* dot) {
  // A nil or missing view is not asked whether it may leave; it goes straight to the plain view's
  // answer.
  if (!view.IsNil() && Object_HasObject(view.Value()) &&
      (ObjectMethod(view.Value(), operation_AllowedToLeaveScene) & 0xFF) == 0) {
    // The reason is left in a global, since the returned word has room only for the verdict.
    iAnnouncementForSpitOut = iCantMoveFromHere;
    return kSpitBack;
  }
  // Names the Viewable class explicitly, so the answer is taken from there and not from the bar's
  // next inherited class.
  return uint32_t(DelegatedObjectMethod(kViewableClass, self.Value(), operation_CanAccept,
                                        Arguments(view.Value(), HostWord(dot))));
}

namespace {

using namespace graphics_routines;

// The flag is a template argument, so each setting gets its own plain function that fits the
// routine table without a lambda of its own.
template <Flag flag>
ArgumentWord Getter(ArgumentWord s, A, uint32_t) {
  return NameBar_Has(Ref(s), flag) ? 1 : 0;
}
template <Flag flag>
ArgumentWord Setter(ArgumentWord s, A a, uint32_t) {
  // Only the low byte of the argument decides, and NameBar_SetShow does the comparing and
  // invalidating.
  NameBar_SetShow(Ref(s), flag, (W(a.words[0]) & 0xFF) != 0);
  return 0;
}

// Each setting has a getter and a setter for the same flag. CanAccept passes its word through
// unchanged, because its answer can be 2 and must not be reduced to a Boolean.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ShowDate.Value(), NameBarCode(0), Getter<kShowDate>},
    {operation_SetShowDate.Value(), NameBarCode(1), Setter<kShowDate>},
    {operation_ShowTime.Value(), NameBarCode(2), Getter<kShowTime>},
    {operation_SetShowTime.Value(), NameBarCode(3), Setter<kShowTime>},
    {operation_ShowBattery.Value(), NameBarCode(4), Getter<kShowBattery>},
    {operation_SetShowBattery.Value(), NameBarCode(5), Setter<kShowBattery>},
    {operation_SetStepBackHighlight.Value(), NameBarCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       NameBar_SetStepBackHighlight(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ShowHelpIcon.Value(), NameBarCode(7), Getter<kShowHelpIcon>},
    {operation_SetShowHelpIcon.Value(), NameBarCode(8), Setter<kShowHelpIcon>},
    {operation_ShowPlaceName.Value(), NameBarCode(9), Getter<kShowPlaceName>},
    {operation_SetShowPlaceName.Value(), NameBarCode(10), Setter<kShowPlaceName>},
    {operation_ShowStepBack.Value(), NameBarCode(11), Getter<kShowStepBack>},
    {operation_SetShowStepBack.Value(), NameBarCode(12), Setter<kShowStepBack>},
    {operation_ShowWireless.Value(), NameBarCode(13), Getter<kShowWireless>},
    {operation_SetShowWireless.Value(), NameBarCode(14), Setter<kShowWireless>},
    {operation_ContentsInTransit.Value(), NameBarCode(15), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_BlinkPlaceName.Value(), NameBarCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       NameBar_BlinkPlaceName(Ref(s));
       return 0;
     }},
    {operation_InvalidateNameBar.Value(), NameBarCode(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       NameBar_InvalidateNameBar(Ref(s));
       return 0;
     }},
    {operation_Idle.Value(), NameBarCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameBar_Idle(Ref(s)); }},
    {operation_Reinitialize.Value(), NameBarCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       NameBar_Reinitialize(Ref(s));
       return 0;
     }},
    {operation_ContentPath.Value(), NameBarCode(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameBar_ContentPath(Ref(s)).Value(); }},
    {operation_BalloonDot.Value(), NameBarCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return NameBar_BalloonDot(Ref(s), P<Dot>(a.words[0])) ? 1 : 0; }},
    {operation_CanAccept.Value(), NameBarCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return NameBar_CanAccept(Ref(s), Ref(a.words[0]), P<Dot>(a.words[1]));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The numbers repeat those in kOperations and have to stay in step with them when an operation is
// added.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"NameBar_ShowDate", NameBarCode(0)},
    {"NameBar_SetShowDate", NameBarCode(1)},
    {"NameBar_ShowTime", NameBarCode(2)},
    {"NameBar_SetShowTime", NameBarCode(3)},
    {"NameBar_ShowBattery", NameBarCode(4)},
    {"NameBar_SetShowBattery", NameBarCode(5)},
    {"NameBar_SetStepBackHighlight", NameBarCode(6)},
    {"NameBar_ShowHelpIcon", NameBarCode(7)},
    {"NameBar_SetShowHelpIcon", NameBarCode(8)},
    {"NameBar_ShowPlaceName", NameBarCode(9)},
    {"NameBar_SetShowPlaceName", NameBarCode(10)},
    {"NameBar_ShowStepBack", NameBarCode(11)},
    {"NameBar_SetShowStepBack", NameBarCode(12)},
    {"NameBar_ShowWireless", NameBarCode(13)},
    {"NameBar_SetShowWireless", NameBarCode(14)},
    {"NameBar_ContentsInTransit", NameBarCode(15)},
    {"NameBar_BlinkPlaceName", NameBarCode(16)},
    {"NameBar_InvalidateNameBar", NameBarCode(17)},
    {"NameBar_Idle", NameBarCode(18)},
    {"NameBar_Reinitialize", NameBarCode(19)},
    {"NameBar_ContentPath", NameBarCode(20)},
    {"NameBar_BalloonDot", NameBarCode(21)},
    {"NameBar_CanAccept", NameBarCode(22)},
};

}  // namespace

std::span<const SystemMethod> NameBarOperations() { return kMethods; }

// Also enters the routines of the bar, its drawing and the numbered pages, so this one call covers
// all four groups.
void EnterNameBarRoutines() {
  EnterBarRoutines();
  EnterNameBarDrawingRoutines();
  EnterHasNumberedPagesRoutines();
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
