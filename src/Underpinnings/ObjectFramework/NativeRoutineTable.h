// What every table of system routines shares: the record pairing a code word
// with its routine, the readers of argument words that all routines use,
// and the loop that enters a whole table at once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace native_routine_table {

// The argument record as routines receive it.
using A = const ArgumentWords&;
// An argument word that holds an object reference.
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
// An argument word that holds a 32-bit value.
inline uint32_t W(ArgumentWord word) { return uint32_t(word); }

struct Routine {
  CodeWord code;
  NativeRoutine routine;
};

inline void RegisterSystemRoutines(std::span<const Routine> routines) {
  for (const Routine& entry : routines) NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
}

// A native method's "Class_Operation" name (the symbol the system image's
// code word is bound by) and the code word of the routine that serves it.
struct RoutineName {
  const char* name;
  CodeWord code;
};

inline void RegisterRoutineNames(std::span<const RoutineName> names) {
  for (const RoutineName& entry : names) NativeCodeTable::RegisterRoutineName(entry.name, entry.code);
}

// A native method's routine entered by its "Class_Operation" name alone:
// the table hands out its code word (NativeCodeTable::RegisterNamedRoutine).
struct RoutineByName {
  const char* name;
  NativeRoutine routine;
};

inline void RegisterRoutinesByName(std::span<const RoutineByName> routines) {
  for (const RoutineByName& entry : routines) NativeCodeTable::RegisterNamedRoutine(entry.name, entry.routine);
}

// One native method: its operation, its routine and the "Class_Operation"
// name the system image binds it by (null for the field accessors, which
// the image makes itself). A class's table takes consecutive code words
// from its first.
struct NamedMethod {
  uint32_t number;
  NativeRoutine routine;
  const char* name;
};

// The method entries of a table, code words from `first` on, sorted by
// number as class objects list them.
template <size_t N>
constexpr std::array<SystemMethod, N> MethodEntries(const NamedMethod (&methods)[N], CodeWord first) {
  static_assert(N <= 20);
  std::array<SystemMethod, N> made{};
  for (uint32_t i = 0; i < N; ++i) made[i] = {methods[i].number, kNativeMethodKind, first + i};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

// Enters a table's routines under their code words and their names.
template <size_t N>
void InstallMethods(const NamedMethod (&methods)[N], CodeWord first) {
  for (uint32_t i = 0; i < N; ++i) {
    NativeCodeTable::RegisterSystemRoutine(first + i, methods[i].routine);
    if (methods[i].name != nullptr) NativeCodeTable::RegisterRoutineName(methods[i].name, first + i);
  }
}

}  // namespace native_routine_table
