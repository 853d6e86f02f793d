// The host's telephony interface as the simulator's modem connection uses
// it: line devices, a line opened on one, a data call placed on it whose
// progress comes back as line events, and the serial port a modem's line
// stands for. This host has no telephony service: MissingTelephony answers
// every routine with kLineErrOperationUnavail and reports no devices. A
// test puts a scripted layer in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Host {

inline constexpr int32_t kLineErrAllocated = int32_t(0x80000001);
inline constexpr int32_t kLineErrIniFileCorrupt = int32_t(0x8000001A);
inline constexpr int32_t kLineErrInvalCard = int32_t(0x80000017);
inline constexpr int32_t kLineErrInvalLocation = int32_t(0x8000002D);
inline constexpr int32_t kLineErrNoDriver = int32_t(0x80000043);
inline constexpr int32_t kLineErrNoMem = int32_t(0x80000044);
inline constexpr int32_t kLineErrNoMultipleInstance = int32_t(0x80000045);
inline constexpr int32_t kLineErrOperationFailed = int32_t(0x80000048);
inline constexpr int32_t kLineErrOperationUnavail = int32_t(0x80000049);
inline constexpr int32_t kLineErrResourceUnavail = int32_t(0x8000004B);
inline constexpr int32_t kLineErrReinit = int32_t(0x80000052);

// The states a call reports.
inline constexpr uint32_t kCallStateIdle = 0x1;
inline constexpr uint32_t kCallStateBusy = 0x40;
inline constexpr uint32_t kCallStateSpecialInfo = 0x80;
inline constexpr uint32_t kCallStateConnected = 0x100;
inline constexpr uint32_t kCallStateDisconnected = 0x4000;

enum class LineMessage { kReply, kCallState, kClose, kCreate };
struct LineEvent {
  LineMessage message = LineMessage::kReply;
  uint32_t device = 0;
  int32_t first = 0;   // reply: the request; call state: the state; create: the new device
  int32_t second = 0;  // reply: its result
};

class TelephonyLayer {
 public:
  virtual ~TelephonyLayer() = default;
  // Routines answer 0 or an error; the asynchronous ones (MakeCall, Drop)
  // a request number above 0 whose reply comes as a line event.
  virtual int32_t Initialize(const std::string& application, uint32_t* deviceCount) = 0;
  virtual int32_t NegotiateVersion(uint32_t device, uint32_t* version) = 0;
  // The device's line name ("" when it has none) and whether it places
  // voice-bearer calls.
  virtual int32_t DeviceCaps(uint32_t device, std::string* name, bool* makesCalls) = 0;
  virtual int32_t Open(uint32_t device) = 0;
  virtual int32_t MakeCall(const std::string& number) = 0;
  virtual int32_t CallState(uint32_t* state) = 0;
  virtual int32_t Drop() = 0;
  virtual int32_t Deallocate() = 0;
  virtual int32_t Close() = 0;
  // The device behind the connected call ("comm/datamodem") and the port's
  // name ("comm/datamodem/portname").
  virtual int32_t CallDevice(std::string* device) = 0;
  virtual int32_t PortName(std::string* port) = 0;
  virtual int32_t CallRate(uint32_t* rate) = 0;
  virtual int32_t Shutdown() = 0;
  // Delivers the events that are due within `waitMs` to the handler (the
  // host's message dispatch); the milliseconds the waits count on.
  virtual void Dispatch(uint32_t waitMs, const std::function<void(const LineEvent&)>& handler) = 0;
  virtual uint64_t NowMs() = 0;
};

std::unique_ptr<TelephonyLayer> MissingTelephony();

}  // namespace Host
