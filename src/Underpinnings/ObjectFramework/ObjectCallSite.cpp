/*
 * Runs the calls whose receiver matched no key in the inline test of a call site, and refills the
 * site from what the full search finds. Miss hands over to Resolve, which tries the slot 9
 * routine, then an entry still held for the class, then ResolveObjectMethod, whose answer goes to
 * Fill. The dispatch epoch ties these together: an entry counts as held while its key carries the
 * current epoch.
 */
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

#include "Underpinnings/ObjectFramework/ClassList.h"

void NoteObjectDispatchSlot(CodeWord code) {
  if (code == DispatcherCode::kDispatchObjectMethod)
    DispatchEpoch() &= ~kOtherObjectDispatchSlot;
  else
    DispatchEpoch() |= kOtherObjectDispatchSlot;
}

const ObjectCallSite::Entry* ObjectCallSite::Find(uint64_t key) const {
  // An empty entry holds 0, so a key of 0 would match it; Resolve therefore also requires a class
  // number other than 0 before it uses the entry.
  if (first_.Held() == key) return &first_;
  for (const Entry& entry : more_)
    if (entry.Held() == key) return &entry;
  return nullptr;
}

ArgumentWord ObjectCallSite::Miss(ArgumentWord receiver, const ArgumentWords& arguments, ObjectCallSite* site,
                                  uint32_t operation) {
  return site->Resolve(receiver, operation, arguments);
}

ArgumentWord ObjectCallSite::Resolve(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments) {
  CodeWord slot = gDispatchVectorBlock[kDispatchObjectMethodSlot];
  // Another routine in slot 9 takes the call whole: nothing is looked up or filled, and its cached
  // register is 0.
  if (slot != DispatcherCode::kDispatchObjectMethod) return NativeCodeTable::Call(slot, receiver, arguments, 0);
  // The epoch before the search: anything the search itself changes leaves
  // what it found stale at once.
  uint64_t epoch = DispatchEpoch();
  uint32_t reference = uint32_t(receiver);
  uint32_t classNumber = 0;
  if (IsUsableReference(reference)) {
    uint32_t flags = Board::Load32(Address(reference), -int32_t(kLocatorReferenceOffset));
    classNumber = flags & kClassMask;
    if (const Entry* entry = Find(epoch | classNumber); entry != nullptr && classNumber != 0) {
      // A held entry whose `key` is 0 is an accessor, held by `wordKey` or `accessorKey`, so the
      // field is read or written here instead of calling the routine.
      if (entry->key == 0) return entry->Run(Board::HeldMemoryBase(), flags, reference - kLocatorReferenceOffset, reference, arguments);
      return entry->routine(reference, arguments, entry->cachedRegister);
    }
  }
  uint32_t cachedRegister;
  CodeWord code = ResolveObjectMethod(receiver, operation, cachedRegister);
  // An unusable reference leaves classNumber 0 and is not cached, since the site could not key it.
  if (classNumber != 0 && ObjectCacheKey(operation, classNumber) != 0 && operation != 0)
    Fill(epoch, classNumber, code, cachedRegister);
  return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
}

void ObjectCallSite::Fill(uint64_t epoch, uint32_t classNumber, CodeWord code, uint32_t cachedRegister) {
  // The first entry whose epoch is gone; none when all four hold classes of
  // this epoch.
  Entry* entry = nullptr;
  uint64_t epochMask = ~(kDispatchEpochStep - 1);
  if ((first_.Held() & epochMask) != epoch) {
    entry = &first_;
  } else {
    for (Entry& other : more_)
      if ((other.Held() & epochMask) != epoch) {
        entry = &other;
        break;
      }
  }
  if (entry == nullptr) return;
  entry->routine = NativeCodeTable::Routine(code);
  entry->cachedRegister = cachedRegister;
  bool accessor = PlainAutoFieldAccess(code, cachedRegister, entry->field);
  // One of the three keys gets the epoch and class and the other two become 0. A stale key left
  // beside the new one would spoil the OR that Held makes of them.
  entry->key = accessor ? 0 : epoch | classNumber;
  entry->wordGetter = accessor && !entry->field.setter && entry->field.type == FieldType::kWord;
  entry->wordKey = entry->wordGetter ? epoch | classNumber : 0;
  entry->accessorKey = accessor && !entry->wordGetter ? epoch | classNumber : 0;
  entry->wordOffset = entry->field.offset;
}
