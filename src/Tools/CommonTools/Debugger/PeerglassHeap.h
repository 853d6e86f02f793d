// A walker over one heap of the target: the main RAM heap or another RAM
// roster's, a ROM heap (which cannot be walked) or a subheap. It reads
// each block's header words by their layout names ("BlockHeader::
// flagsAndLength", "LargeMovableHeader::flags") and keeps those of the
// block it last returned. The walk state (for walks that enter subheaps)
// is reset only by construction.
//
// A header word W has the block class K in bits 29 to 31: 0 free, 1
// subheap, 2 a large block (whose own class is in the top bits of its
// flags word), 4 small relocatable, 5 small evanescent, 6 small
// nonrelocatable. K of 0 to 3 has the 16-byte large header, the others
// the 8-byte small one.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassTarget;
class PeerglassTextWriter;

class PeerglassHeap {
 public:
  enum Kind { kRAMHeap = 0, kROMHeap = 1, kSubheap = 2 };
  // A walk that enters subheaps ends at a block longer than this.
  static constexpr PeerglassUint32 kLongestWalkedBlock = 0xFFFFFF;

  // The heap holding the address, the main RAM heap for 0; null only when
  // memory is exhausted.
  static PeerglassHeap* Construct(PeerglassTarget* target, PeerglassAddress address);
  PeerglassHeap(PeerglassTarget* target, PeerglassAddress address);
  virtual ~PeerglassHeap() = default;

  Kind kind() const { return heapKind; }
  PeerglassAddress firstBlock() const { return first; }
  PeerglassAddress end() const { return heapEnd; }

  // The block after this one (the first for 0), 0 at the end.
  PeerglassAddress GetNextBlock(PeerglassAddress block, bool enterSubheaps);
  PeerglassUint32 BlockLength(PeerglassAddress block);
  bool IsSubheap(PeerglassAddress block);
  bool IsFree(PeerglassAddress block);
  bool IsRelocatable(PeerglassAddress block);
  bool IsNonrelocatable(PeerglassAddress block);
  bool HasLargeHeader(PeerglassAddress block);
  PeerglassAddress BlockDataAddress(PeerglassAddress block);
  // The handle word of a relocatable block's header, 0 when unreadable.
  PeerglassUint32 BlockHandle(PeerglassAddress block);
  // A relocatable block's bytes of data.
  PeerglassUint32 PayloadLength(PeerglassAddress block);
  // The 12 flag letters and a terminator.
  void FormatBlockFlags(PeerglassAddress block, char letters[13]);
  // The block's line and the heap's summary line; their lengths.
  int FormatBlockHeader(PeerglassAddress block, char* buffer, bool showDataAddress);
  int FormatHeap(char* buffer);

 private:
  // The block's header words, from the cache or else read and cached:
  // false when they cannot be read.
  bool Header(PeerglassAddress block, PeerglassUint32* word, PeerglassUint32* largeFlags);
  PeerglassUint32 Word(PeerglassAddress block);
  PeerglassUint32 FlagsWord(PeerglassAddress block);
  PeerglassUint32 SubheapRecordSize() const;
  PeerglassAddress EnteringNextBlock(PeerglassAddress block);
  void WriteNameColumn(PeerglassTextWriter& out, PeerglassAddress block);

  PeerglassTarget* target;
  Kind heapKind = kRAMHeap;
  PeerglassAddress heapAddress = 0;
  PeerglassAddress currentBlock = 0;
  bool currentKnown = false;
  PeerglassUint32 currentWord = 0;
  PeerglassUint32 currentLargeFlags = 0;
  PeerglassAddress first = 0;
  PeerglassAddress heapEnd = 0;
  PeerglassAddress locatorArray = 0;
  PeerglassUint32 locatorArrayLength = 0;
  PeerglassUint32 freeSpace = 0;
  int walkState = 0;  // 0 outside, 1 a subheap block returned, 2 inside
  PeerglassAddress subheapEnd = 0;
};
