// The code words of the buffered readers and writers, the stream reader and
// the transfer encoders and decoders: one block of the system's index space
// (11000 to 11199), a range per class. Each class's table names its
// routines; this header only keeps the ranges apart.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace stream_code_words {
inline constexpr CodeWord kReaderFirst = SystemCode(11000);  // to 11039
inline constexpr CodeWord kWriterFirst = SystemCode(11040);  // to 11069
inline constexpr CodeWord kStreamMixinFirst = SystemCode(11070);  // to 11079
inline constexpr CodeWord kStreamReaderFirst = SystemCode(11080);  // to 11084
inline constexpr CodeWord kCommunicationStreamFirst = SystemCode(23740);  // to 23749
// Ten code words per class, in this order.
inline constexpr CodeWord kBase64EncoderFirst = SystemCode(11100);
inline constexpr CodeWord kBase64DecoderFirst = SystemCode(11110);
inline constexpr CodeWord kQuotedPrintableEncoderFirst = SystemCode(11120);
inline constexpr CodeWord kQuotedPrintableDecoderFirst = SystemCode(11130);
inline constexpr CodeWord kRFC1522QEncoderFirst = SystemCode(11140);
inline constexpr CodeWord kTextReaderFirst = SystemCode(28110);
inline constexpr CodeWord kTextWriterFirst = SystemCode(28120);
inline constexpr CodeWord kCountStreamFirst = SystemCode(31400);
inline constexpr CodeWord kEscapedStreamFirst = SystemCode(31410);  // to 31429
inline constexpr CodeWord kMemoryReaderFirst = SystemCode(31430);
inline constexpr CodeWord kMemoryPipeFirst = SystemCode(31440);
inline constexpr CodeWord kSlowMemoryPipeFirst = SystemCode(31450);
}  // namespace stream_code_words

// The streams' routines the system image binds by name.
namespace SystemRoutineCode {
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
// (the streams enter them; the simulator's host-file stream WindowsStream's
// lie just below, Environments/Windows/WindowsCodeWords.h).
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
// The typed writes every stream inherits.
inline constexpr CodeWord kStreamWritesFirst = SystemCode(6100);
enum StreamWriteSlot : uint32_t {
  kStreamWriteWordSlot,
  kStreamWriteHalfwordSlot,
  kStreamWriteByteSlot,
  kStreamWriteTextAsUnicodeSlot,
};
constexpr CodeWord StreamWriteCode(StreamWriteSlot slot) { return kStreamWritesFirst + uint32_t(slot); }
}  // namespace SystemRoutineCode
