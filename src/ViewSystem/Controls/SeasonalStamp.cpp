/*
 * Keeps a stamp's picture in step with the local date. Each idle pass reads the date, picks one of
 * four picture fields by month and hands it to SetImage, so nothing here records which quarter was
 * last shown. The tables at the end tie the routine to its operation and code word, and entering
 * the routines registers both the code and its name.
 */
#include "ViewSystem/Controls/SeasonalStamp.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#define TAVEL_GENERATED_HEADER "SeasonalStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SeasonalStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSeasonalStampClass == SeasonalStamp_);

RAMReference SeasonalStamp_QuarterImage(RAMReference self, uint32_t month) {
  const uint32_t offsets[] = {_SeasonalStamp_firstQuarter_fixedOffset_, _SeasonalStamp_secondQuarter_fixedOffset_,
                              _SeasonalStamp_thirdQuarter_fixedOffset_, _SeasonalStamp_fourthQuarter_fixedOffset_};
  // Month 0 would wrap round in the unsigned subtraction, so it counts as the first quarter. March
  // gives 2 / 3 = 0, April 3 / 3 = 1 and December 11 / 3 = 3.
  const uint32_t quarter = month >= 1 ? (month - 1) / 3 : 0;
  // A month past 12 is held to the last offset: 13 gives 4, which would read beyond the array.
  return ReadReferenceField(self, offsets[quarter < 3 ? quarter : 3]);
}

uint32_t SeasonalStamp_Idle(RAMReference self) {
  DateIntegers today{};
  UnpackDate(LocalDate(), today);
  const RAMReference image = SeasonalStamp_QuarterImage(self, today.month);
  // The stamp shows a shared copy of the picture: SetImage compares them as
  // one object and changes nothing while the quarter's picture is up.
  ObjectMethod(self.Value(), operation_SetImage, Arguments(image.Value()));
  const uint32_t inherited =
      uint32_t(InheritedObjectMethod(kSeasonalStampClass, self.Value(), operation_Idle, Arguments()));
  // The superclass may want to idle earlier than this stamp does, so its answer is combined with
  // the limit, not replaced.
  return SoonerIdle(inherited, kSeasonalStampIdleMilliseconds);
}

namespace {

using namespace graphics_routines;
using controls_code_words::StampKindsCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Idle.Value(), StampKindsCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SeasonalStamp_Idle(Ref(s)); }},
};

const native_routine_table::RoutineName kRoutineNames[] = {{"SeasonalStamp_Idle", StampKindsCode(10)}};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> SeasonalStampOperations() { return kOperationMethods; }

void EnterSeasonalStampRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
