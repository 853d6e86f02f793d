// CanBeFiled (class 344, a FilingChoice): an object that can be filed into
// the system. Filing asks the object for its copy in the system
// (CopyIntoSystem, answered by the classes that can make one) and records
// both in the system's filing lists: the original in iFiledOriginals, the
// copy in iFiledCopiesToReinstall and, when the object wants to be gone to
// after filing, in iFiledCopyOfCurrentCard. An object without a copy is not
// filed at all.
//
// An object that lives in a package needs an install entry there: a copy
// gets one made from its source's (or a reinstall entry), and an object
// that is destroyed loses its entries, unless its package is built in.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "CanBeFiled.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCanBeFiledClass = CanBeFiled_;
inline constexpr OperationNumber kFileIntoSystemOperation = operation_FileIntoSystem;
inline constexpr OperationNumber kSetUpInstallEntryForCopyOperation = operation_SetUpInstallEntryForCopy;
inline constexpr OperationNumber kNeedsInstallEntryOperation = operation_NeedsInstallEntry;
inline constexpr OperationNumber kGoToAfterFilingOperation = operation_GoToAfterFiling;
inline constexpr OperationNumber kCopyIntoSystemOperation{0xe7};
inline constexpr OperationNumber kCopyInstallReceiverFromOtherPackageOperation{0xd3a};

// The system's filing lists and the copy to go to after filing.
extern RAMReference iFiledOriginals;
extern RAMReference iFiledCopiesToReinstall;
extern RAMReference iFiledCopyOfCurrentCard;

// The package contents of the object's cluster; nil outside a package.
RAMReference PackageContentsOf(RAMReference object);

bool CanBeFiled_FileIntoSystem(RAMReference self, bool destroySource);
bool CanBeFiled_NeedsInstallEntry(RAMReference self);
void CanBeFiled_SetUpInstallEntryForCopy(RAMReference self, RAMReference source);
void CanBeFiled_Finalize(RAMReference self);
void CanBeFiled_Copying(RAMReference self, RAMReference source);

void InstallCanBeFiledRoutines();
