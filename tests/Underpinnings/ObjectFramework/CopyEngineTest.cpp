/*
 * Builds small graphs of nodes in an OwnershipWorld and runs copying, reference mapping,
 * checksums, comparison and component walks over them. A node has two strong references, a weak
 * one and an integer, and its strong references decide what a copy takes along. The world notes
 * the calls objects receive in gEvents, which gives the tests the order and the arguments of the
 * calls as well as the resulting graph. Tracing tests turn on switches and compare the debug log.
 * State that outlives a test, such as the gOnCopying hook and the switches, has to be put back.
 */
#include "Underpinnings/ObjectFramework/CopyEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OwnershipWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

using namespace ownership_world;
using W = OwnershipWorld;

class CopyEngineTest : public ::testing::Test {
 protected:
  // The object is passed twice, as the one to copy and as the one to copy it near, so the copy
  // goes to the original's own cluster.
  RAMReference Copy(RAMReference object) {
    return RAMReference(uint32_t(Intrinsic(kCopyNearIntrinsic, object.Value(), Arguments(object.Value()))));
  }
  OwnershipWorld w;
};

TEST_F(CopyEngineTest, ACycleIsCopiedOnceAndTheCopiesReferToEachOther) {
  RAMReference outside = w.Node(7);
  RAMReference b = w.Node(2, nilObject, nilObject, outside);
  RAMReference a = w.Node(1, b);
  // The cycle is closed afterwards, because a node can only be given references to nodes that
  // already exist.
  W::Set(b, kFirst, a.Value());
  RAMReference copyA = Copy(a);
  ASSERT_TRUE(W::Exists(copyA));
  RAMReference copyB = W::Ref(copyA, kFirst);
  EXPECT_NE(copyA, a);
  EXPECT_NE(copyB, b);
  // The copy of b must point to the copy of a, not to a itself, and not to a second copy made on
  // the way round the cycle.
  EXPECT_EQ(W::Ref(copyB, kFirst), copyA);
  EXPECT_EQ(W::Get(copyB, kValue), 2u);
  // What is only pointed at weakly is not owned: the reference stays.
  EXPECT_EQ(W::Ref(copyB, kWeak), outside);
  // Each copy is told once, with its source, and is complete.
  EXPECT_EQ(W::CallsOf(Call::copying, copyA), 1u);
  EXPECT_EQ(W::CallsOf(Call::copying, copyB), 1u);
  for (const Event& e : gEvents) {
    if (e.object == copyB.Value()) {
      EXPECT_EQ(e.argument, b.Value());
    }
  }
  EXPECT_FALSE(CommonHeader::OfData(Locator::Of(copyB).BlockPointer()).Incomplete());
  // Copying holds off garbage collection while it runs. The depth must be back at 0, or collection
  // would stay disabled afterwards.
  EXPECT_EQ(garbageCollectorDisableDepth, 0u);
}

TEST_F(CopyEngineTest, AReferenceToAnIndexicalStaysThatIndexicalAndItsTargetIsNotCopied) {
  RAMReference target = w.Node(9);
  Locator indexical = w.world.heap.AllocateLocator(ClassNumber(0), transientCluster);
  // The locator is set up by hand: its data word holds the target's reference, and its kind bits
  // mark it as indirect.
  indexical.SetData(target.Value());
  indexical.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);
  RAMReference a = w.Node(1, indexical.Reference(), target);
  // Calls noted while the nodes were built are dropped, so that the count below covers the copy
  // alone.
  gEvents.clear();
  RAMReference copy = Copy(a);
  ASSERT_TRUE(W::Exists(copy));
  EXPECT_EQ(W::Ref(copy, kFirst), indexical.Reference());
  // The target is owned directly too, and copied once for that.
  RAMReference targetCopy = W::Ref(copy, kSecond);
  EXPECT_NE(targetCopy, target);
  EXPECT_EQ(indexical.Data(), target.Value()) << "the indexical still designates the original";
  uint32_t copyings = 0;
  for (const Event& e : gEvents) copyings += e.call == Call::copying;
  // One for a and one for the target. A third would mean that the path through the indexical had
  // been copied as well.
  EXPECT_EQ(copyings, 2u);
}

TEST_F(CopyEngineTest, CopyDeletableNearSendsSetCanDeleteBeforeEachCopying) {
  RAMReference a = w.Node(1, w.Node(2), w.Node(3));
  RAMReference copy(uint32_t(Intrinsic(kCopyDeletableNearIntrinsic, a.Value(), Arguments(a.Value()))));
  ASSERT_TRUE(W::Exists(copy));
  uint32_t copies = 0;
  for (size_t i = 0; i < gEvents.size(); ++i) {
    if (gEvents[i].call != Call::copying) continue;
    ++copies;
    // Keeps i - 1 from wrapping in the checks below, should the very first event be a copying
    // call.
    ASSERT_GT(i, 0u);
    // The event directly before must be for the same object. Having all the setCanDelete calls
    // first and the copying calls after them would not pass.
    EXPECT_EQ(gEvents[i - 1].call, Call::setCanDelete);
    EXPECT_EQ(gEvents[i - 1].object, gEvents[i].object);
    EXPECT_EQ(gEvents[i - 1].argument, 1u);
  }
  EXPECT_EQ(copies, 3u);
}

TEST_F(CopyEngineTest, AFailureInCopyingReachesTheCallerAndTheRunIsUndone) {
  RAMReference a = w.Node(1, w.Node(2));
  // Taken before the failure, so that it can be compared with the source once the run has been
  // undone.
  uint32_t before = Object_ComputeFullCRC(a);
  // The hook throws out of the first copying call, when copies have already been made.
  gOnCopying = [](RAMReference, RAMReference) { Fail(iCannotUseParameters); };
  RAMReference failed;
  try {
    Copy(a);
    ADD_FAILURE() << "no failure";
  } catch (...) {
    failed = iCannotUseParameters;
  }
  // The hook is global, so left in place it would make copies in later tests fail too.
  gOnCopying = nullptr;
  EXPECT_FALSE(failed.IsNil());
  // The disabling has to be undone on the way out of the failure as well, not only at a normal
  // end.
  EXPECT_EQ(garbageCollectorDisableDepth, 0u);
  EXPECT_EQ(Object_ComputeFullCRC(a), before);  // the source is untouched
}

TEST_F(CopyEngineTest, MapReferencesRewritesTheClosureOfTheToList) {
  RAMReference oldTarget = w.Node(1);
  RAMReference newTarget = w.Node(2);
  RAMReference inner = w.Node(3, nilObject, nilObject, oldTarget);
  RAMReference holder = w.Node(4, inner, oldTarget);
  RAMReference from = ObjectList_NewNonOwningList();
  RAMReference to = ObjectList_NewNonOwningList();
  // The lists are paired by position: oldTarget, first in from, is to be replaced by holder, first
  // in to.
  list_calls::AddLast(from, oldTarget);
  list_calls::AddLast(to, holder);
  Intrinsic(kMapReferencesIntrinsic, from.Value(), Arguments(to.Value()));
  // Element 1 of from becomes element 1 of to, weak words included.
  EXPECT_EQ(W::Ref(holder, kSecond), holder);
  // inner is in neither list. It is reached through the holder's first reference, which itself
  // stays, as inner has no pair in from.
  EXPECT_EQ(W::Ref(inner, kWeak), holder);
  EXPECT_EQ(W::Ref(holder, kFirst), inner);
  // Lists of different lengths change nothing.
  list_calls::AddLast(to, newTarget);
  // Puts the old reference back, so that a second mapping would show. The lists now have one and
  // two elements.
  W::Set(inner, kWeak, oldTarget.Value());
  Intrinsic(kMapReferencesIntrinsic, from.Value(), Arguments(to.Value()));
  EXPECT_EQ(W::Ref(inner, kWeak), oldTarget);
}

// The debug log's texts since it was last cleared, without their places.
std::vector<std::string> LoggedTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : DebugLogLines()) {
    // The text follows the first " # ", three characters long. A line without it is kept whole
    // rather than dropped.
    size_t at = line.find(" # ");
    texts.push_back(at == std::string::npos ? line : line.substr(at + 3));
  }
  return texts;
}

// Eight digits with leading zeros and capitals, as the log writes them. The buffer needs nine
// characters with the terminator.
std::string Hex(uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// The switches of the debug log, all off, for the length of a test.
class DebugSwitchesHere {
 public:
  // The log is given the array itself, not a copy: a later Set takes effect without another call.
  // The object must therefore stay alive while its switches are in use.
  DebugSwitchesHere() { UseDebugSwitches(switches_, sizeof switches_); }
  // The array goes away with the object, so the log must let go of it first.
  ~DebugSwitchesHere() { UseDebugSwitches(nullptr, 0); }
  // The index is not checked and must be below 35, the length of switches_.
  void Set(uint32_t index, bool on) { switches_[index] = on ? 1 : 0; }

 private:
  uint8_t switches_[35] = {};
};

TEST_F(CopyEngineTest, WithItsSwitchOnACopyRunIsTracedStepByStep) {
  DebugSwitchesHere switches;
  RAMReference b = w.Node(2);
  RAMReference a = w.Node(1, b);
  // Cleared after the nodes are built, so that only lines from the copies can appear.
  ClearDebugLog();
  Copy(a);
  EXPECT_TRUE(LoggedTexts().empty()) << "off: no trace";
  switches.Set(kLogCopyEngineSwitch, true);
  RAMReference copy = Copy(a);
  // Outside the simulator build nothing is traced even with the switch on, and the comparison
  // below does not apply.
  if (!kSimulatorBuild) {
    EXPECT_TRUE(LoggedTexts().empty());
    return;
  }
  // The lines also fix the order of the steps: references are mapped before the copies are marked
  // complete, and both come before an object hears of its copying. The root stands in the first
  // line, so only b has an adding line.
  const std::vector<std::string> expected = {
      "------ copying 0x" + Hex(a.Value()) + " into 0x" + Hex(Object_Cluster(a).Value()),
      "adding 0x" + Hex(b.Value()) + " to copy engine list",
      "---- mapping references",
      "---- marking objects complete",
      "---- calling Copying",
      "------ done - result is 0x" + Hex(copy.Value()),
  };
  EXPECT_EQ(LoggedTexts(), expected);
}

// One line a summed word, by its format: node words are two strong
// references, a weak one and an integer; the last running value is the
// answer.
TEST_F(CopyEngineTest, WithItsSwitchOnTheCRCIsTracedWordByWord) {
  DebugSwitchesHere switches;
  RAMReference a = w.Node(1, w.Node(2));
  ClearDebugLog();
  const uint32_t quiet = Object_ComputeCRC(a);
  EXPECT_TRUE(LoggedTexts().empty()) << "off: no trace";
  switches.Set(kLogCRCsSwitch, true);
  const uint32_t crc = Object_ComputeCRC(a);
  // Tracing must not change the checksum, so the value found with the switch off is the reference.
  EXPECT_EQ(crc, quiet);
  if (!kSimulatorBuild) {
    EXPECT_TRUE(LoggedTexts().empty());
    return;
  }
  const std::vector<std::string> texts = LoggedTexts();
  // One opening line, four words for each of the two nodes, and one closing line. It is an ASSERT
  // because the checks below index into the texts.
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts.front(), "doing deep CRC of 0x" + Hex(a.Value()));
  // References enter the sum as indexes, not addresses: node 2 is index 2 and nil is 0. The first
  // four entries are the root's words, the last four those of its part.
  const char* prefixes[] = {"did CRC of index 2, now ", "did CRC of index 0, now ", "did CRC of index 0, now ",
                            "did CRC of word (00000001), now ", "did CRC of index 0, now ", "did CRC of index 0, now ",
                            "did CRC of index 0, now ", "did CRC of word (00000002), now "};
  // rfind from position 0 tests for a prefix only, which leaves the running values open. The last
  // of them is checked below.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(texts[i + 1].rfind(prefixes[i], 0), 0u) << texts[i + 1];
  EXPECT_EQ(texts[8], std::string("did CRC of word (00000002), now ") + Hex(crc));
  EXPECT_EQ(texts.back(), "finished deep CRC of 0x" + Hex(a.Value()) + ", returning " + Hex(crc));
}

TEST_F(CopyEngineTest, TheCRCDependsOnContentsNotOnWhereThePartsLie) {
  // The same structure twice, its parts made in another order.
  RAMReference leaf1 = w.Node(5);
  // The leaf is shared, as second reference of the root and as first reference of the middle node.
  RAMReference root1 = w.Node(1, w.Node(2, leaf1), leaf1);
  // Shifts the parts of the second structure, so that equal checksums cannot come from equal
  // spacing in memory.
  RAMReference filler = w.Node(0);
  RAMReference mid2 = w.Node(2);
  RAMReference leaf2 = w.Node(5);
  W::Set(mid2, kFirst, leaf2.Value());
  RAMReference root2 = w.Node(1, mid2, leaf2);
  (void)filler;
  uint32_t crc = Object_ComputeCRC(root1);
  EXPECT_NE(crc, 0u);
  EXPECT_EQ(Object_ComputeCRC(root2), crc);
  EXPECT_EQ(Object_ComputeFullCRC(root2), Object_ComputeFullCRC(root1));
  EXPECT_TRUE(Object_IsEqual(root1, root2));
  // A shared leaf is not the same structure as two leaves.
  W::Set(root2, kSecond, W::Get(mid2, kFirst));
  // Each node still holds the same integers, and only the sharing is gone: the root keeps leaf2
  // while the middle node gets a new leaf with the same value.
  W::Set(mid2, kFirst, w.Node(5).Value());
  EXPECT_NE(Object_ComputeCRC(root2), crc);
  // The leaf is below the root, so the change shows that the checksum covers the parts as well as
  // the root's own words.
  W::Set(leaf1, kValue, 6);
  EXPECT_NE(Object_ComputeCRC(root1), crc);
}

TEST_F(CopyEngineTest, CyclicStructuresCompareInFiniteTimeAndOneWordDecides) {
  auto cycle = [&](uint32_t value) {
    RAMReference b = w.Node(value);
    RAMReference a = w.Node(1, b);
    W::Set(b, kFirst, a.Value());
    return std::pair{a, b};
  };
  auto [a1, b1] = cycle(2);
  auto [a2, b2] = cycle(2);
  // The same comparison is reached here as an operation of the object and below by a direct call,
  // and both must finish on a cycle.
  EXPECT_TRUE(ObjectMethod(a1.Value(), kMatchesInstanceOperation, Arguments(a2.Value())) != 0);
  EXPECT_TRUE(Object_IsEqual(a1, a2));
  EXPECT_EQ(Object_ComputeCRC(a1), Object_ComputeCRC(a2));
  // The difference lies in the second node only, so a comparison that stopped at the roots would
  // miss it.
  W::Set(b2, kValue, 3);
  EXPECT_FALSE(Object_IsEqual(a1, a2));
  EXPECT_TRUE(Object_IsEqualOrNil(nilObject, nilObject));
  // Nil equals nil and no object.
  EXPECT_FALSE(Object_IsEqualOrNil(nilObject, a1));
  (void)b1;
}

TEST_F(CopyEngineTest, EachStrongReferenceVisitsStrongWordsOnly) {
  RAMReference weakOnly = w.Node(1);
  RAMReference first = w.Node(2), second = w.Node(3);
  RAMReference a = w.Node(4, first, second, weakOnly);
  std::vector<uint32_t> seen;
  Object_EachStrongReference(
      a, [](RAMReference r, void* p) -> uint32_t {
        static_cast<std::vector<uint32_t>*>(p)->push_back(r.Value());
        return 0;
      },
      &seen);
  // The references come in word order, and the weak one is missing although it is set.
  EXPECT_EQ(seen, (std::vector<uint32_t>{first.Value(), second.Value()}));
  // A non-zero answer stops the walk and is answered.
  EXPECT_EQ(Object_EachStrongReference(a, [](RAMReference, void*) -> uint32_t { return 9; }, nullptr), 9u);
}

TEST_F(CopyEngineTest, EachComponentOfAnObjectSmallerThanItsFormatFails) {
  // The object is made with a size of 8, too small for the four words that the format of
  // kNodeClass describes. The walk must fail rather than read beyond the object.
  RAMReference small = w.world.AddObject(transientCluster, 8, kNodeClass);
  bool failed = false;
  try {
    Object_EachComponent(small, false, [](WordFormat, DynamicInterchangeKind, uint32_t*, void*) -> uint32_t { return 0; },
                         nullptr);
  } catch (...) {
    failed = true;
  }
  EXPECT_TRUE(failed);
}

TEST_F(CopyEngineTest, EachComponentWithModifyRewritesAReferenceWord) {
  RAMReference target = w.Node(1), other = w.Node(2);
  RAMReference a = w.Node(3, target, nilObject, target);
  struct Swap {
    // The function is passed as a plain pointer and cannot capture, so its data travel through the
    // void* argument.
    uint32_t from, to, visits;
  } swap{target.Value(), other.Value(), 0};
  Object_EachComponent(
      a, true,
      [](WordFormat, DynamicInterchangeKind kind, uint32_t* c, void* p) -> uint32_t {
        auto& s = *static_cast<Swap*>(p);
        ++s.visits;
        // The kind is tested first, because a component of another kind could hold the same number
        // by chance. With modify set, the word written through c ends up in the object.
        if (kind == dkLocator && *c == s.from) *c = s.to;
        return 0;
      },
      &swap);
  EXPECT_EQ(swap.visits, 2u);  // the zero word is skipped, the integer is no component
  EXPECT_EQ(W::Ref(a, kFirst), other);
  // The weak word is visited as well, unlike in Object_EachStrongReference.
  EXPECT_EQ(W::Ref(a, kWeak), other);
  EXPECT_EQ(W::Get(a, kValue), 3u);
}

}  // namespace

namespace {

TEST(CopyEngineLargeTest, AThousandNodeTreeIsCopiedWholeAndDestroyedWhole) {
  OwnershipWorld w(0x100000);
  std::vector<RAMReference> nodes(1000);
  // Counts down so that children exist before their parent. Node i has the children 2i + 1 and 2i
  // + 2 where these are below 1000: node 499 has 999 alone, and node 500 has none.
  for (uint32_t i = 1000; i-- > 0;)
    nodes[i] = w.Node(i, 2 * i + 1 < 1000 ? nodes[2 * i + 1] : nilObject, 2 * i + 2 < 1000 ? nodes[2 * i + 2] : nilObject);
  RAMReference copy = Object_CopyNear(nodes[0], nodes[0]);
  ASSERT_TRUE(W::Exists(copy));
  RAMReference owned = Object_OwnedObjects(copy);
  // The list includes the root itself, so the count is that of the whole tree.
  EXPECT_EQ(list_calls::Count(owned), 1000u);
  DestroyOwnedObjectsList(owned);
  EXPECT_TRUE(Object_IsEqual(copy, nodes[0]));
  Intrinsic(IntrinsicNumber(0xdd), copy.Value());
  EXPECT_FALSE(W::Exists(copy));
  // The last node of the original is still there after the copy is gone, so the two trees share no
  // part.
  EXPECT_TRUE(W::Exists(nodes[999]));
}

}  // namespace
