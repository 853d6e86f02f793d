#include "Underpinnings/Packages/PackageReinitialization.h"

#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"  // iRebootActionItems
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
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

void PackageCluster_ReinitializeAllActivePackages() {
  ++gRecord.reinitializations;
  if (!gFailure.IsNil()) Fail(gFailure);
  // The last pass, for the system package's own classes: each one that
  // has ResetClass arms its state of this boot (the clock's interrupts, the
  // touch queue). The passes over the other packages come with their
  // reinitialisation.
  ClassList_ResetEachSystemClass(systemClassCount);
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
