// V.42bis compression: the encoder's output read by the test's own reading
// of the codeword stream, bytes laid out by hand for the escape rules, the
// decoder's flow control and bad input, and round trips over a corpus for
// each dictionary size and string length.
#include "softmodem/src/LinkLayer/V42bis/V42bis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisDecoder.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisEncoder.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using Octets = std::vector<uint8_t>;

namespace {

// The user's side: what the transmit data handler gives, what the receive
// data handler takes (at most `rxTake` a call, unlimited when negative).
Octets gSource;
// How much of gSource has been handed out. It must not pass the size of gSource, because TxData
// subtracts the two as unsigned values, so both are reset together.
size_t gSourceAt = 0;
Octets gSink;
int32_t gRxTake = -1;

// Gives what is left when that is less than asked, and 0 once the source is dry, which is what
// lets EncodeAll end.
int32_t TxData(int32_t count, uint8_t* bytes) {
  int32_t n = int32_t(std::min<size_t>(size_t(count), gSource.size() - gSourceAt));
  std::memcpy(bytes, gSource.data() + gSourceAt, size_t(n));
  gSourceAt += size_t(n);
  return n;
}

// A result below the count offered, down to 0, tells the decoder that the rest was not taken.
int32_t RxData(int32_t count, uint8_t* bytes) {
  int32_t n = gRxTake < 0 ? count : std::min(count, gRxTake);
  gSink.insert(gSink.end(), bytes, bytes + n);
  return n;
}

// Status 71 carries the mode changes of both sides: 1 and 0 when the encoder enters and leaves
// compressed mode, 3 and 2 when the decoder does. A first value of 4 is a decoder error, with its
// kind in the second value.
constexpr StatusRecord Mode(uint32_t code) { return {71, code, 0}; }

class V42bisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSource.clear();
    gSourceAt = 0;
    gSink.clear();
    gRxTake = -1;
    client.Start();
    client.Select();
    entry.emplace();
  }
  // Bit 0 of directions turns on the encoder and bit 1 the decoder. Statuses up to this point are
  // thrown away, so a test sees only those its own data causes. The global source and sink are
  // left alone, so a test that calls this repeatedly clears them itself where needed.
  void Init(uint32_t directions, uint32_t n2 = 512, uint32_t n7 = 6) {
    V42bisInit(directions, n2, n7, ClientRoutineWord(&RxData), ClientRoutineWord(&TxData),
               RecordingClient::StatusHandlerWord());
    client.TakeStatuses();
  }
  void Give(const Octets& bytes) { gSource.insert(gSource.end(), bytes.begin(), bytes.end()); }
  Octets Encode(int32_t maxBytes) {
    Octets out(static_cast<size_t>(maxBytes));
    out.resize(size_t(V42bisEncoder(maxBytes, out.data())));
    return out;
  }
  // Every encoder call until the source runs dry.
  Octets EncodeAll(int32_t maxBytes) {
    Octets all;
    // An empty result does not mean the encoder holds nothing: a string still being matched stays
    // inside until FlushAll.
    for (Octets out = Encode(maxBytes); !out.empty(); out = Encode(maxBytes)) all.insert(all.end(), out.begin(), out.end());
    return all;
  }
  Octets FlushAll(int32_t maxBytes) {
    Octets all, out(static_cast<size_t>(maxBytes));
    for (int32_t n; (n = V42bisEncoderFlush(maxBytes, out.data())) > 0;) all.insert(all.end(), out.begin(), out.begin() + n);
    return all;
  }
  // The decoder may take fewer bytes than offered, so the remainder is offered again. The
  // assertion keeps a call that takes nothing from looping forever, but it leaves only this helper
  // and the calling test goes on.
  void Decode(Octets bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      int32_t n = V42bisDecoder(int32_t(bytes.size() - at), bytes.data() + at);
      ASSERT_GT(n, 0);
      at += size_t(n);
    }
  }
  RecordingClient client;
  // Optional so that it can begin after Start and Select, and declared after client so that it is
  // destroyed first.
  std::optional<SoftModemEntry> entry;
};

// Reads codewords LSB first at 9 bits, growing at each STEPUP, until ETM
// or the end.
struct CodewordReader {
  // A reference, so the vector must outlive the reader. Next never changes size: the caller raises
  // it after a STEPUP and decides at which codeword to stop.
  const Octets& bytes;
  size_t bit = 0;
  uint32_t size = 9;
  std::optional<uint32_t> Next() {
    if (bit + size > bytes.size() * 8) return std::nullopt;
    uint32_t w = 0;
    // With 0x64, 0xCA at 9 bits, the first byte gives 100 and the low bit of 0xCA, a 0, becomes
    // bit 8, so the word is 100. The next word starts at bit 1 of 0xCA.
    for (uint32_t i = 0; i < size; ++i, ++bit) w |= uint32_t((bytes[bit / 8] >> (bit % 8)) & 1) << i;
    return w;
  }
};

Octets Repeated(uint8_t c, size_t n) { return Octets(n, c); }

Octets Random(size_t n, uint32_t seed) {
  // The standard fixes what mt19937 yields for a seed, so each run sees the same bytes.
  std::mt19937 rng(seed);
  Octets b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// Words drawn from a short list: text that compresses and keeps adding
// entries.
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

TEST_F(V42bisTest, RepeatedCharactersSwitchToCompressedWithNineBitCodewords) {
  Init(3, 512, 6);
  // These 1025 bytes still come out raw, and the switch follows with the next input. Other tests
  // use the same opening to have their own data compressed.
  Give(Repeated('A', 1025));
  Octets transparent;
  while (gSourceAt < gSource.size()) {
    Octets out = Encode(512);
    transparent.insert(transparent.end(), out.begin(), out.end());
  }
  EXPECT_EQ(transparent, Repeated('A', 1025)) << "transparent mode sends the bytes as they are";
  EXPECT_TRUE(client.TakeStatuses().empty());
  Give(Repeated('A', 600));
  Octets out = EncodeAll(128);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], 0x00) << "the escape character";
  EXPECT_EQ(out[1], 0x00) << "ECM";
  EXPECT_EQ(client.TakeStatuses(), std::vector<StatusRecord>{Mode(1)});
  Octets flushed = FlushAll(128);
  out.insert(out.end(), flushed.begin(), flushed.end());
  Octets body(out.begin() + 2, out.end());
  // The bound is 168 bytes. At six characters a codeword, 600 characters need about 100 codewords
  // of 9 bits, some 113 bytes.
  EXPECT_LT(body.size(), 600u * 9 / 8 / 4) << "runs of six characters a codeword";
  CodewordReader reader{body};
  uint32_t codewords = 0;
  // Codeword 1 is FLUSH and ends the count. Values 0 to 2 are control codewords, so data starts at
  // 3.
  for (auto w = reader.Next(); w && *w != 1; w = reader.Next(), ++codewords) {
    EXPECT_GE(*w, 3u);
    EXPECT_LT(*w, 512u);
  }
  EXPECT_GT(codewords, 90u);
  // The transparent part has to be decoded too, and first, because the decoder builds its
  // dictionary from those bytes as the encoder did.
  Decode(transparent);
  Decode(out);
  EXPECT_EQ(gSink, Repeated('A', 1625));
}

TEST_F(V42bisTest, RandomDataStaysTransparentOrReturnsWithETM) {
  Init(3, 1024, 32);
  Octets random = Random(5000, 7);
  Give(random);
  Octets out = EncodeAll(128);
  for (const StatusRecord& s : client.TakeStatuses()) EXPECT_NE(s, Mode(1));
  Decode(out);
  EXPECT_EQ(gSink, random);

  // Compressible, then random: in at the first test, out again at a later one.
  gSink.clear();
  Octets mixed = Repeated('x', 1100);
  Octets tail = Random(4000, 8);
  mixed.insert(mixed.end(), tail.begin(), tail.end());
  Give(mixed);
  out = EncodeAll(128);
  Octets flushed = FlushAll(128);
  out.insert(out.end(), flushed.begin(), flushed.end());
  // Taken before Decode runs, since the decoder reports through the same handler and its modes
  // would mix with these.
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{Mode(1), Mode(0)}));
  Decode(out);
  EXPECT_EQ(gSink, mixed);
  std::vector<StatusRecord> decoderModes = client.TakeStatuses();
  EXPECT_EQ(decoderModes, (std::vector<StatusRecord>{Mode(3), Mode(2)})) << "ECM, then ETM";
}

TEST_F(V42bisTest, DataEqualToTheEscapeCharacterIsFollowedByEIDAndMovesItOn) {
  Init(3);
  // The escape character starts at 0 and moves on by 51 at each match. The first 0 matches and
  // gets EID (1), making the escape 51, so the second 0 goes out alone. Then 51 and 102 match in
  // turn, 7 does not, and the first 153 matches and moves the escape to 204, which leaves the last
  // 153 plain.
  Octets in = {0, 0, 51, 102, 7, 153, 153};
  Give(in);
  Octets expected = {0, 1, 0, 51, 1, 102, 1, 7, 153, 1, 153};
  EXPECT_EQ(EncodeAll(64), expected);
  Decode(expected);
  EXPECT_EQ(gSink, in);
  EXPECT_TRUE(client.TakeStatuses().empty());
}

TEST_F(V42bisTest, AnEscapeBeforeAnUnknownCommandIsErrorZeroAndResetRestarts) {
  Init(2);
  // 00 07 gives the error and no data, 00 02 is RESET, and 00 01 is EID, which yields the data
  // byte 0. The escape is still 0 after the unknown command, or 00 02 would not be read as one.
  Decode({'a', 0x00, 0x07, 'b', 0x00, 0x02, 0x00, 0x01});
  EXPECT_EQ(gSink, (Octets{'a', 'b', 0x00}));
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{71, 4, 0}, Mode(2)}))
      << "RESET puts the escape character back to 0";
}

TEST_F(V42bisTest, CodewordsWrittenOutByHandDecodeWithTheirNewEntry) {
  // An octet's codeword is its value plus 3, so 'a', 97, is 100, and new entries start at 259. The
  // third codeword is split over two bytes: 0x0C >> 2 gives 3, and the low three bits of the next
  // 0x0C give 4 << 6, or 256, together 259.
  Init(2);
  // Escape and ECM, then at 9 bits LSB first: 'a' (100), 'b' (101), 259
  // (the entry "ab" the second codeword made), FLUSH, zero padding.
  Decode({0x00, 0x00, 0x64, 0xCA, 0x0C, 0x0C, 0x00});
  EXPECT_EQ(gSink, (Octets{'a', 'b', 'a', 'b'}));
  EXPECT_EQ(client.TakeStatuses(), std::vector<StatusRecord>{Mode(3)});
  // 260 ("ba") exists now, and decoding it makes 261 ("abb"); 262 names
  // nothing yet.
  Decode({0x04, 0x0D, 0x06, 0x00});
  // After the FLUSH, reading resumes at a byte boundary. 0x04 with the low bit of 0x0D as 256 is
  // 260; the other seven bits of 0x0D give 6, and the low two of 0x06 add 256, which is 262. Only
  // 260 adds output.
  EXPECT_EQ(gSink, (Octets{'a', 'b', 'a', 'b', 'b', 'a'}));
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{71, 4, 2}}));
}

TEST_F(V42bisTest, TheFirstStepupComesAtNineBitsJustBeforeTheFirstCodewordOf512) {
  // A dictionary of 2048 is needed here, because entries numbered 512 and up do not exist with N2
  // at 512.
  Init(3, 2048, 32);
  Give(Repeated('A', 1025));
  EncodeAll(512);
  Give(Text(900, 3));
  Octets out = EncodeAll(200);
  Octets flushed = FlushAll(200);
  out.insert(out.end(), flushed.begin(), flushed.end());
  ASSERT_EQ(client.TakeStatuses(), std::vector<StatusRecord>{Mode(1)});
  Octets body(out.begin() + 2, out.end());
  CodewordReader reader{body};
  bool stepped = false;
  for (auto w = reader.Next(); w; w = reader.Next()) {
    ASSERT_NE(*w, 0u) << "no ETM in this run";
    if (*w == 2) {
      EXPECT_EQ(reader.size, 9u);
      // STEPUP itself is still read at 9 bits; only what follows it is 10 bits wide.
      reader.size = 10;
      auto next = reader.Next();
      ASSERT_TRUE(next);
      EXPECT_GE(*next, 512u);
      stepped = true;
      break;
    }
    ASSERT_LT(*w, 512u);
  }
  // Without this, a run that ended before any STEPUP would pass unnoticed.
  EXPECT_TRUE(stepped);
}

TEST_F(V42bisTest, AHandlerThatTakesNothingStopsTheDecoderAt512LessN7) {
  for (uint32_t n7 : {6u, 32u, 250u}) {
    SCOPED_TRACE(n7);
    Init(2, 512, n7);
    gSink.clear();
    gRxTake = 0;
    // The text holds no zero byte, so the escape character never occurs and, in transparent mode,
    // each byte decodes to itself. The counts taken and held are therefore equal.
    Octets in = Text(600, n7);
    int32_t taken = V42bisDecoder(int32_t(in.size()), in.data());
    // For N7 of 6, 32 and 250 this is 506, 480 and 262 of the 600 bytes, which leaves space for
    // one longest string within 512.
    EXPECT_EQ(taken, int32_t(512 - n7));
    // 0 says that decoded bytes are still held; the flush further down answers 1 once they have
    // all been delivered.
    EXPECT_EQ(V42bisDecoderFlush(), 0);
    gRxTake = -1;
    size_t at = size_t(taken);
    at += size_t(V42bisDecoder(int32_t(in.size() - at), in.data() + at));
    EXPECT_EQ(at, in.size());
    EXPECT_EQ(V42bisDecoderFlush(), 1);
    EXPECT_EQ(gSink, in);
  }
}

TEST_F(V42bisTest, DirectionsChooseThePathsLapmUses) {
  using namespace softmodem_block;
  struct Case {
    uint32_t directions;
    bool encoder, decoder;
  };
  for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    Init(c.directions);
    // A direction that is not chosen has the client's own handler in its path, so its data goes
    // past the compressor altogether.
    EXPECT_EQ(Word(kV42bisTxPath), c.encoder ? SlotWord(Slot::V42bisEncoder) : ClientRoutineWord(&TxData));
    EXPECT_EQ(Word(kV42bisRxPath), c.decoder ? SlotWord(Slot::V42bisDecoder) : ClientRoutineWord(&RxData));
  }
}

TEST_F(V42bisTest, ParametersAreHeldWithinTheDictionaries) {
  using namespace softmodem_block;
  struct Case {
    uint32_t p1, p2, n2, n7;
  };
  // A dictionary size above 2048 is cut to 2048, and 0 becomes 512. A string length outside 6 to
  // 250 falls back to 6 and not to the nearer limit: 251 gives 6, not 250.
  for (Case c : {Case{4096, 250, 2048, 250}, Case{1024, 5, 1024, 6}, Case{512, 251, 512, 6}, Case{0, 6, 512, 6}}) {
    Init(3, c.p1, c.p2);
    EXPECT_EQ(Half(kEncDictionary + kDictN2), c.n2);
    EXPECT_EQ(Half(kDecDictionary + kDictN2), c.n2);
    EXPECT_EQ(Half(kDecDictionary + kDictN7), c.n7);
  }
  // Two modems that proposed 4096 still agree, on 2048.
  Init(3, 4096, 32);
  Octets text = Text(40000, 9);
  Give(text);
  Octets out = EncodeAll(128);
  Octets flushed = FlushAll(128);
  out.insert(out.end(), flushed.begin(), flushed.end());
  Decode(out);
  EXPECT_EQ(gSink, text);
}

TEST_F(V42bisTest, AFlushSendsTheTailOfAShortLine) {
  Init(3, 512, 32);
  Give(Repeated('A', 1025));
  Decode(EncodeAll(512));
  Octets line = {'l', 's', ' ', '-', 'l', '\r'};
  Give(line);
  Octets out = EncodeAll(128);
  Decode(out);
  // Drops the opening run of 'A', so that only the short line is compared.
  gSink.erase(gSink.begin(), gSink.begin() + 1025);
  EXPECT_NE(gSink, line) << "the string being matched waits for a later character";
  Decode(FlushAll(128));
  EXPECT_EQ(gSink, line);
  EXPECT_TRUE(FlushAll(128).empty()) << "a second flush has nothing to send";
  // And the dictionaries still agree after it.
  Octets more = Text(3000, 4);
  // A flush that left the two dictionaries different would show here, where later codewords refer
  // to entries made before and after it.
  Give(more);
  Octets rest = EncodeAll(128);
  Octets tail = FlushAll(128);
  rest.insert(rest.end(), tail.begin(), tail.end());
  gSink.clear();
  Decode(rest);
  EXPECT_EQ(gSink, more);
}

struct Corpus {
  const char* name;
  Octets bytes;
};

std::vector<Corpus> MakeCorpus() {
  Octets all;
  for (int k = 0; k < 8; ++k)
    for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
  Octets repeats;
  // Strings that share "ab" and then part at 'c' or 'd' make the matcher branch.
  for (int i = 0; i < 3000; ++i) repeats.push_back("abcabd"[i % 6]);
  Octets escapes;  // each byte the escape character at its turn
  // The cast wraps the product as the escape character does: 0, 51, 102, 153, 204, 255, then 306 -
  // 256 = 50.
  for (int i = 0; i < 2000; ++i) escapes.push_back(uint8_t(51 * i));
  return {{"empty", {}},
          {"one", {'q'}},
          {"text", Text(20000, 1)},
          {"repeats", repeats},
          {"random", Random(6000, 2)},
          {"all values", all},
          {"escapes", escapes},
          {"long", Text(70000, 5)}};
}

TEST_F(V42bisTest, RoundTripsReturnTheCorpusForEveryN2AndN7) {
  const std::vector<Corpus> corpus = MakeCorpus();
  for (uint32_t n2 : {512u, 1024u, 2048u})
    for (uint32_t n7 : {6u, 32u, 250u})
      for (const Corpus& c : corpus)
        for (int32_t frame : {128, 37}) {
          SCOPED_TRACE(std::string(c.name) + " N2 " + std::to_string(n2) + " N7 " + std::to_string(n7) +
                       " frame " + std::to_string(frame));
          // Fresh dictionaries for each combination; the source and sink are globals that Init
          // does not touch, so they are cleared as well.
          Init(3, n2, n7);
          gSource.clear();
          gSourceAt = 0;
          gSink.clear();
          // Mixed and text first, so that the corpus meets compressed mode.
          Octets input = Text(1500, n7);
          input.insert(input.end(), c.bytes.begin(), c.bytes.end());
          Give(input);
          Octets out = EncodeAll(frame);
          Octets tail = FlushAll(frame);
          out.insert(out.end(), tail.begin(), tail.end());
          Decode(out);
          ASSERT_EQ(gSink, input);
          for (const StatusRecord& s : client.TakeStatuses()) ASSERT_NE(s.first, 4u) << "no decoder error";
        }
}

TEST_F(V42bisTest, RandomOctetsIntoTheDecoderReportErrorsAndStayInItsArea) {
  using namespace softmodem_block;
  uint32_t errors[3] = {};
  for (uint32_t seed = 0; seed < 60; ++seed) {
    // The size follows seed % 3 and the string length seed % 2, so the 60 seeds cover all six
    // pairs, ten times each.
    Init(2, seed % 3 == 0 ? 512 : seed % 3 == 1 ? 1024 : 2048, seed % 2 ? 6 : 250);
    // Copied after Init, so that only what decoding writes can differ.
    Octets before(client.Block(), client.Block() + kBlockSize);
    Octets in = Random(3000, 100 + seed);
    in[0] = 0;  // into compressed mode first
    in[1] = 0;
    Decode(in);
    for (const StatusRecord& s : client.TakeStatuses()) {
      ASSERT_EQ(s.code, 71);
      ASSERT_LE(s.first, 4u);
      if (s.first == 4) {
        // Checked before the value is used as an index into errors, which has three elements.
        ASSERT_LE(s.second, 2u);
        ++errors[s.second];
      }
    }
    // Nothing but the decoder's own area (dictionary, state, buffers) moved.
    Octets after(client.Block(), client.Block() + kBlockSize);
    for (uint32_t i = 0; i < kBlockSize; ++i) {
      if (i >= kV42bisDecoder && i < kV42bisDecoderEnd) continue;
      ASSERT_EQ(after[i], before[i]) << "offset " << i;
    }
  }
  EXPECT_GT(errors[1] + errors[2], 0u);
  // Makes sure the random input really reached codewords that name no entry, and did not pass by
  // avoiding them.
  EXPECT_GT(errors[2], 0u);
}

}  // namespace
