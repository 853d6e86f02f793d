// The outputs of a package link: the native object file the chosen format
// writes, the package as a frozen package with its globals beside it, and
// the list of function names the package exports.
#pragma once

#include <cstdio>

class LinkerSegment;
class NativeObjectFile;

// The writer of the chosen object file format on the stream, or none for
// a format this linker cannot write (reported).
NativeObjectFile* makeObjectFile(std::FILE* stream, const char* name);

// Writes the package into the package stream and, with an object stream,
// its link-time globals into that; nothing to either when the package is
// unknown or an error was reported.
void emitStreamableMulticode(LinkerSegment& segment, const char* packageName, std::FILE* objectStream,
                             std::FILE* packageStream);

// The fixed names every package exports, then its native functions.
void emitExportsList(LinkerSegment& segment, const char* packageName, std::FILE* stream);
