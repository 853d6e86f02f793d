// Ephemeral pools: short-lived working objects (object lists, paths) are
// taken from a per-class pool of recycled objects, each handed-out one
// recorded with the actor that asked for it, and all of an actor's are given
// back at once (after each input of the user actor, when an actor dies).
//
// A pool is one record in a locked buffer without references, followed by
// its three arrays: `pool` (the recycled objects), `deck` and `deckActor`
// (the handed-out objects and their actors). Handed-out objects beyond the
// deck go to two transient integer lists, `deckOverflow` and
// `deckActorOverflow`, and move back into the deck as it empties. A recycled
// object enters the pool cut to `maxPoolObjectSize`, or, with the pool full,
// loses its ephemeral flag and is destroyed.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kNewEphemeralPoolIntrinsic{0x48a};
inline constexpr IntrinsicNumber kNewEphemeralIntrinsic{0x48b};
inline constexpr IntrinsicNumber kRecycleCurrentActorEphemeralsIntrinsic{0x48c};
inline constexpr IntrinsicNumber kRecycleUnusedEphemeralsIntrinsic{0x48d};
inline constexpr IntrinsicNumber kRecycleActorEphemeralsIntrinsic{0x48e};

class EphemeralPool : public RecordView {
 public:
  static constexpr RecordField<Address> nextPoolOffset{0};
  static constexpr RecordField<uint32_t> classNumberOffset{4};
  static constexpr RecordField<uint32_t> maxPoolObjectSizeOffset{8};
  static constexpr RecordField<uint32_t> poolSizeOffset{12};
  static constexpr RecordField<uint32_t> poolCountOffset{16};
  static constexpr RecordField<Address> poolOffset{20};
  static constexpr RecordField<uint32_t> deckSizeOffset{24};
  static constexpr RecordField<uint32_t> deckCountOffset{28};
  static constexpr RecordField<Address> deckOffset{32};
  static constexpr RecordField<Address> deckActorOffset{36};
  static constexpr RecordField<uint32_t> deckOverflowOffset{40};
  static constexpr RecordField<uint32_t> deckActorOverflowOffset{44};
  static constexpr uint32_t size = 48;
  static_assert(RecordFieldsFit(size, nextPoolOffset, classNumberOffset, maxPoolObjectSizeOffset, poolSizeOffset,
                                poolCountOffset, poolOffset, deckSizeOffset, deckCountOffset, deckOffset,
                                deckActorOffset, deckOverflowOffset, deckActorOverflowOffset));

  using RecordView::RecordView;

  Address NextPool() const { return AddressAt(nextPoolOffset); }
  void SetNextPool(Address pool) const { SetAddressAt(nextPoolOffset, pool); }
  ClassNumber PooledClass() const { return ClassNumber(Word(classNumberOffset)); }
  uint32_t MaxPoolObjectSize() const { return Word(maxPoolObjectSizeOffset); }
  uint32_t PoolSize() const { return Word(poolSizeOffset); }
  uint32_t PoolCount() const { return Word(poolCountOffset); }
  void SetPoolCount(uint32_t count) const { SetWord(poolCountOffset, count); }
  uint32_t DeckSize() const { return Word(deckSizeOffset); }
  uint32_t DeckCount() const { return Word(deckCountOffset); }
  void SetDeckCount(uint32_t count) const { SetWord(deckCountOffset, count); }
  RAMReference DeckOverflow() const { return RAMReference(Word(deckOverflowOffset)); }
  RAMReference DeckActorOverflow() const { return RAMReference(Word(deckActorOverflowOffset)); }

  // The arrays' elements, from 0.
  uint32_t PoolAt(uint32_t i) const { return Board::Load32(AddressAt(poolOffset) + 4 * i); }
  void SetPoolAt(uint32_t i, uint32_t word) const { Board::Store32(AddressAt(poolOffset) + 4 * i, word); }
  uint32_t DeckAt(uint32_t i) const { return Board::Load32(AddressAt(deckOffset) + 4 * i); }
  void SetDeckAt(uint32_t i, uint32_t word) const { Board::Store32(AddressAt(deckOffset) + 4 * i, word); }
  uint32_t DeckActorAt(uint32_t i) const { return Board::Load32(AddressAt(deckActorOffset) + 4 * i); }
  void SetDeckActorAt(uint32_t i, uint32_t word) const { Board::Store32(AddressAt(deckActorOffset) + 4 * i, word); }

  // Used by NewEphemeralPool only.
  void Fill(ClassNumber pooled, uint32_t poolSize, uint32_t deckSize, uint32_t maxPoolObjectSize, RAMReference overflow,
            RAMReference actorOverflow) const;
};

// The first pool of the chain (nil before any), and the system's pools of
// object lists and paths (nil until first used).
extern Address ephemeralPools;
extern Address ephemeralListPool;
extern Address ephemeralPathPool;
// Forgets every pool (a new boot, or a test's new world).
void ResetEphemeralPools();

// The system's pools: the pool of the class, made with the system's
// parameters (8 pooled, a deck of 8, 256 bytes) when there is none yet.
EphemeralPool SystemEphemeralListPool();
EphemeralPool SystemEphemeralPathPool();

EphemeralPool NewEphemeralPool(ClassNumber classNumber, uint32_t poolSize, uint32_t deckSize, uint32_t maxPoolObjectSize);
// A recycled object of the pool (with its old contents) or a new transient
// one, flagged ephemeral and recorded with the current actor.
RAMReference NewEphemeral(EphemeralPool pool);
// Gives back every ephemeral that the actor took, of every pool; true when
// there was any.
bool RecycleActorEphemerals(RAMReference actor);
bool RecycleCurrentActorEphemerals();
// Gives back every handed-out ephemeral that neither its actor's stack nor
// any actor's high-level state (current, saved, or kept by a try frame)
// refers to; one taken while no actor ran, or by an actor without a stack,
// stays. False without a current actor or when nothing went.
bool RecycleUnusedEphemerals();

// The ephemeral flag of the object's block (false for nil).
bool Object_IsEphemeral(RAMReference object);
