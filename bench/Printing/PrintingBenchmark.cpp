// Nanoseconds per byte of a printed item: three pages of 810-pixel rows
// written band by band by one actor (priority 100) into a job's band stream
// of 4096 bytes and copied as a printer stream by another (priority 50),
// beside copying the same bands into a buffer of one band. The drawing
// itself is not in either side: the ratio is the cost of the stream
// between the two servers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Common/SideBySide.h"
#include "Communications/Printing/BandStream.h"
#include "Communications/Printing/PrinterStream.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

// The class adds no fields of its own (fixed words 0) and stands in for both exceptions that the
// stream code looks up through globals.
constexpr ClassNumber kBenchExceptionClass{2318};
constexpr uint32_t kWidth = 810;
// 3 x 1072 = 3216 rows, which still fits the int16_t bounds of the pixel map set up below.
constexpr uint32_t kRows = 3 * 1072;
constexpr uint32_t kBandRows = uint32_t(kBandHeight) / kPrintPixelUnits;
constexpr uint32_t kJobBuffer = 4096;

void BM_AThreePageItemThroughTheBandStreamBesideACopy(benchmark::State& state) {
  scheduler_world::SchedulerWorld world;
  world.world.SetFixedWords(kSharedBufferClass, shared_buffer_fields::kWords);
  world.world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
  world.world.SetFixedWords(kBenchExceptionClass, 0);
  world.world.classes.DefineClass(kBenchExceptionClass, {.precedence = {1}});
  // The two exceptions live in this function's world, so the globals that name them are cleared
  // again before it goes.
  iErrorConnectionTerminated = world.world.AddObject(gCurrentCluster, 4, kBenchExceptionClass);
  iStreamError = world.world.AddObject(gCurrentCluster, 4, kBenchExceptionClass);
  const uint32_t rowBytes = PrintRowBytes(kWidth);
  const uint32_t bandBytes = rowBytes * kBandRows;
  // Makes an object of the given size and hands back the bare address of its contents. The
  // addresses are used through every round, so the blocks must stay where they are.
  auto block = [&](uint32_t size) {
    return Locator::Of(world.world.classes.World().NewObject(ClassNumber(1), size)).BlockPointer();
  };
  const Address band = block(bandBytes), copy = block(bandBytes), scratch = block(16), copyBuffer = block(kPrinterCopySize);
  const Address record = block(PixelMapFields::size);
  // Fills the band word by word with a varied pattern, the product wrapping at 32 bits: 0 at
  // offset 0, 2027808452 at offset 4. Both this loop and the word copy below count on a band being
  // a multiple of four bytes.
  for (uint32_t i = 0; i < bandBytes; i += 4) Board::Store32(band + i, i * 2654435761u);
  PixelMapRecord fields;
  fields.portBounds = PixelBox{0, 0, int16_t(kWidth), int16_t(kRows)};
  fields.portPower = kPrintPower;
  fields.portRow = uint16_t(rowBytes);
  fields.portDepth = kPrintDepth;
  PixelMapFields(record).Set(fields);
  uint64_t printed = 0;
  // The pixel bytes of all 3216 rows plus a fixed 64 bytes. No term depends on the number of
  // bands, so cutting the rows into bands must not change the length.
  const uint64_t expected = 12 + 48 + uint64_t(rowBytes) * kRows + 4;
  bool complete = true;
  bench::SideBySide(
      state, uint64_t(rowBytes) * kRows, 0,
      [&] {
        for (uint32_t row = 0; row < kRows; row += kBandRows) {
          // The last band is cut to the rows that are left, here and in the writer, so both sides
          // move the same pixel bytes.
          const uint32_t rows = std::min(kBandRows, kRows - row);
          Board::CopyWords(band, copy, rows * rowBytes / 4);
        }
      },
      [&] {
        // Each round has its own buffer, as the writer ends the stream in each round, and counts
        // its bytes from zero.
        const RAMReference bands = NewSharedBuffer(gCurrentCluster, kJobBuffer);
        printed = 0;
        world.NewActor(
            [&] {
              const BandStreamWriter out(bands, scratch);
              out.ImageHeader(record, rowBytes, kRows);
              for (uint32_t row = 0; row < kRows; row += kBandRows)
                out.Bytes(band, std::min(kBandRows, kRows - row) * rowBytes);
              out.End();
            },
            100);
        // The callback only adds up lengths, so the check is on the size of the printer stream and
        // not on its content.
        world.NewActor(
            [&] {
              SendPrinterStream(bands, 1, copyBuffer, [&](const uint8_t*, uint32_t count) { printed += count; });
            },
            50);
        // Both actors hold the buffer by reference to this scope, so they have to be finished when
        // this returns; the count is read right after it.
        scheduler_world::SchedulerWorld::RunNextFromHost();
        complete = complete && printed == expected;
      });
  // One short or long round is enough: the flag never goes back to true.
  if (!complete) state.SkipWithError("the printer stream was not whole");
  iErrorConnectionTerminated = RAMReference();
  iStreamError = RAMReference();
}

BENCHMARK(BM_AThreePageItemThroughTheBandStreamBesideACopy)->Iterations(4);

}  // namespace

TAVEL_BENCHMARK_MAIN()
