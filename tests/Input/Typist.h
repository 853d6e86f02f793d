// Test support: typists, objects of a test class that mixes in AcceptsTyping
// and records what typing does to them: the keys each TypeKeys was given,
// and Activate and Deactivate. What a typist does is set per object: how
// many keys it takes (all by default), whether it is visible and on screen
// (both by default), and an exception its Activate or Deactivate raises.
//
// The class is linked into whatever world runs (a test world or the booted
// system), as a package adds a class: InstallTypistClass again after every
// boot, since its class object is transient.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Input/AcceptsTyping.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace typist {

inline constexpr ClassNumber kTypistClass{1386};
inline constexpr CodeWord kTypeKeysCode = SystemCode(5290);
inline constexpr CodeWord kActivateCode = SystemCode(5291);
inline constexpr CodeWord kDeactivateCode = SystemCode(5292);
inline constexpr CodeWord kVisibleCode = SystemCode(5293);
inline constexpr CodeWord kOnScreenCode = SystemCode(5294);

struct Typed {
  uint32_t typist;
  std::vector<uint16_t> keys;
  bool operator==(const Typed&) const = default;
};
// 'A' for Activate, 'D' for Deactivate, with the typist.
struct Event {
  char what;
  uint32_t typist;
  bool operator==(const Event&) const = default;
};
struct Behaviour {
  std::optional<uint32_t> takes;  // keys taken from each run; all when unset
  bool visible = true, onScreen = true;
  RAMReference activateRaises, deactivateRaises;
};
struct Records {
  std::vector<Typed> typed;
  std::vector<Event> events;
  std::map<uint32_t, Behaviour> behaviours;
};
inline Records records;

inline Behaviour& BehaviourOf(RAMReference typist) { return records.behaviours[typist.Value()]; }

inline ArgumentWord TypeKeys(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  const auto* keys = reinterpret_cast<const uint16_t*>(a.words[0]);
  const auto count = uint32_t(a.words[1]);
  records.typed.push_back({uint32_t(self), {keys, keys + count}});
  const Behaviour& behaviour = records.behaviours[uint32_t(self)];
  return behaviour.takes.has_value() ? *behaviour.takes : count;
}
inline void Switch(char what, ArgumentWord self, RAMReference raises) {
  records.events.push_back({what, uint32_t(self)});
  if (!raises.IsNil()) Fail(raises);
}
inline ArgumentWord Activate(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Switch('A', self, records.behaviours[uint32_t(self)].activateRaises);
  return 0;
}
inline ArgumentWord Deactivate(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Switch('D', self, records.behaviours[uint32_t(self)].deactivateRaises);
  return 0;
}
inline ArgumentWord Visible(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return records.behaviours[uint32_t(self)].visible;
}
inline ArgumentWord OnScreen(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return records.behaviours[uint32_t(self)].onScreen;
}

inline constexpr SystemMethod kOperations[] = {
    {0x2e, kNativeMethodKind, kVisibleCode},
    {0x56, kNativeMethodKind, kOnScreenCode},
    {0xfa3, kNativeMethodKind, kActivateCode},
    {0xfa4, kNativeMethodKind, kDeactivateCode},
    {0xfa9, kNativeMethodKind, kTypeKeysCode},
};

// Links the class into the running world and forgets what was recorded.
inline void InstallTypistClass() {
  records = {};
  NativeCodeTable::RegisterSystemRoutine(kTypeKeysCode, &TypeKeys);
  NativeCodeTable::RegisterSystemRoutine(kActivateCode, &Activate);
  NativeCodeTable::RegisterSystemRoutine(kDeactivateCode, &Deactivate);
  NativeCodeTable::RegisterSystemRoutine(kVisibleCode, &Visible);
  NativeCodeTable::RegisterSystemRoutine(kOnScreenCode, &OnScreen);
  auto precedence = std::make_unique<SuperclassList>();
  precedence->numClasses = 2;
  precedence->classes[0] = kAcceptsTypingClass;
  precedence->classes[1] = ClassNumber(1);
  auto none = std::make_unique<SuperclassList>();
  auto operations = std::make_unique<MethodList>();
  auto classOperations = std::make_unique<MethodList>();
  operations->numMethods = uint32_t(std::size(kOperations));
  for (uint32_t i = 0; i < operations->numMethods; ++i) operations->methods[i] = kOperations[i].Entry();
  NewClassWithInstancesParameters parameters{precedence.get(), none.get(), operations.get(), nullptr,
                                             classOperations.get(), nullptr};
  RAMReference classObject = Object_NewTransient(kClassWithInstancesClass, ArgumentWord(&parameters));
  AddLinkedClassesToClassList(kTypistClass, LocatorAddressOf(classObject), 1);
}

inline RAMReference NewTypist() { return Object_NewTransient(kTypistClass, 0); }

// What each TypeKeys was given, in order.
inline std::vector<std::vector<uint16_t>> TypedRuns() {
  std::vector<std::vector<uint16_t>> runs;
  for (const Typed& t : records.typed) runs.push_back(t.keys);
  return runs;
}

}  // namespace typist
