// BM_SoftModemBlock: 60 s of a V.23 call between two soft modems over the
// line harness (30 dB, offsets, echo); BM_V32Block the same for V.32. Reports the worst and the mean time
// of one block of both modems (every layer) as real-time factors against
// the 6.667 ms block period, and the oracle's FSK modem (both directions'
// receivers and transmitters) on the same 60 s for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <random>
#include <string>

#include "Common/BenchmarkMain.h"
#include "softmodem/LineHarness/FaxLineHarness.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/LinkLayer/Main/LinkLayer.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"
#include "softmodem/src/Main/SoftModem.h"

#if defined(TAVEL_BENCH_ORACLE)
extern "C" {
#include <spandsp.h>
}
#endif

namespace {
constexpr double kBlockPeriodNs = 48.0 / 7200.0 * 1e9;
constexpr uint32_t kBlocks = 60 * 150;

LineSettings Line(double carrier, double ppm, uint32_t seed) {
  LineSettings s;
  s.gain = 0.5;
  s.delaySamples = 40;
  s.snrDb = 30;
  s.carrierOffsetHz = carrier;
  s.clockOffsetPpm = ppm;
  s.seed = seed;
  return s;
}

#if defined(TAVEL_BENCH_ORACLE)
void DropBit(void*, int) {}
int MarkBit(void*) { return 1; }

// The oracle's V.23 pair on one block of each direction's audio.
double OracleSeconds(const std::vector<int16_t>& forward, const std::vector<int16_t>& backward) {
  fsk_rx_state_t* rxF = fsk_rx_init(nullptr, &preset_fsk_specs[FSK_V23CH1], FSK_FRAME_MODE_SYNC, &DropBit, nullptr);
  fsk_rx_state_t* rxB = fsk_rx_init(nullptr, &preset_fsk_specs[FSK_V23CH2], FSK_FRAME_MODE_SYNC, &DropBit, nullptr);
  fsk_tx_state_t* txF = fsk_tx_init(nullptr, &preset_fsk_specs[FSK_V23CH1], &MarkBit, nullptr);
  fsk_tx_state_t* txB = fsk_tx_init(nullptr, &preset_fsk_specs[FSK_V23CH2], &MarkBit, nullptr);
  std::vector<int16_t> out(48);
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i + 48 <= forward.size(); i += 48) {
    fsk_rx(rxF, forward.data() + i, 48);
    fsk_rx(rxB, backward.data() + i, 48);
    fsk_tx(txF, out.data(), 48);
    fsk_tx(txB, out.data(), 48);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fsk_rx_free(rxF);
  fsk_rx_free(rxB);
  fsk_tx_free(txF);
  fsk_tx_free(txB);
  return seconds;
}
#endif

void BM_SoftModemBlock(benchmark::State& state) {
  for (auto _ : state) {
    LineHarness line(Line(7, 100, 1), Line(-7, -100, 2), {0.1, 20});
    line.StartData(0x40, 0x12);
    double worst = 0, total = 0;
    for (uint32_t i = 0; i < kBlocks; ++i) {
      line.Tick();
      double ns = double(line.LastModemTime().count());
      worst = std::max(worst, ns);
      total += ns;
    }
    double mean = total / kBlocks;
    state.counters["worst_rt_factor"] = worst / kBlockPeriodNs;
    state.counters["mean_rt_factor"] = mean / kBlockPeriodNs;
    state.counters["worst_us"] = worst / 1000;
    state.counters["mean_us"] = mean / 1000;
#if defined(TAVEL_BENCH_ORACLE)
    // The same audio: what A sent (the forward channel) and, for the
    // backward channel, the same samples (the oracle's cost does not depend
    // on their content).
    const std::vector<int16_t>& audio = line.TransmittedByA();
    double oracleMean = OracleSeconds(audio, audio) * 1e9 / kBlocks;
    state.counters["oracle_mean_rt_factor"] = oracleMean / kBlockPeriodNs;
    state.counters["mean_over_oracle"] = mean / oracleMean;
#endif
  }
}
BENCHMARK(BM_SoftModemBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each modem's worst block and the mean of one modem's block, in
// nanoseconds, as real-time factors and microseconds.
void ReportModemTimes(benchmark::State& state, const double (&worst)[2], double mean) {
  state.counters["answerer_worst_rt_factor"] = worst[0] / kBlockPeriodNs;
  state.counters["caller_worst_rt_factor"] = worst[1] / kBlockPeriodNs;
  state.counters["mean_rt_factor"] = mean / kBlockPeriodNs;
  state.counters["answerer_worst_us"] = worst[0] / 1000;
  state.counters["caller_worst_us"] = worst[1] / 1000;
  state.counters["mean_us"] = mean / 1000;
}

#if defined(TAVEL_BENCH_ORACLE)
// The oracle's V.22bis answerer and caller, each receiving one direction's
// audio and transmitting a block, over the same number of blocks.
double OracleV22bisSeconds(const std::vector<int16_t>& audio) {
  v22bis_state_t* answerer = v22bis_init(nullptr, 2400, V22BIS_GUARD_TONE_NONE, 0, &MarkBit, nullptr, &DropBit, nullptr);
  v22bis_state_t* caller = v22bis_init(nullptr, 2400, V22BIS_GUARD_TONE_NONE, 1, &MarkBit, nullptr, &DropBit, nullptr);
  std::vector<int16_t> out(48);
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i + 48 <= audio.size(); i += 48) {
    v22bis_rx(answerer, audio.data() + i, 48);
    v22bis_rx(caller, audio.data() + i, 48);
    v22bis_tx(answerer, out.data(), 48);
    v22bis_tx(caller, out.data(), 48);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  v22bis_free(answerer);
  v22bis_free(caller);
  return seconds;
}
#endif

// BM_V22bisBlock: 60 s of a V.22bis call between two soft modems over the
// line harness (30 dB, offsets, echo): both automoding (A's answer tone,
// then V.22), training, data, a retrain that two seconds of 3 dB noise
// from A to B start at 20 s, and data again. Reports
// each modem's worst block (receive, transmit and the timers of every
// layer) and the mean, as real-time factors against the block period, and
// the oracle's V.22bis pair on the same audio.
void BM_V22bisBlock(benchmark::State& state) {
  for (auto _ : state) {
    LineHarness line(Line(7, 100, 1), Line(-7, -100, 2), {0.1, 20});
    line.StartData(0x21, 0x30, 0x11, 0x300);
    double worst[2] = {0, 0}, total = 0;
    for (uint32_t i = 0; i < kBlocks; ++i) {
      if (i == 20 * 150) line.AToB().SetSnr(3);
      if (i == 22 * 150) line.AToB().SetSnr(30);
      line.Tick();
      for (int side : {0, 1}) worst[side] = std::max(worst[side], double(line.LastModemTime(side).count()));
      total += double(line.LastModemTime().count());
    }
    double mean = total / 2 / kBlocks;
    ReportModemTimes(state, worst, mean);
#if defined(TAVEL_BENCH_ORACLE)
    double oracleMean = OracleV22bisSeconds(line.TransmittedByA()) * 1e9 / 2 / kBlocks;
    state.counters["oracle_mean_rt_factor"] = oracleMean / kBlockPeriodNs;
    state.counters["mean_over_oracle"] = mean / oracleMean;
#endif
  }
}
BENCHMARK(BM_V22bisBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

// BM_V32Block: 60 s of a V.32 call between two soft modems over the line
// harness (35 dB, carrier offsets, near echo behind the hybrid delay and a
// far echo at 30 ms), training included, up to 19200 bit/s. Reports the
// worst block of both modems together (every layer), each modem's worst
// and the mean of one modem's block as real-time factors against the block
// period, beside the V.23 call of BM_SoftModemBlock.
void BM_V32Block(benchmark::State& state) {
  for (auto _ : state) {
    LineSettings ab = Line(5, 0, 1), ba = Line(-5, 0, 2);
    ab.snrDb = ba.snrDb = 35;
    HybridEcho echo{0.3, 20, 0.02, 216, 2};
    LineHarness line(ab, ba, echo, echo);
    line.SetHybridDelay(355);
    line.StartData(0x80, 0x1FC0, 0x70, 0xB00, 0x100);
    double worst[2] = {0, 0}, worstBoth = 0, total = 0;
    for (uint32_t i = 0; i < kBlocks; ++i) {
      line.Tick();
      for (int side : {0, 1}) worst[side] = std::max(worst[side], double(line.LastModemTime(side).count()));
      worstBoth = std::max(worstBoth, double(line.LastModemTime().count()));
      total += double(line.LastModemTime().count());
    }
    double mean = total / 2 / kBlocks;
    ReportModemTimes(state, worst, mean);
    state.counters["worst_rt_factor"] = worstBoth / kBlockPeriodNs;
    state.counters["worst_us"] = worstBoth / 1000;
    state.counters["bits_received"] = double(line.Checker(0).Bits() + line.Checker(1).Bits());
  }
}
BENCHMARK(BM_V32Block)->Iterations(1)->Unit(benchmark::kMillisecond);

#if defined(TAVEL_BENCH_ORACLE)
// The oracle's V.27ter receiver on the audio and its transmitter for as
// many blocks.
double OracleV27terSeconds(const std::vector<int16_t>& audio, int rate) {
  v27ter_rx_state_t* rx = v27ter_rx_init(nullptr, rate, &DropBit, nullptr);
  v27ter_tx_state_t* tx = v27ter_tx_init(nullptr, rate, 0, &MarkBit, nullptr);
  std::vector<int16_t> out(48);
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i + 48 <= audio.size(); i += 48) {
    v27ter_rx(rx, audio.data() + i, 48);
    v27ter_tx(tx, out.data(), 48);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  v27ter_rx_free(rx);
  v27ter_tx_free(tx);
  return seconds;
}
#endif

// BM_V27terBlock/rate: one V.27ter fax phase over the fax line harness
// (30 dB, offsets): the training with the leading tone, then 1.5 s of
// training check and 30 s of page data through the synchronous link layer.
// Reports the transmitter's and the receiver's worst block and the mean of
// one side's block as real-time factors against the block period, and the
// oracle's pump (its receiver on the same audio and its transmitter).
void BM_V27terBlock(benchmark::State& state) {
  int rate = int(state.range(0));
  for (auto _ : state) {
    FaxLineHarness line(Line(7, 100, 3), FaxData::kPrbs);
    line.Start(0x1000, rate == 4800 ? 0x40 : 0x20, 0x100, 0x300);
    // The training (1.4 s at most), the check and the page.
    const uint32_t blocks = uint32_t(33 * 150);
    double worst[2] = {0, 0}, total = 0;
    for (uint32_t i = 0; i < blocks; ++i) {
      line.Tick();
      for (int side : {0, 1}) {
        double ns = double(line.LastModemTime(side).count());
        worst[side] = std::max(worst[side], ns);
        total += ns;
      }
    }
    double mean = total / 2 / blocks;
    state.counters["transmit_worst_rt_factor"] = worst[0] / kBlockPeriodNs;
    state.counters["receive_worst_rt_factor"] = worst[1] / kBlockPeriodNs;
    state.counters["mean_rt_factor"] = mean / kBlockPeriodNs;
    state.counters["transmit_worst_us"] = worst[0] / 1000;
    state.counters["receive_worst_us"] = worst[1] / 1000;
    state.counters["mean_us"] = mean / 1000;
    state.counters["page_bit_errors"] = double(line.Checker().Errors());
#if defined(TAVEL_BENCH_ORACLE)
    double oracleMean = OracleV27terSeconds(line.Transmitted(), rate) * 1e9 / 2 / blocks;
    state.counters["oracle_mean_rt_factor"] = oracleMean / kBlockPeriodNs;
    state.counters["mean_over_oracle"] = mean / oracleMean;
#endif
  }
}
BENCHMARK(BM_V27terBlock)->Arg(4800)->Arg(2400)->Iterations(1)->Unit(benchmark::kMillisecond);

#if defined(TAVEL_BENCH_ORACLE)
// The oracle's V.29 receiver on the audio and its transmitter for as many
// blocks.
double OracleV29Seconds(const std::vector<int16_t>& audio, int rate) {
  v29_rx_state_t* rx = v29_rx_init(nullptr, rate, &DropBit, nullptr);
  v29_tx_state_t* tx = v29_tx_init(nullptr, rate, 0, &MarkBit, nullptr);
  std::vector<int16_t> out(48);
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i + 48 <= audio.size(); i += 48) {
    v29_rx(rx, audio.data() + i, 48);
    v29_tx(tx, out.data(), 48);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  v29_rx_free(rx);
  v29_tx_free(tx);
  return seconds;
}
#endif

// BM_V29Block/rate: one V.29 fax phase over the fax line harness (30 dB,
// offsets): the training with the leading tone (the receiver's early
// training runs in sub-blocks of one and two symbols), then 1.5 s of
// training check and 30 s of page data through the synchronous link layer.
// Reports the transmitter's and the receiver's worst block and the mean of
// one side's block as real-time factors against the block period, and the
// oracle's pump (its receiver on the same audio and its transmitter).
void BM_V29Block(benchmark::State& state) {
  int rate = int(state.range(0));
  for (auto _ : state) {
    FaxLineHarness line(Line(7, 100, 4), FaxData::kPrbs);
    line.Start(0x2000, rate == 9600 ? 0x100 : rate == 7200 ? 0x80 : 0x40, 0x100, 0x300);
    const uint32_t blocks = uint32_t(33 * 150);
    double worst[2] = {0, 0}, total = 0;
    for (uint32_t i = 0; i < blocks; ++i) {
      line.Tick();
      for (int side : {0, 1}) {
        double ns = double(line.LastModemTime(side).count());
        worst[side] = std::max(worst[side], ns);
        total += ns;
      }
    }
    double mean = total / 2 / blocks;
    state.counters["transmit_worst_rt_factor"] = worst[0] / kBlockPeriodNs;
    state.counters["receive_worst_rt_factor"] = worst[1] / kBlockPeriodNs;
    state.counters["mean_rt_factor"] = mean / kBlockPeriodNs;
    state.counters["transmit_worst_us"] = worst[0] / 1000;
    state.counters["receive_worst_us"] = worst[1] / 1000;
    state.counters["mean_us"] = mean / 1000;
    state.counters["page_bit_errors"] = double(line.Checker().Errors());
#if defined(TAVEL_BENCH_ORACLE)
    double oracleMean = OracleV29Seconds(line.Transmitted(), rate) * 1e9 / 2 / blocks;
    state.counters["oracle_mean_rt_factor"] = oracleMean / kBlockPeriodNs;
    state.counters["mean_over_oracle"] = mean / oracleMean;
#endif
  }
}
BENCHMARK(BM_V29Block)->Arg(9600)->Arg(7200)->Arg(4800)->Iterations(1)->Unit(benchmark::kMillisecond);

// BM_CallProgressMonitorBlock: 60 s of the call-progress monitor alone
// (command 3, every result debounced: one 256-point real FFT and the four
// detectors a block, a custom one included) on a line with touch tones,
// dial tone, busy cadence and noise. Reports its worst and mean block as
// real-time factors against the 6.667 ms block period, beside the V.23 call
// of BM_SoftModemBlock.
int32_t AnyCustom(uint32_t, int32_t total, const int32_t* powers) { return powers[64] > total / 4 ? 1 : 0; }

void BM_CallProgressMonitorBlock(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> block(SoftModemGetMemorySize());
    SoftModemSetMemoryPtr(block.data());
    SoftModemInit();
    std::vector<uint8_t> record(softmodem_command::kRecordBytes, 0);
    auto command = [&](std::initializer_list<uint32_t> words) {
      uint32_t i = 0;
      for (uint32_t w : words) {
        for (int k = 0; k < 4; ++k) record[4 * i + k] = uint8_t(w >> (24 - 8 * k));
        ++i;
      }
      SoftModemCommandHandler(record.data());
    };
    command({softmodem_command::kStartCallProgressMonitor, 0xF, 0, ClientRoutineWord(&AnyCustom)});
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 60.0);
    std::vector<int16_t> rx(48), tx(48);
    double worst = 0, total = 0;
    std::vector<double> times;
    for (uint32_t b = 0; b < kBlocks; ++b) {
      for (uint32_t i = 0; i < 48; ++i) {
        double t = double(b * 48 + i) / 7200.0;
        double phase = 2 * 3.14159265358979 * t;
        uint32_t second = b / 150 % 3;
        double v = second == 0   ? 3000 * (std::cos(697 * phase) + std::cos(1209 * phase))
                   : second == 1 ? 3000 * (std::cos(350 * phase) + std::cos(440 * phase))
                                 : (b / 75 % 2 == 0 ? 3000 * (std::cos(480 * phase) + std::cos(620 * phase)) : 0.0);
        rx[i] = int16_t(std::lround(v + noise(random)));
      }
      auto start = std::chrono::steady_clock::now();
      SoftModemLineHandler(48, rx.data(), tx.data());
      double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
      worst = std::max(worst, ns);
      total += ns;
      times.push_back(ns);
    }
    double mean = total / kBlocks;
    // A loaded machine may preempt a block or two: the 99.9th percentile
    // shows the monitor's own worst.
    std::sort(times.begin(), times.end());
    double p999 = times[times.size() * 999 / 1000];
    state.counters["worst_rt_factor"] = worst / kBlockPeriodNs;
    state.counters["p999_rt_factor"] = p999 / kBlockPeriodNs;
    state.counters["mean_rt_factor"] = mean / kBlockPeriodNs;
    state.counters["worst_us"] = worst / 1000;
    state.counters["p999_us"] = p999 / 1000;
    state.counters["mean_us"] = mean / 1000;
  }
}
BENCHMARK(BM_CallProgressMonitorBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

// BM_AutomoderBlock: the automoder alone in front of its pumps for 60 s:
// an answering modem offering V.32 and V.22 in turn (answer tone, gap,
// V.22, V.32, the clear-down reports) and a calling modem waiting, both on
// a line with noise only. Reports each modem's worst block and the mean.
void BM_AutomoderBlock(benchmark::State& state) {
  for (auto _ : state) {
    LineHarness line(Line(7, 100, 3), Line(-7, -100, 4), {0.1, 20});
    line.StartData(0xA1, 0x1FF0, 0x11, 0x300);
    double worst[2] = {0, 0}, total = 0;
    for (uint32_t i = 0; i < kBlocks; ++i) {
      line.Tick();
      for (int side : {0, 1}) worst[side] = std::max(worst[side], double(line.LastModemTime(side).count()));
      total += double(line.LastModemTime().count());
    }
    double mean = total / 2 / kBlocks;
    ReportModemTimes(state, worst, mean);
  }
}
BENCHMARK(BM_AutomoderBlock)->Iterations(1)->Unit(benchmark::kMillisecond);
// One LAPM side with compression over the byte line: writes its text as
// the queue takes it and reads what arrives.
struct LapmSide {
  RecordingClient client;
  std::vector<uint8_t> text;
  size_t sent = 0, received = 0;
  void Start(uint32_t setup) {
    client.Start();
    client.Select();
    client.Command({softmodem_command::kStartLinkLayer, 4, setup, 0, 0});
    SoftModemEntry entry;
    for (int32_t code : {11, 12}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code, 0x400u);
    for (int32_t code : {13, 14}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code);
  }
  // One block of the link layer: what the pump would ask and give.
  std::vector<uint8_t> Block(std::vector<uint8_t> heard) {
    client.Select();
    if (sent < text.size())
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(text.size() - sent, 512)), text.data() + sent));
    std::vector<uint8_t> line(heard.size());
    {
      SoftModemEntry entry;
      LinkLayerRx(int32_t(heard.size()), heard.data());
      LinkLayerTx(int32_t(line.size()), line.data());
      LinkLayerTimer(48);
    }
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received += size_t(n);
    return line;
  }
};

#if defined(TAVEL_BENCH_ORACLE)
void DropOutput(void*, const uint8_t*, int) {}

// The oracle's compressor on the same text in the same pieces; its worst
// call and its total, in nanoseconds.
void OracleCompress(const std::vector<uint8_t>& text, size_t piece, double& worst, double& total) {
  v42bis_state_t* oracle = v42bis_init(nullptr, 3, 2048, 32, DropOutput, nullptr, 128, DropOutput, nullptr, 128);
  worst = total = 0;
  for (size_t at = 0; at < text.size(); at += piece) {
    auto start = std::chrono::steady_clock::now();
    v42bis_compress(oracle, text.data() + at, int(std::min(piece, text.size() - at)));
    double t = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    worst = std::max(worst, t);
    total += t;
  }
  // The library's free call leaves the state it allocated.
  v42bis_release(oracle);
  std::free(oracle);
}
#endif

// BM_LapmV42bisBlock: 60 s of a compressed transfer both ways between two
// LAPM link layers with V.42bis at 14400 bit/s (12 line bytes a block).
// Reports the link layer's worst block (receive, transmit and timers of
// LAPM and both directions of the compression) as a real-time factor
// against the block period, beside the V.22bis pump's worst block over 60 s
// of data, and the oracle's compressor on the text one side sent, in the
// pieces our side's queue took.
void BM_LapmV42bisBlock(benchmark::State& state) {
  constexpr uint32_t kSetup = (4u << 13) | (15u << 8) | lapm::kSetupSrej | (3u << 4) | (2u << 22) | (32u << 24);
  constexpr size_t kLineBytes = 12;
  for (auto _ : state) {
    LapmSide a, b;
    a.text = WordText(1 << 20, 1);
    b.text = WordText(1 << 20, 2);
    a.Start(kSetup);
    b.Start(kSetup | lapm::kSetupAnswering);
    std::vector<uint8_t> toA(kLineBytes, 0xFF), toB(kLineBytes, 0xFF);
    double worst[2] = {0, 0}, total = 0;
    std::vector<double> times;
    for (uint32_t i = 0; i < kBlocks; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      std::vector<uint8_t> fromA = a.Block(toA);
      auto t1 = std::chrono::steady_clock::now();
      std::vector<uint8_t> fromB = b.Block(toB);
      auto t2 = std::chrono::steady_clock::now();
      toB = fromA;
      toA = fromB;
      double ta = double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
      double tb = double(std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count());
      worst[0] = std::max(worst[0], ta);
      worst[1] = std::max(worst[1], tb);
      total += ta + tb;
      times.push_back(ta);
      times.push_back(tb);
    }
    // On a shared machine the single worst block may be another process's:
    // the 99.9th percentile beside it.
    std::sort(times.begin(), times.end());
    state.counters["link_p999_us"] = times[times.size() * 999 / 1000] / 1000;
    state.counters["link_worst_rt_factor"] = std::max(worst[0], worst[1]) / kBlockPeriodNs;
    state.counters["link_worst_us"] = std::max(worst[0], worst[1]) / 1000;
    state.counters["link_mean_us"] = total / 2 / kBlocks / 1000;
    state.counters["user_bytes_each_way"] = double(std::min(a.received, b.received));
    // The pump's worst block over 60 s of V.22bis data, for comparison.
    LineHarness line(Line(7, 100, 1), Line(-7, -100, 2), {0.1, 20});
    line.StartData(0x20, 0x30, 0x10, 0x300);
    double pumpWorst = 0;
    for (uint32_t i = 0; i < kBlocks; ++i) {
      line.Tick();
      for (int side : {0, 1}) pumpWorst = std::max(pumpWorst, double(line.LastModemTime(side).count()));
    }
    state.counters["pump_worst_rt_factor"] = pumpWorst / kBlockPeriodNs;
    state.counters["pump_worst_us"] = pumpWorst / 1000;
#if defined(TAVEL_BENCH_ORACLE)
    double oracleWorst = 0, oracleTotal = 0;
    std::vector<uint8_t> sentText(a.text.begin(), a.text.begin() + long(a.sent));
    OracleCompress(sentText, 512, oracleWorst, oracleTotal);
    state.counters["oracle_compress_worst_us"] = oracleWorst / 1000;
    state.counters["oracle_compress_total_ms"] = oracleTotal / 1e6;
#endif
  }
}
BENCHMARK(BM_LapmV42bisBlock)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

TAVEL_BENCHMARK_MAIN()
