// What the power manager adds around the work it decides on, each beside a
// baseline in one run:
//   BM_TryToDoze           the idle doze when an interrupt has made work
//                          runnable (the allowances asked, the mode masked,
//                          back at once) beside the processor's bare halt
//                          with the same work pending;
//   BM_UpdateBatteryStatus the main battery's watch (its level, the
//                          thresholds, the adapter, the warning throttle and
//                          the level event) beside the one cached converter
//                          read it rests on.
// The real battery server reads the I/O controller's converter; the clock
// stands still, so after the first conversion both sides read the cache.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "Hardware/Power/ProcessorDoze.h"
#include "Hardware/PowerManagement/BatteryWorld.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerDoze.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

namespace {

using server_world::Native;
namespace op = power_class_operations;
namespace b = battery_server_operations;

class PowerWorld : public battery_world::BatteryWorld {
 public:
  PowerWorld() {
    world.classes.DefineClass(kPowerClass,
                              {.precedence = {1141, 1},
                               .operations = Sorted({Native(op::kCanDoze, "Power_CanDoze"),
                                                     Native(op::kUpdateBatteryStatus, "Power_UpdateBatteryStatus"),
                                                     Native(op::kSetBatteryMonitorEnable, "Power_SetBatteryMonitorEnable")})});
    world.SetFixedWords(kPowerClass, power_fields::kFixedWords);
    iPower = Object_NewTransient(kPowerClass, kNoInitParameters);
    Board::SetIoControllerAdcInput(kMainBatteryAtoDChannel, 800);
    iMainBatteryServer = Object_NewTransient(kMainBatteryServerClass, kNoInitParameters);
    WriteWordField(iMainBatteryServer, battery_server_fields::kAtodInstalledReading, 600);
    ObjectMethod(iMainBatteryServer.Value(), b::kInitAtoDChannel);
    ObjectMethod(iMainBatteryServer.Value(), b::kInitializeBatteryFields);
    Power_SetBatteryMonitorEnable(iPower, true);
    // Nothing pending lets the clock run on to an alarm.
    horizon_ = SetDozeHorizon(0);
  }
  ~PowerWorld() {
    SetDozeHorizon(horizon_);
    iPower = iMainBatteryServer = nilObject;
  }

 private:
  uint64_t horizon_ = kNoHorizon;
};

void BM_TryToDoze(benchmark::State& state) {
  PowerWorld world;
  const RAMReference work = Object_NewTransient(kMainBatteryServerClass, kNoInitParameters);
  constexpr uint32_t kDozes = 256;
  bool found = true;
  const auto drain = [] {
    while (!Semaphore_CheckPendingSemaphore().IsNil()) {
    }
  };
  bench::SideBySide(
      state, kDozes, 0,
      [&] {
        for (uint32_t i = 0; i < kDozes; ++i) {
          Semaphore_ReleaseSoon(work);
          benchmark::DoNotOptimize(ProcessorHalt());
          drain();
        }
      },
      [&] {
        for (uint32_t i = 0; i < kDozes; ++i) {
          Semaphore_ReleaseSoon(work);
          found &= !Power_TryToDoze(iPower);  // the work waiting: no doze
          drain();
        }
      });
  if (!found) state.SkipWithError("the doze did not find the work waiting");
}
BENCHMARK(BM_TryToDoze);

void BM_UpdateBatteryStatus(benchmark::State& state) {
  PowerWorld world;
  constexpr uint32_t kUpdates = 256;
  // The first read converts; every read after it within the cache's
  // 1000 ms (the clock stands still) is the cache's.
  ObjectMethod(iMainBatteryServer.Value(), b::kUpdateBatteryLevel, Arguments(0u));
  const uint32_t convertedAt = ReadWordField(iMainBatteryServer, battery_server_fields::kLastBatteryAtoDReadingTime);
  bench::SideBySide(
      state, kUpdates, 0,
      [&] {
        for (uint32_t i = 0; i < kUpdates; ++i)
          benchmark::DoNotOptimize(ObjectMethod(iMainBatteryServer.Value(), b::kUpdateBatteryLevel, Arguments(0u)));
      },
      [&] {
        for (uint32_t i = 0; i < kUpdates; ++i) Power_UpdateBatteryStatus(iPower, iMainBatteryServer);
      });
  if (ReadWordField(iMainBatteryServer, battery_server_fields::kLastBatteryAtoDReadingTime) != convertedAt)
    state.SkipWithError("the reading was not cached");
  if (!Power_BatteryMonitorEnable(iPower)) state.SkipWithError("the watch was left off");
}
BENCHMARK(BM_UpdateBatteryStatus);

}  // namespace

TAVEL_BENCHMARK_MAIN();
