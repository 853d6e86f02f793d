// The automatic getter and setter of a Boolean field, run on an object at
// the place its generated header gives ("byte,bit", the bit counted from the
// most significant end of the byte): the routines an attribute of the field
// is entered as, which read a flag where the object compiler packs it. A
// test holds a class's own accessors against them:
//   AutomaticBitGet(object, _Class_flag_fixedOffset_)
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace automatic_bit_fields {

// The plain automatic accessors are entered from this code word on, one
// per code kind.
inline constexpr CodeWord kFirstPlainAccessor = SystemCode(480);

// The routine of a bit's getter or setter; null when the table holds none
// (it is entered first when the world has not done so).
inline NativeRoutine Accessor(uint32_t byte, uint32_t bit, bool setter) {
  const CodeWord code = kFirstPlainAccessor + 2 * (kAutoBit0 + (bit & 7)) + (setter ? 1 : 0);
  PlainFieldAccess access;
  if (!PlainAutoFieldAccess(code, byte, access)) InstallAutoGetSetRoutines();
  if (!PlainAutoFieldAccess(code, byte, access) || access.type != FieldType::kBit || access.setter != setter)
    return nullptr;
  return NativeCodeTable::Routine(code);
}

// A mixin's accessors are entered from this one on; their code word holds
// the mixin's class number above the field's offset in the mixin.
inline constexpr CodeWord kFirstMixinAccessor = SystemCode(520);

inline NativeRoutine MixinAccessor(uint32_t bit, bool setter) {
  const CodeWord code = kFirstMixinAccessor + 2 * (kAutoBit0 + (bit & 7)) + (setter ? 1 : 0);
  if (NativeCodeTable::Routine(code) == nullptr) InstallAutoGetSetRoutines();
  return NativeCodeTable::Routine(code);
}

}  // namespace automatic_bit_fields

inline bool AutomaticBitGet(RAMReference object, uint32_t byte, uint32_t bit) {
  const NativeRoutine get = automatic_bit_fields::Accessor(byte, bit, false);
  return get != nullptr && (uint32_t(get(object.Value(), kNoArguments, byte)) & 0xFF) != 0;
}

inline void AutomaticBitSet(RAMReference object, uint32_t byte, uint32_t bit, bool on) {
  const NativeRoutine set = automatic_bit_fields::Accessor(byte, bit, true);
  if (set == nullptr) return;
  ArgumentWords arguments{};
  arguments.words[0] = on ? 1 : 0;
  set(object.Value(), arguments, byte);
}

// The same for a Boolean field a mixin declares, at its header's place in
// the mixin.
inline bool AutomaticMixinBitGet(RAMReference object, uint32_t byte, uint32_t bit, ClassNumber mixin) {
  const NativeRoutine get = automatic_bit_fields::MixinAccessor(bit, false);
  return get != nullptr &&
         (uint32_t(get(object.Value(), kNoArguments, byte | (mixin.Value() << kAutoMixinPos))) & 0xFF) != 0;
}

inline void AutomaticMixinBitSet(RAMReference object, uint32_t byte, uint32_t bit, ClassNumber mixin, bool on) {
  const NativeRoutine set = automatic_bit_fields::MixinAccessor(bit, true);
  if (set == nullptr) return;
  ArgumentWords arguments{};
  arguments.words[0] = on ? 1 : 0;
  set(object.Value(), arguments, byte | (mixin.Value() << kAutoMixinPos));
}
