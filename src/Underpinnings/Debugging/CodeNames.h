// Names of host code for reports that must say which routine they mean (a
// routine table that refuses an entry names both routines). Read from the
// program's own symbols only when a report is made.
#pragma once

#include <string>
#include <type_traits>

// The demangled name of the function that holds the code address; the
// address in hexadecimal ("code at 0x…") when the program carries no symbol
// for it.
std::string NameOfCode(const void* code);

// The same for a function pointer.
template <class Function>
  requires std::is_function_v<Function>
std::string NameOfCode(Function* function) {
  return NameOfCode(reinterpret_cast<const void*>(function));
}
