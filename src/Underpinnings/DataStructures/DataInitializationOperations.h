// The directives of a package's data-initialisation script, shared by the
// kit, which writes and prints scripts, and the system's loader, which runs
// them. A directive is one opcode byte: the high nibble a count code, the
// low nibble the operation; count code 0 makes it a special operation.
#pragma once

#include <cstdint>

// Operations of count code 0.
enum DataInitSpecialOpCode : uint8_t {
  SpecialOpCodeScriptEnd = 0,
  SpecialOpCodeReset = 1,
  SpecialOpCodeTargetGlobals = 2,
  SpecialOpCodeTargetCode = 3,
  SpecialOpCodeNop = 4,
  SpecialOpCodeEndImports = 5,
  SpecialOpCodeEndSpecials = 6,
  SpecialOpCodeStartReplaces = 7,
  SpecialOpCodeEndReplaces = 8,
  SpecialOpCodeStartAugments = 9,
  SpecialOpCodeEndAugments = 10,
};

// Operations of a directive with a count (the low nibble).
enum DataInitOpCode : uint8_t {
  OpCodeCopyByte = 1,
  OpCodeAdvance = 2,
  OpCodeRetreat = 3,
  OpCodeSetByte = 4,
  OpCodeSetHalfword = 5,
  OpCodeSetWord = 6,
  OpCodeSetDoubleword = 7,
  OpCodeClear = 8,
  OpCodeRelocateGlobal = 9,
  OpCodeRelocateCode = 10,
  OpCodeRelocateConstant = 11,
  OpCodeRelocate = 12,
  OpCodeRelocateAndSkip = 13,
  OpCodeRelocate2 = 14,
  OpCodeRelocateAddendGlobal = 15,
};

// Count codes 1 to 12 stand for the counts of a small table; 13 to 15 say
// that the count follows as a byte, halfword or word.
enum DataInitCountCode : uint8_t {
  CountCodeNone = 0,
  CountCodeByte = 13,
  CountCodeHalfword = 14,
  CountCodeWord = 15,
};
