// The outputs of a package link: the native object file the chosen format
// writes, the package as a frozen package with its globals beside it, and
// the list of function names the package exports.
#pragma once

#include "Tools/CommonTools/Shared/ByteWeb.h"

#include <cstdio>

class LinkerSegment;
class NativeObjectFile;

// The writer of the chosen object file format on the stream, or none for
// a format this linker cannot write (reported).
NativeObjectFile* makeObjectFile(std::FILE* stream, const char* name);

// Hands every byte of the web to the writer, chunk by chunk; answers the
// count.
template <class Write>
uint32_t handOver(const ByteWeb& web, Write write) {
  uint32_t count = 0;
  web.forEachChunk([&](const uint8_t* chunk, uint32_t length) {
    write(chunk, length);
    count += length;
  });
  return count;
}

// Writes the package into the package stream and, with an object stream,
// its link-time globals into that; nothing to either when the package is
// unknown or an error was reported.
void emitStreamableMulticode(LinkerSegment& segment, const char* packageName, std::FILE* objectStream,
                             std::FILE* packageStream);

// The fixed names every package exports, then its native functions.
void emitExportsList(LinkerSegment& segment, const char* packageName, std::FILE* stream);
