// The package proxies: AbstractPurgeablePackageProxy (279) stands for one
// package's cluster (purgeablePackage, then containerDevice and
// purgeHandler); PurgeablePackageProxy (466) discards the whole package,
// PurgeablePackageChangesProxy (467) only the user's changes in it.
//
// A package can be visited when it is active, or when its contents object
// is exactly of the backup package contents' class (1132) or of the
// package-contents kind 541. Two proxies stand for the same thing when they
// are of one class for one package.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "AbstractPurgeablePackageProxy.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAbstractPurgeablePackageProxyClass = AbstractPurgeablePackageProxy_;
inline constexpr ClassNumber kPurgeablePackageProxyClass = PurgeablePackageProxy_;
inline constexpr ClassNumber kPurgeablePackageChangesProxyClass = PurgeablePackageChangesProxy_;
inline constexpr uint32_t kPackageProxyFixedWords =
    (_AbstractPurgeablePackageProxy_fixedOffset_ + _AbstractPurgeablePackageProxy_leafSize_) / 4;
// The package contents that can be visited even when the package is not
// active: the kind numbered 541 and the backup package's.
inline constexpr ClassNumber kVisitablePackageContentsClass{541};
inline constexpr ClassNumber kVisitableBackupContentsClass = BackupPackageContents_;

// Texts and image of the system image (nil until bound).
extern RAMReference iTinyPackageImage;
extern RAMReference iPackagesWithChangesText;  // "/parameter name/ (with changes)"
extern RAMReference iChangesPackagesText;      // "/parameter name/ (changes only)"

RAMReference PurgeablePackageProxy_Package(RAMReference self);
bool PurgeablePackageProxy_CanVisit(RAMReference self);
void AbstractPurgeablePackageProxy_AddPurgeablePackage(ClassNumber classNumber, RAMReference package,
                                                       RAMReference purgeHandler, RAMReference containerDevice);

std::span<const SystemMethod> AbstractPurgeablePackageProxyOperations();
std::span<const SystemMethod> AbstractPurgeablePackageProxyClassOperations();
std::span<const SystemMethod> PurgeablePackageProxyOperations();
std::span<const SystemMethod> PurgeablePackageChangesProxyOperations();
void InstallPurgeablePackageProxyRoutines();
