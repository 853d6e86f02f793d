// One run of the serial downloader: bring the device into its boot monitor,
// optionally raise the line speed, load an image with the fast load and a
// per-lane checksum check, or program it into flash block by block, and
// leave the device running, rebooting, or in the monitor as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/Wirefeed/MonitorLine.h"
#include "desktop/Wirefeed/WirefeedOptions.h"

namespace wirefeed {

// Success, failure (the run still finishes its dialogue), or a checksum
// mismatch, which ends the run at once.
enum class Outcome { Success, Failure, Abort };

class Downloader {
 public:
  explicit Downloader(WirefeedOptions& options) : options_(options), line_(options) {}

  bool Connect();
  // The whole buffer: flashed or loaded in pieces with -sysrom or -politely,
  // otherwise loaded at the base address in one go.
  Outcome Transfer(const std::vector<uint8_t>& buffer);
  // Lets the device continue, reboots it or powers the card down; closes the port.
  void Finish(bool succeeded);

 private:
  bool ChangeSpeed();
  bool CheckCard();
  Outcome LoadChunk(const uint8_t* data, uint32_t n, uint32_t address);
  Outcome TimedLoad(const uint8_t* data, uint32_t n, uint32_t address);
  Outcome FlashChunk(const uint8_t* data, uint32_t size, uint32_t offset, uint32_t flashAddress);
  Outcome Download(const std::vector<uint8_t>& buffer);
  bool WaitAgainFor(const char* text, std::string& reply);
  void Fail(const char* message);

  WirefeedOptions& options_;
  MonitorLine line_;
  bool wasInMonitor_ = false;
  bool cardWasUsable_ = false;
};

// The program: parse, read the file, connect, transfer, finish. Answers the
// exit status.
int RunWirefeed(int argc, char** argv);

}  // namespace wirefeed
