// The Heap family of the library's C interface.
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassHeap.h"

extern "C" {

// The caller owns the heap and gives it back to PeerglassHeapDelete.
PeerglassHeap* PeerglassHeapConstruct(PeerglassTarget* target, PeerglassAddress address) {
  return PeerglassHeap::Construct(target, address);
}

void PeerglassHeapDelete(PeerglassHeap* heap) { delete heap; }

// A null heap answers 0, the same as the end of a walk, so a caller's loop simply stops.
PeerglassAddress PeerglassHeapGetNextBlock(PeerglassHeap* heap, PeerglassAddress block, int enterSubheaps) {
  return heap ? heap->GetNextBlock(block, enterSubheaps != 0) : 0;
}

PeerglassUint32 PeerglassHeapGetBlockLength(PeerglassHeap* heap, PeerglassAddress block) {
  return heap ? heap->BlockLength(block) : 0;
}

int PeerglassHeapIsSubheap(PeerglassHeap* heap, PeerglassAddress block) {
  return heap && heap->IsSubheap(block) ? 1 : 0;
}

// The text lives in one buffer of the process context: the next call overwrites it, so a caller
// that keeps it must copy it. A null heap gives an empty text.
const char* PeerglassHeapFormatBlockFlags(PeerglassHeap* heap, PeerglassAddress block) {
  char* letters = PeerglassContext::process().blockFlags;
  letters[0] = 0;
  if (heap) heap->FormatBlockFlags(block, letters);
  return letters;
}

// No length is passed: the buffer must hold kPeerglassFormatBufferSize characters, the bound given
// to the text writer.
int PeerglassHeapFormatBlockHeader(PeerglassHeap* heap, PeerglassAddress block, char* buffer, int showDataAddress) {
  if (!heap || !buffer) return 0;
  return heap->FormatBlockHeader(block, buffer, showDataAddress != 0);
}

int PeerglassHeapFormatHeap(PeerglassHeap* heap, char* buffer) {
  if (!heap || !buffer) return 0;
  return heap->FormatHeap(buffer);
}
}
