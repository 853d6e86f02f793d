// The telephone classes' Boolean fields and their automatic accessors, and
// the walk over an indexical that holds one object or a list of them.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace telephony_fields {

// A Boolean field: its byte, and its bit counted from the least
// significant (the class headers count from the most significant).
struct Flag {
  uint32_t byte;
  uint32_t bit;
};

inline bool Read(RAMReference self, Flag flag) { return ReadBitField(self, flag.byte, flag.bit) != 0; }
inline void Write(RAMReference self, Flag flag, bool on) { WriteBitField(self, flag.byte, flag.bit, on ? 1 : 0); }

// The automatic getter and setter of the field, as a class's method list
// holds them.
inline MethodEntry FlagGetter(OperationNumber operation, Flag flag) {
  return MethodEntry::Make(uint8_t(2 * (3 + 7 - flag.bit)), operation.Value(), flag.byte);
}
inline MethodEntry FlagSetter(OperationNumber operation, Flag flag) {
  return MethodEntry::Make(uint8_t(2 * (3 + 7 - flag.bit) + 1), operation.Value(), flag.byte);
}

// Sending to the objects the indexicals and fields name, which may be nil:
// whether one is there, the answer of an operation (0 when the object is
// not there), and a Boolean answer read from its low byte.
inline bool Present(RAMReference object) { return Object_HasObject(object.Value()); }
inline bool Yes(uint64_t answer) { return (answer & 0xFF) != 0; }
template <class... Words>
uint32_t SendIfThere(RAMReference target, OperationNumber operation, Words... words) {
  if (!Present(target)) return 0;
  return uint32_t(ObjectMethod(target.Value(), operation, Arguments(uint32_t(words)...)));
}

// The objects a holder names: itself when it is a single object, each
// element when it is an ObjectList, none when it is nil; counted from 1.
uint32_t CountOf(RAMReference holder);
RAMReference NthOf(RAMReference holder, uint32_t n);
// The action for each of them, counted afresh each time (an action may
// change the list).
template <class Action>
void EachOf(RAMReference holder, Action&& action) {
  for (uint32_t i = 1; i <= CountOf(holder); ++i) action(NthOf(holder, i));
}

}  // namespace telephony_fields

#define TAVEL_TELEPHONY_FLAG(...) \
  telephony_fields::Flag { uint32_t(TAVEL_FIELD_BYTE_(__VA_ARGS__)), uint32_t(7 - TAVEL_FIELD_BIT_(__VA_ARGS__)) }
