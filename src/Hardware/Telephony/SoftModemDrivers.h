// The soft modem's line drivers, as the software modem uses them: the
// line interface's hook (DAAOnHook, DAAOffHook; a command reaches the line
// only on a change), the telecom sample stream that runs the soft modem's
// line handler 150 times a second in blocks of 48 samples at 7200
// samples a second (SoftModemSpawn, -12 while it already runs;
// SoftModemKill), the line monitor's volume and switch, and the block
// operations of the monitor mix.
//
// The stream runs on the virtual clock over a line model: RunTelecomUntil
// hands the line handler every block whose time has come, the received
// samples from the line and the transmitted ones back to it.
#pragma once

#include <cstdint>

namespace telephony {

inline constexpr uint32_t kTelecomRate = 7200;
inline constexpr uint32_t kTelecomBlock = 48;
inline constexpr uint32_t kBlocksPerSecond = kTelecomRate / kTelecomBlock;  // 150
inline constexpr int32_t kStreamAlreadyRunning = -12;

// The far side of the telephone line.
class TelephoneLine {
 public:
  virtual ~TelephoneLine() = default;
  // The `count` samples the line brings in for the block that starts at
  // sample `at`, and those the modem sent in it.
  virtual void Exchange(uint64_t at, uint32_t count, int16_t* received, const int16_t* sent) = 0;
  // The line's hook was switched (true: off hook).
  virtual void Hook(bool offHook) { (void)offHook; }
};

// The line the stream and the hook talk to (nullptr: silence).
void SetTelephoneLine(TelephoneLine* line);

// The soft-modem engine's entry points (softmodem/src/Main/SoftModem.h),
// installed by the program that links the engine; the drivers and the
// software modem reach the engine only through them.
struct SoftModemEngine {
  uint32_t (*getMemorySize)();
  void (*setMemoryPtr)(uint8_t* block);
  void (*init)();
  uint8_t (*command)(const uint8_t* record);
  void (*lineHandler)(uint32_t count, int16_t* received, int16_t* transmitted);
};
void InstallSoftModemEngine(const SoftModemEngine* engine);
// The installed engine, or nullptr.
const SoftModemEngine* InstalledSoftModemEngine();

}  // namespace telephony

int32_t DAAInit();
int32_t SoftModemDriversInit();
void DAAOffHook();
void DAAOnHook();
void DAAShutDown();
// Whether the line is off hook, and how many hook commands reached it.
bool DAAIsOffHook();
uint32_t DAAHookCommands();

int32_t SoftModemSpawn();
void SoftModemKill();
bool SoftModemStreamRunning();
// Runs the line handler for every block that ends by `milliseconds` of
// the clock since the stream was spawned; gives the blocks run.
uint32_t RunTelecomUntil(uint32_t milliseconds);

void PhoneLineSignalVolume(uint32_t volume);
uint32_t PhoneLineSignalGain();
void PhoneLineSignalMonitor(bool on);
bool LineMonitorActive();

namespace telephony {
// The monitor mix's block operations (not the soft modem's own): the
// halved sum of the two, its low 16 bits; the scale by an unsigned gain in
// 1/1024 (0 clears), saturating at +-32767.
void MonitorBlockAdd(uint32_t count, const int16_t* a, const int16_t* b, int16_t* out);
void MonitorBlockScale(uint32_t count, uint16_t gain, const int16_t* in, int16_t* out);
}  // namespace telephony
