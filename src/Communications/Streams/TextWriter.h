// TextWriter: a writer whose bytes are appended to a text object
// (targetText), each byte widened to the character of the same value. Init
// takes the text.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Writer.h"

#define TAVEL_GENERATED_HEADER "TextWriter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTextWriterClass = TextWriter_;  // provisional
inline constexpr uint32_t kTextWriterTargetText = _TextWriter_targetText_fixedOffset_;
inline constexpr uint32_t kTextWriterFixedWords = writer_fields::kFixedWords + 1;
static_assert(kTextWriterTargetText == 4 * writer_fields::kFixedWords);

// A new transient text writer appending to the text.
RAMReference NewTextWriter(RAMReference text);
// Both the drain and the flush: the bytes held go to the text.
void TextWriter_Drain(RAMReference self);

std::span<const SystemMethod> TextWriterOperations();
void InstallTextWriterRoutines();
