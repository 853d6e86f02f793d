/*
 * Turns the bytes of the stream into commands and sends commands back. ReceiveCommand first looks
 * for the sync word byte by byte, then takes one code, its length and its payload per call. Its
 * replies pass through Answer, which sends them at once or queues them while answers are held. A
 * refused length goes to AbortLink, after which the search for the sync word starts again.
 */
#include "desktop/Dockhand/LinkProtocol.h"

#include <algorithm>
#include <array>

namespace dockhand {
namespace {

constexpr int16_t kPayloadPatience = 20;
constexpr uint32_t kLengthLimit = 1029;  // a length from here on is refused
constexpr uint32_t kDescriptionFlag = 0x80000000u;

}  // namespace

uint32_t LoadBigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void StoreBigEndian32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t LinkProtocol::ReadWord() {
  if (!stream_) return 0;
  // The bytes start as zeros, so whatever a short read leaves unfilled counts as zero.
  uint8_t bytes[4] = {};
  stream_->ReadData(4, bytes);
  return LoadBigEndian32(bytes);
}

void LinkProtocol::Answer(uint32_t code) {
  if (!stream_ || !synchronised_) return;
  if (holding_) {
    heldAnswers_.push_back(code);
    return;
  }
  SendCommand(code);
}

void LinkProtocol::ReleaseAnswers() {
  // The flag must fall first, or Answer would queue every code again instead of sending it. The
  // codes go out in the order in which they were held.
  holding_ = false;
  std::vector<uint32_t> answers;
  answers.swap(heldAnswers_);
  for (uint32_t code : answers) Answer(code);
}

void LinkProtocol::DropAnswers() {
  holding_ = false;
  heldAnswers_.clear();
}

CommandResult LinkProtocol::ReceiveCommand(uint8_t* payload, uint32_t* lengthOut) {
  if (!stream_) return kNothingUsable;
  if (!synchronised_) {
    const uint8_t byte = stream_->ReadRawByte();
    if (stream_->Error() != kNoError) return kNothingUsable;
    // The accumulator is a window over the last four bytes: after "xQvR" a "t" pushes the x out
    // and leaves "QvRt", so the word is found at any offset.
    accumulator_ = accumulator_ << 8 | byte;
    if (accumulator_ != kSyncWord) return kNothingUsable;
    accumulator_ = 0;
    synchronised_ = true;
    lastResult_ = kSynchronised;
    return kSynchronised;
  }

  // The code is read with a single attempt; the patience comes back however
  // the read ends, or a later length word would be read without waiting.
  const int32_t patience = stream_->ReadPatience();
  stream_->SetReadPatience(0);
  uint8_t codeBytes[4] = {};
  const size_t got = stream_->ReadData(4, codeBytes);
  stream_->SetReadPatience(static_cast<int16_t>(patience));
  if (got < 4 || stream_->Error() != kNoError) return kNothingUsable;
  accumulator_ = LoadBigEndian32(codeBytes);

  uint32_t length = 0;
  CommandResult result;
  switch (accumulator_) {
    case CommandCode("Cnct"):
      Answer(CommandCode("Cntd"));
      Answer(CommandCode("Cntd"));
      length = ReadWord();
      result = kConnect;
      break;
    case CommandCode("Cntd"): length = ReadWord(); result = kConnect; break;
    case CommandCode("OPkg"):
    // No length word is read for these two codes; the fixed 524 bytes that follow are the payload.
    case CommandCode("SPkg"): length = kPackageHeaderRest; result = kPackageHeader; break;
    case CommandCode("Ping"):
      length = ReadWord();
      Answer(CommandCode("Pong"));
      result = kPing;
      break;
    case CommandCode("Pong"): length = ReadWord(); result = kPong; break;
    case CommandCode("Baud"): length = ReadWord(); result = kBaud; break;
    case CommandCode("Flsh"):
    case CommandCode("Free"): length = ReadWord(); result = kFlushOrFree; break;
    case CommandCode("APkg"): length = ReadWord(); result = kAddPackage; break;
    case CommandCode("Abrt"): length = ReadWord(); result = kAbort; break;
    case CommandCode("GBye"): length = ReadWord(); result = kGoodbye; break;
    default: return kNothingUsable;
  }
  accumulator_ = 0;

  // Keeps the read below inside the buffer: 1028 still fits exactly, 1029 is refused. The unread
  // payload would be taken for commands, so the dialogue is abandoned rather than continued.
  if (length >= kLengthLimit) {
    stream_->ReportLinkError(1);
    AbortLink();
    return kNothingUsable;
  }
  if (length > 0) {
    std::array<uint8_t, kPayloadCapacity> buffer{};
    const int32_t before = stream_->ReadPatience();
    stream_->SetReadPatience(kPayloadPatience);
    const size_t arrived = stream_->ReadData(length, buffer.data());
    stream_->SetReadPatience(static_cast<int16_t>(before));
    // Only the bytes that arrived are copied, while the length handed out is the announced one.
    if (payload) std::copy_n(buffer.begin(), arrived, payload);
    if (arrived < length) stream_->ReportLinkError(2);
  }
  if (lengthOut) *lengthOut = length;
  lastResult_ = result;
  return result;
}

bool LinkProtocol::SendCommand(uint32_t code) {
  if (!stream_) return false;
  uint8_t record[8] = {};
  StoreBigEndian32(record, code);
  stream_->WriteData(4, record);
  // The second half of the record is still zero and serves as the length word: no payload.
  stream_->WriteData(4, record + 4);
  stream_->FlushFrame();
  stream_->Drain();
  return stream_->Error() != kNoError;
}

bool LinkProtocol::SendPackageHeader(uint32_t size, std::string_view name) {
  if (!stream_) return false;
  std::array<uint8_t, kPayloadCapacity> description{};
  StoreBigEndian32(&description[0], size);
  StoreBigEndian32(&description[4], size);
  StoreBigEndian32(&description[24], kDescriptionFlag);
  const size_t characters = std::min(name.size(), kNameLimit);
  StoreBigEndian32(&description[28], static_cast<uint32_t>(characters));
  // Each character takes two bytes, the high one zero: "Ab" becomes 00 41 00 62. The longest name,
  // 255 characters, ends before offset 32 + 2 * 255 = 542, well within the 1028 bytes.
  for (size_t i = 0; i < characters; ++i) description[32 + 2 * i + 1] = static_cast<uint8_t>(name[i]);
  uint8_t head[8];
  StoreBigEndian32(head, CommandCode("SPkg"));
  StoreBigEndian32(head + 4, static_cast<uint32_t>(kPayloadCapacity));
  stream_->WriteData(4, head);
  stream_->WriteData(4, head + 4);
  stream_->WriteData(description.size(), description.data());
  stream_->FlushFrame();
  stream_->Drain();
  return stream_->Error() != kNoError;
}

void LinkProtocol::AbortLink() {
  if (stream_ && synchronised_) {
    // Cleared before the send, so that a call coming back here while "Abrt" goes out does not send
    // it a second time.
    synchronised_ = false;
    SendCommand(CommandCode("Abrt"));
  }
  if (stream_) {
    stream_->FlushFrame();
    stream_->ResetFrameBuffer(&stream_->InputFrame());
    stream_->ForgetPendingEscape();
    stream_->Drain();
  }
  synchronised_ = false;
}

}  // namespace dockhand
