// Call-site caches: how the runtime's own C++ code calls an operation that
// it names when it is compiled.
//
//     TAVEL_OBJECT_METHOD(receiver, kPurgeOperation)
//     TAVEL_OBJECT_METHOD(receiver, kMoveOperation, Arguments(a, b))
//
// Each such call has a cache of its own, {class, routine, cached register,
// epoch}: when the receiver is an object of the class the site holds and
// the dispatch epoch (DispatchEpoch.h) has not moved since it was filled,
// the site runs the routine it found then, with the same cached register,
// and skips the full path. A site holds up to four classes; anything else takes the full path
// of ObjectMethod and fills a free entry from what it found (a site that
// sees more classes keeps the four it has, and the others take the full
// path). A site never holds more than the full path
// would find again: it is filled only for receivers whose class number the
// object-method cache could key (not through an indexical, not a ROM class
// ID) and for operations of 1 to 0xFFFF, and only from a search made within
// one epoch. The run-soon hook (slot 9 of the dispatch vector) is checked
// on every call, through the epoch that the hit compares with (see
// NoteObjectDispatchSlot below), and the selector is stored in the
// dispatcher record as the full path stores it.
//
// A plain automatic getter or setter that a site finds is not called: the
// site reads or writes the field itself when the object's hitch allows the
// local access, exactly as the routine would, and calls the routine
// otherwise.
//
// Calls through the generated headers and through ObjectMethod take the
// full path.
#pragma once

#include <cstdint>

#include "Platform/Board/HeldMemoryBase.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

// While slot 9 holds another routine than the usual dispatcher, the
// dispatch epoch carries kOtherObjectDispatchSlot. That bit is in no class
// number and in no count, and a site is filled only while slot 9 is the
// usual one, so no key that a site holds matches then and every call takes
// the site's out-of-line path, which runs slot 9's routine: the hit's one
// compare answers for the class, the epoch and the slot. The bit's going
// and coming back leave the count as it was, so the run-soon hook does not
// empty the sites. Called by every writer of slot 9.
inline constexpr uint64_t kOtherObjectDispatchSlot = kDispatchEpochStep >> 1;
void NoteObjectDispatchSlot(CodeWord code);

class ObjectCallSite {
 public:
  constexpr ObjectCallSite() = default;

  [[gnu::always_inline]] ArgumentWord Call(ArgumentWord receiver, OperationNumber operation,
                                           const ArgumentWords& arguments = kNoArguments) {
    DispatcherRecord().operationSelector = operation.Value();
    uint32_t reference = uint32_t(receiver);
    // The flags word lies just before what a usable reference points at:
    // one subtraction gives its address and, with one test, the usable
    // reference test (References.h).
    uint32_t locator = reference - kLocatorReferenceOffset;
    // The site's own address and the simulated memory's base each held in
    // a register: the site's fields are then a one-byte offset from it and
    // a read of memory needs no displacement, instead of four bytes of
    // constant in each instruction. On this path the constants, more than
    // the instructions, are what the processor's decoded-instruction cache
    // runs out of.
    ObjectCallSite* site = this;
    asm("" : "+r"(site));
    if ((locator & kUsableReferenceMask) == 0) [[likely]] {
      Board::HeldMemoryBase memory;
      uint32_t flags = memory.Load32(Address(locator));
      uint64_t key = DispatchEpoch() | (flags & kClassMask);
      const Entry& first = site->first_;
      if (key == first.key) [[likely]]
        return first.routine(reference, arguments, first.cachedRegister);
      // Laid out straight on from the test above: a site that does not
      // call its first class's routine most likely runs its accessor, and
      // the commonest one, a word getter, has a key of its own, so that
      // its read needs no test of the accessor's kind.
      if (key == first.wordKey) [[likely]] {
        if ((flags & Locator::readHitchMask) == 0) [[likely]]
          return memory.Load32(Address(memory.Load32(Address(locator), 4) + first.wordOffset));
        return first.routine(reference, arguments, first.cachedRegister);
      }
      if (key == first.accessorKey) [[likely]]
        return first.Run(memory, flags, locator, reference, arguments);
#pragma GCC unroll 3
      for (const Entry& entry : site->more_)
        if (key == entry.key) return entry.routine(reference, arguments, entry.cachedRegister);
    }
    return Miss(receiver, arguments, site, operation.Value());
  }

  // For tests: whether the site holds a method for the class in this epoch,
  // and whether it reads or writes a field instead of calling for it.
  bool HoldsClass(uint32_t classNumber) const { return Find(DispatchEpoch() | classNumber) != nullptr; }
  bool SkipsTheCall(uint32_t classNumber) const {
    const Entry* entry = Find(DispatchEpoch() | classNumber);
    return entry != nullptr && entry->key == 0;
  }

 private:
  static constexpr uint32_t kClassMask = 0x001FFFFF;
  static_assert(kClassMask < kDispatchEpochStep);
  static_assert((kOtherObjectDispatchSlot & kClassMask) == 0 && kOtherObjectDispatchSlot < kDispatchEpochStep);
  // A site keeps the classes of up to this many receivers, all tested
  // inline (the accessors of the others out of line).
  static constexpr uint32_t kEntries = 4;

  // A filled entry holds its epoch and class in one of its three keys:
  // `key` for a routine the site calls, `wordKey` for a plain word getter
  // and `accessorKey` for another plain automatic accessor, which it runs
  // itself. Each is then one compare with the receiver's, and the other
  // keys, 0, match nothing.
  struct Entry {
    uint64_t key = 0;
    uint64_t wordKey = 0;
    uint64_t accessorKey = 0;
    NativeRoutine routine = nullptr;
    uint32_t cachedRegister = 0;
    PlainFieldAccess field{};
    // The field's offset in a word of its own: the word getter's read adds
    // it straight from the site, with no widening of a halfword.
    uint32_t wordOffset = 0;
    bool wordGetter = false;  // the commonest accessor, tested first in Run

    uint64_t Held() const { return key | wordKey | accessorKey; }

    // What the accessor routine does, without the call: the local access
    // when the object's hitch allows it, the routine otherwise. The data
    // pointer is the word after the flags word. Every plain accessor, the
    // word getter too, as the site's out-of-line path runs them.
    [[gnu::always_inline]] ArgumentWord Run(const Board::HeldMemoryBase& memory, uint32_t flags, uint32_t locator,
                                            uint32_t reference, const ArgumentWords& arguments) const {
      Address data(memory.Load32(Address(locator), 4));
      if (wordGetter) [[likely]] {
        if ((flags & Locator::readHitchMask) == 0) [[likely]]
          return memory.Load32(data + field.offset);
      } else if (!field.setter) {
        if ((flags & Locator::readHitchMask) == 0) [[likely]] {
          if (field.type == FieldType::kWord) return Board::Load32(data, field.offset);
          return FieldAccessDetail::LoadField(field.type, data + field.offset, field.bit);
        }
      } else if ((flags & Locator::writeHitchMask) == 0) [[likely]] {
        uint32_t value = uint32_t(arguments.words[0]);
        if (field.type == FieldType::kBit) value &= 0xFF;
        FieldAccessDetail::StoreField(field.type, data + field.offset, field.bit, value);
        return 0;
      }
      return routine(reference, arguments, cachedRegister);
    }
  };

  const Entry* Find(uint64_t key) const;
  // The other entries, then the full path; an entry filled from what it
  // found. Its arguments come in the registers that the routine's do, so
  // that the hit path does not move them for it.
  [[gnu::noinline]] static ArgumentWord Miss(ArgumentWord receiver, const ArgumentWords& arguments,
                                             ObjectCallSite* site, uint32_t operation);
  ArgumentWord Resolve(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments);
  void Fill(uint64_t epoch, uint32_t classNumber, CodeWord code, uint32_t cachedRegister);

  Entry first_{};
  Entry more_[kEntries - 1]{};
};

// One call site: a cache of its own for this call of an operation named by
// a constant, host state marked as such (TAVEL_HOST_CACHE).
#define TAVEL_OBJECT_METHOD(receiver, operation, ...)                         \
  ([&]() __attribute__((always_inline)) -> ArgumentWord {                     \
    TAVEL_HOST_CACHE static constinit ObjectCallSite site_;                   \
    constexpr OperationNumber operation_ = (operation);                       \
    return site_.Call((receiver), operation_ __VA_OPT__(, ) __VA_ARGS__);     \
  }())
