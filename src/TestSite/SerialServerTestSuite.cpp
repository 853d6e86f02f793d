/*
 * Turns a test number into serial settings and into a readable name, both from one table of
 * speeds. The run routine looks up the settings and hands them to the serial test; the name
 * routine wraps the name in a new text object.
 */
#include "TestSite/SerialServerTestSuite.h"

#include <string>

#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {
// Holds exactly kTestsPerKind speeds, since the index runs from 0 to 4; change the two together.
constexpr uint32_t kSpeeds[] = {2400, 9600, 19200, 38400, 115200};
constexpr uint32_t kTestsPerKind = 5;
}  // namespace

SerialTestParameters SerialTestParametersOf(uint32_t number) {
  // The range is checked first because 0 would wrap around in number - 1.
  if (number < 1 || number > 2 * kTestsPerKind) return {0, 9600, false};
  // Test 7 gives index 6 % 5 = 1, so 9600, and writes because 7 is above 5. Test 5 gives index 4,
  // so 115200, with loopback.
  const uint32_t index = (number - 1) % kTestsPerKind;
  return {1, kSpeeds[index], number <= kTestsPerKind};
}

std::u16string SerialTestName(uint32_t number) {
  if (number < 1 || number > 2 * kTestsPerKind) return {};
  const SerialTestParameters p = SerialTestParametersOf(number);
  // Test 7 is named "test serial port B write at 9600".
  const std::string name =
      std::string("test serial port B ") + (p.loopback ? "loopback" : "write") + " at " + std::to_string(p.bitsPerSecond);
  return std::u16string(name.begin(), name.end());
}

void SerialTest(uint32_t, uint32_t, bool, bool) {}

namespace {

using namespace native_routine_table;
using test_site_code_words::kSerialServerTestSuiteFirst;

const Routine kRoutines[] = {
    {kSerialServerTestSuiteFirst + 0,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       CheckAbort();
       const SerialTestParameters p = SerialTestParametersOf(W(a.words[0]));
       SerialTest(p.port, p.bitsPerSecond, p.loopback, true);
       return 0;
     }},
    {kSerialServerTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const std::u16string name = SerialTestName(W(a.words[0]));
       // A number outside the tests answers 0 and makes no text object.
       return name.empty() ? 0 : NewTextOfCharacters(name).Value();
     }},
};
const RoutineName kRoutineNames[] = {
    {"SerialServerTestSuite_RunTest", kSerialServerTestSuiteFirst + 0},
    {"SerialServerTestSuite_TestName", kSerialServerTestSuiteFirst + 1},
};

}  // namespace

void InstallSerialServerTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
