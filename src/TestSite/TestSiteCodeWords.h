// The code words of the test site's routines: blocks of the system's
// index space, 44900 to 44999 (the tests' fixtures take 44980 on),
// 46850 to 46949, 47450 to 47549, 47900 to 47999 (47999 is a test's) and
// 49700 to 49799.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace test_site_code_words {
inline constexpr CodeWord kTestMachineFirst = SystemCode(44900);        // to 44914
inline constexpr CodeWord kTestSuiteFirst = SystemCode(44920);          // to 44923
inline constexpr CodeWord kMemoryTestSuiteFirst = SystemCode(44925);    // to 44926
inline constexpr CodeWord kSerialServerTestSuiteFirst = SystemCode(44927);  // to 44928
inline constexpr CodeWord kTestEventFirst = SystemCode(44930);          // to 44931
inline constexpr CodeWord kMailStackEventFirst = SystemCode(44932);     // 44932
inline constexpr CodeWord kHostFileStreamFirst = SystemCode(44935);     // to 44938
inline constexpr CodeWord kMemoryWasterButtonFirst = SystemCode(46850);  // 46850
inline constexpr CodeWord kTestCardFirst = SystemCode(46855);            // to 46858
inline constexpr CodeWord kTestListViewFirst = SystemCode(46860);        // to 46866
inline constexpr CodeWord kTestFormFirst = SystemCode(47450);            // 47450
inline constexpr CodeWord kSuiteListViewFirst = SystemCode(47452);       // to 47453
inline constexpr CodeWord kLimitTestSuiteFirst = SystemCode(47455);      // to 47456
inline constexpr CodeWord kImageRotationTestCardFirst = SystemCode(47460);  // to 47461
inline constexpr CodeWord kPhoneNumberLookupCardFirst = SystemCode(47465);  // 47465
inline constexpr CodeWord kPhoneServiceButtonFirst = SystemCode(47467);     // 47467
inline constexpr CodeWord kFunctionActorFirst = SystemCode(47900);          // to 47901
inline constexpr CodeWord kCachableObjectFirst = SystemCode(47902);         // 47902
inline constexpr CodeWord kUnitTestsSuiteFirst = SystemCode(47905);         // to 47906
inline constexpr CodeWord kUnitTestsFunctionsFirst = SystemCode(47907);     // to 47908
inline constexpr CodeWord kClusterTestSuiteFirst = SystemCode(47910);       // to 47911
inline constexpr CodeWord kContactsTestSuiteFirst = SystemCode(47915);      // to 47916
inline constexpr CodeWord kDestroyTestSuiteFirst = SystemCode(47920);       // to 47921
inline constexpr CodeWord kBasicTestSuiteFirst = SystemCode(47925);         // to 47926
inline constexpr CodeWord kTextTestSuiteFirst = SystemCode(49700);          // to 49702
inline constexpr CodeWord kScrambleAlphaListFirst = SystemCode(49705);      // to 49706
inline constexpr CodeWord kPushMeButtonFirst = SystemCode(49708);           // 49708
}  // namespace test_site_code_words
