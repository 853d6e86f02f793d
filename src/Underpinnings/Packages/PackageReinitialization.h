// The boot's share of the package layer: ReinitializeAllActivePackages
// (0x43a) and ReportReactivationFailures (0x43b). Until packages are
// reinitialised for real the first is a recorded call that runs only the
// last pass, the class resets, and only for the system's own classes; a
// test can make it fail with an exception, as a damaged package would. Each call of the
// report is counted too. Activation itself is PackageActivation.h's.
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

void PackageCluster_ReinitializeAllActivePackages();
// Every listed package whose activation failed at this boot stays packed
// up from now on (its contents' autoActivate bit and its activateFailed bit
// cleared), and the user is told once for all of them: in the announcement
// of packages packed up to free memory when one is queued, otherwise in a
// copy of iPackageProblemAnnouncement queued on iRebootActionItems. Line 1
// of iPackageActivationErrorsMapping holds their names, a line each.
void PackageCluster_ReportReactivationFailures();

// The texts of the report and what it is shown in.
extern RAMReference iOnePackageReactivationFailureText;
extern RAMReference iMultiplePackageReactivationFailuresText;
extern RAMReference iPackupCausedReactivationFailureText;
extern RAMReference iPackupCausedReactivationFailuresPlural;
extern RAMReference iJustPackedUp;
// iPackageProblemAnnouncement is the activation's (PackageActivation.h).
// An announcement's information text (provisional number).
inline constexpr OperationNumber kInfoOperation{0x2e40};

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
