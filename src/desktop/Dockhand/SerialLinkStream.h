// The link stream over a serial port of the host: single bytes with time-outs
// of about one character time, blocks with time-outs of the patience.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/HostSerialMode.h"
#include "Platform/Host/HostSerialPort.h"
#include "desktop/Dockhand/LinkStream.h"

namespace dockhand {

class SerialLinkStream : public LinkStream {
 public:
  SerialLinkStream() = default;
  ~SerialLinkStream() override;

  // Opens the port for exclusive use; failing, error 3 and link error 5.
  // Opening ends a broken link and empties both frames, so nothing of an
  // earlier connection reaches the next one.
  void OpenPort(const std::string& name);
  // Sets speed and format through the mode text and the per-character
  // time-outs; failing, link error 6, the port closed and error 3.
  void ConfigurePort(uint32_t baud, char parity, int dataBits, int stopTenths);
  // Waits for the handheld to take what was sent, then closes.
  void ClosePort();
  // The 2-second pause after each command: writes have completed by the
  // time they return, so there is nothing to flush; bytes received in the
  // meantime are kept for the next read. Without a line it does not wait.
  void Drain();
  bool PortOpen() const { return port_.IsOpen(); }
  // The port failed a transfer for good (the line hung up): every transfer
  // fails at once until the port is opened again.
  bool LineLost() const override { return lineLost_; }

  uint8_t ReadRawByte() override;
  void WriteRawByte(uint8_t byte) override;
  void ReadBlock(void* buffer, size_t count) override;
  void WriteBlock(const void* data, size_t count) override;

  // What the port was last set up with, for the connection's checks.
  const std::string& PortName() const { return name_; }
  const std::string& ModeText() const { return modeText_; }
  const Host::SerialLineSettings& LineSettings() const { return line_; }
  uint32_t CharacterTime() const { return characterTime_; }
  const Host::SerialTimeouts& Timeouts() const { return port_.Timeouts(); }

 private:
  Host::SerialTimeouts CharacterTimeouts() const;
  template <typename Move>
  void Transfer(StreamError failure, const void* bytes, size_t count, const Host::SerialTimeouts& timeouts,
                Move move);
  void FailConfiguration();

  Host::SerialPort port_;
  std::string name_;
  std::string modeText_;
  Host::SerialLineSettings line_;
  uint32_t characterTime_ = 1;
  bool lineLost_ = false;
};

}  // namespace dockhand
