/*
 * Draws the last two digits of the current year on a desk icon, and schedules the item of a task
 * proxy dropped on it. The date field serves to notice a new day: a showing compares it with today
 * and asks for a redraw when they differ, while drawing takes the date from the clock afresh. The
 * table near the end ties the functions to their operations. Its entries for showing and
 * swallowing also run the inherited operation, the latter when the icon did not take the view.
 */
#include "Applications/Datebook/DatebookIcon.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DatebookIcon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDatebookDeskIconClass == DatebookIcon_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDatebookIconNumbers;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDatebookIconApostrophe;

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kTaskProxyClass{48};

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kDatebookDeskIconClass, self.Value(), operation, arguments));
}

// The image's reach around its dot.
Box Reach(RAMReference image) {
  Box reach{};
  const Dot zero{0, 0};
  // The image writes its box through the host address of reach. Asked at the zero dot, the edges
  // come out relative to the image's own dot, so left and top can be negative.
  Send(image, kImageBoundsBoxRotatedOperation, Arguments(HostWord(&zero), 0u, HostWord(&reach)));
  return reach;
}

// Draws the image with its left edge at x, centred on the line; answers
// the x after it.
int32_t DrawFrom(RAMReference image, int32_t x, int32_t middle) {
  if (!Exists(image)) return x;
  const Box reach = Reach(image);
  // With x 0x1000 and a reach from left -0x300 to right 0x500, the dot goes to 0x1300, the left
  // edge lands on 0x1000 and the answer is 0x1800. A reach from top -0x400 to bottom 0x200 puts
  // the dot 0x100 below the middle.
  const Dot at{x - reach.left, middle - (reach.top + reach.bottom) / 2};
  Send(image, kDrawImageOperation, Arguments(HostWord(&at)));
  return x + (reach.right - reach.left);
}

}  // namespace

int32_t DatebookIcon_Date(RAMReference self) { return int32_t(ReadWordField(self, _DatebookIcon_date_fixedOffset_)); }

bool DatebookIcon_AboutToShow(RAMReference self) {
  const int32_t today = LocalDate();
  if (DatebookIcon_Date(self) == today) return false;
  WriteWordField(self, _DatebookIcon_date_fixedOffset_, uint32_t(today));
  Send(self, operation_DirtyContent);
  return true;
}

void DatebookIcon_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  const RAMReference numbers = ReadReferenceField(self, _DatebookIcon_numbers_fixedOffset_);
  // Digit d is at list position d + 1, so position 10 must exist for a 9. With a shorter list the
  // icon shows just its inherited drawing.
  if (!Exists(numbers) || list_calls::Count(numbers) < 10) return;
  DateIntegers today{};
  UnpackDate(LocalDate(), today);
  // For 1996 the tens are 199 % 10 = 9 and the units 6, drawn from list positions 10 and 7.
  const uint32_t tens = today.year / 10 % 10, units = today.year % 10;
  Box content{};
  Viewable_ContentBox(self, &content);
  const int32_t middle = (content.top + content.bottom) / 2;
  // A missing apostrophe leaves x at the content's left edge, and the tens digit still starts one
  // gap further on.
  int32_t x = DrawFrom(ReadReferenceField(self, _DatebookIcon_apostrophe_fixedOffset_), content.left, middle);
  x = DrawFrom(list_calls::At(numbers, tens + 1), x + kDatebookIconDigitGap, middle);
  // A 4 is wide open on its left: it keeps its distance.
  if (units != 4) x -= kDatebookIconDigitGap;
  DrawFrom(list_calls::At(numbers, units + 1), x, middle);
}

bool DatebookIcon_Swallow(RAMReference self, RAMReference view, bool really) {
  (void)self;
  // When really is false nothing is changed, and the false answer makes the table's entry pass the
  // question to the inherited operation.
  if (!really || !Exists(view) || !Object_Implements(view, kTaskProxyClass)) return false;
  Viewable_Unlink(view);
  // The item is read before the target is cleared, and the target is cleared before the proxy is
  // destroyed, so the proxy no longer refers to the item when it goes.
  const RAMReference task(Send(view, operation_Target));
  if (Task_Exists(task)) task_datebook::ScheduleTask(task);
  Send(view, operation_SetTarget, Arguments(nilObject.Value()));
  Object_Destroy(view);
  return true;
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord IconCode(uint32_t slot) { return datebook_view_code_words::kDatebookIcon.Word(slot); }

// A routine's code word is the base plus its place in this array. Entries and Register both count
// that way, so they must be given the same array and base, or an operation would lead to another
// routine.
constexpr NamedMethod kOperations[] = {
    {operation_AboutToShow,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DatebookIcon_AboutToShow(Ref(s));
       return Inherited(Ref(s), operation_AboutToShow, a);
     },
     "DatebookIcon_AboutToShow"},
    {operation_Draw, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DatebookIcon_Draw(Ref(s)), 0; },
     "DatebookIcon_Draw"},
    {operation_Swallow,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is read from the low byte of its argument word alone.
       if (DatebookIcon_Swallow(Ref(s), Ref(a.words[0]), (W(a.words[2]) & 0xFF) != 0)) return 1;
       return Inherited(Ref(s), operation_Swallow, a);
     },
     "DatebookIcon_Swallow"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kDatebookIcon.Size());

}  // namespace

std::span<const SystemMethod> DatebookIconOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, IconCode(0));
  return entries;
}

void InstallDatebookIconRoutines() {
  datebook_methods::Register(kOperations, IconCode(0));
  static const ImageIndexical kIndexicals[] = {{"iDatebookIconNumbers", &iDatebookIconNumbers},
                                               {"iDatebookIconApostrophe", &iDatebookIconApostrophe}};
  RegisterImageIndexicals(kIndexicals);
}
