// PackageCluster (class 1306) and CodePackageCluster (1307): what making a
// package cluster from a frozen package needs of them so far. Taking over
// what a temporary cluster holds, ending a creation (the cluster joins
// gAllPackagesList for good and a commit is asked for) and undoing one (the
// cluster, its locators and their blocks go again).
//
// The commit request goes to the system object's CommitAllChangesSoon. Until
// the system object exists the requests are counted here instead
// (PackageCommitRequestsWithoutSystem), so that nothing is lost and tests
// can see them.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"  // kPackageClusterClass, kCodePackageClusterClass
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kFailCreatePackageOperation{0x21};
inline constexpr OperationNumber kEndCreatePackageOperation{0xf45};
inline constexpr ClassOperationNumber kCommitAllChangesSoonClassOperation{0x40};

// The inherited take-over, then packageData, packageContents, exportTable
// and firstCompiledLocator; the temporary cluster forgets the first two, and
// its extra bytes (the internal name) are copied, as many as the cluster's
// own extra size.
void PackageCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary);
// The package cluster's take-over, then the code fields: the two flags'
// codeIsForDebugSystem, codeType, the three buffers, the code base pair and
// the bases and counts of classes, operations, class operations and
// intrinsics (not the base-2 fields, the handler or the lists).
void CodePackageCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary);

void PackageCluster_EndCreatePackage(RAMReference cluster);
// Takes the cluster out of gAllPackagesList, destroys the blocks of its
// locators (all but its own), frees the others and deletes the cluster.
void PackageCluster_FailCreatePackage(RAMReference cluster);

uint32_t PackageCommitRequestsWithoutSystem();
void ForgetPackageCommitRequests();

void InstallPackageClusterRoutines();
