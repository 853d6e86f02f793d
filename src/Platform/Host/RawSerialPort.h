// The simulated device's own serial connector on a host port ("raw"), beside
// the modem's port: which of COM1 to COM4 is free for it, the open port, its
// configuration, breaks, reads and writes of at most 2000 ms, and the
// "Toggle Serial Port" command that moves a port between the modem and the
// raw use, saves the choice and restarts the device.
//
// The modem's port name is the modem connection's ("NON": none). The
// registry keeps it as "PortName" (TAPIConnection.h); the command writes it
// only where a value exists already.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Host/HostSerialMode.h"
#include "Platform/Host/HostSerialPort.h"

namespace Host {

class TAPIConnection;

inline constexpr uint32_t kToggleSerialPortItem = 32914;
inline constexpr uint32_t kRawTransferWait = 2000;

struct SerialToggleState {
  bool canToggle = false;
  bool togglesToModem = false;
  std::string label;
};

// The host line's settings for the server's rate, data format and flow
// control: data bits the last of 0x02, 0x04, 0x08 set (8 when none);
// parity the first of 0x10 (none), 0x40 (odd), 0x20 (even); stop bits the
// last of 0x200 (1), 0x400 (2), 0x800 (1.5, which this host carries as 2).
SerialLineSettings RawSerialSettings(uint32_t bitRate, uint32_t dataFormat, uint32_t flowControl);

class RawSerialPort {
 public:
  // The menu item's text and whether it is enabled.
  using MenuUpdate = std::function<void(uint32_t item, const std::string& label, bool enabled)>;
  // The question before a toggle: true for Yes.
  using Ask = std::function<bool(const std::string& caption, const std::string& text)>;

  void SetModem(TAPIConnection* modem) { modem_ = modem; }
  void SetRegistryFile(const std::string& path) { registryFile_ = path; }
  void SetMenuUpdate(MenuUpdate update) { menuUpdate_ = std::move(update); }
  void SetAsk(Ask ask) { ask_ = std::move(ask); }
  void SetRestart(std::function<void()> restart) { restart_ = std::move(restart); }

  // The first of COM1 to COM4 that opens, is a terminal and is not the
  // current (modem's or saved) port; 0 for none. `name` gets the port
  // taken, or the current name.
  uint32_t ScanSerialPorts(std::string* name);
  void UpdateSerialToggleItem(uint32_t found, const std::string& current);
  const SerialToggleState& ToggleState() const { return toggle_; }
  std::optional<std::string> ReadSavedPortName();
  void SavePortName(const std::string& name);
  void ToggleSerialPort();

  bool OpenRawSerial(const std::string& name);
  void CloseRawSerial();
  bool IsOpen() const { return port_.IsOpen(); }
  bool ConfigureRawSerial(uint32_t bitRate, uint32_t dataFormat, uint32_t flowControl);
  bool StartRawBreak();
  bool EndRawBreak();
  // Bytes moved; 0 for a count of 0, a closed port, an error, or nothing
  // within 2000 ms (the transfer then ends; nothing stays pending).
  uint32_t WriteRawSerial(const void* bytes, uint32_t count);
  uint32_t ReadRawSerial(void* buffer, uint32_t count);
  bool FlushRawSerial();

 private:
  std::string CurrentName();
  TAPIConnection* modem_ = nullptr;
  std::string registryFile_;
  MenuUpdate menuUpdate_;
  Ask ask_;
  std::function<void()> restart_;
  SerialToggleState toggle_;
  std::string savedName_;
  SerialPort port_;
};

}  // namespace Host
