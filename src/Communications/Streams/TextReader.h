// TextReader: a reader whose target is a text object and whose bytes are
// the text's characters, one byte each: a character below 0x100 is its own
// byte, any other "?". Byte positions are character indexes. Init takes a
// record whose first word is the text. A text reader is open from its
// creation; Open and Close do nothing and go no further down the chain.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Reader.h"

#define TAVEL_GENERATED_HEADER "TextReader.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTextReaderClass = TextReader_;  // provisional

struct TextReaderParameters {
  uint32_t text;
};

// A new transient text reader over the text.
RAMReference NewTextReader(RAMReference text);
uint32_t TextReader_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> TextReaderOperations();
void InstallTextReaderRoutines();
