// Code words of the routines that Underpinnings/Packages enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// The package export table's operations.
inline constexpr CodeWord kPackageExportTableFirst = SystemCode(2570);
// The position of a name is its code word: the three slots here give 2570, 2571 and 2572. A new
// slot goes at the end, since one put in the middle would renumber those after it. The enum is
// unscoped, so its names land directly in SystemRoutineCode, which is why each carries its class's
// name as a prefix.
enum PackageExportTableSlot : uint32_t {
  kPackageExportTableCreateHashEntriesListSlot,
  kPackageExportTableInitSlot,
  kPackageExportTableEachExportSlot,
};
// The typed parameter keeps a slot of another run from being added to this base by mistake: one
// unscoped enum does not convert to another. kPackageExportTableEachExportSlot, which is 2, gives
// 2570 + 2 = 2572.
constexpr CodeWord PackageExportTableCode(PackageExportTableSlot slot) {
  return kPackageExportTableFirst + uint32_t(slot);
}
// Start of a run whose last usable word is 2999. Moving it shifts every word PackageContentsCode
// makes, and the limit in the assertion below has to be worked out again.
inline constexpr CodeWord kPackageContentsFirst = SystemCode(2973);
// The fourteen slots take words 2973 to 2986 in the order written. Code that goes through
// PackageContentsCode follows a reordering, but a number stored or written out elsewhere would
// then mean another routine.
enum PackageContentsSlot : uint32_t {
  kPackageContentsAddInstallEntrySlot,
  kPackageContentsInstallEntryCountSlot,
  kPackageContentsInstallEntryAtSlot,
  kPackageContentsRemoveInstallEntryAtSlot,
  kPackageContentsRemoveInstallEntriesForSlot,
  kPackageContentsReplaceInstallEntryAtSlot,
  kPackageContentsSetUpReinstallEntrySlot,
  kPackageContentsSearchForInstalleeSlot,
  kPackageContentsInstalleeListSlot,
  kPackageContentsMakeValidSlot,
  kPackageContentsInitSlot,
  // The software package contents share the run with the plain contents, so these three follow
  // straight on as slots 11 to 13, words 2984 to 2986. A new plain contents slot therefore belongs
  // after them, not beside its own kind.
  kSoftwarePackageContentsDontDeactivateSlot,
  kSoftwarePackageContentsInitSlot,
  kSoftwarePackageContentsCanGoToSlot,
  // Not a routine: it equals the number of slots before it, 14 now, and has to stay last for the
  // assertion to measure the run.
  kPackageContentsSlotCount,
};
// The limit is 2999 - 2973 + 1 = 27 words, both ends included. With 14 used, 13 more slots fit
// before compilation stops here.
static_assert(kPackageContentsSlotCount <= 27, "the package contents' code words are 2973 to 2999");
// Adds without a range test. The count converts to the parameter's type as well, but passing it
// would give 2987, a word no slot names.
constexpr CodeWord PackageContentsCode(PackageContentsSlot slot) { return kPackageContentsFirst + uint32_t(slot); }
// Taking an install entry over from another package's contents.
inline constexpr CodeWord kPackageContents_CopyInstallReceiverFromOtherPackage = SystemCode(9400);
// The package clusters' creation steps (Underpinnings/Packages).
inline constexpr CodeWord kPackageCluster_FailCreatePackage = SystemCode(2412);
inline constexpr CodeWord kPackageCluster_EndCreatePackage = SystemCode(2413);
// The package cluster and the code package cluster have a word each for this step, so the two
// routines can be entered side by side. The same pairing returns below for PackageHasCode,
// StartInitializingClasses, ActivatePackage and PreflightPackage.
inline constexpr CodeWord kPackageCluster_ExtractDataFromTemporaryCluster = SystemCode(2414);
inline constexpr CodeWord kCodePackageCluster_ExtractDataFromTemporaryCluster = SystemCode(2415);
// Provisional code words.
inline constexpr CodeWord kCodePackageCluster_EachNonScriptClass = SystemCode(7930);
inline constexpr CodeWord kCodePackageCluster_UnlinkedClassInClusterByNumber = SystemCode(7931);
inline constexpr CodeWord kPackageCluster_PackageHasCode = SystemCode(8300);
inline constexpr CodeWord kCodePackageCluster_PackageHasCode = SystemCode(8301);
inline constexpr CodeWord kCodePackageCluster_GetDefinedComponentNumbers = SystemCode(8302);
inline constexpr CodeWord kCodeHandler_Init = SystemCode(8670);
inline constexpr CodeWord kCodeHandler_LockCode = SystemCode(8671);
inline constexpr CodeWord kCodeHandler_UnlockCode = SystemCode(8672);
inline constexpr CodeWord kCodeHandler_InitializeCodeGlobals = SystemCode(8673);
inline constexpr CodeWord kCodeHandler_EachPotentialObjectInCodeGlobals = SystemCode(8674);
inline constexpr CodeWord kPackageCluster_StartInitializingClasses = SystemCode(8675);
inline constexpr CodeWord kCodePackageCluster_StartInitializingClasses = SystemCode(8676);
// These two lie inside the 92xx numbers that the package cluster's own words use further down, so
// a word added there has to step over 9251 and 9252.
inline constexpr CodeWord kCodePackageCluster_ActivatePackage = SystemCode(9251);
inline constexpr CodeWord kCodePackageCluster_PreflightPackage = SystemCode(9252);
inline constexpr CodeWord kPackageCluster_Name = SystemCode(9215);
inline constexpr CodeWord kPackageCluster_SetName = SystemCode(9216);
inline constexpr CodeWord kPackageCluster_SubjectForLog = SystemCode(9217);
inline constexpr CodeWord kPackageCluster_Hidden = SystemCode(9218);
// Opening, packing up, destroying and reverting a package, then what the
// cluster answers for its contents and its package data.
inline constexpr CodeWord kPackageCluster_SetActive = SystemCode(9219);
inline constexpr CodeWord kPackageCluster_DestroySoon = SystemCode(9220);
inline constexpr CodeWord kPackageCluster_DeleteChangesSoon = SystemCode(9221);
inline constexpr CodeWord kPackageCluster_PreflightPackage = SystemCode(9222);
inline constexpr CodeWord kPackageCluster_InstallationList = SystemCode(9223);
inline constexpr CodeWord kPackageCluster_SearchForInstallee = SystemCode(9224);
inline constexpr CodeWord kPackageCluster_Acclimatize = SystemCode(9225);
inline constexpr CodeWord kPackageCluster_Acclimatized = SystemCode(9226);
inline constexpr CodeWord kPackageCluster_SetAcclimatized = SystemCode(9227);
inline constexpr CodeWord kPackageCluster_DateForLog = SystemCode(9228);
inline constexpr CodeWord kPackageCluster_TypeForLog = SystemCode(9229);
// The numbering steps from 9229 to 9231 here; the words in this stretch are written out one by
// one, so a gap shifts nothing after it.
inline constexpr CodeWord kPackageCluster_GoToVia = SystemCode(9231);
inline constexpr CodeWord kPackageCluster_CanGoTo = SystemCode(9232);
inline constexpr CodeWord kPackageCluster_GoTo = SystemCode(9233);
inline constexpr CodeWord kPackageCluster_Init = SystemCode(9234);
// The export, import and repair passes of an opening, as operations.
inline constexpr CodeWord kPackageCluster_UnsatisfiedImportCliqueNames = SystemCode(9235);
inline constexpr CodeWord kPackageCluster_AddExportsToMainDynamicInterchangeTable = SystemCode(9236);
inline constexpr CodeWord kPackageCluster_CheckForExportConflicts = SystemCode(9237);
inline constexpr CodeWord kPackageCluster_CheckForUnsatisfiedImports = SystemCode(9238);
inline constexpr CodeWord kPackageCluster_EachPackageExport = SystemCode(9239);
// Another step, from 9239 to 9245. Unlike the slot runs, these single words have no assertion over
// them, so a new one must be compared by hand with the numbers already given out.
inline constexpr CodeWord kPackageCluster_FixHolesInNewlyActivePackage = SystemCode(9245);
inline constexpr CodeWord kPackageCluster_ReinitializeInstances = SystemCode(9246);
inline constexpr CodeWord kPackageCluster_ResolveImaginaryComponentNumbers = SystemCode(9247);
inline constexpr CodeWord kSoftwarePackageContents_GoTo = SystemCode(9248);
// The package walks and the passes over a package's items, as the image
// reaches them.
inline constexpr CodeWord kPackageCluster_EachPackage = SystemCode(9249);
// The walks go on at 9354, not 9250, apart from EachPackage, which keeps 9249.
inline constexpr CodeWord kPackageCluster_EachActivePackage = SystemCode(9354);
inline constexpr CodeWord kPackageCluster_EachPackageWithSourceOnVolume = SystemCode(9355);
inline constexpr CodeWord kPackageCluster_CollectAccessibleItems = SystemCode(9356);
inline constexpr CodeWord kPackageCluster_FixHolesInAllActivePackages = SystemCode(9357);
// The persistent cluster's commit, abort and delete, then the package's
// activity bits.
inline constexpr CodeWord kPackageCluster_FinishAbortingChanges = SystemCode(9196);
inline constexpr CodeWord kPackageCluster_FinishDeletingChanges = SystemCode(9197);
inline constexpr CodeWord kPackageCluster_CommitChanges = SystemCode(9198);
// The package clusters' activity and the walks and intrinsics beside it,
// then reboot prevention's (Underpinnings/Packages enters them).
inline constexpr CodeWord kPackageActivityFirst = SystemCode(6950);
// Twenty-eight slots, words 6950 to 6977. Some names come close to single words above:
// kPackageClusterCommitChangesSlot gives 6951, while kPackageCluster_CommitChanges is 9198. They
// are different code words and cannot stand in for each other.
enum PackageActivitySlot : uint32_t {
  kPackageClusterActiveSlot,
  kPackageClusterCommitChangesSlot,
  kPackageClusterFinishAbortingChangesSlot,
  kPackageClusterFinishDeletingChangesSlot,
  kPackageClusterOutOfMemoryDeactivateSlot,
  kPackageClusterDontDeactivateSlot,
  kPackageClusterIsROMPackageSlot,
  kPackageClusterInternalPackageNameSlot,
  kCanPreventRebootCanRebootSlot,
  kCanPreventRebootRegisterSlot,
  kCanPreventRebootUnRegisterSlot,
  kCanPreventRebootReinitializeSlot,
  kCanPreventRebootCopyingSlot,
  kCanPreventRebootInitSlot,
  kCanPreventRebootFinalizeSlot,
  kCanPreventRebootSystemCanRebootSlot,
  kCanInstallSelfInstallSelfSlot,
  kCanInstallSelfInstallSelfIntoWithFallbackSlot,
  kInstallSpecifierInstallSelfSlot,
  kInstallationQueueInstallIntoSlot,
  kInstallationQueueMakeValidSlot,
  kInstallationQueuePerformPendingInstallsSlot,
  kIndexicalInstallerInstallIntoSlot,
  kIndexicalInstallerInstallIndexicalSlot,
  kIndexicalInstallerInstallMultipleIndexicalsSlot,
  kIndexicalInstallerMakeValidSlot,
  kPackageClusterReinitializeAllActivePackagesSlot,
  kPackageClusterReportReactivationFailuresSlot,
  kPackageActivitySlotCount,
};
// 7049 - 6950 + 1 = 100 words, of which 28 are taken, so 72 slots can still be added before the
// count.
static_assert(kPackageActivitySlotCount <= 100, "the package activity's code words are 6950 to 7049");
constexpr CodeWord PackageActivityCode(PackageActivitySlot slot) { return kPackageActivityFirst + uint32_t(slot); }
// Package activation and the installers beside it (Underpinnings/Packages
// enters them).
inline constexpr CodeWord kPackageActivationFirst = SystemCode(7700);
// Five slots, words 7700 to 7704. The run mixes several classes, so a slot's place says nothing
// about its class.
enum PackageActivationSlot : uint32_t {
  kClassNumberInstallerInstallSelfSlot,
  kPackageClusterBeginCreatePackageSlot,
  kPackageContentsInstallAllEntriesSlot,
  kPackageContentsInstallEntryForSlot,
  kSoftwarePackageContentsFixHolesSlot,
  kPackageActivationSlotCount,
};
// The run holds 50 words, 7700 to 7749, and 45 are still free.
static_assert(kPackageActivationSlotCount <= 50, "package activation's code words are 7700 to 7749");
constexpr CodeWord PackageActivationCode(PackageActivationSlot slot) {
  return kPackageActivationFirst + uint32_t(slot);
}
// PackageCluster's ActivatePackage (Underpinnings/Packages enters it).
inline constexpr CodeWord kPackageCluster_ActivatePackage = SystemCode(8250);
}  // namespace SystemRoutineCode
