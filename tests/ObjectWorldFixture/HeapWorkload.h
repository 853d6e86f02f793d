// A seeded random workload over a RAM heap: relocatable objects of mixed
// sizes (small and large headers), unlocated blocks, nonrelocatable blocks,
// frees, resizes, compactions and emergency-buffer changes, in an order the
// seed fixes. With clusters asked for, the heap also gets its volume
// cluster and that many raw clusters, and objects and bare locators come
// from their locator pages and go back to them, so that pages are added,
// crowded, emptied and deleted while everything else goes on; the level-3
// checker then also checks every page chain. Every object's bytes carry a pattern of its own, so that a
// move that loses or mixes data, or a locator left behind, is seen. After
// each step the heap checker runs at the level asked for; the first step
// after which it reports anything, or after which an object's data is not
// what was written, ends the run.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

class HeapWorkload {
 public:
  struct Object {
    RAMReference reference;
    uint32_t length;
    uint8_t seed;
    bool paged = false;  // its locator is on a cluster's page
  };
  struct Block {
    Address data;  // nonrelocatable: data; unlocated: header
    uint32_t length;
    uint8_t seed;
  };

  HeapWorkload(TestHeap& test, uint32_t seed, uint32_t checkLevel = 3, uint32_t clusters = 0);

  // Runs up to `steps` steps; answers whether all of them kept the heap
  // consistent and every byte in place. Failure() says what went wrong.
  bool Run(uint32_t steps);
  const std::string& Failure() const { return failure_; }
  uint32_t StepsRun() const { return steps_; }

  // What the runs did (so that a test can see each kind was exercised).
  struct Counts {
    uint32_t allocated = 0, allocationsRefused = 0, freed = 0, resized = 0, resizesRefused = 0;
    uint32_t nonrelocatable = 0, nonrelocatableFreed = 0, unlocated = 0, compactions = 0, bufferChanges = 0;
    uint32_t pagedAllocated = 0, locatorsTaken = 0, locatorsReleased = 0, pagesDeleted = 0, pagesReturned = 0;
  };
  const Counts& GetCounts() const { return counts_; }

  const std::vector<Object>& Objects() const { return objects_; }
  const std::vector<RAMReference>& Clusters() const { return clusters_; }
  bool DataIntact();

 private:
  uint32_t Below(uint32_t n) { return uint32_t(random_() % n); }
  uint32_t MixedLength();
  void Step();
  void Allocate();
  void Free();
  void Resize();
  void AllocateNonrelocatable();
  void FreeNonrelocatable();
  void AllocateUnlocated();
  void FreeUnlocated();
  void Compact();
  void ChangeEmergencyBuffer();
  void AllocateInCluster();
  void TakeLocator();
  void ReleaseLocator();
  void ReturnPages();

  TestHeap& test_;
  RAMHeap heap_;
  std::mt19937 random_;
  uint32_t checkLevel_;
  std::vector<Object> objects_;
  std::vector<Block> nonrelocatables_;
  std::vector<Block> unlocated_;
  std::vector<RAMReference> clusters_;
  std::vector<Locator> bareLocators_;
  Counts counts_;
  uint32_t steps_ = 0;
  uint8_t nextSeed_ = 1;
  std::string failure_;
  const char* operation_ = "";
};

// The pattern of the workload's blocks.
void FillPattern(Address data, uint32_t length, uint8_t seed, uint32_t from = 0);
bool PatternIntact(Address data, uint32_t length, uint8_t seed);
