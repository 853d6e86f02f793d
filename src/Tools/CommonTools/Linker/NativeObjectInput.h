// One native object input of the linker: its symbol table is scanned for the
// link-time globals and the method functions it names (LinkTimeGlobalNames),
// nothing of it is linked.
//
// The linker's input loop calls readNativeObjectInput for an input whose
// name ends in a native object file's letter (outside library mode), once
// openInputFile has opened it as a binary file, and acts on the outcome.
// The method functions found are in linkTimeGlobals().methodFunctions(),
// the items of each kind in linkTimeGlobals().kind(n).
#pragma once

#include <cstdint>

class NativeObjectFile;

enum class NativeInputOutcome {
  Scanned,   // go on with the next input
  Skipped,   // nothing could be read (reported); go on with the next input
  StopLink,  // the file was refused (reported): the link stops now, status 1
  ExitTool,  // reported; the linker ends now with status 1
};

// The reader of the object file format (the linker's format code, 1 for
// ELF) over a whole file in memory; null for a code that names no format.
NativeObjectFile* makeInputObjectFile(uint32_t objectFileFormat, uint8_t* contents, uint32_t length,
                                      const char* name);

// Reads the input file on top of the input stack whole, scans it and closes
// it.
NativeInputOutcome readNativeObjectInput(uint32_t objectFileFormat, bool deadCodeStripping);

// The same over contents already in memory, which the caller keeps.
NativeInputOutcome scanNativeObjectContents(uint8_t* contents, uint32_t length, const char* name,
                                            uint32_t objectFileFormat, bool deadCodeStripping);
