#include "Underpinnings/Packages/PackageReinitialization.h"

#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"  // iRebootActionItems
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/FixedList.h"  // kSetCountOperation
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"  // IntrinsicIfEntered
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/HasReinitialize.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"  // systemCluster
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"  // kReinitializeOperation
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Packages/ForeignCode.h"  // iPackageActivationErrorsMapping
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContentsFields.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iOnePackageReactivationFailureText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMultiplePackageReactivationFailuresText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackupCausedReactivationFailureText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackupCausedReactivationFailuresPlural;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJustPackedUp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gMightBeOffscreenList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerDownScreenCache;

namespace {

TAVEL_SYSTEM_GLOBAL constinit PackageLayerRecord gRecord;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gFailure;

PackageClusterRecord Record(RAMReference cluster) { return PackageClusterRecord(Locator::Of(cluster).BlockPointer()); }

}  // namespace

namespace {

uint32_t CreateAbbreviatedClass(ClassNumber classNumber, void*) {
  Intrinsic(kDriveBusyCursorIntrinsic);
  CreateAbbreviatedClassForMainList(classNumber);
  return 0;
}

uint32_t CreateLinkedClass(ClassNumber classNumber, void*) {
  Intrinsic(kDriveBusyCursorIntrinsic);
  CreateLinkedClassForMainList(classNumber);
  return 0;
}

}  // namespace

void PackageCluster_StartInitializingClasses(RAMReference cluster) {
  // A linked class is made from its superclasses' abbreviated classes, so
  // every one of those exists before the first linked class.
  ObjectCluster_EachClass(cluster, &CreateAbbreviatedClass, nullptr);
  ObjectCluster_EachClass(cluster, &CreateLinkedClass, nullptr);
}

namespace {

void DriveBusyCursor() { IntrinsicIfEntered(kDriveBusyCursorIntrinsic); }

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// An object whose class is not installed (it came from a package that is
// gone) takes no message.
bool ClassInstalled(RAMReference object) {
  return !Object_ClassFromNumber(Object_ClassNumberOfObject(object)).IsNil();
}

// Class passes ------------------------------------------------------------------------------------

void DispatchIfItHas(ClassNumber classNumber, ClassOperationNumber operation) {
  DriveBusyCursor();
  const RAMReference classObject = ClassListEntry(classNumber);
  if (!classObject.IsNil() && ClassWithFields_HasClassMethod(classObject, operation)) ClassMethod(classNumber, operation);
}

uint32_t ReinitializeOneClass(ClassNumber classNumber, void*) {
  DispatchIfItHas(classNumber, kReinitializeClassOperation);
  return 0;
}

uint32_t ResetOneClass(ClassNumber classNumber, void*) {
  DispatchIfItHas(classNumber, kResetClassOperation);
  return 0;
}

void EachNonScriptClass(RAMReference cluster, ClassFunction function) {
  if (cluster == systemCluster) {
    for (uint32_t n = 1; n <= systemClassCount; ++n) function(ClassNumber(n), nullptr);
    return;
  }
  Send(cluster, kEachNonScriptClassOperation, Arguments(reinterpret_cast<ArgumentWord>(function), ArgumentWord(0)));
}

// Instances ---------------------------------------------------------------------------------------

uint32_t AddIfItReinitializes(RAMReference object, void* list) {
  DriveBusyCursor();
  if (ClassInstalled(object) && Object_Implements(object, kHasReinitializeClass))
    list_calls::AddLast(RAMReference(uint32_t(reinterpret_cast<uintptr_t>(list))), object);
  return 0;
}

RAMReference CollectReinitializing(RAMReference cluster, RAMReference list) {
  BlockCluster_Each(cluster, &AddIfItReinitializes, reinterpret_cast<void*>(uintptr_t(list.Value())));
  return list;
}

// The package's objects that want Reinitialize, found at its first call
// and kept in the cluster. A ROM cluster that came without the list cannot
// keep one: its objects are looked for at each call, in a list the caller
// destroys (*temporary set).
RAMReference NeedReinitializeCalls(RAMReference cluster, bool* temporary) {
  PersistentClusterRecord record(Locator::Of(cluster).BlockPointer());
  RAMReference list(record.NeedReinitializeCallsList());
  *temporary = false;
  if (!list.IsNil() || BlockCluster_TargetHeap(cluster).IsNil()) return list;
  if ((BlockClusterFields(cluster).Flags() & BlockClusterFields::kIsROMCluster) != 0) {
    *temporary = true;
    return CollectReinitializing(cluster, ObjectList_NewNonOwningList());
  }
  list = Object_NewNear(kDenseObjectListClass, cluster, 0);
  ObjectList_SetOwnsElements(list, false);
  CollectReinitializing(cluster, list);
  if (list_calls::Count(list) == 0) {
    Object_Destroy(list);
    list = iNoObjectsNeedReinitializeCalls;
  }
  record.SetNeedReinitializeCallsList(list.Value());
  return list;
}

// Holes -------------------------------------------------------------------------------------------

void ClearMakeActiveList() {
  if (!iMakeActiveList.IsNil()) Send(iMakeActiveList, kSetCountOperation, Arguments(0u));
}

uint32_t MakeValidOne(RAMReference object, void*) {
  DriveBusyCursor();
  if (ClassInstalled(object)) Send(object, kMakeValidOperation);
  return 0;
}

uint32_t MakePackageValid(RAMReference cluster, void*) {
  BlockCluster_Each(cluster, &MakeValidOne, nullptr);
  return 0;
}

// An object that asked for MakeActive may have gone while others were made
// valid: it is passed over.
void MakeActivePass() {
  IntrinsicIfEntered(system_services::kDontDirtyIntrinsic);
  if (!iMakeActiveList.IsNil()) {
    for (uint32_t i = 1; i <= list_calls::Count(iMakeActiveList); ++i) {
      DriveBusyCursor();
      const RAMReference object = list_calls::At(iMakeActiveList, i);
      if (Exists(object)) Send(object, kMakeActiveOperation);
    }
  }
  IntrinsicIfEntered(system_services::kDoDirtyIntrinsic);
  ClearMakeActiveList();
}

// Code globals and patches ------------------------------------------------------------------------

CodeHandler* HandlerOf(RAMReference package) {
  const RAMReference handler(CodePackageClusterRecord(Locator::Of(package).BlockPointer()).CodeHandler());
  return Exists(handler) ? HostCodeHandler(handler) : nullptr;
}

uint32_t FinalGlobals(RAMReference package, void*) {
  if (CodeHandler* handler = HandlerOf(package)) handler->InitializeGlobalsForFinalPatchPass();
  return 0;
}

void InstallPatches(RAMReference package, uint32_t listOffset) {
  const RAMReference list(ReadWordField(package, listOffset));
  if (list.IsNil()) return;
  for (uint32_t i = 1; i <= list_calls::Count(list); ++i) MethodPatch_InstallPatch(list_calls::At(list, i));
}

uint32_t ReplacementPass(RAMReference package, void*) {
  if (CodeHandler* handler = HandlerOf(package)) {
    handler->InitializeGlobalsForReplacementPatchPass();
    InstallPatches(package, PatchPackageClusterFields::replacementPatchListOffset);
  }
  return 0;
}

uint32_t AugmentationPass(RAMReference package, void*) {
  if (CodeHandler* handler = HandlerOf(package)) {
    handler->InitializeGlobalsForAugmentationPatchPass();
    InstallPatches(package, PatchPackageClusterFields::augmentationPatchListOffset);
  }
  return 0;
}

uint32_t StartClasses(RAMReference package, void*) {
  Send(package, kStartInitializingClassesOperation);
  return 0;
}

// The system's own classes heard ReinitializeClass in the high boot, while
// the scheduler was new (the post office makes its actor there): a second
// call would make a second one.
uint32_t ReinitializePackageClasses(RAMReference package, void*) {
  if (package != systemCluster) PackageCluster_ReinitializeClasses(package);
  return 0;
}

uint32_t ReinitializePackageInstances(RAMReference package, void*) {
  PackageCluster_ReinitializeInstances(package);
  return 0;
}

uint32_t ResetPackageClasses(RAMReference package, void*) {
  PackageCluster_ResetClasses(package);
  return 0;
}

}  // namespace

void PackageCluster_ReinitializeClasses(RAMReference cluster) { EachNonScriptClass(cluster, &ReinitializeOneClass); }

void PackageCluster_ResetClasses(RAMReference cluster) { EachNonScriptClass(cluster, &ResetOneClass); }

void PackageCluster_ReinitializeInstances(RAMReference cluster) {
  bool temporary = false;
  const RAMReference list = NeedReinitializeCalls(cluster, &temporary);
  if (list.IsNil()) return;
  for (uint32_t i = 1; i <= list_calls::Count(list); ++i) {
    DriveBusyCursor();
    const RAMReference object = list_calls::At(list, i);
    if (Exists(object)) Send(object, kReinitializeOperation);
  }
  if (temporary) Object_Destroy(list);
}

void PackageCluster_FixHolesInNewlyActivePackage(RAMReference cluster) {
  const FixingPackageHoles fixing;
  ClearMakeActiveList();
  MakePackageValid(cluster, nullptr);
  MakeActivePass();
}

void PackageCluster_FixHolesInAllActivePackages() {
  const FixingPackageHoles fixing;
  gMightBeOffscreenList = ObjectList_NewNonOwningList();
  ClearMakeActiveList();
  PackageCluster_EachActivePackage(kPackageClusterClass, &MakePackageValid, nullptr);
  IntrinsicIfEntered(system_services::kDirtyAllIntrinsic);
  if (Exists(iPowerDownScreenCache)) Object_Destroy(iPowerDownScreenCache);
  MakeActivePass();
}

namespace {

// Every code package's, active or not. A package whose activation failed
// keeps its handler until the restart without its code placed, so its
// globals cannot be reached: its globals are in no one's use, and its
// refusal must not refuse every package opened after it.
uint32_t FinalGlobalsOfAnyPackage(RAMReference package, void*) {
  if (PackageCluster_Active(package) || iCannotActivate.IsNil()) return FinalGlobals(package, nullptr);
  CatchException(iCannotActivate, [&] { FinalGlobals(package, nullptr); });
  return 0;
}

}  // namespace

void ReinitializeSpecialGlobalsOfCodePackages() {
  PackageCluster_EachPackage(kCodePackageClusterClass, &FinalGlobalsOfAnyPackage, nullptr);
}

void PackageCluster_ReinitializeAllActivePackages() {
  ++gRecord.reinitializations;
  if (!gFailure.IsNil()) Fail(gFailure);
  PackageCluster_EachActiveROMPackage(kPackageClusterClass, &StartClasses, nullptr);
  PackageCluster_EachActivePackage(kPatchPackageClusterClass, &StartClasses, nullptr);
  PackageCluster_EachActivePackage(kPatchPackageClusterClass, &ReplacementPass, nullptr);
  PackageCluster_EachActivePackage(kPatchPackageClusterClass, &AugmentationPass, nullptr);
  PackageCluster_EachActivePackage(kPatchPackageClusterClass, &FinalGlobals, nullptr);
  PackageCluster_EachActivePackageExceptPatchOrROMPackages(&StartClasses, nullptr);
  PackageCluster_EachActivePackage(kPackageClusterClass, &ReinitializePackageClasses, nullptr);
  PackageCluster_EachActivePackage(kPackageClusterClass, &ReinitializePackageInstances, nullptr);
  PackageCluster_FixHolesInAllActivePackages();
  PackageCluster_EachActivePackage(kPackageClusterClass, &ResetPackageClasses, nullptr);
}

std::u16string_view ReactivationFailureCharacters(ReactivationFailureText text) {
  switch (text) {
    case ReactivationFailureText::kOne:
      return u"The package \u2018/name/\u2019 was packed up. It was dependent on information from another package "
             u"that is no longer present and unpacked in your communicator.";
    case ReactivationFailureText::kMultiple:
      return u"Some packages were packed up. They were dependent on information from packages that are no longer "
             u"present and unpacked in your communicator.";
    case ReactivationFailureText::kPackupCausedOne:
      return u"The package \u2018/name/\u2019 was also packed up, most likely because it depended on information "
             u"from the first package.";
    case ReactivationFailureText::kPackupCausedPlural:
      break;
  }
  return u" Some other packages were also packed up, most likely because they depended on packages that are no "
         u"longer present and unpacked in your communicator.";
}

namespace {

uint32_t CollectFailedActivation(RAMReference package, void* parameters) {
  if (ReadByteField(package, PackageClusterFields::flagsOffset) & PackageClusterFields::kActivateFailed)
    static_cast<std::vector<RAMReference>*>(parameters)->push_back(package);
  return 0;
}

// The package stays packed up: no automatic activation, no failure noted.
void KeepPackedUp(RAMReference package) {
  RAMReference contents(ReadWordField(package, PackageClusterFields::packageContentsOffset));
  if (!contents.IsNil()) {
    constexpr uint32_t offset = 4 * PackageContentsFields::autoActivateField;
    WriteWordField(contents, offset, ReadWordField(contents, offset) & ~PackageContentsFields::kAutoActivateBit);
  }
  uint32_t flags = ReadByteField(package, PackageClusterFields::flagsOffset);
  WriteByteField(package, PackageClusterFields::flagsOffset, flags & ~uint32_t(PackageClusterFields::kActivateFailed));
}

void AppendMapped(RAMReference info, RAMReference text) {
  ObjectMethod(info.Value(), kAppendTextOperation, Arguments(text.Value()));
  ObjectMethod(iPackageActivationErrorsMapping.Value(), system_services::kMapTextOperation,
               Arguments(info.Value(), 0));
}

}  // namespace

void PackageCluster_ReportReactivationFailures() {
  ++gRecord.failureReports;
  std::vector<RAMReference> failed;
  PackageCluster_EachPackage(kPackageClusterClass, &CollectFailedActivation, &failed);
  if (failed.empty()) return;
  std::u16string names;
  for (RAMReference package : failed) {
    KeepPackedUp(package);
    if (!names.empty()) names.push_back(u'\n');
    names += TextCharacters(RAMReference(uint32_t(ObjectMethod(package.Value(), kNameOperation))));
  }
  ObjectMethod(iPackageActivationErrorsMapping.Value(), system_services::kReplaceLineOperation,
               Arguments(1, NewTextOfCharacters(names).Value()));
  const bool one = failed.size() == 1;
  if (!iJustPackedUp.IsNil() && list_calls::Search(iRebootActionItems, iJustPackedUp) != 0) {
    RAMReference info(uint32_t(ObjectMethod(iJustPackedUp.Value(), kInfoOperation)));
    AppendMapped(info, one ? iPackupCausedReactivationFailureText : iPackupCausedReactivationFailuresPlural);
    return;
  }
  RAMReference announcement = Object_CopyNear(iPackageProblemAnnouncement, iScreen);
  RAMReference info = NewTextOfCharacters(u"");
  ObjectMethod(announcement.Value(), system_services::kSetInfoOperation, Arguments(info.Value()));
  AppendMapped(info, one ? iOnePackageReactivationFailureText : iMultiplePackageReactivationFailuresText);
  // A boot without the list of its announcements has nobody to tell.
  if (!iRebootActionItems.IsNil()) list_calls::AddLast(iRebootActionItems, announcement);
}

bool PackageCluster_Active(RAMReference cluster) {
  if (cluster.IsNil()) return false;
  return (Record(cluster).PackageFlags() & (PackageClusterFields::kActive | PackageClusterFields::kActiveUncommitted)) !=
         0;
}

bool PackageCluster_AutoActivate(RAMReference cluster) {
  if (cluster.IsNil()) return false;
  const RAMReference contents(Record(cluster).PackageContents());
  return !contents.IsNil() &&
         (ReadWordField(contents, 4 * PackageContentsFields::autoActivateField) & PackageContentsFields::kAutoActivateBit) != 0;
}

PackageLayerRecord PackageLayerCalls() { return gRecord; }
void SetReinitializationFailure(RAMReference exception) { gFailure = exception; }

void ResetPackageLayerRecord() {
  gRecord = {};
  gFailure = nilObject;
}
