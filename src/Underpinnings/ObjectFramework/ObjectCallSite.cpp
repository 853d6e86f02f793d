#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

#include "Underpinnings/ObjectFramework/ClassList.h"

ArgumentWord ObjectCallSite::Miss(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments) {
  CodeWord slot = gDispatchVectorBlock[kDispatchObjectMethodSlot];
  if (slot != DispatcherCode::kDispatchObjectMethod) return NativeCodeTable::Call(slot, receiver, arguments, 0);
  // The epoch before the search: anything the search itself changes leaves
  // the site stale at once.
  uint64_t epoch = gDispatchEpoch;
  uint32_t reference = uint32_t(receiver);
  uint32_t classNumber = 0;
  if (IsUsableReference(reference))
    classNumber = Board::Load32(Address(reference), -int32_t(kLocatorReferenceOffset)) & kClassMask;
  uint32_t cachedRegister;
  CodeWord code = ResolveObjectMethod(receiver, operation, cachedRegister);
  // A site that holds another class in this epoch keeps it: at a site that
  // sees several classes, the others take the full path instead of
  // refilling the site on every call.
  bool vacant = (key_ & ~(kDispatchEpochStep - 1)) != epoch;
  if (vacant && classNumber != 0 && ObjectCacheKey(operation, classNumber) != 0 && operation != 0)
    Fill(epoch, classNumber, code, cachedRegister);
  return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
}

void ObjectCallSite::Fill(uint64_t epoch, uint32_t classNumber, CodeWord code, uint32_t cachedRegister) {
  routine_ = NativeCodeTable::Routine(code);
  cachedRegister_ = cachedRegister;
  key_ = epoch | classNumber;
  if (PlainAutoFieldAccess(code, cachedRegister, field_)) key_ |= kFieldAccessBit;
}
