// The compile-time symbols of the class compiler's preprocessor, filled by
// "-D"/"-U" and by "#define"/"#undef". A name is defined when present,
// whatever its value.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/NameDictionary.h"

// The symbols of one run (ClassCompilerRun); the table owns their names.
struct CompileTimeSymbolTable {
  CompileTimeSymbolTable() = default;
  ~CompileTimeSymbolTable();
  CompileTimeSymbolTable(const CompileTimeSymbolTable&) = delete;
  CompileTimeSymbolTable& operator=(const CompileTimeSymbolTable&) = delete;
  NameDictionary<int32_t> symbols;
};

// Defining a present name replaces its value.
void defineCompileTimeSymbol(const char* name, int32_t value);
// An unknown name is no error.
void undefineCompileTimeSymbol(const char* name);
bool isCompileTimeSymbolDefined(const char* name);
// Forgets every symbol (for a program that compiles more than once).
void clearCompileTimeSymbols();

// The table itself, for listing; it owns copies of its names.
const NameDictionary<int32_t>& compileTimeSymbols();
