// JISTranscoder (superclasses Transcoder and HasTranscoding): converts
// between the system's 16-bit characters and the Japanese encodings: JIS
// (ISO-2022 with half-width katakana and JIS X 0212), ISO-2022-JP,
// Shift-JIS, packed EUC-JP, and the complete two-byte form in which every
// character is one 16-bit internal JIS code. Its fields (six words):
// sourceEncoding, targetEncoding, flags (bit 0: unmapped characters take
// the table's fallback; the rest is part of its identity), transformation
// (0 internal codes, 1 JIS, 2 ISO-2022-JP, 3 Shift-JIS, 4 packed EUC),
// mode (the ISO-2022 character set in force, kept between calls) and
// mappingTable (a FromJISTranscoderTable or a ToJISTranscoderTable).
//
// Internal JIS codes: below 0x80 ASCII or JIS-Roman, 0xA1 to 0xDF
// half-width katakana, a JIS X 0208 code with bit 7 set in both bytes, a
// JIS X 0212 code with it set in the high byte only, 0xFFFF for none.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

namespace jis_transcoder {
inline constexpr uint32_t kSourceEncoding = 0, kTargetEncoding = 4, kFlags = 8, kTransformation = 12, kMode = 16;
inline constexpr uint32_t kMappingTable = 20;
inline constexpr uint32_t kWords = 6;
}  // namespace jis_transcoder

enum JISTransformation : uint32_t {
  kComplete2ByteEUCTransformation = 0,
  kJISTransformation = 1,
  kISO2022JPTransformation = 2,
  kShiftJISTransformation = 3,
  kPackedEUCTransformation = 4,
};

// The character sets of ISO-2022 text, the values of `mode`.
enum JISMode : uint32_t {
  kNoSetYet = 0,
  kJISRomanSet = 1,
  kASCIISet = 2,
  kJISX0201KatakanaSet = 3,
  kEightBitKatakanaSet = 4,
  kJISC6226Set = 5,
  kJISX0208Set = 6,
  kJISX0212Set = 7,
};

// The transcoder behind ConvertToComplete2ByteEUC and the Japanese text
// comparison, and the two tables the package's transcoders share (nil
// until the package's objects are made).
extern RAMReference iToComplete2ByteEUCTranscoder;
extern RAMReference iToJISTranscoderTable;
extern RAMReference iFromJISTranscoderTable;

// The operations, as the dispatcher runs them. Counts are in units of the
// two sides (bytes for a Japanese byte form, 16-bit units otherwise).
bool JISTranscoder_CanTranscode(RAMReference self, uint32_t source, uint32_t target, uint32_t flags);
void JISTranscoder_SelectTranscoding(RAMReference self, uint32_t source, uint32_t target, uint32_t flags);
uint32_t JISTranscoder_TranscodeText(RAMReference self, const void* source, uint32_t* sourceCount,
                                     uint32_t* sourceOffsets, uint32_t* offsetCount, void* result,
                                     uint32_t* resultCount, bool endOfSource);
void JISTranscoder_ResetTranscoder(RAMReference self);
void JISTranscoder_EncodingUnitSizes(RAMReference self, uint32_t* sourceUnitSize, uint32_t* targetUnitSize);

// Converts *count characters into as many internal codes with
// iToComplete2ByteEUCTranscoder; *count becomes the number converted (a
// character without a code stops it there).
void ConvertToComplete2ByteEUC(const char16_t* characters, uint16_t* codes, uint32_t* count);

// Makes the package's transcoders and their tables in the current cluster,
// adds them to the system's transcoder list and binds the package's
// indexicals (what installing the package does, for worlds without it).
void MakeJISTranscoders();
// The nine shipped transcoders, in the order they are listed.
std::span<const RAMReference> JISTranscoders();
void ForgetJISTranscoders();

std::span<const SystemMethod> JISTranscoderOperations();
void InstallJISTranscoderRoutines();
void EnterJISTranscoderIntrinsics(IntrinsicTable table);
