// Shift-JIS through the Japanese transcoder beside glibc's iconv of the
// same text: a 64 KB Japanese text (kana, kanji and symbols of JIS X 0208,
// with line ends) decoded to the system's characters, and encoded back,
// each side converting the whole text in one call a round. The ratio is
// the cost of the tables read in place through the memory API against a
// host converter (goal: below 4).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/SideBySide.h"
#include "Locales/Japan/JISCodeTable.h"
#include "Locales/Japan/JapaneseWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct JISBenchWorld : JapaneseWorld {
  JISBenchWorld() {
    // Every JIS X 0208 character in turn (rows 9 to 15 are the system's
    // own, which iconv does not know), a line end every 40 characters,
    // until the Shift-JIS text holds 64 KB.
    std::vector<char16_t> characters;
    for (const JISCode& code : CommittedJISCodes())
      if ((code.row < 0x29 || code.row > 0x2F) && code.character != 0x5C) characters.push_back(code.character);
    for (size_t i = 0; text.size() * 2 < 65536; ++i) {
      text.push_back(characters[(i * 7) % characters.size()]);
      if (i % 40 == 39) text.push_back(u'\n');
    }
    Encoded e = Encode(Encoder(kShiftJISEncoding), text, true, uint32_t(2 * text.size()));
    bytes = e.bytes;
    decoder = Decoder(kShiftJISEncoding);
    encoder = Encoder(kShiftJISEncoding);
    toCharacters = iconv_open("UTF-16LE", "SHIFT_JIS");
    toBytes = iconv_open("SHIFT_JIS", "UTF-16LE");
  }
  ~JISBenchWorld() {
    iconv_close(toCharacters);
    iconv_close(toBytes);
  }
  static size_t Iconv(iconv_t cd, const void* in, size_t inBytes, void* out, size_t outBytes) {
    char* inp = const_cast<char*>(static_cast<const char*>(in));
    char* outp = static_cast<char*>(out);
    size_t room = outBytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &inp, &inBytes, &outp, &room);
    return outBytes - room;
  }

  std::u16string text;
  std::string bytes;
  RAMReference decoder, encoder;
  iconv_t toCharacters, toBytes;
};

void BM_ShiftJISDecodingBesideIconv(benchmark::State& state) {
  JISBenchWorld w;
  std::u16string out(w.bytes.size(), u'\0');
  if (w.toCharacters == iconv_t(-1)) state.SkipWithError("iconv has no SHIFT_JIS");
  uint32_t sum = 0;
  bench::SideBySide(
      state, w.bytes.size(), 4,
      [&] { sum += uint32_t(JISBenchWorld::Iconv(w.toCharacters, w.bytes.data(), w.bytes.size(), out.data(), 2 * out.size())); },
      [&] {
        uint32_t sourceCount = uint32_t(w.bytes.size()), resultCount = uint32_t(out.size());
        TranscodeText(w.decoder, w.bytes.data(), &sourceCount, nullptr, nullptr, out.data(), &resultCount, true);
        sum += resultCount;
      });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ShiftJISDecodingBesideIconv);

void BM_ShiftJISEncodingBesideIconv(benchmark::State& state) {
  JISBenchWorld w;
  std::string out(2 * w.text.size(), '\0');
  if (w.toBytes == iconv_t(-1)) state.SkipWithError("iconv has no SHIFT_JIS");
  uint32_t sum = 0;
  bench::SideBySide(
      state, w.text.size(), 4,
      [&] { sum += uint32_t(JISBenchWorld::Iconv(w.toBytes, w.text.data(), 2 * w.text.size(), out.data(), out.size())); },
      [&] {
        uint32_t sourceCount = uint32_t(w.text.size()), resultCount = uint32_t(out.size());
        TranscodeText(w.encoder, w.text.data(), &sourceCount, nullptr, nullptr, out.data(), &resultCount, true);
        sum += resultCount;
      });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ShiftJISEncodingBesideIconv);

}  // namespace

TAVEL_BENCHMARK_MAIN();
