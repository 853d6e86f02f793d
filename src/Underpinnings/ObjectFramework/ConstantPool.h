// Constant pools: the constants a scripted method's byte codes refer to, in
// six typed lists concatenated into one index space counted from 1:
// objects, integers (method references among them), operation numbers,
// intrinsic numbers, class numbers and class-operation numbers. Numbers
// stay in their typed lists so that they are renumbered with the rest of a
// package; every constant is read through its list when it is used.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kConstantPoolClass{740};
inline constexpr OperationNumber kLoadConstantOperation{0x11ce};

// The lists, in the order of the pool's fields (field n at byte 4(n - 1)).
enum ConstantPoolList : uint32_t {
  kNoConstant = 0,
  kObjectConstants = 1,
  kIntegerConstants = 2,
  kOperationNumberConstants = 3,
  kIntrinsicNumberConstants = 4,
  kClassNumberConstants = 5,
  kClassOperationNumberConstants = 6,
};
inline constexpr uint32_t kConstantPoolListCount = 6;
inline constexpr uint32_t kConstantPoolFixedSize = 4 * kConstantPoolListCount;

// A constant and the list it came from (kNoConstant, value 0, for index 0
// and for an index beyond the last list).
struct PoolConstant {
  ConstantPoolList list = kNoConstant;
  uint32_t value = 0;
};
PoolConstant LoadPoolConstant(RAMReference pool, uint32_t index);

// Operation LoadConstant: the constant's value. An index beyond the pool
// answers 0, and the simulator build reports it.
uint32_t ConstantPool_LoadConstant(RAMReference pool, uint32_t index);
