/*
 * Walks a heap of the target block by block and turns block headers into yes-or-no answers,
 * lengths and listing lines. Construction settles the heap's kind and bounds; after that a caller
 * starts GetNextBlock at 0 and passes back the block it was given until 0 returns. The queries go
 * through Header, which keeps the words of one block, so several questions about the same block
 * cost one read of its header word. A walk that enters subheaps also depends on walkState and
 * subheapEnd, so such a walk must go on in order, one at a time per object.
 */
#include "Tools/CommonTools/Debugger/PeerglassHeap.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassReference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"

namespace {

// For example 0xC0000005 is of class 6, and the bits below hold its length and flags.
PeerglassUint32 ClassOf(PeerglassUint32 word) { return word >> 29; }
bool IsLarge(PeerglassUint32 word) { return ClassOf(word) <= 3; }

// The name column: 28 characters and a blank.
constexpr int kNameColumn = 28;
constexpr std::size_t kLongestClassName = 40;

}  // namespace

// The caller owns the result; a missing target gives null as exhausted memory does.
PeerglassHeap* PeerglassHeap::Construct(PeerglassTarget* target, PeerglassAddress address) {
  if (!target) return nullptr;
  return new (std::nothrow) PeerglassHeap(target, address);
}

// The kind is settled in two steps: RAM or ROM by whether a RAM heap holds the address, then
// subheap if the address itself reads as a subheap's header, which overrides either.
PeerglassHeap::PeerglassHeap(PeerglassTarget* target, PeerglassAddress address) : target(target) {
  heapAddress = target->RAMHeapOf(address);
  if (heapAddress != 0) {
    PeerglassUint32 value = 0;
    // The first read that fails ends what is known of the heap.
    [&] {
      // heapEnd is read last, so after a failure it stays 0 and GetNextBlock finds no block below
      // it: a heap known in part is listed as empty rather than walked without a bound.
      if (target->ReadLayoutField(heapAddress, "RAMHeap::firstBlock", 4, &value) != 0) return;
      first = value;
      if (target->ReadLayoutField(heapAddress, "RAMHeap::locatorArray", 4, &value) != 0) return;
      locatorArray = value;
      if (locatorArray != 0) {
        if (target->ReadLayoutField(heapAddress, "RAMHeap::locatorArrayLength", 4, &value) != 0) return;
        locatorArrayLength = value;
      }
      if (target->ReadLayoutField(heapAddress, "RAMHeap::freeSpace", 4, &value) != 0) return;
      freeSpace = value;
      if (target->ReadLayoutField(heapAddress, "RAMHeap::heapEnd", 4, &value) != 0) return;
      heapEnd = value;
    }();
  } else {
    heapKind = kROMHeap;
    target->ROMHeapBoundsOf(address, &first, &heapEnd);
  }
  PeerglassUint32 word = 0, largeFlags = 0;
  // The block at the address becomes the first one of this heap, so a walk that enters subheaps
  // starts with the subheap's own block and goes on inside it, while one that does not enter
  // returns that single block.
  if (address != 0 && Header(address, &word, &largeFlags) && ClassOf(word) == 1) {
    heapKind = kSubheap;
    heapAddress = 0;
    first = address;
    heapEnd = address + BlockLength(address);
  }
  // Fills the header cache with the first block; a failed read is no error here, as later queries
  // read again.
  if (first != 0) Header(first, &word, &largeFlags);
}

// The cache holds a single block and is never compared with the target again, so a header changed
// in the target is seen after another block has been read in between. A failed read leaves both
// the cache and the caller's words as they were.
bool PeerglassHeap::Header(PeerglassAddress block, PeerglassUint32* word, PeerglassUint32* largeFlags) {
  if (currentKnown && block == currentBlock) {
    *word = currentWord;
    *largeFlags = currentLargeFlags;
    return true;
  }
  PeerglassUint32 w = 0, flags = 0;
  if (target->ReadLayoutField(block, "BlockHeader::flagsAndLength", 4, &w) != 0) return false;
  // Classes 0 and 1 have no flags word read, and their largeFlags is 0.
  if (IsLarge(w) && ClassOf(w) != 0 && ClassOf(w) != 1 &&
      target->ReadLayoutField(block, "LargeMovableHeader::flags", 4, &flags) != 0)
    return false;
  currentBlock = block;
  currentWord = *word = w;
  currentLargeFlags = *largeFlags = flags;
  currentKnown = true;
  return true;
}

PeerglassUint32 PeerglassHeap::Word(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0;
  return Header(block, &word, &largeFlags) ? word : 0;
}

PeerglassUint32 PeerglassHeap::FlagsWord(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0;
  if (!Header(block, &word, &largeFlags)) return 0;
  return IsLarge(word) ? largeFlags : word;
}

// An unreadable header counts as word 0 and so has length 0, which GetNextBlock takes as the end
// of the walk.
PeerglassUint32 PeerglassHeap::BlockLength(PeerglassAddress block) {
  PeerglassUint32 word = Word(block);
  switch (ClassOf(word)) {
    case 6: return (word & 0xFFF) * 8;
    case 4: return (word & 0xFF) * 8;
    // For the large classes the multiplication by 8 pushes the three class bits out of the 32-bit
    // word: 0x40000010 gives 0x80, or 128 bytes.
    default: return word * 8;
  }
}

bool PeerglassHeap::IsSubheap(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0;
  return Header(block, &word, &largeFlags) && ClassOf(word) == 1;
}

bool PeerglassHeap::IsFree(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0;
  return Header(block, &word, &largeFlags) && ClassOf(word) == 0;
}

bool PeerglassHeap::HasLargeHeader(PeerglassAddress block) { return IsLarge(Word(block)); }

bool PeerglassHeap::IsRelocatable(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0;
  if (!Header(block, &word, &largeFlags)) return false;
  // A large block says in its flags word, not its header word, whether it is relocatable, so both
  // words are needed.
  return ClassOf(word) == 4 || (ClassOf(word) == 2 && ClassOf(largeFlags) == 4);
}

bool PeerglassHeap::IsNonrelocatable(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0;
  if (!Header(block, &word, &largeFlags)) return false;
  if (ClassOf(word) == 6) return true;
  // The flags are read here under the nonrelocatable header's own layout name, outside the cache,
  // so each call for a large block reads the target.
  PeerglassUint32 flags = 0;
  return ClassOf(word) == 2 &&
         target->ReadLayoutField(block, "LargeNonrelocatableHeader::flags", 4, &flags) == 0 && ClassOf(flags) == 6;
}

PeerglassAddress PeerglassHeap::BlockDataAddress(PeerglassAddress block) {
  return block + (HasLargeHeader(block) ? 16 : 8);
}

PeerglassUint32 PeerglassHeap::BlockHandle(PeerglassAddress block) {
  PeerglassUint32 handle = 0;
  const char* name = ClassOf(Word(block)) == 2 ? "LargeMovableHeader::handle" : "SmallMovableHeader::handle";
  return target->ReadLayoutField(block, name, 4, &handle) == 0 ? handle : 0;
}

// The length less the unused tail bytes and the header. With an 8-byte header, the small word
// 0x80000305 has 5 units, or 40 bytes, and a tail of 3, which leaves 29. It is meant for
// relocatable blocks, as the header sizes are those of the movable headers.
PeerglassUint32 PeerglassHeap::PayloadLength(PeerglassAddress block) {
  PeerglassUint32 word = 0, largeFlags = 0, headerSize = 0;
  if (!Header(block, &word, &largeFlags)) return 0;
  if (!IsLarge(word)) {
    if (target->TypeSize("SmallMovableHeader", &headerSize) != 0) return 0;
    return (word & 0xFF) * 8 - ((word >> 8) & 0xF) - headerSize;
  }
  if (target->TypeSize("LargeMovableHeader", &headerSize) != 0) return 0;
  return BlockLength(block) - ((largeFlags >> 8) & 0xF) - headerSize;
}

// When the size is unknown the 0 makes the step into a subheap land on the subheap itself, and
// GetNextBlock then ends the walk.
PeerglassUint32 PeerglassHeap::SubheapRecordSize() const {
  PeerglassUint32 size = 0;
  return target->TypeSize("Subheap", &size) == 0 ? size : 0;
}

// With a record of 0x20 bytes, a subheap at 0x1000 of length 0x100 is returned itself first (state
// 1), then its first inner block at 0x1020 (state 2), then the inner blocks that start below
// 0x10F8; after them the walk resumes at 0x1100 in state 0.
PeerglassAddress PeerglassHeap::EnteringNextBlock(PeerglassAddress block) {
  PeerglassAddress next = first;
  if (block != 0) {
    PeerglassUint32 length = BlockLength(block);
    // The bound applies to the subheap's own block too, so a longer subheap ends the walk before
    // it is entered.
    if (length > kLongestWalkedBlock) return 0;
    next = block + length;
  }
  if (walkState == 2) {
    // The last 8 bytes of the subheap are its end mark and are not returned as a block. A subheap
    // nested inside this one is returned as a plain block and not entered.
    if (next < subheapEnd - 8) return next;
    // The subheap's end mark: the walk goes on after the subheap.
    walkState = 0;
    // No return here: the block after the subheap may be a subheap as well and must pass the test
    // below.
    next = subheapEnd;
  } else if (walkState == 1) {
    // State 1 expects the subheap block just returned; any block that is not a subheap ends the
    // walk.
    if (!IsSubheap(block)) return 0;
    walkState = 2;
    PeerglassUint32 length = BlockLength(block);
    PeerglassUint32 record = SubheapRecordSize();
    return block + (length < record + 8 ? length : record);
  }
  if (next < heapEnd && IsSubheap(next)) {
    PeerglassUint32 length = BlockLength(next);
    PeerglassUint32 record = SubheapRecordSize();
    subheapEnd = next + length;
    // A subheap too short for its record and the end mark has its inner start at its own end, so
    // the state stays 0 and it is passed over as one block.
    PeerglassAddress inner = next + (length < record + 8 ? length : record);
    if (inner < subheapEnd)
      walkState = 1;
    else
      subheapEnd = 0;
  }
  return next;
}

// A ROM heap gives 0 at once. The other kinds step by the block's length, with or without the
// subheap states.
PeerglassAddress PeerglassHeap::GetNextBlock(PeerglassAddress block, bool enterSubheaps) {
  if (heapKind == kROMHeap) return 0;
  PeerglassAddress next = 0;
  if (enterSubheaps) {
    next = EnteringNextBlock(block);
    if (next == 0) return 0;
  } else {
    next = block == 0 ? first : block + BlockLength(block);
  }
  // A block at or past the end, or one that wrapped round the space.
  if (next >= heapEnd || (block != 0 && next <= block)) return 0;
  PeerglassUint32 word = 0, largeFlags = 0;
  // Leaves the returned block's words in the cache for the queries that usually follow; for a
  // subheap the test has already done so.
  if (!IsSubheap(next)) Header(next, &word, &largeFlags);
  return next;
}

// Ten letters for single bits, then two for the two-bit values in bits 14 and 12. Flags of
// 0x18004000 give "PH--------S0".
void PeerglassHeap::FormatBlockFlags(PeerglassAddress block, char letters[13]) {
  PeerglassUint32 flags = FlagsWord(block);
  const struct {
    int bit;
    char letter;
  } named[] = {{28, 'P'}, {27, 'H'}, {26, 'I'}, {24, 'N'}, {23, 'T'},
               {22, 'L'}, {21, 'E'}, {20, 'X'}, {17, 'W'}, {16, 'B'}};
  int at = 0;
  for (const auto& each : named) letters[at++] = (flags >> each.bit) & 1 ? each.letter : '-';
  letters[at++] = "$Ss?"[(flags >> 14) & 3];
  letters[at++] = static_cast<char>('0' + ((flags >> 12) & 3));
  letters[at] = 0;
}

// The class name comes by way of the block's handle and its locator, so a block that is not
// relocatable, or whose handle leads to no instance, gets blanks of the same width to keep the
// columns in line.
void PeerglassHeap::WriteNameColumn(PeerglassTextWriter& out, PeerglassAddress block) {
  std::unique_ptr<PeerglassInstance> instance;
  PeerglassAddress locatorAddress = IsRelocatable(block) ? LocatorAddressOf(*target, BlockHandle(block)) : 0;
  if (locatorAddress != 0) instance.reset(PeerglassLocator(target, locatorAddress).ResolveLocator());
  if (!instance) {
    out.Write("%*s ", kNameColumn, "");
    return;
  }
  std::string name;
  if (instance->classRecord().number() != 0 && instance->classRecord().name())
    name.assign(instance->classRecord().name(), 0, kLongestClassName);
  char suffix[32] = "";
  PeerglassInt32 extra = instance->ExtraDataLength();
  if (extra != 0)
    std::snprintf(suffix, sizeof suffix, instance->ExtraIsList() ? " [%ld e]" : " [%ld b]", static_cast<long>(extra));
  // The suffix takes its place first and the name gets the rest. With " [12 b]", 7 characters, the
  // name has 21, so a 30-letter name is cut to 18 and "..." follows.
  int room = kNameColumn - static_cast<int>(std::strlen(suffix));
  if (static_cast<int>(name.size()) > room)
    out.Write("%.*s...", room - 3 > 0 ? room - 3 : 0, name.c_str());
  else
    out.Write("%-*s", room, name.c_str());
  out.Write("%s ", suffix);
}

// Returns 0 when the header cannot be read. A subheap gets a line of its own form, with its bounds
// and available space and without name, flags or payload.
int PeerglassHeap::FormatBlockHeader(PeerglassAddress block, char* buffer, bool showDataAddress) {
  PeerglassTextWriter out(buffer, kPeerglassFormatBufferSize);
  PeerglassUint32 word = 0, largeFlags = 0;
  if (!Header(block, &word, &largeFlags)) return 0;
  PeerglassUint32 length = BlockLength(block);
  auto hex = [](PeerglassUint32 value) { return static_cast<unsigned long>(value); };
  if (ClassOf(word) == 1) {
    PeerglassUint32 available = 0;
    target->ReadLayoutField(block, "Subheap::availableSpace", 4, &available);
    out.Write("SubHeap    => Start=0x%08lx End=0x%08lx Avail.=0x%08lx", hex(block), hex(block + length), hex(available));
    return out.length();
  }
  bool relocatable = IsRelocatable(block);
  PeerglassAddress data = BlockDataAddress(block);
  if (ClassOf(word) == 0) {
    out.Append("Free          ");
  } else if (relocatable) {
    PeerglassUint32 handle = BlockHandle(block);
    char marker = FlagsWord(block) & (1u << 22) ? 'o' : ' ';
    PeerglassAddress locatorAddress = LocatorAddressOf(*target, handle);
    PeerglassLocator locator(target, locatorAddress);
    // The locator must lead back to this very block's data; if it does not, '?' replaces the mark
    // taken from the flags.
    if (locatorAddress == 0 || locator.address() == 0 || locator.BlockAddress() != data) marker = '?';
    out.Write("0x%08lx%c=> ", hex(handle), marker);
  } else {
    out.Append(IsNonrelocatable(block) ? "Non rel.   => " : "unknown:  ");
  }
  // A free block has no data to point at, so its own address is shown whatever the caller asked
  // for.
  out.Write("0x%08lx ", hex(showDataAddress && ClassOf(word) != 0 ? data : block));
  if (ClassOf(word) == 0)
    out.Write("%*s ", kNameColumn, "");
  else
    WriteNameColumn(out, block);
  char letters[13];
  FormatBlockFlags(block, letters);
  out.Write("%s %s", letters, IsLarge(word) ? "L " : "  ");
  if (relocatable) {
    PeerglassUint32 payload = PayloadLength(block);
    // Data and overhead, which add up to the block's length: the 40-byte block with 29 bytes of
    // data shows 29+11.
    out.Write("%5u+%u", payload, length - payload);
  } else {
    out.Write("%5u ", length);
  }
  return out.length();
}

// A RAM heap's Begin is the address of its locator array, while the other kinds show their first
// block.
int PeerglassHeap::FormatHeap(char* buffer) {
  PeerglassTextWriter out(buffer, kPeerglassFormatBufferSize);
  auto hex = [](PeerglassUint32 value) { return static_cast<unsigned long>(value); };
  switch (heapKind) {
    case kRAMHeap:
      out.Write("RAM Heap Begin=0x%08lx End=0x%08lx Free=0x%08lx", hex(locatorArray), hex(heapEnd), hex(freeSpace));
      break;
    case kROMHeap: out.Write("ROM Heap Begin=0x%08lx End=0x%08lx", hex(first), hex(heapEnd)); break;
    case kSubheap: out.Write("SubHeap Begin=0x%08lx End=0x%08lx", hex(first), hex(heapEnd)); break;
  }
  return out.length();
}
