// The numbers of the simulator's host object (Host, its subclass
// WindowsHost) and of its simulated card slots (CardSlotSimulated), which
// the class registry gives rows and the simulator's host layer
// (Environments/Windows) answers. The operation numbers are provisional
// until the classes' definition files give theirs; they clash with no other
// operation of the system.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr ClassNumber kHostClass{1288};
inline constexpr ClassNumber kWindowsHostClass{1289};  // provisional
inline constexpr ClassNumber kCardSlotSimulatedClass{1117};
inline constexpr ClassNumber kCardSlotClass{483};

// Host's operations in the order of their numbers: IsRomanFont and
// MessageBox first, then the other 32 one after another.
enum HostOperationSlot : uint32_t {
  kIsRomanFontSlot,
  kMessageBoxSlot,
  kShiftJISToUnicodeSlot,
  kRomanToUnicodeSlot,
  kUnicodeToRomanSlot,
  kTextToStringSlot,
  kTextFromStringSlot,
  kRomanToUnicodeTableSlot,
  kIsJapanesePresentSlot,
  kGlyphTableSlot,
  kCapsLockKeyDownSlot,
  kShiftKeyDownSlot,
  kOptionKeyDownSlot,
  kDrawPictureSlot,
  kPictureSizeSlot,
  kCopyPictureSlot,
  kDisposePictureSlot,
  kIsKnownSoundFormatSlot,
  kParseSoundHeaderSlot,
  kShouldPasteFontSlot,
  kInitFontSlot,
  kDrawCharSlot,
  kBlackBitsBoundsSlot,
  kCopyCharBitMapSlot,
  kDebugStrSlot,
  kPictureDepthSlot,
  kSaveDrawingContextSlot,
  kNewDrawingContextSlot,
  kCopyBitsToDrawingContextSlot,
  kRestoreDrawingContextSlot,
  kDisposeDrawingContextSlot,
  kCopyTextToClipboardSlot,
  kCopyImageToClipboardSlot,
  kDisposeFontSlot,
  kHostOperationCount,
};
static_assert(kHostOperationCount == 34);
inline constexpr uint32_t kIsRomanFontNumber = 0x1590;
inline constexpr uint32_t kFirstConsecutiveHostNumber = 0x1598;
constexpr OperationNumber HostOperation(HostOperationSlot slot) {
  return OperationNumber(slot < kShiftJISToUnicodeSlot ? kIsRomanFontNumber + slot
                                                       : kFirstConsecutiveHostNumber + (slot - kShiftJISToUnicodeSlot));
}

// CardSlotSimulated's operations (the slot operations of every card slot)
// in the order of their numbers.
enum CardSlotOperationSlot : uint32_t {
  kWaitSignalEnabledSlot,
  kSetWaitSignalEnabledSlot,
  kResetCardSlot,
  kSlotBatteryStateSlot,
  kCommonSpeedSlot,
  kSetCommonSpeedSlot,
  kAttributeIOSpeedSlot,
  kSetAttributeIOSpeedSlot,
  kCardLoByteModeSlot,
  kSetCardLoByteModeSlot,
  kCardHiByteModeSlot,
  kSetCardHiByteModeSlot,
  kPowerOnSetupSlotSlot,
  kCardSlotOperationCount,
};
inline constexpr uint32_t kFirstCardSlotNumber = 0x15C0;
constexpr OperationNumber CardSlotOperation(CardSlotOperationSlot slot) {
  return OperationNumber(kFirstCardSlotNumber + slot);
}
// CardSlot's automatic getters of its number and its two memory bases.
inline constexpr OperationNumber kSlotNumberOperation{0xa7f};
inline constexpr OperationNumber kCommonAddressOperation{0x1460};
inline constexpr OperationNumber kAttributeAddressOperation{0x1461};
inline constexpr uint32_t kSlotNumberOffset = 0;
inline constexpr uint32_t kCommonAddressOffset = 4;
inline constexpr uint32_t kAttributeAddressOffset = 8;

// The routines' code words: Host's own defaults, WindowsHost's methods,
// then the card slots'.
enum HostRoutine : uint32_t {
  kHostRomanToUnicodeRoutine,
  kHostUnicodeToRomanRoutine,
  kWindowsHostIsRomanFontRoutine,
  kWindowsHostMessageBoxRoutine,
  kWindowsHostShiftJISToUnicodeRoutine,
  kWindowsHostRomanToUnicodeRoutine,
  kWindowsHostUnicodeToRomanRoutine,
  kWindowsHostTextToStringRoutine,
  kWindowsHostTextFromStringRoutine,
  kWindowsHostRomanToUnicodeTableRoutine,
  kWindowsHostGlyphTableRoutine,
  kWindowsHostCapsLockKeyDownRoutine,
  kWindowsHostShiftKeyDownRoutine,
  kWindowsHostOptionKeyDownRoutine,
  kWindowsHostIsKnownSoundFormatRoutine,
  kWindowsHostParseSoundHeaderRoutine,
  kWindowsHostShouldPasteFontRoutine,
  kWindowsHostDebugStrRoutine,
  kWindowsHostCopyTextToClipboardRoutine,
  kCardSlotSimulatedResetCardRoutine,
  kCardSlotSimulatedSlotBatteryStateRoutine,
  kHostRoutineCount,
};
static_assert(kHostRoutineCount <= 50, "the host's code words are 6800 to 6849");
constexpr CodeWord HostRoutineCode(HostRoutine routine) { return SystemCode(6800 + routine); }

// WindowsHost's picture methods (the host's screen and picture services).
enum HostPictureRoutine : uint32_t {
  kWindowsHostDrawPictureRoutine,
  kWindowsHostPictureSizeRoutine,
  kWindowsHostCopyPictureRoutine,
  kWindowsHostDisposePictureRoutine,
  kWindowsHostPictureDepthRoutine,
  kWindowsHostNewDrawingContextRoutine,
  kWindowsHostCopyBitsToDrawingContextRoutine,
  kWindowsHostCopyImageToClipboardRoutine,
  kHostPictureRoutineCount,
};
static_assert(kHostPictureRoutineCount <= 50, "the picture methods' code words are 7500 to 7549");
constexpr CodeWord HostPictureRoutineCode(HostPictureRoutine routine) { return SystemCode(7500 + routine); }
