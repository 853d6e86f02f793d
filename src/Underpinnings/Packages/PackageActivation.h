// Opening and packing up a package while the system runs. Activating
// checks the package's exports against the running system, registers its
// exports and runs its objects' start-up passes; packing up, destroying and
// reverting a package take effect through a restart (PackageRestart.h),
// which is the only way its classes, exports and installed items leave the
// running system.
//
// Callers outside the object store (the package-file reader, the
// storeroom, the desktop link) open a package with
// PackageCluster_SetActive(package, true); the boot opens the packages that
// should be active with PackageCluster_ActivatePackage.
#pragma once

#include <cstdint>
#include <string_view>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

#include "Underpinnings/ObjectFramework/Exceptions.h"  // iCannotActivate
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Packages/PackageCluster.h"  // the operations' numbers

// The texts and objects of the user dialogs (nil until bound).
// The mapping whose lines name, conflict1 and conflict2 fill the texts.
extern RAMReference iPackageActivationErrorsMapping;
// A list of the four conflict messages: one package, one of a similar name,
// two, several.
extern RAMReference iPackageExportConflictsMessages;
extern RAMReference iBadPackage;
// The announcement the problems are shown in, and the screen it is copied
// near.
extern RAMReference iPackageProblemAnnouncement;

// The texts of the missing-import dialogs, and what the question whether
// to open anyway is asked in and with.
extern RAMReference iPackageImportMissingText;
extern RAMReference iMissingSoftImportsText;
extern RAMReference iMissingOneSoftImportText;
extern RAMReference iMissingSoftImportsAlsoText;
extern RAMReference iOpenPackageChoices;
extern RAMReference iConfirmationWindow;
extern RAMReference iConfirmSound;

// The characters the system image gives the texts (an unbound text is
// made of them when it is needed).
enum class PackageActivationText : uint8_t {
  kConflictWithOne,  // the four conflict messages, in their list's order
  kConflictWithSimilar,
  kConflictWithTwo,
  kConflictWithSeveral,
  kImportMissing,
  kMissingSoftImports,
  kMissingOneSoftImport,
  kMissingSoftImportsAlso,
  kOpenPackageChoices,
  kBadPackage,
};
std::u16string_view PackageActivationCharacters(PackageActivationText text);

inline constexpr OperationNumber kActivatePackageOperation{0x10e7};  // the class definition's number too
inline constexpr OperationNumber kSetActiveOperation = operation_SetActive;
inline constexpr OperationNumber kDestroySoonOperation = operation_DestroySoon;
inline constexpr OperationNumber kDeleteChangesSoonOperation = operation_DeleteChangesSoon;
inline constexpr OperationNumber kPreflightPackageOperation = operation_PreflightPackage;
// The software contents' logo.
inline constexpr OperationNumber kLogoOperation{0xe6d};
// Of the confirmation window: (message, receiver, operation, sound, image,
// choices, 1); the operation is sent to the receiver when the user
// confirms (provisional number).
inline constexpr OperationNumber kPerformWithConfirmationFancyOperation{0x3640};

// The mapping's lines.
inline constexpr uint32_t kMappedPackageName = 1;
inline constexpr uint32_t kMappedFirstConflict = 2;
inline constexpr uint32_t kMappedSecondConflict = 3;

// Does nothing for an active package. Fails with iCannotActivate when the
// package's exports conflict or its contents refuse; a failure once the
// package counted as active clears activeUncommitted again and schedules a
// restart before it travels on.
void PackageCluster_ActivatePackage(RAMReference cluster);
// Whether the package may be opened now. Interactively a conflict is
// announced to the user (the problem announcement, with the conflict
// message that fits the packages it conflicts with).
bool PackageCluster_PreflightPackage(RAMReference cluster, bool interactive);
// The user's open (true) or pack-up (false) request. Opening asks
// PreflightPackage interactively first; a damaged package (iCannotActivate)
// is announced rather than failing. The contents' autoActivate bit is set
// to the flag only where the change took effect, so that the choice
// survives restarts. Packing up (not of ROM packages or packages that may
// not be packed up) tells the contents, clears both activity bits and
// restarts.
void PackageCluster_SetActive(RAMReference cluster, bool flag);
// The package goes at the next restart (nothing for a ROM package).
void PackageCluster_DestroySoon(RAMReference cluster);
// The package's uncommitted changes are thrown away at the next restart.
void PackageCluster_DeleteChangesSoon(RAMReference cluster);

// Enters the routines of ActivatePackage (which the confirmation sends),
// PreflightPackage, SetActive, DestroySoon and DeleteChangesSoon, and of
// the export, import and repair passes an opening runs.
void InstallPackageActivationRoutines();
