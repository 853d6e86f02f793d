/*
 * Derives the open try frames from the distance between currentCheckpoint and the stack's start,
 * so InitExceptions must set the globals first. Fill only writes a frame's contents; it does not
 * move the checkpoint.
 */
#include "Underpinnings/ObjectFramework/TryStack.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/Kernel/KernelGlobals.h"

void TryFrame::Fill(uint32_t match, uint32_t flags, uint32_t sp, uint32_t token) const {
  SetWord(matchOffset, match);
  SetWord(flagsOffset, flags);
  // Clears all 13 words from offset 36 to 88, so sp and pc must be stored afterwards.
  for (uint32_t offset = registersOffset; offset < size; offset += 4) SetWord(offset, 0);
  SetWord(spOffset, sp);
  SetWord(pcOffset, token);
  SaveHighLevelActorState(ActorState());
}

void InitExceptions(Address stack, uint32_t sizeInBytes) {
  currentExceptionStackPtr = stack;
  currentExceptionStackRight = stack + sizeInBytes;
  currentCheckpoint = stack;
  if constexpr (kSimulatorBuild) {
    for (uint32_t offset = 0; offset + 4 <= sizeInBytes; offset += 4) Board::Store32(stack + offset, 0);
  }
}

TryFrame InnermostTryFrame() {
  if (currentCheckpoint <= currentExceptionStackPtr) return TryFrame(kNilAddress);
  return TryFrame(currentCheckpoint - TryFrame::size);
}

uint32_t OpenTryFrameCount() {
  if (currentCheckpoint <= currentExceptionStackPtr) return 0;
  // With the checkpoint 176 bytes above the start, 176 / 88 gives 2.
  return (currentCheckpoint - currentExceptionStackPtr) / TryFrame::size;
}
