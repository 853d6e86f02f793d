#include "Underpinnings/ObjectFramework/EphemeralPools.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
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
  // Finding nothing to take, a scan of the actors' stacks could free more;
  // until that scan exists a new object is made.
  RAMReference object = TakeFromPool(pool);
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

bool Object_IsEphemeral(RAMReference object) {
  if (!Object_HasObject(object.Value())) return false;
  Address data = Locator::Of(object).DereferenceIfIndirect();
  return !data.IsNil() && CommonHeader::OfData(data).Ephemeral();
}
