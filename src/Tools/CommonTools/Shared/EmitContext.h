// What an item needs to know while it writes its record into a compiled
// definition file, besides the bytes written so far.
#pragma once

class FilePath;

struct EmitContext {
  // Definitions name the compiled file they came from (the linker's
  // choice); otherwise only references do.
  bool keepSourceFiles = false;
  // The file being written: source files are written relative to it. Null
  // when an item is written on its own.
  const FilePath* outputPath = nullptr;
};
