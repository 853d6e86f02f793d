// A boot monitor scripted from its command-line dialogue, on the master side
// of a pseudo-terminal: line input with echo, the "<ZUZ>" prompt, and the
// commands a serial downloader uses (realbreak, setbaud, cus, cpo, load -f,
// cs, pf, cont, g) with the monitor's own replies and memory. It runs in a
// thread of the test.
//
// It holds the downloader to the dialogue: any other command, malformed
// arguments, a command typed at a line speed other than the monitor's, or a
// fast-load frame that does not wait 2 s after "load -f" and again 2 s after
// its header is recorded as a violation. Output comes in pieces as the
// monitor's does, so a reader must take a pause shorter than 500 ms as part
// of one reply.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/MonitorPeer.h"
#include "TestSupport/PseudoTerminal.h"

namespace testsupport {

struct ScriptedMonitorOptions {
  enum class Start {
    Monitor,                  // at the prompt
    Running,                  // the system runs; only a break (0x00) enters the monitor
    RunningWithConsoleBreak,  // the system runs with the console break armed: any byte enters it
  };
  Start start = Start::Monitor;
  bool cardUsable = false;
  int wrongChecksumLane = -1;               // reports this lane's sum off by one
  std::optional<std::string> setbaudReply;  // replaces the answer to setbaud; the speed stays
  std::string pausedCommand;                // this command's output follows its echo after
  int pauseMs = 0;                          //   a pause of pauseMs
  bool flashFails = false;                  // pf reports "=== Flash programming error!"
  int checksumPauseMs = 0;                  // pause after the second checksum line
  uint32_t lineSpeed = 38400;               // the monitor's speed at the start
};

class ScriptedMonitor : public MonitorPeer {
 public:
  ScriptedMonitor(PseudoTerminal& line, ScriptedMonitorOptions options);
  ~ScriptedMonitor() override;

  void Start() override;
  void Stop() override;
  const std::string& Received() const override { return received_; }
  long long ArrivalMs(size_t offset) const override;
  const std::vector<FlashWrite>& Flashed() const override { return flashed_; }
  DeviceEnd Ending() const override { return ending_; }
  bool ResumedByItself() const override { return resumedByItself_; }
  const std::vector<std::string>& Violations() const override { return violations_; }

  // The command lines typed at the prompt, in order.
  const std::vector<std::string>& Commands() const { return commands_; }
  // Reads device memory (0 where nothing was stored).
  uint8_t MemoryByte(uint32_t address) const;

 private:
  enum class Mode { Running, Command, FastLoad };

  void Run();
  bool Take(int ms);
  void Feed(unsigned char byte, long long now);
  void FeedFastLoad(unsigned char byte, long long now);
  void Execute(const std::string& line, long long now);
  void Out(const std::string& text);  // with the console's newline translation
  void Prompt() { Out("\r<ZUZ>"); }
  void EnterByBreak(long long now);
  void Violation(const std::string& what) { violations_.push_back(what); }
  void StoreByte(uint32_t address, uint8_t value);
  long long Now() const;

  void SetBaud(const std::vector<std::string>& words);
  void CardUsable(const std::vector<std::string>& words);
  void CardPower(const std::vector<std::string>& words);
  void Checksum(const std::vector<std::string>& words);
  void ProgramFlash(const std::vector<std::string>& words);

  PseudoTerminal& line_;
  ScriptedMonitorOptions options_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::chrono::steady_clock::time_point start_;

  Mode mode_ = Mode::Command;
  bool consoleBreakArmed_ = false;
  std::optional<long long> autoReturnAt_;
  std::string input_;
  uint32_t speed_ = 38400;

  // fast load
  enum class LoadPhase { Start, Header, Data } loadPhase_ = LoadPhase::Start;
  long long loadCommandAt_ = 0, headerDoneAt_ = 0;
  std::vector<uint8_t> header_;
  uint32_t loadAddress_ = 0, loadCount_ = 0, loaded_ = 0;

  std::map<uint32_t, std::vector<uint8_t>> pages_;
  std::string received_;
  std::vector<std::pair<size_t, long long>> arrivals_;
  std::vector<std::string> commands_;
  std::vector<FlashWrite> flashed_;
  std::vector<std::string> violations_;
  std::map<int, bool> cardPower_;
  DeviceEnd ending_ = DeviceEnd::Monitor;
  bool resumedByItself_ = false;
};

}  // namespace testsupport
