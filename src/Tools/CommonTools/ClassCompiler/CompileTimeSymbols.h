// The compile-time symbols of the class compiler's preprocessor, filled by
// "-D"/"-U" and by "#define"/"#undef". A name is defined when present,
// whatever its value.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/NameDictionary.h"

// Defining a present name replaces its value.
void defineCompileTimeSymbol(const char* name, int32_t value);
// An unknown name is no error.
void undefineCompileTimeSymbol(const char* name);
bool isCompileTimeSymbolDefined(const char* name);
// Removes every symbol, as a compiler finds the table when it starts.
void clearCompileTimeSymbols();

// The table itself, for listing; it owns copies of its names.
const NameDictionary<int32_t>& compileTimeSymbols();
