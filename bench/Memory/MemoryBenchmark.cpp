// The memory API (big-endian simulated memory, the board as it ships: the
// store hook without its harness) against plain host memory, both sides in
// the same run (bench/Common/SideBySide.h). The project's goals, on a
// machine with movbe (x86-64-v3), also while the machine is busy:
//   a 32-bit load and store    within 1.2x of plain host access;
//   dependent loads            within 1.1x.
// The 8-bit, 16-bit and 32-bit loads and stores and the doubleword copies
// are reported beside them (no stated goal). Each round works on 16 KiB,
// which stays in the first-level cache. The program is compiled without
// loop vectorisation (bench/Memory/CMakeLists.txt), so that both sides are
// the scalar accesses that system code makes. The 32-bit load and store
// compiles to the same six-instruction loop on both sides (load, add, step,
// store, compare, branch): the API's load and store are movbe, at addresses
// that are constants since the memory's base is one, so the ratio is what
// the byte swap costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Common/SideBySide.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the memory API as it ships");

namespace {

constexpr uint32_t kBytes = 16384;
const Address kBase = Board::kMainRAM.base + 0x10000;
const Address kCopyTarget = kBase + kBytes;

struct HostBuffers {
  std::vector<uint8_t> data = std::vector<uint8_t>(kBytes, 1);
  std::vector<uint8_t> target = std::vector<uint8_t>(kBytes, 0);
};

// Loads then stores every element of one width: v = load; store v + 1.
template <class T, class HostLoadStore, class APILoadStore>
void LoadStore(benchmark::State& state, double goal, HostLoadStore host, APILoadStore api) {
  HostBuffers buffers;
  uint8_t* data = buffers.data.data();
  constexpr uint32_t count = kBytes / sizeof(T);
  bench::SideBySide(
      state, count, goal,
      [&] {
        for (uint32_t i = 0; i < count; ++i) host(data + sizeof(T) * i);
        benchmark::ClobberMemory();
      },
      [&] {
        for (uint32_t i = 0; i < count; ++i) api(kBase + uint32_t(sizeof(T)) * i);
        benchmark::ClobberMemory();
      });
}

template <class T>
void HostIncrement(uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  benchmark::DoNotOptimize(v);
  v = T(v + 1);
  std::memcpy(at, &v, sizeof v);
}

void BM_LoadStore32(benchmark::State& state) {
  LoadStore<uint32_t>(state, 1.2, [](uint8_t* at) { HostIncrement<uint32_t>(at); }, [](Address at) {
    uint32_t v = Board::Load32(at);
    benchmark::DoNotOptimize(v);
    Board::Store32(at, v + 1);
  });
}
BENCHMARK(BM_LoadStore32);

void BM_LoadStore16(benchmark::State& state) {
  LoadStore<uint16_t>(state, 0, [](uint8_t* at) { HostIncrement<uint16_t>(at); }, [](Address at) {
    uint16_t v = Board::Load16(at);
    benchmark::DoNotOptimize(v);
    Board::Store16(at, uint16_t(v + 1));
  });
}
BENCHMARK(BM_LoadStore16);

void BM_LoadStore8(benchmark::State& state) {
  LoadStore<uint8_t>(state, 0, [](uint8_t* at) { HostIncrement<uint8_t>(at); }, [](Address at) {
    uint8_t v = Board::Load8(at);
    benchmark::DoNotOptimize(v);
    Board::Store8(at, uint8_t(v + 1));
  });
}
BENCHMARK(BM_LoadStore8);

// Loads alone, summed (the sum keeps them all).
template <class T, class APILoad>
void Loads(benchmark::State& state, APILoad api) {
  HostBuffers buffers;
  const uint8_t* data = buffers.data.data();
  constexpr uint32_t count = kBytes / sizeof(T);
  bench::SideBySide(
      state, count, 0,
      [&] {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) {
          T v;
          std::memcpy(&v, data + sizeof(T) * i, sizeof v);
          sum += v;
        }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) sum += api(kBase + uint32_t(sizeof(T)) * i);
        benchmark::DoNotOptimize(sum);
      });
}

void BM_Load32(benchmark::State& state) { Loads<uint32_t>(state, [](Address at) { return Board::Load32(at); }); }
BENCHMARK(BM_Load32);
void BM_Load16(benchmark::State& state) { Loads<uint16_t>(state, [](Address at) { return Board::Load16(at); }); }
BENCHMARK(BM_Load16);
void BM_Load8(benchmark::State& state) { Loads<uint8_t>(state, [](Address at) { return Board::Load8(at); }); }
BENCHMARK(BM_Load8);

// Stores alone, of the index.
template <class T, class APIStore>
void Stores(benchmark::State& state, APIStore api) {
  HostBuffers buffers;
  uint8_t* data = buffers.data.data();
  constexpr uint32_t count = kBytes / sizeof(T);
  bench::SideBySide(
      state, count, 0,
      [&] {
        for (uint32_t i = 0; i < count; ++i) {
          T v = T(i);
          std::memcpy(data + sizeof(T) * i, &v, sizeof v);
        }
        benchmark::ClobberMemory();
      },
      [&] {
        for (uint32_t i = 0; i < count; ++i) api(kBase + uint32_t(sizeof(T)) * i, T(i));
        benchmark::ClobberMemory();
      });
}

void BM_Store32(benchmark::State& state) { Stores<uint32_t>(state, [](Address at, uint32_t v) { Board::Store32(at, v); }); }
BENCHMARK(BM_Store32);
void BM_Store16(benchmark::State& state) { Stores<uint16_t>(state, [](Address at, uint16_t v) { Board::Store16(at, v); }); }
BENCHMARK(BM_Store16);
void BM_Store8(benchmark::State& state) { Stores<uint8_t>(state, [](Address at, uint8_t v) { Board::Store8(at, v); }); }
BENCHMARK(BM_Store8);

// Doubleword copies (two word stores each) against 8-byte host copies.
void BM_CopyDoubleWords(benchmark::State& state) {
  HostBuffers buffers;
  const uint8_t* from = buffers.data.data();
  uint8_t* to = buffers.target.data();
  constexpr uint32_t count = kBytes / 8;
  bench::SideBySide(
      state, count, 0,
      [&] {
        for (uint32_t i = 0; i < count; ++i) {
          std::memcpy(to + 8 * i, from + 8 * i, 8);
          benchmark::ClobberMemory();
        }
      },
      [&] {
        for (uint32_t i = 0; i < count; ++i) {
          Board::CopyDoubleWord(kBase + 8 * i, kCopyTarget + 8 * i);
          benchmark::ClobberMemory();
        }
      });
}
BENCHMARK(BM_CopyDoubleWords);

// A chain of loads, each address the word the one before found: a shuffled
// ring of 4096 words in simulated memory, holding addresses, against the
// same ring in host memory holding byte offsets from its start (host code
// keeping 32-bit links would load them so).
void BM_DependentLoads(benchmark::State& state) {
  constexpr uint32_t count = kBytes / 4;
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  uint32_t seed = 12345;
  for (uint32_t i = count - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(order[i], order[(seed >> 8) % (i + 1)]);
  }
  std::vector<uint32_t> host(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t from = order[i], to = order[(i + 1) % count];
    host[from] = 4 * to;
    Board::Store32(kBase + 4 * from, (kBase + 4 * to).Value());
  }
  const uint8_t* ring = reinterpret_cast<const uint8_t*>(host.data());
  bench::SideBySide(
      state, count, 1.1,
      [&] {
        uint32_t at = host[0];
        for (uint32_t i = 0; i < count; ++i) std::memcpy(&at, ring + at, 4);
        benchmark::DoNotOptimize(at);
      },
      [&] {
        Address a(Board::Load32(kBase));
        for (uint32_t i = 0; i < count; ++i) a = Address(Board::Load32(a));
        benchmark::DoNotOptimize(a);
      });
}
BENCHMARK(BM_DependentLoads);

}  // namespace

TAVEL_BENCHMARK_MAIN()
