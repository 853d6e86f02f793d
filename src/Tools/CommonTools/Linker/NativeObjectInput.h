// One native object input of the linker: its symbol table is scanned for the
// link-time globals and the method functions it names (LinkTimeGlobalNames),
// nothing of it is linked.
//
// The linker's input loop calls readNativeObjectInput for an input whose
// name ends in a native object file's letter, once it has opened the file
// with openInputFile, and acts on the outcome.
#pragma once

#include <cstdint>

class NativeObjectFile;

enum class NativeInputOutcome {
  Scanned,   // go on with the next input
  Skipped,   // nothing could be read (reported); go on with the next input
  StopLink,  // an error was reported: the link stops after the input loop
  ExitTool,  // reported; the linker ends now with status 1
};

// The reader of the object file format (the linker's format code, 1 for
// ELF) over a whole file in memory; null for a format it cannot read yet.
NativeObjectFile* makeInputObjectFile(uint32_t objectFileFormat, uint8_t* contents, uint32_t length,
                                      const char* name);

// Reads the input file on top of the input stack whole, scans it and closes
// it.
NativeInputOutcome readNativeObjectInput(uint32_t objectFileFormat, bool deadCodeStripping);

// The same over contents already in memory, which the caller keeps.
NativeInputOutcome scanNativeObjectContents(uint8_t* contents, uint32_t length, const char* name,
                                            uint32_t objectFileFormat, bool deadCodeStripping);
