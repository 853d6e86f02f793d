/*
 * Checks the allocator that hands out actor stacks from one window of the simulated address space.
 * Requests are given in logical bytes, scaled and rounded up to pages, then carved from the high
 * end of a block on the free chain, with a guard page and a header below each stack. Freeing moves
 * a segment from the used list to the end of the free chain. The tests recompute the expected
 * addresses and sizes and compare both lists whole. Complaints arrive through a reporter callback
 * that collects them in a global, and the arena itself is shared state, so each test sets it up
 * and resets it.
 */
#include "Environments/Windows/ActorStacks/ActorStackArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr uint32_t kPage = kActorStackPage;
const Address kBase = Board::kActorStackArena.base;

// Global because the reporter is a plain function that can carry no state of its own; SetUp
// empties it for each test.
std::vector<std::string> gReports;
void Capture(const char* text) { gReports.push_back(text); }

// Host bytes behind a request of `logical` bytes.
uint32_t StackBytes(uint32_t logical) {
  return uint32_t((PhysicalStackBytes(logical) + kPage - 1) / kPage * kPage);
}

// Pushes below the stack's first byte, a byte at a time, as a frame that
// overflows it does.
void RunOffTheEnd(Address stack, uint32_t bytes) {
  // Starts at the byte just below the stack, which lies in the guard page, and works downwards.
  // The volatile stores keep the compiler from dropping writes nobody reads.
  for (uint32_t below = 1; below <= bytes; ++below)
    *reinterpret_cast<volatile std::byte*>(Board::HostPointer(stack - below)) = std::byte{0x5A};
}

class ActorStackArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    // Installed before the arena is set up, so that a complaint from the setup itself would be
    // captured too.
    SetStackArenaReporter(&Capture);
    InitStackArena(kBase, kActorStackArenaSize);
  }
  void TearDown() override {
    ResetStackArena();
    SetStackArenaReporter(nullptr);
  }

  // The base block stays at the front of the chain even when its size has dropped to 0. The chain
  // must not be empty here, as it is after a refused setup.
  static uint32_t BaseFree() { return StackArenaFreeChain().front().size; }
  // Takes the first usable byte of a block; the block's own address is that of the header just
  // below it.
  static StackArenaBlock Block(Address bytes, uint32_t size) { return {bytes - kStackSegmentHeaderSize, size}; }
};

TEST_F(ActorStackArenaTest, StartsAsOneFreeBlockOfTheScaledTotal) {
  EXPECT_EQ(kActorStackArenaSize, 327680u * kActorStackScale);
  // The arena's first page is not handed out: the base block's header sits at the end of it and
  // the free bytes start on the next page.
  EXPECT_EQ(StackArenaFreeChain(), (std::vector<StackArenaBlock>{Block(kBase + kPage, kActorStackArenaSize - kPage)}));
  EXPECT_TRUE(StackArenaUsedSegments().empty());
}

TEST_F(ActorStackArenaTest, CarvesFromTheHighEndWithTheHeaderBelowTheGuardPage) {
  Address stack = NewActorStackSegment(4096);
  const uint32_t bytes = StackBytes(4096);
  ASSERT_EQ(stack, kBase + kActorStackArenaSize - bytes);
  // A segment costs its stack bytes plus the overhead, which covers at least the guard page and
  // the header. The overhead has to be a whole number of pages, or the next stack down would not
  // start on a page boundary.
  EXPECT_EQ(BaseFree(), kActorStackArenaSize - kPage - bytes - kStackSegmentOverhead);
  EXPECT_EQ(ActorStackSegmentSize(stack), bytes);

  // The header, {next = nil, size of guard page and stack}, as the bytes
  // stored just below the guard page.
  uint8_t header[8];
  Board::ReadBytes(stack - kPage - 8, header, 8);
  const uint32_t size = kPage + bytes;
  // Spelled out byte by byte to pin the stored order, most significant byte first, whatever the
  // host's own order is.
  const uint8_t expected[8] = {0, 0, 0, 0, uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                               uint8_t(size)};
  EXPECT_EQ(std::memcmp(header, expected, 8), 0);

  // Every stack word starts as the fresh-stack word, in host order.
  const std::byte* host = Board::HostPointer(stack);
  // Counted and compared once, so a badly filled stack gives one failure instead of one for each
  // word.
  uint32_t fresh = 0;
  for (uint32_t offset = 0; offset < bytes; offset += 4) {
    uint32_t word;
    std::memcpy(&word, host + offset, 4);
    fresh += word == kFreshStackWord;
  }
  EXPECT_EQ(fresh, bytes / 4);
}

TEST_F(ActorStackArenaTest, TheScaledSizeIsRoundedUpToPages) {
  struct Case {
    uint32_t logical;
    // Even a request for 0 bytes gets a whole page.
    uint32_t bytes;
  } cases[] = {{0, kPage}, {1, kPage}, {93, StackBytes(93)}, {4096, 4096 * kActorStackScale},
               {16384, 16384 * kActorStackScale}};
  for (const Case& c : cases) {
    Address stack = NewActorStackSegment(c.logical);
    ASSERT_FALSE(stack.IsNil()) << c.logical;
    EXPECT_EQ(ActorStackSegmentSize(stack), c.bytes) << c.logical;
    EXPECT_TRUE(stack.IsAligned(kPage)) << c.logical;
  }
}

TEST_F(ActorStackArenaTest, AnExactFitLeavesAnEmptyBlockAndOneByteMoreRunsOut) {
  // Undoes the scaling: the largest logical request whose scaled bytes and overhead just fill the
  // base block. One byte more scales past that and is rounded up to a further page.
  const uint32_t exact = (BaseFree() - kStackSegmentOverhead) / kActorStackScale;

  EXPECT_TRUE(NewActorStackSegment(exact + 1).IsNil());
  EXPECT_EQ(gReports, std::vector<std::string>{"Ran out of stack space for actors"});
  // A refused request must leave both lists as they were; otherwise the exact fit below could not
  // succeed.
  EXPECT_TRUE(StackArenaUsedSegments().empty());
  EXPECT_EQ(BaseFree(), kActorStackArenaSize - kPage);

  Address stack = NewActorStackSegment(exact);
  ASSERT_FALSE(stack.IsNil());
  EXPECT_EQ(BaseFree(), 0u);
  EXPECT_EQ(stack, kBase + kPage + kStackSegmentOverhead);
  // The empty base block is still on the chain but cannot hold even the page and overhead of a
  // request for 0 bytes.
  EXPECT_TRUE(NewActorStackSegment(0).IsNil());
  EXPECT_EQ(gReports.size(), 2u);
}

TEST_F(ActorStackArenaTest, ARequestWhoseScaledSizeExceedsThirtyTwoBitsRunsOut) {
  EXPECT_TRUE(NewActorStackSegment(0xFFFFFFFF).IsNil());
  // Chosen so that the scaled size is just past 32 bits. With a scale of 4, 0x40000000 becomes
  // 0x100000000, whose low 32 bits are 0; cut to 32 bits it would pass for a tiny request and be
  // granted.
  EXPECT_TRUE(NewActorStackSegment(0x80000000u / kActorStackScale * 2).IsNil());
  EXPECT_EQ(gReports, std::vector<std::string>(2, "Ran out of stack space for actors"));
  EXPECT_EQ(BaseFree(), kActorStackArenaSize - kPage);
}

TEST_F(ActorStackArenaTest, TheBaseBlockServesFirstThenFreedSegmentsInTheOrderFreed) {
  Address first = NewActorStackSegment(4096);
  Address second = NewActorStackSegment(4096);
  Address third = NewActorStackSegment(4096);
  // Segments are laid downwards, each one's stack ending where the overhead of the one above
  // begins.
  EXPECT_EQ(third, second - kStackSegmentOverhead - StackBytes(4096));
  FreeActorStackSegment(first);
  FreeActorStackSegment(third);
  const uint32_t bytes = StackBytes(4096);
  // A freed segment's block starts with its old guard page.
  EXPECT_EQ(StackArenaFreeChain(),
            (std::vector<StackArenaBlock>{Block(kBase + kPage, BaseFree()), Block(first - kPage, kPage + bytes),
                                          Block(third - kPage, kPage + bytes)}));

  // It fits in the freed segments, but the chain starts at the base block.
  Address fromBase = NewActorStackSegment(1024);
  // The new stack goes below the third although the third is already free: the base block's high
  // end did not move when segments were freed.
  EXPECT_EQ(fromBase, third - kStackSegmentOverhead - StackBytes(1024));

  // Once the base block cannot serve, the first freed segment that can does,
  // from its high end.
  ASSERT_FALSE(NewActorStackSegment((BaseFree() - kStackSegmentOverhead) / kActorStackScale).IsNil());
  Address fromFreed = NewActorStackSegment(1024);
  // The freed stack ended at first + bytes, and the new one ends at the same place.
  EXPECT_EQ(fromFreed, first + bytes - StackBytes(1024));
  EXPECT_EQ(StackArenaFreeChain()[1],
            Block(first - kPage, kPage + bytes - StackBytes(1024) - kStackSegmentOverhead));
  EXPECT_TRUE(gReports.empty());
}

TEST_F(ActorStackArenaTest, AFreedSegmentIsTakenWholeByARequestOfItsOwnSize) {
  Address first = NewActorStackSegment(4096);
  Address second = NewActorStackSegment(4096);
  Address third = NewActorStackSegment(4096);
  ASSERT_FALSE(NewActorStackSegment((BaseFree() - kStackSegmentOverhead) / kActorStackScale).IsNil());
  // With the base block used up, only freed segments can serve. They are freed out of address
  // order, so the loop below tells order of freeing from order of address.
  FreeActorStackSegment(second);
  FreeActorStackSegment(first);
  FreeActorStackSegment(third);
  // Again and again, as actors of one size come and go, first come first served.
  for (Address expected : {second, first, third}) {
    // A freed block holds the guard page and the stack, but not the header that carving would add,
    // so carving a stack of the same size from it would not fit. The block is taken whole instead,
    // and the same address comes back.
    EXPECT_EQ(NewActorStackSegment(4096), expected);
    EXPECT_EQ(ActorStackSegmentSize(expected), StackBytes(4096));
  }
  EXPECT_EQ(StackArenaFreeChain().size(), 1u) << "the base block alone";
  FreeActorStackSegment(first);
  EXPECT_EQ(NewActorStackSegment(4096), first);
  // The death test writes in a child process, so this process and its arena go on unharmed.
  EXPECT_DEATH(RunOffTheEnd(first, 1), "") << "its guard page is unmapped again";
  EXPECT_TRUE(NewActorStackSegment(4096).IsNil());
  EXPECT_EQ(gReports, std::vector<std::string>{"Ran out of stack space for actors"});
}

TEST_F(ActorStackArenaTest, FreeingUnlinksFromTheUsedListWhereverTheSegmentIs) {
  Address a = NewActorStackSegment(100);
  Address b = NewActorStackSegment(100);
  Address c = NewActorStackSegment(100);
  // Lists the stacks in use by their first bytes, in the order they were handed out.
  auto used = [] {
    std::vector<Address> stacks;
    for (const StackArenaBlock& s : StackArenaUsedSegments()) stacks.push_back(StackOfSegment(s));
    return stacks;
  };
  EXPECT_EQ(used(), (std::vector<Address>{a, b, c}));
  FreeActorStackSegment(b);
  EXPECT_EQ(used(), (std::vector<Address>{a, c}));
  FreeActorStackSegment(c);  // the tail: a becomes the tail
  // The new segment is linked behind the tail. Had the tail still pointed at the freed c, d would
  // be missing from the list.
  Address d = NewActorStackSegment(100);
  EXPECT_EQ(used(), (std::vector<Address>{a, d}));
  FreeActorStackSegment(a);  // the head
  EXPECT_EQ(used(), (std::vector<Address>{d}));
  FreeActorStackSegment(d);
  EXPECT_TRUE(used().empty());
  EXPECT_TRUE(gReports.empty());
}

TEST_F(ActorStackArenaTest, FreeingAnAddressNotHandedOutIsReportedAndChangesNothing) {
  Address stack = NewActorStackSegment(4096);
  const auto freeBefore = StackArenaFreeChain();
  const auto usedBefore = StackArenaUsedSegments();
  // An address inside the stack, one in its guard page, nil, and the arena's base: only the exact
  // first byte of a stack in use is accepted.
  for (Address wrong : {stack + 8, stack - 8, kNilAddress, kBase}) FreeActorStackSegment(wrong);
  EXPECT_EQ(gReports, std::vector<std::string>(4, "Free unknown stack segment"));
  EXPECT_EQ(StackArenaFreeChain(), freeBefore);
  EXPECT_EQ(StackArenaUsedSegments(), usedBefore);

  gReports.clear();
  FreeActorStackSegment(stack);
  // The first call took the segment off the used list, so the second finds it unknown.
  FreeActorStackSegment(stack);
  EXPECT_EQ(gReports, std::vector<std::string>{"Free unknown stack segment"});
}

TEST_F(ActorStackArenaTest, ResetFreesTheWholeArenaAndForgetsEarlierSegments) {
  Address a = NewActorStackSegment(4096);
  NewActorStackSegment(16384);
  FreeActorStackSegment(a);
  // At this point one segment is on the free chain and one still in use; the reset has to forget
  // both.
  ResetStackArena();
  EXPECT_EQ(StackArenaFreeChain(), (std::vector<StackArenaBlock>{Block(kBase + kPage, kActorStackArenaSize - kPage)}));
  EXPECT_TRUE(StackArenaUsedSegments().empty());
  FreeActorStackSegment(a);
  EXPECT_EQ(gReports, std::vector<std::string>{"Free unknown stack segment"});
  // Its guard pages are memory again.
  Board::Store32(a - kPage, 1);
  EXPECT_EQ(Board::Load32(a - kPage), 1u);
}

TEST_F(ActorStackArenaTest, AStackRunningOffItsEndFaultsBeforeItReachesTheArenasList) {
  NewActorStackSegment(4096);
  Address stack = NewActorStackSegment(4096);
  const auto freeBefore = StackArenaFreeChain();
  const auto usedBefore = StackArenaUsedSegments();
  *reinterpret_cast<volatile std::byte*>(Board::HostPointer(stack)) = std::byte{1};  // its lowest byte is its own
  EXPECT_DEATH(RunOffTheEnd(stack, 16), "");
  EXPECT_EQ(StackArenaFreeChain(), freeBefore);
  EXPECT_EQ(StackArenaUsedSegments(), usedBefore);
  // The header, below the guard page, still holds the segment's size.
  EXPECT_EQ(Board::Load32(stack - kPage - 4), kPage + StackBytes(4096));
  // Freeing works because the guard page kept the overflow away from the header.
  FreeActorStackSegment(stack);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(ActorStackArenaTest, FindsTheSegmentHoldingAnAddress) {
  Address a = NewActorStackSegment(4096);
  Address b = NewActorStackSegment(4096);
  const uint32_t bytes = StackBytes(4096);
  ActorStackRange range = ActorStackSegmentHolding(b + 100);
  EXPECT_EQ(range.bottom, b);
  // The top is exclusive: the last byte that belongs to a stack is top - 1, as the next check
  // tries for a.
  EXPECT_EQ(range.top, b + bytes);
  EXPECT_EQ(ActorStackSegmentHolding(a + bytes - 1).bottom, a);
  EXPECT_TRUE(ActorStackSegmentHolding(a - 8).IsEmpty());
  // The size lookup wants the exact first byte and answers 0 for an address further in, unlike the
  // search by holding address.
  EXPECT_EQ(ActorStackSegmentSize(a + 4), 0u);
}

TEST_F(ActorStackArenaTest, AnArenaOutsideTheWindowIsRefused) {
  struct Case {
    Address base;
    uint32_t size;
  } cases[] = {{Board::kMainRAM.base, 0x10000},
               {kBase + 1, 0x10000},
               {kBase, 0x10001},
               {kBase, 0},
               {Board::kActorStackArena.End() - 0x1000, 0x2000}};
  for (const Case& c : cases) {
    gReports.clear();
    InitStackArena(c.base, c.size);
    EXPECT_EQ(gReports, std::vector<std::string>{"stack arena outside the actor-stack window"});
    // A refused setup does not keep the arena that was there before: nothing is free afterwards
    // and requests get nil.
    EXPECT_TRUE(StackArenaFreeChain().empty());
    EXPECT_TRUE(NewActorStackSegment(100).IsNil());
  }
  // Puts a valid arena back for TearDown to reset.
  InitStackArena(kBase, kActorStackArenaSize);
}

}  // namespace
