/*
 * Turns the words given to three kinds of command line option into an added include directory, a
 * defined symbol or a removed one. A definition is split at its first equals sign, and
 * readSymbolValue must accept what follows before the symbol is defined, so a bad value changes
 * nothing.
 */
#include "Tools/CommonTools/ClassCompiler/SymbolOptions.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

IncludeDirectoryOption::IncludeDirectoryOption(const char* names, const char* helpText)
    : FileOption(names, helpText, nullptr, nullptr, true) {}

bool IncludeDirectoryOption::store(const char* name) {
  addIncludeDirectory(name);
  return true;
}

DefineSymbolOption::DefineSymbolOption(const char* names, const char* helpText)
    : Option(names, helpText, 2, nullptr, true) {}

bool readSymbolValue(const char* text, int32_t* value) {
  const char* p = skipSpaces(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2], 16) >= 0) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    // The zero is not skipped: it counts as an octal digit, so a lone "0" passes the check below
    // and gives 0, while "010" gives 8.
    base = 8;
  }
  if (digitValue(*p, base) < 0) return false;
  // Unsigned arithmetic lets large values wrap at 32 bits without undefined behaviour:
  // "0xFFFFFFFF" is accepted and stored as -1.
  uint32_t result = 0;
  for (int digit; (digit = digitValue(*p, base)) >= 0; ++p)
    result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  *value = static_cast<int32_t>(negative ? 0u - result : result);
  return true;
}

int DefineSymbolOption::accept(char** words, uint32_t&) {
  const char* word = words[0];
  const char* equals = std::strchr(word, '=');
  int32_t value = 1;
  if (equals && !readSymbolValue(equals + 1, &value)) {
    reportError("Symbol value must be an integer: %s", word);
    return kFailed;
  }
  // The word runs on through the value, so the name needs a terminated copy: "NAME=3" gives length
  // 4.
  size_t length = equals ? static_cast<size_t>(equals - word) : std::strlen(word);
  char* name = new char[length + 1];
  std::memcpy(name, word, length);
  name[length] = 0;
  defineCompileTimeSymbol(name, value);
  delete[] name;
  return kAccepted;
}

UndefineSymbolOption::UndefineSymbolOption(const char* names, const char* helpText)
    : Option(names, helpText, 2, nullptr, true) {}

int UndefineSymbolOption::accept(char** words, uint32_t&) {
  undefineCompileTimeSymbol(words[0]);
  return kAccepted;
}
