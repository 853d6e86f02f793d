/*
 * Runs the IP layer's periodic ipMonitor pass in an actor of its own and records that actor in the
 * daemon field of iIPSwitch. IPDaemon_Start fills the field only when it holds no object, so a
 * second call adds no second daemon. IPDaemon_Init creates the timer that the loop in
 * IPDaemon_Main waits on. The loop has no exit but an exception, after which Main clears the field
 * if it still names this actor and flushes the servers.
 */
#include "Communications/IPSwitch/IPDaemon.h"

#include "Boot/PlatformSpecification.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/IPSwitch/IPSwitchCodeWords.h"
#include "Communications/tinyip/TinyIP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// Aims at 500 ms from the start of one pass to the next, with a floor of 200 ms. A pass of 120 ms
// gives 380; one of 400 ms gives 100, raised to 200. The test on elapsed keeps the unsigned
// subtraction from wrapping: 700 gives 0, then 200.
uint32_t IPDaemonWait(uint32_t elapsed) {
  const uint32_t wait = elapsed <= 500 ? 500 - elapsed : 0;
  return wait < 200 ? 200 : wait;
}

namespace {
TAVEL_SYSTEM_GLOBAL constinit IPDaemonBlock gBlock = nullptr;
}  // namespace

void SetIPDaemonBlock(IPDaemonBlock block) { gBlock = block; }

// The inherited init gets the address of a local parameter block, which stays valid only until
// this function returns.
void IPDaemon_Init(RAMReference self) {
  NewActorParameters actor{kIPDaemonStackSize, kIPDaemonPriority, 0};
  InheritedObjectMethod(kIPDaemonClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
  WriteWordField(self, kIPDaemonTimerOffset, Object_NewNear(kTimerClass, self, 0).Value());
}

void IPDaemon_Main(RAMReference self) {
  const RAMReference timer(ReadWordField(self, kIPDaemonTimerOffset));
  const RAMReference failure = Try([&] {
    for (;;) {
      // Taken anew for each pass, so the wait subtracts only the time that ipMonitor took, not the
      // earlier waits.
      const uint32_t start = Now();
      ipMonitor();
      const uint32_t wait = IPDaemonWait(Now() - start);
      if (gBlock != nullptr)
        gBlock(timer, wait);
      else
        Timer_BlockFor(timer, wait);
    }
  });
  // The kind of failure only selects the warning's text; the cleanup below is the same for every
  // exception and runs in every build.
  if constexpr (kSimulatorBuild) {
    if (failure == iServerAborted)
      DebugWarning("IPDaemon_Main: data link error (caught iServerAborted). Bailing out.");
    else if (failure == iCommHardwareError)
      DebugWarning("IPDaemon_Main: data link error (caught iCommHardwareError). Bailing out.");
    else
      DebugWarning("IPDaemon_Main: caught unexpected exception. Bailing out.");
  }
  // The daemon ends by returning: the switch lets go of it first, so that
  // detaching the links does not destroy the running actor.
  if (Object_HasObject(iIPSwitch.Value()) && ReadWordField(iIPSwitch, ip_switch_fields::kDaemon) == self.Value())
    WriteWordField(iIPSwitch, ip_switch_fields::kDaemon, nilObject.Value());
  ipFlushServers();
}

void IPDaemon_Start() {
  if (!Object_HasObject(iIPSwitch.Value())) return;
  if (Object_HasObject(ReadWordField(iIPSwitch, ip_switch_fields::kDaemon))) return;
  const RAMReference daemon = Object_NewTransient(kIPDaemonClass, 0);
  WriteWordField(iIPSwitch, ip_switch_fields::kDaemon, daemon.Value());
}

// Clears the field before destroying the actor, so the switch no longer refers to the daemon while
// it is being destroyed. Without a switch or a daemon it does nothing.
void IPDaemon_Stop() {
  if (!Object_HasObject(iIPSwitch.Value())) return;
  const uint32_t daemon = ReadWordField(iIPSwitch, ip_switch_fields::kDaemon);
  if (!Object_HasObject(daemon)) return;
  WriteWordField(iIPSwitch, ip_switch_fields::kDaemon, nilObject.Value());
  ObjectMethod(daemon, kDestroyActorOperation);
}

// Drops the reference without destroying the actor, unlike IPDaemon_Stop.
void IPDaemon_Forget() {
  if (Object_HasObject(iIPSwitch.Value())) WriteWordField(iIPSwitch, ip_switch_fields::kDaemon, nilObject.Value());
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IPDaemon_Main(Ref(s));
       return 0;
     },
     "IPDaemon_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IPDaemon_Init(Ref(s));
       return 0;
     },
     "IPDaemon_Init"},
};

}  // namespace

void InstallIPDaemonRoutines() { InstallNamedRoutines(kRoutines, ip_switch_code_words::kIPDaemonFirst); }
