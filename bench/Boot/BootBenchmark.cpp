// The system image the build links (System.o), from its link to its boot.
// The first run links it as the build does: Knotter over the build's own
// compiled definition files (the list the build writes beside them), in a
// scratch folder. The second binds it as a program placing it does: the
// image's code words written from the routines this program entered, by
// name.
// Then the whole bring-up of that image: cold (main RAM cleared, a new
// heap) and warm (after an orderly power-off, the heap taken over with a
// few hundred kept objects). Each run is what the device-independent boot
// calls: stage 0, the boot's try stack, InitObjectRuntime. A further run
// takes a cold boot all the way: the device-independent boot, the high
// boot, then the user actor finishing the boot until its main loop waits
// for input at the last bring-up stage, handed back as the simulator's
// boot passes have it (every actor waiting, no alarm due soon). Powering
// the board on drops every page of simulated RAM, so each timed boot
// touches its memory for the first time, as on a host that just started
// the simulator: the page faults that costs are in the time, and their
// count per boot is reported (page_faults), with the milliseconds per boot
// against the goal for the system image (goal, met).
// Another switches the simulator on, as its power command does, to that
// same loop; the program reports how much longer that takes than the bare
// boot (goal: less than 10% more).
// The last boots the device build cold, as the monitor's "go" starts it: the
// board powered on with power good and the monitor flag raised, then the
// entry's pass (the low boot, the device-dependent and the
// device-independent boot, the hand-over to the scheduler) until the main
// loop dozes with nothing to do. The program reports it beside the bare
// cold boot (BM_ColdBoot) and beside the cold boot to the main loop, as
// ratios, and the link and the binding beside each other and beside the
// cold boot to the main loop. Each family runs in a process of its own
// (Common/FreshProcesses.h); the ratios are printed once all have run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Boot/Device/BootOstra.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/DeviceIndependent/SystemCode.h"
#include "Common/BenchmarkMain.h"
#include "Common/ToolRuns.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/Vault/Vault.h"
#include "SystemImageFixture/DeviceStart.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

constexpr uint32_t kKeptObjects = 300;

Address MainRAM() { return Address((Board::kMainRAM.base.Value() + 255) & ~255u); }
uint32_t MainRAMSize() { return (Board::AddressSpace::MainRAMSize() - (MainRAM() - Board::kMainRAM.base)) & ~7u; }

std::string Generated(const char* name) { return std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/" + name; }

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Once per program: the simulator's routines and board, as its run
// prepares them, and the linked image bound to them in the ROM window.
// Empty, or why the image could not be placed.
const std::string& SetUpOnce() {
  static const std::string error = [] {
    PrepareSimulatedDevice();
    Board::AddressSpace::Clear(Board::kROMImage);
    std::string why;
    if (!LoadSystemObjectFile(Generated(kSystemObjectFileName), why)) return "the linked image: " + why;
    return std::string();
  }();
  return error;
}
bool SetUpOnce(benchmark::State& state) {
  if (SetUpOnce().empty()) return true;
  state.SkipWithError(SetUpOnce().c_str());
  return false;
}

// The files the build links into the image, in its order.
std::vector<std::string> LinkInputs() {
  std::ifstream in(Generated("System.inputs"));
  std::vector<std::string> inputs;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) inputs.push_back(line);
  return inputs;
}

void BM_LinkSystemImage(benchmark::State& state) {
  const std::vector<std::string> inputs = LinkInputs();
  tool_runs::ScratchDirectory scratch("boot-bench-link");
  if (inputs.empty() || scratch.path.empty()) {
    state.SkipWithError("no link inputs or no scratch folder");
    return;
  }
  std::vector<std::string> arguments = {"-system", "-output-elf", "-o", "System.o", "-og", "System.debug.x"};
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());
  for (auto _ : state) {
    if (tool_runs::RunProgramIn(scratch.path, KNOTTER_PATH, arguments) != 0) {
      state.SkipWithError("Knotter failed");
      return;
    }
  }
  state.counters["inputs"] = double(inputs.size());
  state.counters["imageBytes"] = double(std::filesystem::file_size(scratch.path / "System.o"));
}
BENCHMARK(BM_LinkSystemImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BindSystemImage(benchmark::State& state) {
  if (!SetUpOnce(state)) return;
  const std::vector<uint8_t> file = FileBytes(Generated(kSystemObjectFileName));
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  const std::map<std::string, uint32_t> routines(entered.begin(), entered.end());
  Host::SystemImageBinding bound;
  for (auto _ : state) {
    bound = Host::BindSystemImage(file, routines);
    if (!bound.error.empty()) {
      state.SkipWithError(bound.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bound.segment.data());
  }
  state.counters["codeWords"] = double(bound.boundWords);
  state.counters["segmentBytes"] = double(bound.segment.size());
}
BENCHMARK(BM_BindSystemImage)->Unit(benchmark::kMillisecond);

uint8_t Boot(uint8_t warmBoot) {
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  InitExceptions(Board::kBootTryStackAddress, Board::kBootTryStackSize);
  InitObjectRuntime(MainRAM(), MainRAMSize(), &warmBoot);
  return warmBoot;
}

void ShutDownInOrder() {
  MainRAMHeap().SetVolumeShutdownState(kScheduledShutdown);
  EarlySetShutdownReason(kPowerOffShutdown);
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetFlag1(VaultRecord::stateSaved, true);
  WriteVaultFields(copy);
}

void BM_ColdBoot(benchmark::State& state) {
  if (!SetUpOnce(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    Board::PowerOnBoard();
    state.ResumeTiming();
    if (Boot(0) != 0) state.SkipWithError("the cold boot took a heap over");
  }
}
BENCHMARK(BM_ColdBoot)->Unit(benchmark::kMillisecond);

void BM_WarmBoot(benchmark::State& state) {
  if (!SetUpOnce(state)) return;
  Board::PowerOnBoard();
  Boot(0);
  RAMReference volume = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
  for (uint32_t i = 0; i < kKeptObjects; ++i) Object_NewNear(kObjectListClass, volume, 0);
  for (auto _ : state) {
    state.PauseTiming();
    ShutDownInOrder();
    Board::RestartBoard();
    state.ResumeTiming();
    if (Boot(1) != 1) state.SkipWithError("the warm boot did not take the heap over");
    state.PauseTiming();
    // What the high boot does next: the old transient cluster goes.
    MainRAMHeap().FinishEarlyDeletingTransient();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WarmBoot)->Unit(benchmark::kMillisecond);

// The page faults this process has taken so far, minor and major.
int64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t(usage.ru_minflt) + int64_t(usage.ru_majflt);
}

constexpr double kColdBootGoalMilliseconds = 20;

// The main loop's wait: the user actor waits on the input semaphore.
bool UserActorWaitsForInput() {
  return !iUserActor.IsNil() && Actor(iUserActor).Status() == kWaiting &&
         Actor(iUserActor).WaitingFor() == inputSemaphore;
}

void BM_ColdBootToTheMainLoop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  if (!SetUpOnce(state)) return;
  InstallHiBootRoutines();
  UseHiBoot();
  int64_t faults = 0;
  double nanoseconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Board::PowerOnBoard();
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    ResetActorSwitch();
    state.ResumeTiming();
    const int64_t faultsBefore = PageFaults();
    const Clock::time_point start = Clock::now();
    DeviceIndependentBoot();
    // The host hands the processor to the user actor and has it back once
    // the actor waits in its loop, as the simulator's boot passes do: with
    // a horizon for the virtual clock, since the collector's housekeeping
    // timer is always armed (15 s on) and an unbounded run would doze on
    // from one housekeeping to the next for ever.
    Scheduler_RunUntilQuiet();
    nanoseconds += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    faults += PageFaults() - faultsBefore;
    if (BringupStage::SystemStage() != SystemBringupStage::kFull) state.SkipWithError("the boot stopped short");
    if (!UserActorWaitsForInput()) state.SkipWithError("the user actor does not wait for input");
  }
  const double boots = double(state.iterations());
  const double milliseconds = boots > 0 ? nanoseconds / boots / 1e6 : 0;
  state.counters["page_faults"] = boots > 0 ? double(faults) / boots : 0;
  state.counters["ms"] = milliseconds;
  state.counters["goal"] = kColdBootGoalMilliseconds;
  state.counters["met"] = milliseconds <= kColdBootGoalMilliseconds ? 1 : 0;
}
BENCHMARK(BM_ColdBootToTheMainLoop)->Unit(benchmark::kMillisecond);

void BM_TavelsimPowerOnToTheMainLoop(benchmark::State& state) {
  if (!SetUpOnce(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    if (SimulatorPowerOn()) PowerOffSimulatedDevice();
    PrepareSimulatedDevice();  // a fresh board: the next power-on is a cold one
    state.ResumeTiming();
    PowerOnSimulatedDevice();
    if (BringupStage::SystemStage() != SystemBringupStage::kFull) state.SkipWithError("the power-on stopped short");
  }
  if (SimulatorPowerOn()) PowerOffSimulatedDevice();
}
BENCHMARK(BM_TavelsimPowerOnToTheMainLoop)->Unit(benchmark::kMillisecond);

// The main loop's doze with nothing pending: no interrupt will come, so the
// scheduler hands the processor back and the entry's pass returns.
bool NothingWillCome() { return false; }

void BM_ColdBootDevice(benchmark::State& state) {
  if (!SetUpOnce(state)) return;
  InstallHiBootRoutines();
  UseHiBoot();
  PowerStandIn::SetDozeWait(&NothingWillCome);
  for (auto _ : state) {
    state.PauseTiming();
    Board::PowerOnBoard();
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    ResetActorSwitch();
    device_start::PrepareBoardForTheSystem(true);
    state.ResumeTiming();
    BootTavelOnce();
    const Address power = Board::kSystemControllerRegisterBlock + Board::kPowerControlRegister;
    if ((Board::LoadRegister(power) & Board::kStartedByMonitorBit) != 0)
      state.SkipWithError("the low boot did not take the monitor flag");
    if (BringupStage::SystemStage() != SystemBringupStage::kFull) state.SkipWithError("the device boot stopped short");
  }
  PowerStandIn::SetDozeWait(nullptr);
}
BENCHMARK(BM_ColdBootDevice)->Unit(benchmark::kMillisecond);

// The ratios of the families to each other, from the times the families'
// processes handed back (each family runs in a process of its own).
const bench::fresh::FamilyTime* TimeOf(const bench::fresh::FamilyTimes& times, const std::string& name) {
  const auto found = times.find(name);
  return found == times.end() || found->second.Each() <= 0 ? nullptr : &found->second;
}

void PrintWallRatio(const bench::fresh::FamilyTimes& times, const std::string& measured, const std::string& against,
                    const char* title) {
  const bench::fresh::FamilyTime* top = TimeOf(times, measured);
  const bench::fresh::FamilyTime* bottom = TimeOf(times, against);
  if (top && bottom) std::printf("%s: %.3f (wall time)\n", title, top->Each() / bottom->Each());
}

void PrintRatio(const bench::fresh::FamilyTimes& times, const std::string& measured, const std::string& against,
                const char* title, const char* goal) {
  const bench::fresh::FamilyTime* top = TimeOf(times, measured);
  const bench::fresh::FamilyTime* bottom = TimeOf(times, against);
  if (!top || !bottom) return;
  std::printf("%s: %.3f%s, processor time %.3f\n", title, top->Each() / bottom->Each(), goal,
              bottom->CpuEach() > 0 ? top->CpuEach() / bottom->CpuEach() : 0.0);
}

void PrintRatios(const bench::fresh::FamilyTimes& times) {
  // The processor time too: on a busy machine it varies less.
  PrintRatio(times, "BM_TavelsimPowerOnToTheMainLoop", "BM_ColdBootToTheMainLoop",
             "Tavelsim power-on / cold boot to the main loop", " (goal: under 1.1)");
  PrintRatio(times, "BM_ColdBootDevice", "BM_ColdBoot", "device cold boot / cold boot", "");
  PrintRatio(times, "BM_ColdBootDevice", "BM_ColdBootToTheMainLoop", "device cold boot / cold boot to the main loop",
             "");
  // The link runs in another process, whose processor time this one does
  // not see: wall time only.
  PrintWallRatio(times, "BM_LinkSystemImage", "BM_BindSystemImage", "system link / binding step");
  PrintWallRatio(times, "BM_LinkSystemImage", "BM_ColdBootToTheMainLoop", "system link / cold boot to the main loop");
  PrintRatio(times, "BM_BindSystemImage", "BM_ColdBootToTheMainLoop", "binding step / cold boot to the main loop", "");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (bench::IsFamilyParent(arguments)) return bench::fresh::RunFamilies(arguments, &PrintRatios);
  bench::ReportInstructionLevel();
  return bench::fresh::RunInProcess(arguments);
}
