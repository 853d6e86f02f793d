// Bringing packages back into the running system: the passes that start
// their classes, reinitialise their classes and objects, fix the holes
// left by packages that are gone and reset their classes, for every active
// package at each boot (ReinitializeAllActivePackages, 0x43a) and for one
// package as it is opened (PackageActivation.h); and the report of the
// packages whose reactivation failed at this boot (0x43b). Both boot calls
// are counted, and a test can make the first fail with an exception, as a
// damaged package would.
#pragma once

#include <cstdint>
#include <string_view>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Packages/PackageActivation.h"
#define TAVEL_GENERATED_HEADER "PackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr IntrinsicNumber kReinitializeAllActivePackagesIntrinsic = intrinsic_ReinitializeAllActivePackages;
inline constexpr IntrinsicNumber kReportReactivationFailuresIntrinsic = intrinsic_ReportReactivationFailures;
inline constexpr OperationNumber kStartInitializingClassesOperation = operation_StartInitializingClasses;

// Starts a package's classes: every class of the cluster gets its
// abbreviated class for the main list, then (all abbreviated ones made)
// its linked class.
void PackageCluster_StartInitializingClasses(RAMReference cluster);

// ReinitializeClass (class operation 0x16), then ResetClass (0x17), on
// each non-script class of the package that has it. The system package's
// classes are the system's own, 1 up to systemClassCount.
void PackageCluster_ReinitializeClasses(RAMReference cluster);
void PackageCluster_ResetClasses(RAMReference cluster);
// Reinitialize to every object of the package that implements
// HasReinitialize. Which ones is found once and kept in the cluster's
// needReinitializeCallsList (iNoObjectsNeedReinitializeCalls when there
// are none), so later boots do not walk the package's objects again.
void PackageCluster_ReinitializeInstances(RAMReference cluster);
// MakeValid to every object of the package, then MakeActive to what put
// itself on iMakeActiveList and still exists, with dirtying suspended.
void PackageCluster_FixHolesInNewlyActivePackage(RAMReference cluster);
// The same over every active package (the system package first), with a
// new gMightBeOffscreenList, the whole screen dirtied and the power-down
// screen cache destroyed before the MakeActive pass.
void PackageCluster_FixHolesInAllActivePackages();
// Every code package with a code handler of this boot, open or not, sets
// the globals of the script's final pass again.
void ReinitializeSpecialGlobalsOfCodePackages();

// ROM packages' classes, then the patch packages' classes and patches (all
// replacements before any augmentation), then the other packages' classes;
// then every active package's class reinitialisation, instances, holes and
// class resets, each a pass over all of them.
void PackageCluster_ReinitializeAllActivePackages();
// Every listed package whose activation failed at this boot stays packed
// up from now on (its contents' autoActivate bit and its activateFailed bit
// cleared), and the user is told once for all of them: in the announcement
// of packages packed up to free memory when one is queued, otherwise in a
// copy of iPackageProblemAnnouncement queued on iRebootActionItems. Line 1
// of iPackageActivationErrorsMapping holds their names, a line each.
void PackageCluster_ReportReactivationFailures();

// The list of views that may be off the screen while holes are fixed; the
// picture of the screen kept at power-down (nil until bound). The shared
// empty list of a package without objects to reinitialise is the mixin's
// (HasReinitialize.h).
extern RAMReference gMightBeOffscreenList;
extern RAMReference iPowerDownScreenCache;

// The texts of the report and what it is shown in.
extern RAMReference iOnePackageReactivationFailureText;
extern RAMReference iMultiplePackageReactivationFailuresText;
extern RAMReference iPackupCausedReactivationFailureText;
extern RAMReference iPackupCausedReactivationFailuresPlural;
extern RAMReference iJustPackedUp;
// iPackageProblemAnnouncement is the activation's (PackageActivation.h).
// An announcement's information text (the root class's Info, which the
// announcement's field answers).
inline constexpr OperationNumber kInfoOperation{0xfbe};

enum class ReactivationFailureText : uint8_t { kOne, kMultiple, kPackupCausedOne, kPackupCausedPlural };
// The characters the system image gives each of the four texts.
std::u16string_view ReactivationFailureCharacters(ReactivationFailureText text);
// active or activeUncommitted.
bool PackageCluster_Active(RAMReference cluster);
// The autoActivate bit of the package's contents (the most significant bit
// of the contents' field word 4, PackageContentsFields.h); false without
// contents.
bool PackageCluster_AutoActivate(RAMReference cluster);

struct PackageLayerRecord {
  uint32_t reinitializations = 0;
  uint32_t failureReports = 0;
};
PackageLayerRecord PackageLayerCalls();
// nil: the reinitialisation succeeds; otherwise it fails with the exception.
void SetReinitializationFailure(RAMReference exception);
void ResetPackageLayerRecord();
