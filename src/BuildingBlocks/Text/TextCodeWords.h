// The code words of the text module's routines beyond Text's own (which are
// SystemRoutineCode::TextCode), each range the module's alone, and the
// reader of the host pointers its routines take in argument words.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace text_code_words {
// (3520 to 3559 are the transcoders', Transcoding/SystemTranscoder.cpp; 5400
// to 5449 the sort orders', TextComparison.)
// HasText's operations and intrinsics (from 0), its comparisons' through the
// locale's delegates (from 60).
constexpr CodeWord HasTextCode(uint32_t slot) { return SystemCode(3560) + slot; }
// The characters' intrinsics (from 0) and the case converter's (from 20).
constexpr CodeWord CharacterCode(uint32_t slot) { return SystemCode(3640) + slot; }
// HasText's sections and lines (6200 to 6219), its further operations
// (6220 to 6251) and intrinsics (6270 to 6279). (6290 to 6299 are the
// searching module's.)
constexpr CodeWord HasTextSectionCode(uint32_t slot) { return SystemCode(6200) + slot; }
constexpr CodeWord HasTextEditingCode(uint32_t slot) { return SystemCode(6220) + slot; }
constexpr CodeWord HasTextLiteralCode(uint32_t slot) { return SystemCode(6270) + slot; }
// HasText's measuring and drawing (7750 to 7759).
constexpr CodeWord HasTextMeasuringCode(uint32_t slot) { return SystemCode(7750) + slot; }
// MappedText's operations (6280 to 6286) and HasURL's (6287 to 6288).
constexpr CodeWord MappedTextCode(uint32_t slot) { return SystemCode(6280) + slot; }
constexpr CodeWord HasURLCode(uint32_t slot) { return SystemCode(6287) + slot; }
// TextContainer's operations (6252 to 6269).
constexpr CodeWord TextContainerCode(uint32_t slot) { return SystemCode(6252) + slot; }
// AttributeText's operations (7100 to 7119) and AttributeMappedText's (7120
// to 7124). (7125 is the standard text mapping's, in the time module.)
constexpr CodeWord AttributeTextCode(uint32_t slot) { return SystemCode(7100) + slot; }
constexpr CodeWord AttributeMappedTextCode(uint32_t slot) { return SystemCode(7120) + slot; }

using native_routine_table::P;
}  // namespace text_code_words

namespace SystemRoutineCode {
// The text module's stand-in routines (BuildingBlocks/Text).
inline constexpr CodeWord kTextFirst = SystemCode(1680);
constexpr CodeWord TextCode(uint32_t slot) { return kTextFirst + slot; }
}  // namespace SystemRoutineCode
