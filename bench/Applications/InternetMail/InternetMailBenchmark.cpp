// A megabyte of mail (lines of 20 to 90 characters, one in sixteen starting
// with a dot) read through the booted image's POPMessageStream over a line
// reader beside the same bytes read through the line reader alone (goal:
// ratio below 2); through the host-side stream beside a plain read of its
// 240-byte windows (no goal: the floor the scanning costs against a copy);
// and written through the SMTP ticket's Write beside a plain Write of the
// same chunks (goal: below 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Applications/InternetMail/POPMessageStream.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamReader.h"
#include "Environments/Windows/BootedImage.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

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

// The body as a server sends it: dot-stuffed, with the terminating line.
std::string StuffedResponse(const std::string& body) {
  std::string stuffed;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '.' && (i == 0 || body[i - 1] == '\n')) stuffed += '.';
    stuffed += body[i];
  }
  return stuffed + ".\r\n";
}

// Reads the reader to its end in 512-byte pieces: the bytes read.
size_t ReadAll(RAMReference reader) {
  uint8_t out[512];
  size_t total = 0;
  for (uint32_t n; (n = uint32_t(ObjectMethod(reader.Value(), kGetBytesOperation,
                                              Arguments(HostWord(out), uint32_t(sizeof out))))) != 0;)
    total += n;
  return total;
}

constexpr size_t kImageResponseBytes = 1 << 20;

void BM_ImagePOPMessageStreamBesideAStreamReader(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  const std::string stuffed = StuffedResponse(MailText(kImageResponseBytes));
  const RAMReference memory = Object_NewTransient(kMemoryStreamClass, 0);
  MemoryStream_Open(memory, 0, true);
  MemoryStream_Write(memory, reinterpret_cast<const uint8_t*>(stuffed.data()), uint32_t(stuffed.size()));
  // The readers are made once and opened again over the rewound bytes
  // before each side: opening keeps a reader's buffer, so the rounds
  // allocate nothing.
  const RAMReference lineReader = Object_NewTransient(kStreamReaderClass, 0);
  Reader_OpenReader(lineReader);
  ObjectMethod(lineReader.Value(), kStreamSetTargetOperation, Arguments(memory.Value()));
  const RAMReference stream = Object_NewTransient(kPOPMessageStreamClass, 0);
  Reader_OpenReader(stream);
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(lineReader.Value()));
  const auto setUp = [&] {
    MemoryStream_Open(memory, 0, false);
    Reader_OpenReader(lineReader);
    Reader_OpenReader(stream);
    WriteWordField(stream, pop_message_stream_fields::kScannerState, internet_mail::kPOPLineStart);
  };
  bench::SideBySideWithSetUp(
      state, 1, 2, setUp, [&] { benchmark::DoNotOptimize(ReadAll(lineReader)); },
      [&] { benchmark::DoNotOptimize(ReadAll(stream)); });
  Object_Destroy(stream);
  Object_Destroy(lineReader);
  Object_Destroy(memory);
}

void BM_POPMessageStreamBesideAPlainReader(benchmark::State& state) {
  const std::string stuffed = StuffedResponse(MailText(1 << 20));
  MemoryWire wire(stuffed);
  uint8_t out[512];
  bench::SideBySide(
      state, 1, 0,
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

BENCHMARK(BM_ImagePOPMessageStreamBesideAStreamReader);
BENCHMARK(BM_POPMessageStreamBesideAPlainReader);
BENCHMARK(BM_SMTPWriteBesideAPlainWrite);

}  // namespace

TAVEL_BENCHMARK_MAIN();
