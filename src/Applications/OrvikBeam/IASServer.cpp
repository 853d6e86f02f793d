/*
 * Answers attribute queries over one connection as a small state machine. HandleMessage picks the
 * handler for the current state and stores the state it returns; kinds a handler does not treat
 * fall through to InDefault. Query bytes gather in the record across frames, and the last frame
 * has IASResponse build the answer from them, after which the gathering starts anew.
 */
#include "Applications/OrvikBeam/IASServer.h"

#include <algorithm>
#include <cstring>

namespace ias {

namespace {

constexpr uint32_t kNameRoom = 121;

bool Same(const uint8_t* bytes, uint32_t length, const char* name) {
  return length == std::strlen(name) && std::memcmp(bytes, name, length) == 0;
}

IASState InDefault(IASData& d, const IASMessage& m, IASActions& actions) {
  switch (m.kind) {
    case IASMessage::kConnect:  // a second connection is refused
      actions.DisconnectRequest(m.index);
      d.argLen = 0;
      return r_disconnect;
    case IASMessage::kDisconnect:
    case IASMessage::kStateReset:
      d.argLen = 0;
      return r_disconnect;
    default:
      return d.state;
  }
}

IASState InRDisconnect(IASData& d, const IASMessage& m, IASActions& actions) {
  if (m.kind != IASMessage::kConnect) return InDefault(d, m, actions);
  d.index = m.index;
  actions.ConnectResponse(m.index);
  d.argLen = 0;
  return r_waiting;
}

IASState InRWaiting(IASData& d, const IASMessage& m, IASActions& actions, const std::u16string& owner) {
  if (m.kind == IASMessage::kStateReset) {
    d.argLen = 0;
    return r_disconnect;
  }
  if (m.kind != IASMessage::kData) return InDefault(d, m, actions);
  if (m.length == 0 || m.bytes == nullptr) {
    actions.DisconnectRequest(d.index);
    return r_disconnect;
  }
  const uint8_t control = m.bytes[0];
  // Must come before the plain acknowledgement test: 0xC4 has both bits and is ignored, while 0x44
  // drops the connection.
  if ((control & (kLast | kAcknowledge)) == (kLast | kAcknowledge)) return r_waiting;
  if (control & kAcknowledge) {
    actions.DisconnectRequest(d.index);
    return r_disconnect;
  }
  // Bytes past the 64 of args are cut off: with 60 gathered, a frame of 11 bytes has 10 to add,
  // but only 4 are taken.
  const uint32_t room = kArgumentBytes - uint32_t(d.argLen);
  const uint32_t taken = std::min(m.length - 1, room);
  std::memcpy(d.args + d.argLen, m.bytes + 1, taken);
  d.argLen += int32_t(taken);
  const uint8_t operation = control & 0x3F;
  if (control & kLast) {
    // 130 bytes, enough for the 129 that a DeviceName answer asks for.
    uint8_t answer[8 + kNameRoom + 1];
    const uint32_t n = IASResponse(d, operation, owner, answer, sizeof answer);
    actions.DataRequest(d.index, answer, n);
    d.argLen = 0;
  } else {
    const uint8_t ack = uint8_t(operation | kAcknowledge);
    actions.DataRequest(d.index, &ack, 1);
  }
  return r_waiting;
}

}  // namespace

uint32_t IASResponse(const IASData& d, uint8_t operation, const std::u16string& owner, uint8_t* answer,
                     uint32_t room) {
  // The answer buffer must hold at least 12 bytes, the length of the IrLMPSupport answer.
  if (operation != kGetValueByClass) {
    answer[0] = uint8_t(operation | kLast);
    answer[1] = 0xFF;
    return 2;
  }
  const int32_t argLen = d.argLen;
  // Both lengths are held within the bytes gathered. For "Device" and "DeviceName" argLen is 18:
  // the class length is 6, attrAt 7, attrLeft 10, and the attribute name starts at byte 8.
  const uint32_t classLength = uint32_t(std::clamp<int32_t>(argLen > 0 ? d.args[0] : 0, 0, std::max(argLen - 2, 0)));
  const uint8_t* className = d.args + 1;
  const int32_t attrAt = 1 + int32_t(classLength);
  const int32_t attrLeft = std::max(argLen - int32_t(classLength) - 2, 0);
  const uint32_t attrLength = uint32_t(std::min<int32_t>(attrAt < argLen ? d.args[attrAt] : 0, attrLeft));
  const uint8_t* attrName = d.args + attrAt + 1;
  answer[0] = 0x84;
  // The return code is set ahead of each test, so an early return of 2 bytes already carries the
  // right one. With too little room, DeviceName also ends as code 2.
  answer[1] = 1;
  if (!Same(className, classLength, "Device")) return 2;
  answer[1] = 2;
  // The last byte here is the upper half of the object identifier; answer[5] completes it.
  const uint8_t head[] = {0x84, 0x00, 0x00, 0x01, 0x00};
  if (Same(attrName, attrLength, "DeviceName") && room >= 7 + kNameRoom + 1) {
    std::memcpy(answer, head, sizeof head);
    answer[5] = 0x00;  // object identifier 0
    answer[6] = 0x03;  // user string
    return 7 + ConstructUnitName(owner, answer + 7, kNameRoom, true);
  }
  if (Same(attrName, attrLength, "IrLMPSupport")) {
    const uint8_t support[] = {0x84, 0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x03, 0x01, 0x00, 0x00};
    std::memcpy(answer, support, sizeof support);
    return sizeof support;
  }
  return 2;
}

void HandleMessage(IASData& d, const IASMessage& m, IASActions& actions, const std::u16string& ownerName) {
  switch (d.state) {
    case r_disconnect:
      d.state = InRDisconnect(d, m, actions);
      return;
    case r_waiting:
      d.state = InRWaiting(d, m, actions, ownerName);
      return;
    default:  // no handler: the state stays
      return;
  }
}

}  // namespace ias
