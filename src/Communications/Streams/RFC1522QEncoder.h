// RFC1522QEncoder: a writer whose drain and flush write every byte held to
// its target in the "Q" encoding of header words, in chunks of at most 240
// characters (one Write each, an escape never split). A space is written
// "_"; control bytes, "=", "?", "_", DEL and every byte from 0x80 are
// escaped as "=" and two upper-case hexadecimal digits; letters, digits and
// "!*+-/" stay literal, and so do the other printable characters unless
// restrictLiterals is set (the rule for a phrase). The encoded-word framing
// is the caller's.
//
// Fields: Writer's, then the bit restrictLiterals.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Writer.h"

#define TAVEL_GENERATED_HEADER "RFC1522QEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRFC1522QEncoderClass = RFC1522QEncoder_;  // provisional
inline constexpr uint32_t kRFC1522QEncoderFixedWords = writer_fields::kFixedWords + 1;
inline constexpr uint32_t kQChunkCharacters = 240;

void RFC1522QEncoder_SetRestrictLiterals(RAMReference self, bool restrict);
void RFC1522QEncoder_Encode(RAMReference self);

std::span<const SystemMethod> RFC1522QEncoderOperations();
void InstallRFC1522QEncoderRoutines();
