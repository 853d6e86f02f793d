/*
 * Keeps a table of test names and registers two routines, one to run a test and one to name it.
 * The run routine ignores its number and only calls CheckAbort, so the names stand for no cluster
 * work done here.
 */
#include "TestSite/ClusterTestSuite.h"

#include <iterator>

#include "Platform/Board/SystemGlobals.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iClusterTestsForCommandT;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iClusterTests23;

namespace {
// The place in the table is the test number less one. The nullptr holds place 5, and without it
// the torture tests would move down from 6 to 9 to 5 to 8.
const char16_t* const kNames[] = {
    u"stress system transient cluster",
    u"stress system persistent cluster",
    u"stress persistent RAM metacluster",
    u"stress locked transient cluster",
    nullptr,
    u"torture system transient cluster",
    u"torture system persistent cluster",
    u"torture persistent RAM metacluster",
    u"torture locked transient cluster",
};
}  // namespace

const char16_t* ClusterTestName(uint32_t number) {
  // Number 6 reads kNames[5], the first torture name; 5 passes the range test and gets the table's
  // own nullptr.
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : nullptr;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kClusterTestSuiteFirst;

const Routine kRoutines[] = {
    {kClusterTestSuiteFirst + 0, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CheckAbort(), 0; }},
    {kClusterTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = ClusterTestName(W(a.words[0]));
       // A number without a name answers 0, and no text is made.
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"ClusterTestSuite_RunTest", kClusterTestSuiteFirst + 0},
    {"ClusterTestSuite_TestName", kClusterTestSuiteFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iClusterTestsForCommandT", &iClusterTestsForCommandT},
    {"iClusterTests23", &iClusterTests23},
};

}  // namespace

void InstallClusterTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
