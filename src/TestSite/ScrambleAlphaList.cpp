/*
 * Shuffles a list on request and adds new entries to its front, ready for naming. The shuffle is
 * passed on to ScrambleList, while adding an entry works through dispatched operations on the list
 * and on the view kept in its listView field. Both routines are reached through the native routine
 * table.
 */
#include "TestSite/ScrambleAlphaList.h"

#include "TestSite/TestSiteCodeWords.h"
#include "TestSite/TextTestSuite.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "SystemNumbers.h"

void ScrambleAlphaList_Scramble(RAMReference self) { ScrambleList(self); }

RAMReference ScrambleAlphaList_CreateAlphaListEntry(RAMReference self) {
  const RAMReference entry = Object_NewNear(kTextClass, self, 0);
  // The entry joins the list before the view is told to select it, so the selection names
  // something the list holds.
  ObjectMethod(self.Value(), operation_AddFirst, Arguments(entry.Value()));
  const RAMReference listView = ReadReferenceField(self, _ScrambleAlphaList_listView_fixedOffset_);
  // Without a view the entry is still added and returned, just not selected or edited.
  if (!listView.IsNil()) {
    // EditName is passed no entry, so the selection has to be set first.
    ObjectMethod(listView.Value(), operation_SetSelected, Arguments(entry.Value()));
    ObjectMethod(listView.Value(), operation_EditName, kNoArguments);
  }
  return entry;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kScrambleAlphaListFirst;

const Routine kRoutines[] = {
    {kScrambleAlphaListFirst + 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ScrambleAlphaList_Scramble(Ref(s));
       return 0;
     }},
    {kScrambleAlphaListFirst + 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The new entry is not passed back through dispatch, which answers 0; direct C++ callers do
       // receive it.
       ScrambleAlphaList_CreateAlphaListEntry(Ref(s));
       return 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"ScrambleAlphaList_Scramble", kScrambleAlphaListFirst + 0},
    {"ScrambleAlphaList_CreateAlphaListEntry", kScrambleAlphaListFirst + 1},
};

}  // namespace

void InstallScrambleAlphaListRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
