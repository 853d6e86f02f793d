// The globals area of the linker's object output: one defined symbol per
// recorded link-time global, named as native code refers to it, with room
// for its value. Number globals hold their values; function globals and
// indexicals start as zero words for the package's initialization script.
#pragma once

class ByteWeb;
class LinkerSegment;
struct ByteWebPosition;

// Defines the symbols in the segment's output object file, offsets
// measured from the start position, and appends the words to the web.
void emitGlobals(LinkerSegment& segment, ByteWeb& web, const ByteWebPosition& start);
