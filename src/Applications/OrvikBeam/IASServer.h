// The information access server's query handling: the connection on LSAP
// 0, queries gathered over one or more frames, and the answers for the one
// class it knows, "Device", with "DeviceName" (the owner's name as the
// beam discovery carries it) and "IrLMPSupport".
//
// The server is driven by the messages it is given (IASMessage) and acts
// through IASActions: accept a connection, send data, drop a connection.
//
// IAS frame: byte 0 is the control byte (bit 7 the last frame, bit 6 the
// acknowledgement, bits 5..0 the operation, 4 = GetValueByClass); a query
// is a class name and an attribute name, each after its length byte. An
// answer is the operation with the last bit, the return code (0 success,
// 1 no such class, 2 no such attribute, 0xFF operation not supported) and,
// on success, the list length and object identifier (16-bit, most
// significant byte first), the value type and the value.
#pragma once

#include <cstdint>
#include <string>

#include "Applications/OrvikBeam/UnitName.h"

namespace ias {

enum IASState : uint8_t { r_disconnect = 0, r_waiting, r_receiving, r_execute, r_returning, r_last_state };

inline constexpr uint32_t kArgumentBytes = 64;
inline constexpr uint8_t kLast = 0x80;
inline constexpr uint8_t kAcknowledge = 0x40;
inline constexpr uint8_t kGetValueByClass = 4;

struct IASMessage {
  enum Kind : uint8_t { kConnect, kData, kDisconnect, kStateReset, kOther } kind = kOther;
  uint32_t index = 0;  // the connection's LSAP index
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

class IASActions {
 public:
  virtual ~IASActions() = default;
  virtual void ConnectResponse(uint32_t index) = 0;
  virtual void DataRequest(uint32_t index, const uint8_t* bytes, uint32_t length) = 0;
  virtual void DisconnectRequest(uint32_t index) = 0;
};

// The query record.
struct IASData {
  IASState state = r_disconnect;
  int32_t argLen = 0;
  uint8_t args[kArgumentBytes] = {};
  uint32_t index = 0;
};

// Handles one message in the record's state; the record's state becomes
// the handler's result. ownerName is the name "DeviceName" answers with.
void HandleMessage(IASData& data, const IASMessage& message, IASActions& actions, const std::u16string& ownerName);

// The answer to a whole query (the operation of its last frame).
uint32_t IASResponse(const IASData& data, uint8_t operation, const std::u16string& ownerName, uint8_t* answer,
                     uint32_t room);

}  // namespace ias
