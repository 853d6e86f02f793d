// The numbers of the Japanese package's classes, intrinsic and routines.
// The package's classes are numbered when the package is linked; until the
// package is built, the system's worlds (and the tests) enter them under
// these numbers, and the routines take their code words from this range.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr ClassNumber kJISTranscoderClass{1740};            // provisional
inline constexpr ClassNumber kToJISTranscoderTableClass{1741};     // provisional
inline constexpr ClassNumber kFromJISTranscoderTableClass{1742};   // provisional
inline constexpr ClassNumber kJISAutoDetectDecoderClass{1743};     // provisional
inline constexpr ClassNumber kJISGlyphNumberTableClass{1744};      // provisional
inline constexpr ClassNumber kJISBitmapGlyphDataClass{1745};       // provisional
inline constexpr ClassNumber kJapaneseTextComparisonClass{1746};   // provisional

inline constexpr IntrinsicNumber kConvertToComplete2ByteEUCIntrinsic{1460};  // provisional

// The code words of the package's routines: SystemCode(13400) onward, a
// block of 40 for each module.
inline constexpr CodeWord JapaneseCode(uint32_t module, uint32_t slot) { return SystemCode(13400 + 40 * module) + slot; }
inline constexpr uint32_t kJISTranscoderModule = 0;
inline constexpr uint32_t kJISAutoDetectDecoderModule = 1;
inline constexpr uint32_t kJISBitmapGlyphDataModule = 2;
inline constexpr uint32_t kJapaneseTextComparisonModule = 3;

// The Japanese encodings.
inline constexpr uint32_t kJISEncoding = 0x80060000;
inline constexpr uint32_t kISO2022JPEncoding = 0x80060001;
inline constexpr uint32_t kShiftJISEncoding = 0x80060002;
inline constexpr uint32_t kPackedEUCJISEncoding = 0x80060003;
inline constexpr uint32_t kComplete2ByteEUCEncoding = 0x80060004;
