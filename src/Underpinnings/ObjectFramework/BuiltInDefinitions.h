// What the class compiler's generated headers of the system's own classes
// name, so that the core can include them (BuiltInHeader.h).
//
// The core takes the headers' numbers: class numbers (Scheduler_), operation
// and intrinsic numbers (operation_Init), field offsets
// (_PersistentCluster_committedTable_fixedOffset_). The headers' call
// functions and field structures are written for the word-sized dispatcher
// of the definition language; the core dispatches through Dispatcher.h, so
// they are compiled in a namespace of their own, where they meet none of the
// core's names, and never called.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

namespace built_in {

using Reference = uint32_t;
using StorableReference = uint32_t;
using Boolean = uint8_t;
using Signed = int32_t;
using Unsigned = uint32_t;
using SignedShort = int16_t;
using UnsignedShort = uint16_t;
using SignedByte = int8_t;
using UnsignedByte = uint8_t;
using Character = uint16_t;
using Fixed = int32_t;
using Micron = int32_t;
using Flags = uint32_t;
using Address = uint32_t;
using Double = double;

// The headers' component numbers, each kind a type of this namespace: a
// header's call of its own intrinsic ("Object_ClassImplements") then meets
// only the header's declaration, never the core's function of that name.
// The headers cast any kind into the dispatcher's operation word.
template <ComponentKind Kind>
struct Number {
  constexpr Number(uint32_t number) : value(number) {}
  template <ComponentKind Other>
  constexpr Number(ComponentIdentifier<Other, IdentifierForm::kNumber> number) : value(number.Value()) {}
  template <ComponentKind Other>
  constexpr Number(Number<Other> number) : value(number.value) {}
  uint32_t value;
};
using ClassNumber = Number<ComponentKind::kClass>;
using OperationNumber = Number<ComponentKind::kOperation>;
using ClassOperationNumber = Number<ComponentKind::kClassOperation>;
using IntrinsicNumber = Number<ComponentKind::kIntrinsic>;

// The structured types of the definition language, as the headers' call
// functions pass them (a point, a box, and their pixel forms).
struct Dot {
  Signed h;
  Signed v;
};
struct Box {
  Signed top;
  Signed left;
  Signed bottom;
  Signed right;
};
struct PixelDot {
  SignedShort h;
  SignedShort v;
};
struct PixelBox {
  SignedShort top;
  SignedShort left;
  SignedShort bottom;
  SignedShort right;
};

using DispatchEntry = void (*)();
struct DispatcherParameters {
  OperationNumber operationNumber;
  ClassNumber inheritedOrDelegatedClassNumber;
  DispatchEntry objectMethodDispatcher;
  DispatchEntry inheritedObjectMethodDispatcher;
  DispatchEntry delegatedObjectMethodDispatcher;
  DispatchEntry classMethodDispatcher;
  DispatchEntry inheritedClassMethodDispatcher;
  DispatchEntry delegatedClassMethodDispatcher;
};
// Never called, so never dispatched through: no state of its own.
inline constexpr DispatcherParameters* pDispatcher = nullptr;

}  // namespace built_in

// The byte and the bit of a Boolean field's offset, which the headers
// write as two numbers ("4,0").
#define TAVEL_FIELD_BYTE_(byte, ...) byte
#define TAVEL_FIELD_BIT_(byte, bit) bit
#define TAVEL_FIELD_BYTE(offset) TAVEL_FIELD_BYTE_(offset)
#define TAVEL_FIELD_BIT(offset) TAVEL_FIELD_BIT_(offset)
// The byte and the bit as ReadBitField and WriteBitField take them: the
// headers count a Boolean's bit from the most significant end of its byte,
// as the object compiler packs it, the accessors from the least
// significant end.
#define TAVEL_BIT_FIELD(offset) TAVEL_FIELD_BYTE_(offset), (7 - TAVEL_FIELD_BIT_(offset))
