// A megabyte encoded through the base64 and quoted-printable encoders into
// a memory stream, and decoded from one through their decoders, each beside
// a megabyte copied through a position stream over the same memory stream
// (written for the encoders, read for the decoders) in the same run. The
// ratio is what the encoding costs over moving the bytes; no goal is set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Common/SideBySide.h"
#include "Communications/Streams/PositionStream.h"
#include "StreamBenchWorld.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kMegabyte = 1u << 20;
constexpr uint32_t kChunk = 4096;

// Text-like bytes: mostly letters and spaces, a line end every 32 bytes or
// so, some bytes with the high bit set.
std::vector<uint8_t> Sample() {
  std::mt19937 random(42);
  std::vector<uint8_t> bytes(kMegabyte);
  for (uint32_t i = 0; i < kMegabyte; ++i) {
    const uint32_t r = random() % 64;
    bytes[i] = r < 50 ? uint8_t('a' + r % 26) : r < 58 ? ' ' : r < 60 ? '\n' : uint8_t(0x80 + r);
  }
  return bytes;
}

struct BenchWorld : WholeMainRAM, StreamClassWorld {
  BenchWorld() : StreamClassWorld(0x400000) { world.SetFixedWords(kPositionStreamClass, 3); }
  static void Rewind(RAMReference stream) { ObjectMethod(stream.Value(), kStreamSetPositionOperation, Arguments(0u)); }
  static void WriteAll(RAMReference stream, const std::vector<uint8_t>& bytes) {
    for (uint32_t at = 0; at < bytes.size(); at += kChunk)
      ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes.data() + at), kChunk));
  }
  // Reads until the end, or `limit` bytes.
  static uint32_t ReadAllCounting(RAMReference stream, std::vector<uint8_t>& into, uint32_t limit = std::numeric_limits<uint32_t>::max()) {
    uint32_t total = 0;
    while (total < limit) {
      const uint32_t n =
          uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(into.data()), kChunk)));
      if (n == 0) return total;
      total += n;
    }
    return total;
  }
};

void Encoding(benchmark::State& state, ClassNumber encoderClass) {
  BenchWorld w;
  const std::vector<uint8_t> bytes = Sample();
  RAMReference encoded = StreamClassWorld::New(kMemoryStreamClass);
  RAMReference copy = StreamClassWorld::New(kPositionStreamClass);
  StreamClassWorld::SetTarget(copy, encoded);
  bench::SideBySideWithSetUp(
      state, kMegabyte, 0, [&] { BenchWorld::Rewind(encoded); },
      [&] { BenchWorld::WriteAll(copy, bytes); },
      [&] {
        RAMReference encoder = StreamClassWorld::New(encoderClass);
        StreamClassWorld::SetTarget(encoder, encoded);
        BenchWorld::WriteAll(encoder, bytes);
        Intrinsic(kDestroyIntrinsic, encoder.Value());  // flushes
      });
}

void Decoding(benchmark::State& state, ClassNumber encoderClass, ClassNumber decoderClass) {
  BenchWorld w;
  const std::vector<uint8_t> bytes = Sample();
  RAMReference encoded = StreamClassWorld::New(kMemoryStreamClass);
  RAMReference encoder = StreamClassWorld::New(encoderClass);
  StreamClassWorld::SetTarget(encoder, encoded);
  BenchWorld::WriteAll(encoder, bytes);
  Intrinsic(kDestroyIntrinsic, encoder.Value());
  RAMReference copy = StreamClassWorld::New(kPositionStreamClass);
  StreamClassWorld::SetTarget(copy, encoded);
  std::vector<uint8_t> into(kChunk);
  uint32_t total = 0;
  bench::SideBySideWithSetUp(
      state, kMegabyte, 0, [&] { BenchWorld::Rewind(encoded); },
      [&] { total += BenchWorld::ReadAllCounting(copy, into, kMegabyte); },
      [&] {
        RAMReference decoder = StreamClassWorld::New(decoderClass);
        StreamClassWorld::SetTarget(decoder, encoded);
        total += BenchWorld::ReadAllCounting(decoder, into);
        Intrinsic(kDestroyIntrinsic, decoder.Value());
      });
  benchmark::DoNotOptimize(total);
}

void BM_Base64EncodingBesideACopy(benchmark::State& state) { Encoding(state, kBase64EncoderClass); }
void BM_QuotedPrintableEncodingBesideACopy(benchmark::State& state) { Encoding(state, kQuotedPrintableEncoderClass); }
void BM_Base64DecodingBesideACopy(benchmark::State& state) { Decoding(state, kBase64EncoderClass, kBase64DecoderClass); }
void BM_QuotedPrintableDecodingBesideACopy(benchmark::State& state) {
  Decoding(state, kQuotedPrintableEncoderClass, kQuotedPrintableDecoderClass);
}

BENCHMARK(BM_Base64EncodingBesideACopy)->Iterations(6);
BENCHMARK(BM_QuotedPrintableEncodingBesideACopy)->Iterations(6);
BENCHMARK(BM_Base64DecodingBesideACopy)->Iterations(6);
BENCHMARK(BM_QuotedPrintableDecodingBesideACopy)->Iterations(6);

}  // namespace

TAVEL_BENCHMARK_MAIN()
