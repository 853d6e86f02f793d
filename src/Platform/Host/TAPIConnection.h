// The simulator's connection to a modem on a host serial port: the port and
// four host threads around it.
//   write thread    sends the queued blocks in order, then tells the
//                   write-done callback;
//   read thread     reads what arrives, in pieces of up to 2048 bytes with a
//                   250 ms gap limit, into the 4096-byte receive ring; while
//                   the ring is full it reads nothing, so the bytes wait in
//                   the host's queue;
//   receive thread  completes a posted receive once the ring holds its
//                   count;
//   reply thread    assembles a modem reply line from the ring: bytes up to
//                   the first line feed skipped, carriage returns dropped,
//                   letters upper-cased, the next line feed ending it, a
//                   65th character ending it at 64.
// The operating system's side (one thread) queues writes, posts receives
// and waits for result lines; the callbacks run on the threads that
// complete them and only record and signal. Stopping sets the stop event
// and waits up to 3 seconds for each thread; one that does not leave is
// abandoned (it keeps the state it holds alive) and traced as terminated.
//
// Every step is traced as "{tick}\t" and the text, to the sink installed
// (none by default).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Host/HostTelephony.h"

namespace Host {

// Where the port a modem is on is remembered.
inline constexpr char kCommunicationsKey[] = "HKEY_LOCAL_MACHINE\\Software\\Halvard\\Simulator\\Communications";
inline constexpr char kPortNameValue[] = "PortName";

// What the modem set-up wizard answered: 2 when it was cancelled; the port
// chosen ("" for none) and whether to remember it.
struct ModemPortChoice {
  int answer = 0;
  std::string port;
  bool remember = true;
};

class TAPIConnection {
 public:
  static constexpr size_t kReplyLength = 64;
  static constexpr size_t kReadPiece = 2048;
  static constexpr uint32_t kReadInterval = 250;
  static constexpr uint32_t kThreadStopWait = 3000;
  static constexpr uint32_t kRepeatTries = 3;
  static constexpr uint32_t kRepeatWait = 1000;

  using Trace = std::function<void(const std::string&)>;
  using Done = std::function<void()>;
  using ResultHandler = std::function<void(int16_t code)>;

  TAPIConnection();
  ~TAPIConnection();
  TAPIConnection(const TAPIConnection&) = delete;
  TAPIConnection& operator=(const TAPIConnection&) = delete;

  // The code of a reply line (already upper-cased, without CR and LF):
  // each word compared over the line's length, "NO DIAL" over at most 7
  // characters, "CONNECT " over at most 8 and its speed after them; -1 for
  // anything else.
  static int16_t InterpretResponse(const std::string& line);

  void SetTrace(Trace trace);
  // Called on the write thread after each complete block (besides the
  // synchronised writer's own wait).
  void SetWriteDone(Done done);
  // While on (the normal state) a writer waits until its block is written.
  void SetSynchronisedWrites(bool on);

  // Opens the port by name ("COMn" or a device path) and starts the
  // threads; false (traced) when it is no terminal, cannot be opened, or a
  // port is open already.
  bool StartComm(const std::string& port);
  void StopComm();
  bool Started() const;

  // -1 when the port is not started.
  int32_t WriteBytes(const void* data, size_t count);
  bool WriteString(const char* text);
  // Blocks until `count` bytes came; -1 when the port is not started or it
  // stops meanwhile.
  int32_t ReadBytes(void* destination, size_t count);
  size_t BytesAvailable() const;
  // Completes at once (calling `done`) when the ring has the bytes; else
  // records the request for the receive thread; false while one is pending.
  bool PostReceive(void* destination, size_t count, Done done);
  void CancelRead();

  // The next reply line's code: synchronous, waited for here (-1 when
  // none came in time); else the handler is told on the reply thread and
  // this answers 0. -1 at once while a receive is pending or the port is
  // not started.
  int16_t RegisterWaiterForResult(ResultHandler handler, bool synchronous, uint32_t timeoutMs);
  bool ReadReply(std::function<void(const std::string& line)> handler);
  void CancelReadReply();
  int16_t WaitForResult(uint32_t timeoutMs);
  // Up to three tries of the command and a one-second wait for OK; the ring
  // is emptied afterwards.
  bool RepeatUntilOK(const char* command);

  // The last reply line the reply thread assembled.
  std::string LastReplyLine() const;

  // --- the telephony half ---------------------------------------------
  static constexpr uint32_t kLineReplyWait = 20000;
  static constexpr uint32_t kInitialApiVersion = 0x10004;
  // The telephony the connection uses (MissingTelephony until one is set).
  void SetTelephony(std::unique_ptr<TelephonyLayer> layer);
  // The registry the port name is kept in ("": the program's own).
  void SetRegistryFile(const std::string& path);

  // Whether a known error text traces it; only 0 is true. The reinit
  // error shuts the telephony down.
  bool CheckTapiError(int32_t error);
  bool InitTelephony();
  // The port name from the registry, else from the wizard (which must not
  // be cancelled and must choose a port; a remembered one is saved).
  bool StartTelephony(const std::function<ModemPortChoice()>& wizard);
  bool ShutdownTelephony();
  // The first device whose version can be negotiated; its name when asked.
  bool FindLine(std::string* name = nullptr);
  bool OpenLine();
  bool MakeCall(const std::string& number);
  // 0 or the request's result; 1 when no reply came in 20 seconds (or the
  // call went while waiting).
  int32_t WaitForLineReply(int32_t request);
  void LineCallback(const LineEvent& event);
  // Delivers what the telephony has for the connection within the time.
  void PumpTelephony(uint32_t waitMs);
  bool Dial(const std::string& number);
  bool StopCall();
  bool StartFaxMode();
  bool DetectFaxModem(const std::string& port, std::string* modemName);
  uint32_t CallRate() const;

  uint32_t DeviceCount() const { return deviceCount_; }
  bool CommandMode() const { return atCommandMode_; }
  bool CallActive() const { return callActive_; }
  bool LineOpen() const { return lineOpen_; }
  const std::string& PortName() const { return portName_; }
  void SetPortName(const std::string& name) { portName_ = name; }

 private:
  struct State;
  void Log(const std::string& text) const;
  // The carriage return, echo off and class 1 on a started port.
  bool InitialiseFaxModem();
  std::shared_ptr<State> state_;
  Trace trace_;
  bool synchronisedWrites_ = true;

  std::unique_ptr<TelephonyLayer> layer_;
  std::string registryFile_;
  uint32_t deviceCount_ = 0;
  int32_t lineDevice_ = -1;
  int32_t pendingRequest_ = 0;
  bool shuttingDown_ = false;
  bool stopping_ = false;
  bool initialising_ = false;
  bool initialised_ = false;
  bool atCommandMode_ = false;
  uint32_t callRate_ = 0;
  bool callActive_ = false;
  bool callExists_ = false;
  bool lineOpen_ = false;
  bool replyReceived_ = false;
  int32_t replyResult_ = 0;
  uint32_t apiVersion_ = kInitialApiVersion;
  std::string portName_;
};

}  // namespace Host
