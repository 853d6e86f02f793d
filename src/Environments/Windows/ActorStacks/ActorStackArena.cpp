#include "Environments/Windows/ActorStacks/ActorStackArena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"

#if TAVEL_ACTOR_STACKS_UNDER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A block's header, just below the block's bytes.
class SegmentHeader : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<uint32_t> sizeOffset{4};

  using RecordView::RecordView;
  static SegmentHeader OfBytes(Address bytes) { return SegmentHeader(bytes - kStackSegmentHeaderSize); }

  Address Bytes() const { return GetAddress() + kStackSegmentHeaderSize; }
  // A used segment's bytes: its guard page, then its stack.
  Address Guard() const { return Bytes(); }
  Address Stack() const { return Bytes() + kActorStackPage; }
  uint32_t StackSize() const { return Size() - kActorStackPage; }
  Address Next() const { return AddressAt(nextOffset); }
  void SetNext(Address next) const { SetAddressAt(nextOffset, next); }
  uint32_t Size() const { return Word(sizeOffset); }
  void SetSize(uint32_t size) const { SetWord(sizeOffset, size); }
};

static_assert(RecordFieldsFit(kStackSegmentHeaderSize, SegmentHeader::nextOffset, SegmentHeader::sizeOffset) &&
              SegmentHeader::sizeOffset.End() <= kStackSegmentHeaderSize);

struct ArenaState {
  Address base;
  uint32_t size = 0;
  SegmentHeader freeTail;
  SegmentHeader firstSegment;  // the used list, oldest first
  SegmentHeader lastSegment;
};
// Every boot lays the arena out again (InitStackArena).
TAVEL_SYSTEM_GLOBAL constinit ArenaState gArena;

StackArenaReporter gReporter = nullptr;

void Report(const char* text) {
  if (gReporter != nullptr) {
    gReporter(text);
  } else {
    std::fprintf(stderr, "failed check: %s\n", text);
  }
}

void Protect(Address start, uint32_t length, int protection) {
  if (length == 0) return;
  if (mprotect(Board::HostPointer(start), length, protection) != 0) {
    std::perror("actor stacks: mprotect");
    std::abort();
  }
}

// The base block's header ends the arena's first page, so that its bytes
// start on a page, as every segment's do.
SegmentHeader BaseBlock() { return SegmentHeader::OfBytes(gArena.base + kActorStackPage); }

// Host bytes for a request: whole pages, at least one.
uint64_t StackBytesFor(uint32_t logicalSize) {
  uint64_t pages = (PhysicalStackBytes(logicalSize) + kActorStackPage - 1) / kActorStackPage;
  return (pages == 0 ? 1 : pages) * kActorStackPage;
}

// Frames of a stack that ran here may have left their red zones behind in
// the sanitizer's shadow; the bytes are fresh again.
void ForgetFrames([[maybe_unused]] Address start, [[maybe_unused]] uint32_t length) {
#if TAVEL_ACTOR_STACKS_UNDER_ASAN
  ASAN_UNPOISON_MEMORY_REGION(Board::HostPointer(start), length);
#endif
}

void FillFresh(Address bytes, uint32_t size) {
  std::byte* host = Board::HostPointer(bytes);
  // Stack words are host words: the stack is the host's, and so is the
  // order of its bytes.
  const uint32_t word = kFreshStackWord;
  for (uint32_t offset = 0; offset < size; offset += 4) std::memcpy(host + offset, &word, 4);
}

bool ArenaFits(Address base, uint32_t size) {
  const Board::Window& window = Board::kActorStackArena;
  return base.IsAligned(kActorStackPage) && size % kActorStackPage == 0 && size >= kActorStackPage &&
         window.Contains(base) && size <= window.End() - base;
}

}  // namespace

void InitStackArena(Address base, uint32_t size) {
  if (!ArenaFits(base, size)) {
    Report("stack arena outside the actor-stack window");
    base = gArena.base;
    size = 0;
  }
  // Guards of the arena before go away with it.
  Protect(gArena.base, gArena.size, PROT_READ | PROT_WRITE);
  gArena = ArenaState{base, size, {}, {}, {}};
  if (size == 0) return;
  Protect(base, size, PROT_READ | PROT_WRITE);
  ForgetFrames(base, size);
  SegmentHeader block = BaseBlock();
  block.SetNext(kNilAddress);
  block.SetSize(size - kActorStackPage);
  gArena.freeTail = block;
}

void ResetStackArena() {
  if (gArena.size != 0) InitStackArena(gArena.base, gArena.size);
}

namespace {

// Whether a free block serves a stack of `bytes`: carved from its high end,
// or, for a freed segment of that very size, taken whole with its header.
bool Serves(SegmentHeader block, uint64_t bytes) {
  if (block.Size() >= bytes + kStackSegmentOverhead) return true;
  return block.GetAddress() != BaseBlock().GetAddress() && block.Size() == kActorStackPage + bytes;
}

// The segment for a stack of `bytes` out of a block that serves it; the
// block before it in the free chain is given to unlink one taken whole.
SegmentHeader TakeSegment(SegmentHeader block, SegmentHeader before, uint32_t bytes) {
  if (block.Size() == kActorStackPage + bytes) {
    before.SetNext(block.Next());
    if (gArena.freeTail.GetAddress() == block.GetAddress()) gArena.freeTail = before;
    return block;
  }
  // Carved from the block's high end: header page, guard page, stack.
  const uint32_t kept = block.Size() - (bytes + kStackSegmentOverhead);
  block.SetSize(kept);
  SegmentHeader segment = SegmentHeader::OfBytes(block.Bytes() + kept + kActorStackPage);
  segment.SetSize(kActorStackPage + bytes);
  return segment;
}

}  // namespace

Address NewActorStackSegment(uint32_t size) {
  const uint64_t wanted = StackBytesFor(size);
  SegmentHeader before;
  SegmentHeader block = gArena.size == 0 ? SegmentHeader() : BaseBlock();
  while (!block.IsNil() && !Serves(block, wanted)) {
    before = block;
    block = SegmentHeader(block.Next());
  }
  if (block.IsNil()) {
    Report("Ran out of stack space for actors");
    return kNilAddress;
  }

  const uint32_t bytes = uint32_t(wanted);
  SegmentHeader segment = TakeSegment(block, before, bytes);
  segment.SetNext(kNilAddress);
  Protect(segment.Guard(), kActorStackPage, PROT_NONE);
  const Address stack = segment.Stack();

  if (gArena.lastSegment.IsNil()) {
    gArena.firstSegment = segment;
  } else {
    gArena.lastSegment.SetNext(segment.GetAddress());
  }
  gArena.lastSegment = segment;

  FillFresh(stack, bytes);
  return stack;
}

void FreeActorStackSegment(Address segment) {
  SegmentHeader previous;
  SegmentHeader search = gArena.firstSegment;
  while (!search.IsNil() && search.Stack() != segment) {
    previous = search;
    search = SegmentHeader(search.Next());
  }
  if (search.IsNil() || segment.IsNil()) {
    Report("Free unknown stack segment");
    return;
  }

  if (previous.IsNil()) {
    if (search.GetAddress() != gArena.firstSegment.GetAddress()) Report("search == gFirstSegment");
    gArena.firstSegment = SegmentHeader(search.Next());
  } else {
    previous.SetNext(search.Next());
  }
  if (search.GetAddress() == gArena.lastSegment.GetAddress()) gArena.lastSegment = previous;

  // Its guard page is memory again, the first of the free block's bytes: a
  // segment later carved from it brings its own.
  Protect(search.Guard(), kActorStackPage, PROT_READ | PROT_WRITE);
  ForgetFrames(search.Bytes(), search.Size());
  gArena.freeTail.SetNext(search.GetAddress());
  gArena.freeTail = search;
  search.SetNext(kNilAddress);
}

uint32_t ActorStackSegmentSize(Address segment) {
  for (SegmentHeader s = gArena.firstSegment; !s.IsNil(); s = SegmentHeader(s.Next()))
    if (s.Stack() == segment) return s.StackSize();
  return 0;
}

ActorStackRange ActorStackSegmentHolding(Address address) {
  for (SegmentHeader s = gArena.firstSegment; !s.IsNil(); s = SegmentHeader(s.Next())) {
    ActorStackRange range{s.Stack(), s.Stack() + s.StackSize()};
    if (range.Contains(address)) return range;
  }
  return {};
}

std::vector<StackArenaBlock> StackArenaFreeChain() {
  std::vector<StackArenaBlock> blocks;
  if (gArena.size == 0) return blocks;
  for (SegmentHeader s = BaseBlock(); !s.IsNil(); s = SegmentHeader(s.Next()))
    blocks.push_back({s.GetAddress(), s.Size()});
  return blocks;
}

std::vector<StackArenaBlock> StackArenaUsedSegments() {
  std::vector<StackArenaBlock> blocks;
  for (SegmentHeader s = gArena.firstSegment; !s.IsNil(); s = SegmentHeader(s.Next()))
    blocks.push_back({s.GetAddress(), s.Size()});
  return blocks;
}

void SetStackArenaReporter(StackArenaReporter reporter) { gReporter = reporter; }
