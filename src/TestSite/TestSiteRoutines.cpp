/*
 * Enters the native routines of the test site's classes into the system by calling one install
 * function for each. Control passes straight down the list, with nothing returned and no state
 * kept here. TestSuite and TextTestSuite show the pattern: their install functions register a
 * table of routines by code word and a table of their names, and TextTestSuite adds its
 * indexicals.
 */
#include "TestSite/TestSiteRoutines.h"

#include "TestSite/BasicTestSuite.h"
#include "TestSite/CachableObject.h"
#include "TestSite/ClusterTestSuite.h"
#include "TestSite/ContactsTestSuite.h"
#include "TestSite/DestroyTestSuite.h"
#include "TestSite/FunctionActor.h"
#include "TestSite/HostFileStream.h"
#include "TestSite/ImageRotationTestCard.h"
#include "TestSite/LimitTestSuite.h"
#include "TestSite/MailStackEvent.h"
#include "TestSite/MemoryTestSuite.h"
#include "TestSite/MemoryWasterButton.h"
#include "TestSite/PhoneNumberLookupCard.h"
#include "TestSite/PhoneServiceButton.h"
#include "TestSite/PushMeButton.h"
#include "TestSite/ScrambleAlphaList.h"
#include "TestSite/SerialServerTestSuite.h"
#include "TestSite/SuiteListView.h"
#include "TestSite/TestCard.h"
#include "TestSite/TestEvent.h"
#include "TestSite/TestForm.h"
#include "TestSite/TestListView.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSuite.h"
#include "TestSite/TextTestSuite.h"
#include "TestSite/UnitTestsSuite.h"

// A class whose install function isn't called here has no routines entered by this function, so a
// new test class with native code needs both its include above and its line below.
void EnterTestSiteRoutines() {
  InstallTestMachineRoutines();
  InstallTestSuiteRoutines();
  InstallMemoryTestSuiteRoutines();
  InstallSerialServerTestSuiteRoutines();
  InstallTestEventRoutines();
  InstallMailStackEventRoutines();
  InstallHostFileStreamRoutines();
  InstallMemoryWasterButtonRoutines();
  InstallTestCardRoutines();
  InstallTestListViewRoutines();
  InstallTestFormRoutines();
  InstallSuiteListViewRoutines();
  InstallLimitTestSuiteRoutines();
  InstallImageRotationTestCardRoutines();
  InstallPhoneNumberLookupCardRoutines();
  InstallPhoneServiceButtonRoutines();
  InstallFunctionActorRoutines();
  InstallCachableObjectRoutines();
  InstallUnitTestsSuiteRoutines();
  InstallClusterTestSuiteRoutines();
  InstallDestroyTestSuiteRoutines();
  InstallContactsTestSuiteRoutines();
  InstallBasicTestSuiteRoutines();
  InstallTextTestSuiteRoutines();
  InstallScrambleAlphaListRoutines();
  InstallPushMeButtonRoutines();
}
