// The two power mixins' classes as the system defines them (their routines
// found by their "Class_Operation" names), and a client class that mixes in
// both: its three words are the load (mixin offset 0) and the doze and sleep
// counts (offset 4).
#pragma once

#include <utility>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/UsesExtraPower.h"

// Builds the class table entries that let ordinary operation dispatch reach the two power mixins.
// Each mixin gets a method list pairing operation numbers with routines looked up by name, and the
// client class then names both mixins in its precedence and places their state side by side in its
// own words. The fixture installs the power management routines before calling this, and objects
// of the client class are made only afterwards.
template <class World>
void DefinePowerMixinClasses(World& world, ClassNumber client) {
  using server_world::Native;
  using server_world::ServerWorld;
  namespace op = power_mixin_operations;
  // The list goes through Sorted before it is stored, so entries may be added here without regard
  // to the order of their operation numbers.
  const std::vector<MethodEntry> uses = {
      Native(op::kMicroampLoad, "UsesExtraPower_MicroampLoad"),
      Native(op::kSetMicroampLoad, "UsesExtraPower_SetMicroampLoad"),
      Native(OperationNumber(operation_Reinitialize), "UsesExtraPower_Reinitialize"),
      Native(OperationNumber(operation_Finalize), "UsesExtraPower_Finalize"),
      Native(OperationNumber(operation_Copying), "UsesExtraPower_Copying"),
      Native(OperationNumber(operation_Init), "UsesExtraPower_Init"),
  };
  world.classes.DefineClass(kUsesExtraPowerClass, {.precedence = {593, 1}, .operations = ServerWorld::Sorted(uses)});
  std::vector<MethodEntry> can;
  for (const auto& [operation, name] : std::vector<std::pair<OperationNumber, const char*>>{
           {op::kCanSleep, "CanPreventSleep_CanSleep"},
           {op::kAccessDoze, "CanPreventSleep_AccessDoze"},
           {op::kReleaseDoze, "CanPreventSleep_ReleaseDoze"},
           {op::kReleasePowerAndSleep, "CanPreventSleep_ReleasePowerAndSleep"},
           {op::kAccessSleep, "CanPreventSleep_AccessSleep"},
           {op::kReleaseSleep, "CanPreventSleep_ReleaseSleep"},
           {op::kDozeCount, "CanPreventSleep_DozeCount"},
           {op::kSetDozeCount, "CanPreventSleep_SetDozeCount"},
           {op::kSleepCount, "CanPreventSleep_SleepCount"},
           {op::kSetSleepCount, "CanPreventSleep_SetSleepCount"},
           {OperationNumber(operation_Reinitialize), "CanPreventSleep_Reinitialize"},
           {OperationNumber(operation_Finalize), "CanPreventSleep_Finalize"},
           {OperationNumber(operation_Copying), "CanPreventSleep_Copying"},
           {OperationNumber(operation_Init), "CanPreventSleep_Init"}})
    can.push_back(Native(operation, name));
  world.classes.DefineClass(kCanPreventSleepClass, {.precedence = {594, 1}, .operations = ServerWorld::Sorted(can)});
  // 594 stands ahead of 593, and the tests expect the sleep registration before the extra power
  // one whenever both mixins handle the same operation.
  world.classes.DefineClass(client, {.precedence = {uint16_t(client.Value()), 594, 593, 1},
                                     .mixinOffsets = {{kUsesExtraPowerClass, 0}, {kCanPreventSleepClass, 4}}});
  // Three 32-bit words make 12 bytes: the load at 0 and the two counts at 4 and 8. A mixin that
  // grew would need this size and the offsets above changed together.
  world.SetFixedWords(client, 3);
}
