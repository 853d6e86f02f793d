// A cluster world whose transient cluster is an object cluster, with what
// linking needs around it: the fixed sizes of the class-object, unlinked
// and abbreviated classes, and an unlinked class for Object.
//
// The list classes the cluster keeps its unlinked classes in (object list
// 20, class-number list 614) are used when installed; until they are, they
// are stood in for by fixed lists that answer the list operations the
// cluster sends. Classes 745, 759 and 1333 (the sharing tables and the name
// dictionary) are stood in for by classes that record what they are sent.
//
// Unlinked classes are written out byte by byte as a compiler lays them
// out (UnlinkedClass.h), so that the readers are tested against the form.
#pragma once

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"

namespace cluster_class_world {

// What an unlinked class is made of.
struct UnlinkedParts {
  ClassNumber kind{1303};
  std::vector<uint16_t> superclasses = {};
  std::vector<MethodEntry> operations = {};
  uint16_t fieldsFormat = 0;                   // inline form, or 0
  std::vector<uint8_t> outOfLineFormats = {};  // when not empty: the out-of-line form
  std::vector<MethodEntry> intrinsics = {};
  std::vector<MethodEntry> classOperations = {};
  std::vector<uint16_t> extraInterfaces = {};
  std::vector<uint32_t> scripts = {};
};

inline uint32_t Words(uint32_t bytes) { return (bytes + 3) / 4; }

// Appends the bytes to the object image at the next multiple of `align`,
// answering the offset.
class Image {
 public:
  explicit Image(uint32_t fixedSize) : bytes_(fixedSize, 0) {}
  uint32_t Align(uint32_t align) {
    while (bytes_.size() % align != 0) bytes_.push_back(0);
    return uint32_t(bytes_.size());
  }
  void Half(uint32_t value) {
    bytes_.push_back(uint8_t(value >> 8));
    bytes_.push_back(uint8_t(value));
  }
  void Word(uint32_t value) {
    Half(value >> 16);
    Half(value & 0xFFFF);
  }
  void SetHalf(uint32_t offset, uint32_t value) {
    bytes_[offset] = uint8_t(value >> 8);
    bytes_[offset + 1] = uint8_t(value);
  }
  uint32_t ClassList(const std::vector<uint16_t>& numbers) {
    if (numbers.empty()) return 0;
    uint32_t offset = Align(2);
    Half(uint32_t(numbers.size()));
    for (uint16_t n : numbers) Half(n);
    return offset;
  }
  uint32_t Methods(const std::vector<MethodEntry>& entries) {
    if (entries.empty()) return 0;
    uint32_t offset = Align(4);
    Word(MethodData::MakeHeader(false, uint32_t(entries.size()), 0));
    for (const MethodEntry& e : entries) {
      Word(e.word0);
      Word(e.codeAddress);
    }
    return offset;
  }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class ClusterClassWorld {
 public:
  static constexpr uint32_t kStandInCodes = 4300;

  ClusterClassWorld() {
    PrepareObjectClusters(world);
    transient = NewObjectCluster();
    transientCluster = transient;
    gCurrentCluster = transient;
    // Object's own unlinked class: no superclasses, no fields.
    AddUnlinked(transient, kObjectClass, Unlinked({.kind = kUnlinkedClassWithMethodsClass}));
  }
  ~ClusterClassWorld() { SetEachPackageStandIn(nullptr); }

  RAMReference NewObjectCluster(const NewObjectClusterParameters* parameters = nullptr) {
    return NewObjectClusterIn(world, parameters);
  }

  // What another cluster world needs to make object clusters in its heap:
  // the fixed sizes of the classes they use and the stand-ins below.
  static void PrepareObjectClusters(ClusterWorld& world) {
    world.SetFixedWords(kObjectClusterClass, ObjectClusterFields::size / 4);
    world.SetFixedWords(kClassWithInstancesClass, kClassObjectFixedSize / 4);
    world.SetFixedWords(kScriptClassClass, kClassObjectFixedSize / 4);
    world.SetFixedWords(kAbbreviatedClassClass, 0);
    world.SetFixedWords(kUnlinkedClassWithInstancesClass, UnlinkedClassFields::withInstancesSize / 4);
    world.SetFixedWords(kUnlinkedScriptClassClass, UnlinkedClassFields::withInstancesSize / 4);
    world.SetFixedWords(kUnlinkedClassWithMethodsClass, UnlinkedClassFields::withMethodsSize / 4);
    world.SetFixedWords(kObjectClass, 0);
    DefineStandIns(world);
  }
  static RAMReference NewObjectClusterIn(ClusterWorld& world, const NewObjectClusterParameters* parameters = nullptr) {
    RAMReference cluster(uint32_t(ClassMethod(kObjectClusterClass, kNewClusterClassOperation,
                                              Arguments(world.heap.GetAddress().Value(), parameters))));
    if (cluster.IsNil()) throw std::length_error("no object cluster");
    return cluster;
  }

  // The unlinked class as an object of the transient cluster.
  RAMReference Unlinked(const UnlinkedParts& parts) {
    bool withInstances = parts.kind != kUnlinkedClassWithMethodsClass;
    uint32_t fixed = withInstances ? UnlinkedClassFields::withInstancesSize : UnlinkedClassFields::withMethodsSize;
    Image image(fixed);
    if (!parts.scripts.empty()) {
      image.Word(0x0E000000 | uint32_t(parts.scripts.size()));
      for (uint32_t s : parts.scripts) image.Word(s);
    }
    image.SetHalf(UnlinkedClassFields::superclassesOffset, image.ClassList(parts.superclasses));
    image.SetHalf(UnlinkedClassFields::operationsOffset, image.Methods(parts.operations));
    if (withInstances) {
      uint32_t format = parts.fieldsFormat;
      if (!parts.outOfLineFormats.empty()) {
        format = image.Align(1);
        auto& bytes = image.Bytes();
        bytes.push_back(uint8_t(parts.outOfLineFormats.size()));
        for (size_t i = 0; i < parts.outOfLineFormats.size(); i += 2) {
          uint8_t low = i + 1 < parts.outOfLineFormats.size() ? parts.outOfLineFormats[i + 1] : 0;
          bytes.push_back(uint8_t(parts.outOfLineFormats[i] << 4 | low));
        }
      }
      image.SetHalf(UnlinkedClassFields::fieldsFormatOffset, format);
      image.SetHalf(UnlinkedClassFields::intrinsicsOffset, image.Methods(parts.intrinsics));
      image.SetHalf(UnlinkedClassFields::classOperationsOffset, image.Methods(parts.classOperations));
      image.SetHalf(UnlinkedClassFields::extraInterfacesOffset, image.ClassList(parts.extraInterfaces));
    }
    return FromBytes(parts.kind, image.Bytes(), !parts.scripts.empty());
  }

  RAMReference FromBytes(ClassNumber kind, const std::vector<uint8_t>& bytes, bool extraIsList = false) {
    RAMReference object = world.AddObject(transient, uint32_t(bytes.size()), kind);
    Address data = Locator::Of(object).BlockPointer();
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(data + uint32_t(i), bytes[i]);
    CommonHeader header = CommonHeader::OfData(data);
    header.SetIncomplete(false);
    header.SetExtraIsListBlock(extraIsList);
    return object;
  }

  void AddUnlinked(RAMReference cluster, ClassNumber classNumber, RAMReference unlinked) {
    ObjectMethod(cluster.Value(), kAddUnlinkedClassOperation, Arguments(classNumber.Value(), unlinked.Value()));
  }
  RAMReference Add(ClassNumber classNumber, const UnlinkedParts& parts) {
    RAMReference unlinked = Unlinked(parts);
    AddUnlinked(transient, classNumber, unlinked);
    return unlinked;
  }
  // Enters the unlinked class in the transient cluster's lists without
  // linking it, as a package's classes arrive before they are linked.
  RAMReference Place(ClassNumber classNumber, const UnlinkedParts& parts) {
    RAMReference unlinked = Unlinked(parts);
    ObjectClusterFields fields(transient);
    Send(fields.ScriptClasses(), kAddLastOperation, unlinked.Value());
    Send(fields.ScriptClassNumbers(), kAddClassNumberLastOperation, classNumber.Value());
    Send(fields.ScriptClassNumbersForRenumbering(), kAddClassNumberLastOperation, 0);
    return unlinked;
  }

  template <class... Values>
  static uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
    return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
  }

  ClusterWorld world;
  RAMReference transient;

 private:
  static uint32_t Stored(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
  }
  // The list operations the cluster sends, over FixedList's.
  static ArgumentWord ListAt(ArgumentWord self, const ArgumentWords& a, uint32_t) {
    return FixedList_ValueAt(RAMReference(uint32_t(self)), uint32_t(a.words[0]));
  }
  static ArgumentWord ListAddLast(ArgumentWord self, const ArgumentWords& a, uint32_t) {
    uint32_t stored = Stored(uint32_t(a.words[0]));
    ObjectMethod(self, kAddElementLastOperation, Arguments(&stored));
    return 0;
  }
  static ArgumentWord ListFind(ArgumentWord self, const ArgumentWords& a, uint32_t) {
    uint32_t stored = Stored(uint32_t(a.words[0]));
    return ObjectMethod(self, kFindElementOperation, Arguments(&stored));
  }
  static ArgumentWord ObjectFormat13(ArgumentWord, const ArgumentWords&, uint32_t) { return 13; }
  static ArgumentWord ClassFormat9(ArgumentWord, const ArgumentWords&, uint32_t) { return 9; }

  static void DefineStandIns(ClusterWorld& world) {
    ClassWorldFixture& classes = world.classes;
    const NativeRoutine routines[] = {&ListAt, &ListAddLast, &ListFind, &ObjectFormat13, &ClassFormat9};
    for (uint32_t i = 0; i < std::size(routines); ++i)
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kStandInCodes + i), routines[i]);
    auto code = [](uint32_t i) { return SystemCode(kStandInCodes + i); };
    if (Object_ClassFromNumber(kObjectListClass).IsNil()) {
      classes.DefineClass(kObjectListClass, {.precedence = {486, 1},
                                               .operations = {NativeEntry(0xe, code(0)), NativeEntry(0x50, code(1)),
                                                              NativeEntry(0xca6, code(3))}});
      world.SetFixedWords(kObjectListClass, 0);
    }
    if (Object_ClassFromNumber(kScriptClassNumberListClass).IsNil()) {
      classes.DefineClass(kScriptClassNumberListClass,
                            {.precedence = {486, 1},
                             .operations = {NativeEntry(0xca6, code(4)), NativeEntry(0xb33, code(0)),
                                            NativeEntry(0xb34, code(1)), NativeEntry(0xb35, code(2))}});
      world.SetFixedWords(kScriptClassNumberListClass, 0);
    }
    // The tables and the dictionary: recording test methods.
    for (ClassNumber k : {kObjectKeyHashTableClass, kObjectValueHashTableClass}) {
      classes.DefineClass(k, {.precedence = {1}});
      world.SetFixedWords(k, 0);
    }
    classes.DefineClass(kDynamicObjectNameDictionaryClass,
                          {.precedence = {1},
                           .operations = {NativeEntry(0x11d9, MethodCode<71>()), NativeEntry(0x11df, MethodCode<72>()),
                                          NativeEntry(0x11e0, MethodCode<73>()), NativeEntry(0x11e3, MethodCode<74>())}});
    world.SetFixedWords(kDynamicObjectNameDictionaryClass, 0);
  }
};

}  // namespace cluster_class_world
