// Bulk access to an object's fields: the flavors (the address of the fields
// for reading or for modifying), the fields a mixin class contributes, the
// extra part, the bracket that holds change notices back over several
// writes, and the locks that keep the extra part from moving.
//
// An address answered here stays valid only until something may move the
// block (an allocation, a size change, a compaction, a shadow being made);
// callers that need longer lock the block (LockReadExtra, LockModifyExtra).
// A caller that writes through a modify address closes it with
// EndModifyFields or EndModifyExtra, which notices the change of an observed
// object; BeginModifyMultiple and EndModifyMultiple make one notice of many
// writes. In the simulator build the read and modify brackets are counted
// and misuse is reported (BracketState).
//
// The flavor and extra accessors fail with iCannotFindObject for nil and for
// a locator without a usable object, the modify forms with
// iTryingToModifyUnmodifiableObject when the object must not change, and the
// mixin forms with iCannotFindMixin when the class lacks the mixin.
#pragma once

#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kBeginModifyMultipleIntrinsic{0x45};
inline constexpr IntrinsicNumber kEndModifyMultipleIntrinsic{0x46};
inline constexpr IntrinsicNumber kPeekExtraListIntrinsic{0xd9};
inline constexpr IntrinsicNumber kPeekExtraIntrinsic{0xe3};
inline constexpr IntrinsicNumber kBeginReadExtraIntrinsic{0xe4};
inline constexpr IntrinsicNumber kBeginModifyExtraIntrinsic{0xe5};
inline constexpr IntrinsicNumber kEndReadExtraIntrinsic{0xe6};
inline constexpr IntrinsicNumber kEndModifyExtraIntrinsic{0xe7};
inline constexpr IntrinsicNumber kInternalPeekFlavorIntrinsic{0x161};
inline constexpr IntrinsicNumber kPeekMixinIntrinsic{0x162};
inline constexpr IntrinsicNumber kInternalPeekUsableFlavorIntrinsic{0x163};
inline constexpr IntrinsicNumber kPeekUsableMixinIntrinsic{0x164};
inline constexpr IntrinsicNumber kBeginReadFlavorIntrinsic{0x165};
inline constexpr IntrinsicNumber kBeginReadMixinIntrinsic{0x166};
inline constexpr IntrinsicNumber kInternalBeginModifyFlavorIntrinsic{0x167};
inline constexpr IntrinsicNumber kBeginModifyMixinIntrinsic{0x168};
inline constexpr IntrinsicNumber kEndReadFieldsIntrinsic{0x169};
inline constexpr IntrinsicNumber kEndModifyFieldsIntrinsic{0x16a};

inline constexpr OperationNumber kLockReadExtraOperation{0xb2f};
inline constexpr OperationNumber kUnlockReadExtraOperation{0xb30};
inline constexpr OperationNumber kLockModifyExtraOperation{0xb31};
inline constexpr OperationNumber kUnlockModifyExtraOperation{0xb32};
// Of the object's cluster: locks (1) or unlocks (0) the object's block.
inline constexpr OperationNumber kSetObjectLockedInClusterOperation{0x12b0};

// The local flavors. The fast path is inline: a clear hitch answers the
// data word (for BeginModifyFlavor only in the device build, since the
// simulator build counts the bracket). The walks follow indexicals and send
// the rest to the Internal forms.
namespace FieldFlavorsDetail {
Address PeekFlavorWalk(RAMReference object);
Address PeekUsableFlavorWalk(RAMReference object);
Address BeginModifyFlavorWalk(RAMReference object);

[[gnu::always_inline]] inline bool FastFields(RAMReference object, uint32_t hitchMask, Address& fields) {
  if (!IsUsableReference(object)) return false;
  Address locator = LocatorAddressOf(object);
  if ((Board::Load32(locator) & hitchMask) != 0) return false;
  fields = Address(Board::Load32(locator + 4));
  return true;
}
}  // namespace FieldFlavorsDetail

inline Address PeekFlavor(RAMReference object) {
  Address fields;
  if (FieldFlavorsDetail::FastFields(object, Locator::readHitchMask, fields)) [[likely]]
    return fields;
  return FieldFlavorsDetail::PeekFlavorWalk(object);
}
inline Address PeekUsableFlavor(RAMReference object) {
  Address fields;
  if (FieldFlavorsDetail::FastFields(object, Locator::writeHitchMask, fields)) [[likely]]
    return fields;
  return FieldFlavorsDetail::PeekUsableFlavorWalk(object);
}
inline Address BeginModifyFlavor(RAMReference object) {
  Address fields;
  if constexpr (!kSimulatorBuild) {
    if (FieldFlavorsDetail::FastFields(object, Locator::writeHitchMask, fields)) [[likely]]
      return fields;
  }
  return FieldFlavorsDetail::BeginModifyFlavorWalk(object);
}

Address Object_InternalPeekFlavor(RAMReference object);
Address Object_InternalPeekUsableFlavor(RAMReference object);
Address Object_InternalBeginModifyFlavor(RAMReference object);
Address Object_PeekMixin(RAMReference object, ClassNumber mixinClass);
Address Object_PeekUsableMixin(RAMReference object, ClassNumber mixinClass);
Address Object_BeginModifyMixin(RAMReference object, ClassNumber mixinClass);
void Object_EndModifyFields(RAMReference object);

Address Object_PeekExtra(RAMReference object);
// Nil when the object has no extra list.
Address Object_PeekExtraList(RAMReference object);
Address Object_BeginModifyExtra(RAMReference object);
void Object_EndModifyExtra(RAMReference object);
// The modify bracket of an object that the caller has just found in RAM,
// fast dispatched, with neither hitch set, at `fields`: what the two above
// do for such an object, without finding it again. Inline, as the lists'
// and tables' edits in place open one around each store; a bracket inside
// BeginModifyMultiple, or one that finds the brackets misused, takes the
// counting routines.
inline void Object_BeginModifyFound(Address fields);
inline void Object_EndModifyFound(Address fields);

void Object_BeginModifyMultiple(RAMReference object);
void Object_EndModifyMultiple(RAMReference object);

// The read brackets (counted in the simulator build only).
Address Object_BeginReadFlavor(RAMReference object);
Address Object_BeginReadMixin(RAMReference object, ClassNumber mixinClass);
void Object_EndReadFields(RAMReference object);
Address Object_BeginReadExtra(RAMReference object);
void Object_EndReadExtra(RAMReference object);

// The lock operations of class Object; the lock forms answer PeekExtra.
Address Object_LockReadExtra(RAMReference object);
void Object_UnlockReadExtra(RAMReference object);
Address Object_LockModifyExtra(RAMReference object);
void Object_UnlockModifyExtra(RAMReference object);

// The simulator build's count of open read brackets and its flag of an open
// write bracket, for the whole system.
struct BracketState {
  uint32_t readBrackets = 0;
  bool writeBracket = false;
};
extern BracketState gBracketState;

namespace FieldFlavorsDetail {
void OpenModifyBracketCounted(Address fields);
void CloseModifyBracketCounted(Address fields);
}  // namespace FieldFlavorsDetail

inline void Object_BeginModifyFound(Address fields) {
  if constexpr (kSimulatorBuild) {
    if (CommonHeader::OfData(fields).ModifyingBlock() || gBracketState.readBrackets != 0 ||
        gBracketState.writeBracket) [[unlikely]] {
      FieldFlavorsDetail::OpenModifyBracketCounted(fields);
      return;
    }
    gBracketState.writeBracket = true;
  }
}
inline void Object_EndModifyFound(Address fields) {
  if constexpr (kSimulatorBuild) {
    if (CommonHeader::OfData(fields).ModifyingBlock() || gBracketState.readBrackets != 0 ||
        !gBracketState.writeBracket) [[unlikely]] {
      FieldFlavorsDetail::CloseModifyBracketCounted(fields);
      return;
    }
    gBracketState.writeBracket = false;
  }
}

void InstallFieldFlavorRoutines();
