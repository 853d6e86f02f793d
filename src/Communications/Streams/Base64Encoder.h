// Base64Encoder: a writer whose drain writes the bytes held to its target
// in base64, 57 bytes to a line of 76 characters and CR LF (no line breaks
// with writeRawEncoding), each line one Write. Its buffer holds 228 bytes,
// four lines; a drain keeps a partial line for later, and only the flush at
// the end writes a short last line and its "=" padding.
//
// Fields: Writer's, then the bit writeRawEncoding.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Writer.h"

#define TAVEL_GENERATED_HEADER "Base64Encoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBase64EncoderClass = Base64Encoder_;  // provisional
inline constexpr uint32_t kBase64EncoderFixedWords = writer_fields::kFixedWords + 1;
inline constexpr uint32_t kBase64EncoderBufferBytes = 228;
inline constexpr uint32_t kBase64LineBytes = 57;

void Base64Encoder_SetWriteRawEncoding(RAMReference self, bool raw);
void Base64Encoder_DoOpenWriter(RAMReference self);
void Base64Encoder_DoSeekWriter(RAMReference self);
void Base64Encoder_DoFlushWriter(RAMReference self);

std::span<const SystemMethod> Base64EncoderOperations();
void InstallBase64EncoderRoutines();
