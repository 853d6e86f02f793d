// Code words of the routines that Underpinnings/ObjectFramework enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
inline constexpr CodeWord kObject_DoNothing = SystemCode(1);  // the dispatcher's DoNothing
// 256 to 266 run without a gap, across several classes; 267 to 269 are not given out here before
// the next group starts at 270.
inline constexpr CodeWord kClassWithInstances_Init = SystemCode(256);
inline constexpr CodeWord kClassWithInstances_IsInterfaceSuperclass = SystemCode(257);
// Two routines with the same last name part, here 258 and 259, still need a number each, because
// the class is part of what the code word selects.
inline constexpr CodeWord kClassWithMethods_HasClassMethod = SystemCode(258);
inline constexpr CodeWord kClassWithFields_HasClassMethod = SystemCode(259);
inline constexpr CodeWord kClassWithMethods_IsImplementationSuperclass = SystemCode(260);
inline constexpr CodeWord kClassWithMethods_ClosestCommonAncestor = SystemCode(261);
inline constexpr CodeWord kClassList_ResetEachClass = SystemCode(262);
inline constexpr CodeWord kClassList_ResetEachSystemClass = SystemCode(263);
inline constexpr CodeWord kClassList_ReinitializeEachSystemClass = SystemCode(264);
inline constexpr CodeWord kClassList_MoveMemoryBlock = SystemCode(265);
inline constexpr CodeWord kDirectDispatchList_MoveMemoryBlock = SystemCode(266);
// The group from 270 runs without a gap to 298, so a routine added to it has only 299 before the
// 300 further down.
inline constexpr CodeWord kObject_Implements = SystemCode(270);
inline constexpr CodeWord kObject_ClassImplements = SystemCode(271);
inline constexpr CodeWord kObject_CommonAncestor = SystemCode(272);
inline constexpr CodeWord kObject_ImplementsAndClassInstalled = SystemCode(273);
inline constexpr CodeWord kObject_ClassNumberOfObjectIgnoreScript = SystemCode(274);
inline constexpr CodeWord kObject_DirectID = SystemCode(275);
inline constexpr CodeWord kObject_ClassNumberOfObject = SystemCode(276);
inline constexpr CodeWord kObject_Class = SystemCode(277);
inline constexpr CodeWord kObject_ClassFromNumber = SystemCode(278);
inline constexpr CodeWord kObject_ObjectSize = SystemCode(279);
// The plain form is 280, then four Pass forms and four Return forms, both in the order Boolean,
// Short, Integer, Object. A Return form is thus its Pass form plus 4: Short is 282 and 286.
inline constexpr CodeWord kObject_OperationByNumber = SystemCode(280);
inline constexpr CodeWord kObject_OperationByNumberPassBoolean = SystemCode(281);
inline constexpr CodeWord kObject_OperationByNumberPassShort = SystemCode(282);
inline constexpr CodeWord kObject_OperationByNumberPassInteger = SystemCode(283);
inline constexpr CodeWord kObject_OperationByNumberPassObject = SystemCode(284);
inline constexpr CodeWord kObject_OperationByNumberReturnBoolean = SystemCode(285);
inline constexpr CodeWord kObject_OperationByNumberReturnShort = SystemCode(286);
inline constexpr CodeWord kObject_OperationByNumberReturnInteger = SystemCode(287);
inline constexpr CodeWord kObject_OperationByNumberReturnObject = SystemCode(288);
// Readers and setters alternate from here, the setter one above its reader: 289 and 290, up to 295
// and 296. The types run Object, Integer, Short, Boolean, the reverse of the order used for the
// operations above, so an offset from one family does not fit the other.
inline constexpr CodeWord kObject_ObjectAttribute = SystemCode(289);
inline constexpr CodeWord kObject_SetObjectAttribute = SystemCode(290);
inline constexpr CodeWord kObject_IntegerAttribute = SystemCode(291);
inline constexpr CodeWord kObject_SetIntegerAttribute = SystemCode(292);
inline constexpr CodeWord kObject_ShortAttribute = SystemCode(293);
inline constexpr CodeWord kObject_SetShortAttribute = SystemCode(294);
inline constexpr CodeWord kObject_BooleanAttribute = SystemCode(295);
inline constexpr CodeWord kObject_SetBooleanAttribute = SystemCode(296);
// 297 and 298 close the low group; the other notice routines follow at 6600 to 6605, so this
// family is not one range and a test on number bounds would miss part of it.
inline constexpr CodeWord kObject_DoNoticeChange = SystemCode(297);
inline constexpr CodeWord kObject_NoticeChange = SystemCode(298);
inline constexpr CodeWord kObject_Notice = SystemCode(6600);
inline constexpr CodeWord kObject_Observe = SystemCode(6601);
inline constexpr CodeWord kObject_SendNotices = SystemCode(6602);
inline constexpr CodeWord kObject_SendAllNotices = SystemCode(6603);
inline constexpr CodeWord kObject_RemoveObservingEntryAt = SystemCode(6604);
inline constexpr CodeWord kObject_NotifyCleaning = SystemCode(6605);
// A single number between the group ending at 298 and the field accessors, whose computed code
// words start at 400.
inline constexpr CodeWord kRenumberingSensitive_Reinitialize = SystemCode(300);
// The object formats' intrinsics.
inline constexpr CodeWord kObject_FixedFormat = SystemCode(600);
// 600 to 603 belong together, but kObject_ObjectFormat and the two extra-list format routines have
// 1366 to 1368 further down.
inline constexpr CodeWord kObject_ExtraFormat = SystemCode(601);
inline constexpr CodeWord kObject_ExtraFormatChecked = SystemCode(602);
inline constexpr CodeWord kObject_ObjectMap = SystemCode(603);
// Identity and sizes of objects.
inline constexpr CodeWord kObject_ShallowDirectID = SystemCode(610);
// Identity and size share 610 to 618. kObject_ObjectSize is not among them, having 279, and the
// resizing routine is at 683.
inline constexpr CodeWord kObject_HasObject = SystemCode(611);
inline constexpr CodeWord kObject_IsIndexical = SystemCode(612);
inline constexpr CodeWord kObject_SetIndexical = SystemCode(613);
inline constexpr CodeWord kObject_SetIndexicalRaw = SystemCode(614);
inline constexpr CodeWord kObject_AbbreviatedClassFromNumber = SystemCode(615);
inline constexpr CodeWord kObject_FixedSizeByClassNumber = SystemCode(616);
inline constexpr CodeWord kObject_FixedSize = SystemCode(617);
inline constexpr CodeWord kObject_ExtraSize = SystemCode(618);
// The intrinsics of Exceptions.
inline constexpr CodeWord kExceptions_Try = SystemCode(620);
// 620 to 628 are taken without a gap. The memory reports also carry the Exceptions prefix but have
// their own range, so the prefix does not tell the range.
inline constexpr CodeWord kExceptions_CatchException = SystemCode(621);
inline constexpr CodeWord kExceptions_CatchByClass = SystemCode(622);
inline constexpr CodeWord kExceptions_Commit = SystemCode(623);
inline constexpr CodeWord kExceptions_Fail = SystemCode(624);
inline constexpr CodeWord kExceptions_Warn = SystemCode(625);
inline constexpr CodeWord kExceptions_RecoverFrom = SystemCode(626);
inline constexpr CodeWord kExceptions_RecoverAfter = SystemCode(627);
inline constexpr CodeWord kExceptions_SetCanFailWithoutRevert = SystemCode(628);
// The memory reports (intrinsics of Exceptions as well).
inline constexpr CodeWord kExceptions_CheckLowMemoryOften = SystemCode(7200);
// 7200 to 7209 are taken without a gap. Several names here differ in a word or two, such as 7201
// and 7202 or 7204 and 7205, and each has its own number, so a slip between neighbours still
// compiles.
inline constexpr CodeWord kExceptions_ReportLowOnMemory = SystemCode(7201);
inline constexpr CodeWord kExceptions_ReportLowOnMemoryOften = SystemCode(7202);
inline constexpr CodeWord kExceptions_ReportOutOfMemoryAndRebootIfNeeded = SystemCode(7203);
inline constexpr CodeWord kExceptions_CheckLowOnMemory = SystemCode(7204);
inline constexpr CodeWord kExceptions_CheckPendingLowOnMemory = SystemCode(7205);
inline constexpr CodeWord kExceptions_CheckOutOfMemory = SystemCode(7206);
inline constexpr CodeWord kExceptions_AttemptRecovery = SystemCode(7207);
inline constexpr CodeWord kExceptions_BootAttemptRecovery = SystemCode(7208);
inline constexpr CodeWord kExceptions_CheckRecovery = SystemCode(7209);
// The shutdown-reason intrinsics of Power.
inline constexpr CodeWord kPower_SetShutdownReason = SystemCode(640);
// 640 and 641 are two separate entries: setting the reason alone and setting it with an exception.
inline constexpr CodeWord kPower_SetShutdownExceptionAndReason = SystemCode(641);
// The checksum intrinsics of Utilities.
inline constexpr CodeWord kUtilities_CalcCRC32 = SystemCode(650);
// 650 to 658 are taken. The four single-value forms, byte to doubleword, are 653 to 656 in order
// of size; the plural halfword and word forms follow at 657 and 658, with no plural form for bytes
// or doublewords.
inline constexpr CodeWord kUtilities_AccumulateCRC32 = SystemCode(651);
inline constexpr CodeWord kUtilities_UpdateCRC32 = SystemCode(652);
inline constexpr CodeWord kUtilities_AccumulateByteCRC32 = SystemCode(653);
inline constexpr CodeWord kUtilities_AccumulateHalfwordCRC32 = SystemCode(654);
inline constexpr CodeWord kUtilities_AccumulateWordCRC32 = SystemCode(655);
inline constexpr CodeWord kUtilities_AccumulateDoublewordCRC32 = SystemCode(656);
inline constexpr CodeWord kUtilities_AccumulateHalfwordsCRC32 = SystemCode(657);
inline constexpr CodeWord kUtilities_AccumulateWordsCRC32 = SystemCode(658);
// Byte copying and clearing of Utilities.
inline constexpr CodeWord kUtilities_CopyBytes = SystemCode(660);
// The group ends at 663. ObjectFlags.cpp calls CopyBytesWithoutDispatching directly for its shifts
// and does not go through a code word.
inline constexpr CodeWord kUtilities_CopyWords = SystemCode(661);
inline constexpr CodeWord kUtilities_ZeroMem = SystemCode(662);
inline constexpr CodeWord kUtilities_ZeroLongs = SystemCode(663);
// The owning cluster, nearness and resizing of Object.
inline constexpr CodeWord kObject_Cluster = SystemCode(670);
// 670 to 683 are taken without a gap, the six Near forms at 674 to 679. 684 is not given out here,
// and 685 belongs to kObject_FlatMoveNear, listed below with the creation routines.
inline constexpr CodeWord kObject_ShallowCluster = SystemCode(671);
inline constexpr CodeWord kObject_SameCluster = SystemCode(672);
inline constexpr CodeWord kObject_ObjectContainer = SystemCode(673);
inline constexpr CodeWord kObject_NearPersistent = SystemCode(674);
inline constexpr CodeWord kObject_NearTransient = SystemCode(675);
inline constexpr CodeWord kObject_NearPackage = SystemCode(676);
inline constexpr CodeWord kObject_NearSystem = SystemCode(677);
inline constexpr CodeWord kObject_NearBuiltIn = SystemCode(678);
inline constexpr CodeWord kObject_Near = SystemCode(679);
inline constexpr CodeWord kObject_NewItemNear = SystemCode(680);
inline constexpr CodeWord kObject_InternalSystemCluster = SystemCode(681);
inline constexpr CodeWord kObject_InternalTransientCluster = SystemCode(682);
// The code word of a native routine, not the number to dispatch by: ObjectFlags.cpp resizes
// through kSetExtraSizeOperation, so that the object's class decides which routine runs.
inline constexpr CodeWord kObject_SetExtraSize = SystemCode(683);
// Creation: the root class's New and InitialExtraSize, then the covers.
inline constexpr CodeWord kObject_New = SystemCode(690);
// 690 to 694 hold creation and run straight into the locked buffers at 695, so there is no room to
// add to this group in sequence.
inline constexpr CodeWord kObject_InitialExtraSize = SystemCode(691);
inline constexpr CodeWord kObject_NewNear = SystemCode(692);
inline constexpr CodeWord kObject_NewTransient = SystemCode(693);
inline constexpr CodeWord kObject_NewSystemPersistent = SystemCode(694);
// Lower than the entries before it: the listing goes by subject and not by number. Search the
// whole header for a number before giving it out.
inline constexpr CodeWord kObject_FlatMoveNear = SystemCode(685);
// Locked buffers and the collector's disable counter.
inline constexpr CodeWord kObject_NewLockedBuffer = SystemCode(695);
// The disable and enable pair ends this group at 698 and 699, which fills the range from 690
// completely.
inline constexpr CodeWord kObject_NewLockedBufferWithoutReferences = SystemCode(696);
inline constexpr CodeWord kObject_DestroyLockedBuffer = SystemCode(697);
inline constexpr CodeWord kObject_DisableGarbageCollection = SystemCode(698);
inline constexpr CodeWord kObject_EnableGarbageCollection = SystemCode(699);
// Object's SwapFromForeignByteOrdering.
inline constexpr CodeWord kObject_SwapFromForeignByteOrdering = SystemCode(2440);
// The owned-object lists of the copy engine, then the sharing state and the
// shared objects.
inline constexpr CodeWord kObject_OwnedObjects = SystemCode(2441);
// Four OwnedObjects forms take 2441 to 2444, differing in which objects are left out or included;
// two more, with a filter, are at 3817 and 3818.
inline constexpr CodeWord kObject_OwnedNonSharedObjects = SystemCode(2442);
inline constexpr CodeWord kObject_OwnedNonSharedObjectsIgnoreUnattached = SystemCode(2443);
inline constexpr CodeWord kObject_OwnedObjectsIncludeUnattached = SystemCode(2444);
inline constexpr CodeWord kObject_SharedState = SystemCode(2445);
// The reader is 2445 and the setter 2446. The setters in ObjectFlags.cpp do not cover this state.
inline constexpr CodeWord kObject_SetSharedState = SystemCode(2446);
inline constexpr CodeWord kObject_MakeShared = SystemCode(2447);
inline constexpr CodeWord kObject_MakeSharedNear = SystemCode(2448);
inline constexpr CodeWord kObject_CopySharedNear = SystemCode(2449);
// The sharing routines fill 2445 to 2449 and go on here at 8950 and 8951. The mixins start at
// 8952, so this part cannot grow in place either.
inline constexpr CodeWord kObject_MakeModifiable = SystemCode(8950);
inline constexpr CodeWord kObject_MakeModifiableNear = SystemCode(8951);
// Binding an indexical to a shared copy (50500 to 50500).
inline constexpr CodeWord kObject_SetIndexicalToSharedCopy = SystemCode(50500);
// The runtime's mixins: HasReinitialize, FilingChoice, CanBeFiled,
// HasAddress, HasContent and HasGoTo (8952 to 8964).
inline constexpr CodeWord kHasReinitialize_Init = SystemCode(8952);
// The 13 numbers from 8952 are divided by class: HasReinitialize has three, FilingChoice two,
// CanBeFiled five, and the last three classes one each.
inline constexpr CodeWord kHasReinitialize_Copying = SystemCode(8953);
inline constexpr CodeWord kHasReinitialize_Finalize = SystemCode(8954);
inline constexpr CodeWord kFilingChoice_FileTo = SystemCode(8955);
inline constexpr CodeWord kFilingChoice_FilingChoiceImage = SystemCode(8956);
// CanBeFiled has 8957 to 8961. Its Finalize and Copying are not those of HasReinitialize at 8954
// and 8953: equal last parts again mean separate routines.
inline constexpr CodeWord kCanBeFiled_SetUpInstallEntryForCopy = SystemCode(8957);
inline constexpr CodeWord kCanBeFiled_NeedsInstallEntry = SystemCode(8958);
inline constexpr CodeWord kCanBeFiled_FileIntoSystem = SystemCode(8959);
inline constexpr CodeWord kCanBeFiled_Finalize = SystemCode(8960);
inline constexpr CodeWord kCanBeFiled_Copying = SystemCode(8961);
inline constexpr CodeWord kHasAddress_DateAsText = SystemCode(8962);
inline constexpr CodeWord kHasContent_ShortContentDescription = SystemCode(8963);
inline constexpr CodeWord kHasGoTo_GoToVia = SystemCode(8964);
// Destroying, enumerating and copying objects, the object CRC and
// structural equality, and the garbage collector.
inline constexpr CodeWord kObject_Destroy = SystemCode(3800);
// Subgroups here start on a multiple of ten: destroying and walking at 3800, copying at 3810,
// comparing at 3820, the collector at 3830. 3809, 3819, 3828 and 3829 are not given out.
inline constexpr CodeWord kObject_SayGoodbye = SystemCode(3801);
inline constexpr CodeWord kObject_Finalized = SystemCode(3802);
inline constexpr CodeWord kObject_FlatDestroy = SystemCode(3803);
inline constexpr CodeWord kObject_OutOfMemoryDestroy = SystemCode(3804);
// The four walks declared in ObjectEnumeration.h have 3805 to 3808. Those are code words; the
// intrinsic numbers of the same walks are 0x37, 0x202, 0x214 and 0x203, which are not even in the
// same order.
inline constexpr CodeWord kObject_EachStrongReference = SystemCode(3805);
inline constexpr CodeWord kObject_EachComponent = SystemCode(3806);
inline constexpr CodeWord kObject_EachComponentAndPointer = SystemCode(3807);
inline constexpr CodeWord kObject_EachObjectChunkByDemand = SystemCode(3808);
inline constexpr CodeWord kObject_CopyNear = SystemCode(3810);
inline constexpr CodeWord kObject_CopyDeletableNear = SystemCode(3811);
inline constexpr CodeWord kObject_CopyTransient = SystemCode(3812);
inline constexpr CodeWord kObject_CopySystemPersistent = SystemCode(3813);
// The flat copy sits among the copying routines, while the flat destroy is at 3803 and the flat
// move at 685.
inline constexpr CodeWord kObject_FlatCopy = SystemCode(3814);
inline constexpr CodeWord kObject_CopyObject = SystemCode(3815);
inline constexpr CodeWord kObject_MapReferences = SystemCode(3816);
inline constexpr CodeWord kObject_OwnedObjectsWithFilter = SystemCode(3817);
inline constexpr CodeWord kObject_OwnedObjectsWithFilterIncludeUnattached = SystemCode(3818);
// Two CRC forms, then the matching and equality forms at 3822 to 3825. The deep size and the
// destroy question only share the range.
inline constexpr CodeWord kObject_ComputeCRC = SystemCode(3820);
inline constexpr CodeWord kObject_ComputeFullCRC = SystemCode(3821);
inline constexpr CodeWord kObject_MatchesInstance = SystemCode(3822);
inline constexpr CodeWord kObject_IsEqualSubObject = SystemCode(3823);
inline constexpr CodeWord kObject_IsEqualOrNil = SystemCode(3824);
inline constexpr CodeWord kObject_IsEqual = SystemCode(3825);
inline constexpr CodeWord kObject_DeepSize = SystemCode(3826);
inline constexpr CodeWord kObject_DestroyWillFreeMemory = SystemCode(3827);
inline constexpr CodeWord kObject_DeallocateGarbage = SystemCode(3830);
// The collector's other intrinsics (5601 is its timer's completion).
inline constexpr CodeWord kObject_PostponeHousekeeping = SystemCode(5602);
// 5602 to 5611 are taken; 5601 is in use for the timer's completion, so a new collector routine
// cannot go below 5602.
inline constexpr CodeWord kObject_EachPotentialObjectInGlobals = SystemCode(5603);
inline constexpr CodeWord kObject_EachPotentialObjectInMemoryRange = SystemCode(5604);
inline constexpr CodeWord kObject_ListGarbage = SystemCode(5605);
inline constexpr CodeWord kObject_LogGarbage = SystemCode(5606);
inline constexpr CodeWord kObject_WhyNotGarbage = SystemCode(5607);
// Interval and threshold are reader and setter pairs, 5608 with 5609 and 5610 with 5611.
inline constexpr CodeWord kObject_HousekeepingInterval = SystemCode(5608);
inline constexpr CodeWord kObject_SetHousekeepingInterval = SystemCode(5609);
inline constexpr CodeWord kObject_HousekeepingThreshold = SystemCode(5610);
inline constexpr CodeWord kObject_SetHousekeepingThreshold = SystemCode(5611);
// The header-state readers and setters, and fastening.
inline constexpr CodeWord kObject_HasReferences = SystemCode(5900);
// 5900 to 5910 are the eleven routines that ObjectFlags.cpp enters in its kRoutines table. The
// numbers are separate from the intrinsic numbers in ObjectFlags.h: Purgeable is code word number
// 5901 but intrinsic 0x253.
inline constexpr CodeWord kObject_Purgeable = SystemCode(5901);
inline constexpr CodeWord kObject_SetPurgeable = SystemCode(5902);
inline constexpr CodeWord kObject_IsEphemeral = SystemCode(5903);
inline constexpr CodeWord kObject_SetIsEphemeral = SystemCode(5904);
inline constexpr CodeWord kObject_InternalExtraIsList = SystemCode(5905);
inline constexpr CodeWord kObject_InternalSetExtraIsList = SystemCode(5906);
inline constexpr CodeWord kObject_InternalDezombify = SystemCode(5907);
// Fastening is dispatched as an operation (0xa0a) and unfastening as an intrinsic (0x13b), though
// their code words are neighbours. Unfastening takes a position instead of an object.
inline constexpr CodeWord kObject_FastenObject = SystemCode(5908);
inline constexpr CodeWord kObject_UnfastenObject = SystemCode(5909);
inline constexpr CodeWord kObject_ObjectIsFastened = SystemCode(5910);
// The numbers go on without a break, but these three are not part of the table in ObjectFlags.cpp.
inline constexpr CodeWord kObject_InternalMalloc = SystemCode(5911);
inline constexpr CodeWord kObject_InternalFree = SystemCode(5912);
inline constexpr CodeWord kObject_InternalBlockSize = SystemCode(5913);
// Objects that move themselves, and access to them while they move.
inline constexpr CodeWord kTracksMemoryManagerMoves_Copying = SystemCode(5914);
// 5914 to 5925 are taken: three for the first class, six for the second, then two of Object and
// the purge routine.
inline constexpr CodeWord kTracksMemoryManagerMoves_Init = SystemCode(5915);
inline constexpr CodeWord kTracksMemoryManagerMoves_MoveMemoryBlock = SystemCode(5916);
// Begin and End come in pairs, 5917 with 5918 for reading and 5919 with 5920 for modifying.
inline constexpr CodeWord kCanAccessWhileMoving_BeginReadTrackedBytes = SystemCode(5917);
inline constexpr CodeWord kCanAccessWhileMoving_EndReadTrackedBytes = SystemCode(5918);
inline constexpr CodeWord kCanAccessWhileMoving_BeginModifyTrackedBytes = SystemCode(5919);
inline constexpr CodeWord kCanAccessWhileMoving_EndModifyTrackedBytes = SystemCode(5920);
inline constexpr CodeWord kCanAccessWhileMoving_MoveMemoryBlock = SystemCode(5921);
inline constexpr CodeWord kCanAccessWhileMoving_ReinitializeClass = SystemCode(5922);
inline constexpr CodeWord kObject_ReadTrackedBytes = SystemCode(5923);
inline constexpr CodeWord kObject_WriteTrackedBytes = SystemCode(5924);
inline constexpr CodeWord kAutoPurgeable_Purge = SystemCode(5925);
// One number apart from the rest; the cluster routines after it are at 2650 to 2652, and the
// larger set of PersistentCluster starts at 2520.
inline constexpr CodeWord kBlockCluster_NewCluster = SystemCode(790);
inline constexpr CodeWord kBlockCluster_CleanReferencesToUnattachedObjects = SystemCode(2650);
inline constexpr CodeWord kPersistentCluster_EachObjectRangeInCluster = SystemCode(2651);
inline constexpr CodeWord kPersistentCluster_FindMatchingSharedObject = SystemCode(2652);
// From 901 to 918 without a gap; 900 is not given out here.
inline constexpr CodeWord kObject_AnswerZero = SystemCode(901);
inline constexpr CodeWord kObject_AnswerSelf = SystemCode(902);
inline constexpr CodeWord kObject_Resize = SystemCode(903);
inline constexpr CodeWord kObject_AppendLong = SystemCode(904);
inline constexpr CodeWord kObject_AppendExtra = SystemCode(905);
inline constexpr CodeWord kObject_AppendBytes = SystemCode(906);
inline constexpr CodeWord kObject_ZeroExtra = SystemCode(907);
inline constexpr CodeWord kObject_ExtraSizeActuallyUsed = SystemCode(908);
inline constexpr CodeWord kObject_CanDeleteAtWill = SystemCode(909);
// The Validate forms are 910 to 915. kObject_SetClassNumber comes right after them at 916 and is
// not one of them.
inline constexpr CodeWord kObject_Validate = SystemCode(910);
inline constexpr CodeWord kObject_ValidateBad = SystemCode(911);
inline constexpr CodeWord kObject_ValidateBadObject = SystemCode(912);
inline constexpr CodeWord kObject_ValidateImplements = SystemCode(913);
inline constexpr CodeWord kObject_ValidateHaveSameElements = SystemCode(914);
inline constexpr CodeWord kObject_ValidateReservedFlags = SystemCode(915);
inline constexpr CodeWord kObject_SetClassNumber = SystemCode(916);
inline constexpr CodeWord kObject_FlatSize = SystemCode(917);
inline constexpr CodeWord kObject_InternalFillSpaceWithDebugPattern = SystemCode(918);
// Names, the class descriptions and images, and the checked defaults.
inline constexpr CodeWord kObject_Name = SystemCode(930);
// Naming has 930 to 941, images and class descriptions 942 to 945, and the remaining defaults 946
// to 948. The flat forms, 939 to 941, are entries of their own beside Name, Named and SetName.
inline constexpr CodeWord kObject_SetName = SystemCode(931);
inline constexpr CodeWord kObject_Named = SystemCode(932);
inline constexpr CodeWord kObject_CopyName = SystemCode(933);
inline constexpr CodeWord kObject_SearchName = SystemCode(934);
inline constexpr CodeWord kObject_DisplayName = SystemCode(935);
inline constexpr CodeWord kObject_SortName = SystemCode(936);
inline constexpr CodeWord kObject_DisplayNameForSortedList = SystemCode(937);
inline constexpr CodeWord kObject_ContentDescription = SystemCode(938);
inline constexpr CodeWord kObject_FlatName = SystemCode(939);
inline constexpr CodeWord kObject_FlatNamed = SystemCode(940);
inline constexpr CodeWord kObject_SetFlatName = SystemCode(941);
inline constexpr CodeWord kObject_TinyImage = SystemCode(942);
inline constexpr CodeWord kObject_TinyClassImage = SystemCode(943);
inline constexpr CodeWord kObject_ClassDescription = SystemCode(944);
inline constexpr CodeWord kObject_PluralClassDescription = SystemCode(945);
inline constexpr CodeWord kObject_MakeActive = SystemCode(946);
inline constexpr CodeWord kObject_MakeValid = SystemCode(947);
inline constexpr CodeWord kObject_Init = SystemCode(948);
// The clique tables' operations (CliqueNameTable's, then CliqueTable's),
// the volume import tables' and the storage volume cluster's further ones.
inline constexpr CodeWord kCliqueTablesFirst = SystemCode(2250);
// Slots count up from 0 in the order written, so a place in this list is part of a code word.
// Adding a slot at the end, after 16, keeps the others; adding one in the middle shifts each later
// code word by one.
enum CliqueTableSlot : uint32_t {
  kCliqueNameTableCompactSlot,
  kCliqueNameTableStabilizeSlot,
  kCliqueNameTableCompactNamesSlot,
  kCliqueNameTableInitSlot,
  kCliqueNameTableAddNameSlot,
  kCliqueNameTableRemoveNameSlot,
  // The second class starts at slot 6 and has its own Stabilize, apart from slot 1, and its own
  // Init at 10, apart from slot 3.
  kCliqueTableStabilizeSlot,
  kCliqueTableComputeHashFromKeySlot,
  kCliqueTableComputeHashFromHashEntrySlot,
  kCliqueTableKeyMatchesHashEntrySlot,
  kCliqueTableInitSlot,
  kCliqueTableEachCliqueEntrySlot,
  kCliqueTableAddNameToTableSlot,
  kCliqueTableAddCliqueEntrySlot,
  kCliqueTableEachMatchingCliqueEntrySlot,
  // Slots 15 and 16 end the list, so the 17 slots cover 2250 to 2266.
  kCliqueNameMovingShellSlot,
  kCliqueNameMovingIterateeSlot,
};
// Adds the slot to the first code word: kCliqueTableInitSlot is 10, giving the tenth code word
// after 2250's. The cast makes the sum plain unsigned arithmetic.
constexpr CodeWord CliqueTableCode(CliqueTableSlot slot) { return kCliqueTablesFirst + uint32_t(slot); }
// The dynamic interchange table's operations.
inline constexpr CodeWord kDynamicInterchangeTableFirst = SystemCode(2550);
// Fourteen slots, 0 to 13, for 2550 to 2563. As with the clique tables the order is binding, and
// Init is at 3 here, not at 0.
enum DynamicInterchangeTableSlot : uint32_t {
  kDynamicInterchangeHashEntryIndexChangedSlot,
  kDynamicInterchangeReplaceExportSlot,
  kDynamicInterchangeFinalizeSlot,
  kDynamicInterchangeInitSlot,
  kDynamicInterchangeFixInverseTableSlot,
  kDynamicInterchangeFindExportSlot,
  kDynamicInterchangeAddExportSlot,
  kDynamicInterchangeDeleteExportSlot,
  // Slot 8 sits between the export slots and the import ones, while
  // kDynamicInterchangeDeleteImportSlot comes last at 13, away from the other import slots.
  kDynamicInterchangeFindExportedComponentNumberSlot,
  kDynamicInterchangeFindImportSlot,
  kDynamicInterchangeAddImportSlot,
  kDynamicInterchangeFindImaginarySlot,
  kDynamicInterchangeFindCliqueSlot,
  kDynamicInterchangeDeleteImportSlot,
};
// The parameter is the enumeration, so a bare number or a clique table slot does not compile.
// kDynamicInterchangeFindImportSlot, 9, gives the ninth code word after the first.
constexpr CodeWord DynamicInterchangeTableCode(DynamicInterchangeTableSlot slot) {
  return kDynamicInterchangeTableFirst + uint32_t(slot);
}
// Init has 2500, away from the cluster's other routines at 2520 and up; the shadow and pristine
// tables take 2502 to 2514 between them.
inline constexpr CodeWord kPersistentCluster_Init = SystemCode(2500);
// PersistentCluster (1309), after its Init.
inline constexpr CodeWord kPersistentCluster_ChangesSize = SystemCode(2520);
// 2520 to 2546 are taken without a gap. Only 2547 to 2549 remain before the dynamic interchange
// table's range at 2550.
inline constexpr CodeWord kPersistentCluster_SourceContainer = SystemCode(2521);
inline constexpr CodeWord kPersistentCluster_TargetHeap = SystemCode(2522);
inline constexpr CodeWord kPersistentCluster_ShadowContainer = SystemCode(2523);
inline constexpr CodeWord kPersistentCluster_OriginalsSize = SystemCode(2524);
inline constexpr CodeWord kPersistentCluster_IsPersistentCluster = SystemCode(2525);
inline constexpr CodeWord kPersistentCluster_DisplaySize = SystemCode(2526);
inline constexpr CodeWord kPersistentCluster_RemoveIdenticalShadows = SystemCode(2527);
// Finishing an abort has two entries, 2528 for shared object changes and 2529 for changes in
// general, followed by 2530 for deleting them.
inline constexpr CodeWord kPersistentCluster_FinishAbortingSharedObjectChanges = SystemCode(2528);
inline constexpr CodeWord kPersistentCluster_FinishAbortingChanges = SystemCode(2529);
inline constexpr CodeWord kPersistentCluster_FinishDeletingChanges = SystemCode(2530);
inline constexpr CodeWord kPersistentCluster_ShadowObject = SystemCode(2531);
inline constexpr CodeWord kPersistentCluster_ShadowIndexical = SystemCode(2532);
inline constexpr CodeWord kPersistentCluster_CommitChanges = SystemCode(2533);
inline constexpr CodeWord kPersistentCluster_ContainsPristineObjects = SystemCode(2534);
inline constexpr CodeWord kPersistentCluster_GetPristineVersion = SystemCode(2535);
inline constexpr CodeWord kPersistentCluster_GetCommittedVersion = SystemCode(2536);
inline constexpr CodeWord kPersistentCluster_AddObject = SystemCode(2537);
inline constexpr CodeWord kPersistentCluster_RemoveObject = SystemCode(2538);
// Removal has two entries, 2538 and 2539, and the second is the form without unshadowing; they are
// not interchangeable.
inline constexpr CodeWord kPersistentCluster_RemoveObjectNoUnshadow = SystemCode(2539);
inline constexpr CodeWord kPersistentCluster_AddReferenceToCluster = SystemCode(2540);
inline constexpr CodeWord kPersistentCluster_RemoveReferenceFromCluster = SystemCode(2541);
// Object's intrinsics FromROM and FromMainROM, answered from the
// persistent clusters' versions.
inline constexpr CodeWord kPersistentCluster_FromROM = SystemCode(2542);
// FromROM and FromMainROM are Object's intrinsics but carry the cluster's prefix and numbers, so
// look for them here and not among the kObject_ constants.
inline constexpr CodeWord kPersistentCluster_FromMainROM = SystemCode(2543);
inline constexpr CodeWord kPersistentCluster_ObjectName = SystemCode(2544);
inline constexpr CodeWord kPersistentCluster_FinishRenumberingContents = SystemCode(2545);
inline constexpr CodeWord kPersistentCluster_ExtractDataFromTemporaryCluster = SystemCode(2546);
// The name dictionaries (ObjectNameDictionary): DynamicObjectNameDictionary
// (1333), DynamicShadowedDictionary (1334), then the persistent cluster's
// CollectImports.
inline constexpr CodeWord kDynamicObjectNameDictionary_Init = SystemCode(2950);
// The first dictionary class has 2950 to 2961, the shadowed one 2962 to 2969.
inline constexpr CodeWord kDynamicObjectNameDictionary_LookUpObjectName = SystemCode(2951);
inline constexpr CodeWord kDynamicObjectNameDictionary_EnterObjectName = SystemCode(2952);
inline constexpr CodeWord kDynamicObjectNameDictionary_RemoveNameIfFound = SystemCode(2953);
inline constexpr CodeWord kDynamicObjectNameDictionary_RemoveNameAt = SystemCode(2954);
inline constexpr CodeWord kDynamicObjectNameDictionary_MakeRoomIfNeeded = SystemCode(2955);
inline constexpr CodeWord kDynamicObjectNameDictionary_AdjustTableAndHeapSizes = SystemCode(2956);
inline constexpr CodeWord kDynamicObjectNameDictionary_RemoveUnreferencedNames = SystemCode(2957);
inline constexpr CodeWord kDynamicObjectNameDictionary_Clear = SystemCode(2958);
inline constexpr CodeWord kDynamicObjectNameDictionary_FinishRenumbering = SystemCode(2959);
inline constexpr CodeWord kDynamicObjectNameDictionary_Reinitialize = SystemCode(2960);
inline constexpr CodeWord kDynamicObjectNameDictionary_Compact = SystemCode(2961);
// The shadowed dictionary repeats Init, LookUpObjectName, EnterObjectName and RemoveNameIfFound
// under its own numbers, so an entry for one class does not serve the other. The look-up among
// committed names exists for this class alone.
inline constexpr CodeWord kDynamicShadowedDictionary_Init = SystemCode(2962);
inline constexpr CodeWord kDynamicShadowedDictionary_LookUpObjectName = SystemCode(2963);
inline constexpr CodeWord kDynamicShadowedDictionary_LookUpCommittedObjectName = SystemCode(2964);
inline constexpr CodeWord kDynamicShadowedDictionary_EnterObjectName = SystemCode(2965);
inline constexpr CodeWord kDynamicShadowedDictionary_RemoveNameIfFound = SystemCode(2966);
inline constexpr CodeWord kDynamicShadowedDictionary_MakeValid = SystemCode(2967);
inline constexpr CodeWord kDynamicShadowedDictionary_CommitChangesToObject = SystemCode(2968);
inline constexpr CodeWord kDynamicShadowedDictionary_AbortChangesToObject = SystemCode(2969);
// 2970 closes the range, with the dates mixin directly behind it at 2971, so the two look-ups that
// follow are at 8150 and 8151.
inline constexpr CodeWord kPersistentCluster_CollectImports = SystemCode(2970);
// The static dictionary a package brings (StaticObjectNameDictionary, 1317),
// and the lookup of the dictionaries' common class, which holds no names.
inline constexpr CodeWord kStaticObjectNameDictionary_LookUpObjectName = SystemCode(8150);
inline constexpr CodeWord kObjectNameDictionary_LookUpObjectName = SystemCode(8151);
// The dates mixin's routines (ObjectFramework/HasDate), then those of the
// package contents classes (Packages/PackageContents): 2971 to 2999.
inline constexpr CodeWord kHasDate_Timestamp = SystemCode(2971);
// Of 2971 to 2999 this header uses just the first two; the rest is set aside for the package
// contents classes and must not be given out here.
inline constexpr CodeWord kHasDate_Init = SystemCode(2972);
// ShadowTable (1331) and PristineTable (1332).
inline constexpr CodeWord kShadowTable_Count = SystemCode(2502);
// The shadow table has 2502 to 2512. 2501 is not given out here, nor are 2515 to 2519 in front of
// the cluster's range.
inline constexpr CodeWord kShadowTable_Clear = SystemCode(2503);
inline constexpr CodeWord kShadowTable_Init = SystemCode(2504);
inline constexpr CodeWord kShadowTable_ShadowEntryAddNewObject = SystemCode(2505);
inline constexpr CodeWord kShadowTable_NewGenerationHasEntry = SystemCode(2506);
inline constexpr CodeWord kShadowTable_MakeRoomForEntry = SystemCode(2507);
inline constexpr CodeWord kShadowTable_FindOldGeneration = SystemCode(2508);
inline constexpr CodeWord kShadowTable_FindNewGeneration = SystemCode(2509);
inline constexpr CodeWord kShadowTable_RemoveFreeEntries = SystemCode(2510);
inline constexpr CodeWord kShadowTable_EachEntry = SystemCode(2511);
inline constexpr CodeWord kShadowTable_ClearShadowTableEntry = SystemCode(2512);
// Numbered straight on from the shadow table, 2513 and 2514, though it is a different class.
inline constexpr CodeWord kPristineTable_Shrink = SystemCode(2513);
inline constexpr CodeWord kPristineTable_CleanAndShrink = SystemCode(2514);
// The unlinked classes' operations (1305's in slot order from 0, 1303's
// from 10), ObjectCluster's in slot order, then linking, abbreviated
// classes and the extra-list format intrinsics.
inline constexpr CodeWord kUnlinkedClassFirst = SystemCode(1300);
// Class 1303's first operation is slot 10, hence 1310. Slots must stay below 30, where the range
// of ObjectClusterCode begins; the function does not check this.
constexpr CodeWord UnlinkedClassCode(uint32_t slot) { return kUnlinkedClassFirst + slot; }
inline constexpr CodeWord kObjectClusterFirst = SystemCode(1330);
// Slots 0 to 29 fit, 1330 to 1359; slot 30 would land on kObjectCluster_EachCluster at 1360.
constexpr CodeWord ObjectClusterCode(uint32_t slot) { return kObjectClusterFirst + slot; }
inline constexpr CodeWord kObjectCluster_EachCluster = SystemCode(1360);
// 1360 to 1368 are fixed constants and not slots, so they are named one by one.
inline constexpr CodeWord kObject_UnlinkedClassFromNumber = SystemCode(1361);
inline constexpr CodeWord kObject_CreateAbbreviatedClassForMainList = SystemCode(1362);
inline constexpr CodeWord kObject_CreateLinkedClassForMainList = SystemCode(1363);
inline constexpr CodeWord kAbbreviatedClass_Init = SystemCode(1364);
inline constexpr CodeWord kAbbreviatedClass_InitialExtraSize = SystemCode(1365);
// The reader is 1366 and the setter 1367. The header word they are named for has the layout given
// in ObjectExtraListFormat.h.
inline constexpr CodeWord kObject_ExtraListFormat = SystemCode(1366);
inline constexpr CodeWord kObject_SetExtraListFormat = SystemCode(1367);
inline constexpr CodeWord kObject_ObjectFormat = SystemCode(1368);
// Scripts: ConstantPool's LoadConstant, ScriptClass's SingleSuperclassNumber
// (the interpreter's entry is the dispatcher's code word).
inline constexpr CodeWord kConstantPool_LoadConstant = SystemCode(1374);
// 1374 and 1375 stand apart from 1368; the numbers between are not given out here.
inline constexpr CodeWord kScriptClass_SingleSuperclassNumber = SystemCode(1375);
// The field accessors' intrinsics: four per field type (slow read, slow
// write, mixin read, mixin write), then the flavors and the extra part.
inline constexpr CodeWord kFieldAccessorsFirst = SystemCode(400);
// Forms count from 0 in the order slow read, slow write, mixin read, mixin write. Field type 3
// with form 2 is 4 * 3 + 2 = 14, so 414. A form above 3 would run into the next field type, and
// types must stay below 10, because type 10 would start at 440, the first flavor.
constexpr CodeWord FieldAccessorCode(uint32_t fieldType, uint32_t form) {
  return kFieldAccessorsFirst + 4 * fieldType + form;
}
inline constexpr CodeWord kFieldFlavorsFirst = SystemCode(440);
// Valid indexes are 0 to 21, which end at 461, well before the ROM ID translations at 470.
inline constexpr uint32_t kFieldFlavorCount = 22;
constexpr CodeWord FieldFlavorCode(uint32_t index) { return kFieldFlavorsFirst + index; }
// The translations of ROM IDs: the five object forms, then the five
// by-address forms (reference, class, operation, class operation, intrinsic).
inline constexpr CodeWord kWorldRoutinesFirst = SystemCode(470);
// Indexes 0 to 4 are the object forms and 5 to 9 the by-address forms in the same order, so the
// by-address form is the object form plus 5. For a class that is 1 and 6, or 471 and 476.
constexpr CodeWord WorldRoutineCode(uint32_t index) { return kWorldRoutinesFirst + index; }
// The root class's walks over what an object owns (OwnedObjectWalks).
inline constexpr CodeWord kObject_CanDeleteDeep = SystemCode(43500);
// 43500 to 43506 are taken. The question has two forms, 43500 and this one, and 43502 is the
// setter.
inline constexpr CodeWord kObject_CanDeleteDeepAtWill = SystemCode(43501);
inline constexpr CodeWord kObject_SetCanDeleteDeep = SystemCode(43502);
inline constexpr CodeWord kObject_SendArrivedToEachReference = SystemCode(43503);
// Not the same routine as kPersistentCluster_DisplaySize at 2526 or kObject_DeepSize at 3826.
inline constexpr CodeWord kObject_DisplaySize = SystemCode(43504);
inline constexpr CodeWord kObject_IsSameChoice = SystemCode(43505);
inline constexpr CodeWord kObject_Info = SystemCode(43506);
}  // namespace SystemRoutineCode
