/*
 * Holds the system's classes as constant tables and turns them into class objects and intrinsic
 * table entries. A class has arrays for its superclass numbers, field word formats, operations,
 * class operations and intrinsics, and one row of kSystemClasses ties them together under the
 * class number. SystemClasses and FindSystemClass hand out rows; InitSystemClassObject copies a
 * row's superclasses and methods into transfer lists for the class object's initializer, while
 * EnterSystemIntrinsics writes the intrinsics' code words into the intrinsic table. The tables do
 * not change at run time, and the numbers, kinds and field offsets in them have to agree with one
 * another.
 */
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

#include <algorithm>
#include <memory>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/HostNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/DebugSigns.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Utilities/QualityAssurance/TestToolCodes.h"
// The macro names a generated header for the include that follows, and the pair repeats for one
// header after another. BuiltInHeader.h therefore has to be includable many times and has to leave
// the macro undefined behind it, since defining it again with another name would be a conflicting
// redefinition. Keep each define directly above its include, and add a pair when a table below
// needs the symbols of one more class.
#define TAVEL_GENERATED_HEADER "Object.xh"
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
#define TAVEL_GENERATED_HEADER "PackageExportTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CliqueTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ObjectNameDictionary.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDate.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SoftwarePackageContents.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageContents.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Quality.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Announcement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SystemLocale.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "WindowsHost.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "WindowsMouseInput.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Scene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ChooseableTool.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "JournalStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "KeyInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputServer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputQueue.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AcceptsTyping.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchscreenInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RecordedInput.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchscreenServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace SystemRoutineCode;

// The kind of an entry that is backed by a routine: with N the third member of a SystemMethod is a
// code word. With the other kinds used here the call is an automatic field access and the third
// member is a byte offset in the object. Kind and third member therefore change together, or an
// offset is taken for a code word or the reverse.
constexpr uint8_t N = kNativeMethodKind;
// The formats describe an object's fixed fields one 4-byte word at a time, one byte of a Fields
// array for each word, so the position gives the offset: the third byte speaks for the word at
// offset 8. This format is for a word shared by two halfwords.
constexpr uint8_t kHalfwordsWord = 1;
// A word made of one halfword and two single bytes, as in the one word that ClassWithFields adds.
constexpr uint8_t kHalfwordTwoBytesWord = 2;
// Used for words of bit flags and for raw addresses, such as the scheduler's switchingDisabled
// word and a memory device's volume roster address. Such a value names no object, so it must not
// get a reference format.
constexpr uint8_t kUnstructuredWord = 0;
// A plain number, which neither the collector nor renumbering takes for a reference. That makes it
// fit for a native block's address too, as in the inverse table word of DynamicInterchangeTable.
constexpr uint8_t kIntegerWord = 4;
// A reference that the object holds strongly. The literal 13 in kActorFields, kHashTableFields,
// kSideListFields and kConcatenatedListFields is this same format.
constexpr uint8_t kStrongObjectWord = 13;
// Component numbers have formats of their own: 9 for classes, 10 for operations (defined with
// NumericalList further down), 11 for class operations and 12 for intrinsics. A stored number that
// renumbering has to correct needs its own format; under kIntegerWord it would be left as it is.
constexpr uint8_t kClassNumberWord = 9;
constexpr uint8_t kClassOperationNumberWord = 11;
constexpr uint8_t kIntrinsicNumberWord = 12;
// An automatic accessor's kind is twice the accessor's number for the getter and one more for the
// setter. The bit accessors count from kAutoBit0 at the most significant bit of the addressed
// byte, so bit n is read with 2 * (kAutoBit0 + n) and written with that plus 1. Bit 0 is mask 0x80
// of the byte, bit 1 is 0x40, bit 2 is 0x20.
constexpr uint8_t kBit0Getter = 2 * kAutoBit0;

// Object (1) ---------------------------------------------------------------------------------
constexpr SystemMethod kObjectOperations[] = {
    {0xa, N, kObject_SetExtraSize},
    {0x1d, N, kObject_SetObjectSize},
    {0x22, N, kObject_Resize},
    {0x4c, N, kObject_DoNothing},  // InstallingInto
    {0x5e, N, kObject_AnswerTrue},  // CanDelete
    {0x5f, N, kObject_DoNothing},  // SetCanDelete
    {0x78, N, kObject_DoNothing},  // Compact
    {0x7a, N, kObject_ExtraSizeActuallyUsed},
    {0x7c, N, kObject_DoNothing},  // Stabilize
    {0x7d, N, kObject_Validate},
    {0x8f, N, kObject_ObjectContainer},
    {0xb0, N, kObject_ValidateHaveSameElements},
    {0x104, N, kObject_MatchesInstance},
    {0x120, N, kObject_AnswerTrue},  // IsValid
    {0x133, N, kObject_DoNothing},  // Arrived
    {0x139, N, kObject_Named},
    {0x13b, N, kObject_AppendLong},
    {0x13c, N, kObject_AppendExtra},
    {0x140, N, kObject_Notice},
    {0x141, N, kObject_Observe},
    {0x145, N, kObject_ValidateBad},
    {0x146, N, kObject_ValidateBadObject},
    {0x147, N, kObject_ValidateImplements},
    {0x224, N, kObject_AppendBytes},
    {0x257, N, kObject_DeepSize},
    {0x275, N, kObject_ZeroExtra},
    {0x333, N, kObject_AnswerZero},  // InstalledReceiver
    {0x334, N, kObject_MakeActive},
    {0x34c, N, kObject_AnswerZero},  // MailOnTelecard
    {0x498, N, kObject_IsEqual},
    {0x593, N, kObject_CopyName},
    {0x753, N, kObject_TinyImage},
    {0x7d6, N, kObject_Finalized},
    {0x8d1, N, kObject_ValidateReservedFlags},
    {0x8f8, N, kObject_OutOfMemoryDestroy},
    {0x90e, N, kObject_DeepSize},  // DestroySize
    {0x913, N, kObject_AnswerZero},  // ShouldAddToNameCardLog
    {0x916, N, kObject_DoNothing},  // SetUpReinstallEntries
    {0x920, N, kObject_Destroy},  // Eliminate
    {0x966, N, kObject_ContentDescription},
    {0xa08, N, kObject_SortName},
    {0xa0a, N, kObject_FastenObject},
    {0xa0b, N, kObject_ObjectIsFastened},
    {0xa0f, N, kObject_AnswerZero},  // DateAsText
    {0xa7b, N, kObject_AnswerZero},  // ExtraSizeUsedBySuperclasses
    {0xab1, N, kObject_DisplayNameForSortedList},
    {0xb2f, N, FieldFlavorCode(18)},  // LockReadExtra
    {0xb30, N, FieldFlavorCode(19)},  // UnlockReadExtra
    {0xb31, N, FieldFlavorCode(20)},  // LockModifyExtra
    {0xb32, N, FieldFlavorCode(21)},  // UnlockModifyExtra
    {0xb72, N, kObject_AnswerZero},  // SharedSetOwner
    {0xb74, N, kObject_AnswerZero},  // CorrespondingOwnedObject
    {0xbd8, N, kObject_DoNothing},  // InstallInto
    {0xe94, N, kObject_CanDeleteAtWill},
    {0xe98, N, kObject_DoNothing},  // CurrentUserChanged
    {0xfe3, N, kObject_SearchName},
    {0xfe5, N, kObject_DisplayName},
    {0x1024, N, kObject_AnswerSelf},  // Target
    {0x1037, N, kObject_MakeValid},
    {0x105b, N, kObject_Name},
    {0x105c, N, kObject_SetName},
    {0x107b, N, kObject_DoNothing},  // Acclimatize
    {0x10dc, N, kObject_DoNothing},  // Finalize
    {0x10dd, N, kObject_DoNothing},  // Copying
    {operation_Init.Value(), N, kObject_Init},
    {0x119c, N, kObject_AnswerZero},  // CallTestMachine
};
// Operations, class operations and intrinsics are three separate number spaces: 0x14 is New here,
// ClassNumberOfObject among Object's intrinsics and Remove among the list operations. The other
// classes name Object last in their precedence lists, so these entries are the defaults. Buffer,
// AbbreviatedClass and Cache replace InitialExtraSize (0x15), and classes with state to set up at
// boot, such as Actor and Timer, replace the do-nothing ReinitializeClass (0x16).
constexpr SystemMethod kObjectClassOperations[] = {
    {0x14, N, kObject_New},
    {0x15, N, kObject_InitialExtraSize},
    {0x16, N, kObject_DoNothing},  // ReinitializeClass
    {0x17, N, kObject_DoNothing},  // ResetClass
    {0x18, N, kObject_TinyClassImage},
    {0x19, N, kObject_ClassDescription},
    {0x1a, N, kObject_PluralClassDescription},
};
// FieldAccessorCode takes the field kind, then the access. Kinds 0 to 4 are bit, byte, halfword,
// word and pointer, 5 is a reference, and 6 to 9 are class, operation, class operation and
// intrinsic selectors. Access 0 reads and 1 writes a class's own field, 2 reads and 3 writes a
// mixin's. So (5, 1) at 0x1f2 writes a reference field and (5, 3) at 0x1fb writes one of a mixin.
// The pointer accessors stand apart at 0x236 to 0x239, so the accessor numbers do not run on
// without a gap.
constexpr SystemMethod kObjectIntrinsics[] = {
    {0x2, N, kObject_NewNear},
    {0x4, N, kObject_NewTransient},
    {0x7, N, kObject_FlatNamed},
    {0xa, N, kObject_CopyTransient},
    {0xf, N, kObject_AbbreviatedClassFromNumber},
    {0x11, N, kObject_DirectID},
    {0x14, N, kObject_ClassNumberOfObject},
    {0x17, N, kObject_FlatName},
    {0x18, N, kObject_SetFlatName},
    {0x20, N, kObject_Implements},
    {0x21, N, kObject_HasReferences},
    {0x29, N, kObject_NoticeChange},
    {0x2a, N, kObject_CopyNear},
    {0x2c, N, kObject_Cluster},
    {0x31, N, kObject_CopyDeletableNear},
    {0x36, N, kObject_Class},
    {0x37, N, kObject_EachStrongReference},
    {0x38, N, kObject_OwnedObjects},
    {0x39, N, kObject_OwnedNonSharedObjects},
    {0x3a, N, kObject_OwnedObjectsWithFilter},
    {0x3b, N, kObject_HasObject},
    {0x3d, N, WorldRoutineCode(0)},  // InternalMakeROMReferenceUsable
    {0x43, N, kPersistentCluster_FromMainROM},
    {0x45, N, FieldFlavorCode(0)},  // BeginModifyMultiple
    {0x46, N, FieldFlavorCode(1)},  // EndModifyMultiple
    {0x47, N, kObject_IsIndexical},
    {0x4b, N, kObject_FixedSize},
    {0x4f, N, kObject_CopySharedNear},
    {0x51, N, kObject_NearPersistent},
    {0x59, N, kObject_MapReferences},
    {0x5a, N, kObject_NearPackage},
    {0x5c, N, kObject_SendAllNotices},
    {0x5f, N, kObject_Near},
    {0x66, N, kObject_ClassImplements},
    {0x7a, N, kObject_FlatDestroy},
    {0x8b, N, kObject_ObjectAttribute},
    {0x8c, N, kObject_SetObjectAttribute},
    {0x8d, N, kObject_CommonAncestor},
    {0x8e, N, kObject_FlatCopy},
    {0x8f, N, kObject_FlatSize},
    {0xa4, N, kObject_PostponeHousekeeping},
    {0xb5, N, kObject_OperationByNumber},
    {0xc4, N, kObject_NearSystem},
    {0xc5, N, kObject_CopySystemPersistent},
    {0xc6, N, kObject_NewSystemPersistent},
    {0xcb, N, kObject_MakeShared},
    {0xcd, N, kObject_MakeSharedNear},
    {0xd9, N, FieldFlavorCode(2)},  // PeekExtraList
    {0xdd, N, kObject_Destroy},
    {0xe3, N, FieldFlavorCode(3)},  // PeekExtra
    {0xe4, N, FieldFlavorCode(4)},  // BeginReadExtra
    {0xe5, N, FieldFlavorCode(5)},  // BeginModifyExtra
    {0xe6, N, FieldFlavorCode(6)},  // EndReadExtra
    {0xe7, N, FieldFlavorCode(7)},  // EndModifyExtra
    {0xe8, N, kObject_ComputeCRC},
    {0xed, N, kObject_SetIndexical},
    {0xee, N, kObject_DestroyLockedBuffer},
    {0xfd, N, kObject_SharedState},
    {0xfe, N, kObject_SetSharedState},
    {0xff, N, kObject_NearTransient},
    {0x100, N, WorldRoutineCode(1)},  // InternalMakeClassIDUsable
    {0x101, N, WorldRoutineCode(2)},  // InternalMakeOperationIDUsable
    {0x102, N, WorldRoutineCode(3)},  // InternalMakeClassOperationIDUsable
    {0x103, N, WorldRoutineCode(4)},  // InternalMakeIntrinsicIDUsable
    {0x105, N, kObject_NewLockedBuffer},
    {0x10c, N, kObject_ImplementsAndClassInstalled},
    {0x118, N, kObject_IsEqualOrNil},
    {0x128, N, kPersistentCluster_FromROM},
    {0x12b, N, kObject_DestroyWillFreeMemory},
    {0x132, N, kObject_DisableGarbageCollection},
    {0x133, N, kObject_EnableGarbageCollection},
    {0x134, N, kObject_ShallowDirectID},
    {0x13b, N, kObject_UnfastenObject},
    {0x13d, N, kObject_IsEqualSubObject},
    {0x15e, N, kObject_ComputeFullCRC},
    {0x161, N, FieldFlavorCode(8)},  // InternalPeekFlavor
    {0x162, N, FieldFlavorCode(9)},  // PeekMixin
    {0x163, N, FieldFlavorCode(10)},  // InternalPeekUsableFlavor
    {0x164, N, FieldFlavorCode(11)},  // PeekUsableMixin
    {0x165, N, FieldFlavorCode(12)},  // BeginReadFlavor
    {0x166, N, FieldFlavorCode(13)},  // BeginReadMixin
    {0x167, N, FieldFlavorCode(14)},  // InternalBeginModifyFlavor
    {0x168, N, FieldFlavorCode(15)},  // BeginModifyMixin
    {0x169, N, FieldFlavorCode(16)},  // EndReadFields
    {0x16a, N, FieldFlavorCode(17)},  // EndModifyFields
    {0x16f, N, kObject_ClassFromNumber},
    {0x170, N, kObject_FixedSizeByClassNumber},
    {0x178, N, kObject_IntegerAttribute},
    {0x179, N, kObject_SetIntegerAttribute},
    {0x1c7, N, kObject_ShallowCluster},
    {0x1cb, N, kObject_OperationByNumberPassBoolean},
    {0x1cc, N, kObject_OperationByNumberPassInteger},
    {0x1cd, N, kObject_OperationByNumberPassObject},
    {0x1ce, N, kObject_OperationByNumberReturnBoolean},
    {0x1cf, N, kObject_OperationByNumberReturnInteger},
    {0x1d0, N, kObject_OperationByNumberReturnObject},
    {0x1d1, N, kObject_BooleanAttribute},
    {0x1d2, N, kObject_SetBooleanAttribute},
    {0x1d3, N, kObject_ShortAttribute},
    {0x1d4, N, kObject_SetShortAttribute},
    {0x1d5, N, kObject_OperationByNumberPassShort},
    {0x1d6, N, kObject_OperationByNumberReturnShort},
    {0x1d8, N, WorldRoutineCode(5)},  // InternalMakeROMReferenceUsableByAddress
    {0x1d9, N, WorldRoutineCode(6)},  // InternalMakeClassIDUsableByAddress
    {0x1da, N, WorldRoutineCode(7)},  // InternalMakeOperationIDUsableByAddress
    {0x1db, N, WorldRoutineCode(8)},  // InternalMakeClassOperationIDUsableByAddress
    {0x1dc, N, FieldAccessorCode(0, 0)},  // InternalReadBitField
    {0x1dd, N, FieldAccessorCode(1, 0)},  // InternalReadByteField
    {0x1de, N, FieldAccessorCode(2, 0)},  // InternalReadHalfwordField
    {0x1df, N, FieldAccessorCode(3, 0)},  // InternalReadWordField
    {0x1e0, N, FieldAccessorCode(5, 0)},  // InternalReadReferenceField
    {0x1e1, N, FieldAccessorCode(6, 0)},  // InternalReadClassSelectorField
    {0x1e2, N, FieldAccessorCode(7, 0)},  // InternalReadOperationSelectorField
    {0x1e3, N, FieldAccessorCode(8, 0)},  // InternalReadClassOperationSelectorField
    {0x1e4, N, FieldAccessorCode(9, 0)},  // InternalReadIntrinsicSelectorField
    {0x1e5, N, FieldAccessorCode(0, 2)},  // ReadMixinBitField
    {0x1e6, N, FieldAccessorCode(1, 2)},  // ReadMixinByteField
    {0x1e7, N, FieldAccessorCode(2, 2)},  // ReadMixinHalfwordField
    {0x1e8, N, FieldAccessorCode(3, 2)},  // ReadMixinWordField
    {0x1e9, N, FieldAccessorCode(5, 2)},  // ReadMixinReferenceField
    {0x1ea, N, FieldAccessorCode(6, 2)},  // ReadMixinClassSelectorField
    {0x1eb, N, FieldAccessorCode(7, 2)},  // ReadMixinOperationSelectorField
    {0x1ec, N, FieldAccessorCode(8, 2)},  // ReadMixinClassOperationSelectorField
    {0x1ed, N, FieldAccessorCode(9, 2)},  // ReadMixinIntrinsicSelectorField
    {0x1ee, N, FieldAccessorCode(0, 1)},  // InternalWriteBitField
    {0x1ef, N, FieldAccessorCode(1, 1)},  // InternalWriteByteField
    {0x1f0, N, FieldAccessorCode(2, 1)},  // InternalWriteHalfwordField
    {0x1f1, N, FieldAccessorCode(3, 1)},  // InternalWriteWordField
    {0x1f2, N, FieldAccessorCode(5, 1)},  // InternalWriteReferenceField
    {0x1f3, N, FieldAccessorCode(6, 1)},  // InternalWriteClassSelectorField
    {0x1f4, N, FieldAccessorCode(7, 1)},  // InternalWriteOperationSelectorField
    {0x1f5, N, FieldAccessorCode(8, 1)},  // InternalWriteClassOperationSelectorField
    {0x1f6, N, FieldAccessorCode(9, 1)},  // InternalWriteIntrinsicSelectorField
    {0x1f7, N, FieldAccessorCode(0, 3)},  // WriteMixinBitField
    {0x1f8, N, FieldAccessorCode(1, 3)},  // WriteMixinByteField
    {0x1f9, N, FieldAccessorCode(2, 3)},  // WriteMixinHalfwordField
    {0x1fa, N, FieldAccessorCode(3, 3)},  // WriteMixinWordField
    {0x1fb, N, FieldAccessorCode(5, 3)},  // WriteMixinReferenceField
    {0x1fc, N, FieldAccessorCode(6, 3)},  // WriteMixinClassSelectorField
    {0x1fd, N, FieldAccessorCode(7, 3)},  // WriteMixinOperationSelectorField
    {0x1fe, N, FieldAccessorCode(8, 3)},  // WriteMixinClassOperationSelectorField
    {0x1ff, N, FieldAccessorCode(9, 3)},  // WriteMixinIntrinsicSelectorField
    {0x200, N, kObject_ObjectMap},
    {0x202, N, kObject_EachComponent},
    {0x203, N, kObject_EachObjectChunkByDemand},
    {0x20f, N, kObject_EachPotentialObjectInGlobals},
    {0x211, N, kObject_NewLockedBufferWithoutReferences},
    {0x214, N, kObject_EachComponentAndPointer},
    {0x215, N, kObject_EachPotentialObjectInMemoryRange},
    {0x216, N, kObject_SwapFromForeignByteOrdering},
    {0x220, N, kObject_DeallocateGarbage},
    {0x221, N, kObject_ListGarbage},
    {0x222, N, kObject_LogGarbage},
    {0x223, N, kObject_WhyNotGarbage},
    {0x225, N, kObject_FixedFormat},
    {0x226, N, kObject_ExtraFormat},
    {0x227, N, kObject_NewItemNear},
    {0x22b, N, kObject_ClassNumberOfObjectIgnoreScript},
    {0x22c, N, kObject_UnlinkedClassFromNumber},
    {0x234, N, kObject_ExtraSize},
    {0x235, N, kObject_FlatMoveNear},
    {0x236, N, FieldAccessorCode(4, 0)},  // InternalReadPointerField
    {0x237, N, FieldAccessorCode(4, 1)},  // InternalWritePointerField
    {0x238, N, FieldAccessorCode(4, 2)},  // ReadMixinPointerField
    {0x239, N, FieldAccessorCode(4, 3)},  // WriteMixinPointerField
    {0x23b, N, kObject_InternalExtraIsList},
    {0x23c, N, kObject_InternalSetExtraIsList},
    {0x244, N, kObject_ExtraListFormat},
    {0x245, N, kObject_SetExtraListFormat},
    {0x246, N, kObject_InternalSystemCluster},
    {0x247, N, kObject_InternalTransientCluster},
    {0x248, N, WorldRoutineCode(9)},  // InternalMakeIntrinsicIDUsableByAddress
    {0x24f, N, kObject_ObjectFormat},
    {0x251, N, kObject_ObjectSize},
    {0x253, N, kObject_Purgeable},
    {0x254, N, kObject_SetPurgeable},
    {0x255, N, kObject_InternalMalloc},
    {0x256, N, kObject_InternalFree},
    {0x257, N, kObject_InternalBlockSize},
    {0x258, N, kObject_NearBuiltIn},
    {0x25a, N, kObject_SameCluster},
    {0x25e, N, kObject_ExtraFormatChecked},
    {0x2c2, N, kObject_NotifyCleaning},
    {0x2cc, N, kObject_HiBoot},
    {0x2cd, N, BootCode(kObjectDrawBootLogoSlot)},
    {0x2f8, N, BootCode(kObjectFinishHardwareInitializationSlot)},
    {0x30c, N, kObject_HousekeepingInterval},
    {0x30d, N, kObject_SetHousekeepingInterval},
    {0x352, N, kObject_HousekeepingThreshold},
    {0x353, N, kObject_SetHousekeepingThreshold},
    {0x38a, N, kObject_SetIsEphemeral},
    {0x38e, N, kObject_DoNoticeChange},
    {0x38f, N, BootCode(kObjectFinishBootingSlot)},
    {0x391, N, kObject_CopyObject},
    {0x392, N, kObject_RemoveObservingEntryAt},
    {0x393, N, kObject_SayGoodbye},
    {0x394, N, kObject_SendNotices},
    {0x395, N, kObject_SetClassNumber},
    {0x396, N, BootCode(kObjectShowCleaningUpMessageSlot)},
    {0x41a, N, kObject_OwnedNonSharedObjectsIgnoreUnattached},
    {0x41b, N, kObject_OwnedObjectsWithFilterIncludeUnattached},
    {0x42f, N, kObject_OwnedObjectsIncludeUnattached},
    {0x433, N, kObject_SetIndexicalRaw},
    {0x436, N, kObject_CreateAbbreviatedClassForMainList},
    {0x437, N, kObject_CreateLinkedClassForMainList},
    {0x44d, N, kObject_IsEphemeral},
    {0x4b4, N, kObject_InternalFillSpaceWithDebugPattern},
    {0x4b9, N, kObject_InternalDezombify},
};

// Actor (3) and Scheduler (5).
constexpr uint16_t kActorPrecedence[] = {1};
// status and priority; waitingFor; state; stackSegment; stackSegmentSize;
// exceptionStack; exceptionStackPointer; interruptCheck; the forUser word;
// exception; exceptionReason; suspendLevel; dispatcherTimingBuffer.
constexpr uint8_t kActorFields[] = {kHalfwordsWord,     13, kUnstructuredWord, kUnstructuredWord, kIntegerWord,
                                    kUnstructuredWord, kIntegerWord, kUnstructuredWord, kUnstructuredWord, 13,
                                    kIntegerWord,      kIntegerWord, kIntegerWord};
// The ActorCode slots run on through the three Actor tables: 0 to 22 here, 23 to 25 in the class
// operations and 26 to 30 in the intrinsics. A slot picks the routine, so a new entry takes a free
// slot; moving the others along would pair them with different routines. Main (0x3e4) has no entry
// here: PlaybackJournal, UserActor, Monkey and SerialWatcher, the classes that derive from Actor,
// each supply it.
constexpr SystemMethod kActorOperations[] = {
    {0x6, N, ActorCode(0)},  // status
    {0x7, N, ActorCode(1)},  // SetStatus
    {0xd, N, ActorCode(2)},  // SwitchTo
    {0x18, N, ActorCode(3)},  // exception
    {0x19, N, ActorCode(4)},  // SetException
    {0x6b, N, ActorCode(5)},  // EachPotentialObjectInStack
    {0xba, N, ActorCode(6)},  // WaitForSemaphore
    {0x234, N, ActorCode(7)},  // forUser
    {0x235, N, ActorCode(8)},  // SetForUser
    {0x3fb, N, ActorCode(9)},  // priority
    {0x3fc, N, ActorCode(10)},  // SetPriority
    {0x47a, N, ActorCode(11)},  // Resume
    {0x4fb, N, ActorCode(12)},  // waitingFor
    {0x4fc, N, ActorCode(13)},  // SetWaitingFor
    {0x60d, N, ActorCode(14)},  // Suspended
    {0x8e5, N, ActorCode(15)},  // exceptionReason
    {0x8e6, N, ActorCode(16)},  // SetExceptionReason
    {0x8f0, N, ActorCode(17)},  // SwitchingStateChanged
    {0x921, N, ActorCode(18)},  // Suspend
    {0xce0, N, ActorCode(19)},  // DestroyActor
    {0x109f, N, ActorCode(20)},  // IndexicalForActor
    {0x10dc, N, ActorCode(21)},  // Finalize
    {0x10de, N, ActorCode(22)},  // Init
};
// ReinitializeClass (0x16) takes the place of Object's do-nothing entry. These are sent to the
// class and not to one actor, so the interruption check that 0x28 and 0x29's neighbours in this
// table deal with is reached without naming an actor.
constexpr SystemMethod kActorClassOperations[] = {
    {0x16, N, ActorCode(23)},  // ReinitializeClass
    {0x27, N, ActorCode(24)},  // CheckInterruption
    {0x28, N, ActorCode(25)},  // SetInterruptionCheck
};
// Two sorts of code word stand side by side: the kActor_ names and the numbered ActorCode slots.
// EnterSystemIntrinsics treats both alike, since each is just the code word that goes into the
// intrinsic table under the number on the left.
constexpr SystemMethod kActorIntrinsics[] = {
    {0x28, N, ActorCode(26)},  // StackFree
    {0x111, N, kActor_FailSoon},
    {0x120, N, kActor_CallWithStack},
    {0x12c, N, kActor_CurrentExceptionReason},
    {0x12d, N, kActor_SetCurrentExceptionReason},
    {0x3a1, N, ActorCode(27)},  // BuryActor
    {0x3a2, N, ActorCode(28)},  // NewStackSegment
    {0x3a3, N, ActorCode(29)},  // DestroyStackSegment
    {0x3a4, N, ActorCode(30)},  // DestroyUnusedStackSegments
};
// Scheduler: a SortedList that is an ObjectList (its list is the ready
// list); fields currentActor, the word of switchingDisabled (its top bit),
// registeredActors.
constexpr uint16_t kSchedulerPrecedence[] = {143, 20, 81, 65, 486, 42, 1};
// None of the classes in the scheduler's precedence list brings fields in its own row, so
// currentActor lies at 0, the switchingDisabled word at 4 and registeredActors at 8. The middle
// word holds a flag and is not a reference, hence the unstructured format between the two strong
// ones.
constexpr uint8_t kSchedulerFields[] = {kStrongObjectWord, kUnstructuredWord, kStrongObjectWord};
// The flag's generated field offset is split into a byte part and a bit part. The byte goes into
// the third member of the accessor entries and the bit into their kind, so both follow the
// generated layout when the field moves.
constexpr uint32_t kSwitchingDisabledByte = TAVEL_FIELD_BYTE(_Scheduler_switchingDisabled_fixedOffset_);
// With the flag in the top bit of its byte TAVEL_FIELD_BIT gives 0, and the kind comes out equal
// to kBit0Getter. Deriving it keeps the accessor on the right bit if flags are added ahead of this
// one.
constexpr uint8_t kSwitchingDisabledGetter = 2 * (kAutoBit0 + TAVEL_FIELD_BIT(_Scheduler_switchingDisabled_fixedOffset_));
// CompareItems (0x2c4) supplies the order of the ready list, which SortedList asks of the classes
// that mix it in, and Remove (0x14) replaces ObjectList's. SwitchTo is 0xd for the scheduler as it
// is for an actor: the receiver's class decides which routine runs. SwitchingDisabled is read and
// set as a bare bit without a routine, so telling the actors of a change is a separate call,
// NotifySwitchingStateChanged.
constexpr SystemMethod kSchedulerOperations[] = {
    {0xd, N, SchedulerCode(0)},  // SwitchTo
    {0x14, N, SchedulerCode(1)},  // Remove
    {0x16, N, SchedulerCode(2)},  // CurrentActor
    {0x17, N, SchedulerCode(3)},  // SetCurrentActor
    {0x125, N, SchedulerCode(4)},  // MakeReady
    {0x2c4, N, SchedulerCode(5)},  // CompareItems
    {0x35b, N, SchedulerCode(6)},  // Enabled
    {0x35c, N, SchedulerCode(7)},  // SetEnabled
    {0x8e9, kSwitchingDisabledGetter, kSwitchingDisabledByte},  // SwitchingDisabled
    {0x8ea, kSwitchingDisabledGetter + 1, kSwitchingDisabledByte},  // SetSwitchingDisabled
    {0x8f1, N, SchedulerCode(8)},  // RegisterActor
    {0x90d, N, SchedulerCode(9)},  // NotifySwitchingStateChanged
    {0x922, N, SchedulerCode(10)},  // RemoveReady
    {0xb66, N, SchedulerCode(11)},  // EachActor
    {operation_Init.Value(), N, SchedulerCode(12)},
};
// The slots carry on from the operations: RunNext is 13, and DispatchPendingSemaphores among the
// intrinsics is 14.
constexpr SystemMethod kSchedulerClassOperations[] = {
    {0x29, N, SchedulerCode(13)},  // RunNext
};
constexpr SystemMethod kSchedulerIntrinsics[] = {
    {0x2f, N, kScheduler_DestroyCurrentActor},
    {0x48, N, SchedulerCode(14)},  // DispatchPendingSemaphores
    {0x3a5, N, kScheduler_PermitInput},
};

// The stand-ins the boot reaches above the core (Boot/DeviceIndependent/
// BootServices.h): only the operations the boot sends so far; their
// modules enter the routines.
constexpr uint16_t kStandInPrecedence[] = {1};
constexpr SystemMethod kSceneOperations[] = {
    {operation_GoTo.Value(), N, BootCode(kSceneGoToSlot)},
    {operation_ShutdownScene.Value(), N, BootCode(kSceneShutdownSceneSlot)},
};
constexpr SystemMethod kChooseableToolIntrinsics[] = {
    {intrinsic_GetTool.Value(), N, BootCode(kChooseableToolGetToolSlot)},
    {intrinsic_SetTool.Value(), N, BootCode(kChooseableToolSetToolSlot)},
};
constexpr uint16_t kConstrainedTouchToolPrecedence[] = {270, 1};
constexpr SystemMethod kConstrainedTouchToolOperations[] = {
    {operation_SetTarget.Value(), N, BootCode(kConstrainedTouchToolSetTargetSlot)},
};
// InstallationQueue (1138) is a DenseObjectList with numInstalled and the
// queuedInstalls bit (Underpinnings/Packages/InstallationQueue.h).
constexpr uint16_t kInstallationQueuePrecedence[] = {429, 20, 81, 65, 486, 42, 1};
// The list classes it derives from add no fields, so numInstalled lies at 0 and the word with the
// queuedInstalls bit at 4.
constexpr uint8_t kInstallationQueueFields[] = {kIntegerWord, kUnstructuredWord};
// InstallInto (0xbd8) and MakeValid (0x1037) replace ObjectList's entries, which the queue would
// otherwise inherit by way of DenseObjectList. An operation number is an agreement between this
// table and every sender, so a provisional number may change only together with the code that
// sends it.
constexpr SystemMethod kInstallationQueueOperations[] = {
    {0xbd8, N, PackageActivityCode(kInstallationQueueInstallIntoSlot)},
    {0x1037, N, PackageActivityCode(kInstallationQueueMakeValidSlot)},
    {0x13c0, N, BootCode(kInstallationQueueBeginQueuedInstallsSlot)},  // provisional number
    {0x13c1, N, BootCode(kInstallationQueueEndQueuedInstallsSlot)},    // provisional number
    {0x13c2, N, PackageActivityCode(kInstallationQueuePerformPendingInstallsSlot)},  // provisional number
};
// IndexicalInstaller (781): an ObjectList of indexicals with the parallel
// list of their former values.
constexpr uint16_t kIndexicalInstallerPrecedence[] = {20, 81, 65, 486, 42, 1};
// The one field, at 0, is the list of former values; the indexicals are the installer's own
// elements. As the two lists are parallel, the value at an index belongs to the indexical at the
// same index, and whatever adds to one list or removes from it has to do the same to the other.
constexpr uint8_t kIndexicalInstallerFields[] = {kStrongObjectWord};
// As with the installation queue, InstallInto and MakeValid stand in for ObjectList's. They come
// from the package activity routines, because installing these elements binds indexicals and does
// not just file objects into a receiver.
constexpr SystemMethod kIndexicalInstallerOperations[] = {
    {0xbd8, N, PackageActivityCode(kIndexicalInstallerInstallIntoSlot)},
    {0x1037, N, PackageActivityCode(kIndexicalInstallerMakeValidSlot)},
    {0x13c3, N, PackageActivityCode(kIndexicalInstallerInstallIndexicalSlot)},           // provisional number
    {0x13c4, N, PackageActivityCode(kIndexicalInstallerInstallMultipleIndexicalsSlot)},  // provisional number
};
// CanInstallSelf (777), the mixin of installable items, and
// InstallSpecifier (782): install, receiver, fallback.
constexpr uint16_t kCanInstallSelfPrecedence[] = {1};
// The defaults for a class that mixes this in: FinishInstallingSelf and InstallFallback do
// nothing, and DefaultReceiverForSelf answers 0, so an item names no receiver unless its class
// does. InstallSpecifier replaces InstallSelf (0xbd4) and keeps InstallSelfIntoWithFallback
// (0xd2c) from here.
constexpr SystemMethod kCanInstallSelfOperations[] = {
    {0xbcf, N, kObject_DoNothing},   // FinishInstallingSelf
    {0xbd4, N, PackageActivityCode(kCanInstallSelfInstallSelfSlot)},
    {0xbd5, N, kObject_DoNothing},   // InstallFallback
    {0xd05, N, kObject_AnswerZero},  // DefaultReceiverForSelf
    {0xd2c, N, PackageActivityCode(kCanInstallSelfInstallSelfIntoWithFallbackSlot)},
};
constexpr uint16_t kInstallSpecifierPrecedence[] = {777, 1};
// CanInstallSelf brings no fields, so install lies at 0, receiver at 4 and fallback at 8, all
// three held strongly.
constexpr uint8_t kInstallSpecifierFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// One replaced entry is enough: a specifier differs from other installable items in what
// InstallSelf does, and the do-nothing and answer-zero defaults of CanInstallSelf still hold for
// it.
constexpr SystemMethod kInstallSpecifierOperations[] = {
    {0xbd4, N, PackageActivityCode(kInstallSpecifierInstallSelfSlot)},
};


// Announcement (314): only Announce so far, which recovery sends. Its
// superclass TextContainer and its fields are not in the registry yet; the
// announcements enter the routine themselves.
constexpr uint16_t kAnnouncementPrecedence[] = {1};
constexpr SystemMethod kAnnouncementOperations[] = {
    {operation_Announce.Value(), N, kAnnouncement_Announce},
};

// MemoryStream (427): target, position, length. Its superclass
// PositionStream and the Stream mixin are not in the registry yet, so the
// row holds what it inherits from them (the typed reads and writes); the streams enter
// the routines themselves.
constexpr uint16_t kMemoryStreamPrecedence[] = {1};
// Target lies at 0, position at 4 and length at 8. The automatic accessors in the table below
// carry these offsets as literals, so a field added ahead of one of them has to move the literals
// as well.
constexpr uint8_t kMemoryStreamFields[] = {kStrongObjectWord, kIntegerWord, kIntegerWord};
// Length, its setter and both Target accessors go straight to their fields. Position is read
// directly at 4, but its setter is a routine, so a move of the position passes through code while
// a read does not. The writes of single values run from 0x13e2 and the matching reads from 0x2a50,
// with code words from two separate groups, StreamWriteCode and StreamCode.
constexpr SystemMethod kMemoryStreamOperations[] = {
    {0x1a, 2 * kAutoWord, 8},       // Length
    {0x1b, 2 * kAutoWord + 1, 8},   // SetLength
    {0x272, N, StreamCode(kMemoryStreamReadSlot)},
    {0x273, N, StreamCode(kMemoryStreamWriteSlot)},
    {0x363, N, StreamCode(kMemoryStreamCountReadPendingSlot)},
    {0x4b8, N, StreamCode(kMemoryStreamOpenSlot)},
    {0x4bb, N, StreamCode(kMemoryStreamCloseSlot)},
    {0x599, 2 * kAutoWord, 4},      // Position
    {0x59a, N, StreamCode(kMemoryStreamSetPositionSlot)},
    {0x1024, 2 * kAutoObjectReference, 0},      // Target
    {0x1025, 2 * kAutoObjectReference + 1, 0},  // SetTarget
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

// ObjectRangeList (1345): objectList, rangeList; ObjectRangeListWithFlags
// (1346) adds flagList. The runs answer Count, At and Each themselves;
// EachAfter is HasIndexing's and HasElements HasCount's, over Count and At.
// Flattener (771): a transient object per read; its fields are words,
// references for the lists and buffers it names (the heap table its own).
constexpr uint16_t kFlattenerPrecedence[] = {1};
// Twenty-seven words, 108 bytes. The formats have to keep step with the record word for word: the
// fourth byte, for example, marks offset 12 as a strong reference. A field put in ahead of it
// without its format would shift all the later ones, so that references were read as numbers and
// numbers as references.
constexpr uint8_t kFlattenerFields[] = {
    kIntegerWord,      kIntegerWord,      kIntegerWord,      kStrongObjectWord, kUnstructuredWord, kIntegerWord,
    kIntegerWord,      kStrongObjectWord, kIntegerWord,      kStrongObjectWord, kUnstructuredWord, kUnstructuredWord,
    kUnstructuredWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kIntegerWord,
    kUnstructuredWord, kStrongObjectWord, kUnstructuredWord, kUnstructuredWord, kUnstructuredWord, kStrongObjectWord,
    kStrongObjectWord, kIntegerWord,      kIntegerWord};
constexpr SystemMethod kFlattenerOperations[] = {
    {0x10dc, N, FlattenerCode(kFlattenerFinalizeSlot)},  // Finalize
    {0x10de, N, FlattenerCode(kFlattenerInitSlot)},      // Init
};
// ReadFrozenPackage and ReadFrozenObjectList have their numbers; the
// others' are provisional.
constexpr SystemMethod kFlattenerClassOperations[] = {
    {0x1e, N, FlattenerCode(kFlattenerReadFrozenPackageSlot)},
    {0x20, N, FlattenerCode(kFlattenerReadFrozenObjectListSlot)},
    {0x13f0, N, FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderSlot)},
    {0x13f1, N, FlattenerCode(kFlattenerReadFrozenObjectListWithFailAnnouncementsSlot)},
    {0x13f2, N, FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderWithFailAnnouncementsSlot)},
    {0x13f3, N, FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderSlot)},
    {0x13f4, N, FlattenerCode(kFlattenerReadFrozenPackageWithFailAnnouncementsSlot)},
    {0x13f5, N, FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderWithFailAnnouncementsSlot)},
    {0x13f6, N, FlattenerCode(kFlattenerReadFrozenObjectSlot)},
    {0x13f7, N, FlattenerWriterCode(kFlattenerWriteFrozenObjectListSlot)},
    {0x13f8, N, FlattenerWriterCode(kFlattenerWriteFrozenObjectListWithFailAnnouncementsSlot)},
    {0x13f9, N, FlattenerWriterCode(kFlattenerWriteFrozenObjectOwnedListSlot)},
    {0x13fa, N, FlattenerWriterCode(kFlattenerWriteFrozenPackageSlot)},
    {0x13fb, N, FlattenerWriterCode(kFlattenerWriteFrozenPackageWithFailAnnouncementsSlot)},
    {0x13fc, N, FlattenerWriterCode(kFlattenerWriteFrozenObjectSlot)},
};

// The list is no ObjectList and no FixedList: it holds its elements through its two fields and not
// in its own extra data. HasIndexing then works over it through the Count and At that the class
// answers.
constexpr uint16_t kObjectRangeListPrecedence[] = {81, 42, 1};
constexpr uint16_t kObjectRangeListWithFlagsPrecedence[] = {1345, 81, 42, 1};
// The objects and their ranges are kept in two lists, objectList at 0 and rangeList at 4, both
// held strongly. Count and At have to combine the two, which is why they are routines and no field
// accessors.
constexpr uint8_t kObjectRangeListFields[] = {kStrongObjectWord, kStrongObjectWord};
// One word more than its superclass: flagList comes after objectList at 0 and rangeList at 4, so
// it lies at 8.
constexpr uint8_t kObjectRangeListWithFlagsFields[] = {kStrongObjectWord};
// Takes the slot first and the operation number second, and puts them into the entry the other way
// round, as SystemMethod has its number first. Being constexpr, it leaves the tables built with it
// constants.
constexpr SystemMethod R(ObjectRangeListSlot slot, uint32_t number) { return {number, N, ObjectRangeListCode(slot)}; }
constexpr SystemMethod kObjectRangeListOperations[] = {
    R(kObjectRangeListCountSlot, 0xb),
    R(kObjectRangeListAtSlot, 0xe),
    R(kObjectRangeListEachSlot, 0x1016),
    R(kObjectRangeListInitSlot, 0x10de),
    R(kObjectRangeListAddOneLastSlot, 0x1390),
    R(kObjectRangeListEachObjectRangeSlot, 0x1391),
    R(kObjectRangeListAddRangeLastSlot, 0x1392),
    R(kObjectRangeListRangeCountSlot, 0x1393),
    R(kObjectRangeListRemoveObjectRangeSlot, 0x1394),
};
// The flagged operations have numbers of their own, 0x1395 to 0x1398, beside the plain ones at
// 0x1390 to 0x1394. They replace none of them, so on a flagged list AddOneLast and AddRangeLast
// still reach the routines of ObjectRangeList, which Init (0x10de) comes from as well.
constexpr SystemMethod kObjectRangeListWithFlagsOperations[] = {
    R(kObjectRangeListWithFlagsEachObjectRangeWithFlagsSlot, 0x1395),
    R(kObjectRangeListWithFlagsAddRangeWithFlagsLastSlot, 0x1396),
    R(kObjectRangeListWithFlagsEachWithFlagsSlot, 0x1397),
    R(kObjectRangeListWithFlagsAddOneWithFlagsLastSlot, 0x1398),
};

// Exceptions (167) ---------------------------------------------------------------------------
constexpr uint16_t kExceptionsPrecedence[] = {1};
// The Exceptions row has neither fields nor operations of any kind. All of it is reached through
// the intrinsic table, so these entries do nothing until EnterSystemIntrinsics has run;
// InitSystemClassObject does not pass them on to the class object.
constexpr SystemMethod kExceptionsIntrinsics[] = {
    {0xb, N, kExceptions_CatchException},
    {0xe, N, kExceptions_CatchByClass},
    {0x19, N, kExceptions_RecoverFrom},
    {0x32, N, kExceptions_Try},
    {0x33, N, kExceptions_Commit},
    {0x34, N, kExceptions_Fail},
    {0x64, N, kExceptions_Warn},
    {0x10b, N, kExceptions_CheckRecovery},
    {0x10d, N, kExceptions_AttemptRecovery},
    {0x11c, N, kExceptions_RecoverAfter},
    {0x131, N, kExceptions_SetCanFailWithoutRevert},
    {0x24b, N, kExceptions_BootAttemptRecovery},
    {0x423, N, kExceptions_ReportLowOnMemory},
    {0x424, N, kExceptions_ReportLowOnMemoryOften},
    {0x425, N, kExceptions_ReportOutOfMemoryAndRebootIfNeeded},
    {0x426, N, kExceptions_CheckLowMemoryOften},
    {0x427, N, kExceptions_CheckLowOnMemory},
    {0x428, N, kExceptions_CheckPendingLowOnMemory},
    {0x429, N, kExceptions_CheckOutOfMemory},
};

// Power (1141): only its shutdown-reason intrinsics so far.
constexpr uint16_t kPowerPrecedence[] = {1};
// BuildNumber (1414) and PlatformSpecification (1415): kept for
// compatibility, each with one intrinsic that accepts any call (the boot
// enters the routines).
constexpr uint16_t kCompatibilityClassPrecedence[] = {1};
constexpr SystemMethod kBuildNumberIntrinsics[] = {{0x4bb, N, kBuildNumber_CheckVersion}};
// 0x4bc is the largest intrinsic number written out in these tables, next to BuildNumber's 0x4bb.
// HighestSystemIntrinsic therefore answers at least 0x4bc, which is 1212, and an intrinsic table
// with fewer entries leaves this one out.
constexpr SystemMethod kPlatformSpecificationIntrinsics[] = {{0x4bc, N, kPlatformSpecification_CheckPlatform}};
constexpr SystemMethod kPowerIntrinsics[] = {
    {0x375, N, kPower_SetShutdownReason},
    {0x376, N, kPower_SetShutdownExceptionAndReason},
};

// Utilities (4): its checksums, byte copies, random numbers, delays and
// the idle step (IdleNow, PermitIdle, PermitRedraw).
constexpr uint16_t kUtilitiesPrecedence[] = {1};
// Utilities is a class in name only here, like Math and Exceptions: its row has no fields,
// operations or class operations, and all its routines are entered as intrinsics. The checksum
// entries come in one variant for each width of data, from a byte at 0x18c to runs of words at
// 0x191, so a caller picks the number that fits its data.
constexpr SystemMethod kUtilitiesIntrinsics[] = {
    {0x13, N, kUtilities_FillBoxToBox},
    {0x1c, N, kUtilities_CopyBytes},
    {0x35, N, kUtilities_PermitIdle},
    {0x5e, N, kUtilities_CalcCRC32},
    {0x60, N, kUtilities_ShortRandom},
    {0x61, N, kUtilities_DelayMilliseconds},
    {0x6d, N, kUtilities_InclusiveRandomBetween},
    {0x6e, N, kUtilities_ZeroLongs},
    {0x6f, N, kUtilities_ZeroMem},
    {0x7c, N, kUtilities_AccumulateCRC32},
    {0xc9, N, kUtilities_CheckAbort},
    {0xd2, N, kUtilities_UpdateCRC32},
    {0x110, N, kUtilities_IdleNow},
    {0x125, N, kUtilities_PermitRedraw},
    {0x126, N, kUtilities_ReseedRandom},
    {0x13f, N, kUtilities_SyncDelayMilliseconds},
    {0x17e, N, kUtilities_CopyWords},
    {0x18c, N, kUtilities_AccumulateByteCRC32},
    {0x18d, N, kUtilities_AccumulateHalfwordCRC32},
    {0x18e, N, kUtilities_AccumulateWordCRC32},
    {0x18f, N, kUtilities_AccumulateDoublewordCRC32},
    {0x190, N, kUtilities_AccumulateHalfwordsCRC32},
    {0x191, N, kUtilities_AccumulateWordsCRC32},
    {0x201, N, kUtilities_RandomBelow},
};

// Semaphore (6) ------------------------------------------------------------------------------
// An ObjectList whose elements are the waiting actors; one field,
// releaseCount.
constexpr uint16_t kSemaphorePrecedence[] = {20, 81, 65, 486, 42, 1};
// The one word of its own lies at 0, as the list classes above it have no fields. Timer inherits
// it there, and TimeoutSemaphore's own reference comes after it at 4.
constexpr uint8_t kSemaphoreFields[] = {kIntegerWord};
// Because the elements are waiting actors, Remove (0x14), Finalize, Copying and Init do not stay
// with the defaults of the list classes. The release count is an ordinary word at 0 with automatic
// accessors: SetReleaseCount (0xa79) stores the number and wakes nobody, whereas Release (0x11)
// and ReleaseAll (0x560) are routines.
constexpr SystemMethod kSemaphoreOperations[] = {
    {0x11, N, SemaphoreCode(0)},  // Release
    {0x12, N, SemaphoreCode(1)},  // Access
    {0x14, N, SemaphoreCode(2)},  // Remove
    {0xb1, N, SemaphoreCode(3)},  // Accessed
    {0x1f3, N, SemaphoreCode(4)},  // ReleaseComplete
    {0x3de, N, SemaphoreCode(5)},  // AccessAll
    {0x560, N, SemaphoreCode(6)},  // ReleaseAll
    {0xa78, 2 * kAutoWord, 0},  // releaseCount
    {0xa79, 2 * kAutoWord + 1, 0},  // SetReleaseCount
    {0x10dc, N, SemaphoreCode(7)},  // Finalize
    {0x10dd, N, SemaphoreCode(8)},  // Copying
    {0x10de, N, SemaphoreCode(9)},  // Init
};
// Slots 10 to 12 follow the ten of the operations. The semaphore subclasses use the same
// SemaphoreCode numbering but start at 20 (TimeoutSemaphore) and 30 (FailsafeSemaphore), which
// leaves room for entries here.
constexpr SystemMethod kSemaphoreIntrinsics[] = {
    {0x41, N, SemaphoreCode(10)},  // CheckPendingSemaphore
    {0x44, N, SemaphoreCode(11)},  // ReleaseSoon
    {0x49, N, kSemaphore_RunSoon},
    {0x4a, N, kSemaphore_CheckPendingRun},
    {0x63, N, SemaphoreCode(12)},  // SomethingMadeRunableByInterrupt
    {0x2c1, N, kSemaphore_RunningSoon},
};

// TimeoutSemaphore (513) and FailsafeSemaphore (431): Semaphores with one
// field more, exception and actor.
constexpr uint16_t kSemaphoreSubclassPrecedence[] = {6, 20, 81, 65, 486, 42, 1};
constexpr uint8_t kSemaphoreSubclassFields[] = {kIntegerWord, kStrongObjectWord};
// Semaphore's releaseCount fills the word at 0, so exception lies at 4 and both of its accessors
// go straight there. Access (0x12) is replaced while Release (0x11) stays Semaphore's.
// ReleaseAndFail is 0x48e, a number that SharedBuffer answers too, so the same call can fail the
// waiters of either.
constexpr SystemMethod kTimeoutSemaphoreOperations[] = {
    {0x12, N, SemaphoreCode(20)},  // Access
    {0x18, 2 * kAutoObjectReference, 4},  // exception
    {0x19, 2 * kAutoObjectReference + 1, 4},  // SetException
    {0x48c, N, SemaphoreCode(21)},  // AccessUntil
    {0x48d, N, SemaphoreCode(22)},  // AccessFor
    {0x48e, N, SemaphoreCode(23)},  // ReleaseAndFail
    {0x7ab, N, SemaphoreCode(24)},  // ClearFail
};
// Release and Access are both replaced, so sending 0x11 or 0x12 to a failsafe semaphore reaches
// these routines and not Semaphore's. ReleaseAll and AccessAll are not in this table and stay
// inherited. Init and Finalize are replaced as well, since the class has an actor reference of its
// own to look after.
constexpr SystemMethod kFailsafeSemaphoreOperations[] = {
    {0x11, N, SemaphoreCode(30)},  // Release
    {0x12, N, SemaphoreCode(31)},  // Access
    {0x10dc, N, SemaphoreCode(32)},  // Finalize
    {0x10de, N, SemaphoreCode(33)},  // Init
};
// ReleaseFailsafe is sent to the class, so its sender needs no reference to a particular
// semaphore. ReinitializeClass (0x16) replaces Object's do-nothing default.
constexpr SystemMethod kFailsafeSemaphoreClassOperations[] = {
    {0x16, N, SemaphoreCode(34)},  // ReinitializeClass
    {0x2c, N, SemaphoreCode(35)},  // ReleaseFailsafe
};

// FixedList (486): no fields; the list is the extra data.
constexpr uint16_t kFixedListPrecedence[] = {42, 1};
// The classes that name 486 in their precedence list fall back on these entries. The elements lie
// Stride apart in the extra data, so the same routines serve lists of different element widths as
// long as the subclass answers Stride (0x23) and InitialListWordFormat (0xca6) to match its
// elements. Compact, Stabilize and ExtraSizeActuallyUsed replace Object's defaults, because a list
// can have extra data beyond the elements in use.
constexpr SystemMethod kFixedListOperations[] = {
    {0xb, N, FixedListCode(0)},  // Count
    {0xc, N, FixedListCode(1)},  // SetCount
    {0x23, N, FixedListCode(2)},  // Stride
    {0x31, N, FixedListCode(3)},  // FindElement
    {0x37, N, FixedListCode(4)},  // ElementAt
    {0x78, N, FixedListCode(5)},  // Compact
    {0x7a, N, FixedListCode(6)},  // ExtraSizeActuallyUsed
    {0x7c, N, FixedListCode(7)},  // Stabilize
    {0xd1, N, FixedListCode(8)},  // AddElement
    {0xd4, N, FixedListCode(9)},  // AddElementFirst
    {0xd5, N, FixedListCode(10)},  // AddElementLast
    {0xd6, N, FixedListCode(11)},  // AddUniqueElement
    {0xda, N, FixedListCode(12)},  // RemoveElement
    {0xdb, N, FixedListCode(13)},  // AddElementAt
    {0xdc, N, FixedListCode(14)},  // EachElement
    {0xdd, N, FixedListCode(15)},  // ValueAt
    {0xde, N, FixedListCode(16)},  // RemoveAt
    {0xdf, N, FixedListCode(17)},  // ReplaceElementAt
    {0xe0, N, FixedListCode(18)},  // Reverse
    {0xe3, N, FixedListCode(19)},  // EachElementAfter
    {0xa85, N, FixedListCode(20)},  // ElementsAt
    {0xa86, N, FixedListCode(21)},  // AddElementsAt
    {0xa87, N, FixedListCode(22)},  // RemoveElementsAt
    {0xa88, N, FixedListCode(23)},  // ReplaceElementsAt
    {0xa89, N, FixedListCode(24)},  // SwapElements
    {0xca6, N, FixedListCode(25)},  // InitialListWordFormat
    {0xf89, N, FixedListCode(26)},  // Dense
    {0x103b, N, FixedListCode(27)},  // Clear
    {0x10dc, N, FixedListCode(28)},  // Finalize
    {0x10de, N, FixedListCode(29)},  // Init
    {0x10e6, N, FixedListCode(30)},  // FindElementAfter
};

// The number and data lists, subclasses of FixedList that fix its stride and
// word format. L(kind, slot) names a routine the kernel enters.
constexpr SystemMethod L(NumberListKind kind, NumberListSlot slot, uint32_t number) {
  // Puts together the list kind, the routine slot and the operation number. One slot name means
  // the corresponding routine for each kind: kListFindValueSlot is FindInteger for an integer list
  // and FindByte for a byte list. The number alone decides which call reaches the routine, so a
  // wrong kind still compiles but handles the elements as another list's.
  return {number, N, NumberListCode(kind, slot)};
}
// Shared by the rows of the classes that sit directly on FixedList: DataList, the integer, short
// integer and byte lists and the four lists of component numbers. What sets them apart is in their
// operations, not in their ancestry.
constexpr uint16_t kFixedListSubclassPrecedence[] = {486, 42, 1};
// There is no Stride entry, so an integer list keeps FixedList's stride. HashTable (376) derives
// from this list and keeps its chain heads as the elements, so a change here reaches the hash
// tables too.
constexpr SystemMethod kIntegerListOperations[] = {
    L(kIntegerListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kIntegerListRoutines, kListAddValueAtSlot, 0xe3e),  // AddIntegerAt
    L(kIntegerListRoutines, kListAddValueLastSlot, 0xe3f),  // AddIntegerLast
    L(kIntegerListRoutines, kListReplaceValueAtSlot, 0xe40),  // ReplaceIntegerAt
    L(kIntegerListRoutines, kListValueAtSlot, 0xe4b),  // IntegerAt
    L(kIntegerListRoutines, kListFindValueSlot, 0xf30),  // FindInteger
};
// Stride and InitialListWordFormat are replaced together and have to agree: the stride says how
// far apart two elements lie, the word format how several of them share one word.
constexpr SystemMethod kShortIntegerListOperations[] = {
    L(kShortIntegerListRoutines, kListStrideSlot, 0x23),  // Stride
    L(kShortIntegerListRoutines, kListValueAtSlot, 0xb65),  // ShortIntegerAt
    L(kShortIntegerListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kShortIntegerListRoutines, kListReplaceValueAtSlot, 0xf2c),  // ReplaceShortIntegerAt
    L(kShortIntegerListRoutines, kListAddValueAtSlot, 0xf2d),  // AddShortIntegerAt
    L(kShortIntegerListRoutines, kListAddValueLastSlot, 0xf2e),  // AddShortIntegerLast
    L(kShortIntegerListRoutines, kListFindValueSlot, 0xf2f),  // FindShortInteger
};
// Like the short integers, bytes need both a stride and a word format of their own. The value
// operations have separate numbers for each element type, 0xf33 for ByteAt against 0xb65 for
// ShortIntegerAt, so a sender has to know which list it holds.
constexpr SystemMethod kByteListOperations[] = {
    L(kByteListRoutines, kListStrideSlot, 0x23),  // Stride
    L(kByteListRoutines, kListValueAtSlot, 0xf33),  // ByteAt
    L(kByteListRoutines, kListReplaceValueAtSlot, 0xf34),  // ReplaceByteAt
    L(kByteListRoutines, kListAddValueAtSlot, 0xf35),  // AddByteAt
    L(kByteListRoutines, kListAddValueLastSlot, 0xf36),  // AddByteLast
    L(kByteListRoutines, kListFindValueSlot, 0xf37),  // FindByte
};
// DataList (133): one field, stride, whose getter is Stride.
constexpr uint8_t kDataListFields[] = {kIntegerWord};
// The getter kind of a whole-word field; plus 1 it is the setter, as the tables of HasDate and
// System use it.
constexpr uint8_t kWordGetter = 2 * kAutoWord;
// Stride is a stored word at 0 here and no fixed answer, so one class serves entries of whatever
// width it is given. The hash tables keep their entries in such a list, and
// PackageExportHashEntries uses a stride of 16, where neighbouring entries start 16 bytes apart.
// The field has to hold the real entry size before the first element is added, since it places all
// of them.
constexpr SystemMethod kDataListOperations[] = {
    {0x23, kWordGetter, 0},  // Stride, the getter of stride
    L(kDataListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kDataListRoutines, kListOwnSlot, 0x10de),  // Init
};
// kListOwnSlot is the one routine of a kind beyond the common set: MakeValid for this list, Init
// for a DataList. InitialListWordFormat marks the elements as class numbers and not as plain
// integers, which is what lets renumbering find them.
constexpr SystemMethod kClassNumberListOperations[] = {
    L(kClassNumberListRoutines, kListReplaceValueAtSlot, 0xa8a),  // ReplaceClassNumberAt
    L(kClassNumberListRoutines, kListAddValueAtSlot, 0xad1),  // AddClassNumberAt
    L(kClassNumberListRoutines, kListValueAtSlot, 0xb33),  // ClassNumberAt
    L(kClassNumberListRoutines, kListAddValueLastSlot, 0xb34),  // AddClassNumberLast
    L(kClassNumberListRoutines, kListFindValueSlot, 0xb35),  // FindClassNumber
    L(kClassNumberListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kClassNumberListRoutines, kListOwnSlot, 0x1037),  // MakeValid
};
// ClassNumberList (696) stands ahead of FixedList, so the dense list takes its value operations
// and word format from there and adds just the answer for Dense.
constexpr uint16_t kDenseClassNumberListPrecedence[] = {696, 486, 42, 1};
// Replaces FixedList's routine for Dense (0xf89) by a constant true. DenseObjectList and
// DenseClassNumberList share the table; all else that they do comes from their precedence lists.
// SortedList answers the same operation with a routine of its own.
constexpr SystemMethod kDenseListOperations[] = {
    {0xf89, N, kObject_AnswerTrue},  // Dense
};
// No Stride entry: the elements keep FixedList's stride, and the kind of the list shows in
// InitialListWordFormat, which gives them the format of operation numbers.
constexpr SystemMethod kOperationNumberListOperations[] = {
    L(kOperationNumberListRoutines, kListValueAtSlot, 0xb39),  // OperationNumberAt
    L(kOperationNumberListRoutines, kListAddValueAtSlot, 0xb3a),  // AddOperationNumberAt
    L(kOperationNumberListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kOperationNumberListRoutines, kListAddValueLastSlot, 0xd41),  // AddOperationNumberLast
    L(kOperationNumberListRoutines, kListFindValueSlot, 0xd42),  // FindOperationNumber
    L(kOperationNumberListRoutines, kListReplaceValueAtSlot, 0xf32),  // ReplaceOperationNumberAt
};
// The same set of routines as the operation number list, under other numbers and with the word
// format of class operation numbers. The two kinds of number come from separate spaces, so neither
// list can stand in for the other.
constexpr SystemMethod kClassOperationNumberListOperations[] = {
    L(kClassOperationNumberListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kClassOperationNumberListRoutines, kListAddValueLastSlot, 0xd43),  // AddClassOperationNumberLast
    L(kClassOperationNumberListRoutines, kListFindValueSlot, 0xd44),  // FindClassOperationNumber
    L(kClassOperationNumberListRoutines, kListValueAtSlot, 0xd45),  // ClassOperationNumberAt
    L(kClassOperationNumberListRoutines, kListAddValueAtSlot, 0xd46),  // AddClassOperationNumberAt
    L(kClassOperationNumberListRoutines, kListReplaceValueAtSlot, 0xf38),  // ReplaceClassOperationNumberAt
};
// The last of the four component number lists, again with a word format of its own and FixedList's
// stride. ReplaceIntrinsicNumberAt (0xf31) stands with the other Replace operations in the number
// order and not beside its siblings at 0xe4c to 0xe4f.
constexpr SystemMethod kIntrinsicNumberListOperations[] = {
    L(kIntrinsicNumberListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
    L(kIntrinsicNumberListRoutines, kListValueAtSlot, 0xe4c),  // IntrinsicNumberAt
    L(kIntrinsicNumberListRoutines, kListAddValueAtSlot, 0xe4d),  // AddIntrinsicNumberAt
    L(kIntrinsicNumberListRoutines, kListAddValueLastSlot, 0xe4e),  // AddIntrinsicNumberLast
    L(kIntrinsicNumberListRoutines, kListFindValueSlot, 0xe4f),  // FindIntrinsicNumber
    L(kIntrinsicNumberListRoutines, kListReplaceValueAtSlot, 0xf31),  // ReplaceIntrinsicNumberAt
};
// DenseObjectList (429) is an ObjectList (20).
constexpr uint16_t kDenseObjectListPrecedence[] = {20, 81, 65, 486, 42, 1};

// HasCount (42), HasIterator (65) and HasIndexing (81): mixins without fields.
constexpr uint16_t kHasCountPrecedence[] = {1};
// HasElements rests on Count (0xb), which has no entry here: a class with this mixin has to answer
// it, as FixedList, ConcatenatedList and ObjectRangeList do. The HasIndexingCode slots run through
// the three mixins, 0 here, 1 to 5 for HasIterator and 6 to 20 for HasIndexing.
constexpr SystemMethod kHasCountOperations[] = {
    {0xa7d, N, HasIndexingCode(0)},  // HasElements
};
constexpr uint16_t kHasIteratorPrecedence[] = {1};
// Each (0x1016) is not in this table. HasIndexing and ObjectRangeList supply one, and a class that
// took HasIterator by itself would have to bring its own.
constexpr SystemMethod kHasIteratorOperations[] = {
    {0x100f, N, HasIndexingCode(1)},  // FindByName
    {0x1010, N, HasIndexingCode(2)},  // FirstNonNil
    {0x1012, N, HasIndexingCode(3)},  // UniqueName
    {0x1013, N, HasIndexingCode(4)},  // CollectUnique
    {0x1014, N, HasIndexingCode(5)},  // Collect
};
// HasIterator comes directly behind, so whatever lists HasIndexing ahead of 65 takes Each from
// HasIndexing and the collecting and naming operations from HasIterator.
constexpr uint16_t kHasIndexingPrecedence[] = {65, 1};
// These walks and searches need Count (0xb) and At (0xe), which the class that mixes them in
// supplies: ObjectList has an At of its own and FixedList's Count, ConcatenatedList answers both
// itself. FindAfter (0x1017) is the entry to watch, as ObjectList, Collection and
// IdentityDictionary each replace it with a search of their own.
constexpr SystemMethod kHasIndexingOperations[] = {
    {0x1015, N, HasIndexingCode(6)},  // Search
    {0x1016, N, HasIndexingCode(7)},  // Each
    {0x1017, N, HasIndexingCode(8)},  // FindAfter
    {0x1018, N, HasIndexingCode(9)},  // First
    {0x101a, N, HasIndexingCode(10)},  // FindElementMatching
    {0x101b, N, HasIndexingCode(11)},  // SearchForExpansion
    {0x101c, N, HasIndexingCode(12)},  // Last
    {0x101e, N, HasIndexingCode(13)},  // FindElementMatchingInitialSubstring
    {0x101f, N, HasIndexingCode(14)},  // FindEqual
    {0x1020, N, HasIndexingCode(15)},  // FindSameChoice
    {0x1021, N, HasIndexingCode(16)},  // SearchByDirectID
    {0x1022, N, HasIndexingCode(17)},  // ObjectAttributeAt
    {0x1023, N, HasIndexingCode(18)},  // FindElementMatchingSubstring
    {0x10e2, N, HasIndexingCode(19)},  // UpdateIteratorIndex
    {0x10e3, N, HasIndexingCode(20)},  // EachAfter
};

// ObjectList (20): no fields; HasIndexing, then FixedList. Its superclass
// FilingChoice has no row yet, and FileTo (0x9c4) waits for the storage
// device's preflight operation.
constexpr uint16_t kObjectListPrecedence[] = {81, 65, 486, 42, 1};
// Entries here win over FixedList's for InitialListWordFormat (0xca6) and FindElementAfter
// (0x10e6), and over HasIndexing's for FindAfter (0x1017), since a class's own table comes before
// its precedence list. In the sorted classes AddTo and AddUnique in turn give way to SortedList's,
// because their lists name 143 ahead of 20. The element operations of FixedList, such as
// AddElementAt, remain reachable on an object list beside AddAt.
constexpr SystemMethod kObjectListOperations[] = {
    {0xe, N, ObjectListCode(0)},  // At
    {0x14, N, ObjectListCode(1)},  // Remove
    {0x4f, N, ObjectListCode(2)},  // AddFirst
    {0x50, N, ObjectListCode(3)},  // AddLast
    {0xe1, N, ObjectListCode(4)},  // AddAt
    {0xe2, N, ObjectListCode(5)},  // ReplaceAt
    {0x149, N, ObjectListCode(6)},  // Pop
    {0x14c, N, ObjectListCode(7)},  // Push
    {0x165, N, ObjectListCode(8)},  // AppendListUnique
    {0x231, N, ObjectListCode(9)},  // DestroyContents
    {0x260, N, ObjectListCode(10)},  // MakeChoiceList
    {0x5f0, N, ObjectListCode(11)},  // AppendList
    {0x849, N, ObjectListCode(12)},  // RemoveInvalidEntries
    {0x93e, N, ObjectListCode(13)},  // OwnsElements
    {0x93f, N, ObjectListCode(14)},  // SetOwnsElements
    {0x9a8, N, ObjectListCode(15)},  // CanFileIntoFileCabinet
    {0xbd8, N, ObjectListCode(17)},  // InstallInto
    {0xca6, N, ObjectListCode(18)},  // InitialListWordFormat
    {0xf83, N, ObjectListCode(19)},  // AddTo
    {0xf84, N, ObjectListCode(20)},  // AddUnique
    {0x1017, N, ObjectListCode(21)},  // FindAfter
    {0x1037, N, ObjectListCode(22)},  // MakeValid
    {0x10e6, N, ObjectListCode(23)},  // FindElementAfter
};
// Slots and numbers need not rise together: 0x48e has slot 5 although 0x48c before it has slot 8,
// and 0x48d goes to a routine of Object. Go by the slot when looking for the routine and by the
// number when looking for the caller.
constexpr SystemMethod kObjectListIntrinsics[] = {
    {0x11d, N, ObjectListIntrinsicCode(0)},  // FindEqualIndexical
    {0x141, N, ObjectListIntrinsicCode(1)},  // NewList
    {0x142, N, ObjectListIntrinsicCode(2)},  // NewNonOwningList
    {0x176, N, ObjectListIntrinsicCode(3)},  // CopyList
    {0x177, N, ObjectListIntrinsicCode(4)},  // NewEphemeralList
    {0x48a, N, ObjectListIntrinsicCode(6)},  // NewEphemeralPool (of Object)
    {0x48b, N, ObjectListIntrinsicCode(7)},  // NewEphemeral (of Object)
    {0x48c, N, ObjectListIntrinsicCode(8)},  // RecycleCurrentActorEphemerals (of Object)
    {0x48d, N, kObject_RecycleUnusedEphemerals},
    {0x48e, N, ObjectListIntrinsicCode(5)},  // RecycleActorEphemerals (of Object)
};

// The object list's variants and the sort-key mixin.
constexpr uint16_t kCollectionPrecedence[] = {20, 81, 65, 486, 42, 1};
// A single replaced entry, but a far-reaching one: Set, Dictionary and IndexedCollection all find
// their members with this FindAfter, while IdentityDictionary puts its own in front.
constexpr SystemMethod kCollectionOperations[] = {
    {0x1017, N, ListVariantCode(0)},  // FindAfter
};
// Collection (326) stands ahead of ObjectList (20), so a set searches with Collection's FindAfter
// and not with ObjectList's. The dictionaries repeat this order behind 258.
constexpr uint16_t kSetPrecedence[] = {326, 20, 81, 65, 486, 42, 1};
// Include (0x438) is the one operation that a set adds to a collection. Dictionary and
// IndexedCollection replace it, because their keys must not be added without a value beside them.
constexpr SystemMethod kSetOperations[] = {
    {0x438, N, ListVariantCode(1)},  // Include
};
// ConcatenatedList: HasIndexing, then HasCount; one field, ComponentLists.
constexpr uint16_t kConcatenatedListPrecedence[] = {81, 65, 42, 1};
constexpr uint8_t kConcatenatedListFields[] = {13};  // strongObjectWord
// The list holds no elements itself; its one field at 0 leads to the component lists. Count, At
// and Remove work over those, and HasIndexing's operations follow from Count and At. As it does
// not derive from FixedList or ObjectList, adding operations such as AddLast are not answered
// here.
constexpr SystemMethod kConcatenatedListOperations[] = {
    {0xb, N, ListVariantCode(2)},  // Count
    {0xe, N, ListVariantCode(3)},  // At
    {0x14, N, ListVariantCode(4)},  // Remove
    {0xaf1, N, ListVariantCode(5)},  // ComponentLists
};
constexpr uint16_t kInfiniteListPrecedence[] = {20, 81, 65, 486, 42, 1};
// At is the whole difference from an ObjectList. Count is still FixedList's, so the number of
// stored elements and the range of indices that At answers are two different things for this
// class.
constexpr SystemMethod kInfiniteListOperations[] = {
    {0xe, N, ListVariantCode(6)},  // At
};
constexpr uint16_t kHasSortKeysPrecedence[] = {1};
// NumericalList gets its CompareItems from here, as 302 stands ahead of 143 in its precedence
// list. SecondarySortKeys does nothing by default, so items that tie have no further key unless a
// class supplies one.
constexpr SystemMethod kHasSortKeysOperations[] = {
    {0x2c4, N, ListVariantCode(7)},  // CompareItems
    {0x9a0, N, kObject_DoNothing},  // SecondarySortKeys
};

// The sorted lists: the mixin SortedList (143), and AlphabeticalList (293)
// and NumericalList (645), which are also ObjectLists.
constexpr uint16_t kSortedListPrecedence[] = {1};
// No entry compares two items: CompareItems (0x2c4) is neither here nor in Object's table, so a
// class that mixes this in has to supply it. Scheduler, AlphabeticalList and SortedInputList have
// their own, and NumericalList takes HasSortKeys'. AddTo, AddUnique and Dense replace those of the
// plain lists, which works only while 143 precedes 20 and 486 in the precedence list.
constexpr SystemMethod kSortedListOperations[] = {
    {0xcf8, N, SortedListCode(0)},  // Sorted
    {0xf82, N, SortedListCode(1)},  // AddSorted
    {0xf83, N, SortedListCode(2)},  // AddTo
    {0xf84, N, SortedListCode(3)},  // AddUnique
    {0xf85, N, SortedListCode(4)},  // SearchForMatch
    {0xf86, N, SortedListCode(5)},  // FindItem
    {0xf87, N, SortedListCode(6)},  // MakeSorted
    {0xf88, N, SortedListCode(7)},  // ItemChanged
    {0xf89, N, SortedListCode(8)},  // Dense
};
// SortedList comes first and the ObjectList chain after it, so adding goes through the sorting
// routines while storing the elements remains ObjectList's and FixedList's business. Swapping 143
// and 20 would make AddTo append without regard to the order.
constexpr uint16_t kAlphabeticalListPrecedence[] = {143, 20, 81, 65, 486, 42, 1};
// CompareItems gives the alphabetical order. Acclimatize (0x107b) takes the place of Object's
// do-nothing entry; as the order of texts is a matter of language, this is the one sorted list
// here with something to do on that call.
constexpr SystemMethod kAlphabeticalListOperations[] = {
    {0x2c4, N, SortedListCode(9)},  // CompareItems
    {0x107b, N, SortedListCode(10)},  // Acclimatize
};
constexpr SystemMethod kAlphabeticalListIntrinsics[] = {
    {0x19f, N, SortedListCode(11)},  // CompareTextElements
};
// NumericalList: sortKey (an operation selector), then the bits
// reverseOrder and signedCompare, most significant first.
constexpr uint16_t kNumericalListPrecedence[] = {302, 143, 20, 81, 65, 486, 42, 1};
// The format of an operation number, one of the four formats of component numbers; the other three
// stand at the top. It is needed from here on, first for the sort key and later for the operation
// bases of a code package cluster.
constexpr uint8_t kOperationNumberWord = 10;
// HasSortKeys and the list classes add no fields, so sortKey lies at 0 and the two flags share the
// word at 4. The key is an operation selector and has its format, so it counts as an operation
// number and not as a plain integer.
constexpr uint8_t kNumericalListFields[] = {kOperationNumberWord, kUnstructuredWord};
// Operation selectors have an accessor kind separate from plain words, in keeping with their
// separate word format; plus 1 gives the setter.
constexpr uint8_t kOperationSelectorGetter = 2 * kAutoOperationSelector;
// ReverseOrder is bit 0 and SignedCompare bit 1 of the byte at 4, masks 0x80 and 0x40. All the
// setters here are automatic and just store the value: changing the key or a flag of a filled list
// does not move its elements, for which MakeSorted (0xf87) from SortedList is there.
constexpr SystemMethod kNumericalListOperations[] = {
    {0x4be, kOperationSelectorGetter, 0},  // SortKey
    {0x4bf, kOperationSelectorGetter + 1, 0},  // SetSortKey
    {0x928, kBit0Getter, 4},  // ReverseOrder
    {0x929, kBit0Getter + 1, 4},  // SetReverseOrder
    {0x99f, N, SortedListCode(12)},  // CompareItemsBySortKey
    {0xc71, 2 * (kAutoBit0 + 1), 4},  // SignedCompare
    {0xc72, 2 * (kAutoBit0 + 1) + 1, 4},  // SetSignedCompare
};

// ClosedObjectHashTable (1341): numEntries, numDeletedEntries; the slots
// are the list.
constexpr uint16_t kClosedObjectHashTablePrecedence[] = {486, 42, 1};
// The entry count lies at 0 and the count of deleted entries at 4. ClosedShadowedHashTable has
// both at the same places, since its other superclass adds no words ahead of them.
constexpr uint8_t kClosedObjectHashTableFields[] = {kIntegerWord, kIntegerWord};
// In closed hashing an entry lies in the slot array itself, and a search probes on until it meets
// a slot that was never used. A removed entry therefore leaves a mark and not an empty slot, or
// entries placed beyond it would no longer be found. Those marks are why deleted entries have a
// count of their own, and reinserting into a new array is what gets rid of them. Stride is
// replaced as the slot width belongs to this class.
constexpr SystemMethod kClosedObjectHashTableOperations[] = {
    {0x23, N, ClosedObjectHashTableCode(0)},  // Stride
    {0x103b, N, ClosedObjectHashTableCode(1)},  // Clear
    {0x10de, N, ClosedObjectHashTableCode(2)},  // Init
    {0x122b, N, ClosedObjectHashTableCode(3)},  // OptimalSize
    {0x122c, N, ClosedObjectHashTableCode(4)},  // LookUpEntry
    {0x122d, N, ClosedObjectHashTableCode(5)},  // Reinsert
    {0x122e, N, ClosedObjectHashTableCode(6)},  // FindEntryWithData
    {0x1273, N, ClosedObjectHashTableCode(7)},  // SafeReplaceHashTableEntries
    {0x127b, N, ClosedObjectHashTableCode(8)},  // Full
    {0x127d, N, ClosedObjectHashTableCode(9)},  // NumEntries
    {0x127f, N, ClosedObjectHashTableCode(10)},  // NumDeletedEntries
    {0x1281, N, ClosedObjectHashTableCode(11)},  // LookUpObject
    {0x1282, N, ClosedObjectHashTableCode(12)},  // AddEntryAndData
    {0x1283, N, ClosedObjectHashTableCode(13)},  // RemoveEntryAt
    {0x1284, N, ClosedObjectHashTableCode(14)},  // EntryDataAt
    {0x1285, N, ClosedObjectHashTableCode(15)},  // SetEntryDataAt
    {0x1286, N, ClosedObjectHashTableCode(16)},  // AdjustTableSize
    {0x1287, N, ClosedObjectHashTableCode(17)},  // ChangeEntryData
};

// ClosedShadowedHashTable (1342). Its superclass PrivateHandlesGenerationsItself
// (1315) keeps a persistent cluster from shadowing it; the unnamed mixin 1344
// joins the precedence list when the registry has it. Neither adds fields,
// so the mixin's fields lie at 0.
constexpr uint16_t kClosedShadowedHashTablePrecedence[] = {1315, 1341, 486, 42, 1};
// Seven entries replace ClosedObjectHashTable's: Reinsert, FindEntryWithData, LookUpObject,
// AddEntryAndData, both EntryDataAt accessors and AdjustTableSize, the places where an entry can
// have more than one generation. Full, RemoveEntryAt, Clear, Init and the counts stay inherited.
// ShadowEntry opens a new generation, and CommitChangesToEntries or AbortChangesToEntries settles
// it for the whole table.
constexpr SystemMethod kClosedShadowedHashTableOperations[] = {
    {0x122d, N, ClosedShadowedHashTableCode(0)},  // Reinsert
    {0x122e, N, ClosedShadowedHashTableCode(1)},  // FindEntryWithData
    {0x122f, N, ClosedShadowedHashTableCode(2)},  // EntryAtHasGeneration
    {0x1230, N, ClosedShadowedHashTableCode(3)},  // EntryAtSetHasGeneration
    {0x1231, N, ClosedShadowedHashTableCode(4)},  // LookUpEntryWithGenerations
    {0x1232, N, ClosedShadowedHashTableCode(5)},  // LookUpCommittedEntry
    {0x1281, N, ClosedShadowedHashTableCode(6)},  // LookUpObject
    {0x1282, N, ClosedShadowedHashTableCode(7)},  // AddEntryAndData
    {0x1284, N, ClosedShadowedHashTableCode(8)},  // EntryDataAt
    {0x1285, N, ClosedShadowedHashTableCode(9)},  // SetEntryDataAt
    {0x1286, N, ClosedShadowedHashTableCode(10)},  // AdjustTableSize
    {0x1288, N, ClosedShadowedHashTableCode(11)},  // EntryAtObjectDeleted
    {0x1289, N, ClosedShadowedHashTableCode(12)},  // SetEntryAtObjectDeleted
    {0x1292, N, ClosedShadowedHashTableCode(13)},  // ShadowEntry
    {0x1293, N, ClosedShadowedHashTableCode(14)},  // CommitChangesToEntries
    {0x1294, N, ClosedShadowedHashTableCode(15)},  // AbortChangesToEntries
};

// TextHeap (1350): deletedNamesSize; the entries are the extra data.
constexpr uint16_t kTextHeapPrecedence[] = {1};
constexpr uint8_t kTextHeapFields[] = {kIntegerWord};
// The size of the deleted names is read and set through routines, although the field is a plain
// word at 0. A text is named by its offset in the extra data, so the operations take offsets and
// no indices, and whoever keeps such an offset depends on the heap not moving the text.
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

// Buffer (35). Its superclass AutoPurgeable joins the precedence list when
// the registry has it.
constexpr uint16_t kBufferPrecedence[] = {1};
constexpr SystemMethod kBufferOperations[] = {
    {0x131, N, BufferCode(0)},  // PurgeableOwner
};
// InitialExtraSize (0x15) replaces Object's answer, as what a buffer holds is its extra data.
// NewBufferNear is sent to the class. SharedBuffer names 35 first and inherits both.
constexpr SystemMethod kBufferClassOperations[] = {
    {0x15, N, BufferCode(1)},  // InitialExtraSize
    {0x1b, N, BufferCode(2)},  // NewBufferNear
};

// Cachable (790): the values of a keyed cache; one field,
// cachableCacheEntry. Its superclass AutoPurgeable joins the precedence
// list when the registry has it.
constexpr uint16_t kCachablePrecedence[] = {1};
// The one word is an integer and no reference, so the link from a value back to its cache entry
// does not keep anything alive.
constexpr uint8_t kCachableFields[] = {kIntegerWord};
// Copying (0x10dd) replaces Object's do-nothing entry: the word at 0 ties an object to one cache
// entry, and a second object with the same content is not that entry's value.
constexpr SystemMethod kCachableOperations[] = {
    {0x27f, 2 * kAutoWord, 0},      // CachableCacheEntry
    {0x280, 2 * kAutoWord + 1, 0},  // SetCachableCacheEntry
    {0x10dd, N, kCachable_Copying},  // Copying
};

// HashTable (376): an IntegerList of chain heads with its entries in a
// DataList. H(slot, number) names a routine the kernel enters.
constexpr SystemMethod H(HashTableSlot slot, uint32_t number) { return {number, N, HashTableCode(slot)}; }
// The table is itself an IntegerList (693), whose elements are the chain heads. List operations
// sent to a hash table thus act on the heads and not on the entries, which are counted by
// EntryCount and not by Count.
constexpr uint16_t kHashTablePrecedence[] = {693, 486, 42, 1};
// The entries list lies at 0, the entry size at 4 and the entry count at 12, as the automatic
// getters in the table below read them. The record is six words long, so the first field of a
// subclass lies at 24.
constexpr uint8_t kHashTableFields[] = {13, kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord, kHalfwordsWord};
// The getter kind of a reference field; plus 1 it is the setter.
constexpr uint8_t kReferenceGetter = 2 * kAutoObjectReference;
// HashEntrySize, HashEntries and EntryCount have automatic getters but no setters here, so these
// words change through the table's own routines. The operations for hashing, matching and reading
// or writing an entry are the points that subclasses replace. Three defaults describe a table with
// whole entries in its list: FastHashEntryAccess answers true, HashTableEntryBytesStoredSeparately
// 0, and HashEntryIndexChanged does nothing.
constexpr SystemMethod kHashTableOperations[] = {
    {0x78, N, kObject_DoNothing},  // Compact
    {0x9b2, N, kObject_DoNothing},  // HashEntryIndexChanged
    H(kHashTableAddHashEntrySlot, 0xce1),
    H(kHashTableRemoveHashEntryForKeySlot, 0xce2),
    H(kHashTableRemoveHashEntriesForKeySlot, 0xce3),
    H(kHashTableFindMatchingHashEntrySlot, 0xce4),
    H(kHashTableEachHashEntrySlot, 0xce5),
    H(kHashTableEachMatchingHashEntrySlot, 0xce6),
    H(kHashTableComputeHashFromKeySlot, 0xce7),
    H(kHashTableComputeHashFromHashEntrySlot, 0xce8),
    H(kHashTableKeyMatchesHashEntrySlot, 0xd58),
    H(kHashTableShouldEnlargeHashTableSlot, 0xe2f),
    H(kHashTableShouldShrinkHashTableSlot, 0xe30),
    {0xe31, kWordGetter, 4},  // HashEntrySize
    H(kHashTableReadHashEntryAtSlot, 0xe33),
    H(kHashTableReadHashEntryHeaderAtSlot, 0xe34),
    H(kHashTableWriteHashEntryAtSlot, 0xe35),
    H(kHashTableWriteHashEntryHeaderAtSlot, 0xe36),
    {0xe37, kReferenceGetter, 0},  // HashEntries
    {0xebc, kWordGetter, 12},  // EntryCount
    H(kHashTableCreateHashEntriesListSlot, 0xecf),
    {0x1060, N, kObject_AnswerTrue},  // FastHashEntryAccess
    H(kHashTableRehashTableSlot, 0x1062),
    H(kHashTableInitSlot, 0x10de),
    {0x120c, N, kObject_AnswerZero},  // HashTableEntryBytesStoredSeparately
};

// The renumberable tables keep some words of each entry in a side list.
constexpr uint16_t kRenumberableHashTablePrecedence[] = {376, 693, 486, 42, 1};
// The side list follows HashTable's six words, at offset 24. ClassNumberKeyObjectValueHashTable
// uses the same array for a word of its own; as it also derives from RenumberableHashTable, that
// second side list lies at 28.
constexpr uint8_t kSideListFields[] = {13};
// FastHashEntryAccess turns from true to 0: some words of each entry are in the side list, so
// reading an entry straight from the entries list would give only a part of it.
// HashTableEntryBytesStoredSeparately says how much lies outside. Writing the header and rehashing
// are replaced because entry and side word have to keep the same index.
constexpr SystemMethod kRenumberableHashTableOperations[] = {
    H(kRenumberableHashTableWriteHashEntryHeaderAtSlot, 0xe36),
    {0x1060, N, kObject_AnswerZero},  // FastHashEntryAccess
    H(kRenumberableHashTableRehashTableSlot, 0x1062),
    H(kRenumberableHashTableInitSlot, 0x10de),
    H(kRenumberableHashTableBytesStoredSeparatelySlot, 0x120c),
};
// RenumberableKeyHashTable (807): RenumberingSensitive, then (after the
// HasReinitialize mixin, not a row yet) RenumberableHashTable.
constexpr uint16_t kRenumberableKeyHashTablePrecedence[] = {772, 760, 376, 693, 486, 42, 1};
// The key decides which chain an entry hangs on, so when keys are renumbered the entries can end
// up on the wrong chains. This entry sees to that after renumbering. ObjectValueHashTable, where
// the values and not the keys are references, derives from 760 directly and does without it.
constexpr SystemMethod kRenumberableKeyHashTableOperations[] = {
    H(kRenumberableKeyHashTableFinishRenumberingSlot, 0x1061),
};
// Used by the tables 577 and 745. With 807 and 772 ahead of 760 and 376, the renumbering hooks are
// found first and the plain hash table comes last.
constexpr uint16_t kKeyedByRenumberablesPrecedence[] = {807, 772, 760, 376, 693, 486, 42, 1};
// The key's hash is replaced as well as reading and writing, because here the key is a reference.
// The operation that ties the table to renumbering is inherited from RenumberableKeyHashTable.
constexpr SystemMethod kObjectKeyHashTableOperations[] = {
    H(kObjectKeyHashTableComputeHashFromKeySlot, 0xce7),
    H(kObjectKeyHashTableReadHashEntryAtSlot, 0xe33),
    H(kObjectKeyHashTableWriteHashEntryAtSlot, 0xe35),
};
constexpr uint16_t kObjectValueHashTablePrecedence[] = {760, 376, 693, 486, 42, 1};
// Reading and writing an entry have to be replaced as a pair, since what one of them puts into the
// side list the other has to fetch. Hashing and matching look at the key alone and stay
// HashTable's.
constexpr SystemMethod kObjectValueHashTableOperations[] = {
    H(kObjectValueHashTableReadHashEntryAtSlot, 0xe33),
    H(kObjectValueHashTableWriteHashEntryAtSlot, 0xe35),
};
// Both the key, a class number, and the value, an object, need a word format of their own, so this
// table has a second side list. That is why it replaces Init, RehashTable, writing the header and
// the separately stored size once more, although RenumberableHashTable has done so already: each
// of them has two lists to keep in step.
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
constexpr uint16_t kClusterListPrecedence[] = {20, 81, 65, 486, 42, 1};
// Borrows the integer list's routine through L, in place of ObjectList's own answer for 0xca6.
// WeakObjectList has the same precedence list but no such entry, so the two classes differ just in
// the element format.
constexpr SystemMethod kClusterListOperations[] = {
    L(kIntegerListRoutines, kListWordFormatSlot, 0xca6),  // InitialListWordFormat
};

// CliqueNameTable (1312): deletedSize, cliqueTable; the names are its
// extra bytes. CliqueTable (1313): HashTable's fields, then
// cliqueNameTable. The volume import tables (1329, 1330, 1352) derive
// from CliqueTable.
constexpr SystemMethod Q(CliqueTableSlot slot, uint32_t number) { return {number, N, CliqueTableCode(slot)}; }
constexpr uint16_t kCliqueNameTablePrecedence[] = {1};
// deletedSize lies at 0 and cliqueTable at 4. The two classes name each other: this field leads
// from the names to the table, and CliqueTable's one field leads back, so replacing either object
// means setting the field in the other.
constexpr uint8_t kCliqueNameTableFields[] = {kIntegerWord, kStrongObjectWord};
// Compact and Stabilize replace Object's do-nothing defaults. A removed name leaves its bytes
// behind until CompactNames (0x884) closes the gaps, and deletedSize keeps account of them.
constexpr SystemMethod kCliqueNameTableOperations[] = {
    Q(kCliqueNameTableCompactSlot, 0x78),
    Q(kCliqueNameTableStabilizeSlot, 0x7c),
    Q(kCliqueNameTableCompactNamesSlot, 0x884),
    Q(kCliqueNameTableInitSlot, 0x10de),
    Q(kCliqueNameTableAddNameSlot, 0x1275),
    Q(kCliqueNameTableRemoveNameSlot, 0x1276),
};
constexpr uint16_t kCliqueTablePrecedence[] = {376, 693, 486, 42, 1};
// The reference to the name table comes after HashTable's six words, at offset 24.
constexpr uint8_t kCliqueTableFields[] = {kStrongObjectWord};
// Hash from a key, hash from an entry and the match of the two are replaced together. A key has to
// hash to the same value as the entry it matches: the first hash chooses the chain for a search,
// the second the chain an entry goes to when the table is rehashed, and if they differed an entry
// would be lost to searches after the first rehash. FastHashEntryAccess answers 0 as for the
// renumberable tables.
constexpr SystemMethod kCliqueTableOperations[] = {
    Q(kCliqueTableStabilizeSlot, 0x7c),
    Q(kCliqueTableComputeHashFromKeySlot, 0xce7),
    Q(kCliqueTableComputeHashFromHashEntrySlot, 0xce8),
    Q(kCliqueTableKeyMatchesHashEntrySlot, 0xd58),
    {0x1060, N, kObject_AnswerZero},  // FastHashEntryAccess
    Q(kCliqueTableInitSlot, 0x10de),
    Q(kCliqueTableEachCliqueEntrySlot, 0x1208),
    Q(kCliqueTableAddNameToTableSlot, 0x120e),
    Q(kCliqueTableAddCliqueEntrySlot, 0x1277),
    Q(kCliqueTableEachMatchingCliqueEntrySlot, 0x1278),
};
constexpr SystemMethod kCliqueTableIntrinsics[] = {
    Q(kCliqueNameMovingShellSlot, 0x2c6),
    Q(kCliqueNameMovingIterateeSlot, 0x2c7),
};
// DynamicInterchangeTable (1343): CliqueTable's fields, then inverseTable
// (a native block's address, not a reference).
constexpr SystemMethod D(DynamicInterchangeTableSlot slot, uint32_t number) {
  // The slot chooses the routine, the number the operation that reaches it, in the order that
  // SystemMethod wants.
  return {number, N, DynamicInterchangeTableCode(slot)};
}
// CliqueTable (1313) comes first, then the HashTable chain, so the clique table's hashing and
// matching serve this table too.
constexpr uint16_t kDynamicInterchangeTablePrecedence[] = {1313, 376, 693, 486, 42, 1};
// One word at offset 28, after HashTable's 24 bytes and CliqueTable's reference at 24. The integer
// format keeps the collector from following the native address, so the block has to be given back
// by the class itself, for which Finalize is replaced.
constexpr uint8_t kDynamicInterchangeTableFields[] = {kIntegerWord};
// HashEntryIndexChanged (0x9b2), which does nothing in a plain HashTable, matters here: the
// inverse table leads back to entries by their place, so an entry that moves has to be noted
// there. FixInverseTable (0x120b) puts the whole inverse table in order. Exports and imports have
// separate finding, adding and deleting operations, while FindClique and FindImaginary have only a
// finding one.
constexpr SystemMethod kDynamicInterchangeTableOperations[] = {
    D(kDynamicInterchangeHashEntryIndexChangedSlot, 0x9b2),
    D(kDynamicInterchangeReplaceExportSlot, 0xa25),
    D(kDynamicInterchangeFinalizeSlot, 0x10dc),
    D(kDynamicInterchangeInitSlot, 0x10de),
    D(kDynamicInterchangeFixInverseTableSlot, 0x120b),
    D(kDynamicInterchangeFindExportSlot, 0x128a),
    D(kDynamicInterchangeAddExportSlot, 0x128b),
    D(kDynamicInterchangeDeleteExportSlot, 0x128c),
    D(kDynamicInterchangeFindExportedComponentNumberSlot, 0x128d),
    D(kDynamicInterchangeFindImportSlot, 0x128e),
    D(kDynamicInterchangeAddImportSlot, 0x128f),
    D(kDynamicInterchangeFindImaginarySlot, 0x1290),
    D(kDynamicInterchangeFindCliqueSlot, 0x1291),
    D(kDynamicInterchangeDeleteImportSlot, 0x12b5),
};
// PackageExportTable (1311): CliqueTable's fields; its entries lie in a
// PackageExportHashEntries list (1347), a data list of stride 16.
constexpr uint16_t kPackageExportTablePrecedence[] = {1313, 376, 693, 486, 42, 1};
// CreateHashEntriesList (0xecf) is replaced so that the entries go into a list of class 1347 and
// not into a plain DataList. Hashing, matching and the name table are CliqueTable's.
constexpr SystemMethod kPackageExportTableOperations[] = {
    {0xecf, N, PackageExportTableCode(kPackageExportTableCreateHashEntriesListSlot)},
    {0x10de, N, PackageExportTableCode(kPackageExportTableInitSlot)},
    {0x1274, N, PackageExportTableCode(kPackageExportTableEachExportSlot)},
};
// DataList (133) first: the class has no methods or fields of its own, and its stride is
// DataList's stored word. It is a class of its own so that the list can be told from other data
// lists.
constexpr uint16_t kPackageExportHashEntriesPrecedence[] = {133, 486, 42, 1};
constexpr uint16_t kVolumeImportTablePrecedence[] = {1313, 376, 693, 486, 42, 1};
// Both concrete tables, in RAM and in ROM, name the common superclass 1329 first. That class has
// no methods in its row; it lets either one be recognized as a volume import table.
constexpr uint16_t kConcreteVolumeImportTablePrecedence[] = {1329, 1313, 376, 693, 486, 42, 1};
// Init and EachVolumeImport are answered by the two concrete classes separately, so a walk over
// the imports works the same for the caller on either. InsertImportRange (0x11a4) exists for the
// RAM table alone.
constexpr SystemMethod kRAMVolumeImportTableOperations[] = {
    {0x10de, N, kRAMVolumeImportTable_Init},
    {0x11a4, N, kRAMVolumeImportTable_InsertImportRange},
    {0x120a, N, kRAMVolumeImportTable_EachVolumeImport},
};
// No InsertImportRange here: a table in ROM can be walked but has no operation for adding a range.
constexpr SystemMethod kROMVolumeImportTableOperations[] = {
    {0x10de, N, kROMVolumeImportTable_Init},
    {0x120a, N, kROMVolumeImportTable_EachVolumeImport},
};

// RenumberingSensitive (772), a mixin -----------------------------------------------------
constexpr uint16_t kRenumberingSensitivePrecedence[] = {1};
// Just Reinitialize (0x10db). FinishRenumbering (0x1061) is answered by the classes that derive
// from this mixin: RenumberableKeyHashTable, DynamicObjectNameDictionary and Cache.
constexpr SystemMethod kRenumberingSensitiveOperations[] = {
    {0x10db, N, kRenumberingSensitive_Reinitialize},
};

// BlockCluster (1351): flags, sourceRoster and the three page indices.
constexpr uint16_t kBlockClusterPrecedence[] = {1};
// The flags word lies at 0, sourceRoster at 4 and the page indices at 8, 12 and 16. The record is
// 20 bytes, so ObjectCluster's own words start at 20.
constexpr uint8_t kBlockClusterFields[] = {kUnstructuredWord, kUnstructuredWord, kIntegerWord, kIntegerWord,
                                           kIntegerWord};
// The flags byte's bits, most significant first: sharedObjectUnshared,
// isPackageCluster, isROMCluster.
constexpr uint8_t kBit1Getter = 2 * (kAutoBit0 + 1);
// Mask 0x20 of the flags byte, isROMCluster. kBit1Getter above it reads mask 0x40,
// isPackageCluster.
constexpr uint8_t kBit2Getter = 2 * (kAutoBit0 + 2);
// The BlockClusterCode slots equal the entry's position in the table, counted from 0. Positions 2
// and 3 are automatic bit getters, 8 has a named routine and 18 does nothing, so those slots do
// not appear. The two flags have no setters here. AddReferenceToCluster does nothing by default
// because only a persistent cluster replaces it, while RemoveReferenceFromCluster has a routine at
// all three levels.
constexpr SystemMethod kBlockClusterOperations[] = {
    {0x259, N, BlockClusterCode(0)},  // Active
    {0x263, N, BlockClusterCode(1)},  // EachIncludingIndexicals
    {0x2e3, kBit2Getter, 0},  // isROMCluster
    {0x335, kBit1Getter, 0},  // isPackageCluster
    {0xd72, N, BlockClusterCode(4)},  // TargetHeap
    {0x1016, N, BlockClusterCode(5)},  // Each
    {0x10de, N, BlockClusterCode(6)},  // Init
    {0x10ea, N, BlockClusterCode(7)},  // IsPersistentCluster
    {0x120f, N, kBlockCluster_CleanReferencesToUnattachedObjects},
    {0x12aa, N, BlockClusterCode(9)},  // InitCluster
    {0x12ab, N, BlockClusterCode(10)},  // ExtractDataFromTemporaryCluster
    {0x12ac, N, BlockClusterCode(11)},  // AddObject
    {0x12ad, N, BlockClusterCode(12)},  // RemoveObject
    {0x12ae, N, BlockClusterCode(13)},  // RemoveObjectNoUnshadow
    {0x12af, N, BlockClusterCode(14)},  // OutOfMemoryRemoveObject
    {0x12b0, N, BlockClusterCode(15)},  // SetObjectLockedInCluster
    {0x12b1, N, BlockClusterCode(16)},  // SetObjectSizeInCluster
    {0x12b2, N, BlockClusterCode(17)},  // GetDefinedComponentNumbers
    {0x12b3, N, kObject_DoNothing},  // AddReferenceToCluster
    {0x12b4, N, BlockClusterCode(19)},  // RemoveReferenceFromCluster
};
// NewCluster is sent to the class, as there is no cluster yet to send it to.
constexpr SystemMethod kBlockClusterClassOperations[] = {
    {0x30, N, kBlockCluster_NewCluster},
};

// StorageVolumeCluster (1328): the volume's cluster; the word formats of its
// fields join the row with its superclasses' rows.
constexpr SystemMethod kStorageVolumeClusterOperations[] = {
    {0x10de, N, kStorageVolumeCluster_Init},
    {0x1199, N, kStorageVolumeCluster_RemoveUnusedClasses},
    {0x11d2, N, kStorageVolumeCluster_AddCluster},
    {0x11da, N, kStorageVolumeCluster_StoreAbbreviatedClassOnVolume},
    {0x11de, N, kStorageVolumeCluster_FindAbbreviatedClassOnVolume},
    {0x11e6, N, kStorageVolumeCluster_RemoveCluster},
};

// ObjectCluster (1348) and the classes of the cluster tree that the walks
// over clusters test against. Persistent and package clusters have
// no methods of their own here yet; the package cluster's superclass and
// HasGoTo are not rows yet.
constexpr uint16_t kObjectClusterPrecedence[] = {1351, 1};
// Six references, from offset 20 to 40, after BlockCluster's five words. PersistentCluster's own
// words follow at 44.
constexpr uint8_t kObjectClusterFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
                                            kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// RememberSharedObject and ForgetSharedObject, with the count operations 0xe3c and 0xe3d, are the
// cluster's side of sharing: a shared object is entered here with its count, and leaves when it is
// unshared or loses its last reference. RemoveObject and RemoveObjectNoUnshadow both use slot 17,
// since without generations there is no shadow to treat differently; a persistent cluster has two
// routines. Apart from that doubling, the slots follow the position in the table.
constexpr SystemMethod kObjectClusterOperations[] = {
    {0xe39, N, ObjectClusterCode(0)},  // FindMatchingSharedObject
    {0xe3c, N, ObjectClusterCode(1)},  // SharedReferenceCount
    {0xe3d, N, ObjectClusterCode(2)},  // SetSharedReferenceCount
    {0xe92, N, ObjectClusterCode(3)},  // SharedObjectCRC
    {0x109b, N, ObjectClusterCode(4)},  // EachClass
    {0x10a0, N, ObjectClusterCode(5)},  // EachNonScriptClass
    {0x10dc, N, ObjectClusterCode(6)},  // Finalize
    {0x10de, N, ObjectClusterCode(7)},  // Init
    {0x10e8, N, ObjectClusterCode(8)},  // ObjectName
    {0x10e9, N, ObjectClusterCode(9)},  // SetObjectName
    {0x129d, N, ObjectClusterCode(10)},  // CommittedObjectName
    {0x129e, N, ObjectClusterCode(11)},  // ForgetSharedObject
    {0x129f, N, ObjectClusterCode(12)},  // RememberSharedObject
    {0x12a0, N, ObjectClusterCode(13)},  // AddUnlinkedClass
    {0x12a1, N, ObjectClusterCode(14)},  // RemoveUnlinkedClass
    {0x12a2, N, ObjectClusterCode(15)},  // UnlinkedClassInClusterByNumber
    {0x12ab, N, ObjectClusterCode(16)},  // ExtractDataFromTemporaryCluster
    {0x12ad, N, ObjectClusterCode(17)},  // RemoveObject
    {0x12ae, N, ObjectClusterCode(17)},  // RemoveObjectNoUnshadow
    {0x12af, N, ObjectClusterCode(19)},  // OutOfMemoryRemoveObject
    {0x12b2, N, ObjectClusterCode(20)},  // GetDefinedComponentNumbers
    {0x12b4, N, ObjectClusterCode(21)},  // RemoveReferenceFromCluster
};
// Sent to the class, because the walk goes over all clusters and starts from none in particular.
constexpr SystemMethod kObjectClusterClassOperations[] = {
    {0x31, N, kObjectCluster_EachCluster},
};
// 1315 stands ahead of ObjectCluster and marks the cluster as one that looks after its own
// generations, so the shadowing that it performs for its objects is not applied to the cluster
// itself.
constexpr uint16_t kPersistentClusterPrecedence[] = {1315, 1348, 1351, 1};
// Adding, removing and the reference operations replace those of the plain clusters, because a
// change to a committed object has to leave the committed version in place until the commit.
// ShadowObject makes the version to be changed; GetCommittedVersion and GetPristineVersion lead
// back to the older ones. The tables and the commit count are read and set at generated offsets,
// so the SetCommittedTable and SetPristineTable setters only store the reference and settle
// nothing in the old table.
constexpr SystemMethod kPersistentClusterOperations[] = {
    {0x87e, N, kPersistentCluster_ChangesSize},
    {0xb2d, N, kPersistentCluster_SourceContainer},
    {0xd72, N, kPersistentCluster_TargetHeap},
    {0xdcb, N, kPersistentCluster_ShadowContainer},
    {0xe39, N, kPersistentCluster_FindMatchingSharedObject},
    {0xf2a, N, kPersistentCluster_OriginalsSize},
    {operation_Init.Value(), N, kPersistentCluster_Init},
    {0x10e8, N, kPersistentCluster_ObjectName},
    {0x10ea, N, kPersistentCluster_IsPersistentCluster},
    {0x10ec, N, kPersistentCluster_DisplaySize},
    {0x1195, N, kPersistentCluster_RemoveIdenticalShadows},
    {0x1212, N, kPersistentCluster_FinishAbortingSharedObjectChanges},
    {0x1247, N, kPersistentCluster_FinishRenumberingContents},
    {0x125b, N, kPersistentCluster_FinishAbortingChanges},
    {0x125c, N, kPersistentCluster_FinishDeletingChanges},
    {operation_CommittedTable.Value(), 2 * kAutoObjectReference, _PersistentCluster_committedTable_fixedOffset_},
    {operation_SetCommittedTable.Value(), 2 * kAutoObjectReference + 1, _PersistentCluster_committedTable_fixedOffset_},
    {operation_PristineTable.Value(), 2 * kAutoObjectReference, _PersistentCluster_pristineTable_fixedOffset_},
    {operation_SetPristineTable.Value(), 2 * kAutoObjectReference + 1, _PersistentCluster_pristineTable_fixedOffset_},
    {operation_CommitCount.Value(), 2 * kAutoWord, _PersistentCluster_commitCount_fixedOffset_},
    {operation_SetCommitCount.Value(), 2 * kAutoWord + 1, _PersistentCluster_commitCount_fixedOffset_},
    {0x126a, N, kPersistentCluster_ShadowObject},
    {0x126b, N, kPersistentCluster_ShadowIndexical},
    {0x126c, N, kPersistentCluster_CollectImports},
    {0x126d, N, kPersistentCluster_CommitChanges},
    {0x126e, N, kPersistentCluster_ContainsPristineObjects},
    {0x126f, N, kPersistentCluster_GetPristineVersion},
    {0x1270, N, kPersistentCluster_GetCommittedVersion},
    {0x1271, N, kPersistentCluster_EachObjectRangeInCluster},
    {0x12ab, N, kPersistentCluster_ExtractDataFromTemporaryCluster},
    {0x12ac, N, kPersistentCluster_AddObject},
    {0x12ad, N, kPersistentCluster_RemoveObject},
    {0x12ae, N, kPersistentCluster_RemoveObjectNoUnshadow},
    {0x12b3, N, kPersistentCluster_AddReferenceToCluster},
    {0x12b4, N, kPersistentCluster_RemoveReferenceFromCluster},
};
// ShadowTable (1331) and its subclass PristineTable (1332): two words of
// their own, then the entries.
constexpr uint16_t kShadowTablePrecedence[] = {1315, 1};
// The pristine table is a shadow table with two operations more. It adds no fields, so both
// classes share one record layout.
constexpr uint16_t kPristineTablePrecedence[] = {1331, 1315, 1};
// Two integer words at 0 and 4; the entries come after them in the extra data.
constexpr uint8_t kShadowTableFields[] = {kIntegerWord, kIntegerWord};
// Old and new generation have separate finding operations, and NewGenerationHasEntry asks about
// one of them alone. Count is 0xb, the number that the lists use, although a shadow table is no
// list and gets nothing from HasCount.
constexpr SystemMethod kShadowTableOperations[] = {
    {0xb, N, kShadowTable_Count},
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
// The two shrinking operations are all that it adds. Looking up, adding and clearing entries
// remain ShadowTable's.
constexpr SystemMethod kPristineTableOperations[] = {
    {operation_Shrink.Value(), N, kPristineTable_Shrink},
    {operation_CleanAndShrink.Value(), N, kPristineTable_CleanAndShrink},
};
// The same ancestry as a package cluster. A volume's cluster is thus persistent, and the
// shadowing, committing and aborting of PersistentCluster apply to it.
constexpr uint16_t kStorageVolumeClusterPrecedence[] = {1309, 1315, 1348, 1351, 1};
constexpr uint16_t kPackageClusterPrecedence[] = {1309, 1315, 1348, 1351, 1};
// Each cluster class repeats its superclass's whole list behind the superclass's number: package,
// code package and system package lists grow by one number each. A superclass put in at one level
// therefore has to be put into the lists of all the levels below it.
constexpr uint16_t kCodePackageClusterPrecedence[] = {1306, 1309, 1315, 1348, 1351, 1};
// The longest of the cluster lists. The class has four count fields and no methods, so a system
// package cluster behaves as a code package cluster throughout.
constexpr uint16_t kSystemPackageClusterPrecedence[] = {1307, 1306, 1309, 1315, 1348, 1351, 1};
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
    {0x21, N, kPackageCluster_FailCreatePackage},
    {0x259, N, PackageActivityCode(kPackageClusterActiveSlot)},
    {0x854, N, PackageActivityCode(kPackageClusterDontDeactivateSlot)},
    {operation_PackageContents.Value(), 2 * kAutoObjectReference, _PackageCluster_packageContents_fixedOffset_},
    {operation_SetPackageContents.Value(), 2 * kAutoObjectReference + 1, _PackageCluster_packageContents_fixedOffset_},
    {0xf45, N, kPackageCluster_EndCreatePackage},
    {0x10c8, N, PackageActivityCode(kPackageClusterIsROMPackageSlot)},
    {0x125e, N, PackageActivityCode(kPackageClusterOutOfMemoryDeactivateSlot)},
    {0x12ab, N, kPackageCluster_ExtractDataFromTemporaryCluster},
};
// An intrinsic and not an operation, although it concerns a package cluster: it is entered by
// number in the intrinsic table and does not go through the class's method list.
constexpr SystemMethod kPackageClusterIntrinsics[] = {
    {0x25c, N, PackageActivityCode(kPackageClusterInternalPackageNameSlot)},
};
// ExtractDataFromTemporaryCluster (0x12ab) has an entry at each level from BlockCluster down to
// here, as each level has fields of its own to take over. A class that adds fields to a cluster
// needs another one, or its fields stay behind in the temporary cluster.
constexpr SystemMethod kCodePackageClusterOperations[] = {
    {0x12ab, N, kCodePackageCluster_ExtractDataFromTemporaryCluster},
};
// Twenty-one words: flags, four references, two code bases and two routine lists, then four groups
// of three. In a group the two bases carry the format of their component kind and the count is a
// plain integer. The bases have to follow a renumbering of the package's classes, operations,
// class operations and intrinsics, and the counts must not.
constexpr uint8_t kCodePackageClusterFields[] = {
    kUnstructuredWord,        kStrongObjectWord,        kStrongObjectWord,  kStrongObjectWord,
    kStrongObjectWord,        kUnstructuredWord,        kUnstructuredWord,  kUnstructuredWord,
    kUnstructuredWord,        kClassNumberWord,          kClassNumberWord,    kIntegerWord,
    kOperationNumberWord,      kOperationNumberWord,      kIntegerWord,       kClassOperationNumberWord,
    kClassOperationNumberWord, kIntegerWord,             kIntrinsicNumberWord, kIntrinsicNumberWord,
    kIntegerWord};
// The main ROM's four counts.
constexpr uint8_t kSystemPackageClusterFields[] = {kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord};

// The unlinked classes (1305, 1303, 1304) and AbbreviatedClass (1316).
constexpr uint16_t kUnlinkedClassWithMethodsPrecedence[] = {1};
// One word with two halfwords. UnlinkedClassWithInstances puts three more of the same format
// behind it, at 4, 8 and 12.
constexpr uint8_t kUnlinkedClassWithMethodsFields[] = {kHalfwordsWord};
// Lists of methods and superclasses are answered by operations and not read as fields, since their
// place depends on the kind of class: the subclass with instances has more fields ahead of them
// and replaces five of these entries.
constexpr SystemMethod kUnlinkedClassWithMethodsOperations[] = {
    {0x1229, N, UnlinkedClassCode(0)},  // EachCodeAddressInClass
    {0x122a, N, UnlinkedClassCode(1)},  // EachCodeAddressInMethodList
    {0x1241, N, UnlinkedClassCode(2)},  // ExtractIntrinsicAddress
    {0x1248, N, UnlinkedClassCode(3)},  // ClassMethods
    {0x124e, N, UnlinkedClassCode(4)},  // ExtraInterfaceSuperclasses
    {0x1250, N, UnlinkedClassCode(5)},  // FieldsFormat
    {0x1252, N, UnlinkedClassCode(6)},  // ImplementationSuperclasses
    {0x1254, N, UnlinkedClassCode(7)},  // MethodScripts
    {0x1256, N, UnlinkedClassCode(8)},  // ObjectMethods
};
// 1305 is the class with methods alone, so the order among unlinked classes mirrors that of the
// linked ones: methods first, then instances, then scripts.
constexpr uint16_t kUnlinkedClassWithInstancesPrecedence[] = {1305, 1};
constexpr uint8_t kUnlinkedClassWithInstancesFields[] = {kHalfwordsWord, kHalfwordsWord, kHalfwordsWord};
// The five entries whose answer depends on the longer record: both ways to code addresses through
// the class, the class methods, the extra interface superclasses and the fields format. The object
// methods, method scripts, implementation superclasses and the walk over one method list stay with
// UnlinkedClassWithMethods.
constexpr SystemMethod kUnlinkedClassWithInstancesOperations[] = {
    {0x1229, N, UnlinkedClassCode(10)},  // EachCodeAddressInClass
    {0x1241, N, UnlinkedClassCode(11)},  // ExtractIntrinsicAddress
    {0x1248, N, UnlinkedClassCode(12)},  // ClassMethods
    {0x124e, N, UnlinkedClassCode(13)},  // ExtraInterfaceSuperclasses
    {0x1250, N, UnlinkedClassCode(14)},  // FieldsFormat
};
// An unlinked script class has no fields or methods in its row. It is told from other unlinked
// classes by its number alone.
constexpr uint16_t kUnlinkedScriptClassPrecedence[] = {1303, 1305, 1};
constexpr uint16_t kAbbreviatedClassPrecedence[] = {1};
// The mixin PrivateHandlesGenerationsItself (1315) has no superclass and no
// methods here; its row lets searches through the persistent clusters'
// precedence lists pass it.
constexpr uint16_t kPrivateHandlesGenerationsItselfPrecedence[] = {1};
// Its two calls from the cluster at every commit and abort; by default
// nothing is committed or aborted.
constexpr SystemMethod kPrivateHandlesGenerationsItselfOperations[] = {
    {0x1279, N, kObject_DoNothing},   // AbortChangesToObject
    {0x127a, N, kObject_AnswerZero},  // CommitChangesToObject
};
// The name dictionaries. ObjectNameDictionary (1319), a mixin, gives the
// two fields (hashTable, textHeap); DynamicObjectNameDictionary (1333) is
// RenumberingSensitive with the mixins HasReinitialize and
// ObjectNameDictionary; DynamicShadowedDictionary (1334) handles its
// generations itself and mixes 1333 in.
constexpr uint16_t kObjectNameDictionaryPrecedence[] = {1};
// hashTable lies at 0 and textHeap at 4. The dynamic dictionaries get both fields by mixing this
// class in and add none of their own.
constexpr uint8_t kObjectNameDictionaryFields[] = {kStrongObjectWord, kStrongObjectWord};
// HasReinitialize (83) and RenumberingSensitive (772) have no fields, so the mixin's two words
// still come first in the object.
constexpr uint16_t kDynamicObjectNameDictionaryPrecedence[] = {772, 83, 1319, 1};
// The dictionary is keyed by objects, so FinishRenumbering (0x1061) has to bring it in order when
// references change. The names lie in a text heap apart from the hash table: removing an object's
// name touches both, and RemoveUnreferencedNames clears out texts that no entry leads to.
// AdjustTableAndHeapSizes and MakeRoomIfNeeded likewise have two containers to size.
constexpr SystemMethod kDynamicObjectNameDictionaryOperations[] = {
    {0x78, N, kDynamicObjectNameDictionary_Compact},
    {0x103b, N, kDynamicObjectNameDictionary_Clear},
    {0x1061, N, kDynamicObjectNameDictionary_FinishRenumbering},
    {0x10db, N, kDynamicObjectNameDictionary_Reinitialize},
    {0x10de, N, kDynamicObjectNameDictionary_Init},
    {0x1197, N, kDynamicObjectNameDictionary_AdjustTableAndHeapSizes},
    {0x11df, N, kDynamicObjectNameDictionary_LookUpObjectName},
    {0x11e0, N, kDynamicObjectNameDictionary_RemoveNameIfFound},
    {0x11e1, N, kDynamicObjectNameDictionary_RemoveNameAt},
    {0x11e2, N, kDynamicObjectNameDictionary_MakeRoomIfNeeded},
    {0x11e3, N, kDynamicObjectNameDictionary_EnterObjectName},
    {0x11e9, N, kDynamicObjectNameDictionary_RemoveUnreferencedNames},
};
// 1315 comes first, so that the dictionary counts as handling its own generations, and 1333 next,
// whose entries serve wherever the table below has none.
constexpr uint16_t kDynamicShadowedDictionaryPrecedence[] = {1315, 1333, 772, 83, 1319, 1};
// Looking up, entering and removing a name, and Init, replace the plain dictionary's, as each has
// to tell the committed names from changes not yet committed. AbortChangesToObject and
// CommitChangesToObject replace the defaults of PrivateHandlesGenerationsItself, which do nothing
// and answer 0. LookUpCommittedObjectName reads past a pending change.
constexpr SystemMethod kDynamicShadowedDictionaryOperations[] = {
    {0x1037, N, kDynamicShadowedDictionary_MakeValid},
    {0x10de, N, kDynamicShadowedDictionary_Init},
    {0x11d9, N, kDynamicShadowedDictionary_LookUpCommittedObjectName},
    {0x11df, N, kDynamicShadowedDictionary_LookUpObjectName},
    {0x11e0, N, kDynamicShadowedDictionary_RemoveNameIfFound},
    {0x11e3, N, kDynamicShadowedDictionary_EnterObjectName},
    {0x1279, N, kDynamicShadowedDictionary_AbortChangesToObject},
    {0x127a, N, kDynamicShadowedDictionary_CommitChangesToObject},
};
// The classes 1325 to 1327: text heaps, buffers and object lists that
// handle their generations themselves (the names of 1326 and 1327 are
// ours); 1335 marks objects that want the commit and abort calls.
constexpr uint16_t kGenerationsTextHeapPrecedence[] = {1315, 1350, 1};
// The three classes that follow are built by ancestry alone: each puts 1315 ahead of an ordinary
// class and has no methods. A persistent cluster then leaves the object to its owner and does not
// shadow it, while all its behaviour is that of the ordinary text heap, buffer or object list.
constexpr uint16_t kGenerationsBufferPrecedence[] = {1315, 35, 1};
constexpr uint16_t kGenerationsObjectListPrecedence[] = {1315, 20, 81, 65, 486, 42, 1};
// Derived from the private class 1315 and thus left unshadowed in the same way. The separate
// number lets the two kinds be told apart.
constexpr uint16_t kHandlesGenerationsItselfPrecedence[] = {1315, 1};
// The simple accessors read the first data byte of an abbreviated class as the fixed size of its
// instances in words: a byte of 5 means that their extra data starts 20 bytes after the fields.
// Init has to leave that byte right for every class, since those accessors do not check it.
constexpr SystemMethod kAbbreviatedClassOperations[] = {
    {0x10de, N, kAbbreviatedClass_Init},
};
// InitialExtraSize replaces Object's answer, because the size of an abbreviated class depends on
// the class it describes and not on fixed fields.
constexpr SystemMethod kAbbreviatedClassClassOperations[] = {
    {0x15, N, kAbbreviatedClass_InitialExtraSize},
};

// The classes of class objects and the class tables -----------------------------------------
constexpr uint16_t kScriptClassPrecedence[] = {1300, 1302, 1301, 1};
// The one operation of its own. Everything else about a script class comes from the three classes
// behind it, ClassWithInstances (1300), ClassWithFields (1302) and ClassWithMethods (1301).
constexpr SystemMethod kScriptClassOperations[] = {
    {0x10a4, N, kScriptClass_SingleSuperclassNumber},
};
// ScriptedMethod (294): the constant pool and the signature index, then a
// halfword; the byte codes are the extra part. ConstantPool (740): six
// typed lists.
constexpr uint16_t kScriptedMethodPrecedence[] = {1};
// The constant pool lies at 0 and is held strongly, so a method keeps its constants alive; the
// word at 4 is shared by the signature index and another halfword.
constexpr uint8_t kScriptedMethodFields[] = {kStrongObjectWord, kHalfwordsWord};
// Running a script is an intrinsic, with a code word from the dispatcher's group, so it is entered
// along with the others by EnterSystemIntrinsics.
constexpr SystemMethod kScriptedMethodIntrinsics[] = {
    {0xc8, N, DispatcherCode::kScriptedMethod_InterpretScript},
};
constexpr uint16_t kConstantPoolPrecedence[] = {1};
// Six references, at 0 to 20, one to each typed list. Constants of different types lie in separate
// lists so that each list has the word format of its elements.
constexpr uint8_t kConstantPoolFields[] = {kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
                                           kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
constexpr SystemMethod kConstantPoolOperations[] = {
    {0x11ce, N, kConstantPool_LoadConstant},
};
// 1310, TracksMemoryManagerMoves, comes first for both class tables, so the memory manager's moves
// are announced to them.
constexpr uint16_t kListPrecedence[] = {1310, 1};
// MoveMemoryBlock (0x1272) replaces TracksMemoryManagerMoves' entry: when a block moves, the
// addresses that the list keeps have to be corrected. Resetting and reinitializing are separate
// walks, as ResetClass (0x17) and ReinitializeClass (0x16) are separate class operations.
constexpr SystemMethod kClassListOperations[] = {
    {0x11c4, N, kClassList_ResetEachClass},
    {0x11d3, N, kClassList_ResetEachSystemClass},
    {0x11d4, N, kClassList_ReinitializeEachSystemClass},
    {0x1272, N, kClassList_MoveMemoryBlock},
};
// Nothing but the answer to a moved block; see also ClassList, which keeps addresses too.
constexpr SystemMethod kDirectDispatchListOperations[] = {
    {0x1272, N, kDirectDispatchList_MoveMemoryBlock},
};
constexpr uint16_t kClassWithInstancesPrecedence[] = {1302, 1301, 1};
// One word of halfwords, behind the words of ClassWithMethods and ClassWithFields, so at offset 8
// in a class object with instances.
constexpr uint8_t kClassWithInstancesFields[] = {kHalfwordsWord};
// This is the Init that InitSystemClassObject relies on in the end: the rows name
// ClassWithInstances as the class of their class objects.
constexpr SystemMethod kClassWithInstancesOperations[] = {
    {operation_Init.Value(), N, kClassWithInstances_Init},
};
constexpr SystemMethod kClassWithInstancesIntrinsics[] = {
    {intrinsic_IsInterfaceSuperclass.Value(), N, kClassWithInstances_IsInterfaceSuperclass},
};
constexpr uint16_t kClassWithMethodsPrecedence[] = {1};
constexpr uint8_t kClassWithMethodsFields[] = {kHalfwordsWord};
// HasClassMethod is answered here and again by ClassWithFields, so for a class with fields the
// later table's routine is the one that counts.
constexpr SystemMethod kClassWithMethodsOperations[] = {
    {operation_HasClassMethod.Value(), N, kClassWithMethods_HasClassMethod},
    {operation_IsImplementationSuperclass.Value(), N, kClassWithMethods_IsImplementationSuperclass},
};
// A question about two classes, with no single one to send it to, so it is an intrinsic.
constexpr SystemMethod kClassWithMethodsIntrinsics[] = {
    {intrinsic_ClosestCommonAncestor.Value(), N, kClassWithMethods_ClosestCommonAncestor},
};
constexpr uint16_t kClassWithFieldsPrecedence[] = {1301, 1};
constexpr uint8_t kClassWithFieldsFields[] = {kHalfwordTwoBytesWord};
// Replaces ClassWithMethods' HasClassMethod, since the place of the method lists in a class object
// moves when the fields word is added ahead of them. IsImplementationSuperclass is inherited.
constexpr SystemMethod kClassWithFieldsOperations[] = {
    {operation_HasClassMethod.Value(), N, kClassWithFields_HasClassMethod},
};
constexpr uint16_t kTracksMovesPrecedence[] = {1};
// Init and Copying enter an object among those that are told of moves, so a copy is tracked as its
// original is. The three classes that name 1310, ClassList, DirectDispatchList and
// CanAccessWhileMoving, each replace MoveMemoryBlock (0x1272), which is where the object learns of
// a move.
constexpr SystemMethod kTracksMovesOperations[] = {
    {0x10dd, N, kTracksMemoryManagerMoves_Copying},
    {0x10de, N, kTracksMemoryManagerMoves_Init},
    {0x1272, N, kTracksMemoryManagerMoves_MoveMemoryBlock},
};
constexpr uint16_t kAutoPurgeablePrecedence[] = {1};
// Purge is the one operation the class is known by. Buffer and Cachable do not list it in their
// precedence yet, so a purge sent to them does not arrive here.
constexpr SystemMethod kAutoPurgeableOperations[] = {
    {0x87, N, kAutoPurgeable_Purge},
};
constexpr uint16_t kCanAccessWhileMovingPrecedence[] = {1310, 1};
// Begin and End come in pairs, 0xb90 with 0xb91 for reading and 0xbd0 with 0xbd1 for modifying.
// Between the two the block may still move, which is why MoveMemoryBlock is replaced: a move
// during an access has to be reconciled with it. An End left out would leave the access open.
constexpr SystemMethod kCanAccessWhileMovingOperations[] = {
    {0xb90, N, kCanAccessWhileMoving_BeginReadTrackedBytes},
    {0xb91, N, kCanAccessWhileMoving_EndReadTrackedBytes},
    {0xbd0, N, kCanAccessWhileMoving_BeginModifyTrackedBytes},
    {0xbd1, N, kCanAccessWhileMoving_EndModifyTrackedBytes},
    {0x1272, N, kCanAccessWhileMoving_MoveMemoryBlock},
};
// ReinitializeClass puts the class's record of open accesses back to its start, in place of
// Object's do-nothing entry.
constexpr SystemMethod kCanAccessWhileMovingClassOperations[] = {
    {0x16, N, kCanAccessWhileMoving_ReinitializeClass},
};
// Reading and writing tracked bytes as intrinsics have code words named after Object, but the row
// that enters them is this one. A routine's name does not say which class's table it belongs to.
constexpr SystemMethod kCanAccessWhileMovingIntrinsics[] = {
    {0x139, N, kObject_ReadTrackedBytes},
    {0x13a, N, kObject_WriteTrackedBytes},
};

// ProtectionServer (1112). Its superclass Server is not in the registry yet;
// Server adds no fields the server reads, so canProtectUnaligned is the
// first bit of the first word.
constexpr uint16_t kProtectionServerPrecedence[] = {1};
constexpr uint8_t kProtectionServerFields[] = {kUnstructuredWord};
// Bit 0 of the first byte, mask 0x80. There is a getter alone, so the flag is not set through an
// operation of this table.
constexpr SystemMethod kProtectionServerOperations[] = {
    {0x11ac, kBit0Getter, 0},  // CanProtectUnaligned
};
// Protecting a region and protecting the constants are separate pairs, and so are enabling and
// disabling protection as a whole. Each Unprotect or Disable undoes its partner, so code that
// lifts protection for a write has to restore it afterwards on all its paths.
constexpr SystemMethod kProtectionServerIntrinsics[] = {
    {0x2be, N, kProtectionServer_ProtectRegion},
    {0x2bf, N, kProtectionServer_UnprotectRegion},
    {0x2c0, N, kProtectionServer_MemoryProtected},
    {0x397, N, kProtectionServer_InitProtection},
    {0x398, N, kProtectionServer_EnableProtection},
    {0x399, N, kProtectionServer_DisableProtection},
    {0x39a, N, kProtectionServer_ProtectConstants},
    {0x39b, N, kProtectionServer_UnprotectConstants},
};

// Timer (14), a Semaphore; RTCRolloverWatcher (1143), with its superclass
// WantsPowerEvents (592) and the mixin HasReinitialize (83), none of which
// have fields; the system object (82), so far only what the clock needs.
constexpr uint16_t kTimerPrecedence[] = {6, 20, 81, 65, 486, 42, 1};
// Remove (0x14), Finalize and Init replace Semaphore's, because a timer can be pending in the
// timer queue as well as have actors waiting on it, and has to leave both. The operations come in
// pairs of a relative and an absolute time: RunIn and RunAt, RunSoonIn and RunSoonAt, BlockFor and
// BlockUntil.
constexpr SystemMethod kTimerOperations[] = {
    {0x14, N, TimerCode(0)},  // Remove
    {0x2b, N, TimerCode(1)},  // RunIn
    {0x2c, N, TimerCode(2)},  // RunAt
    {0x3e5, N, TimerCode(3)},  // RunSoonIn
    {0x3e6, N, TimerCode(4)},  // RunSoonAt
    {0x3e7, N, TimerCode(5)},  // BlockFor
    {0x3e8, N, TimerCode(6)},  // BlockUntil
    {0x8c6, N, TimerCode(7)},  // StopTimer
    {0x10dc, N, TimerCode(8)},  // Finalize
    {0x10de, N, TimerCode(9)},  // Init
};
// Both class hooks replace Object's do-nothing entries, 0x16 for a reinitialization and 0x17 for a
// reset.
constexpr SystemMethod kTimerClassOperations[] = {
    {0x16, N, TimerCode(10)},  // ReinitializeClass
    {0x17, N, TimerCode(11)},  // ResetClass
};
// AddTimerNow and StopTimerNow are the intrinsic counterparts of the operations that start and
// stop a timer. Now and NowHighLow both answer the current time; the second has a number far from
// the first, 0x140, so the tables keep number order and not subject order.
constexpr SystemMethod kTimerIntrinsics[] = {
    {0xca, N, TimerCode(12)},  // Now
    {0xd0, N, TimerCode(13)},  // AddTimerNow
    {0xd1, N, TimerCode(14)},  // StopTimerNow
    {0x140, N, TimerCode(15)},  // NowHighLow
};
constexpr uint16_t kWantsPowerEventsPrecedence[] = {1};
// This class has no methods in its row either: Reinitialize (0x10db) is answered by the classes
// that mix it in, System and InputQueue among them, and this number marks them as wanting the
// call.
constexpr uint16_t kHasReinitializePrecedence[] = {1};
constexpr uint16_t kRTCRolloverWatcherPrecedence[] = {592, 83, 1};
// The two power events that WantsPowerEvents stands for. Its own row has no methods, so a class
// that lists 592 answers the events it cares about itself; Monkey and SerialWatcher answer
// PoweringDown (0xa6a) alone.
constexpr SystemMethod kRTCRolloverWatcherOperations[] = {
    {0xa69, N, TimerCode(20)},  // PoweringUp
    {0xa6a, N, TimerCode(21)},  // PoweringDown
};
// Sent to the class, so it can be called without a watcher at hand; it continues the TimerCode
// slots at 22.
constexpr SystemMethod kRTCRolloverWatcherClassOperations[] = {
    {0xd, N, TimerCode(22)},  // WakeUp
};
// Its first field is a word of one-bit flags, in declaration order from the
// most significant bit: soundEffects, everCalibrated, shuttingDown, booting.
// Its own accessors of HasDate's words, which follow its own fields (offset
// 68; see System.h).
constexpr uint16_t kSystemPrecedence[] = {83, 1};
// Flags are addressed by byte and bit: AuthoringMode is bit 5 of byte 0, AutoComplete bit 2 of
// byte 1, which is flag 10 of the word, and LowOnMemory and OutOfMemory are bits 0 and 1 of byte
// 64. Entity and CurrentUser share one getter, slot 1, but have different setters, 2 and 5.
// AuthoringMode is read as a bare bit yet set by a routine, so write it through the operation and
// not at the offset.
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
};
// CanPreventReboot (161): a mixin without fields whose instances keep
// themselves in the list that SystemCanReboot asks (Underpinnings/Packages
// enters the routines).
constexpr uint16_t kCanPreventRebootPrecedence[] = {1};
// An instance has to be in the list of those asked from its start to its end, so Init and Copying
// enter it and Finalize takes it out. Without the Copying entry a copy would never be asked.
// Reinitialize (0x10db) is there because the list has to be built up anew after a reboot.
constexpr SystemMethod kCanPreventRebootOperations[] = {
    {0x759, N, PackageActivityCode(kCanPreventRebootCanRebootSlot)},
    {0x10db, N, PackageActivityCode(kCanPreventRebootReinitializeSlot)},
    {0x10dc, N, PackageActivityCode(kCanPreventRebootFinalizeSlot)},
    {0x10dd, N, PackageActivityCode(kCanPreventRebootCopyingSlot)},
    {0x10de, N, PackageActivityCode(kCanPreventRebootInitSlot)},
    {0x11c6, N, PackageActivityCode(kCanPreventRebootRegisterSlot)},
    {0x11c7, N, PackageActivityCode(kCanPreventRebootUnRegisterSlot)},
};
// Asks all the registered instances, so it belongs to none of them and is an intrinsic.
constexpr SystemMethod kCanPreventRebootIntrinsics[] = {
    {0x435, N, PackageActivityCode(kCanPreventRebootSystemCanRebootSlot)},
};
// HasDate (540): the dates and times of creation and of the last change,
// with their accessors. Like HasReinitialize it is entered as a class of
// its own so far; a class that lists it has its words first.
constexpr uint16_t kHasDatePrecedence[] = {1};
// Date and time of creation at 0 and 4, of the last change at 8 and 12.
constexpr uint8_t kHasDateFields[] = {kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord};
// The automatic accessors have the fixed offsets 0 to 12, so they are right only for an object
// whose HasDate words come first, as in PackageContents. System has these words behind its own
// fields and therefore lists accessors of its own under the same operations.
constexpr SystemMethod kHasDateOperations[] = {
    {0x78d, kWordGetter, 0},  // DateCreated
    {0x78e, kWordGetter + 1, 0},  // SetDateCreated
    {0x78f, kWordGetter, 4},  // TimeCreated
    {0x790, kWordGetter + 1, 4},  // SetTimeCreated
    {0x791, kWordGetter, 8},  // DateModified
    {0x792, kWordGetter + 1, 8},  // SetDateModified
    {0x793, kWordGetter, 12},  // TimeModified
    {0x794, kWordGetter + 1, 12},  // SetTimeModified
    {0x881, N, kHasDate_Timestamp},
    {0x10de, N, kHasDate_Init},
};
// PackageContents (444): HasDate's four words, then autoActivate (its most
// significant bit) and installationList. Carrying entries out
// (InstallEntriesFor, InstallAllEntries) and copying a receiver from another
// package wait for installing, folder trays and copying.
constexpr uint16_t kPackageContentsPrecedence[] = {540, 1};
// HasDate's four words take 0 to 15, so the word with autoActivate lies at 16 and installationList
// at 20.
constexpr uint8_t kPackageContentsFields[] = {kUnstructuredWord, kStrongObjectWord};
// CanActivate is true and DontDeactivate 0 by default, while Activating and Deactivating do
// nothing: a plain package can be activated and deactivated at will. InstallationList is read at
// 20 and has no setter here, so entries are added, replaced and removed through the routines,
// which keep the list well formed.
constexpr SystemMethod kPackageContentsOperations[] = {
    {0x25d, N, PackageContentsCode(kPackageContentsAddInstallEntrySlot)},
    {0x274, N, PackageContentsCode(kPackageContentsInstallEntryCountSlot)},
    {0x369, N, PackageContentsCode(kPackageContentsInstallEntryAtSlot)},
    {0x5fe, N, kObject_AnswerTrue},  // CanActivate
    {0x854, N, kObject_AnswerZero},  // DontDeactivate
    {0x87f, N, PackageContentsCode(kPackageContentsRemoveInstallEntryAtSlot)},
    {0x880, N, PackageContentsCode(kPackageContentsRemoveInstallEntriesForSlot)},
    {0x882, kReferenceGetter, 20},  // InstallationList
    {0x904, N, PackageContentsCode(kPackageContentsSetUpReinstallEntrySlot)},
    {0x910, N, PackageContentsCode(kPackageContentsReplaceInstallEntryAtSlot)},
    {0xa58, N, kObject_DoNothing},  // Activating
    {0xa59, N, kObject_DoNothing},  // Deactivating
    {0xd3b, N, PackageContentsCode(kPackageContentsSearchForInstalleeSlot)},
    {0xd47, N, PackageContentsCode(kPackageContentsInstalleeListSlot)},
    {0x1037, N, PackageContentsCode(kPackageContentsMakeValidSlot)},
    {0x10de, N, PackageContentsCode(kPackageContentsInitSlot)},
};
// DataPackageContents (541): the contents of a package made without another
// choice; nothing of its own.
constexpr uint16_t kDataPackageContentsPrecedence[] = {444, 540, 1};
// SoftwarePackageContents (267): eleven references after the contents'
// words, then the dontDeactivate bit word (offset 68). HasGoTo is not a row
// yet; GoTo waits for scenes and windows.
constexpr uint16_t kSoftwarePackageContentsPrecedence[] = {444, 540, 1};
// The superclasses take 24 bytes, four words of HasDate and two of PackageContents. The eleven
// references lie at 24 to 64 and the flag word at 68.
constexpr uint8_t kSoftwarePackageContentsFields[] = {
    kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord,
    kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord, kUnstructuredWord};
// DontDeactivate is set as a bare bit at byte 68 but read through a routine, so the answer can
// differ from the stored bit. The getters follow operation numbers and not the layout:
// ResponseCardStationery (0x863) reads 64, the last reference, and HelpOnObjects after it reads
// 36. VersionText at 32 uses the text accessor and not the plain reference getter. Only
// StartupScene and StartupItem have setters among the references.
constexpr SystemMethod kSoftwarePackageContentsOperations[] = {
    {0x439, kReferenceGetter, 24},  // Author
    {0x443, kReferenceGetter, 28},  // Publisher
    {0x854, N, PackageContentsCode(kSoftwarePackageContentsDontDeactivateSlot)},
    {0x855, kBit0Getter + 1, 68},  // SetDontDeactivate
    {0x863, kReferenceGetter, 64},  // ResponseCardStationery
    {0xd49, kReferenceGetter, 36},  // HelpOnObjects
    {0xe61, kReferenceGetter, 48},  // StartupScene
    {0xe62, kReferenceGetter + 1, 48},  // SetStartupScene
    {0xe63, kReferenceGetter, 52},  // StartupItem
    {0xe64, kReferenceGetter + 1, 52},  // SetStartupItem
    {0xe65, kReferenceGetter, 56},  // CreditsScene
    {0xe69, N, kObject_AnswerZero},  // PackMessage
    {0xe6b, N, kObject_AnswerZero},  // UnpackMessage
    {0xe6d, kReferenceGetter, 60},  // Logo
    {0xe6f, kReferenceGetter, 40},  // SceneIndexicalList
    {0xe71, kReferenceGetter, 44},  // StackIndexicalList
    {0xed0, 2 * kAutoTextReference, 32},  // VersionText
    {0x10de, N, PackageContentsCode(kSoftwarePackageContentsInitSlot)},
    {0x10e0, N, PackageContentsCode(kSoftwarePackageContentsCanGoToSlot)},
};
// BackupPackageContents (1132): backupData, the object whose extra data is
// a backup stream of the device. Its checks wait for the backup module.
constexpr uint16_t kBackupPackageContentsPrecedence[] = {444, 540, 1};
// One reference at 24, behind the same 24 bytes of HasDate and PackageContents.
constexpr uint8_t kBackupPackageContentsFields[] = {kStrongObjectWord};
// SystemLocale: its number is provisional (none is known yet). Fields:
// localeNames, the flag word (usesMetricSystem, bookSpinesBottomToTop), the
// page width and height, the line and page directions in one word.
constexpr uint16_t kSystemLocalePrecedence[] = {1};
// localeNames at 0, the flags at 4, width and height at 8 and 12, then the two directions as
// halfwords in the word at 16.
constexpr uint8_t kSystemLocaleFields[] = {kStrongObjectWord, kUnstructuredWord, kIntegerWord, kIntegerWord,
                                           kHalfwordsWord};
// UsesMetricSystem is bit 0 and BookSpinesBottomToTop bit 1 of the byte at 4. The directions are
// read as halfwords at their generated offsets, so each getter sees half of the shared word. None
// of the fields has a setter here: a locale is read but not altered through these operations.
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
// The variants of CommitAllChanges differ in when the commit takes place, and each has its own
// slot, 31 to 34. They are class operations, as a commit concerns all clusters and not the system
// object.
constexpr SystemMethod kSystemClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, SystemObjectCode(30)},
    {operation_CommitAllChanges.Value(), N, SystemObjectCode(31)},
    {operation_CommitAllChangesNow.Value(), N, SystemObjectCode(32)},
    {operation_CommitAllChangesOften.Value(), N, SystemObjectCode(33)},
    {operation_CommitAllChangesSoon.Value(), N, SystemObjectCode(34)},
    {operation_ScheduledShutdown.Value(), N, SystemObjectCode(35)},
    {operation_ScheduledPowerUp.Value(), N, SystemObjectCode(36)},
};
// The stopwatch entries begin at slot 40; slots 37 to 39 are free between them and the class
// operations.
constexpr SystemMethod kSystemIntrinsics[] = {
    {intrinsic_StartStopwatch.Value(), N, SystemObjectCode(40)},
    {intrinsic_StopStopwatch.Value(), N, SystemObjectCode(41)},
    {intrinsic_ResetStopwatch.Value(), N, SystemObjectCode(42)},
    {intrinsic_ReadStopwatch.Value(), N, SystemObjectCode(43)},
};

// The memory devices, with the least the bring-up asks of them: MemoryDevice
// (710) keeps its volume roster's address in its one field and answers
// LowOnMemory and SetContainsNewObjects through the stand-in; a StorageCard
// (91) adds its slot, a CardSlot (483) its number. Their superclasses and
// mixins above the core are not rows.
constexpr uint8_t kPointerGetter = 2 * kAutoPointer;
constexpr uint16_t kMemoryDevicePrecedence[] = {1};
// The volume roster's address is no object reference, so the word is unstructured and has the
// pointer accessors. StorageCard's own fields follow at 4.
constexpr uint8_t kMemoryDeviceFields[] = {kUnstructuredWord};
// The state of memory is kept in steps: a shortage is first noted as pending and then handled,
// with operations for each step and each of the two conditions, low and out. The roster address is
// read and set automatically at its generated offset; the remaining entries are routines.
constexpr SystemMethod kMemoryDeviceOperations[] = {
    // The memory state (numbers of the memory reports, OutOfMemoryReporting.h).
    {0x80c, N, kMemoryDevice_OutOfMemory},
    {0x80d, N, kMemoryDevice_SetOutOfMemory},
    {operation_LowOnMemory.Value(), N, kMemoryDevice_LowOnMemory},
    {0x8e8, N, kMemoryDevice_SetLowOnMemory},
    {0x1086, N, kMemoryDevice_HandlePendingOutOfMemory},
    {0x108e, N, kMemoryDevice_CheckPendingLowOnMemoryOften},
    {0x108f, N, kMemoryDevice_AttemptMemoryRecoveryIn},
    {0x1092, N, kMemoryDevice_PendingLowOnMemory},
    {0x1093, N, kMemoryDevice_SetPendingLowOnMemory},  // provisional
    {0x1094, N, kMemoryDevice_HandlePendingLowOnMemory},  // provisional
    {operation_VolumeRosterAddress.Value(), kPointerGetter, _MemoryDevice_volumeRosterAddress_fixedOffset_},
    {operation_SetVolumeRosterAddress.Value(), kPointerGetter + 1, _MemoryDevice_volumeRosterAddress_fixedOffset_},
    {operation_SetContainsNewObjects.Value(), N, kMemoryDevice_SetContainsNewObjects},
};
// A storage card's storeroom shelf follows its slot (the container-device
// field; provisional place and numbers, as are CreateStoreroomShelfForCard's).
// A slot's fields (provisional layout after the number): common, attribute
// and I/O addresses, window size, a word of flags, card image, card name and
// the servers' list.
constexpr uint16_t kStorageCardPrecedence[] = {710, 1};
constexpr uint8_t kStorageCardFields[] = {kStrongObjectWord, kStrongObjectWord};
// MemoryDevice's one word comes first, so the slot lies at 4 and the shelf at 8. The slot has a
// getter alone, the shelf both accessors, as the shelf is made later by
// CreateStoreroomShelfForCard.
constexpr SystemMethod kStorageCardOperations[] = {
    {0x441, 2 * kAutoObjectReference, 4},  // Slot
    {0x1464, 2 * kAutoObjectReference, 8},  // Shelf
    {0x1465, 2 * kAutoObjectReference + 1, 8},  // SetShelf
    {0x1466, N, kStorageCard_CreateStoreroomShelfForCard},
};
// A slot wants power events and reinitialization. Neither class has methods in its row, so the
// routines for both come from the slot classes below this one.
constexpr uint16_t kCardSlotPrecedence[] = {592, 83, 1};
// Slot number at 0; common, attribute and I/O addresses at 4, 8 and 12; window size at 16 and
// flags at 20; then card image, card name and the servers' list at 24, 28 and 32. The accessors
// below use these offsets as literals.
constexpr uint8_t kCardSlotFields[] = {kIntegerWord,      kIntegerWord,      kIntegerWord,      kIntegerWord,     kIntegerWord,
                                       kUnstructuredWord, kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// Getters only, and not for all the fields: the I/O address at 12 and the flags at 20 have none,
// so window size goes from the literal 8 of the attribute address straight to 16.
constexpr SystemMethod kCardSlotOperations[] = {
    {0xa7f, 2 * kAutoWord, 0},  // SlotNumber
    {0x1460, 2 * kAutoWord, 4},  // CommonAddress
    {0x1461, 2 * kAutoWord, 8},  // AttributeAddress
    {0x1462, 2 * kAutoWord, 16},  // WindowSize
    {0x1463, 2 * kAutoObjectReference, 32},  // Servers
};
// The storeroom's shelves, with nothing of their own until the storeroom
// exists.
// The simulated card slots: every slot operation answers as a card with
// nothing to time, power or reset (ResetCard says the card is ready, the
// battery is good); the rest answer 0 or do nothing.
constexpr uint16_t kCardSlotSimulatedPrecedence[] = {483, 592, 83, 1};
// Looks up the operation's number by its slot and pairs it with the given code word. Unlike R or H
// it takes the code itself, because several operations of a simulated slot share one routine.
constexpr SystemMethod CS(CardSlotOperationSlot slot, CodeWord code) {
  return {CardSlotOperation(slot).Value(), N, code};
}
// Two entries have routines of their own, since a plain 0 would be the wrong answer for them:
// resetting has to report the card as ready and the battery state as good. For the rest a
// do-nothing entry is enough, and the speeds and byte modes that are set are not remembered.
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
// Guards the table against a new card slot operation that was not entered here. It compares counts
// alone, so an operation entered twice in place of another would pass.
static_assert(std::size(kCardSlotSimulatedOperations) == kCardSlotOperationCount);

// The host object: Host answers every operation with its neutral default
// (nothing, 0, false or nil; the two conversions have real defaults), and
// WindowsHost overrides what the host layer serves so far.
constexpr uint16_t kHostPrecedence[] = {1};
// Host (1288) stands directly behind, so an operation that WindowsHost leaves out gets the neutral
// default.
constexpr uint16_t kWindowsHostPrecedence[] = {1288, 1};
// Thirty-four operations, of which RomanToUnicode and UnicodeToRoman have real routines. Because
// each has an entry, a host class may implement any part of them; a caller has to expect 0 or nil
// from a host that does not serve the call.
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
// Each host operation needs a default here, or sending it to a host without an own routine would
// find no method. The count catches an operation added to the numbers and left out of this table.
static_assert(std::size(kHostOperations) == kHostOperationCount);
// Seventeen of the thirty-four operations are served. Fonts, pictures and drawing contexts,
// IsJapanesePresent and CopyImageToClipboard among others stay with Host's do-nothing entries. The
// two conversions are replaced although Host has real ones.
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
    {operation_IsKnownSoundFormat.Value(), N, HostRoutineCode(kWindowsHostIsKnownSoundFormatRoutine)},
    {operation_ParseSoundHeader.Value(), N, HostRoutineCode(kWindowsHostParseSoundHeaderRoutine)},
    {operation_ShouldPasteFont.Value(), N, HostRoutineCode(kWindowsHostShouldPasteFontRoutine)},
    {operation_DebugStr.Value(), N, HostRoutineCode(kWindowsHostDebugStrRoutine)},
    {operation_CopyTextToClipboard.Value(), N, HostRoutineCode(kWindowsHostCopyTextToClipboardRoutine)},
};

// A class without fields or methods. The number is enough for a shelf object to be made and
// recognized.
constexpr uint16_t kStoreroomShelfPrecedence[] = {1};

// The out-of-memory exception (609): the container the failure names, in
// its one reference field.
constexpr uint16_t kOutOfMemoryExceptionPrecedence[] = {1};
// Just the failing container, at the generated offset that the accessors below use.
constexpr uint8_t kOutOfMemoryExceptionFields[] = {kStrongObjectWord};
// Getter and setter are both automatic, so filling in the container runs no routine, which suits
// an exception that is raised when memory has run out.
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
// startTime at 0 and stopTime at 4. The fields of KeyInput, and those of TouchInput, follow at 8.
constexpr uint8_t kInputFields[] = {kIntegerWord, kIntegerWord};
// Only StartTime has the plain role of reading a field, and even it is a routine, because
// RecordedInput answers it from the recording. Done and NowDone ask, SetDone ends the input.
constexpr SystemMethod kInputOperations[] = {
    {operation_Done.Value(), N, InputCode(0)},
    {operation_InputTime.Value(), N, InputCode(1)},
    {operation_NowDone.Value(), N, InputCode(2)},
    {operation_SetDone.Value(), N, InputCode(3)},
    {operation_StartTime.Value(), N, InputCode(4)},
    {operation_Finalize.Value(), N, InputCode(5)},
    {operation_Init.Value(), N, InputCode(6)},
};
constexpr uint16_t kKeyInputPrecedence[] = {196, 1};
constexpr uint8_t kKeyInputFields[] = {kHalfwordsWord};
// The key code is read as a halfword, the high half of the word; byte order does not enter into
// it, as the generated offset points at the halfword itself. DispatchInput has no entry in Input's
// table, so each kind of input that can be dispatched brings its own, as TouchInput does.
constexpr SystemMethod kKeyInputOperations[] = {
    {operation_DispatchInput.Value(), N, InputCode(7)},
    {operation_KeyCode.Value(), 2 * kAutoHalfword, _KeyInput_keyCode_fixedOffset_},
    {operation_Init.Value(), N, InputCode(8)},
};
// QueueKey makes an input out of a key and so has no input yet to be sent to; hence an intrinsic.
constexpr SystemMethod kKeyInputIntrinsics[] = {
    {intrinsic_QueueKey.Value(), N, InputCode(9)},
};
constexpr uint16_t kInputServerPrecedence[] = {1};
// The defaults suit a server with nothing to poll: Busy answers 0, Poll and Clear do nothing.
// TouchscreenServer replaces the first two. Init and Finalize are routines, so a subclass with its
// own Init, such as TouchServer, has to see that this one runs too.
constexpr SystemMethod kInputServerOperations[] = {
    {operation_Busy.Value(), N, kObject_AnswerZero},
    {operation_Poll.Value(), N, kObject_DoNothing},
    {operation_Clear.Value(), N, kObject_DoNothing},
    {operation_Finalize.Value(), N, InputCode(10)},
    {operation_Init.Value(), N, InputCode(11)},
};
constexpr uint16_t kInputQueuePrecedence[] = {83, 1};
// The list of inputs at 0 and its guard at 4, both held strongly.
constexpr uint8_t kInputQueueFields[] = {kStrongObjectWord, kStrongObjectWord};
// Inputs go in with QueueInput, come out with DequeueInput and are given up with ReleaseInput, so
// taking one out does not end its use. The guard keeps the list whole between actors that queue
// and dequeue at the same time. Clear and Reinitialize both empty the queue, the second at a
// reboot.
constexpr SystemMethod kInputQueueOperations[] = {
    {operation_QueueInput.Value(), N, InputCode(12)},
    {operation_DequeueInput.Value(), N, InputCode(13)},
    {operation_ReleaseInput.Value(), N, InputCode(14)},
    {operation_EachPendingInput.Value(), N, InputCode(15)},
    {operation_HasElements.Value(), N, InputCode(16)},
    {operation_Clear.Value(), N, InputCode(17)},
    {operation_Reinitialize.Value(), N, InputCode(18)},
};
// Both look for touches within a box, one taking the next touch and one clearing them away. As
// intrinsics they take no queue from the caller.
constexpr SystemMethod kInputQueueIntrinsics[] = {
    {intrinsic_NextTouchInputIfInBox.Value(), N, InputCode(19)},
    {intrinsic_ClearIfAnyTouchInputsInBox.Value(), N, InputCode(20)},
};
constexpr uint16_t kSortedInputListPrecedence[] = {143, 20, 81, 65, 486, 42, 1};
// CompareItems is the piece that SortedList leaves open; with it the inputs are kept in the order
// this routine decides.
constexpr SystemMethod kSortedInputListOperations[] = {
    {0x2c4, N, InputCode(21)},  // CompareItems
};
constexpr uint16_t kAcceptsTypingPrecedence[] = {1};
// The defaults make a class with the mixin editable but deaf: Editable answers true while TypeKeys
// accepts nothing. A class that wants typed text has to replace TypeKeys at least.
// SetModeAlteration stores nothing, and ModeAlteration accordingly answers 0.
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
// The current typing target is one for the whole system and is set and read by intrinsics, not
// kept in the objects that accept typing. DispatchKeys sends keys to it.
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
// Four words for the two points, two coordinates each, at 8 to 20, then the word with the
// option-key bits at 24. The subclasses' fields start at 28.
constexpr uint8_t kTouchInputFields[] = {kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord, kIntegerWord};
// The accessor number of the bit, not yet a kind: the entries below double it for the getter and
// add 1 for the setter.
constexpr uint8_t kOptionDisabledBit = kAutoBit0 + TAVEL_FIELD_BIT(_TouchInput_optionDisabled_fixedOffset_);
// StartPoint and LatestPoint, and the detailed and option-key variants, come in pairs, since a
// touch keeps where it began while the latest point moves on. OptionDisabled is a bare bit with
// automatic accessors; its byte and bit both come from the generated offset.
constexpr SystemMethod kTouchInputOperations[] = {
    {operation_LatestOptionKey.Value(), N, TouchCode(0)},
    {operation_StartOptionKey.Value(), N, TouchCode(1)},
    {operation_LatestPoint.Value(), N, TouchCode(2)},
    {operation_StartPoint.Value(), N, TouchCode(3)},
    {operation_DispatchInput.Value(), N, TouchCode(4)},
    {operation_LatestPointDetailed.Value(), N, TouchCode(5)},
    {operation_StartPointDetailed.Value(), N, TouchCode(6)},
    {operation_AnyOptionKey.Value(), N, TouchCode(7)},
    {operation_OptionDisabled.Value(), 2 * kOptionDisabledBit, TAVEL_FIELD_BYTE(_TouchInput_optionDisabled_fixedOffset_)},
    {operation_SetOptionDisabled.Value(), 2 * kOptionDisabledBit + 1,
     TAVEL_FIELD_BYTE(_TouchInput_optionDisabled_fixedOffset_)},
    {operation_Init.Value(), N, TouchCode(8)},
};
// Sent to the class, as there is one indicator on the screen and not one for each touch. Disable
// and Enable belong together, and ReinitializeClass brings the indicator back to its starting
// state.
constexpr SystemMethod kTouchInputClassOperations[] = {
    {operation_UpdateTouchIndicator.Value(), N, TouchCode(9)},
    {operation_HideTouchIndicatorIfPending.Value(), N, TouchCode(10)},
    {operation_DisableTouchIndicator.Value(), N, TouchCode(11)},
    {operation_EnableTouchIndicator.Value(), N, TouchCode(12)},
    {operation_ReinitializeClass.Value(), N, TouchCode(13)},
};
// The slots do not quite follow the numbers: OptionKey has 15 and DriveBusyCursorNow before it 16.
// The names with Now stand beside a plain variant of the same call, for the busy cursor as for the
// fingerprint.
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
constexpr uint16_t kTouchscreenInputPrecedence[] = {197, 196, 1};
// The server at 28, then six integers for the raw readings, start and latest, at 32 to 52.
constexpr uint8_t kTouchscreenInputFields[] = {kStrongObjectWord, kIntegerWord, kIntegerWord, kIntegerWord,
                                               kIntegerWord,      kIntegerWord, kIntegerWord};
// The operations about the latest state are replaced, as the screen is asked through the server
// while the finger is down; StartPoint, StartOptionKey and DispatchInput stay TouchInput's. The
// raw start pressure no longer changes and is read straight from its field, the raw latest
// pressure through a routine.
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
    {operation_RawStartPressure.Value(), 2 * kAutoWord, _TouchscreenInput_rawStartPressure_fixedOffset_},
    {operation_RawLatestPressure.Value(), N, TouchCode(31)},
};
// WindowsMouseInput (1283): the simulator's pen, a TouchInput with no
// fields of its own, whose routines the simulator's host enters under its
// code words from 6760 on.
constexpr uint16_t kWindowsMouseInputPrecedence[] = {197, 196, 1};
// The code words are plain numbers in table order, 6760 for Done to 6765 for ObjectAt, and the
// simulator's host enters its routines under the same numbers. An entry put in the middle must not
// shift the others. StartPoint and the detailed points come from TouchInput.
constexpr SystemMethod kWindowsMouseInputOperations[] = {
    {operation_Done.Value(), N, SystemCode(6760)},
    {operation_LatestOptionKey.Value(), N, SystemCode(6761)},
    {operation_LatestPoint.Value(), N, SystemCode(6762)},
    {operation_AnyOptionKey.Value(), N, SystemCode(6763)},
    {operation_Init.Value(), N, SystemCode(6764)},
    {operation_ObjectAt.Value(), N, SystemCode(6765)},
};
constexpr uint16_t kTouchServerPrecedence[] = {201, 1};
// The two pressure thresholds share the word at 0, and the default-calibration bit lies in the
// word at 4; InputServer has no fields.
constexpr uint8_t kTouchServerFields[] = {kHalfwordsWord, kIntegerWord};
// The thresholds are read directly as halfwords but set by routines. The limits of the
// calibration, minimum and maximum in both directions, are routines throughout, as they are not
// fields of this record. DefaultCalibration is bit 0 of byte 4 with both accessors automatic, so
// setting it does not by itself change the limits.
constexpr SystemMethod kTouchServerOperations[] = {
    {operation_Init.Value(), N, TouchCode(32)},
    {operation_ThresholdPressure.Value(), 2 * kAutoHalfword, _TouchServer_thresholdPressure_fixedOffset_},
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
    {operation_StillTouchingThreshold.Value(), 2 * kAutoHalfword, _TouchServer_stillTouchingThreshold_fixedOffset_},
    {operation_SetStillTouchingThreshold.Value(), N, TouchCode(42)},
};
// Converts a distance to the screen's raw units, for which it needs the calibration and no
// particular server.
constexpr SystemMethod kTouchServerIntrinsics[] = {
    {intrinsic_MicronToRaw.Value(), N, TouchCode(43)},
};
constexpr uint16_t kTouchscreenServerPrecedence[] = {1203, 201, 1};
// Busy and Poll replace InputServer's neutral answers, so this server takes part in polling. Init
// and the calibration are TouchServer's.
constexpr SystemMethod kTouchscreenServerOperations[] = {
    {operation_Busy.Value(), N, TouchCode(44)},
    {operation_Poll.Value(), N, TouchCode(45)},
    {operation_NextTouchPoint.Value(), N, TouchCode(46)},
    {operation_ForgetInput.Value(), N, TouchCode(47)},
};
// Both class hooks are used, 0x17's reset for a restart and the reinitialization after it, in
// place of Object's do-nothing entries.
constexpr SystemMethod kTouchscreenServerClassOperations[] = {
    {operation_ReinitializeClass.Value(), N, TouchCode(48)},
    {operation_ResetClass.Value(), N, TouchCode(49)},
};

// The input journal: RecordedInput (126) with its playback start and
// semaphore, and the input-queue monitor (159) with the journal's flags.
constexpr uint16_t kRecordedInputPrecedence[] = {197, 196, 1};
// The playback start at 28 and the semaphore at 32, behind Input's two words and TouchInput's
// five.
constexpr uint8_t kRecordedInputFields[] = {kIntegerWord, kStrongObjectWord};
// A recorded touch is answered from the journal and not from the screen, so all the questions
// about its progress are replaced, StartTime included. Finalize is replaced too, since the input
// has a semaphore of its own to give up.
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
constexpr uint16_t kInputQueueMonitorPrecedence[] = {1};
// The fourth word, at 12, holds the three flags, although its format is that of an integer; the
// references around it lie at 0 and 4 and from 16 to 24.
constexpr uint8_t kInputQueueMonitorFields[] = {kStrongObjectWord, kStrongObjectWord, kIntegerWord, kIntegerWord,
                                                kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// The flags' order in the byte at 12 is playbackFinished (bit 0), playFast (bit 1) and editMode
// (bit 2), not that of their operation numbers. This is the table of a build without the
// simulator.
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
// A row takes one table, so the choice between the two is made here at compile time. The recording
// table therefore repeats the six flag entries; a change to a flag has to be made in both. Both
// arrays are constants with static lifetime, so the span stays valid.
constexpr std::span<const SystemMethod> kInputQueueMonitorOperations =
    kSimulatorBuild ? std::span<const SystemMethod>(kInputQueueMonitorRecordingOperations)
                    : std::span<const SystemMethod>(kInputQueueMonitorFlagOperations);

// The journal's playback actor, PlaybackJournal (246, an Actor) with the
// lists and the recording's start, and the journal stamp (49) with its list
// and start (Stamp, its superclass, is not a row yet).
constexpr uint16_t kPlaybackJournalPrecedence[] = {3, 1};
// Actor's record is thirteen words, 52 bytes, so the first of these references lies at 52, the
// second at 56, and the start of the recording takes the integers at 60 and 64.
constexpr uint8_t kPlaybackJournalFields[] = {kStrongObjectWord, kStrongObjectWord, kIntegerWord, kIntegerWord};
// Main (0x3e4) is what the actor runs; Actor has no default for it. Init is replaced to take over
// the lists before the actor starts.
constexpr SystemMethod kPlaybackJournalOperations[] = {
    {0x3e4, N, JournalCode(0)},  // Main
    {0x10de, N, JournalCode(1)},  // Init
};
constexpr uint16_t kJournalStampPrecedence[] = {1};
// The list of recorded inputs at 0 and the start of the recording at 4.
constexpr uint8_t kJournalStampFields[] = {kStrongObjectWord, kIntegerWord};
// SetJournalStampInfo fills both fields in one call, so a stamp never shows a list with another
// recording's start. Action plays it.
constexpr SystemMethod kJournalStampOperations[] = {
    {operation_SetJournalStampInfo.Value(), N, JournalCode(2)},
    {operation_Action.Value(), N, JournalCode(3)},
};

// UserActor (1116): an Actor with no fields of its own.
constexpr uint16_t kUserActorPrecedence[] = {3, 1};
// Main and Init, as for the other actors. The row adds no operations that other code would have to
// send to this actor in particular.
constexpr SystemMethod kUserActorOperations[] = {
    {0x3e4, N, UserActorCode(0)},  // Main
    {0x10de, N, UserActorCode(1)},  // Init
};
// ResetClass (0x17) instead of ReinitializeClass (0x16): the user actor's class has its work at a
// reset and keeps Object's do-nothing entry for the other.
constexpr SystemMethod kUserActorClassOperations[] = {
    {0x17, N, UserActorCode(2)},  // ResetClass
};

// Math (177) and FloatingPoint (1213): intrinsics only, in slot order.
constexpr uint16_t kNumeralsPrecedence[] = {1};
// Slots 0 to 30 rise with the intrinsic numbers, so a slot can be read off the position. An
// intrinsic put in between would break that, and takes the next free slot at the end instead.
// Signed and unsigned variants have separate numbers, MaxLong at 0x10 and MaxULong at 0x16c, as
// the same bits compare differently: 0xffffffff is the smaller of it and 1 when signed, the larger
// when unsigned.
constexpr SystemMethod kMathIntrinsics[] = {
    {0x10, N, MathCode(0)},    // MaxLong
    {0x68, N, MathCode(1)},    // MinLong
    {0x6a, N, MathCode(2)},    // PinLong
    {0x6b, N, MathCode(3)},    // NumberAsLetters
    {0xa3, N, MathCode(4)},    // NumberedTextFromLiteral
    {0xb6, N, MathCode(5)},    // FixedMul
    {0xb7, N, MathCode(6)},    // FixedDiv
    {0xb8, N, MathCode(7)},    // IntToFixed
    {0xb9, N, MathCode(8)},    // FixedToInt
    {0xda, N, MathCode(9)},    // PlainNumeralFromSigned
    {0x147, N, MathCode(10)},  // NumberTo2Text
    {0x148, N, MathCode(11)},  // Numeral
    {0x149, N, MathCode(12)},  // NumeralInKBytes
    {0x14a, N, MathCode(13)},  // NumeralFromSigned
    {0x14b, N, MathCode(14)},  // Hex8Numeral
    {0x14c, N, MathCode(15)},  // NumeralFromFixed
    {0x14d, N, MathCode(16)},  // NumeralFromMicron
    {0x14e, N, MathCode(17)},  // HexNumeral
    {0x14f, N, MathCode(18)},  // NumberAsWords
    {0x150, N, MathCode(19)},  // UnsignedFromNumeral
    {0x151, N, MathCode(20)},  // SignedFromNumeral
    {0x152, N, MathCode(21)},  // UnsignedFromHexNumeral
    {0x153, N, MathCode(22)},  // FixedFromNumeral
    {0x16c, N, MathCode(23)},  // MaxULong
    {0x16d, N, MathCode(24)},  // MinULong
    {0x17d, N, MathCode(25)},  // AbsLong
    {0x184, N, MathCode(26)},  // FormatFixedIntoNumberParts
    {0x185, N, MathCode(27)},  // FormatIntegerIntoNumberParts
    {0x187, N, MathCode(28)},  // ScanFixedFromNumberParts
    {0x188, N, MathCode(29)},  // ScanIntegerFromNumberParts
    {0x192, N, MathCode(30)},  // PlainNumeral
};
// Slots 0 to 10, in number order like Math's. Infinity and not-a-number have a test and a setter
// each, IsInf with SetToInf and IsNaN with SetToNaN; a not-a-number value compares unequal to
// itself, so comparing against one is no substitute for the test.
constexpr SystemMethod kFloatingPointIntrinsics[] = {
    {0xea, N, FloatingPointCode(0)},   // Pi
    {0xf5, N, FloatingPointCode(1)},   // DoubleFromNumeral
    {0xf6, N, FloatingPointCode(2)},   // NumeralFromDouble
    {0xf7, N, FloatingPointCode(3)},   // NumeralFromDoubleSeparateExponent
    {0xf8, N, FloatingPointCode(4)},   // IsInf
    {0xf9, N, FloatingPointCode(5)},   // IsNaN
    {0xfa, N, FloatingPointCode(6)},   // SetToNaN
    {0xfb, N, FloatingPointCode(7)},   // SetToInf
    {0x17b, N, FloatingPointCode(8)},  // NumeralFromDoubleControlled
    {0x183, N, FloatingPointCode(9)},  // FormatDoubleIntoNumberParts
    {0x186, N, FloatingPointCode(10)},  // ScanDoubleFromNumberParts
};
// Slot 11 continues the intrinsics. It is the reason this row has a class operation column where
// Math's is empty.
constexpr SystemMethod kFloatingPointClassOperations[] = {
    {0x16, N, FloatingPointCode(11)},  // ReinitializeClass
};
// NumberFormatter (660): its currency. The currency (426): symbol,
// sub-units, default precision. SystemNumberFormatter (668): locale code,
// flags, eleven characters two to a word, three texts.
constexpr SystemMethod kNumberFormatterOperations[] = {
    {0xbf3, 2 * kAutoObjectReference, 0},      // Currency
    {0xbf4, 2 * kAutoObjectReference + 1, 0},  // SetCurrency
};
// The currency reference lies at 0; SystemNumberFormatter's fields start behind it at 4.
constexpr uint8_t kNumberFormatterFields[] = {kStrongObjectWord};
constexpr uint8_t kCurrencyFields[] = {kStrongObjectWord, kIntegerWord, kIntegerWord};
// Symbol at 0, sub-units at 4, default precision at 8, each with an automatic getter and no
// setter: a currency is made whole and then only read.
constexpr SystemMethod kCurrencyOperations[] = {
    {0xc0a, 2 * kAutoObjectReference, 0},  // CurrencySymbol
    {0xc0c, 2 * kAutoWord, 4},             // CurrencySubUnits
    {0xc0e, 2 * kAutoWord, 8},             // DefaultPrecision
};
constexpr uint16_t kSystemNumberFormatterPrecedence[] = {660, 1};
// The currency comes from NumberFormatter at 0, so the locale code lies at 4 and the flags at 8.
// Eleven characters at two to a word need six words, 12 to 32, with half of the last one over, and
// the three texts follow at 36, 40 and 44.
constexpr uint8_t kSystemNumberFormatterFields[] = {
    kStrongObjectWord, kIntegerWord,      kHalfwordsWord,    kHalfwordsWord,    kHalfwordsWord, kHalfwordsWord,
    kHalfwordsWord,    kHalfwordsWord,    kStrongObjectWord, kStrongObjectWord, kStrongObjectWord};
// Formatting and scanning each come for integers, fixed and double values, and have to agree with
// one another, so that a number written by FormatFixed is read back by ScanFixed with the same
// separators. The operations for doubles have numbers far from the rest, from 0x137f on.
// LocaleCode reads offset 4 directly.
constexpr SystemMethod kSystemNumberFormatterOperations[] = {
    {0xb9e, N, NumberFormatterCode(0)},       // FormatInteger
    {0xb9f, N, NumberFormatterCode(1)},       // FormatFixed
    {0xba0, N, NumberFormatterCode(2)},       // ScanInteger
    {0xba1, N, NumberFormatterCode(3)},       // ScanFixed
    {0xba2, N, NumberFormatterCode(4)},       // ValidCharacter
    {0xbe7, N, NumberFormatterCode(5)},       // DecimalSeparator
    {0xdea, 2 * kAutoObjectReference, 4},     // LocaleCode
    {0x137f, N, NumberFormatterCode(6)},      // FormatDouble
    {0x1380, N, NumberFormatterCode(7)},      // FormatDoubleSeparateExponent
    {0x1381, N, NumberFormatterCode(8)},      // ScanDouble
};
// The step shared by the formatting of all number types: the number has already been taken apart
// into its parts, as Math and FloatingPoint do with their FormatIntoNumberParts intrinsics.
constexpr SystemMethod kSystemNumberFormatterIntrinsics[] = {
    {0x3a7, N, NumberFormatterCode(9)},  // FormatFromNumberParts
};

// Dictionary (325), a Set of keys with the values list in its one field;
// IdentityDictionary (471) searches by identity; SimpleObjectDictionary
// (327): keys and values lists.
constexpr uint16_t kDictionaryPrecedence[] = {258, 326, 20, 81, 65, 486, 42, 1};
// Dictionary comes first, then its list. At nine numbers it is among the longest precedence lists
// here, so maxSuperclasses has to be at least 9 for FillSuperclasses to take it whole.
constexpr uint16_t kIdentityDictionaryPrecedence[] = {325, 258, 326, 20, 81, 65, 486, 42, 1};
constexpr uint8_t kDictionaryFields[] = {kStrongObjectWord};
// The keys are the dictionary's own elements, as in a set, and the values lie in the list at 0,
// each at its key's index. All the entries that add or drop have to treat both lists alike, which
// is why Include and Clear are replaced. SafeGet and GetFromDictionary use the same routine, slot
// 2, so the two calls give the same answer.
constexpr SystemMethod kDictionaryOperations[] = {
    {0x352, N, DictionaryCode(0)},   // AddToDictionary
    {0x438, N, DictionaryCode(1)},   // Include
    {0x89a, N, DictionaryCode(2)},   // SafeGet
    {0x89b, N, DictionaryCode(3)},   // KeyAndValueAt
    {0x89c, N, DictionaryCode(4)},   // EachKeyAndValue
    {0x8c2, N, DictionaryCode(5)},   // SafeDrop
    {0xa90, N, DictionaryCode(2)},   // GetFromDictionary
    {0x1037, N, DictionaryCode(6)},  // MakeValid
    {0x103b, N, DictionaryCode(7)},  // Clear
};
// Replacing FindAfter is enough to change how keys are matched: the Collection routine that
// Dictionary inherits no longer applies, and searches compare by identity.
constexpr SystemMethod kIdentityDictionaryOperations[] = {
    {0x1017, N, DictionaryCode(8)},  // FindAfter
};
// The keys list at 0 and the values list at 4. Here both are fields, whereas a Dictionary holds
// the keys as its own elements.
constexpr uint8_t kSimpleObjectDictionaryFields[] = {kStrongObjectWord, kStrongObjectWord};
// Not a Dictionary in spite of the name: its precedence list has Object alone. It answers
// AddToDictionary and GetFromDictionary under the same numbers, though, so callers that stay with
// those two can use either. As it owns two lists, it needs Init to make them and Finalize to let
// them go.
constexpr SystemMethod kSimpleObjectDictionaryOperations[] = {
    {0x352, N, DictionaryCode(10)},   // AddToDictionary
    {0xa90, N, DictionaryCode(11)},   // GetFromDictionary
    {0xa91, N, DictionaryCode(12)},   // RemoveFromDictionary
    {0xed9, N, DictionaryCode(13)},   // CleanUpDictionary
    {0x1037, N, DictionaryCode(14)},  // MakeValid
    {0x10dc, N, DictionaryCode(15)},  // Finalize
    {0x10de, N, DictionaryCode(16)},  // Init
};

// SharedBuffer (222), a Buffer whose extra data is a ring: its two
// semaphores, the waiting flags, the end of transfer, head and tail.
constexpr uint16_t kSharedBufferPrecedence[] = {35, 1};
// The two semaphores at 0 and 4, integer words from 8 on, the end of transfer at 16, then head and
// tail at 20 and 24.
constexpr uint8_t kSharedBufferFields[] = {kStrongObjectWord, kStrongObjectWord, kIntegerWord, kIntegerWord,
                                           kIntegerWord,      kIntegerWord,      kIntegerWord};
// Read and Write have the numbers that MemoryStream uses, 0x272 and 0x273. EndOfTransfer is read
// directly at 16 but set by a routine, since readers may be waiting for data that will not come
// and have to be woken. ReleaseAndFail (0x48e) does the same for a failure. In a ring the data may
// wrap past the end of the extra part, so count it with ByteCount and not as tail minus head.
constexpr SystemMethod kSharedBufferOperations[] = {
    {0x272, N, SharedBufferCode(0)},   // Read
    {0x273, N, SharedBufferCode(1)},   // Write
    {0x35d, N, SharedBufferCode(2)},   // ByteCount
    {0x48e, N, SharedBufferCode(3)},   // ReleaseAndFail
    {0x55e, 2 * kAutoWord, 16},        // EndOfTransfer
    {0x55f, N, SharedBufferCode(4)},   // SetEndOfTransfer
    {0x10de, N, SharedBufferCode(5)},  // Init
};

// Cache (1104): RenumberingSensitive with HasReinitialize; lgSlotCount,
// the entry count and the access semaphore.
constexpr uint16_t kCachePrecedence[] = {772, 83, 1};
// lgSlotCount at 0, the entry count at 4 and the access semaphore at 8; the slots are extra data.
constexpr uint8_t kCacheFields[] = {kIntegerWord, kIntegerWord, kStrongObjectWord};
// GetCacheEntry and NewCacheEntry hand out an entry that the user gives back with
// ReleaseCacheEntry; until then it is in use and must not be purged. Entries are found by key, so
// FinishRenumbering (0x1061) has to deal with keys that renumbering changed. FlushByKey drops all
// entries of a key, FlushByKeyAndSubkey a narrower choice.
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
// The slots of a new cache are part of its extra data, so their room has to be counted in the
// initial size, in place of Object's answer.
constexpr SystemMethod kCacheClassOperations[] = {
    {0x15, N, CacheCode(10)},  // InitialExtraSize
};

// Condition (454): operation, target, text, flags byte.
constexpr uint8_t kConditionFields[] = {kIntegerWord, kStrongObjectWord, kStrongObjectWord, kIntegerWord};
// The operation lies at 0 and the flags at 12, neither with an accessor here; the target is read
// and set at 4 and the text at 8. ConditionPasses is the one routine, and both setters only store,
// so a condition is evaluated anew at each call.
constexpr SystemMethod kConditionOperations[] = {
    {0x198, 2 * kAutoObjectReference, 8},       // the text
    {0x199, 2 * kAutoObjectReference + 1, 8},   // its setter
    {0x751, N, ConditionCode(0)},               // ConditionPasses
    {0x1024, 2 * kAutoObjectReference, 4},      // Target
    {0x1025, 2 * kAutoObjectReference + 1, 4},  // SetTarget
};

// IndexedCollection (355), a Dictionary: its values, the CRC list, the
// indexed attribute.
constexpr uint16_t kIndexedCollectionPrecedence[] = {325, 258, 326, 20, 81, 65, 486, 42, 1};
// Dictionary's values list comes first at 0, so the CRC list lies at 4 and the indexed attribute
// at 8.
constexpr uint8_t kIndexedCollectionFields[] = {kStrongObjectWord, kIntegerWord};
// The CRC list is a third list beside keys and values, so adding, including, excluding, dropping
// and clearing are all replaced to keep the three in step. Search (0x1015) is replaced to make use
// of it: objects with different CRCs cannot be equal, while equal CRCs still call for a
// comparison. SetIndexedAttribute only stores the number at 8 and recomputes nothing for members
// already there.
constexpr SystemMethod kIndexedCollectionOperations[] = {
    {0x352, N, IndexedCollectionCode(0)},   // AddToDictionary
    {0x437, N, IndexedCollectionCode(1)},   // Exclude
    {0x438, N, IndexedCollectionCode(2)},   // Include
    {0x8c0, 2 * kAutoWord, 8},              // IndexedAttribute
    {0x8c1, 2 * kAutoWord + 1, 8},          // SetIndexedAttribute
    {0x8c2, N, IndexedCollectionCode(3)},   // SafeDrop
    {0x1015, N, IndexedCollectionCode(4)},  // Search
    {0x1037, N, IndexedCollectionCode(5)},  // MakeValid
    {0x103b, N, IndexedCollectionCode(6)},  // Clear
    {0x10dc, N, IndexedCollectionCode(7)},  // Finalize
    {0x10de, N, IndexedCollectionCode(8)},  // Init
};

// The test automation: Quality (198) with its lastFrontWindow, and the
// monkey (226), a WantsPowerEvents (592) with the mixins HasReinitialize
// (83) and Actor, whose fields follow Actor's.
constexpr uint16_t kQualityPrecedence[] = {1};
constexpr uint8_t kQualityFields[] = {kStrongObjectWord};
// Both accessors use the generated offset of the one field; Quality does all its work in
// intrinsics.
constexpr SystemMethod kQualityOperations[] = {
    {operation_LastFrontWindow.Value(), 2 * kAutoObjectReference, _Quality_lastFrontWindow_fixedOffset_},
    {operation_SetLastFrontWindow.Value(), 2 * kAutoObjectReference + 1, _Quality_lastFrontWindow_fixedOffset_},
};
// The code words come from the test tools' own group. These entries stand in the intrinsic table
// whether or not a Quality object exists.
constexpr SystemMethod kQualityIntrinsics[] = {
    {intrinsic_GetFrontWindow.Value(), N, test_tool_codes::kGetFrontWindow},
    {intrinsic_HideInfoWindows.Value(), N, test_tool_codes::kHideInfoWindows},
    {intrinsic_QueryObject.Value(), N, test_tool_codes::kQueryObject},
};
// InputEditStamp (32), a Stamp (38) that stays where it is put.
constexpr uint16_t kInputEditStampPrecedence[] = {38, 1};
// Both questions, whether the stamp can be swallowed and whether it can change containers, go to
// one routine that answers false, which is what keeps the stamp in its place. The other answers
// are Stamp's (38).
constexpr SystemMethod kInputEditStampOperations[] = {
    {0x418, N, test_tool_codes::kInputEditStampAnswersFalse},   // CanBeSwallowed
    {0x1035, N, test_tool_codes::kInputEditStampAnswersFalse},  // CanChangeContainers
};
constexpr uint16_t kMonkeyPrecedence[] = {592, 83, 3, 1};
// Three integers behind Actor's thirteen words, at 52, 56 and 60; the two other bases have no
// fields.
constexpr uint8_t kMonkeyFields[] = {kIntegerWord, kIntegerWord, kIntegerWord};
// Main is the actor's work. PoweringDown (0xa6a) is answered as WantsPowerEvents asks, so the
// monkey hears of a shutdown in time; PoweringUp is left out.
constexpr SystemMethod kMonkeyOperations[] = {
    {0x3e4, N, test_tool_codes::kMonkeyMain},
    {0xa6a, N, test_tool_codes::kMonkeyPoweringDown},
    {0x10de, N, test_tool_codes::kMonkeyInit},
};
// ResetClass (0x17), as for the user actor: what the class remembers of a running monkey is
// cleared at a reset.
constexpr SystemMethod kMonkeyClassOperations[] = {
    {0x17, N, test_tool_codes::kMonkeyResetClass},
};
// CreateMonkey is an intrinsic because there is no monkey yet to send it to.
constexpr SystemMethod kMonkeyIntrinsics[] = {
    {0x52, N, test_tool_codes::kCreateMonkey},
    {0x3a9, N, test_tool_codes::kCountSubviews},
};
// The serial watcher (406): the monkey's bases; touchSemaphore and the
// powerDownMode word follow Actor's fields.
constexpr uint8_t kSerialWatcherFields[] = {kStrongObjectWord, kIntegerWord};
// The same three operations as the monkey's, with routines of its own. The row shares
// kMonkeyPrecedence, so a change of the monkey's bases changes the watcher's too.
constexpr SystemMethod kSerialWatcherOperations[] = {
    {0x3e4, N, test_tool_codes::kSerialWatcherMain},
    {0xa6a, N, test_tool_codes::kSerialWatcherPoweringDown},
    {0x10de, N, test_tool_codes::kSerialWatcherInit},
};
constexpr SystemMethod kSerialWatcherClassOperations[] = {
    {0x17, N, test_tool_codes::kSerialWatcherResetClass},
};
constexpr SystemMethod kSerialWatcherIntrinsics[] = {
    {0x3c, N, test_tool_codes::kCreateSerialWatcher},
};

// The class whose instances the rows' class objects are. All the rows use it, since
// InitSystemClassObject initializes a class object with ClassWithInstances_Init.
constexpr ClassNumber kCWI = ClassWithInstances_;

// The columns are number, name, precedence list, extra interfaces, field formats, operations,
// class operations, intrinsics and the class of the class object. An empty pair of braces is an
// empty span, which the loops below pass over. The rows are not in order of their numbers
// (Dictionary, 325, stands after PlatformSpecification, 1415), and a class may stand before its
// superclasses, so code that creates classes in dependency order cannot rely on the order here.
const SystemClass kSystemClasses[] = {
    {Object_, "Object", {}, {}, {}, kObjectOperations, kObjectClassOperations, kObjectIntrinsics, kCWI},
    {ClassNumber(3), "Actor", kActorPrecedence, {}, kActorFields, kActorOperations, kActorClassOperations,
     kActorIntrinsics, kCWI},
    {ClassNumber(4), "Utilities", kUtilitiesPrecedence, {}, {}, {}, {}, kUtilitiesIntrinsics, kCWI},
    {Scheduler_, "Scheduler", kSchedulerPrecedence, {}, kSchedulerFields, kSchedulerOperations,
     kSchedulerClassOperations, kSchedulerIntrinsics, kCWI},
    {ClassNumber(6), "Semaphore", kSemaphorePrecedence, {}, kSemaphoreFields, kSemaphoreOperations, {},
     kSemaphoreIntrinsics, kCWI},
    {ClassNumber(17), "ClusterList", kClusterListPrecedence, {}, {}, kClusterListOperations, {}, {}, kCWI},
    {ObjectList_, "ObjectList", kObjectListPrecedence, {}, {}, kObjectListOperations, {}, kObjectListIntrinsics, kCWI},
    {Buffer_, "Buffer", kBufferPrecedence, {}, {}, kBufferOperations, kBufferClassOperations, {}, kCWI},
    {HasCount_, "HasCount", kHasCountPrecedence, {}, {}, kHasCountOperations, {}, {}, kCWI},
    {JournalStamp_, "JournalStamp", kJournalStampPrecedence, {}, kJournalStampFields, kJournalStampOperations, {},
     {}, kCWI},
    {ClassNumber(65), "HasIterator", kHasIteratorPrecedence, {}, {}, kHasIteratorOperations, {}, {}, kCWI},
    {ClassNumber(81), "HasIndexing", kHasIndexingPrecedence, {}, {}, kHasIndexingOperations, {}, {}, kCWI},
    {ClassNumber(84), "SortedInputList", kSortedInputListPrecedence, {}, {}, kSortedInputListOperations, {}, {},
     kCWI},
    {RecordedInput_, "RecordedInput", kRecordedInputPrecedence, {}, kRecordedInputFields, kRecordedInputOperations,
     {}, {}, kCWI},
    {DataList_, "DataList", kFixedListSubclassPrecedence, {}, kDataListFields, kDataListOperations, {}, {},
     kCWI},
    {ClassNumber(143), "SortedList", kSortedListPrecedence, {}, {}, kSortedListOperations, {}, {}, kCWI},
    {ClassNumber(159), "InputQueueMonitor", kInputQueueMonitorPrecedence, {}, kInputQueueMonitorFields,
     kInputQueueMonitorOperations, {}, {}, kCWI},
    {ClassNumber(167), "Exceptions", kExceptionsPrecedence, {}, {}, {}, {}, kExceptionsIntrinsics, kCWI},
    {Input_, "Input", kInputPrecedence, {}, kInputFields, kInputOperations, {}, {}, kCWI},
    {InputServer_, "InputServer", kInputServerPrecedence, {}, {}, kInputServerOperations, {}, {}, kCWI},
    {TouchInput_, "TouchInput", kTouchInputPrecedence, {}, kTouchInputFields, kTouchInputOperations,
     kTouchInputClassOperations, kTouchInputIntrinsics, kCWI},
    {KeyInput_, "KeyInput", kKeyInputPrecedence, {}, kKeyInputFields, kKeyInputOperations, {},
     kKeyInputIntrinsics, kCWI},
    {ClassNumber(246), "PlaybackJournal", kPlaybackJournalPrecedence, {}, kPlaybackJournalFields,
     kPlaybackJournalOperations, {}, {}, kCWI},
    {ClassNumber(258), "Set", kSetPrecedence, {}, {}, kSetOperations, {}, {}, kCWI},
    {ChooseableTool_, "ChooseableTool", kStandInPrecedence, {}, {}, {}, {}, kChooseableToolIntrinsics, kCWI},
    {Scene_, "Scene", kStandInPrecedence, {}, {}, kSceneOperations, {}, {}, kCWI},
    {ClassNumber(293), "AlphabeticalList", kAlphabeticalListPrecedence, {}, {}, kAlphabeticalListOperations, {},
     kAlphabeticalListIntrinsics, kCWI},
    {ClassNumber(294), "ScriptedMethod", kScriptedMethodPrecedence, {}, kScriptedMethodFields, {}, {},
     kScriptedMethodIntrinsics, kCWI},
    {ClassNumber(302), "HasSortKeys", kHasSortKeysPrecedence, {}, {}, kHasSortKeysOperations, {}, {}, kCWI},
    {InputQueue_, "InputQueue", kInputQueuePrecedence, {}, kInputQueueFields, kInputQueueOperations, {},
     kInputQueueIntrinsics, kCWI},
    {Announcement_, "Announcement", kAnnouncementPrecedence, {}, {}, kAnnouncementOperations, {}, {}, kCWI},
    {ClassNumber(326), "Collection", kCollectionPrecedence, {}, {}, kCollectionOperations, {}, {}, kCWI},
    {AcceptsTyping_, "AcceptsTyping", kAcceptsTypingPrecedence, {}, {}, kAcceptsTypingOperations, {}, kAcceptsTypingIntrinsics, kCWI},
    {ScriptClass_, "ScriptClass", kScriptClassPrecedence, {}, {}, kScriptClassOperations, {}, {}, kCWI},
    {HashTable_, "HashTable", kHashTablePrecedence, {}, kHashTableFields, kHashTableOperations, {}, {}, kCWI},
    {ClassNumber(391), "ClassOperationNumberList", kFixedListSubclassPrecedence, {}, {},
     kClassOperationNumberListOperations, {}, {}, kCWI},
    {ClassNumber(427), "MemoryStream", kMemoryStreamPrecedence, {}, kMemoryStreamFields, kMemoryStreamOperations, {},
     {}, kCWI},
    {DenseObjectList_, "DenseObjectList", kDenseObjectListPrecedence, {}, {}, kDenseListOperations, {}, {}, kCWI},
    {ClassNumber(431), "FailsafeSemaphore", kSemaphoreSubclassPrecedence, {}, kSemaphoreSubclassFields,
     kFailsafeSemaphoreOperations, kFailsafeSemaphoreClassOperations, {}, kCWI},
    {ClassNumber(447), "ConcatenatedList", kConcatenatedListPrecedence, {}, kConcatenatedListFields,
     kConcatenatedListOperations, {}, {}, kCWI},
    {FixedList_, "FixedList", kFixedListPrecedence, {}, {}, kFixedListOperations, {}, {}, kCWI},
    {ClassNumber(513), "TimeoutSemaphore", kSemaphoreSubclassPrecedence, {}, kSemaphoreSubclassFields,
     kTimeoutSemaphoreOperations, {}, {}, kCWI},
    {ClassNumber(538), "InfiniteList", kInfiniteListPrecedence, {}, {}, kInfiniteListOperations, {}, {}, kCWI},
    {ConstrainedTouchTool_, "ConstrainedTouchTool", kConstrainedTouchToolPrecedence, {}, {}, kConstrainedTouchToolOperations,
     {}, {}, kCWI},
    {ClassNumber(577), "ClassNumberKeyObjectValueHashTable", kKeyedByRenumberablesPrecedence, {}, kSideListFields,
     kClassNumberKeyObjectValueHashTableOperations, {}, {}, kCWI},
    {OutOfMemoryException_, "OutOfMemoryException", kOutOfMemoryExceptionPrecedence, {}, kOutOfMemoryExceptionFields,
     kOutOfMemoryExceptionOperations, {}, {}, kCWI},
    {ClassNumber(645), "NumericalList", kNumericalListPrecedence, {}, kNumericalListFields, kNumericalListOperations, {},
     {}, kCWI},
    {IntegerList_, "IntegerList", kFixedListSubclassPrecedence, {}, {}, kIntegerListOperations, {}, {}, kCWI},
    {ClassNumber(694), "IntrinsicNumberList", kFixedListSubclassPrecedence, {}, {}, kIntrinsicNumberListOperations, {},
     {}, kCWI},
    {ClassNumber(696), "ClassNumberList", kFixedListSubclassPrecedence, {}, {}, kClassNumberListOperations, {}, {},
     kCWI},
    {ClassNumber(711), "OperationNumberList", kFixedListSubclassPrecedence, {}, {}, kOperationNumberListOperations, {},
     {}, kCWI},
    {ClassNumber(740), "ConstantPool", kConstantPoolPrecedence, {}, kConstantPoolFields, kConstantPoolOperations, {},
     {}, kCWI},
    {ClassNumber(745), "ObjectKeyHashTable", kKeyedByRenumberablesPrecedence, {}, {}, kObjectKeyHashTableOperations, {},
     {}, kCWI},
    {ObjectValueHashTable_, "ObjectValueHashTable", kObjectValueHashTablePrecedence, {}, {},
     kObjectValueHashTableOperations, {}, {}, kCWI},
    {RenumberableHashTable_, "RenumberableHashTable", kRenumberableHashTablePrecedence, {}, kSideListFields,
     kRenumberableHashTableOperations, {}, {}, kCWI},
    {ClassNumber(769), "ByteList", kFixedListSubclassPrecedence, {}, {}, kByteListOperations, {}, {}, kCWI},
    {ClassNumber(771), "Flattener", kFlattenerPrecedence, {}, kFlattenerFields, kFlattenerOperations,
     kFlattenerClassOperations, {}, kCWI},
    {ClassNumber(772), "RenumberingSensitive", kRenumberingSensitivePrecedence, {}, {}, kRenumberingSensitiveOperations,
     {}, {}, kCWI},
    {ClassNumber(790), "Cachable", kCachablePrecedence, {}, kCachableFields, kCachableOperations, {}, {}, kCWI},
    {ShortIntegerList_, "ShortIntegerList", kFixedListSubclassPrecedence, {}, {}, kShortIntegerListOperations, {}, {},
     kCWI},
    {ClassNumber(804), "DenseClassNumberList", kDenseClassNumberListPrecedence, {}, {}, kDenseListOperations, {}, {},
     kCWI},
    {ClassNumber(807), "RenumberableKeyHashTable", kRenumberableKeyHashTablePrecedence, {}, {},
     kRenumberableKeyHashTableOperations, {}, {}, kCWI},
    {ClassNumber(1101), "ClassList", kListPrecedence, {}, {}, kClassListOperations, {}, {}, kCWI},
    {ClassNumber(1108), "DirectDispatchList", kListPrecedence, {}, {}, kDirectDispatchListOperations, {}, {}, kCWI},
    {ClassNumber(1112), "ProtectionServer", kProtectionServerPrecedence, {}, kProtectionServerFields,
     kProtectionServerOperations, {}, kProtectionServerIntrinsics, kCWI},
    {ClassNumber(1116), "UserActor", kUserActorPrecedence, {}, kActorFields, kUserActorOperations,
     kUserActorClassOperations, {}, kCWI},
    // The object list of the running system's abbreviated classes (and of
    // a volume's abbreviated-class table): weak elements, written by whoever
    // makes it. The number is the system's; the name is ours.
    {ClassNumber(1127), "WeakObjectList", kClusterListPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(161), "CanPreventReboot", kCanPreventRebootPrecedence, {}, {}, kCanPreventRebootOperations, {},
     kCanPreventRebootIntrinsics, kCWI},
    {ClassNumber(1138), "InstallationQueue", kInstallationQueuePrecedence, {}, kInstallationQueueFields,
     kInstallationQueueOperations, {}, {}, kCWI},
    {ClassNumber(781), "IndexicalInstaller", kIndexicalInstallerPrecedence, {}, kIndexicalInstallerFields,
     kIndexicalInstallerOperations, {}, {}, kCWI},
    {ClassNumber(777), "CanInstallSelf", kCanInstallSelfPrecedence, {}, {}, kCanInstallSelfOperations, {}, {}, kCWI},
    {ClassNumber(782), "InstallSpecifier", kInstallSpecifierPrecedence, {}, kInstallSpecifierFields,
     kInstallSpecifierOperations, {}, {}, kCWI},
    {ClassNumber(1141), "Power", kPowerPrecedence, {}, {}, {}, {}, kPowerIntrinsics, kCWI},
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
    {ClassNumber(1310), "TracksMemoryManagerMoves", kTracksMovesPrecedence, {}, {}, kTracksMovesOperations, {}, {},
     kCWI},
    {AutoPurgeable_, "AutoPurgeable", kAutoPurgeablePrecedence, {}, {}, kAutoPurgeableOperations, {}, {}, kCWI},
    {ClassNumber(717), "CanAccessWhileMoving", kCanAccessWhileMovingPrecedence, {}, {},
     kCanAccessWhileMovingOperations, kCanAccessWhileMovingClassOperations, kCanAccessWhileMovingIntrinsics, kCWI},
    {UnlinkedClassWithInstances_, "UnlinkedClassWithInstances", kUnlinkedClassWithInstancesPrecedence, {},
     kUnlinkedClassWithInstancesFields, kUnlinkedClassWithInstancesOperations, {}, {}, kCWI},
    {UnlinkedScriptClass_, "UnlinkedScriptClass", kUnlinkedScriptClassPrecedence, {}, {}, {}, {}, {}, kCWI},
    {UnlinkedClassWithMethods_, "UnlinkedClassWithMethods", kUnlinkedClassWithMethodsPrecedence, {},
     kUnlinkedClassWithMethodsFields, kUnlinkedClassWithMethodsOperations, {}, {}, kCWI},
    {PackageCluster_, "PackageCluster", kPackageClusterPrecedence, {}, kPackageClusterFields,
     kPackageClusterOperations, {}, kPackageClusterIntrinsics, kCWI},
    {CodePackageCluster_, "CodePackageCluster", kCodePackageClusterPrecedence, {}, kCodePackageClusterFields,
     kCodePackageClusterOperations, {}, {},
     kCWI},
    {PersistentCluster_, "PersistentCluster", kPersistentClusterPrecedence, {}, kPersistentClusterFields,
     kPersistentClusterOperations, {}, {},
     kCWI},
    {PackageExportTable_, "PackageExportTable", kPackageExportTablePrecedence, {}, {}, kPackageExportTableOperations, {},
     {}, kCWI},
    {CliqueNameTable_, "CliqueNameTable", kCliqueNameTablePrecedence, {}, kCliqueNameTableFields,
     kCliqueNameTableOperations, {}, {}, kCWI},
    {CliqueTable_, "CliqueTable", kCliqueTablePrecedence, {}, kCliqueTableFields, kCliqueTableOperations, {},
     kCliqueTableIntrinsics, kCWI},
    {PrivateHandlesGenerationsItself_, "PrivateHandlesGenerationsItself", kPrivateHandlesGenerationsItselfPrecedence, {}, {},
     kPrivateHandlesGenerationsItselfOperations, {}, {}, kCWI},
    {AbbreviatedClass_, "AbbreviatedClass", kAbbreviatedClassPrecedence, {}, {}, kAbbreviatedClassOperations,
     kAbbreviatedClassClassOperations, {}, kCWI},
    {ObjectNameDictionary_, "ObjectNameDictionary", kObjectNameDictionaryPrecedence, {}, kObjectNameDictionaryFields, {}, {},
     {}, kCWI},
    {ClassNumber(1325), "TextHeapWithoutGenerations", kGenerationsTextHeapPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(1326), "GenerationsBuffer", kGenerationsBufferPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(1327), "GenerationsObjectList", kGenerationsObjectListPrecedence, {}, {}, {}, {}, {}, kCWI},
    {StorageVolumeCluster_, "StorageVolumeCluster", kStorageVolumeClusterPrecedence, {}, {},
     kStorageVolumeClusterOperations, {}, {}, kCWI},
    {ClassNumber(1329), "VolumeImportTable", kVolumeImportTablePrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(1330), "RAMVolumeImportTable", kConcreteVolumeImportTablePrecedence, {}, {},
     kRAMVolumeImportTableOperations, {}, {}, kCWI},
    {ShadowTable_, "ShadowTable", kShadowTablePrecedence, {}, kShadowTableFields, kShadowTableOperations, {}, {},
     kCWI},
    {PristineTable_, "PristineTable", kPristineTablePrecedence, {}, {}, kPristineTableOperations, {}, {}, kCWI},
    {ClassNumber(1333), "DynamicObjectNameDictionary", kDynamicObjectNameDictionaryPrecedence, {}, {},
     kDynamicObjectNameDictionaryOperations, {}, {}, kCWI},
    {ClassNumber(1334), "DynamicShadowedDictionary", kDynamicShadowedDictionaryPrecedence, {}, {},
     kDynamicShadowedDictionaryOperations, {}, {}, kCWI},
    {ClassNumber(1335), "HandlesGenerationsItself", kHandlesGenerationsItselfPrecedence, {}, {}, {}, {}, {}, kCWI},
    {SystemPackageCluster_, "SystemPackageCluster", kSystemPackageClusterPrecedence, {}, kSystemPackageClusterFields, {},
     {}, {}, kCWI},
    {ClassNumber(1341), "ClosedObjectHashTable", kClosedObjectHashTablePrecedence, {}, kClosedObjectHashTableFields,
     kClosedObjectHashTableOperations, {}, {}, kCWI},
    {ClassNumber(1342), "ClosedShadowedHashTable", kClosedShadowedHashTablePrecedence, {}, {},
     kClosedShadowedHashTableOperations, {}, {}, kCWI},
    {ClassNumber(1343), "DynamicInterchangeTable", kDynamicInterchangeTablePrecedence, {},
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
    {ClassNumber(14), "Timer", kTimerPrecedence, {}, {}, kTimerOperations, kTimerClassOperations, kTimerIntrinsics,
     kCWI},
    {System_, "System", kSystemPrecedence, {}, {}, kSystemOperations, kSystemClassOperations, kSystemIntrinsics,
     kCWI},
    {HasDate_, "HasDate", kHasDatePrecedence, {}, kHasDateFields, kHasDateOperations, {}, {}, kCWI},
    {SoftwarePackageContents_, "SoftwarePackageContents", kSoftwarePackageContentsPrecedence, {}, kSoftwarePackageContentsFields,
     kSoftwarePackageContentsOperations, {}, {}, kCWI},
    {PackageContents_, "PackageContents", kPackageContentsPrecedence, {}, kPackageContentsFields,
     kPackageContentsOperations, {}, {}, kCWI},
    {ClassNumber(541), "DataPackageContents", kDataPackageContentsPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(1132), "BackupPackageContents", kBackupPackageContentsPrecedence, {}, kBackupPackageContentsFields, {},
     {}, {}, kCWI},
    {HasReinitialize_, "HasReinitialize", kHasReinitializePrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(91), "StorageCard", kStorageCardPrecedence, {}, kStorageCardFields, kStorageCardOperations, {}, {},
     kCWI},
    {ClassNumber(483), "CardSlot", kCardSlotPrecedence, {}, kCardSlotFields, kCardSlotOperations, {}, {}, kCWI},
    {kCardSlotSimulatedClass, "CardSlotSimulated", kCardSlotSimulatedPrecedence, {}, {}, kCardSlotSimulatedOperations,
     {}, {}, kCWI},
    {Host_, "Host", kHostPrecedence, {}, {}, kHostOperations, {}, {}, kCWI},
    {WindowsHost_, "WindowsHost", kWindowsHostPrecedence, {}, {}, kWindowsHostOperations, {}, {}, kCWI},
    {ClassNumber(445), "StoreroomShelf", kStoreroomShelfPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(592), "WantsPowerEvents", kWantsPowerEventsPrecedence, {}, {}, {}, {}, {}, kCWI},
    {MemoryDevice_, "MemoryDevice", kMemoryDevicePrecedence, {}, kMemoryDeviceFields, kMemoryDeviceOperations, {},
     {}, kCWI},
    {ClassNumber(1143), "RTCRolloverWatcher", kRTCRolloverWatcherPrecedence, {}, {}, kRTCRolloverWatcherOperations,
     kRTCRolloverWatcherClassOperations, {}, kCWI},
    {ClassNumber(1352), "ROMVolumeImportTable", kConcreteVolumeImportTablePrecedence, {}, {},
     kROMVolumeImportTableOperations, {}, {}, kCWI},
    {SystemLocale_, "SystemLocale", kSystemLocalePrecedence, {}, kSystemLocaleFields, kSystemLocaleOperations, {},
     {}, kCWI},  // provisional number
    {ClassNumber(1414), "BuildNumber", kCompatibilityClassPrecedence, {}, {}, {}, {}, kBuildNumberIntrinsics, kCWI},
    {ClassNumber(1415), "PlatformSpecification", kCompatibilityClassPrecedence, {}, {}, {}, {},
     kPlatformSpecificationIntrinsics, kCWI},
    {ClassNumber(325), "Dictionary", kDictionaryPrecedence, {}, kDictionaryFields, kDictionaryOperations, {}, {}, kCWI},
    {ClassNumber(471), "IdentityDictionary", kIdentityDictionaryPrecedence, {}, {}, kIdentityDictionaryOperations, {},
     {}, kCWI},
    {ClassNumber(327), "SimpleObjectDictionary", kNumeralsPrecedence, {}, kSimpleObjectDictionaryFields,
     kSimpleObjectDictionaryOperations, {}, {}, kCWI},
    {ClassNumber(222), "SharedBuffer", kSharedBufferPrecedence, {}, kSharedBufferFields, kSharedBufferOperations, {},
     {}, kCWI},
    {ClassNumber(1104), "Cache", kCachePrecedence, {}, kCacheFields, kCacheOperations, kCacheClassOperations, {}, kCWI},
    {ClassNumber(32), "InputEditStamp", kInputEditStampPrecedence, {}, {}, kInputEditStampOperations, {}, {}, kCWI},
    {Quality_, "Quality", kQualityPrecedence, {}, kQualityFields, kQualityOperations, {}, kQualityIntrinsics,
     kCWI},
    {ClassNumber(226), "Monkey", kMonkeyPrecedence, {}, kMonkeyFields, kMonkeyOperations, kMonkeyClassOperations,
     kMonkeyIntrinsics, kCWI},
    {ClassNumber(406), "SerialWatcher", kMonkeyPrecedence, {}, kSerialWatcherFields, kSerialWatcherOperations,
     kSerialWatcherClassOperations, kSerialWatcherIntrinsics, kCWI},
    {ClassNumber(454), "Condition", kNumeralsPrecedence, {}, kConditionFields, kConditionOperations, {}, {}, kCWI},
    {ClassNumber(355), "IndexedCollection", kIndexedCollectionPrecedence, {}, kIndexedCollectionFields,
     kIndexedCollectionOperations, {}, {}, kCWI},
    {ClassNumber(177), "Math", kNumeralsPrecedence, {}, {}, {}, {}, kMathIntrinsics, kCWI},
    {ClassNumber(1213), "FloatingPoint", kNumeralsPrecedence, {}, {}, {}, kFloatingPointClassOperations, kFloatingPointIntrinsics, kCWI},
    {ClassNumber(426), "Currency", kNumeralsPrecedence, {}, kCurrencyFields, kCurrencyOperations, {}, {}, kCWI},
    {ClassNumber(660), "NumberFormatter", kNumeralsPrecedence, {}, kNumberFormatterFields,
     kNumberFormatterOperations, {}, {}, kCWI},
    {ClassNumber(668), "SystemNumberFormatter", kSystemNumberFormatterPrecedence, {}, kSystemNumberFormatterFields,
     kSystemNumberFormatterOperations, {}, kSystemNumberFormatterIntrinsics, kCWI},
};

// Copies at most maxSuperclasses numbers and drops the rest without notice. A longer precedence
// list would lose its tail, and with it Object, which stands last. ObjectList's list gives
// numClasses 5, with classes[0] = 81 and classes[4] = 1. The entries beyond numClasses are not
// touched.
void FillSuperclasses(SuperclassList& list, std::span<const uint16_t> numbers) {
  // The minimum is taken in size_t before the conversion, so the count is already within the limit
  // when it is narrowed to 32 bits. An empty list, as Object has, gives 0.
  list.numClasses = uint32_t(std::min<size_t>(numbers.size(), maxSuperclasses));
  for (uint32_t i = 0; i < list.numClasses; ++i) list.classes[i] = ClassNumber(numbers[i]);
}

// The same for methods, each converted by Entry into the form of a transfer list. Here the limit
// is maxTransferMethods, and a method beyond it would simply be absent from the class object;
// Object's operation table, with 66 entries, is one that the limit has to hold.
void FillMethods(MethodList& list, std::span<const SystemMethod> methods) {
  // numMethods is both the loop's bound and the length that the class initializer goes by, so it
  // is set before the entries are filled in.
  list.numMethods = uint32_t(std::min<size_t>(methods.size(), maxTransferMethods));
  for (uint32_t i = 0; i < list.numMethods; ++i) list.methods[i] = methods[i].Entry();
}

}  // namespace

// The span refers to a table of static lifetime, so it and the spans inside its rows can be kept.
std::span<const SystemClass> SystemClasses() { return kSystemClasses; }

// A linear search, as the rows are not sorted. The first row with the number wins, so a second row
// under the same number would never be found here, although EnterSystemIntrinsics would still
// enter its intrinsics.
const SystemClass* FindSystemClass(ClassNumber number) {
  for (const SystemClass& row : kSystemClasses)
    if (row.number == number) return &row;
  // A number with no row is an ordinary outcome, as for class 38 (Stamp), which a precedence list
  // names without a row; callers have to test for null.
  return nullptr;
}

// Goes through all the intrinsics of all rows, since neither the rows nor the subjects are in
// number order. An intrinsic table whose Count is at least this answer takes every nonzero entry
// in EnterSystemIntrinsics.
uint32_t HighestSystemIntrinsic() {
  // Starting at 0 makes 0 the answer for tables without intrinsics; 0 itself is no number that
  // EnterSystemIntrinsics would enter.
  uint32_t highest = 0;
  for (const SystemClass& row : kSystemClasses)
    for (const SystemMethod& method : row.intrinsics) highest = std::max(highest, method.number);
  return highest;
}

// Hands the row's superclasses and methods to the initializer of a class object that already
// exists. Name, field formats and intrinsics are not passed on here; the intrinsics go through
// EnterSystemIntrinsics. One call is needed for each row.
void InitSystemClassObject(RAMReference classObject, const SystemClass& row) {
  // The four transfer lists have room for the largest class and are made on the heap, so they take
  // no space on the caller's stack. make_unique sets them to zero first, and they are freed on
  // return, when the initializer must be done with them.
  auto implementation = std::make_unique<SuperclassList>();
  auto extra = std::make_unique<SuperclassList>();
  auto operations = std::make_unique<MethodList>();
  auto classOperations = std::make_unique<MethodList>();
  FillSuperclasses(*implementation, row.precedence);
  FillSuperclasses(*extra, row.extraInterfaces);
  FillMethods(*operations, row.operations);
  FillMethods(*classOperations, row.classOperations);
  // The order follows the parameter record: implementation superclasses, extra interfaces, object
  // methods, a null, class methods, a null. The two method lists have the same type, so exchanging
  // them would compile and turn class operations into object operations.
  NewClassWithInstancesParameters parameters{implementation.get(), extra.get(), operations.get(), nullptr,
                                             classOperations.get(), nullptr};
  ClassWithInstances_Init(classObject, parameters);
}

// Writes the code word of each intrinsic in the rows into the intrinsic table. The table has to
// exist with its final size, as it is not enlarged here. Entries are overwritten without a look at
// what they held, so a second call gives the same result, but a routine installed over a system
// intrinsic in the meantime would be lost.
void EnterSystemIntrinsics() {
  IntrinsicTable table = IntrinsicList();
  // Read once before the loops, as entering a vector does not change the size of the table.
  uint32_t count = table.Count();
  for (const SystemClass& row : kSystemClasses) {
    for (const SystemMethod& method : row.intrinsics) {
      // Valid numbers run from 1 to count inclusive: 0 names no intrinsic, and a number above
      // count would be written past the table's end. Such entries are passed over silently, so
      // with a count of 0x4bb the entry for 0x4bc would not be made.
      if (method.number == 0 || method.number > count) continue;
      // The member code is used without a look at the kind, so intrinsics have to be entered with
      // kind N; an automatic accessor's field offset would be taken for a code word here. The
      // second half of the vector is derived from the same code word, and the two have to match.
      table.SetEntry(method.number, TransitionVector{method.code, CachedRegisterForCodeMethod(method.code)});
    }
  }
}
