// The code words of the contact classes' routines: one block of the
// system's index space (24400 to 24699), and the table form their routines
// are written in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace contact_code_words {
inline constexpr CodeWord kFullContactFirst = SystemCode(24400);             // to 24459
inline constexpr CodeWord kAddressInfoFirst = SystemCode(24460);             // to 24489
inline constexpr CodeWord kTelephoneAddressInfoFirst = SystemCode(24490);    // to 24499
inline constexpr CodeWord kPostalAddressInfoFirst = SystemCode(24500);       // to 24529
inline constexpr CodeWord kEMailAddressInfoFirst = SystemCode(24530);        // to 24539
inline constexpr CodeWord kDataAddressInfoFirst = SystemCode(24540);         // to 24549
inline constexpr CodeWord kSimpleContactFirst = SystemCode(24550);           // to 24569
inline constexpr CodeWord kContactFirst = SystemCode(24570);                 // to 24579
inline constexpr CodeWord kSystemNameFormatterFirst = SystemCode(24580);     // to 24589
inline constexpr CodeWord kPostalAddressFormatterFirst = SystemCode(24590);  // to 24599
inline constexpr CodeWord kContactIntrinsicsFirst = SystemCode(24600);       // to 24609
// The full contact's group operations, in a block of their own.
inline constexpr CodeWord kFullContactGroupsFirst = SystemCode(42700);       // to 42709

// One native method: its operation, its routine and the names the system
// image binds it by ("Class_Operation"; a routine that serves a subclass's
// override too has a second name, null where there is none).
struct ContactMethod {
  uint32_t number;
  NativeRoutine routine;
  const char* name;
  const char* alsoName = nullptr;
};

// The method entries of a table, code words from `first` on, sorted by
// number as class objects list them.
template <size_t N>
constexpr std::array<SystemMethod, N> MethodEntries(const ContactMethod (&methods)[N], CodeWord first) {
  std::array<SystemMethod, N> made{};
  for (uint32_t i = 0; i < N; ++i) made[i] = {methods[i].number, kNativeMethodKind, first + i};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

inline void InstallMethods(std::span<const ContactMethod> methods, CodeWord first) {
  for (uint32_t i = 0; i < methods.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(first + i, methods[i].routine);
    if (methods[i].name != nullptr) NativeCodeTable::RegisterRoutineName(methods[i].name, first + i);
    if (methods[i].alsoName != nullptr) NativeCodeTable::RegisterRoutineName(methods[i].alsoName, first + i);
  }
}
// An intrinsic's routine under the name the image binds it by, and its
// entry in a table of a world that makes its own (a table too short for
// the number is left as it is).
inline void InstallIntrinsic(CodeWord code, NativeRoutine routine, const char* name) {
  NativeCodeTable::RegisterSystemRoutine(code, routine);
  NativeCodeTable::RegisterRoutineName(name, code);
}
inline void EnterIntrinsic(IntrinsicTable table, IntrinsicNumber number, CodeWord code) {
  if (!table.IsNil() && number.Value() != 0 && number.Value() <= table.Count())
    table.SetEntry(number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}
}  // namespace contact_code_words
