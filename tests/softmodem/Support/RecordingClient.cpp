#include "softmodem/Support/RecordingClient.h"

#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
// Records of every client: the test looks at them through the client that
// was current when they came.
std::vector<StatusRecord>& Recorded() {
  static std::vector<StatusRecord> records;
  return records;
}
// The block that was current for each record.
std::vector<const uint8_t*>& RecordedBlocks() {
  static std::vector<const uint8_t*> blocks;
  return blocks;
}

void Record(const uint8_t* record) {
  Recorded().push_back({int32_t(softmodem_record::Word(record, 0)), softmodem_record::Word(record, 1),
                        softmodem_record::Word(record, 2)});
  RecordedBlocks().push_back(CurrentSoftModemBlock());
}
}  // namespace

std::array<uint8_t, softmodem_command::kDialRecordBytes> CommandRecord(const std::vector<uint32_t>& words) {
  std::array<uint8_t, softmodem_command::kDialRecordBytes> record{};
  for (uint32_t i = 0; i < words.size() && i < 13; ++i) softmodem_record::SetWord(record.data(), i, words[i]);
  return record;
}

RecordingClient::RecordingClient() : block_(SoftModemGetMemorySize(), 0xA5) {}

void RecordingClient::Select() { SoftModemSetMemoryPtr(block_.data()); }

void RecordingClient::Start() {
  Select();
  SoftModemInit();
  Command({softmodem_command::kSetStatusHandler, StatusHandlerWord()});
  Recorded().clear();
  RecordedBlocks().clear();
}

uint8_t RecordingClient::Command(std::vector<uint32_t> words) {
  Select();
  auto record = CommandRecord(words);
  return SoftModemCommandHandler(record.data());
}

std::vector<StatusRecord> RecordingClient::TakeStatuses() {
  std::vector<StatusRecord> taken;
  taken.swap(Recorded());
  RecordedBlocks().clear();
  return taken;
}

std::vector<StatusRecord> RecordingClient::TakeOwnStatuses() {
  std::vector<StatusRecord> taken, kept;
  std::vector<const uint8_t*> keptBlocks;
  for (size_t i = 0; i < Recorded().size(); ++i) {
    if (RecordedBlocks()[i] == block_.data()) {
      taken.push_back(Recorded()[i]);
    } else {
      kept.push_back(Recorded()[i]);
      keptBlocks.push_back(RecordedBlocks()[i]);
    }
  }
  Recorded().swap(kept);
  RecordedBlocks().swap(keptBlocks);
  return taken;
}

uint32_t RecordingClient::BlockWord(uint32_t offset) const {
  const uint8_t* p = block_.data() + offset;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void RecordingClient::Run(std::vector<int16_t>& rcv, std::vector<int16_t>& xmt) {
  Select();
  SoftModemLineHandler(uint32_t(rcv.size()), rcv.data(), xmt.data());
}

uint32_t RecordingClient::StatusHandlerWord() { return ClientRoutineWord(&Record); }
