#include "Underpinnings/ObjectFramework/ClassTests.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

TAVEL_SYSTEM_GLOBAL constinit bool gFailIfClassNotInstalled = false;

namespace {

// The cache key, 0 when the question is not cached. Keys name one question
// only while K lies in 1 to largestClassNumber and the product does not
// wrap; class 0 and numbers beyond the list (which no class has) would share
// keys with installed pairs.
uint32_t ImplementsKey(uint32_t k, uint32_t l) {
  if (k == 0 || k > largestClassNumber) return 0;
  uint64_t key = uint64_t(k) + uint64_t(l) * largestClassNumber;
  return key > 0xFFFFFFFFu ? 0 : uint32_t(key);
}

// Answers the result and whether it may be cached: a class that is not
// installed may be entered later without the list growing (and so without a
// flush), so that answer is not kept.
bool ComputeClassImplements(ClassNumber k, ClassNumber l, bool& cacheable) {
  cacheable = false;
  RAMReference classObject = Object_ClassFromNumber(k);
  ClassNumber classOfClass = Object_ClassNumberOfObject(classObject);
  if (classObject.IsNil() || classOfClass.IsZero()) {
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "CheckIsSuperclass called on a non-existent class number, %d",
                      int(k.Value()));
    if (gFailIfClassNotInstalled) FailClassNotInstalled();
    return false;
  }
  cacheable = true;
  if (!Object_ClassImplements(classOfClass, kClassWithInstancesClass)) {
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "called ClassImplements on an abstract class");
    return false;
  }
  return ClassWithInstances_IsInterfaceSuperclass(classObject, l);
}

}  // namespace

bool Object_ClassImplements(ClassNumber k, ClassNumber l) {
  if (k == l) return true;
  if (l.IsZero() || k.IsZero()) return false;
  uint32_t key = ImplementsKey(k.Value(), l.Value());
  uint32_t entry = key % kImplementsCacheEntries;
  if (key != 0 && implementsCache[entry] == key) return implementsCacheResult[entry] != 0;
  bool cacheable;
  bool result = ComputeClassImplements(k, l, cacheable);
  if (key != 0 && cacheable) {
    implementsCache[entry] = key;
    implementsCacheResult[entry] = result ? 1 : 0;
  }
  return result;
}

bool Object_Implements(RAMReference object, ClassNumber classNumber) {
  gFailIfClassNotInstalled = false;
  return Object_ClassImplements(Object_ClassNumberOfObject(object), classNumber);
}

bool Object_ImplementsAndClassInstalled(RAMReference object, ClassNumber classNumber) {
  gFailIfClassNotInstalled = true;
  bool result = false;
  RAMReference failure = CatchException(
      iClassNotInstalled, [&] { result = Object_ClassImplements(Object_ClassNumberOfObject(object), classNumber); });
  gFailIfClassNotInstalled = false;
  return failure.IsNil() && result;
}

ClassNumber Object_ClassNumberOfObjectIgnoreScript(RAMReference object) {
  ClassNumber classNumber = Object_ClassNumberOfObject(object);
  if (classNumber.IsZero() || !Object_ClassImplements(classNumber, kScriptClassClass)) return classNumber;
  return ClassNumber(uint32_t(TAVEL_OBJECT_METHOD(Object_ClassFromNumber(classNumber).Value(), kSingleSuperclassNumberOperation)));
}

ClassNumber Object_CommonAncestor(RAMReference a, RAMReference b) {
  return ClassWithMethods_ClosestCommonAncestor(Object_ClassNumberOfObjectIgnoreScript(a),
                                                Object_ClassNumberOfObjectIgnoreScript(b));
}
