// A class world with the system's classes and intrinsics entered, a test
// cluster that makes shadows, and the exceptions the accessors raise: the
// world in which field accessors and automatic accessors are tested.
//
// The cluster (class 700) records the shadow requests the accessors send
// (which operation, for which object, while the locator held what) and
// answers them just enough for the accessors to go on: the object gets a new
// RAM block holding a copy of its data (so that a caller that kept the old
// field address writes to the wrong place) and becomes uncommitted.
// ShallowCluster answers that cluster for every object. What a real
// persistent cluster makes of the requests (its tables, the saved version,
// commit and abort) is tested in FieldAccessorShadowingTest.
#pragma once

#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

inline constexpr ClassNumber kTestClusterClass{700};
inline constexpr ClassNumber kFieldsClass{800};

struct ShadowCall {
  uint32_t operation;
  RAMReference object;
  uint32_t dataWord;  // the locator's data word when the cluster was asked
};

class FieldWorld {
 public:
  FieldWorld() {
    current_ = this;
    world.EnterLinkedSystemClasses();
    NativeCodeTable::RegisterSystemRoutine(kShadowObjectCode, &ShadowObject);
    NativeCodeTable::RegisterSystemRoutine(kShadowIndexicalCode, &ShadowIndexical);
    NativeCodeTable::RegisterSystemRoutine(kShallowClusterCode, &ShallowCluster);
    NativeCodeTable::RegisterSystemRoutine(kSetLockedCode, &SetObjectLockedInCluster);
    world.DefineClass(kTestClusterClass,
                      {.precedence = {1},
                       .operations = {NativeEntry(kShadowObjectOperation.Value(), kShadowObjectCode),
                                      NativeEntry(kShadowIndexicalOperation.Value(), kShadowIndexicalCode),
                                      NativeEntry(0x12b0, kSetLockedCode)}});
    cluster = world.World().NewObject(kTestClusterClass, 8);
    IntrinsicList().SetEntry(kShallowClusterIntrinsic.Value(), TransitionVector{kShallowClusterCode, 0});
  }
  ~FieldWorld() {
    current_ = nullptr;
    IntrinsicList().SetEntry(kShallowClusterIntrinsic.Value(), TransitionVector{DispatcherCode::kMethodNotFound, 0});
  }

  ObjectWorldFixture& Objects() { return world.World(); }

  // A committed RAM object of the fields class with its bytes given.
  RAMReference NewCommitted(uint32_t length) {
    RAMReference object = Objects().NewObject(kFieldsClass, length);
    Locator::Of(object).SetCommitted();
    return object;
  }

  ClassWorldFixture world;
  RAMReference cluster;
  std::vector<ShadowCall> shadowCalls;

 private:
  static constexpr CodeWord kShadowObjectCode = SystemCode(3900);
  static constexpr CodeWord kShadowIndexicalCode = SystemCode(3901);
  static constexpr CodeWord kShallowClusterCode = SystemCode(3902);
  static constexpr CodeWord kSetLockedCode = SystemCode(3903);

  static void MakeShadow(RAMReference object) {
    Locator locator = Locator::Of(object);
    Address old = locator.BlockPointer();
    uint32_t length = MovableBlock::FromData(old).LogicalLength();
    Address data = AllocatableBlock(current_->Objects().NewMovableBlock(length, 0, object)).Data();
    for (uint32_t i = 0; i < length; ++i) Board::Store8(data + i, Board::Load8(old + i));
    locator.SetData(data.Value());
    uint32_t flags = locator.FlagsAndClass() & ~Locator::kindMask;
    locator.SetFlagsAndClass(flags | (Locator::kFastDispatchedRAM << Locator::kindPos));
    locator.SetUncommitted();
  }
  static ArgumentWord ShadowObject(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
    RAMReference object(uint32_t(arguments.words[0]));
    current_->shadowCalls.push_back({kShadowObjectOperation.Value(), object, Locator::Of(object).Data()});
    MakeShadow(object);
    return 0;
  }
  static ArgumentWord ShadowIndexical(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
    RAMReference object(uint32_t(arguments.words[0]));
    current_->shadowCalls.push_back({kShadowIndexicalOperation.Value(), object, Locator::Of(object).Data()});
    Locator::Of(object).SetUncommitted();
    return 0;
  }
  static ArgumentWord SetObjectLockedInCluster(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
    Address data = Locator::Of(RAMReference(uint32_t(arguments.words[0]))).DereferenceIfIndirect();
    if (!data.IsNil()) CommonHeader::OfData(data).SetLockedBlock(arguments.words[1] != 0);
    return 0;
  }
  static ArgumentWord ShallowCluster(ArgumentWord, const ArgumentWords&, uint32_t) {
    return current_ != nullptr ? current_->cluster.Value() : 0;
  }

  static inline FieldWorld* current_ = nullptr;
};
