#include "Underpinnings/Packages/PackageContents.h"

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"  // iCannotFindIndex, kRemoveAtOperation
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"  // kInitOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Kernel/HasIndexing.h"  // kSearchOperation
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/SoftwarePackageContentsFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"  // PackageCluster_Active
#include "Runtime/System/SystemServices.h"  // iScreen, kCloseAllWindowsOperation
#include "Underpinnings/ObjectFramework/HasGoTo.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackagesWithStartupItems;
TAVEL_SYSTEM_GLOBAL constinit RAMReference beingInstalled;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainFolderTray;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotReinstall;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStartupItems;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStartupScenes;

namespace {

using F = PackageContentsFields;
using SoftwareFields = SoftwarePackageContentsFields;

constexpr uint32_t kWholeExtra = 0x7FFFFFFF;

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}

// The installation list; a damaged package's may name memory that holds no
// locator at all, which is refused before anything is sent to it.
RAMReference ListOf(RAMReference self) {
  const RAMReference list = ReadReferenceField(self, F::installationListOffset);
  if (!list.IsNil() && (!IsUsableReference(list) ||
                        !Board::AddressSpace::IsCommittedRange(Locator::Of(list).GetAddress(), Locator::size)))
    FailBadObjectFormat();
  return list;
}
uint32_t CountOf(RAMReference list) { return list.IsNil() ? 0 : Send(list, kCountOperation); }
RAMReference ElementAt(RAMReference list, uint32_t index) { return RAMReference(Send(list, kAtOperation, index)); }

void IndexWarning() {
  if (!iCannotFindIndex.IsNil()) Warn(iCannotFindIndex);
}

// Whether entry i lies within a list of `count` elements.
bool NamesEntry(uint32_t i, uint32_t count) { return i != 0 && uint64_t(2) * i <= count; }

// A receiver the entry owns: an object of class 44 itself, never an
// indexical that names one (an indexical belongs to the system).
bool IsOwnedReceiver(RAMReference receiver) {
  return Object_HasObject(receiver.Value()) && !Object_IsIndexical(receiver) &&
         Object_Implements(receiver, kOwnedInstallReceiverClass);
}

// Destroying is the cluster's removal until objects are destroyed for real.
void DestroyIfOwned(RAMReference receiver) {
  if (IsOwnedReceiver(receiver)) DestroyClusterObject(receiver);
}

// The next even position after `after` that holds the object: the
// installee of entry position / 2. Receiver positions are passed over.
uint32_t NextInstalleePosition(RAMReference list, RAMReference object, uint32_t after) {
  uint32_t position = after;
  while ((position = Send(list, kFindAfterOperation, object.Value(), position)) != 0)
    if (position % 2 == 0) return position;
  return 0;
}

// A RAM reference whose locator still holds an object.
bool IsLiveRAMReference(uint32_t word) {
  return IsUsableReference(word) && Locator::Of(RAMReference(word)).ShallowHasObject();
}

}  // namespace

uint32_t PackageContents_InstallEntryCount(RAMReference self) { return CountOf(ListOf(self)) / 2; }

void PackageContents_InstallEntryAt(RAMReference self, uint32_t i, uint32_t* installee, uint32_t* receiver) {
  RAMReference list = ListOf(self);
  bool inRange = NamesEntry(i, CountOf(list));
  if (installee != nullptr) *installee = inRange ? ElementAt(list, 2 * i).Value() : 0;
  if (receiver != nullptr) *receiver = inRange ? ElementAt(list, 2 * i - 1).Value() : 0;
}

void PackageContents_ReplaceInstallEntryAt(RAMReference self, uint32_t i, RAMReference installee,
                                           RAMReference receiver) {
  if (i == 0) {
    IndexWarning();
    return;
  }
  RAMReference list = ListOf(self);
  if (list.IsNil()) {
    list = Object_NewNear(kObjectListClass, self, 0);
    WriteReferenceField(self, F::installationListOffset, list);
  }
  if (2 * i - 1 <= CountOf(list)) {
    RAMReference replaced = ElementAt(list, 2 * i - 1);
    // Destroying the very receiver that is to be stored would leave the
    // entry naming nothing.
    if (replaced != receiver) DestroyIfOwned(replaced);
  }
  Send(list, kReplaceAtOperation, 2 * i - 1, receiver.Value());
  Send(list, kReplaceAtOperation, 2 * i, installee.Value());
}

void PackageContents_AddInstallEntry(RAMReference self, RAMReference installee, RAMReference receiver) {
  uint32_t next = Send(self, kInstallEntryCountOperation) + 1;
  Send(self, kReplaceInstallEntryAtOperation, next, installee.Value(), receiver.Value());
}

void PackageContents_RemoveInstallEntryAt(RAMReference self, uint32_t i) {
  RAMReference list = ListOf(self);
  if (!NamesEntry(i, CountOf(list))) {
    IndexWarning();
    return;
  }
  RAMReference receiver = ElementAt(list, 2 * i - 1);
  Send(list, kRemoveAtOperation, 2 * i);
  Send(list, kRemoveAtOperation, 2 * i - 1);
  DestroyIfOwned(receiver);
}

void PackageContents_RemoveInstallEntriesFor(RAMReference self, RAMReference object) {
  uint32_t position = 0;
  for (;;) {
    RAMReference list = ListOf(self);
    if (list.IsNil()) return;
    position = NextInstalleePosition(list, object, position);
    if (position == 0) return;
    Send(self, kRemoveInstallEntryAtOperation, position / 2);
    // The pair is gone: what followed it now starts there.
    position -= 2;
  }
}

void PackageContents_SetUpReinstallEntry(RAMReference self, RAMReference installee, RAMReference location) {
  if (installee == beingInstalled) return;
  RAMReference receiver = location.IsNil() ? nilObject : RAMReference(Send(location, kInstalledReceiverOperation));
  if (receiver.IsNil() && Object_Implements(installee, kCardClass)) receiver = iMainFolderTray;
  RAMReference list = ListOf(self);
  uint32_t first = list.IsNil() ? 0 : NextInstalleePosition(list, installee, 0);
  if (first == 0) {
    Send(self, kAddInstallEntryOperation, installee.Value(), receiver.Value());
    return;
  }
  if (ElementAt(list, first - 1) != receiver)
    Send(self, kReplaceInstallEntryAtOperation, first / 2, installee.Value(), receiver.Value());
  // One entry stays: every later one for the installee goes.
  uint32_t position = first;
  while ((position = NextInstalleePosition(ListOf(self), installee, position)) != 0) {
    Send(self, kRemoveInstallEntryAtOperation, position / 2);
    position -= 2;
  }
}

void PackageContents_CopyInstallReceiverFromOtherPackage(RAMReference self, RAMReference otherContents,
                                                         RAMReference installee, uint32_t i) {
  const RAMReference list = Object_HasObject(otherContents.Value()) ? ListOf(otherContents) : nilObject;
  if (!NamesEntry(i, CountOf(list))) {
    IndexWarning();
    return;
  }
  RAMReference receiver = ElementAt(list, 2 * i - 1);
  // Each entry owns its own receiver: the other package's stays with it.
  if (IsOwnedReceiver(receiver)) receiver = Object_CopyNear(receiver, self);
  Send(self, kAddInstallEntryOperation, installee.Value(), receiver.Value());
}

uint32_t PackageContents_SearchForInstallee(RAMReference self, RAMReference object) {
  RAMReference list = ListOf(self);
  return list.IsNil() ? 0 : NextInstalleePosition(list, object, 0) / 2;
}

RAMReference PackageContents_InstalleeList(RAMReference self) {
  RAMReference installees(uint32_t(Intrinsic(kNewEphemeralListIntrinsic)));
  RAMReference list = ListOf(self);
  uint32_t entries = CountOf(list) / 2;
  for (uint32_t i = 1; i <= entries; ++i) {
    uint32_t installee = ElementAt(list, 2 * i).Value();
    if (IsLiveRAMReference(installee)) Send(installees, kAddLastOperation, installee);
  }
  return installees;
}

void PackageContents_MakeValid(RAMReference self) {
  InheritedObjectMethod(kPackageContentsClass, self.Value(), kMakeValidOperation);
  for (uint32_t i = PackageContents_InstallEntryCount(self); i >= 1; --i) {
    uint32_t installee = 0;
    PackageContents_InstallEntryAt(self, i, &installee, nullptr);
    if (!IsLiveRAMReference(installee)) Send(self, kRemoveInstallEntryAtOperation, i);
  }
}

void PackageContents_Init(RAMReference self, const PackageContentsInitParameters* parameters) {
  InheritedObjectMethod(kPackageContentsClass, self.Value(), kInitOperation, Arguments(parameters));
  if (parameters == nullptr || parameters->templateContents == 0) return;
  RAMReference from(parameters->templateContents);
  WriteWordField(self, F::autoActivateOffset, ReadWordField(from, F::autoActivateOffset));
  WriteReferenceField(self, F::installationListOffset, ReadReferenceField(from, F::installationListOffset));
}

bool SoftwarePackageContents_DontDeactivate(RAMReference self) {
  RAMReference cluster = Object_ShallowCluster(self);
  return !cluster.IsNil() && (BlockClusterFields(cluster).Flags() & BlockClusterFields::kIsROMCluster) != 0;
}

void SoftwarePackageContents_Init(RAMReference self, const PackageContentsInitParameters* parameters) {
  InheritedObjectMethod(kSoftwarePackageContentsClass, self.Value(), kInitOperation, Arguments(parameters));
  if (parameters == nullptr || parameters->templateContents == 0) return;
  Send(self, kAppendExtraOperation, parameters->templateContents, 0u, kWholeExtra);
}

bool SoftwarePackageContents_CanGoTo(RAMReference self) {
  if (Object_HasObject(ReadWordField(self, SoftwareFields::startupItemOffset))) return true;
  if (Object_HasObject(ReadWordField(self, SoftwareFields::startupSceneOffset))) return true;
  return Object_HasObject(iPackagesWithStartupItems.Value()) &&
         Send(iPackagesWithStartupItems, kFindAfterOperation, self.Value(), 0u) != 0;
}

namespace {

// Position k of a start-up list, nil past its end or without the list.
RAMReference StartupAt(RAMReference list, uint32_t k) {
  return Object_HasObject(list.Value()) && k <= CountOf(list) ? ElementAt(list, k) : nilObject;
}

void SendIfThere(RAMReference object, OperationNumber operation) {
  if (!object.IsNil()) Send(object, operation);
}

}  // namespace

void SoftwarePackageContents_GoTo(RAMReference self) {
  RAMReference item = ReadReferenceField(self, SoftwareFields::startupItemOffset);
  RAMReference scene = ReadReferenceField(self, SoftwareFields::startupSceneOffset);
  if (item.IsNil() && scene.IsNil() && Object_HasObject(iPackagesWithStartupItems.Value())) {
    const uint32_t k = Send(iPackagesWithStartupItems, kFindAfterOperation, self.Value(), 0u);
    if (k != 0) {
      item = StartupAt(iStartupItems, k);
      scene = StartupAt(iStartupScenes, k);
    }
  }
  SendIfThere(iScreen, system_services::kCloseAllWindowsOperation);
  SendIfThere(scene, kGoToOfHasGoToOperation);
  SendIfThere(item, kGoToAndRevealOperation);
}

Address PackageContentsDateFieldsWithoutDispatching(RAMReference contents) { return PeekFlavor(contents); }

void SoftwarePackageContents_FixHolesInPackagesWithStartupItemsList() {
  if (!Object_HasObject(iPackagesWithStartupItems.Value())) return;
  for (uint32_t i = CountOf(iPackagesWithStartupItems); i >= 1; --i) {
    if (!ElementAt(iPackagesWithStartupItems, i).IsNil()) continue;
    for (RAMReference list : {iPackagesWithStartupItems, iStartupItems, iStartupScenes})
      if (Object_HasObject(list.Value()) && i <= CountOf(list)) Send(list, kRemoveAtOperation, i);
  }
}

void PackageContents_InstallEntryFor(RAMReference self, uint32_t i, RAMReference alreadyInstalled) {
  Intrinsic(kDriveBusyCursorIntrinsic);
  uint32_t installee = 0, receiver = 0;
  PackageContents_InstallEntryAt(self, i, &installee, &receiver);
  if (!Object_HasObject(installee)) return;
  if (!alreadyInstalled.IsNil() && Send(alreadyInstalled, kSearchOperation, installee) != 0) return;
  if (!PackageCluster_Active(Object_ShallowCluster(self))) return;
  beingInstalled = RAMReference(installee);
  const RAMReference failure = Try([&] {
    if (receiver != 0)
      Send(RAMReference(receiver), kInstallIntoOperation, installee);
    else
      Send(RAMReference(installee), kInstallSelfOperation);
  });
  beingInstalled = nilObject;
  if (!failure.IsNil()) Fail(failure);
}

void PackageContents_InstallAllEntries(RAMReference self, RAMReference alreadyInstalled) {
  for (uint32_t i = 1; i <= PackageContents_InstallEntryCount(self);) {
    // With the exception unbound nothing may be caught: a nil match would
    // catch every failure.
    if (iCannotReinstall.IsNil()) {
      PackageContents_InstallEntryFor(self, i++, alreadyInstalled);
      continue;
    }
    const RAMReference caught =
        CatchException(iCannotReinstall, [&] { PackageContents_InstallEntryFor(self, i, alreadyInstalled); });
    if (caught.IsNil())
      ++i;
    else
      PackageContents_RemoveInstallEntryAt(self, i);
  }
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const PackageContentsInitParameters* InitParameters(ArgumentWord word) {
  if (IsNoInitParameters(word)) return nullptr;
  return P<const PackageContentsInitParameters>(word);
}

const Routine kRoutines[] = {
    {PackageActivationCode(kSoftwarePackageContentsFixHolesSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SoftwarePackageContents_FixHolesInPackagesWithStartupItemsList();
       return 0;
     }},
    {PackageActivationCode(kPackageContentsInstallAllEntriesSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageContents_InstallAllEntries(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {PackageActivationCode(kPackageContentsInstallEntryForSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageContents_InstallEntryFor(Ref(self), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsAddInstallEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_AddInstallEntry(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsInstallEntryCountSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageContents_InstallEntryCount(Ref(s)); }},
    {PackageContentsCode(kPackageContentsInstallEntryAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_InstallEntryAt(Ref(s), W(a.words[0]), HostPointer<uint32_t*>(a.words[1]),
                                      HostPointer<uint32_t*>(a.words[2]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsRemoveInstallEntryAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_RemoveInstallEntryAt(Ref(s), W(a.words[0]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsRemoveInstallEntriesForSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_RemoveInstallEntriesFor(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsReplaceInstallEntryAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_ReplaceInstallEntryAt(Ref(s), W(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsSetUpReinstallEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_SetUpReinstallEntry(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kPackageContents_CopyInstallReceiverFromOtherPackage,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_CopyInstallReceiverFromOtherPackage(Ref(s), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsSearchForInstalleeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PackageContents_SearchForInstallee(Ref(s), Ref(a.words[0]));
     }},
    {PackageContentsCode(kPackageContentsInstalleeListSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageContents_InstalleeList(Ref(s)).Value(); }},
    {PackageContentsCode(kPackageContentsMakeValidSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PackageContents_MakeValid(Ref(s));
       return 0;
     }},
    {PackageContentsCode(kPackageContentsInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PackageContents_Init(Ref(s), InitParameters(a.words[0]));
       return 0;
     }},
    {PackageContentsCode(kSoftwarePackageContentsDontDeactivateSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoftwarePackageContents_DontDeactivate(Ref(s)); }},
    {PackageContentsCode(kSoftwarePackageContentsInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwarePackageContents_Init(Ref(s), InitParameters(a.words[0]));
       return 0;
     }},
    {PackageContentsCode(kSoftwarePackageContentsCanGoToSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoftwarePackageContents_CanGoTo(Ref(s)); }},
    {kSoftwarePackageContents_GoTo,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SoftwarePackageContents_GoTo(Ref(s));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"SoftwarePackageContents_FixHolesInPackagesWithStartupItemsList",
     PackageActivationCode(kSoftwarePackageContentsFixHolesSlot)},
    {"PackageContents_InstallAllEntries", PackageActivationCode(kPackageContentsInstallAllEntriesSlot)},
    {"PackageContents_InstallEntryFor", PackageActivationCode(kPackageContentsInstallEntryForSlot)},
    {"PackageContents_AddInstallEntry", PackageContentsCode(kPackageContentsAddInstallEntrySlot)},
    {"PackageContents_InstallEntryCount", PackageContentsCode(kPackageContentsInstallEntryCountSlot)},
    {"PackageContents_InstallEntryAt", PackageContentsCode(kPackageContentsInstallEntryAtSlot)},
    {"PackageContents_CanActivate", kObject_AnswerTrue},
    {"PackageContents_DontDeactivate", kObject_AnswerZero},
    {"PackageContents_RemoveInstallEntryAt", PackageContentsCode(kPackageContentsRemoveInstallEntryAtSlot)},
    {"PackageContents_RemoveInstallEntriesFor", PackageContentsCode(kPackageContentsRemoveInstallEntriesForSlot)},
    {"PackageContents_SetUpReinstallEntry", PackageContentsCode(kPackageContentsSetUpReinstallEntrySlot)},
    {"PackageContents_ReplaceInstallEntryAt", PackageContentsCode(kPackageContentsReplaceInstallEntryAtSlot)},
    {"PackageContents_Activating", kObject_DoNothing},
    {"PackageContents_Deactivating", kObject_DoNothing},
    {"PackageContents_CopyInstallReceiverFromOtherPackage", kPackageContents_CopyInstallReceiverFromOtherPackage},
    {"PackageContents_SearchForInstallee", PackageContentsCode(kPackageContentsSearchForInstalleeSlot)},
    {"PackageContents_InstalleeList", PackageContentsCode(kPackageContentsInstalleeListSlot)},
    {"PackageContents_MakeValid", PackageContentsCode(kPackageContentsMakeValidSlot)},
    {"PackageContents_Init", PackageContentsCode(kPackageContentsInitSlot)},
    {"SoftwarePackageContents_DontDeactivate", PackageContentsCode(kSoftwarePackageContentsDontDeactivateSlot)},
    {"SoftwarePackageContents_PackMessage", kObject_AnswerZero},
    {"SoftwarePackageContents_UnpackMessage", kObject_AnswerZero},
    {"SoftwarePackageContents_Init", PackageContentsCode(kSoftwarePackageContentsInitSlot)},
    {"SoftwarePackageContents_CanGoTo", PackageContentsCode(kSoftwarePackageContentsCanGoToSlot)},
    {"SoftwarePackageContents_GoTo", kSoftwarePackageContents_GoTo},
};

}  // namespace

void InstallPackageContentsRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
