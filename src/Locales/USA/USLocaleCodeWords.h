// The code words of the US locale's native routines (48140 to 48159 of
// the system's index space, a block each class) and what every routine of
// the locale uses to send and ask.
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

namespace us_locale_code_words {

inline constexpr CodeWord kUSKeyboardFirst = SystemCode(48140);                // to 48149
inline constexpr CodeWord kUSPostalAddressFormatterFirst = SystemCode(48150);  // to 48159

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

}  // namespace us_locale_code_words
