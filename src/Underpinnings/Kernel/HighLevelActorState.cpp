#include "Underpinnings/Kernel/HighLevelActorState.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/KernelGlobals.h"

// The one place that says which global goes in which word of the record.
HighLevelActorWords CurrentHighLevelActorWords() {
  return {gCurrentCluster.Value(), firstDestroySet.Value(), firstCollectionIndex,
          gCurrentCanvas.Value(),  gCurrentClip.Value(),    dontDrawLevel};
}

void SetHighLevelActorWords(const HighLevelActorWords& words) {
  gCurrentCluster = RAMReference(words[0]);
  firstDestroySet = RAMReference(words[1]);
  firstCollectionIndex = words[2];
  gCurrentCanvas = RAMReference(words[3]);
  gCurrentClip = RAMReference(words[4]);
  dontDrawLevel = words[5];
}

HighLevelActorWords ReadHighLevelActorState(Address state) {
  // Offsets within the record, which never wraps: one base for all six,
  // loaded straight into the globals when the words are set.
  static_assert(kSavedHighLevelWords == 6);
  return {Board::Load32(state, 0),  Board::Load32(state, 4),  Board::Load32(state, 8),
          Board::Load32(state, 12), Board::Load32(state, 16), Board::Load32(state, 20)};
}

void SaveHighLevelActorState(Address state) {
  const HighLevelActorWords words = CurrentHighLevelActorWords();
  // In record order, each straight from its global.
  Board::Store32(state, words[0]);
  Board::Store32(state + 4, words[1]);
  Board::Store32(state + 8, words[2]);
  Board::Store32(state + 12, words[3]);
  Board::Store32(state + 16, words[4]);
  Board::Store32(state + 20, words[5]);
}

void LoadHighLevelActorState(Address state) { SetHighLevelActorWords(ReadHighLevelActorState(state)); }
