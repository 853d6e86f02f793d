// Frozen packages as a card holds them, written with the test-side writer:
// a package cluster (sender reference 0x1000) and, when a contents class is
// named, a contents object (0x2000) laid out as PackageContentsFields.h has
// it, whose autoActivate word says whether to open the package.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "../../Underpinnings/FrozenObjects/FrozenBytes.h"

namespace card_package_bytes {

inline uint32_t FrozenHeader(ClassNumber classNumber, uint32_t generation = kFrozenNoGeneration) {
  return FrozenObjectHeader::Make(
             {.kind = kFrozenFastDispatchedRAMKind, .generation = generation, .classNumber = classNumber.Value()})
      .Word();
}

// contentsClass 0: the package has no contents. The contents go out with
// no generation unless one is given (kFrozenLatestGeneration is what the
// frozen writer gives the committed objects of a persistent cluster).
inline Bytes PackageBytes(ClassNumber contentsClass, bool autoActivate, ClassNumber clusterClass,
                          uint32_t contentsGeneration = kFrozenNoGeneration) {
  const bool contents = contentsClass.Value() != 0;
  FrozenBytesWriter w;
  w.PackageHeader();
  w.Attribute(kObjectAddressingTableAttribute, kPackageFrozenHeap << 1 | kAddressingRangeKind).Words({0x1000, 1});
  if (contents) w.Words({0x2000, 1});
  w.Word(0);
  w.Attribute(kHeapAttribute);
  w.Word(FrozenHeader(clusterClass, kFrozenPackagePristineGeneration)).Word(PackageClusterFields::size);
  for (uint32_t offset = 0; offset < PackageClusterFields::size; offset += 4)
    w.Word(contents && offset == PackageClusterFields::packageContentsOffset ? 0x2000 : 0);
  if (contents) {
    w.Word(FrozenHeader(contentsClass, contentsGeneration)).Word(4 * PackageContentsFields::fieldCount);
    for (uint32_t field = 0; field < PackageContentsFields::fieldCount; ++field)
      w.Word(field == PackageContentsFields::autoActivateField && autoActivate ? PackageContentsFields::kAutoActivateBit
                                                                               : 0);
  }
  w.Word(0);  // the heap's end
  w.Word(0);  // the stream's
  return w.Result();
}

inline Bytes Joined(std::initializer_list<Bytes> pieces) {
  Bytes bytes;
  for (const Bytes& piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

// A card holding `packages` offered in slot `number`, and the slot added to
// the image's list of card slots (`slots`, iCardSlots), as the card slots'
// layer, which is not built, would add it.
inline void OfferPackagesInSlot(uint32_t number, const Bytes& packages, RAMReference slots) {
  OfferCardInSlot(number, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false,
                           .commonMemory = packages});
  const RAMReference slot = Object_NewTransient(kCardSlotClass, 0);
  WriteWordField(slot, 0, number);
  WriteWordField(slot, 4, CardBaseInSlot(number).Value());
  WriteWordField(slot, 16, CardWindowSize(number));
  ObjectMethod(slots.Value(), kAddLastOperation, Arguments(slot.Value()));
}
inline void OfferPackagesInSlotOne(const Bytes& packages, RAMReference slots) { OfferPackagesInSlot(1, packages, slots); }

}  // namespace card_package_bytes
