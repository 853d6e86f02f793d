// US-ASCII and ISO-8859-1, the character sets of one byte per character:
//   ASCIIEncoder   precedence 0xC0000000; takes texts whose characters are
//                  all below 0x80; prefers no transfer encoding unless a
//                  line has 79 or more characters (then quoted-printable)
//   Latin1Encoder  precedence 0; characters below 0x100; quoted-printable
//   ASCIIDecoder   precedence 0x40000000
//   Latin1Decoder  precedence 0
// The encoders write a line feed as CR LF and any character beyond the
// set as "?"; the decoders turn each byte into the character of its value,
// up to 120 a refill.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"

#define TAVEL_GENERATED_HEADER "ASCIIEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Latin1Encoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ASCIIDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Latin1Decoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kASCIIEncoderClass = ASCIIEncoder_;    // provisional
inline constexpr ClassNumber kLatin1EncoderClass = Latin1Encoder_;  // provisional
inline constexpr ClassNumber kASCIIDecoderClass = ASCIIDecoder_;    // provisional
inline constexpr ClassNumber kLatin1DecoderClass = Latin1Decoder_;  // provisional

inline constexpr int32_t kASCIIEncoderPrecedence = int32_t(0xC0000000);
inline constexpr int32_t kASCIIDecoderPrecedence = 0x40000000;
// A line of this many characters needs quoted-printable.
inline constexpr uint32_t kLongASCIILine = 79;

RAMReference ASCIIEncoder_PreferredTransferEncoder(RAMReference part);

std::span<const SystemMethod> ASCIIEncoderOperations();
std::span<const SystemMethod> Latin1EncoderOperations();
std::span<const SystemMethod> ASCIIDecoderOperations();
std::span<const SystemMethod> Latin1DecoderOperations();
void InstallSingleByteCharacterSetRoutines();
