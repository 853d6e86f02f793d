#include "Utilities/Diagnostics/PackageValidation.h"

#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageWalks.h"

namespace {

constexpr ClassNumber kPackageClusterClassNumber{1306};

uint32_t ValidateOneObject(RAMReference object, void*) {
  CheckAbort();
  ObjectMethod(object.Value(), kValidateOperation);
  return 0;
}

bool ServesTheUser() { return Object_HasObject(currentActor.Value()) && Actor(currentActor).ForUser(); }

}  // namespace

uint32_t ValidateOnePackage(RAMReference package, void*) {
  RAMReference name = PackageCluster_Name(package);
  if (!Object_HasObject(name.Value())) name = PackageCluster_InternalPackageName(package);
  DebugNote("validating %s", DebugTextLiteral(name.Value()));
  ObjectMethod(package.Value(), kValidateOperation);
  ClusterObjectFunction each = &ValidateOneObject;
  ObjectMethod(package.Value(), kEachOperation, Arguments(each, nullptr));
  return 0;
}

void ValidateSystemOrPackages(RAMReference package) {
  const bool forUser = ServesTheUser();
  if (forUser) IntrinsicIfEntered(memory_reports::kShowFingerprintIntrinsic);
  OpenLog();
  const RAMReference failure = Try([&] {
    if (package.IsNil()) {
      if (PackageCluster_EachActivePackage(kPackageClusterClassNumber, &ValidateOnePackage, nullptr) != 0)
        ReportFailedCheck(__FILE__, __LINE__,
                          "((EachActivePackage(((ClassNumber)1306), ValidateOnePackage, 0))) == (0)");
    } else if (ValidateOnePackage(package, nullptr) != 0) {
      ReportFailedCheck(__FILE__, __LINE__, "((ValidateOnePackage(package, 0))) == (0)");
    }
  });
  const bool aborted = !failure.IsNil() && !iCannotContinueProcessing.IsNil() && failure == iCannotContinueProcessing;
  if (failure.IsNil()) DebugNote("validating done");
  else if (aborted) DebugNote("validating aborted");
  // Every ending closes the log and hides the fingerprint; another failure
  // then goes on to the caller.
  CloseLog();
  if (forUser) IntrinsicIfEntered(memory_reports::kHideFingerprintIntrinsic);
  if (!failure.IsNil() && !aborted) Fail(failure);
}
