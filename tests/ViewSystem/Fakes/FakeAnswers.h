// Cards, messages and other objects of layers still to come, at their
// published numbers, for code that only asks them questions: a message
// card (Telecard, 543), a book page (459), a task proxy (48) and the
// system (an answering object of no class of its own). Each answers the
// operations below with what the test set for it (0 until set) and records
// every call to them, with its first argument, in the order made.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeTaskProxyClass{48};
inline constexpr ClassNumber kFakeBookPageClass{459};
inline constexpr ClassNumber kFakeTelecardClass{543};
// The answering object of no class the code tells apart.
inline constexpr ClassNumber kFakeAnsweringClass{1991};

struct FakeCall {
  uint32_t object;  // direct ID
  uint32_t operation;
  uint32_t argument;
};

// Defines the classes; the class numbers must be free in the world.
void EnterFakeAnswers(ClusterWorld& world);
RAMReference NewFakeAnswering(ClassNumber kind);
void SetFakeAnswer(RAMReference object, OperationNumber operation, uint32_t answer);
std::vector<FakeCall>& FakeCalls();
// The calls of one operation, in order.
std::vector<FakeCall> FakeCallsOf(OperationNumber operation);

}  // namespace fakes
