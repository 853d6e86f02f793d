#include "ViewSystem/Fakes/FakeAnswers.h"

#include <algorithm>
#include <array>
#include <map>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

#include "SystemNumbers.h"

namespace fakes {
namespace {

// What the special buttons and the choice boxes ask, by number: the
// message's (the envelope's message 0x2e9, its reference 0x323, cannot-send
// 0x998, cannot-discard 0x7bc), the page's bookmark (0x63e), and the
// system's, the desk's and the windows', a picture, a text's line
// (0xfe0), what a target or card can delete or go to, a lock and a password.
constexpr std::array<uint32_t, 26> kOperations = {
    operation_NeedsEnvelope.Value(), operation_IsEnvelope.Value(), 0x2e9, 0x998, operation_IsSimpleTextMessage.Value(),
    0x63e, operation_Name.Value(), operation_WasSent.Value(), 0x323, operation_MessageID.Value(),
    operation_Selected.Value(), operation_AcceptMorsel.Value(), operation_DeviceHasOwner.Value(),
    operation_ShowOrHide.Value(), operation_GoTo.Value(), operation_CreateMessageNear.Value(),
    operation_SetDaylightSavings.Value(), operation_Confirm.Value(), 0x7bc, operation_Image.Value(), 0xfe0,
    operation_CanDeleteDeep.Value(), operation_CanDeleteSelection.Value(), operation_CanGoToSelection.Value(),
    operation_Locked.Value(), operation_Empty.Value()};
constexpr uint32_t kFirstCode = 20870;

std::map<std::pair<uint32_t, uint32_t>, uint32_t> gAnswers;
std::vector<FakeCall> gCalls;

uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }

template <size_t I>
ArgumentWord Answer(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  const uint32_t object = Id(RAMReference(uint32_t(s)));
  gCalls.push_back({object, kOperations[I], uint32_t(a.words[0])});
  const auto found = gAnswers.find({object, kOperations[I]});
  return found == gAnswers.end() ? 0u : found->second;
}

template <size_t... I>
std::vector<MethodEntry> Register(std::index_sequence<I...>) {
  std::vector<std::pair<uint32_t, CodeWord>> entries;
  ((NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstCode + I), Answer<I>),
    entries.push_back({kOperations[I], SystemCode(kFirstCode + I)})),
   ...);
  std::sort(entries.begin(), entries.end());
  std::vector<MethodEntry> sorted;
  for (const auto& [number, code] : entries) sorted.push_back(NativeEntry(number, code));
  return sorted;
}

}  // namespace

void EnterFakeAnswers(ClusterWorld& world) {
  const std::vector<MethodEntry> entries = Register(std::make_index_sequence<kOperations.size()>());
  for (ClassNumber kind : {kFakeTaskProxyClass, kFakeBookPageClass, kFakeTelecardClass, kFakeAnsweringClass}) {
    world.classes.DefineClass(kind, {.precedence = {uint16_t(kind.Value()), 1}, .operations = entries});
    world.SetFixedWords(kind, 0);
  }
  gAnswers.clear();
  gCalls.clear();
}

RAMReference NewFakeAnswering(ClassNumber kind) { return Object_NewNear(kind, transientCluster, 0); }

void SetFakeAnswer(RAMReference object, OperationNumber operation, uint32_t answer) {
  gAnswers[{Id(object), operation.Value()}] = answer;
}

std::vector<FakeCall>& FakeCalls() { return gCalls; }

std::vector<FakeCall> FakeCallsOf(OperationNumber operation) {
  std::vector<FakeCall> calls;
  for (const FakeCall& c : gCalls)
    if (c.operation == operation.Value()) calls.push_back(c);
  return calls;
}

}  // namespace fakes
