#include "TestSiteRoots.h"

#include <iterator>

#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "TestSite/MemoryTestSuite.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace test_site {
namespace {

// A system global is one of the collector's roots, the host's frames are
// not.
TAVEL_SYSTEM_GLOBAL RAMReference testRoots[96];
uint32_t rootsUsed = 0;

}  // namespace

RAMReference Root(RAMReference object) {
  if (rootsUsed < std::size(testRoots)) testRoots[rootsUsed++] = object;
  return object;
}

void ClearRoots() {
  for (RAMReference& r : testRoots) r = nilObject;
  rootsUsed = 0;
}

RAMReference MemorySuite(const std::vector<uint32_t>& tests, bool destructive) {
  const RAMReference suite = Root(Object_NewTransient(kMemoryTestSuiteClass, 0));
  const RAMReference list = Root(Object_NewTransient(kIntegerListClass, 0));
  for (const uint32_t t : tests) ObjectMethod(list.Value(), operation_AddIntegerLast, Arguments(t));
  WriteReferenceField(suite, _TestSuite_testsToRun_fixedOffset_, list);
  WriteBitField(suite, TAVEL_BIT_FIELD(_TestSuite_destructive_fixedOffset_), destructive ? 1 : 0);
  return suite;
}

}  // namespace test_site
