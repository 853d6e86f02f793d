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
  HighLevelActorWords words;
  for (uint32_t i = 0; i < kSavedHighLevelWords; ++i) words[i] = Board::Load32(state + 4 * i);
  return words;
}

void SaveHighLevelActorState(Address state) {
  HighLevelActorWords words = CurrentHighLevelActorWords();
  for (uint32_t i = 0; i < kSavedHighLevelWords; ++i) Board::Store32(state + 4 * i, words[i]);
}

void LoadHighLevelActorState(Address state) { SetHighLevelActorWords(ReadHighLevelActorState(state)); }
