/*
 * Holds the runtime's built-in classes as constant tables and enters them into a class world.
 * Small tables give a class its precedence list, the format of its field words and its methods, a
 * method being a number paired with a code word or with an automatic accessor and a byte offset;
 * the rows near the end tie them to a class number and name. A caller finds a row with
 * FindSystemClass and builds the class object with InitSystemClassObject. Intrinsics bypass the
 * class objects: EnterSystemIntrinsics writes them into the intrinsic table, which must exist by
 * then and whose needed size HighestSystemIntrinsic gives.
 */
#include "SystemClassRows/SystemClassRegistry.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/HostNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/DebugSigns.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Packages/BackupPackageContents.h"
#include "Underpinnings/ObjectFramework/TestToolCodes.h"
// The rows of classes of the layers above the core (the memory devices'
// storage cards and shelves, the time module, scenes, tools, announcements
// and the simulator's host classes) name them by the fixed numbers alone.
#include "SystemNumbers.h"
// The shim header takes the name of the generated header from this macro, so a define and the
// include after it belong together. Nothing between the pairs undefines the macro, and redefining
// a macro with another value is an error in C++, so the shim has to clear it after use. A class
// whose numbers or offsets the tables below need gets another pair of this form.
#define TAVEL_GENERATED_HEADER "Object.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GarbageCollector.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Scheduler.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OutOfMemoryException.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "MemoryDevice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PersistentCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ShadowTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CodePackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "MethodPatch.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "EmbeddedCode.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PatchPackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StorageVolumeCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SystemPackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextHeap.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "UnlinkedClass.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScriptClass.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AbbreviatedClass.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasCount.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FixedList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DataList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DenseObjectList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IntegerList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ShortIntegerList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CliqueNameTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageExportHashEntries.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasReinitialize.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FilingChoice.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanBeFiled.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasAddress.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasContent.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasGoTo.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Buffer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HashTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ObjectValueHashTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RenumberableHashTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AutoPurgeable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageData.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageExportTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CliqueTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ObjectNameDictionary.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDate.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SoftwarePackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanInstallSelf.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ClassNumberInstaller.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexicalInstaller.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InstallationQueue.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanPreventReboot.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "VolumeImportTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CardSlot.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DynamicInterchangeTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Flattener.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScriptedMethod.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RenumberingSensitive.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TracksMemoryManagerMoves.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanAccessWhileMoving.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HandlesGenerationsItself.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PrivateHandlesGenerationsItself.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Actor.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "UserActor.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Utilities.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Semaphore.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Timer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Exceptions.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Power.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Math.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SystemNumberFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Condition.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PlatformSpecification.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ProtectionServer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ExceptionServer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ByteList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ClassNumberList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OperationNumberList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ClassOperationNumberList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IntrinsicNumberList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasIterator.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasIndexing.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ObjectList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListVariants.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SortedList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Cachable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SharedBuffer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Dictionary.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexedCollection.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ClosedObjectHashTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ClosedShadowedHashTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SystemLocale.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace SystemRoutineCode;

// The kind of a row whose third member is a code word. An accessor kind is instead twice an
// accessor type for the getter and one more for the setter, and its third member is then a byte
// offset into the object's fields. Changing a row between the two forms therefore means changing
// both members together.
constexpr uint8_t N = kNativeMethodKind;
// A format byte describes one 32-bit word of an object's fields, so entry n of a field table,
// counted from 0, lies 4 × n bytes after the start of the words the class itself adds. Inherited
// words come before them: TimeoutSemaphore's first own word lies at 4, because Semaphore already
// has one word at 0. This format marks a word holding two halfwords, reached at offsets 0 and 2
// within it.
constexpr uint8_t kHalfwordsWord = 1;
constexpr uint8_t kHalfwordTwoBytesWord = 2;
// Used for words of flag bits and for raw addresses. It says nothing about the contents, so
// nothing may rely on such a word being taken for a number or a reference. The accessors of a flag
// word address one byte of it and one bit of that byte.
constexpr uint8_t kUnstructuredWord = 0;
constexpr uint8_t kIntegerWord = 4;
// A reference the object owns, so its target goes when the object is destroyed. Use the weak form
// below where someone else owns the target, as TouchscreenInput does for its server and
// RecordedInput for its semaphore. With the wrong one of the two, a target is destroyed under its
// owner or is left behind.
constexpr uint8_t kStrongObjectWord = 13;
// A reference the object does not own: destroying it leaves the target.
constexpr uint8_t kWeakObjectWord = 14;
// Holds a number, as kIntegerWord does, but the format is what tells code walking the fields that
// the number names a class. ClassNumberInstaller and the method patches use it; declared as a
// plain integer, the word would give no hint that it follows the numbering of classes.
constexpr uint8_t kClassNumberWord = 9;
// Class operations are numbered apart from object operations and intrinsics, so a word that names
// one needs a format of its own. The same value under kIntrinsicNumberWord or kOperationNumberWord
// would name something else.
constexpr uint8_t kClassOperationNumberWord = 11;
constexpr uint8_t kIntrinsicNumberWord = 12;
// Bits count from the most significant end of the byte the row's offset names: kAutoBit0 is the
// 0x80 bit, kAutoBit0 + 1 the 0x40 bit and kAutoBit0 + 2 the 0x20 bit. Doubling gives the getter's
// kind and adding one the setter's. For a flag in the second byte of a word the offset rises by
// one and the bit number starts from 0 again.
constexpr uint8_t kBit0Getter = 2 * kAutoBit0;

// Object (1) ---------------------------------------------------------------------------------
constexpr SystemMethod kObjectOperations[] = {
    {operation_SetExtraSize.Value(), N, kObject_SetExtraSize},
    {operation_SetObjectSize.Value(), N, kObject_SetObjectSize},
    {operation_Resize.Value(), N, kObject_Resize},
    {operation_InstallingInto.Value(), N, kObject_DoNothing},
    {operation_CanDelete.Value(), N, kObject_AnswerTrue},
    {operation_SetCanDelete.Value(), N, kObject_DoNothing},
    {operation_Compact.Value(), N, kObject_DoNothing},
    {operation_ExtraSizeActuallyUsed.Value(), N, kObject_ExtraSizeActuallyUsed},
    {operation_Stabilize.Value(), N, kObject_DoNothing},
    {operation_Validate.Value(), N, kObject_Validate},
    {operation_ObjectContainer.Value(), N, kObject_ObjectContainer},
    {operation_ValidateHaveSameElements.Value(), N, kObject_ValidateHaveSameElements},
    {operation_IsSameChoice.Value(), N, kObject_IsSameChoice},
    {operation_MatchesInstance.Value(), N, kObject_MatchesInstance},
    {operation_IsValid.Value(), N, kObject_AnswerTrue},
    {operation_Arrived.Value(), N, kObject_DoNothing},
    {operation_Named.Value(), N, kObject_Named},
    {operation_AppendLong.Value(), N, kObject_AppendLong},
    {operation_AppendExtra.Value(), N, kObject_AppendExtra},
    {operation_Notice.Value(), N, kObject_Notice},
    {operation_Observe.Value(), N, kObject_Observe},
    {operation_ValidateBad.Value(), N, kObject_ValidateBad},
    {operation_ValidateBadObject.Value(), N, kObject_ValidateBadObject},
    {operation_ValidateImplements.Value(), N, kObject_ValidateImplements},
    {operation_AuthoringMode.Value(), N, kObject_AnswerZero},
    {operation_SetAuthoringMode.Value(), N, kObject_DoNothing},
    {operation_AppendBytes.Value(), N, kObject_AppendBytes},
    {operation_DeepSize.Value(), N, kObject_DeepSize},
    {operation_ZeroExtra.Value(), N, kObject_ZeroExtra},
    {operation_InstalledReceiver.Value(), N, kObject_AnswerZero},
    {operation_MakeActive.Value(), N, kObject_MakeActive},
    {operation_MailOnTelecard.Value(), N, kObject_AnswerZero},
    {operation_IsEqual.Value(), N, kObject_IsEqual},
    {operation_CopyName.Value(), N, kObject_CopyName},
    {operation_TinyImage.Value(), N, kObject_TinyImage},
    {operation_Finalized.Value(), N, kObject_Finalized},
    {operation_ValidateReservedFlags.Value(), N, kObject_ValidateReservedFlags},
    {operation_OutOfMemoryDestroy.Value(), N, kObject_OutOfMemoryDestroy},
    {operation_CanDeleteDeep.Value(), N, kObject_CanDeleteDeep},
    {operation_SetCanDeleteDeep.Value(), N, kObject_SetCanDeleteDeep},
    {operation_DestroySize.Value(), N, kObject_DeepSize},
    {operation_ShouldAddToNameCardLog.Value(), N, kObject_AnswerZero},
    {operation_SetUpReinstallEntries.Value(), N, kObject_DoNothing},
    {operation_SendArrivedToEachReference.Value(), N, kObject_SendArrivedToEachReference},
    {operation_Eliminate.Value(), N, kObject_Destroy},
    {operation_HandleBadContent.Value(), N, kObject_AnswerTrue},
    {operation_ContentDescription.Value(), N, kObject_ContentDescription},
    {operation_SortName.Value(), N, kObject_SortName},
    {operation_FastenObject.Value(), N, kObject_FastenObject},
    {operation_ObjectIsFastened.Value(), N, kObject_ObjectIsFastened},
    {operation_DateAsText.Value(), N, kObject_AnswerZero},
    {operation_ExtraSizeUsedBySuperclasses.Value(), N, kObject_AnswerZero},
    {operation_DisplayNameForSortedList.Value(), N, kObject_DisplayNameForSortedList},
    {operation_LockReadExtra.Value(), N, FieldFlavorCode(18)},
    {operation_UnlockReadExtra.Value(), N, FieldFlavorCode(19)},
    {operation_LockModifyExtra.Value(), N, FieldFlavorCode(20)},
    {operation_UnlockModifyExtra.Value(), N, FieldFlavorCode(21)},
    {operation_SharedSetOwner.Value(), N, kObject_AnswerZero},
    {operation_CorrespondingOwnedObject.Value(), N, kObject_AnswerZero},
    {operation_InstallInto.Value(), N, kObject_DoNothing},
    {operation_CanDeleteAtWill.Value(), N, kObject_CanDeleteAtWill},
    {operation_CanDeleteDeepAtWill.Value(), N, kObject_CanDeleteDeepAtWill},
    {operation_CurrentUserChanged.Value(), N, kObject_DoNothing},
    {operation_Info.Value(), N, kObject_Info},
    {operation_SearchName.Value(), N, kObject_SearchName},
    {operation_DisplayName.Value(), N, kObject_DisplayName},
    {operation_Target.Value(), N, kObject_AnswerSelf},
    {operation_MakeValid.Value(), N, kObject_MakeValid},
    {operation_Name.Value(), N, kObject_Name},
    {operation_SetName.Value(), N, kObject_SetName},
    {operation_Acclimatize.Value(), N, kObject_DoNothing},
    {operation_Reinitialize.Value(), N, kObject_DoNothing},
    {operation_Finalize.Value(), N, kObject_DoNothing},
    {operation_Copying.Value(), N, kObject_DoNothing},
    {operation_Init.Value(), N, kObject_Init},
    {operation_DisplaySize.Value(), N, kObject_DisplaySize},
    {operation_CallTestMachine.Value(), N, kObject_AnswerZero},
};
// These numbers are looked up among class operations, which a class answers rather than an
// instance. ReinitializeClass and ResetClass do nothing here, so they can be sent to a class that
// has no row for them; Timer and TouchscreenServer are among those that list both to do work of
// their own.
constexpr SystemMethod kObjectClassOperations[] = {
    {operation_New.Value(), N, kObject_New},
    {operation_InitialExtraSize.Value(), N, kObject_InitialExtraSize},
    {operation_ReinitializeClass.Value(), N, kObject_DoNothing},
    {operation_ResetClass.Value(), N, kObject_DoNothing},
    {operation_TinyClassImage.Value(), N, kObject_TinyClassImage},
    {operation_ClassDescription.Value(), N, kObject_ClassDescription},
    {operation_PluralClassDescription.Value(), N, kObject_PluralClassDescription},
};
// The code words come from several modules. FieldFlavorCode counts the access brackets from 0 to
// 17, and the object operations that lock and unlock the extra data go on with 18 to 21.
// FieldAccessorCode takes a value type and a mode: types 0 to 9 are bit, byte, halfword, word,
// pointer, reference and the four selectors (class, operation, class operation, intrinsic), and
// modes 0 and 1 read and write a field, 2 and 3 a mixin's. So ReadMixinPointerField is (4, 2) and
// InternalWriteWordField is (3, 1). Swapping the arguments still compiles but names another
// routine.
constexpr SystemMethod kObjectIntrinsics[] = {
    {intrinsic_NewNear.Value(), N, kObject_NewNear},
    {intrinsic_NewTransient.Value(), N, kObject_NewTransient},
    {intrinsic_FlatNamed.Value(), N, kObject_FlatNamed},
    {intrinsic_CopyTransient.Value(), N, kObject_CopyTransient},
    {intrinsic_AbbreviatedClassFromNumber.Value(), N, kObject_AbbreviatedClassFromNumber},
    {intrinsic_DirectID.Value(), N, kObject_DirectID},
    {intrinsic_ClassNumberOfObject.Value(), N, kObject_ClassNumberOfObject},
    {intrinsic_FlatName.Value(), N, kObject_FlatName},
    {intrinsic_SetFlatName.Value(), N, kObject_SetFlatName},
    {intrinsic_Implements.Value(), N, kObject_Implements},
    {intrinsic_HasReferences.Value(), N, kObject_HasReferences},
    {intrinsic_NoticeChange.Value(), N, kObject_NoticeChange},
    {intrinsic_CopyNear.Value(), N, kObject_CopyNear},
    {intrinsic_Cluster.Value(), N, kObject_Cluster},
    {intrinsic_CopyDeletableNear.Value(), N, kObject_CopyDeletableNear},
    {intrinsic_Class.Value(), N, kObject_Class},
    {intrinsic_EachStrongReference.Value(), N, kObject_EachStrongReference},
    {intrinsic_OwnedObjects.Value(), N, kObject_OwnedObjects},
    {intrinsic_OwnedNonSharedObjects.Value(), N, kObject_OwnedNonSharedObjects},
    {intrinsic_OwnedObjectsWithFilter.Value(), N, kObject_OwnedObjectsWithFilter},
    {intrinsic_HasObject.Value(), N, kObject_HasObject},
    {intrinsic_InternalMakeROMReferenceUsable.Value(), N, WorldRoutineCode(0)},
    {intrinsic_FromMainROM.Value(), N, kPersistentCluster_FromMainROM},
    {intrinsic_BeginModifyMultiple.Value(), N, FieldFlavorCode(0)},
    {intrinsic_EndModifyMultiple.Value(), N, FieldFlavorCode(1)},
    {intrinsic_IsIndexical.Value(), N, kObject_IsIndexical},
    {intrinsic_FixedSize.Value(), N, kObject_FixedSize},
    {intrinsic_CopySharedNear.Value(), N, kObject_CopySharedNear},
    {intrinsic_NearPersistent.Value(), N, kObject_NearPersistent},
    {intrinsic_MapReferences.Value(), N, kObject_MapReferences},
    {intrinsic_NearPackage.Value(), N, kObject_NearPackage},
    {intrinsic_SendAllNotices.Value(), N, kObject_SendAllNotices},
    {intrinsic_Near.Value(), N, kObject_Near},
    {intrinsic_ClassImplements.Value(), N, kObject_ClassImplements},
    {intrinsic_FlatDestroy.Value(), N, kObject_FlatDestroy},
    {intrinsic_ObjectAttribute.Value(), N, kObject_ObjectAttribute},
    {intrinsic_SetObjectAttribute.Value(), N, kObject_SetObjectAttribute},
    {intrinsic_CommonAncestor.Value(), N, kObject_CommonAncestor},
    {intrinsic_FlatCopy.Value(), N, kObject_FlatCopy},
    {intrinsic_FlatSize.Value(), N, kObject_FlatSize},
    {intrinsic_OperationByNumber.Value(), N, kObject_OperationByNumber},
    {intrinsic_NearSystem.Value(), N, kObject_NearSystem},
    {intrinsic_CopySystemPersistent.Value(), N, kObject_CopySystemPersistent},
    {intrinsic_NewSystemPersistent.Value(), N, kObject_NewSystemPersistent},
    {intrinsic_MakeShared.Value(), N, kObject_MakeShared},
    {intrinsic_MakeModifiable.Value(), N, kObject_MakeModifiable},
    {intrinsic_MakeSharedNear.Value(), N, kObject_MakeSharedNear},
    {intrinsic_MakeModifiableNear.Value(), N, kObject_MakeModifiableNear},
    {intrinsic_PeekExtraList.Value(), N, FieldFlavorCode(2)},
    {intrinsic_Destroy.Value(), N, kObject_Destroy},
    {intrinsic_PeekExtra.Value(), N, FieldFlavorCode(3)},
    {intrinsic_BeginReadExtra.Value(), N, FieldFlavorCode(4)},
    {intrinsic_BeginModifyExtra.Value(), N, FieldFlavorCode(5)},
    {intrinsic_EndReadExtra.Value(), N, FieldFlavorCode(6)},
    {intrinsic_EndModifyExtra.Value(), N, FieldFlavorCode(7)},
    {intrinsic_ComputeCRC.Value(), N, kObject_ComputeCRC},
    {intrinsic_SetIndexical.Value(), N, kObject_SetIndexical},
    {intrinsic_DestroyLockedBuffer.Value(), N, kObject_DestroyLockedBuffer},
    {intrinsic_SharedState.Value(), N, kObject_SharedState},
    {intrinsic_SetSharedState.Value(), N, kObject_SetSharedState},
    {intrinsic_NearTransient.Value(), N, kObject_NearTransient},
    {intrinsic_InternalMakeClassIDUsable.Value(), N, WorldRoutineCode(1)},
    {intrinsic_InternalMakeOperationIDUsable.Value(), N, WorldRoutineCode(2)},
    {intrinsic_InternalMakeClassOperationIDUsable.Value(), N, WorldRoutineCode(3)},
    {intrinsic_InternalMakeIntrinsicIDUsable.Value(), N, WorldRoutineCode(4)},
    {intrinsic_NewLockedBuffer.Value(), N, kObject_NewLockedBuffer},
    {intrinsic_ImplementsAndClassInstalled.Value(), N, kObject_ImplementsAndClassInstalled},
    {intrinsic_IsEqualOrNil.Value(), N, kObject_IsEqualOrNil},
    {intrinsic_FromROM.Value(), N, kPersistentCluster_FromROM},
    {intrinsic_DestroyWillFreeMemory.Value(), N, kObject_DestroyWillFreeMemory},
    {intrinsic_ShallowDirectID.Value(), N, kObject_ShallowDirectID},
    {intrinsic_UnfastenObject.Value(), N, kObject_UnfastenObject},
    {intrinsic_IsEqualSubObject.Value(), N, kObject_IsEqualSubObject},
    {intrinsic_ComputeFullCRC.Value(), N, kObject_ComputeFullCRC},
    {intrinsic_InternalPeekFlavor.Value(), N, FieldFlavorCode(8)},
    {intrinsic_PeekMixin.Value(), N, FieldFlavorCode(9)},
    {intrinsic_InternalPeekUsableFlavor.Value(), N, FieldFlavorCode(10)},
    {intrinsic_PeekUsableMixin.Value(), N, FieldFlavorCode(11)},
    {intrinsic_BeginReadFlavor.Value(), N, FieldFlavorCode(12)},
    {intrinsic_BeginReadMixin.Value(), N, FieldFlavorCode(13)},
    {intrinsic_InternalBeginModifyFlavor.Value(), N, FieldFlavorCode(14)},
    {intrinsic_BeginModifyMixin.Value(), N, FieldFlavorCode(15)},
    {intrinsic_EndReadFields.Value(), N, FieldFlavorCode(16)},
    {intrinsic_EndModifyFields.Value(), N, FieldFlavorCode(17)},
    {intrinsic_ClassFromNumber.Value(), N, kObject_ClassFromNumber},
    {intrinsic_FixedSizeByClassNumber.Value(), N, kObject_FixedSizeByClassNumber},
    {intrinsic_IntegerAttribute.Value(), N, kObject_IntegerAttribute},
    {intrinsic_SetIntegerAttribute.Value(), N, kObject_SetIntegerAttribute},
    {intrinsic_ShallowCluster.Value(), N, kObject_ShallowCluster},
    {intrinsic_OperationByNumberPassBoolean.Value(), N, kObject_OperationByNumberPassBoolean},
    {intrinsic_OperationByNumberPassInteger.Value(), N, kObject_OperationByNumberPassInteger},
    {intrinsic_OperationByNumberPassObject.Value(), N, kObject_OperationByNumberPassObject},
    {intrinsic_OperationByNumberReturnBoolean.Value(), N, kObject_OperationByNumberReturnBoolean},
    {intrinsic_OperationByNumberReturnInteger.Value(), N, kObject_OperationByNumberReturnInteger},
    {intrinsic_OperationByNumberReturnObject.Value(), N, kObject_OperationByNumberReturnObject},
    {intrinsic_BooleanAttribute.Value(), N, kObject_BooleanAttribute},
    {intrinsic_SetBooleanAttribute.Value(), N, kObject_SetBooleanAttribute},
    {intrinsic_ShortAttribute.Value(), N, kObject_ShortAttribute},
    {intrinsic_SetShortAttribute.Value(), N, kObject_SetShortAttribute},
    {intrinsic_OperationByNumberPassShort.Value(), N, kObject_OperationByNumberPassShort},
    {intrinsic_OperationByNumberReturnShort.Value(), N, kObject_OperationByNumberReturnShort},
    {intrinsic_InternalMakeROMReferenceUsableByAddress.Value(), N, WorldRoutineCode(5)},
    {intrinsic_InternalMakeClassIDUsableByAddress.Value(), N, WorldRoutineCode(6)},
    {intrinsic_InternalMakeOperationIDUsableByAddress.Value(), N, WorldRoutineCode(7)},
    {intrinsic_InternalMakeClassOperationIDUsableByAddress.Value(), N, WorldRoutineCode(8)},
    {intrinsic_InternalReadBitField.Value(), N, FieldAccessorCode(0, 0)},
    {intrinsic_InternalReadByteField.Value(), N, FieldAccessorCode(1, 0)},
    {intrinsic_InternalReadHalfwordField.Value(), N, FieldAccessorCode(2, 0)},
    {intrinsic_InternalReadWordField.Value(), N, FieldAccessorCode(3, 0)},
    {intrinsic_InternalReadReferenceField.Value(), N, FieldAccessorCode(5, 0)},
    {intrinsic_InternalReadClassSelectorField.Value(), N, FieldAccessorCode(6, 0)},
    {intrinsic_InternalReadOperationSelectorField.Value(), N, FieldAccessorCode(7, 0)},
    {intrinsic_InternalReadClassOperationSelectorField.Value(), N, FieldAccessorCode(8, 0)},
    {intrinsic_InternalReadIntrinsicSelectorField.Value(), N, FieldAccessorCode(9, 0)},
    {intrinsic_ReadMixinBitField.Value(), N, FieldAccessorCode(0, 2)},
    {intrinsic_ReadMixinByteField.Value(), N, FieldAccessorCode(1, 2)},
    {intrinsic_ReadMixinHalfwordField.Value(), N, FieldAccessorCode(2, 2)},
    {intrinsic_ReadMixinWordField.Value(), N, FieldAccessorCode(3, 2)},
    {intrinsic_ReadMixinReferenceField.Value(), N, FieldAccessorCode(5, 2)},
    {intrinsic_ReadMixinClassSelectorField.Value(), N, FieldAccessorCode(6, 2)},
    {intrinsic_ReadMixinOperationSelectorField.Value(), N, FieldAccessorCode(7, 2)},
    {intrinsic_ReadMixinClassOperationSelectorField.Value(), N, FieldAccessorCode(8, 2)},
    {intrinsic_ReadMixinIntrinsicSelectorField.Value(), N, FieldAccessorCode(9, 2)},
    {intrinsic_InternalWriteBitField.Value(), N, FieldAccessorCode(0, 1)},
    {intrinsic_InternalWriteByteField.Value(), N, FieldAccessorCode(1, 1)},
    {intrinsic_InternalWriteHalfwordField.Value(), N, FieldAccessorCode(2, 1)},
    {intrinsic_InternalWriteWordField.Value(), N, FieldAccessorCode(3, 1)},
    {intrinsic_InternalWriteReferenceField.Value(), N, FieldAccessorCode(5, 1)},
    {intrinsic_InternalWriteClassSelectorField.Value(), N, FieldAccessorCode(6, 1)},
    {intrinsic_InternalWriteOperationSelectorField.Value(), N, FieldAccessorCode(7, 1)},
    {intrinsic_InternalWriteClassOperationSelectorField.Value(), N, FieldAccessorCode(8, 1)},
    {intrinsic_InternalWriteIntrinsicSelectorField.Value(), N, FieldAccessorCode(9, 1)},
    {intrinsic_WriteMixinBitField.Value(), N, FieldAccessorCode(0, 3)},
    {intrinsic_WriteMixinByteField.Value(), N, FieldAccessorCode(1, 3)},
    {intrinsic_WriteMixinHalfwordField.Value(), N, FieldAccessorCode(2, 3)},
    {intrinsic_WriteMixinWordField.Value(), N, FieldAccessorCode(3, 3)},
    {intrinsic_WriteMixinReferenceField.Value(), N, FieldAccessorCode(5, 3)},
    {intrinsic_WriteMixinClassSelectorField.Value(), N, FieldAccessorCode(6, 3)},
    {intrinsic_WriteMixinOperationSelectorField.Value(), N, FieldAccessorCode(7, 3)},
    {intrinsic_WriteMixinClassOperationSelectorField.Value(), N, FieldAccessorCode(8, 3)},
    {intrinsic_WriteMixinIntrinsicSelectorField.Value(), N, FieldAccessorCode(9, 3)},
    {intrinsic_ObjectMap.Value(), N, kObject_ObjectMap},
    {intrinsic_EachComponent.Value(), N, kObject_EachComponent},
    {intrinsic_EachObjectChunkByDemand.Value(), N, kObject_EachObjectChunkByDemand},
    {intrinsic_NewLockedBufferWithoutReferences.Value(), N, kObject_NewLockedBufferWithoutReferences},
    {intrinsic_EachComponentAndPointer.Value(), N, kObject_EachComponentAndPointer},
    {intrinsic_SwapFromForeignByteOrdering.Value(), N, kObject_SwapFromForeignByteOrdering},
    {intrinsic_FixedFormat.Value(), N, kObject_FixedFormat},
    {intrinsic_ExtraFormat.Value(), N, kObject_ExtraFormat},
    {intrinsic_NewItemNear.Value(), N, kObject_NewItemNear},
    {intrinsic_ClassNumberOfObjectIgnoreScript.Value(), N, kObject_ClassNumberOfObjectIgnoreScript},
    {intrinsic_UnlinkedClassFromNumber.Value(), N, kObject_UnlinkedClassFromNumber},
    {intrinsic_ExtraSize.Value(), N, kObject_ExtraSize},
    {intrinsic_FlatMoveNear.Value(), N, kObject_FlatMoveNear},
    {intrinsic_InternalReadPointerField.Value(), N, FieldAccessorCode(4, 0)},
    {intrinsic_InternalWritePointerField.Value(), N, FieldAccessorCode(4, 1)},
    {intrinsic_ReadMixinPointerField.Value(), N, FieldAccessorCode(4, 2)},
    {intrinsic_WriteMixinPointerField.Value(), N, FieldAccessorCode(4, 3)},
    {intrinsic_InternalExtraIsList.Value(), N, kObject_InternalExtraIsList},
    {intrinsic_InternalSetExtraIsList.Value(), N, kObject_InternalSetExtraIsList},
    {intrinsic_ExtraListFormat.Value(), N, kObject_ExtraListFormat},
    {intrinsic_SetExtraListFormat.Value(), N, kObject_SetExtraListFormat},
    {intrinsic_InternalSystemCluster.Value(), N, kObject_InternalSystemCluster},
    {intrinsic_InternalTransientCluster.Value(), N, kObject_InternalTransientCluster},
    {intrinsic_InternalMakeIntrinsicIDUsableByAddress.Value(), N, WorldRoutineCode(9)},
    {intrinsic_ObjectFormat.Value(), N, kObject_ObjectFormat},
    {intrinsic_ObjectSize.Value(), N, kObject_ObjectSize},
    {intrinsic_Purgeable.Value(), N, kObject_Purgeable},
    {intrinsic_SetPurgeable.Value(), N, kObject_SetPurgeable},
    {intrinsic_InternalMalloc.Value(), N, kObject_InternalMalloc},
    {intrinsic_InternalFree.Value(), N, kObject_InternalFree},
    {intrinsic_InternalBlockSize.Value(), N, kObject_InternalBlockSize},
    {intrinsic_NearBuiltIn.Value(), N, kObject_NearBuiltIn},
    {intrinsic_SameCluster.Value(), N, kObject_SameCluster},
    {intrinsic_ExtraFormatChecked.Value(), N, kObject_ExtraFormatChecked},
    {intrinsic_NotifyCleaning.Value(), N, kObject_NotifyCleaning},
    {intrinsic_HiBoot.Value(), N, kObject_HiBoot},
    {intrinsic_DrawBootLogo.Value(), N, BootCode(kObjectDrawBootLogoSlot)},
    {intrinsic_FinishHardwareInitialization.Value(), N, BootCode(kObjectFinishHardwareInitializationSlot)},
    {intrinsic_SetIsEphemeral.Value(), N, kObject_SetIsEphemeral},
    {intrinsic_DoNoticeChange.Value(), N, kObject_DoNoticeChange},
    {intrinsic_FinishBooting.Value(), N, BootCode(kObjectFinishBootingSlot)},
    {intrinsic_CopyObject.Value(), N, kObject_CopyObject},
    {intrinsic_RemoveObservingEntryAt.Value(), N, kObject_RemoveObservingEntryAt},
    {intrinsic_SayGoodbye.Value(), N, kObject_SayGoodbye},
    {intrinsic_SendNotices.Value(), N, kObject_SendNotices},
    {intrinsic_SetClassNumber.Value(), N, kObject_SetClassNumber},
    {intrinsic_ShowCleaningUpMessage.Value(), N, BootCode(kObjectShowCleaningUpMessageSlot)},
    {intrinsic_OwnedNonSharedObjectsIgnoreUnattached.Value(), N, kObject_OwnedNonSharedObjectsIgnoreUnattached},
    {intrinsic_OwnedObjectsWithFilterIncludeUnattached.Value(), N, kObject_OwnedObjectsWithFilterIncludeUnattached},
    {intrinsic_OwnedObjectsIncludeUnattached.Value(), N, kObject_OwnedObjectsIncludeUnattached},
    {intrinsic_SetIndexicalRaw.Value(), N, kObject_SetIndexicalRaw},
    {intrinsic_CreateAbbreviatedClassForMainList.Value(), N, kObject_CreateAbbreviatedClassForMainList},
    {intrinsic_CreateLinkedClassForMainList.Value(), N, kObject_CreateLinkedClassForMainList},
    {intrinsic_IsEphemeral.Value(), N, kObject_IsEphemeral},
    {intrinsic_InternalFillSpaceWithDebugPattern.Value(), N, kObject_InternalFillSpaceWithDebugPattern},
    {intrinsic_InternalDezombify.Value(), N, kObject_InternalDezombify},
};

// Actor (3) and Scheduler (5).
constexpr uint16_t kActorPrecedence[] = {1};
// status and priority; waitingFor; state; stackSegment; stackSegmentSize;
// exceptionStack; exceptionStackPointer; interruptCheck; the forUser word;
// exception; exceptionReason; suspendLevel; dispatcherTimingBuffer.
constexpr uint8_t kActorFields[] = {kHalfwordsWord,     13, kUnstructuredWord, kUnstructuredWord, kIntegerWord,
                                    kUnstructuredWord, kIntegerWord, kUnstructuredWord, kUnstructuredWord, 13,
                                    kIntegerWord,      kIntegerWord, kIntegerWord};
// ActorCode slots run on through the three tables of this class: 0 to 22 here, 23 to 25 for the
// class operations and 26 to 30 for the intrinsics. A slot is the name under which the actor
// module enters its routine, so a row can move within the table but must keep its slot. Main does
// nothing here; an actor does its work by being of a class whose row lists Main, as UserActor,
// PlaybackJournal and the monkey are.
constexpr SystemMethod kActorOperations[] = {
    {operation_Status.Value(), N, ActorCode(0)},
    {operation_SetStatus.Value(), N, ActorCode(1)},
    {operation_SwitchTo.Value(), N, ActorCode(2)},
    {operation_Exception.Value(), N, ActorCode(3)},
    {operation_SetException.Value(), N, ActorCode(4)},
    {operation_EachPotentialObjectInStack.Value(), N, ActorCode(5)},
    {operation_WaitForSemaphore.Value(), N, ActorCode(6)},
    {operation_ForUser.Value(), N, ActorCode(7)},
    {operation_SetForUser.Value(), N, ActorCode(8)},
    {operation_Main.Value(), N, kObject_DoNothing},
    {operation_Priority.Value(), N, ActorCode(9)},
    {operation_SetPriority.Value(), N, ActorCode(10)},
    {operation_Resume.Value(), N, ActorCode(11)},
    {operation_WaitingFor.Value(), N, ActorCode(12)},
    {operation_SetWaitingFor.Value(), N, ActorCode(13)},
    {operation_Suspended.Value(), N, ActorCode(14)},
    {operation_ExceptionReason.Value(), N, ActorCode(15)},
    {operation_SetExceptionReason.Value(), N, ActorCode(16)},
    {operation_SwitchingStateChanged.Value(), N, ActorCode(17)},
    {operation_Suspend.Value(), N, ActorCode(18)},
    {operation_DestroyActor.Value(), N, ActorCode(19)},
    {operation_IndexicalForActor.Value(), N, ActorCode(20)},
    {operation_Finalize.Value(), N, ActorCode(21)},
    {operation_Init.Value(), N, ActorCode(22)},
};
// ReinitializeClass replaces Object's default, which does nothing. The other two concern the
// interruption check and are class operations, so a caller needs no actor at hand to send them.
constexpr SystemMethod kActorClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, ActorCode(23)},
    {operation_CheckInterruption.Value(), N, ActorCode(24)},
    {operation_SetInterruptionCheck.Value(), N, ActorCode(25)},
};
// Two naming schemes meet here. FailSoon, CallWithStack and the pair for the current exception
// reason have code words with names of their own, while the rest go on with the ActorCode count at
// 26. The stack segment intrinsics belong to the same module as DestroyActor and Finalize in the
// operations above.
constexpr SystemMethod kActorIntrinsics[] = {
    {intrinsic_StackFree.Value(), N, ActorCode(26)},
    {intrinsic_FailSoon.Value(), N, kActor_FailSoon},
    {intrinsic_CallWithStack.Value(), N, kActor_CallWithStack},
    {intrinsic_CurrentExceptionReason.Value(), N, kActor_CurrentExceptionReason},
    {intrinsic_SetCurrentExceptionReason.Value(), N, kActor_SetCurrentExceptionReason},
    {intrinsic_BuryActor.Value(), N, ActorCode(27)},
    {intrinsic_NewStackSegment.Value(), N, ActorCode(28)},
    {intrinsic_DestroyStackSegment.Value(), N, ActorCode(29)},
    {intrinsic_DestroyUnusedStackSegments.Value(), N, ActorCode(30)},
};
// Scheduler: a SortedList that is an ObjectList (its list is the ready
// list); fields currentActor, the word of switchingDisabled (its top bit),
// registeredActors.
constexpr uint16_t kSchedulerPrecedence[] = {143, 20, 81, 65, 486, 42, 329, 1};
// None of the classes in the precedence list adds fields, so the scheduler's words start at 0:
// currentActor at 0, the switchingDisabled word at 4 and registeredActors at 8. The ready list
// itself is no field; it lies in the object's extra data, as the elements of any FixedList do.
constexpr uint8_t kSchedulerFields[] = {kStrongObjectWord, kUnstructuredWord, kStrongObjectWord};
// The generated offset of a one-bit field names both a byte and a bit within it. A row needs the
// two apart: the byte goes into the third member and the bit into the accessor kind on the next
// line. By the field table above, the byte is 4.
constexpr uint32_t kSwitchingDisabledByte = TAVEL_FIELD_BYTE(_Scheduler_switchingDisabled_fixedOffset_);
// Built from the generated offset instead of a literal bit number, so the kind follows the field
// if the class layout changes. With the flag at the top of its word the bit is 0, and the value is
// then the same as kBit0Getter.
constexpr uint8_t kSwitchingDisabledGetter = 2 * (kAutoBit0 + TAVEL_FIELD_BIT(_Scheduler_switchingDisabled_fixedOffset_));
// SwitchTo and Remove are the scheduler's own, Remove in place of the list's. CompareItems gives
// the order in which the sorted ready list keeps its actors; SortedList's row has none, so a
// sorted class has to bring one. SwitchingDisabled and its setter touch the bit directly and run
// no routine, whereas Enabled and SetEnabled do. Slots 0 to 12 are used here, 13 by RunNext and 14
// by DispatchPendingSemaphores.
constexpr SystemMethod kSchedulerOperations[] = {
    {operation_SwitchTo.Value(), N, SchedulerCode(0)},
    {operation_Remove.Value(), N, SchedulerCode(1)},
    {operation_CurrentActor.Value(), N, SchedulerCode(2)},
    {operation_SetCurrentActor.Value(), N, SchedulerCode(3)},
    {operation_MakeReady.Value(), N, SchedulerCode(4)},
    {operation_CompareItems.Value(), N, SchedulerCode(5)},
    {operation_Enabled.Value(), N, SchedulerCode(6)},
    {operation_SetEnabled.Value(), N, SchedulerCode(7)},
    {operation_SwitchingDisabled.Value(), kSwitchingDisabledGetter, kSwitchingDisabledByte},
    {operation_SetSwitchingDisabled.Value(), kSwitchingDisabledGetter + 1, kSwitchingDisabledByte},
    {operation_RegisterActor.Value(), N, SchedulerCode(8)},
    {operation_NotifySwitchingStateChanged.Value(), N, SchedulerCode(9)},
    {operation_RemoveReady.Value(), N, SchedulerCode(10)},
    {operation_EachActor.Value(), N, SchedulerCode(11)},
    {operation_Init.Value(), N, SchedulerCode(12)},
};
// A class operation: it is sent to the Scheduler class, not to an instance. This is the entry by
// which control passes to the next ready actor.
constexpr SystemMethod kSchedulerClassOperations[] = {
    {operation_RunNext.Value(), N, SchedulerCode(13)},
};
// DispatchPendingSemaphores has a scheduler slot, while the other two have code words with names
// of their own. As intrinsics they are reached through the intrinsic table by number, so a
// subclass cannot override them.
constexpr SystemMethod kSchedulerIntrinsics[] = {
    {intrinsic_DestroyCurrentActor.Value(), N, kScheduler_DestroyCurrentActor},
    {intrinsic_DispatchPendingSemaphores.Value(), N, SchedulerCode(14)},
    {intrinsic_PermitInput.Value(), N, kScheduler_PermitInput},
};

// The stand-ins the boot reaches above the core (Boot/DeviceIndependent/
// BootServices.h): only the operations the boot sends so far; their
// modules enter the routines.
// A scene, without the view's operations (the written image has no
// views); ViewSystem/Scenes enters its routines at these code words.
constexpr CodeWord SceneRoutine(uint32_t slot) { return SystemCode(17800 + slot); }
// HasGoTo (647) comes before Object, so its CanGoTo, which answers true, holds for a scene: the
// operations below list GoTo and GoToVia but no CanGoTo.
constexpr uint16_t kScenePrecedence[] = {647, 1};
// The slot numbers have gaps, such as 17, 19 and 20, and must stay as they are, since they are
// offsets from 17800 in the code words the scene module enters: MakeValid, slot 26, is
// SystemCode(17826). GoTo and ShutdownScene take their code words from the boot's range instead,
// so they are entered elsewhere.
constexpr SystemMethod kSceneOperations[] = {
    {operation_Stack.Value(), N, SceneRoutine(0)},
    {operation_Purging.Value(), N, SceneRoutine(1)},
    {operation_CloseScene.Value(), N, SceneRoutine(2)},
    {operation_IsValid.Value(), N, SceneRoutine(3)},
    {operation_Visited.Value(), N, SceneRoutine(4)},
    {operation_SetVisited.Value(), N, SceneRoutine(5)},
    {operation_GoTo.Value(), N, BootCode(kSceneGoToSlot)},
    {operation_StepBackScene.Value(), N, SceneRoutine(6)},
    {operation_SetStepBackScene.Value(), N, SceneRoutine(7)},
    {operation_StepBackSpot.Value(), N, SceneRoutine(8)},
    {operation_SetStepBackSpot.Value(), N, SceneRoutine(9)},
    {operation_OpenScene.Value(), N, SceneRoutine(10)},
    {operation_AddToHistory.Value(), N, SceneRoutine(11)},
    {operation_StepBack.Value(), N, SceneRoutine(12)},
    {operation_Additions.Value(), N, SceneRoutine(13)},
    {operation_SetAdditions.Value(), N, SceneRoutine(14)},
    {operation_PlaceName.Value(), N, SceneRoutine(15)},
    {operation_IsPlace.Value(), N, SceneRoutine(16)},
    {operation_DefaultTool.Value(), N, SceneRoutine(18)},
    {operation_ShutdownScene.Value(), N, BootCode(kSceneShutdownSceneSlot)},
    {operation_SuppressDateInNameBar.Value(), N, SceneRoutine(21)},
    {operation_SuppressTimeInNameBar.Value(), N, SceneRoutine(22)},
    {operation_MakeValid.Value(), N, SceneRoutine(26)},
    {operation_Finalize.Value(), N, SceneRoutine(27)},
    {operation_GoToVia.Value(), N, SceneRoutine(28)},
};
// Numbered from 40 to stay clear of the operations' slots, which reach 28; the code words are
// SystemCode(17840) to SystemCode(17842). More scene operations can take slots up to 39 before the
// two ranges meet.
constexpr SystemMethod kSceneIntrinsics[] = {
    {intrinsic_SetCurrentSceneIndexicals.Value(), N, SceneRoutine(40)},
    {intrinsic_GoToCommon.Value(), N, SceneRoutine(41)},
    {intrinsic_StepBackUsingMiniCardStackFromHell.Value(), N, SceneRoutine(42)},
};
// The tools (ViewSystem/Tools enters their routines at these code words):
// Tool (179) is a mixin answering whether it writes or touches; a tool's
// one field is its image, with its automatic accessors; the touch tool
// (180) passes touches on, and the constrained one (575) keeps them to its
// target, its second field.
constexpr CodeWord ToolRoutine(uint32_t slot) { return SystemCode(10220 + slot); }
// The rows stand in the order of their operations, not of their slots: IsWritingOrTouchTool has
// slot 1 and IsWritingTool slot 0. Pair by name when adding a row, not by position. The class has
// neither fields nor a precedence list.
constexpr SystemMethod kToolOperations[] = {
    {operation_IsWritingOrTouchTool.Value(), N, ToolRoutine(1)},
    {operation_IsWritingTool.Value(), N, ToolRoutine(0)},
};
// Object comes before the mixin Tool (179) here, so Object is not the last entry, as it is in the
// lists of the plain classes. A tool class that adds superclasses puts them in front and keeps
// this tail, as the two touch tools below do.
constexpr uint16_t kChooseableToolPrecedence[] = {1, 179};
// The image reference is the first word of every tool made from this class, at offset 0. The
// accessors below read and write it there, and a subclass's fields start at 4.
constexpr uint8_t kChooseableToolFields[] = {kStrongObjectWord};
// Image and SetImage run no routine: the kind says reference at offset 0, getter and setter. The
// four routines above them use slots 4 to 7. The touch tools replace ShouldFreezeScreen with their
// own and leave the others as they are here.
constexpr SystemMethod kChooseableToolOperations[] = {
    {operation_ShouldForceBorders.Value(), N, ToolRoutine(4)},
    {operation_ShouldFreezeScreen.Value(), N, ToolRoutine(5)},
    {operation_BeginTool.Value(), N, ToolRoutine(6)},
    {operation_EndTool.Value(), N, ToolRoutine(7)},
    {operation_Image.Value(), 2 * kAutoObjectReference, 0},
    {operation_SetImage.Value(), 2 * kAutoObjectReference + 1, 0},
};
// Replaces Object's empty ResetClass. Its slot, 8, follows the operations' in the same numbering,
// so the next routine of this class must not reuse it.
constexpr SystemMethod kChooseableToolClassOperations[] = {
    {operation_ResetClass.Value(), N, ToolRoutine(8)},
};
// The tool in use is read and set through these two, both entered under the boot's code words and
// not under a ToolRoutine slot.
constexpr SystemMethod kChooseableToolIntrinsics[] = {
    {intrinsic_GetTool.Value(), N, BootCode(kChooseableToolGetToolSlot)},
    {intrinsic_SetTool.Value(), N, BootCode(kChooseableToolSetToolSlot)},
};
// The touch tool's chain: 270, the class whose one field is the image, then Object and the mixin
// Tool. The touch tool adds no words, so its object is as large as that of its superclass.
constexpr uint16_t kTouchToolPrecedence[] = {270, 1, 179};
// IsWritingOrTouchTool is the mixin's operation answered anew for a touch tool, while
// IsWritingTool keeps the mixin's routine. TouchTarget first appears here; the constrained tool
// replaces it in turn. Slots 20 to 22 belong to this class and 23 and 24 to the constrained one.
constexpr SystemMethod kTouchToolOperations[] = {
    {operation_ShouldFreezeScreen.Value(), N, ToolRoutine(20)},
    {operation_IsWritingOrTouchTool.Value(), N, ToolRoutine(21)},
    {operation_TouchTarget.Value(), N, ToolRoutine(22)},
};
// The touch tool's own chain follows its number, 180, and the last entry is a mixin this class
// alone adds. Both entries after Object are mixins.
constexpr uint16_t kConstrainedTouchToolPrecedence[] = {180, 270, 1, 179, 1478};
// The target. The inherited image takes offset 0, so this word lies at 4, the offset in the Target
// row below.
constexpr uint8_t kConstrainedTouchToolFields[] = {kStrongObjectWord};
// Target is read straight from the word at 4, but SetTarget is a routine, so a new target has to
// go through the operation; storing into the word directly would pass by whatever that routine
// does. Its code word comes from the boot's range, unlike the two ToolRoutine slots beside it.
constexpr SystemMethod kConstrainedTouchToolOperations[] = {
    {operation_ShouldFreezeScreen.Value(), N, ToolRoutine(23)},
    {operation_Target.Value(), 2 * kAutoObjectReference, 4},
    {operation_SetTarget.Value(), N, BootCode(kConstrainedTouchToolSetTargetSlot)},
    {operation_TouchTarget.Value(), N, ToolRoutine(24)},
};
// InstallationQueue (1138) is a DenseObjectList with numInstalled and the
// queuedInstalls bit (Underpinnings/Packages/InstallationQueue.h).
constexpr uint16_t kInstallationQueuePrecedence[] = {429, 20, 81, 65, 486, 42, 329, 1};
// Every class the queue inherits from is without fields, so numInstalled lies at 0 and the word
// with the queuedInstalls bit at 4. The queued items are the list's elements in the extra data.
constexpr uint8_t kInstallationQueueFields[] = {kIntegerWord, kUnstructuredWord};
// BeginQueuedInstalls and EndQueuedInstalls form a bracket and are entered under the boot's code
// words, while the other three belong to the package module. PerformPendingInstalls is a separate
// operation of that module. MakeValid takes the place of ObjectList's, which would otherwise
// answer.
constexpr SystemMethod kInstallationQueueOperations[] = {
    {operation_InstallInto.Value(), N, PackageActivityCode(kInstallationQueueInstallIntoSlot)},
    {operation_MakeValid.Value(), N, PackageActivityCode(kInstallationQueueMakeValidSlot)},
    {operation_BeginQueuedInstalls.Value(), N, BootCode(kInstallationQueueBeginQueuedInstallsSlot)},
    {operation_EndQueuedInstalls.Value(), N, BootCode(kInstallationQueueEndQueuedInstallsSlot)},
    {operation_PerformPendingInstalls.Value(), N, PackageActivityCode(kInstallationQueuePerformPendingInstallsSlot)},
};
// IndexicalInstaller (781): an ObjectList of indexicals with the parallel
// list of their former values.
constexpr uint16_t kIndexicalInstallerPrecedence[] = {20, 81, 65, 486, 42, 329, 1};
// One owned reference at offset 0, to the list of former values. The indexicals themselves are the
// elements of the object, so entry i of that list belongs to element i here, and whatever adds or
// removes an element has to do the same to both.
constexpr uint8_t kIndexicalInstallerFields[] = {kStrongObjectWord};
// InstallInto and MakeValid replace the versions of ObjectList. The two others add indexicals, one
// at a time or several, and are the operations that can keep the parallel list in step with the
// elements.
constexpr SystemMethod kIndexicalInstallerOperations[] = {
    {operation_InstallInto.Value(), N, PackageActivityCode(kIndexicalInstallerInstallIntoSlot)},
    {operation_MakeValid.Value(), N, PackageActivityCode(kIndexicalInstallerMakeValidSlot)},
    {operation_InstallIndexical.Value(), N, PackageActivityCode(kIndexicalInstallerInstallIndexicalSlot)},
    {operation_InstallMultipleIndexicals.Value(), N, PackageActivityCode(kIndexicalInstallerInstallMultipleIndexicalsSlot)},
};
// CanInstallSelf (777), the mixin of installable items, and
// InstallSpecifier (782): install, receiver, fallback.
constexpr SystemMethod kCanInstallSelfOperations[] = {
    {operation_FinishInstallingSelf.Value(), N, kObject_DoNothing},
    {operation_InstallSelf.Value(), N, PackageActivityCode(kCanInstallSelfInstallSelfSlot)},
    {operation_InstallFallback.Value(), N, kObject_DoNothing},
    {operation_DefaultReceiverForSelf.Value(), N, kObject_AnswerZero},
    {operation_InstallSelfIntoWithFallback.Value(), N, PackageActivityCode(kCanInstallSelfInstallSelfIntoWithFallbackSlot)},
};
// CanInstallSelf (777) comes first, so its defaults answer what the class does not list: an empty
// FinishInstallingSelf and InstallFallback, and 0 for DefaultReceiverForSelf.
// ClassNumberInstaller's row uses this same list, so a change here changes both classes.
constexpr uint16_t kInstallSpecifierPrecedence[] = {777, 1};
// In order: install at 0, receiver at 4 and fallback at 8. All three are owned, so destroying the
// specifier destroys what they refer to.
constexpr uint8_t kInstallSpecifierFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// InstallSelf alone is replaced. InstallSelfIntoWithFallback stays the mixin's routine, which thus
// serves both this class and ClassNumberInstaller.
constexpr SystemMethod kInstallSpecifierOperations[] = {
    {operation_InstallSelf.Value(), N, PackageActivityCode(kInstallSpecifierInstallSelfSlot)},
};
// ClassNumberInstaller (803): classNumber, receiver, fallback.
constexpr uint8_t kClassNumberInstallerFields[] = {kClassNumberWord, kStrongObjectWord, kStrongObjectWord};
// The counterpart of InstallSpecifier's row for a class number in place of an object. Its code
// word is in the PackageActivationCode range, not PackageActivityCode as above; the two macros are
// easily mistaken for each other.
constexpr SystemMethod kClassNumberInstallerOperations[] = {
    {operation_InstallSelf.Value(), N, PackageActivationCode(kClassNumberInstallerInstallSelfSlot)},
};


// Announcement (314): only Announce so far, which recovery sends. Its
// superclass TextContainer and its fields are not in the registry yet; the
// announcements enter the routine themselves.
constexpr uint16_t kAnnouncementPrecedence[] = {1};
// Announce and Retract act on one announcement, while RetractList below is an intrinsic. With
// Object as the sole superclass in this row and no fields, an instance made from it has no words
// an accessor could reach.
constexpr SystemMethod kAnnouncementOperations[] = {
    {operation_Announce.Value(), N, kAnnouncement_Announce},
    {operation_Retract.Value(), N, kAnnouncement_Retract},
};
// Kept apart from the operations since intrinsics are entered into their own table by number and
// are not looked up through the class.
constexpr SystemMethod kAnnouncementIntrinsics[] = {
    {intrinsic_RetractList.Value(), N, kAnnouncement_RetractList},
};

// MemoryStream (427): a PositionStream whose bytes are its store's extra
// data; it has no fields of its own.
constexpr uint16_t kMemoryStreamPrecedence[] = {1392, 1668, 1};
// Five of these numbers, 0x272, 0x273, 0x4b8, 0x4bb and 0x59a, are also in PositionStream's row
// and take its place for a memory stream: Read, Write, Open, Close and SetPosition.
// CountReadPending (0x363) is added. Position, the length and the target are not listed, so the
// inherited accessors go on reading the words at 4, 8 and 0.
constexpr SystemMethod kMemoryStreamOperations[] = {
    {0x272, N, StreamCode(kMemoryStreamReadSlot)},
    {0x273, N, StreamCode(kMemoryStreamWriteSlot)},
    {0x363, N, StreamCode(kMemoryStreamCountReadPendingSlot)},
    {0x4b8, N, StreamCode(kMemoryStreamOpenSlot)},
    {0x4bb, N, StreamCode(kMemoryStreamCloseSlot)},
    {0x59a, N, StreamCode(kMemoryStreamSetPositionSlot)},
};

// Stream (1668, provisional): the mixin every stream class mixes in, with
// the forwarding Flush and the typed reads and writes. Its CountReadPending
// is entered by the streams' module under a code word of its own, which
// this layer below it cannot name: the row leaves it out.
constexpr SystemMethod kStreamOperations[] = {
    {0x3d9, N, PositionStreamCode(kStreamFlushSlot)},
    {0x13e2, N, StreamWriteCode(kStreamWriteWordSlot)},
    {0x13e3, N, StreamWriteCode(kStreamWriteHalfwordSlot)},
    {0x13e4, N, StreamWriteCode(kStreamWriteByteSlot)},
    {0x13e5, N, StreamWriteCode(kStreamWriteTextAsUnicodeSlot)},
    {0x2a50, N, StreamCode(kStreamReadBytesSlot)},
    {0x2a51, N, StreamCode(kStreamReadWordSlot)},
    {0x2a52, N, StreamCode(kStreamReadHalfwordSlot)},
    {0x2a53, N, StreamCode(kStreamReadByteSlot)},
    {0x2a54, N, StreamCode(kStreamSkipBytesSlot)},
    {0x2a55, N, StreamCode(kStreamReadTextAsUnicodeSlot)},
};

// PositionStream (1392, provisional): target, position, length, and the
// Stream mixin.
constexpr uint16_t kPositionStreamPrecedence[] = {1668, 1};
// The target is owned and lies at 0, the position at 4 and the length at 8, as the Stream mixin
// has no words. The accessor rows below repeat these offsets as plain numbers, so a field put in
// front of one of them means correcting them by hand.
constexpr uint8_t kPositionStreamFields[] = {kStrongObjectWord, kIntegerWord, kIntegerWord};
// Length has an automatic getter and setter, and Position an automatic getter, but SetPosition is
// a routine, so moving the position passes through code that a subclass can replace. Close uses
// kStreamCloseSlot, a slot named for Stream, whereas the other slots here are named for
// PositionStream.
constexpr SystemMethod kPositionStreamOperations[] = {
    {0x1a, 2 * kAutoWord, 8},      // Length
    {0x1b, 2 * kAutoWord + 1, 8},  // SetLength
    {0x272, N, PositionStreamCode(kPositionStreamReadSlot)},
    {0x273, N, PositionStreamCode(kPositionStreamWriteSlot)},
    {0x4b8, N, PositionStreamCode(kPositionStreamOpenSlot)},
    {0x4bb, N, PositionStreamCode(kStreamCloseSlot)},
    {0x599, 2 * kAutoWord, 4},  // Position
    {0x59a, N, PositionStreamCode(kPositionStreamSetPositionSlot)},
    {0x1024, 2 * kAutoObjectReference, 0},      // Target
    {0x1025, 2 * kAutoObjectReference + 1, 0},  // SetTarget
};

// WindowsStream (1286): the simulator's stream over a host file, a
// PositionStream with refNum, the host file's handle (0: not open).
constexpr uint16_t kWindowsStreamPrecedence[] = {1392, 1668, 1};
// The handle follows PositionStream's three words, so it lies at offset 12. It is a plain integer
// to the runtime: copying the object copies the number, and destroying it closes nothing by
// itself.
constexpr uint8_t kWindowsStreamFields[] = {kIntegerWord};
// Unlike MemoryStream, this class also replaces the getters of Length and Position, and SetLength.
// Their answers come from routines, so the inherited position and length words need not agree with
// them, and code that reads those words directly can see other values. Target and SetTarget remain
// PositionStream's.
constexpr SystemMethod kWindowsStreamOperations[] = {
    {0x1a, N, WindowsStreamCode(kWindowsStreamLengthSlot)},
    {0x1b, N, WindowsStreamCode(kWindowsStreamSetLengthSlot)},
    {0x272, N, WindowsStreamCode(kWindowsStreamReadSlot)},
    {0x273, N, WindowsStreamCode(kWindowsStreamWriteSlot)},
    {0x4b8, N, WindowsStreamCode(kWindowsStreamOpenSlot)},
    {0x4bb, N, WindowsStreamCode(kWindowsStreamCloseSlot)},
    {0x599, N, WindowsStreamCode(kWindowsStreamPositionSlot)},
    {0x59a, N, WindowsStreamCode(kWindowsStreamSetPositionSlot)},
};

// ObjectRangeList (1345): objectList, rangeList; ObjectRangeListWithFlags
// (1346) adds flagList. The runs answer Count, At and Each themselves;
// EachAfter is HasIndexing's and HasElements HasCount's, over Count and At.
// Flattener (771): a transient object per read; its fields are words,
// references for the lists and buffers it names (the heap table its own).
constexpr uint16_t kFlattenerPrecedence[] = {1};
// 27 words, or 108 bytes, ahead of any extra data. Ten are owned references, the first at index 3,
// offset 12. The unstructured words among them hold what must not be followed as a reference, such
// as the heap table. The order has to match the compiled class, since the routines reach the words
// by offset.
constexpr uint8_t kFlattenerFields[] = {
    kIntegerWord,      kIntegerWord,      kIntegerWord,      kStrongObjectWord, kUnstructuredWord, kIntegerWord,
    kIntegerWord,      kStrongObjectWord, kIntegerWord,      kStrongObjectWord, kUnstructuredWord, kUnstructuredWord,
    kUnstructuredWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kIntegerWord,
    kUnstructuredWord, kStrongObjectWord, kUnstructuredWord, kUnstructuredWord, kUnstructuredWord, kStrongObjectWord,
    kStrongObjectWord, kIntegerWord,      kIntegerWord};
// Init and Finalize bracket the life of one flattener. The reading and writing itself is started
// by the class operations below, which are sent to the class, so a caller does not make a
// flattener first.
constexpr SystemMethod kFlattenerOperations[] = {
    {operation_Finalize.Value(), N, FlattenerCode(kFlattenerFinalizeSlot)},
    {operation_Init.Value(), N, FlattenerCode(kFlattenerInitSlot)},
};
// ReadFrozenPackage and ReadFrozenObjectList have their numbers; the
// others' are provisional.
constexpr SystemMethod kFlattenerClassOperations[] = {
    {operation_ReadFrozenPackage.Value(), N, FlattenerCode(kFlattenerReadFrozenPackageSlot)},
    {operation_ReadFrozenObjectList.Value(), N, FlattenerCode(kFlattenerReadFrozenObjectListSlot)},
    {operation_ReadFrozenObjectListWithoutHeader.Value(), N, FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderSlot)},
    {operation_ReadFrozenObjectListWithFailAnnouncements.Value(), N, FlattenerCode(kFlattenerReadFrozenObjectListWithFailAnnouncementsSlot)},
    {operation_ReadFrozenObjectListWithoutHeaderWithFailAnnouncements.Value(), N, FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderWithFailAnnouncementsSlot)},
    {operation_ReadFrozenPackageWithoutHeader.Value(), N, FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderSlot)},
    {operation_ReadFrozenPackageWithFailAnnouncements.Value(), N, FlattenerCode(kFlattenerReadFrozenPackageWithFailAnnouncementsSlot)},
    {operation_ReadFrozenPackageWithoutHeaderWithFailAnnouncements.Value(), N, FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderWithFailAnnouncementsSlot)},
    {operation_ReadFrozenObject.Value(), N, FlattenerCode(kFlattenerReadFrozenObjectSlot)},
    {operation_WriteFrozenObjectList.Value(), N, FlattenerWriterCode(kFlattenerWriteFrozenObjectListSlot)},
    {operation_WriteFrozenObjectListWithFailAnnouncements.Value(), N, FlattenerWriterCode(kFlattenerWriteFrozenObjectListWithFailAnnouncementsSlot)},
    {operation_WriteFrozenObjectOwnedList.Value(), N, FlattenerWriterCode(kFlattenerWriteFrozenObjectOwnedListSlot)},
    {operation_WriteFrozenPackage.Value(), N, FlattenerWriterCode(kFlattenerWriteFrozenPackageSlot)},
    {operation_WriteFrozenPackageWithFailAnnouncements.Value(), N, FlattenerWriterCode(kFlattenerWriteFrozenPackageWithFailAnnouncementsSlot)},
    {operation_WriteFrozenObject.Value(), N, FlattenerWriterCode(kFlattenerWriteFrozenObjectSlot)},
};

// HasIndexing, HasIterator and HasCount, but neither FixedList nor ObjectList: the class behaves
// as a list without keeping its elements in a list's extra data. It therefore has to bring Count
// and At, on which the inherited walks rest.
constexpr uint16_t kObjectRangeListPrecedence[] = {81, 65, 42, 1};
// The plain range list (1345) comes first, then its chain repeated. Everything the flagged list
// does not list, Count and At included, is answered by the plain list.
constexpr uint16_t kObjectRangeListWithFlagsPrecedence[] = {1345, 81, 65, 42, 1};
// objectList at 0 and rangeList at 4, both owned, so the two inner lists go with the object.
constexpr uint8_t kObjectRangeListFields[] = {kStrongObjectWord, kStrongObjectWord};
// flagList alone, at offset 8 after the two inherited words. It is one more list that has to be
// kept in step with the others when a range is added.
constexpr uint8_t kObjectRangeListWithFlagsFields[] = {kStrongObjectWord};
// Builds a native row. The slot comes first here and the operation number second, the reverse of
// the row itself; the enum type of the slot keeps the two from being swapped unnoticed.
constexpr SystemMethod R(ObjectRangeListSlot slot, uint32_t number) { return {number, N, ObjectRangeListCode(slot)}; }
// The list counts objects, not ranges: Count and At answer for single objects, while RangeCount
// and EachObjectRange go by runs. Each is listed too, so a walk need not call At once per element.
// Remove has a code word with a name of its own and is written as a plain row, since R can name no
// code outside the ObjectRangeListCode range.
constexpr SystemMethod kObjectRangeListOperations[] = {
    R(kObjectRangeListCountSlot, 0xb),
    R(kObjectRangeListAtSlot, 0xe),
    {0x14, N, kObjectRangeList_Remove},  // Remove
    R(kObjectRangeListEachSlot, 0x1016),
    R(kObjectRangeListInitSlot, 0x10de),
    R(kObjectRangeListAddOneLastSlot, 0x1390),
    R(kObjectRangeListEachObjectRangeSlot, 0x1391),
    R(kObjectRangeListAddRangeLastSlot, 0x1392),
    R(kObjectRangeListRangeCountSlot, 0x1393),
    R(kObjectRangeListRemoveObjectRangeSlot, 0x1394),
};
// Four operations of their own numbers, 0x1395 to 0x1398, each the form with flags of one the
// plain list has. The plain AddOneLast and AddRangeLast remain callable on a flagged list through
// inheritance.
constexpr SystemMethod kObjectRangeListWithFlagsOperations[] = {
    R(kObjectRangeListWithFlagsEachObjectRangeWithFlagsSlot, 0x1395),
    R(kObjectRangeListWithFlagsAddRangeWithFlagsLastSlot, 0x1396),
    R(kObjectRangeListWithFlagsEachWithFlagsSlot, 0x1397),
    R(kObjectRangeListWithFlagsAddOneWithFlagsLastSlot, 0x1398),
};

// Exceptions (167) ---------------------------------------------------------------------------
constexpr uint16_t kExceptionsPrecedence[] = {1};
// The class is a holder for intrinsics: no fields and no object operations. Try opens a bracket
// that Commit closes, and Fail leaves through the innermost open one. The lower rows deal with
// recovery and with reporting low or exhausted memory; they are intrinsics too, so they need no
// receiver, which matters when there may be no memory to make one.
constexpr SystemMethod kExceptionsIntrinsics[] = {
    {intrinsic_CatchException.Value(), N, kExceptions_CatchException},
    {intrinsic_CatchByClass.Value(), N, kExceptions_CatchByClass},
    {intrinsic_RecoverFrom.Value(), N, kExceptions_RecoverFrom},
    {intrinsic_Try.Value(), N, kExceptions_Try},
    {intrinsic_Commit.Value(), N, kExceptions_Commit},
    {intrinsic_Fail.Value(), N, kExceptions_Fail},
    {intrinsic_Warn.Value(), N, kExceptions_Warn},
    {intrinsic_CheckRecovery.Value(), N, kExceptions_CheckRecovery},
    {intrinsic_AttemptRecovery.Value(), N, kExceptions_AttemptRecovery},
    {intrinsic_RecoverAfter.Value(), N, kExceptions_RecoverAfter},
    {intrinsic_SetCanFailWithoutRevert.Value(), N, kExceptions_SetCanFailWithoutRevert},
    {intrinsic_BootAttemptRecovery.Value(), N, kExceptions_BootAttemptRecovery},
    {intrinsic_ReportLowOnMemory.Value(), N, kExceptions_ReportLowOnMemory},
    {intrinsic_ReportLowOnMemoryOften.Value(), N, kExceptions_ReportLowOnMemoryOften},
    {intrinsic_ReportOutOfMemoryAndRebootIfNeeded.Value(), N, kExceptions_ReportOutOfMemoryAndRebootIfNeeded},
    {intrinsic_CheckLowMemoryOften.Value(), N, kExceptions_CheckLowMemoryOften},
    {intrinsic_CheckLowOnMemory.Value(), N, kExceptions_CheckLowOnMemory},
    {intrinsic_CheckPendingLowOnMemory.Value(), N, kExceptions_CheckPendingLowOnMemory},
    {intrinsic_CheckOutOfMemory.Value(), N, kExceptions_CheckOutOfMemory},
};

// GarbageCollector (1137): the collector's intrinsics. Its class's
// reinitialisation, which arms the housekeeping timer at every boot, is
// left out: the worlds of the written image run the collector themselves.
constexpr uint16_t kGarbageCollectorPrecedence[] = {1};
// The code words carry Object's prefix, although the rows belong to this class; the class decides
// where an intrinsic is listed, not which routine runs. DisableGarbageCollection and
// EnableGarbageCollection form a pair. The two EachPotentialObject rows walk memory for values
// that might be references, in the globals or in a given range, much as Actor's
// EachPotentialObjectInStack does for an actor's stack.
constexpr SystemMethod kGarbageCollectorIntrinsics[] = {
    {intrinsic_PostponeHousekeeping.Value(), N, kObject_PostponeHousekeeping},
    {intrinsic_DisableGarbageCollection.Value(), N, kObject_DisableGarbageCollection},
    {intrinsic_EnableGarbageCollection.Value(), N, kObject_EnableGarbageCollection},
    {intrinsic_EachPotentialObjectInGlobals.Value(), N, kObject_EachPotentialObjectInGlobals},
    {intrinsic_EachPotentialObjectInMemoryRange.Value(), N, kObject_EachPotentialObjectInMemoryRange},
    {intrinsic_DeallocateGarbage.Value(), N, kObject_DeallocateGarbage},
    {intrinsic_ListGarbage.Value(), N, kObject_ListGarbage},
    {intrinsic_LogGarbage.Value(), N, kObject_LogGarbage},
    {intrinsic_WhyNotGarbage.Value(), N, kObject_WhyNotGarbage},
    {intrinsic_HousekeepingInterval.Value(), N, kObject_HousekeepingInterval},
    {intrinsic_SetHousekeepingInterval.Value(), N, kObject_SetHousekeepingInterval},
    {intrinsic_HousekeepingThreshold.Value(), N, kObject_HousekeepingThreshold},
    {intrinsic_SetHousekeepingThreshold.Value(), N, kObject_SetHousekeepingThreshold},
};

// Power (1141): only its shutdown-reason intrinsics so far.
constexpr uint16_t kPowerPrecedence[] = {1};
// BuildNumber (1414) and PlatformSpecification (1415): kept for
// compatibility, each with one intrinsic that accepts any call (the boot
// enters the routines).
constexpr uint16_t kCompatibilityClassPrecedence[] = {1};
// A single row in a table of its own, since a row of the class table takes a whole table for its
// intrinsics. Its class has nothing else: no fields and no operations.
constexpr SystemMethod kBuildNumberIntrinsics[] = {{intrinsic_CheckVersion.Value(), N, kBuildNumber_CheckVersion}};
// Shares the precedence list above with BuildNumber, but has its own intrinsic number and code
// word, so either check can change without the other.
constexpr SystemMethod kPlatformSpecificationIntrinsics[] = {{intrinsic_CheckPlatform.Value(), N, kPlatformSpecification_CheckPlatform}};
// DateTime (1377): the clock's four intrinsics, which the core's own
// objects stamp themselves with (the text forms come with the locale).
constexpr uint16_t kDateTimePrecedence[] = {1};
// Two clocks with two answers each: local and universal, date and time. They take SystemRestCode
// slots, the range the system object's MakeActive and the locale's routines also use.
constexpr SystemMethod kDateTimeIntrinsics[] = {
    {intrinsic_LocalTime.Value(), N, SystemRestCode(kDateTimeLocalTimeSlot)},
    {intrinsic_UniversalDate.Value(), N, SystemRestCode(kDateTimeUniversalDateSlot)},
    {intrinsic_UniversalTime.Value(), N, SystemRestCode(kDateTimeUniversalTimeSlot)},
    {intrinsic_LocalDate.Value(), N, SystemRestCode(kDateTimeLocalDateSlot)},
};
// Both record why the machine goes down, the second together with an exception. They are
// intrinsics without a receiver, so they can be called when no power object is at hand.
constexpr SystemMethod kPowerIntrinsics[] = {
    {intrinsic_SetShutdownReason.Value(), N, kPower_SetShutdownReason},
    {intrinsic_SetShutdownExceptionAndReason.Value(), N, kPower_SetShutdownExceptionAndReason},
};

// Utilities (4): its checksums, byte copies, random numbers, delays and
// the idle step (IdleNow, PermitIdle, PermitRedraw).
constexpr uint16_t kUtilitiesPrecedence[] = {1};
// All are intrinsics, so the class has no instances to speak of and its row no operations. The
// checksums come in two groups: CalcCRC32, UpdateCRC32 and AccumulateCRC32, then the accumulating
// forms for a fixed width, from byte to doubleword, and for runs of halfwords and words. CopyBytes
// and CopyWords differ in unit, as do ZeroMem and ZeroLongs, so a length has to be given in the
// unit of the one called.
constexpr SystemMethod kUtilitiesIntrinsics[] = {
    {intrinsic_FillBoxToBox.Value(), N, kUtilities_FillBoxToBox},
    {intrinsic_CopyBytes.Value(), N, kUtilities_CopyBytes},
    {intrinsic_PermitIdle.Value(), N, kUtilities_PermitIdle},
    {intrinsic_CalcCRC32.Value(), N, kUtilities_CalcCRC32},
    {intrinsic_ShortRandom.Value(), N, kUtilities_ShortRandom},
    {intrinsic_DelayMilliseconds.Value(), N, kUtilities_DelayMilliseconds},
    {intrinsic_InclusiveRandomBetween.Value(), N, kUtilities_InclusiveRandomBetween},
    {intrinsic_ZeroLongs.Value(), N, kUtilities_ZeroLongs},
    {intrinsic_ZeroMem.Value(), N, kUtilities_ZeroMem},
    {intrinsic_AccumulateCRC32.Value(), N, kUtilities_AccumulateCRC32},
    {intrinsic_CheckAbort.Value(), N, kUtilities_CheckAbort},
    {intrinsic_UpdateCRC32.Value(), N, kUtilities_UpdateCRC32},
    {intrinsic_IdleNow.Value(), N, kUtilities_IdleNow},
    {intrinsic_PermitRedraw.Value(), N, kUtilities_PermitRedraw},
    {intrinsic_ReseedRandom.Value(), N, kUtilities_ReseedRandom},
    {intrinsic_SyncDelayMilliseconds.Value(), N, kUtilities_SyncDelayMilliseconds},
    {intrinsic_CopyWords.Value(), N, kUtilities_CopyWords},
    {intrinsic_AccumulateByteCRC32.Value(), N, kUtilities_AccumulateByteCRC32},
    {intrinsic_AccumulateHalfwordCRC32.Value(), N, kUtilities_AccumulateHalfwordCRC32},
    {intrinsic_AccumulateWordCRC32.Value(), N, kUtilities_AccumulateWordCRC32},
    {intrinsic_AccumulateDoublewordCRC32.Value(), N, kUtilities_AccumulateDoublewordCRC32},
    {intrinsic_AccumulateHalfwordsCRC32.Value(), N, kUtilities_AccumulateHalfwordsCRC32},
    {intrinsic_AccumulateWordsCRC32.Value(), N, kUtilities_AccumulateWordsCRC32},
    {intrinsic_RandomBelow.Value(), N, kUtilities_RandomBelow},
};

// Semaphore (6) ------------------------------------------------------------------------------
// An ObjectList whose elements are the waiting actors; one field,
// releaseCount.
constexpr uint16_t kSemaphorePrecedence[] = {20, 81, 65, 486, 42, 329, 1};
// releaseCount at offset 0, since the list classes above it have no fields. The subclasses' extra
// field comes after it, at 4.
constexpr uint8_t kSemaphoreFields[] = {kIntegerWord};
// Release and Access are routines, while ReleaseCount and its setter are automatic accessors on
// the word at 0. Setting the count therefore stores a number and does nothing else: no waiting
// actor is made ready by it. Remove replaces the list's, as the elements are waiting actors.
// Copying and Finalize are listed as well, so neither goes by Object's empty default.
constexpr SystemMethod kSemaphoreOperations[] = {
    {operation_Release.Value(), N, SemaphoreCode(0)},
    {operation_Access.Value(), N, SemaphoreCode(1)},
    {operation_Remove.Value(), N, SemaphoreCode(2)},
    {operation_Accessed.Value(), N, SemaphoreCode(3)},
    {operation_ReleaseComplete.Value(), N, SemaphoreCode(4)},
    {operation_AccessAll.Value(), N, SemaphoreCode(5)},
    {operation_ReleaseAll.Value(), N, SemaphoreCode(6)},
    {operation_ReleaseCount.Value(), 2 * kAutoWord, 0},
    {operation_SetReleaseCount.Value(), 2 * kAutoWord + 1, 0},
    {operation_Finalize.Value(), N, SemaphoreCode(7)},
    {operation_Copying.Value(), N, SemaphoreCode(8)},
    {operation_Init.Value(), N, SemaphoreCode(9)},
};
// Slots 10 to 12 go on from the operations' 0 to 9. The RunSoon intrinsics have code words with
// names of their own, because they deal with deferred work and not with a semaphore given to them.
// ReleaseSoon is the deferred counterpart of the Release operation.
constexpr SystemMethod kSemaphoreIntrinsics[] = {
    {intrinsic_CheckPendingSemaphore.Value(), N, SemaphoreCode(10)},
    {intrinsic_ReleaseSoon.Value(), N, SemaphoreCode(11)},
    {intrinsic_RunSoon.Value(), N, kSemaphore_RunSoon},
    {intrinsic_CheckPendingRun.Value(), N, kSemaphore_CheckPendingRun},
    {intrinsic_SomethingMadeRunableByInterrupt.Value(), N, SemaphoreCode(12)},
    {intrinsic_RunningSoon.Value(), N, kSemaphore_RunningSoon},
};

// TimeoutSemaphore (513) and FailsafeSemaphore (431): Semaphores with one
// field more, exception and actor, right after the release count.
constexpr uint16_t kSemaphoreSubclassPrecedence[] = {6, 20, 81, 65, 486, 42, 329, 1};
// One table serves two classes: the word at offset 4 is the exception in a TimeoutSemaphore and
// the actor in a FailsafeSemaphore. A field added for one of them would appear in the other as
// well, so such a change needs a second table.
constexpr uint8_t kSemaphoreSubclassFields[] = {kStrongObjectWord};
// Slots 20 to 24, leaving room after Semaphore's own 0 to 12. Access is replaced, but Release is
// not, so releasing works as for a plain semaphore. The exception is reached by automatic
// accessors at offset 4. AccessUntil and AccessFor are the bounded waits, and ReleaseAndFail has
// its undoing in ClearFail.
constexpr SystemMethod kTimeoutSemaphoreOperations[] = {
    {operation_Access.Value(), N, SemaphoreCode(20)},
    {operation_Exception.Value(), 2 * kAutoObjectReference, 4},
    {operation_SetException.Value(), 2 * kAutoObjectReference + 1, 4},
    {operation_AccessUntil.Value(), N, SemaphoreCode(21)},
    {operation_AccessFor.Value(), N, SemaphoreCode(22)},
    {operation_ReleaseAndFail.Value(), N, SemaphoreCode(23)},
    {operation_ClearFail.Value(), N, SemaphoreCode(24)},
};
// Release and Access are both replaced, unlike in TimeoutSemaphore, and so are Init and Finalize.
// There is no accessor for the actor word at 4, so these routines are the way to it. Copying stays
// Semaphore's.
constexpr SystemMethod kFailsafeSemaphoreOperations[] = {
    {operation_Release.Value(), N, SemaphoreCode(30)},
    {operation_Access.Value(), N, SemaphoreCode(31)},
    {operation_Finalize.Value(), N, SemaphoreCode(32)},
    {operation_Init.Value(), N, SemaphoreCode(33)},
};
// Class operations, as they concern the failsafe semaphores together and not a single one. Slots
// 34 and 35 follow the operations' 30 to 33.
constexpr SystemMethod kFailsafeSemaphoreClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, SemaphoreCode(34)},
    {operation_ReleaseFailsafe.Value(), N, SemaphoreCode(35)},
};

// FixedList (486): no fields; the list is the extra data.
constexpr uint16_t kFixedListPrecedence[] = {42, 1};
// The base of the list classes. Elements lie one after another in the extra data, and three of the
// rows decide how: Stride, InitialListWordFormat and Dense. A subclass changes the element type by
// replacing those and inherits the rest, as the number lists below do. FindElementAfter has slot
// 30 and stands last, out of line with the finding operations. HasCount's HasElements applies as
// well, over the Count given here.
constexpr SystemMethod kFixedListOperations[] = {
    {operation_Count.Value(), N, FixedListCode(0)},
    {operation_SetCount.Value(), N, FixedListCode(1)},
    {operation_Stride.Value(), N, FixedListCode(2)},
    {operation_FindElement.Value(), N, FixedListCode(3)},
    {operation_ElementAt.Value(), N, FixedListCode(4)},
    {operation_Compact.Value(), N, FixedListCode(5)},
    {operation_ExtraSizeActuallyUsed.Value(), N, FixedListCode(6)},
    {operation_Stabilize.Value(), N, FixedListCode(7)},
    {operation_AddElement.Value(), N, FixedListCode(8)},
    {operation_AddElementFirst.Value(), N, FixedListCode(9)},
    {operation_AddElementLast.Value(), N, FixedListCode(10)},
    {operation_AddUniqueElement.Value(), N, FixedListCode(11)},
    {operation_RemoveElement.Value(), N, FixedListCode(12)},
    {operation_AddElementAt.Value(), N, FixedListCode(13)},
    {operation_EachElement.Value(), N, FixedListCode(14)},
    {operation_ValueAt.Value(), N, FixedListCode(15)},
    {operation_RemoveAt.Value(), N, FixedListCode(16)},
    {operation_ReplaceElementAt.Value(), N, FixedListCode(17)},
    {operation_Reverse.Value(), N, FixedListCode(18)},
    {operation_EachElementAfter.Value(), N, FixedListCode(19)},
    {operation_ElementsAt.Value(), N, FixedListCode(20)},
    {operation_AddElementsAt.Value(), N, FixedListCode(21)},
    {operation_RemoveElementsAt.Value(), N, FixedListCode(22)},
    {operation_ReplaceElementsAt.Value(), N, FixedListCode(23)},
    {operation_SwapElements.Value(), N, FixedListCode(24)},
    {operation_InitialListWordFormat.Value(), N, FixedListCode(25)},
    {operation_Dense.Value(), N, FixedListCode(26)},
    {operation_Clear.Value(), N, FixedListCode(27)},
    {operation_Finalize.Value(), N, FixedListCode(28)},
    {operation_Init.Value(), N, FixedListCode(29)},
    {operation_FindElementAfter.Value(), N, FixedListCode(30)},
};

// The number and data lists, subclasses of FixedList that fix its stride and
// word format. L(kind, slot) names a routine the kernel enters.
constexpr SystemMethod L(NumberListKind kind, NumberListSlot slot, uint32_t number) {
  // The arguments come as list kind, slot and operation number, while the row wants the number
  // first. The same slot under another kind is another code word, so kListValueAtSlot serves every
  // list below without a clash.
  return {number, N, NumberListCode(kind, slot)};
}
// Shared by the number lists and by DataList, whose sole superclass with list behaviour is
// FixedList. A list that needs a further superclass, such as DenseClassNumberList, has to have its
// own table.
constexpr uint16_t kFixedListSubclassPrecedence[] = {486, 42, 1};
// No row for Stride, so an integer list takes FixedList's, unlike the short and byte lists below.
// The typed operations take and give values, whereas FixedList's element operations, which remain
// callable, deal in elements by address.
constexpr SystemMethod kIntegerListOperations[] = {
    L(kIntegerListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kIntegerListRoutines, kListAddValueAtSlot, operation_AddIntegerAt.Value()),
    L(kIntegerListRoutines, kListAddValueLastSlot, operation_AddIntegerLast.Value()),
    L(kIntegerListRoutines, kListReplaceValueAtSlot, operation_ReplaceIntegerAt.Value()),
    L(kIntegerListRoutines, kListValueAtSlot, operation_IntegerAt.Value()),
    L(kIntegerListRoutines, kListFindValueSlot, operation_FindInteger.Value()),
};
// Stride is replaced here as well as the word format, since an element is a halfword and two of
// them share a word. The rows need not follow the slot order; L pairs them by name.
constexpr SystemMethod kShortIntegerListOperations[] = {
    L(kShortIntegerListRoutines, kListStrideSlot, operation_Stride.Value()),
    L(kShortIntegerListRoutines, kListValueAtSlot, operation_ShortIntegerAt.Value()),
    L(kShortIntegerListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kShortIntegerListRoutines, kListReplaceValueAtSlot, operation_ReplaceShortIntegerAt.Value()),
    L(kShortIntegerListRoutines, kListAddValueAtSlot, operation_AddShortIntegerAt.Value()),
    L(kShortIntegerListRoutines, kListAddValueLastSlot, operation_AddShortIntegerLast.Value()),
    L(kShortIntegerListRoutines, kListFindValueSlot, operation_FindShortInteger.Value()),
};
// Replaces Stride for one-byte elements but lists no InitialListWordFormat, so bytes keep the
// format FixedList answers. That sets it apart from the integer and short lists, which list
// theirs.
constexpr SystemMethod kByteListOperations[] = {
    L(kByteListRoutines, kListStrideSlot, operation_Stride.Value()),
    L(kByteListRoutines, kListValueAtSlot, operation_ByteAt.Value()),
    L(kByteListRoutines, kListReplaceValueAtSlot, operation_ReplaceByteAt.Value()),
    L(kByteListRoutines, kListAddValueAtSlot, operation_AddByteAt.Value()),
    L(kByteListRoutines, kListAddValueLastSlot, operation_AddByteLast.Value()),
    L(kByteListRoutines, kListFindValueSlot, operation_FindByte.Value()),
};
// DataList (133): one field, stride, whose getter is Stride.
constexpr uint8_t kDataListFields[] = {kIntegerWord};
// The getter of a 32-bit word; adding one gives the setter, as in the System rows below. The
// tables further up write the same value out as 2 * kAutoWord.
constexpr uint8_t kWordGetter = 2 * kAutoWord;
// The stride is a field, so two data lists can have elements of different sizes, and Stride reads
// the word at 0 without a routine. No setter is listed: changing the stride of a list that has
// elements would make every position point at the wrong bytes. Init has a routine, the place where
// such a field gets its value.
constexpr SystemMethod kDataListOperations[] = {
    {operation_Stride.Value(), kWordGetter, 0},  // the getter of stride
    L(kDataListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kDataListRoutines, kListOwnSlot, operation_Init.Value()),
};
// kListOwnSlot stands for MakeValid here and for Init in DataList: the slot means the one routine
// peculiar to that list, not a fixed operation. Of the number lists, this one alone replaces
// MakeValid.
constexpr SystemMethod kClassNumberListOperations[] = {
    L(kClassNumberListRoutines, kListReplaceValueAtSlot, operation_ReplaceClassNumberAt.Value()),
    L(kClassNumberListRoutines, kListAddValueAtSlot, operation_AddClassNumberAt.Value()),
    L(kClassNumberListRoutines, kListValueAtSlot, operation_ClassNumberAt.Value()),
    L(kClassNumberListRoutines, kListAddValueLastSlot, operation_AddClassNumberLast.Value()),
    L(kClassNumberListRoutines, kListFindValueSlot, operation_FindClassNumber.Value()),
    L(kClassNumberListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kClassNumberListRoutines, kListOwnSlot, operation_MakeValid.Value()),
};
// ClassNumberList (696) precedes FixedList, so the typed operations come from it and the class
// itself changes nothing but its answer to Dense.
constexpr uint16_t kDenseClassNumberListPrecedence[] = {696, 486, 42, 1};
// Shared by DenseObjectList and DenseClassNumberList. Dense answers true through the common
// routine, in place of the routine FixedList lists; the classes have no other row of their own.
constexpr SystemMethod kDenseListOperations[] = {
    {operation_Dense.Value(), N, kObject_AnswerTrue},
};
// The elements are numbers of object operations. The word format row marks them as such, which is
// what separates this list from an IntegerList holding the same values.
constexpr SystemMethod kOperationNumberListOperations[] = {
    L(kOperationNumberListRoutines, kListValueAtSlot, operation_OperationNumberAt.Value()),
    L(kOperationNumberListRoutines, kListAddValueAtSlot, operation_AddOperationNumberAt.Value()),
    L(kOperationNumberListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kOperationNumberListRoutines, kListAddValueLastSlot, operation_AddOperationNumberLast.Value()),
    L(kOperationNumberListRoutines, kListFindValueSlot, operation_FindOperationNumber.Value()),
    L(kOperationNumberListRoutines, kListReplaceValueAtSlot, operation_ReplaceOperationNumberAt.Value()),
};
// The same six operations for class operation numbers. As those are counted apart from object
// operations, a value must not be moved between this list and an OperationNumberList.
constexpr SystemMethod kClassOperationNumberListOperations[] = {
    L(kClassOperationNumberListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kClassOperationNumberListRoutines, kListAddValueLastSlot, operation_AddClassOperationNumberLast.Value()),
    L(kClassOperationNumberListRoutines, kListFindValueSlot, operation_FindClassOperationNumber.Value()),
    L(kClassOperationNumberListRoutines, kListValueAtSlot, operation_ClassOperationNumberAt.Value()),
    L(kClassOperationNumberListRoutines, kListAddValueAtSlot, operation_AddClassOperationNumberAt.Value()),
    L(kClassOperationNumberListRoutines, kListReplaceValueAtSlot, operation_ReplaceClassOperationNumberAt.Value()),
};
// The same six for intrinsic numbers, the third of the separate numberings. Like its two
// neighbours it lists no Stride, so the element size is FixedList's.
constexpr SystemMethod kIntrinsicNumberListOperations[] = {
    L(kIntrinsicNumberListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
    L(kIntrinsicNumberListRoutines, kListValueAtSlot, operation_IntrinsicNumberAt.Value()),
    L(kIntrinsicNumberListRoutines, kListAddValueAtSlot, operation_AddIntrinsicNumberAt.Value()),
    L(kIntrinsicNumberListRoutines, kListAddValueLastSlot, operation_AddIntrinsicNumberLast.Value()),
    L(kIntrinsicNumberListRoutines, kListFindValueSlot, operation_FindIntrinsicNumber.Value()),
    L(kIntrinsicNumberListRoutines, kListReplaceValueAtSlot, operation_ReplaceIntrinsicNumberAt.Value()),
};
// DenseObjectList (429) is an ObjectList (20).
constexpr uint16_t kDenseObjectListPrecedence[] = {20, 81, 65, 486, 42, 329, 1};

// HasCount (42), HasIterator (65) and HasIndexing (81): mixins without fields.
constexpr SystemMethod kHasCountOperations[] = {
    {operation_HasElements.Value(), N, HasIndexingCode(0)},
};
// HasIndexingCode runs through three mixins: 0 is HasCount's, 1 to 5 are these and 6 to 20 are
// HasIndexing's. The class lists no operation that walks the elements, so a class mixing it in has
// to bring one, directly or through HasIndexing's Each.
constexpr SystemMethod kHasIteratorOperations[] = {
    {operation_FindByName.Value(), N, HasIndexingCode(1)},
    {operation_FirstNonNil.Value(), N, HasIndexingCode(2)},
    {operation_UniqueName.Value(), N, HasIndexingCode(3)},
    {operation_CollectUnique.Value(), N, HasIndexingCode(4)},
    {operation_Collect.Value(), N, HasIndexingCode(5)},
};
// General walks and searches that rest on Count and At, so a class gets all of them by giving
// those two. A class can replace the ones it does better: ObjectList has its own FindAfter,
// ObjectRangeList its own Each and IndexedCollection its own Search. First and Last are here too
// and need no row in the lists.
constexpr SystemMethod kHasIndexingOperations[] = {
    {operation_Search.Value(), N, HasIndexingCode(6)},
    {operation_Each.Value(), N, HasIndexingCode(7)},
    {operation_FindAfter.Value(), N, HasIndexingCode(8)},
    {operation_First.Value(), N, HasIndexingCode(9)},
    {operation_FindElementMatching.Value(), N, HasIndexingCode(10)},
    {operation_SearchForExpansion.Value(), N, HasIndexingCode(11)},
    {operation_Last.Value(), N, HasIndexingCode(12)},
    {operation_FindElementMatchingInitialSubstring.Value(), N, HasIndexingCode(13)},
    {operation_FindEqual.Value(), N, HasIndexingCode(14)},
    {operation_FindSameChoice.Value(), N, HasIndexingCode(15)},
    {operation_SearchByDirectID.Value(), N, HasIndexingCode(16)},
    {operation_ObjectAttributeAt.Value(), N, HasIndexingCode(17)},
    {operation_FindElementMatchingSubstring.Value(), N, HasIndexingCode(18)},
    {operation_UpdateIteratorIndex.Value(), N, HasIndexingCode(19)},
    {operation_EachAfter.Value(), N, HasIndexingCode(20)},
};

// ObjectList (20): no fields; HasIndexing, then FixedList, then its
// superclass FilingChoice, whose FileTo (0x9c4) it answers until its own
// waits no more for the storage device's preflight operation.
constexpr uint16_t kObjectListPrecedence[] = {81, 65, 486, 42, 329, 1};
// Slots run from 0 to 23 with 16 skipped, the place of the FileTo that is still answered by
// FilingChoice. CanFileIntoFileCabinet replaces FilingChoice's plain 0. OwnsElements and its
// setter are routines, not accessors, since the class has no field to keep such a flag in.
// ClusterList and the dense, sorted and dictionary classes build on these rows, so a change here
// reaches far.
constexpr SystemMethod kObjectListOperations[] = {
    {operation_At.Value(), N, ObjectListCode(0)},
    {operation_Remove.Value(), N, ObjectListCode(1)},
    {operation_AddFirst.Value(), N, ObjectListCode(2)},
    {operation_AddLast.Value(), N, ObjectListCode(3)},
    {operation_AddAt.Value(), N, ObjectListCode(4)},
    {operation_ReplaceAt.Value(), N, ObjectListCode(5)},
    {operation_Pop.Value(), N, ObjectListCode(6)},
    {operation_Push.Value(), N, ObjectListCode(7)},
    {operation_AppendListUnique.Value(), N, ObjectListCode(8)},
    {operation_DestroyContents.Value(), N, ObjectListCode(9)},
    {operation_MakeChoiceList.Value(), N, ObjectListCode(10)},
    {operation_AppendList.Value(), N, ObjectListCode(11)},
    {operation_RemoveInvalidEntries.Value(), N, ObjectListCode(12)},
    {operation_OwnsElements.Value(), N, ObjectListCode(13)},
    {operation_SetOwnsElements.Value(), N, ObjectListCode(14)},
    {operation_CanFileIntoFileCabinet.Value(), N, ObjectListCode(15)},
    {operation_InstallInto.Value(), N, ObjectListCode(17)},
    {operation_InitialListWordFormat.Value(), N, ObjectListCode(18)},
    {operation_AddTo.Value(), N, ObjectListCode(19)},
    {operation_AddUnique.Value(), N, ObjectListCode(20)},
    {operation_FindAfter.Value(), N, ObjectListCode(21)},
    {operation_MakeValid.Value(), N, ObjectListCode(22)},
    {operation_FindElementAfter.Value(), N, ObjectListCode(23)},
};
// The rows marked as Object's are declared by that class but entered with the list module, because
// the pools of ephemeral objects are made there. Since intrinsics are entered by number alone,
// listing them under this class changes nothing for a caller. The slots are not in row order:
// RecycleActorEphemerals is 5 and stands last, and RecycleUnusedEphemerals has a code word with a
// name of its own.
constexpr SystemMethod kObjectListIntrinsics[] = {
    {intrinsic_FindEqualIndexical.Value(), N, ObjectListIntrinsicCode(0)},
    {intrinsic_NewList.Value(), N, ObjectListIntrinsicCode(1)},
    {intrinsic_NewNonOwningList.Value(), N, ObjectListIntrinsicCode(2)},
    {intrinsic_CopyList.Value(), N, ObjectListIntrinsicCode(3)},
    {intrinsic_NewEphemeralList.Value(), N, ObjectListIntrinsicCode(4)},
    {intrinsic_NewEphemeralPool.Value(), N, ObjectListIntrinsicCode(6)},  // (of Object)
    {intrinsic_NewEphemeral.Value(), N, ObjectListIntrinsicCode(7)},  // (of Object)
    {intrinsic_RecycleCurrentActorEphemerals.Value(), N, ObjectListIntrinsicCode(8)},  // (of Object)
    {intrinsic_RecycleUnusedEphemerals.Value(), N, kObject_RecycleUnusedEphemerals},
    {intrinsic_RecycleActorEphemerals.Value(), N, ObjectListIntrinsicCode(5)},  // (of Object)
};

// The object list's variants and the sort-key mixin.
constexpr uint16_t kCollectionPrecedence[] = {20, 81, 65, 486, 42, 329, 1};
// The one difference from ObjectList is FindAfter, through which a search goes on from a position.
// Set inherits it, and IdentityDictionary replaces it again further down the same chain.
constexpr SystemMethod kCollectionOperations[] = {
    {operation_FindAfter.Value(), N, ListVariantCode(0)},
};
// Collection (326) first, then the ObjectList chain. Dictionary's list puts Set in front of
// exactly these entries.
constexpr uint16_t kSetPrecedence[] = {326, 20, 81, 65, 486, 42, 329, 1};
// Include is the adding operation by which a set is kept free of duplicates. ObjectList's AddLast
// and AddAt are still inherited and do not pass through it.
constexpr SystemMethod kSetOperations[] = {
    {operation_Include.Value(), N, ListVariantCode(1)},
};
// ConcatenatedList: HasIndexing, then HasCount; one field, ComponentLists.
constexpr uint16_t kConcatenatedListPrecedence[] = {81, 65, 42, 1};
// The list of component lists, an owned reference at offset 0. The class has no elements of its
// own in the extra data.
constexpr uint8_t kConcatenatedListFields[] = {13};  // strongObjectWord
// Count and At answer for the components as one long list, and Remove has to find the component
// that holds the element. The walks inherited from HasIndexing work unchanged on top of Count and
// At. ComponentLists is a routine, not an accessor, although its field is a plain reference at 0.
constexpr SystemMethod kConcatenatedListOperations[] = {
    {operation_Count.Value(), N, ListVariantCode(2)},
    {operation_At.Value(), N, ListVariantCode(3)},
    {operation_Remove.Value(), N, ListVariantCode(4)},
    {operation_ComponentLists.Value(), N, ListVariantCode(5)},
};
// The ordinary ObjectList chain. The class differs in its answer to At and not in the way its
// elements are kept.
constexpr uint16_t kInfiniteListPrecedence[] = {20, 81, 65, 486, 42, 329, 1};
// Replaces At but not Count, so Count still gives the number of elements stored, while At may be
// asked for positions the inherited routine would not serve.
constexpr SystemMethod kInfiniteListOperations[] = {
    {operation_At.Value(), N, ListVariantCode(6)},
};
// A mixin that supplies CompareItems for classes sorted by keys. SecondarySortKeys is a hook that
// does nothing until a class replaces it to name further keys for items whose first keys are
// equal.
constexpr SystemMethod kHasSortKeysOperations[] = {
    {operation_CompareItems.Value(), N, ListVariantCode(7)},
    {operation_SecondarySortKeys.Value(), N, kObject_DoNothing},
};

// The sorted lists: the mixin SortedList (143), and AlphabeticalList (293)
// and NumericalList (645), which are also ObjectLists.
constexpr SystemMethod kSortedListOperations[] = {
    {operation_Sorted.Value(), N, SortedListCode(0)},
    {operation_AddSorted.Value(), N, SortedListCode(1)},
    {operation_AddTo.Value(), N, SortedListCode(2)},
    {operation_AddUnique.Value(), N, SortedListCode(3)},
    {operation_SearchForMatch.Value(), N, SortedListCode(4)},
    {operation_FindItem.Value(), N, SortedListCode(5)},
    {operation_MakeSorted.Value(), N, SortedListCode(6)},
    {operation_ItemChanged.Value(), N, SortedListCode(7)},
    {operation_Dense.Value(), N, SortedListCode(8)},
};
// SortedList (143) stands before ObjectList (20), so its AddTo, AddUnique and Dense are met before
// those of the lists behind it. The other way round, an item would be added without regard to the
// order.
constexpr uint16_t kAlphabeticalListPrecedence[] = {143, 20, 81, 65, 486, 42, 329, 1};
// CompareItems is what SortedList leaves to its subclasses, here by text. Acclimatize replaces
// Object's empty default.
constexpr SystemMethod kAlphabeticalListOperations[] = {
    {operation_CompareItems.Value(), N, SortedListCode(9)},
    {operation_Acclimatize.Value(), N, SortedListCode(10)},
};
// Slot 11 of the sorted list module, between the alphabetical operations' 9 and 10 and
// NumericalList's 12. An intrinsic, so it can compare elements without a list as receiver.
constexpr SystemMethod kAlphabeticalListIntrinsics[] = {
    {intrinsic_CompareTextElements.Value(), N, SortedListCode(11)},
};
// NumericalList: sortKey (an operation selector), then the bits
// reverseOrder and signedCompare, most significant first.
constexpr uint16_t kNumericalListPrecedence[] = {302, 143, 20, 81, 65, 486, 42, 329, 1};
// The fourth of the selector formats, beside class, class operation and intrinsic numbers. It is
// used for the sort key below, for a patched operation and for the operation ranges of a code
// package.
constexpr uint8_t kOperationNumberWord = 10;
// sortKey at 0 and the flag word at 4. The flags' accessors use 4 as the byte offset, so both bits
// are in the first byte of that word.
constexpr uint8_t kNumericalListFields[] = {kOperationNumberWord, kUnstructuredWord};
// A selector has an accessor type of its own, apart from kAutoWord, although both fill one word.
constexpr uint8_t kOperationSelectorGetter = 2 * kAutoOperationSelector;
// Both flags share byte 4: ReverseOrder is the 0x80 bit and SignedCompare the 0x40 bit, so a byte
// of 0xC0 means both are set. CompareItems has no row here and comes from the precedence list; the
// class adds CompareItemsBySortKey. The accessors merely store, so changing the key or a flag does
// not sort the elements again: that is MakeSorted's work.
constexpr SystemMethod kNumericalListOperations[] = {
    {operation_SortKey.Value(), kOperationSelectorGetter, 0},
    {operation_SetSortKey.Value(), kOperationSelectorGetter + 1, 0},
    {operation_ReverseOrder.Value(), kBit0Getter, 4},
    {operation_SetReverseOrder.Value(), kBit0Getter + 1, 4},
    {operation_CompareItemsBySortKey.Value(), N, SortedListCode(12)},
    {operation_SignedCompare.Value(), 2 * (kAutoBit0 + 1), 4},
    {operation_SetSignedCompare.Value(), 2 * (kAutoBit0 + 1) + 1, 4},
};

// ClosedObjectHashTable (1341): numEntries, numDeletedEntries; the slots
// are the list.
constexpr uint16_t kClosedObjectHashTablePrecedence[] = {486, 42, 1};
// numEntries at 0 and numDeletedEntries at 4. Deleted entries are counted apart, since in a closed
// table a removed entry must leave a mark: a search stops at an empty slot, and an emptied one
// would hide the entries behind it.
constexpr uint8_t kClosedObjectHashTableFields[] = {kIntegerWord, kIntegerWord};
// The slots of the table are the elements of a FixedList, so Stride and Clear are replaced to
// suit. NumEntries and NumDeletedEntries are routines even though each has a word in the fields.
// Adding goes through AddEntryAndData and changing the size through AdjustTableSize, which has to
// place the entries anew, as the position of an entry depends on the size of the table.
constexpr SystemMethod kClosedObjectHashTableOperations[] = {
    {operation_Stride.Value(), N, ClosedObjectHashTableCode(0)},
    {operation_Clear.Value(), N, ClosedObjectHashTableCode(1)},
    {operation_Init.Value(), N, ClosedObjectHashTableCode(2)},
    {operation_OptimalSize.Value(), N, ClosedObjectHashTableCode(3)},
    {operation_LookUpEntry.Value(), N, ClosedObjectHashTableCode(4)},
    {operation_Reinsert.Value(), N, ClosedObjectHashTableCode(5)},
    {operation_FindEntryWithData.Value(), N, ClosedObjectHashTableCode(6)},
    {operation_SafeReplaceHashTableEntries.Value(), N, ClosedObjectHashTableCode(7)},
    {operation_Full.Value(), N, ClosedObjectHashTableCode(8)},
    {operation_NumEntries.Value(), N, ClosedObjectHashTableCode(9)},
    {operation_NumDeletedEntries.Value(), N, ClosedObjectHashTableCode(10)},
    {operation_LookUpObject.Value(), N, ClosedObjectHashTableCode(11)},
    {operation_AddEntryAndData.Value(), N, ClosedObjectHashTableCode(12)},
    {operation_RemoveEntryAt.Value(), N, ClosedObjectHashTableCode(13)},
    {operation_EntryDataAt.Value(), N, ClosedObjectHashTableCode(14)},
    {operation_SetEntryDataAt.Value(), N, ClosedObjectHashTableCode(15)},
    {operation_AdjustTableSize.Value(), N, ClosedObjectHashTableCode(16)},
    {operation_ChangeEntryData.Value(), N, ClosedObjectHashTableCode(17)},
};

// ClosedShadowedHashTable (1342). Its superclass PrivateHandlesGenerationsItself
// (1315) keeps a persistent cluster from shadowing it; the unnamed mixin 1344
// joins the precedence list when the registry has it. Neither adds fields,
// so the mixin's fields lie at 0.
constexpr uint16_t kClosedShadowedHashTablePrecedence[] = {1315, 1341, 486, 42, 1};
// Replaces seven operations of ClosedObjectHashTable, among them LookUpObject, AddEntryAndData,
// EntryDataAt with its setter and AdjustTableSize; the others, such as RemoveEntryAt and Full, are
// inherited. The added ones deal with an entry that can exist in a committed and a changed state.
// ShadowEntry makes the second state, and CommitChangesToEntries or AbortChangesToEntries ends it
// by keeping or dropping the changes.
constexpr SystemMethod kClosedShadowedHashTableOperations[] = {
    {operation_Reinsert.Value(), N, ClosedShadowedHashTableCode(0)},
    {operation_FindEntryWithData.Value(), N, ClosedShadowedHashTableCode(1)},
    {operation_EntryAtHasGeneration.Value(), N, ClosedShadowedHashTableCode(2)},
    {operation_EntryAtSetHasGeneration.Value(), N, ClosedShadowedHashTableCode(3)},
    {operation_LookUpEntryWithGenerations.Value(), N, ClosedShadowedHashTableCode(4)},
    {operation_LookUpCommittedEntry.Value(), N, ClosedShadowedHashTableCode(5)},
    {operation_LookUpObject.Value(), N, ClosedShadowedHashTableCode(6)},
    {operation_AddEntryAndData.Value(), N, ClosedShadowedHashTableCode(7)},
    {operation_EntryDataAt.Value(), N, ClosedShadowedHashTableCode(8)},
    {operation_SetEntryDataAt.Value(), N, ClosedShadowedHashTableCode(9)},
    {operation_AdjustTableSize.Value(), N, ClosedShadowedHashTableCode(10)},
    {operation_EntryAtObjectDeleted.Value(), N, ClosedShadowedHashTableCode(11)},
    {operation_SetEntryAtObjectDeleted.Value(), N, ClosedShadowedHashTableCode(12)},
    {operation_ShadowEntry.Value(), N, ClosedShadowedHashTableCode(13)},
    {operation_CommitChangesToEntries.Value(), N, ClosedShadowedHashTableCode(14)},
    {operation_AbortChangesToEntries.Value(), N, ClosedShadowedHashTableCode(15)},
};

// TextHeap (1350): deletedNamesSize; the entries are the extra data.
constexpr uint16_t kTextHeapPrecedence[] = {1};
// A count of bytes at offset 0. The strings follow in the extra data, so it tells how much of that
// is held by names already removed.
constexpr uint8_t kTextHeapFields[] = {kIntegerWord};
// Strings are named by their offset in the heap, so whoever keeps such an offset is affected when
// strings move. Removing by RemoveAtOffset and clearing out by RemoveDeletedStrings are separate
// steps for that reason: the first leaves the other offsets valid. DeletedNamesSize and its setter
// are routines, although the field is a plain word.
constexpr SystemMethod kTextHeapOperations[] = {
    {operation_Clear.Value(), N, TextHeapCode(0)},
    {operation_AddTextString.Value(), N, TextHeapCode(1)},
    {operation_TextStringAtOffset.Value(), N, TextHeapCode(2)},
    {operation_RemoveAtOffset.Value(), N, TextHeapCode(3)},
    {operation_RemoveDeletedStrings.Value(), N, TextHeapCode(4)},
    {operation_DeleteUnreferencedNames.Value(), N, TextHeapCode(5)},
    {operation_DeletedNamesSize.Value(), N, TextHeapCode(6)},
    {operation_SetDeletedNamesSize.Value(), N, TextHeapCode(7)},
};

// Buffer (35), a purgeable object (the mixin AutoPurgeable, 11).
constexpr uint16_t kBufferPrecedence[] = {11, 1};
// The hook by which a purgeable object names its owner. Purge itself is answered by the mixin
// AutoPurgeable.
constexpr SystemMethod kBufferOperations[] = {
    {operation_PurgeableOwner.Value(), N, BufferCode(0)},
};
// Class operations have a numbering of their own: 0x1b is NewBufferNear here but SetLength among
// the object operations of PositionStream above. A bare number is therefore meaningful in its own
// table and must not be copied from one sort of table to another. InitialExtraSize replaces
// Object's.
constexpr SystemMethod kBufferClassOperations[] = {
    {0x15, N, BufferCode(1)},  // InitialExtraSize
    {0x1b, N, BufferCode(2)},  // NewBufferNear
};

// Cachable (790): the values of a keyed cache; one field,
// cachableCacheEntry; a mixin over the mixin AutoPurgeable (11).
constexpr uint16_t kCachablePrecedence[] = {11};
// One integer at offset 0. That offset holds for a class in which the mixin's words come first; a
// class with words before them needs accessor rows of its own, as System has for HasDate's.
constexpr uint8_t kCachableFields[] = {kIntegerWord};
// Copying is a routine because the entry word ties an object to its place in a cache, and a copy
// has no such place of its own. The word is otherwise read and written by the plain accessors.
constexpr SystemMethod kCachableOperations[] = {
    {operation_CachableCacheEntry.Value(), 2 * kAutoWord, 0},
    {operation_SetCachableCacheEntry.Value(), 2 * kAutoWord + 1, 0},
    {operation_Copying.Value(), N, kCachable_Copying},
};

// HashTable (376): an IntegerList of chain heads with its entries in a
// DataList. H(slot, number) names a routine the kernel enters.
constexpr SystemMethod H(HashTableSlot slot, uint32_t number) { return {number, N, HashTableCode(slot)}; }
// IntegerList (693) supplies the chain heads, one integer per bucket. Compact, inherited from
// FixedList through it, is switched off in the rows below.
constexpr uint16_t kHashTablePrecedence[] = {693, 486, 42, 1};
// The entry list at 0, then four integers at 4, 8, 12 and 16 and two halfwords at 20, 24 bytes in
// all. The rows below place the entry size at 4 and the entry count at 12. A subclass's first
// field is therefore at 24.
constexpr uint8_t kHashTableFields[] = {13, kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord, kHalfwordsWord};
// A reference is read as such and not as a word, so this kind must be used for a field whose
// format is a reference, here the entry list.
constexpr uint8_t kReferenceGetter = 2 * kAutoObjectReference;
// Much of this is meant for replacement. Subclasses change hashing and matching through
// ComputeHashFromKey, ComputeHashFromHashEntry and KeyMatchesHashEntry, which must agree: two keys
// that match need the same hash, or a lookup searches the wrong chain. HashEntryIndexChanged is an
// empty hook. FastHashEntryAccess answers true, a promise that entries lie whole in the entry
// list; a table that keeps parts elsewhere has to answer 0, as the renumberable tables do.
constexpr SystemMethod kHashTableOperations[] = {
    {operation_Compact.Value(), N, kObject_DoNothing},
    {operation_HashEntryIndexChanged.Value(), N, kObject_DoNothing},
    H(kHashTableAddHashEntrySlot, operation_AddHashEntry.Value()),
    H(kHashTableRemoveHashEntryForKeySlot, operation_RemoveHashEntryForKey.Value()),
    H(kHashTableRemoveHashEntriesForKeySlot, operation_RemoveHashEntriesForKey.Value()),
    H(kHashTableFindMatchingHashEntrySlot, operation_FindMatchingHashEntry.Value()),
    H(kHashTableEachHashEntrySlot, operation_EachHashEntry.Value()),
    H(kHashTableEachMatchingHashEntrySlot, operation_EachMatchingHashEntry.Value()),
    H(kHashTableComputeHashFromKeySlot, operation_ComputeHashFromKey.Value()),
    H(kHashTableComputeHashFromHashEntrySlot, operation_ComputeHashFromHashEntry.Value()),
    H(kHashTableKeyMatchesHashEntrySlot, operation_KeyMatchesHashEntry.Value()),
    H(kHashTableShouldEnlargeHashTableSlot, operation_ShouldEnlargeHashTable.Value()),
    H(kHashTableShouldShrinkHashTableSlot, operation_ShouldShrinkHashTable.Value()),
    {operation_HashEntrySize.Value(), kWordGetter, 4},
    H(kHashTableReadHashEntryAtSlot, operation_ReadHashEntryAt.Value()),
    H(kHashTableReadHashEntryHeaderAtSlot, operation_ReadHashEntryHeaderAt.Value()),
    H(kHashTableWriteHashEntryAtSlot, operation_WriteHashEntryAt.Value()),
    H(kHashTableWriteHashEntryHeaderAtSlot, operation_WriteHashEntryHeaderAt.Value()),
    {operation_HashEntries.Value(), kReferenceGetter, 0},
    {operation_EntryCount.Value(), kWordGetter, 12},
    H(kHashTableCreateHashEntriesListSlot, operation_CreateHashEntriesList.Value()),
    {operation_FastHashEntryAccess.Value(), N, kObject_AnswerTrue},
    H(kHashTableRehashTableSlot, operation_RehashTable.Value()),
    H(kHashTableInitSlot, operation_Init.Value()),
    {operation_HashTableEntryBytesStoredSeparately.Value(), N, kObject_AnswerZero},
};

// The renumberable tables keep some words of each entry in a side list.
constexpr uint16_t kRenumberableHashTablePrecedence[] = {376, 693, 486, 42, 1};
// One owned list after HashTable's 24 bytes, at offset 24. The class number table (577) uses the
// same table for its own side list; as it also inherits this one, its list lies at 28.
constexpr uint8_t kSideListFields[] = {13};
// FastHashEntryAccess answers 0, since part of an entry lies in the side list and reading the
// entry list directly would miss it. The bytes kept apart are reported by
// HashTableEntryBytesStoredSeparately, which HashTable answers with 0. RehashTable and Init are
// replaced as well, so that the side list grows and moves with the entries.
constexpr SystemMethod kRenumberableHashTableOperations[] = {
    H(kRenumberableHashTableWriteHashEntryHeaderAtSlot, operation_WriteHashEntryHeaderAt.Value()),
    {operation_FastHashEntryAccess.Value(), N, kObject_AnswerZero},
    H(kRenumberableHashTableRehashTableSlot, operation_RehashTable.Value()),
    H(kRenumberableHashTableInitSlot, operation_Init.Value()),
    H(kRenumberableHashTableBytesStoredSeparatelySlot, operation_HashTableEntryBytesStoredSeparately.Value()),
};
// RenumberableKeyHashTable (807): RenumberingSensitive, then (after the
// HasReinitialize mixin, not a row yet) RenumberableHashTable.
constexpr uint16_t kRenumberableKeyHashTablePrecedence[] = {772, 760, 376, 693, 486, 42, 1};
// FinishRenumbering (0x1061). The keys are numbers or references that renumbering changes, and an
// entry's chain depends on its key, so the entries have to be put back into the right chains
// afterwards.
constexpr SystemMethod kRenumberableKeyHashTableOperations[] = {
    H(kRenumberableKeyHashTableFinishRenumberingSlot, 0x1061),
};
// The renumberable key table (807) in front of its own chain. It serves both the object key table
// and the class number table, so the two get FinishRenumbering without a row of their own.
constexpr uint16_t kKeyedByRenumberablesPrecedence[] = {807, 772, 760, 376, 693, 486, 42, 1};
// Gives the hash of an object key and the reading and writing of an entry; matching and growing
// are inherited. The entry's two directions are replaced together, since what one writes the other
// has to read back.
constexpr SystemMethod kObjectKeyHashTableOperations[] = {
    H(kObjectKeyHashTableComputeHashFromKeySlot, 0xce7),
    H(kObjectKeyHashTableReadHashEntryAtSlot, 0xe33),
    H(kObjectKeyHashTableWriteHashEntryAtSlot, 0xe35),
};
// RenumberableHashTable and its chain, without 807: the values are objects here but the keys do
// not move, so nothing has to be hashed anew after a renumbering.
constexpr uint16_t kObjectValueHashTablePrecedence[] = {760, 376, 693, 486, 42, 1};
// Reading and writing an entry as a pair, because the reference lies in the side list. The rest of
// RenumberableHashTable, its Init included, is used as it is.
constexpr SystemMethod kObjectValueHashTableOperations[] = {
    H(kObjectValueHashTableReadHashEntryAtSlot, operation_ReadHashEntryAt.Value()),
    H(kObjectValueHashTableWriteHashEntryAtSlot, operation_WriteHashEntryAt.Value()),
};
// Both the key, a class number, and the value, an object, need words outside the plain entry, so
// the class adds a side list and replaces what handles the parts: entry and header writing,
// RehashTable, Init and the count of separately stored bytes. No hash routine is listed, so
// HashTable's serves the key.
constexpr SystemMethod kClassNumberKeyObjectValueHashTableOperations[] = {
    H(kClassNumberKeyHashTableReadHashEntryAtSlot, 0xe33),
    H(kClassNumberKeyHashTableWriteHashEntryAtSlot, 0xe35),
    H(kClassNumberKeyHashTableWriteHashEntryHeaderAtSlot, 0xe36),
    H(kClassNumberKeyHashTableRehashTableSlot, 0x1062),
    H(kClassNumberKeyHashTableInitSlot, 0x10de),
    H(kClassNumberKeyHashTableBytesStoredSeparatelySlot, 0x120c),
};

// ClusterList (17): an object list of cluster addresses, which heap
// integration relocates itself, so its elements are plain integers that
// neither the collector nor renumbering takes for references.
constexpr uint16_t kClusterListPrecedence[] = {20, 81, 65, 486, 42, 329, 1};
// Borrows the routine that IntegerList enters, so a change to an integer list's word format
// changes cluster lists too. It takes the place of ObjectList's row for the same operation, which
// describes references.
constexpr SystemMethod kClusterListOperations[] = {
    L(kIntegerListRoutines, kListWordFormatSlot, operation_InitialListWordFormat.Value()),
};

// CliqueNameTable (1312): deletedSize, cliqueTable; the names are its
// extra bytes. CliqueTable (1313): HashTable's fields, then
// cliqueNameTable. The volume import tables (1329, 1330, 1352) derive
// from CliqueTable.
constexpr SystemMethod Q(CliqueTableSlot slot, uint32_t number) { return {number, N, CliqueTableCode(slot)}; }
constexpr uint16_t kCliqueNameTablePrecedence[] = {1};
// deletedSize at 0 and cliqueTable at 4. The table and its names refer to each other: CliqueTable
// has the reference back in its cliqueNameTable.
constexpr uint8_t kCliqueNameTableFields[] = {kIntegerWord, kStrongObjectWord};
// Names are added and removed here, while Compact, Stabilize and CompactNames concern the space
// that removed names leave, which deletedSize counts. Moving a name changes its offset, so the
// clique table that refers to it has to follow; the reference to that table is there for it.
constexpr SystemMethod kCliqueNameTableOperations[] = {
    Q(kCliqueNameTableCompactSlot, operation_Compact.Value()),
    Q(kCliqueNameTableStabilizeSlot, operation_Stabilize.Value()),
    Q(kCliqueNameTableCompactNamesSlot, operation_CompactNames.Value()),
    Q(kCliqueNameTableInitSlot, operation_Init.Value()),
    Q(kCliqueNameTableAddNameSlot, operation_AddName.Value()),
    Q(kCliqueNameTableRemoveNameSlot, operation_RemoveName.Value()),
};
// HashTable (376) and its chain. The renumberable table is not in it, so no side list comes along.
constexpr uint16_t kCliqueTablePrecedence[] = {376, 693, 486, 42, 1};
// cliqueNameTable at offset 24, after HashTable's six words. Tables derived from this one start
// their own fields at 28.
constexpr uint8_t kCliqueTableFields[] = {kStrongObjectWord};
// Hashing and matching are replaced together, since the key is a name whose text lies in the name
// table and not in the entry. For the same reason FastHashEntryAccess answers 0. Entries are added
// through AddNameToTable and AddCliqueEntry and walked as cliques by EachCliqueEntry or, for one
// key, EachMatchingCliqueEntry.
constexpr SystemMethod kCliqueTableOperations[] = {
    Q(kCliqueTableStabilizeSlot, operation_Stabilize.Value()),
    Q(kCliqueTableComputeHashFromKeySlot, operation_ComputeHashFromKey.Value()),
    Q(kCliqueTableComputeHashFromHashEntrySlot, operation_ComputeHashFromHashEntry.Value()),
    Q(kCliqueTableKeyMatchesHashEntrySlot, operation_KeyMatchesHashEntry.Value()),
    {operation_FastHashEntryAccess.Value(), N, kObject_AnswerZero},
    Q(kCliqueTableInitSlot, operation_Init.Value()),
    Q(kCliqueTableEachCliqueEntrySlot, operation_EachCliqueEntry.Value()),
    Q(kCliqueTableAddNameToTableSlot, operation_AddNameToTable.Value()),
    Q(kCliqueTableAddCliqueEntrySlot, operation_AddCliqueEntry.Value()),
    Q(kCliqueTableEachMatchingCliqueEntrySlot, operation_EachMatchingCliqueEntry.Value()),
};
// Entered as intrinsics though written with Q: the number goes into the intrinsic table, where a
// subclass cannot replace it.
constexpr SystemMethod kCliqueTableIntrinsics[] = {
    Q(kCliqueNameMovingShellSlot, intrinsic_CliqueNameMovingShell.Value()),
    Q(kCliqueNameMovingIterateeSlot, intrinsic_CliqueNameMovingIteratee.Value()),
};
// DynamicInterchangeTable (1343): CliqueTable's fields, then inverseTable
// (a native block's address, not a reference).
constexpr SystemMethod D(DynamicInterchangeTableSlot slot, uint32_t number) {
  // The argument order is slot, then number, as in H and Q. The row's code word depends on the
  // slot alone, so using a slot twice would give two operations one routine.
  return {number, N, DynamicInterchangeTableCode(slot)};
}
// CliqueTable (1313) and everything behind it. Hashing and matching by name come from there.
constexpr uint16_t kDynamicInterchangeTablePrecedence[] = {1313, 376, 693, 486, 42, 1};
// The address of the inverse table at offset 28. Declared as an integer, so nothing follows or
// moves what it points to; the object has to release the block itself, for which Finalize is
// listed below.
constexpr uint8_t kDynamicInterchangeTableFields[] = {kIntegerWord};
// HashEntryIndexChanged fills the hook that HashTable leaves empty: the inverse table leads back
// to entries, so it has to learn when an entry gets another index. FixInverseTable serves the
// table as a whole. Exports and imports each have find, add and delete rows, and ReplaceExport is
// there for exports alone.
constexpr SystemMethod kDynamicInterchangeTableOperations[] = {
    D(kDynamicInterchangeHashEntryIndexChangedSlot, operation_HashEntryIndexChanged.Value()),
    D(kDynamicInterchangeReplaceExportSlot, operation_ReplaceExport.Value()),
    D(kDynamicInterchangeFinalizeSlot, operation_Finalize.Value()),
    D(kDynamicInterchangeInitSlot, operation_Init.Value()),
    D(kDynamicInterchangeFixInverseTableSlot, operation_FixInverseTable.Value()),
    D(kDynamicInterchangeFindExportSlot, operation_FindExport.Value()),
    D(kDynamicInterchangeAddExportSlot, operation_AddExport.Value()),
    D(kDynamicInterchangeDeleteExportSlot, operation_DeleteExport.Value()),
    D(kDynamicInterchangeFindExportedComponentNumberSlot, operation_FindExportedComponentNumber.Value()),
    D(kDynamicInterchangeFindImportSlot, operation_FindImport.Value()),
    D(kDynamicInterchangeAddImportSlot, operation_AddImport.Value()),
    D(kDynamicInterchangeFindImaginarySlot, operation_FindImaginary.Value()),
    D(kDynamicInterchangeFindCliqueSlot, operation_FindClique.Value()),
    D(kDynamicInterchangeDeleteImportSlot, operation_DeleteImport.Value()),
};
// PackageExportTable (1311): CliqueTable's fields; its entries lie in a
// PackageExportHashEntries list (1347), a data list of stride 16.
constexpr uint16_t kPackageExportTablePrecedence[] = {1313, 376, 693, 486, 42, 1};
// CreateHashEntriesList is replaced so that the entries go into the special list class named above
// and not into a plain DataList. HashTable calls for that list by operation, so nothing else needs
// to change. EachExport walks the entries.
constexpr SystemMethod kPackageExportTableOperations[] = {
    {operation_CreateHashEntriesList.Value(), N, PackageExportTableCode(kPackageExportTableCreateHashEntriesListSlot)},
    {operation_Init.Value(), N, PackageExportTableCode(kPackageExportTableInitSlot)},
    {operation_EachExport.Value(), N, PackageExportTableCode(kPackageExportTableEachExportSlot)},
};
// DataList (133) first; the class has no rows, so the stride is the word DataList keeps at 0.
constexpr uint16_t kPackageExportHashEntriesPrecedence[] = {133, 486, 42, 1};
// CliqueTable's chain again, the same as DynamicInterchangeTable's. The class has no fields and no
// methods of its own and serves as the common superclass of the two tables below.
constexpr uint16_t kVolumeImportTablePrecedence[] = {1313, 376, 693, 486, 42, 1};
// VolumeImportTable (1329) in front of its chain. Both the RAM and the ROM table use this list, so
// a test for 1329 finds either of them.
constexpr uint16_t kConcreteVolumeImportTablePrecedence[] = {1329, 1313, 376, 693, 486, 42, 1};
// The RAM table can be added to, through InsertImportRange, and walked. Init is its own and so
// comes before CliqueTable's.
constexpr SystemMethod kRAMVolumeImportTableOperations[] = {
    {operation_Init.Value(), N, kRAMVolumeImportTable_Init},
    {operation_InsertImportRange.Value(), N, kRAMVolumeImportTable_InsertImportRange},
    {operation_EachVolumeImport.Value(), N, kRAMVolumeImportTable_EachVolumeImport},
};
// The ROM table has Init and the walk but no InsertImportRange, so a caller must not send that
// operation to a table it knows as a VolumeImportTable alone.
constexpr SystemMethod kROMVolumeImportTableOperations[] = {
    {operation_Init.Value(), N, kROMVolumeImportTable_Init},
    {operation_EachVolumeImport.Value(), N, kROMVolumeImportTable_EachVolumeImport},
};

// RenumberingSensitive (772), a mixin -----------------------------------------------------
constexpr SystemMethod kRenumberingSensitiveOperations[] = {
    {operation_Reinitialize.Value(), N, kRenumberingSensitive_Reinitialize},
};

// BlockCluster (1351): flags, sourceRoster and the three page indices.
constexpr uint16_t kBlockClusterPrecedence[] = {1};
// The flags word at 0, sourceRoster at 4 and the page indices at 8, 12 and 16, 20 bytes in all.
// ObjectCluster's references begin right after. sourceRoster is unstructured, being an address and
// not a reference.
constexpr uint8_t kBlockClusterFields[] = {kUnstructuredWord, kUnstructuredWord, kIntegerWord, kIntegerWord,
                                           kIntegerWord};
// The flags byte's bits, most significant first: sharedObjectUnshared,
// isPackageCluster, isROMCluster.
constexpr uint8_t kBit1Getter = 2 * (kAutoBit0 + 1);
// With the getter above this gives the 0x40 bit for isPackageCluster and the 0x20 bit for
// isROMCluster. The 0x80 bit, sharedObjectUnshared, has no accessor in this row.
constexpr uint8_t kBit2Getter = 2 * (kAutoBit0 + 2);
// Some slots have no row because the operation is answered otherwise: 2 and 3 are the two flag
// getters, 8 has a code word with a name of its own, and for 18, AddReferenceToCluster, the
// routine that does nothing is enough. The flags have getters but no setters, so a cluster's kind
// is fixed from outside these operations. RemoveObject and its variants are separate rows, as
// subclasses treat them differently.
constexpr SystemMethod kBlockClusterOperations[] = {
    {operation_Active.Value(), N, BlockClusterCode(0)},
    {operation_EachIncludingIndexicals.Value(), N, BlockClusterCode(1)},
    {0x2e3, kBit2Getter, 0},  // isROMCluster
    {0x335, kBit1Getter, 0},  // isPackageCluster
    {operation_TargetHeap.Value(), N, BlockClusterCode(4)},
    {operation_Each.Value(), N, BlockClusterCode(5)},
    {operation_Init.Value(), N, BlockClusterCode(6)},
    {operation_IsPersistentCluster.Value(), N, BlockClusterCode(7)},
    {operation_CleanReferencesToUnattachedObjects.Value(), N, kBlockCluster_CleanReferencesToUnattachedObjects},
    {operation_InitCluster.Value(), N, BlockClusterCode(9)},
    {operation_ExtractDataFromTemporaryCluster.Value(), N, BlockClusterCode(10)},
    {operation_AddObject.Value(), N, BlockClusterCode(11)},
    {operation_RemoveObject.Value(), N, BlockClusterCode(12)},
    {operation_RemoveObjectNoUnshadow.Value(), N, BlockClusterCode(13)},
    {operation_OutOfMemoryRemoveObject.Value(), N, BlockClusterCode(14)},
    {operation_SetObjectLockedInCluster.Value(), N, BlockClusterCode(15)},
    {operation_SetObjectSizeInCluster.Value(), N, BlockClusterCode(16)},
    {operation_GetDefinedComponentNumbers.Value(), N, BlockClusterCode(17)},
    {operation_AddReferenceToCluster.Value(), N, kObject_DoNothing},
    {operation_RemoveReferenceFromCluster.Value(), N, BlockClusterCode(19)},
};
// Sent to the class, since there is no cluster yet when one is made. The instance operations Init
// and InitCluster come after it.
constexpr SystemMethod kBlockClusterClassOperations[] = {
    {operation_NewCluster.Value(), N, kBlockCluster_NewCluster},
};

// StorageVolumeCluster (1328): the volume's cluster; the word formats of its
// fields join the row with its superclasses' rows.
constexpr SystemMethod kStorageVolumeClusterOperations[] = {
    {operation_Init.Value(), N, kStorageVolumeCluster_Init},
    {operation_RemoveUnusedClasses.Value(), N, kStorageVolumeCluster_RemoveUnusedClasses},
    {operation_AddCluster.Value(), N, kStorageVolumeCluster_AddCluster},
    {operation_StoreAbbreviatedClassOnVolume.Value(), N, kStorageVolumeCluster_StoreAbbreviatedClassOnVolume},
    {operation_FindAbbreviatedClassOnVolume.Value(), N, kStorageVolumeCluster_FindAbbreviatedClassOnVolume},
    {operation_RemoveCluster.Value(), N, kStorageVolumeCluster_RemoveCluster},
};

// ObjectCluster (1348) and the classes of the cluster tree that the walks
// over clusters test against. Persistent and package clusters have
// no methods of their own here yet; the package cluster's superclass and
// HasGoTo are not rows yet.
constexpr uint16_t kObjectClusterPrecedence[] = {1351, 1};
// Six owned references at offsets 20 to 40, after BlockCluster's 20 bytes. The class ends at 44,
// where PersistentCluster goes on.
constexpr uint8_t kObjectClusterFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
                                            kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// RemoveObject and RemoveObjectNoUnshadow both use slot 17: one routine serves both at this level,
// where an object has no shadow to take back. PersistentCluster gives the two different routines.
// ClassCount is no row here; classes are walked by EachClass and, without the scripted ones,
// EachNonScriptClass. Names and shared objects are kept per cluster, so FindMatchingSharedObject
// and RememberSharedObject look no further than the receiver.
constexpr SystemMethod kObjectClusterOperations[] = {
    {operation_FindMatchingSharedObject.Value(), N, ObjectClusterCode(0)},
    {operation_SharedReferenceCount.Value(), N, ObjectClusterCode(1)},
    {operation_SetSharedReferenceCount.Value(), N, ObjectClusterCode(2)},
    {operation_SharedObjectCRC.Value(), N, ObjectClusterCode(3)},
    {operation_EachClass.Value(), N, ObjectClusterCode(4)},
    {operation_EachNonScriptClass.Value(), N, ObjectClusterCode(5)},
    {operation_Finalize.Value(), N, ObjectClusterCode(6)},
    {operation_Init.Value(), N, ObjectClusterCode(7)},
    {operation_ObjectName.Value(), N, ObjectClusterCode(8)},
    {operation_SetObjectName.Value(), N, ObjectClusterCode(9)},
    {operation_CommittedObjectName.Value(), N, ObjectClusterCode(10)},
    {operation_ForgetSharedObject.Value(), N, ObjectClusterCode(11)},
    {operation_RememberSharedObject.Value(), N, ObjectClusterCode(12)},
    {operation_AddUnlinkedClass.Value(), N, ObjectClusterCode(13)},
    {operation_RemoveUnlinkedClass.Value(), N, ObjectClusterCode(14)},
    {operation_UnlinkedClassInClusterByNumber.Value(), N, ObjectClusterCode(15)},
    {operation_ExtractDataFromTemporaryCluster.Value(), N, ObjectClusterCode(16)},
    {operation_RemoveObject.Value(), N, ObjectClusterCode(17)},
    {operation_RemoveObjectNoUnshadow.Value(), N, ObjectClusterCode(17)},
    {operation_OutOfMemoryRemoveObject.Value(), N, ObjectClusterCode(19)},
    {operation_GetDefinedComponentNumbers.Value(), N, ObjectClusterCode(20)},
    {operation_RemoveReferenceFromCluster.Value(), N, ObjectClusterCode(21)},
};
// A class operation, as it walks the clusters themselves and has none to be sent to.
constexpr SystemMethod kObjectClusterClassOperations[] = {
    {operation_EachCluster.Value(), N, kObjectCluster_EachCluster},
};
// The mixin 1315 stands first, before ObjectCluster (1348) and BlockCluster (1351), so a search
// through this list meets it on the way. Its row has to exist for that reason, though nothing in
// it concerns a cluster's contents.
constexpr uint16_t kPersistentClusterPrecedence[] = {1315, 1348, 1351, 1};
// The two tables and commitCount have automatic accessors with generated offsets; by the field
// tables, commitCount comes to 72, after 44 inherited bytes, shadowRoster and six references.
// RemoveObject and RemoveObjectNoUnshadow have separate routines here. The Finish rows close an
// operation begun elsewhere: an abort, a deletion of changes or a renumbering. PackageCluster
// replaces CommitChanges and two of the Finish rows again.
constexpr SystemMethod kPersistentClusterOperations[] = {
    {operation_ChangesSize.Value(), N, kPersistentCluster_ChangesSize},
    {operation_SourceContainer.Value(), N, kPersistentCluster_SourceContainer},
    {operation_TargetHeap.Value(), N, kPersistentCluster_TargetHeap},
    {operation_ShadowContainer.Value(), N, kPersistentCluster_ShadowContainer},
    {operation_FindMatchingSharedObject.Value(), N, kPersistentCluster_FindMatchingSharedObject},
    {operation_OriginalsSize.Value(), N, kPersistentCluster_OriginalsSize},
    {operation_Init.Value(), N, kPersistentCluster_Init},
    {operation_ObjectName.Value(), N, kPersistentCluster_ObjectName},
    {operation_IsPersistentCluster.Value(), N, kPersistentCluster_IsPersistentCluster},
    {operation_DisplaySize.Value(), N, kPersistentCluster_DisplaySize},
    {operation_RemoveIdenticalShadows.Value(), N, kPersistentCluster_RemoveIdenticalShadows},
    {operation_FinishAbortingSharedObjectChanges.Value(), N, kPersistentCluster_FinishAbortingSharedObjectChanges},
    {operation_FinishRenumberingContents.Value(), N, kPersistentCluster_FinishRenumberingContents},
    {operation_FinishAbortingChanges.Value(), N, kPersistentCluster_FinishAbortingChanges},
    {operation_FinishDeletingChanges.Value(), N, kPersistentCluster_FinishDeletingChanges},
    {operation_CommittedTable.Value(), 2 * kAutoObjectReference, _PersistentCluster_committedTable_fixedOffset_},
    {operation_SetCommittedTable.Value(), 2 * kAutoObjectReference + 1, _PersistentCluster_committedTable_fixedOffset_},
    {operation_PristineTable.Value(), 2 * kAutoObjectReference, _PersistentCluster_pristineTable_fixedOffset_},
    {operation_SetPristineTable.Value(), 2 * kAutoObjectReference + 1, _PersistentCluster_pristineTable_fixedOffset_},
    {operation_CommitCount.Value(), 2 * kAutoWord, _PersistentCluster_commitCount_fixedOffset_},
    {operation_SetCommitCount.Value(), 2 * kAutoWord + 1, _PersistentCluster_commitCount_fixedOffset_},
    {operation_ShadowObject.Value(), N, kPersistentCluster_ShadowObject},
    {operation_ShadowIndexical.Value(), N, kPersistentCluster_ShadowIndexical},
    {operation_CollectImports.Value(), N, kPersistentCluster_CollectImports},
    {operation_CommitChanges.Value(), N, kPersistentCluster_CommitChanges},
    {operation_ContainsPristineObjects.Value(), N, kPersistentCluster_ContainsPristineObjects},
    {operation_GetPristineVersion.Value(), N, kPersistentCluster_GetPristineVersion},
    {operation_GetCommittedVersion.Value(), N, kPersistentCluster_GetCommittedVersion},
    {operation_EachObjectRangeInCluster.Value(), N, kPersistentCluster_EachObjectRangeInCluster},
    {operation_ExtractDataFromTemporaryCluster.Value(), N, kPersistentCluster_ExtractDataFromTemporaryCluster},
    {operation_AddObject.Value(), N, kPersistentCluster_AddObject},
    {operation_RemoveObject.Value(), N, kPersistentCluster_RemoveObject},
    {operation_RemoveObjectNoUnshadow.Value(), N, kPersistentCluster_RemoveObjectNoUnshadow},
    {operation_AddReferenceToCluster.Value(), N, kPersistentCluster_AddReferenceToCluster},
    {operation_RemoveReferenceFromCluster.Value(), N, kPersistentCluster_RemoveReferenceFromCluster},
};
// ShadowTable (1331) and its subclass PristineTable (1332): two words of
// their own, then the entries.
constexpr uint16_t kShadowTablePrecedence[] = {1315, 1};
// ShadowTable (1331) in front of its own two entries. The pristine table has no field table, so it
// uses the same two words.
constexpr uint16_t kPristineTablePrecedence[] = {1331, 1315, 1};
// Two integers at 0 and 4. The entries are extra data, so the number of entries is not fixed by
// the class.
constexpr uint8_t kShadowTableFields[] = {kIntegerWord, kIntegerWord};
// An object can have an entry for its old and its new generation, hence the two Find rows and
// NewGenerationHasEntry. Clearing an entry and taking free entries out are separate steps:
// ClearShadowTableEntry leaves the place in the table, and RemoveFreeEntries closes the gaps.
// MakeRoomForEntry is the step that lets the table grow.
constexpr SystemMethod kShadowTableOperations[] = {
    {operation_Count.Value(), N, kShadowTable_Count},
    {operation_Clear.Value(), N, kShadowTable_Clear},
    {operation_Init.Value(), N, kShadowTable_Init},
    {operation_ShadowEntryAddNewObject.Value(), N, kShadowTable_ShadowEntryAddNewObject},
    {operation_NewGenerationHasEntry.Value(), N, kShadowTable_NewGenerationHasEntry},
    {operation_MakeRoomForEntry.Value(), N, kShadowTable_MakeRoomForEntry},
    {operation_FindOldGeneration.Value(), N, kShadowTable_FindOldGeneration},
    {operation_FindNewGeneration.Value(), N, kShadowTable_FindNewGeneration},
    {operation_RemoveFreeEntries.Value(), N, kShadowTable_RemoveFreeEntries},
    {operation_EachEntry.Value(), N, kShadowTable_EachEntry},
    {operation_ClearShadowTableEntry.Value(), N, kShadowTable_ClearShadowTableEntry},
};
// Shrinking is all the pristine table adds; entries are found, cleared and walked by ShadowTable's
// routines.
constexpr SystemMethod kPristineTableOperations[] = {
    {operation_Shrink.Value(), N, kPristineTable_Shrink},
    {operation_CleanAndShrink.Value(), N, kPristineTable_CleanAndShrink},
};
// PersistentCluster (1309) with its whole chain. HasGoTo is not in it, unlike in the package
// clusters' lists.
constexpr uint16_t kStorageVolumeClusterPrecedence[] = {1309, 1315, 1348, 1351, 1};
// After the persistent cluster's words: the abbreviated class table, the
// import table and the word of the three memory-state flags.
constexpr uint8_t kStorageVolumeClusterFields[] = {kStrongObjectWord, kStrongObjectWord, kUnstructuredWord};
// Package clusters can be gone to (HasGoTo, fieldless) after the
// persistent cluster's chain.
constexpr uint16_t kPackageClusterPrecedence[] = {1309, 1315, 1348, 1351, 647, 1};
// PackageCluster (1306) and its chain, HasGoTo included, so a code package can be gone to like any
// other package.
constexpr uint16_t kCodePackageClusterPrecedence[] = {1306, 1309, 1315, 1348, 1351, 647, 1};
// CodePackageCluster (1307) in front. PatchPackageCluster uses an equal list under its own name,
// so the two can be changed apart.
constexpr uint16_t kSystemPackageClusterPrecedence[] = {1307, 1306, 1309, 1315, 1348, 1351, 647, 1};
// The cluster records' words (PersistentClusterFields.h and the package
// cluster records): shadowRoster, six references, commitCount.
constexpr uint8_t kPersistentClusterFields[] = {kUnstructuredWord, kStrongObjectWord, kStrongObjectWord,
                                                kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
                                                kStrongObjectWord, kIntegerWord};
// The package flags, packageData, packageContents, exportTable, the two
// integration identifiers, firstCompiledLocator.
constexpr uint8_t kPackageClusterFields[] = {kUnstructuredWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
                                             kIntegerWord,      kIntegerWord,      kStrongObjectWord};
// The code flags and type, four references, two code base addresses, the
// constructor and destructor lists, then base 1, base 2 and count of
// classes, operations, class operations and intrinsics.
constexpr SystemMethod kPackageClusterOperations[] = {
    {operation_FailCreatePackage.Value(), N, kPackageCluster_FailCreatePackage},
    {operation_DeleteChangesSoon.Value(), N, kPackageCluster_DeleteChangesSoon},
    {operation_DestroySoon.Value(), N, kPackageCluster_DestroySoon},
    {operation_GoTo.Value(), N, kPackageCluster_GoTo},
    {operation_Hidden.Value(), N, kPackageCluster_Hidden},
    {operation_Active.Value(), N, PackageActivityCode(kPackageClusterActiveSlot)},
    {operation_SetActive.Value(), N, kPackageCluster_SetActive},
    {operation_DontDeactivate.Value(), N, PackageActivityCode(kPackageClusterDontDeactivateSlot)},
    {operation_InstallationList.Value(), N, kPackageCluster_InstallationList},
    {operation_SearchForInstallee.Value(), N, kPackageCluster_SearchForInstallee},
    {operation_PackageContents.Value(), 2 * kAutoObjectReference, _PackageCluster_packageContents_fixedOffset_},
    {operation_SetPackageContents.Value(), 2 * kAutoObjectReference + 1, _PackageCluster_packageContents_fixedOffset_},
    {operation_PackageData.Value(), 2 * kAutoObjectReference, _PackageCluster_packageData_fixedOffset_},
    {operation_SetPackageData.Value(), 2 * kAutoObjectReference + 1, _PackageCluster_packageData_fixedOffset_},
    {operation_EndCreatePackage.Value(), N, kPackageCluster_EndCreatePackage},
    {operation_PackageHasCode.Value(), N, kPackageCluster_PackageHasCode},
    {operation_Name.Value(), N, kPackageCluster_Name},
    {operation_SetName.Value(), N, kPackageCluster_SetName},
    {operation_Acclimatize.Value(), N, kPackageCluster_Acclimatize},
    {operation_Acclimatized.Value(), N, kPackageCluster_Acclimatized},
    {operation_SetAcclimatized.Value(), N, kPackageCluster_SetAcclimatized},
    {operation_DateForLog.Value(), N, kPackageCluster_DateForLog},
    {operation_SubjectForLog.Value(), N, kPackageCluster_SubjectForLog},
    {operation_TypeForLog.Value(), N, kPackageCluster_TypeForLog},
    {operation_IsROMPackage.Value(), N, PackageActivityCode(kPackageClusterIsROMPackageSlot)},
    {operation_Init.Value(), N, kPackageCluster_Init},
    {operation_GoToVia.Value(), N, kPackageCluster_GoToVia},
    {operation_CanGoTo.Value(), N, kPackageCluster_CanGoTo},
    {operation_ActivatePackage.Value(), N, kPackageCluster_ActivatePackage},
    {operation_UnsatisfiedImportCliqueNames.Value(), N, kPackageCluster_UnsatisfiedImportCliqueNames},
    {operation_AddExportsToMainDynamicInterchangeTable.Value(), N, kPackageCluster_AddExportsToMainDynamicInterchangeTable},
    {operation_CheckForExportConflicts.Value(), N, kPackageCluster_CheckForExportConflicts},
    {operation_CheckForUnsatisfiedImports.Value(), N, kPackageCluster_CheckForUnsatisfiedImports},
    {operation_EachPackageExport.Value(), N, kPackageCluster_EachPackageExport},
    {operation_FinishAbortingChanges.Value(), N, kPackageCluster_FinishAbortingChanges},
    {operation_FinishDeletingChanges.Value(), N, kPackageCluster_FinishDeletingChanges},
    {operation_FixHolesInNewlyActivePackage.Value(), N, kPackageCluster_FixHolesInNewlyActivePackage},
    {operation_OutOfMemoryDeactivate.Value(), N, PackageActivityCode(kPackageClusterOutOfMemoryDeactivateSlot)},
    {operation_PreflightPackage.Value(), N, kPackageCluster_PreflightPackage},
    {operation_ReinitializeInstances.Value(), N, kPackageCluster_ReinitializeInstances},
    {operation_ResolveImaginaryComponentNumbers.Value(), N, kPackageCluster_ResolveImaginaryComponentNumbers},
    {operation_StartInitializingClasses.Value(), N, kPackageCluster_StartInitializingClasses},
    {operation_CommitChanges.Value(), N, kPackageCluster_CommitChanges},
    {operation_ExtractDataFromTemporaryCluster.Value(), N, kPackageCluster_ExtractDataFromTemporaryCluster},
};
// Walks over packages, sent to the class. EachActivePackage is the narrower form of EachPackage,
// and the third restricts the walk by the volume a package comes from. BeginCreatePackage (0x36)
// is the first half of making a package; EndCreatePackage and FailCreatePackage are operations of
// the cluster, sent once it exists.
constexpr SystemMethod kPackageClusterClassOperations[] = {
    {0x32, N, kPackageCluster_EachPackage},
    {0x33, N, kPackageCluster_EachActivePackage},
    {0x34, N, kPackageCluster_EachPackageWithSourceOnVolume},
    {0x36, N, PackageActivationCode(kPackageClusterBeginCreatePackageSlot)},
};
// PackageData (a plain record beside a package cluster): linkingPrefix,
// missingCliqueNames, missingCliqueMessageIndexicals, the acclimatized word.
constexpr uint16_t kPackageDataPrecedence[] = {1};
// Three owned references at 0, 4 and 8 and the acclimatized word at 12. The cluster's Acclimatized
// and SetAcclimatized are routines and not accessors, because the flag lies in this other object.
constexpr uint8_t kPackageDataFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kUnstructuredWord};
// Those with All in their name work on every active package and so have no receiver; they are the
// counterparts of the operations on one cluster, such as ReinitializeInstances and
// FixHolesInNewlyActivePackage.
constexpr SystemMethod kPackageClusterIntrinsics[] = {
    {intrinsic_CollectAccessibleItems.Value(), N, kPackageCluster_CollectAccessibleItems},
    {intrinsic_InternalPackageName.Value(), N, PackageActivityCode(kPackageClusterInternalPackageNameSlot)},
    {intrinsic_ReinitializeAllActivePackages.Value(), N, PackageActivityCode(kPackageClusterReinitializeAllActivePackagesSlot)},
    {intrinsic_ReportReactivationFailures.Value(), N, PackageActivityCode(kPackageClusterReportReactivationFailuresSlot)},
    {intrinsic_FixHolesInAllActivePackages.Value(), N, kPackageCluster_FixHolesInAllActivePackages},
};
// Three of these replace ObjectCluster's answers about classes and component numbers:
// EachNonScriptClass, UnlinkedClassInClusterByNumber and GetDefinedComponentNumbers. The others
// replace PackageCluster's, since a package with code has more to check and start when it is
// activated. PackageHasCode tells the two kinds apart without a test of the class.
constexpr SystemMethod kCodePackageClusterOperations[] = {
    {operation_PackageHasCode.Value(), N, kCodePackageCluster_PackageHasCode},
    {operation_EachNonScriptClass.Value(), N, kCodePackageCluster_EachNonScriptClass},
    {operation_ActivatePackage.Value(), N, kCodePackageCluster_ActivatePackage},
    {operation_PreflightPackage.Value(), N, kCodePackageCluster_PreflightPackage},
    {operation_StartInitializingClasses.Value(), N, kCodePackageCluster_StartInitializingClasses},
    {operation_UnlinkedClassInClusterByNumber.Value(), N, kCodePackageCluster_UnlinkedClassInClusterByNumber},
    {operation_ExtractDataFromTemporaryCluster.Value(), N, kCodePackageCluster_ExtractDataFromTemporaryCluster},
    {operation_GetDefinedComponentNumbers.Value(), N, kCodePackageCluster_GetDefinedComponentNumbers},
};
// 21 words. PackageCluster ends at 104, from 76 bytes of PersistentCluster and seven words more,
// so these lie at 104 to 187 and a subclass begins at 188. The last twelve come in four groups of
// three, two bases and a count, for classes, operations, class operations and intrinsics. The
// bases carry the format of the number they name, the counts are plain integers.
constexpr uint8_t kCodePackageClusterFields[] = {
    kUnstructuredWord,        kStrongObjectWord,        kStrongObjectWord,  kStrongObjectWord,
    kStrongObjectWord,        kUnstructuredWord,        kUnstructuredWord,  kUnstructuredWord,
    kUnstructuredWord,        kClassNumberWord,          kClassNumberWord,    kIntegerWord,
    kOperationNumberWord,      kOperationNumberWord,      kIntegerWord,       kClassOperationNumberWord,
    kClassOperationNumberWord, kIntegerWord,             kIntrinsicNumberWord, kIntrinsicNumberWord,
    kIntegerWord};
// A code handler: the package it serves. Each build's handler class adds
// no fields of its own: what the host holds for it (the globals, a loaded
// library) stays with the handler's host half (Packages/CodeHandler.h).
constexpr uint16_t kCodeHandlerPrecedence[] = {1};
// CodeHandler (1110) and Object. EmbeddedCode and WindowsDLL share it and have no rows beyond
// that, so both answer every operation with CodeHandler's routines.
constexpr uint16_t kCodeHandlerKindPrecedence[] = {1110, 1};
// The package served, at offset 0. As the reference is an owning one, the order in which a package
// and its handler are destroyed matters.
constexpr uint8_t kCodeHandlerFields[] = {kStrongObjectWord};
// LockCode and UnlockCode are a pair and have to be called in balance.
// EachPotentialObjectInCodeGlobals lets a walk see references held in a package's globals, which
// lie outside the object heap.
constexpr SystemMethod kCodeHandlerOperations[] = {
    {operation_Init.Value(), N, kCodeHandler_Init},
    {operation_EachPotentialObjectInCodeGlobals.Value(), N, kCodeHandler_EachPotentialObjectInCodeGlobals},
    {operation_LockCode.Value(), N, kCodeHandler_LockCode},
    {operation_UnlockCode.Value(), N, kCodeHandler_UnlockCode},
    {operation_InitializeCodeGlobals.Value(), N, kCodeHandler_InitializeCodeGlobals},
};
// A patch package's two patch lists.
constexpr uint16_t kPatchPackageClusterPrecedence[] = {1307, 1306, 1309, 1315, 1348, 1351, 647, 1};
// Two owned lists at 188 and 192, after the code package's words. SystemPackageCluster puts its
// counts at the same place, so the two classes must not be confused when a word is read by offset.
constexpr uint8_t kPatchPackageClusterFields[] = {kStrongObjectWord, kStrongObjectWord};
// A method patch: the class and the patch's code address; each kind adds
// the number it patches.
constexpr uint16_t kMethodPatchPrecedence[] = {1};
// The class number at 0 and the code address at 4. The number patched is not here but in the
// subclass, at 8.
constexpr uint8_t kMethodPatchFields[] = {kClassNumberWord, kUnstructuredWord};
// MethodPatch (1337) and Object, shared by the three kinds of patch.
constexpr uint16_t kMethodPatchKindPrecedence[] = {1337, 1};
// The three one-word tables differ in format alone: the word at 8 is a class operation number
// here, an intrinsic number or an object operation number in the two below. As those numberings
// are independent, the class of a patch decides what its number means.
constexpr uint8_t kClassMethodPatchFields[] = {kClassOperationNumberWord};
// For an intrinsic patch. The inherited class word is present in it too, though the number alone
// picks an intrinsic.
constexpr uint8_t kIntrinsicMethodPatchFields[] = {kIntrinsicNumberWord};
// For a patched object operation, which needs both words: the class at 0 and the operation at 8.
constexpr uint8_t kObjectMethodPatchFields[] = {kOperationNumberWord};
// The main ROM's four counts.
constexpr uint8_t kSystemPackageClusterFields[] = {kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord};

// The unlinked classes (1305, 1303, 1304) and AbbreviatedClass (1316).
constexpr uint16_t kUnlinkedClassWithMethodsPrecedence[] = {1};
// Two halfword offsets at 0 and 2. They point into the record's extra part, where the lists of the
// unlinked class lie.
constexpr uint8_t kUnlinkedClassWithMethodsFields[] = {kHalfwordsWord};
// These operations hide the record's layout: a caller asks for ClassMethods or FieldsFormat and
// need not know where that list starts. UnlinkedClassWithInstances has more offsets and replaces
// five of the nine; ImplementationSuperclasses, MethodScripts, ObjectMethods and the walk over one
// method list serve both.
constexpr SystemMethod kUnlinkedClassWithMethodsOperations[] = {
    {operation_EachCodeAddressInClass.Value(), N, UnlinkedClassCode(0)},
    {operation_EachCodeAddressInMethodList.Value(), N, UnlinkedClassCode(1)},
    {operation_ExtractIntrinsicAddress.Value(), N, UnlinkedClassCode(2)},
    {operation_ClassMethods.Value(), N, UnlinkedClassCode(3)},
    {operation_ExtraInterfaceSuperclasses.Value(), N, UnlinkedClassCode(4)},
    {operation_FieldsFormat.Value(), N, UnlinkedClassCode(5)},
    {operation_ImplementationSuperclasses.Value(), N, UnlinkedClassCode(6)},
    {operation_MethodScripts.Value(), N, UnlinkedClassCode(7)},
    {operation_ObjectMethods.Value(), N, UnlinkedClassCode(8)},
};
// UnlinkedClassWithMethods (1305) and Object. Its two halfwords keep their place at the start of
// the record.
constexpr uint16_t kUnlinkedClassWithInstancesPrecedence[] = {1305, 1};
// Four halfword offsets after UnlinkedClassWithMethods' two: 12 bytes in all.
constexpr uint8_t kUnlinkedClassWithInstancesFields[] = {kHalfwordsWord, kHalfwordsWord};
// Slots 10 to 14, apart from the base's 0 to 8. The routines listed are those for which a class
// with instances has further lists to look through or another place to find them.
constexpr SystemMethod kUnlinkedClassWithInstancesOperations[] = {
    {operation_EachCodeAddressInClass.Value(), N, UnlinkedClassCode(10)},
    {operation_ExtractIntrinsicAddress.Value(), N, UnlinkedClassCode(11)},
    {operation_ClassMethods.Value(), N, UnlinkedClassCode(12)},
    {operation_ExtraInterfaceSuperclasses.Value(), N, UnlinkedClassCode(13)},
    {operation_FieldsFormat.Value(), N, UnlinkedClassCode(14)},
};
// Both unlinked classes above and Object. The row adds nothing, so the class number alone marks a
// class as scripted.
constexpr uint16_t kUnlinkedScriptClassPrecedence[] = {1303, 1305, 1};
// Object alone: an abbreviated class is not an unlinked class, and a test for 1305 does not find
// it.
constexpr uint16_t kAbbreviatedClassPrecedence[] = {1};
// The mixin PrivateHandlesGenerationsItself (1315) has no superclass and no
// methods here; its row lets searches through the persistent clusters'
// precedence lists pass it.
// Its two calls from the cluster at every commit and abort; by default
// nothing is committed or aborted.
constexpr SystemMethod kPrivateHandlesGenerationsItselfOperations[] = {
    {operation_AbortChangesToObject.Value(), N, kObject_DoNothing},
    {operation_CommitChangesToObject.Value(), N, kObject_AnswerZero},
};
// The name dictionaries. ObjectNameDictionary (1319), a mixin, gives the
// two fields (hashTable, textHeap); DynamicObjectNameDictionary (1333) is
// RenumberingSensitive with the mixins HasReinitialize and
// ObjectNameDictionary; DynamicShadowedDictionary (1334) handles its
// generations itself and mixes 1333 in.
constexpr uint16_t kObjectNameDictionaryPrecedence[] = {1};
// hashTable at 0 and textHeap at 4, both owned. The table finds an entry and the heap holds the
// text of the names, so the two have to change together.
constexpr uint8_t kObjectNameDictionaryFields[] = {kStrongObjectWord, kStrongObjectWord};
// The one operation that reading needs. Dictionaries that can change replace it and add entering
// and removing.
constexpr SystemMethod kObjectNameDictionaryOperations[] = {
    {operation_LookUpObjectName.Value(), N, kObjectNameDictionary_LookUpObjectName},
};
// RenumberingSensitive (772) first, then HasReinitialize (83) and the dictionary mixin (1319). All
// three bring rows, and the class below settles which of them it replaces.
constexpr uint16_t kDynamicObjectNameDictionaryPrecedence[] = {772, 83, 1319, 1};
// Reinitialize replaces RenumberingSensitive's and Init HasReinitialize's, while Finalize and
// Copying stay with HasReinitialize. MakeRoomIfNeeded belongs before entering a name, since table
// and heap can both be full. FinishRenumbering is listed because the entries are kept by numbers
// that renumbering changes.
constexpr SystemMethod kDynamicObjectNameDictionaryOperations[] = {
    {operation_Compact.Value(), N, kDynamicObjectNameDictionary_Compact},
    {operation_Clear.Value(), N, kDynamicObjectNameDictionary_Clear},
    {operation_FinishRenumbering.Value(), N, kDynamicObjectNameDictionary_FinishRenumbering},
    {operation_Reinitialize.Value(), N, kDynamicObjectNameDictionary_Reinitialize},
    {operation_Init.Value(), N, kDynamicObjectNameDictionary_Init},
    {operation_AdjustTableAndHeapSizes.Value(), N, kDynamicObjectNameDictionary_AdjustTableAndHeapSizes},
    {operation_LookUpObjectName.Value(), N, kDynamicObjectNameDictionary_LookUpObjectName},
    {operation_RemoveNameIfFound.Value(), N, kDynamicObjectNameDictionary_RemoveNameIfFound},
    {operation_RemoveNameAt.Value(), N, kDynamicObjectNameDictionary_RemoveNameAt},
    {operation_MakeRoomIfNeeded.Value(), N, kDynamicObjectNameDictionary_MakeRoomIfNeeded},
    {operation_EnterObjectName.Value(), N, kDynamicObjectNameDictionary_EnterObjectName},
    {operation_RemoveUnreferencedNames.Value(), N, kDynamicObjectNameDictionary_RemoveUnreferencedNames},
};
// PrivateHandlesGenerationsItself (1315) in front of the whole dynamic dictionary. It brings the
// two calls made at commit and abort, which the rows below replace.
constexpr uint16_t kDynamicShadowedDictionaryPrecedence[] = {1315, 1333, 772, 83, 1319, 1};
// AbortChangesToObject and CommitChangesToObject take the place of the mixin's defaults, which do
// nothing, as this dictionary keeps its changed names itself. Looking up, entering and removing
// are replaced to see those changes; LookUpCommittedObjectName answers as if they had not been
// made. RemoveNameAt and the adjusting of sizes are inherited.
constexpr SystemMethod kDynamicShadowedDictionaryOperations[] = {
    {operation_MakeValid.Value(), N, kDynamicShadowedDictionary_MakeValid},
    {operation_Init.Value(), N, kDynamicShadowedDictionary_Init},
    {operation_LookUpCommittedObjectName.Value(), N, kDynamicShadowedDictionary_LookUpCommittedObjectName},
    {operation_LookUpObjectName.Value(), N, kDynamicShadowedDictionary_LookUpObjectName},
    {operation_RemoveNameIfFound.Value(), N, kDynamicShadowedDictionary_RemoveNameIfFound},
    {operation_EnterObjectName.Value(), N, kDynamicShadowedDictionary_EnterObjectName},
    {operation_AbortChangesToObject.Value(), N, kDynamicShadowedDictionary_AbortChangesToObject},
    {operation_CommitChangesToObject.Value(), N, kDynamicShadowedDictionary_CommitChangesToObject},
};
// The classes 1325 to 1327: text heaps, buffers and object lists that
// handle their generations themselves (the names of 1326 and 1327 are
// ours); 1335 marks objects that want the commit and abort calls.
constexpr uint16_t kGenerationsTextHeapPrecedence[] = {1315, 1350, 1};
// The mixin, then Buffer (35) with AutoPurgeable (11). Buffer's own operations therefore apply.
constexpr uint16_t kGenerationsBufferPrecedence[] = {1315, 35, 11, 1};
// The mixin, then the ordinary ObjectList chain, so the list operations are unchanged and what
// differs is the treatment of generations.
constexpr uint16_t kGenerationsObjectListPrecedence[] = {1315, 20, 81, 65, 486, 42, 329, 1};
// The mixin and Object, nothing else. The row has neither fields nor operations; being found in a
// precedence list is its use.
constexpr uint16_t kHandlesGenerationsItselfPrecedence[] = {1315, 1};
// Init is listed, but no operation gives access to the contents: the instance lies in its extra
// data, whose size the class operation below decides.
constexpr SystemMethod kAbbreviatedClassOperations[] = {
    {operation_Init.Value(), N, kAbbreviatedClass_Init},
};
// Asked of the class before an instance exists, so that the new object is made with enough extra
// data for Init to fill.
constexpr SystemMethod kAbbreviatedClassClassOperations[] = {
    {operation_InitialExtraSize.Value(), N, kAbbreviatedClass_InitialExtraSize},
};

// The classes of class objects and the class tables -----------------------------------------
constexpr uint16_t kScriptClassPrecedence[] = {1300, 1302, 1301, 1};
// Together with the precedence list above this makes a script class a ClassWithInstances (1300)
// with one more operation. The answer is a single number, so it suits a class with one superclass.
constexpr SystemMethod kScriptClassOperations[] = {
    {operation_SingleSuperclassNumber.Value(), N, kScriptClass_SingleSuperclassNumber},
};
// ScriptedMethod (294): the constant pool and the signature index, then a
// halfword; the byte codes are the extra part. ConstantPool (740): six
// typed lists.
constexpr uint16_t kScriptedMethodPrecedence[] = {1};
// The constant pool at 0 and, at 4, the signature index with the further halfword. The byte codes
// have no field; their length is the size of the extra data.
constexpr uint8_t kScriptedMethodFields[] = {kStrongObjectWord, kHalfwordsWord};
// The code word is the dispatcher's, so scripted methods are run from there. It is spelt out with
// its namespace, which the using directive at the top does not cover.
constexpr SystemMethod kScriptedMethodIntrinsics[] = {
    {intrinsic_InterpretScript.Value(), N, DispatcherCode::kScriptedMethod_InterpretScript},
};
constexpr uint16_t kConstantPoolPrecedence[] = {1};
// Six owned lists at offsets 0 to 20, one for each type of constant. An index means something in
// its own list alone.
constexpr uint8_t kConstantPoolFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
                                           kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// One operation serves all six lists, so the byte codes need not know which list a constant lies
// in.
constexpr SystemMethod kConstantPoolOperations[] = {
    {operation_LoadConstant.Value(), N, kConstantPool_LoadConstant},
};
// TracksMemoryManagerMoves (1310) and Object, for ClassList and DirectDispatchList. Both hold
// addresses of blocks that can move, and the superclass brings them the call that reports a move.
constexpr uint16_t kListPrecedence[] = {1310, 1};
// MoveMemoryBlock replaces the superclass's routine, since the list has to correct the addresses
// it holds when a block moves. The other three walk the classes. Resetting can be asked for all
// classes or the system's alone, while reinitialising is here for the system's.
constexpr SystemMethod kClassListOperations[] = {
    {operation_ResetEachClass.Value(), N, kClassList_ResetEachClass},
    {operation_ResetEachSystemClass.Value(), N, kClassList_ResetEachSystemClass},
    {operation_ReinitializeEachSystemClass.Value(), N, kClassList_ReinitializeEachSystemClass},
    {operation_MoveMemoryBlock.Value(), N, kClassList_MoveMemoryBlock},
};
// The same duty as ClassList's: addresses kept in the list follow the block that moved. Init and
// Copying come from the superclass.
constexpr SystemMethod kDirectDispatchListOperations[] = {
    {operation_MoveMemoryBlock.Value(), N, kDirectDispatchList_MoveMemoryBlock},
};
// ClassWithFields (1302) and ClassWithMethods (1301), then Object: each adds one word to a class
// object. A ClassWithInstances therefore has three words before its lists.
constexpr uint16_t kClassWithInstancesPrecedence[] = {1302, 1301, 1};
// Two halfwords at offset 8, after the words of ClassWithMethods at 0 and ClassWithFields at 4.
constexpr uint8_t kClassWithInstancesFields[] = {kHalfwordsWord};
// The operation by which class objects are set up. InitSystemClassObject at the end of the file
// calls a function of the same purpose with the lists of a row.
constexpr SystemMethod kClassWithInstancesOperations[] = {
    {operation_Init.Value(), N, kClassWithInstances_Init},
};
// Asked of two classes without a dispatch through either, which suits a question about the class
// structure itself.
constexpr SystemMethod kClassWithInstancesIntrinsics[] = {
    {intrinsic_IsInterfaceSuperclass.Value(), N, kClassWithInstances_IsInterfaceSuperclass},
};
constexpr uint16_t kClassWithMethodsPrecedence[] = {1};
// The first word of a class object, two halfwords at 0 and 2. The lists of the class follow the
// fixed words as extra data.
constexpr uint8_t kClassWithMethodsFields[] = {kHalfwordsWord};
// HasClassMethod is replaced by ClassWithFields, whose objects have more to search;
// IsImplementationSuperclass holds for every class object.
constexpr SystemMethod kClassWithMethodsOperations[] = {
    {operation_HasClassMethod.Value(), N, kClassWithMethods_HasClassMethod},
    {operation_IsImplementationSuperclass.Value(), N, kClassWithMethods_IsImplementationSuperclass},
};
// Works on two classes at once, so it is an intrinsic and not an operation of either.
constexpr SystemMethod kClassWithMethodsIntrinsics[] = {
    {intrinsic_ClosestCommonAncestor.Value(), N, kClassWithMethods_ClosestCommonAncestor},
};
constexpr uint16_t kClassWithFieldsPrecedence[] = {1301, 1};
// One halfword and two single bytes at offset 4, the one use of this format in the tables.
constexpr uint8_t kClassWithFieldsFields[] = {kHalfwordTwoBytesWord};
// One replacement of ClassWithMethods' routine. ClassWithInstances has no row for it, so it gets
// this one, the nearer in its precedence list.
constexpr SystemMethod kClassWithFieldsOperations[] = {
    {operation_HasClassMethod.Value(), N, kClassWithFields_HasClassMethod},
};
constexpr uint16_t kTracksMovesPrecedence[] = {1};
// Init and Copying are both listed, because a copy is a second object that has to hear of moves
// and would otherwise go unregistered. MoveMemoryBlock is the notice itself, which ClassList,
// DirectDispatchList and CanAccessWhileMoving replace.
constexpr SystemMethod kTracksMovesOperations[] = {
    {operation_Copying.Value(), N, kTracksMemoryManagerMoves_Copying},
    {operation_Init.Value(), N, kTracksMemoryManagerMoves_Init},
    {operation_MoveMemoryBlock.Value(), N, kTracksMemoryManagerMoves_MoveMemoryBlock},
};
// The routine run when memory is wanted back. Classes such as Buffer get it through their
// precedence lists and name an owner through PurgeableOwner.
constexpr SystemMethod kAutoPurgeableOperations[] = {
    {operation_Purge.Value(), N, kAutoPurgeable_Purge},
};
constexpr uint16_t kCanAccessWhileMovingPrecedence[] = {1310, 1};
// The brackets come in two pairs, for reading and for modifying, and an End has to match the Begin
// that opened it. Between the two the object takes part in moves, so MoveMemoryBlock is replaced
// to carry the access on at the new place.
constexpr SystemMethod kCanAccessWhileMovingOperations[] = {
    {operation_BeginReadTrackedBytes.Value(), N, kCanAccessWhileMoving_BeginReadTrackedBytes},
    {operation_EndReadTrackedBytes.Value(), N, kCanAccessWhileMoving_EndReadTrackedBytes},
    {operation_BeginModifyTrackedBytes.Value(), N, kCanAccessWhileMoving_BeginModifyTrackedBytes},
    {operation_EndModifyTrackedBytes.Value(), N, kCanAccessWhileMoving_EndModifyTrackedBytes},
    {operation_MoveMemoryBlock.Value(), N, kCanAccessWhileMoving_MoveMemoryBlock},
};
// Replaces Object's empty default. The class thus keeps something that has to be set up again,
// apart from its instances.
constexpr SystemMethod kCanAccessWhileMovingClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, kCanAccessWhileMoving_ReinitializeClass},
};
// Complete reads and writes, for a caller that does not need to hold a bracket open. Their code
// words carry Object's prefix, though they are listed here.
constexpr SystemMethod kCanAccessWhileMovingIntrinsics[] = {
    {intrinsic_ReadTrackedBytes.Value(), N, kObject_ReadTrackedBytes},
    {intrinsic_WriteTrackedBytes.Value(), N, kObject_WriteTrackedBytes},
};

// ProtectionServer (1112). Its superclass Server is not in the registry yet;
// Server adds no fields the server reads, so canProtectUnaligned is the
// first bit of the first word.
constexpr uint16_t kProtectionServerPrecedence[] = {1};
// One word at offset 0 whose top bit is canProtectUnaligned. The remaining 31 bits have no
// accessor.
constexpr uint8_t kProtectionServerFields[] = {kUnstructuredWord};
// A getter without a setter: through operations the property can be asked for but not changed.
constexpr SystemMethod kProtectionServerOperations[] = {
    {operation_CanProtectUnaligned.Value(), kBit0Getter, 0},
};
// Protecting and unprotecting come in pairs, for a region and for the constants, and so do
// enabling and disabling as a whole. InitProtection belongs before the others. MemoryProtected
// answers a question and changes nothing, so code can test it before a write.
constexpr SystemMethod kProtectionServerIntrinsics[] = {
    {intrinsic_ProtectRegion.Value(), N, kProtectionServer_ProtectRegion},
    {intrinsic_UnprotectRegion.Value(), N, kProtectionServer_UnprotectRegion},
    {intrinsic_MemoryProtected.Value(), N, kProtectionServer_MemoryProtected},
    {intrinsic_InitProtection.Value(), N, kProtectionServer_InitProtection},
    {intrinsic_EnableProtection.Value(), N, kProtectionServer_EnableProtection},
    {intrinsic_DisableProtection.Value(), N, kProtectionServer_DisableProtection},
    {intrinsic_ProtectConstants.Value(), N, kProtectionServer_ProtectConstants},
    {intrinsic_UnprotectConstants.Value(), N, kProtectionServer_UnprotectConstants},
};

// ExceptionServer (1200): no instances, class operations and intrinsics only.
constexpr uint16_t kExceptionServerPrecedence[] = {1};
// Handlers are registered and taken off in pairs, and software interrupts have a pair of their own
// apart from the other exceptions. RegisteredHandler reads a handler back, which lets a caller put
// its own in front and restore the former one later.
constexpr SystemMethod kExceptionServerClassOperations[] = {
    {operation_InitExceptionServer.Value(), N, kExceptionServer_InitExceptionServer},
    {operation_RegisterHandler.Value(), N, kExceptionServer_RegisterHandler},
    {operation_UnregisterHandler.Value(), N, kExceptionServer_UnregisterHandler},
    {operation_RegisteredHandler.Value(), N, kExceptionServer_RegisteredHandler},
    {operation_RegisterSWIntHandler.Value(), N, kExceptionServer_RegisterSWIntHandler},
    {operation_UnregisterSWIntHandler.Value(), N, kExceptionServer_UnregisterSWIntHandler},
};
// A bracket around writes to memory-mapped hardware. Begin and End have to be balanced on every
// way out, an exception included.
constexpr SystemMethod kExceptionServerIntrinsics[] = {
    {intrinsic_BeginModifyMemoryMappedHardware.Value(), N, kExceptionServer_BeginModifyMemoryMappedHardware},
    {intrinsic_EndModifyMemoryMappedHardware.Value(), N, kExceptionServer_EndModifyMemoryMappedHardware},
};

// Timer (14), a Semaphore; RTCRolloverWatcher (1143), with its superclass
// WantsPowerEvents (592) and the mixin HasReinitialize (83), none of which
// have fields; the system object (82), so far only what the clock needs.
constexpr uint16_t kTimerPrecedence[] = {6, 20, 81, 65, 486, 42, 329, 1};
// A Timer is a Semaphore, so blocking and waking use the waiting list it inherits; Access and
// Release are Semaphore's. The names pair up: In and For take a duration, At and Until a point in
// time. The Soon forms are separate slots. Remove replaces Semaphore's, and Finalize is the
// timer's own, as a running timer must not outlive its object.
constexpr SystemMethod kTimerOperations[] = {
    {operation_Remove.Value(), N, TimerCode(0)},
    {operation_RunIn.Value(), N, TimerCode(1)},
    {operation_RunAt.Value(), N, TimerCode(2)},
    {operation_RunSoonIn.Value(), N, TimerCode(3)},
    {operation_RunSoonAt.Value(), N, TimerCode(4)},
    {operation_BlockFor.Value(), N, TimerCode(5)},
    {operation_BlockUntil.Value(), N, TimerCode(6)},
    {operation_StopTimer.Value(), N, TimerCode(7)},
    {operation_Finalize.Value(), N, TimerCode(8)},
    {operation_Init.Value(), N, TimerCode(9)},
};
// Slots 10 and 11, both replacing Object's empty defaults, since the class keeps timers in common
// that have to be set up anew.
constexpr SystemMethod kTimerClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, TimerCode(10)},
    {operation_ResetClass.Value(), N, TimerCode(11)},
};
// Now gives the time without a receiver, and NowHighLow is its form in two parts. AddTimerNow and
// StopTimerNow act at once, where the operations RunIn and StopTimer are what a client sends.
constexpr SystemMethod kTimerIntrinsics[] = {
    {intrinsic_Now.Value(), N, TimerCode(12)},
    {intrinsic_AddTimerNow.Value(), N, TimerCode(13)},
    {intrinsic_StopTimerNow.Value(), N, TimerCode(14)},
    {intrinsic_NowHighLow.Value(), N, TimerCode(15)},
};
// The list of its persistent cluster: joined at Init and Copying, left at
// Finalize.
constexpr SystemMethod kHasReinitializeOperations[] = {
    {operation_Finalize.Value(), N, kHasReinitialize_Finalize},
    {operation_Copying.Value(), N, kHasReinitialize_Copying},
    {operation_Init.Value(), N, kHasReinitialize_Init},
};
// The other mixins of the runtime, none with fields: FilingChoice (329) and
// CanBeFiled (344, a FilingChoice), HasGoTo (647), HasAddress (656) and
// HasContent (657).
constexpr SystemMethod kFilingChoiceOperations[] = {
    {operation_CanFileIntoFileCabinet.Value(), N, kObject_AnswerZero},
    {operation_FileTo.Value(), N, kFilingChoice_FileTo},
    {operation_FilingChoiceImage.Value(), N, kFilingChoice_FilingChoiceImage},
};
// FilingChoice alone, without Object: this is a mixin, and the class that mixes it in brings
// Object itself.
constexpr uint16_t kCanBeFiledPrecedence[] = {329};
// Copying and Finalize are both routines, as a copy or a destroyed object affects the entries kept
// for installing it. DefaultInstallLocation and GoToAfterFiling answer 0 until a class replaces
// them. CanFileIntoFileCabinet is not listed and stays FilingChoice's 0.
constexpr SystemMethod kCanBeFiledOperations[] = {
    {operation_SetUpInstallEntryForCopy.Value(), N, kCanBeFiled_SetUpInstallEntryForCopy},
    {operation_NeedsInstallEntry.Value(), N, kCanBeFiled_NeedsInstallEntry},
    {operation_FileIntoSystem.Value(), N, kCanBeFiled_FileIntoSystem},
    {operation_DefaultInstallLocation.Value(), N, kObject_AnswerZero},
    {operation_GoToAfterFiling.Value(), N, kObject_AnswerZero},
    {operation_Finalize.Value(), N, kCanBeFiled_Finalize},
    {operation_Copying.Value(), N, kCanBeFiled_Copying},
};
// CanGoTo answers true, but GoTo has no row: the mixin promises that the object can be gone to and
// leaves the going to the class. Scene, PackageCluster and SoftwarePackageContents bring it. A
// class that is not ready for it at times replaces CanGoTo, as the latter two do.
constexpr SystemMethod kHasGoToOperations[] = {
    {operation_GoToVia.Value(), N, kHasGoTo_GoToVia},
    {operation_CanGoTo.Value(), N, kObject_AnswerTrue},
};
// Everything answers 0, here meaning no text, apart from DateAsText. Object answers that with 0 as
// well, so a class without the mixin gives no date, and one with it gets the mixin's routine.
constexpr SystemMethod kHasAddressOperations[] = {
    {operation_DateReceivedAsText.Value(), N, kObject_AnswerZero},
    {operation_DateSentAsText.Value(), N, kObject_AnswerZero},
    {operation_RecipientName.Value(), N, kObject_AnswerZero},
    {operation_SenderName.Value(), N, kObject_AnswerZero},
    {operation_Subject.Value(), N, kObject_AnswerZero},
    {operation_DateAsText.Value(), N, kHasAddress_DateAsText},
    {operation_SenderOrRecipientName.Value(), N, kObject_AnswerZero},
};
// Subject appears here and in HasAddress with the same answer, so the order of the two mixins does
// not matter for it. ShortContentDescription has a routine.
constexpr SystemMethod kHasContentOperations[] = {
    {operation_ShortContentDescription.Value(), N, kHasContent_ShortContentDescription},
    {operation_Subject.Value(), N, kObject_AnswerZero},
    {operation_TypeDescription.Value(), N, kObject_AnswerZero},
};
// Powering up and down do nothing unless a class that wants power events
// overrides them.
constexpr SystemMethod kWantsPowerEventsOperations[] = {
    {operation_PoweringUp.Value(), N, kObject_DoNothing},
    {operation_PoweringDown.Value(), N, kObject_DoNothing},
};
// WantsPowerEvents (592) first and HasReinitialize (83) after it, both without fields. CardSlot's
// list has the same entries under its own name.
constexpr uint16_t kRTCRolloverWatcherPrecedence[] = {592, 83, 1};
// Replaces the mixin's two empty defaults. Slots 20 and 21 lie in the timer module's range, as the
// watcher looks after the clock that module reads.
constexpr SystemMethod kRTCRolloverWatcherOperations[] = {
    {operation_PoweringUp.Value(), N, TimerCode(20)},
    {operation_PoweringDown.Value(), N, TimerCode(21)},
};
// Sent to the class, so that the one who wakes the watcher need not know the instance.
constexpr SystemMethod kRTCRolloverWatcherClassOperations[] = {
    {operation_WakeUp.Value(), N, TimerCode(22)},
};
// Its first field is a word of one-bit flags, in declaration order from the
// most significant bit: soundEffects, everCalibrated, shuttingDown, booting.
// Its own accessors of HasDate's words, which follow its own fields (offset
// 68; see System.h).
// It mixes in the memory state, the indexed time and the purgers' search.
constexpr uint16_t kSystemPrecedence[] = {83, 752, 1488, 1642, 1};
// CanOfferPurgingSuggestions (752): the search status the system object
// and the screen answer alike; HasMemoryStatus (1488) and HasIndexedTime
// (1642) declare operations their classes answer themselves.
constexpr SystemMethod kCanOfferPurgingSuggestionsOperations[] = {
    {operation_SuggestionSearchStatus.Value(), N, SystemObjectCode(18)},
};
// The flag word, fifteen words of settings (the manufacturer and the
// security lock are references), the memory flag word and HasDate's four.
constexpr uint8_t kSystemFields[] = {
    kUnstructuredWord, kIntegerWord, kIntegerWord,      kIntegerWord, kIntegerWord,      kIntegerWord, kIntegerWord,
    kIntegerWord,      kStrongObjectWord, kIntegerWord, kIntegerWord, kStrongObjectWord, kIntegerWord, kIntegerWord,
    kIntegerWord,      kIntegerWord, kUnstructuredWord, kIntegerWord, kIntegerWord,      kIntegerWord, kIntegerWord};
// 21 words are 84 bytes. The rows below use 64 for the memory flag word, the seventeenth, and
// HasDate's words begin at 68. A setting added or taken out before those moves both, and this
// check stops the build as a reminder; it does not notice two entries changing places.
static_assert(sizeof kSystemFields == 21);
// Entity and CurrentUser share slot 1 for reading, while their setters are different routines, 2
// and 5. Flag rows name a byte and a bit: AuthoringMode is byte 0, bit 0x04, AutoComplete byte 1,
// bit 0x20, and LowOnMemory byte 64, bit 0x80. SetAuthoringMode is a routine, so setting it does
// more than the getter's bit suggests. Reinitialize replaces HasReinitialize's side, and
// SuggestionSearchStatus uses the same slot, 18, as the mixin's row.
constexpr SystemMethod kSystemOperations[] = {
    {operation_TotalFreeKBytes.Value(), N, SystemObjectCode(0)},
    {operation_HopDelay.Value(), kWordGetter, _System_hopDelay_fixedOffset_},
    {operation_Entity.Value(), N, SystemObjectCode(1)},
    {operation_SetEntity.Value(), N, SystemObjectCode(2)},
    {operation_UpsideDownScreen.Value(), N, SystemObjectCode(3)},
    {operation_SetUpsideDownScreen.Value(), N, SystemObjectCode(4)},
    {operation_CurrentUser.Value(), N, SystemObjectCode(1)},
    {operation_SetCurrentUser.Value(), N, SystemObjectCode(5)},
    {operation_AuthoringMode.Value(), 2 * (kAutoBit0 + 5), 0},
    {operation_SetAuthoringMode.Value(), N, SystemObjectCode(27)},
    {operation_SetMasterVolume.Value(), N, SystemObjectCode(6)},
    {operation_CurrentDialingLocation.Value(), N, SystemObjectCode(23)},
    {operation_SetCurrentDialingLocation.Value(), N, SystemObjectCode(24)},
    {operation_SearchForSuggestions.Value(), N, kObject_DoNothing},
    {operation_SetupDialingLocation.Value(), N, SystemObjectCode(28)},
    {operation_IndexedDate.Value(), N, SystemObjectCode(47)},
    {operation_SetIndexedDate.Value(), N, SystemObjectCode(49)},
    {operation_TotalFreeBytes.Value(), N, SystemObjectCode(8)},
    {operation_MakeActive.Value(), N, SystemRestCode(kSystemMakeActiveSlot)},
    {operation_MakeReadyToCommunicate.Value(), N, SystemObjectCode(29)},
    {operation_SetSecurityMode.Value(), N, SystemObjectCode(9)},
    {operation_CheckSecurity.Value(), N, SystemObjectCode(10)},
    {operation_IndexedTime.Value(), N, SystemObjectCode(48)},
    {operation_SetIndexedTime.Value(), N, SystemObjectCode(50)},
    {operation_AutoComplete.Value(), 2 * (kAutoBit0 + 2), 1},
    {operation_AutoCaps.Value(), 2 * (kAutoBit0 + 3), 1},
    {operation_SetShuttingDown.Value(), 2 * (kAutoBit0 + 2) + 1, 0},
    {operation_Booting.Value(), 2 * (kAutoBit0 + 3), 0},
    {operation_SetBooting.Value(), 2 * (kAutoBit0 + 3) + 1, 0},
    {operation_SoftwareVersion.Value(), N, SystemObjectCode(11)},
    {operation_IsDialingLocationDefined.Value(), N, SystemObjectCode(44)},
    {operation_DateCreated.Value(), kWordGetter, _System_dateCreated_fixedOffset_},
    {operation_SetDateCreated.Value(), kWordGetter + 1, _System_dateCreated_fixedOffset_},
    {operation_TimeCreated.Value(), kWordGetter, _System_timeCreated_fixedOffset_},
    {operation_SetTimeCreated.Value(), kWordGetter + 1, _System_timeCreated_fixedOffset_},
    {operation_DateModified.Value(), kWordGetter, _System_dateModified_fixedOffset_},
    {operation_SetDateModified.Value(), kWordGetter + 1, _System_dateModified_fixedOffset_},
    {operation_TimeModified.Value(), kWordGetter, _System_timeModified_fixedOffset_},
    {operation_SetTimeModified.Value(), kWordGetter + 1, _System_timeModified_fixedOffset_},
    {operation_ClockRolledOver.Value(), N, kSystem_ClockRolledOver},
    {operation_SetDeviceOwner.Value(), N, SystemObjectCode(25)},
    {operation_DeviceHasOwner.Value(), N, SystemObjectCode(12)},
    {operation_OutOfMemory.Value(), 2 * (kAutoBit0 + 1), 64},
    {operation_SetOutOfMemory.Value(), 2 * (kAutoBit0 + 1) + 1, 64},
    {operation_SoftwareVersionLongForm.Value(), N, SystemObjectCode(13)},
    {operation_ViewLockOverride.Value(), 2 * (kAutoBit0 + 1), 1},
    {operation_LowOnMemory.Value(), kBit0Getter, 64},
    {0x8e8, kBit0Getter + 1, 64},  // SetLowOnMemory
    {operation_SuggestionsForDiscarding.Value(), N, SystemObjectCode(14)},
    {operation_CleanUpMemory.Value(), N, SystemObjectCode(15)},
    {operation_BootingForOutOfMemoryWindow.Value(), N, SystemObjectCode(16)},
    {operation_SetBootingForOutOfMemoryWindow.Value(), N, SystemObjectCode(17)},
    {operation_DebugSignsEnabled.Value(), N, kSystem_DebugSignsEnabled},
    {operation_SetDebugSignsEnabled.Value(), N, kSystem_SetDebugSignsEnabled},
    {operation_AnnounceIfDeviceHasNoOwner.Value(), N, SystemObjectCode(26)},
    {operation_HardwareKeyboardPresent.Value(), N, SystemObjectCode(45)},
    {operation_SetHardwareKeyboardPresent.Value(), N, SystemObjectCode(46)},
    {operation_SuggestionSearchStatus.Value(), N, SystemObjectCode(18)},
    {operation_BytesNeededToRecoverFromLowMemory.Value(), N, SystemObjectCode(19)},
    {operation_MakeValid.Value(), N, SystemRestCode(kSystemMakeValidSlot)},
    {operation_DisplayedTotalFreeBytes.Value(), N, SystemObjectCode(20)},
    {operation_TotalSize.Value(), N, SystemObjectCode(21)},
    {operation_PercentUsed.Value(), N, SystemObjectCode(22)},
    {operation_Reinitialize.Value(), N, SystemObjectCode(51)},
    {operation_Gravity.Value(), kWordGetter, _System_gravity_fixedOffset_},
};
// CanPreventReboot (161): a mixin without fields whose instances keep
// themselves in the list that SystemCanReboot asks (Underpinnings/Packages
// enters the routines).
constexpr SystemMethod kCanPreventRebootOperations[] = {
    {operation_CanReboot.Value(), N, PackageActivityCode(kCanPreventRebootCanRebootSlot)},
    {operation_Reinitialize.Value(), N, PackageActivityCode(kCanPreventRebootReinitializeSlot)},
    {operation_Finalize.Value(), N, PackageActivityCode(kCanPreventRebootFinalizeSlot)},
    {operation_Copying.Value(), N, PackageActivityCode(kCanPreventRebootCopyingSlot)},
    {operation_Init.Value(), N, PackageActivityCode(kCanPreventRebootInitSlot)},
    {operation_RegisterForRebootPrevention.Value(), N, PackageActivityCode(kCanPreventRebootRegisterSlot)},
    {operation_UnRegisterForRebootPrevention.Value(), N, PackageActivityCode(kCanPreventRebootUnRegisterSlot)},
};
// Asks the instances in the list instead of one object, hence an intrinsic. CanReboot above is the
// question put to a single instance.
constexpr SystemMethod kCanPreventRebootIntrinsics[] = {
    {intrinsic_SystemCanReboot.Value(), N, PackageActivityCode(kCanPreventRebootSystemCanRebootSlot)},
};
// HasDate (540): the dates and times of creation and of the last change,
// with their accessors. Like HasReinitialize it is entered as a class of
// its own so far; a class that lists it has its words first.
constexpr uint16_t kHasDatePrecedence[] = {1};
// Creation date and time at 0 and 4, modification date and time at 8 and 12. Classes that put
// HasDate first, such as PackageContents, start their own words at 16.
constexpr uint8_t kHasDateFields[] = {kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord};
// The fixed offsets hold where these words come first. System has them at 68 and so needs accessor
// rows of its own; without them these would read its settings. Timestamp and Init are the routines
// that fill the words.
constexpr SystemMethod kHasDateOperations[] = {
    {operation_DateCreated.Value(), kWordGetter, 0},
    {operation_SetDateCreated.Value(), kWordGetter + 1, 0},
    {operation_TimeCreated.Value(), kWordGetter, 4},
    {operation_SetTimeCreated.Value(), kWordGetter + 1, 4},
    {operation_DateModified.Value(), kWordGetter, 8},
    {operation_SetDateModified.Value(), kWordGetter + 1, 8},
    {operation_TimeModified.Value(), kWordGetter, 12},
    {operation_SetTimeModified.Value(), kWordGetter + 1, 12},
    {operation_Timestamp.Value(), N, kHasDate_Timestamp},
    {operation_Init.Value(), N, kHasDate_Init},
};
// PackageContents (444): HasDate's four words, then autoActivate (its most
// significant bit) and installationList. Carrying one installee's entries
// out (InstallEntriesFor) waits for installing and folder trays.
constexpr uint16_t kPackageContentsPrecedence[] = {540, 1};
// The flag word at 16, after HasDate's four, and the installation list at 20. Subclasses begin at
// 24.
constexpr uint8_t kPackageContentsFields[] = {kUnstructuredWord, kStrongObjectWord};
// Install entries are reached by position, so removing one shifts those behind it, and a loop that
// removes has to allow for that. CanActivate answers true and DontDeactivate 0, the plain case;
// SoftwarePackageContents replaces the second. Activating and Deactivating are empty hooks.
// MakeValid and Init are this class's, ahead of HasDate's Init.
constexpr SystemMethod kPackageContentsOperations[] = {
    {operation_AddInstallEntry.Value(), N, PackageContentsCode(kPackageContentsAddInstallEntrySlot)},
    {operation_InstallEntryCount.Value(), N, PackageContentsCode(kPackageContentsInstallEntryCountSlot)},
    {operation_InstallEntryAt.Value(), N, PackageContentsCode(kPackageContentsInstallEntryAtSlot)},
    {operation_CanActivate.Value(), N, kObject_AnswerTrue},
    {operation_DontDeactivate.Value(), N, kObject_AnswerZero},
    {operation_RemoveInstallEntryAt.Value(), N, PackageContentsCode(kPackageContentsRemoveInstallEntryAtSlot)},
    {operation_RemoveInstallEntriesFor.Value(), N, PackageContentsCode(kPackageContentsRemoveInstallEntriesForSlot)},
    {operation_InstallationList.Value(), kReferenceGetter, _PackageContents_installationList_fixedOffset_},
    {operation_SetUpReinstallEntry.Value(), N, PackageContentsCode(kPackageContentsSetUpReinstallEntrySlot)},
    {operation_ReplaceInstallEntryAt.Value(), N, PackageContentsCode(kPackageContentsReplaceInstallEntryAtSlot)},
    {operation_Activating.Value(), N, kObject_DoNothing},
    {operation_Deactivating.Value(), N, kObject_DoNothing},
    {operation_CopyInstallReceiverFromOtherPackage.Value(), N, kPackageContents_CopyInstallReceiverFromOtherPackage},
    {operation_SearchForInstallee.Value(), N, PackageContentsCode(kPackageContentsSearchForInstalleeSlot)},
    {operation_InstalleeList.Value(), N, PackageContentsCode(kPackageContentsInstalleeListSlot)},
    {operation_InstallAllEntries.Value(), N, PackageActivationCode(kPackageContentsInstallAllEntriesSlot)},
    {operation_MakeValid.Value(), N, PackageContentsCode(kPackageContentsMakeValidSlot)},
    {operation_Init.Value(), N, PackageContentsCode(kPackageContentsInitSlot)},
};
// Slots in the activation range. The intrinsic looks over the packages and so has no single
// contents object as its receiver.
constexpr SystemMethod kSoftwarePackageContentsIntrinsics[] = {
    {intrinsic_FixHolesInPackagesWithStartupItemsList.Value(), N,
     PackageActivationCode(kSoftwarePackageContentsFixHolesSlot)},
};
// Answers for a given object which entry installs it, without the caller knowing the package.
constexpr SystemMethod kPackageContentsIntrinsics[] = {
    {intrinsic_InstallEntryFor.Value(), N, PackageActivationCode(kPackageContentsInstallEntryForSlot)},
};
// DataPackageContents (541): the contents of a package made without another
// choice; nothing of its own.
constexpr uint16_t kDataPackageContentsPrecedence[] = {444, 540, 1};
// PatchPackageContents (1324): the names of the patch packages it replaces,
// a text, after the contents' words.
constexpr uint8_t kPatchPackageContentsFields[] = {kStrongObjectWord};
// SoftwarePackageContents (267): eleven references after the contents'
// words, then the dontDeactivate bit word (offset 68); HasGoTo after
// HasDate. GoTo waits for scenes and windows.
constexpr uint16_t kSoftwarePackageContentsPrecedence[] = {444, 540, 647, 1};
// Eleven references from 24 to 64, then the flag word at 68, 72 bytes in all. SetDontDeactivate
// below has the 68 written out as a number, so a twelfth reference in front of it would turn that
// row into a write over a reference.
constexpr uint8_t kSoftwarePackageContentsFields[] = {
    kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
    kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kUnstructuredWord};
// Reading and writing DontDeactivate are not alike: the setter stores the top bit of byte 68,
// while the getter is a routine and may weigh in more than the bit. VersionText uses the accessor
// type for text references. Some references have a getter alone, such as Author and Publisher;
// StartupScene and StartupItem have setters too.
constexpr SystemMethod kSoftwarePackageContentsOperations[] = {
    {operation_GoTo.Value(), N, kSoftwarePackageContents_GoTo},
    {operation_Author.Value(), kReferenceGetter, _SoftwarePackageContents_author_fixedOffset_},
    {operation_Publisher.Value(), kReferenceGetter, _SoftwarePackageContents_publisher_fixedOffset_},
    {operation_DontDeactivate.Value(), N, PackageContentsCode(kSoftwarePackageContentsDontDeactivateSlot)},
    {operation_SetDontDeactivate.Value(), kBit0Getter + 1, 68},
    {operation_ResponseCardStationery.Value(), kReferenceGetter, _SoftwarePackageContents_responseCardStationery_fixedOffset_},
    {operation_HelpOnObjects.Value(), kReferenceGetter, _SoftwarePackageContents_helpOnObjects_fixedOffset_},
    {operation_StartupScene.Value(), kReferenceGetter, _SoftwarePackageContents_startupScene_fixedOffset_},
    {operation_SetStartupScene.Value(), kReferenceGetter + 1, _SoftwarePackageContents_startupScene_fixedOffset_},
    {operation_StartupItem.Value(), kReferenceGetter, _SoftwarePackageContents_startupItem_fixedOffset_},
    {operation_SetStartupItem.Value(), kReferenceGetter + 1, _SoftwarePackageContents_startupItem_fixedOffset_},
    {operation_CreditsScene.Value(), kReferenceGetter, _SoftwarePackageContents_creditsScene_fixedOffset_},
    {operation_PackMessage.Value(), N, kObject_AnswerZero},
    {operation_UnpackMessage.Value(), N, kObject_AnswerZero},
    {operation_Logo.Value(), kReferenceGetter, _SoftwarePackageContents_logo_fixedOffset_},
    {operation_SceneIndexicalList.Value(), kReferenceGetter, _SoftwarePackageContents_sceneIndexicalList_fixedOffset_},
    {operation_StackIndexicalList.Value(), kReferenceGetter, _SoftwarePackageContents_stackIndexicalList_fixedOffset_},
    {operation_VersionText.Value(), 2 * kAutoTextReference, _SoftwarePackageContents_versionText_fixedOffset_},
    {operation_Init.Value(), N, PackageContentsCode(kSoftwarePackageContentsInitSlot)},
    {operation_CanGoTo.Value(), N, PackageContentsCode(kSoftwarePackageContentsCanGoToSlot)},
};
// BackupPackageContents (1132): backupData, the object whose extra data is
// a backup image of the device, and the image's checks.
constexpr uint16_t kBackupPackageContentsPrecedence[] = {444, 540, 1};
// backupData, an owned reference at offset 24, after the words of HasDate and PackageContents.
constexpr uint8_t kBackupPackageContentsFields[] = {kStrongObjectWord};
// Three questions to ask before an image is restored: whether it suits this device, whether it is
// damaged and whether it fits. They are separate operations, so a caller can say which of them
// failed.
constexpr SystemMethod kBackupPackageContentsOperations[] = {
    {operation_IsBackupCompatible.Value(), N, kBackupPackageContents_IsBackupCompatibleCode},
    {operation_BackupCorrupted.Value(), N, kBackupPackageContents_BackupCorruptedCode},
    {operation_BackupFitsInMemory.Value(), N, kBackupPackageContents_BackupFitsInMemoryCode},
};
// SystemLocale: its number is provisional (none is known yet). Fields:
// localeNames, the flag word (usesMetricSystem, bookSpinesBottomToTop), the
// page width and height, the line and page directions in one word.
constexpr uint16_t kSystemLocalePrecedence[] = {728, 1};
// localeNames at 0, the flag word at 4, width and height at 8 and 12 and the two directions as
// halfwords at 16 and 18. HasLocale (728) has no words.
constexpr uint8_t kSystemLocaleFields[] = {kStrongObjectWord, kUnstructuredWord, kIntegerWord, kIntegerWord,
                                           kHalfwordsWord};
// The two flags are in byte 4: UsesMetricSystem is the 0x80 bit and BookSpinesBottomToTop the 0x40
// bit. Directions are read with the halfword accessor, as they share one word; a word accessor
// would return both at once. The row has getters and no setters, so a locale is not changed
// through operations. InstallInto replaces Object's empty one.
constexpr SystemMethod kSystemLocaleOperations[] = {
    {operation_CountryName.Value(), N, SystemRestCode(kSystemLocaleCountryNameSlot)},
    {operation_InstallInto.Value(), N, SystemRestCode(kSystemLocaleInstallIntoSlot)},
    {operation_LanguageName.Value(), N, SystemRestCode(kSystemLocaleLanguageNameSlot)},
    {operation_ISO639LanguageCode.Value(), N, SystemRestCode(kSystemLocaleISO639LanguageCodeSlot)},
    {operation_ISO3166CountryCode.Value(), N, SystemRestCode(kSystemLocaleISO3166CountryCodeSlot)},
    {operation_BookSpinesBottomToTop.Value(), 2 * (kAutoBit0 + 1), 4},
    {operation_UsesMetricSystem.Value(), kBit0Getter, 4},
    {operation_DefaultPageWidth.Value(), kWordGetter, _SystemLocale_defaultPageWidth_fixedOffset_},
    {operation_DefaultPageHeight.Value(), kWordGetter, _SystemLocale_defaultPageHeight_fixedOffset_},
    {operation_DefaultLineDirection.Value(), 2 * kAutoHalfword, _SystemLocale_defaultLineDirection_fixedOffset_},
    {operation_DefaultPageDirection.Value(), 2 * kAutoHalfword, _SystemLocale_defaultPageDirection_fixedOffset_},
    {operation_LocaleCode.Value(), N, SystemRestCode(kSystemLocaleLocaleCodeSlot)},
};
// Slots 30 to 36. The commits differ in urgency: Now, Often and Soon beside the plain form. They
// are class operations, so they reach all changes without a system object as receiver.
constexpr SystemMethod kSystemClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, SystemObjectCode(30)},
    {operation_CommitAllChanges.Value(), N, SystemObjectCode(31)},
    {operation_CommitAllChangesNow.Value(), N, SystemObjectCode(32)},
    {operation_CommitAllChangesOften.Value(), N, SystemObjectCode(33)},
    {operation_CommitAllChangesSoon.Value(), N, SystemObjectCode(34)},
    {operation_ScheduledShutdown.Value(), N, SystemObjectCode(35)},
    {operation_ScheduledPowerUp.Value(), N, SystemObjectCode(36)},
};
// Slots 40 to 43. The system's operations go on at 44, so the three tables of this class
// interleave in one numbering; look through all of them before giving out a slot.
constexpr SystemMethod kSystemIntrinsics[] = {
    {intrinsic_StartStopwatch.Value(), N, SystemObjectCode(40)},
    {intrinsic_StopStopwatch.Value(), N, SystemObjectCode(41)},
    {intrinsic_ResetStopwatch.Value(), N, SystemObjectCode(42)},
    {intrinsic_ReadStopwatch.Value(), N, SystemObjectCode(43)},
};

// The memory devices, with the least the bring-up asks of them: MemoryDevice
// (710) keeps its volume roster's address in its one field, answers
// LowOnMemory and SetContainsNewObjects through the stand-in and measures its
// volume's memory; a StorageCard
// (91) adds its slot, a CardSlot (483) its number. Their superclasses and
// mixins above the core are not rows.
constexpr uint8_t kPointerGetter = 2 * kAutoPointer;
// HasMemoryStatus (1488), whose row is empty, stands before Object and promises the memory
// operations that this class lists itself.
constexpr uint16_t kMemoryDevicePrecedence[] = {1488, 1};
// An address at offset 0, unstructured so that it is not taken for a reference. It is read and
// written by the pointer accessors below.
constexpr uint8_t kMemoryDeviceFields[] = {kUnstructuredWord};
// The memory flags are routines here, whereas System keeps bits with accessors for LowOnMemory and
// OutOfMemory. TotalFreeBytes and DisplayedTotalFreeBytes are different figures, so what is shown
// need not be what is free. The Pending rows put off the handling of low memory: the state is
// noted first and dealt with by HandlePendingLowOnMemory. StorageCard inherits all of this.
constexpr SystemMethod kMemoryDeviceOperations[] = {
    // The memory state (numbers of the memory reports, OutOfMemoryReporting.h)
    // and the figures of the device's memory, in the order of their numbers.
    {operation_TotalFreeKBytes.Value(), N, kMemoryDevice_TotalFreeKBytes},
    {operation_TotalFreeBytes.Value(), N, kMemoryDevice_TotalFreeBytes},
    {operation_OutOfMemory.Value(), N, kMemoryDevice_OutOfMemory},
    {operation_SetOutOfMemory.Value(), N, kMemoryDevice_SetOutOfMemory},
    {operation_LowOnMemory.Value(), N, kMemoryDevice_LowOnMemory},
    {operation_SetLowOnMemory.Value(), N, kMemoryDevice_SetLowOnMemory},
    {operation_BytesNeededToRecoverFromLowMemory.Value(), N, kMemoryDevice_BytesNeededToRecoverFromLowMemory},
    {operation_HandlePendingOutOfMemory.Value(), N, kMemoryDevice_HandlePendingOutOfMemory},
    {operation_DisplayedTotalFreeBytes.Value(), N, kMemoryDevice_DisplayedTotalFreeBytes},
    {operation_TotalSize.Value(), N, kMemoryDevice_TotalSize},
    {operation_PercentUsed.Value(), N, kMemoryDevice_PercentUsed},
    {operation_CheckPendingLowOnMemoryOften.Value(), N, kMemoryDevice_CheckPendingLowOnMemoryOften},
    {operation_AttemptMemoryRecoveryIn.Value(), N, kMemoryDevice_AttemptMemoryRecoveryIn},
    {operation_PendingLowOnMemory.Value(), N, kMemoryDevice_PendingLowOnMemory},
    {operation_SetPendingLowOnMemory.Value(), N, kMemoryDevice_SetPendingLowOnMemory},
    {operation_HandlePendingLowOnMemory.Value(), N, kMemoryDevice_HandlePendingLowOnMemory},
    {operation_VolumeRosterAddress.Value(), kPointerGetter, _MemoryDevice_volumeRosterAddress_fixedOffset_},
    {operation_SetVolumeRosterAddress.Value(), kPointerGetter + 1, _MemoryDevice_volumeRosterAddress_fixedOffset_},
    {operation_SetContainsNewObjects.Value(), N, kMemoryDevice_SetContainsNewObjects},
};
// A storage card's storeroom shelf follows its slot (the container-device
// field; provisional place and numbers, as are CreateStoreroomShelfForCard's).
// A slot's fields (provisional layout after the number): common, attribute
// and I/O addresses, window size, a word of flags, card image, card name and
// the servers' list.
constexpr uint16_t kStorageCardPrecedence[] = {710, 1488, 1};
// The slot and then the shelf, both owned. They follow the one word of MemoryDevice, at 4 and 8.
constexpr uint8_t kStorageCardFields[] = {kStrongObjectWord, kStrongObjectWord};
// Its two fields follow the memory device's, in the order of the formats.
constexpr uint32_t kStorageCardSlotOffset = _MemoryDevice_fixedOffset_ + _MemoryDevice_leafSize_;
// One word after the slot. Taking it from the constant above keeps the two in step with
// MemoryDevice's size, so a field added there moves both.
constexpr uint32_t kStorageCardShelfOffset = kStorageCardSlotOffset + 4;
// Shelf has a getter and a setter, the slot a getter alone. CreateStoreroomShelfForCard is a
// routine, and SetShelf merely stores the reference it is given.
constexpr SystemMethod kStorageCardOperations[] = {
    {operation_Shelf.Value(), 2 * kAutoObjectReference, kStorageCardShelfOffset},
    {operation_SetShelf.Value(), 2 * kAutoObjectReference + 1, kStorageCardShelfOffset},
    {operation_Slot.Value(), 2 * kAutoObjectReference, kStorageCardSlotOffset},
    {operation_CreateStoreroomShelfForCard.Value(), N, kStorageCard_CreateStoreroomShelfForCard},
};
// The same entries as the clock watcher's list: power events, reinitialising and Object. The
// simulated slot puts CardSlot's number in front of them.
constexpr uint16_t kCardSlotPrecedence[] = {592, 83, 1};
// Nine words: the number at 0, the three addresses at 4, 8 and 12, the window size at 16, the
// flags at 20 and the three references from 24, with the servers' list at 32.
constexpr uint8_t kCardSlotFields[] = {kIntegerWord,      kIntegerWord,      kIntegerWord,      kIntegerWord,     kIntegerWord,
                                       kUnstructuredWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// Getters for five of the nine words and no setter, so other code writes the fields in another
// way. The offsets are the generated ones and have to agree with the order of the format table
// above.
constexpr SystemMethod kCardSlotOperations[] = {
    {operation_SlotNumber.Value(), 2 * kAutoWord, _CardSlot_slotNumber_fixedOffset_},
    {operation_CommonAddress.Value(), 2 * kAutoWord, _CardSlot_commonAddress_fixedOffset_},
    {operation_AttributeAddress.Value(), 2 * kAutoWord, _CardSlot_attributeAddress_fixedOffset_},
    {operation_WindowSize.Value(), 2 * kAutoWord, _CardSlot_windowSize_fixedOffset_},
    {operation_Servers.Value(), 2 * kAutoObjectReference, _CardSlot_servers_fixedOffset_},
};
// The storeroom's shelves, with nothing of their own until the storeroom
// exists.
// The simulated card slots: every slot operation answers as a card with
// nothing to time, power or reset (ResetCard says the card is ready, the
// battery is good); the rest answer 0 or do nothing.
constexpr uint16_t kCardSlotSimulatedPrecedence[] = {483, 592, 83, 1};
// Takes a slot of the card operations' enumeration and a code word. The operation number is not
// written in the table but looked up from the slot, so these rows cannot name a wrong number, and
// any code word may stand beside it.
constexpr SystemMethod CS(CardSlotOperationSlot slot, CodeWord code) {
  return {CardSlotOperation(slot).Value(), N, code};
}
// Two operations need a definite answer, ResetCard and SlotBatteryState, and have host routines;
// the rest go to the routine that does nothing. Setters and getters alike use that routine, so a
// speed that is set is not read back.
constexpr SystemMethod kCardSlotSimulatedOperations[] = {
    CS(kWaitSignalEnabledSlot, kObject_DoNothing),
    CS(kSetWaitSignalEnabledSlot, kObject_DoNothing),
    CS(kResetCardSlot, HostRoutineCode(kCardSlotSimulatedResetCardRoutine)),
    CS(kSlotBatteryStateSlot, HostRoutineCode(kCardSlotSimulatedSlotBatteryStateRoutine)),
    CS(kCommonSpeedSlot, kObject_DoNothing),
    CS(kSetCommonSpeedSlot, kObject_DoNothing),
    CS(kAttributeIOSpeedSlot, kObject_DoNothing),
    CS(kSetAttributeIOSpeedSlot, kObject_DoNothing),
    CS(kCardLoByteModeSlot, kObject_DoNothing),
    CS(kSetCardLoByteModeSlot, kObject_DoNothing),
    CS(kCardHiByteModeSlot, kObject_DoNothing),
    CS(kSetCardHiByteModeSlot, kObject_DoNothing),
    CS(kPowerOnSetupSlotSlot, kObject_DoNothing),
};
// A card operation added to the enumeration stops the build here until it has a row. The count
// does not show a slot listed twice in place of another.
static_assert(std::size(kCardSlotSimulatedOperations) == kCardSlotOperationCount);

// The host object: Host answers every operation with its neutral default
// (nothing, 0, false or nil; the two conversions have real defaults), and
// WindowsHost overrides what the host layer serves so far.
constexpr uint16_t kHostPrecedence[] = {1};
// Host (1288) and Object. An operation the Windows class leaves out is thus answered by Host's
// neutral default and does not fail.
constexpr uint16_t kWindowsHostPrecedence[] = {1288, 1};
// RomanToUnicode and UnicodeToRoman are the two with routines. The others share the routine that
// does nothing, so a caller has to be ready for nil or 0, for instance no picture, no glyph table
// and no key held down. A new host operation belongs here first and then, where the platform
// serves it, in the table below.
constexpr SystemMethod kHostOperations[] = {
    {operation_IsRomanFont.Value(), N, kObject_DoNothing},
    {operation_MessageBox.Value(), N, kObject_DoNothing},
    {operation_ShiftJISToUnicode.Value(), N, kObject_DoNothing},
    {operation_RomanToUnicode.Value(), N, HostRoutineCode(kHostRomanToUnicodeRoutine)},
    {operation_UnicodeToRoman.Value(), N, HostRoutineCode(kHostUnicodeToRomanRoutine)},
    {operation_TextToString.Value(), N, kObject_DoNothing},
    {operation_TextFromString.Value(), N, kObject_DoNothing},
    {operation_RomanToUnicodeTable.Value(), N, kObject_DoNothing},
    {operation_IsJapanesePresent.Value(), N, kObject_DoNothing},
    {operation_GlyphTable.Value(), N, kObject_DoNothing},
    {operation_CapsLockKeyDown.Value(), N, kObject_DoNothing},
    {operation_ShiftKeyDown.Value(), N, kObject_DoNothing},
    {operation_OptionKeyDown.Value(), N, kObject_DoNothing},
    {operation_DrawPicture.Value(), N, kObject_DoNothing},
    {operation_PictureSize.Value(), N, kObject_DoNothing},
    {operation_CopyPicture.Value(), N, kObject_DoNothing},
    {operation_DisposePicture.Value(), N, kObject_DoNothing},
    {operation_IsKnownSoundFormat.Value(), N, kObject_DoNothing},
    {operation_ParseSoundHeader.Value(), N, kObject_DoNothing},
    {operation_ShouldPasteFont.Value(), N, kObject_DoNothing},
    {operation_InitFont.Value(), N, kObject_DoNothing},
    {operation_DrawChar.Value(), N, kObject_DoNothing},
    {operation_BlackBitsBounds.Value(), N, kObject_DoNothing},
    {operation_CopyCharBitMap.Value(), N, kObject_DoNothing},
    {operation_DebugStr.Value(), N, kObject_DoNothing},
    {operation_PictureDepth.Value(), N, kObject_DoNothing},
    {operation_SaveDrawingContext.Value(), N, kObject_DoNothing},
    {operation_NewDrawingContext.Value(), N, kObject_DoNothing},
    {operation_CopyBitsToDrawingContext.Value(), N, kObject_DoNothing},
    {operation_RestoreDrawingContext.Value(), N, kObject_DoNothing},
    {operation_DisposeDrawingContext.Value(), N, kObject_DoNothing},
    {operation_CopyTextToClipboard.Value(), N, kObject_DoNothing},
    {operation_CopyImageToClipboard.Value(), N, kObject_DoNothing},
    {operation_DisposeFont.Value(), N, kObject_DoNothing},
};
// Keeps the base complete: with a default for every host operation, a host class can override as
// few as it likes. Adding an operation without a row here stops the build.
static_assert(std::size(kHostOperations) == kHostOperationCount);
// Overrides all but four of Host's operations: IsJapanesePresent and the saving, restoring and
// disposing of a drawing context keep the default that does nothing. So a context from
// NewDrawingContext is not released by DisposeDrawingContext. The picture and drawing context
// routines are in a code range of their own, HostPictureRoutineCode, as is the copying of an image
// to the clipboard.
constexpr SystemMethod kWindowsHostOperations[] = {
    {operation_IsRomanFont.Value(), N, HostRoutineCode(kWindowsHostIsRomanFontRoutine)},
    {operation_MessageBox.Value(), N, HostRoutineCode(kWindowsHostMessageBoxRoutine)},
    {operation_ShiftJISToUnicode.Value(), N, HostRoutineCode(kWindowsHostShiftJISToUnicodeRoutine)},
    {operation_RomanToUnicode.Value(), N, HostRoutineCode(kWindowsHostRomanToUnicodeRoutine)},
    {operation_UnicodeToRoman.Value(), N, HostRoutineCode(kWindowsHostUnicodeToRomanRoutine)},
    {operation_TextToString.Value(), N, HostRoutineCode(kWindowsHostTextToStringRoutine)},
    {operation_TextFromString.Value(), N, HostRoutineCode(kWindowsHostTextFromStringRoutine)},
    {operation_RomanToUnicodeTable.Value(), N, HostRoutineCode(kWindowsHostRomanToUnicodeTableRoutine)},
    {operation_GlyphTable.Value(), N, HostRoutineCode(kWindowsHostGlyphTableRoutine)},
    {operation_CapsLockKeyDown.Value(), N, HostRoutineCode(kWindowsHostCapsLockKeyDownRoutine)},
    {operation_ShiftKeyDown.Value(), N, HostRoutineCode(kWindowsHostShiftKeyDownRoutine)},
    {operation_OptionKeyDown.Value(), N, HostRoutineCode(kWindowsHostOptionKeyDownRoutine)},
    {operation_DrawPicture.Value(), N, HostPictureRoutineCode(kWindowsHostDrawPictureRoutine)},
    {operation_PictureSize.Value(), N, HostPictureRoutineCode(kWindowsHostPictureSizeRoutine)},
    {operation_CopyPicture.Value(), N, HostPictureRoutineCode(kWindowsHostCopyPictureRoutine)},
    {operation_DisposePicture.Value(), N, HostPictureRoutineCode(kWindowsHostDisposePictureRoutine)},
    {operation_IsKnownSoundFormat.Value(), N, HostRoutineCode(kWindowsHostIsKnownSoundFormatRoutine)},
    {operation_ParseSoundHeader.Value(), N, HostRoutineCode(kWindowsHostParseSoundHeaderRoutine)},
    {operation_ShouldPasteFont.Value(), N, HostRoutineCode(kWindowsHostShouldPasteFontRoutine)},
    {operation_InitFont.Value(), N, HostRoutineCode(kWindowsHostInitFontRoutine)},
    {operation_DrawChar.Value(), N, HostRoutineCode(kWindowsHostDrawCharRoutine)},
    {operation_BlackBitsBounds.Value(), N, HostRoutineCode(kWindowsHostBlackBitsBoundsRoutine)},
    {operation_CopyCharBitMap.Value(), N, HostRoutineCode(kWindowsHostCopyCharBitMapRoutine)},
    {operation_DebugStr.Value(), N, HostRoutineCode(kWindowsHostDebugStrRoutine)},
    {operation_PictureDepth.Value(), N, HostPictureRoutineCode(kWindowsHostPictureDepthRoutine)},
    {operation_NewDrawingContext.Value(), N, HostPictureRoutineCode(kWindowsHostNewDrawingContextRoutine)},
    {operation_CopyBitsToDrawingContext.Value(), N,
     HostPictureRoutineCode(kWindowsHostCopyBitsToDrawingContextRoutine)},
    {operation_CopyTextToClipboard.Value(), N, HostRoutineCode(kWindowsHostCopyTextToClipboardRoutine)},
    {operation_CopyImageToClipboard.Value(), N, HostPictureRoutineCode(kWindowsHostCopyImageToClipboardRoutine)},
    {operation_DisposeFont.Value(), N, HostRoutineCode(kWindowsHostDisposeFontRoutine)},
};

// Object alone; the row has no fields or operations, so a shelf is something that can be made and
// referred to and nothing more.
constexpr uint16_t kStoreroomShelfPrecedence[] = {1};

// The out-of-memory exception (609): the container the failure names, in
// its one reference field.
constexpr uint16_t kOutOfMemoryExceptionPrecedence[] = {1};
// One owned reference at offset 0. It names where memory ran out, so that the one who catches the
// exception can free some in that place.
constexpr uint8_t kOutOfMemoryExceptionFields[] = {kStrongObjectWord};
// Plain accessors, getter and setter. Neither runs a routine or asks for memory.
constexpr SystemMethod kOutOfMemoryExceptionOperations[] = {
    {operation_FailingContainer.Value(), 2 * kAutoObjectReference, _OutOfMemoryException_failingContainer_fixedOffset_},
    {operation_SetFailingContainer.Value(), 2 * kAutoObjectReference + 1,
     _OutOfMemoryException_failingContainer_fixedOffset_},
};

// The input objects: Input (196) with startTime and stopTime, KeyInput
// (202) with keyCode in the high half of its word; InputServer (201);
// InputQueue (303, a HasReinitialize) with its list and guard;
// SortedInputList (84), a sorted object list; and the typing mixin
// AcceptsTyping (345) with its defaults and the typing intrinsics.
constexpr uint16_t kInputPrecedence[] = {1};
// startTime at 0 and stopTime at 4. The size of this table fixes where the fields of the
// subclasses begin, through kInputFieldsEnd, which comes to 8.
constexpr uint8_t kInputFields[] = {kIntegerWord, kIntegerWord};
// StartTime is a routine and not an accessor, although the word exists, so RecordedInput can
// replace it with its own. Done and SetDone are the state of one input; NowDone is a separate
// operation. InputCode runs on through the classes below: 0 to 6 here, then KeyInput, the server
// and the queue.
constexpr SystemMethod kInputOperations[] = {
    {operation_Done.Value(), N, InputCode(0)},
    {operation_InputTime.Value(), N, InputCode(1)},
    {operation_NowDone.Value(), N, InputCode(2)},
    {operation_SetDone.Value(), N, InputCode(3)},
    {operation_StartTime.Value(), N, InputCode(4)},
    {operation_Finalize.Value(), N, InputCode(5)},
    {operation_Init.Value(), N, InputCode(6)},
};
// Input (196) and Object. DispatchInput is not in Input's row, so KeyInput and TouchInput bring
// their own.
constexpr uint16_t kKeyInputPrecedence[] = {196, 1};
// Two halfwords at offset 8. The key code is the first of them, so its accessor offset equals the
// start of the word.
constexpr uint8_t kKeyInputFields[] = {kHalfwordsWord};
// The input classes are the input library's: their fields are named here by
// place, after Input's two words (a test of that library holds them against
// the compiled classes).
constexpr uint32_t kInputFieldsEnd = 4 * std::size(kInputFields);
// Equals 8 with Input's two words. Written as an alias, so it moves if Input gains a field.
constexpr uint32_t kKeyInputKeyCodeOffset = kInputFieldsEnd;
// KeyCode is read with the halfword accessor at 8 and there is no setter. DispatchInput sends the
// key on its way when its turn comes in the queue.
constexpr SystemMethod kKeyInputOperations[] = {
    {operation_DispatchInput.Value(), N, InputCode(7)},
    {operation_KeyCode.Value(), 2 * kAutoHalfword, kKeyInputKeyCodeOffset},
    {operation_Init.Value(), N, InputCode(8)},
};
// Makes and queues a key without an input object as receiver. Slot 9 follows the operations' 7 and
// 8.
constexpr SystemMethod kKeyInputIntrinsics[] = {
    {intrinsic_QueueKey.Value(), N, InputCode(9)},
};
// Object alone and no fields, on which TouchServer relies: its own first word is at 0.
constexpr uint16_t kInputServerPrecedence[] = {1};
// The defaults describe a server with nothing going on: not busy, nothing to poll and nothing to
// clear. A device server replaces Busy and Poll, as TouchscreenServer does. Init and Finalize are
// routines, shared by the servers that do not bring their own.
constexpr SystemMethod kInputServerOperations[] = {
    {operation_Busy.Value(), N, kObject_AnswerZero},
    {operation_Poll.Value(), N, kObject_DoNothing},
    {operation_Clear.Value(), N, kObject_DoNothing},
    {operation_Finalize.Value(), N, InputCode(10)},
    {operation_Init.Value(), N, InputCode(11)},
};
constexpr uint16_t kInputQueuePrecedence[] = {83, 1};
// The list at 0 and the guard at 4, both owned. The queue is not itself a list, so its elements
// are reached through its operations.
constexpr uint8_t kInputQueueFields[] = {kStrongObjectWord, kStrongObjectWord};
// QueueInput puts an input in, DequeueInput takes one out, and ReleaseInput is the third step,
// after use. HasElements is listed directly, as HasCount is not in the precedence list.
// Reinitialize stands beside the Init and Finalize the class takes from HasReinitialize. In the
// simulator's build the queue monitor answers the same operations while it records.
constexpr SystemMethod kInputQueueOperations[] = {
    {operation_QueueInput.Value(), N, InputCode(12)},
    {operation_DequeueInput.Value(), N, InputCode(13)},
    {operation_ReleaseInput.Value(), N, InputCode(14)},
    {operation_EachPendingInput.Value(), N, InputCode(15)},
    {operation_HasElements.Value(), N, InputCode(16)},
    {operation_Clear.Value(), N, InputCode(17)},
    {operation_Reinitialize.Value(), N, InputCode(18)},
};
// Both look at the waiting touches within a box. The first hands one over, the second clears; they
// take no queue, so they refer to the system's.
constexpr SystemMethod kInputQueueIntrinsics[] = {
    {intrinsic_NextTouchInputIfInBox.Value(), N, InputCode(19)},
    {intrinsic_ClearIfAnyTouchInputsInBox.Value(), N, InputCode(20)},
};
// SortedList before ObjectList, the same entries as AlphabeticalList's. The class adds just the
// comparison.
constexpr uint16_t kSortedInputListPrecedence[] = {143, 20, 81, 65, 486, 42, 329, 1};
// Supplies the order SortedList needs. CompareItems has the number 0x2c4 here in place of its
// name.
constexpr SystemMethod kSortedInputListOperations[] = {
    {0x2c4, N, InputCode(21)},  // CompareItems
};
// A class that mixes this in starts as one that takes no keys: TypeKeys answers 0, although
// Editable answers true. Replacing TypeKeys is what makes it accept them. Activate and Deactivate
// are empty hooks, and the last four rows have working routines.
constexpr SystemMethod kAcceptsTypingOperations[] = {
    {operation_Activate.Value(), N, kObject_DoNothing},
    {operation_Deactivate.Value(), N, kObject_DoNothing},
    {operation_ModeAlteration.Value(), N, kObject_AnswerZero},
    {operation_SetModeAlteration.Value(), N, kObject_DoNothing},
    {operation_Editable.Value(), N, kObject_AnswerTrue},
    {operation_TypeKeys.Value(), N, kObject_AnswerZero},  // accepts nothing
    {operation_DefaultKeyboard.Value(), N, TypingCode(0)},
    {operation_AcceptTyping.Value(), N, TypingCode(1)},
    {operation_DoneTyping.Value(), N, TypingCode(2)},
    {operation_Retype.Value(), N, TypingCode(3)},
};
// One target receives the keys at a time; it is read and set by these two intrinsics, and
// DispatchKeys sends keys to it. Slots 4 to 6 follow the operations' 0 to 3.
constexpr SystemMethod kAcceptsTypingIntrinsics[] = {
    {intrinsic_DispatchKeys.Value(), N, TypingCode(4)},
    {intrinsic_CurrentTypingTarget.Value(), N, TypingCode(5)},
    {intrinsic_SetCurrentTypingTarget.Value(), N, TypingCode(6)},
};

// Touch input: TouchInput (197) with its two points and option-key bits,
// TouchscreenInput (1208) with its server and raw readings, TouchServer
// (1203) with the pressure thresholds and the default-calibration bit, and
// TouchscreenServer (1204). TouchInput's class operations and intrinsics are
// the touch indicator's.
constexpr uint16_t kTouchInputPrecedence[] = {196, 1};
// Five words from offset 8: the start and latest points with two words each, at 8 and 16, and the
// option-key bits at 24. TouchInput ends at 28.
constexpr uint8_t kTouchInputFields[] = {kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord};
// optionDisabled is bit 3 of the first byte of the fifth word, the
// option-key bits.
constexpr uint32_t kTouchInputOptionBitsOffset = kInputFieldsEnd + 4 * 4;
// Counted from the top, bit 3 is the 0x10 bit of the byte at offset 24. The kind in a row is twice
// this value, and one more for the setter.
constexpr uint8_t kOptionDisabledBit = kAutoBit0 + 3;
// Points come in three degrees: LatestPoint and StartPoint, their Detailed forms, and
// RawStartPoint, which has a code word with a name of its own. Apart from optionDisabled
// everything is a routine, so that the classes for the touchscreen, the mouse and the recorded
// input can each find the pen in their own way.
constexpr SystemMethod kTouchInputOperations[] = {
    {operation_LatestOptionKey.Value(), N, TouchCode(0)},
    {operation_StartOptionKey.Value(), N, TouchCode(1)},
    {operation_LatestPoint.Value(), N, TouchCode(2)},
    {operation_StartPoint.Value(), N, TouchCode(3)},
    {operation_DispatchInput.Value(), N, TouchCode(4)},
    {operation_LatestPointDetailed.Value(), N, TouchCode(5)},
    {operation_StartPointDetailed.Value(), N, TouchCode(6)},
    {operation_AnyOptionKey.Value(), N, TouchCode(7)},
    {operation_OptionDisabled.Value(), 2 * kOptionDisabledBit, kTouchInputOptionBitsOffset},
    {operation_SetOptionDisabled.Value(), 2 * kOptionDisabledBit + 1,
     kTouchInputOptionBitsOffset},
    {operation_Init.Value(), N, TouchCode(8)},
    {operation_RawStartPoint.Value(), N, kTouchInputRawStartPointCode},
};
// The indicator belongs to the class, as there is one for whatever touch is in progress. Disabling
// and enabling are a pair. ReinitializeClass replaces Object's empty one and has slot 13.
constexpr SystemMethod kTouchInputClassOperations[] = {
    {operation_UpdateTouchIndicator.Value(), N, TouchCode(9)},
    {operation_HideTouchIndicatorIfPending.Value(), N, TouchCode(10)},
    {operation_DisableTouchIndicator.Value(), N, TouchCode(11)},
    {operation_EnableTouchIndicator.Value(), N, TouchCode(12)},
    {operation_ReinitializeClass.Value(), N, TouchCode(13)},
};
// Slots 14 to 21, not quite in row order: OptionKey is 15 and stands after DriveBusyCursorNow, 16.
// The Now forms are separate routines beside the plain ones. HardwareOptionKey and OptionKey are
// two different questions about the same key.
constexpr SystemMethod kTouchInputIntrinsics[] = {
    {intrinsic_HardwareOptionKey.Value(), N, TouchCode(14)},
    {intrinsic_DriveBusyCursorNow.Value(), N, TouchCode(16)},
    {intrinsic_OptionKey.Value(), N, TouchCode(15)},
    {intrinsic_DriveBusyCursor.Value(), N, TouchCode(17)},
    {intrinsic_HideFingerprint.Value(), N, TouchCode(18)},
    {intrinsic_HideFingerprintNow.Value(), N, TouchCode(19)},
    {intrinsic_ShowFingerprint.Value(), N, TouchCode(20)},
    {intrinsic_ShowCenteredBusyCursor.Value(), N, TouchCode(21)},
};
// TouchInput (197), Input (196) and Object. The mouse and the recorded input use the same entries
// in tables of their own.
constexpr uint16_t kTouchscreenInputPrecedence[] = {197, 196, 1};
// Seven words from offset 28. The server comes first and is weak, as an input must not take its
// server with it when it goes. The sixth, the raw pressure at the start, is at 28 + 4 × 5 = 48,
// which the sum below gives as 8 + 20 + 20.
constexpr uint8_t kTouchscreenInputFields[] = {kWeakObjectWord, kIntegerWord, kIntegerWord, kIntegerWord,
                                               kIntegerWord,    kIntegerWord, kIntegerWord};
// rawStartPressure is the sixth of its fields, after TouchInput's.
constexpr uint32_t kTouchscreenInputRawStartPressureOffset = kInputFieldsEnd + 4 * std::size(kTouchInputFields) + 4 * 5;
// The latest readings are routines, since the pen may still be down and moving; RawStartPressure
// no longer changes and is a plain getter. StartPoint and StartOptionKey are not listed and remain
// TouchInput's, so they answer from the stored words.
constexpr SystemMethod kTouchscreenInputOperations[] = {
    {operation_Done.Value(), N, TouchCode(22)},
    {operation_LatestOptionKey.Value(), N, TouchCode(23)},
    {operation_LatestPoint.Value(), N, TouchCode(24)},
    {operation_InputTime.Value(), N, TouchCode(25)},
    {operation_SetDone.Value(), N, TouchCode(26)},
    {operation_LatestPointDetailed.Value(), N, TouchCode(27)},
    {operation_Init.Value(), N, TouchCode(28)},
    {operation_RawStartPoint.Value(), N, TouchCode(29)},
    {operation_RawLatestPoint.Value(), N, TouchCode(30)},
    {operation_RawStartPressure.Value(), 2 * kAutoWord, kTouchscreenInputRawStartPressureOffset},
    {operation_RawLatestPressure.Value(), N, TouchCode(31)},
};
// WindowsMouseInput (1283): the simulator's pen, a TouchInput with no
// fields of its own, whose routines the simulator's host enters under its
// code words.
constexpr uint16_t kWindowsMouseInputPrecedence[] = {197, 196, 1};
// Code words count from kWindowsMouseInputFirst, 0 to 5, with RawStartPoint under a name of its
// own. ObjectAt is listed here and in no other touch class of these tables. StartPoint and the
// detailed points are TouchInput's.
constexpr SystemMethod kWindowsMouseInputOperations[] = {
    {operation_Done.Value(), N, kWindowsMouseInputFirst + 0},
    {operation_LatestOptionKey.Value(), N, kWindowsMouseInputFirst + 1},
    {operation_LatestPoint.Value(), N, kWindowsMouseInputFirst + 2},
    {operation_AnyOptionKey.Value(), N, kWindowsMouseInputFirst + 3},
    {operation_Init.Value(), N, kWindowsMouseInputFirst + 4},
    {operation_RawStartPoint.Value(), N, kWindowsMouseInputRawStartPointCode},
    {operation_ObjectAt.Value(), N, kWindowsMouseInputFirst + 5},
};
// InputServer (201) and Object. Init is replaced below; Finalize stays InputServer's.
constexpr uint16_t kTouchServerPrecedence[] = {201, 1};
// The two thresholds share the word at 0 and the calibration bit is the top bit of the word at 4.
// That second word is declared an integer, though the one thing read from it here is a bit.
constexpr uint8_t kTouchServerFields[] = {kHalfwordsWord, kIntegerWord};
// An InputServer has no fields: the two thresholds are the halves of the
// touch server's first word.
constexpr uint32_t kThresholdPressureOffset = 0;
// The second halfword of the same word, hence 2 and not 4. Writing the whole word at 0 would
// change both thresholds.
constexpr uint32_t kStillTouchingThresholdOffset = 2;
// The thresholds are read by halfword accessors but set by routines, so a new value can be checked
// or passed on; an automatic setter would lose that. The four calibration limits have routines
// both ways, as the class has no words for them. DefaultCalibration has a plain getter and setter.
constexpr SystemMethod kTouchServerOperations[] = {
    {operation_Init.Value(), N, TouchCode(32)},
    {operation_ThresholdPressure.Value(), 2 * kAutoHalfword, kThresholdPressureOffset},
    {operation_SetThresholdPressure.Value(), N, TouchCode(33)},
    {operation_DefaultCalibration.Value(), 2 * kAutoBit0, 4},
    {operation_SetDefaultCalibration.Value(), 2 * kAutoBit0 + 1, 4},
    {operation_HorizontalMin.Value(), N, TouchCode(34)},
    {operation_SetHorizontalMin.Value(), N, TouchCode(35)},
    {operation_VerticalMin.Value(), N, TouchCode(36)},
    {operation_SetVerticalMin.Value(), N, TouchCode(37)},
    {operation_HorizontalMax.Value(), N, TouchCode(38)},
    {operation_SetHorizontalMax.Value(), N, TouchCode(39)},
    {operation_VerticalMax.Value(), N, TouchCode(40)},
    {operation_SetVerticalMax.Value(), N, TouchCode(41)},
    {operation_StillTouchingThreshold.Value(), 2 * kAutoHalfword, kStillTouchingThresholdOffset},
    {operation_SetStillTouchingThreshold.Value(), N, TouchCode(42)},
};
// Turns a distance on the screen into raw units of the panel. An intrinsic, so it takes no
// particular server.
constexpr SystemMethod kTouchServerIntrinsics[] = {
    {intrinsic_MicronToRaw.Value(), N, TouchCode(43)},
};
// TouchServer (1203), InputServer (201) and Object. The class adds no words, so the thresholds are
// still at 0 and 2.
constexpr uint16_t kTouchscreenServerPrecedence[] = {1203, 201, 1};
// Busy and Poll replace InputServer's idle defaults and make this the server that does something.
// NextTouchPoint fetches a point, and ForgetInput drops the tie to an input, which matters because
// the input refers to its server weakly.
constexpr SystemMethod kTouchscreenServerOperations[] = {
    {operation_Busy.Value(), N, TouchCode(44)},
    {operation_Poll.Value(), N, TouchCode(45)},
    {operation_NextTouchPoint.Value(), N, TouchCode(46)},
    {operation_ForgetInput.Value(), N, TouchCode(47)},
};
// Both replace Object's empty defaults, with slots 48 and 49. Slots from 50 on are the recorded
// input's.
constexpr SystemMethod kTouchscreenServerClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, TouchCode(48)},
    {operation_ResetClass.Value(), N, TouchCode(49)},
};

// The input journal: RecordedInput (126) with its playback start and
// semaphore, and the input-queue monitor (159) with the journal's flags.
constexpr uint16_t kRecordedInputPrecedence[] = {197, 196, 1};
// The playback start at 28 and the semaphore at 32, after TouchInput's words. The semaphore is
// weak: it belongs to the playback, and one recorded input that ends must not destroy it.
constexpr uint8_t kRecordedInputFields[] = {kIntegerWord, kWeakObjectWord};
// Replaces what would otherwise ask the hardware: state, key, point and time come from the
// recording. StartTime is replaced as well, so the times can be told relative to the playback and
// not to the day of the recording.
constexpr SystemMethod kRecordedInputOperations[] = {
    {operation_Done.Value(), N, TouchCode(50)},
    {operation_LatestOptionKey.Value(), N, TouchCode(51)},
    {operation_LatestPoint.Value(), N, TouchCode(52)},
    {operation_InputTime.Value(), N, TouchCode(53)},
    {operation_AnyOptionKey.Value(), N, TouchCode(54)},
    {operation_StartTime.Value(), N, TouchCode(55)},
    {operation_Finalize.Value(), N, TouchCode(56)},
    {operation_Init.Value(), N, TouchCode(57)},
};
// Object alone. The monitor is not an InputQueue, so in order to stand in for one it has to list
// the queue's operations itself.
constexpr uint16_t kInputQueueMonitorPrecedence[] = {1};
// Seven words; the fourth, at 12, holds the flags, and the accessor rows below use that offset.
// The first reference is weak, so what it names stays when the monitor goes.
constexpr uint8_t kInputQueueMonitorFields[] = {kWeakObjectWord, kStrongObjectWord, kIntegerWord, kIntegerWord,
                                                kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// Three flags in byte 12: PlaybackFinished is the 0x80 bit, PlayFast the 0x40 bit and EditMode the
// 0x20 bit. The rows are in the order of their numbers, which is not that of the bits.
constexpr SystemMethod kInputQueueMonitorFlagOperations[] = {
    {0x412, 2 * (kAutoBit0 + 1), 12},  // PlayFast
    {0x413, 2 * (kAutoBit0 + 1) + 1, 12},  // SetPlayFast
    {0x414, 2 * kAutoBit0, 12},  // PlaybackFinished
    {0x415, 2 * kAutoBit0 + 1, 12},  // SetPlaybackFinished
    {0x416, 2 * (kAutoBit0 + 2), 12},  // EditMode
    {0x417, 2 * (kAutoBit0 + 2) + 1, 12},  // SetEditMode
};
// In the simulator's build the monitor also stands in for the input queue
// while it records a journal.
constexpr SystemMethod kInputQueueMonitorRecordingOperations[] = {
    {0x40e, N, JournalCode(4)},  // QueueInput
    {0x40f, N, JournalCode(5)},  // DequeueInput
    {0x411, N, JournalCode(6)},  // ReleaseInput
    {0x412, 2 * (kAutoBit0 + 1), 12},  // PlayFast
    {0x413, 2 * (kAutoBit0 + 1) + 1, 12},  // SetPlayFast
    {0x414, 2 * kAutoBit0, 12},  // PlaybackFinished
    {0x415, 2 * kAutoBit0 + 1, 12},  // SetPlaybackFinished
    {0x416, 2 * (kAutoBit0 + 2), 12},  // EditMode
    {0x417, 2 * (kAutoBit0 + 2) + 1, 12},  // SetEditMode
    {0x517, N, JournalCode(7)},  // EachPendingInput
    {0xa7d, N, JournalCode(8)},  // HasElements
    {0x103b, N, JournalCode(9)},  // Clear
    {0x12dc, N, JournalCode(10)},  // StartMonitoring
    {0x12dd, N, JournalCode(11)},  // StopMonitoring
};
// Chosen when the file is compiled: with kSimulatorBuild the monitor gets the queue's operations
// and the start and stop of monitoring, otherwise the flags alone. The six flag rows stand in both
// tables, so a change to one of them has to be made twice. The casts give both branches the same
// type, as the arrays differ in length.
constexpr std::span<const SystemMethod> kInputQueueMonitorOperations =
    kSimulatorBuild ? std::span<const SystemMethod>(kInputQueueMonitorRecordingOperations)
                    : std::span<const SystemMethod>(kInputQueueMonitorFlagOperations);

// The journal's playback actor, PlaybackJournal (246, an Actor) with the
// lists and the recording's start, and the journal stamp (49) with its list
// and start (Stamp, its superclass, is not a row yet).
constexpr uint16_t kPlaybackJournalPrecedence[] = {3, 1};
// Actor has thirteen words, so these begin at 52: an owned list, a list that belongs to another at
// 56 and the recording's start in the two integers at 60 and 64.
constexpr uint8_t kPlaybackJournalFields[] = {kStrongObjectWord, kWeakObjectWord, kIntegerWord, kIntegerWord};
// Main, which Actor leaves empty, is the playback itself: it runs when the actor is first switched
// to and ends with the journal. Init, beside it, replaces Actor's.
constexpr SystemMethod kPlaybackJournalOperations[] = {
    {0x3e4, N, JournalCode(0)},  // Main
    {0x10de, N, JournalCode(1)},  // Init
};
constexpr uint16_t kJournalStampPrecedence[] = {1};
// The list at 0 and the start at 4. With Object as the one superclass in this row, there are no
// words before them.
constexpr uint8_t kJournalStampFields[] = {kStrongObjectWord, kIntegerWord};
// SetJournalStampInfo fills both fields at once. Action is the operation that uses them. Slots 2
// and 3 stand between the playback's and those of the monitor's recording.
constexpr SystemMethod kJournalStampOperations[] = {
    {operation_SetJournalStampInfo.Value(), N, JournalCode(2)},
    {operation_Action.Value(), N, JournalCode(3)},
};

// UserActor (1116): an Actor with no fields of its own (its row adds none).
constexpr uint16_t kUserActorPrecedence[] = {3, 1};
// Main is where a user actor does its work; Init replaces Actor's. Everything else, such as
// waiting, priority and suspension, is Actor's.
constexpr SystemMethod kUserActorOperations[] = {
    {operation_Main.Value(), N, UserActorCode(0)},
    {operation_Init.Value(), N, UserActorCode(1)},
};
// Replaces Object's empty default. It concerns the class and not one actor, so it can serve when
// no user actor exists.
constexpr SystemMethod kUserActorClassOperations[] = {
    {operation_ResetClass.Value(), N, UserActorCode(2)},
};

// Math (177) and FloatingPoint (1213): intrinsics only, in slot order.
constexpr uint16_t kNumeralsPrecedence[] = {1};
// Slots 0 to 30 in row order, so a new intrinsic goes at the end with 31. MaxLong and MinLong
// compare signed values and MaxULong and MinULong unsigned ones: for 0xFFFFFFFF and 1 the signed
// maximum is 1 and the unsigned one 0xFFFFFFFF. Reading a numeral has the same division,
// SignedFromNumeral and UnsignedFromNumeral. The NumberParts rows are the halves that number
// formatters build on.
constexpr SystemMethod kMathIntrinsics[] = {
    {intrinsic_MaxLong.Value(), N, MathCode(0)},
    {intrinsic_MinLong.Value(), N, MathCode(1)},
    {intrinsic_PinLong.Value(), N, MathCode(2)},
    {intrinsic_NumberAsLetters.Value(), N, MathCode(3)},
    {intrinsic_NumberedTextFromLiteral.Value(), N, MathCode(4)},
    {intrinsic_FixedMul.Value(), N, MathCode(5)},
    {intrinsic_FixedDiv.Value(), N, MathCode(6)},
    {intrinsic_IntToFixed.Value(), N, MathCode(7)},
    {intrinsic_FixedToInt.Value(), N, MathCode(8)},
    {intrinsic_PlainNumeralFromSigned.Value(), N, MathCode(9)},
    {intrinsic_NumberTo2Text.Value(), N, MathCode(10)},
    {intrinsic_Numeral.Value(), N, MathCode(11)},
    {intrinsic_NumeralInKBytes.Value(), N, MathCode(12)},
    {intrinsic_NumeralFromSigned.Value(), N, MathCode(13)},
    {intrinsic_Hex8Numeral.Value(), N, MathCode(14)},
    {intrinsic_NumeralFromFixed.Value(), N, MathCode(15)},
    {intrinsic_NumeralFromMicron.Value(), N, MathCode(16)},
    {intrinsic_HexNumeral.Value(), N, MathCode(17)},
    {intrinsic_NumberAsWords.Value(), N, MathCode(18)},
    {intrinsic_UnsignedFromNumeral.Value(), N, MathCode(19)},
    {intrinsic_SignedFromNumeral.Value(), N, MathCode(20)},
    {intrinsic_UnsignedFromHexNumeral.Value(), N, MathCode(21)},
    {intrinsic_FixedFromNumeral.Value(), N, MathCode(22)},
    {intrinsic_MaxULong.Value(), N, MathCode(23)},
    {intrinsic_MinULong.Value(), N, MathCode(24)},
    {intrinsic_AbsLong.Value(), N, MathCode(25)},
    {intrinsic_FormatFixedIntoNumberParts.Value(), N, MathCode(26)},
    {intrinsic_FormatIntegerIntoNumberParts.Value(), N, MathCode(27)},
    {intrinsic_ScanFixedFromNumberParts.Value(), N, MathCode(28)},
    {intrinsic_ScanIntegerFromNumberParts.Value(), N, MathCode(29)},
    {intrinsic_PlainNumeral.Value(), N, MathCode(30)},
};
// SetToNaN and SetToInf go with the tests IsNaN and IsInf: NaN compares unequal even to itself, so
// it has to be tested for through the intrinsic. Formatting and scanning have the same parts as in
// Math, for doubles.
constexpr SystemMethod kFloatingPointIntrinsics[] = {
    {intrinsic_Pi.Value(), N, FloatingPointCode(0)},
    {intrinsic_DoubleFromNumeral.Value(), N, FloatingPointCode(1)},
    {intrinsic_NumeralFromDouble.Value(), N, FloatingPointCode(2)},
    {intrinsic_NumeralFromDoubleSeparateExponent.Value(), N, FloatingPointCode(3)},
    {intrinsic_IsInf.Value(), N, FloatingPointCode(4)},
    {intrinsic_IsNaN.Value(), N, FloatingPointCode(5)},
    {intrinsic_SetToNaN.Value(), N, FloatingPointCode(6)},
    {intrinsic_SetToInf.Value(), N, FloatingPointCode(7)},
    {intrinsic_NumeralFromDoubleControlled.Value(), N, FloatingPointCode(8)},
    {intrinsic_FormatDoubleIntoNumberParts.Value(), N, FloatingPointCode(9)},
    {intrinsic_ScanDoubleFromNumberParts.Value(), N, FloatingPointCode(10)},
};
// Slot 11, after the intrinsics' 0 to 10. It replaces Object's empty default, so floating point
// has something to set up again.
constexpr SystemMethod kFloatingPointClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, FloatingPointCode(11)},
};
// NumberFormatter (660): its currency. The currency (426): symbol,
// sub-units, default precision. SystemNumberFormatter (668): locale code,
// flags, eleven characters two to a word, three texts.
constexpr SystemMethod kNumberFormatterOperations[] = {
    {operation_Currency.Value(), 2 * kAutoObjectReference, 0},
    {operation_SetCurrency.Value(), 2 * kAutoObjectReference + 1, 0},
};
// The currency, an owned reference at 0. SystemNumberFormatter's first own word is therefore at 4.
constexpr uint8_t kNumberFormatterFields[] = {kStrongObjectWord};
// The symbol at 0, the number of sub-units at 4 and the default precision at 8.
constexpr uint8_t kCurrencyFields[] = {kStrongObjectWord, kIntegerWord, kIntegerWord};
// Getters alone, with offsets written out as numbers. The sub-units and the precision are
// separate: a currency of 100 sub-units would usually be shown with two places, but nothing here
// derives the one from the other.
constexpr SystemMethod kCurrencyOperations[] = {
    {operation_CurrencySymbol.Value(), 2 * kAutoObjectReference, 0},
    {operation_CurrencySubUnits.Value(), 2 * kAutoWord, 4},
    {operation_DefaultPrecision.Value(), 2 * kAutoWord, 8},
};
// NumberFormatter (660), then HasLocale (728). HasLocale's row is empty, so LocaleCode is answered
// by the accessor listed below.
constexpr uint16_t kSystemNumberFormatterPrecedence[] = {660, 728, 1};
// NumberFormatter (660) mixes in HasLocale (728), which declares LocaleCode.
constexpr uint16_t kNumberFormatterPrecedence[] = {728, 1};
// After the currency at 0: the locale code at 4, the flags at 8, six words of characters from 12,
// which hold eleven halfwords and one spare, and the three texts at 36, 40 and 44. The whole is 48
// bytes.
constexpr uint8_t kSystemNumberFormatterFields[] = {
    kStrongObjectWord, kIntegerWord,      kHalfwordsWord,    kHalfwordsWord,    kHalfwordsWord, kHalfwordsWord,
    kHalfwordsWord,    kHalfwordsWord,    kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// Formatting and scanning stand in pairs for integers, fixed numbers and doubles, and the same
// characters should serve both, or a number written could not be read back. ValidCharacter and
// DecimalSeparator are routines, as the characters share words and have no accessors. LocaleCode
// reads the reference at 4.
constexpr SystemMethod kSystemNumberFormatterOperations[] = {
    {operation_FormatInteger.Value(), N, NumberFormatterCode(0)},
    {operation_FormatFixed.Value(), N, NumberFormatterCode(1)},
    {operation_ScanInteger.Value(), N, NumberFormatterCode(2)},
    {operation_ScanFixed.Value(), N, NumberFormatterCode(3)},
    {operation_ValidCharacter.Value(), N, NumberFormatterCode(4)},
    {operation_DecimalSeparator.Value(), N, NumberFormatterCode(5)},
    {operation_LocaleCode.Value(), 2 * kAutoObjectReference, 4},
    {operation_FormatDouble.Value(), N, NumberFormatterCode(6)},
    {operation_FormatDoubleSeparateExponent.Value(), N, NumberFormatterCode(7)},
    {operation_ScanDouble.Value(), N, NumberFormatterCode(8)},
};
// Puts together a number from its parts; Math's and FloatingPoint's NumberParts intrinsics are
// what makes the parts. Slot 9 follows the operations' 0 to 8.
constexpr SystemMethod kSystemNumberFormatterIntrinsics[] = {
    {intrinsic_FormatFromNumberParts.Value(), N, NumberFormatterCode(9)},
};

// Dictionary (325), a Set of keys with the values list in its one field;
// IdentityDictionary (471) searches by identity; SimpleObjectDictionary
// (327): keys and values lists.
constexpr uint16_t kDictionaryPrecedence[] = {258, 326, 20, 81, 65, 486, 42, 329, 1};
// Dictionary (325) and then its whole chain. IndexedCollection has the same entries in a list of
// its own.
constexpr uint16_t kIdentityDictionaryPrecedence[] = {325, 258, 326, 20, 81, 65, 486, 42, 329, 1};
// The values, an owned list at 0. The keys are the elements of the dictionary itself, so value i
// belongs to element i.
constexpr uint8_t kDictionaryFields[] = {kStrongObjectWord};
// SafeGet and GetFromDictionary share slot 2, so one routine answers both, and a key that is not
// there has the same result either way. Include, SafeDrop and Clear are replaced because the
// values list has to change with the keys. ObjectList's other ways to add and remove, such as
// AddLast, are still inherited and touch the keys alone, so they must not be used on a dictionary.
constexpr SystemMethod kDictionaryOperations[] = {
    {operation_AddToDictionary.Value(), N, DictionaryCode(0)},
    {operation_Include.Value(), N, DictionaryCode(1)},
    {operation_SafeGet.Value(), N, DictionaryCode(2)},
    {operation_KeyAndValueAt.Value(), N, DictionaryCode(3)},
    {operation_EachKeyAndValue.Value(), N, DictionaryCode(4)},
    {operation_SafeDrop.Value(), N, DictionaryCode(5)},
    {operation_GetFromDictionary.Value(), N, DictionaryCode(2)},
    {operation_MakeValid.Value(), N, DictionaryCode(6)},
    {operation_Clear.Value(), N, DictionaryCode(7)},
};
// The search is the one thing that differs: with FindAfter going by identity, two equal but
// distinct keys are two entries. All else is built on it and follows.
constexpr SystemMethod kIdentityDictionaryOperations[] = {
    {operation_FindAfter.Value(), N, DictionaryCode(8)},
};
// Keys at 0 and values at 4, both owned lists. This class is no list and no Dictionary, so the two
// are on an equal footing here.
constexpr uint8_t kSimpleObjectDictionaryFields[] = {kStrongObjectWord, kStrongObjectWord};
// It has the names AddToDictionary and GetFromDictionary in common with Dictionary, so a caller
// that uses those alone can take either. Slots start at 10, after Dictionary's 0 to 7 and the
// identity dictionary's 8. Removing is RemoveFromDictionary here, not SafeDrop.
constexpr SystemMethod kSimpleObjectDictionaryOperations[] = {
    {operation_AddToDictionary.Value(), N, DictionaryCode(10)},
    {operation_GetFromDictionary.Value(), N, DictionaryCode(11)},
    {operation_RemoveFromDictionary.Value(), N, DictionaryCode(12)},
    {operation_CleanUpDictionary.Value(), N, DictionaryCode(13)},
    {operation_MakeValid.Value(), N, DictionaryCode(14)},
    {operation_Finalize.Value(), N, DictionaryCode(15)},
    {operation_Init.Value(), N, DictionaryCode(16)},
};

// SharedBuffer (222), a Buffer whose extra data is a ring: its two
// semaphores, the waiting flags, the end of transfer, head and tail.
constexpr uint16_t kSharedBufferPrecedence[] = {35, 11, 1};
// The two semaphores at 0 and 4, the waiting flags at 8 and 12, the end of transfer at 16 and head
// and tail at 20 and 24. The bytes of the ring are the buffer's extra data.
constexpr uint8_t kSharedBufferFields[] = {kStrongObjectWord, kStrongObjectWord, kIntegerWord, kIntegerWord,
                                           kIntegerWord,      kIntegerWord,      kIntegerWord};
// Read and Write can meet an empty or a full ring, for which the two semaphores are there.
// EndOfTransfer is a plain getter of the word at 16, but its setter is a routine: a reader may be
// waiting for bytes that will no longer come and has to be told. ReleaseAndFail ends the waiting
// with a failure.
constexpr SystemMethod kSharedBufferOperations[] = {
    {operation_Read.Value(), N, SharedBufferCode(0)},
    {operation_Write.Value(), N, SharedBufferCode(1)},
    {operation_ByteCount.Value(), N, SharedBufferCode(2)},
    {0x48e, N, SharedBufferCode(3)},   // ReleaseAndFail
    {operation_EndOfTransfer.Value(), 2 * kAutoWord, 16},
    {operation_SetEndOfTransfer.Value(), N, SharedBufferCode(4)},
    {operation_Init.Value(), N, SharedBufferCode(5)},
};

// Cache (1104): RenumberingSensitive with HasReinitialize; lgSlotCount,
// the entry count and the access semaphore.
constexpr uint16_t kCachePrecedence[] = {772, 83, 1};
// The logarithm of the slot count at 0, the entry count at 4 and the semaphore at 8. With the
// logarithm stored, the number of slots is a power of two: 5 means 32 slots.
constexpr uint8_t kCacheFields[] = {kIntegerWord, kIntegerWord, kStrongObjectWord};
// NewCacheEntry or GetCacheEntry has its counterpart in ReleaseCacheEntry, so an entry in use can
// be told from one that may be dropped. FlushByKey and FlushByKeyAndSubkey drop entries by a wide
// or a narrow match. FinishRenumbering is listed because keys can be renumbered, which leaves an
// entry in the wrong slot.
constexpr SystemMethod kCacheOperations[] = {
    {0x8c, N, CacheCode(0)},    // Purging
    {0x239, N, CacheCode(1)},   // FlushByKey
    {0x638, N, CacheCode(2)},   // ReleaseCacheEntry
    {0xdc6, N, CacheCode(3)},   // NewCacheEntry
    {0xdc7, N, CacheCode(4)},   // GetCacheEntry
    {0x103b, N, CacheCode(5)},  // Clear
    {0x1061, N, CacheCode(6)},  // FinishRenumbering
    {0x10dc, N, CacheCode(7)},  // Finalize
    {0x10de, N, CacheCode(8)},  // Init
    {0x1196, N, CacheCode(9)},  // FlushByKeyAndSubkey
};
// The slots are extra data, whose first size is asked of the class. Slot 10 follows the
// operations' 0 to 9.
constexpr SystemMethod kCacheClassOperations[] = {
    {0x15, N, CacheCode(10)},  // InitialExtraSize
};

// Condition (454): operation, target, text, flags byte.
constexpr uint8_t kConditionFields[] = {kIntegerWord, kStrongObjectWord, kStrongObjectWord, kIntegerWord};
// The text at 8 and the target at 4 have accessors both ways, while the operation at 0 and the
// flags at 12 have none and are for ConditionPasses to read. As the target is held strongly, a
// condition owns what it asks.
constexpr SystemMethod kConditionOperations[] = {
    {operation_ConditionText.Value(), 2 * kAutoObjectReference, 8},       // the text
    {operation_SetConditionText.Value(), 2 * kAutoObjectReference + 1, 8},   // its setter
    {operation_ConditionPasses.Value(), N, ConditionCode(0)},
    {operation_Target.Value(), 2 * kAutoObjectReference, 4},
    {operation_SetTarget.Value(), 2 * kAutoObjectReference + 1, 4},
};

// IndexedCollection (355), a Dictionary: its values, the CRC list, the
// indexed attribute.
constexpr uint16_t kIndexedCollectionPrecedence[] = {325, 258, 326, 20, 81, 65, 486, 42, 329, 1};
// The CRC list at 4 and the indexed attribute at 8, after Dictionary's values at 0. The CRC list
// is a third list, parallel to the keys and the values.
constexpr uint8_t kIndexedCollectionFields[] = {kStrongObjectWord, kIntegerWord};
// Replaces the operations of Dictionary that change the contents, so the CRC list keeps up, and
// adds Exclude. Search, which is HasIndexing's by default, is replaced to use that list. SafeGet
// and GetFromDictionary stay Dictionary's. SetIndexedAttribute is a plain store: it does not index
// anew the elements already there.
constexpr SystemMethod kIndexedCollectionOperations[] = {
    {operation_AddToDictionary.Value(), N, IndexedCollectionCode(0)},
    {operation_Exclude.Value(), N, IndexedCollectionCode(1)},
    {operation_Include.Value(), N, IndexedCollectionCode(2)},
    {operation_IndexedAttribute.Value(), 2 * kAutoWord, 8},
    {operation_SetIndexedAttribute.Value(), 2 * kAutoWord + 1, 8},
    {operation_SafeDrop.Value(), N, IndexedCollectionCode(3)},
    {operation_Search.Value(), N, IndexedCollectionCode(4)},
    {operation_MakeValid.Value(), N, IndexedCollectionCode(5)},
    {operation_Clear.Value(), N, IndexedCollectionCode(6)},
    {operation_Finalize.Value(), N, IndexedCollectionCode(7)},
    {operation_Init.Value(), N, IndexedCollectionCode(8)},
};

// The test automation: Quality (198) with its lastFrontWindow, and the
// monkey (226), a WantsPowerEvents (592) with the mixins HasReinitialize
// (83) and Actor, whose fields follow Actor's.
constexpr uint16_t kQualityPrecedence[] = {1};
// One reference at 0, declared as owned. The offset constant below repeats its place for the
// accessors.
constexpr uint8_t kQualityFields[] = {kStrongObjectWord};
// Quality is the test tools' library: lastFrontWindow is its one field.
constexpr uint32_t kLastFrontWindowOffset = 0;
// A getter and a setter for the same word, with no routine behind them.
constexpr SystemMethod kQualityOperations[] = {
    {operation_LastFrontWindow.Value(), 2 * kAutoObjectReference, kLastFrontWindowOffset},
    {operation_SetLastFrontWindow.Value(), 2 * kAutoObjectReference + 1, kLastFrontWindowOffset},
};
// The code words come from the test tools' own header, so the library can enter its routines
// without this table knowing more than the names.
constexpr SystemMethod kQualityIntrinsics[] = {
    {intrinsic_GetFrontWindow.Value(), N, test_tool_codes::kGetFrontWindow},
    {intrinsic_HideInfoWindows.Value(), N, test_tool_codes::kHideInfoWindows},
    {intrinsic_QueryObject.Value(), N, test_tool_codes::kQueryObject},
};
// InputEditStamp (32): a stamp that stays where it is put. It stands on
// Object, as its compiled class does until the view system's Stamp is built.
constexpr uint16_t kInputEditStampPrecedence[] = {1};
// Two questions with the same answer and the same code word, so one routine that answers false is
// enough. It makes the stamp refuse to be swallowed or to change its container.
constexpr SystemMethod kInputEditStampOperations[] = {
    {0x418, N, test_tool_codes::kInputEditStampAnswersFalse},   // CanBeSwallowed
    {0x1035, N, test_tool_codes::kInputEditStampAnswersFalse},  // CanChangeContainers
};
// Power events, reinitialising, Actor (3) and Object. The serial watcher's row uses this list as
// well.
constexpr uint16_t kMonkeyPrecedence[] = {592, 83, 3, 1};
// Three integers at 52, 56 and 60, since Actor's thirteen words come first and the two mixins have
// none.
constexpr uint8_t kMonkeyFields[] = {kIntegerWord, kIntegerWord, kIntegerWord};
// Main (0x3e4) is the monkey's work as an actor, and PoweringDown (0xa6a) replaces the empty
// default of WantsPowerEvents. PoweringUp is not listed, so nothing happens then. Init (0x10de)
// comes before Actor's and HasReinitialize's.
constexpr SystemMethod kMonkeyOperations[] = {
    {0x3e4, N, test_tool_codes::kMonkeyMain},
    {0xa6a, N, test_tool_codes::kMonkeyPoweringDown},
    {0x10de, N, test_tool_codes::kMonkeyInit},
};
// ResetClass, by its number 0x17 among the class operations, in place of Object's empty one.
constexpr SystemMethod kMonkeyClassOperations[] = {
    {0x17, N, test_tool_codes::kMonkeyResetClass},
};
// CreateMonkey makes the actor, for which there is no receiver yet. CountSubviews is listed here
// as well, though it asks about a view and not about a monkey.
constexpr SystemMethod kMonkeyIntrinsics[] = {
    {0x52, N, test_tool_codes::kCreateMonkey},
    {0x3a9, N, test_tool_codes::kCountSubviews},
};
// The serial watcher (406): the monkey's bases; touchSemaphore and the
// powerDownMode word follow Actor's fields.
constexpr uint8_t kSerialWatcherFields[] = {kStrongObjectWord, kIntegerWord};
// The same three operations as the monkey's, with routines of its own: Main, PoweringDown and
// Init. Its semaphore lies at 52 and the mode word at 56.
constexpr SystemMethod kSerialWatcherOperations[] = {
    {0x3e4, N, test_tool_codes::kSerialWatcherMain},
    {0xa6a, N, test_tool_codes::kSerialWatcherPoweringDown},
    {0x10de, N, test_tool_codes::kSerialWatcherInit},
};
// The watcher's ResetClass, the counterpart of the monkey's row with the same number.
constexpr SystemMethod kSerialWatcherClassOperations[] = {
    {0x17, N, test_tool_codes::kSerialWatcherResetClass},
};
// Makes the watcher. The number 0x3c is an intrinsic's and has nothing to do with an operation of
// that value.
constexpr SystemMethod kSerialWatcherIntrinsics[] = {
    {0x3c, N, test_tool_codes::kCreateSerialWatcher},
};

// The class of the class objects themselves. Every row below ends with it, so each class object
// made from a row is a ClassWithInstances, the mixins' included.
constexpr ClassNumber kCWI = ClassWithInstances_;

// A row gives the number, the name, the precedence list, the extra interfaces, the field formats,
// the operations, the class operations, the intrinsics and the class of the class object. Three of
// the members in the middle are tables of methods of one type, so a table in the wrong place
// compiles; check the position when adding a row. Every row leaves the extra interfaces empty. An
// empty precedence list marks Object and the plain mixins. The spans refer to the constant arrays
// above, which last as long as the program.
const SystemClass kSystemClasses[] = {
    {Object_, "Object", {}, {}, {}, kObjectOperations, kObjectClassOperations, kObjectIntrinsics, kCWI},
    {Actor_, "Actor", kActorPrecedence, {}, kActorFields, kActorOperations, kActorClassOperations,
     kActorIntrinsics, kCWI},
    {Utilities_, "Utilities", kUtilitiesPrecedence, {}, {}, {}, {}, kUtilitiesIntrinsics, kCWI},
    {Scheduler_, "Scheduler", kSchedulerPrecedence, {}, kSchedulerFields, kSchedulerOperations,
     kSchedulerClassOperations, kSchedulerIntrinsics, kCWI},
    {Semaphore_, "Semaphore", kSemaphorePrecedence, {}, kSemaphoreFields, kSemaphoreOperations, {},
     kSemaphoreIntrinsics, kCWI},
    {ClusterList_, "ClusterList", kClusterListPrecedence, {}, {}, kClusterListOperations, {}, {}, kCWI},
    {ObjectList_, "ObjectList", kObjectListPrecedence, {}, {}, kObjectListOperations, {}, kObjectListIntrinsics, kCWI},
    {Buffer_, "Buffer", kBufferPrecedence, {}, {}, kBufferOperations, kBufferClassOperations, {}, kCWI},
    {HasCount_, "HasCount", {}, {}, {}, kHasCountOperations, {}, {}, kCWI},
    {JournalStamp_, "JournalStamp", kJournalStampPrecedence, {}, kJournalStampFields, kJournalStampOperations, {},
     {}, kCWI},
    {HasIterator_, "HasIterator", {}, {}, {}, kHasIteratorOperations, {}, {}, kCWI},
    {HasIndexing_, "HasIndexing", {}, {}, {}, kHasIndexingOperations, {}, {}, kCWI},
    {ClassNumber(84), "SortedInputList", kSortedInputListPrecedence, {}, {}, kSortedInputListOperations, {}, {},
     kCWI},
    {RecordedInput_, "RecordedInput", kRecordedInputPrecedence, {}, kRecordedInputFields, kRecordedInputOperations,
     {}, {}, kCWI},
    {DataList_, "DataList", kFixedListSubclassPrecedence, {}, kDataListFields, kDataListOperations, {}, {},
     kCWI},
    {SortedList_, "SortedList", {}, {}, {}, kSortedListOperations, {}, {}, kCWI},
    {ClassNumber(159), "InputQueueMonitor", kInputQueueMonitorPrecedence, {}, kInputQueueMonitorFields,
     kInputQueueMonitorOperations, {}, {}, kCWI},
    {Exceptions_, "Exceptions", kExceptionsPrecedence, {}, {}, {}, {}, kExceptionsIntrinsics, kCWI},
    {Input_, "Input", kInputPrecedence, {}, kInputFields, kInputOperations, {}, {}, kCWI},
    {InputServer_, "InputServer", kInputServerPrecedence, {}, {}, kInputServerOperations, {}, {}, kCWI},
    {TouchInput_, "TouchInput", kTouchInputPrecedence, {}, kTouchInputFields, kTouchInputOperations,
     kTouchInputClassOperations, kTouchInputIntrinsics, kCWI},
    {KeyInput_, "KeyInput", kKeyInputPrecedence, {}, kKeyInputFields, kKeyInputOperations, {},
     kKeyInputIntrinsics, kCWI},
    {ClassNumber(246), "PlaybackJournal", kPlaybackJournalPrecedence, {}, kPlaybackJournalFields,
     kPlaybackJournalOperations, {}, {}, kCWI},
    {Set_, "Set", kSetPrecedence, {}, {}, kSetOperations, {}, {}, kCWI},
    {ClassNumber(179), "Tool", {}, {}, {}, kToolOperations, {}, {}, kCWI},
    {ChooseableTool_, "ChooseableTool", kChooseableToolPrecedence, {}, kChooseableToolFields, kChooseableToolOperations,
     kChooseableToolClassOperations, kChooseableToolIntrinsics, kCWI},
    {ClassNumber(180), "TouchTool", kTouchToolPrecedence, {}, {}, kTouchToolOperations, {}, {}, kCWI},
    {Scene_, "Scene", kScenePrecedence, {}, {}, kSceneOperations, {}, kSceneIntrinsics, kCWI},
    {AlphabeticalList_, "AlphabeticalList", kAlphabeticalListPrecedence, {}, {}, kAlphabeticalListOperations, {},
     kAlphabeticalListIntrinsics, kCWI},
    {ScriptedMethod_, "ScriptedMethod", kScriptedMethodPrecedence, {}, kScriptedMethodFields, {}, {},
     kScriptedMethodIntrinsics, kCWI},
    {HasSortKeys_, "HasSortKeys", {}, {}, {}, kHasSortKeysOperations, {}, {}, kCWI},
    {InputQueue_, "InputQueue", kInputQueuePrecedence, {}, kInputQueueFields, kInputQueueOperations, {},
     kInputQueueIntrinsics, kCWI},
    {Announcement_, "Announcement", kAnnouncementPrecedence, {}, {}, kAnnouncementOperations, {}, kAnnouncementIntrinsics,
     kCWI},
    {Collection_, "Collection", kCollectionPrecedence, {}, {}, kCollectionOperations, {}, {}, kCWI},
    {AcceptsTyping_, "AcceptsTyping", {}, {}, {}, kAcceptsTypingOperations, {}, kAcceptsTypingIntrinsics, kCWI},
    {ScriptClass_, "ScriptClass", kScriptClassPrecedence, {}, {}, kScriptClassOperations, {}, {}, kCWI},
    {HashTable_, "HashTable", kHashTablePrecedence, {}, kHashTableFields, kHashTableOperations, {}, {}, kCWI},
    {ClassOperationNumberList_, "ClassOperationNumberList", kFixedListSubclassPrecedence, {}, {},
     kClassOperationNumberListOperations, {}, {}, kCWI},
    {Stream_, "Stream", {}, {}, {}, kStreamOperations, {}, {}, kCWI},
    {ClassNumber(1392), "PositionStream", kPositionStreamPrecedence, {}, kPositionStreamFields,
     kPositionStreamOperations, {}, {}, kCWI},
    // After its superclass, whose fields come first.
    {ClassNumber(427), "MemoryStream", kMemoryStreamPrecedence, {}, {}, kMemoryStreamOperations, {}, {}, kCWI},
    {ClassNumber(1286), "WindowsStream", kWindowsStreamPrecedence, {}, kWindowsStreamFields, kWindowsStreamOperations,
     {}, {}, kCWI},
    {DenseObjectList_, "DenseObjectList", kDenseObjectListPrecedence, {}, {}, kDenseListOperations, {}, {}, kCWI},
    {FailsafeSemaphore_, "FailsafeSemaphore", kSemaphoreSubclassPrecedence, {}, kSemaphoreSubclassFields,
     kFailsafeSemaphoreOperations, kFailsafeSemaphoreClassOperations, {}, kCWI},
    {ConcatenatedList_, "ConcatenatedList", kConcatenatedListPrecedence, {}, kConcatenatedListFields,
     kConcatenatedListOperations, {}, {}, kCWI},
    {FixedList_, "FixedList", kFixedListPrecedence, {}, {}, kFixedListOperations, {}, {}, kCWI},
    {TimeoutSemaphore_, "TimeoutSemaphore", kSemaphoreSubclassPrecedence, {}, kSemaphoreSubclassFields,
     kTimeoutSemaphoreOperations, {}, {}, kCWI},
    {InfiniteList_, "InfiniteList", kInfiniteListPrecedence, {}, {}, kInfiniteListOperations, {}, {}, kCWI},
    {ConstrainedTouchTool_, "ConstrainedTouchTool", kConstrainedTouchToolPrecedence, {}, kConstrainedTouchToolFields,
     kConstrainedTouchToolOperations, {}, {}, kCWI},
    {ClassNumber(577), "ClassNumberKeyObjectValueHashTable", kKeyedByRenumberablesPrecedence, {}, kSideListFields,
     kClassNumberKeyObjectValueHashTableOperations, {}, {}, kCWI},
    {OutOfMemoryException_, "OutOfMemoryException", kOutOfMemoryExceptionPrecedence, {}, kOutOfMemoryExceptionFields,
     kOutOfMemoryExceptionOperations, {}, {}, kCWI},
    {NumericalList_, "NumericalList", kNumericalListPrecedence, {}, kNumericalListFields, kNumericalListOperations, {},
     {}, kCWI},
    {IntegerList_, "IntegerList", kFixedListSubclassPrecedence, {}, {}, kIntegerListOperations, {}, {}, kCWI},
    {IntrinsicNumberList_, "IntrinsicNumberList", kFixedListSubclassPrecedence, {}, {}, kIntrinsicNumberListOperations, {},
     {}, kCWI},
    {ClassNumberList_, "ClassNumberList", kFixedListSubclassPrecedence, {}, {}, kClassNumberListOperations, {}, {},
     kCWI},
    {OperationNumberList_, "OperationNumberList", kFixedListSubclassPrecedence, {}, {}, kOperationNumberListOperations, {},
     {}, kCWI},
    {ConstantPool_, "ConstantPool", kConstantPoolPrecedence, {}, kConstantPoolFields, kConstantPoolOperations, {},
     {}, kCWI},
    {ClassNumber(745), "ObjectKeyHashTable", kKeyedByRenumberablesPrecedence, {}, {}, kObjectKeyHashTableOperations, {},
     {}, kCWI},
    {ObjectValueHashTable_, "ObjectValueHashTable", kObjectValueHashTablePrecedence, {}, {},
     kObjectValueHashTableOperations, {}, {}, kCWI},
    {RenumberableHashTable_, "RenumberableHashTable", kRenumberableHashTablePrecedence, {}, kSideListFields,
     kRenumberableHashTableOperations, {}, {}, kCWI},
    {ByteList_, "ByteList", kFixedListSubclassPrecedence, {}, {}, kByteListOperations, {}, {}, kCWI},
    {Flattener_, "Flattener", kFlattenerPrecedence, {}, kFlattenerFields, kFlattenerOperations,
     kFlattenerClassOperations, {}, kCWI},
    {RenumberingSensitive_, "RenumberingSensitive", {}, {}, {}, kRenumberingSensitiveOperations,
     {}, {}, kCWI},
    {Cachable_, "Cachable", kCachablePrecedence, {}, kCachableFields, kCachableOperations, {}, {}, kCWI},
    {ShortIntegerList_, "ShortIntegerList", kFixedListSubclassPrecedence, {}, {}, kShortIntegerListOperations, {}, {},
     kCWI},
    {DenseClassNumberList_, "DenseClassNumberList", kDenseClassNumberListPrecedence, {}, {}, kDenseListOperations, {}, {},
     kCWI},
    {ClassNumber(807), "RenumberableKeyHashTable", kRenumberableKeyHashTablePrecedence, {}, {},
     kRenumberableKeyHashTableOperations, {}, {}, kCWI},
    {ClassList_, "ClassList", kListPrecedence, {}, {}, kClassListOperations, {}, {}, kCWI},
    {DirectDispatchList_, "DirectDispatchList", kListPrecedence, {}, {}, kDirectDispatchListOperations, {}, {}, kCWI},
    {ProtectionServer_, "ProtectionServer", kProtectionServerPrecedence, {}, kProtectionServerFields,
     kProtectionServerOperations, {}, kProtectionServerIntrinsics, kCWI},
    {ExceptionServer_, "ExceptionServer", kExceptionServerPrecedence, {}, {}, {}, kExceptionServerClassOperations,
     kExceptionServerIntrinsics, kCWI},
    {UserActor_, "UserActor", kUserActorPrecedence, {}, {}, kUserActorOperations,
     kUserActorClassOperations, {}, kCWI},
    // The object list of the running system's abbreviated classes (and of
    // a volume's abbreviated-class table): weak elements, written by whoever
    // makes it. The number is the system's; the name is ours.
    {WeakObjectList_, "WeakObjectList", kClusterListPrecedence, {}, {}, {}, {}, {}, kCWI},
    {CanPreventReboot_, "CanPreventReboot", {}, {}, {}, kCanPreventRebootOperations, {},
     kCanPreventRebootIntrinsics, kCWI},
    {InstallationQueue_, "InstallationQueue", kInstallationQueuePrecedence, {}, kInstallationQueueFields,
     kInstallationQueueOperations, {}, {}, kCWI},
    {IndexicalInstaller_, "IndexicalInstaller", kIndexicalInstallerPrecedence, {}, kIndexicalInstallerFields,
     kIndexicalInstallerOperations, {}, {}, kCWI},
    {CanInstallSelf_, "CanInstallSelf", {}, {}, {}, kCanInstallSelfOperations, {}, {}, kCWI},
    {InstallSpecifier_, "InstallSpecifier", kInstallSpecifierPrecedence, {}, kInstallSpecifierFields,
     kInstallSpecifierOperations, {}, {}, kCWI},
    {ClassNumberInstaller_, "ClassNumberInstaller", kInstallSpecifierPrecedence, {}, kClassNumberInstallerFields,
     kClassNumberInstallerOperations, {}, {}, kCWI},
    {GarbageCollector_, "GarbageCollector", kGarbageCollectorPrecedence, {}, {}, {}, {}, kGarbageCollectorIntrinsics,
     kCWI},
    {Power_, "Power", kPowerPrecedence, {}, {}, {}, {}, kPowerIntrinsics, kCWI},
    {DateTime_, "DateTime", kDateTimePrecedence, {}, {}, {}, {}, kDateTimeIntrinsics, kCWI},
    {TouchServer_, "TouchServer", kTouchServerPrecedence, {}, kTouchServerFields, kTouchServerOperations, {},
     kTouchServerIntrinsics, kCWI},
    {TouchscreenServer_, "TouchscreenServer", kTouchscreenServerPrecedence, {}, {}, kTouchscreenServerOperations,
     kTouchscreenServerClassOperations, {}, kCWI},
    {TouchscreenInput_, "TouchscreenInput", kTouchscreenInputPrecedence, {}, kTouchscreenInputFields,
     kTouchscreenInputOperations, {}, {}, kCWI},
    {WindowsMouseInput_, "WindowsMouseInput", kWindowsMouseInputPrecedence, {}, {}, kWindowsMouseInputOperations,
     {}, {}, kCWI},
    {ClassWithInstances_, "ClassWithInstances", kClassWithInstancesPrecedence, {}, kClassWithInstancesFields,
     kClassWithInstancesOperations, {}, kClassWithInstancesIntrinsics, kCWI},
    {ClassWithMethods_, "ClassWithMethods", kClassWithMethodsPrecedence, {}, kClassWithMethodsFields,
     kClassWithMethodsOperations, {}, kClassWithMethodsIntrinsics, kCWI},
    {ClassWithFields_, "ClassWithFields", kClassWithFieldsPrecedence, {}, kClassWithFieldsFields,
     kClassWithFieldsOperations, {}, {}, kCWI},
    {TracksMemoryManagerMoves_, "TracksMemoryManagerMoves", kTracksMovesPrecedence, {}, {}, kTracksMovesOperations, {}, {},
     kCWI},
    {AutoPurgeable_, "AutoPurgeable", {}, {}, {}, kAutoPurgeableOperations, {}, {}, kCWI},
    {CanAccessWhileMoving_, "CanAccessWhileMoving", kCanAccessWhileMovingPrecedence, {}, {},
     kCanAccessWhileMovingOperations, kCanAccessWhileMovingClassOperations, kCanAccessWhileMovingIntrinsics, kCWI},
    {UnlinkedClassWithInstances_, "UnlinkedClassWithInstances", kUnlinkedClassWithInstancesPrecedence, {},
     kUnlinkedClassWithInstancesFields, kUnlinkedClassWithInstancesOperations, {}, {}, kCWI},
    {UnlinkedScriptClass_, "UnlinkedScriptClass", kUnlinkedScriptClassPrecedence, {}, {}, {}, {}, {}, kCWI},
    {UnlinkedClassWithMethods_, "UnlinkedClassWithMethods", kUnlinkedClassWithMethodsPrecedence, {},
     kUnlinkedClassWithMethodsFields, kUnlinkedClassWithMethodsOperations, {}, {}, kCWI},
    {PackageCluster_, "PackageCluster", kPackageClusterPrecedence, {}, kPackageClusterFields,
     kPackageClusterOperations, kPackageClusterClassOperations, kPackageClusterIntrinsics, kCWI},
    {PackageData_, "PackageData", kPackageDataPrecedence, {}, kPackageDataFields, {}, {}, {}, kCWI},
    {CodePackageCluster_, "CodePackageCluster", kCodePackageClusterPrecedence, {}, kCodePackageClusterFields,
     kCodePackageClusterOperations, {}, {},
     kCWI},
    {CodeHandler_, "CodeHandler", kCodeHandlerPrecedence, {}, kCodeHandlerFields, kCodeHandlerOperations, {}, {},
     kCWI},
    {EmbeddedCode_, "EmbeddedCode", kCodeHandlerKindPrecedence, {}, {}, {}, {}, {}, kCWI},
    {WindowsDLL_, "WindowsDLL", kCodeHandlerKindPrecedence, {}, {}, {}, {}, {}, kCWI},
    {PatchPackageCluster_, "PatchPackageCluster", kPatchPackageClusterPrecedence, {}, kPatchPackageClusterFields, {}, {},
     {}, kCWI},
    {MethodPatch_, "MethodPatch", kMethodPatchPrecedence, {}, kMethodPatchFields, {}, {}, {}, kCWI},
    {ClassMethodPatch_, "ClassMethodPatch", kMethodPatchKindPrecedence, {}, kClassMethodPatchFields, {}, {}, {}, kCWI},
    {IntrinsicMethodPatch_, "IntrinsicMethodPatch", kMethodPatchKindPrecedence, {}, kIntrinsicMethodPatchFields, {}, {},
     {}, kCWI},
    {ObjectMethodPatch_, "ObjectMethodPatch", kMethodPatchKindPrecedence, {}, kObjectMethodPatchFields, {}, {}, {}, kCWI},
    {PersistentCluster_, "PersistentCluster", kPersistentClusterPrecedence, {}, kPersistentClusterFields,
     kPersistentClusterOperations, {}, {},
     kCWI},
    {PackageExportTable_, "PackageExportTable", kPackageExportTablePrecedence, {}, {}, kPackageExportTableOperations, {},
     {}, kCWI},
    {CliqueNameTable_, "CliqueNameTable", kCliqueNameTablePrecedence, {}, kCliqueNameTableFields,
     kCliqueNameTableOperations, {}, {}, kCWI},
    {CliqueTable_, "CliqueTable", kCliqueTablePrecedence, {}, kCliqueTableFields, kCliqueTableOperations, {},
     kCliqueTableIntrinsics, kCWI},
    {PrivateHandlesGenerationsItself_, "PrivateHandlesGenerationsItself", {}, {}, {},
     kPrivateHandlesGenerationsItselfOperations, {}, {}, kCWI},
    {AbbreviatedClass_, "AbbreviatedClass", kAbbreviatedClassPrecedence, {}, {}, kAbbreviatedClassOperations,
     kAbbreviatedClassClassOperations, {}, kCWI},
    {ObjectNameDictionary_, "ObjectNameDictionary", kObjectNameDictionaryPrecedence, {}, kObjectNameDictionaryFields,
     kObjectNameDictionaryOperations, {}, {}, kCWI},
    {TextHeapWithoutGenerations_, "TextHeapWithoutGenerations", kGenerationsTextHeapPrecedence, {}, {}, {}, {}, {}, kCWI},
    {GenerationsBuffer_, "GenerationsBuffer", kGenerationsBufferPrecedence, {}, {}, {}, {}, {}, kCWI},
    {GenerationsObjectList_, "GenerationsObjectList", kGenerationsObjectListPrecedence, {}, {}, {}, {}, {}, kCWI},
    {StorageVolumeCluster_, "StorageVolumeCluster", kStorageVolumeClusterPrecedence, {}, kStorageVolumeClusterFields,
     kStorageVolumeClusterOperations, {}, {}, kCWI},
    {VolumeImportTable_, "VolumeImportTable", kVolumeImportTablePrecedence, {}, {}, {}, {}, {}, kCWI},
    {RAMVolumeImportTable_, "RAMVolumeImportTable", kConcreteVolumeImportTablePrecedence, {}, {},
     kRAMVolumeImportTableOperations, {}, {}, kCWI},
    {ShadowTable_, "ShadowTable", kShadowTablePrecedence, {}, kShadowTableFields, kShadowTableOperations, {}, {},
     kCWI},
    {PristineTable_, "PristineTable", kPristineTablePrecedence, {}, {}, kPristineTableOperations, {}, {}, kCWI},
    {DynamicObjectNameDictionary_, "DynamicObjectNameDictionary", kDynamicObjectNameDictionaryPrecedence, {}, {},
     kDynamicObjectNameDictionaryOperations, {}, {}, kCWI},
    {DynamicShadowedDictionary_, "DynamicShadowedDictionary", kDynamicShadowedDictionaryPrecedence, {}, {},
     kDynamicShadowedDictionaryOperations, {}, {}, kCWI},
    {HandlesGenerationsItself_, "HandlesGenerationsItself", kHandlesGenerationsItselfPrecedence, {}, {}, {}, {}, {}, kCWI},
    {SystemPackageCluster_, "SystemPackageCluster", kSystemPackageClusterPrecedence, {}, kSystemPackageClusterFields, {},
     {}, {}, kCWI},
    {ClosedObjectHashTable_, "ClosedObjectHashTable", kClosedObjectHashTablePrecedence, {}, kClosedObjectHashTableFields,
     kClosedObjectHashTableOperations, {}, {}, kCWI},
    {ClosedShadowedHashTable_, "ClosedShadowedHashTable", kClosedShadowedHashTablePrecedence, {}, {},
     kClosedShadowedHashTableOperations, {}, {}, kCWI},
    {DynamicInterchangeTable_, "DynamicInterchangeTable", kDynamicInterchangeTablePrecedence, {},
     kDynamicInterchangeTableFields, kDynamicInterchangeTableOperations, {}, {}, kCWI},
    {ClassNumber(1345), "ObjectRangeList", kObjectRangeListPrecedence, {}, kObjectRangeListFields,
     kObjectRangeListOperations, {}, {}, kCWI},
    {ClassNumber(1346), "ObjectRangeListWithFlags", kObjectRangeListWithFlagsPrecedence, {},
     kObjectRangeListWithFlagsFields, kObjectRangeListWithFlagsOperations, {}, {}, kCWI},
    {PackageExportHashEntries_, "PackageExportHashEntries", kPackageExportHashEntriesPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ObjectCluster_, "ObjectCluster", kObjectClusterPrecedence, {}, kObjectClusterFields, kObjectClusterOperations,
     kObjectClusterClassOperations, {}, kCWI},
    {TextHeap_, "TextHeap", kTextHeapPrecedence, {}, kTextHeapFields, kTextHeapOperations, {}, {}, kCWI},
    {BlockCluster_, "BlockCluster", kBlockClusterPrecedence, {}, kBlockClusterFields, kBlockClusterOperations,
     kBlockClusterClassOperations, {}, kCWI},
    {Timer_, "Timer", kTimerPrecedence, {}, {}, kTimerOperations, kTimerClassOperations, kTimerIntrinsics,
     kCWI},
    {CanOfferPurgingSuggestions_, "CanOfferPurgingSuggestions", {}, {}, {}, kCanOfferPurgingSuggestionsOperations, {},
     {}, kCWI},
    {HasMemoryStatus_, "HasMemoryStatus", {}, {}, {}, {}, {}, {}, kCWI},
    {HasIndexedTime_, "HasIndexedTime", {}, {}, {}, {}, {}, {}, kCWI},
    {HasLocale_, "HasLocale", {}, {}, {}, {}, {}, {}, kCWI},
    {HasTarget_, "HasTarget", {}, {}, {}, {}, {}, {}, kCWI},
    {System_, "System", kSystemPrecedence, {}, kSystemFields, kSystemOperations, kSystemClassOperations, kSystemIntrinsics,
     kCWI},
    {HasDate_, "HasDate", kHasDatePrecedence, {}, kHasDateFields, kHasDateOperations, {}, {}, kCWI},
    {SoftwarePackageContents_, "SoftwarePackageContents", kSoftwarePackageContentsPrecedence, {}, kSoftwarePackageContentsFields,
     kSoftwarePackageContentsOperations, {}, kSoftwarePackageContentsIntrinsics, kCWI},
    {PackageContents_, "PackageContents", kPackageContentsPrecedence, {}, kPackageContentsFields,
     kPackageContentsOperations, {}, kPackageContentsIntrinsics, kCWI},
    {DataPackageContents_, "DataPackageContents", kDataPackageContentsPrecedence, {}, {}, {}, {}, {}, kCWI},
    {PatchPackageContents_, "PatchPackageContents", kDataPackageContentsPrecedence, {}, kPatchPackageContentsFields, {},
     {}, {}, kCWI},
    {BackupPackageContents_, "BackupPackageContents", kBackupPackageContentsPrecedence, {}, kBackupPackageContentsFields,
     kBackupPackageContentsOperations, {}, {}, kCWI},
    {HasReinitialize_, "HasReinitialize", {}, {}, {}, kHasReinitializeOperations, {}, {}, kCWI},
    {FilingChoice_, "FilingChoice", {}, {}, {}, kFilingChoiceOperations, {}, {}, kCWI},
    {CanBeFiled_, "CanBeFiled", kCanBeFiledPrecedence, {}, {}, kCanBeFiledOperations, {}, {}, kCWI},
    {HasGoTo_, "HasGoTo", {}, {}, {}, kHasGoToOperations, {}, {}, kCWI},
    {HasAddress_, "HasAddress", {}, {}, {}, kHasAddressOperations, {}, {}, kCWI},
    {HasContent_, "HasContent", {}, {}, {}, kHasContentOperations, {}, {}, kCWI},
    {StorageCard_, "StorageCard", kStorageCardPrecedence, {}, kStorageCardFields, kStorageCardOperations, {}, {},
     kCWI},
    {CardSlot_, "CardSlot", kCardSlotPrecedence, {}, kCardSlotFields, kCardSlotOperations, {}, {}, kCWI},
    {kCardSlotSimulatedClass, "CardSlotSimulated", kCardSlotSimulatedPrecedence, {}, {}, kCardSlotSimulatedOperations,
     {}, {}, kCWI},
    {Host_, "Host", kHostPrecedence, {}, {}, kHostOperations, {}, {}, kCWI},
    {WindowsHost_, "WindowsHost", kWindowsHostPrecedence, {}, {}, kWindowsHostOperations, {}, {}, kCWI},
    {StoreroomShelf_, "StoreroomShelf", kStoreroomShelfPrecedence, {}, {}, {}, {}, {}, kCWI},
    {WantsPowerEvents_, "WantsPowerEvents", {}, {}, {}, kWantsPowerEventsOperations, {}, {}, kCWI},
    {MemoryDevice_, "MemoryDevice", kMemoryDevicePrecedence, {}, kMemoryDeviceFields, kMemoryDeviceOperations, {},
     {}, kCWI},
    {RTCRolloverWatcher_, "RTCRolloverWatcher", kRTCRolloverWatcherPrecedence, {}, {}, kRTCRolloverWatcherOperations,
     kRTCRolloverWatcherClassOperations, {}, kCWI},
    {ROMVolumeImportTable_, "ROMVolumeImportTable", kConcreteVolumeImportTablePrecedence, {}, {},
     kROMVolumeImportTableOperations, {}, {}, kCWI},
    {SystemLocale_, "SystemLocale", kSystemLocalePrecedence, {}, kSystemLocaleFields, kSystemLocaleOperations, {},
     {}, kCWI},  // provisional number
    {BuildNumber_, "BuildNumber", kCompatibilityClassPrecedence, {}, {}, {}, {}, kBuildNumberIntrinsics, kCWI},
    {PlatformSpecification_, "PlatformSpecification", kCompatibilityClassPrecedence, {}, {}, {}, {},
     kPlatformSpecificationIntrinsics, kCWI},
    {Dictionary_, "Dictionary", kDictionaryPrecedence, {}, kDictionaryFields, kDictionaryOperations, {}, {}, kCWI},
    {IdentityDictionary_, "IdentityDictionary", kIdentityDictionaryPrecedence, {}, {}, kIdentityDictionaryOperations, {},
     {}, kCWI},
    {SimpleObjectDictionary_, "SimpleObjectDictionary", kNumeralsPrecedence, {}, kSimpleObjectDictionaryFields,
     kSimpleObjectDictionaryOperations, {}, {}, kCWI},
    {SharedBuffer_, "SharedBuffer", kSharedBufferPrecedence, {}, kSharedBufferFields, kSharedBufferOperations, {},
     {}, kCWI},
    {ClassNumber(1104), "Cache", kCachePrecedence, {}, kCacheFields, kCacheOperations, kCacheClassOperations, {}, kCWI},
    {ClassNumber(32), "InputEditStamp", kInputEditStampPrecedence, {}, {}, kInputEditStampOperations, {}, {}, kCWI},
    {Quality_, "Quality", kQualityPrecedence, {}, kQualityFields, kQualityOperations, {}, kQualityIntrinsics,
     kCWI},
    {ClassNumber(226), "Monkey", kMonkeyPrecedence, {}, kMonkeyFields, kMonkeyOperations, kMonkeyClassOperations,
     kMonkeyIntrinsics, kCWI},
    {ClassNumber(406), "SerialWatcher", kMonkeyPrecedence, {}, kSerialWatcherFields, kSerialWatcherOperations,
     kSerialWatcherClassOperations, kSerialWatcherIntrinsics, kCWI},
    {Condition_, "Condition", kNumeralsPrecedence, {}, kConditionFields, kConditionOperations, {}, {}, kCWI},
    {IndexedCollection_, "IndexedCollection", kIndexedCollectionPrecedence, {}, kIndexedCollectionFields,
     kIndexedCollectionOperations, {}, {}, kCWI},
    {Math_, "Math", kNumeralsPrecedence, {}, {}, {}, {}, kMathIntrinsics, kCWI},
    {FloatingPoint_, "FloatingPoint", kNumeralsPrecedence, {}, {}, {}, kFloatingPointClassOperations, kFloatingPointIntrinsics, kCWI},
    {Currency_, "Currency", kNumeralsPrecedence, {}, kCurrencyFields, kCurrencyOperations, {}, {}, kCWI},
    {NumberFormatter_, "NumberFormatter", kNumberFormatterPrecedence, {}, kNumberFormatterFields,
     kNumberFormatterOperations, {}, {}, kCWI},
    {SystemNumberFormatter_, "SystemNumberFormatter", kSystemNumberFormatterPrecedence, {}, kSystemNumberFormatterFields,
     kSystemNumberFormatterOperations, {}, kSystemNumberFormatterIntrinsics, kCWI},
};

// Copies a table of class numbers into the fixed-size list that class creation takes. An empty
// table gives a count of 0, as for Object or a mixin.
void FillSuperclasses(SuperclassList& list, std::span<const uint16_t> numbers) {
  // The list has room for maxSuperclasses entries; the count is held to that, so a longer table is
  // cut at the end and the loop stays within the array.
  list.numClasses = uint32_t(std::min<size_t>(numbers.size(), maxSuperclasses));
  // The order is kept, and it matters: a precedence list is searched from the front.
  for (uint32_t i = 0; i < list.numClasses; ++i) list.classes[i] = ClassNumber(numbers[i]);
}

// The same for methods. Both the object operations and the class operations of a row pass through
// here, in separate lists; the intrinsics do not.
void FillMethods(MethodList& list, std::span<const SystemMethod> methods) {
  // Held to maxTransferMethods for the same reason as above: entries past it are not copied.
  list.numMethods = uint32_t(std::min<size_t>(methods.size(), maxTransferMethods));
  // Entry turns a row into the form the class object stores, for native code words and automatic
  // accessors alike.
  for (uint32_t i = 0; i < list.numMethods; ++i) list.methods[i] = methods[i].Entry();
}

}  // namespace

// The whole table as a view. The rows are constants, so the span can be kept, and a pointer from
// FindSystemClass points into the same storage.
std::span<const SystemClass> SystemClasses() { return kSystemClasses; }

// Finds the row of a class number by going through the table from the front. The result is null
// for a number without a row, which a caller has to test before building a class object from it.
const SystemClass* FindSystemClass(ClassNumber number) {
  // The rows are roughly but not strictly in the order of their numbers, SystemLocale's being
  // provisional for one, so a binary search would not do.
  for (const SystemClass& row : kSystemClasses)
    if (row.number == number) return &row;
  return nullptr;
}

// The greatest number among the intrinsics of all rows, for sizing the intrinsic table. A table
// with fewer entries is not an error for EnterSystemIntrinsics, which passes over what does not
// fit.
uint32_t HighestSystemIntrinsic() {
  // Starts at 0, which is no valid intrinsic number, so rows without intrinsics leave the result
  // alone.
  uint32_t highest = 0;
  for (const SystemClass& row : kSystemClasses)
    for (const SystemMethod& method : row.intrinsics) highest = std::max(highest, method.number);
  return highest;
}

// Sets up a class object that exists already from a row of the table. It passes on the
// superclasses and the two kinds of operations; the row's number, name, field formats and
// intrinsics are not used here, so the caller has to see to those, the intrinsics through
// EnterSystemIntrinsics.
void InitSystemClassObject(RAMReference classObject, const SystemClass& row) {
  // The lists are made on the heap with room for the greatest number of entries and start out
  // value-initialised. They belong to this call and are freed when it returns, also when an
  // exception leaves it.
  auto implementation = std::make_unique<SuperclassList>();
  auto extra = std::make_unique<SuperclassList>();
  auto operations = std::make_unique<MethodList>();
  auto classOperations = std::make_unique<MethodList>();
  // The precedence list becomes the implementation superclasses, and the extra interfaces go into
  // a list of their own. The latter is filled even when empty, so that its count is 0 and its
  // pointer not null.
  FillSuperclasses(*implementation, row.precedence);
  FillSuperclasses(*extra, row.extraInterfaces);
  FillMethods(*operations, row.operations);
  FillMethods(*classOperations, row.classOperations);
  // The members are set by position: the two superclass lists, the operations, a null, the class
  // operations and a null. The two nulls stand right behind the method lists, so leaving one out
  // would shift the class operations into the wrong place. The pointers are borrowed from the
  // lists above, which outlive the call below.
  NewClassWithInstancesParameters parameters{implementation.get(), extra.get(), operations.get(), nullptr,
                                             classOperations.get(), nullptr};
  // Runs the class object's initialiser directly and not through the Init operation, so it works
  // while the classes are still being built and nothing can be dispatched to them yet.
  ClassWithInstances_Init(classObject, parameters);
}

// Enters the intrinsics of every row into the runtime's intrinsic table, so they can be called by
// number without the class object. The table has to be laid out before this. If two rows had the
// same number, the later row would win.
void EnterSystemIntrinsics() {
  IntrinsicTable table = IntrinsicList();
  // Read once, since entering does not change the size.
  uint32_t count = table.Count();
  for (const SystemClass& row : kSystemClasses) {
    for (const SystemMethod& method : row.intrinsics) {
      // Entries are numbered from 1, so 0 has no place in the table, and a number beyond its end
      // is passed over. With a table of 500 entries, intrinsic 500 is entered and 501 is not. This
      // lets a test lay out a small table and still enter what fits.
      if (method.number == 0 || method.number > count) continue;
      // An entry is a pair: the code word and the register value that belongs to the code. Both
      // come from the row's code alone, and the kind is not looked at, which holds because every
      // intrinsic row in the tables is a native one.
      table.SetEntry(method.number, TransitionVector{method.code, CachedRegisterForCodeMethod(method.code)});
    }
  }
}
