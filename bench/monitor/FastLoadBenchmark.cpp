// A fast load of 1 MB typed on the console line, through the UART's status
// and data registers, the console filter and the ring into memory, beside a
// memory-API copy of the same bytes: the ratio is what the serial path
// costs over the store itself. The megabyte goes as sixteen blocks of 64 KB,
// each typed when its load starts: the in-process line has every byte ready
// at every poll, and one longer block would overrun the console's ring (the
// polls pull bytes ahead of the reads).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../Common/SideBySide.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/icli.h"
#include "monitor/idtconf.h"
#include "monitor/idtio.h"

namespace {

constexpr uint32_t kBytes = 1 << 20;
constexpr uint32_t kBlock = 1 << 16;
constexpr uint32_t kAt = Board::kMainRAM.base.Value() + 0x100000;

std::string FastLoadBlock(const std::vector<uint8_t>& bytes, uint32_t offset) {
  std::string block = "S";
  for (uint32_t word : {kAt + offset, kBlock})
    for (int shift = 24; shift >= 0; shift -= 8) block += char(word >> shift);
  block.append(bytes.begin() + offset, bytes.begin() + offset + kBlock);
  return block;
}

void BM_FastLoadOneMegabyte(benchmark::State& state) {
  std::vector<uint8_t> bytes(kBytes);
  for (uint32_t i = 0; i < kBytes; ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
  std::vector<std::string> blocks;
  for (uint32_t offset = 0; offset < kBytes; offset += kBlock) blocks.push_back(FastLoadBlock(bytes, offset));
  Board::QueuedSerialLine line;
  Board::ResetDeviceRegisters();
  Board::AttachSerialLine(0, &line);
  Monitor::init_dev_tab();
  Monitor::init_io();
  Monitor::init_cmd_tab();
  bench::SideBySide(
      state, kBytes, 0, [&] { Board::WriteBytes(Address(kAt), bytes.data(), kBytes); },
      [&] {
        for (const std::string& block : blocks) {
          line.Type(block);
          Monitor::execute_cmd_str("load -f", Monitor::work_cmd_table);
        }
        line.TakeSent();
      });
  for (uint32_t i = 0; i < kBytes; i += 4093)
    if (Board::Load8(Address(kAt + i)) != bytes[i]) state.SkipWithError("the load stored other bytes");
  Board::AttachSerialLine(0, nullptr);
}
BENCHMARK(BM_FastLoadOneMegabyte)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

TAVEL_BENCHMARK_MAIN()
