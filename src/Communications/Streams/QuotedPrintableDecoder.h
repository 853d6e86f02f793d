// QuotedPrintableDecoder: a reader whose refill reads quoted-printable
// text from its target one byte at a time and delivers what it stands for:
// "=" and two hexadecimal digits (either case) give their byte, "=" before
// a line end (white space allowed between) is a soft line break and gives
// nothing, and an "=" that starts neither is kept as text with what follows
// it. An escape cut off by the end of the data is dropped. A refill stops
// once it has 237 bytes or more (a step gives at most 3), so it holds at
// most 239.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Reader.h"

#define TAVEL_GENERATED_HEADER "QuotedPrintableDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kQuotedPrintableDecoderClass = QuotedPrintableDecoder_;  // provisional

uint32_t QuotedPrintableDecoder_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> QuotedPrintableDecoderOperations();
void InstallQuotedPrintableDecoderRoutines();
