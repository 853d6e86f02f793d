/*
 * Lets a box choose a month by turning its level, a fixed-point count of months from a base date,
 * into a date and back. The chosen date lives in an attribute of the box's target: UpdateLevel
 * reads it into the level, and PushLevel writes the level's date back. Without a target or an
 * attribute number the level on the box is the sole record of the choice. DateAtLevel does the
 * calendar arithmetic for both the stored date and the displayed text.
 */
#include "Applications/FileCabinet/MonthChoiceBox.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ViewFramework/Control.h"

using namespace file_cabinet_code_words;

namespace {

constexpr uint32_t kMonthAndYearFormat = 9;
constexpr int32_t kMonthsInYear = 12;

uint32_t Inherited(RAMReference box, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kMonthChoiceBoxClass, box.Value(), operation, arguments));
}
int32_t BaseDate(RAMReference box) { return int32_t(ReadWordField(box, month_choice_box_fields::kBaseDate)); }
// Zero means that no attribute is set, which is how TargetWithAttribute reads it.
uint32_t AttributeOf(RAMReference box) { return Send(box, operation_TargetAttribute); }
// The target and its attribute, or nil when either is missing.
RAMReference TargetWithAttribute(RAMReference box) {
  const RAMReference target = Control_Target(box);
  return Exists(target) && AttributeOf(box) != 0 ? target : nilObject;
}

}  // namespace

int32_t MonthChoiceBox_DateAtLevel(RAMReference box, int32_t months) {
  DateIntegers date;
  UnpackDate(BaseDate(box), date);
  // Whole years go to the year and the remainder to the month. From November 1995, 14 months give
  // 1996 and month 13, which the correction below turns into January 1997.
  int32_t year = int32_t(date.year) + months / kMonthsInYear;
  int32_t month = int32_t(date.month) + months % kMonthsInYear;
  // With a base month of 1 to 12 and a count of zero or more, the sum is at most 23, so one
  // correction is enough.
  if (month > kMonthsInYear) {
    year += 1;
    month -= kMonthsInYear;
  }
  date.year = uint32_t(year);
  date.month = uint32_t(month);
  return PackDate(date);
}

void MonthChoiceBox_UpdateLevel(RAMReference box) {
  const RAMReference target = TargetWithAttribute(box);
  if (target.IsNil()) return;
  DateIntegers base, chosen;
  UnpackDate(BaseDate(box), base);
  UnpackDate(int32_t(Object_IntegerAttribute(target, AttributeOf(box))), chosen);
  // Days play no part in the count. From November 1995 to February 1997 it is 2 * 12 + (2 - 11) =
  // 15, and DateAtLevel turns 15 back into February 1997.
  const int32_t months = (int32_t(chosen.year) - int32_t(base.year)) * kMonthsInYear +
                         (int32_t(chosen.month) - int32_t(base.month));
  Send(box, operation_SetLevel, uint32_t(math::IntToFixed(months)));
}

void MonthChoiceBox_PushLevel(RAMReference box, int32_t level) {
  const RAMReference target = TargetWithAttribute(box);
  if (target.IsNil()) {
    Send(box, operation_SetLevel, uint32_t(level));
    return;
  }
  // On this path the level itself is not set here; the target's attribute takes the new date.
  Object_SetIntegerAttribute(target, AttributeOf(box), uint32_t(MonthChoiceBox_DateAtLevel(box, math::FixedToInt(level))));
  PermitIdle();
}

RAMReference MonthChoiceBox_ValueAsText(RAMReference box, int32_t level) {
  return DateAsTextWithFormat(MonthChoiceBox_DateAtLevel(box, math::FixedToInt(level)), kMonthAndYearFormat);
}

// The result is a signed change in the level's fixed-point form, not a new level: down with the
// option key gives minus 12 months, up without it gives 1.
int32_t MonthChoiceBox_BumpValue(RAMReference, bool down, bool optionKey) {
  const int32_t months = optionKey ? kMonthsInYear : 1;
  return math::IntToFixed(down ? -months : months);
}

void MonthChoiceBox_AboutToShow(RAMReference box) {
  const RAMReference target = TargetWithAttribute(box);
  // A date of 0 counts as not chosen yet; a date already there is left as it is.
  if (!target.IsNil() && Object_IntegerAttribute(target, AttributeOf(box)) == 0) {
    DateIntegers today;
    UnpackDate(LocalDate(), today);
    today.day = 1;
    Object_SetIntegerAttribute(target, AttributeOf(box), uint32_t(PackDate(today)));
    // The attribute was written directly, so the level has to be worked out again before the
    // inherited showing runs.
    Send(box, operation_UpdateLevel);
  }
  Inherited(box, operation_AboutToShow);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_PushLevel.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The word is cut to 32 bits and then read as signed, so a negative level keeps its sign.
       return MonthChoiceBox_PushLevel(Ref(s), int32_t(uint32_t(a.words[0]))), 0;
     },
     "MonthChoiceBox_PushLevel"},
    {operation_ValueAsText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MonthChoiceBox_ValueAsText(Ref(s), int32_t(uint32_t(a.words[0]))).Value();
     },
     "MonthChoiceBox_ValueAsText"},
    {operation_UpdateLevel.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MonthChoiceBox_UpdateLevel(Ref(s)), 0; },
     "MonthChoiceBox_UpdateLevel"},
    {operation_BumpValue.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The option key is read here, at the moment of the call, which leaves BumpValue dependent
       // on its arguments alone.
       const bool option = Yes(uint32_t(IntrinsicIfEntered(kOptionKeyIntrinsic)));
       return uint32_t(MonthChoiceBox_BumpValue(Ref(s), (uint32_t(a.words[0]) & 0xFF) != 0, option));
     },
     "MonthChoiceBox_BumpValue"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MonthChoiceBox_AboutToShow(Ref(s)), 0; },
     "MonthChoiceBox_AboutToShow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMonthChoiceBoxFirst);

}  // namespace

std::span<const SystemMethod> MonthChoiceBoxOperations() { return kEntries; }
void InstallMonthChoiceBoxRoutines() { InstallMethods(kMethods, kMonthChoiceBoxFirst); }
