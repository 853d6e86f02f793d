// The scheduler (class 5, the one object iScheduler): a sorted object list
// whose elements are the ready actors, highest priority first and, among
// equal priorities, in the order they became ready. The running actor is
// never in it. It performs every switch between actors.
//
// Fixed fields, in order:
//   +0 currentActor      the running actor (mirrors the kernel global)
//   +4 flags             bit 31 switchingDisabled: only forUser actors run
//   +8 registeredActors  a non-owning list of every actor, nil until the
//                        first registers
//
// A switch first runs the system-level run-soon work and dispatches the
// semaphore releases recorded at interrupt level; when no actor can run it
// dozes through the power manager (PowerStandIn.h), and when nothing can
// happen any more (or the host asked for control back) it resumes the host
// context, so that a RunNext made from the host returns. Every yield of a
// running actor lets one millisecond of virtual time pass (and delivers what
// the clock latched), so that actors polling for a deadline see it come;
// not when the host's clock drives the virtual one.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
// What the scheduler sends semaphores, by number: CheckPendingSemaphore and
// ReleaseComplete.
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kCurrentActorOperation{0x16};
inline constexpr OperationNumber kSetCurrentActorOperation{0x17};
inline constexpr OperationNumber kSchedulerCompareItemsOperation{0x2c4};
inline constexpr OperationNumber kSchedulerEnabledOperation{0x35b};
inline constexpr OperationNumber kSchedulerSetEnabledOperation{0x35c};
inline constexpr OperationNumber kSetSwitchingDisabledOperation{0x8ea};
inline constexpr OperationNumber kNotifySwitchingStateChangedOperation{0x90d};
inline constexpr OperationNumber kEachActorOperation{0xb66};
inline constexpr OperationNumber kSchedulerInitOperation{0x10de};
inline constexpr ClassOperationNumber kRunNextClassOperation{0x29};


class SchedulerFields {
 public:
  static constexpr RecordField<uint32_t> currentActorOffset{0};
  static constexpr RecordField<uint32_t> flagsOffset{currentActorOffset.End()};
  static constexpr RecordField<uint32_t> registeredActorsOffset{flagsOffset.End()};
  static constexpr uint32_t fieldWords = registeredActorsOffset.End() / 4;
  static constexpr uint32_t switchingDisabledMask = 0x80000000;
};
static_assert(RecordFieldsFit(4 * SchedulerFields::fieldWords, SchedulerFields::currentActorOffset,
                              SchedulerFields::flagsOffset, SchedulerFields::registeredActorsOffset));
static_assert(SchedulerFields::flagsOffset == 4 && SchedulerFields::registeredActorsOffset == 8 &&
              SchedulerFields::fieldWords == 3);

bool Scheduler_SwitchingDisabled(RAMReference self);
void Scheduler_SetSwitchingDisabled(RAMReference self, bool disabled);
RAMReference Scheduler_RegisteredActors(RAMReference self);

// Not suspended, and forUser while switching is disabled.
bool Scheduler_CanSwitchTo(RAMReference self, RAMReference actor);
// From the target's place in the ready list (the first element for nil;
// nil when the target is not in it), the first actor that can be switched
// to, taken out of the list.
RAMReference Scheduler_RemoveReady(RAMReference self, RAMReference target);
void Scheduler_Remove(RAMReference self, RAMReference actor);
void Scheduler_MakeReady(RAMReference self, RAMReference actor);
void Scheduler_SetCurrentActor(RAMReference self, RAMReference actor);
// To the target, or to the best ready actor for nil (RunNext).
void Scheduler_SwitchTo(RAMReference self, RAMReference target);
void Scheduler_RegisterActor(RAMReference self, RAMReference actor, bool add);
void Scheduler_NotifySwitchingStateChanged(RAMReference self);
void Scheduler_Init(RAMReference self, ArgumentWord parameters);
// The releases recorded at interrupt level; the current actor, when it was
// released and a scheduler was given, goes on running. Answers a released
// actor (the current one when it was among them), nil when none.
RAMReference Scheduler_DispatchPendingSemaphores(RAMReference self);

// The host (a test, the simulator's loop) wants control back: the next
// doze resumes the host context instead.
void Scheduler_RequestHostControl();

// The host's RunNext (a test's loop, the simulator's boot passes and
// ticks): the ready actors run until every one waits and no alarm falls
// due within kHostRunQuietMilliseconds of virtual time. On the virtual
// clock, with every actor waiting, the scheduler dozes, and a doze jumps
// the clock to the armed alarm; a recurring timer (the collector's
// housekeeping) is always armed, so an unbounded run would never end. An
// alarm due later stays armed and the host has control back. The bound is
// less than the housekeeping interval and far more than any wait of the
// boot or an input. A clock the host drives is never jumped: the run ends
// as soon as every actor waits, and the host's loop comes back when the
// host's time reaches the alarm.
inline constexpr uint32_t kHostRunQuietMilliseconds = 10000;
void Scheduler_RunUntilQuiet();

// Enters the routines of Scheduler's operations, RunNext and
// DispatchPendingSemaphores.
void InstallSchedulerRoutines();
