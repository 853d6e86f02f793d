// The routine tables of the pixel classes: each entry pairs an operation,
// class operation or intrinsic number with the code word and the native
// routine behind it, so that one table gives both the class's method list
// and the routines to register.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

class IntrinsicTable;

struct GraphicsRoutine {
  uint32_t number;
  CodeWord code;
  NativeRoutine routine;
};

// The table as method entries of native code, made when compiling.
template <size_t N>
constexpr std::array<SystemMethod, N> MethodsOf(const GraphicsRoutine (&table)[N]) {
  std::array<SystemMethod, N> methods{};
  for (size_t i = 0; i < N; ++i) methods[i] = {table[i].number, kNativeMethodKind, table[i].code};
  return methods;
}
void RegisterGraphicsRoutines(std::span<const GraphicsRoutine> table);
// Enters each routine under its number in the intrinsic table (numbers
// beyond the table are left out; a nil table does nothing).
void EnterGraphicsIntrinsics(IntrinsicTable table, std::span<const GraphicsRoutine> routines);
