#include "Underpinnings/MemoryManager/FreeBlockCheck.h"

#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Debugging/DebugLog.h"

bool FreeBlockIsReadable(BlockHeader block, uint32_t bytes) {
  return !block.IsNil() && block.GetAddress().IsAligned(8) &&
         Board::AddressSpace::IsCommittedRange(block.GetAddress(), bytes);
}

bool CheckFreeBlock(FreeBlock block, uint32_t nodeBytes, FreeBlockCheckParams* params) {
  uint32_t word = block.FlagsAndLength();
  uint64_t length = uint64_t(word) * 8;
  if (block.Kind() != kFreeBlockKind || length == 0 || length >= params->lengthLimit || length % 8 != 0 ||
      length < nodeBytes + 4) {
    // A word of another kind is no length at all: it is shown as it is.
    uint32_t shown = block.Kind() == kFreeBlockKind ? uint32_t(length) : word;
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugNote("consistency check failure: free block %.8lx bad length %.8lx", Long(block.GetAddress().Value()),
              Long(shown));
    ++params->failures;
    return false;
  }
  Address tail = block.GetAddress() + uint32_t(length) - 4;
  uint32_t found = Board::AddressSpace::IsCommittedRange(tail, 4) ? Board::Load32(tail) : 0;
  if (found != block.GetAddress().Value()) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugNote("consistency check failure: free block %.8lx tail backpointer at %.8lx wrong: %.8lx",
              Long(block.GetAddress().Value()), Long(tail.Value()), Long(found));
    ++params->failures;
    return false;
  }
  return true;
}
