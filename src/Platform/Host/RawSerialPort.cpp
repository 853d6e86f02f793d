/*
 * Shares the host's serial ports between the modem and the raw connector. ScanSerialPorts looks
 * for a port the modem does not hold and, through UpdateSerialToggleItem, records in toggle_ which
 * way a switch can go; ToggleSerialPort acts on that state, saves the new name and restarts. The
 * other methods work on port_, which OpenRawSerial must open first: until then they answer false
 * or 0.
 */
#include "Platform/Host/RawSerialPort.h"

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/TAPIConnection.h"

namespace Host {

namespace {
constexpr size_t kNameLength = 70;
constexpr size_t kSavedLength = 80;
const char kNoPort[] = "NON";
}  // namespace

// A format of 0x418 gives 8 data bits, no parity and 2 stop bits; 0x844 gives 7 data bits, odd
// parity and 2 stop bits. Stop bits are counted in tenths, and of flowControl only bit 0 is read.
SerialLineSettings RawSerialSettings(uint32_t bitRate, uint32_t dataFormat, uint32_t flowControl) {
  SerialLineSettings settings;
  settings.baud = bitRate;
  settings.dataBits = 8;
  // The tests run in rising order and each overwrites the last, so with 0x0C the 8 wins.
  if ((dataFormat & 0x02) != 0) settings.dataBits = 6;
  if ((dataFormat & 0x04) != 0) settings.dataBits = 7;
  if ((dataFormat & 0x08) != 0) settings.dataBits = 8;
  settings.parity = (dataFormat & 0x10) != 0 ? 'N' : (dataFormat & 0x40) != 0 ? 'O' : (dataFormat & 0x20) != 0 ? 'E' : 'N';
  settings.stopTenths = 10;
  if ((dataFormat & 0x400) != 0) settings.stopTenths = 20;
  // A terminal line has no 1.5 stop bits; the nearest it has is 2.
  if ((dataFormat & 0x800) != 0) settings.stopTenths = 20;
  settings.softwareFlowControl = (flowControl & 1) != 0;
  settings.dtrOn = settings.rtsOn = true;
  return settings;
}

// The modem's name counts only when it starts with "COM"; otherwise the saved name is used, and
// "NON" when nothing is saved.
std::string RawSerialPort::CurrentName() {
  if (modem_ != nullptr && modem_->PortName().starts_with("COM")) return modem_->PortName();
  if (const auto saved = ReadSavedPortName()) return *saved;
  return kNoPort;
}

// Needs a string to write to. An open raw port is closed first and is still closed on return, so
// the caller has to open a port again.
uint32_t RawSerialPort::ScanSerialPorts(std::string* name) {
  const std::string current = CurrentName().substr(0, kNameLength);
  *name = current;
  if (port_.IsOpen()) {
    port_.Close();
    if (modem_ != nullptr) modem_->StopComm();
  }
  for (uint32_t n = 1; n <= 4; ++n) {
    const std::string candidate = "COM" + std::to_string(n);
    // The current port is skipped by name and not probed, even if it would open.
    if (candidate == current) continue;
    SerialPort probe;
    if (!probe.Open(candidate)) continue;
    // Closed at once, so that the port found is free for whoever opens it next.
    probe.Close();
    UpdateSerialToggleItem(n, current);
    *name = candidate;
    return n;
  }
  UpdateSerialToggleItem(0, current);
  return 0;
}

// A modem port with no other free can go to raw; no modem port with one free can go to the modem.
// With both there is nothing to switch, and with neither there is nothing to switch to.
void RawSerialPort::UpdateSerialToggleItem(uint32_t found, const std::string& current) {
  const bool none = current == kNoPort;
  if (found == 0) toggle_ = none ? SerialToggleState{false, false, "No ports available"}
                                 : SerialToggleState{true, false, "Toggle Serial Port to Raw"};
  else toggle_ = none ? SerialToggleState{true, true, "Toggle Serial Port to Modem"}
                      : SerialToggleState{false, true, "No need to toggle port"};
  if (menuUpdate_) menuUpdate_(kToggleSerialPortItem, toggle_.label, toggle_.canToggle);
}

std::optional<std::string> RawSerialPort::ReadSavedPortName() {
  Registry registry = registryFile_.empty() ? Registry() : Registry(registryFile_);
  const auto value = registry.QueryValue(kCommunicationsKey, kPortNameValue);
  // A failed query and a missing value both count as nothing saved.
  if (!value || !value.value()) return std::nullopt;
  std::string name = value.value()->data.substr(0, kSavedLength);
  // The stored text carries its terminating zero, which must go or the name would not compare
  // equal to "COM1".
  if (const size_t end = name.find('\0'); end != std::string::npos) name.resize(end);
  savedName_ = name;
  return name;
}

void RawSerialPort::SavePortName(const std::string& name) {
  // The read serves as a test that a value exists; without one nothing is written.
  if (!ReadSavedPortName()) return;
  Registry registry = registryFile_.empty() ? Registry() : Registry(registryFile_);
  const std::string text = name + std::string(1, '\0');
  if (registry.CreateKey(kCommunicationsKey, ""))
    (void)registry.SetValue(kCommunicationsKey, kPortNameValue, kRegistryText, text.data(), text.size());
}

void RawSerialPort::ToggleSerialPort() {
  // Without a question function the answer counts as No.
  if (!ask_ || !ask_("New serial settings:",
                     "Switching serial port will reboot the simulator.\nDo you wish to continue ? (Yes -> reboot) (No -> "
                     "forget it)"))
    return;
  std::string found;
  // The scan has to come before the tests below: it refreshes toggle_ and gives the port to hand
  // to the modem.
  ScanSerialPorts(&found);
  if (toggle_.canToggle && !toggle_.togglesToModem) {
    if (modem_ != nullptr) modem_->SetPortName(kNoPort);
    SavePortName(kNoPort);
  } else if (toggle_.canToggle && toggle_.togglesToModem) {
    if (modem_ != nullptr) modem_->SetPortName(found);
    SavePortName(found);
  }
  // After a Yes the restart follows even when the scan left nothing to switch.
  if (restart_) restart_();
}

// Refuses while a port is open, so the open one is not replaced; CloseRawSerial has to come first.
bool RawSerialPort::OpenRawSerial(const std::string& name) {
  if (port_.IsOpen()) return false;
  if (!port_.Open(name)) return false;
  return true;
}

void RawSerialPort::CloseRawSerial() { port_.Close(); }

bool RawSerialPort::ConfigureRawSerial(uint32_t bitRate, uint32_t dataFormat, uint32_t flowControl) {
  if (!port_.IsOpen()) return false;
  return bool(port_.Configure(RawSerialSettings(bitRate, dataFormat, flowControl)));
}

bool RawSerialPort::StartRawBreak() { return port_.IsOpen() && bool(port_.SetBreak()); }
bool RawSerialPort::EndRawBreak() { return port_.IsOpen() && bool(port_.ClearBreak()); }

uint32_t RawSerialPort::WriteRawSerial(const void* bytes, uint32_t count) {
  if (count == 0 || !port_.IsOpen()) return 0;
  const SerialTransfer sent = port_.Write(bytes, count, kRawTransferWait);
  // An error gives 0 even if some bytes went out; a short write without an error gives its own
  // count.
  return sent.error != 0 ? 0 : uint32_t(sent.count);
}

// The wait is the transfer's own: when it ends the read is over, so no
// read outlives the call.
uint32_t RawSerialPort::ReadRawSerial(void* buffer, uint32_t count) {
  if (count == 0 || !port_.IsOpen()) return 0;
  // What is there now; else the first bytes that come within the wait,
  // with those that follow them without a pause.
  port_.SetTimeouts({SerialPort::kNoWait, 0, 0, 0, 0});
  SerialTransfer got = port_.Read(buffer, count);
  // Only an empty read without an error leads to the wait; an error ends the call with 0. The
  // timeouts set for the wait stay on the port, which is why each call begins by setting its own.
  if (got.error == 0 && got.count == 0) {
    port_.SetTimeouts({1, 0, 0, 0, 0});
    got = port_.Read(buffer, count, kRawTransferWait);
  }
  return got.error != 0 ? 0 : uint32_t(got.count);
}

bool RawSerialPort::FlushRawSerial() { return port_.IsOpen() && bool(port_.Flush()); }

}  // namespace Host
