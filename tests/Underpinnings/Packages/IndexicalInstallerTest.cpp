#include "Underpinnings/Packages/IndexicalInstaller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PackageWorld.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

using namespace package_test;

class IndexicalInstallerTest : public ::testing::Test, public PackageWorld {
 protected:
  IndexicalInstallerTest() {
    world.SetFixedWords(kIndexicalInstallerClass, kIndexicalInstallerSize / 4);
    iCannotFindIndex = world.classes.World().NewObject(kTestExceptionClass, 8);
    installer = Object_NewNear(kIndexicalInstallerClass, package, 0);
  }

  // An indexical bound to the value, nil for an unbound one.
  RAMReference Indexical(RAMReference value) { return NewCommittedIndexical(value); }
  RAMReference Value(RAMReference indexical) { return Object_ShallowDirectID(indexical); }
  RAMReference Pairs(std::vector<RAMReference> elements) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference e : elements) list_calls::AddLast(list, e);
    return list;
  }
  std::vector<RAMReference> Elements(RAMReference list) const {
    std::vector<RAMReference> elements;
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) elements.push_back(list_calls::At(list, i));
    return elements;
  }
  RAMReference SavedValues() const { return ReadReferenceField(installer, kIndexicalValuesOffset); }
  // Gone as a package's object goes when the package leaves.
  void Remove(RAMReference object) { ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(object.Value())); }

  RAMReference installer;
};

using Refs = std::vector<RAMReference>;

TEST_F(IndexicalInstallerTest, PairsInstallFromTheLastAndOnlyFormerValuesAreRecorded) {
  RAMReference oldA = NewObject(1), oldB = NewObject(2), one = NewObject(3), two = NewObject(4), three = NewObject(5);
  RAMReference a = Indexical(oldA), b = Indexical(oldB), unbound = Indexical(nilObject);
  Send(installer, kInstallIntoOperation, Pairs({a, one, b, two, unbound, three}).Value());
  EXPECT_EQ(Value(a), one);
  EXPECT_EQ(Value(b), two);
  EXPECT_EQ(Value(unbound), three);
  // B's pair was installed before A's; the unbound one left no pair.
  EXPECT_EQ(Elements(installer), (Refs{b, a}));
  EXPECT_EQ(Elements(SavedValues()), (Refs{oldB, oldA}));
}

TEST_F(IndexicalInstallerTest, AListThatIsNoListOfPairsInstallsNothing) {
  RAMReference old = NewObject(1), one = NewObject(2);
  RAMReference a = Indexical(old), b = Indexical(old);
  EXPECT_EQ(CatchException(iCannotFindIndex,
                           [&] { Send(installer, kInstallMultipleIndexicalsOperation, Pairs({a, one, b}).Value()); }),
            iCannotFindIndex);
  EXPECT_EQ(Value(a), old);
  EXPECT_EQ(Value(b), old);
  EXPECT_TRUE(Elements(installer).empty());
  // No pairs at all is a list of pairs.
  EXPECT_EQ(Try([&] { Send(installer, kInstallMultipleIndexicalsOperation, Pairs({}).Value()); }), nilObject);
}

TEST_F(IndexicalInstallerTest, ValidationGivesBackTheFormerValueOfAnIndexicalWhoseNewValueDied) {
  struct Case {
    const char* what;
    bool removeNew, removeOld;
    bool oldBack;      // the indexical holds the former value again
    bool pairStays;
  };
  const Case cases[] = {
      {"both alive", false, false, false, true},
      {"the new value died", true, false, true, false},
      {"the former value died", false, true, false, false},
      {"both died", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installer = Object_NewNear(kIndexicalInstallerClass, package, 0);
    RAMReference old = NewObject(1), fresh = NewObject(2);
    RAMReference a = Indexical(old);
    Send(installer, kInstallIndexicalOperation, a.Value(), fresh.Value());
    ASSERT_EQ(Value(a), fresh);
    if (c.removeNew) Remove(fresh);
    if (c.removeOld) Remove(old);
    Send(installer, kMakeValidOperation);
    if (c.oldBack) {
      EXPECT_EQ(Value(a), old);
    } else if (!c.removeNew) {
      EXPECT_EQ(Value(a), fresh);
    }
    EXPECT_EQ(Elements(installer), c.pairStays ? Refs{a} : Refs{});
    EXPECT_EQ(list_calls::Count(SavedValues()), c.pairStays ? 1u : 0u);
  }
}

}  // namespace
