#include "Underpinnings/Kernel/HighLevelActorState.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/KernelGlobals.h"

void SaveHighLevelActorState(Address state) {
  Board::Store32(state + 0, gCurrentCluster.Value());
  Board::Store32(state + 4, firstDestroySet.Value());
  Board::Store32(state + 8, firstCollectionIndex);
  Board::Store32(state + 12, gCurrentCanvas.Value());
  Board::Store32(state + 16, gCurrentClip.Value());
  Board::Store32(state + 20, dontDrawLevel);
}

void LoadHighLevelActorState(Address state) {
  gCurrentCluster = RAMReference(Board::Load32(state + 0));
  firstDestroySet = RAMReference(Board::Load32(state + 4));
  firstCollectionIndex = Board::Load32(state + 8);
  gCurrentCanvas = RAMReference(Board::Load32(state + 12));
  gCurrentClip = RAMReference(Board::Load32(state + 16));
  dontDrawLevel = Board::Load32(state + 20);
}
