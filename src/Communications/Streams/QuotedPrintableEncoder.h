// QuotedPrintableEncoder: a writer whose drain writes the bytes held to its
// target as quoted-printable, one line per Write. "=" and every byte but
// the printable ones, TAB and space become "=" and two upper-case
// hexadecimal digits; CR and LF pass as they came, and a space or TAB just
// before them is escaped too. A line that would pass 76 characters is
// broken with "=" CR LF: after its last space or TAB before position 75,
// else in front of an escape starting at 73 to 75, else at 75. A drain
// leaves an unfinished line for later; the flush writes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Communications/Streams/Writer.h"

#define TAVEL_GENERATED_HEADER "QuotedPrintableEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kQuotedPrintableEncoderClass = QuotedPrintableEncoder_;  // provisional

// One output line of the bytes: how many of them it covers, and the line
// (with its line end or soft break) in `line`. Without flushing, bytes that
// end before a line is complete give 0 and no line.
uint32_t QuotedPrintableLine(const uint8_t* bytes, uint32_t count, bool flushing, std::string& line);

void QuotedPrintableEncoder_DoSeekWriter(RAMReference self);
void QuotedPrintableEncoder_DoFlushWriter(RAMReference self);

std::span<const SystemMethod> QuotedPrintableEncoderOperations();
void InstallQuotedPrintableEncoderRoutines();
