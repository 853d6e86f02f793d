// A class world (ClassWorldFixture, the linked system classes entered) with a
// RAM heap of its own that can give locator pages, so that clusters made
// through the dispatcher own real pages: the heap lies below the main heap
// (its record, its volume's shutdown-state record, then the heap with an
// emergency buffer), has its volume cluster, and a linked RAM roster whose
// container is an object of the world. An abbreviated class table gives
// BlockCluster and the tests' classes their fixed sizes. With mainHeap the
// heap's record lies in the main heap's holder (taking it over from the
// object world's own heap), so that the heap counts as the main RAM heap.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

class ClusterWorld {
 public:
  // Above the highest class number of the system, so that provisional
  // classes can be entered too.
  static constexpr uint32_t kClassCount = 3072;
  static constexpr uint32_t kRecordsSize = 0x10000;

  // The world over the system's classes as the build links them
  // (ClassWorldFixture::EnterLinkedSystemClasses).
  explicit ClusterWorld(uint32_t heapSize = 0x80000, uint32_t emergencyBuffer = 0x10000, bool mainHeap = false) {
    classes.EnterLinkedSystemClasses();
    SetUp(heapSize, emergencyBuffer, mainHeap);
  }
  // The same, named as the worlds that moved to the linked classes first name it.
  struct LinkedClasses {};
  static constexpr LinkedClasses kLinkedClasses{};
  explicit ClusterWorld(LinkedClasses, uint32_t heapSize = 0x80000, uint32_t emergencyBuffer = 0x10000,
                        bool mainHeap = false) {
    classes.EnterLinkedSystemClasses();
    SetUp(heapSize, emergencyBuffer, mainHeap);
  }
  ClusterWorld(const ClusterWorld&) = delete;
  ClusterWorld& operator=(const ClusterWorld&) = delete;

 private:
  void SetUp(uint32_t heapSize, uint32_t emergencyBuffer, bool mainHeap) {
    DefineOutOfMemoryClass(classes);
    InstallAbbreviatedTable();
    SetFixedWords(kBlockClusterClass, BlockClusterFields::size / 4);
    // The shadow tables that persistent clusters (volume clusters among
    // them) make in their Init: firstFreeEntry and numEntries.
    SetFixedWords(kShadowTableClass, 2);
    SetFixedWords(kPristineTableClass, 2);
    // The name dictionaries that object clusters make in their Init (the
    // table and the text heap), and what the dictionaries make.
    for (uint32_t dictionary : {1333u, 1334u}) SetFixedWords(ClassNumber(dictionary), 2);
    for (uint32_t table : {1341u, 1342u}) SetFixedWords(ClassNumber(table), 2);
    SetFixedWords(ClassNumber(1325), 1);
    container = classes.World().NewObject(ClassNumber(1), 8);
    RAMVolume own = NewRAMVolume(heapSize, emergencyBuffer, mainHeap);
    region = own.region;
    heap = own.heap;
    volume = own.volume;
    roster = own.roster;
  }
 public:

  // Gives the class `words` fixed words (of unstructured format).
  void SetFixedWords(ClassNumber classNumber, uint32_t words) {
    // Beyond the table the store would land in whatever follows it.
    if (classNumber.Value() >= kClassCount) throw std::out_of_range("cluster world: class number beyond the table");
    RAMReference abbreviated = classes.World().NewObject(ClassNumber(1127), 1 + (words + 1) / 2);
    Board::Store8(Locator::Of(abbreviated).BlockPointer(), uint8_t(words));
    Object_SetAbbreviatedClassEntry(classNumber, abbreviated);
  }

  // A RAM volume of its own below the object world's heap, laid out as the
  // world's first one: the heap's record (or the main heap's holder), the
  // shutdown-state records, the heap, its volume cluster and a linked RAM
  // roster. The world makes its first volume so; a test may add others.
  struct RAMVolume {
    Address region;
    RAMHeap heap;
    RAMReference volume;
    RAMVolumeRoster roster;
  };
  RAMVolume NewRAMVolume(uint32_t heapSize, uint32_t emergencyBuffer = 0x10000, bool mainHeap = false) {
    Address region = classes.World().ReserveBelowHeap(kRecordsSize + heapSize);
    Address heapBegin = region + kRecordsSize;
    Address record = mainHeap ? MainRAMHeapHolder().GetAddress() : region + 0x100;
    RAMHeap heap = RAMHeap::RestoreTargetHeap(record, heapBegin, heapSize, 0, heapBegin + emergencyBuffer);
    if (heap.IsNil()) throw std::length_error("cluster world: no heap");
    VolumeShutdownState state(region + 0x600);
    heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
    heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
    heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
    RAMReference volume = heap.NewRawVolumeCluster();
    if (volume.IsNil()) throw std::length_error("cluster world: no volume cluster");
    RAMVolumeRoster roster = RAMVolumeRoster::New({.heap = heap,
                                                 .volumeBase = region,
                                                 .volumeEnd = heapBegin + heapSize,
                                                 .heapBegin = heapBegin,
                                                 .heapEnd = heapBegin + heapSize - 1,
                                                 .container = container,
                                                 .volumeCluster = volume});
    roster.LinkNewRoster();
    heap.SetVolumeRoster(roster.GetAddress());
    return {region, heap, volume, roster};
  }

  // A block cluster made by the class operation, nil parameters.
  RAMReference NewCluster(const NewBlockClusterParameters* parameters = nullptr) {
    RAMReference cluster(uint32_t(
        ClassMethod(kBlockClusterClass, kNewClusterClassOperation, Arguments(heap.GetAddress().Value(), parameters))));
    if (cluster.IsNil()) throw std::length_error("cluster world: no cluster");
    return cluster;
  }
  RAMReference AddObject(RAMReference cluster, uint32_t size, ClassNumber classNumber) {
    return RAMReference(uint32_t(ObjectMethod(cluster.Value(), kAddObjectOperation, Arguments(size, classNumber.Value()))));
  }

  ClassWorldFixture classes;
  Address region;
  RAMHeap heap;
  RAMReference volume;
  RAMReference container;
  RAMVolumeRoster roster;

 private:
  void InstallAbbreviatedTable() {
    RAMReference table = classes.World().NewObject(ClassNumber(1127), 4 + 4 * kClassCount);
    Board::Store32(Locator::Of(table).BlockPointer(), kClassCount);
    Object_SetAbbreviatedClassList(table);
  }
};
