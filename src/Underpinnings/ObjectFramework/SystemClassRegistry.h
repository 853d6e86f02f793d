// The system-class registry: the one C++ source of the system's class
// numbers, names, superclasses, field formats, operations, class operations
// and intrinsics. Every row has the same shape, so that the table can later
// be generated from the classes' definition files by the class compiler.
//
// A row gives, for one class:
//   number, name
//   precedence         the implementation superclasses, nearest first (what
//                      linking computes from the superclass and the mixins)
//   extraInterfaces    further interface superclasses
//   fieldFormats       the WordFormat of each fixed word the class adds
//   operations, classOperations, intrinsics
//                      method entries {number, code kind, code word}; a
//                      native entry's code word is a system routine
//                      (SystemRoutineCode), entered in the native code table
//                      by the library that implements it
// Precedence lists name only classes the registry holds so far; they grow
// with it. The classes of layers above the object runtime (the post office)
// are not rows here: those layers enter their own intrinsics, under code
// words reserved below.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

// Code words of the system routines the registry names.
namespace SystemRoutineCode {
inline constexpr CodeWord kObject_DoNothing = SystemCode(1);  // the dispatcher's DoNothing
inline constexpr CodeWord kClassWithInstances_Init = SystemCode(256);
inline constexpr CodeWord kClassWithInstances_IsInterfaceSuperclass = SystemCode(257);
inline constexpr CodeWord kClassWithMethods_HasClassMethod = SystemCode(258);
inline constexpr CodeWord kClassWithFields_HasClassMethod = SystemCode(259);
inline constexpr CodeWord kClassWithMethods_IsImplementationSuperclass = SystemCode(260);
inline constexpr CodeWord kClassWithMethods_ClosestCommonAncestor = SystemCode(261);
inline constexpr CodeWord kClassList_ResetEachClass = SystemCode(262);
inline constexpr CodeWord kClassList_ResetEachSystemClass = SystemCode(263);
inline constexpr CodeWord kClassList_ReinitializeEachSystemClass = SystemCode(264);
inline constexpr CodeWord kClassList_MoveMemoryBlock = SystemCode(265);
inline constexpr CodeWord kDirectDispatchList_MoveMemoryBlock = SystemCode(266);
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
inline constexpr CodeWord kObject_OperationByNumber = SystemCode(280);
inline constexpr CodeWord kObject_OperationByNumberPassBoolean = SystemCode(281);
inline constexpr CodeWord kObject_OperationByNumberPassShort = SystemCode(282);
inline constexpr CodeWord kObject_OperationByNumberPassInteger = SystemCode(283);
inline constexpr CodeWord kObject_OperationByNumberPassObject = SystemCode(284);
inline constexpr CodeWord kObject_OperationByNumberReturnBoolean = SystemCode(285);
inline constexpr CodeWord kObject_OperationByNumberReturnShort = SystemCode(286);
inline constexpr CodeWord kObject_OperationByNumberReturnInteger = SystemCode(287);
inline constexpr CodeWord kObject_OperationByNumberReturnObject = SystemCode(288);
inline constexpr CodeWord kObject_ObjectAttribute = SystemCode(289);
inline constexpr CodeWord kObject_SetObjectAttribute = SystemCode(290);
inline constexpr CodeWord kObject_IntegerAttribute = SystemCode(291);
inline constexpr CodeWord kObject_SetIntegerAttribute = SystemCode(292);
inline constexpr CodeWord kObject_ShortAttribute = SystemCode(293);
inline constexpr CodeWord kObject_SetShortAttribute = SystemCode(294);
inline constexpr CodeWord kObject_BooleanAttribute = SystemCode(295);
inline constexpr CodeWord kObject_SetBooleanAttribute = SystemCode(296);
inline constexpr CodeWord kObject_DoNoticeChange = SystemCode(297);
inline constexpr CodeWord kObject_NoticeChange = SystemCode(298);
inline constexpr CodeWord kObject_Notice = SystemCode(6600);
inline constexpr CodeWord kObject_Observe = SystemCode(6601);
inline constexpr CodeWord kObject_SendNotices = SystemCode(6602);
inline constexpr CodeWord kObject_SendAllNotices = SystemCode(6603);
inline constexpr CodeWord kObject_RemoveObservingEntryAt = SystemCode(6604);
inline constexpr CodeWord kObject_NotifyCleaning = SystemCode(6605);
inline constexpr CodeWord kRenumberingSensitive_Reinitialize = SystemCode(300);
inline constexpr CodeWord kSemaphore_RunSoon = SystemCode(320);
inline constexpr CodeWord kSemaphore_CheckPendingRun = SystemCode(321);
inline constexpr CodeWord kSemaphore_RunningSoon = SystemCode(322);
// The intrinsics of Actor and Scheduler (the kernel enters the routines).
inline constexpr CodeWord kActor_FailSoon = SystemCode(330);
inline constexpr CodeWord kActor_CurrentExceptionReason = SystemCode(331);
inline constexpr CodeWord kActor_SetCurrentExceptionReason = SystemCode(332);
inline constexpr CodeWord kScheduler_DestroyCurrentActor = SystemCode(333);
// Actor's operations in slot order, then its class operations and its
// other intrinsics (ActorCode(0) to ActorCode(30)); Scheduler's PermitInput.
inline constexpr CodeWord kActorFirst = SystemCode(1100);
constexpr CodeWord ActorCode(uint32_t slot) { return kActorFirst + slot; }
inline constexpr CodeWord kScheduler_PermitInput = SystemCode(1131);
// Scheduler's operations, RunNext and DispatchPendingSemaphores.
inline constexpr CodeWord kSchedulerFirst = SystemCode(1720);
constexpr CodeWord SchedulerCode(uint32_t slot) { return kSchedulerFirst + slot; }
// Semaphore's operations in slot order, then the pending stack's intrinsics
// (SemaphoreCode(0) to SemaphoreCode(12)); TimeoutSemaphore's from
// SemaphoreCode(20), FailsafeSemaphore's from SemaphoreCode(30), the user
// level of RunSoon and CallWithStack from SemaphoreCode(40).
inline constexpr CodeWord kSemaphoreFirst = SystemCode(2000);
constexpr CodeWord SemaphoreCode(uint32_t slot) { return kSemaphoreFirst + slot; }
inline constexpr CodeWord kActor_CallWithStack = SystemCode(2040);
// Timer's operations in slot order (TimerCode(0) to (9)), its class
// operations, its intrinsics, the rollover's run-soon work, then
// RTCRolloverWatcher's and the system object's routines (Kernel/Timer and
// Runtime/System enter them).
inline constexpr CodeWord kTimerFirst = SystemCode(2100);
constexpr CodeWord TimerCode(uint32_t slot) { return kTimerFirst + slot; }
inline constexpr CodeWord kSystem_ClockRolledOver = SystemCode(2130);
// The system object's other routines: its operations, its class operations
// (the commit's), its intrinsics, the commit handed to the user actor and
// the clean-up announcement (Runtime/System enters them).
inline constexpr CodeWord kSystemObjectFirst = SystemCode(2780);
constexpr CodeWord SystemObjectCode(uint32_t n) { return kSystemObjectFirst + n; }
// The rest of the system object (MakeActive, MakeValid), the system
// locale's routines and the time module's intrinsics (Runtime/System and
// BuildingBlocks/Time enter them): 2752 to 2779.
inline constexpr CodeWord kSystemRestFirst = SystemCode(2752);
enum SystemRestSlot : uint32_t {
  kSystemMakeActiveSlot,
  kSystemMakeValidSlot,
  kSystemLocaleCountryNameSlot,
  kSystemLocaleInstallIntoSlot,
  kSystemLocaleLanguageNameSlot,
  kSystemLocaleISO639LanguageCodeSlot,
  kSystemLocaleISO3166CountryCodeSlot,
  kSystemLocaleLocaleCodeSlot,
  kDateTimeLocalTimeSlot,
  kDateTimeUniversalDateSlot,
  kDateTimeUniversalTimeSlot,
  kDateTimeLocalDateSlot,
  kSystemRestSlotCount,
};
static_assert(kSystemRestSlotCount <= 28, "the system object's remaining code words are 2752 to 2779");
constexpr CodeWord SystemRestCode(SystemRestSlot slot) { return kSystemRestFirst + uint32_t(slot); }
// UserActor's Main, Init and ResetClass, the idle timer's function, then
// the high boot (Kernel/UserActor and Boot/DeviceIndependent/HiBoot enter
// them).
inline constexpr CodeWord kUserActorFirst = SystemCode(2832);
constexpr CodeWord UserActorCode(uint32_t slot) { return kUserActorFirst + slot; }
inline constexpr CodeWord kObject_HiBoot = SystemCode(2840);
// The input objects, input servers and the input queue, in slot order
// (Input's, KeyInput's, InputServer's, InputQueue's, SortedInputList's)
// (src/Input enters the routines).
inline constexpr CodeWord kInputFirst = SystemCode(2200);
constexpr CodeWord InputCode(uint32_t slot) { return kInputFirst + slot; }
// Typing targets (AcceptsTyping's operations in slot order, then its
// intrinsics), then the input journal (the playback actor, the journal
// stamp, the monitor's recording) and the touch converter's fade handler,
// in src/Input: 5200 to 5299.
inline constexpr CodeWord kTypingFirst = SystemCode(5200);
constexpr CodeWord TypingCode(uint32_t slot) { return kTypingFirst + slot; }
inline constexpr CodeWord kJournalFirst = SystemCode(5230);
constexpr CodeWord JournalCode(uint32_t slot) { return kJournalFirst + slot; }
// Touch input: TouchInput's, TouchscreenInput's, TouchServer's and
// TouchscreenServer's operations, the touch indicator's class operations and
// intrinsics, and the touch-screen sampling's timer routine (3700), in
// src/Input.
inline constexpr CodeWord kTouchFirst = SystemCode(3701);
constexpr CodeWord TouchCode(uint32_t slot) { return kTouchFirst + slot; }
// The memory devices' stand-in (Hardware/MemoryDevices enters the routines).
inline constexpr CodeWord kMemoryDevice_LowOnMemory = SystemCode(2700);
inline constexpr CodeWord kMemoryDevice_SetContainsNewObjects = SystemCode(2701);
inline constexpr CodeWord kMemoryDevice_SetLowOnMemory = SystemCode(2702);
inline constexpr CodeWord kMemoryDevice_OutOfMemory = SystemCode(2703);
inline constexpr CodeWord kMemoryDevice_SetOutOfMemory = SystemCode(2704);
inline constexpr CodeWord kMemoryDevice_PendingLowOnMemory = SystemCode(2705);
inline constexpr CodeWord kMemoryDevice_SetPendingLowOnMemory = SystemCode(2706);
inline constexpr CodeWord kMemoryDevice_HandlePendingLowOnMemory = SystemCode(2707);
inline constexpr CodeWord kMemoryDevice_CheckPendingLowOnMemoryOften = SystemCode(2708);
inline constexpr CodeWord kMemoryDevice_HandlePendingOutOfMemory = SystemCode(2709);
inline constexpr CodeWord kMemoryDevice_AttemptMemoryRecoveryIn = SystemCode(2710);
// The memory devices' figures (Hardware/MemoryDevices enters the routines).
inline constexpr CodeWord kMemoryDevice_TotalFreeKBytes = SystemCode(9206);
inline constexpr CodeWord kMemoryDevice_DisplayedTotalFreeBytes = SystemCode(9207);
inline constexpr CodeWord kMemoryDevice_PercentUsed = SystemCode(9208);
inline constexpr CodeWord kMemoryDevice_BytesNeededToRecoverFromLowMemory = SystemCode(9209);
inline constexpr CodeWord kMemoryDevice_TotalFreeBytes = SystemCode(9210);
inline constexpr CodeWord kMemoryDevice_TotalSize = SystemCode(9211);
// The storage cards' storeroom-shelf stand-in (Hardware/MemoryDevices).
inline constexpr CodeWord kStorageCard_CreateStoreroomShelfForCard = SystemCode(2876);
// ProtectionServer's intrinsics (Runtime/Protection enters the routines).
inline constexpr CodeWord kProtectionServer_ProtectRegion = SystemCode(560);
inline constexpr CodeWord kProtectionServer_UnprotectRegion = SystemCode(561);
inline constexpr CodeWord kProtectionServer_MemoryProtected = SystemCode(562);
inline constexpr CodeWord kProtectionServer_InitProtection = SystemCode(563);
inline constexpr CodeWord kProtectionServer_EnableProtection = SystemCode(564);
inline constexpr CodeWord kProtectionServer_DisableProtection = SystemCode(565);
inline constexpr CodeWord kProtectionServer_ProtectConstants = SystemCode(566);
inline constexpr CodeWord kProtectionServer_UnprotectConstants = SystemCode(567);
// The exception server's class operations and intrinsics (provisional).
inline constexpr CodeWord kExceptionServer_RegisterHandler = SystemCode(8003);
inline constexpr CodeWord kExceptionServer_UnregisterHandler = SystemCode(8004);
inline constexpr CodeWord kExceptionServer_RegisteredHandler = SystemCode(8005);
inline constexpr CodeWord kExceptionServer_RegisterSWIntHandler = SystemCode(8006);
inline constexpr CodeWord kExceptionServer_UnregisterSWIntHandler = SystemCode(8007);
inline constexpr CodeWord kExceptionServer_InitExceptionServer = SystemCode(8354);
inline constexpr CodeWord kExceptionServer_BeginModifyMemoryMappedHardware = SystemCode(8355);
inline constexpr CodeWord kExceptionServer_EndModifyMemoryMappedHardware = SystemCode(8356);
// The object formats' intrinsics.
inline constexpr CodeWord kObject_FixedFormat = SystemCode(600);
inline constexpr CodeWord kObject_ExtraFormat = SystemCode(601);
inline constexpr CodeWord kObject_ExtraFormatChecked = SystemCode(602);
inline constexpr CodeWord kObject_ObjectMap = SystemCode(603);
// Identity and sizes of objects.
inline constexpr CodeWord kObject_ShallowDirectID = SystemCode(610);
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
inline constexpr CodeWord kPower_SetShutdownExceptionAndReason = SystemCode(641);
// The checksum intrinsics of Utilities.
inline constexpr CodeWord kUtilities_CalcCRC32 = SystemCode(650);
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
inline constexpr CodeWord kUtilities_CopyWords = SystemCode(661);
inline constexpr CodeWord kUtilities_ZeroMem = SystemCode(662);
inline constexpr CodeWord kUtilities_ZeroLongs = SystemCode(663);
// The random numbers, delays and idle step of Utilities (the kernel enters
// the routines).
inline constexpr CodeWord kUtilities_ShortRandom = SystemCode(3380);
inline constexpr CodeWord kUtilities_InclusiveRandomBetween = SystemCode(3381);
inline constexpr CodeWord kUtilities_ReseedRandom = SystemCode(3382);
inline constexpr CodeWord kUtilities_RandomBelow = SystemCode(3383);
inline constexpr CodeWord kUtilities_DelayMilliseconds = SystemCode(3384);
inline constexpr CodeWord kUtilities_SyncDelayMilliseconds = SystemCode(3385);
inline constexpr CodeWord kUtilities_IdleNow = SystemCode(3386);
inline constexpr CodeWord kUtilities_PermitIdle = SystemCode(3387);
inline constexpr CodeWord kUtilities_PermitRedraw = SystemCode(3388);
// The owning cluster, nearness and resizing of Object.
inline constexpr CodeWord kObject_Cluster = SystemCode(670);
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
inline constexpr CodeWord kObject_SetExtraSize = SystemCode(683);
inline constexpr CodeWord kObject_SetObjectSize = SystemCode(684);
// Creation: the root class's New and InitialExtraSize, then the covers.
inline constexpr CodeWord kObject_New = SystemCode(690);
inline constexpr CodeWord kObject_InitialExtraSize = SystemCode(691);
inline constexpr CodeWord kObject_NewNear = SystemCode(692);
inline constexpr CodeWord kObject_NewTransient = SystemCode(693);
inline constexpr CodeWord kObject_NewSystemPersistent = SystemCode(694);
inline constexpr CodeWord kObject_FlatMoveNear = SystemCode(685);
// Locked buffers and the collector's disable counter.
inline constexpr CodeWord kObject_NewLockedBuffer = SystemCode(695);
inline constexpr CodeWord kObject_NewLockedBufferWithoutReferences = SystemCode(696);
inline constexpr CodeWord kObject_DestroyLockedBuffer = SystemCode(697);
inline constexpr CodeWord kObject_DisableGarbageCollection = SystemCode(698);
inline constexpr CodeWord kObject_EnableGarbageCollection = SystemCode(699);
// Object's SwapFromForeignByteOrdering.
inline constexpr CodeWord kObject_SwapFromForeignByteOrdering = SystemCode(2440);
// The owned-object lists of the copy engine, then the sharing state and the
// shared objects.
inline constexpr CodeWord kObject_OwnedObjects = SystemCode(2441);
inline constexpr CodeWord kObject_OwnedNonSharedObjects = SystemCode(2442);
inline constexpr CodeWord kObject_OwnedNonSharedObjectsIgnoreUnattached = SystemCode(2443);
inline constexpr CodeWord kObject_OwnedObjectsIncludeUnattached = SystemCode(2444);
inline constexpr CodeWord kObject_SharedState = SystemCode(2445);
inline constexpr CodeWord kObject_SetSharedState = SystemCode(2446);
inline constexpr CodeWord kObject_MakeShared = SystemCode(2447);
inline constexpr CodeWord kObject_MakeSharedNear = SystemCode(2448);
inline constexpr CodeWord kObject_CopySharedNear = SystemCode(2449);
inline constexpr CodeWord kObject_MakeModifiable = SystemCode(8950);
inline constexpr CodeWord kObject_MakeModifiableNear = SystemCode(8951);
// The runtime's mixins: HasReinitialize, FilingChoice, CanBeFiled,
// HasAddress, HasContent and HasGoTo (8952 to 8964).
inline constexpr CodeWord kHasReinitialize_Init = SystemCode(8952);
inline constexpr CodeWord kHasReinitialize_Copying = SystemCode(8953);
inline constexpr CodeWord kHasReinitialize_Finalize = SystemCode(8954);
inline constexpr CodeWord kFilingChoice_FileTo = SystemCode(8955);
inline constexpr CodeWord kFilingChoice_FilingChoiceImage = SystemCode(8956);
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
inline constexpr CodeWord kObject_SayGoodbye = SystemCode(3801);
inline constexpr CodeWord kObject_Finalized = SystemCode(3802);
inline constexpr CodeWord kObject_FlatDestroy = SystemCode(3803);
inline constexpr CodeWord kObject_OutOfMemoryDestroy = SystemCode(3804);
inline constexpr CodeWord kObject_EachStrongReference = SystemCode(3805);
inline constexpr CodeWord kObject_EachComponent = SystemCode(3806);
inline constexpr CodeWord kObject_EachComponentAndPointer = SystemCode(3807);
inline constexpr CodeWord kObject_EachObjectChunkByDemand = SystemCode(3808);
inline constexpr CodeWord kObject_CopyNear = SystemCode(3810);
inline constexpr CodeWord kObject_CopyDeletableNear = SystemCode(3811);
inline constexpr CodeWord kObject_CopyTransient = SystemCode(3812);
inline constexpr CodeWord kObject_CopySystemPersistent = SystemCode(3813);
inline constexpr CodeWord kObject_FlatCopy = SystemCode(3814);
inline constexpr CodeWord kObject_CopyObject = SystemCode(3815);
inline constexpr CodeWord kObject_MapReferences = SystemCode(3816);
inline constexpr CodeWord kObject_OwnedObjectsWithFilter = SystemCode(3817);
inline constexpr CodeWord kObject_OwnedObjectsWithFilterIncludeUnattached = SystemCode(3818);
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
inline constexpr CodeWord kObject_EachPotentialObjectInGlobals = SystemCode(5603);
inline constexpr CodeWord kObject_EachPotentialObjectInMemoryRange = SystemCode(5604);
inline constexpr CodeWord kObject_ListGarbage = SystemCode(5605);
inline constexpr CodeWord kObject_LogGarbage = SystemCode(5606);
inline constexpr CodeWord kObject_WhyNotGarbage = SystemCode(5607);
inline constexpr CodeWord kObject_HousekeepingInterval = SystemCode(5608);
inline constexpr CodeWord kObject_SetHousekeepingInterval = SystemCode(5609);
inline constexpr CodeWord kObject_HousekeepingThreshold = SystemCode(5610);
inline constexpr CodeWord kObject_SetHousekeepingThreshold = SystemCode(5611);
inline constexpr CodeWord kObject_RecycleUnusedEphemerals = SystemCode(5612);
// The header-state readers and setters, and fastening.
inline constexpr CodeWord kObject_HasReferences = SystemCode(5900);
inline constexpr CodeWord kObject_Purgeable = SystemCode(5901);
inline constexpr CodeWord kObject_SetPurgeable = SystemCode(5902);
inline constexpr CodeWord kObject_IsEphemeral = SystemCode(5903);
inline constexpr CodeWord kObject_SetIsEphemeral = SystemCode(5904);
inline constexpr CodeWord kObject_InternalExtraIsList = SystemCode(5905);
inline constexpr CodeWord kObject_InternalSetExtraIsList = SystemCode(5906);
inline constexpr CodeWord kObject_InternalDezombify = SystemCode(5907);
inline constexpr CodeWord kObject_FastenObject = SystemCode(5908);
inline constexpr CodeWord kObject_UnfastenObject = SystemCode(5909);
inline constexpr CodeWord kObject_ObjectIsFastened = SystemCode(5910);
inline constexpr CodeWord kObject_InternalMalloc = SystemCode(5911);
inline constexpr CodeWord kObject_InternalFree = SystemCode(5912);
inline constexpr CodeWord kObject_InternalBlockSize = SystemCode(5913);
// Objects that move themselves, and access to them while they move.
inline constexpr CodeWord kTracksMemoryManagerMoves_Copying = SystemCode(5914);
inline constexpr CodeWord kTracksMemoryManagerMoves_Init = SystemCode(5915);
inline constexpr CodeWord kTracksMemoryManagerMoves_MoveMemoryBlock = SystemCode(5916);
inline constexpr CodeWord kCanAccessWhileMoving_BeginReadTrackedBytes = SystemCode(5917);
inline constexpr CodeWord kCanAccessWhileMoving_EndReadTrackedBytes = SystemCode(5918);
inline constexpr CodeWord kCanAccessWhileMoving_BeginModifyTrackedBytes = SystemCode(5919);
inline constexpr CodeWord kCanAccessWhileMoving_EndModifyTrackedBytes = SystemCode(5920);
inline constexpr CodeWord kCanAccessWhileMoving_MoveMemoryBlock = SystemCode(5921);
inline constexpr CodeWord kCanAccessWhileMoving_ReinitializeClass = SystemCode(5922);
inline constexpr CodeWord kObject_ReadTrackedBytes = SystemCode(5923);
inline constexpr CodeWord kObject_WriteTrackedBytes = SystemCode(5924);
inline constexpr CodeWord kAutoPurgeable_Purge = SystemCode(5925);
// BlockCluster's operations, in slot order, then its class operation.
inline constexpr CodeWord kBlockClusterFirst = SystemCode(760);
constexpr CodeWord BlockClusterCode(uint32_t slot) { return kBlockClusterFirst + slot; }
inline constexpr CodeWord kBlockCluster_NewCluster = SystemCode(790);
inline constexpr CodeWord kBlockCluster_CleanReferencesToUnattachedObjects = SystemCode(2650);
inline constexpr CodeWord kPersistentCluster_EachObjectRangeInCluster = SystemCode(2651);
inline constexpr CodeWord kPersistentCluster_FindMatchingSharedObject = SystemCode(2652);
// The root class's defaults.
inline constexpr CodeWord kObject_AnswerTrue = SystemCode(900);
inline constexpr CodeWord kObject_AnswerZero = SystemCode(901);
inline constexpr CodeWord kObject_AnswerSelf = SystemCode(902);
inline constexpr CodeWord kObject_Resize = SystemCode(903);
inline constexpr CodeWord kObject_AppendLong = SystemCode(904);
inline constexpr CodeWord kObject_AppendExtra = SystemCode(905);
inline constexpr CodeWord kObject_AppendBytes = SystemCode(906);
inline constexpr CodeWord kObject_ZeroExtra = SystemCode(907);
inline constexpr CodeWord kObject_ExtraSizeActuallyUsed = SystemCode(908);
inline constexpr CodeWord kObject_CanDeleteAtWill = SystemCode(909);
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
// StorageVolumeCluster's operations (the store enters the routines).
inline constexpr CodeWord kStorageVolumeCluster_AddCluster = SystemCode(1040);
inline constexpr CodeWord kStorageVolumeCluster_StoreAbbreviatedClassOnVolume = SystemCode(1041);
inline constexpr CodeWord kStorageVolumeCluster_RemoveCluster = SystemCode(1042);
// The clique tables' operations (CliqueNameTable's, then CliqueTable's),
// the volume import tables' and the storage volume cluster's further ones.
inline constexpr CodeWord kCliqueTablesFirst = SystemCode(2250);
enum CliqueTableSlot : uint32_t {
  kCliqueNameTableCompactSlot,
  kCliqueNameTableStabilizeSlot,
  kCliqueNameTableCompactNamesSlot,
  kCliqueNameTableInitSlot,
  kCliqueNameTableAddNameSlot,
  kCliqueNameTableRemoveNameSlot,
  kCliqueTableStabilizeSlot,
  kCliqueTableComputeHashFromKeySlot,
  kCliqueTableComputeHashFromHashEntrySlot,
  kCliqueTableKeyMatchesHashEntrySlot,
  kCliqueTableInitSlot,
  kCliqueTableEachCliqueEntrySlot,
  kCliqueTableAddNameToTableSlot,
  kCliqueTableAddCliqueEntrySlot,
  kCliqueTableEachMatchingCliqueEntrySlot,
  kCliqueNameMovingShellSlot,
  kCliqueNameMovingIterateeSlot,
};
constexpr CodeWord CliqueTableCode(CliqueTableSlot slot) { return kCliqueTablesFirst + uint32_t(slot); }
// The object range lists' operations (ObjectRangeList's in slot order,
// then ObjectRangeListWithFlags' own).
inline constexpr CodeWord kObjectRangeListFirst = SystemCode(2420);
enum ObjectRangeListSlot : uint32_t {
  kObjectRangeListCountSlot,
  kObjectRangeListAtSlot,
  kObjectRangeListAddOneLastSlot,
  kObjectRangeListEachSlot,
  kObjectRangeListInitSlot,
  kObjectRangeListEachObjectRangeSlot,
  kObjectRangeListAddRangeLastSlot,
  kObjectRangeListRangeCountSlot,
  kObjectRangeListRemoveObjectRangeSlot,
  kObjectRangeListWithFlagsEachObjectRangeWithFlagsSlot,
  kObjectRangeListWithFlagsAddRangeWithFlagsLastSlot,
  kObjectRangeListWithFlagsEachWithFlagsSlot,
  kObjectRangeListWithFlagsAddOneWithFlagsLastSlot,
};
constexpr CodeWord ObjectRangeListCode(ObjectRangeListSlot slot) { return kObjectRangeListFirst + uint32_t(slot); }
// HasIndexing's Remove, which the object range lists answer themselves
// (outside the lists' block).
inline constexpr CodeWord kObjectRangeList_Remove = SystemCode(7400);
// Flattener's operations (Init, Finalize), then its class operations.
inline constexpr CodeWord kFlattenerFirst = SystemCode(3020);
enum FlattenerSlot : uint32_t {
  kFlattenerInitSlot,
  kFlattenerFinalizeSlot,
  kFlattenerReadFrozenObjectListSlot,
  kFlattenerReadFrozenObjectListWithoutHeaderSlot,
  kFlattenerReadFrozenObjectListWithFailAnnouncementsSlot,
  kFlattenerReadFrozenObjectListWithoutHeaderWithFailAnnouncementsSlot,
  kFlattenerReadFrozenPackageSlot,
  kFlattenerReadFrozenPackageWithoutHeaderSlot,
  kFlattenerReadFrozenPackageWithFailAnnouncementsSlot,
  kFlattenerReadFrozenPackageWithoutHeaderWithFailAnnouncementsSlot,
  kFlattenerReadFrozenObjectSlot,
};
constexpr CodeWord FlattenerCode(FlattenerSlot slot) { return kFlattenerFirst + uint32_t(slot); }
// Flattener's class operations that write.
inline constexpr CodeWord kFlattenerWriterFirst = SystemCode(6110);
enum FlattenerWriterSlot : uint32_t {
  kFlattenerWriteFrozenObjectListSlot,
  kFlattenerWriteFrozenObjectListWithFailAnnouncementsSlot,
  kFlattenerWriteFrozenObjectOwnedListSlot,
  kFlattenerWriteFrozenPackageSlot,
  kFlattenerWriteFrozenPackageWithFailAnnouncementsSlot,
  kFlattenerWriteFrozenObjectSlot,
};
constexpr CodeWord FlattenerWriterCode(FlattenerWriterSlot slot) { return kFlattenerWriterFirst + uint32_t(slot); }
// The dynamic interchange table's operations.
inline constexpr CodeWord kDynamicInterchangeTableFirst = SystemCode(2550);
enum DynamicInterchangeTableSlot : uint32_t {
  kDynamicInterchangeHashEntryIndexChangedSlot,
  kDynamicInterchangeReplaceExportSlot,
  kDynamicInterchangeFinalizeSlot,
  kDynamicInterchangeInitSlot,
  kDynamicInterchangeFixInverseTableSlot,
  kDynamicInterchangeFindExportSlot,
  kDynamicInterchangeAddExportSlot,
  kDynamicInterchangeDeleteExportSlot,
  kDynamicInterchangeFindExportedComponentNumberSlot,
  kDynamicInterchangeFindImportSlot,
  kDynamicInterchangeAddImportSlot,
  kDynamicInterchangeFindImaginarySlot,
  kDynamicInterchangeFindCliqueSlot,
  kDynamicInterchangeDeleteImportSlot,
};
constexpr CodeWord DynamicInterchangeTableCode(DynamicInterchangeTableSlot slot) {
  return kDynamicInterchangeTableFirst + uint32_t(slot);
}
// The package export table's operations.
inline constexpr CodeWord kPackageExportTableFirst = SystemCode(2570);
enum PackageExportTableSlot : uint32_t {
  kPackageExportTableCreateHashEntriesListSlot,
  kPackageExportTableInitSlot,
  kPackageExportTableEachExportSlot,
};
constexpr CodeWord PackageExportTableCode(PackageExportTableSlot slot) {
  return kPackageExportTableFirst + uint32_t(slot);
}
inline constexpr CodeWord kRAMVolumeImportTable_Init = SystemCode(2280);
inline constexpr CodeWord kRAMVolumeImportTable_InsertImportRange = SystemCode(2281);
inline constexpr CodeWord kRAMVolumeImportTable_EachVolumeImport = SystemCode(2282);
inline constexpr CodeWord kROMVolumeImportTable_Init = SystemCode(2283);
inline constexpr CodeWord kROMVolumeImportTable_EachVolumeImport = SystemCode(2284);
inline constexpr CodeWord kStorageVolumeCluster_RemoveUnusedClasses = SystemCode(2300);
inline constexpr CodeWord kStorageVolumeCluster_FindAbbreviatedClassOnVolume = SystemCode(2301);
inline constexpr CodeWord kPersistentCluster_Init = SystemCode(2500);
inline constexpr CodeWord kStorageVolumeCluster_Init = SystemCode(2501);
// PersistentCluster (1309), after its Init.
inline constexpr CodeWord kPersistentCluster_ChangesSize = SystemCode(2520);
inline constexpr CodeWord kPersistentCluster_SourceContainer = SystemCode(2521);
inline constexpr CodeWord kPersistentCluster_TargetHeap = SystemCode(2522);
inline constexpr CodeWord kPersistentCluster_ShadowContainer = SystemCode(2523);
inline constexpr CodeWord kPersistentCluster_OriginalsSize = SystemCode(2524);
inline constexpr CodeWord kPersistentCluster_IsPersistentCluster = SystemCode(2525);
inline constexpr CodeWord kPersistentCluster_DisplaySize = SystemCode(2526);
inline constexpr CodeWord kPersistentCluster_RemoveIdenticalShadows = SystemCode(2527);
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
inline constexpr CodeWord kPersistentCluster_RemoveObjectNoUnshadow = SystemCode(2539);
inline constexpr CodeWord kPersistentCluster_AddReferenceToCluster = SystemCode(2540);
inline constexpr CodeWord kPersistentCluster_RemoveReferenceFromCluster = SystemCode(2541);
// Object's intrinsics FromROM and FromMainROM, answered from the
// persistent clusters' versions.
inline constexpr CodeWord kPersistentCluster_FromROM = SystemCode(2542);
inline constexpr CodeWord kPersistentCluster_FromMainROM = SystemCode(2543);
inline constexpr CodeWord kPersistentCluster_ObjectName = SystemCode(2544);
inline constexpr CodeWord kPersistentCluster_FinishRenumberingContents = SystemCode(2545);
inline constexpr CodeWord kPersistentCluster_ExtractDataFromTemporaryCluster = SystemCode(2546);
// The name dictionaries (ObjectNameDictionary): DynamicObjectNameDictionary
// (1333), DynamicShadowedDictionary (1334), then the persistent cluster's
// CollectImports.
inline constexpr CodeWord kDynamicObjectNameDictionary_Init = SystemCode(2950);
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
inline constexpr CodeWord kDynamicShadowedDictionary_Init = SystemCode(2962);
inline constexpr CodeWord kDynamicShadowedDictionary_LookUpObjectName = SystemCode(2963);
inline constexpr CodeWord kDynamicShadowedDictionary_LookUpCommittedObjectName = SystemCode(2964);
inline constexpr CodeWord kDynamicShadowedDictionary_EnterObjectName = SystemCode(2965);
inline constexpr CodeWord kDynamicShadowedDictionary_RemoveNameIfFound = SystemCode(2966);
inline constexpr CodeWord kDynamicShadowedDictionary_MakeValid = SystemCode(2967);
inline constexpr CodeWord kDynamicShadowedDictionary_CommitChangesToObject = SystemCode(2968);
inline constexpr CodeWord kDynamicShadowedDictionary_AbortChangesToObject = SystemCode(2969);
inline constexpr CodeWord kPersistentCluster_CollectImports = SystemCode(2970);
// The static dictionary a package brings (StaticObjectNameDictionary, 1317),
// and the lookup of the dictionaries' common class, which holds no names.
inline constexpr CodeWord kStaticObjectNameDictionary_LookUpObjectName = SystemCode(8150);
inline constexpr CodeWord kObjectNameDictionary_LookUpObjectName = SystemCode(8151);
// The dates mixin's routines (ObjectFramework/HasDate), then those of the
// package contents classes (Packages/PackageContents): 2971 to 2999.
inline constexpr CodeWord kHasDate_Timestamp = SystemCode(2971);
inline constexpr CodeWord kHasDate_Init = SystemCode(2972);
inline constexpr CodeWord kPackageContentsFirst = SystemCode(2973);
enum PackageContentsSlot : uint32_t {
  kPackageContentsAddInstallEntrySlot,
  kPackageContentsInstallEntryCountSlot,
  kPackageContentsInstallEntryAtSlot,
  kPackageContentsRemoveInstallEntryAtSlot,
  kPackageContentsRemoveInstallEntriesForSlot,
  kPackageContentsReplaceInstallEntryAtSlot,
  kPackageContentsSetUpReinstallEntrySlot,
  kPackageContentsSearchForInstalleeSlot,
  kPackageContentsInstalleeListSlot,
  kPackageContentsMakeValidSlot,
  kPackageContentsInitSlot,
  kSoftwarePackageContentsDontDeactivateSlot,
  kSoftwarePackageContentsInitSlot,
  kSoftwarePackageContentsCanGoToSlot,
  kPackageContentsSlotCount,
};
static_assert(kPackageContentsSlotCount <= 27, "the package contents' code words are 2973 to 2999");
constexpr CodeWord PackageContentsCode(PackageContentsSlot slot) { return kPackageContentsFirst + uint32_t(slot); }
// Taking an install entry over from another package's contents.
inline constexpr CodeWord kPackageContents_CopyInstallReceiverFromOtherPackage = SystemCode(9400);
// ShadowTable (1331) and PristineTable (1332).
inline constexpr CodeWord kShadowTable_Count = SystemCode(2502);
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
inline constexpr CodeWord kPristineTable_Shrink = SystemCode(2513);
inline constexpr CodeWord kPristineTable_CleanAndShrink = SystemCode(2514);
// The boot's compatibility intrinsics (Boot/DeviceIndependent enters the
// routines); the boot's range is 2750 to 2779.
inline constexpr CodeWord kBuildNumber_CheckVersion = SystemCode(2750);
inline constexpr CodeWord kPlatformSpecification_CheckPlatform = SystemCode(2751);
// The unlinked classes' operations (1305's in slot order from 0, 1303's
// from 10), ObjectCluster's in slot order, then linking, abbreviated
// classes and the extra-list format intrinsics.
inline constexpr CodeWord kUnlinkedClassFirst = SystemCode(1300);
constexpr CodeWord UnlinkedClassCode(uint32_t slot) { return kUnlinkedClassFirst + slot; }
inline constexpr CodeWord kObjectClusterFirst = SystemCode(1330);
constexpr CodeWord ObjectClusterCode(uint32_t slot) { return kObjectClusterFirst + slot; }
inline constexpr CodeWord kObjectCluster_EachCluster = SystemCode(1360);
inline constexpr CodeWord kObject_UnlinkedClassFromNumber = SystemCode(1361);
inline constexpr CodeWord kObject_CreateAbbreviatedClassForMainList = SystemCode(1362);
inline constexpr CodeWord kObject_CreateLinkedClassForMainList = SystemCode(1363);
inline constexpr CodeWord kAbbreviatedClass_Init = SystemCode(1364);
inline constexpr CodeWord kAbbreviatedClass_InitialExtraSize = SystemCode(1365);
inline constexpr CodeWord kObject_ExtraListFormat = SystemCode(1366);
inline constexpr CodeWord kObject_SetExtraListFormat = SystemCode(1367);
inline constexpr CodeWord kObject_ObjectFormat = SystemCode(1368);
// Scripts: ConstantPool's LoadConstant, ScriptClass's SingleSuperclassNumber
// (the interpreter's entry is the dispatcher's code word).
inline constexpr CodeWord kConstantPool_LoadConstant = SystemCode(1374);
inline constexpr CodeWord kScriptClass_SingleSuperclassNumber = SystemCode(1375);
// FixedList's operations, in slot order (the kernel enters the routines).
inline constexpr CodeWord kFixedListFirst = SystemCode(800);
constexpr CodeWord FixedListCode(uint32_t slot) { return kFixedListFirst + slot; }
// The number and data lists' routines: eight code words per list class, in
// the order of NumberListKind, each slot the same kind of routine (the
// kernel enters them).
inline constexpr CodeWord kNumberListsFirst = SystemCode(1160);
enum NumberListKind : uint32_t {
  kIntegerListRoutines,
  kShortIntegerListRoutines,
  kByteListRoutines,
  kDataListRoutines,
  kClassNumberListRoutines,
  kOperationNumberListRoutines,
  kClassOperationNumberListRoutines,
  kIntrinsicNumberListRoutines,
};
enum NumberListSlot : uint32_t {
  kListValueAtSlot,
  kListAddValueAtSlot,
  kListAddValueLastSlot,
  kListReplaceValueAtSlot,
  kListFindValueSlot,
  kListWordFormatSlot,
  kListStrideSlot,
  kListOwnSlot,  // the one operation of the class's own (MakeValid, Init)
};
constexpr CodeWord NumberListCode(NumberListKind kind, NumberListSlot slot) {
  return kNumberListsFirst + 8 * uint32_t(kind) + uint32_t(slot);
}
// The chained hash tables' routines, one code word per slot of HashTable's
// own routines, then the subclasses' (the kernel enters them).
inline constexpr CodeWord kHashTableFirst = SystemCode(1900);
enum HashTableSlot : uint32_t {
  kHashTableAddHashEntrySlot,
  kHashTableRemoveHashEntryForKeySlot,
  kHashTableRemoveHashEntriesForKeySlot,
  kHashTableFindMatchingHashEntrySlot,
  kHashTableEachHashEntrySlot,
  kHashTableEachMatchingHashEntrySlot,
  kHashTableComputeHashFromKeySlot,
  kHashTableComputeHashFromHashEntrySlot,
  kHashTableKeyMatchesHashEntrySlot,
  kHashTableShouldEnlargeHashTableSlot,
  kHashTableShouldShrinkHashTableSlot,
  kHashTableReadHashEntryAtSlot,
  kHashTableReadHashEntryHeaderAtSlot,
  kHashTableWriteHashEntryAtSlot,
  kHashTableWriteHashEntryHeaderAtSlot,
  kHashTableCreateHashEntriesListSlot,
  kHashTableRehashTableSlot,
  kHashTableInitSlot,
  // The subclasses' overrides.
  kRenumberableHashTableInitSlot = 32,
  kRenumberableHashTableBytesStoredSeparatelySlot,
  kRenumberableHashTableRehashTableSlot,
  kRenumberableHashTableWriteHashEntryHeaderAtSlot,
  kRenumberableKeyHashTableFinishRenumberingSlot,
  kObjectKeyHashTableComputeHashFromKeySlot,
  kObjectKeyHashTableReadHashEntryAtSlot,
  kObjectKeyHashTableWriteHashEntryAtSlot,
  kObjectValueHashTableReadHashEntryAtSlot,
  kObjectValueHashTableWriteHashEntryAtSlot,
  kClassNumberKeyHashTableInitSlot,
  kClassNumberKeyHashTableBytesStoredSeparatelySlot,
  kClassNumberKeyHashTableReadHashEntryAtSlot,
  kClassNumberKeyHashTableWriteHashEntryAtSlot,
  kClassNumberKeyHashTableWriteHashEntryHeaderAtSlot,
  kClassNumberKeyHashTableRehashTableSlot,
};
constexpr CodeWord HashTableCode(HashTableSlot slot) { return kHashTableFirst + uint32_t(slot); }
// ObjectList's operations and intrinsics, in slot order (the kernel enters
// the routines).
inline constexpr CodeWord kObjectListFirst = SystemCode(1500);
constexpr CodeWord ObjectListCode(uint32_t slot) { return kObjectListFirst + slot; }
inline constexpr CodeWord kObjectListIntrinsicsFirst = SystemCode(1540);
constexpr CodeWord ObjectListIntrinsicCode(uint32_t slot) { return kObjectListIntrinsicsFirst + slot; }
// The iteration and indexing mixins: HasCount, HasIterator and HasIndexing
// in slot order, one after the other.
inline constexpr CodeWord kHasIndexingFirst = SystemCode(1560);
constexpr CodeWord HasIndexingCode(uint32_t slot) { return kHasIndexingFirst + slot; }
// Collection, Set, ConcatenatedList, InfiniteList and HasSortKeys.
inline constexpr CodeWord kListVariantsFirst = SystemCode(1600);
constexpr CodeWord ListVariantCode(uint32_t slot) { return kListVariantsFirst + slot; }
// SortedList, AlphabeticalList and NumericalList.
inline constexpr CodeWord kSortedListFirst = SystemCode(1640);
constexpr CodeWord SortedListCode(uint32_t slot) { return kSortedListFirst + slot; }
// The closed hash tables', the text heap's and Buffer's operations, in slot
// order (the kernel enters the routines); Buffer's two class operations
// follow its operation.
inline constexpr CodeWord kClosedObjectHashTableFirst = SystemCode(1400);
constexpr CodeWord ClosedObjectHashTableCode(uint32_t slot) { return kClosedObjectHashTableFirst + slot; }
inline constexpr CodeWord kClosedShadowedHashTableFirst = SystemCode(1420);
constexpr CodeWord ClosedShadowedHashTableCode(uint32_t slot) { return kClosedShadowedHashTableFirst + slot; }
inline constexpr CodeWord kTextHeapFirst = SystemCode(1440);
constexpr CodeWord TextHeapCode(uint32_t slot) { return kTextHeapFirst + slot; }
inline constexpr CodeWord kBufferFirst = SystemCode(1450);
constexpr CodeWord BufferCode(uint32_t slot) { return kBufferFirst + slot; }
// Code words of layers above the object runtime, kept here so that no two
// routines share one. Those layers enter their own routines and intrinsics
// (Communications/MailFramework/PostOfficeIntrinsics.h).
inline constexpr CodeWord kPostOffice_EmergencyAbortAll = SystemCode(700);
inline constexpr CodeWord kAnnouncement_Announce = SystemCode(710);
inline constexpr CodeWord kAnnouncement_Retract = SystemCode(9192);
inline constexpr CodeWord kAnnouncement_RetractList = SystemCode(9193);
inline constexpr CodeWord kTargetedAnnouncement_SetTarget = SystemCode(9250);
// The simulator's pen (WindowsMouseInput): its operations in slot order
// (Environments/Windows enters the routines).
inline constexpr CodeWord kWindowsMouseInputFirst = SystemCode(6760);
// The boot's own intrinsics (Boot/DeviceIndependent) and the routines of
// the stand-ins it reaches above the core (scenes, tools, the touch server,
// the installation queue, the post office), each entered by its module.
inline constexpr CodeWord kBootFirst = SystemCode(2860);
enum BootSlot : uint32_t {
  kSceneGoToSlot,
  kSceneShutdownSceneSlot,
  kChooseableToolGetToolSlot,
  kChooseableToolSetToolSlot,
  kConstrainedTouchToolSetTargetSlot,
  kInstallationQueueBeginQueuedInstallsSlot,
  kInstallationQueueEndQueuedInstallsSlot,
  kPostOfficeAbortAllSlot,
  kObjectDrawBootLogoSlot,
  kObjectFinishHardwareInitializationSlot,
  kObjectFinishBootingSlot,
  kObjectShowCleaningUpMessageSlot,
  kSceneOnScreenSlot,
  kBootSlotCount,
};
static_assert(kBootSlotCount <= 40, "the boot's code words are 2860 to 2899");
constexpr CodeWord BootCode(BootSlot slot) { return kBootFirst + uint32_t(slot); }
// The streams' routines (Communications/Streams enters them): MemoryStream's
// own, then the typed reads every stream inherits.
inline constexpr CodeWord kStreamsFirst = SystemCode(2400);
enum StreamSlot : uint32_t {
  kMemoryStreamReadSlot,
  kMemoryStreamWriteSlot,
  kMemoryStreamCountReadPendingSlot,
  kMemoryStreamOpenSlot,
  kMemoryStreamCloseSlot,
  kMemoryStreamSetPositionSlot,
  kStreamReadBytesSlot,
  kStreamReadWordSlot,
  kStreamReadHalfwordSlot,
  kStreamReadByteSlot,
  kStreamSkipBytesSlot,
  kStreamReadTextAsUnicodeSlot,
};
constexpr CodeWord StreamCode(StreamSlot slot) { return kStreamsFirst + uint32_t(slot); }
// PositionStream's own routines and the forwarding of Stream it carries
// (the streams enter them), and the simulator's host-file stream
// WindowsStream's (the simulator's host enters them).
inline constexpr CodeWord kPositionStreamFirst = SystemCode(7560);
enum PositionStreamSlot : uint32_t {
  kPositionStreamReadSlot,
  kPositionStreamWriteSlot,
  kPositionStreamOpenSlot,
  kPositionStreamSetPositionSlot,
  kStreamCloseSlot,
  kStreamFlushSlot,
};
constexpr CodeWord PositionStreamCode(PositionStreamSlot slot) { return kPositionStreamFirst + uint32_t(slot); }
inline constexpr CodeWord kWindowsStreamFirst = SystemCode(7550);
enum WindowsStreamSlot : uint32_t {
  kWindowsStreamLengthSlot,
  kWindowsStreamSetLengthSlot,
  kWindowsStreamReadSlot,
  kWindowsStreamWriteSlot,
  kWindowsStreamOpenSlot,
  kWindowsStreamCloseSlot,
  kWindowsStreamPositionSlot,
  kWindowsStreamSetPositionSlot,
};
constexpr CodeWord WindowsStreamCode(WindowsStreamSlot slot) { return kWindowsStreamFirst + uint32_t(slot); }
// The typed writes every stream inherits.
inline constexpr CodeWord kStreamWritesFirst = SystemCode(6100);
enum StreamWriteSlot : uint32_t {
  kStreamWriteWordSlot,
  kStreamWriteHalfwordSlot,
  kStreamWriteByteSlot,
  kStreamWriteTextAsUnicodeSlot,
};
constexpr CodeWord StreamWriteCode(StreamWriteSlot slot) { return kStreamWritesFirst + uint32_t(slot); }
// The package clusters' creation steps (Underpinnings/Packages).
inline constexpr CodeWord kPackageCluster_FailCreatePackage = SystemCode(2412);
inline constexpr CodeWord kPackageCluster_EndCreatePackage = SystemCode(2413);
inline constexpr CodeWord kPackageCluster_ExtractDataFromTemporaryCluster = SystemCode(2414);
inline constexpr CodeWord kCodePackageCluster_ExtractDataFromTemporaryCluster = SystemCode(2415);
// Provisional code words.
inline constexpr CodeWord kCodePackageCluster_EachNonScriptClass = SystemCode(7930);
inline constexpr CodeWord kCodePackageCluster_UnlinkedClassInClusterByNumber = SystemCode(7931);
inline constexpr CodeWord kPackageCluster_PackageHasCode = SystemCode(8300);
inline constexpr CodeWord kCodePackageCluster_PackageHasCode = SystemCode(8301);
inline constexpr CodeWord kCodePackageCluster_GetDefinedComponentNumbers = SystemCode(8302);
inline constexpr CodeWord kCodeHandler_Init = SystemCode(8670);
inline constexpr CodeWord kCodeHandler_LockCode = SystemCode(8671);
inline constexpr CodeWord kCodeHandler_UnlockCode = SystemCode(8672);
inline constexpr CodeWord kCodeHandler_InitializeCodeGlobals = SystemCode(8673);
inline constexpr CodeWord kCodeHandler_EachPotentialObjectInCodeGlobals = SystemCode(8674);
inline constexpr CodeWord kPackageCluster_StartInitializingClasses = SystemCode(8675);
inline constexpr CodeWord kCodePackageCluster_StartInitializingClasses = SystemCode(8676);
inline constexpr CodeWord kCodePackageCluster_ActivatePackage = SystemCode(9251);
inline constexpr CodeWord kCodePackageCluster_PreflightPackage = SystemCode(9252);
inline constexpr CodeWord kPackageCluster_Name = SystemCode(9215);
inline constexpr CodeWord kPackageCluster_SetName = SystemCode(9216);
inline constexpr CodeWord kPackageCluster_SubjectForLog = SystemCode(9217);
inline constexpr CodeWord kPackageCluster_Hidden = SystemCode(9218);
// Opening, packing up, destroying and reverting a package, then what the
// cluster answers for its contents and its package data.
inline constexpr CodeWord kPackageCluster_SetActive = SystemCode(9219);
inline constexpr CodeWord kPackageCluster_DestroySoon = SystemCode(9220);
inline constexpr CodeWord kPackageCluster_DeleteChangesSoon = SystemCode(9221);
inline constexpr CodeWord kPackageCluster_PreflightPackage = SystemCode(9222);
inline constexpr CodeWord kPackageCluster_InstallationList = SystemCode(9223);
inline constexpr CodeWord kPackageCluster_SearchForInstallee = SystemCode(9224);
inline constexpr CodeWord kPackageCluster_Acclimatize = SystemCode(9225);
inline constexpr CodeWord kPackageCluster_Acclimatized = SystemCode(9226);
inline constexpr CodeWord kPackageCluster_SetAcclimatized = SystemCode(9227);
inline constexpr CodeWord kPackageCluster_DateForLog = SystemCode(9228);
inline constexpr CodeWord kPackageCluster_TypeForLog = SystemCode(9229);
inline constexpr CodeWord kPackageCluster_GoToVia = SystemCode(9231);
inline constexpr CodeWord kPackageCluster_CanGoTo = SystemCode(9232);
inline constexpr CodeWord kPackageCluster_GoTo = SystemCode(9233);
inline constexpr CodeWord kPackageCluster_Init = SystemCode(9234);
// The export, import and repair passes of an opening, as operations.
inline constexpr CodeWord kPackageCluster_UnsatisfiedImportCliqueNames = SystemCode(9235);
inline constexpr CodeWord kPackageCluster_AddExportsToMainDynamicInterchangeTable = SystemCode(9236);
inline constexpr CodeWord kPackageCluster_CheckForExportConflicts = SystemCode(9237);
inline constexpr CodeWord kPackageCluster_CheckForUnsatisfiedImports = SystemCode(9238);
inline constexpr CodeWord kPackageCluster_EachPackageExport = SystemCode(9239);
inline constexpr CodeWord kPackageCluster_FixHolesInNewlyActivePackage = SystemCode(9245);
inline constexpr CodeWord kPackageCluster_ReinitializeInstances = SystemCode(9246);
inline constexpr CodeWord kPackageCluster_ResolveImaginaryComponentNumbers = SystemCode(9247);
inline constexpr CodeWord kSoftwarePackageContents_GoTo = SystemCode(9248);
// The package walks and the passes over a package's items, as the image
// reaches them.
inline constexpr CodeWord kPackageCluster_EachPackage = SystemCode(9249);
inline constexpr CodeWord kPackageCluster_EachActivePackage = SystemCode(9354);
inline constexpr CodeWord kPackageCluster_EachPackageWithSourceOnVolume = SystemCode(9355);
inline constexpr CodeWord kPackageCluster_CollectAccessibleItems = SystemCode(9356);
inline constexpr CodeWord kPackageCluster_FixHolesInAllActivePackages = SystemCode(9357);
// The persistent cluster's commit, abort and delete, then the package's
// activity bits.
inline constexpr CodeWord kPackageCluster_FinishAbortingChanges = SystemCode(9196);
inline constexpr CodeWord kPackageCluster_FinishDeletingChanges = SystemCode(9197);
inline constexpr CodeWord kPackageCluster_CommitChanges = SystemCode(9198);
// The package clusters' activity and the walks and intrinsics beside it,
// then reboot prevention's (Underpinnings/Packages enters them).
inline constexpr CodeWord kPackageActivityFirst = SystemCode(6950);
enum PackageActivitySlot : uint32_t {
  kPackageClusterActiveSlot,
  kPackageClusterCommitChangesSlot,
  kPackageClusterFinishAbortingChangesSlot,
  kPackageClusterFinishDeletingChangesSlot,
  kPackageClusterOutOfMemoryDeactivateSlot,
  kPackageClusterDontDeactivateSlot,
  kPackageClusterIsROMPackageSlot,
  kPackageClusterInternalPackageNameSlot,
  kCanPreventRebootCanRebootSlot,
  kCanPreventRebootRegisterSlot,
  kCanPreventRebootUnRegisterSlot,
  kCanPreventRebootReinitializeSlot,
  kCanPreventRebootCopyingSlot,
  kCanPreventRebootInitSlot,
  kCanPreventRebootFinalizeSlot,
  kCanPreventRebootSystemCanRebootSlot,
  kCanInstallSelfInstallSelfSlot,
  kCanInstallSelfInstallSelfIntoWithFallbackSlot,
  kInstallSpecifierInstallSelfSlot,
  kInstallationQueueInstallIntoSlot,
  kInstallationQueueMakeValidSlot,
  kInstallationQueuePerformPendingInstallsSlot,
  kIndexicalInstallerInstallIntoSlot,
  kIndexicalInstallerInstallIndexicalSlot,
  kIndexicalInstallerInstallMultipleIndexicalsSlot,
  kIndexicalInstallerMakeValidSlot,
  kPackageClusterReinitializeAllActivePackagesSlot,
  kPackageClusterReportReactivationFailuresSlot,
  kPackageActivitySlotCount,
};
static_assert(kPackageActivitySlotCount <= 100, "the package activity's code words are 6950 to 7049");
constexpr CodeWord PackageActivityCode(PackageActivitySlot slot) { return kPackageActivityFirst + uint32_t(slot); }
// Package activation and the installers beside it (Underpinnings/Packages
// enters them).
inline constexpr CodeWord kPackageActivationFirst = SystemCode(7700);
enum PackageActivationSlot : uint32_t {
  kClassNumberInstallerInstallSelfSlot,
  kPackageClusterBeginCreatePackageSlot,
  kPackageContentsInstallAllEntriesSlot,
  kPackageContentsInstallEntryForSlot,
  kSoftwarePackageContentsFixHolesSlot,
  kPackageActivationSlotCount,
};
static_assert(kPackageActivationSlotCount <= 50, "package activation's code words are 7700 to 7749");
constexpr CodeWord PackageActivationCode(PackageActivationSlot slot) {
  return kPackageActivationFirst + uint32_t(slot);
}
// PackageCluster's ActivatePackage (Underpinnings/Packages enters it).
inline constexpr CodeWord kPackageCluster_ActivatePackage = SystemCode(8250);
// The text module's stand-in routines (BuildingBlocks/Text).
inline constexpr CodeWord kTextFirst = SystemCode(1680);
constexpr CodeWord TextCode(uint32_t slot) { return kTextFirst + slot; }
// Cachable's Copying (the kernel enters it).
inline constexpr CodeWord kCachable_Copying = SystemCode(3095);
// The graphics module's routines (BuildingBlocks/Graphics): Measurement's
// intrinsics, then Path's operations and intrinsics.
inline constexpr CodeWord kMeasurementFirst = SystemCode(3100);
constexpr CodeWord MeasurementCode(uint32_t slot) { return kMeasurementFirst + slot; }
inline constexpr CodeWord kPathFirst = SystemCode(3140);
constexpr CodeWord PathCode(uint32_t slot) { return kPathFirst + slot; }
// The pixel storage classes' routines, then the pixel map's.
inline constexpr CodeWord kPixelStorageFirst = SystemCode(3180);
constexpr CodeWord PixelStorageCode(uint32_t slot) { return kPixelStorageFirst + slot; }
inline constexpr CodeWord kPixelMapFirst = SystemCode(3220);
constexpr CodeWord PixelMapCode(uint32_t slot) { return kPixelMapFirst + slot; }
// The blitter's operations of the pixel map.
inline constexpr CodeWord kBlitterFirst = SystemCode(5100);
constexpr CodeWord BlitterCode(uint32_t slot) { return kBlitterFirst + slot; }
// The numerals (the kernel enters the routines): Math's intrinsics by slot,
// FloatingPoint's, then the number formatter's operations in slot order and
// its intrinsic.
inline constexpr CodeWord kMathFirst = SystemCode(3300);
constexpr CodeWord MathCode(uint32_t slot) { return kMathFirst + slot; }
inline constexpr CodeWord kFloatingPointFirst = SystemCode(3340);
constexpr CodeWord FloatingPointCode(uint32_t slot) { return kFloatingPointFirst + slot; }
inline constexpr CodeWord kNumberFormatterFirst = SystemCode(3360);
constexpr CodeWord NumberFormatterCode(uint32_t slot) { return kNumberFormatterFirst + slot; }
// The dictionaries' operations: Dictionary's and IdentityDictionary's from
// 0, SimpleObjectDictionary's from 10 (the kernel enters the routines).
inline constexpr CodeWord kDictionaryFirst = SystemCode(3400);
constexpr CodeWord DictionaryCode(uint32_t slot) { return kDictionaryFirst + slot; }
// The indexed collection's, the keyed cache's, the shared buffer's and
// Condition's operations in slot order (the kernel enters the routines).
inline constexpr CodeWord kIndexedCollectionFirst = SystemCode(3420);
constexpr CodeWord IndexedCollectionCode(uint32_t slot) { return kIndexedCollectionFirst + slot; }
inline constexpr CodeWord kCacheFirst = SystemCode(3440);
constexpr CodeWord CacheCode(uint32_t slot) { return kCacheFirst + slot; }
inline constexpr CodeWord kSharedBufferFirst = SystemCode(3460);
constexpr CodeWord SharedBufferCode(uint32_t slot) { return kSharedBufferFirst + slot; }
inline constexpr CodeWord kConditionFirst = SystemCode(3390);
constexpr CodeWord ConditionCode(uint32_t slot) { return kConditionFirst + slot; }
// The field accessors' intrinsics: four per field type (slow read, slow
// write, mixin read, mixin write), then the flavors and the extra part.
inline constexpr CodeWord kFieldAccessorsFirst = SystemCode(400);
constexpr CodeWord FieldAccessorCode(uint32_t fieldType, uint32_t form) {
  return kFieldAccessorsFirst + 4 * fieldType + form;
}
inline constexpr CodeWord kFieldFlavorsFirst = SystemCode(440);
inline constexpr uint32_t kFieldFlavorCount = 22;
constexpr CodeWord FieldFlavorCode(uint32_t index) { return kFieldFlavorsFirst + index; }
// The translations of ROM IDs: the five object forms, then the five
// by-address forms (reference, class, operation, class operation, intrinsic).
inline constexpr CodeWord kWorldRoutinesFirst = SystemCode(470);
constexpr CodeWord WorldRoutineCode(uint32_t index) { return kWorldRoutinesFirst + index; }
}  // namespace SystemRoutineCode

struct SystemMethod {
  uint32_t number;
  uint8_t codeKind;
  CodeWord code;

  constexpr MethodEntry Entry() const { return MethodEntry::Make(codeKind, number, code); }
};

struct SystemClass {
  ClassNumber number;
  const char* name;
  std::span<const uint16_t> precedence;
  std::span<const uint16_t> extraInterfaces;
  std::span<const uint8_t> fieldFormats;
  std::span<const SystemMethod> operations;
  std::span<const SystemMethod> classOperations;
  std::span<const SystemMethod> intrinsics;
  ClassNumber classOfClassObject;  // ClassWithInstances, or ScriptClass for script classes
};

std::span<const SystemClass> SystemClasses();
// The row of a class number, or null.
const SystemClass* FindSystemClass(ClassNumber number);
// The highest intrinsic number of any row.
uint32_t HighestSystemIntrinsic();

// Gives an empty class object (its 12 bytes of fields) the row's parts
// through ClassWithInstances Init.
void InitSystemClassObject(RAMReference classObject, const SystemClass& row);
// Enters every row's intrinsics in the intrinsic table (numbers beyond the
// table's count are left out).
void EnterSystemIntrinsics();
