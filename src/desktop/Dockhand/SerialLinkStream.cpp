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
  auto settings = Host::ParseSerialMode(modeText_, Host::SerialLineSettings{});
  if (!settings || !port_.Configure(*settings)) {
    FailConfiguration();
    return;
  }
  line_ = *settings;
  characterTime_ = static_cast<uint32_t>(((dataBits + 1) * 10 + stopTenths) * 100) / baud + 1;
  ApplyCharacterTimeouts();
}

void SerialLinkStream::ApplyCharacterTimeouts() {
  const uint32_t t = characterTime_;
  port_.SetTimeouts({t, t, t, t, t});
}

void SerialLinkStream::Drain() {
  if (port_.IsOpen()) Host::SleepMilliseconds(kDrainMilliseconds);
}

void SerialLinkStream::ClosePort() {
  if (!port_.IsOpen()) return;
  Drain();
  port_.Close();
}

uint8_t SerialLinkStream::ReadRawByte() {
  ClearError();
  if (error_ != kNoError) return 0;
  if (!port_.IsOpen()) {
    error_ = kPortError;
    return 0;
  }
  ApplyCharacterTimeouts();
  uint8_t byte = 0;
  Host::SerialTransfer got = port_.Read(&byte, 1);
  if (got.error != 0 || got.count != 1) {
    error_ = kReadFailed;
    return 0;
  }
  return byte;
}

void SerialLinkStream::WriteRawByte(uint8_t byte) {
  ClearError();
  if (error_ != kNoError) return;
  if (!port_.IsOpen()) {
    error_ = kPortError;
    return;
  }
  ApplyCharacterTimeouts();
  Host::SerialTransfer put = port_.Write(&byte, 1);
  if (put.error != 0 || put.count != 1) error_ = kWriteFailed;
}

void SerialLinkStream::ReadBlock(void* buffer, size_t count) {
  if (count == 0) return;
  Host::SerialTimeouts timeouts = port_.Timeouts();
  const uint32_t ms = PatienceMilliseconds(ReadPatience());
  timeouts.readInterval = timeouts.readTotalMultiplier = timeouts.readTotalConstant = ms;
  port_.SetTimeouts(timeouts);
  if (!buffer) {
    error_ = kReadFailed;
    return;
  }
  ClearError();
  if (error_ != kNoError) return;
  if (!port_.IsOpen()) {
    error_ = kPortError;
    return;
  }
  Host::SerialTransfer got = port_.Read(buffer, count);
  if (got.error != 0 || got.count < count) error_ = kReadFailed;
}

void SerialLinkStream::WriteBlock(const void* data, size_t count) {
  if (count == 0) return;
  Host::SerialTimeouts timeouts = port_.Timeouts();
  const uint32_t ms = PatienceMilliseconds(WritePatience());
  timeouts.writeTotalMultiplier = timeouts.writeTotalConstant = ms;
  port_.SetTimeouts(timeouts);
  if (!data) {
    error_ = kWriteFailed;
    return;
  }
  ClearError();
  if (error_ != kNoError) return;
  if (!port_.IsOpen()) {
    error_ = kPortError;
    return;
  }
  Host::SerialTransfer put = port_.Write(data, count);
  if (put.error != 0 || put.count < count) error_ = kWriteFailed;
}

}  // namespace dockhand
