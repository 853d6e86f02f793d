// The code words of the parts collection's native routines (48100 to 48139
// of the system's index space, a block each class) and what every routine
// of the collection uses to send and ask.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

namespace parts_collection_code_words {

inline constexpr CodeWord kColorMatrixFirst = SystemCode(48100);  // to 48109
inline constexpr CodeWord kColorBoxFirst = SystemCode(48110);     // to 48119
inline constexpr CodeWord kCategoryBoxFirst = SystemCode(48120);  // to 48139

// One native method: its operation, its routine and the "Class_Operation"
// name the system image binds it by.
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

template <size_t N>
void InstallMethods(const NamedMethod (&methods)[N], CodeWord first) {
  for (uint32_t i = 0; i < N; ++i) {
    NativeCodeTable::RegisterSystemRoutine(first + i, methods[i].routine);
    if (methods[i].name != nullptr) NativeCodeTable::RegisterRoutineName(methods[i].name, first + i);
  }
}

template <class... Values>
inline uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(ArgumentWord(values)...)));
}
inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace parts_collection_code_words
