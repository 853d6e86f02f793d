/*
 * Writes the enclosing card's name into the form's title field each time the form is about to
 * show, through one native routine that hangs on the system's AboutToShow dispatch.
 */
#include "TestSite/TestForm.h"

#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

void TestForm_ShowCardName(RAMReference self) {
  if (!Held(self)) return;
  const RAMReference title = ReadReferenceField(self, _TestForm_titleField_fixedOffset_);
  // The title must be a text because ReplaceText is sent to it, and the name below is held to the
  // same test before it is handed over.
  if (!Held(title) || !Object_Implements(title, kHasTextClass)) return;
  const RAMReference card(uint32_t(ObjectMethod(self.Value(), operation_EnclosingCard)));
  if (!Held(card)) return;
  const RAMReference name(uint32_t(ObjectMethod(card.Value(), operation_Name)));
  if (!Held(name) || !Object_Implements(name, kHasTextClass)) return;
  ObjectMethod(title.Value(), operation_ReplaceText, Arguments(name.Value()));
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTestFormFirst;

const Routine kRoutines[] = {
    {kTestFormFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The title is written before the inherited method runs, so the inherited showing already
       // finds the new text in the field.
       TestForm_ShowCardName(Ref(s));
       return InheritedObjectMethod(kTestFormClass, s, operation_AboutToShow, a);
     }},
};
const RoutineName kRoutineNames[] = {
    {"TestForm_AboutToShow", kTestFormFirst + 0},
};

}  // namespace

void InstallTestFormRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
