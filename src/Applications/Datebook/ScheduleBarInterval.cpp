/*
 * Draws the knob of a schedule bar drag and ties its movement to the bar. A content width of zero
 * means a single knob; another width adds the gray stretch and a second knob at its far end, and
 * the same width goes along when a move is constrained. Limits and hour shifts are left to the bar
 * reached through the scheduleBar field, and without a bar both do nothing. The table at the end
 * turns each slot position into a code word, for the method entries and the registered routines
 * alike.
 */
#include "Applications/Datebook/ScheduleBarInterval.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/ScheduleBar.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ScheduleBarInterval.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kScheduleBarIntervalClass == ScheduleBarInterval_);

namespace {

using namespace datebook_view_asking;

// Without an image the reach is an empty box, so the content box shrinks to the bare origin and
// size.
Box ImageReach(RAMReference image) {
  Box reach{};
  if (!Exists(image)) return reach;
  const Dot zero{0, 0};
  Send(image, kImageBoundsBoxRotatedOperation, Arguments(HostWord(&zero), 0u, HostWord(&reach)));
  return reach;
}

}  // namespace

RAMReference ScheduleBarInterval_Image(RAMReference self) {
  return ReadReferenceField(self, _ScheduleBarInterval_image_fixedOffset_);
}
RAMReference ScheduleBarInterval_ScheduleBar(RAMReference self) {
  return ReadReferenceField(self, _ScheduleBarInterval_scheduleBar_fixedOffset_);
}

void ScheduleBarInterval_CalcContentBox(RAMReference self, Box* box) {
  Dot origin{}, size{};
  Viewable_CalcOrigin(self, &origin);
  Viewable_CalcContentSize(self, &size);
  // The reach is relative to the image's dot, so its left and top are normally negative: origin
  // 0x1000, width 0x800 and a reach of -0x200 to 0x200 give 0xE00 to 0x1A00, room for both knobs.
  const Box reach = ImageReach(ScheduleBarInterval_Image(self));
  *box = {origin.h + reach.left, origin.v + reach.top, origin.h + size.h + reach.right, origin.v + size.v + reach.bottom};
}

void ScheduleBarInterval_Draw(RAMReference self) {
  Dot origin{}, size{};
  Viewable_Origin(self, &origin);
  Viewable_ContentSize(self, &size);
  const RAMReference image = ScheduleBarInterval_Image(self);
  if (size.h != 0) {
    const RAMReference bar = ScheduleBarInterval_ScheduleBar(self);
    // A missing bar gives height 0, which skips the stretch below but still draws both knobs.
    const int32_t height = Exists(bar) ? schedule_bar_fields::BarHeight(bar) - 0x200 : 0;
    // The lower half is height - height / 2, so an odd height keeps its full size: 5 becomes 2
    // above and 3 below.
    const Box stretch{origin.h, origin.v - height / 2, origin.h + size.h, origin.v + height - height / 2};
    const RAMReference canvas = CurrentCanvas();
    if (Exists(canvas) && height > 0)
      Send(canvas, kFillBoxOperation, Arguments(CurrentClip().Value(), HostWord(&stretch), kScheduleBarGray, kDitheredMode));
    DrawImageAt(image, {origin.h + size.h, origin.v});
  }
  // Drawn after the stretch, so that the knob lies on top of it.
  DrawImageAt(image, origin);
}

bool ScheduleBarInterval_Pressing(RAMReference self, RAMReference touchInput) {
  const RAMReference bar = ScheduleBarInterval_ScheduleBar(self);
  if (!Exists(bar)) return false;
  Dot pen{};
  TouchInput_LatestPoint(touchInput, &pen);
  Box content{};
  Viewable_ContentBox(bar, &content);
  // The right edge counts as past and the left one does not: for a content box from 0 to 0x10000,
  // a pen at 0xDE00 shifts later, while one at 0x2200 shifts nothing.
  bool later;
  if (pen.h >= content.right - kScheduleBarEndZone)
    later = true;
  else if (pen.h < content.left + kScheduleBarEndZone)
    later = false;
  else
    return false;
  // A window that did not move needs no redraw.
  if (!ScheduleBar_BumpOneHour(bar, later, false)) return false;
  RedrawNow();
  return true;
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord IntervalCode(uint32_t slot) { return datebook_view_code_words::kScheduleBarInterval.Word(slot); }

// In slot order.
constexpr NamedMethod kOperations[] = {
    {operation_ConstrainMove,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference bar = ScheduleBarInterval_ScheduleBar(Ref(s));
       if (!Exists(bar)) return 0;
       Dot size{};
       Viewable_ContentSize(Ref(s), &size);
       // The dot is corrected in place through the caller's pointer; the word returned is always
       // 0.
       return ScheduleBar_ConstrainInterval(bar, size.h, P<Dot>(a.words[0])), 0;
     },
     "ScheduleBarInterval_ConstrainMove"},
    {operation_Draw, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduleBarInterval_Draw(Ref(s)), 0; },
     "ScheduleBarInterval_Draw"},
    {operation_Image,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduleBarInterval_Image(Ref(s)).Value(); },
     "ScheduleBarInterval_Image"},
    {operation_Pressing,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ScheduleBarInterval_Pressing(Ref(s), Ref(a.words[0])), 0; },
     "ScheduleBarInterval_Pressing"},
    {operation_AutoMove, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "ScheduleBarInterval_AutoMove"},
    {operation_CalcContentBox,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ScheduleBarInterval_CalcContentBox(Ref(s), P<Box>(a.words[0])), 0;
     },
     "ScheduleBarInterval_CalcContentBox"},
    {operation_CanChangeContainers, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "ScheduleBarInterval_CanChangeContainers"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kScheduleBarInterval.Size());

}  // namespace

std::span<const SystemMethod> ScheduleBarIntervalOperations() {
  // Entries and Register must start from the same code word and walk the same table, or a method
  // entry would lead to another operation's routine.
  static constexpr auto entries = datebook_methods::Entries(kOperations, IntervalCode(0));
  return entries;
}

void InstallScheduleBarIntervalRoutines() { datebook_methods::Register(kOperations, IntervalCode(0)); }
