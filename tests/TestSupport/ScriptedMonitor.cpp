/*
 * Plays a boot monitor on the master side of the line from one thread: Run polls, Take stamps and
 * stores the bytes, and Feed treats each one by the current mode. Running waits for a break,
 * Command gathers and echoes a line for Execute, and FastLoad stores a binary frame in sparse
 * memory, which cs sums and pf copies to the flash record. Departures are noted with Violation and
 * the dialogue goes on. The thread writes its results without taking a lock here, so they are to
 * be read after Stop has joined it.
 */
#include "TestSupport/ScriptedMonitor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr uint32_t kPageSize = 0x10000;
constexpr long long kAutoReturnMs = 2000;   // the monitor's window for "realbreak"
constexpr long long kRequiredWaitMs = 1950;  // the downloader's 2 s waits, less scheduling slack

// The monitor's speed names, padded to five characters.
const char* const kSpeedNames[] = {"115200", "57600", "38400", "19200", "9600 ", "4800 ",
                                   "2400 ",  "1200 ",  "600  ",  "300  ",  "110  "};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A number as the monitor reads it: "0x" hexadecimal, otherwise its default
// radix 16. Answers false unless the whole word is the number.
bool MonitorNumber(const std::string& word, uint32_t& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  // Base 16 accepts a leading 0x or none, so 40 and 0x40 both give 64; the range check below
  // matters where long has 64 bits.
  unsigned long v = std::strtoul(word.c_str(), &end, 16);
  if (*end != '\0' || v > 0xFFFFFFFFul) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

bool Decimal(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

bool Plain(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t'; }

std::string Format(const char* format, unsigned a, unsigned b) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

ScriptedMonitor::ScriptedMonitor(PseudoTerminal& line, ScriptedMonitorOptions options)
    : line_(line), options_(std::move(options)) {
  // Read from options_, since the parameter has been moved from.
  speed_ = options_.lineSpeed;
  mode_ = options_.start == ScriptedMonitorOptions::Start::Monitor ? Mode::Command : Mode::Running;
  consoleBreakArmed_ = options_.start == ScriptedMonitorOptions::Start::RunningWithConsoleBreak;
  ending_ = mode_ == Mode::Running ? DeviceEnd::Running : DeviceEnd::Monitor;
}

ScriptedMonitor::~ScriptedMonitor() { Stop(); }

void ScriptedMonitor::Start() {
  start_ = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { Run(); });
}

void ScriptedMonitor::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

long long ScriptedMonitor::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

long long ScriptedMonitor::ArrivalMs(size_t offset) const {
  // Each entry is the offset of a read's first byte and its time, so the last entry at or before
  // the offset applies: with (0, 5) and (10, 8), offset 9 gives 5 and offset 12 gives 8. With
  // nothing received the answer is -1.
  auto after = std::upper_bound(arrivals_.begin(), arrivals_.end(), offset,
                                [](size_t o, const std::pair<size_t, long long>& a) { return o < a.first; });
  return after == arrivals_.begin() ? -1 : std::prev(after)->second;
}

// Takes what the line holds, waiting at most `ms` for the first byte.
bool ScriptedMonitor::Take(int ms) {
  pollfd watch{line_.Master(), POLLIN, 0};
  if (::poll(&watch, 1, ms) <= 0 || !(watch.revents & POLLIN)) return false;
  unsigned char buffer[4096];
  ssize_t got = ::read(line_.Master(), buffer, sizeof buffer);
  if (got <= 0) return false;
  long long now = Now();
  // Must come before the append: the old size is the offset of this read's first byte.
  arrivals_.emplace_back(received_.size(), now);
  received_.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
  for (ssize_t i = 0; i < got; ++i) Feed(buffer[i], now);
  return true;
}

void ScriptedMonitor::Run() {
  while (!stop_) {
    Take(10);
    // The mode is tested because cont and g leave the deadline set; without the test, a system the
    // program resumed would be counted as resuming by itself.
    if (autoReturnAt_ && Now() >= *autoReturnAt_ && mode_ != Mode::Running) {
      // Nobody claimed the monitor: back to the interrupted system.
      autoReturnAt_.reset();
      mode_ = Mode::Running;
      ending_ = DeviceEnd::Running;
      resumedByItself_ = true;
    }
  }
  // The last bytes a program wrote just before it ended.
  while (Take(50)) {
  }
}

void ScriptedMonitor::Out(const std::string& text) {
  std::string translated;
  for (char c : text) {
    // The line is raw and adds no carriage return, so each line feed goes out as CR LF.
    if (c == '\n') translated += '\r';
    translated += c;
  }
  line_.Send(translated);
}

// The byte that causes the break is used up by it. realbreak must come within 2000 ms or Run
// resumes the system; until then Feed drops bytes outside plain text.
void ScriptedMonitor::EnterByBreak(long long now) {
  mode_ = Mode::Command;
  ending_ = DeviceEnd::Monitor;
  input_.clear();
  Out("\nEXCEPTION: Break Interrupt\n0xbfc01234: 00000000  nop\n\n");
  Prompt();
  autoReturnAt_ = now + kAutoReturnMs;
}

void ScriptedMonitor::Feed(unsigned char byte, long long now) {
  switch (mode_) {
    case Mode::Running:
      // A zero byte counts as a break; with the console break armed any byte does.
      if (byte == 0x00 || consoleBreakArmed_) EnterByBreak(now);
      return;
    case Mode::FastLoad:
      FeedFastLoad(byte, now);
      return;
    case Mode::Command:
      break;
  }
  if (autoReturnAt_ && !Plain(byte)) return;  // the console's filter while a return is pending
  // CR LF gives the line and then an empty one, which only brings another prompt.
  if (byte == '\r' || byte == '\n') {
    Out("\n");
    std::string line = input_;
    input_.clear();
    Execute(line, now);
  } else if (byte >= 0x20 && byte < 0x7F && input_.size() < 125) {
    // Past 125 characters, input is neither kept nor echoed.
    input_ += static_cast<char>(byte);
    line_.Send(std::string(1, static_cast<char>(byte)));
  }
}

// Takes one frame: S, four address bytes, four count bytes, then the data. now is the time of the
// read, so a header and data that come in one read are 0 ms apart and count as too early.
void ScriptedMonitor::FeedFastLoad(unsigned char byte, long long now) {
  if (autoReturnAt_ && !Plain(byte)) return;  // lost before the raw mode applies
  switch (loadPhase_) {
    case LoadPhase::Start:
      if (byte != 'S') return;
      if (now - loadCommandAt_ < kRequiredWaitMs)
        Violation("fast-load frame " + std::to_string(now - loadCommandAt_) + " ms after load -f");
      header_.clear();
      loadPhase_ = LoadPhase::Header;
      return;
    case LoadPhase::Header:
      header_.push_back(byte);
      if (header_.size() < 8) return;
      // Big-endian, with the low two address bits dropped: 80 01 00 03 gives 0x80010000.
      loadAddress_ = (static_cast<uint32_t>(header_[0]) << 24 | header_[1] << 16 | header_[2] << 8 | header_[3]) & ~3u;
      loadCount_ = static_cast<uint32_t>(header_[4]) << 24 | header_[5] << 16 | header_[6] << 8 | header_[7];
      loaded_ = 0;
      headerDoneAt_ = now;
      loadPhase_ = LoadPhase::Data;
      // A frame without data is done at once, since no data byte will come to end it.
      if (loadCount_ == 0) break;
      return;
    case LoadPhase::Data:
      if (loaded_ == 0 && now - headerDoneAt_ < kRequiredWaitMs)
        Violation("fast-load data " + std::to_string(now - headerDoneAt_) + " ms after the frame header");
      StoreByte(loadAddress_ + loaded_, byte);
      if (++loaded_ < loadCount_) return;
      break;
  }
  Out(Format("Done: %u records, initial pc: 0x%x\n", loadCount_, loadAddress_));
  mode_ = Mode::Command;
  Prompt();
}

void ScriptedMonitor::StoreByte(uint32_t address, uint8_t value) {
  // Memory exists in 64 KiB pages made on the first write; bytes never written read as zero.
  auto& page = pages_[address / kPageSize];
  if (page.empty()) page.assign(kPageSize, 0);
  page[address % kPageSize] = value;
}

uint8_t ScriptedMonitor::MemoryByte(uint32_t address) const {
  auto page = pages_.find(address / kPageSize);
  return page == pages_.end() ? 0 : page->second[address % kPageSize];
}

void ScriptedMonitor::Execute(const std::string& line, long long now) {
  std::vector<std::string> words = Words(line);
  if (words.empty()) {
    Prompt();
    return;
  }
  commands_.push_back(line);
  // Compares the speed the program set on the line with the monitor's before the command runs, so
  // setbaud itself is judged at the old speed.
  if (line_.LineSpeed() != speed_)
    Violation("\"" + line + "\" typed at " + std::to_string(line_.LineSpeed()) + " baud, the monitor is at " +
              std::to_string(speed_));
  // The pause blocks the reading thread, so bytes sent meanwhile are stamped when they are read
  // after it.
  if (words[0] == options_.pausedCommand && options_.pauseMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.pauseMs));

  const std::string& name = words[0];
  if (name == "realbreak" || name == "rlbrk") {
    autoReturnAt_.reset();
  } else if (name == "setbaud" || name == "sb") {
    SetBaud(words);
  } else if (name == "cus") {
    CardUsable(words);
  } else if (name == "cpo") {
    CardPower(words);
  } else if ((name == "load" || name == "l") && words.size() == 2 && words[1] == "-f") {
    mode_ = Mode::FastLoad;
    loadPhase_ = LoadPhase::Start;
    loadCommandAt_ = now;
    return;  // the prompt follows the frame
  } else if (name == "cs" || name == "checksum") {
    Checksum(words);
  } else if (name == "pf") {
    ProgramFlash(words);
  } else if ((name == "cont" || name == "c") && words.size() == 1) {
    mode_ = Mode::Running;
    ending_ = DeviceEnd::Running;
    return;
  } else if (name == "g" && words.size() == 2) {
    mode_ = Mode::Running;
    // Only this spelling of the address counts as a reboot; any other word is noted as a
    // violation.
    ending_ = words[1] == "13c00000" ? DeviceEnd::Rebooting : DeviceEnd::Running;
    if (ending_ != DeviceEnd::Rebooting) Violation("started at " + words[1]);
    return;
  } else {
    Out(name + ": Command not found.\n");
    Violation("unexpected command \"" + line + "\"");
  }
  Prompt();
}

void ScriptedMonitor::SetBaud(const std::vector<std::string>& words) {
  if (words.size() != 3 || words[1] != "tty0") {
    Violation("setbaud with other than tty0 and a speed");
    return;
  }
  // A scripted reply leaves speed_ as it was, so a program that changes speed after it fails the
  // speed check in Execute.
  if (options_.setbaudReply) {
    Out(*options_.setbaudReply);
    return;
  }
  for (const char* name : kSpeedNames) {
    if (Trimmed(name) != words[2]) continue;
    // The reply carries the padded name, 9600 with a space after it, while matching and conversion
    // use the trimmed one.
    Out(std::string("New speed ") + name + "\n");
    speed_ = static_cast<uint32_t>(std::stoul(Trimmed(name)));
    return;
  }
  Out(words[2] + " is an invalid speed. Avaliable speeds are:\n");
  for (unsigned i = 0; i < std::size(kSpeedNames); ++i) Out(std::to_string(i) + "] " + kSpeedNames[i] + "\n");
  Violation("setbaud to an invalid speed " + words[2]);
}

void ScriptedMonitor::CardUsable(const std::vector<std::string>& words) {
  int slot = 0;
  if (words.size() != 2 || !Decimal(words[1], slot) || (slot != 1 && slot != 2)) {
    Violation("cus needs the slot 1 or 2");
    return;
  }
  Out("Card #" + words[1] + ": ");
  // The option makes both slots usable; otherwise a slot is usable only while cpo has it switched
  // on.
  bool usable = options_.cardUsable || cardPower_[slot];
  Out(usable ? "usable\n" : "unusable\n");
}

void ScriptedMonitor::CardPower(const std::vector<std::string>& words) {
  int slot = 0;
  if (words.size() < 2 || words.size() > 3 || !Decimal(words[1], slot) || (slot != 1 && slot != 2) ||
      (words.size() == 3 && words[2] != "-e" && words[2] != "-d")) {
    Violation("malformed cpo");
    return;
  }
  // Without a flag cpo switches the card on, as with -e.
  cardPower_[slot] = words.size() == 2 || words[2] == "-e";
}

void ScriptedMonitor::Checksum(const std::vector<std::string>& words) {
  uint32_t start = 0xBFC00000, count = 0x20000;
  if (words.size() == 3) {
    if (!MonitorNumber(words[1], start) || !MonitorNumber(words[2], count)) {
      Violation("malformed cs");
      return;
    }
  } else if (words.size() != 1) {
    Out("checksum:\tchecksum|cs [startaddr byte_count]\n");
    Violation("malformed cs");
    return;
  }
  uint32_t sums[4] = {0, 0, 0, 0};
  // Each lane sums every fourth byte. The 64-bit address lets a range reach the top of memory:
  // 0xFFFFFFF0 plus 0x10 is 0x100000000, which 32 bits would turn into 0 and end the loop at once.
  for (uint64_t a = start; a < static_cast<uint64_t>(start) + count; a += 4)
    for (uint32_t k = 0; k < 4; ++k) sums[k] += MemoryByte(static_cast<uint32_t>(a + k));
  for (unsigned k = 0; k < 4; ++k) {
    unsigned sum = sums[k] & 0xFFFF;
    // The chosen lane is reported one too high, with 0xFFFF wrapping to 0.
    if (static_cast<int>(k) == options_.wrongChecksumLane) sum = (sum + 1) & 0xFFFF;
    Out(Format("Checksum for byte %d = %04x\n", k, sum));
    // Pauses halfway through the reply, with two of the four lines sent.
    if (k == 1 && options_.checksumPauseMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(options_.checksumPauseMs));
  }
}

void ScriptedMonitor::ProgramFlash(const std::vector<std::string>& words) {
  // pf [-w] SOURCE/COUNT DESTINATION, the count in words
  size_t at = words.size() == 4 && words[1] == "-w" ? 2 : 1;
  uint32_t source = 0, count = 0, destination = 0;
  // Looks for the slash only when the word count fits, so words[at] and words[at + 1] exist
  // whenever the numbers are parsed.
  auto slash = words.size() == at + 2 ? words[at].find('/') : std::string::npos;
  if (slash == std::string::npos || !MonitorNumber(words[at].substr(0, slash), source) ||
      !MonitorNumber(words[at].substr(slash + 1), count) || !MonitorNumber(words[at + 1], destination)) {
    Violation("malformed pf");
    return;
  }
  FlashWrite write{destination, {}};
  // The count is read as hexadecimal words: 80000000/40 copies 0x100 bytes.
  for (uint32_t i = 0; i < count * 4; ++i) write.bytes.push_back(MemoryByte(source + i));
  Out(Format("Programming flash: 0x%X bytes starting at 0x%X\n", count * 4, destination));
  // A failed write is announced but not added to flashed_.
  if (options_.flashFails) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Out("=== Flash programming error!\n");
    return;
  }
  flashed_.push_back(std::move(write));
}

}  // namespace testsupport
