// The system object (class System, 82; the one object iSystem): the settings
// and state of the device as a whole, and the operations that report memory
// figures, switch the screen's orientation, ask for the owner's password and
// choose the owner. Committing and scheduled shutdown are its class
// operations too (CommitChanges.h).
//
// Its own fields, one word each after a first word of one-bit flags:
//   0  flags from the most significant bit: soundEffects, everCalibrated,
//      shuttingDown, booting, highConfirmMode, authoringMode, shouldScavenge,
//      sceneCapturesEnabled, zoomingEnabled, viewLockOverride, autoComplete,
//      autoCaps
//   4  masterVolume   8 gravity   12 complainLevel   16 extendCount
//   20 hopDelay       24 majorVersion   28 minorVersion   32 manufacturer
//   36 hardwareVersion   40 securityMode   44 securityLock
//   48 clockRollovers    52 vendorROMLevel  56 largeTelecardSize
//   60 lastFreeMemory    64 memory flags from the most significant bit:
//      lowOnMemory, outOfMemory, alwaysReportPhonelineConnected
//   68 the words of HasDate (540): dateCreated, timeCreated, dateModified,
//      timeModified
// Its superclass HasMemoryStatus adds no fields so far. The class does not
// list HasDate among its superclasses: HasDate's four words are declared as
// its own last fields, so they keep these offsets, and its own accessors
// read them there.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSystemClass = System_;

// Operations of System.
inline constexpr OperationNumber kTotalFreeKBytesOperation = operation_TotalFreeKBytes;
inline constexpr OperationNumber kEntityOperation = operation_Entity;
inline constexpr OperationNumber kSetEntityOperation = operation_SetEntity;
inline constexpr OperationNumber kUpsideDownScreenOperation = operation_UpsideDownScreen;
inline constexpr OperationNumber kSetUpsideDownScreenOperation = operation_SetUpsideDownScreen;
inline constexpr OperationNumber kCurrentUserOperation = operation_CurrentUser;
inline constexpr OperationNumber kSetCurrentUserOperation = operation_SetCurrentUser;
inline constexpr OperationNumber kSetAuthoringModeOperation = operation_SetAuthoringMode;
inline constexpr OperationNumber kSetMasterVolumeOperation = operation_SetMasterVolume;
inline constexpr OperationNumber kCurrentDialingLocationOperation = operation_CurrentDialingLocation;
inline constexpr OperationNumber kSetCurrentDialingLocationOperation = operation_SetCurrentDialingLocation;
inline constexpr OperationNumber kSearchForSuggestionsOperation = operation_SearchForSuggestions;
inline constexpr OperationNumber kSetupDialingLocationOperation = operation_SetupDialingLocation;
inline constexpr OperationNumber kIndexedDateOperation = operation_IndexedDate;
inline constexpr OperationNumber kSetIndexedDateOperation = operation_SetIndexedDate;
inline constexpr OperationNumber kTotalFreeBytesOperation = operation_TotalFreeBytes;
inline constexpr OperationNumber kSetSecurityModeOperation = operation_SetSecurityMode;
inline constexpr OperationNumber kMakeReadyToCommunicateOperation = operation_MakeReadyToCommunicate;
inline constexpr OperationNumber kCheckSecurityOperation = operation_CheckSecurity;
inline constexpr OperationNumber kIndexedTimeOperation = operation_IndexedTime;
inline constexpr OperationNumber kSetIndexedTimeOperation = operation_SetIndexedTime;
inline constexpr OperationNumber kSetShuttingDownOperation = operation_SetShuttingDown;
inline constexpr OperationNumber kBootingOperation = operation_Booting;
inline constexpr OperationNumber kSetBootingOperation = operation_SetBooting;
inline constexpr OperationNumber kSoftwareVersionOperation = operation_SoftwareVersion;
inline constexpr OperationNumber kIsDialingLocationDefinedOperation = operation_IsDialingLocationDefined;
inline constexpr OperationNumber kClockRolledOverOperation = operation_ClockRolledOver;
inline constexpr OperationNumber kSetDeviceOwnerOperation = operation_SetDeviceOwner;
inline constexpr OperationNumber kDeviceHasOwnerOperation = operation_DeviceHasOwner;
inline constexpr OperationNumber kSoftwareVersionLongFormOperation = operation_SoftwareVersionLongForm;
inline constexpr OperationNumber kSuggestionsForDiscardingOperation = operation_SuggestionsForDiscarding;
inline constexpr OperationNumber kCleanUpMemoryOperation = operation_CleanUpMemory;
inline constexpr OperationNumber kBootingForOutOfMemoryWindowOperation = operation_BootingForOutOfMemoryWindow;
inline constexpr OperationNumber kSetBootingForOutOfMemoryWindowOperation = operation_SetBootingForOutOfMemoryWindow;
inline constexpr OperationNumber kAnnounceIfDeviceHasNoOwnerOperation = operation_AnnounceIfDeviceHasNoOwner;
inline constexpr OperationNumber kHardwareKeyboardPresentOperation = operation_HardwareKeyboardPresent;
inline constexpr OperationNumber kSetHardwareKeyboardPresentOperation = operation_SetHardwareKeyboardPresent;
inline constexpr OperationNumber kSuggestionSearchStatusOperation = operation_SuggestionSearchStatus;
inline constexpr OperationNumber kBytesNeededToRecoverFromLowMemoryOperation = operation_BytesNeededToRecoverFromLowMemory;
inline constexpr OperationNumber kDisplayedTotalFreeBytesOperation = operation_DisplayedTotalFreeBytes;
inline constexpr OperationNumber kTotalSizeOperation = operation_TotalSize;
inline constexpr OperationNumber kPercentUsedOperation = operation_PercentUsed;
// Class operations.
inline constexpr ClassOperationNumber kSystemReinitializeClassOperation = operation_ReinitializeClass;
// Intrinsics of the stopwatch.
inline constexpr IntrinsicNumber kStartStopwatchIntrinsic = intrinsic_StartStopwatch;
inline constexpr IntrinsicNumber kStopStopwatchIntrinsic = intrinsic_StopStopwatch;
inline constexpr IntrinsicNumber kResetStopwatchIntrinsic = intrinsic_ResetStopwatch;
inline constexpr IntrinsicNumber kReadStopwatchIntrinsic = intrinsic_ReadStopwatch;

class SystemFields {
 public:
  // The first flag word; its first byte holds, from the most significant
  // bit, soundEffects, everCalibrated, shuttingDown, booting,
  // highConfirmMode, authoringMode, shouldScavenge, sceneCapturesEnabled.
  static constexpr RecordField<uint32_t> flagsOffset{_System_fixedOffset_};
  static constexpr uint8_t kEverCalibratedBit = 0x40;
  static constexpr uint8_t kShuttingDownBit = 0x20;
  static constexpr uint8_t kBootingBit = 0x10;
  static constexpr uint8_t kHighConfirmModeBit = 0x08;
  static constexpr uint8_t kAuthoringModeBit = 0x04;
  static constexpr RecordField<uint32_t> masterVolumeOffset{_System_masterVolume_fixedOffset_};
  static constexpr RecordField<uint32_t> majorVersionOffset{_System_majorVersion_fixedOffset_};
  static constexpr RecordField<uint32_t> minorVersionOffset{_System_minorVersion_fixedOffset_};
  static constexpr RecordField<uint32_t> securityModeOffset{_System_securityMode_fixedOffset_};
  static constexpr RecordField<uint32_t> securityLockOffset{_System_securityLock_fixedOffset_};
  static constexpr RecordField<uint32_t> clockRolloversOffset{_System_clockRollovers_fixedOffset_};
  static constexpr RecordField<uint32_t> lastFreeMemoryOffset{_System_lastFreeMemory_fixedOffset_};
  // The second flag word's first byte: lowOnMemory, outOfMemory,
  // alwaysReportPhonelineConnected from the most significant bit.
  static constexpr RecordField<uint32_t> memoryFlagsOffset{TAVEL_FIELD_BYTE(_System_lowOnMemory_fixedOffset_)};
  static constexpr RecordField<uint32_t> dateCreatedOffset{_System_dateCreated_fixedOffset_};
  static constexpr RecordField<uint32_t> timeCreatedOffset{_System_timeCreated_fixedOffset_};
  static constexpr RecordField<uint32_t> dateModifiedOffset{_System_dateModified_fixedOffset_};
  static constexpr RecordField<uint32_t> timeModifiedOffset{_System_timeModified_fixedOffset_};
  // The dates and times are a HasDate record.
  static constexpr uint32_t hasDateOffset = dateCreatedOffset;
  static constexpr uint32_t kLowOnMemoryMask = 0x80000000;
  static constexpr uint32_t kOutOfMemoryMask = 0x40000000;
  static constexpr uint32_t size = _System_fixedOffset_ + _System_leafSize_;
  static constexpr uint32_t fieldWords = size / 4;
};
// The fields named here in order inside the object; the words between them
// are fields no code here reads by offset.
static_assert(RecordFieldsFit(SystemFields::size, SystemFields::flagsOffset, SystemFields::masterVolumeOffset,
                              SystemFields::majorVersionOffset, SystemFields::minorVersionOffset,
                              SystemFields::securityModeOffset, SystemFields::securityLockOffset,
                              SystemFields::clockRolloversOffset, SystemFields::lastFreeMemoryOffset,
                              SystemFields::memoryFlagsOffset, SystemFields::dateCreatedOffset,
                              SystemFields::timeCreatedOffset, SystemFields::dateModifiedOffset,
                              SystemFields::timeModifiedOffset));
static_assert(SystemFields::flagsOffset == 0 && SystemFields::masterVolumeOffset == 4 &&
              SystemFields::majorVersionOffset == 24 && SystemFields::minorVersionOffset == 28 &&
              SystemFields::securityModeOffset == 40 && SystemFields::securityLockOffset == 44 &&
              SystemFields::clockRolloversOffset == 48 && SystemFields::lastFreeMemoryOffset == 60 &&
              SystemFields::memoryFlagsOffset == 64 && SystemFields::dateCreatedOffset == 68 &&
              SystemFields::timeModifiedOffset == 80 && SystemFields::size == 84 && SystemFields::fieldWords == 21);

// The system object, nil until it exists.
extern RAMReference iSystem;
// Kernel-wide: whether the screen is shown upside down (mirrored in the
// vault), and the stopwatch word (a start reference while it runs, the
// elapsed milliseconds while it is stopped).
extern uint8_t upsideDownScreen;
extern uint32_t stopwatch;

// 0 for nil.
uint32_t System_ClockRollovers(RAMReference self);
void System_SetClockRollovers(RAMReference self, uint32_t rollovers);
// clockRollovers plus 1.
void System_ClockRolledOver(RAMReference self);

// Plain word fields of the system object by offset (SystemFields).
uint32_t System_Word(RAMReference self, uint32_t offset);
void System_SetWord(RAMReference self, uint32_t offset, uint32_t value);

// The memory figures, forwarded to iInternalMemory (0 while it is nil).
uint32_t System_TotalFreeBytes(RAMReference self);
uint32_t System_DisplayedTotalFreeBytes(RAMReference self);
uint32_t System_TotalSize(RAMReference self);
uint32_t System_BytesNeededToRecoverFromLowMemory(RAMReference self);
// DisplayedTotalFreeBytes / 1,024.
uint32_t System_TotalFreeKBytes(RAMReference self);
// The used share in percent as a 16.16 fixed-point number; 0 when the
// total size is 0.
uint32_t System_PercentUsed(RAMReference self);
// The same share of any memory of that size with that much free, rounded
// down; every container's PercentUsed answers this one.
uint32_t PercentUsedOf(uint32_t totalSize, uint32_t freeBytes);

// "major.minor", and "Version " + that + iVersionInfo: new texts.
RAMReference System_SoftwareVersion(RAMReference self);
RAMReference System_SoftwareVersionLongForm(RAMReference self);

// Asks for the owner's password when the security mode wants it now.
void System_CheckSecurity(RAMReference self);
void System_SetSecurityMode(RAMReference self, int32_t mode);

bool System_DeviceHasOwner(RAMReference self);
// Makes the contact the owner; a contact kept outside the built-in objects
// is first moved into the system cluster.
void System_SetCurrentUser(RAMReference self, RAMReference user);

// When there is no owner yet, the contact the name card shows becomes the
// owner if it has a name.
void System_SetDeviceOwner(RAMReference self);
// Without an owner: plays the sound, shows or hides the help window that
// asks for the owner's card, and answers true.
bool System_AnnounceIfDeviceHasNoOwner(RAMReference self, RAMReference sound);
// Stores the flag and tells every view, on the screen or waiting off it.
void System_SetAuthoringMode(RAMReference self, bool on);
// Whether the user wants operations confirmed before they are performed.
bool System_HighConfirmMode(RAMReference self);
void System_SetHighConfirmMode(RAMReference self, bool on);

void System_SetUpsideDownScreen(RAMReference self, bool flag);
void System_SetMasterVolume(RAMReference self, uint32_t volume);
void System_SetCurrentDialingLocation(RAMReference self, RAMReference location);
// The current dialing location exists, has a dialing country and an area
// code with characters.
bool System_IsDialingLocationDefined(RAMReference self);
// IsDialingLocationDefined; when false, the help for setting it up is shown.
bool System_SetupDialingLocation(RAMReference self);
// False when the device has no owner (the announcement is made); otherwise
// SetupDialingLocation.
bool System_MakeReadyToCommunicate(RAMReference self);
// The keyboard's flag, changed only when it differs.
bool System_HardwareKeyboardPresent(RAMReference self);
void System_SetHardwareKeyboardPresent(RAMReference self, bool present);

// The local date (a day number) and time, and their setters.
uint32_t System_IndexedDate(RAMReference self);
uint32_t System_IndexedTime(RAMReference self);
void System_SetIndexedDate(RAMReference self, uint32_t date);
void System_SetIndexedTime(RAMReference self, uint32_t time);
// The master volume from the speaker, then the superclasses' Reinitialize.
void System_Reinitialize(RAMReference self);

// The stopwatch intrinsics.
void System_StartStopwatch();
void System_StopStopwatch();

// The class's set-up at every boot: after a memory clean-up reboot, the
// announcement of what it freed is asked for at user level; the hardware
// keyboard is marked absent.
void System_ReinitializeClass();

// Whether an intrinsic of a subsystem above the core has been entered yet.
bool System_IntrinsicEntered(IntrinsicNumber number);

// Enters the routines of the system object, its class operations (the
// commit's among them) and its intrinsics.
void InstallSystemRoutines();
