// The generated headers of one input file: the public header (class,
// operation and indexical numbers, call macros) and the private header
// (layout, field access, patches, method prototypes), in one header style.
#pragma once

#include <cstdint>

class CompilerContext;

// Writes inputName's pair into the directory. With notBuiltIn the
// context's built-in setting is cleared first, for good.
void writeHeaders(CompilerContext& context, const char* inputName, const char* directory, int32_t style,
                  bool notBuiltIn);
