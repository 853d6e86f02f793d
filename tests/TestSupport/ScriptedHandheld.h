// A handheld scripted from the desktop link's wire contract, on the master
// side of a pseudo-terminal, with its own codec (HandheldWire.h). A thread
// reads the desktop's bytes as a device does: strictly, so that a frame
// count of 0 or above 256, a wrong CRC, a bad escape, a mark from the
// desktop, an unknown command or a package stream that is not frozen items
// ending in a zero word is a violation. Like a device it answers "Ping"
// with "Pong" and "Abrt" with "GBye".
//
// Beyond a device it can put anything on the line: raw bytes, frames with
// a chosen count or CRC and chosen splits, "Ping", silence, and a "Ping" in
// the middle of a package stream it is receiving.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "TestSupport/HandheldPeer.h"
#include "TestSupport/PseudoTerminal.h"

namespace testsupport {

class ScriptedHandheld : public HandheldPeer {
 public:
  explicit ScriptedHandheld(PseudoTerminal& line);
  ~ScriptedHandheld() override;

  void Start() override;
  void Stop() override;
  bool Connect(uint32_t linkVersion, const std::u16string& owner) override;
  void SendBox(const std::u16string& name, const std::string& data) override;
  void AbortBox(const std::u16string& name, const std::string& data) override;
  void SendGoodbye() override;

  std::vector<wire::ReceivedFrame> Frames() const override;
  std::string Stream() const override;
  std::vector<wire::ReceivedRecord> Records() const override;
  std::vector<std::string> Violations() const override;
  bool WaitForRecords(const std::string& code, size_t count, int ms) const override;

  // Every byte received, as it came.
  std::string Received() const;

  // What no device does.
  void SendRaw(const std::string& bytes);
  // One frame around `wireBytes` (already escaped), count and CRC as given.
  void SendFrame(const std::string& wireBytes, std::optional<uint16_t> count = std::nullopt,
                 std::optional<uint32_t> crc = std::nullopt);
  // Data through the device's frame writer, which sends full frames at once;
  // Flush sends the rest. Splits fall where the test flushes.
  void Write(const std::string& data);
  void WriteMark(uint8_t mark);
  void Flush();
  void SendCommand(const std::string& code, const std::string& payload = "");
  void Ping() { SendCommand("Ping"); }
  void Silence(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // A package header with a chosen name count (a device sends at most 256).
  void WriteBoxHeader(uint32_t nameLength, const std::u16string& name);
  // Sends "Ping" once `bytes` of a package stream from the desktop came.
  void PingDuringPackageStream(size_t bytes);
  // Goes away: closes the line's master, so that the desktop's port hangs
  // up. At once, or once `bytes` of a package stream from the desktop came.
  void HangUp();
  void HangUpDuringPackageStream(size_t bytes);
  bool HungUp() const { return hungUp_; }

 private:
  void Run();
  void Send(const std::string& bytes);  // under the write lock
  void React(size_t recordsBefore);
  long long Now() const;

  PseudoTerminal& line_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::chrono::steady_clock::time_point start_;
  uint32_t linkVersion_ = 0;
  std::atomic<bool> connected_{false};  // between a connect and its end

  std::mutex writeMutex_;
  wire::FrameWriter writer_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  wire::LinkReader reader_;
  std::string received_;
  std::optional<size_t> pingAt_;
  std::optional<size_t> hangUpAt_;
  // Only the reading thread closes the line, so that it never reads a
  // descriptor that was closed (and perhaps reused) under it.
  std::atomic<bool> hangUpNow_{false};
  std::atomic<bool> hungUp_{false};
  void CloseLine();
};

}  // namespace testsupport
