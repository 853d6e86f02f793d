// Scripted methods written by hand: a cluster world with the system's
// classes, a cluster that holds every object made here, a main heap for
// locked buffers, and a builder that makes a
// ScriptedMethod, its ConstantPool (six typed lists) and its signatures
// (FixedLists of value types) from byte vectors and constants.
//
// Constants are laid out as the pool indexes them: the objects, then the
// integers (plain ones first, then two per method reference: its target
// word, then the reference itself), then the operation, intrinsic, class
// and class-operation numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ClassOperationNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/IntrinsicNumberList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"

// A method reference: the call's namespace (operation, intrinsic or class
// operation numbers), its number, the class number (0 for none) and the
// signature, an index into the pool's objects (from 0).
struct MethodRefSpec {
  ConstantPoolList numberList;
  uint32_t number;
  uint32_t classNumber;
  uint32_t signature;
};

struct PoolContents {
  std::vector<RAMReference> objects;
  std::vector<uint32_t> integers, operations, intrinsics, classes, classOperations;
  std::vector<MethodRefSpec> refs;
};

class ScriptWorld {
 public:
  ScriptWorld() {
    world.SetFixedWords(kScriptedMethodClass, ScriptedMethodFields::size / 4);
    world.SetFixedWords(kConstantPoolClass, kConstantPoolFixedSize / 4);
    world.classes.World().InstallNativeHeap(0x4000, world.container);
    cluster = world.NewCluster();
  }

  // An object of a cluster of the world's heap, whose locator lies on a page
  // the cluster owns, as every object of the running system does.
  RAMReference NewObject(ClassNumber classNumber, uint32_t length) {
    return world.AddObject(cluster, length, classNumber);
  }

  // A FixedList of the types, each a 4-byte element.
  RAMReference Signature(std::vector<uint8_t> types) {
    RAMReference list = NewObject(kFixedListClass, 0);
    for (uint8_t type : types) {
      uint8_t element[4] = {0, 0, 0, type};
      ObjectMethod(list.Value(), kAddElementLastOperation, Arguments(HostWord(element)));
    }
    return list;
  }

  // The pool's lists and the pool. The indexes of the method references
  // are kept in refIndexes, in the order of contents.refs.
  RAMReference Pool(PoolContents contents) {
    std::vector<uint32_t> integers = contents.integers;
    uint32_t integerBase = uint32_t(contents.objects.size());
    uint32_t integerCount = uint32_t(integers.size() + 2 * contents.refs.size());
    std::vector<uint32_t> numbers[3] = {contents.operations, contents.intrinsics, contents.classOperations};
    std::vector<uint32_t> classes = contents.classes;
    for (const MethodRefSpec& ref : contents.refs) {
      numbers[NumbersOf(ref.numberList)].push_back(ref.number);
      if (ref.classNumber != 0) classes.push_back(ref.classNumber);
    }
    uint32_t operationBase = integerBase + integerCount;
    uint32_t intrinsicBase = operationBase + uint32_t(numbers[0].size());
    uint32_t classBase = intrinsicBase + uint32_t(numbers[1].size());
    uint32_t classOperationBase = classBase + uint32_t(classes.size());
    uint32_t base[3] = {operationBase, intrinsicBase, classOperationBase};
    uint32_t used[3] = {uint32_t(contents.operations.size()), uint32_t(contents.intrinsics.size()),
                        uint32_t(contents.classOperations.size())};
    uint32_t classesUsed = uint32_t(contents.classes.size());
    refIndexes.clear();
    for (const MethodRefSpec& ref : contents.refs) {
      uint32_t list = NumbersOf(ref.numberList);
      uint32_t numberIndex = base[list] + 1 + used[list]++;
      uint32_t classIndex = ref.classNumber != 0 ? classBase + 1 + classesUsed++ : 0;
      uint32_t targetIndex = integerBase + uint32_t(integers.size()) + 1;
      integers.push_back((numberIndex << 16) | (ref.signature + 1));
      integers.push_back((classIndex << 16) | targetIndex);
      refIndexes.push_back(integerBase + uint32_t(integers.size()));
    }
    RAMReference pool = NewObject(kConstantPoolClass, kConstantPoolFixedSize);
    RAMReference objects = NewObject(kObjectListClass, 0);
    for (RAMReference object : contents.objects) ObjectMethod(objects.Value(), kAddLastOperation, Arguments(object.Value()));
    RAMReference lists[kConstantPoolListCount] = {
        objects,
        NumberList(kIntegerListClass, kAddIntegerLastOperation, integers),
        NumberList(kOperationNumberListClass, kAddOperationNumberLastOperation, numbers[0]),
        NumberList(kIntrinsicNumberListClass, kAddIntrinsicNumberLastOperation, numbers[1]),
        NumberList(kClassNumberListClass, kAddClassNumberLastOperation, classes),
        NumberList(kClassOperationNumberListClass, kAddClassOperationNumberLastOperation, numbers[2]),
    };
    for (uint32_t i = 0; i < kConstantPoolListCount; ++i)
      Board::Store32(DataOf(pool) + 4 * i, lists[i].Value());
    return pool;
  }

  // A ScriptedMethod over the pool with the byte codes as its extra part;
  // with `movable`, made in the world's own heap, whose blocks move when
  // they grow.
  RAMReference Method(RAMReference pool, uint32_t signatureIndex, const std::vector<uint8_t>& byteCodes,
                      bool movable = false) {
    uint32_t size = ScriptedMethodFields::size + uint32_t(byteCodes.size());
    RAMReference method = movable ? world.classes.World().NewObject(kScriptedMethodClass, size)
                                  : NewObject(kScriptedMethodClass, size);
    Address data = DataOf(method);
    Board::Store32(data + ScriptedMethodFields::constantPoolOffset, pool.Value());
    Board::Store16(data + ScriptedMethodFields::typeSignatureIndexOffset, uint16_t(signatureIndex));
    for (size_t i = 0; i < byteCodes.size(); ++i) Board::Store8(data + ScriptedMethodFields::size + uint32_t(i), byteCodes[i]);
    return method;
  }

  // What the dispatcher does for a scripted entry.
  static ArgumentWord Interpret(RAMReference method, ArgumentWord receiver, const ArgumentWords& arguments = kNoArguments) {
    return NativeCodeTable::Call(DispatcherCode::kScriptedMethod_InterpretScript, receiver, arguments, method.Value());
  }

  static Address DataOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

  ClusterWorld world;
  RAMReference cluster;
  std::vector<uint32_t> refIndexes;

 private:
  static uint32_t NumbersOf(ConstantPoolList list) {
    return list == kOperationNumberConstants ? 0 : list == kIntrinsicNumberConstants ? 1 : 2;
  }
  RAMReference NumberList(ClassNumber listClass, OperationNumber addLast, const std::vector<uint32_t>& values) {
    RAMReference list = NewObject(listClass, 0);
    for (uint32_t value : values) ObjectMethod(list.Value(), addLast, Arguments(value));
    return list;
  }
};
