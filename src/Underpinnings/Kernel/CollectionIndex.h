// The records of the indices that walks over collections are using. The
// records in use form a chain per actor: its head is the actor's
// firstCollectionIndex (part of the high-level actor state, so the chain
// follows the actor across switches and a try frame puts it back when a
// failure unwinds past walks). A record links itself at the head when made
// and sets the head to its next when it goes; records are strictly nested.
//
// A walk's record lives in its host frame, which need not lie in simulated
// memory, so the chain's links are record numbers (1 up, 0 ending the chain)
// into a table of records (a system global, so every boot starts it empty)
// rather than addresses. A walk that finds the table full fails with
// iCannotAllocateMemory.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kMaxCollectionIndices = 512;

class CollectionIndex {
 public:
  CollectionIndex(RAMReference collection, uint32_t index);
  ~CollectionIndex();
  CollectionIndex(const CollectionIndex&) = delete;
  CollectionIndex& operator=(const CollectionIndex&) = delete;

  uint32_t Index() const;
  void SetIndex(uint32_t index);

 private:
  uint32_t number_;
};

// Adds delta to the index of every record of the running actor's chain
// that belongs to the collection and is at or above `at`.
void UpdateCollectionIndices(RAMReference collection, uint32_t at, int32_t delta);
// How many records are in use, over all actors (for checks).
uint32_t CollectionIndicesInUse();
