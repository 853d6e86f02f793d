/*
 * Builds checked frames out of the single raw bytes that a derived stream supplies. PutByte fills
 * the output frame and FlushFrame writes it; GetByte serves buffered input and, once that is used
 * up, reads the next frame. The timed bytes beneath them go through Retried, which applies the
 * patience, and errors travel upwards in error_ alone. A frame that fails in its body ends in
 * BreakFrame, after which no byte is read or written until SetError resets the state.
 */
#include "desktop/Dockhand/LinkStream.h"

#include <algorithm>
#include <chrono>

#include "desktop/Dockhand/LinkCrc32.h"

namespace dockhand {
namespace {

// Frame data and CRC, and the second byte of a count, wait at least this long.
constexpr int32_t kFramePatience = 60;

int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

LinkStream::LinkStream() : clock_(SteadySeconds) {}

// A broken link takes no further byte in either direction until it is
// reset; a lost line ends the retries at once.
template <typename Attempt>
void LinkStream::Retried(int32_t patience, StreamError failure, Attempt attempt) {
  if (error_ == kBroken) return;
  if (patience == 0) {
    attempt();
    return;
  }
  const int64_t start = patience > 0 ? Seconds() : 0;
  // Set beforehand only so that the loop is entered.
  error_ = failure;
  while (error_ == failure) {
    if (patience > 0) error_ = kNoError;
    attempt();
    if (error_ != failure || LineLost()) return;
    // Time is checked only after a failed attempt, with the failure left in error_. Started at
    // second 100 with patience 20, the loop ends at the first failure at 120 or later.
    if (patience > 0 && Seconds() - start >= patience) return;
  }
}

uint8_t LinkStream::ReadTimedByte() {
  uint8_t byte = 0;
  Retried(readPatience_, kReadFailed, [&] { byte = ReadRawByte(); });
  return error_ == kNoError ? byte : 0;
}

void LinkStream::WriteTimedByte(uint8_t byte) {
  Retried(writePatience_, kWriteFailed, [&] { WriteRawByte(byte); });
}

void LinkStream::ReadBlock(void* buffer, size_t count) {
  if (count == 0) return;
  if (!buffer) {
    error_ = kBufferError;
    return;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < count; ++i) {
    // On an error the bytes read so far stay in the buffer, with a 0 in the place of the one that
    // failed.
    bytes[i] = ReadTimedByte();
    if (error_ != kNoError) return;
  }
}

void LinkStream::WriteBlock(const void* data, size_t count) {
  if (count == 0) return;
  if (!data) {
    error_ = kBufferError;
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) {
    WriteTimedByte(bytes[i]);
    if (error_ != kNoError) return;
  }
}

uint16_t LinkStream::ReadBigEndian16() {
  uint16_t value = 0;
  for (int i = 0; i < 2; ++i) {
    uint8_t byte = ReadTimedByte();
    if (error_ != kNoError) return 0;
    value = static_cast<uint16_t>(value << 8 | byte);
  }
  return value;
}

uint32_t LinkStream::ReadBigEndian32() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t byte = ReadTimedByte();
    if (error_ != kNoError) return 0;
    value = value << 8 | byte;
  }
  return value;
}

void LinkStream::WriteBigEndian16(uint16_t value) {
  for (int shift = 8; shift >= 0 && error_ == kNoError; shift -= 8) WriteTimedByte(static_cast<uint8_t>(value >> shift));
}

void LinkStream::WriteBigEndian32(uint32_t value) {
  for (int shift = 24; shift >= 0 && error_ == kNoError; shift -= 8) WriteTimedByte(static_cast<uint8_t>(value >> shift));
}

void LinkStream::ResetFrameBuffer(FrameBuffer* buffer) {
  if (!buffer) {
    error_ = kBufferError;
    return;
  }
  buffer->count = 0;
  buffer->position = 0;
  buffer->crc = 0;
}

void LinkStream::PutByte(uint8_t byte) {
  // An error left by an earlier call does not stop this one, except kBroken, which ClearError
  // leaves standing.
  ClearError();
  if (error_ != kNoError) return;
  if (output_.count >= kFrameCapacity) {
    error_ = kBufferError;
    return;
  }
  output_.data[output_.count++] = byte;
  // A full frame leaves at once, so the capacity check above normally meets only a frame whose
  // flush failed and kept its 256 bytes.
  if (output_.count == kFrameCapacity) FlushFrame();
}

void LinkStream::FlushFrame() {
  ClearError();
  if (error_ != kNoError || output_.count <= 0) return;
  const auto count = static_cast<uint16_t>(output_.count);
  output_.crc = LinkCrc32(output_.data, count);
  WriteBigEndian16(count);
  if (error_ != kNoError) return;
  WriteBlock(output_.data, count);
  if (error_ != kNoError) return;
  WriteBigEndian32(output_.crc);
  if (error_ != kNoError) return;
  // The frame is emptied only after its last CRC byte has gone out without an error.
  ResetFrameBuffer(&output_);
}

void LinkStream::BreakFrame(int linkError, int32_t patience) {
  ResetFrameBuffer(&input_);
  readPatience_ = patience;
  // Replaces the read error and is set before the hook runs, so that whatever the hook calls
  // already finds the link closed to bytes; FlushFrame, for one, then returns without sending.
  error_ = kBroken;
  // A line that went away mid-frame is the transfer's loss, which the
  // transfer reports once itself; a second message would only repeat it.
  if (!LineLost()) ReportLinkError(linkError);
}

bool LinkStream::ReadFrameBody(uint16_t count, int32_t patience) {
  // Inside a frame a patience of 1 rises to 60 and one of 100 stays. The unlimited -1 becomes 60
  // too, so a sender that falls silent halfway cannot hold the reader for ever. The time starts
  // anew with each byte.
  readPatience_ = std::max(patience, kFramePatience);
  ReadBlock(input_.data, count);
  if (error_ != kNoError) {
    BreakFrame(10, patience);
    return false;
  }
  const uint32_t received = ReadBigEndian32();
  if (error_ != kNoError) {
    BreakFrame(10, patience);
    return false;
  }
  input_.crc = LinkCrc32(input_.data, count);
  readPatience_ = patience;
  if (input_.crc != received) {
    BreakFrame(9, patience);
    return false;
  }
  return true;
}

uint8_t LinkStream::GetByte() {
  ClearError();
  if (error_ != kNoError) return 0;
  if (input_.position < input_.count) return input_.data[input_.position++];

  const int32_t patience = readPatience_;
  // Silence between frames is normal, so the first byte waits under the caller's own patience;
  // only once it has come is a second one due.
  const uint8_t high = ReadTimedByte();
  if (error_ != kNoError) return 0;
  readPatience_ = std::max(patience, kFramePatience);
  const uint8_t low = ReadTimedByte();
  // Restored before the error check, or a failed read would leave the longer patience behind.
  readPatience_ = patience;
  if (error_ != kNoError) return 0;
  // The bytes 0x01 and 0x00 give 256, the largest count accepted.
  const uint16_t count = static_cast<uint16_t>(high << 8 | low);
  // Neither side sends an empty frame; taking one would hand out the stale
  // first byte of the buffer, so it counts like one that is too long.
  if (count == 0 || count > kFrameCapacity) {
    error_ = kBufferError;
    ResetFrameBuffer(&input_);
    return 0;
  }
  ResetFrameBuffer(&input_);
  if (!ReadFrameBody(count, patience)) return 0;
  // The count is set only once the CRC has matched, so no byte of a failed frame is handed out.
  // The position starts at 1 because byte 0 is returned right here.
  input_.count = static_cast<int16_t>(count);
  input_.position = 1;
  return input_.data[0];
}

}  // namespace dockhand
