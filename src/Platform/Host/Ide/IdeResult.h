// Results and identifiers of the IDE's object model: 32-bit result codes
// (negative = failure) and 128-bit GUIDs with their braced text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ide {

using HResult = int32_t;

constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kNotImplemented = int32_t(0x80004001u);
constexpr HResult kNoInterface = int32_t(0x80004002u);
constexpr HResult kPointer = int32_t(0x80004003u);
constexpr HResult kFail = int32_t(0x80004005u);
constexpr HResult kNoAggregation = int32_t(0x80040110u);
constexpr HResult kClassNotAvailable = int32_t(0x80040111u);
constexpr HResult kUnknownName = int32_t(0x80020006u);
constexpr HResult kMemberNotFound = int32_t(0x80020003u);

inline bool Failed(HResult result) { return result < 0; }
inline bool Succeeded(HResult result) { return result >= 0; }
// A system error as a failure of the Win32 facility (7).
inline HResult FromSystemError(int number) {
  return number == 0 ? kFail : int32_t(0x80070000u | (uint32_t(number) & 0xffff));
}

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  bool operator==(const Guid& other) const;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
  std::string Text() const;
  // The braced form, either case; nullopt for anything else.
  static std::optional<Guid> Parse(std::string_view text);
};

}  // namespace Ide
