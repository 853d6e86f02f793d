// Cache maintenance per core: the Toshiba core's cache instructions under
// its enable bits, the configured core's configuration writes, the classic
// core's isolated stores and the Status it leaves.
#include "Hardware/Basics/MipsCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorCaches.h"
#include "Platform/Board/ProcessorMode.h"

namespace {

using Board::CacheOperation;
using Kind = Board::CacheOperationKind;

class MipsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Leaves the Toshiba core selected, so tests for other cores must set their own revision.
  static void Reset() {
    Board::ResetProcessorRegisters();
    Board::SetProcessorRevision(Board::kToshibaCoreRevision);
    Board::ResetProcessorMode();
  }
  // Records only what the routine itself does; configuration and Status writes made before the
  // call are not in the returned list.
  template <typename Routine>
  static std::vector<CacheOperation> Run(Routine routine) {
    Board::StartRecordingCacheOperations();
    routine();
    return Board::StopRecordingCacheOperations();
  }
};

// Expected operations over a half-open range: 0x1000 bytes in steps of 16 give 256 entries, the
// last at start + 0xFF0.
std::vector<CacheOperation> Span(Kind kind, uint32_t start, uint32_t bytes, uint32_t step) {
  std::vector<CacheOperation> ops;
  for (uint32_t offset = 0; offset < bytes; offset += step) ops.push_back({kind, start + offset});
  return ops;
}

TEST_F(MipsCacheTest, TheToshibaCoreUsesItsCacheInstructionsOnlyForEnabledCaches) {
  // With no enable bit set, both flushes must do nothing at all, not even write the configuration.
  Board::WriteConfiguration(0);
  EXPECT_TRUE(Run(&flush_icache).empty());
  EXPECT_TRUE(Run(&flush_dcache).empty());

  // Flushing the instruction cache first writes 0x11, which is 0x31 without bit 5, then
  // invalidates by index and finally writes 0x31 back. The data cache flush leaves the
  // configuration alone and goes through 0x400 bytes from 0x80000000, one word at a time.
  Board::WriteConfiguration(0x31);
  std::vector<CacheOperation> icache = {{Kind::kConfigurationWrite, 0x11}};
  for (const CacheOperation& op : Span(Kind::kIndexInvalidateInstruction, 0, 0x1000, 16)) icache.push_back(op);
  icache.push_back({Kind::kConfigurationWrite, 0x31});
  EXPECT_EQ(Run(&flush_icache), icache);
  EXPECT_EQ(Board::ReadConfiguration(), 0x31u) << "the configuration comes back";
  EXPECT_EQ(Run(&flush_dcache), Span(Kind::kHitInvalidateData, 0x80000000, 0x400, 4));
  EXPECT_EQ(Run([] { invalidate_icache_line(0x80012340); }),
            (std::vector<CacheOperation>{{Kind::kConfigurationWrite, 0x11},
                                         {Kind::kIndexInvalidateInstruction, 0x80012340},
                                         {Kind::kConfigurationWrite, 0x31}}));
  EXPECT_EQ(Run([] { invalidate_toshiba_dcache_line_if_hit(0x80000450); }),
            (std::vector<CacheOperation>{{Kind::kHitInvalidateData, 0x80000450}}));
}

TEST_F(MipsCacheTest, OtherCoresStoreWhileIsolatedAndClearStatusBit20) {
  struct Case {
    uint32_t revision;
    const char* name;
    bool configures;  // switches the cache through the configuration first
  };
  // Both cores share the same isolated stores; they differ only in the pair of configuration
  // writes that the configured core makes first.
  for (const Case c : {Case{Board::kConfiguredCacheCoreRevision, "configured", true}, Case{0x0230, "classic", false}}) {
    SCOPED_TRACE(c.name);
    Board::SetProcessorRevision(c.revision);
    Board::WriteConfiguration(0x7);
    // Bit 20 is set beforehand so that its clearing shows: 0x80105300 must end as 0x80005300, with
    // the other bits intact.
    Board::WriteStatus(0x80105300);
    std::vector<CacheOperation> icache;
    // The old configuration, 0x7, is already back before the first isolated store, so the pair
    // precedes the whole span.
    if (c.configures) icache = {{Kind::kConfigurationWrite, 0x80}, {Kind::kConfigurationWrite, 0x7}};
    for (const CacheOperation& op : Span(Kind::kIsolatedStoreInstruction, 0x80000000, 0x1000, 4)) icache.push_back(op);
    EXPECT_EQ(Run(&flush_icache), icache);
    EXPECT_EQ(Board::ReadStatus(), 0x80005300u);
    EXPECT_EQ(Board::ReadConfiguration(), 0x7u);
    // The instruction flush has just cleared bit 20, so it is set again; otherwise the data flush
    // check would pass without proving anything.
    Board::WriteStatus(0x80105300);
    std::vector<CacheOperation> dcache;
    if (c.configures) dcache = {{Kind::kConfigurationWrite, 0x100}, {Kind::kConfigurationWrite, 0x7}};
    for (const CacheOperation& op : Span(Kind::kIsolatedStoreData, 0x80000000, 0x400, 4)) dcache.push_back(op);
    EXPECT_EQ(Run(&flush_dcache), dcache);
    EXPECT_EQ(Board::ReadStatus(), 0x80005300u);
    Board::WriteStatus(0x80105300);
    // A single line takes one store and no configuration writes, even on the configured core.
    EXPECT_EQ(Run([] { invalidate_icache_line(0x80002000); }),
              (std::vector<CacheOperation>{{Kind::kIsolatedStoreInstruction, 0x80002000}}));
  }
}

using MipsCacheDeathTest = MipsCacheTest;

// The statement runs in a child process, so its abort does not end the test run, and the text is
// matched against what the child prints to stderr. GoogleTest runs suites whose names end in
// DeathTest ahead of the others, which is why the fixture has an alias.
TEST_F(MipsCacheDeathTest, AnIsolatedStoreWithoutIsolationStops) {
  EXPECT_DEATH(Board::StoreIsolatedByte(0x80000000), "without the caches isolated");
}

}  // namespace
