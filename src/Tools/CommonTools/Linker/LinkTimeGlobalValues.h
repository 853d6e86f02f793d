// The values of a package's link-time globals and the entries of its
// data-initialization script and export table that let the system fix the
// globals up when the package is loaded. Every generator walks its kind's
// whole program-wide list; each item names the package it belongs to.
#pragma once

#include <cstdint>
#include <string>

class LinkedPackage;
class LinkerSegment;

// One part of an item text: a plain name, or an interface and a 0-based
// position in one of its lists.
struct ItemPart {
  bool interfaceForm = false;
  std::string name;
  std::string interface;
  uint32_t position = 0;
};

// Splits the part that starts at the cursor off the text and moves the
// cursor past it. False when the part is missing (the cursor at the end)
// or its position holds characters other than digits.
bool parseItemPart(const std::string& text, size_t& cursor, ItemPart& part);

// The values of every global, and for a package (not in the system image)
// its script and export entries. A debug package gets nothing.
void generateGlobals(LinkerSegment& segment, LinkedPackage& package);
