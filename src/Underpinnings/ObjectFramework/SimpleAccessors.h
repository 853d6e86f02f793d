// The simple accessors: the quickest way to the extra data of an object the
// caller knows to be an ordinary RAM object (a non-nil reference whose read
// hitch is clear), as the element accessors of the fixed lists and object
// lists need on every element. They take no branch on the locator kind and
// call nothing: the data word is the field address, the fixed size one byte
// of the abbreviated class of the flags word's class bits. They do not check
// the reference, follow indexicals or fail; the simulator build checks the
// precondition, reports it when it does not hold and then answers nil
// rather than follow a word that is no block pointer.
//
// Code that reads such an object's fields directly brackets the reads with
// SimpleBeginReadFields and SimpleEndReadFields, which the simulator build
// counts as read brackets (BracketState).
#pragma once

#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace SimpleAccessDetail {

// The simulator build's check of the precondition (and, for the extra data,
// of the abbreviated class list); false once a failure is reported.
bool CheckOrdinaryObject(RAMReference object, bool needsClassTable);

// A reference is the address of its locator's data word.
[[gnu::always_inline]] inline Address DataWord(RAMReference object) {
  return Address(Board::Load32(Address(object.Value())));
}

// The fixed size of the class whose number is in the flags word's class bits.
[[gnu::always_inline]] inline uint32_t FixedSize(uint32_t flags) {
  Address table = DataWord(abbreviatedClassList);
  RAMReference abbreviatedClass(Board::Load32(table + 4 * (flags & Locator::classMask)));
  return 4 * uint32_t(Board::Load8(DataWord(abbreviatedClass)));
}

[[gnu::always_inline]] inline uint32_t ListHeaderSize(Address fields) {
  return (CommonHeader::OfData(fields).Flags() & BlockHeaderBits::extraIsListMask) != 0 ? 4 : 0;
}

}  // namespace SimpleAccessDetail

// The address of the extra data: fields + fixed size, + 4 past an extra-list
// header.
inline Address SimplePeekExtra(RAMReference object) {
  using namespace SimpleAccessDetail;
  if constexpr (kSimulatorBuild) {
    if (!CheckOrdinaryObject(object, true)) return kNilAddress;
  }
  uint32_t flags = Board::Load32(LocatorAddressOf(object));
  Address fields = DataWord(object);
  return fields + FixedSize(flags) + ListHeaderSize(fields);
}

// The same address when the object has an extra list, else nil.
inline Address SimplePeekExtraList(RAMReference object) {
  using namespace SimpleAccessDetail;
  if constexpr (kSimulatorBuild) {
    if (!CheckOrdinaryObject(object, true)) return kNilAddress;
  }
  uint32_t flags = Board::Load32(LocatorAddressOf(object));
  Address fields = DataWord(object);
  if (ListHeaderSize(fields) == 0) return kNilAddress;
  return fields + FixedSize(flags) + 4;
}

// The field address of an ordinary RAM object, opening a read bracket.
inline Address SimpleBeginReadFields(RAMReference object) {
  if constexpr (kSimulatorBuild) {
    if (!SimpleAccessDetail::CheckOrdinaryObject(object, false)) return kNilAddress;
    ++gBracketState.readBrackets;
  }
  return SimpleAccessDetail::DataWord(object);
}

inline void SimpleEndReadFields(RAMReference object) {
  if constexpr (kSimulatorBuild) Object_EndReadFields(object);
}
