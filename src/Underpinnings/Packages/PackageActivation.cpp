#include "Underpinnings/Packages/PackageActivation.h"

#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"  // kAcclimatizeOperation
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"  // IntrinsicIfEntered
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/UnattachedReferences.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageAccessibleItems.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Packages/PackageExports.h"
#include "Underpinnings/Packages/PackageImports.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageResolution.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageActivationErrorsMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageExportConflictsMessages;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBadPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageProblemAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageImportMissingText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMissingSoftImportsText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMissingOneSoftImportText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMissingSoftImportsAlsoText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOpenPackageChoices;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iConfirmationWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iConfirmSound;

namespace {

using namespace system_services;
using F = PackageClusterFields;

PackageClusterRecord Record(RAMReference cluster) { return PackageClusterRecord(Locator::Of(cluster).BlockPointer()); }

RAMReference ContentsOf(RAMReference cluster) { return RAMReference(Record(cluster).PackageContents()); }

void ChangePackageFlags(RAMReference cluster, uint8_t set, uint8_t clear) {
  PackageClusterRecord record = Record(cluster);
  record.SetPackageFlags(uint8_t((record.PackageFlags() | set) & ~clear));
}

void ChangeClusterFlags(RAMReference cluster, uint8_t set, uint8_t clear) {
  BlockClusterFields fields(cluster);
  fields.SetFlags(uint8_t((fields.Flags() | set) & ~clear));
}

void SetAutoActivate(RAMReference cluster, bool flag) {
  const RAMReference contents = ContentsOf(cluster);
  if (contents.IsNil()) return;
  constexpr uint32_t offset = 4 * PackageContentsFields::autoActivateField;
  const uint32_t word = ReadWordField(contents, offset);
  WriteWordField(contents, offset,
                 flag ? word | PackageContentsFields::kAutoActivateBit : word & ~PackageContentsFields::kAutoActivateBit);
}

void DestroyIfAny(RAMReference object) {
  if (!object.IsNil()) Object_Destroy(object);
}

// The packages whose opening waits for the user's answer to the question
// about information that depends on missing packages. The confirmation
// window sends ActivatePackage when the user says yes, mostly long after
// SetActive has returned; the opening it confirms is the user's choice as
// much as one SetActive completes, so it keeps autoActivate as well. A
// system global: a restart forgets the questions with the list.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gPackagesAskedToOpen;

void NoteAskedToOpen(RAMReference package) {
  if (gPackagesAskedToOpen.IsNil() || !Object_HasObject(gPackagesAskedToOpen.Value()))
    gPackagesAskedToOpen = ObjectList_NewNonOwningList();
  if (list_calls::Search(gPackagesAskedToOpen, package) == 0) list_calls::AddLast(gPackagesAskedToOpen, package);
}

// Whether the package's opening was asked about; the question is answered.
bool TakeAskedToOpen(RAMReference package) {
  if (gPackagesAskedToOpen.IsNil() || !Object_HasObject(gPackagesAskedToOpen.Value())) return false;
  const uint32_t position = list_calls::Search(gPackagesAskedToOpen, package);
  if (position == 0) return false;
  list_calls::RemoveAt(gPackagesAskedToOpen, position);
  return true;
}

// Acclimatizing ----------------------------------------------------------------------------------

uint32_t AcclimatizeOne(RAMReference object, void*) {
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  ObjectMethod(object.Value(), kAcclimatizeOperation);
  return 0;
}

// Every object of the package hears Acclimatize once, at its first
// activation after it was read (or after the package's own Acclimatize
// asked for it again).
void AcclimatizeOnce(RAMReference cluster) {
  if (Record(cluster).PackageData() == 0 || PackageCluster_Acclimatized(cluster)) return;
  BlockCluster_Each(cluster, &AcclimatizeOne, nullptr);
  PackageCluster_SetAcclimatized(cluster, true);
}

// The contents' part: they may refuse, then they hear that they open and
// install their entries. A package without contents has nothing to refuse
// or install.
void OpenContents(RAMReference cluster) {
  const RAMReference contents = ContentsOf(cluster);
  if (contents.IsNil()) return;
  if (ObjectMethod(contents.Value(), kCanActivateOperation) == 0) Fail(iCannotActivate);
  ObjectMethod(contents.Value(), kActivatingOperation);
  if (PackageContents_InstallEntryCount(contents) == 0) return;
  const RAMReference alreadyInstalled = ObjectList_NewNonOwningList();
  PackageCluster_CollectAccessibleItems(cluster, alreadyInstalled);
  PackageContents_InstallAllEntries(contents, alreadyInstalled);
  Object_Destroy(alreadyInstalled);
}

// The package's part of the passes every boot runs over all active
// packages, for it alone, then its contents' part.
void RunStartUpPasses(RAMReference cluster) {
  ObjectMethod(cluster.Value(), kStartInitializingClassesOperation);
  PackageCluster_ReinitializeClasses(cluster);
  PackageCluster_ReinitializeInstances(cluster);
  PackageCluster_FixHolesInNewlyActivePackage(cluster);
  PackageCluster_ResetClasses(cluster);
  AcclimatizeOnce(cluster);
  OpenContents(cluster);
}

// The user dialogs ------------------------------------------------------------------------------

RAMReference ActivationText(RAMReference indexical, PackageActivationText text) {
  return BoundTextOr(indexical, PackageActivationCharacters(text));
}

RAMReference NameOf(RAMReference package) { return RAMReference(uint32_t(ObjectMethod(package.Value(), kNameOperation))); }

void SetMapped(uint32_t line, RAMReference text) {
  if (!iPackageActivationErrorsMapping.IsNil())
    ObjectMethod(iPackageActivationErrorsMapping.Value(), kReplaceLineOperation, Arguments(line, text.Value()));
}

// A copy of the text with the mapping's names filled in.
RAMReference MappedCopy(RAMReference text) {
  const RAMReference copy = CopyOfText(text);
  if (!copy.IsNil() && !iPackageActivationErrorsMapping.IsNil())
    ObjectMethod(iPackageActivationErrorsMapping.Value(), kMapTextOperation, Arguments(copy.Value(), 0u));
  return copy;
}

// The problem announcement, copied near the screen, shows the information.
void AnnounceProblem(RAMReference information) {
  if (iPackageProblemAnnouncement.IsNil()) return;
  const RAMReference announcement(
      uint32_t(Intrinsic(kCopyNearIntrinsic, iPackageProblemAnnouncement.Value(), Arguments(iScreen.Value()))));
  ObjectMethod(announcement.Value(), kSetInfoOperation, Arguments(information.Value()));
  ObjectMethod(announcement.Value(), kAnnounceOperation);
}

bool NamesSimilar(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Intrinsic(kIsTextSimilarIntrinsic, a.Value(), Arguments(b.Value())) != 0;
}

// The conflict message that fits: one package (element 2 when it has a
// name like this one's, as a second copy would), two packages, or more.
RAMReference ConflictMessage(RAMReference package, RAMReference conflicts) {
  const uint32_t count = list_calls::Count(conflicts);
  const RAMReference first = NameOf(list_calls::At(conflicts, 1));
  SetMapped(kMappedFirstConflict, first);
  uint32_t element = 4;
  if (count == 1) {
    element = NamesSimilar(first, NameOf(package)) ? 2 : 1;
  } else if (count == 2) {
    element = 3;
    SetMapped(kMappedSecondConflict, NameOf(list_calls::At(conflicts, 2)));
  }
  const RAMReference message =
      iPackageExportConflictsMessages.IsNil()
          ? ActivationText(nilObject, PackageActivationText(uint32_t(PackageActivationText::kConflictWithOne) + element - 1))
          : list_calls::At(iPackageExportConflictsMessages, element);
  return MappedCopy(message);
}

void AppendText(RAMReference text, RAMReference more) {
  if (!more.IsNil()) ObjectMethod(text.Value(), kAppendTextOperation, Arguments(more.Value()));
}

// Conflicts, then the messages of the imports that keep the package
// closed, then a word on the information that would be lost as well.
void AnnounceProblems(RAMReference package, RAMReference conflicts, RAMReference unsatisfied,
                      RAMReference missingPackages) {
  SetMapped(kMappedPackageName, NameOf(package));
  const RAMReference information = NewTextOfCharacters(u"");
  if (!conflicts.IsNil()) AppendText(information, ConflictMessage(package, conflicts));
  if (!unsatisfied.IsNil()) {
    if (!TextHasCharacters(information))
      AppendText(information, MappedCopy(ActivationText(iPackageImportMissingText, PackageActivationText::kImportMissing)));
    for (uint32_t i = 1; i <= list_calls::Count(unsatisfied); ++i) AppendText(information, list_calls::At(unsatisfied, i));
  }
  if (!missingPackages.IsNil())
    AppendText(information, ActivationText(iMissingSoftImportsAlsoText, PackageActivationText::kMissingSoftImportsAlso));
  AnnounceProblem(information);
}

RAMReference Logo(RAMReference package) {
  const RAMReference contents = ContentsOf(package);
  if (contents.IsNil() || !Object_Implements(contents, kSoftwarePackageContentsClass)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(contents.Value(), kLogoOperation)));
}

// Only information that depends on absent packages stands in the way: the
// user may open the package and lose it.
void AskToDeleteWhatDependsOnMissingPackages(RAMReference package, RAMReference missingPackages) {
  const std::u16string names = TextCharacters(missingPackages);
  RAMReference message;
  if (names.find(u'\n') == std::u16string::npos) {
    SetMapped(kMappedFirstConflict, missingPackages);
    message = CopyOfText(ActivationText(iMissingOneSoftImportText, PackageActivationText::kMissingOneSoftImport));
  } else {
    message = CopyOfText(ActivationText(iMissingSoftImportsText, PackageActivationText::kMissingSoftImports));
    AppendText(message, missingPackages);
  }
  SetMapped(kMappedPackageName, NameOf(package));
  if (!iPackageActivationErrorsMapping.IsNil())
    ObjectMethod(iPackageActivationErrorsMapping.Value(), kMapTextOperation, Arguments(message.Value(), 0u));
  if (iConfirmationWindow.IsNil()) return;
  // Noted before asking: the window may confirm inside the question.
  NoteAskedToOpen(package);
  ObjectMethod(iConfirmationWindow.Value(), kPerformWithConfirmationFancyOperation,
               Arguments(message.Value(), package.Value(), kActivatePackageOperation.Value(), iConfirmSound.Value(),
                         Logo(package).Value(),
                         ActivationText(iOpenPackageChoices, PackageActivationText::kOpenPackageChoices).Value(), 1u));
}

void AnnounceBadPackage(RAMReference package) {
  SetMapped(kMappedPackageName, NameOf(package));
  AnnounceProblem(MappedCopy(ActivationText(iBadPackage, PackageActivationText::kBadPackage)));
}

// Packing up ------------------------------------------------------------------------------------

// ROM packages and those that refuse stay open.
bool PackUp(RAMReference cluster) {
  if (PackageCluster_IsROMPackage(cluster) || PackageCluster_DontDeactivate(cluster)) return false;
  const RAMReference contents = ContentsOf(cluster);
  if (!contents.IsNil()) ObjectMethod(contents.Value(), kDeactivatingOperation);
  ChangePackageFlags(cluster, 0, F::kActive | F::kActiveUncommitted);
  RestartSoon();
  return true;
}

// Opening as the user asks for it: true when the package opened. Both
// steps are sent, so that a code package judges its code first.
bool Open(RAMReference cluster) {
  const auto open = [&] {
    if (ObjectMethod(cluster.Value(), kPreflightPackageOperation, Arguments(1)) != 0)
      ObjectMethod(cluster.Value(), kActivatePackageOperation);
  };
  // While iCannotActivate is unbound a frame for it would catch every
  // failure: then nothing is caught.
  if (iCannotActivate.IsNil()) {
    open();
  } else if (!CatchException(iCannotActivate, open).IsNil()) {
    AnnounceBadPackage(cluster);
    return false;
  }
  return PackageCluster_Active(cluster);
}

}  // namespace

void PackageCluster_ActivatePackage(RAMReference cluster) {
  if (cluster.IsNil() || PackageCluster_Active(cluster)) return;
  const RAMReference conflicts = PackageCluster_CheckForExportConflicts(cluster);
  const RAMReference unsatisfied = PackageCluster_CheckForUnsatisfiedImports(cluster, nullptr);
  DestroyIfAny(conflicts);
  DestroyIfAny(unsatisfied);
  if (!conflicts.IsNil() || !unsatisfied.IsNil()) Fail(iCannotActivate);
  PackageCluster_ResolveImaginaryComponentNumbers(cluster, true);
  if (!BlockCluster_TargetHeap(cluster).IsNil())
    ObjectMethod(cluster.Value(), kCleanReferencesToUnattachedObjectsOperation);
  PackageCluster_AddExportsToMainDynamicInterchangeTable(cluster);
  ReinitializeSpecialGlobalsOfCodePackages();
  ChangePackageFlags(cluster, F::kActiveUncommitted, 0);
  const RAMReference failure = Try([&] { RunStartUpPasses(cluster); });
  if (failure.IsNil()) {
    if (TakeAskedToOpen(cluster)) SetAutoActivate(cluster, true);
    return;
  }
  // What was entered for the package leaves the running system with the
  // restart.
  ChangePackageFlags(cluster, 0, F::kActiveUncommitted);
  RestartSoon();
  Fail(failure);
}

bool PackageCluster_PreflightPackage(RAMReference cluster, bool interactive) {
  const RAMReference conflicts = PackageCluster_CheckForExportConflicts(cluster);
  RAMReference missingPackages;
  const RAMReference unsatisfied = PackageCluster_CheckForUnsatisfiedImports(cluster, &missingPackages);
  if (conflicts.IsNil() && unsatisfied.IsNil() && missingPackages.IsNil()) return true;
  if (interactive) {
    if (conflicts.IsNil() && unsatisfied.IsNil())
      AskToDeleteWhatDependsOnMissingPackages(cluster, missingPackages);
    else
      AnnounceProblems(cluster, conflicts, unsatisfied, missingPackages);
  }
  DestroyIfAny(conflicts);
  DestroyIfAny(unsatisfied);
  DestroyIfAny(missingPackages);
  return false;
}

void PackageCluster_SetActive(RAMReference cluster, bool flag) {
  if (cluster.IsNil() || PackageCluster_Active(cluster) == flag) return;
  if (flag) {
    IntrinsicIfEntered(kDriveBusyCursorNowIntrinsic);
    if (!Open(cluster)) return;
  } else if (!PackUp(cluster)) {
    return;
  }
  SetAutoActivate(cluster, flag);
}

void PackageCluster_DestroySoon(RAMReference cluster) {
  if (cluster.IsNil() || PackageCluster_IsROMPackage(cluster)) return;
  PackageCluster_SetActive(cluster, false);
  ChangeClusterFlags(cluster, 0, BlockClusterFields::kKeepAfterCommit);
  RestartSoon();
}

namespace {

// The system never unlocks a package's code, so a host library stays
// loaded over the restart and the host keeps its module for the package's
// name: the package's handler forgets it, so that the reverted package's
// next activation loads the library again. Only a handler this boot made
// has a host half (one of an earlier boot loaded nothing in this one), and
// the field may name another package's handler by now.
void ForgetLoadedCode(RAMReference cluster) {
  if (!Object_Implements(cluster, kCodePackageClusterClass)) return;
  CodeHandler* host = HostCodeHandler(ReadReferenceField(cluster, CodePackageClusterFields::codeHandlerOffset));
  if (host != nullptr && host->CodePackage() == cluster) host->ResetDLL();
}

}  // namespace

void PackageCluster_DeleteChangesSoon(RAMReference cluster) {
  if (cluster.IsNil()) return;
  PackageCluster_SetActive(cluster, false);
  ChangeClusterFlags(cluster, BlockClusterFields::kDeleteChanges, 0);
  ForgetLoadedCode(cluster);
  RestartSoon();
}

std::u16string_view PackageActivationCharacters(PackageActivationText text) {
  switch (text) {
    case PackageActivationText::kConflictWithOne:
      return u"The package \u2018/name/\u2019 cannot be opened, because its contents conflict with the contents of "
             u"\u2018/conflict1/.\u2019";
    case PackageActivationText::kConflictWithSimilar:
      return u"The package \u2018/name/\u2019 cannot be opened, because its contents conflict with another package "
             u"named \u2018/conflict1/.\u2019 You cannot have two copies of this package open at the same time.";
    case PackageActivationText::kConflictWithTwo:
      return u"The package \u2018/name/\u2019 cannot be opened, because its contents conflict with the contents of "
             u"\u2018/conflict1/\u2019 and \u2018/conflict2/.\u2019";
    case PackageActivationText::kConflictWithSeveral:
      return u"The package \u2018/name/\u2019 cannot be opened, because its contents conflict with several packages "
             u"that are already open.";
    case PackageActivationText::kImportMissing:
      return u"The package \u2018/name/\u2019 cannot be opened.";
    case PackageActivationText::kMissingSoftImports:
      return u"The package \u2018/name/\u2019 contains information that depends on other packages. These packages "
             u"need to be present and unpacked in your communicator. Opening \u2018/name/\u2019 now will permanently "
             u"delete the information that depends on other packages. The missing packages are:\n";
    case PackageActivationText::kMissingOneSoftImport:
      return u"The package \u2018/name/\u2019 contains information that depends on the package \u2018/conflict1/."
             u"\u2019 This package needs to be present and unpacked in your communicator. Opening \u2018/name/\u2019 "
             u"now will permanently delete the information that depends on \u2018/conflict1/.\u2019";
    case PackageActivationText::kMissingSoftImportsAlso:
      return u"In addition, this package contains items that depend on information from other missing packages, but "
             u"this information is not required.";
    case PackageActivationText::kOpenPackageChoices:
      return u"delete\ncancel\n";
    case PackageActivationText::kBadPackage:
      break;
  }
  return u"The package \u2018/name/\u2019 cannot be opened, because it is damaged or is not a valid Orvik Tavel "
         u"package.";
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using namespace SystemRoutineCode;

// The unsatisfied imports' messages, and the missing packages' names into
// the word the caller gives (none asked for without one).
ArgumentWord CheckForUnsatisfiedImports(ArgumentWord self, ArgumentWord namesOut) {
  uint32_t* const out = HostPointer<uint32_t*>(namesOut);
  RAMReference names;
  const RAMReference messages = PackageCluster_CheckForUnsatisfiedImports(Ref(self), out == nullptr ? nullptr : &names);
  if (out != nullptr) *out = names.Value();
  return messages.Value();
}

// The passes of an opening, which the activation also calls directly.
const native_routine_table::Routine kPassRoutines[] = {
    {kPackageCluster_UnsatisfiedImportCliqueNames,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageCluster_UnsatisfiedImportCliqueNames(Ref(self), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {kPackageCluster_AddExportsToMainDynamicInterchangeTable,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_AddExportsToMainDynamicInterchangeTable(Ref(self));
       return 0;
     }},
    {kPackageCluster_CheckForExportConflicts,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_CheckForExportConflicts(Ref(self)).Value(); }},
    {kPackageCluster_CheckForUnsatisfiedImports,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return CheckForUnsatisfiedImports(self, a.words[0]); }},
    {kPackageCluster_EachPackageExport,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return EachPackageExport(Ref(self), HostPointer<PackageExportFunction>(a.words[0]), HostPointer<void*>(a.words[1]));
     }},
    {kPackageCluster_FixHolesInNewlyActivePackage,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_FixHolesInNewlyActivePackage(Ref(self));
       return 0;
     }},
    {kPackageCluster_ReinitializeInstances,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_ReinitializeInstances(Ref(self));
       return 0;
     }},
    {kPackageCluster_ResolveImaginaryComponentNumbers,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PackageCluster_ResolveImaginaryComponentNumbers(Ref(self), a.words[0] != 0);
     }},
};
const native_routine_table::RoutineName kPassRoutineNames[] = {
    {"PackageCluster_UnsatisfiedImportCliqueNames", kPackageCluster_UnsatisfiedImportCliqueNames},
    {"PackageCluster_AddExportsToMainDynamicInterchangeTable", kPackageCluster_AddExportsToMainDynamicInterchangeTable},
    {"PackageCluster_CheckForExportConflicts", kPackageCluster_CheckForExportConflicts},
    {"PackageCluster_CheckForUnsatisfiedImports", kPackageCluster_CheckForUnsatisfiedImports},
    {"PackageCluster_EachPackageExport", kPackageCluster_EachPackageExport},
    {"PackageCluster_FixHolesInNewlyActivePackage", kPackageCluster_FixHolesInNewlyActivePackage},
    {"PackageCluster_ReinitializeInstances", kPackageCluster_ReinitializeInstances},
    {"PackageCluster_ResolveImaginaryComponentNumbers", kPackageCluster_ResolveImaginaryComponentNumbers},
};

// The walks answer to the class they are sent to: a code package class
// walks only its own kind.
const native_routine_table::Routine kWalkRoutines[] = {
    {kPackageCluster_EachPackage,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PackageCluster_EachPackage(ClassNumber(uint32_t(self)), HostPointer<ClusterObjectFunction>(a.words[0]),
                                         HostPointer<void*>(a.words[1]));
     }},
    {kPackageCluster_EachActivePackage,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PackageCluster_EachActivePackage(ClassNumber(uint32_t(self)),
                                               HostPointer<ClusterObjectFunction>(a.words[0]),
                                               HostPointer<void*>(a.words[1]));
     }},
    {kPackageCluster_EachPackageWithSourceOnVolume,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PackageCluster_EachPackageWithSourceOnVolume(ClassNumber(uint32_t(self)), Ref(a.words[0]),
                                                           HostPointer<ClusterObjectFunction>(a.words[1]),
                                                           HostPointer<void*>(a.words[2]));
     }},
    {kPackageCluster_CollectAccessibleItems,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageCluster_CollectAccessibleItems(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kPackageCluster_FixHolesInAllActivePackages,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PackageCluster_FixHolesInAllActivePackages();
       return 0;
     }},
};
const native_routine_table::RoutineName kWalkRoutineNames[] = {
    {"PackageCluster_EachPackage", kPackageCluster_EachPackage},
    {"PackageCluster_EachActivePackage", kPackageCluster_EachActivePackage},
    {"PackageCluster_EachPackageWithSourceOnVolume", kPackageCluster_EachPackageWithSourceOnVolume},
    {"PackageCluster_CollectAccessibleItems", kPackageCluster_CollectAccessibleItems},
    {"PackageCluster_FixHolesInAllActivePackages", kPackageCluster_FixHolesInAllActivePackages},
};

}  // namespace

void InstallPackageActivationRoutines() {
  static const native_routine_table::Routine routines[] = {
      {kPackageCluster_ActivatePackage,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         PackageCluster_ActivatePackage(Ref(self));
         return 0;
       }},
      {kPackageCluster_SetActive,
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         PackageCluster_SetActive(Ref(self), a.words[0] != 0);
         return 0;
       }},
      {kPackageCluster_DestroySoon,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         PackageCluster_DestroySoon(Ref(self));
         return 0;
       }},
      {kPackageCluster_DeleteChangesSoon,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         PackageCluster_DeleteChangesSoon(Ref(self));
         return 0;
       }},
      {kPackageCluster_PreflightPackage,
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         return PackageCluster_PreflightPackage(Ref(self), a.words[0] != 0);
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  static const native_routine_table::RoutineName names[] = {
      {"PackageCluster_ActivatePackage", kPackageCluster_ActivatePackage},
      {"PackageCluster_SetActive", kPackageCluster_SetActive},
      {"PackageCluster_DestroySoon", kPackageCluster_DestroySoon},
      {"PackageCluster_DeleteChangesSoon", kPackageCluster_DeleteChangesSoon},
      {"PackageCluster_PreflightPackage", kPackageCluster_PreflightPackage},
  };
  native_routine_table::RegisterRoutineNames(names);
  native_routine_table::RegisterSystemRoutines(kPassRoutines);
  native_routine_table::RegisterRoutineNames(kPassRoutineNames);
  native_routine_table::RegisterSystemRoutines(kWalkRoutines);
  native_routine_table::RegisterRoutineNames(kWalkRoutineNames);
}
