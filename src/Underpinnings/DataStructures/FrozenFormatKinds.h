// The tags and kinds that the header words of the frozen form carry, shared
// by the system's reader and writers and the kit's tools that write and
// print frozen packages: the stream's first two words, the attribute tags
// (bits 28-31 of an attribute header), the code types and heap kinds of the
// attributes' flags, and the kind and generation of a frozen object's
// header word.
#pragma once

#include <cstdint>

// The first two words of a stream with a header.
inline constexpr uint32_t kFrozenStreamTag = 0x0053414C;
inline constexpr uint32_t kFrozenPackageTag = 0x54434F44;  // 'TCOD'

enum AttributeTagKind : uint32_t {
  kEmptyAttribute = 0,
  kAbbreviatedClassesAttribute = 1,
  kImportTableAttribute = 2,
  kDefinedComponentTableAttribute = 3,
  kOutAddressingTableAttribute = 4,
  kObjectAddressingTableAttribute = 5,
  kHeapAttribute = 6,
  kCodeAttribute = 7,
  kExternalFunctionNamesAttribute = 8,
  kUnused09Attribute = 9,
  kGlobalDataInitializationAttribute = 10,
  kFunctionOffsetsAttribute = 11,
};

enum AttributeCodeType : uint32_t { kMIPS = 1, kPowerPC = 2, kIx86 = 3, kM680x0 = 4 };

enum FrozenHeapKinds : uint32_t {
  kUnspecifiedFrozenHeap = 0,
  kPackageFrozenHeap = 1,
  kClassesFrozenHeap = 2,
  kOutputFrozenHeap = 3,
};

// Bits 30-31 of a frozen object's header word.
enum FrozenHeaderKind : uint32_t {
  kFrozenUnused0Kind = 0,
  kFrozenUnattachedKind = 1,
  kFrozenFastDispatchedRAMKind = 2,
  kFrozenIndirectKind = 3,
};

// Bits 28-29 of a frozen object's header word; no object carries generation 1.
enum FrozenGenerationKind : uint32_t {
  kFrozenNoGeneration = 0,
  kFrozenUnusedGeneration = 1,
  kFrozenLatestGeneration = 2,
  kFrozenPackagePristineGeneration = 3,
};

// Bits 0-19 of a frozen object's header word.
inline constexpr uint32_t kFrozenClassNumberMask = 0xFFFFF;
