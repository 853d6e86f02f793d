#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ObjectWorldFixture/SystemExceptions.h"
#include "PackageWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/PackageContents.h"

namespace {

using namespace package_test;

// A receiver that records each installee it takes and an item that
// installs itself; either fails with the exception the test gave its
// installee, after recording it.
inline constexpr ClassNumber kRecordingReceiverClass{1397};
inline constexpr ClassNumber kSelfInstallingClass{1396};
inline constexpr CodeWord kInstallIntoCode = SystemCode(7747);
inline constexpr CodeWord kInstallSelfCode = SystemCode(7748);

std::vector<uint32_t> gInstalled;
std::map<uint32_t, RAMReference> gFailures;
std::vector<uint32_t> gBeingInstalled;

void Take(uint32_t installee) {
  gInstalled.push_back(installee);
  gBeingInstalled.push_back(beingInstalled.Value());
  auto failure = gFailures.find(installee);
  if (failure != gFailures.end()) Fail(failure->second);
}

class InstallAllEntriesTest : public ::testing::Test, public PackageWorld {
 protected:
  InstallAllEntriesTest() {
    gInstalled.clear();
    gFailures.clear();
    gBeingInstalled.clear();
    InstallSystemExceptions(world.classes.World());
    iCannotReinstall = world.classes.World().NewObject(kTestExceptionClass, 8);
    other = world.classes.World().NewObject(kTestExceptionClass, 8);
    NativeCodeTable::RegisterSystemRoutine(kInstallIntoCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      Take(uint32_t(a.words[0]));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kInstallSelfCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Take(uint32_t(self));
      return 0;
    });
    world.classes.DefineClass(kRecordingReceiverClass,
                              {.precedence = {1},
                               .operations = {MethodEntry::Make(kNativeMethodKind, kInstallIntoOperation.Value(),
                                                                kInstallIntoCode)}});
    world.SetFixedWords(kRecordingReceiverClass, 0);
    world.classes.DefineClass(kSelfInstallingClass,
                              {.precedence = {kCanInstallSelfClass.Value(), 1},
                               .operations = {MethodEntry::Make(kNativeMethodKind, kInstallSelfOperation.Value(),
                                                                kInstallSelfCode)}});
    world.SetFixedWords(kSelfInstallingClass, 0);
    contents = NewPackageContents();
    receiver = Object_NewNear(kRecordingReceiverClass, package, 0);
    SetActive(true);
  }

  void SetActive(bool active) {
    PackageClusterRecord(Locator::Of(package).BlockPointer()).SetPackageFlags(active ? PackageClusterFields::kActive : 0);
  }
  // n installees, each in an entry with the recording receiver.
  std::vector<RAMReference> Entries(uint32_t n) {
    std::vector<RAMReference> installees;
    for (uint32_t i = 0; i < n; ++i) {
      installees.push_back(NewThing(package));
      Send(contents, kAddInstallEntryOperation, installees.back().Value(), receiver.Value());
    }
    return installees;
  }
  std::vector<uint32_t> EntryInstallees() {
    std::vector<uint32_t> found;
    for (uint32_t i = 1; i <= Send(contents, kInstallEntryCountOperation); ++i) {
      uint32_t installee = 0;
      Send(contents, kInstallEntryAtOperation, i, &installee, nullptr);
      found.push_back(installee);
    }
    return found;
  }
  RAMReference InstallAll(RAMReference already = nilObject) {
    return Try([&] { Send(contents, kInstallAllEntriesOperation, already.Value()); });
  }

  RAMReference contents, receiver, other;
};

TEST_F(InstallAllEntriesTest, EntriesThatCannotBeReinstalledGoAndTheNextOneStillInstalls) {
  std::vector<RAMReference> e = Entries(4);
  gFailures[e[0].Value()] = iCannotReinstall;
  gFailures[e[1].Value()] = iCannotReinstall;
  RAMReference already = ObjectList_NewNonOwningList();
  Send(already, kAddLastOperation, e[3].Value());
  EXPECT_TRUE(InstallAll(already).IsNil());
  // The two failing entries were tried once each and removed; the last one
  // is already in place and not installed again.
  EXPECT_EQ(gInstalled, (std::vector<uint32_t>{e[0].Value(), e[1].Value(), e[2].Value()}));
  EXPECT_EQ(EntryInstallees(), (std::vector<uint32_t>{e[2].Value(), e[3].Value()}));
  EXPECT_EQ(gBeingInstalled, gInstalled);
  EXPECT_TRUE(beingInstalled.IsNil());
}

TEST_F(InstallAllEntriesTest, AnyOtherFailureEndsThePassAndKeepsTheEntry) {
  std::vector<RAMReference> e = Entries(3);
  gFailures[e[1].Value()] = other;
  EXPECT_EQ(InstallAll(), other);
  EXPECT_EQ(gInstalled, (std::vector<uint32_t>{e[0].Value(), e[1].Value()}));
  EXPECT_EQ(EntryInstallees().size(), 3u);
  EXPECT_TRUE(beingInstalled.IsNil());
}

TEST_F(InstallAllEntriesTest, WhatIsInstalledAndWhatIsLeftAlone) {
  // An installee without a receiver installs itself; one that is gone and
  // any of an inactive package are left alone.
  RAMReference item = Object_NewNear(kSelfInstallingClass, package, 0);
  Send(contents, kAddInstallEntryOperation, item.Value(), 0u);
  std::vector<RAMReference> e = Entries(2);
  ObjectMethod(package.Value(), kRemoveObjectOperation, Arguments(e[0].Value()));
  EXPECT_TRUE(InstallAll().IsNil());
  EXPECT_EQ(gInstalled, (std::vector<uint32_t>{item.Value(), e[1].Value()}));
  gInstalled.clear();
  SetActive(false);
  EXPECT_TRUE(InstallAll().IsNil());
  EXPECT_TRUE(gInstalled.empty());
  // With the exception unbound a failure travels on and drops nothing.
  SetActive(true);
  gFailures[item.Value()] = other;
  RAMReference bound = iCannotReinstall;
  iCannotReinstall = nilObject;
  EXPECT_EQ(InstallAll(), other);
  iCannotReinstall = bound;
  EXPECT_EQ(Send(contents, kInstallEntryCountOperation), 3u);
}

}  // namespace
