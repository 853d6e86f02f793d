#include "desktop/Dockhand/SerialLinkStream.h"

#include <cstdio>

#include "Platform/Host/HostClock.h"

namespace dockhand {
namespace {

constexpr uint32_t kDrainMilliseconds = 2000;

// Block time-outs from a patience in seconds; a negative patience has no
// limit (0 in every field), as has 0, which block transfers never use.
uint32_t PatienceMilliseconds(int32_t seconds) {
  return seconds > 0 ? static_cast<uint32_t>(seconds) * 1000u : 0;
}

}  // namespace

SerialLinkStream::~SerialLinkStream() {
  if (port_.IsOpen()) ClosePort();
}

void SerialLinkStream::OpenPort(const std::string& name) {
  ResetFrameBuffer(&InputFrame());
  ResetFrameBuffer(&OutputFrame());
  if (!port_.Open(name)) {
    error_ = kPortError;
    ReportLinkError(5);
    return;
  }
  error_ = kNoError;
  lineLost_ = false;
  name_ = name.substr(0, 5);
}

void SerialLinkStream::FailConfiguration() {
  ReportLinkError(6);
  ClosePort();
  error_ = kPortError;
}

void SerialLinkStream::ConfigurePort(uint32_t baud, char parity, int dataBits, int stopTenths) {
  if (!port_.IsOpen() || baud == 0) {
    FailConfiguration();
    return;
  }
  char mode[64];
  std::snprintf(mode, sizeof mode, "%s: baud=%u parity=%c data=%d stop=%d to=off", name_.c_str(), baud, parity,
                dataBits, stopTenths / 10);
  modeText_ = mode;
  // A fresh base: the line gets no flow control of any kind.
  Host::Result<Host::SerialLineSettings> settings = Host::ParseSerialMode(modeText_, Host::SerialLineSettings{});
  if (!settings || !port_.Configure(settings.value())) {
    FailConfiguration();
    return;
  }
  line_ = settings.value();
  characterTime_ = static_cast<uint32_t>(((dataBits + 1) * 10 + stopTenths) * 100) / baud + 1;
  port_.SetTimeouts(CharacterTimeouts());
}

// A lost line has nobody to wait for.
void SerialLinkStream::Drain() {
  if (port_.IsOpen() && !lineLost_) Host::SleepMilliseconds(kDrainMilliseconds);
}

void SerialLinkStream::ClosePort() {
  if (!port_.IsOpen()) return;
  Drain();
  port_.Close();
}

Host::SerialTimeouts SerialLinkStream::CharacterTimeouts() const {
  const uint32_t t = characterTime_;
  return {t, t, t, t, t};
}

// The one transfer of every raw operation, `move` doing it on the port: a
// short transfer is a time-out (`failure`, read or write failed); a failure
// of the port itself also loses the line, after which nothing is tried on it
// until it is opened again.
template <typename Move>
void SerialLinkStream::Transfer(StreamError failure, const void* bytes, size_t count,
                                const Host::SerialTimeouts& timeouts, Move move) {
  port_.SetTimeouts(timeouts);
  if (!bytes) {
    error_ = failure;
    return;
  }
  ClearError();
  if (error_ != kNoError) return;
  if (!port_.IsOpen()) {
    error_ = kPortError;
    return;
  }
  if (lineLost_) {
    error_ = failure;
    return;
  }
  const Host::SerialTransfer done = move();
  if (done.error != 0) lineLost_ = true;
  if (done.error != 0 || done.count < count) error_ = failure;
}

// Single bytes wait about one character time; blocks wait as long as the
// patience allows (a negative one without limit).
uint8_t SerialLinkStream::ReadRawByte() {
  uint8_t byte = 0;
  Transfer(kReadFailed, &byte, 1, CharacterTimeouts(), [&] { return port_.Read(&byte, 1); });
  return error_ == kNoError ? byte : 0;
}

void SerialLinkStream::WriteRawByte(uint8_t byte) {
  Transfer(kWriteFailed, &byte, 1, CharacterTimeouts(), [&] { return port_.Write(&byte, 1); });
}

void SerialLinkStream::ReadBlock(void* buffer, size_t count) {
  if (count == 0) return;
  Host::SerialTimeouts timeouts = port_.Timeouts();
  const uint32_t ms = PatienceMilliseconds(ReadPatience());
  timeouts.readInterval = timeouts.readTotalMultiplier = timeouts.readTotalConstant = ms;
  Transfer(kReadFailed, buffer, count, timeouts, [&] { return port_.Read(buffer, count); });
}

void SerialLinkStream::WriteBlock(const void* data, size_t count) {
  if (count == 0) return;
  Host::SerialTimeouts timeouts = port_.Timeouts();
  const uint32_t ms = PatienceMilliseconds(WritePatience());
  timeouts.writeTotalMultiplier = timeouts.writeTotalConstant = ms;
  Transfer(kWriteFailed, data, count, timeouts, [&] { return port_.Write(data, count); });
}

}  // namespace dockhand
