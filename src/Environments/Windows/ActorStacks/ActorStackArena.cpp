#include "Environments/Windows/ActorStacks/ActorStackArena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"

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
ArenaState gArena;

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

Address NewActorStackSegment(uint32_t size) {
  const uint64_t needed = StackBytesFor(size) + kStackSegmentOverhead;
  SegmentHeader block = gArena.size == 0 ? SegmentHeader() : BaseBlock();
  while (!block.IsNil() && block.Size() < needed) block = SegmentHeader(block.Next());
  if (block.IsNil()) {
    Report("Ran out of stack space for actors");
    return kNilAddress;
  }

  // Carved from the block's high end: guard page, header page, bytes.
  const uint32_t bytes = uint32_t(needed - kStackSegmentOverhead);
  const uint32_t kept = block.Size() - uint32_t(needed);
  block.SetSize(kept);
  const Address guard = block.Bytes() + kept;
  const Address stack = guard + kStackSegmentOverhead;
  Protect(guard, kActorStackPage, PROT_NONE);
  SegmentHeader segment = SegmentHeader::OfBytes(stack);
  segment.SetNext(kNilAddress);
  segment.SetSize(bytes);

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
  while (!search.IsNil() && search.Bytes() != segment) {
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

  // Its guard stays below it: a later segment carved from it brings its own.
  ForgetFrames(search.Bytes(), search.Size());
  gArena.freeTail.SetNext(search.GetAddress());
  gArena.freeTail = search;
  search.SetNext(kNilAddress);
}

uint32_t ActorStackSegmentSize(Address segment) {
  for (SegmentHeader s = gArena.firstSegment; !s.IsNil(); s = SegmentHeader(s.Next()))
    if (s.Bytes() == segment) return s.Size();
  return 0;
}

ActorStackRange ActorStackSegmentHolding(Address address) {
  for (SegmentHeader s = gArena.firstSegment; !s.IsNil(); s = SegmentHeader(s.Next())) {
    ActorStackRange range{s.Bytes(), s.Bytes() + s.Size()};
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
