#include "Underpinnings/ObjectFramework/FieldAccessors.h"

#include <cstdio>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

using namespace FieldAccessDetail;

namespace {

const char* const kReadVerbs[kFieldTypeCount] = {
    "read single bit from",      "read byte from",           "read halfword from",
    "read word from",            "read pointer from",        "read reference from",
    "read class number from",    "read operation number from", "read class operation number from",
    "read intrinsic number from",
};
const char* const kWriteVerbs[kFieldTypeCount] = {
    "write single bit into",      "write byte into",           "write halfword into",
    "write word into",            "write pointer into",        "write reference into",
    "write class number into",    "write operation number into", "write class operation number into",
    "write intrinsic number into",
};

struct LocatorWords {
  const char* kind;
  const char* suffix;
};

LocatorWords DescribeBadLocator(Locator locator) {
  switch (locator.Kind()) {
    case Locator::kUnattached:
      switch (locator.Data() & 7) {
        case Locator::kFree:
          return {"free", ""};
        case Locator::kDeleted:
          return {"deleted", ""};
        case Locator::kReserved:
          return {"reserved", ""};
        case Locator::kEarlyDeleted:
          return {"early-deleted", ""};
        default:
          return {"unknown type of unattached",
                  " -- probably a bad locator unless someone added a new type"};
      }
    case Locator::kFastDispatchedRAM:
    case Locator::kFastDispatchedROM:
      return {"fast", " -- read hitch bit should not be set on this locator"};
    case Locator::kUnused6:
      return {"bad", ""};
    default:
      return {"slow", " -- probably a bad locator since slow locators are not implemented"};
  }
}

// The simulator build's report of an access that met a locator without a
// usable object.
void ReportBadLocator(const char* verb, RAMReference object, RAMReference given) {
  Locator locator = Locator::Of(object);
  if (locator.Kind() == Locator::kIndirect) {
    DebugWarning("internal error: tried to %s indirect locator, but didn't dereference it", verb);
    return;
  }
  LocatorWords words = DescribeBadLocator(locator);
  uint32_t address = locator.GetAddress().Value();
  if (given == object || given.IsNil()) {
    DebugWarning("tried to %s %s locator 0x%08X%s", verb, words.kind, address, words.suffix);
    return;
  }
  DebugWarning("tried to %s indexical %s that leads to %s locator 0x%08X%s", verb, DebugObjectName(given).text,
               words.kind, address, words.suffix);
}

bool IsFastKind(Locator::ObjectKind kind) {
  return kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM;
}

// A reference to an ephemeral object must not be stored where it outlives it.
void CheckEphemeralReference(FieldType type, uint32_t value) {
  if (type != FieldType::kReference || !IsUsableReference(value)) return;
  Locator target = Locator::Of(RAMReference(value));
  if (target.Kind() == Locator::kFastDispatchedRAM && CommonHeader::OfData(target.BlockPointer()).Ephemeral())
    DebugWarning("can't store ephemeral reference");
}

}  // namespace

DebugObjectNameText DebugObjectName(RAMReference object) {
  DebugObjectNameText name;
  std::snprintf(name.text, sizeof name.text, "0x%08X", object.Value());
  return name;
}

bool FollowIndexicals(RAMReference& object, uint32_t& flags, uint32_t hitchMask) {
  uint32_t reference = object.Value();
  for (uint32_t hops = 0; IsUsableReference(reference) && hops <= kMaxIndexicalChain; ++hops) {
    Locator locator = Locator::Of(RAMReference(reference));
    flags = locator.FlagsAndClass();
    if ((flags & hitchMask) == 0 || Locator::KindOf(flags) != Locator::kIndirect) {
      object = RAMReference(reference);
      return true;
    }
    reference = locator.Data();
  }
  return false;
}

uint32_t FieldAccessDetail::AnsweredFormOfNegative(FieldType type, Address field, uint32_t stored) {
  switch (type) {
    case FieldType::kReference:
      return MakeROMReferenceUsable(field, ROMReference(stored)).Value();
    case FieldType::kClassSelector:
      return MakeClassIDUsable(field, ClassID(stored)).Value();
    case FieldType::kOperationSelector:
      return MakeSimpleComponentIDUsable(field, ckOperation, ComponentID(stored)).Value();
    case FieldType::kClassOperationSelector:
      return MakeSimpleComponentIDUsable(field, ckClassOperation, ComponentID(stored)).Value();
    case FieldType::kIntrinsicSelector:
      return MakeSimpleComponentIDUsable(field, ckIntrinsic, ComponentID(stored)).Value();
    default:
      return stored;
  }
}

uint32_t FieldAccessDetail::SlowRead(FieldType type, RAMReference object, uint32_t offset, uint32_t bit,
                                     RAMReference given) {
  const IntrinsicNumber intrinsic = IntrinsicsOf(type).slowRead;
  if (type == FieldType::kBit) return uint32_t(Intrinsic(intrinsic, object.Value(), Arguments(offset, bit, given.Value())));
  return uint32_t(Intrinsic(intrinsic, object.Value(), Arguments(offset, given.Value())));
}

void FieldAccessDetail::SlowWrite(FieldType type, RAMReference object, uint32_t offset, uint32_t bit,
                                  uint32_t value, RAMReference given) {
  const IntrinsicNumber intrinsic = IntrinsicsOf(type).slowWrite;
  if (type == FieldType::kBit)
    Intrinsic(intrinsic, object.Value(), Arguments(offset, bit, value, given.Value()));
  else
    Intrinsic(intrinsic, object.Value(), Arguments(offset, value, given.Value()));
}

uint32_t InternalReadField(FieldType type, RAMReference object, uint32_t, uint32_t, RAMReference given) {
  // No locator that reaches here holds a readable object: the system has no
  // slow locators, and fast ones have the read hitch clear.
  if constexpr (kSimulatorBuild) ReportBadLocator(kReadVerbs[uint32_t(type)], object, given);
  return 0;
}

void InternalWriteField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value,
                        RAMReference given) {
  if (!IsUsableReference(object)) return;
  if (!IsFastKind(Locator::Of(object).Kind())) {
    if constexpr (kSimulatorBuild) ReportBadLocator(kWriteVerbs[uint32_t(type)], object, given);
    return;
  }
  HandleWordWriteHitch(type, object, offset, bit, value);
}

void HandleWordWriteHitch(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value) {
  Locator locator = Locator::Of(object);
  if (LoadField(type, locator.BlockPointer() + offset, bit) == StoredValue(type, value)) return;
  if constexpr (kSimulatorBuild) CheckEphemeralReference(type, value);
  Locator::WriteHitchAction action = HandleWriteHitch(object);
  if (action == Locator::actionDontWrite) return;
  // Shadowing may have moved the fields (a ROM object now has a RAM copy).
  Address fields = locator.BlockPointer();
  if (CommonHeader::OfData(fields).ModifyingBlock()) action = Locator::actionWrite;
  StoreField(type, fields + offset, bit, value);
  if (action == Locator::actionWriteAndNoticeChange) Intrinsic(kDoNoticeChangeIntrinsic, object.Value());
}

uint32_t ReadMixinField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit,
                        ClassNumber mixinClass) {
  uint32_t flags;
  if (!FollowIndexicals(object, flags, Locator::readHitchMask)) return 0;
  if ((flags & Locator::readHitchMask) != 0) return 0;
  uint32_t mixinOffset = UncheckedMixinFieldsOffset(ClassNumber(flags & Locator::classMask), mixinClass);
  return LoadField(type, Locator::Of(object).BlockPointer() + mixinOffset + offset, bit);
}

void WriteMixinField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value,
                     ClassNumber mixinClass) {
  uint32_t flags;
  if (!FollowIndexicals(object, flags, Locator::writeHitchMask)) return;
  bool hitch = (flags & Locator::writeHitchMask) != 0;
  if (hitch && !IsFastKind(Locator::KindOf(flags))) return;
  uint32_t mixinOffset = UncheckedMixinFieldsOffset(ClassNumber(flags & Locator::classMask), mixinClass);
  if (!hitch) {
    StoreField(type, Locator::Of(object).BlockPointer() + mixinOffset + offset, bit, value);
    return;
  }
  HandleWordWriteHitch(type, object, mixinOffset + offset, bit, value);
}

// The intrinsics' routines -------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// Arguments: object, offset, (bit,) (value,) and last the given reference
// (slow paths) or the mixin class (mixin forms).
template <FieldType T>
struct Args {
  static constexpr uint32_t kBitSlots = T == FieldType::kBit ? 1 : 0;
  static uint32_t Bit(A a) { return kBitSlots != 0 ? W(a.words[1]) : 0; }
};

template <FieldType T>
ArgumentWord SlowReadRoutine(ArgumentWord object, A a, uint32_t) {
  RAMReference given = Ref(a.words[1 + Args<T>::kBitSlots]);
  return InternalReadField(T, Ref(object), W(a.words[0]), Args<T>::Bit(a), given);
}

template <FieldType T>
ArgumentWord SlowWriteRoutine(ArgumentWord object, A a, uint32_t) {
  constexpr uint32_t value = 1 + Args<T>::kBitSlots;
  InternalWriteField(T, Ref(object), W(a.words[0]), Args<T>::Bit(a), W(a.words[value]), Ref(a.words[value + 1]));
  return 0;
}

template <FieldType T>
ArgumentWord MixinReadRoutine(ArgumentWord object, A a, uint32_t) {
  ClassNumber mixin(W(a.words[1 + Args<T>::kBitSlots]));
  return ReadMixinField(T, Ref(object), W(a.words[0]), Args<T>::Bit(a), mixin);
}

template <FieldType T>
ArgumentWord MixinWriteRoutine(ArgumentWord object, A a, uint32_t) {
  constexpr uint32_t value = 1 + Args<T>::kBitSlots;
  WriteMixinField(T, Ref(object), W(a.words[0]), Args<T>::Bit(a), W(a.words[value]),
                  ClassNumber(W(a.words[value + 1])));
  return 0;
}

template <FieldType T>
void InstallType() {
  CodeWord first = SystemRoutineCode::FieldAccessorCode(uint32_t(T), 0);
  NativeCodeTable::RegisterSystemRoutine(first, &SlowReadRoutine<T>);
  NativeCodeTable::RegisterSystemRoutine(first + 1, &SlowWriteRoutine<T>);
  NativeCodeTable::RegisterSystemRoutine(first + 2, &MixinReadRoutine<T>);
  NativeCodeTable::RegisterSystemRoutine(first + 3, &MixinWriteRoutine<T>);
}

// The names the system image binds the accessor routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Object_InternalReadBitField", SystemRoutineCode::FieldAccessorCode(0, 0)},
    {"Object_InternalWriteBitField", SystemRoutineCode::FieldAccessorCode(0, 1)},
    {"Object_ReadMixinBitField", SystemRoutineCode::FieldAccessorCode(0, 2)},
    {"Object_WriteMixinBitField", SystemRoutineCode::FieldAccessorCode(0, 3)},
    {"Object_InternalReadByteField", SystemRoutineCode::FieldAccessorCode(1, 0)},
    {"Object_InternalWriteByteField", SystemRoutineCode::FieldAccessorCode(1, 1)},
    {"Object_ReadMixinByteField", SystemRoutineCode::FieldAccessorCode(1, 2)},
    {"Object_WriteMixinByteField", SystemRoutineCode::FieldAccessorCode(1, 3)},
    {"Object_InternalReadHalfwordField", SystemRoutineCode::FieldAccessorCode(2, 0)},
    {"Object_InternalWriteHalfwordField", SystemRoutineCode::FieldAccessorCode(2, 1)},
    {"Object_ReadMixinHalfwordField", SystemRoutineCode::FieldAccessorCode(2, 2)},
    {"Object_WriteMixinHalfwordField", SystemRoutineCode::FieldAccessorCode(2, 3)},
    {"Object_InternalReadWordField", SystemRoutineCode::FieldAccessorCode(3, 0)},
    {"Object_InternalWriteWordField", SystemRoutineCode::FieldAccessorCode(3, 1)},
    {"Object_ReadMixinWordField", SystemRoutineCode::FieldAccessorCode(3, 2)},
    {"Object_WriteMixinWordField", SystemRoutineCode::FieldAccessorCode(3, 3)},
    {"Object_InternalReadPointerField", SystemRoutineCode::FieldAccessorCode(4, 0)},
    {"Object_InternalWritePointerField", SystemRoutineCode::FieldAccessorCode(4, 1)},
    {"Object_ReadMixinPointerField", SystemRoutineCode::FieldAccessorCode(4, 2)},
    {"Object_WriteMixinPointerField", SystemRoutineCode::FieldAccessorCode(4, 3)},
    {"Object_InternalReadReferenceField", SystemRoutineCode::FieldAccessorCode(5, 0)},
    {"Object_InternalWriteReferenceField", SystemRoutineCode::FieldAccessorCode(5, 1)},
    {"Object_ReadMixinReferenceField", SystemRoutineCode::FieldAccessorCode(5, 2)},
    {"Object_WriteMixinReferenceField", SystemRoutineCode::FieldAccessorCode(5, 3)},
    {"Object_InternalReadClassSelectorField", SystemRoutineCode::FieldAccessorCode(6, 0)},
    {"Object_InternalWriteClassSelectorField", SystemRoutineCode::FieldAccessorCode(6, 1)},
    {"Object_ReadMixinClassSelectorField", SystemRoutineCode::FieldAccessorCode(6, 2)},
    {"Object_WriteMixinClassSelectorField", SystemRoutineCode::FieldAccessorCode(6, 3)},
    {"Object_InternalReadOperationSelectorField", SystemRoutineCode::FieldAccessorCode(7, 0)},
    {"Object_InternalWriteOperationSelectorField", SystemRoutineCode::FieldAccessorCode(7, 1)},
    {"Object_ReadMixinOperationSelectorField", SystemRoutineCode::FieldAccessorCode(7, 2)},
    {"Object_WriteMixinOperationSelectorField", SystemRoutineCode::FieldAccessorCode(7, 3)},
    {"Object_InternalReadClassOperationSelectorField", SystemRoutineCode::FieldAccessorCode(8, 0)},
    {"Object_InternalWriteClassOperationSelectorField", SystemRoutineCode::FieldAccessorCode(8, 1)},
    {"Object_ReadMixinClassOperationSelectorField", SystemRoutineCode::FieldAccessorCode(8, 2)},
    {"Object_WriteMixinClassOperationSelectorField", SystemRoutineCode::FieldAccessorCode(8, 3)},
    {"Object_InternalReadIntrinsicSelectorField", SystemRoutineCode::FieldAccessorCode(9, 0)},
    {"Object_InternalWriteIntrinsicSelectorField", SystemRoutineCode::FieldAccessorCode(9, 1)},
    {"Object_ReadMixinIntrinsicSelectorField", SystemRoutineCode::FieldAccessorCode(9, 2)},
    {"Object_WriteMixinIntrinsicSelectorField", SystemRoutineCode::FieldAccessorCode(9, 3)},
};

}  // namespace

void InstallFieldAccessorRoutines() {
  InstallType<FieldType::kBit>();
  InstallType<FieldType::kByte>();
  InstallType<FieldType::kHalfword>();
  InstallType<FieldType::kWord>();
  InstallType<FieldType::kPointer>();
  InstallType<FieldType::kReference>();
  InstallType<FieldType::kClassSelector>();
  InstallType<FieldType::kOperationSelector>();
  InstallType<FieldType::kClassOperationSelector>();
  InstallType<FieldType::kIntrinsicSelector>();
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
