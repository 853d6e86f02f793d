// Transcoders: table-driven objects that convert between the system's
// 16-bit characters and one 8-bit set, one direction each.
//   Transcoder (663)          the interface: TranscodeText, EncodingUnitSizes,
//                             ResetTranscoder
//   HasTranscoding (664)      NewTranscoder: a transient copy of the first
//                             listed transcoder that can do the conversion
//   SystemTranscoder (665)    fields sourceEncoding, targetEncoding, flags,
//                             mappingTable (an object whose extra data is
//                             the table, TranscoderTables.h)
//   CompositeTranscoder (692) fields transcoder1, transcoder2: the two stages
//                             chained through an intermediate buffer
// TranscodeText answers 0 when everything was converted, 1 when the target
// is full and 2 at a character without mapping (flag bit 0 clear); the
// counts then say what was converted. Flag bit 0 allows the table's
// fallback; bit 1 is part of a transcoder's identity.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/Kernel/TextServices.h"  // kNewTranscoderIntrinsic, kTranscodeTextOperation
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

inline constexpr ClassNumber kTranscoderClass{663};
inline constexpr ClassNumber kHasTranscodingClass{664};
inline constexpr ClassNumber kSystemTranscoderClass{665};
inline constexpr ClassNumber kCompositeTranscoderClass{692};
inline constexpr uint32_t kSystemTranscoderWords = 4;
inline constexpr uint32_t kCompositeTranscoderWords = 2;

inline constexpr OperationNumber kEncodingUnitSizesOperation{0x1f10};  // provisional
inline constexpr OperationNumber kResetTranscoderOperation{0x1f11};    // provisional
inline constexpr OperationNumber kCanTranscodeOperation{0x1f12};       // provisional
inline constexpr OperationNumber kSelectTranscodingOperation{0x1f13};  // provisional

// 3: the source ends inside a character or escape sequence of a multibyte
// form, which is left unconsumed for the next call.
enum TranscodeResult : uint32_t {
  kTranscodeDone = 0,
  kTranscodeTargetFull = 1,
  kTranscodeUnmapped = 2,
  kTranscodeIncompleteCharacter = 3,
};

// The list of transcoders NewTranscoder searches, and the one that reads the
// system's 8-bit set (bound with the system's objects; nil until then).
extern RAMReference iTranscoderList;
extern RAMReference iFromOrvik8BitTranscoder;

// Converts with any transcoder (dispatched). Counts are in units: bytes on
// the 8-bit side, characters on the other. Offsets (may be null, with a
// null offset count) are source positions translated to target positions.
// endOfSource says that no more source follows (a transcoder that keeps a
// state between calls then ends its output in its initial state).
uint32_t TranscodeText(RAMReference transcoder, const void* source, uint32_t* sourceCount, uint32_t* sourceOffsets,
                       uint32_t* offsetCount, void* target, uint32_t* targetCount, bool endOfSource = false);
void EncodingUnitSizes(RAMReference transcoder, uint32_t* sourceUnitSize, uint32_t* targetUnitSize);

// Conversion by a table (the extra data of a table object, or bytes laid out
// alike in simulated memory) with the flags.
uint32_t TranscodeWithTable(Address table, uint32_t flags, const void* source, uint32_t* sourceCount,
                            uint32_t* sourceOffsets, uint32_t* offsetCount, void* target, uint32_t* targetCount);

RAMReference NewTranscoder(uint32_t sourceEncoding, uint32_t targetEncoding, uint32_t flags);
// Converts count bytes of the system's 8-bit set to count characters.
void ConvertFromOrvik8Bit(const uint8_t* bytes, char16_t* characters, uint32_t count);

// A new transient composite of the two stages.
RAMReference NewCompositeTranscoder(RAMReference transcoder1, RAMReference transcoder2);

// Makes the system's transcoders and their tables in the current cluster,
// fills iTranscoderList and binds iFromOrvik8BitTranscoder (what the system
// image holds, for worlds without one).
void MakeSystemTranscoders();

// The operations of the classes, and the routines behind them.
std::span<const SystemMethod> TranscoderClassOperations();
std::span<const SystemMethod> SystemTranscoderClassOperations();
std::span<const SystemMethod> CompositeTranscoderClassOperations();
void InstallTranscoderRoutines();
// Enters NewTranscoder in the intrinsic table.
void EnterTranscoderIntrinsics(IntrinsicTable table);
