// A client of the soft modem for tests: owns a block, records every status
// record it is sent, and builds big-endian command records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/SoftModem.h"

struct StatusRecord {
  int32_t code;
  uint32_t first, second;
  bool operator==(const StatusRecord&) const = default;
};

class RecordingClient {
 public:
  RecordingClient();
  // Makes this client's block the stored one.
  void Select();
  // SoftModemInit, then the recording status handler (command 11).
  void Start();
  uint8_t Command(std::vector<uint32_t> words);
  // Every client's records, or only those that came while this client's
  // block was current.
  std::vector<StatusRecord> TakeStatuses();
  std::vector<StatusRecord> TakeOwnStatuses();
  uint8_t* Block() { return block_.data(); }
  uint32_t BlockWord(uint32_t offset) const;
  // Runs one block of the line handler.
  void Run(std::vector<int16_t>& rcv, std::vector<int16_t>& xmt);

  static uint32_t StatusHandlerWord();

 private:
  std::vector<uint8_t> block_;
};

// Up to 13 words (the dial command's length); the rest are 0.
std::array<uint8_t, softmodem_command::kDialRecordBytes> CommandRecord(const std::vector<uint32_t>& words);

// A started client's block, current for the scope: calling a kernel directly
// needs one, as the kernels call each other through the block's slots.
class CurrentBlockScope {
 public:
  CurrentBlockScope() {
    client_.Start();
    client_.Select();
    entry_.emplace();
  }

 private:
  RecordingClient client_;
  std::optional<SoftModemEntry> entry_;
};
