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
#include <string>
#include <string_view>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"  // kPackageClusterClass, kCodePackageClusterClass
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "PackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageData.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr OperationNumber kFailCreatePackageOperation = operation_FailCreatePackage;
inline constexpr OperationNumber kEndCreatePackageOperation = operation_EndCreatePackage;
inline constexpr ClassOperationNumber kBeginCreatePackageClassOperation{0x36};
inline constexpr ClassNumber kPackageDataClass = PackageData_;

// What a package cluster's Init takes: the persistent cluster's parameters
// and the class of the contents it makes when it has none.
struct NewPackageClusterParameters {
  NewPersistentClusterParameters persistent;
  uint32_t contentsClass = 0;
};

// A new package cluster of the class on the volume (a memory device), listed
// in gAllPackagesList, with its own package data and contents of the class
// (DataPackageContents for 0); nil when the volume has no roster or its
// roster is not a RAM roster.
RAMReference PackageCluster_BeginCreatePackage(ClassNumber classNumber, RAMReference volume, ClassNumber contentsClass);
// A PackageData and a contents object near the cluster for whichever of
// the two it lacks; contents of DataPackageContents without parameters or
// without a contents class.
void MakePackageDataAndContents(RAMReference cluster, const NewPackageClusterParameters* parameters);
// The persistent cluster's Init with the same parameters; without any, then
// the package data and data package contents the cluster lacks. Parameters
// are not read further: the package reader gives a read cluster only the
// persistent cluster's (its file supplies the rest), and BeginCreatePackage
// makes the two after the cluster itself, of the contents class it was given.
void PackageCluster_Init(RAMReference cluster, ArgumentWord parameters);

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
// The heap the package's objects live in.
RAMHeap PackageCluster_Heap(RAMReference cluster);

// Activity. An activation sets activeUncommitted; the cluster's commit
// turns it into active, and putting the cluster's changes back (aborting or
// deleting them) drops it again. The persistent cluster's commit, abort and
// deleting of changes call these two for package clusters, after their own
// work (the commit as the system runs it does not dispatch).
inline constexpr OperationNumber kIsROMPackageOperation = operation_IsROMPackage;
inline constexpr OperationNumber kHiddenOperation = operation_Hidden;
inline constexpr OperationNumber kSubjectForLogOperation = operation_SubjectForLog;
inline constexpr OperationNumber kOutOfMemoryDeactivateOperation = operation_OutOfMemoryDeactivate;
inline constexpr IntrinsicNumber kInternalPackageNameIntrinsic = intrinsic_InternalPackageName;

void PackageCluster_ActivityCommitted(RAMReference cluster);
void PackageCluster_ActivityDropped(RAMReference cluster);
// Clears both activity bits without telling the contents and without a
// restart; nothing for a ROM cluster or one whose DontDeactivate is true.
void PackageCluster_OutOfMemoryDeactivate(RAMReference cluster);
// DontDeactivate of software contents; false for any other contents.
bool PackageCluster_DontDeactivate(RAMReference cluster);
// A ROM cluster whose contents are software contents.
bool PackageCluster_IsROMPackage(RAMReference cluster);
bool PackageCluster_IsROMCluster(RAMReference cluster);
// The package's name is its contents' flat name: nil without contents,
// and setting it without contents does nothing.
RAMReference PackageCluster_Name(RAMReference cluster);
void PackageCluster_SetName(RAMReference cluster, RAMReference text);
// A ROM cluster whose contents have no name.
bool PackageCluster_Hidden(RAMReference cluster);

// What the cluster answers for its contents: the installation list and
// the search for an installee of data package contents (nil and 0 for
// other contents); GoToVia and CanGoTo (the operation given, with the
// arguments given; GoTo too) of contents that can be gone to, 0 for others.
RAMReference PackageCluster_InstallationList(RAMReference cluster);
uint32_t PackageCluster_SearchForInstallee(RAMReference cluster, RAMReference object);
ArgumentWord PackageCluster_GoTo(RAMReference cluster, OperationNumber operation, const ArgumentWords& arguments);

// Whether every object of the package has heard Acclimatize: the bit of
// its package data (false, and nothing set, without package data). The
// package's own Acclimatize clears it, so that its objects hear it again at
// the next activation, then does what the inherited one does.
bool PackageCluster_Acclimatized(RAMReference cluster);
void PackageCluster_SetAcclimatized(RAMReference cluster, bool flag);
void PackageCluster_Acclimatize(RAMReference cluster);

// The log's date: the contents' creation date as text in the formatter's
// format 4 (nil without a formatter); its type: a copy of
// iSoftwarePackageText, or a new text of its characters while it is not
// bound.
RAMReference PackageCluster_DateForLog(RAMReference cluster);
RAMReference PackageCluster_TypeForLog();
extern RAMReference iSoftwarePackageText;
inline constexpr std::u16string_view kSoftwarePackageCharacters = u"Software Package";
inline constexpr OperationNumber kAcclimatizedOperation = operation_Acclimatized;
inline constexpr OperationNumber kSetAcclimatizedOperation = operation_SetAcclimatized;
inline constexpr OperationNumber kDateForLogOperation = operation_DateForLog;
inline constexpr OperationNumber kTypeForLogOperation = operation_TypeForLog;
inline constexpr OperationNumber kPackageDataOperation = operation_PackageData;
inline constexpr OperationNumber kSetPackageDataOperation = operation_SetPackageData;

// The zero-terminated name in the cluster's extra data, at most this long.
inline constexpr uint32_t kInternalPackageNameMaximum = 128;
inline constexpr uint32_t kNoInternalPackageName = 0xDEADBEEF;
// The name's bytes; empty when there is no extra data, when its first word
// is kNoInternalPackageName, or when no zero byte ends the name within the
// extra data and kInternalPackageNameMaximum characters.
std::string InternalPackageNameBytes(RAMReference cluster);
// The same as a new text.
RAMReference PackageCluster_InternalPackageName(RAMReference cluster);

uint32_t PackageCommitRequestsWithoutSystem();
void ForgetPackageCommitRequests();

void InstallPackageClusterRoutines();
