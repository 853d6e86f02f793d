#include "Underpinnings/ObjectFramework/AutoGetSet.h"

#include <array>
#include <utility>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

namespace {

using native_routine_table::A;

inline constexpr CodeWord kAutoGetSetFirst = SystemCode(480);
inline constexpr CodeWord kAutoGetSetMixinFirst = SystemCode(520);

// The accessor type and bit number of a field type; the Pointer setter
// writes a word, and mixin Pointer fields use the word intrinsics.
struct Access {
  FieldType type;
  uint32_t bit;
};
constexpr Access AccessOf(uint32_t autoType, bool setter, bool mixin) {
  if (autoType >= kAutoBit0 && autoType <= kAutoBit7) return {FieldType::kBit, 7 - (autoType - kAutoBit0)};
  switch (autoType) {
    case kAutoWord:
      return {FieldType::kWord, 0};
    case kAutoHalfword:
      return {FieldType::kHalfword, 0};
    case kAutoByte:
      return {FieldType::kByte, 0};
    case kAutoClassSelector:
      return {FieldType::kClassSelector, 0};
    case kAutoOperationSelector:
      return {FieldType::kOperationSelector, 0};
    case kAutoClassOperationSelector:
      return {FieldType::kClassOperationSelector, 0};
    case kAutoIntrinsicSelector:
      return {FieldType::kIntrinsicSelector, 0};
    case kAutoPointer:
      return {setter || mixin ? FieldType::kWord : FieldType::kPointer, 0};
    default:  // the reference types
      return {FieldType::kReference, 0};
  }
}

uint32_t Offset(uint32_t codeWord) { return codeWord & kAutoOffsetMask; }
ClassNumber MixinOf(uint32_t codeWord) { return ClassNumber(codeWord >> kAutoMixinPos); }

// Inline in every routine, where the type is a constant: a plain getter or
// setter is then the local access itself, with no frame and no switch on
// the type.
[[gnu::always_inline]] inline uint32_t Get(Access access, bool mixin, RAMReference object, uint32_t codeWord) {
  if (!mixin) return ReadField(access.type, object, Offset(codeWord), access.bit);
  IntrinsicNumber read = IntrinsicsOf(access.type).mixinRead;
  if (access.type == FieldType::kBit)
    return uint32_t(Intrinsic(read, object.Value(), Arguments(Offset(codeWord), access.bit, MixinOf(codeWord).Value())));
  return uint32_t(Intrinsic(read, object.Value(), Arguments(Offset(codeWord), MixinOf(codeWord).Value())));
}

[[gnu::always_inline]] inline void Set(Access access, bool mixin, RAMReference object, uint32_t codeWord,
                                       uint32_t value) {
  if (!mixin) {
    WriteField(access.type, object, Offset(codeWord), access.bit, value);
    return;
  }
  IntrinsicNumber write = IntrinsicsOf(access.type).mixinWrite;
  if (access.type == FieldType::kBit)
    Intrinsic(write, object.Value(), Arguments(Offset(codeWord), access.bit, value, MixinOf(codeWord).Value()));
  else
    Intrinsic(write, object.Value(), Arguments(Offset(codeWord), value, MixinOf(codeWord).Value()));
}

// The setters of owned copies: copy first, store the copy, then destroy the
// value replaced.
void SetOwnedCopy(uint32_t autoType, bool mixin, RAMReference object, uint32_t codeWord, RAMReference value) {
  constexpr Access reference{FieldType::kReference, 0};
  RAMReference stored(Get(reference, mixin, object, codeWord));
  if (stored == value) return;
  RAMReference copy;
  if (!value.IsNil()) {
    copy = autoType == kAutoTextReference
               ? RAMReference(uint32_t(TAVEL_OBJECT_METHOD(value.Value(), kCopyTextNearOperation, Arguments(object.Value()))))
               : RAMReference(uint32_t(Intrinsic(kCopySharedNearIntrinsic, value.Value(), Arguments(object.Value()))));
  }
  Set(reference, mixin, object, codeWord, copy.Value());
  if (!stored.IsNil()) Intrinsic(kDestroyIntrinsic, stored.Value());
}

template <uint8_t Kind, bool Mixin>
ArgumentWord AutoGetSet(ArgumentWord receiver, A arguments, uint32_t codeWord) {
  constexpr uint32_t autoType = Kind / 2;
  constexpr bool setter = (Kind & 1) != 0;
  constexpr Access access = AccessOf(autoType, setter, Mixin);
  const RAMReference object{uint32_t(receiver)};
  if constexpr (!setter) {
    uint32_t value = Get(access, Mixin, object, codeWord);
    if constexpr (autoType == kAutoTextReference) {
      if (value == 0) return 0;
      return uint32_t(TAVEL_OBJECT_METHOD(value, kCopyTextOperation));
    }
    return value;
  } else {
    uint32_t value = uint32_t(arguments.words[0]);
    if constexpr (autoType == kAutoTextReference || autoType == kAutoSharedObjectReference) {
      SetOwnedCopy(autoType, Mixin, object, codeWord, RAMReference(value));
    } else if constexpr (access.type == FieldType::kBit) {
      // The low byte is the bit value; any non-zero byte sets the bit.
      Set(access, Mixin, object, codeWord, (value & 0xFF) != 0 ? 1 : 0);
    } else {
      Set(access, Mixin, object, codeWord, value);
    }
    return 0;
  }
}

// Whether a plain routine of the kind only reads or writes its field.
constexpr bool OnlyAccessesItsField(uint32_t kind) {
  uint32_t autoType = kind / 2;
  if (autoType == kAutoTextReference) return false;
  return !((kind & 1) != 0 && autoType == kAutoSharedObjectReference);
}

template <uint8_t... Kinds>
constexpr std::array<NativeRoutine, sizeof...(Kinds)> PlainRoutines(std::integer_sequence<uint8_t, Kinds...>) {
  return {&AutoGetSet<Kinds, false>...};
}
constexpr auto kPlainRoutines = PlainRoutines(std::make_integer_sequence<uint8_t, kFirstAccessorWithoutRoutineKind>{});

template <bool Mixin, uint8_t... Kinds>
void InstallTable(std::integer_sequence<uint8_t, Kinds...>) {
  constexpr CodeWord first = Mixin ? kAutoGetSetMixinFirst : kAutoGetSetFirst;
  ((NativeCodeTable::RegisterSystemRoutine(first + Kinds, &AutoGetSet<Kinds, Mixin>),
    SetAutoGetterOrSetterAddress(Mixin, Kinds, first + Kinds)),
   ...);
  // A SharedObjectReference field reads like an ObjectReference field.
  SetAutoGetterOrSetterAddress(Mixin, 2 * kAutoSharedObjectReference, first + 2 * kAutoObjectReference);
}

static_assert(kFirstAccessorWithoutRoutineKind == 2 * kAutoFieldTypeCount);

}  // namespace

void InstallAutoGetSetRoutines() {
  using Kinds = std::make_integer_sequence<uint8_t, kFirstAccessorWithoutRoutineKind>;
  InstallTable<false>(Kinds{});
  InstallTable<true>(Kinds{});
}

bool PlainAutoFieldAccess(CodeWord code, uint32_t cachedRegister, PlainFieldAccess& access) {
  uint32_t kind = code - kAutoGetSetFirst;
  if (kind >= kFirstAccessorWithoutRoutineKind || !OnlyAccessesItsField(kind)) return false;
  if (NativeCodeTable::Routine(code) != kPlainRoutines[kind]) return false;
  bool setter = (kind & 1) != 0;
  Access field = AccessOf(kind / 2, setter, false);
  access = {setter, field.type, uint8_t(field.bit), uint16_t(Offset(cachedRegister))};
  return true;
}
