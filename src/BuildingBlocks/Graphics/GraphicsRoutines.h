// The routine tables of the pixel classes: each entry pairs an operation,
// class operation or intrinsic number with the code word and the native
// routine behind it, so that one table gives both the class's method list
// and the routines to register.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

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
// Every routine of the canvas, the pixel maps, the pixel storage classes,
// the paths and the measurements of boxes and dots,
// by code word and by the name the linked system image calls it: what a
// program that boots the system enters before binding the image.
void InstallPixelClassRoutines();
// Enters each routine under its number in the intrinsic table (numbers
// beyond the table are left out; a nil table does nothing).
void EnterGraphicsIntrinsics(IntrinsicTable table, std::span<const GraphicsRoutine> routines);

// The readers of argument words the tables' routines share.
namespace graphics_routines {

using native_routine_table::A;
using native_routine_table::I;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

inline int16_t S(ArgumentWord word) { return int16_t(uint16_t(word)); }

// The routine of a storage operation that opens a box of pixels: (box or
// nil, out buffer, out offset).
using OpenPixelsOperation = void (*)(RAMReference self, const PixelBox* box, RAMReference* buffer, uint32_t* offset);
template <OpenPixelsOperation operation>
ArgumentWord OpenPixelsRoutine(ArgumentWord s, A a, uint32_t) {
  operation(Ref(s), P<const PixelBox>(a.words[0]), P<RAMReference>(a.words[1]), P<uint32_t>(a.words[2]));
  return 0;
}

}  // namespace graphics_routines
