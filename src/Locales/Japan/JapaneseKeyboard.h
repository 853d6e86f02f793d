// JapaneseKeyboard (class 2609, provisional): the keyboard of the Japanese
// input. Each key is typed out, appended to the input buffer through the
// current panel, or taken as a command for the buffer's conversion; keys
// of one kind are kept together as a run and go out in one call, a run
// always flushed before a command or a key of the other kind.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kJapaneseKeyboardClass{2609};

// The character sets a text field can ask the keyboard for.
inline constexpr uint16_t kNoPreferenceMode = 0;
inline constexpr uint16_t kRomanAlphabetMode = 1;
inline constexpr uint16_t kNumbersMode = 2;
inline constexpr uint16_t kNativeAlphabetMode = 3;
inline constexpr uint16_t kInternetMode = 4;

// The bits of a panel's input-buffer flags.
inline constexpr uint32_t kBufferOnlyAsToldFlag = 1;
inline constexpr uint32_t kBufferWithEngineFlag = 2;
inline constexpr uint32_t kBufferAlwaysFlag = 4;

// The package's keyboard (its panels 1 roman, 2 numbers, 3 kana, 4 romaji,
// 5 handwriting, 6 symbols); nil when the package has none.
extern RAMReference iJapaneseKeyboard;
// The pairs of keys it joins: the system's accented letters and the kana
// with their voicing marks.
extern RAMReference iJapaneseCompositionTable;

void InstallJapaneseKeyboardRoutines();
