// V.42bis against an independent implementation (spandsp's): what our
// encoder sends is decompressed by it, and what it compresses is decoded
// by ours, for each dictionary size and string length.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/LinkLayer/V42bis/V42bis.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisDecoder.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisEncoder.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

// The installed library's v42bis_free leaves the state it allocated: the
// state is released and freed here instead.
void FreeOracle(v42bis_state_t* oracle) {
  // The release must come first, as it works on the state that free then gives back.
  v42bis_release(oracle);
  std::free(oracle);
}

using Octets = std::vector<uint8_t>;

// Our V.42bis handlers take no user pointer, so they reach the test's data through these globals.
// Init resets them for each input.
Octets gSource;
size_t gSourceAt = 0;
Octets gSink;

int32_t TxData(int32_t count, uint8_t* bytes) {
  // Near the end the encoder gets what is left, and then 0, which ends the encoding loop.
  int32_t n = int32_t(std::min<size_t>(size_t(count), gSource.size() - gSourceAt));
  std::memcpy(bytes, gSource.data() + gSourceAt, size_t(n));
  gSourceAt += size_t(n);
  return n;
}

int32_t RxData(int32_t count, uint8_t* bytes) {
  gSink.insert(gSink.end(), bytes, bytes + count);
  return count;
}

void Collect(void* user, const uint8_t* msg, int len) {
  auto* out = static_cast<Octets*>(user);
  if (len > 0) out->insert(out->end(), msg, msg + len);
}

// The same seed gives the same text. The words recur often enough to compress well, and the cut to
// exactly n octets may fall inside a word. The 20 in the draw must match the number of words.
Octets Text(size_t n, uint32_t seed) {
  static const char* kWords[] = {"the ", "modem ", "line ", "carrier ", "answer ", "tone ", "data ",
                                 "frame ", "link ", "quick ", "brown ", "fox ", "jumps ", "over ",
                                 "lazy ", "dog\r\n", "compress ", "string ", "entry ", "of "};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += kWords[rng() % 20];
  s.resize(n);
  return Octets(s.begin(), s.end());
}

// Text and a single repeated octet compress well; random octets and the runs of all 256 values
// hardly do. The mixed input goes from text to random and back, so the coder meets both kinds
// within one stream. The long text must stay first, as the tests check its compressed size by
// position.
std::vector<Octets> Corpus() {
  std::mt19937 rng(11);
  Octets random(5000), all, repeats(4000, 'z'), mixed = Text(3000, 2);
  for (auto& x : random) x = uint8_t(rng());
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
  mixed.insert(mixed.end(), random.begin(), random.begin() + 2000);
  Octets more = Text(2000, 3);
  mixed.insert(mixed.end(), more.begin(), more.end());
  return {Text(20000, 1), repeats, random, all, mixed};
}

class V42bisOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.Start();
    client.Select();
    // The entry is held for the whole test, since the tests call the V.42bis routines directly.
    // Declared after client, it is destroyed before it.
    entry.emplace();
  }
  // Called before each input, so that our coder starts afresh as the oracle's new state does;
  // their dictionaries would not match otherwise. The same N2 and N7 must go to both sides.
  void Init(uint32_t n2, uint32_t n7) {
    gSource.clear();
    gSourceAt = 0;
    gSink.clear();
    V42bisInit(3, n2, n7, ClientRoutineWord(&RxData), ClientRoutineWord(&TxData),
               RecordingClient::StatusHandlerWord());
    // Statuses from the start are dropped, so a later check sees those of the coding alone.
    client.TakeStatuses();
  }
  RecordingClient client;
  std::optional<SoftModemEntry> entry;
};

TEST_F(V42bisOracleTest, OurEncoderAndTheOraclesDecoderGiveTheCorpusBack) {
  for (uint32_t n2 : {512u, 1024u, 2048u})
    for (uint32_t n7 : {6u, 32u, 250u}) {
      size_t index = 0;
      for (const Octets& input : Corpus()) {
        // The increment happens here, so further down index is 1 for the first input, the long
        // text.
        SCOPED_TRACE("N2 " + std::to_string(n2) + " N7 " + std::to_string(n7) + " corpus " + std::to_string(index++));
        Init(n2, n7);
        // This must follow Init, which empties the source.
        gSource = input;
        Octets line, frame(128);
        // The encoder draws its input through TxData and returns up to 128 octets at a time. Once
        // it has no more to give, the flush below brings out what it still holds.
        for (int32_t n; (n = V42bisEncoder(128, frame.data())) > 0;) line.insert(line.end(), frame.begin(), frame.begin() + n);
        for (int32_t n; (n = V42bisEncoderFlush(128, frame.data())) > 0;) line.insert(line.end(), frame.begin(), frame.begin() + n);
        Octets decoded, unused;
        // The first handler takes compressed output and the second decompressed output. Only the
        // second matters here; the other test swaps them.
        v42bis_state_t* oracle = v42bis_init(nullptr, 3, int(n2), int(n7), Collect, &unused, 128, Collect, &decoded, 128);
        ASSERT_NE(oracle, nullptr);
        for (size_t at = 0; at < line.size(); at += 128)
          v42bis_decompress(oracle, line.data() + at, int(std::min<size_t>(128, line.size() - at)));
        v42bis_decompress_flush(oracle);
        // Freed before the assertion, which leaves the test at once when it fails.
        FreeOracle(oracle);
        ASSERT_EQ(decoded, input);
        if (index == 1) {
          EXPECT_LT(line.size(), input.size() / 2) << "the text went compressed";
        }
      }
    }
}

TEST_F(V42bisOracleTest, TheOraclesEncoderAndOurDecoderGiveTheCorpusBack) {
  for (uint32_t n2 : {512u, 1024u, 2048u})
    for (uint32_t n7 : {6u, 32u, 250u}) {
      size_t index = 0;
      for (const Octets& input : Corpus()) {
        SCOPED_TRACE("N2 " + std::to_string(n2) + " N7 " + std::to_string(n7) + " corpus " + std::to_string(index++));
        Init(n2, n7);
        Octets line, unused;
        v42bis_state_t* oracle = v42bis_init(nullptr, 3, int(n2), int(n7), Collect, &line, 128, Collect, &unused, 128);
        ASSERT_NE(oracle, nullptr);
        // The pieces are unrelated to any string boundary: 20000 octets go in as 66 pieces of 300
        // and one of 200.
        for (size_t at = 0; at < input.size(); at += 300)
          v42bis_compress(oracle, input.data() + at, int(std::min<size_t>(300, input.size() - at)));
        v42bis_compress_flush(oracle);
        FreeOracle(oracle);
        // The decoder returns how many octets it used, and the next call starts after them. What
        // it decodes reaches gSink through RxData.
        size_t at = 0;
        while (at < line.size()) at += size_t(V42bisDecoder(int32_t(line.size() - at), line.data() + at));
        ASSERT_EQ(gSink, input);
        std::vector<StatusRecord> statuses = client.TakeStatuses();
        for (const StatusRecord& s : statuses) ASSERT_NE(s.first, 4u) << "no decoder error";
        // Only the long text is sure to compress: its 20000 octets must take fewer than 10000 on
        // the line, and our decoder must have reported the switch to compressed mode.
        if (index == 1) {
          EXPECT_LT(line.size(), input.size() / 2);
          EXPECT_NE(std::find(statuses.begin(), statuses.end(), StatusRecord{71, 3, 0}), statuses.end())
              << "the oracle's ECM";
        }
      }
    }
}

}  // namespace
