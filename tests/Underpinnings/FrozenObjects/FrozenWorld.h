// A small object world for the frozen-object tests and the fuzz target: a
// real heap with locator pages and a block cluster to receive objects
// (ClusterWorld), the decoding error and a stand-in for the stream's error,
// test classes with word formats of their own, and a debug log that records.
#pragma once

#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

// Three fixed words: a strong reference, an integer, a weak reference.
inline constexpr ClassNumber kFrozenPairClass{1390};
// Two fixed words, unstructured.
inline constexpr ClassNumber kFrozenPlainClass{1391};

class FrozenWorld {
 public:
  explicit FrozenWorld(uint32_t heapSize = 0x80000) : world(heapSize) {
    iFlattenerDecodingError = world.classes.World().NewObject(ClassNumber(600), 8);
    streamError = world.classes.World().NewObject(ClassNumber(600), 8);
    world.classes.DefineClass(kFrozenPairClass, {.precedence = {1}});
    world.classes.DefineClass(kFrozenPlainClass, {.precedence = {1}});
    SetFormats(kFrozenPairClass, {0x03, 0xD4, 0xE0});
    SetFormats(kFrozenPlainClass, {0x02, 0x00});
    world.SetFixedWords(kObjectListClass, 0);
    // The reader's heap table and its lists.
    world.SetFixedWords(kIntegerListClass, 0);
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
    cluster = world.NewCluster();
    gCurrentCluster = cluster;
    near = world.AddObject(cluster, 8, kFrozenPlainClass);
    ClearDebugLog();
    loggingModeBefore = GetLoggingMode();
    SetLoggingMode(1);
    SetDebuggingOn(true);
    SetDebugMessageBufferAvailable(true);
    SetEchoToDebugger(false);
  }
  ~FrozenWorld() {
    ClearDebugLog();
    // As it was: a later test of the process expects the mode it found
    // (the log's lines kept, not printed).
    SetLoggingMode(loggingModeBefore);
  }

  void SetFormats(ClassNumber number, const std::vector<uint8_t>& stored) {
    world.SetFixedWords(number, stored[0]);
    Object_StoreFixedFormatBytes(Object_AbbreviatedClassFromNumber(number), 0, stored.data(), uint32_t(stored.size()));
  }

  // The reader's lines of the log (the abort and the notes), without
  // their location column; the exceptions' own lines are left out.
  static std::vector<std::string> ReaderLogTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : DebugLogLines()) {
      size_t at = line.find(" # ");
      std::string text = at == std::string::npos ? line : line.substr(at + 3);
      if (text.rfind("Flattener", 0) == 0 || text.rfind("Skipping", 0) == 0 || text.rfind("Nilling", 0) == 0)
        texts.push_back(text);
    }
    return texts;
  }
  // What a failed read must leave as it found it.
  struct HeapState {
    uint32_t freeSpace;
    uint32_t usedLocators;
    uint32_t pages;
    friend bool operator==(const HeapState&, const HeapState&) = default;
  };
  HeapState State() {
    LocatorStatisticParams params{};
    DirectoryOf(world.heap).LocatorStatistics(&params);
    return {world.heap.FreeSpace(), params.numUsed, params.numPages};
  }

  static uint32_t WordOf(RAMReference object, uint32_t index) {
    return Board::Load32(Locator::Of(object).BlockPointer() + 4 * index);
  }

  DebuggerOutputCapture quiet;
  ClusterWorld world;
  RAMReference streamError;
  RAMReference cluster;
  RAMReference near;
  uint8_t loggingModeBefore = 1;
};
