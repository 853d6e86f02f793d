#include "TestSite/TestSiteRoutines.h"

#include "TestSite/HostFileStream.h"
#include "TestSite/MailStackEvent.h"
#include "TestSite/MemoryTestSuite.h"
#include "TestSite/SerialServerTestSuite.h"
#include "TestSite/TestEvent.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSuite.h"

void EnterTestSiteRoutines() {
  InstallTestMachineRoutines();
  InstallTestSuiteRoutines();
  InstallMemoryTestSuiteRoutines();
  InstallSerialServerTestSuiteRoutines();
  InstallTestEventRoutines();
  InstallMailStackEventRoutines();
  InstallHostFileStreamRoutines();
}
