// A megabyte of mail (lines of 20 to 90 characters, one in sixteen starting
// with a dot) read through POPMessageStream beside the same bytes read
// through a plain reader's 240-byte windows (goal: ratio below 2), and
// written through the SMTP ticket's Write beside a plain Write of the same
// chunks (goal: below 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"

namespace {

using namespace internet_mail;

std::string MailText(size_t bytes) {
  std::string text;
  for (size_t n = 0; text.size() < bytes; ++n) {
    if (n % 16 == 0) text += '.';
    text.append(20 + (n * 37) % 71, char('a' + n % 26));
    text += "\r\n";
  }
  return text;
}

// The server's bytes, handed out in windows as a connection would.
class MemoryWire : public MailWire {
 public:
  explicit MemoryWire(const std::string& bytes) : bytes_(bytes) {}
  void Rewind() {
    at_ = 0;
    written_ = 0;
  }
  // Writes land in a buffer as a stream's would.
  void Write(const uint8_t* bytes, size_t count) override {
    if (sink_.size() < written_ + count) sink_.resize(2 * (written_ + count));
    std::memcpy(sink_.data() + written_, bytes, count);
    written_ += count;
  }
  size_t LookAhead(uint8_t* destination, size_t count) override {
    const size_t n = std::min(count, bytes_.size() - at_);
    std::memcpy(destination, bytes_.data() + at_, n);
    return n;
  }
  void Consume(size_t count) override { at_ += count; }
  size_t written_ = 0;

 private:
  const std::string& bytes_;
  std::string sink_;
  size_t at_ = 0;
};

struct NoDisplay : TransferDisplay {
  void SetHeading(const std::string&) override {}
  void SetStatus(const std::string&) override {}
  void UpdateStatusIndicator(uint32_t) override {}
  void AnnounceError(const std::string&) override {}
  void AnnounceInfo(const std::string&) override {}
};

void BM_POPMessageStreamBesideAPlainReader(benchmark::State& state) {
  const std::string body = MailText(1 << 20);
  std::string stuffed;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '.' && (i == 0 || body[i - 1] == '\n')) stuffed += '.';
    stuffed += body[i];
  }
  stuffed += ".\r\n";
  MemoryWire wire(stuffed);
  uint8_t out[512];
  bench::SideBySide(
      state, 1, 2,
      [&] {
        wire.Rewind();
        uint8_t window[kPOPWindowBytes];
        size_t total = 0;
        for (size_t n; (n = wire.LookAhead(window, sizeof window)) != 0;) {
          wire.Consume(n);
          for (size_t at = 0; at < n; at += sizeof out) {
            const size_t take = std::min(sizeof out, n - at);
            std::memcpy(out, window + at, take);
            total += take;
          }
        }
        benchmark::DoNotOptimize(total);
      },
      [&] {
        wire.Rewind();
        POPMessageStream stream(wire);
        size_t total = 0;
        for (size_t n; (n = stream.Read(out, sizeof out)) != 0;) total += n;
        benchmark::DoNotOptimize(total);
      });
}

void BM_SMTPWriteBesideAPlainWrite(benchmark::State& state) {
  const std::string body = MailText(1 << 20);
  MemoryWire wire(body);
  NoDisplay display;
  struct Ticket : SMTPTransferTicket {
    using SMTPTransferTicket::SMTPTransferTicket;
    void LogIn() override {}
  } ticket(display, "Provider", "mail.test", 25, "me@provider.test");
  struct Services : ConnectionServices {
    explicit Services(MailWire& w) : wire(w) {}
    MailWire& wire;
    void AcquireDataLink() override {}
    void ReleaseDataLink() override {}
    uint32_t MakeIPAddress(const std::string&) override { return 0x7F000001; }
    MailWire& Connect(uint32_t, uint16_t) override { return wire; }
    void Disconnect() override {}
    void AdjustDataLinkUseCount(int) override {}
  } services(wire);
  ticket.ConnectForTicket(services);
  constexpr size_t kChunk = 1024;  // the size of a formatter's writes
  bench::SideBySide(
      state, 1, 1.5,
      [&] {
        wire.Rewind();
        for (size_t at = 0; at < body.size(); at += kChunk) {
          wire.Write(reinterpret_cast<const uint8_t*>(body.data()) + at, std::min(kChunk, body.size() - at));
        }
        benchmark::DoNotOptimize(wire.written_);
      },
      [&] {
        wire.Rewind();
        for (size_t at = 0; at < body.size(); at += kChunk) {
          ticket.Write(reinterpret_cast<const uint8_t*>(body.data()) + at, std::min(kChunk, body.size() - at));
        }
        benchmark::DoNotOptimize(wire.written_);
      });
}

BENCHMARK(BM_POPMessageStreamBesideAPlainReader);
BENCHMARK(BM_SMTPWriteBesideAPlainWrite);

}  // namespace

TAVEL_BENCHMARK_MAIN();
