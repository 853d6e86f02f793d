// Binds the linker's system image to the routines of this build. The image
// (System.o, a 32-bit MIPS relocatable file) holds the volume in .rodata;
// each native method's code word there is 0 with an R_MIPS_32 relocation
// against its "Class_Operation" name. Binding copies .rodata and writes into
// every such word the code word of the routine registered under that name.
//
// Every relocation is applied on its own, so two code words that name one
// routine both get it. A name with no registered routine stops the binding
// with an error naming it; a registered routine that no relocation names is
// listed, since the image never calls it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Host {

struct SystemImageBinding {
  std::vector<uint8_t> segment;               // .rodata with the code words written
  std::vector<std::string> uncalledRoutines;  // registered, named by no relocation
  std::map<std::string, uint32_t> symbols;    // the image's own symbols: offset in .rodata
  uint32_t boundWords = 0;
  std::string error;                          // empty when the binding succeeded
  // When names lack routines: every one of them, in relocation order, so a
  // caller can tell all that is missing at once (the segment is then empty).
  std::vector<std::string> unregisteredNames;
};

// routines: code word by "Class_Operation" name. Malformed files answer an
// error and an empty segment.
SystemImageBinding BindSystemImage(const std::vector<uint8_t>& objectFile,
                                   const std::map<std::string, uint32_t>& routines);

// As BindSystemImage, for a program that enters only part of the image's
// routines: every name without one is bound to `absentRoutine` (a code word
// no routine is entered under, so a call finds none) and listed in
// unregisteredNames; only a malformed file fails.
SystemImageBinding BindSystemImageWithAbsentRoutines(const std::vector<uint8_t>& objectFile,
                                                     std::map<std::string, uint32_t> routines,
                                                     uint32_t absentRoutine);

}  // namespace Host
