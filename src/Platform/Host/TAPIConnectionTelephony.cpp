// The telephony half of TAPIConnection: the line, the data call and its
// events, the fax mode that speaks AT commands on the modem's own port, and
// the port name the registry or the wizard gives.
#include <cstdio>

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/TAPIConnection.h"

namespace Host {

namespace {

struct ErrorText {
  int32_t error;
  const char* text;
};
// An error missing from this table makes CheckTapiError answer false without a text; its callers
// trace a line of their own in either case.
constexpr ErrorText kErrorTexts[] = {
    {kLineErrOperationFailed, "The TAPI operation failed.\n"},
    {kLineErrIniFileCorrupt, "The values in the INI file are invalid.\n"},
    {kLineErrInvalCard, "The values in the INI file are invalid.\n"},
    {kLineErrInvalLocation, "The values in the INI file are invalid.\n"},
    {kLineErrNoDriver, "There is a problem with your Telephony device driver.\n"},
    {kLineErrNoMem, "Out of memory. Cancelling action.\n"},
    {kLineErrNoMultipleInstance, "Remove one of your copies of your Telephony driver.\n"},
    {kLineErrResourceUnavail, "A TAPI resource is unavailable at this time.\n"},
};

constexpr uint32_t kLowestVersion = 0x10003;
constexpr uint32_t kHighestVersion = 0x20000;
// Milliseconds given to one PumpTelephony call in WaitForLineReply; the 20-second limit is tested
// between slices, so it is noticed only once a slice has ended.
constexpr uint32_t kDispatchSlice = 10;

}  // namespace

void TAPIConnection::SetTelephony(std::unique_ptr<TelephonyLayer> layer) {
  // A null layer is replaced by MissingTelephony, because the other methods call layer_ without
  // testing it. The fields reset below belong to the previous layer, so InitTelephony has to run
  // again.
  layer_ = layer ? std::move(layer) : MissingTelephony();
  initialised_ = false;
  deviceCount_ = 0;
  lineDevice_ = -1;
}

void TAPIConnection::SetRegistryFile(const std::string& path) { registryFile_ = path; }

bool TAPIConnection::CheckTapiError(int32_t error) {
  if (error == 0) return true;
  if (error == kLineErrReinit) {
    // The shutdown clears initialised_, so a later InitTelephony starts the layer afresh. When the
    // error comes out of a call ShutdownTelephony itself makes, shuttingDown_ turns this nested
    // call into a no-op.
    ShutdownTelephony();
    return false;
  }
  for (const ErrorText& known : kErrorTexts)
    if (known.error == error) Log(known.text);
  return false;
}

bool TAPIConnection::InitTelephony() {
  if (initialised_) return true;
  // Refuses a call that arrives while Initialize is still running.
  if (initialising_) return false;
  initialising_ = true;
  uint32_t count = 0;
  const int32_t error = layer_->Initialize("OrvikTavel Windows Simulator", &count);
  initialising_ = false;
  deviceCount_ = count;
  if (count == 0) {
    Log("[TAPIConnection]\tTapi did not initialize.\n");
    return true;
  }
  if (!CheckTapiError(error)) {
    Log("[TAPI]\t\tlineInitialize unhandled error\n");
    return false;
  }
  Log("[TAPIConnection]\tTapi initialized.\n");
  initialised_ = true;
  return true;
}

bool TAPIConnection::StartTelephony(const std::function<ModemPortChoice()>& wizard) {
  if (!InitTelephony()) return false;
  Registry registry = registryFile_.empty() ? Registry() : Registry(registryFile_);
  if (const auto value = registry.QueryValue(kCommunicationsKey, kPortNameValue); value && value.value() &&
      value.value()->type == kRegistryText && !value.value()->data.empty()) {
    // The name is saved with its terminator, "COM3" as five bytes, so trailing NULs are cut before
    // it is used as a port name.
    std::string name = value.value()->data;
    while (!name.empty() && name.back() == '\0') name.pop_back();
    portName_ = name;
    return true;
  }
  if (!wizard) return false;
  const ModemPortChoice choice = wizard();
  if (choice.answer == 2 || choice.port.empty()) return false;
  portName_ = choice.port;
  // A failed save is only traced: portName_ is already set, so the chosen port still serves this
  // run.
  if (choice.remember) {
    const std::string text = choice.port + std::string(1, '\0');
    if (!registry.CreateKey(kCommunicationsKey, "") ||
        !registry.SetValue(kCommunicationsKey, kPortNameValue, kRegistryText, text.data(), text.size()))
      Log("[TAPIConnection]\tUnable to save the port name\n");
  }
  return true;
}

bool TAPIConnection::ShutdownTelephony() {
  if (!initialised_ || shuttingDown_) return true;
  shuttingDown_ = true;
  // The call is ended first, while the layer is still up to drop it and close the line.
  StopCall();
  if (!CheckTapiError(layer_->Shutdown())) Log("[TAPI]\t\tlineShutdown unhandled error\n");
  initialised_ = false;
  lineOpen_ = callExists_ = false;
  shuttingDown_ = false;
  Log("[TAPIConnection]\tTAPI uninitialized.\n");
  return true;
}

// Tries the devices in index order and stops at the first whose version lies from kLowestVersion
// to kHighestVersion, both included. The name is written for each device tried: after a failed
// search it reads "Line Unavailable", and with no devices it is left as it was.
bool TAPIConnection::FindLine(std::string* name) {
  lineDevice_ = -1;
  for (uint32_t device = 0; device < deviceCount_ && lineDevice_ < 0; ++device) {
    uint32_t version = 0;
    std::string lineName = "Line Unavailable";
    if (layer_->NegotiateVersion(device, &version) == 0 && version >= kLowestVersion && version <= kHighestVersion) {
      apiVersion_ = version;
      std::string own;
      bool makesCalls = false;
      layer_->DeviceCaps(device, &own, &makesCalls);
      lineName = own.empty() ? "Line Unnamed" : own;
      lineDevice_ = int32_t(device);
    }
    Log("[TAPIConnection]\tName of device is: " + lineName + "\n");
    if (name != nullptr) *name = lineName;
  }
  return lineDevice_ >= 0;
}

bool TAPIConnection::OpenLine() {
  if (lineOpen_) return true;
  if (!FindLine()) {
    Log("[TAPIConnection]\tUnable to Use Line\n");
    return false;
  }
  const int32_t error = layer_->Open(uint32_t(lineDevice_));
  if (error == kLineErrAllocated || error == kLineErrResourceUnavail) {
    StopCall();
    Log("[TAPIConnection]\tLine is already in use by a non-TAPI application or by another TAPI Service Provider.\n");
    return false;
  }
  if (!CheckTapiError(error)) {
    Log("[TAPIConnection]\tUnable to Use Line\n");
    StopCall();
    return false;
  }
  lineOpen_ = true;
  Log("[TAPIConnection]\tLine allocated\n");
  return true;
}

bool TAPIConnection::MakeCall(const std::string& number) {
  if (!FindLine()) {
    Log("Error on Requested line\n");
    return false;
  }
  std::string name;
  bool makesCalls = false;
  if (layer_->DeviceCaps(uint32_t(lineDevice_), &name, &makesCalls) != 0 || !makesCalls) return false;
  // Set before the request goes out, because StopCall does nothing without it and could not clean
  // up after a call that fails from here on.
  callActive_ = true;
  const int32_t request = layer_->MakeCall(number);
  // A positive result is a request number whose reply is still to come. Zero passes CheckTapiError
  // and WaitForLineReply hands it straight back as success, so only a negative result ends here.
  if (request <= 0 && !CheckTapiError(request)) {
    Log("[TAPI]\t\tlineMakeCall unhandled error\n");
    return false;
  }
  callExists_ = true;
  const int32_t reply = WaitForLineReply(request);
  if (reply == 1) {
    Log("While Dialing, WaitForLineReply aborted.\n");
    return false;
  }
  if (!CheckTapiError(reply)) {
    Log("[TAPI]\t\tlineMakeCall unhandled error\n");
    return false;
  }
  return true;
}

int32_t TAPIConnection::WaitForLineReply(int32_t request) {
  if (request <= 0) return request;
  // LineCallback accepts a reply only under this number, so the number and the cleared flag must
  // be in place before the first pump.
  pendingRequest_ = request;
  replyReceived_ = false;
  replyResult_ = kLineErrOperationFailed;
  const uint64_t start = layer_->NowMs();
  // The wait delivers events itself, so call-state changes, and a StopCall they lead to, run
  // inside this loop on the caller's stack.
  while (!replyReceived_) {
    if (callExists_ && !callActive_) return 1;
    if (layer_->NowMs() - start >= kLineReplyWait) return 1;
    PumpTelephony(kDispatchSlice);
  }
  return replyResult_;
}

void TAPIConnection::PumpTelephony(uint32_t waitMs) {
  layer_->Dispatch(waitMs, [this](const LineEvent& event) { LineCallback(event); });
}

void TAPIConnection::LineCallback(const LineEvent& event) {
  switch (event.message) {
    case LineMessage::kReply:
      if (event.first == pendingRequest_) {
        replyResult_ = event.second;
        replyReceived_ = true;
      }
      break;
    case LineMessage::kCallState: {
      const uint32_t state = uint32_t(event.first);
      if (state == kCallStateIdle || state == kCallStateBusy || state == kCallStateSpecialInfo ||
          state == kCallStateDisconnected) {
        StopCall();
      } else if (state == kCallStateConnected && !Started()) {
        // The call has connected, so its port is opened for data; Started() keeps a repeated
        // connected event from opening it twice. A call whose port cannot be found or opened is of
        // no use and is ended.
        std::string device;
        if (layer_->CallDevice(&device) != 0 || device.empty() || !StartComm(device)) {
          StopCall();
          break;
        }
        uint32_t rate = 0;
        callRate_ = layer_->CallRate(&rate) == 0 ? rate : 0;
      }
      break;
    }
    case LineMessage::kClose:
      // Cleared before StopCall, so that it stops the port but neither drops a call nor closes a
      // line that has already gone.
      callExists_ = lineOpen_ = false;
      StopCall();
      break;
    case LineMessage::kCreate:
      // The event carries a device index, so the count becomes one more: index 2 with a count of 1
      // gives 3. An index already covered changes nothing.
      if (event.first >= 0 && uint32_t(event.first) >= deviceCount_) deviceCount_ = uint32_t(event.first) + 1;
      break;
  }
}

// In command mode the number 123 goes out as "ATDT123;" and a carriage return, the semicolon
// keeping the modem in command state after dialling. The answer there is that of the write, not of
// the call.
bool TAPIConnection::Dial(const std::string& number) {
  // The command is as long as the number: a long number goes out whole.
  if (atCommandMode_) return WriteString(("ATDT" + number + ";\r").c_str());
  if (MakeCall(number)) {
    Log("[TAPI]\t\tlineMakeCall succeeded.\n");
    return true;
  }
  Log("[TAPI]\t\tlineMakeCall failed.\n");
  StopCall();
  return false;
}

bool TAPIConnection::StopCall() {
  // Dropping a call pumps events, and the idle or disconnected event it brings calls StopCall
  // again; stopping_ makes that inner call return at once.
  if (stopping_ || !callActive_) return true;
  stopping_ = true;
  Log("[TAPIConnection]\tStopping Call in progress\n");
  StopComm();
  if (callExists_) {
    uint32_t state = 0;
    // A call that is already idle needs no drop, but it is still deallocated below.
    if (layer_->CallState(&state) != 0 || state != kCallStateIdle) {
      const int32_t request = layer_->Drop();
      if (request > 0) WaitForLineReply(request);
      Log("[TAPIConnection]\tCall Dropped.\n");
    }
    if (!CheckTapiError(layer_->Deallocate())) Log("[TAPI]\t\tlineDeallocateCall unhandled error\n");
    else Log("[TAPIConnection]\tCall Deallocated.\n");
  }
  if (lineOpen_) {
    if (!CheckTapiError(layer_->Close())) Log("[TAPI]\t\tlineClose unhandled error\n");
    else Log("[TAPIConnection]\tLine Closed.\n");
  }
  callExists_ = lineOpen_ = false;
  // Cleared only now: WaitForLineReply gives up when a call exists but is not active, which would
  // cut the wait for the drop short.
  callActive_ = false;
  callRate_ = 0;
  stopping_ = false;
  Log("[TAPI Connection]\tCall stopped\n");
  return true;
}

bool TAPIConnection::InitialiseFaxModem() {
  WriteString("\r");
  // V1 asks for replies in words, which InterpretResponse compares, and E0 keeps the commands from
  // being echoed among them. The method's answer rests on the last command alone, which has 2
  // seconds to bring code 0.
  RepeatUntilOK("ATE0V1 \r");
  WriteString("AT&D2S7=60S17=250+FCLASS=1\r");
  return WaitForResult(2000) == 0;
}

bool TAPIConnection::StartFaxMode() {
  // Set even when the steps below fail, so Dial writes AT commands from here on.
  atCommandMode_ = true;
  if (!lineOpen_ || callActive_) return false;
  Log("[TAPIConnection]\tTrying to make a fax call. Making the call\n");
  // The call has no number; it serves to ask the layer which port the modem is on when portName_
  // is empty.
  if (!MakeCall("")) return false;
  Log("[TAPIConnection]\tStarted a fax call. Getting port name\n");
  if (portName_.empty()) {
    std::string name;
    if (layer_->PortName(&name) != 0 || name.empty()) {
      StopCall();
      return false;
    }
    portName_ = name;
  }
  Log("[TAPIConnection]\tGot port name. Hanging up call\n");
  // Must come before StartComm: it closes the line and any port the connected event opened, and
  // StartComm refuses while a port is open.
  StopCall();
  Log("[TAPIConnection]\tCall is hung up. Creating comm handle\n");
  if (!StartComm(portName_)) return false;
  Log("[TAPIConnection]\tComm Started\n");
  return InitialiseFaxModem();
}

bool TAPIConnection::DetectFaxModem(const std::string& port, std::string* modemName) {
  if (!OpenLine() || callActive_) return false;
  Log("[Detect Fax Modem]\tTrying to detect a fax modem\n");
  std::string name;
  if (!FindLine(&name)) return false;
  if (!StartComm(port)) return false;
  Log("[Detect Fax Modem]\tComm Started\n");
  // Without this a write would wait until its block is sent, which a port with no modem behind it
  // might hold up. The returns above come before the switch, so only this path has to restore it.
  SetSynchronisedWrites(false);
  const bool found = InitialiseFaxModem();
  if (found) {
    Log("[Detect Fax Modem]\tDetected " + name + " on " + port + "\n");
    if (modemName != nullptr) *modemName = name;
  }
  StopComm();
  Log("[Detect Fax Modem]\tComm stopped\n");
  SetSynchronisedWrites(true);
  return found;
}

uint32_t TAPIConnection::CallRate() const { return callExists_ ? callRate_ : 0; }

}  // namespace Host
