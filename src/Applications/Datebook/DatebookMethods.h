// The method tables of the datebook's classes: each operation's routine
// with its "Class_Operation" name takes the code word after the one
// before, from the table's base; the class object lists the entries
// sorted by operation number.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace datebook_methods {

struct NamedMethod {
  OperationNumber number;
  NativeRoutine routine;
  const char* name;
};

template <size_t N>
constexpr std::array<SystemMethod, N> Entries(const NamedMethod (&methods)[N], CodeWord base) {
  std::array<SystemMethod, N> made{};
  for (size_t i = 0; i < N; ++i) made[i] = {methods[i].number.Value(), kNativeMethodKind, base + uint32_t(i)};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

template <size_t N>
void Register(const NamedMethod (&methods)[N], CodeWord base) {
  for (size_t i = 0; i < N; ++i) {
    NativeCodeTable::RegisterSystemRoutine(base + uint32_t(i), methods[i].routine);
    NativeCodeTable::RegisterRoutineName(methods[i].name, base + uint32_t(i));
  }
}

}  // namespace datebook_methods
