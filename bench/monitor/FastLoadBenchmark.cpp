// A fast load of 1 MB typed on the console line, through the UART's status
// and data registers, the console filter and the ring into memory, beside a
// memory-API copy of the same bytes: the ratio is what the serial path
// costs over the store itself. The megabyte goes as one block, typed when
// the load starts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../Common/SideBySide.h"
#include "Common/BenchmarkMain.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/icli.h"
#include "monitor/idtconf.h"
#include "monitor/idtio.h"

namespace {

constexpr uint32_t kBytes = 1 << 20;
constexpr uint32_t kAt = Board::kMainRAM.base.Value() + 0x100000;

std::string FastLoadBlock(const std::vector<uint8_t>& bytes) {
  std::string block = "S";
  for (uint32_t word : {kAt, kBytes})
    for (int shift = 24; shift >= 0; shift -= 8) block += char(word >> shift);
  block.append(bytes.begin(), bytes.end());
  return block;
}

void BM_FastLoadOneMegabyte(benchmark::State& state) {
  std::vector<uint8_t> bytes(kBytes);
  for (uint32_t i = 0; i < kBytes; ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
  const std::string block = FastLoadBlock(bytes);
  Board::QueuedSerialLine line;
  Board::ResetDeviceRegisters();
  Board::AttachSerialLine(0, &line);
  Monitor::init_dev_tab();
  Monitor::init_io();
  Monitor::init_cmd_tab();
  bench::SideBySide(
      state, kBytes, 0, [&] { Board::WriteBytes(Address(kAt), bytes.data(), kBytes); },
      [&] {
        line.Type(block);
        Monitor::execute_cmd_str("load -f", Monitor::work_cmd_table);
        line.TakeSent();
      });
  for (uint32_t i = 0; i < kBytes; i += 4093)
    if (Board::Load8(Address(kAt + i)) != bytes[i]) state.SkipWithError("the load stored other bytes");
  Board::AttachSerialLine(0, nullptr);
}
BENCHMARK(BM_FastLoadOneMegabyte)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

TAVEL_BENCHMARK_MAIN()
