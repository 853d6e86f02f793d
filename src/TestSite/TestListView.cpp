/*
 * Feeds a list view from the suite found around it and turns a touched row into a test run. The
 * view keeps no copy of the suite's list: row count, cell values and touches look the suite up
 * afresh. Showing the view first has the suite renew its list, which the later row lookups then
 * read.
 */
#include "TestSite/TestListView.h"

#include <algorithm>
#include <string>

#include "SystemNumbers.h"
#include "TestSite/TestCard.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSiteCodeWords.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"

namespace {

// A test number above this is that test less it, allowed to leak.
constexpr uint32_t kAllowedToLeak = 10000;

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

uint32_t TestListView_RowCount(RAMReference self) { return TestSuite_TestsInSuite(TestCard_SuiteAround(self)); }

RAMReference TestListView_CellValue(RAMReference self, uint32_t column, uint32_t row) {
  // A column is told by its key, which for the name column is the number of the Name operation
  // itself.
  const uint32_t key = uint32_t(ObjectMethod(self.Value(), operation_ColumnKey, Arguments(column)));
  if (key == operation_Name.Value()) {
    const RAMReference suite = TestCard_SuiteAround(self);
    if (suite.IsNil()) return nilObject;
    uint32_t number = TestSuite_TestNumber(suite, row);
    // The mark is taken off only to look up the name: entry 10003 shows the name of test 3, while
    // 10000 itself is not above the limit and stays as it is.
    if (number > kAllowedToLeak) number -= kAllowedToLeak;
    return RAMReference(uint32_t(ObjectMethod(suite.Value(), operation_TestName, Arguments(number))));
  }
  // Any other column shows the row number; a key that is neither is the
  // package's mistake, shown all the same.
  if (key != 0) ReportFailedCheck(__FILE__, __LINE__, "key == ((OperationNumber)0)");
  // Row 3 gives "3. ". These characters are plain ASCII, so widening them one by one to 16 bits is
  // exact.
  const std::string digits = std::to_string(row) + ". ";
  return NewTextOfCharacters(std::u16string(digits.begin(), digits.end()));
}

void TestListView_TouchedObject(RAMReference self, uint32_t row) {
  const RAMReference suite = TestCard_SuiteAround(self);
  if (suite.IsNil()) return;
  // Taken as it stands: above 10000 it keeps its allowed-to-leak meaning.
  const uint32_t number = TestSuite_TestNumber(suite, row);
  // An entry of 0 must stop here, because the test machine takes the number 0 to mean every test
  // of the suite.
  if (number == 0) return;
  if (Held(iTouchSound)) ObjectMethod(iTouchSound.Value(), operation_PlaySound);
  if (Held(iTestMachine)) ObjectMethod(iTestMachine.Value(), operation_RunOneTest, Arguments(suite.Value(), number));
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTestListViewFirst;

// Selected answers the view itself and SetSelected ignores its argument, which is how the list
// goes without a selection.
const Routine kRoutines[] = {
    {kTestListViewFirst + 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
    {kTestListViewFirst + 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kTestListViewFirst + 2, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TestListView_RowCount(Ref(s)); }},
    {kTestListViewFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited height counts only when it is larger: 5000 becomes 6656, 8000 stays 8000.
       const int32_t inherited = int32_t(InheritedObjectMethod(kTestListViewClass, s, operation_RowHeight, a));
       return ArgumentWord(uint32_t(std::max(inherited, kTestSiteRowHeight)));
     }},
    {kTestListViewFirst + 4,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The row is the fourth argument word; the first three are not used.
       TestListView_TouchedObject(Ref(s), W(a.words[3]));
       return 0;
     }},
    {kTestListViewFirst + 5,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TestListView_CellValue(Ref(s), W(a.words[0]), W(a.words[1])).Value();
     }},
    {kTestListViewFirst + 6,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The suite renews its list before the inherited showing, so rows asked for during it match
       // the new list. Without a suite only the inherited part runs.
       const RAMReference suite = TestCard_SuiteAround(Ref(s));
       if (!suite.IsNil()) ObjectMethod(suite.Value(), operation_UpdateTestsToRun);
       return InheritedObjectMethod(kTestListViewClass, s, operation_AboutToShow, a);
     }},
};
const RoutineName kRoutineNames[] = {
    {"TestListView_Selected", kTestListViewFirst + 0},
    {"TestListView_SetSelected", kTestListViewFirst + 1},
    {"TestListView_RowCount", kTestListViewFirst + 2},
    {"TestListView_RowHeight", kTestListViewFirst + 3},
    {"TestListView_TouchedObject", kTestListViewFirst + 4},
    {"TestListView_CellValue", kTestListViewFirst + 5},
    {"TestListView_AboutToShow", kTestListViewFirst + 6},
};

}  // namespace

void InstallTestListViewRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
