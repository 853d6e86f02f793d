#include "desktop/Wirefeed/Downloader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <string>
#include <sys/stat.h>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostFiles.h"
#include "desktop/Wirefeed/FastLoad.h"

namespace wirefeed {
namespace {

constexpr const char* kPrompt = "<ZUZ>";
constexpr uint32_t kBlockSize = 0x40000;      // one flash block
constexpr uint32_t kPoliteChunk = 0x4000;
constexpr uint32_t kStagingAddress = 0x100000;
constexpr uint32_t kLowestFlashTarget = 0xB3C40000;
constexpr size_t kWriteBlock = 2048;
constexpr int kLongWait = 90;
constexpr int kMoreWaits = 10;

void SleepSeconds(int seconds) { Host::SleepMilliseconds(static_cast<uint32_t>(seconds) * 1000u); }

}  // namespace

void Downloader::Fail(const char* message) {
  std::fprintf(stderr, message, kProgramName);
  line_.Close();
}

bool Downloader::Connect() {
  if (!line_.Open()) {
    std::fprintf(stderr, "### %s - could not open serial driver\n", kProgramName);
    return false;
  }
  if (!line_.Configure(true)) {
    Fail("### %s - serial handshake error (is your cable connected?)\n");
    return false;
  }
  line_.Write("\n\n\n");
  wasInMonitor_ = line_.SendCommandAndWait(6, kPrompt, nullptr, "\n");
  if (!wasInMonitor_) {
    if (options_.verbose)
      std::fprintf(stderr, "### %s - Since the remote device is not in monitor mode it is necessary to break\n",
                   kProgramName);
    line_.Break();
  }
  // "realbreak" goes out even when the first prompt came at once: a system
  // with the console break armed stops at the first character and would go
  // back to running by itself in the middle of the load unless the monitor
  // is claimed. The monitor answers it with the prompt in every state.
  if (!line_.SendCommandAndWait(6, kPrompt, nullptr, "realbreak\n") &&
      !line_.SendCommandAndWait(kLongWait, kPrompt, nullptr, "%s", "")) {
    Fail("### %s - unable to communicate with monitor (is your cable connected?)\n");
    return false;
  }
  if (options_.newSpeed && !ChangeSpeed()) return false;
  return CheckCard();
}

bool Downloader::ChangeSpeed() {
  if (options_.verbose) std::fprintf(stderr, "### %s - Switching speed on the device\n", kProgramName);
  std::string reply;
  line_.SendCommandAndWait(kLongWait, kPrompt, &reply, "setbaud tty0 %u\n", options_.newSpeed);
  auto at = reply.find("New speed");
  if (at == std::string::npos) {
    std::fprintf(stderr,
                 "### Didn't receive confirm of speed change from the device try again the connetion\n");
    line_.Close();
    return false;
  }
  std::string confirmed = "New speed " + std::to_string(options_.newSpeed);
  bool matches = reply.compare(at, confirmed.size(), confirmed) == 0;
  // The monitor pads short names with blanks; a further digit is another speed.
  size_t after = at + confirmed.size();
  if (matches && after < reply.size() && std::isdigit(static_cast<unsigned char>(reply[after]))) matches = false;
  if (!matches) {
    std::fprintf(stderr, "### Didn't receive correct speed from the remote device trying with default values\n");
    return true;
  }
  line_.Close();
  options_.baud = options_.newSpeed;
  if (!line_.Open() || !line_.Configure(true)) {
    std::fprintf(stderr, "### failed changing speed, try again the connetion\n");
    line_.Close();
    return false;
  }
  return true;
}

bool Downloader::CheckCard() {
  std::string reply;
  if (!line_.SendCommandAndWait(60, "usable", &reply, "cus %d\n", options_.cardSlot)) {
    Fail("### %s - unable to communicate with monitor (is your cable connected?)\n");
    return false;
  }
  if (reply.find(kPrompt) == std::string::npos) line_.SendCommandAndWait(3, ">", nullptr, "%s", "");
  if (reply.find(" usable") != std::string::npos)
    cardWasUsable_ = true;
  else
    line_.SendCommandAndWait(30, kPrompt, nullptr, "cpo %d -e\n", options_.cardSlot);
  return true;
}

// Reads again, sending nothing, until the reply holds `text`.
bool Downloader::WaitAgainFor(const char* text, std::string& reply) {
  for (int i = 0; i < kMoreWaits && reply.find(text) == std::string::npos; ++i)
    line_.SendCommandAndWait(kLongWait, kPrompt, &reply, "%s", "");
  return reply.find(text) != std::string::npos;
}

Outcome Downloader::LoadChunk(const uint8_t* data, uint32_t n, uint32_t address) {
  const uint32_t length = LoadLength(n, options_.zeroTerminator);
  line_.SendCommandAndWait(3, kPrompt, nullptr, "load -f\n");
  SleepSeconds(2);
  for (uint8_t byte : FastLoadHeader(address, length))
    if (!line_.Write(&byte, 1)) return Outcome::Failure;
  SleepSeconds(2);

  for (uint32_t sent = 0; sent < n;) {
    uint32_t piece = std::min<uint32_t>(kWriteBlock, n - sent);
    if (!line_.Write(data + sent, piece)) return Outcome::Failure;
    sent += piece;
  }
  const std::vector<uint8_t> padding(length - n, 0);
  if (!line_.Write(padding.data(), padding.size())) return Outcome::Failure;

  if (!line_.SendCommandAndWait(8, kPrompt, nullptr, "\n") &&
      !line_.SendCommandAndWait(kLongWait, kPrompt, nullptr, "%s", "")) {
    std::fprintf(stderr, "### %s - no completion response.\n", kProgramName);
    return Outcome::Failure;
  }
  if (options_.timingReport) std::fprintf(stderr, "# transfer completed, checking errors...\n");

  std::string reply;
  line_.SendCommandAndWait(static_cast<int>(length / 300 + 30), kPrompt, &reply, "cs 0x%08X 0x%X\n", address,
                           length);
  const std::array<uint16_t, 4> here = LaneSums(data, n);
  if (!WaitAgainFor("Checksum", reply)) {
    std::fprintf(stderr, "### Didn't receive checksum from device\n");
    return Outcome::Failure;
  }
  unsigned there[4] = {0, 0, 0, 0};
  int parsed = std::sscanf(reply.c_str() + std::min(reply.find("byte"), reply.size()),
                           "byte %*d = %x\nChecksum for byte %*d = %x\nChecksum for byte %*d = %x\n"
                           "Checksum for byte %*d = %x",
                           &there[0], &there[1], &there[2], &there[3]);
  if (options_.verbose) std::fprintf(stderr, "# sscanf processed %d arguments\n", parsed);
  if (parsed != 4) {
    // A reply cut short gives no sums to compare; it must not pass as a match.
    std::fprintf(stderr, "### Didn't receive checksum from device\n");
    return Outcome::Failure;
  }
  for (int lane = 0; lane < 4; ++lane) {
    if (options_.verbose) std::fprintf(stderr, "cksum[%d] Here = %04X, There = %04X\n", lane, here[lane], there[lane]);
    if (here[lane] == there[lane]) continue;
    std::fprintf(stderr, "### %s - checksum error at datum %d.\n", kProgramName, lane);
    for (int k = 0; k < 4; ++k)
      std::fprintf(stderr, "#cksumHere[%d] -> %04X\tcksumThere[%d] -> %04X\n", k, here[k], k, there[k]);
    return Outcome::Abort;
  }
  return Outcome::Success;
}

Outcome Downloader::TimedLoad(const uint8_t* data, uint32_t n, uint32_t address) {
  uint32_t start = Host::TickCount();
  if (options_.timingReport)
    std::fprintf(stderr, "# writing 0x%X bytes at 0x%08X, estimated time: %4.2f seconds\n", n, address,
                 TransferSeconds(n, options_.baud, options_.stopBits, options_.parity));
  Outcome outcome = LoadChunk(data, n, address);
  if (outcome == Outcome::Success && options_.timingReport)
    std::fprintf(stderr, "# actual time: %4.2f seconds\n", (Host::TickCount() - start) / 1000.0);
  return outcome;
}

Outcome Downloader::FlashChunk(const uint8_t* data, uint32_t size, uint32_t offset, uint32_t flashAddress) {
  if (options_.verbose) {
    std::fprintf(stderr, "### %s FlashRom Chunk: size %ld address 0x%08lx offset 0x%08lx \n", kProgramName,
                 static_cast<long>(size), static_cast<unsigned long>(flashAddress),
                 static_cast<unsigned long>(offset));
    std::fprintf(stderr, "### ---------------------------------------------------------------------------------\n");
  }
  std::string reply;
  if (!line_.SendCommandAndWait(8, kPrompt, &reply, "\r") && !WaitAgainFor(kPrompt, reply)) {
    std::fprintf(stderr, "### %s - monitor does not answer, is your cable connected ?\n", kProgramName);
    return Outcome::Failure;
  }
  // The monitor programs a whole block from the staging area: a short piece
  // is padded with erased flash, not left to whatever was staged before.
  std::vector<uint8_t> staged(data, data + size);
  staged.resize(kBlockSize, 0xFF);
  Outcome loaded = TimedLoad(staged.data(), kBlockSize, kStagingAddress);
  if (loaded != Outcome::Success) return loaded;

  line_.SendCommandAndWait(9, kPrompt, &reply, "pf 0x%x/0x%x 0x%08lx\r", kStagingAddress, kBlockSize / 4,
                           static_cast<unsigned long>(flashAddress));
  if (options_.flashDelaySeconds) Host::SleepMilliseconds(options_.flashDelaySeconds * 1000u);
  if (!WaitAgainFor("Programming", reply)) {
    std::fprintf(stderr, "### %s -flash rom programming error.\n", kProgramName);
    return Outcome::Failure;
  }
  // The monitor reports a failed programming after its "Programming" line;
  // wait for its prompt so a failure is not taken for success.
  std::string rest = reply.substr(reply.find("Programming"));
  for (int i = 0; i < kMoreWaits && rest.find(kPrompt) == std::string::npos; ++i) {
    std::string more;
    line_.SendCommandAndWait(kLongWait, kPrompt, &more, "%s", "");
    if (more.empty()) break;
    rest += more;
  }
  if (rest.find("Flash programming error") != std::string::npos) {
    std::fprintf(stderr, "### %s -flash rom programming error.\n", kProgramName);
    return Outcome::Failure;
  }
  return Outcome::Success;
}

Outcome Downloader::Download(const std::vector<uint8_t>& buffer) {
  const uint32_t length = static_cast<uint32_t>(buffer.size());
  const uint32_t base = *options_.base;
  const uint32_t pieceSize = options_.systemRom ? kBlockSize : kPoliteChunk;
  int blocksLeft = static_cast<int>((static_cast<uint64_t>(length) + kBlockSize - 1) / kBlockSize);
  const bool savedTiming = options_.timingReport;
  if (options_.systemRom && !options_.verbose) {
    options_.timingReport = false;
    std::fprintf(stderr, "# Downloading %s to 0x%08lx\n", options_.dataFile->c_str(), static_cast<unsigned long>(base));
    std::fprintf(stderr, "# Writing to device\n");
    std::fprintf(stderr, "# Blocks remaining: %d ", blocksLeft);
  }
  const bool quietProgress = !options_.timingReport && !options_.verbose;
  bool monitorFound = false;
  uint32_t monitorOffset = 0, monitorSize = 0;
  Outcome outcome = Outcome::Success;
  for (uint32_t offset = 0; offset < length && outcome == Outcome::Success; offset += pieceSize) {
    const uint32_t n = std::min(pieceSize, length - offset);
    const uint32_t address = base + offset;
    const uint8_t* piece = buffer.data() + offset;
    if (options_.systemRom) {
      if (quietProgress) std::fprintf(stderr, "\r# Blocks remaining: %d ", blocksLeft--);
      bool isMonitor = false;
      if (!monitorFound) {
        auto words = LeadingWords(piece, n);
        if (options_.verbose)
          std::fprintf(stderr, "### %s - Cheking for monitor 0x%08lx 0x%08lx 0x%08lx 0x%08lx:\n", kProgramName,
                       static_cast<unsigned long>(words[0]), static_cast<unsigned long>(words[1]),
                       static_cast<unsigned long>(words[2]), static_cast<unsigned long>(words[3]));
        isMonitor = CarriesMonitorSignature(words);
      }
      if (isMonitor) {
        monitorFound = true;
        monitorOffset = offset;
        monitorSize = n;
        if (options_.verbose)
          std::fprintf(stderr, "### %s - Monitor found at offset 0x%08lx:\n", kProgramName,
                       static_cast<unsigned long>(offset));
      } else if (address < kLowestFlashTarget) {
        std::fprintf(stderr, "### %s - 0x%08lx is an invalid address\n", kProgramName,
                     static_cast<unsigned long>(address));
        outcome = Outcome::Failure;
      } else {
        outcome = FlashChunk(piece, n, offset, address);
      }
    } else {
      outcome = TimedLoad(piece, n, address);
    }
    if (options_.verbose)
      std::fprintf(stderr, "### %s %ld bytes sent %ld bytes to send\n", kProgramName,
                   static_cast<long>(offset + n), static_cast<long>(length - offset - n));
  }
  // The monitor's own block goes last, and only onto an image that is
  // otherwise complete: a device whose other blocks failed keeps its monitor.
  if (monitorFound && outcome == Outcome::Success) {
    if (options_.verbose) std::fprintf(stderr, "### %s - Programming the monitor :\n", kProgramName);
    outcome = FlashChunk(buffer.data() + monitorOffset, monitorSize, monitorOffset, base + monitorOffset);
    if (quietProgress) std::fprintf(stderr, "\r# Done                            \n");
  }
  options_.timingReport = savedTiming;
  return outcome;
}

Outcome Downloader::Transfer(const std::vector<uint8_t>& buffer) {
  if (options_.systemRom || options_.politely) return Download(buffer);
  return TimedLoad(buffer.data(), static_cast<uint32_t>(buffer.size()), *options_.base);
}

void Downloader::Finish(bool succeeded) {
  if (succeeded && options_.reboot)
    line_.SendCommandAndWait(0, nullptr, nullptr, "g 13c00000\n");
  else if (!wasInMonitor_)
    line_.SendCommandAndWait(0, nullptr, nullptr, "cont\n");
  else if (!cardWasUsable_)
    line_.SendCommandAndWait(30, kPrompt, nullptr, "cpo %d -d\n", options_.cardSlot);
  line_.Close();
}

namespace {

// The file and erased flash (0xFF) behind it, as much as one flash block,
// which goes to the device with it. Answers false after printing why.
bool ReadDataFile(const std::string& name, std::vector<uint8_t>& buffer) {
  Host::Result<std::FILE*> opened = Host::OpenFile(name, "rb");
  if (!opened) {
    std::fprintf(stderr, "### %s - could not open data file\n", kProgramName);
    return false;
  }
  std::FILE* file = opened.value();
  struct stat st {};
  bool known = ::fstat(fileno(file), &st) == 0 && st.st_size >= 0;
  uint64_t size = known ? static_cast<uint64_t>(st.st_size) : 0;
  // The frame counts bytes in 32 bits.
  if (!known || size > 0xFFFFFFFFull - 2 * kBlockSize) {
    std::fprintf(stderr, "### %s - could not read data file, not enough memory\n", kProgramName);
    std::fclose(file);
    return false;
  }
  try {
    buffer.assign(size + kBlockSize, 0xFF);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "### %s - could not read data file, not enough memory\n", kProgramName);
    std::fclose(file);
    return false;
  }
  size_t got = size ? std::fread(buffer.data(), 1, size, file) : 0;
  bool failed = got != size || std::ferror(file);
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "### %s - could not read data file, file corrupted after bytes\n", kProgramName);
    return false;
  }
  return true;
}

}  // namespace

int RunWirefeed(int argc, char** argv) {
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  WirefeedOptions options;
  std::string error;
  if (!ParseCommandLine(args, options, error)) {
    std::fputs(error.c_str(), stderr);
    std::fputs(UsageText(argc > 0 ? argv[0] : "Wirefeed").c_str(), stderr);
    return 1;
  }
  std::vector<uint8_t> buffer;
  if (!ReadDataFile(*options.dataFile, buffer)) return 1;
  if (options.reportTimeOnly) {
    std::fprintf(stderr, "%4.2f\n", TransferSeconds(buffer.size(), options.baud, options.stopBits, options.parity));
    return 1;
  }
  Downloader downloader(options);
  if (!downloader.Connect()) return 1;
  Outcome outcome = downloader.Transfer(buffer);
  if (outcome == Outcome::Abort) return 1;
  downloader.Finish(outcome == Outcome::Success);
  return outcome == Outcome::Success ? 0 : 1;
}

}  // namespace wirefeed
