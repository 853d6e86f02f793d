// The boot's share of the package layer, until packages are reinitialised
// for real: ReinitializeAllActivePackages (0x43a) and
// ReportReactivationFailures (0x43b). Each call is recorded. A test can make
// the reinitialisation fail with an exception, as a damaged package would.
// Activation itself is PackageActivation.h's.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Packages/PackageActivation.h"
#define TAVEL_GENERATED_HEADER "PackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr IntrinsicNumber kReinitializeAllActivePackagesIntrinsic = intrinsic_ReinitializeAllActivePackages;
inline constexpr IntrinsicNumber kReportReactivationFailuresIntrinsic = intrinsic_ReportReactivationFailures;

void PackageCluster_ReinitializeAllActivePackages();
void PackageCluster_ReportReactivationFailures();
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
