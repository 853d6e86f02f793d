#include "Hardware/OrvikBus/OrvikBus.h"

#include <algorithm>

#include "Boot/PlatformSpecification.h"

#include "Hardware/OrvikBus/OrvikBusATKeyboard.h"
#include "Hardware/OrvikBus/OrvikBusActor.h"
#include "Hardware/OrvikBus/OrvikBusClient.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Hardware/OrvikBus/OrvikBusOstra.h"
#include "Hardware/OrvikBus/OrvikBusProtocol.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/PowerManagement/UsesExtraPower.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#define TAVEL_GENERATED_HEADER "OrvikBus.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBus;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusClients;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusShutdownAlert;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusClientCouldNotBeFound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusPowerLimitExceeded;

namespace orvik_bus {

namespace {

namespace cop = orvik_bus_client_operations;

constexpr uint32_t kActorField = _OrvikBus_actor_fixedOffset_;
constexpr uint32_t kTimerField = _OrvikBus_busTimer_fixedOffset_;
constexpr uint32_t kFailureField = _OrvikBus_failureCount_fixedOffset_;
constexpr uint32_t kRateFields[4] = {_OrvikBus_maxTxBaudRate_fixedOffset_, _OrvikBus_maxRxBaudRate_fixedOffset_,
                                     _OrvikBus_maxTxByteRate_fixedOffset_, _OrvikBus_maxRxByteRate_fixedOffset_};

constexpr uint8_t kReadCommand = 2;
constexpr uint8_t kShutdownCommand = 9;
constexpr uint8_t kSelectIDCommand = 12;
constexpr uint8_t kSelectInfoCommand = 13;
constexpr uint8_t kNextImageCommand = 14;
constexpr uint8_t kAddressedCommand = 21;
constexpr uint8_t kAssignCommand = 24;
constexpr uint8_t kPassOnCommand = 25;
constexpr uint8_t kBeforeAddingCommand = 27;
constexpr uint8_t kPollCommand = 28;
constexpr uint8_t kQueryCommand = 31;
constexpr uint8_t kAcknowledgeNewCommand = 32;
constexpr uint8_t kAttachCheckAddress = 6;
// The power manager's wake-up events of the request line (interrupt2 bits 3
// and 2).
constexpr uint32_t kRequestLineWakeUpEvents[2] = {7, 8};
// Passes that let a running transfer end at power-down, each yielding to
// the other actors (besides the limit of 1000 ms).
constexpr uint32_t kPowerDownPasses = 1000;

bool Present(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
void Announce(RAMReference announcement) {
  if (Present(announcement)) Send(announcement, kAnnounceOperation);
}
void Retract(RAMReference announcement) {
  if (Present(announcement)) Send(announcement, OperationNumber(0x3ee));
}

bool SerialSeparate() { return Globals().Has(kSerialSeparate); }

// The record of peripheral p, checked as a bus address.
PInfoView Record(uint8_t p) { return Globals().PInfo(p); }

// A buffer of the system's memory for the duration of a body.
template <class Body>
void WithBuffer(uint32_t size, Body body) {
  const Address buffer = NewLockedBufferWithoutReferences(size);
  const RAMReference failure = Try([&] { body(buffer); });
  DestroyLockedBuffer(buffer);
  if (!failure.IsNil()) Fail(failure);
}

std::vector<uint8_t> ReadBytes(Address at, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = Board::Load8(at + i);
  return bytes;
}

// The client classes of iOrvikBusClients, first to last.
std::vector<ClassNumber> ClientClasses() {
  std::vector<ClassNumber> classes;
  if (!Present(iOrvikBusClients)) return classes;
  const uint32_t count = list_support::CountOf(iOrvikBusClients);
  for (uint32_t i = 1; i <= count; ++i) classes.push_back(ClassNumber(list_support::AtOf(iOrvikBusClients, i).Value()));
  return classes;
}

// The first client, from the last of `classes` back, that takes the id.
RAMReference AskClasses(const std::vector<ClassNumber>& classes, size_t from, uint32_t id) {
  for (size_t i = classes.size(); i > from; --i) {
    const RAMReference client(uint32_t(ClassMethod(classes[i - 1], cop::kCanHandlePeripheral, Arguments(id))));
    if (!client.IsNil()) return client;
  }
  return nilObject;
}

void InitOrvikBusPeripheral(PInfoView p) {
  p.SetClientAttached(true);
  p.SetRealtimeMode(false);
  const RAMReference client(p.Client());
  if (Present(client)) Send(client, cop::kAttached);
}

void DestroyOrvikBusClient(PInfoView p) {
  p.SetValidInfo(false);
  const RAMReference client(p.Client());
  p.SetClient(0);
  if (p.ClientAttached()) {
    p.SetClientAttached(false);
    if (Present(client)) Send(client, cop::kDetached);
  }
}

// The divisor and delay of a rate from the frequency and the delay (ns).
void Timing(PInfoView p, uint32_t frequency, uint32_t delay, PInfoView::Limit frequencyField,
            PInfoView::Limit delayField, PInfoView::Limit rateHW, PInfoView::Limit delayHW) {
  uint32_t divisor = std::max(1u, kBitClock / frequency);
  uint32_t delayBits = delay / (54 * (divisor + 1));
  if (delayBits >= 256) {
    delayBits = 255;
    divisor = delay / 13770 - 1;
  }
  p.Set(rateHW, divisor);
  p.Set(frequencyField, kBitClock / (divisor + 1));
  p.Set(delayField, delay);
  p.Set(delayHW, delayBits);
}

}  // namespace

void SetBusSupply(bool on) {
  if (Present(iPowerSupply)) {
    Send(iPowerSupply, OperationNumber(operation_SetVccOrvikBusEnabled), Arguments(on ? 1u : 0u));
  } else {
    power_supply::SetVccOrvikBusEnabled(on);
  }
}

uint32_t FailureCount(RAMReference bus) { return Present(bus) ? ReadWordField(bus, kFailureField) : 0; }
void SetFailureCount(RAMReference bus, uint32_t count) {
  if (Present(bus)) WriteWordField(bus, kFailureField, count);
}
RAMReference BusActor(RAMReference bus) { return Present(bus) ? ReadReferenceField(bus, kActorField) : nilObject; }
void SetBusActor(RAMReference bus, RAMReference actor) {
  if (Present(bus)) WriteReferenceField(bus, kActorField, actor);
}

void OrvikBus_ReinitializeClass() {
  if (!Present(iOrvikBusClients)) iOrvikBusClients = Object_NewTransient(kClassNumberListClass, 0);
  const GlobalsView g = NewGlobals();
  const RAMReference timer = Object_NewTransient(kTimerClass, 0);
  g.SetTimerID(timer.Value());
  if (Present(iOrvikBus)) WriteReferenceField(iOrvikBus, kTimerField, timer);
  RegisterOrvikBusInterruptHandlers();
}

void OrvikBus_ResetClass() {
  const GlobalsView g = Globals();
  if (g.IsNil()) return;
  RetractOBAnnouncements();
  g.SetPollState(0);
  g.SetPollStartPeriph(0);
  g.SetNumPeripherals(0);
  g.SetFlags(Board::PlatformType() == 2 ? kSerialSeparate : 0);
  SetFailureCount(iOrvikBus, 0);
  g.SetBusDispatchProc(orvik_bus_code_words::kBusDispatch);
  if (Present(iOrvikBus))
    for (uint32_t i = 0; i < 4; ++i) WriteWordField(iOrvikBus, kRateFields[i], kResetRates[i]);
  DisableOrvikBusInterruptsAndModule();
  SetBusSupply(true);
}

void SendToPeripheral(uint8_t p, uint8_t command, Address buffer, uint32_t count) {
  QueueAndWaitOrvikBusCommand(nilObject, p, command, buffer, count);
}

namespace {
void CheckDataCommand(uint8_t command, Address buffer, uint32_t count) {
  if (command >= 1 && command <= 8 && (!buffer.IsAligned(4) || count == 0 || count % 4 != 0))
    FailWith(BusFailure::kPeripheral);
}
}  // namespace

void SendOrvikBusCmd(RAMReference, RAMReference client, uint8_t command, Address buffer, uint32_t& count) {
  CheckDataCommand(command, buffer, count);
  QueueAndWaitOrvikBusCommand(client, kOwnPeripheral, command, buffer, count);
}

void SendOrvikBusCmdNoWait(RAMReference, RAMReference client, uint8_t command, Address buffer, Address countPointer,
                           Address statusPointer, uint32_t completion, uint32_t parameter) {
  CheckDataCommand(command, buffer, countPointer.IsNil() ? 0 : Board::Load32(countPointer));
  QueueOrvikBusCommand(client, kOwnPeripheral, command, buffer, countPointer, statusPointer, completion, parameter);
}

bool InitializeOrvikBus(RAMReference bus) {
  const GlobalsView g = Globals();
  DisableOrvikBusInterruptsAndModule();
  g.SetNumPeripherals(0);
  g.SetPollState(0);
  g.SetPollStartPeriph(0);
  g.SetDispatchMode(0);
  g.SetBits(kPollingOff);
  g.ClearBits(kBusError);
  InitQueue(g.CommandQueue(), kCommandQueueLength);
  for (uint8_t p = 0; p < kPeripheralCount; ++p) {
    Record(p).SetValidInfo(false);
    Record(p).SetClientAttached(false);
  }
  if (!SerialSeparate()) DisableUartAForOrvikBusPowerOff();
  if (!g.Has(kShuttingDown)) {
    SetBusSupply(false);
    WaitTimeOnOrvikBusSemaphore(250);
    SetBusSupply(true);
    if (!g.Has(kShuttingDown)) WaitTimeOnOrvikBusSemaphore(500);
  }
  if (!SerialSeparate()) ReEnableUartAForOrvikBusPowerOn();
  if (g.Has(kShuttingDown)) {
    StopBusTimer();
    return false;
  }
  if (TestOBReqLine() != 0) return false;
  if (PeripheralsAttached(bus, 0) == 0) return false;
  SendToPeripheral(kBroadcastAddress, kPollCommand);
  g.ClearBits(kPollingOff);
  EnableOBReqLineInterrupts();
  return true;
}

bool AssignOrvikBusAddress(RAMReference, uint8_t address) {
  SendToPeripheral(kBroadcastAddress, kQueryCommand);
  if (TestOBReqLine() == 0) return false;
  SendToPeripheral(address, kAssignCommand);
  SendToPeripheral(address, kAddressedCommand);
  return true;
}

uint32_t AssignOrvikBusAddresses(RAMReference bus, uint8_t first) {
  uint8_t n = first;
  for (;; ++n) {
    if (n >= kPeripheralCount) FailWith(BusFailure::kInitialization);
    if (!AssignOrvikBusAddress(bus, n)) FailWith(BusFailure::kInitialization);
    DisableAndClearOBReqLineInterrupts();
    if (TestOBReqLine() == 0) break;
    SendToPeripheral(n, kPassOnCommand);
  }
  WaitTimeOnOrvikBusSemaphore(500);
  return uint32_t(n - first + 1);
}

uint32_t PeripheralsAttached(RAMReference bus, uint8_t first) {
  const GlobalsView g = Globals();
  const uint32_t n = AssignOrvikBusAddresses(bus, first);
  if (n == 0) return 0;
  g.SetNumPeripherals(uint8_t(g.NumPeripherals() + n));
  for (uint8_t p = first; p < first + n; ++p) {
    std::vector<ClassNumber> classes = ClientClasses();
    SendToPeripheral(p, kAcknowledgeNewCommand);
    const uint32_t id = GetPeripheralID(bus, p);
    Record(p).SetPeripheralID(id);
    RAMReference client = AskClasses(classes, 0, id);
    if (client.IsNil()) {
      LoadOrvikBusClient(bus, p);
      const std::vector<ClassNumber> after = ClientClasses();
      client = AskClasses(after, classes.size(), id);
      if (client.IsNil()) {
        Announce(iOrvikBusClientCouldNotBeFound);
        FailWith(BusFailure::kClientNotFound);
      }
    }
    Record(p).SetClient(client.Value());
  }
  g.SetBits(kAttaching);
  for (uint8_t p = first; p < first + n; ++p) InitOrvikBusPeripheral(Record(p));
  g.ClearBits(kAttaching);
  UpdateMaximumBlockLength(bus);
  UpdateOrvikBusPowerConsumption(bus);
  return n;
}

PeripheralInformation GetPeripheralInfo(uint8_t p, Address info) {
  SendToPeripheral(p, kSelectInfoCommand);
  uint32_t received = kInfoBufferSize;
  QueueAndWaitOrvikBusCommand(nilObject, p, kReadCommand, info, received);
  received = std::min(received, kInfoBufferSize);
  if (received >= 2 && Board::Load16(info) != 0) {
    // The record came without its leading word: move it up.
    for (uint32_t i = kInfoBufferSize - 2; i-- > 0;) Board::Store8(info + (i + 2), Board::Load8(info + i));
    Board::Store16(info, 0);
    received = std::min(received + 2, kInfoBufferSize);
  }
  const std::optional<PeripheralInformation> parsed = ParsePeripheralInformation(ReadBytes(info, received));
  if (!parsed) FailWith(BusFailure::kPeripheral);
  return *parsed;
}

void PeripheralInfo(RAMReference, RAMReference client, Address info, Address periphOut) {
  const uint8_t p = FindOrvikBusPeriphNumber(client);
  if (!periphOut.IsNil()) Board::Store8(periphOut, p);
  GetPeripheralInfo(p, info);
}

uint32_t GetPeripheralID(RAMReference, uint8_t p) {
  uint32_t id = 0;
  WithBuffer(4, [&](Address buffer) {
    SendToPeripheral(p, kSelectIDCommand);
    uint32_t count = 4;
    QueueAndWaitOrvikBusCommand(nilObject, p, kReadCommand, buffer, count);
    if (count != 4) FailWith(BusFailure::kPeripheral);
    id = Board::Load32(buffer);
  });
  return id;
}

void UpdateOrvikBusPeripheralInfo(RAMReference bus, RAMReference client, Address info) {
  const uint8_t periph = FindOrvikBusPeriphNumber(client);
  const PInfoView p = Record(periph);
  // The record as the client read it, checked again: its timings divide.
  const uint32_t length = std::min<uint32_t>(kInfoBufferSize, uint32_t(Board::Load16(info + 2)) + 4);
  const std::optional<PeripheralInformation> parsed = ParsePeripheralInformation(ReadBytes(info, length));
  if (!parsed) FailWith(BusFailure::kPeripheral);
  const uint32_t* l = parsed->limits;
  Timing(p, l[0], l[1], PInfoView::kMaxSendCmdFrequency, PInfoView::kMinSendCmdDelay, PInfoView::kMaxSendCmdBitRateHW,
         PInfoView::kMinSendCmdDelayHW);
  Timing(p, l[2], l[3], PInfoView::kMaxSendDataFrequency, PInfoView::kMinSendDataDelay,
         PInfoView::kMaxSendDataBitRateHW, PInfoView::kMinSendDataDelayHW);
  p.Set(PInfoView::kMaxGetDataFrequency, l[4]);
  p.Set(PInfoView::kMinGetDataDelay, l[5]);
  p.Set(PInfoView::kMaxGetByteTime, (1000000000u / l[4]) * 8 + l[5]);
  p.Set(PInfoView::kMaxOBReqLineLatency, l[6]);
  p.Set(PInfoView::kMaxTransactionTime, l[7]);
  p.Set(PInfoView::kBusUtilizationInterval, l[8]);
  p.Set(PInfoView::kBusUtilizationPeriod, l[9]);
  p.Set(PInfoView::kMaxRequestLength, parsed->maxRequestLength == 0 ? 2 : parsed->maxRequestLength);
  InitQueue(p.RequestQueue().Queue(), kRequestQueueLength);
  UpdateMaximumBlockLength(bus);
  p.SetValidInfo(true);
}

uint32_t RealtimePeripheralCount(RAMReference) {
  uint32_t count = 0;
  for (uint8_t p = 0; p < kPeripheralCount; ++p)
    if (Record(p).ValidInfo() && Record(p).RealtimeMode()) ++count;
  return count;
}

void UpdateMaximumBlockLength(RAMReference bus) {
  if (Globals().Has(kAttaching)) return;
  const uint32_t r = RealtimePeripheralCount(bus);
  uint32_t smallest = 0xFFFFFFFF, second = 0xFFFFFFFF;
  for (uint8_t p = 0; p < kPeripheralCount; ++p) {
    const PInfoView v = Record(p);
    if (!v.ValidInfo() || !v.RealtimeMode()) continue;
    const uint32_t latency = v.Get(PInfoView::kMaxOBReqLineLatency);
    if (latency < smallest) {
      second = smallest;
      smallest = latency;
    } else if (latency < second) {
      second = latency;
    }
  }
  for (uint8_t p = 0; p < kPeripheralCount; ++p) {
    const PInfoView v = Record(p);
    if (!v.ValidInfo()) continue;
    const uint32_t latency = v.Get(PInfoView::kMaxOBReqLineLatency);
    const uint32_t limit = latency == smallest ? second : smallest;
    const uint32_t used = v.Get(PInfoView::kMinSendCmdDelay) + 100000;
    const uint32_t spare = limit > used ? limit - used : 0;
    uint32_t maxSend = kUnlimitedBlock, maxGet = kUnlimitedBlock;
    if (!(r == 0 || (r == 1 && v.RealtimeMode()))) {
      const uint32_t sendTime = 486 * (v.Get(PInfoView::kMaxSendDataBitRateHW) + 1) + v.Get(PInfoView::kMinSendDataDelay);
      const uint32_t getTime = v.Get(PInfoView::kMaxGetByteTime);
      maxSend = (sendTime == 0 ? 0 : spare / sendTime) & ~1u;
      maxGet = (getTime == 0 ? 0 : spare / getTime) & ~1u;
    }
    v.Set(PInfoView::kMaxSendBlockLen, maxSend);
    v.Set(PInfoView::kMaxGetBlockLen, maxGet);
    const RAMReference client(v.Client());
    if (Present(client)) Send(client, cop::kSetMaximumBlockLength, Arguments(maxSend, maxGet));
  }
}

void SetOrvikBusRealtimeMode(RAMReference bus, RAMReference client, bool on) {
  Record(FindOrvikBusPeriphNumber(client)).SetRealtimeMode(on);
  UpdateMaximumBlockLength(bus);
}

uint32_t MaximumBlockLength(RAMReference, RAMReference client, bool forGet) {
  const PInfoView p = Record(FindOrvikBusPeriphNumber(client));
  if (!p.ValidInfo()) return 0;
  return p.Get(forGet ? PInfoView::kMaxGetBlockLen : PInfoView::kMaxSendBlockLen);
}

void UpdateOrvikBusPowerConsumption(RAMReference bus) {
  int64_t typical = 0, maximum = 0;
  for (uint8_t p = 0; p < kPeripheralCount; ++p) {
    const RAMReference client(Record(p).Client());
    if (!Record(p).ValidInfo() || !Present(client)) continue;
    typical += int32_t(uint32_t(Send(client, cop::kTypicalCurrent)));
    maximum += int32_t(uint32_t(Send(client, cop::kMaxCurrent)));
  }
  if (maximum > int64_t(kMaximumCurrentTotal)) {
    Announce(iOrvikBusPowerLimitExceeded);
    FailWith(BusFailure::kPowerLimit);
  }
  if (Present(bus))
    Send(bus, power_mixin_operations::kSetMicroampLoad, Arguments(uint32_t(std::max<int64_t>(typical, 0))));
}

void LoadOrvikBusClient(RAMReference, uint8_t p) {
  // The peripheral's name for the announcement that may follow.
  WithBuffer(kInfoBufferSize, [&](Address info) {
    const PeripheralInformation record = GetPeripheralInfo(p, info);
    SetCurrentOrvikBusPeripheral(record.name, record.type);
  });
}

uint32_t HandleAttachedPeripherals(RAMReference bus) {
  const GlobalsView g = Globals();
  DisableAndClearOBReqLineInterrupts();
  WaitTimeOnOrvikBusSemaphore(1000);
  if (g.NumPeripherals() != 0) {
    SendToPeripheral(0, kBeforeAddingCommand);
    if (TestOBReqLine() != 0) FailWith(BusFailure::kInitialization);
  }
  SendToPeripheral(kAttachCheckAddress, kPollCommand);
  if (TestOBReqLine() == 0) FailWith(BusFailure::kInitialization);
  if (g.NumPeripherals() != 0) SendToPeripheral(uint8_t(g.NumPeripherals() - 1), kPassOnCommand);
  const uint32_t m = PeripheralsAttached(bus, g.NumPeripherals());
  SendToPeripheral(kBroadcastAddress, kPollCommand);
  g.ClearBits(kAttachPending | kPollingOff | kActorStartRequested);
  EnableOBReqLineInterrupts();
  return m;
}

bool HandleDetachedPeripherals(RAMReference bus) {
  ReleaseHardware(bus);
  Globals().ClearBits(kDetachPending);
  return InitializeOrvikBus(bus);
}

bool ServiceOrvikBus(RAMReference bus) {
  const GlobalsView g = Globals();
  const auto checkError = [&] {
    if (!g.Has(kBusError)) return;
    CompleteAllOBCommandsWithError();
    FailWith(BusFailure::kCommunications);
  };
  if (g.Has(kDetachPending)) HandleDetachedPeripherals(bus);
  checkError();
  if (g.Has(kAttachPending)) {
    HandleAttachedPeripherals(bus);
  } else if (g.Has(kRequestsPending)) {
    DispatchPeripheralRequests(bus);
  }
  checkError();
  return g.NumPeripherals() != 0;
}

void DispatchPeripheralRequests(RAMReference) {
  const GlobalsView g = Globals();
  g.ClearBits(kRequestsPending);
  WithBuffer(16, [&](Address request) {
    for (bool any = true; any;) {
      any = false;
      for (uint8_t p = 0; p < kPeripheralCount; ++p) {
        const RAMReference client(Record(p).Client());
        if (!Record(p).ValidInfo()) continue;
        const uint32_t length = GetNextOBRequestFromQueue(request, p);
        if (length == 0) continue;
        any = true;
        if (Present(client)) Send(client, cop::kPeripheralRequest, Arguments(request.Value(), length));
        if (g.Has(kBusError | kAttachPending | kDetachPending | kShuttingDown)) {
          g.SetBits(kRequestsPending);
          return;
        }
      }
    }
  });
}

void HandleOrvikBusFailure(RAMReference bus) {
  Announce(iOrvikBusError);
  ReleaseHardware(bus);
}

void ReleaseHardware(RAMReference) {
  DisableAndClearOBReqLineInterrupts();
  DestroyAllOrvikBusClients();
}

void DestroyAllOrvikBusClients() {
  const GlobalsView g = Globals();
  const uint8_t count = g.NumPeripherals();
  g.SetNumPeripherals(0);
  for (uint8_t p = 0; p < count && p < kPeripheralCount; ++p)
    if (Record(p).ValidInfo()) DestroyOrvikBusClient(Record(p));
}

std::vector<RAMReference> PeripheralClientsWithID(uint32_t id) {
  std::vector<RAMReference> clients;
  if (Globals().IsNil()) return clients;
  for (uint8_t p = 0; p < kPeripheralCount; ++p)
    if (Record(p).ValidInfo() && (id == 0 || Record(p).PeripheralID() == id))
      clients.push_back(RAMReference(Record(p).Client()));
  return clients;
}

RAMReference PeripheralIDAttached(RAMReference, uint32_t id) {
  const std::vector<RAMReference> clients = PeripheralClientsWithID(id);
  if (clients.empty()) return nilObject;
  const RAMReference list = ObjectList_NewList();
  for (RAMReference c : clients) Send(list, kAddLastOperation, Arguments(c.Value()));
  return list;
}

bool VerifyOrvikBus(RAMReference bus) {
  for (uint8_t p = 0; p < Globals().NumPeripherals() && p < kPeripheralCount; ++p) {
    bool same = false;
    const RAMReference failure = Try([&] { same = GetPeripheralID(bus, p) == Record(p).PeripheralID(); });
    if (!failure.IsNil() || !same) return false;
  }
  return true;
}

void RetractOBAnnouncements() {
  for (RAMReference a : {iOrvikBusShutdownAlert, iOrvikBusClientCouldNotBeFound, iOrvikBusPowerLimitExceeded,
                         iOrvikBusError})
    Retract(a);
}

void ShutdownOrvikBus(RAMReference bus) {
  const GlobalsView g = Globals();
  DisableAndClearOBReqLineInterrupts();
  g.SetBits(kPollingOff);
  for (uint8_t p = 0; p < g.NumPeripherals() && p < kPeripheralCount; ++p) {
    const RAMReference failure = Try([&] { SendToPeripheral(p, kShutdownCommand); });
    if (!failure.IsNil() && !IsBusException(failure)) Fail(failure);
  }
  ReleaseHardware(bus);
  g.SetBits(kShuttingDown);
  for (int i = 0; i < 3 && g.Has(kActorExists) && !BusActor(bus).IsNil(); ++i) {
    ReleaseBusSemaphoreSoon();
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
  }
  g.ClearBits(kShuttingDown);
}

bool OrvikBus_CanSleep(RAMReference, bool) { return false; }

void OrvikBus_PoweringUp(RAMReference) { StartOrvikBusActor(); }

void OrvikBus_PoweringDown(RAMReference bus) {
  const GlobalsView g = Globals();
  const bool attached = g.NumPeripherals() != 0;
  DisableAndClearOBReqLineInterrupts();
  g.SetBits(kPollingOff);
  // What is queued is dropped, completing with 0xFF so that no waiter is
  // left waiting; a transfer running gets up to 1000 ms to end.
  const uint32_t start = Now();
  for (uint32_t pass = 0; pass < kPowerDownPasses && g.DispatchMode() != 0 && Now() - start < 1000; ++pass) {
    const QueueView q = g.CommandQueue();
    while (q.Count() > 0) {
      const CommandView c = g.QueuedCommand(q.Head());
      RemovefromQueue(q);
      CompleteCommand(c, kStatusFailed);
    }
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
  }
  DisableOrvikBusInterruptsAndModule();
  g.SetDispatchMode(0);
  CompleteAllOBCommandsWithError();
  ShutdownOrvikBus(bus);
  if (attached) {
    PowerStandIn::SetWakeUpEventEnabled(kRequestLineWakeUpEvents[0], true, 0);
    PowerStandIn::SetWakeUpEventEnabled(kRequestLineWakeUpEvents[1], true, 0);
  }
}

void OrvikBus_MainBatteryIsLow(RAMReference bus) {
  ShutdownOrvikBus(bus);
  if (!SerialSeparate()) DisableUartAForOrvikBusPowerOff();
  SetBusSupply(false);
  Globals().SetBits(kShutDownForLowBattery);
}

void OrvikBus_MainBatteryIsGood(RAMReference) {
  if (Globals().Has(kShutDownForLowBattery)) OrvikBus_ResetClass();
}

}  // namespace orvik_bus

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

bool Flag(ArgumentWord word) { return (word & 0xFF) != 0; }

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return orvik_bus::OrvikBus_CanSleep(Ref(s), Flag(a.words[0])) ? 1 : 0;
     },
     "OrvikBus_CanSleep"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "OrvikBus_Instances"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "OrvikBus_MaxInstances"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       orvik_bus::ReleaseHardware(Ref(s));
       return 0;
     },
     "OrvikBus_ReleaseHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       orvik_bus::OrvikBus_PoweringUp(Ref(s));
       return 0;
     },
     "OrvikBus_PoweringUp"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       orvik_bus::OrvikBus_PoweringDown(Ref(s));
       return 0;
     },
     "OrvikBus_PoweringDown"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       orvik_bus::OrvikBus_MainBatteryIsLow(Ref(s));
       return 0;
     },
     "OrvikBus_MainBatteryIsLow"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       orvik_bus::OrvikBus_MainBatteryIsGood(Ref(s));
       return 0;
     },
     "OrvikBus_MainBatteryIsGood"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       orvik_bus::SendOrvikBusCmdNoWait(Ref(s), Ref(a.words[0]), uint8_t(a.words[1]), Address(W(a.words[2])),
                                        Address(W(a.words[3])), Address(W(a.words[4])), W(a.words[5]),
                                        W(a.words[6]));
       return 0;
     },
     "OrvikBus_SendOrvikBusCmdNoWait"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Address countPointer(W(a.words[3]));
       uint32_t count = countPointer.IsNil() ? 0 : Board::Load32(countPointer);
       orvik_bus::SendOrvikBusCmd(Ref(s), Ref(a.words[0]), uint8_t(a.words[1]), Address(W(a.words[2])), count);
       if (!countPointer.IsNil()) Board::Store32(countPointer, count);
       return 0;
     },
     "OrvikBus_SendOrvikBusCmd"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return orvik_bus::PeripheralIDAttached(Ref(s), W(a.words[0])).Value();
     },
     "OrvikBus_PeripheralIDAttached"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       orvik_bus::PeripheralInfo(Ref(s), Ref(a.words[0]), Address(W(a.words[1])), Address(W(a.words[2])));
       return 0;
     },
     "OrvikBus_PeripheralInfo"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       orvik_bus::UpdateOrvikBusPeripheralInfo(Ref(s), Ref(a.words[0]), Address(W(a.words[1])));
       return 0;
     },
     "OrvikBus_UpdateOrvikBusPeripheralInfo"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       orvik_bus::SetOrvikBusRealtimeMode(Ref(s), Ref(a.words[0]), Flag(a.words[1]));
       return 0;
     },
     "OrvikBus_SetOrvikBusRealtimeMode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return orvik_bus::MaximumBlockLength(Ref(s), Ref(a.words[0]), Flag(a.words[1]));
     },
     "OrvikBus_MaximumBlockLength"},
    // The simulator has no peripheral bus: only the device sets it up.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       if constexpr (kDeviceBuild) orvik_bus::OrvikBus_ReinitializeClass();
       return 0;
     },
     "OrvikBus_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       if constexpr (kDeviceBuild) orvik_bus::OrvikBus_ResetClass();
       return 0;
     },
     "OrvikBus_ResetClass"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       orvik_bus::OrvikBusActor_Main(Ref(s));
       return 0;
     },
     "OrvikBusActor_Main"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       orvik_bus::OrvikBusActor_SwitchingStateChanged(Ref(s), Flag(a.words[0]));
       return 0;
     },
     "OrvikBusActor_SwitchingStateChanged"},
    // The bus moves data through its clients; as a stream it reads nothing.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "OrvikBus_Read"},
};

}  // namespace

namespace orvik_bus {

void InstallOrvikBusRoutines() {
  InstallOrvikBusProtocolRoutines();
  hardware_server_code_words::InstallNamedRoutines(kRoutines, orvik_bus_code_words::kOrvikBusFirst);
  InstallOrvikBusClientRoutines();
  InstallOrvikBusATKeyboardRoutines();
}

}  // namespace orvik_bus
