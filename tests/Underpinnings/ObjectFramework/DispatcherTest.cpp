#include "Underpinnings/ObjectFramework/Dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "Boot/PlatformSpecification.h"

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

namespace {



uint32_t CachedKeys() {
  uint32_t used = 0;
  for (uint32_t b = 0; b < kObjectMethodCacheBlocks; ++b)
    for (uint32_t slot = 0; slot < kCacheWays; ++slot) used += ObjectCacheBlock(b).Id(slot) != 0;
  return used;
}

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDebugLog();
    // Object (1); Base (5) under it; Middle (10) and Leaf (11) below; an
    // unrelated class (20). Operation 0x30 is implemented three times,
    // 0x31 only by Base, 0x40 only as a class operation of Middle.
    world.DefineClass(ClassNumber(1), {.operations = {NativeEntry(0x90, MethodCode<9>())}});
    world.DefineClass(ClassNumber(5), {.precedence = {1},
                                       .operations = {NativeEntry(0x30, MethodCode<1>()),
                                                      NativeEntry(0x31, MethodCode<2>())}});
    world.DefineClass(ClassNumber(10), {.precedence = {5, 1},
                                        .operations = {NativeEntry(0x30, MethodCode<3>()),
                                                       NativeEntry(0x50, MethodCode<7>())},
                                        .classOperations = {NativeEntry(0x40, MethodCode<4>())}});
    world.DefineClass(ClassNumber(11), {.precedence = {10, 5, 1},
                                        .operations = {NativeEntry(0x30, MethodCode<5>()),
                                                       NativeEntry(0x50, MethodCode<8>())}});
    world.DefineClass(ClassNumber(20), {.precedence = {1}, .operations = {NativeEntry(0x40, MethodCode<6>())}});
    leaf = world.World().NewObject(ClassNumber(11), 8);
    middle = world.World().NewObject(ClassNumber(10), 8);
    unrelated = world.World().NewObject(ClassNumber(20), 8);
    ClassWorldFixture::ClearCalls();
  }

  ClassWorldFixture world;
  RAMReference leaf, middle, unrelated;
};

TEST_F(DispatcherTest, APlainCallRunsTheReceiversMethodWithItsArguments) {
  EXPECT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30), Arguments(7, 8, 9)), 5u);
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
  const RecordedCall& call = ClassWorldFixture::Calls()[0];
  EXPECT_EQ(call.receiver, leaf.Value());
  EXPECT_EQ(call.arguments.words[0], 7u);
  EXPECT_EQ(call.arguments.words[2], 9u);
  EXPECT_EQ(call.cachedRegister, ClassWorldFixture::kSystemGlobalPointer);
  EXPECT_EQ(call.selector, 0x30u);
  // The second call is a cache hit with the same answer.
  EXPECT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), 5u);
  EXPECT_EQ(ObjectMethod(middle.Value(), OperationNumber(0x30)), 3u);
  EXPECT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x90)), 9u);  // found in the precedence list
}

TEST_F(DispatcherTest, NilAnswersZeroAndRunsNothing) {
  EXPECT_EQ(ObjectMethod(0, OperationNumber(0x30)), 0u);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
  EXPECT_EQ(DebugLogContains("dispatched against nil"), kSimulatorBuild);
  ClearDebugLog();
  MarkHarmlessOnNil(OperationNumber(0x31));
  EXPECT_EQ(ObjectMethod(0, OperationNumber(0x31)), 0u);
  EXPECT_FALSE(DebugLogContains("dispatched against nil"));
  // An indexical bound to nil, a deleted locator and a value that is no
  // reference at all run nothing either.
  for (uint32_t receiver : {world.World().NewIndexical(nilObject).Value(),
                            world.World().NewUnattached(Locator::kDeleted).Value(), 0x12345u, 0x80000004u})
    EXPECT_EQ(ObjectMethod(receiver, OperationNumber(0x30)), 0u);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
}

TEST_F(DispatcherTest, AnIndexicalHandsItsTargetToTheMethod) {
  RAMReference indexical = world.World().NewIndexical(world.World().NewIndexical(leaf));
  for (int round = 0; round < 2; ++round) {  // a miss, then a cache hit
    EXPECT_EQ(ObjectMethod(indexical.Value(), OperationNumber(0x30)), 5u);
    EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, leaf.Value());
  }
  EXPECT_EQ(ObjectMethod(indexical.Value(), OperationNumber(0x31)), 2u);  // direct dispatch
  EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, leaf.Value());
}

TEST_F(DispatcherTest, ALoopOfIndexicalsLeadsToNoObject) {
  // Two indexicals naming each other, as only a damaged store holds them.
  RAMReference first = world.World().NewIndexical(nilObject);
  RAMReference second = world.World().NewIndexical(first);
  Locator::Of(first).SetData(second.Value());
  EXPECT_EQ(ObjectMethod(first.Value(), OperationNumber(0x30)), 0u);
  EXPECT_EQ(ObjectMethod(first.Value(), OperationNumber(0x31)), 0u);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
}

// A receiver word is read as its low 32 bits: a method gets the reference
// alone, whatever the word's high half holds, on a hit, a miss and a
// direct dispatch alike, sent by ObjectMethod and through the object entry.
TEST_F(DispatcherTest, AReceiverWordsHighHalfNeverReachesTheMethod) {
  if constexpr (sizeof(ArgumentWord) <= 4) GTEST_SKIP() << "a receiver word is the reference itself";
  else {
    const struct {
      uint64_t highHalf;
      uint32_t operation;
      ArgumentWord answer;
    } cases[] = {
        {uint64_t(1) << 32, 0x30, 5},          // a miss, then a hit
        {uint64_t(1) << 63, 0x30, 5},          // the sign bit alone
        {~uint64_t(0) << 32, 0x30, 5},         // every high bit
        {uint64_t(0x80000000) << 32, 0x31, 2},  // direct dispatch
    };
    const struct {
      const char* what;
      ArgumentWord (*send)(ArgumentWord receiver, uint32_t operation);
    } sends[] = {
        {"ObjectMethod", [](ArgumentWord r, uint32_t op) { return ObjectMethod(r, OperationNumber(op)); }},
        {"the object entry",
         [](ArgumentWord r, uint32_t op) {
           DispatcherRecord().operationSelector = op;
           return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, r, kNoArguments, 0);
         }},
    };
    for (const auto& by : sends) {
      for (const auto& c : cases) {
        SCOPED_TRACE(by.what);
        SCOPED_TRACE(c.highHalf);
        FlushObjectMethodCache();
        for (int send = 0; send < 2; ++send) {
          ClassWorldFixture::ClearCalls();
          EXPECT_EQ(by.send(ArgumentWord(c.highHalf | leaf.Value()), c.operation), c.answer);
          ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
          EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, leaf.Value());
        }
      }
    }
  }
}

// The inline hit paths (ObjectMethod's and the object entry's) read the
// object-method cache through its host address: caches made anew elsewhere
// are the ones they read, and what the old block still holds is never run.
TEST_F(DispatcherTest, NewCachesAreTheOnesTheHitPathReads) {
  const struct {
    const char* what;
    ArgumentWord (*send)(ArgumentWord receiver);
  } sends[] = {
      {"ObjectMethod", [](ArgumentWord r) { return ObjectMethod(r, OperationNumber(0x30)); }},
      {"the object entry",
       [](ArgumentWord r) {
         DispatcherRecord().operationSelector = 0x30;
         return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, r, kNoArguments, 0);
       }},
  };
  const uint32_t key = 0x30 * largestClassNumber + 11;
  for (const auto& by : sends) {
    SCOPED_TRACE(by.what);
    ASSERT_EQ(by.send(leaf.Value()), 5u);
    const CacheBlock old = ObjectCacheBlock(key & 0xFF);
    ASSERT_EQ(old.Id(0), key);
    old.SetCodeAddress(0, MethodCode<9>());  // what a stale read would run,
    old.SetHits(1);                          // marked, so that either path would take it
    CreateMethodCaches();
    ASSERT_NE(ObjectCacheBlock(key & 0xFF).GetAddress(), old.GetAddress());
    const CacheBlock now = ObjectCacheBlock(key & 0xFF);
    for (uint16_t hits : {0, 1}) {  // a miss, then a hit in the new cache, which marks it
      EXPECT_EQ(by.send(leaf.Value()), 5u);
      EXPECT_EQ(now.Id(0), key);
      EXPECT_EQ(now.Hits(), hits);
    }
  }
}

TEST_F(DispatcherTest, AnOperationWithOneImplementerReachesItFromAnyReceiver) {
  EXPECT_EQ(ObjectMethod(unrelated.Value(), OperationNumber(0x31)), 2u);
  EXPECT_EQ(CachedKeys(), 0u);  // never looked up
  // The direct dispatch list: 0x31 unique, 0x30 claimed three times.
  Address list = directDispatchObjectListPtr;
  EXPECT_EQ(Board::Load32(list) & 0xFFFFFF, 0x91u);
  EXPECT_EQ(Board::Load32(list + 4 + 8 * 0x31), MethodCode<2>());
  EXPECT_EQ(Board::Load32(list + 4 + 8 * 0x31 + 4), ClassWorldFixture::kSystemGlobalPointer);
  EXPECT_EQ(Board::Load32(list + 4 + 8 * 0x30), 0u);
  EXPECT_EQ(Board::Load32(list + 4 + 8 * 0x32), DispatcherCode::kMethodNotFound);
}

// Whatever the receiver's class number (one the cache can key, 0 for an
// indexical, or a ROM class ID above every class number), an operation of one
// implementer is answered from the direct dispatch list, by the full path, by
// a call site and by the object entry's code word alike, with the entry's
// cached register, and nothing is cached for it.
TEST_F(DispatcherTest, EveryKindOfReceiverGetsTheDirectDispatchListsAnswer) {
  RAMReference romObject =
      world.World().NewLocator((Locator::kFastDispatchedROM << Locator::kindPos) | Locator::writeHitchMask | 0x1FFFFF,
                               0);
  const struct {
    const char* what;
    RAMReference receiver;
  } cases[] = {
      {"an object", leaf},
      {"an indexical", world.World().NewIndexical(leaf)},
      {"a ROM class ID", romObject},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(ObjectMethod(each.receiver.Value(), OperationNumber(0x31)), 2u) << each.what;
    EXPECT_EQ(TAVEL_OBJECT_METHOD(each.receiver.Value(), OperationNumber(0x31)), 2u) << each.what;
    DispatcherRecord().operationSelector = 0x31;
    ClassWorldFixture::ClearCalls();
    EXPECT_EQ(NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, each.receiver.Value(),
                                    Arguments(7), 0),
              2u)
        << each.what;
    ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u) << each.what;
    EXPECT_EQ(ClassWorldFixture::Calls()[0].cachedRegister, ClassWorldFixture::kSystemGlobalPointer) << each.what;
    EXPECT_EQ(ClassWorldFixture::Calls()[0].arguments.words[0], 7u) << each.what;
  }
  EXPECT_EQ(CachedKeys(), 0u);
}

TEST_F(DispatcherTest, OperationsBeyondTheDirectDispatchListAreSearched) {
  world.DefineClass(ClassNumber(21), {.precedence = {1}});
  // 0x200 lies beyond the list (0x91 entries) although one class implements it.
  ClassParts parts{.precedence = {1}, .operations = {NativeEntry(0x200, MethodCode<10>())}};
  RAMReference classObject = world.NewClassObject(parts);
  Board::Store32(classListPtr + 4 * 21, classObject.Value());
  FlushObjectMethodCache();
  RAMReference object = world.World().NewObject(ClassNumber(21), 8);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x200)), 10u);
  EXPECT_EQ(ObjectMethod(unrelated.Value(), OperationNumber(0x200)), 0u);
  EXPECT_EQ(DebugLogContains("method not found"), kSimulatorBuild);
}

// The object entry reads a list entry only for an operation below the
// list's count: one at the count or beyond is searched, through the entry as
// through ObjectMethod, even where the list's block still holds an entry
// for it. Class 20 has no method for 0x31, which only Base implements.
TEST_F(DispatcherTest, TheObjectEntryReadsNoListEntryFromTheCountOn) {
  const uint32_t count = directDispatchEntryCount;
  ASSERT_EQ(Board::Load32(directDispatchObjectListPtr + 4 + 8 * 0x31), MethodCode<2>());
  const struct {
    uint32_t count;
    ArgumentWord answer;
  } cases[] = {
      {0x32, 2},   // 0x31 is the last entry: answered from the list
      {0x31, 0},   // at the count: searched
      {0x30, 0},   // beyond it
      {count, 2},  // the list as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    SetDirectDispatchEntryCount(c.count);
    FlushObjectMethodCache();
    EXPECT_EQ(ObjectMethod(unrelated.Value(), OperationNumber(0x31)), c.answer);
    DispatcherRecord().operationSelector = 0x31;
    EXPECT_EQ(NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, unrelated.Value(), kNoArguments, 0),
              c.answer);
  }
}

// The object entry's one test of an operation stands for the list's range
// and the operation checks: the operations of 1 to the bound lie below both
// the count and 0x10000, and no operation that does is left out.
TEST_F(DispatcherTest, TheInlineBoundKeepsTheListsRangeAndTheOperationChecks) {
  const uint32_t count = directDispatchEntryCount;
  const struct {
    uint32_t count;
    uint32_t bound;
  } cases[] = {
      {0, 0}, {1, 0}, {2, 1}, {0x91, 0x90}, {0xFFFF, 0xFFFE}, {0x10000, 0xFFFF}, {0x10001, 0xFFFF}, {0xFFFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    SetDirectDispatchEntryCount(c.count);
    EXPECT_EQ(directDispatchInlineBound, c.bound) << c.count;
  }
  SetDirectDispatchEntryCount(count);
  ForgetDispatcherTables();
  EXPECT_EQ(directDispatchInlineBound, 0u);
}

TEST_F(DispatcherTest, MethodNotFoundAnswersZeroAndReports) {
  EXPECT_EQ(ObjectMethod(unrelated.Value(), OperationNumber(0x30)), 0u);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
  EXPECT_EQ(DebugLogContains("method not found"), kSimulatorBuild);
}

TEST_F(DispatcherTest, InheritedCallsSkipTheStartingClass) {
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(11), leaf.Value(), OperationNumber(0x30)), 3u);
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(10), leaf.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(10), middle.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(5), leaf.Value(), OperationNumber(0x30)), 0u);
  // A starting class the receiver does not descend from finds nothing.
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(20), leaf.Value(), OperationNumber(0x30)), 0u);
  EXPECT_EQ(CachedKeys(), 0u);
}

TEST_F(DispatcherTest, DelegatedCallsIncludeTheStartingClassAndLeaveTheCachesAlone) {
  EXPECT_EQ(DelegatedObjectMethod(ClassNumber(10), leaf.Value(), OperationNumber(0x30)), 3u);
  EXPECT_EQ(DelegatedObjectMethod(ClassNumber(11), leaf.Value(), OperationNumber(0x30)), 5u);
  EXPECT_EQ(DelegatedObjectMethod(ClassNumber(5), leaf.Value(), OperationNumber(0x50)), 0u);
  EXPECT_EQ(DelegatedObjectMethod(ClassNumber(10), middle.Value(), OperationNumber(0x50)), 7u);
  EXPECT_EQ(CachedKeys(), 0u);
}

// Repeated inherited and delegated sends answer from what is installed now:
// after a class is replaced (and the caches flushed, as every change of the
// class list does) they reach its new methods, never what they found before.
TEST_F(DispatcherTest, InheritedAndDelegatedCallsFollowAReplacedClass) {
  struct Case {
    const char* name;
    bool delegated;
    ClassNumber start;
    uint32_t before, after;
  };
  const Case cases[] = {
      {"inherited past the leaf", false, ClassNumber(11), 3, 17},
      {"delegated from the middle", true, ClassNumber(10), 3, 17},
      {"inherited past the middle", false, ClassNumber(10), 1, 1},
  };
  auto send = [&](const Case& c) {
    return c.delegated ? DelegatedObjectMethod(c.start, leaf.Value(), OperationNumber(0x30))
                       : InheritedObjectMethod(c.start, leaf.Value(), OperationNumber(0x30));
  };
  for (const Case& c : cases)
    for (int repeat = 0; repeat < 2; ++repeat) EXPECT_EQ(send(c), c.before) << c.name;
  RAMReference replacement =
      world.NewClassObject({.precedence = {5, 1}, .operations = {NativeEntry(0x30, MethodCode<17>())}});
  Board::Store32(classListPtr + 4 * 10, replacement.Value());  // replaces class 10
  FlushObjectMethodCache();
  for (const Case& c : cases)
    for (int repeat = 0; repeat < 2; ++repeat) EXPECT_EQ(send(c), c.after) << c.name;
}

// A method entry that leads back to the method asking for its inherited
// one (a damaged class table): the chain fails with the stack-overflow
// exception before the stack runs out, and calls work again afterwards.
TEST_F(DispatcherTest, AnInheritedChainThatComesBackToItselfFails) {
  static uint32_t depth = 0;
  depth = 0;
  NativeCodeTable::RegisterSystemRoutine(SystemCode(38795), [](ArgumentWord self, const ArgumentWords&, uint32_t) {
    ++depth;
    return InheritedObjectMethod(ClassNumber(31), self, OperationNumber(0x60));
  });
  world.DefineClass(ClassNumber(30), {.precedence = {1}, .operations = {NativeEntry(0x60, SystemCode(38795))}});
  world.DefineClass(ClassNumber(31), {.precedence = {30, 1}});
  RAMReference looping = world.World().NewObject(ClassNumber(31), 8);
  const RAMReference saved = iExceptionStackOverflow;
  if (iExceptionStackOverflow.IsNil()) iExceptionStackOverflow = unrelated;
  EXPECT_EQ(Try([&] {
              ObjectMethod(looping.Value(), OperationNumber(0x60));
              ADD_FAILURE() << "no failure";
            }),
            iExceptionStackOverflow);
  EXPECT_GT(depth, 100u);
  EXPECT_LT(depth, 1000u);
  iExceptionStackOverflow = saved;
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(11), leaf.Value(), OperationNumber(0x30)), 3u);
}

TEST_F(DispatcherTest, AStartingClassThatIsNotInstalledFails) {
  EXPECT_EQ(Try([&] {
              DelegatedObjectMethod(ClassNumber(7), world.World().NewObject(ClassNumber(7), 8).Value(),
                                    OperationNumber(0x30));
              ADD_FAILURE() << "no failure";
            }),
            iClassNotInstalled);
}

TEST_F(DispatcherTest, ClassOperationsAndOperationsAreSeparateNamespaces) {
  EXPECT_EQ(ClassMethod(ClassNumber(10), ClassOperationNumber(0x40), Arguments(3)), 4u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, 10u);  // the class number, unchanged
  EXPECT_EQ(ClassWorldFixture::Calls().back().arguments.words[0], 3u);
  EXPECT_EQ(ClassMethod(ClassNumber(11), ClassOperationNumber(0x40)), 4u);  // inherited from Middle
  // Class 20 has an operation 0x40 but no class operation 0x40.
  ClearDebugLog();
  EXPECT_EQ(ClassMethod(ClassNumber(20), ClassOperationNumber(0x40)), 0u);
  EXPECT_EQ(DebugLogContains("method not found"), kSimulatorBuild);
  EXPECT_EQ(ClassMethod(ClassNumber(10), ClassOperationNumber(0x30)), 0u);
  EXPECT_EQ(InheritedClassMethod(ClassNumber(10), ClassNumber(11), ClassOperationNumber(0x40)), 0u);
  EXPECT_EQ(DelegatedClassMethod(ClassNumber(10), ClassNumber(11), ClassOperationNumber(0x40)), 4u);
}

// System code words reach every index their 28 low bits hold, not only the
// first 4096: a method at a high index is entered and dispatched, an index
// next to it without a routine runs the fallback.
TEST_F(DispatcherTest, SystemRoutinesTakeEveryIndexOfTheCodeWord) {
  const CodeWord high = SystemCode(0x0ABCDEF);
  const CodeWord top = SystemCode(kSystemRoutineCapacity - 1);
  NativeCodeTable::RegisterSystemRoutine(high, &TestMethod<40>);
  NativeCodeTable::RegisterSystemRoutine(top, &TestMethod<41>);
  world.DefineClass(ClassNumber(30), {.precedence = {1},
                                      .operations = {NativeEntry(0x70, high), NativeEntry(0x71, top),
                                                     NativeEntry(0x72, high + 1)}});
  RAMReference object = world.World().NewObject(ClassNumber(30), 8);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x70)), 40u);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x71)), 41u);
  DebuggerOutputCapture quiet;  // the fallback reports the missing method
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x72)), 0u);
  EXPECT_EQ(NativeCodeTable::Routine(high + 1), NativeCodeTable::Routine(SystemCode(0x0800001)));
  // A word with bit 28 clear stays package code.
  EXPECT_EQ(NativeCodeTable::Routine(0x0ABCDEF), NativeCodeTable::Routine(0x0FFFFFFF));
}

TEST_F(DispatcherTest, TheClassMethodCacheIsDirectMappedAndMatchesBothFields) {
  ASSERT_EQ(ClassMethod(ClassNumber(11), ClassOperationNumber(0x40)), 4u);
  ClassMethodCacheEntry entry = ClassMethodCacheEntryAt(((0x40 * 8) ^ 11) & 0x3F);
  EXPECT_EQ(entry.ClassOperationNumber(), 0x40);
  EXPECT_EQ(entry.ClassNumberField(), 11);
  EXPECT_EQ(entry.CodeAddress(), MethodCode<4>());
  // Class 11 + 64 x k lands in the same entry; it must not take class 11's method.
  uint32_t alias = 11 ^ 0x40;  // ((0x40 x 8) XOR 75) AND 0x3F is the same index: 0x40 x 8 has no low bits
  ASSERT_EQ(ClassMethodCacheIndex(0x40, alias), ClassMethodCacheIndex(0x40, 11));
  world.DefineClass(ClassNumber(alias), {.precedence = {1}});
  EXPECT_EQ(ClassMethod(ClassNumber(alias), ClassOperationNumber(0x40)), 0u);
  // An entry filled by hand answers only its own pair.
  ClassMethodCacheEntryAt(ClassMethodCacheIndex(0x41, 5)).Set(0x41, 5, MethodCode<6>(), 0);
  EXPECT_EQ(ClassMethod(ClassNumber(5), ClassOperationNumber(0x41)), 6u);
  ASSERT_EQ(ClassMethodCacheIndex(0x49, 5), ClassMethodCacheIndex(0x41, 5));
  EXPECT_EQ(ClassMethod(ClassNumber(5), ClassOperationNumber(0x49)), 0u);
}

TEST_F(DispatcherTest, ObjectCallsFillTheCacheUnderTheirKey) {
  ASSERT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), 5u);
  uint32_t key = 0x30 * largestClassNumber + 11;
  CacheBlock block = ObjectCacheBlock(key & 0xFF);
  EXPECT_EQ(block.Id(0), key);
  EXPECT_EQ(block.CodeAddress(0), MethodCode<5>());
  EXPECT_EQ(block.Next(), 1);
  ASSERT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), 5u);
  EXPECT_EQ(block.Hits(), 1);
}

TEST_F(DispatcherTest, AFullBlockReplacesTheFirstSlotWhoseHitBitIsClear) {
  // Two classes share six operations whose keys, with largestClassNumber 22,
  // all fall in one block: op x 22 + 21 with op 128 apart.
  const uint32_t ops[6] = {0x100, 0x180, 0x200, 0x280, 0x300, 0x380};
  ClassParts parts{.precedence = {1}};
  for (uint32_t op : ops) parts.operations.push_back(NativeEntry(op, MethodCode<30>()));
  world.DefineClass(ClassNumber(21), parts);
  world.DefineClass(ClassNumber(22), parts);
  ASSERT_EQ(largestClassNumber, 22u);
  ArgumentWord object = world.World().NewObject(ClassNumber(21), 8).Value();
  auto key = [](uint32_t op) { return op * 22 + 21; };
  CacheBlock block = ObjectCacheBlockOf(key(ops[0]));
  for (uint32_t op : ops) ASSERT_EQ(ObjectCacheBlockOf(key(op)).GetAddress(), block.GetAddress());
  for (int i = 0; i < 5; ++i) ObjectMethod(object, OperationNumber(ops[i]));
  EXPECT_EQ(block.Next(), 0);
  ObjectMethod(object, OperationNumber(ops[1]));  // hits
  ObjectMethod(object, OperationNumber(ops[3]));
  EXPECT_EQ(block.Hits(), 0b01010);
  ObjectMethod(object, OperationNumber(ops[5]));  // slot 0 (bit clear) goes
  EXPECT_EQ(block.Id(0), key(ops[5]));
  EXPECT_EQ(block.Hits(), 0b01010);
  EXPECT_EQ(block.Next(), 1);
  ObjectMethod(object, OperationNumber(ops[0]));  // slot 1 was hit: it survives, slot 2 goes
  EXPECT_EQ(block.Id(1), key(ops[1]));
  EXPECT_EQ(block.Id(2), key(ops[0]));
  EXPECT_EQ(block.Id(3), key(ops[3]));
  EXPECT_EQ(block.Hits(), 0b01000);
  EXPECT_EQ(block.Next(), 3);
  EXPECT_EQ(ClassWorldFixture::Calls().size(), 9u);
}

TEST_F(DispatcherTest, GrowingTheClassListFlushesKeysMadeWithTheOldLargestNumber) {
  ASSERT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), 5u);
  uint32_t oldKey = 0x30 * largestClassNumber + 11;
  ASSERT_EQ(CachedKeys(), 1u);
  world.DefineClass(ClassNumber(60), {.precedence = {1}});
  EXPECT_EQ(largestClassNumber, 60u);
  EXPECT_EQ(CachedKeys(), 0u);
  for (uint32_t b = 0; b < kObjectMethodCacheBlocks; ++b)
    for (uint32_t slot = 0; slot < kCacheWays; ++slot) EXPECT_NE(ObjectCacheBlock(b).Id(slot), oldKey);
  EXPECT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), 5u);
}

TEST_F(DispatcherTest, ARomClassIdNeverSharesTheKeyOfAnotherPair) {
  // With largestClassNumber 1351, operation 1 on class ID -1 (the raw field
  // 0x1FFFFF) and operation 1553 on class 399 have the same raw key.
  world.DefineClass(ClassNumber(399), {.precedence = {1}, .operations = {NativeEntry(1553, MethodCode<11>())}});
  world.DefineClass(ClassNumber(398), {.precedence = {1}, .operations = {NativeEntry(1553, MethodCode<12>())}});
  world.DefineClass(ClassNumber(1351), {.precedence = {1}, .operations = {NativeEntry(1, MethodCode<13>())}});
  world.DefineClass(ClassNumber(1350), {.precedence = {1}, .operations = {NativeEntry(1, MethodCode<14>())}});
  ASSERT_EQ(1u * 1351 + 0x1FFFFF, 1553u * 1351 + 399);
  ASSERT_EQ(ObjectMethod(world.World().NewObject(ClassNumber(399), 8).Value(), OperationNumber(1553)), 11u);
  RAMReference romObject =
      world.World().NewLocator((Locator::kFastDispatchedROM << Locator::kindPos) | Locator::writeHitchMask | 0x1FFFFF,
                               0);
  ClassWorldFixture::ClearCalls();
  ObjectMethod(romObject.Value(), OperationNumber(1));
  for (const RecordedCall& call : ClassWorldFixture::Calls()) EXPECT_NE(call.method, 11);
}

TEST_F(DispatcherTest, IntrinsicsGoThroughTheTableAndAreBounded) {
  IntrinsicList().SetEntry(0x20, {MethodCode<15>(), 0x1234});
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x20), 42, Arguments(43)), 15u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, 42u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().cachedRegister, 0x1234u);
  ClearDebugLog();
  for (uint32_t n : {0u, ClassWorldFixture::kIntrinsicCount + 1, 0xFFFFFu}) {
    EXPECT_EQ(Intrinsic(IntrinsicNumber(n)), 0u);
    EXPECT_EQ(DebugLogContains("method not found"), kSimulatorBuild);
  }
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x21)), 0u);  // no intrinsic has the number
}

TEST_F(DispatcherTest, ArgumentArrayCallsDeliverExactlyTheirArguments) {
  for (uint32_t count = 0; count <= kMaxCallArguments; ++count) {
    ArgumentWord array[1 + kMaxCallArguments + 1];
    array[0] = leaf.Value();
    for (uint32_t i = 1; i <= kMaxCallArguments + 1; ++i) array[i] = 100 + i;
    ClassWorldFixture::ClearCalls();
    ASSERT_EQ(CallObjectMethodReturnInteger(OperationNumber(0x30), array, count, nullptr), 5u);
    const RecordedCall& call = ClassWorldFixture::Calls().at(0);
    EXPECT_EQ(call.receiver, leaf.Value());
    for (uint32_t i = 0; i < kMaxCallArguments; ++i)
      EXPECT_EQ(call.arguments.words[i], i < count ? 101 + i : 0) << count << " arguments, word " << i;
  }
  ArgumentWord array[3] = {leaf.Value(), 1, 2};
  EXPECT_EQ(CallInheritedObjectMethodReturnPointer(OperationNumber(0x30), array, 2, nullptr, ClassNumber(11)), 3u);
  ArgumentWord classArray[2] = {10, 9};
  EXPECT_EQ(CallClassMethodReturnInteger(ClassOperationNumber(0x40), classArray, 1, nullptr), 4u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().arguments.words[0], 9u);
}

TEST_F(DispatcherTest, IntrinsicArrayCallsLoadNothingForNoArguments) {
  IntrinsicList().SetEntry(0x22, {MethodCode<20>(), 0});
  ArgumentWord array[3] = {5, 6, 7};
  EXPECT_EQ(CallIntrinsicMethodReturnInteger(IntrinsicNumber(0x22), array, 0, nullptr), 20u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, 0u);
  EXPECT_EQ(CallIntrinsicMethodReturnPointer(IntrinsicNumber(0x22), array, 2, nullptr), 20u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, 5u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().arguments.words[1], 7u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().arguments.words[2], 0u);
}

TEST_F(DispatcherTest, DamagedMethodListsAreMethodNotFound) {
  ClassParts parts{.precedence = {1}, .operations = {NativeEntry(0x60, MethodCode<16>())}};
  RAMReference classObject = world.NewClassObject(parts);
  Board::Store32(classListPtr + 4 * 20, classObject.Value());  // replaces class 20
  FlushObjectMethodCache();
  Address data = Locator::Of(classObject).BlockPointer();
  uint16_t offset = Board::Load16(data + ClassObject::objectMethodOffsetOffset);
  Board::Store32(data + offset, MethodData::MakeHeader(true, 0x7FFF, 0));  // a count far past the object
  EXPECT_EQ(ObjectMethod(unrelated.Value(), OperationNumber(0x60)), 0u);
  Board::Store16(data + ClassObject::objectMethodOffsetOffset, 0xFFFE);  // an offset past it
  EXPECT_EQ(ObjectMethod(unrelated.Value(), OperationNumber(0x60)), 0u);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
}

// With 2^20 classes, operation 0x1001's product passes 32 bits and would
// wrap onto operation 1's key on the same class: such a pair is never
// cached, so neither answers for the other.
TEST_F(DispatcherTest, APairWhoseKeyWouldPassAWordIsNotCached) {
  world.DefineClass(ClassNumber(6), {.precedence = {1},
                                     .operations = {NativeEntry(1, MethodCode<21>()), NativeEntry(0x1001, MethodCode<22>())}});
  world.DefineClass(ClassNumber(7), {.precedence = {1},
                                     .operations = {NativeEntry(1, MethodCode<23>()), NativeEntry(0x1001, MethodCode<24>())}});
  ArgumentWord six = world.World().NewObject(ClassNumber(6), 8).Value();
  const uint32_t largest = largestClassNumber;
  SetLargestClassNumber(0x100000);
  FlushObjectMethodCache();
  ASSERT_EQ(uint32_t(1 * 0x100000 + 6), uint32_t(0x1001ull * 0x100000 + 6));
  EXPECT_EQ(ObjectCacheKey(0x1001, 6), 0u);
  EXPECT_EQ(ObjectCacheKey(1, 6), 0x100006u);
  auto sendThroughTheEntry = [](ArgumentWord receiver, uint32_t op) {
    DispatcherRecord().operationSelector = op;
    return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, receiver, kNoArguments, 0);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(ObjectMethod(six, OperationNumber(1)), 21u);
    EXPECT_EQ(ObjectMethod(six, OperationNumber(0x1001)), 22u);
    EXPECT_EQ(sendThroughTheEntry(six, 0x1001), 22u);
    EXPECT_EQ(sendThroughTheEntry(six, 1), 21u);
  }
  SetLargestClassNumber(largest);
  FlushObjectMethodCache();
}

// ObjectMethod and the object entry test a receiver's class against one
// word in place of slot 9, the class range and the key's width: each
// setter of slot 9 and of largestClassNumber keeps it, so that a routine
// put in slot 9 runs for every send, and a class count whose keys could
// wrap is left to the out-of-line path.
TEST_F(DispatcherTest, EverySetterOfSlot9AndOfTheClassCountKeepsTheInlineTest) {
  static const CodeWord slotRoutine = MethodCode<40>();
  const uint32_t defined = largestClassNumber;
  const struct {
    const char* setter;
    void (*set)();
    bool slotRoutineRuns;
    uint32_t limit;  // 0: the defined class count
  } cases[] = {
      {"a routine in slot 9", [] { SetObjectDispatchSlot(slotRoutine); }, true, 0xFFFFFFFF},
      {"the usual routine again", [] { SetObjectDispatchSlot(DispatcherCode::kDispatchObjectMethod); }, false, 0},
      {"0xFFFF classes", [] { SetLargestClassNumber(0xFFFF); }, false, 0xFFFF},
      {"0x10000 classes", [] { SetLargestClassNumber(0x10000); }, false, 0xFFFFFFFF},
      {"a routine with 0x10000 classes", [] { SetObjectDispatchSlot(slotRoutine); }, true, 0xFFFFFFFF},
      {"the bring-up's routines", [] { InstallDispatcherRoutines(); }, false, 0xFFFFFFFF},
      {"20 classes again", [] { SetLargestClassNumber(20); }, false, 0},
      {"a routine with 20 classes", [] { SetObjectDispatchSlot(slotRoutine); }, true, 0xFFFFFFFF},
      {"the bring-up's routines with 20", [] { InstallDispatcherRoutines(); }, false, 0},
  };
  ASSERT_EQ(defined, 20u);
  auto sendThroughTheEntry = [&] {
    DispatcherRecord().operationSelector = 0x30;
    return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, leaf.Value(), kNoArguments, 0);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setter);
    c.set();
    FlushObjectMethodCache();
    EXPECT_EQ(inlineDispatchClassLimit, c.limit == 0 ? defined : c.limit == 0xFFFFFFFF ? 0 : c.limit);
    const ArgumentWord expected = c.slotRoutineRuns ? 40 : 5;
    for (int send = 0; send < 2; ++send) {  // a miss, then a hit when the class is cached
      ClassWorldFixture::ClearCalls();
      EXPECT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), expected);
      EXPECT_EQ(sendThroughTheEntry(), expected);
      ASSERT_EQ(ClassWorldFixture::Calls().size(), 2u);  // each send runs one routine once
      for (const RecordedCall& call : ClassWorldFixture::Calls()) EXPECT_EQ(call.method, int(expected));
    }
  }
  EXPECT_EQ(largestClassNumber, defined);
}

// Package code sends through the object entry's code word, the selector in
// the dispatcher record. A selector that is no operation number fails the
// same checks there as a send of the system's own (in the simulator build),
// and dispatch goes on; a good one is dispatched without a report.
TEST_F(DispatcherTest, TheObjectEntryChecksTheRecordsSelector) {
  const struct {
    uint32_t selector;
    const char* report;  // nullptr: none
  } cases[] = {
      {0x30, nullptr},
      {0, "assertion failed: operationNumber != 0"},
      {0x10030, "assertion failed: (operationNumber >> 16) == 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    ClearDebugLog();
    DispatcherRecord().operationSelector = c.selector;
    ArgumentWord answer = NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, leaf.Value(), kNoArguments, 0);
    if (c.report == nullptr) {
      EXPECT_EQ(answer, 5u);
    }
    EXPECT_EQ(DebugLogContains(c.report != nullptr ? c.report : "assertion failed"), c.report != nullptr && kSimulatorBuild);
  }
}

// The object entry's code word leaves a first hit's mark to the full path:
// each send runs its method once, with the receiver the full path hands it,
// and a slot's hit bit is set by its first hit, in way 0 and in a later
// way, as a send through ObjectMethod sets it.
TEST_F(DispatcherTest, TheObjectEntryMarksEachHitOnceAndRunsTheMethodOnce) {
  // Keys op x 22 + 21 of ops 128 apart fall in one block (largestClassNumber 22).
  const uint32_t ops[2] = {0x100, 0x180};
  ClassParts parts{.precedence = {1}};
  for (uint32_t op : ops) parts.operations.push_back(NativeEntry(op, MethodCode<30>()));
  world.DefineClass(ClassNumber(21), parts);
  world.DefineClass(ClassNumber(22), parts);
  ASSERT_EQ(largestClassNumber, 22u);
  RAMReference object = world.World().NewObject(ClassNumber(21), 8);
  RAMReference indexical = world.World().NewIndexical(object);
  auto key = [](uint32_t op) { return op * 22 + 21; };
  auto sendThroughTheEntry = [](ArgumentWord receiver, uint32_t op) {
    DispatcherRecord().operationSelector = op;
    return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, receiver, kNoArguments, 0);
  };
  CacheBlock block = ObjectCacheBlockOf(key(ops[0]));
  ASSERT_EQ(ObjectCacheBlockOf(key(ops[1])).GetAddress(), block.GetAddress());
  for (uint32_t op : ops) EXPECT_EQ(sendThroughTheEntry(object.Value(), op), 30u);  // misses fill ways 0 and 1
  ASSERT_EQ(block.Id(0), key(ops[0]));
  ASSERT_EQ(block.Id(1), key(ops[1]));
  ASSERT_EQ(block.Hits(), 0);
  const struct {
    uint32_t op;
    RAMReference receiver;
    uint16_t hitsAfter;
  } cases[] = {
      {ops[1], object, 0b10},     // a first hit in way 1
      {ops[1], object, 0b10},     // marked already
      {ops[0], indexical, 0b11},  // a first hit in way 0, reached through an indexical
      {ops[0], object, 0b11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    size_t calls = ClassWorldFixture::Calls().size();
    EXPECT_EQ(sendThroughTheEntry(c.receiver.Value(), c.op), 30u);
    ASSERT_EQ(ClassWorldFixture::Calls().size(), calls + 1);
    EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, object.Value());
    EXPECT_EQ(block.Hits(), c.hitsAfter);
  }
  EXPECT_EQ(sendThroughTheEntry(0, ops[0]), 0u);  // nil runs nothing
  EXPECT_EQ(ClassWorldFixture::Calls().size(), 2u + std::size(cases));
}

TEST_F(DispatcherTest, PackageCodeRunsWithItsGlobals) {
  CodeWord first = NativeCodeTable::AllocatePackageCodeRange(4);
  NativeCodeTable::RegisterPackageRoutine(first + 2, &TestMethod<17>);
  AddGPTableEntry(first, 0x01234560);
  world.DefineClass(ClassNumber(30), {.precedence = {1}, .operations = {NativeEntry(0x30, first + 2)}});
  EXPECT_EQ(ObjectMethod(world.World().NewObject(ClassNumber(30), 8).Value(), OperationNumber(0x30)), 17u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().cachedRegister, 0x01234560u);
  RemoveGPTableEntry(first);
  NativeCodeTable::ReleasePackageCodeRange(first, 4);
}

// A package routine that is the only implementer of its operation is
// answered from the direct dispatch list with its own globals, whatever the
// receiver, by the full path and by the object entry's code word.
TEST_F(DispatcherTest, ADirectlyDispatchedPackageMethodRunsWithItsGlobals) {
  CodeWord first = NativeCodeTable::AllocatePackageCodeRange(4);
  NativeCodeTable::RegisterPackageRoutine(first + 1, &TestMethod<16>);
  AddGPTableEntry(first, 0x01234560);
  world.DefineClass(ClassNumber(30), {.precedence = {1}, .operations = {NativeEntry(0x60, first + 1)}});
  ASSERT_EQ(Board::Load32(directDispatchObjectListPtr + 4 + 8 * 0x60), first + 1);
  const struct {
    const char* send;
    ArgumentWord (*call)(ArgumentWord);
  } sends[] = {
      {"ObjectMethod", [](ArgumentWord r) { return ObjectMethod(r, OperationNumber(0x60)); }},
      {"the object entry",
       [](ArgumentWord r) {
         DispatcherRecord().operationSelector = 0x60;
         return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, r, kNoArguments, 0);
       }},
  };
  for (const auto& send : sends) {
    for (RAMReference receiver : {leaf, unrelated}) {
      SCOPED_TRACE(send.send);
      ClassWorldFixture::ClearCalls();
      EXPECT_EQ(send.call(receiver.Value()), 16u);
      ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
      EXPECT_EQ(ClassWorldFixture::Calls()[0].cachedRegister, 0x01234560u);
      EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, receiver.Value());
    }
  }
  EXPECT_EQ(CachedKeys(), 0u);
  RemoveGPTableEntry(first);
  NativeCodeTable::ReleasePackageCodeRange(first, 4);
}

TEST_F(DispatcherTest, AutomaticAccessorsAndScriptsGetTheirCachedRegisters) {
  SetAutoGetterOrSetterAddress(false, 4, MethodCode<18>());
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kScriptedMethod_InterpretScript, &TestMethod<19>);
  RAMReference script = world.World().NewObject(ClassNumber(1), 8);
  ClassParts parts{.precedence = {1},
                   .operations = {MethodEntry::Make(4, 0x70, 0x0010), MethodEntry::Make(kScriptedMethodKind, 0x71, 1),
                                  MethodEntry::Make(kScriptedMethodKind, 0x72, 2), MethodEntry::Make(40, 0x73, 0)},
                   .scripts = {script}};
  world.DefineClass(ClassNumber(31), parts);
  world.DefineClass(ClassNumber(32), parts);  // so that no entry is direct-dispatched
  ArgumentWord object = world.World().NewObject(ClassNumber(31), 8).Value();
  EXPECT_EQ(ObjectMethod(object, OperationNumber(0x70)), 18u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().cachedRegister, 0x0010u);
  EXPECT_EQ(ObjectMethod(object, OperationNumber(0x71)), 19u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().cachedRegister, script.Value());
  ClearDebugLog();
  EXPECT_EQ(ObjectMethod(object, OperationNumber(0x72)), 0u);  // script 2 does not exist
  EXPECT_EQ(ObjectMethod(object, OperationNumber(0x73)), 0u);  // an accessor kind without a routine
  EXPECT_EQ(DebugLogContains("unknown getter/setter type"), kSimulatorBuild);
  SetAutoGetterOrSetterAddress(false, 4, 0);
}


// A debugger's watch of the dispatches: every kind of dispatch finds the
// method the usual routine finds, shows its code word to the hook once, and
// runs what the hook answers; without the watch the slots are the usual
// ones again and the hook sees nothing.
std::vector<CodeWord> gSeenEntries;
CodeWord gHookAnswer = 0;
CodeWord RecordEntry(CodeWord entry) {
  gSeenEntries.push_back(entry);
  return gHookAnswer != 0 ? gHookAnswer : entry;
}

TEST_F(DispatcherTest, WatchedDispatchesShowEachMethodToTheHookAndRunWhatItAnswers) {
  IntrinsicList().SetEntry(0x20, {MethodCode<15>(), 0x1234});
  struct Case {
    const char* what;
    std::function<ArgumentWord()> send;
    ArgumentWord answer;
    CodeWord entry;
  };
  const Case cases[] = {
      {"object, inline cover", [&] { return ObjectMethod(leaf.Value(), OperationNumber(0x30), Arguments(7)); }, 5,
       MethodCode<5>()},
      {"object, through the entry",
       [&] {
         DispatcherRecord().operationSelector = 0x50;
         return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethodVector, middle.Value(), kNoArguments, 0);
       },
       7, MethodCode<7>()},
      {"object, only implementer", [&] { return ObjectMethod(unrelated.Value(), OperationNumber(0x31)); }, 2,
       MethodCode<2>()},
      {"inherited", [&] { return InheritedObjectMethod(ClassNumber(11), leaf.Value(), OperationNumber(0x30)); }, 3,
       MethodCode<3>()},
      {"delegated", [&] { return DelegatedObjectMethod(ClassNumber(10), leaf.Value(), OperationNumber(0x50)); }, 7,
       MethodCode<7>()},
      {"class", [&] { return ClassMethod(ClassNumber(11), ClassOperationNumber(0x40)); }, 4, MethodCode<4>()},
      {"intrinsic", [&] { return Intrinsic(IntrinsicNumber(0x20), 42); }, 15, MethodCode<15>()},
      {"intrinsic out of the table", [&] { return Intrinsic(IntrinsicNumber(0xFFFFF)); }, 0,
       DispatcherCode::kMethodNotFound},
      {"nil", [&] { return ObjectMethod(0, OperationNumber(0x30)); }, 0, DispatcherCode::kDoNothing},
      {"no method", [&] { return ObjectMethod(leaf.Value(), OperationNumber(0x77)); }, 0,
       DispatcherCode::kMethodNotFound},
  };
  WatchDispatches(&RecordEntry);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kWatchedDispatchObjectMethod);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchClassMethodSlot], DispatcherCode::kWatchedDispatchClassMethod);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchIntrinsicSlot], DispatcherCode::kWatchedDispatchIntrinsic);
  for (const Case& c : cases) {
    gSeenEntries.clear();
    // Twice: the second finds the method in the caches, as the first left it.
    for (int repeat = 0; repeat < 2; ++repeat) EXPECT_EQ(c.send(), c.answer) << c.what;
    EXPECT_EQ(gSeenEntries, (std::vector<CodeWord>{c.entry, c.entry})) << c.what;
  }
  // What the hook answers is what runs.
  gHookAnswer = MethodCode<9>();
  EXPECT_EQ(ObjectMethod(leaf.Value(), OperationNumber(0x30)), 9u);
  EXPECT_EQ(ClassMethod(ClassNumber(11), ClassOperationNumber(0x40)), 9u);
  gHookAnswer = 0;
  // A restart's bring-up keeps the watch.
  InstallDispatcherRoutines();
  EXPECT_EQ(gDispatchVectorBlock[kDispatchInheritedObjectMethodSlot],
            DispatcherCode::kWatchedDispatchInheritedObjectMethod);
  EXPECT_EQ(ObjectDispatchAtRest(), DispatcherCode::kWatchedDispatchObjectMethod);
  WatchDispatches(nullptr);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchDelegatedClassMethodSlot], DispatcherCode::kDispatchDelegatedClassMethod);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchIntrinsicSlot], DispatcherCode::kDispatchIntrinsic);
  gSeenEntries.clear();
  for (const Case& c : cases) EXPECT_EQ(c.send(), c.answer) << c.what;
  EXPECT_TRUE(gSeenEntries.empty());
}

}  // namespace
