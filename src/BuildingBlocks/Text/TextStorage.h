// The stored bytes of a text, read into the host and written back whole:
// every change of a text is computed on a copy of its extra data and then
// stored in one modification, the object enlarged before any byte is
// written, so that running out of memory leaves the text as it was.
//
// Invariants of a cleaned-up stream (CleanUpText): no two adjacent 16-bit
// runs together shorter than 64 characters; no style change directly
// followed by another, none at the end, none to the style already in
// effect; no style slot unused (emptied, and removed at the end of the
// list); kDefaultStyleUnused set exactly when no character is in style 0.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/References.h"

struct TextContent {
  bool hasList = false;
  uint32_t classBits = 0;        // of the list's format word
  std::vector<uint32_t> slots;   // style references, 0 for an empty slot
  std::vector<uint8_t> stream;

  static TextContent Read(RAMReference text);
  // Stores the content (the list's format word {slots, strongObjectWord,
  // classBits}); fails with the out-of-memory exception before any change.
  void Write(RAMReference text) const;
};

// Writers' encodings, appended to a stream.
void Append16BitHeader(std::vector<uint8_t>& stream, uint32_t count);
void AppendStyleChange(std::vector<uint8_t>& stream, uint32_t index);
// 7-bit characters as bytes, each maximal run of others as 16-bit runs of
// at most 65,535 characters.
void AppendCharacters(std::vector<uint8_t>& stream, const char16_t* characters, uint32_t count);
