// The code words of the input layer's routines: the input objects and
// servers, the typing targets, the input journal and touch input.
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
// the current calibration (the simulator's pen enters its own by name).
inline constexpr CodeWord kTouchInputRawStartPointCode = SystemCode(24800);
}  // namespace SystemRoutineCode
