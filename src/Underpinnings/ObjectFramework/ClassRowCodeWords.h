// Code words of the routines that libraries above the core enter (input, memory
// devices, streams, text and graphics, announcements, the post office, the
// simulator's mouse input), kept in the core while the test worlds' class rows
// (tests/SystemClassRows), which stand on the core alone, name them.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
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
// The converter's reading where a touch started: TouchInput's answer from
// the current calibration, and the simulator's pen's from the chip
// revision's converter.
inline constexpr CodeWord kTouchInputRawStartPointCode = SystemCode(24800);
inline constexpr CodeWord kWindowsMouseInputRawStartPointCode = SystemCode(24801);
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
// The text module's stand-in routines (BuildingBlocks/Text).
inline constexpr CodeWord kTextFirst = SystemCode(1680);
constexpr CodeWord TextCode(uint32_t slot) { return kTextFirst + slot; }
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
}  // namespace SystemRoutineCode
