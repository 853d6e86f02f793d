/*
 * Makes, fills, names and drops package clusters, and keeps the flag bits that say whether a
 * package is open. A package is begun on a RAM volume, receives its data, and is then either
 * ended, which asks for a commit, or failed, which gives back its locators and the cluster. The
 * functions reach the package's data and contents objects through the cluster's record, and most
 * questions about name, date, installation or navigation are passed on to the contents. Packages
 * under construction and finished ones share gAllPackagesList. The routine table at the end makes
 * the functions callable by operation, and pairs the activity bits with the commit and abort of
 * the cluster's changes.
 */
#include "Underpinnings/Packages/PackageCluster.h"

#include <algorithm>
#include <vector>

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"  // kAcclimatizeOperation
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/HasGoTo.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

// Counts commit requests that came while iSystem was still nil. They are only counted here, not
// sent later.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPackageCommitRequestsWithoutSystem = 0;
// While this is nil, PackageCluster_TypeForLog makes its text from kSoftwarePackageCharacters
// instead.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSoftwarePackageText;

namespace {

using P = PackageClusterFields;
using C = CodePackageClusterFields;

// Copies the bare word between equal offsets of the two clusters and leaves the source as it was.
// For a word that is a reference, both clusters then name the same object until the caller clears
// one of them.
void CopyWord(RAMReference cluster, RAMReference temporary, uint32_t offset) {
  WriteWordField(cluster, offset, ReadWordField(temporary, offset));
}

// The request is a class method of the system class, so it is sent only once iSystem is bound;
// before that it ends as a count.
void AskForCommitSoon() {
  if (iSystem.IsNil()) {
    ++gPackageCommitRequestsWithoutSystem;
    return;
  }
  ClassMethod(kSystemClass, kCommitAllChangesSoonClassOperation);
}

// The locators of the cluster but its own, collected first: releasing them
// changes the pages being walked.
uint32_t Collect(RAMReference reference, void* p) {
  // p is the vector that PackageCluster_FailCreatePackage hands to the walk, so it must outlive
  // EachLocatorInCluster.
  static_cast<std::vector<RAMReference>*>(p)->push_back(reference);
  return 0;
}

// A locator that is already free is left alone, so that it is not deleted a second time. One with
// a relocatable block goes to the heap, which has to get the block back; marking only the locator
// would leave the block allocated. All other kinds, and a RAM locator whose block pointer is nil,
// have no block to return here and are just marked deleted.
void Release(RAMHeap heap, RAMReference reference) {
  Locator locator = Locator::Of(reference);
  uint32_t flags = locator.FlagsAndClass();
  Locator::ObjectKind kind = Locator::KindOf(flags);
  if (kind == Locator::kUnattached && locator.Data() == uint32_t(Locator::kFree)) return;
  if (kind == Locator::kFastDispatchedRAM && !locator.BlockPointer().IsNil()) {
    heap.DestroyRelocatableBlock(reference);
    return;
  }
  // Free: data word 1, both hitches, the generation kept.
  locator.MakeDeleted();
}

}  // namespace

// The inherited pass runs first, then the package's own four words and the extra data, which holds
// the internal name, are carried over. The temporary cluster gives up its data and contents
// objects but keeps its export table and first compiled locator words.
void PackageCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary) {
  InheritedObjectMethod(kPackageClusterClass, cluster.Value(), kExtractDataFromTemporaryClusterOperation,
                        Arguments(temporary.Value()));
  for (uint32_t offset : {P::packageDataOffset, P::packageContentsOffset, P::exportTableOffset,
                          P::firstCompiledLocatorOffset})
    CopyWord(cluster, temporary, offset);
  // After the copy both clusters name the same two objects. Clearing them here leaves the target
  // as the only one of the two that refers to them, so whatever later happens to the temporary
  // cluster cannot reach them through these fields.
  WriteReferenceField(temporary, P::packageDataOffset, nilObject);
  WriteReferenceField(temporary, P::packageContentsOffset, nilObject);
  // The extra data is not resized, so the shorter length decides. With 12 bytes in the cluster and
  // 20 in the temporary one, the first 12 are copied; with 20 and 12, the first 12 are replaced
  // and the last 8 keep their old contents.
  uint32_t count = std::min(Object_ExtraSize(cluster), Object_ExtraSize(temporary));
  if (count == 0) return;
  // The bytes are read into a buffer of their own before the target is opened for modification, so
  // the peeked address is not used after Object_BeginModifyExtra.
  std::vector<uint8_t> name(count);
  Board::ReadBytes(Object_PeekExtra(temporary), name.data(), count);
  // Begin and end must stay paired: a return put between them would leave the extra data open for
  // modification.
  Address to = Object_BeginModifyExtra(cluster);
  for (uint32_t i = 0; i < count; ++i) Board::Store8(to + i, name[i]);
  Object_EndModifyExtra(cluster);
}

// Adds the code package's own fields to what the inherited routine moves. Nothing is cleared in
// the temporary cluster, so afterwards both hold the same code words.
void CodePackageCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary) {
  InheritedObjectMethod(kCodePackageClusterClass, cluster.Value(), kExtractDataFromTemporaryClusterOperation,
                        Arguments(temporary.Value()));
  // Only the debug-system bit comes from the temporary cluster; the other flags describe the
  // target and stay. If the target has the bit set and the temporary one does not, the mask clears
  // it and the second step adds nothing, so it ends clear.
  uint32_t flags = ReadByteField(cluster, C::flagsOffset) & ~uint32_t(C::kCodeIsForDebugSystem);
  flags |= ReadByteField(temporary, C::flagsOffset) & C::kCodeIsForDebugSystem;
  WriteByteField(cluster, C::flagsOffset, flags);
  WriteHalfwordField(cluster, C::codeTypeOffset, ReadHalfwordField(temporary, C::codeTypeOffset));
  for (uint32_t offset : {C::codeBufferOffset, C::dataInitializationScriptOffset, C::methodInformationOffset,
                          C::codeBaseAddress1Offset, C::codeBaseAddress2Offset})
    CopyWord(cluster, temporary, offset);
  // Base and count of a kind belong together: copying one without the other would describe a range
  // that neither cluster had.
  for (CodeComponentKind kind : {CodeComponentKind::kClass, CodeComponentKind::kOperation,
                                 CodeComponentKind::kClassOperation, CodeComponentKind::kIntrinsic}) {
    CopyWord(cluster, temporary, C::Base1Offset(kind));
    CopyWord(cluster, temporary, C::CountOffset(kind));
  }
}

// Ends what PackageCluster_BeginCreatePackage or another maker of clusters began. The flag is set
// before the commit is asked for, so the cluster already carries it when that commit comes.
void PackageCluster_EndCreatePackage(RAMReference cluster) {
  if (gAllPackagesList.IsNil()) gAllPackagesList = ObjectList_NewNonOwningList();
  // BeginCreatePackage may have listed the cluster already; adding uniquely keeps it from standing
  // in the list twice.
  ObjectMethod(gAllPackagesList.Value(), kAddUniqueOperation, Arguments(cluster.Value()));
  BlockClusterFields fields(cluster);
  fields.SetFlags(fields.Flags() | BlockClusterFields::kKeepAfterCommit);
  AskForCommitSoon();
  // Both the container the package lives in and the one holding its changes are told, so that
  // their observers can take notice of the new package.
  for (OperationNumber container : {kSourceContainerOperation, kShadowContainerOperation})
    Object_NoticeChange(RAMReference(uint32_t(ObjectMethod(cluster.Value(), container))));
}

RAMHeap PackageCluster_Heap(RAMReference cluster) {
  // A frozen package's cluster is still a plain block cluster when the
  // stream ended before the package cluster's record came.
  return Object_Implements(cluster, kPersistentClusterClass) ? PersistentCluster_TargetHeap(cluster)
                                                             : BlockCluster_TargetHeap(cluster);
}

// Undoes a package whose creation did not finish. The cluster itself must go last, since its heap
// is found through it and the walk picks out the locators by it.
void PackageCluster_FailCreatePackage(RAMReference cluster) {
  // Taken off first: the list does not own its members, so it would otherwise go on naming a
  // deleted cluster.
  if (!gAllPackagesList.IsNil()) ObjectMethod(gAllPackagesList.Value(), kRemoveOperation, Arguments(cluster.Value()));
  RAMHeap heap = PackageCluster_Heap(cluster);
  std::vector<RAMReference> locators;
  DirectoryOf(heap).EachLocatorInCluster(&Collect, cluster, &locators);
  // The cluster's own locator is skipped because DeleteRawCluster still needs it to find what it
  // deletes.
  for (RAMReference reference : locators)
    if (reference != cluster) Release(heap, reference);
  heap.DeleteRawCluster(cluster);
}

// Fills only the fields that are nil, so a second call keeps the objects that are there. Without
// parameters, or with a contents class of 0, the contents are of kDataPackageContentsClass; any
// other number is used as given.
void MakePackageDataAndContents(RAMReference cluster, const NewPackageClusterParameters* parameters) {
  if (ReadReferenceField(cluster, P::packageDataOffset).IsNil())
    WriteReferenceField(cluster, P::packageDataOffset, Object_NewNear(kPackageDataClass, cluster, 0));
  if (ReadReferenceField(cluster, P::packageContentsOffset).IsNil()) {
    const ClassNumber contents(parameters == nullptr || parameters->contentsClass == 0 ? kDataPackageContentsClass.Value()
                                                                                      : parameters->contentsClass);
    WriteReferenceField(cluster, P::packageContentsOffset, Object_NewNear(contents, cluster, 0));
  }
}

void PackageCluster_Init(RAMReference cluster, ArgumentWord parameters) {
  InheritedObjectMethod(kPackageClusterClass, cluster.Value(), kInitOperation, Arguments(parameters));
  // With real parameters nothing is made here: the default contents would occupy the field, and
  // the class asked for in BeginCreatePackage would then be passed over.
  if (IsNoInitParameters(parameters) || parameters == 0) MakePackageDataAndContents(cluster, nullptr);
}

// Answers nil, with nothing listed, for a nil volume, a volume without a RAM roster, or a cluster
// that could not be made. Otherwise the new package is already in gAllPackagesList when it is
// returned, and the caller goes on to end it or fail it.
RAMReference PackageCluster_BeginCreatePackage(ClassNumber classNumber, RAMReference volume, ClassNumber contentsClass) {
  if (volume.IsNil()) return nilObject;
  const VolumeRoster roster(Address(uint32_t(ObjectMethod(volume.Value(), kVolumeRosterAddressOperation))));
  if (roster.IsNil() || roster.Kind() != kRAMRoster) return nilObject;
  NewPackageClusterParameters parameters;
  // Source and shadow are the same RAM roster, so the package and its changes live on one volume.
  parameters.persistent.object.block = {.sourceRoster = roster.GetAddress(), .isPackageCluster = 1};
  parameters.persistent.object.createNameDictionary = 1;
  parameters.persistent.object.createSharingTables = 1;
  parameters.persistent.shadowRoster = roster.GetAddress();
  parameters.contentsClass = contentsClass.Value();
  // Sent to the class passed in, so a subclass makes a cluster of its own kind. The parameters are
  // handed over by address and are valid only until this function returns.
  const RAMReference cluster(uint32_t(ClassMethod(classNumber, kNewClusterClassOperation,
                                                  Arguments(roster.GetHeap().GetAddress().Value(), &parameters))));
  if (cluster.IsNil()) return nilObject;
  // Must follow the creation, because Init leaves both objects to this call when it is given
  // parameters.
  MakePackageDataAndContents(cluster, &parameters);
  if (gAllPackagesList.IsNil()) gAllPackagesList = ObjectList_NewNonOwningList();
  ObjectMethod(gAllPackagesList.Value(), kAddUniqueOperation, Arguments(cluster.Value()));
  return cluster;
}

namespace {

// The record is a view of the block where it lies now. Fetch it anew for each use instead of
// keeping it across calls that might move the block.
PackageClusterRecord RecordOf(RAMReference cluster) {
  return PackageClusterRecord(Locator::Of(cluster).BlockPointer());
}

// Stores only a change: a ROM package's record is read only.
void ChangePackageFlags(RAMReference cluster, uint8_t clear, uint8_t set) {
  PackageClusterRecord record = RecordOf(cluster);
  // Clearing comes before setting, so a bit named in both masks ends set.
  const uint8_t flags = uint8_t((record.PackageFlags() & ~clear) | set);
  if (flags != record.PackageFlags()) record.SetPackageFlags(flags);
}

// Can be nil, for instance in a temporary cluster whose contents were taken over; callers have to
// test for it.
RAMReference ContentsOf(RAMReference cluster) { return RAMReference(RecordOf(cluster).PackageContents()); }

}  // namespace

// Turns a pending opening into a lasting one: kActiveUncommitted goes and kActive comes in a
// single store. A package without the pending bit is left as it is, so a commit does not open a
// closed package.
void PackageCluster_ActivityCommitted(RAMReference cluster) {
  if (RecordOf(cluster).ActiveUncommitted())
    ChangePackageFlags(cluster, PackageClusterFields::kActiveUncommitted, PackageClusterFields::kActive);
}

// Leaves kActive alone: a package whose opening was committed earlier stays active when later
// changes are thrown away.
void PackageCluster_ActivityDropped(RAMReference cluster) {
  ChangePackageFlags(cluster, PackageClusterFields::kActiveUncommitted, 0);
}

bool PackageCluster_IsROMCluster(RAMReference cluster) {
  return (BlockClusterFields(cluster).Flags() & BlockClusterFields::kIsROMCluster) != 0;
}

// Contents that are nil or not software contents cannot object, so the answer for them is false.
bool PackageCluster_DontDeactivate(RAMReference cluster) {
  RAMReference contents = ContentsOf(cluster);
  if (contents.IsNil() || !Object_Implements(contents, kSoftwarePackageContentsClass)) return false;
  return ObjectMethod(contents.Value(), kDontDeactivateOperation) != 0;
}

// The ROM flag alone is not enough; a ROM cluster with other contents, or none, answers false.
bool PackageCluster_IsROMPackage(RAMReference cluster) {
  RAMReference contents = ContentsOf(cluster);
  return PackageCluster_IsROMCluster(cluster) && !contents.IsNil() &&
         Object_Implements(contents, kSoftwarePackageContentsClass);
}

RAMReference PackageCluster_Name(RAMReference cluster) {
  const RAMReference contents = ContentsOf(cluster);
  return contents.IsNil() ? nilObject : Object_FlatName(contents);
}

// Without contents there is nowhere to keep a name, and the text is dropped silently.
void PackageCluster_SetName(RAMReference cluster, RAMReference text) {
  const RAMReference contents = ContentsOf(cluster);
  if (!contents.IsNil()) Object_SetFlatName(contents, text);
}

// Only a ROM cluster can be hidden: a nameless package in RAM still answers false.
bool PackageCluster_Hidden(RAMReference cluster) {
  return PackageCluster_IsROMCluster(cluster) && PackageCluster_Name(cluster).IsNil();
}

namespace {

// The contents when they are of the kind, else nil: what is sent to nil
// answers 0.
RAMReference ContentsOfKind(RAMReference cluster, ClassNumber kind) {
  const RAMReference contents = ContentsOf(cluster);
  return !contents.IsNil() && Object_Implements(contents, kind) ? contents : nilObject;
}

// The kind is tested before sending, so the operation does not reach contents that lack it. The 0
// given instead reads as nil, false or zero, depending on the caller.
ArgumentWord SendToContents(RAMReference cluster, ClassNumber kind, OperationNumber operation,
                            const ArgumentWords& arguments = kNoArguments) {
  const RAMReference contents = ContentsOfKind(cluster, kind);
  return contents.IsNil() ? 0 : ObjectMethod(contents.Value(), operation, arguments);
}

RAMReference PackageDataOf(RAMReference cluster) { return RAMReference(RecordOf(cluster).PackageData()); }

// Of DateTime: the date as text in one of the formatter's formats.
constexpr IntrinsicNumber kLogDateAsTextIntrinsic{0x159};
constexpr uint32_t kLogDateFormat = 4;

}  // namespace

RAMReference PackageCluster_InstallationList(RAMReference cluster) {
  return RAMReference(uint32_t(SendToContents(cluster, kDataPackageContentsClass, kInstallationListOperation)));
}

uint32_t PackageCluster_SearchForInstallee(RAMReference cluster, RAMReference object) {
  return uint32_t(SendToContents(cluster, kDataPackageContentsClass, kSearchForInstalleeOperation,
                                 Arguments(object.Value())));
}

// The mark is a bit in the package data object, not in the cluster's flags, so a package without
// data counts as not acclimatized.
bool PackageCluster_Acclimatized(RAMReference cluster) {
  const RAMReference data = PackageDataOf(cluster);
  return !data.IsNil() && (ReadWordField(data, PackageDataFields::acclimatizedOffset) & PackageDataFields::kAcclimatized) != 0;
}

void PackageCluster_SetAcclimatized(RAMReference cluster, bool flag) {
  const RAMReference data = PackageDataOf(cluster);
  if (data.IsNil()) return;
  const uint32_t word = ReadWordField(data, PackageDataFields::acclimatizedOffset);
  const uint32_t changed = flag ? word | PackageDataFields::kAcclimatized : word & ~PackageDataFields::kAcclimatized;
  // An unchanged word is not stored, so repeating the same setting writes nothing.
  if (changed != word) WriteWordField(data, PackageDataFields::acclimatizedOffset, changed);
}

void PackageCluster_Acclimatize(RAMReference cluster) {
  // Cleared before the inherited pass, so that a pass that fails midway does not leave an old mark
  // standing.
  PackageCluster_SetAcclimatized(cluster, false);
  InheritedObjectMethod(kPackageClusterClass, cluster.Value(), kAcclimatizeOperation);
}

RAMReference PackageCluster_DateForLog(RAMReference cluster) {
  const RAMReference contents = ContentsOf(cluster);
  // Without contents the date is 0, and the formatter is still called with it.
  const ArgumentWord date = contents.IsNil() ? 0 : ObjectMethod(contents.Value(), kDateCreatedOperation);
  return RAMReference(uint32_t(Intrinsic(kLogDateAsTextIntrinsic, date, Arguments(kLogDateFormat))));
}

RAMReference PackageCluster_TypeForLog() {
  // The bound text is copied, so a caller that alters the answer does not alter the shared text.
  return iSoftwarePackageText.IsNil() ? NewTextOfCharacters(std::u16string(kSoftwarePackageCharacters))
                                     : CopyOfText(iSoftwarePackageText);
}

// Serves GoTo, GoToVia and CanGoTo alike. Contents that do not implement kHasGoToClass yield 0,
// which CanGoTo reports as false.
ArgumentWord PackageCluster_GoTo(RAMReference cluster, OperationNumber operation, const ArgumentWords& arguments) {
  return SendToContents(cluster, kHasGoToClass, operation, arguments);
}

void PackageCluster_OutOfMemoryDeactivate(RAMReference cluster) {
  if (PackageCluster_IsROMCluster(cluster) || PackageCluster_DontDeactivate(cluster)) return;
  // Both bits have to go: if kActiveUncommitted stayed, the next commit would turn it into kActive
  // again through PackageCluster_ActivityCommitted. Only the flags change here.
  ChangePackageFlags(cluster, PackageClusterFields::kActive | PackageClusterFields::kActiveUncommitted, 0);
}

// The name must end inside the extra data: a name whose zero byte is
// missing would otherwise be read past the cluster's block.
std::string InternalPackageNameBytes(RAMReference cluster) {
  const uint32_t size = Object_ExtraSize(cluster);
  if (size == 0) return {};
  const Address extra = Object_PeekExtra(cluster);
  // The size test comes first because the marker is a whole word, and loading it from fewer than 4
  // bytes would read beyond the extra data.
  if (size >= 4 && Board::Load32(extra) == kNoInternalPackageName) return {};
  std::string name;
  // The bound is inclusive to leave room for the zero byte: a name of exactly the maximum length
  // is accepted when its zero follows directly. A longer or unended name gives an empty string,
  // not a shortened one. The three bytes 'a', 'b', 0 give "ab", while 'a', 'b', 'c' run out and
  // give nothing.
  for (uint32_t i = 0; i < size && i <= kInternalPackageNameMaximum; ++i) {
    const uint8_t byte = Board::Load8(extra + i);
    if (byte == 0) return name;
    name.push_back(char(byte));
  }
  return {};
}

RAMReference PackageCluster_InternalPackageName(RAMReference cluster) {
  const std::string bytes = InternalPackageNameBytes(cluster);
  std::u16string characters;
  // The step through uint8_t prevents sign extension where char is signed: byte 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (char c : bytes) characters.push_back(char16_t(uint8_t(c)));
  return NewTextOfCharacters(characters);
}

uint32_t PackageCommitRequestsWithoutSystem() { return gPackageCommitRequestsWithoutSystem; }
void ForgetPackageCommitRequests() { gPackageCommitRequestsWithoutSystem = 0; }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Each entry ties a routine code to an adapter that turns argument words into references, class
// numbers or flags and the result back into a word. Routines without a result answer 0.
const Routine kRoutines[] = {
    {kPackageCluster_FailCreatePackage,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_FailCreatePackage(Ref(self));
       return 0;
     }},
    {kPackageCluster_EndCreatePackage,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_EndCreatePackage(Ref(self));
       return 0;
     }},
    {kPackageCluster_ExtractDataFromTemporaryCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageCluster_ExtractDataFromTemporaryCluster(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kCodePackageCluster_ExtractDataFromTemporaryCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       CodePackageCluster_ExtractDataFromTemporaryCluster(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kPackageCluster_FinishAbortingChanges,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       // The activity bit is dropped after the cluster's own work, so that the flag is changed in
       // the state the abort has restored.
       PersistentCluster_FinishAbortingChanges(Ref(self));
       PackageCluster_ActivityDropped(Ref(self));
       return 0;
     }},
    {kPackageCluster_FinishDeletingChanges,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PersistentCluster_FinishDeletingChanges(Ref(self));
       PackageCluster_ActivityDropped(Ref(self));
       return 0;
     }},
    {kPackageCluster_CommitChanges,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The bits turn only after the commit has returned; if it leaves by an exception, the
       // opening stays marked as uncommitted.
       PersistentCluster_CommitChanges(Ref(self), a.words[0] != 0);
       PackageCluster_ActivityCommitted(Ref(self));
       return 0;
     }},
    {PackageActivityCode(kPackageClusterActiveSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_Active(Ref(self)); }},
    {PackageActivationCode(kPackageClusterBeginCreatePackageSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // A class operation: self is the number of the class to create, not an object.
       return PackageCluster_BeginCreatePackage(ClassNumber(uint32_t(self)), Ref(a.words[0]),
                                                ClassNumber(uint32_t(a.words[1])))
           .Value();
     }},
    {kPackageCluster_Name,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_Name(Ref(self)).Value(); }},
    {kPackageCluster_SetName,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageCluster_SetName(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    // The log's subject is whatever Name answers, a subclass's own included.
    {kPackageCluster_SubjectForLog,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ObjectMethod(self, kNameOperation); }},
    {kPackageCluster_Hidden,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_Hidden(Ref(self)); }},
    {kPackageCluster_InstallationList,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_InstallationList(Ref(self)).Value(); }},
    {kPackageCluster_SearchForInstallee,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PackageCluster_SearchForInstallee(Ref(self), Ref(a.words[0]));
     }},
    {kPackageCluster_Acclimatize,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_Acclimatize(Ref(self));
       return 0;
     }},
    {kPackageCluster_Acclimatized,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_Acclimatized(Ref(self)); }},
    {kPackageCluster_SetAcclimatized,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageCluster_SetAcclimatized(Ref(self), a.words[0] != 0);
       return 0;
     }},
    {kPackageCluster_DateForLog,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_DateForLog(Ref(self)).Value(); }},
    {kPackageCluster_TypeForLog,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return PackageCluster_TypeForLog().Value(); }},
    {kPackageCluster_GoToVia,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return PackageCluster_GoTo(Ref(self), kGoToViaOperation, a); }},
    {kPackageCluster_GoTo,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PackageCluster_GoTo(Ref(self), kGoToOfHasGoToOperation, a);
     }},
    {kPackageCluster_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PackageCluster_Init(Ref(self), a.words[0]);
       return 0;
     }},
    {kPackageCluster_CanGoTo,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       // Reduces whatever the contents answer to 0 or 1.
       return PackageCluster_GoTo(Ref(self), kCanGoToOperation, kNoArguments) != 0;
     }},
    {PackageActivityCode(kPackageClusterOutOfMemoryDeactivateSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_OutOfMemoryDeactivate(Ref(self));
       return 0;
     }},
    {PackageActivityCode(kPackageClusterDontDeactivateSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_DontDeactivate(Ref(self)); }},
    {PackageActivityCode(kPackageClusterIsROMPackageSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PackageCluster_IsROMPackage(Ref(self)); }},
    {PackageActivityCode(kPackageClusterInternalPackageNameSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return PackageCluster_InternalPackageName(Ref(self)).Value();
     }},
    {PackageActivityCode(kPackageClusterReinitializeAllActivePackagesSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Concerns all packages, so the receiver is ignored.
       PackageCluster_ReinitializeAllActivePackages();
       return 0;
     }},
    {PackageActivityCode(kPackageClusterReportReactivationFailuresSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PackageCluster_ReportReactivationFailures();
       return 0;
     }},
};

// Lists the same codes as kRoutines in another order. A routine added to one table needs its entry
// in the other, with the same code expression, or its name will not lead to it.
const RoutineName kRoutineNames[] = {
    {"PackageCluster_FailCreatePackage", kPackageCluster_FailCreatePackage},
    {"PackageCluster_FinishAbortingChanges", kPackageCluster_FinishAbortingChanges},
    {"PackageCluster_FinishDeletingChanges", kPackageCluster_FinishDeletingChanges},
    {"PackageCluster_CommitChanges", kPackageCluster_CommitChanges},
    {"PackageCluster_Active", PackageActivityCode(kPackageClusterActiveSlot)},
    {"PackageCluster_BeginCreatePackage", PackageActivationCode(kPackageClusterBeginCreatePackageSlot)},
    {"PackageCluster_DontDeactivate", PackageActivityCode(kPackageClusterDontDeactivateSlot)},
    {"PackageCluster_EndCreatePackage", kPackageCluster_EndCreatePackage},
    {"PackageCluster_Name", kPackageCluster_Name},
    {"PackageCluster_SetName", kPackageCluster_SetName},
    {"PackageCluster_SubjectForLog", kPackageCluster_SubjectForLog},
    {"PackageCluster_Hidden", kPackageCluster_Hidden},
    {"PackageCluster_InstallationList", kPackageCluster_InstallationList},
    {"PackageCluster_SearchForInstallee", kPackageCluster_SearchForInstallee},
    {"PackageCluster_Acclimatize", kPackageCluster_Acclimatize},
    {"PackageCluster_Acclimatized", kPackageCluster_Acclimatized},
    {"PackageCluster_SetAcclimatized", kPackageCluster_SetAcclimatized},
    {"PackageCluster_DateForLog", kPackageCluster_DateForLog},
    {"PackageCluster_TypeForLog", kPackageCluster_TypeForLog},
    {"PackageCluster_GoToVia", kPackageCluster_GoToVia},
    {"PackageCluster_CanGoTo", kPackageCluster_CanGoTo},
    {"PackageCluster_GoTo", kPackageCluster_GoTo},
    {"PackageCluster_Init", kPackageCluster_Init},
    {"PackageCluster_IsROMPackage", PackageActivityCode(kPackageClusterIsROMPackageSlot)},
    {"PackageCluster_OutOfMemoryDeactivate", PackageActivityCode(kPackageClusterOutOfMemoryDeactivateSlot)},
    {"PackageCluster_ExtractDataFromTemporaryCluster", kPackageCluster_ExtractDataFromTemporaryCluster},
    {"PackageCluster_InternalPackageName", PackageActivityCode(kPackageClusterInternalPackageNameSlot)},
    {"PackageCluster_ReinitializeAllActivePackages", PackageActivityCode(kPackageClusterReinitializeAllActivePackagesSlot)},
    {"PackageCluster_ReportReactivationFailures", PackageActivityCode(kPackageClusterReportReactivationFailuresSlot)},
    {"CodePackageCluster_ExtractDataFromTemporaryCluster", kCodePackageCluster_ExtractDataFromTemporaryCluster},
};

}  // namespace

// Hands over both tables; until this has run, the codes above have no routines registered from
// here.
void InstallPackageClusterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
