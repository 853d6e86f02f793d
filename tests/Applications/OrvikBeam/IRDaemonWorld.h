// The world of the infrared actors' tests: the scripted peer as an IAS
// client (IASPeerWorld.h) with the daemon's, the server's and a test
// actor's classes defined as the system defines them, their routines found
// by name. A test actor is an IRActor that runs a body after registering
// its LSAP; Recorder actors log every message they take.
#pragma once

#include "Applications/OrvikBeam/IRDaemonActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Applications/OrvikBeam/BeamObject.h"
#include "Applications/OrvikBeam/IASPeerWorld.h"
#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/IRActor.h"
#include "Applications/OrvikBeam/IRIASActor.h"
#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace ir_daemon_world {

using namespace ias_peer_world;
using irlmp::LsapView;
using namespace ir_msg;
using scheduler_world::Ref;

// A test actor of the infrared stack (an IRActor whose Main runs a body).
inline constexpr ClassNumber kTestIRActorClass{2249};
inline constexpr CodeWord kTestIRActorFirst = SystemCode(35090);  // to 35092

inline std::map<uint32_t, std::function<void(RAMReference)>> gBodies;
inline uint8_t gNextSap = kNoSap;
inline std::u16string gOwner = u"Ann";
inline std::vector<std::string> gLog;
inline uint32_t gConfirmations = 0;

inline CodeWord Code(const char* name) {
  const auto& names = NativeCodeTable::RoutineNames();
  const auto found = names.find(name);
  if (found == names.end()) throw std::logic_error(std::string("no routine named ") + name);
  return found->second;
}
inline MethodEntry Native(OperationNumber operation, const char* name) { return NativeEntry(operation.Value(), Code(name)); }
inline MethodEntry Native(OperationNumber operation, CodeWord code) { return NativeEntry(operation.Value(), code); }
inline std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
  return entries;
}

// One message as an actor took it.
inline std::string Describe(IRMsgView m) {
  return std::to_string(m.Type()) + "/" + std::to_string(m.Form()) + " idx " + std::to_string(m.Index()) + " len " +
         std::to_string(m.Len()) +
         (m.Type() == disconnect ? " reason " + std::to_string(m.Get(IRMsgView::disconnect_reason)) : "");
}

class IRDaemonWorld : public ::testing::Test, public IASPeerWorld {
 protected:
  IRDaemonWorld() {
    InstallPowerManagementRoutines();
    InstallIRDaemonActorRoutines();
    InstallIRIASActorRoutines();
    NativeCodeTable::RegisterSystemRoutine(kTestIRActorFirst, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      IRActor_Init(Ref(s), gNextSap, 8192, 4);
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kTestIRActorFirst + 1, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      IRActor_Main(Ref(s));
      const auto body = gBodies.find(uint32_t(s));
      if (body != gBodies.end()) body->second(Ref(s));
      return ArgumentWord(0);
    });
    namespace pm = power_mixin_operations;
    const OperationNumber init(operation_Init), finalize(operation_Finalize), main(kMainOperation);
    world.classes.DefineClass(kCanPreventSleepClass,
                              {.precedence = {1},
                               .operations = Sorted({Native(pm::kAccessDoze, "CanPreventSleep_AccessDoze"),
                                                     Native(pm::kReleaseDoze, "CanPreventSleep_ReleaseDoze"),
                                                     Native(pm::kAccessSleep, "CanPreventSleep_AccessSleep"),
                                                     Native(pm::kReleaseSleep, "CanPreventSleep_ReleaseSleep"),
                                                     Native(pm::kSleepCount, "CanPreventSleep_SleepCount"),
                                                     Native(pm::kDozeCount, "CanPreventSleep_DozeCount")})});
    world.classes.DefineClass(kIRActorClass, {.precedence = {3, 1},
                                              .operations = Sorted({Native(main, "IRActor_Main"),
                                                                    Native(finalize, "IRActor_Finalize"),
                                                                    Native(init, "IRActor_Init")})});
    world.SetFixedWords(kIRActorClass, ir_actor_fields::kFixedWords);
    world.classes.DefineClass(
        kIRDaemonActorClass,
        {.precedence = {2500, 3, 594, 1},
         .operations = Sorted({Native(main, "IRDaemonActor_Main"), Native(init, "IRDaemonActor_Init"),
                               Native(ir_daemon_operations::kActive, "IRDaemonActor_Active"),
                               Native(ir_daemon_operations::kMru, "IRDaemonActor_Mru"),
                               Native(ir_daemon_operations::kMtu, "IRDaemonActor_Mtu"),
                               Native(pm::kCanSleep, "IRDaemonActor_CanSleep"),
                               Native(pm::kReleasePowerAndSleep, "IRDaemonActor_ReleasePowerAndSleep")}),
         .mixinOffsets = {{kCanPreventSleepClass, ir_daemon_fields::kCanPreventSleepOffset}}});
    world.SetFixedWords(kIRDaemonActorClass, ir_daemon_fields::kFixedWords);
    world.classes.DefineClass(kIRIASActorClass,
                              {.precedence = {2500, 3, 1},
                               .operations = Sorted({Native(main, "IRIASActor_Main"), Native(init, "IRIASActor_Init")})});
    world.SetFixedWords(kIRIASActorClass, ir_actor_fields::kFixedWords);
    world.classes.DefineClass(kTestIRActorClass,
                              {.precedence = {2500, 3, 1},
                               .operations = Sorted({Native(main, kTestIRActorFirst + 1), Native(init, kTestIRActorFirst)})});
    world.SetFixedWords(kTestIRActorClass, ir_actor_fields::kFixedWords);
    gBodies.clear();
    gLog.clear();
    gOwner = u"Ann";
    gConfirmations = 0;
    SetOwnerNameSource([] { return gOwner; });
    SetBeamOffConfirmation(nullptr);
    OrvikBeamStandIn::Reset();
    orvik_beam::Forget();
    // The world's own station goes: the daemon opens its own.
    irlap::irlapClose(station);
    station = StationView();
  }
  ~IRDaemonWorld() override {
    SetOwnerNameSource(nullptr);
    SetBeamOffConfirmation(nullptr);
    gBodies.clear();
    iIRDaemonActor = RAMReference();
    orvik_beam::Forget();
  }

  // A test actor listening on the LSAP, running the body after its
  // registration.
  RAMReference NewIRActor(uint8_t sap, std::function<void(RAMReference)> body) {
    gNextSap = sap;
    const RAMReference actor = Object_NewTransient(kTestIRActorClass, 0);
    gBodies[actor.Value()] = std::move(body);
    return actor;
  }
  // An actor that logs every message it takes, acknowledging it first.
  RAMReference Recorder(uint8_t sap, const std::string& name) {
    return NewIRActor(sap, [name](RAMReference self) {
      for (;;) {
        const IRMsgView m = IRActor_GetMessage(self);
        gLog.push_back(name + " " + Describe(m));
        AcknowledgeMessage(m);
        DestroyMessage(m);
      }
    });
  }

  // The beam actor's class and the two framers', as the system defines them.
  void DefineBeamClasses() {
    InstallIROrvikBeamActorRoutines();
    InstallOrvikBeamFramerRoutines();
    const OperationNumber init(operation_Init), main(kMainOperation), finalize(operation_Finalize);
    world.classes.DefineClass(kIROrvikBeamActorClass,
                              {.precedence = {2500, 3, 1},
                               .operations = Sorted({Native(main, "IROrvikBeamActor_Main"),
                                                     Native(init, "IROrvikBeamActor_Init")})});
    world.SetFixedWords(kIROrvikBeamActorClass, kIROrvikBeamFixedWords);
    world.classes.DefineClass(kOrvikBeamListenerClass,
                              {.precedence = {3, 1},
                               .operations = Sorted({Native(main, "OrvikBeamListener_Main"),
                                                     Native(init, "OrvikBeamListener_Init"),
                                                     Native(finalize, "OrvikBeamListener_Finalize")})});
    world.classes.DefineClass(kOrvikBeamSenderClass,
                              {.precedence = {3, 1},
                               .operations = Sorted({Native(main, "OrvikBeamSender_Main"),
                                                     Native(init, "OrvikBeamSender_Init")})});
    for (const ClassNumber k : {kOrvikBeamListenerClass, kOrvikBeamSenderClass}) world.SetFixedWords(k, Actor::fieldWords);
  }

  // An actor made by another actor, which has no current cluster of its
  // own: the new one is made in the transient cluster.
  RAMReference NewActorInAnActor(std::function<void()> body) {
    const RAMReference previous = SetCurrentCluster(transientCluster);
    const RAMReference actor = NewActor(std::move(body));
    SetCurrentCluster(previous);
    return actor;
  }

  RAMReference Daemon() const { return iIRDaemonActor; }
  int32_t SleepCount() const { return CanPreventSleep_SleepCount(iIRDaemonActor); }
  int32_t DozeCount() const { return CanPreventSleep_DozeCount(iIRDaemonActor); }

  // The daemon opens its station for the discovery information, as the
  // beam object asks it to; the world then drives that station.
  void Open(const Bytes& info = kOwnInfo) {
    NewActor([info] {
      const RAMReference done = NewIRSemaphore();
      const IRMsgView m = NewMessage();
      m.Fill(RAMReference(), iIRDaemonActor, topen, request);
      m.Set(IRMsgView::open_addr, kOwn);
      m.Set(IRMsgView::open_release, done.Value());
      const Address bytes = IRDataBuffer(info.data(), uint32_t(info.size()));
      m.SetPayload(bytes, int32_t(info.size()));
      SendMessage(m);
      Semaphore_Access(done);
      DestroyLockedBuffer(bytes);
    });
    RunNextFromHost();
    station = IRDaemon_Station(Daemon());
  }
  // Runs the scenario beside the framers on the daemon's station, which
  // ends with it unless the daemon closed it itself; the daemon then
  // forgets it.
  void DriveOwnStation(std::function<void()> scenario) {
    const RAMReference xmit = station.XmitSemaphore();
    NewActor([] {
      while (!Station().IsNil()) do_channel_out();
    });
    NewActor([] {
      while (!Station().IsNil()) do_channel_in();
    });
    NewActor([this, xmit, scenario] {
      scenario();
      if (!Station().IsNil()) irlap::irlapClose(Station());
      Send({0xFF});  // the listener sees the station gone
      Semaphore_Release(xmit);
    });
    RunNextFromHost();
    WriteWordField(Daemon(), ir_daemon_fields::kStation, 0);
  }
  static void Request(RAMReference from, IRMsgType type, int32_t index, Address data = Address(), int32_t len = 0) {
    const IRMsgView m = NewMessage();
    m.Fill(from, iIRDaemonActor, type, request);
    m.Set(IRMsgView::lsap_idx, uint32_t(index));
    m.SetPayload(data, len);
    SendMessage(m);
  }
};

}  // namespace ir_daemon_world
