// The class compiler's own option kinds: include directories, and defining
// and removing compile-time symbols. All take their argument in the next
// word or glued to the option name ("-Iinclude", "-DNAME=3").
#pragma once

#include "Tools/CommonTools/Shared/Options.h"

class IncludeDirectoryOption : public FileOption {
 public:
  IncludeDirectoryOption(const char* names, const char* helpText);
  bool store(const char* name) override;
};

// name[=value]: the value an integer (decimal, "0x" hexadecimal or "0"
// octal, optional blanks and sign, the rest ignored); 1 without "=".
class DefineSymbolOption : public Option {
 public:
  DefineSymbolOption(const char* names, const char* helpText);
  int accept(char** words, uint32_t& count) override;
};

class UndefineSymbolOption : public Option {
 public:
  UndefineSymbolOption(const char* names, const char* helpText);
  int accept(char** words, uint32_t& count) override;
};

// Reads the value of a symbol definition; false when no number is there.
bool readSymbolValue(const char* text, int32_t* value);
