// The numbers of the simulator's host object (Host, its subclass
// WindowsHost) and of its simulated card slots (CardSlotSimulated), which
// the class registry gives rows and the simulator's host layer
// (Environments/Windows) answers. The operation numbers are provisional
// until the classes' definition files give theirs; they clash with no other
// operation of the system.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

#define TAVEL_GENERATED_HEADER "CardSlot.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHostClass{1288};
inline constexpr ClassNumber kWindowsHostClass{1289};  // provisional
inline constexpr ClassNumber kCardSlotSimulatedClass{1117};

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
inline constexpr OperationNumber kCommonAddressOperation{0x1460};
inline constexpr OperationNumber kAttributeAddressOperation{0x1461};

// CardSlot's fields, as its class definition lays them out.
class CardSlotFields {
 public:
  static constexpr RecordField<uint32_t> slotNumberOffset{_CardSlot_slotNumber_fixedOffset_};
  static constexpr RecordField<uint32_t> commonAddressOffset{_CardSlot_commonAddress_fixedOffset_};
  static constexpr RecordField<uint32_t> attributeAddressOffset{_CardSlot_attributeAddress_fixedOffset_};
  static constexpr RecordField<uint32_t> ioAddressOffset{_CardSlot_ioAddress_fixedOffset_};
  static constexpr RecordField<uint32_t> windowSizeOffset{_CardSlot_windowSize_fixedOffset_};
  static constexpr RecordField<uint32_t> slotFlagsOffset{_CardSlot_slotFlags_fixedOffset_};
  static constexpr RecordField<uint32_t> cardImageOffset{_CardSlot_cardImage_fixedOffset_};
  static constexpr RecordField<uint32_t> cardNameOffset{_CardSlot_cardName_fixedOffset_};
  static constexpr RecordField<uint32_t> serversOffset{_CardSlot_servers_fixedOffset_};
  static constexpr uint32_t size = _CardSlot_fixedOffset_ + _CardSlot_leafSize_;
};
static_assert(RecordFieldsFit(CardSlotFields::size, CardSlotFields::slotNumberOffset,
                              CardSlotFields::commonAddressOffset, CardSlotFields::attributeAddressOffset,
                              CardSlotFields::ioAddressOffset, CardSlotFields::windowSizeOffset,
                              CardSlotFields::slotFlagsOffset, CardSlotFields::cardImageOffset,
                              CardSlotFields::cardNameOffset, CardSlotFields::serversOffset));
static_assert(CardSlotFields::slotNumberOffset == 0 && CardSlotFields::commonAddressOffset == 4 &&
              CardSlotFields::attributeAddressOffset == 8 && CardSlotFields::serversOffset == 32 &&
              CardSlotFields::size == 36);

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
  kWindowsHostInitFontRoutine,
  kWindowsHostDrawCharRoutine,
  kWindowsHostBlackBitsBoundsRoutine,
  kWindowsHostCopyCharBitMapRoutine,
  kWindowsHostDisposeFontRoutine,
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
