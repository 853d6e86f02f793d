#include "Underpinnings/ObjectFramework/ObjectSize.h"

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

struct FieldsAndClass {
  Address fields;
  ClassNumber classNumber;
};

// The fields and class number as FixedSize and ExtraSize find them: the data
// word and class bits of an ordinary locator, an indexical's target, or a
// slow ROM locator's block and class selector. False for every other kind.
bool FindFieldsAndClass(RAMReference object, FieldsAndClass& found) {
  for (RAMReference step = object; IsUsableReference(step);) {
    Locator locator = Locator::Of(step);
    uint32_t flags = locator.FlagsAndClass();
    if ((flags & Locator::readHitchMask) == 0) {
      found = {locator.BlockPointer(), ClassNumber(flags & Locator::classMask)};
      return true;
    }
    switch (Locator::KindOf(flags)) {
      case Locator::kIndirect:
        step = RAMReference(locator.Data());
        continue;
      case Locator::kFastDispatchedROMSlow: {
        int32_t selector = Locator::ClassSelectorOf(flags);
        found.classNumber = selector < 0 ? MakeClassIDUsable(locator.GetAddress(), ClassID(uint32_t(selector)))
                                         : ClassNumber(uint32_t(selector));
        found.fields = locator.ROMSlowBlock();
        return true;
      }
      default:
        return false;
    }
  }
  return false;
}

uint32_t LogicalLengthOfData(Address fields) { return MovableBlock::FromData(fields).LogicalLength(); }

}  // namespace

uint32_t Object_ObjectSize(RAMReference object) {
  if (!IsUsableReference(object)) return 0;
  Locator locator = Locator::Of(object);
  uint32_t flags = locator.FlagsAndClass();
  if (Locator::KindOf(flags) == Locator::kUnattached) return 0;
  Address fields = (flags & Locator::readHitchMask) == 0 ? locator.BlockPointer() : locator.DereferenceIfIndirect();
  if (fields.IsNil()) return 0;
  return LogicalLengthOfData(fields);
}

uint32_t Object_FixedSize(RAMReference object) {
  // An object read without a hitch (the common case) is found at once: its
  // own class bits are what the walk would answer.
  if (IsUsableReference(object)) {
    uint32_t flags = Locator::Of(object).FlagsAndClass();
    if ((flags & Locator::readHitchMask) == 0) [[likely]]
      return Object_FixedSizeByClassNumber(ClassNumber(flags & Locator::classMask));
  }
  FieldsAndClass found;
  if (!FindFieldsAndClass(object, found)) return 0;
  return Object_FixedSizeByClassNumber(found.classNumber);
}

uint32_t Object_ExtraSize(RAMReference object) {
  FieldsAndClass found;
  if (!FindFieldsAndClass(object, found) || found.fields.IsNil()) return 0;
  uint32_t notExtra = Object_FixedSizeByClassNumber(found.classNumber);
  if (CommonHeader::OfData(found.fields).ExtraIsListBlock()) notExtra += 4;
  uint32_t length = LogicalLengthOfData(found.fields);
  // A damaged object shorter than its fixed part has no extra part.
  return length > notExtra ? length - notExtra : 0;
}

uint32_t UnnamedFlatSizeWithoutDispatching(RAMReference object) {
  constexpr uint32_t kLocatorSize = Locator::size;
  if (!IsUsableReference(object)) return 0;
  Locator locator = Locator::Of(object);
  Address fields;
  switch (locator.Kind()) {
    case Locator::kFastDispatchedRAM:
    case Locator::kFastDispatchedROM:
      fields = locator.BlockPointer();
      break;
    case Locator::kFastDispatchedROMSlow:
      fields = locator.ROMSlowBlock();
      break;
    default:
      return kLocatorSize;
  }
  if (fields.IsNil()) return kLocatorSize;
  // A small or large header and the data padded to 8 bytes: the physical
  // length of a movable block of that logical length.
  return kLocatorSize + MovablePhysicalLength(LogicalLengthOfData(fields));
}
