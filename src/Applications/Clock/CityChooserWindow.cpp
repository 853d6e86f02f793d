/*
 * Switches the world clock map's connectors off before the city chooser window is shown and on
 * again before it hides. Both operations use one helper, which finds the map in the window's own
 * field, and then pass on to the inherited operation with the same arguments. The method table
 * feeds both the list of entries and the installer, so the two stay in step.
 */
#include "Applications/Clock/CityChooserWindow.h"

#include "Applications/Clock/ClockCodeWords.h"
#include "Applications/Clock/WorldClockMap.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CityChooserWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCityChooserWindowClass == CityChooserWindow_);

namespace {

// The map's connectors shown or not, without dirtying what lies around it.
void ShowMapCities(RAMReference self, bool on) {
  const RAMReference map = ReadReferenceField(self, _CityChooserWindow_worldClockMap_fixedOffset_);
  // A window whose map is nil or gone still shows and hides as usual; only the switch of the
  // connectors is skipped.
  if (map.IsNil() || !Object_HasObject(map.Value())) return;
  IntrinsicIfEntered(intrinsic_SuspendDontDirtyLevel);
  WorldClockMap_SetShowCities(map, on);
  IntrinsicIfEntered(intrinsic_ResumeDontDirtyLevel);
}

using namespace native_routine_table;
using clock_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShowMapCities(Ref(s), false);
       return InheritedObjectMethod(kCityChooserWindowClass, s, operation_AboutToShow, a);
     },
     "CityChooserWindow_AboutToShow"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The connectors come back on whatever they were before the window was shown, since no
       // earlier state is kept.
       ShowMapCities(Ref(s), true);
       return InheritedObjectMethod(kCityChooserWindowClass, s, operation_AboutToHide, a);
     },
     "CityChooserWindow_AboutToHide"},
};

}  // namespace

std::span<const SystemMethod> CityChooserWindowOperations() {
  static constexpr auto entries =
      clock_code_words::MethodEntries(kMethods, clock_code_words::kCityChooserWindowFirst);
  return entries;
}

void InstallCityChooserWindowRoutines() {
  clock_code_words::InstallMethods(kMethods, clock_code_words::kCityChooserWindowFirst);
}
