/*
 * Plays the handheld's side of the link on two threads: the test's thread sends, and a reading
 * thread feeds the desktop's bytes to reader_ and answers what needs an answer. writeMutex_ guards
 * writer_ and the line's output, mutex_ guards reader_ and the received bytes, and no code here
 * holds both at once. Each byte fed signals changed_, on which WaitForRecords and HangUp wait.
 * Connect resets both codecs and must succeed before Ping and Abrt are answered.
 */
#include "TestSupport/ScriptedHandheld.h"

#include <poll.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr uint32_t kConnectPayload = 1028;
constexpr size_t kOwnerLimit = 255;
constexpr size_t kBoxNameUnits = 256;
constexpr int kFirstAnswerMs = 10000;
constexpr int kSecondAnswerMs = 20000;

}  // namespace

ScriptedHandheld::ScriptedHandheld(PseudoTerminal& line) : line_(line) {}

ScriptedHandheld::~ScriptedHandheld() { Stop(); }

long long ScriptedHandheld::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void ScriptedHandheld::Start() {
  start_ = std::chrono::steady_clock::now();
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void ScriptedHandheld::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void ScriptedHandheld::CloseLine() {
  {
    // Waits for a send in progress, so the descriptor is not closed in the middle of it.
    std::lock_guard guard(writeMutex_);
    line_.HangUp();
  }
  {
    // Set under mutex_, or HangUp could test the flag, miss the notification and sleep on.
    std::lock_guard guard(mutex_);
    hungUp_ = true;
  }
  changed_.notify_all();
}

void ScriptedHandheld::HangUp() {
  // With no reading thread the line can be closed from here; otherwise that thread sees the flag
  // between its polls of 50 ms.
  if (!thread_.joinable()) {
    CloseLine();
    return;
  }
  hangUpNow_ = true;
  std::unique_lock guard(mutex_);
  changed_.wait(guard, [&] { return hungUp_.load(); });
}

void ScriptedHandheld::HangUpDuringPackageStream(size_t bytes) {
  std::lock_guard guard(mutex_);
  hangUpAt_ = bytes;
}

void ScriptedHandheld::Run() {
  while (!stop_) {
    if (hangUpNow_) {
      CloseLine();
      return;
    }
    pollfd watch{line_.Master(), POLLIN, 0};
    if (::poll(&watch, 1, 50) <= 0) continue;
    unsigned char buffer[4096];
    ssize_t got = ::read(line_.Master(), buffer, sizeof buffer);
    if (got <= 0) continue;
    // Fed one at a time, so that a ping or hang-up set for a byte of the package stream takes
    // effect at that byte, not at the end of the read buffer.
    for (ssize_t i = 0; i < got; ++i) {
      size_t before;
      bool ping = false;
      bool hangUp = false;
      {
        std::lock_guard guard(mutex_);
        before = reader_.Records().size();
        received_ += static_cast<char>(buffer[i]);
        reader_.Feed(buffer[i], Now());
        if (pingAt_ && reader_.PackageBytes() >= *pingAt_) {
          pingAt_.reset();
          ping = true;
        }
        hangUp = hangUpAt_ && reader_.PackageBytes() >= *hangUpAt_;
      }
      changed_.notify_all();
      if (hangUp) {
        CloseLine();
        return;
      }
      React(before);
      if (ping) Ping();
    }
  }
}

// What a device answers by itself.
void ScriptedHandheld::React(size_t recordsBefore) {
  std::vector<std::string> codes;
  {
    // Codes are copied out so that mutex_ is free while the answers are written.
    std::lock_guard guard(mutex_);
    const auto& records = reader_.Records();
    for (size_t i = recordsBefore; i < records.size(); ++i) codes.push_back(records[i].code);
  }
  for (const std::string& code : codes) {
    if (code == "Ping" && connected_) SendCommand("Pong");
    // exchange lets one GBye answer a connection's Abrt; a second Abrt finds connected_ false.
    if (code == "Abrt" && connected_.exchange(false)) SendCommand("GBye");
    if (code == "GBye") connected_ = false;
  }
}

void ScriptedHandheld::Send(const std::string& bytes) {
  if (!bytes.empty()) line_.Send(bytes);
}

bool ScriptedHandheld::Connect(uint32_t linkVersion, const std::u16string& owner) {
  size_t answers;
  {
    std::lock_guard guard(mutex_);
    reader_.Reset();
    answers = 0;
    // Counts any Cntd already there, so the waits below ask for new ones.
    for (const auto& record : reader_.Records()) answers += record.code == "Cntd";
  }
  {
    std::lock_guard guard(writeMutex_);
    writer_ = {};
  }
  linkVersion_ = linkVersion;
  SendRaw("QvRt");
  const std::u16string name = owner.substr(0, kOwnerLimit);
  // Version, name length, name, then zeros up to 1028 bytes; an owner of 300 units is cut to 255,
  // and the length says 255.
  std::string payload = wire::BigEndian32(linkVersion) + wire::BigEndian16(static_cast<uint16_t>(name.size())) +
                        wire::Units16(name);
  payload.resize(kConnectPayload, '\0');
  SendCommand("Cnct", payload);
  // Two Cntd records are needed: 10 s for the first, then up to 20 s more for the second, which is
  // not awaited if the first fails.
  connected_ = WaitForRecords("Cntd", answers + 1, kFirstAnswerMs) &&
               WaitForRecords("Cntd", answers + 2, kSecondAnswerMs);
  return connected_;
}

// The name field is 256 units whatever nameLength says, so a test can send a count that does not
// match it.
void ScriptedHandheld::WriteBoxHeader(uint32_t nameLength, const std::u16string& name) {
  std::u16string units = name.substr(0, kBoxNameUnits);
  units.resize(kBoxNameUnits, u'\0');
  Write("OPkg" + wire::BigEndian32(linkVersion_) + wire::BigEndian32(0) + wire::BigEndian32(nameLength) +
        wire::Units16(units));
}

void ScriptedHandheld::SendBox(const std::u16string& name, const std::string& data) {
  WriteBoxHeader(static_cast<uint32_t>(std::min(name.size(), kBoxNameUnits)), name);
  Write(data);
  WriteMark(wire::kEndOfData);
}

void ScriptedHandheld::AbortBox(const std::u16string& name, const std::string& data) {
  WriteBoxHeader(static_cast<uint32_t>(std::min(name.size(), kBoxNameUnits)), name);
  Write(data);
  WriteMark(wire::kAbort);
}

void ScriptedHandheld::SendGoodbye() {
  // Cleared first, so an Abrt that arrives meanwhile does not draw a second GBye.
  connected_ = false;
  SendCommand("GBye");
}

void ScriptedHandheld::SendRaw(const std::string& bytes) {
  std::lock_guard guard(writeMutex_);
  Send(bytes);
}

void ScriptedHandheld::SendFrame(const std::string& wireBytes, std::optional<uint16_t> count,
                                 std::optional<uint32_t> crc) {
  // Goes past writer_, so data still held there from Write is not sent ahead of this frame.
  std::lock_guard guard(writeMutex_);
  Send(wire::Frame(wireBytes, count, crc));
}

void ScriptedHandheld::Write(const std::string& data) {
  std::lock_guard guard(writeMutex_);
  Send(writer_.Write(data));
}

void ScriptedHandheld::WriteMark(uint8_t mark) {
  std::lock_guard guard(writeMutex_);
  Send(writer_.Mark(mark));
}

void ScriptedHandheld::Flush() {
  std::lock_guard guard(writeMutex_);
  Send(writer_.Flush());
}

void ScriptedHandheld::SendCommand(const std::string& code, const std::string& payload) {
  std::lock_guard guard(writeMutex_);
  Send(writer_.WriteAll(wire::Record(code, payload)));
}

void ScriptedHandheld::PingDuringPackageStream(size_t bytes) {
  std::lock_guard guard(mutex_);
  pingAt_ = bytes;
}

std::vector<wire::ReceivedFrame> ScriptedHandheld::Frames() const {
  std::lock_guard guard(mutex_);
  return reader_.Frames();
}

std::string ScriptedHandheld::Stream() const {
  std::lock_guard guard(mutex_);
  return reader_.Stream();
}

std::vector<wire::ReceivedRecord> ScriptedHandheld::Records() const {
  std::lock_guard guard(mutex_);
  return reader_.Records();
}

std::vector<std::string> ScriptedHandheld::Violations() const {
  std::lock_guard guard(mutex_);
  return reader_.Violations();
}

std::string ScriptedHandheld::Received() const {
  std::lock_guard guard(mutex_);
  return received_;
}

bool ScriptedHandheld::WaitForRecords(const std::string& code, size_t count, int ms) const {
  std::unique_lock guard(mutex_);
  return changed_.wait_for(guard, std::chrono::milliseconds(ms), [&] {
    size_t seen = 0;
    // Unfinished records do not count; the condition is tested again after each byte and once more
    // at the timeout.
    for (const auto& record : reader_.Records()) seen += record.code == code && record.complete;
    return seen >= count;
  });
}

}  // namespace testsupport
