#include "Underpinnings/ObjectFramework/EphemeralPools.h"

#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/ObjectFramework/World.h"

TAVEL_SYSTEM_GLOBAL constinit Address ephemeralPools;
TAVEL_SYSTEM_GLOBAL constinit Address ephemeralListPool;
TAVEL_SYSTEM_GLOBAL constinit Address ephemeralPathPool;

namespace {

constexpr uint32_t kEphemeralBit = 21;
constexpr uint32_t kExtraIsListBit = 20;
constexpr ClassNumber kObjectListClassNumber{20};
constexpr ClassNumber kPathClassNumber{206};

uint32_t Ask(RAMReference list, OperationNumber operation, uint32_t a = 0) {
  return uint32_t(ObjectMethod(list.Value(), operation, Arguments(a)));
}

EphemeralPool SystemPool(Address& global, ClassNumber pooled) {
  if (global.IsNil()) global = NewEphemeralPool(pooled, 8, 8, 256).GetAddress();
  return EphemeralPool(global);
}

// Puts the object in the pool, or destroys it when the pool is full.
void Recycle(EphemeralPool pool, RAMReference object, bool fromDeck) {
  if (pool.PoolCount() >= pool.PoolSize()) {
    SetObjectBlockFlag(object, kEphemeralBit, false);
    Object_FlatDestroy(object);
    return;
  }
  if (fromDeck) SetObjectBlockFlag(object, kExtraIsListBit, false);
  if (Object_ObjectSize(object) > pool.MaxPoolObjectSize()) Object_SetObjectSize(object, pool.MaxPoolObjectSize());
  pool.SetPoolAt(pool.PoolCount(), object.Value());
  pool.SetPoolCount(pool.PoolCount() + 1);
}

RAMReference TakeFromPool(EphemeralPool pool) {
  uint32_t count = pool.PoolCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (pool.PoolAt(i) == 0) continue;
    RAMReference object(pool.PoolAt(i));
    pool.SetPoolAt(i, pool.PoolAt(count - 1));
    pool.SetPoolAt(count - 1, 0);
    pool.SetPoolCount(count - 1);
    return object;
  }
  return nilObject;
}

bool RecyclePool(EphemeralPool pool, uint32_t actor) {
  bool any = false;
  for (uint32_t i = 0; i < pool.DeckCount();) {
    if (pool.DeckActorAt(i) != actor) {
      ++i;
      continue;
    }
    RAMReference object(pool.DeckAt(i));
    uint32_t last = pool.DeckCount() - 1;
    pool.SetDeckAt(i, pool.DeckAt(last));
    pool.SetDeckActorAt(i, pool.DeckActorAt(last));
    pool.SetDeckCount(last);
    Recycle(pool, object, true);
    any = true;
  }
  RAMReference objects = pool.DeckOverflow(), actors = pool.DeckActorOverflow();
  for (uint32_t index = Ask(actors, kCountOperation); index >= 1; --index) {
    if (Ask(actors, kIntegerAtOperation, index) != actor) continue;
    RAMReference object(Ask(objects, kIntegerAtOperation, index));
    Ask(objects, kRemoveAtOperation, index);
    Ask(actors, kRemoveAtOperation, index);
    Recycle(pool, object, false);
    any = true;
  }
  for (uint32_t count; pool.DeckCount() < pool.DeckSize() && (count = Ask(actors, kCountOperation)) > 0;) {
    pool.SetDeckAt(pool.DeckCount(), Ask(objects, kIntegerAtOperation, count));
    pool.SetDeckActorAt(pool.DeckCount(), Ask(actors, kIntegerAtOperation, count));
    pool.SetDeckCount(pool.DeckCount() + 1);
    Ask(objects, kRemoveAtOperation, count);
    Ask(actors, kRemoveAtOperation, count);
  }
  return any;
}

// The stack scan's marks: bit 0 of an actor entry (an actor reference has
// it clear).
constexpr uint32_t kScanMark = 1;

template <class Visit>
void EachActorEntry(Visit visit) {
  for (Address at = ephemeralPools; !at.IsNil(); at = EphemeralPool(at).NextPool()) {
    EphemeralPool pool(at);
    for (uint32_t i = 0; i < pool.DeckCount(); ++i)
      if (visit(pool, pool.DeckActorAt(i), i, false)) return;
    RAMReference actors = pool.DeckActorOverflow();
    for (uint32_t index = Ask(actors, kCountOperation); index >= 1; --index)
      if (visit(pool, Ask(actors, kIntegerAtOperation, index), index, true)) return;
  }
}

void SetActorEntry(EphemeralPool pool, uint32_t at, bool overflow, uint32_t value) {
  if (overflow)
    ObjectMethod(pool.DeckActorOverflow().Value(), kReplaceIntegerAtOperation, Arguments(at, value));
  else
    pool.SetDeckActorAt(at, value);
}

// A word of the scanned stack that names a handed-out ephemeral keeps it:
// its actor entries lose the mark.
uint32_t KeepEphemeralOnStack(uint32_t word, void*) {
  if (!IsPlausibleReference(word)) return 0;
  Locator locator = Locator::Of(RAMReference(word));
  uint32_t classNumber = locator.FlagsAndClass() & 0x1FFFFF;
  if (locator.Kind() != Locator::kFastDispatchedRAM || classNumber == 0) return 0;
  if (!CommonHeader::OfData(locator.BlockPointer()).Ephemeral()) return 0;
  for (Address at = ephemeralPools; !at.IsNil(); at = EphemeralPool(at).NextPool()) {
    EphemeralPool pool(at);
    if (pool.PooledClass().Value() != classNumber) continue;
    for (uint32_t i = 0; i < pool.DeckCount(); ++i)
      if (pool.DeckAt(i) == word) pool.SetDeckActorAt(i, pool.DeckActorAt(i) & ~kScanMark);
    const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    RAMReference objects = pool.DeckOverflow(), actors = pool.DeckActorOverflow();
    // The overflow list (the integer list the pool was made with) is
    // searched in place: a pool whose overflow word names no such list (a
    // damaged pool) has no overflow to keep.
    if (!Object_HasObject(objects.Value()) || !Object_Implements(objects, kIntegerListClass)) continue;
    for (uint32_t index = ObjectList_FindElementAfter(objects, bytes, 0); index != 0;
         index = ObjectList_FindElementAfter(objects, bytes, index))
      SetActorEntry(pool, index, true, Ask(actors, kIntegerAtOperation, index) & ~kScanMark);
  }
  return 0;
}

// The words of a high-level actor state that name ephemerals keep them, as
// the stack words do.
void KeepEphemeralsOfState(const HighLevelActorWords& words) {
  for (uint32_t word : words) KeepEphemeralOnStack(word, nullptr);
}

// What an actor's high-level states hold is in use whichever actor took it:
// the running actor's globals (its current canvas and clip among them), the
// state a waiting actor saved when it was switched away, and the state each
// open try frame puts back when it is resumed. None of these need be on a
// stack.
uint32_t KeepEphemeralsOfActorStates(RAMReference actor, void*) {
  if (!Object_HasObject(actor.Value()) || !Object_Implements(actor, kActorClass)) return 0;
  const Actor a(actor);
  Address frames = a.ExceptionStack(), end = frames + a.ExceptionStackPointer();
  if (actor == currentActor) {
    KeepEphemeralsOfState(CurrentHighLevelActorWords());
    frames = currentExceptionStackPtr;
    end = currentCheckpoint;
  } else if (!a.State().IsNil()) {
    KeepEphemeralsOfState(ReadHighLevelActorState(a.State() + CPUStateRecordFields::highLevelStateOffset));
  }
  for (Address frame = frames; !frame.IsNil() && frame + TryFrame::size <= end; frame = frame + TryFrame::size)
    KeepEphemeralsOfState(ReadHighLevelActorState(TryFrame(frame).ActorState()));
  return 0;
}

// Every actor the scheduler knows, and the running one in any case.
void KeepEphemeralsOfEveryActorsStates() {
  if (Object_HasObject(iScheduler.Value())) {
    ObjectFunction keep = &KeepEphemeralsOfActorStates;
    ObjectMethod(iScheduler.Value(), kEachActorOperation, Arguments(keep, nullptr));
  }
  KeepEphemeralsOfActorStates(currentActor, nullptr);
}

bool HasStackToScan(RAMReference actor) {
  return Object_HasObject(actor.Value()) && Object_Implements(actor, kActorClass) &&
         !Actor(actor).StackSegment().IsNil();
}

void KeepEveryEntryOf(uint32_t marked) {
  EachActorEntry([marked](EphemeralPool pool, uint32_t actor, uint32_t at, bool overflow) {
    if (actor == marked) SetActorEntry(pool, at, overflow, actor & ~kScanMark);
    return false;
  });
}

}  // namespace

void EphemeralPool::Fill(ClassNumber pooled, uint32_t poolSize, uint32_t deckSize, uint32_t maxPoolObjectSize,
                         RAMReference overflow, RAMReference actorOverflow) const {
  Address arrays = GetAddress() + size;
  SetAddressAt(nextPoolOffset, kNilAddress);
  SetWord(classNumberOffset, pooled.Value());
  SetWord(maxPoolObjectSizeOffset, maxPoolObjectSize);
  SetWord(poolSizeOffset, poolSize);
  SetWord(poolCountOffset, 0);
  SetAddressAt(poolOffset, arrays);
  SetWord(deckSizeOffset, deckSize);
  SetWord(deckCountOffset, 0);
  SetAddressAt(deckOffset, arrays + 4 * poolSize);
  SetAddressAt(deckActorOffset, arrays + 4 * (poolSize + deckSize));
  SetWord(deckOverflowOffset, overflow.Value());
  SetWord(deckActorOverflowOffset, actorOverflow.Value());
  for (uint32_t i = 0; i < poolSize + 2 * deckSize; ++i) Board::Store32(arrays + 4 * i, 0);
}

void ResetEphemeralPools() { ephemeralPools = ephemeralListPool = ephemeralPathPool = kNilAddress; }

EphemeralPool SystemEphemeralListPool() { return SystemPool(ephemeralListPool, kObjectListClassNumber); }
EphemeralPool SystemEphemeralPathPool() { return SystemPool(ephemeralPathPool, kPathClassNumber); }

EphemeralPool NewEphemeralPool(ClassNumber classNumber, uint32_t poolSize, uint32_t deckSize, uint32_t maxPoolObjectSize) {
  RAMReference overflow = Object_NewTransient(kIntegerListClass, 0);
  RAMReference actorOverflow = Object_NewTransient(kIntegerListClass, 0);
  EphemeralPool pool(NewLockedBufferWithoutReferences(EphemeralPool::size + 4 * poolSize + 8 * deckSize));
  pool.Fill(classNumber, poolSize, deckSize, maxPoolObjectSize, overflow, actorOverflow);
  if (ephemeralPools.IsNil()) {
    ephemeralPools = pool.GetAddress();
  } else {
    EphemeralPool last(ephemeralPools);
    while (!last.NextPool().IsNil()) last = EphemeralPool(last.NextPool());
    last.SetNextPool(pool.GetAddress());
  }
  return pool;
}

RAMReference NewEphemeral(EphemeralPool pool) {
  RAMReference object = TakeFromPool(pool);
  if (object.IsNil() && RecycleUnusedEphemerals()) object = TakeFromPool(pool);
  if (object.IsNil()) {
    object = Object_NewTransient(pool.PooledClass(), 0);
    SetObjectBlockFlag(object, kEphemeralBit, true);
  }
  if (pool.DeckCount() < pool.DeckSize()) {
    pool.SetDeckAt(pool.DeckCount(), object.Value());
    pool.SetDeckActorAt(pool.DeckCount(), currentActor.Value());
    pool.SetDeckCount(pool.DeckCount() + 1);
  } else {
    Ask(pool.DeckOverflow(), kAddIntegerLastOperation, object.Value());
    Ask(pool.DeckActorOverflow(), kAddIntegerLastOperation, currentActor.Value());
  }
  return object;
}

bool RecycleActorEphemerals(RAMReference actor) {
  bool any = false;
  for (Address at = ephemeralPools; !at.IsNil(); at = EphemeralPool(at).NextPool())
    any = RecyclePool(EphemeralPool(at), actor.Value()) || any;
  return any;
}

bool RecycleCurrentActorEphemerals() { return RecycleActorEphemerals(currentActor); }

bool RecycleUnusedEphemerals() {
  if (currentActor.IsNil()) return false;
  bool handedOut = false;
  EachActorEntry([&handedOut](EphemeralPool pool, uint32_t actor, uint32_t at, bool overflow) {
    SetActorEntry(pool, at, overflow, actor | kScanMark);
    handedOut = true;
    return false;
  });
  if (!handedOut) return false;
  KeepEphemeralsOfEveryActorsStates();
  bool any = false;
  for (;;) {
    uint32_t marked = 0;
    EachActorEntry([&marked](EphemeralPool, uint32_t actor, uint32_t, bool) {
      if ((actor & kScanMark) != 0) marked = actor;
      return marked != 0;
    });
    if (marked == 0) break;
    // One whose actor has no stack to read cannot be shown unused: it stays.
    // So does one handed out while no actor ran: the host that took it
    // keeps it where no scan can look.
    RAMReference actor(marked & ~kScanMark);
    if (!HasStackToScan(actor)) {
      KeepEveryEntryOf(marked);
      continue;
    }
    Actor_EachPotentialObjectInStack(actor, &KeepEphemeralOnStack, nullptr);
    // What the scan did not find still carries the mark and goes.
    any = RecycleActorEphemerals(RAMReference(marked)) || any;
  }
  return any;
}

bool Object_IsEphemeral(RAMReference object) {
  // Without a read hitch (the common case) the locator holds the block
  // pointer itself: the object is there, and its block is this one.
  if (IsUsableReference(object)) {
    const Locator locator = Locator::Of(object);
    if ((locator.FlagsAndClass() & Locator::readHitchMask) == 0) [[likely]] {
      const Address data = locator.BlockPointer();
      return !data.IsNil() && CommonHeader::OfData(data).Ephemeral();
    }
  }
  if (!Object_HasObject(object.Value())) return false;
  Address data = Locator::Of(object).DereferenceIfIndirect();
  return !data.IsNil() && CommonHeader::OfData(data).Ephemeral();
}
