/*
 * Adjusts two inherited behaviours of a list view: the height of its rows and what happens just
 * before it is shown. Both live as lambdas in the routine table and combine their own step with a
 * call to the inherited method.
 */
#include "TestSite/SuiteListView.h"

#include <algorithm>

#include "SystemNumbers.h"
#include "TestSite/TestListView.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace native_routine_table;
using test_site_code_words::kSuiteListViewFirst;

const Routine kRoutines[] = {
    {kSuiteListViewFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited height is a starting point that is only ever raised: 5000 becomes 6656,
       // while 8000 stays.
       const int32_t inherited = int32_t(InheritedObjectMethod(kSuiteListViewClass, s, operation_RowHeight, a));
       return ArgumentWord(uint32_t(std::max(inherited, kTestSiteRowHeight)));
     }},
    {kSuiteListViewFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference list(uint32_t(ObjectMethod(s, operation_List)));
       // MakeSorted is sent only to a live list of the sorted kind; another list is shown in the
       // order it has.
       if (!list.IsNil() && Object_HasObject(list.Value()) && Object_Implements(list, kSortedListClass))
         ObjectMethod(list.Value(), operation_MakeSorted);
       // Called after the sort, so the inherited preparation meets the list in its final order.
       return InheritedObjectMethod(kSuiteListViewClass, s, operation_AboutToShow, a);
     }},
};
const RoutineName kRoutineNames[] = {
    {"SuiteListView_RowHeight", kSuiteListViewFirst + 0},
    {"SuiteListView_AboutToShow", kSuiteListViewFirst + 1},
};

}  // namespace

void InstallSuiteListViewRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
