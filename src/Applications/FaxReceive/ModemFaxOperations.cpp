/*
 * Turns the receive procedure's calls into operations sent to the modem object, with host pointers
 * passed as argument words. Byte counts that come back from receiving are cut to the room there
 * is, so callers can index by them; only AnswerModem catches a failure.
 */
#include "Applications/FaxReceive/ModemFaxOperations.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "SystemNumbers.h"

namespace {

uint32_t Send(RAMReference modem, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(ObjectMethod(modem.Value(), operation, arguments));
}

}  // namespace

bool ModemFaxOperations::AnswerModem(uint32_t how) {
  // Try gives nil when nothing failed, so a later answer that succeeds also clears the kept
  // failure.
  answerFailure_ = Try([&] { Send(modem_, operation_AnswerModem, Arguments(how)); });
  return answerFailure_.IsNil();
}

int32_t ModemFaxOperations::SendFaxHDLCFrame(const uint8_t* frame, uint32_t length, uint32_t flags) {
  return int32_t(Send(modem_, operation_SendFaxHDLCFrame, Arguments(HostWord(frame), length, flags)));
}

uint32_t ModemFaxOperations::ReceiveFaxHDLCFrame(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) {
  // The modem writes up to its frame limit whatever the caller's buffer
  // holds: it reads into one of that size and hands on what fits.
  std::array<uint8_t, kModemFrameLimit> frame{};
  const uint32_t length =
      std::min(Send(modem_, operation_ReceiveFaxHDLCFrame, Arguments(HostWord(frame.data()), timeoutMs)), kModemFrameLimit);
  // With a 40-byte frame and a 30-byte buffer, 30 bytes are copied and the rest is dropped; a
  // length of 0 leaves the buffer untouched.
  const uint32_t kept = std::min(length, size);
  if (kept != 0) std::memcpy(buffer, frame.data(), kept);
  return kept;
}

void ModemFaxOperations::StartFaxReceiveImage(uint32_t mode, uint32_t training, uint32_t timeoutMs) {
  Send(modem_, operation_StartFaxReceiveImage, Arguments(mode, training, timeoutMs));
}

uint32_t ModemFaxOperations::ReceiveFaxImageData(uint8_t* buffer, uint32_t size) {
  return std::min(Send(modem_, operation_ReceiveFaxImageData, Arguments(HostWord(buffer), size)), size);
}
