/*
 * Enlarges the button on a touch and then lets the inherited touch handling run. Sizes travel
 * through local Dot values whose addresses are passed to the dispatched size operations.
 */
#include "TestSite/PushMeButton.h"

#include <algorithm>

#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

namespace {

// The answer comes back through the address of size, not as the call's result.
Dot ContentSizeOf(RAMReference view) {
  Dot size{0, 0};
  ObjectMethod(view.Value(), operation_ContentSize, Arguments(HostWord(&size)));
  return size;
}

}  // namespace

RAMReference PushMeButton_Touch(RAMReference self, RAMReference touchInput) {
  const Dot own = ContentSizeOf(self);
  const RAMReference superview = Viewable_Superview(self);
  // The axes are cut separately. A width of 0x5000 grows to 0x7500, but becomes 0x6000 in a
  // superview that wide; a button already wider than its superview shrinks to it. With no
  // superview there is no limit.
  Dot grown{own.h + kPushMeGrowthH, own.v + kPushMeGrowthV};
  if (!superview.IsNil()) {
    const Dot room = ContentSizeOf(superview);
    grown = {std::min(grown.h, room.h), std::min(grown.v, room.v)};
  }
  ObjectMethod(self.Value(), operation_SetContentSize, Arguments(HostWord(&grown)));
  // Runs after the resize, so the inherited handling sees the new size.
  return RAMReference(
      uint32_t(InheritedObjectMethod(kPushMeButtonClass, self.Value(), operation_Touch, Arguments(touchInput.Value()))));
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kPushMeButtonFirst;

const Routine kRoutines[] = {
    {kPushMeButtonFirst + 0, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PushMeButton_Touch(Ref(s), Ref(a.words[0])).Value();
     }},
};
const RoutineName kRoutineNames[] = {
    {"PushMeButton_Touch", kPushMeButtonFirst + 0},
};

}  // namespace

void InstallPushMeButtonRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
