/*
 * Supplies names for numbered memory tests and a run routine without any work in it. A name
 * request goes from the routine table to MemoryTestName, and the characters found become a new
 * text object.
 */
#include "TestSite/MemoryTestSuite.h"

#include <iterator>

#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {
// The order sets the numbers: the first entry is test 1.
const char16_t* const kNames[] = {
    u"test basic moves",
    u"test basic copies",
    u"test moving object list",
    u"test copying object list",
    u"test moving nested object lists",
    u"test copying nested object lists",
    u"test reference moves",
    u"test reference copies",
    u"test buffer and contact move",
    u"test package indexical move (bug 14959)",
    u"test foreign package transient new",
};
}  // namespace

const char16_t* MemoryTestName(uint32_t number) {
  // Testing for 0 first keeps number - 1 from wrapping. Test 11 reads entry 10, and 12 gives
  // nullptr.
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : nullptr;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kMemoryTestSuiteFirst;

// The run entry ignores its arguments and answers 0 for any test number.
const Routine kRoutines[] = {
    {kMemoryTestSuiteFirst + 0, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kMemoryTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = MemoryTestName(W(a.words[0]));
       // A number without a name answers 0 and creates no text.
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"MemoryTestSuite_RunTest", kMemoryTestSuiteFirst + 0},
    {"MemoryTestSuite_TestName", kMemoryTestSuiteFirst + 1},
};

}  // namespace

void InstallMemoryTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
