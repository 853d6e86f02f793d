// The contents of a package (PackageContents, class 444): the object of a
// package cluster that says what the package is to the rest of the system:
// its dates (the four words of HasDate, 540), whether it is opened
// automatically, and its install entries. DataPackageContents (541) is the
// plain kind a package gets when nothing else was chosen; software packages
// (SoftwarePackageContents, 267) add what the storeroom shows; a device
// backup (BackupPackageContents, 1132) adds its stream. The word layouts are
// in PackageContentsFields.h.
//
// Install entries live in one object list, made near the contents on the
// first entry: entry i is the pair of elements 2i - 1 (the receiver the
// installee goes into, nil for an installee that installs itself) and 2i
// (the installee). A receiver is either an indexical, which the entry only
// names, or an instance of class 44 that the entry owns: that one is
// destroyed when its entry is removed or replaced.
//
// An object counts as an installee only at an even position: an object that
// is the receiver of one entry is never taken for the installee of another.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"  // kDontDeactivateOperation
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SoftwarePackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPackageContentsClass = PackageContents_;
inline constexpr ClassNumber kDataPackageContentsClass = DataPackageContents_;
inline constexpr ClassNumber kSoftwarePackageContentsClass = SoftwarePackageContents_;
inline constexpr ClassNumber kBackupPackageContentsClass = BackupPackageContents_;
// The class of receivers an install entry owns.
inline constexpr ClassNumber kOwnedInstallReceiverClass{44};

inline constexpr OperationNumber kAddInstallEntryOperation = operation_AddInstallEntry;
inline constexpr OperationNumber kInstallEntryCountOperation = operation_InstallEntryCount;
inline constexpr OperationNumber kInstallEntryAtOperation = operation_InstallEntryAt;
inline constexpr OperationNumber kCanActivateOperation = operation_CanActivate;
inline constexpr OperationNumber kSetDontDeactivateOperation = operation_SetDontDeactivate;
inline constexpr OperationNumber kRemoveInstallEntryAtOperation = operation_RemoveInstallEntryAt;
inline constexpr OperationNumber kRemoveInstallEntriesForOperation = operation_RemoveInstallEntriesFor;
inline constexpr OperationNumber kInstallationListOperation = operation_InstallationList;
inline constexpr OperationNumber kSetUpReinstallEntryOperation = operation_SetUpReinstallEntry;
inline constexpr OperationNumber kReplaceInstallEntryAtOperation = operation_ReplaceInstallEntryAt;
inline constexpr OperationNumber kActivatingOperation = operation_Activating;
inline constexpr OperationNumber kDeactivatingOperation = operation_Deactivating;
inline constexpr OperationNumber kSearchForInstalleeOperation = operation_SearchForInstallee;
inline constexpr OperationNumber kInstalleeListOperation = operation_InstalleeList;
inline constexpr OperationNumber kCanGoToOperation = operation_CanGoTo;
inline constexpr OperationNumber kInstallAllEntriesOperation = operation_InstallAllEntries;
inline constexpr IntrinsicNumber kInstallEntryForIntrinsic = intrinsic_InstallEntryFor;
// The package cluster's automatic accessors of its contents.
inline constexpr OperationNumber kPackageContentsOperation{0xdc4};
inline constexpr OperationNumber kSetPackageContentsOperation{0xdc5};

// Init's parameters: the contents to take the autoActivate word and the
// installation list from (the very list, not a copy), or nil. Software
// contents also append the template's extra data to their own.
struct PackageContentsInitParameters {
  uint32_t templateContents = 0;
};

// Of the object an installee was filed, moved or made in: the receiver it
// is to be installed into again (Object answers nil).
inline constexpr OperationNumber kInstalledReceiverOperation{0x333};
// Cards without a receiver of their own go into the main folder tray.
inline constexpr ClassNumber kCardClass{50};

// The installee whose installation is under way, or nil: its own
// installation does not record it again.
extern RAMReference beingInstalled;
// The main folder tray (an indexical; nil until bound).
extern RAMReference iMainFolderTray;
// What an installation raises to have its entry dropped (nil until bound:
// then no failure drops an entry).
extern RAMReference iCannotReinstall;
// The packages whose start-up item and scene stand at the same positions of
// the two parallel system lists (nil until bound).
extern RAMReference iPackagesWithStartupItems;
// The start-up items and scenes, at the positions of their packages in
// iPackagesWithStartupItems (nil until bound).
extern RAMReference iStartupItems;
extern RAMReference iStartupScenes;
inline constexpr IntrinsicNumber kFixHolesInPackagesWithStartupItemsListIntrinsic =
    intrinsic_FixHolesInPackagesWithStartupItemsList;

uint32_t PackageContents_InstallEntryCount(RAMReference self);
// Element 2i into *installee and element 2i - 1 into *receiver, each only
// when its pointer is given; nil for an index that names no entry.
void PackageContents_InstallEntryAt(RAMReference self, uint32_t i, uint32_t* installee, uint32_t* receiver);
// Entry i becomes (installee, receiver); i one past the last entry appends.
// The owned receiver it replaces is destroyed (unless it is the new one).
void PackageContents_ReplaceInstallEntryAt(RAMReference self, uint32_t i, RAMReference installee,
                                           RAMReference receiver);
void PackageContents_AddInstallEntry(RAMReference self, RAMReference installee, RAMReference receiver);
// Removes entry i and destroys its receiver when the entry owns it; an index
// that names no entry is the list's index warning.
void PackageContents_RemoveInstallEntryAt(RAMReference self, uint32_t i);
void PackageContents_RemoveInstallEntriesFor(RAMReference self, RAMReference object);
// Records that the installee, filed, moved or made in the location, is to be
// installed there again: one entry for it, whose receiver is the location's
// InstalledReceiver (iMainFolderTray for a card without one). Nothing for
// the installee being installed.
void PackageContents_SetUpReinstallEntry(RAMReference self, RAMReference installee, RAMReference location);
// Entry i of the other contents, taken over for the installee: a new entry
// (installee, the same receiver), or a copy of the receiver near these
// contents when the other entry owns it. An index that names no entry of
// the other contents is the list's index warning and adds nothing.
void PackageContents_CopyInstallReceiverFromOtherPackage(RAMReference self, RAMReference otherContents,
                                                         RAMReference installee, uint32_t i);
// The first entry whose installee is the object, 0 when none.
uint32_t PackageContents_SearchForInstallee(RAMReference self, RAMReference object);
// A new ephemeral list of the installees, in entry order, that are RAM
// references whose locator still holds an object.
RAMReference PackageContents_InstalleeList(RAMReference self);
// The inherited MakeValid, then every entry whose installee is nil, not a
// RAM reference or gone is removed, from the last entry to the first.
void PackageContents_MakeValid(RAMReference self);
void PackageContents_Init(RAMReference self, const PackageContentsInitParameters* parameters);
// Installs entry i: into its receiver, or the installee installs itself.
// Nothing when the installee is gone, when it is in the given list of
// objects already in place, or when the contents' package is not active.
// beingInstalled names the installee meanwhile and is nil again in both
// outcomes; a failure travels on.
void PackageContents_InstallEntryFor(RAMReference self, uint32_t i, RAMReference alreadyInstalled);
// Every entry in order; an entry whose installation fails with
// iCannotReinstall is removed and the entry after it takes its index.
// Other failures travel on.
void PackageContents_InstallAllEntries(RAMReference self, RAMReference alreadyInstalled);

// True exactly for contents in a ROM cluster.
bool SoftwarePackageContents_DontDeactivate(RAMReference self);
void SoftwarePackageContents_Init(RAMReference self, const PackageContentsInitParameters* parameters);
bool SoftwarePackageContents_CanGoTo(RAMReference self);
// Closes all windows, then goes to the start-up scene and reveals the
// start-up item: the contents' own, or, when both are nil, those standing
// at the contents' position in the start-up lists.
void SoftwarePackageContents_GoTo(RAMReference self);
inline constexpr OperationNumber kGoToAndRevealOperation{0xc2b};
// From the last position to the first, a position whose package is nil
// goes from all three start-up lists, so that they stay aligned.
void SoftwarePackageContents_FixHolesInPackagesWithStartupItemsList();

// The address of the contents' four date words, read without dispatching.
Address PackageContentsDateFieldsWithoutDispatching(RAMReference contents);

void InstallPackageContentsRoutines();
