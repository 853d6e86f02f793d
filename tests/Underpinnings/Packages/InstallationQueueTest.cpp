#include "Underpinnings/Packages/InstallationQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PackageWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/ClassNumberInstaller.h"

namespace {

using namespace package_test;

// Items that install themselves (their first word names their default
// receiver) and receivers that take them; both record what happens.
inline constexpr ClassNumber kItemClass{1691};
inline constexpr ClassNumber kReceiverClass{1692};
// Stands for a list of class numbers: it records what it is given.
inline constexpr ClassNumber kClassListClass{1693};
inline constexpr CodeWord kDefaultReceiverCode = SystemCode(7041);
inline constexpr CodeWord kFinishInstallingCode = SystemCode(7042);
inline constexpr CodeWord kInstallFallbackCode = SystemCode(7043);
inline constexpr CodeWord kInstallIntoCode = SystemCode(7044);
inline constexpr CodeWord kAddClassNumberLastCode = SystemCode(7045);

enum class What { kInto, kFinished, kFallback, kClassNumber };
struct Event {
  What what;
  uint32_t object;    // the item
  uint32_t receiver;  // for kInto and kClassNumber (whose object is the number)
  bool operator==(const Event&) const = default;
};
std::vector<Event> gEvents;

class InstallationQueueTest : public ::testing::Test, public PackageWorld {
 protected:
  InstallationQueueTest() {
    gEvents.clear();
    auto enter = [](CodeWord code, NativeRoutine routine) { NativeCodeTable::RegisterSystemRoutine(code, routine); };
    enter(kDefaultReceiverCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(self)), 0);
    });
    enter(kFinishInstallingCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back({What::kFinished, uint32_t(self), 0});
      return 0;
    });
    enter(kInstallFallbackCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back({What::kFallback, uint32_t(self), 0});
      return 0;
    });
    enter(kInstallIntoCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back({What::kInto, uint32_t(a.words[0]), uint32_t(self)});
      return 0;
    });
    world.classes.DefineClass(
        kItemClass, {.precedence = {kCanInstallSelfClass.Value(), 1},
                     .operations = {MethodEntry::Make(kNativeMethodKind, 0xbcf, kFinishInstallingCode),
                                    MethodEntry::Make(kNativeMethodKind, 0xbd5, kInstallFallbackCode),
                                    MethodEntry::Make(kNativeMethodKind, 0xd05, kDefaultReceiverCode)}});
    world.SetFixedWords(kItemClass, 1);
    world.classes.DefineClass(kReceiverClass,
                              {.precedence = {1}, .operations = {MethodEntry::Make(kNativeMethodKind, 0xbd8, kInstallIntoCode)}});
    world.SetFixedWords(kReceiverClass, 0);
    enter(kAddClassNumberLastCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back({What::kClassNumber, uint32_t(a.words[0]), uint32_t(self)});
      return 0;
    });
    world.classes.DefineClass(kClassListClass, {.precedence = {1},
                                                .operations = {MethodEntry::Make(
                                                    kNativeMethodKind, kAddClassNumberLastOperation.Value(),
                                                    kAddClassNumberLastCode)}});
    world.SetFixedWords(kClassListClass, 0);
    world.SetFixedWords(kClassNumberInstallerClass, ClassNumberInstallerFields::size / 4);
    world.SetFixedWords(kInstallationQueueClassNumber, InstallationQueueFields::size / 4);
    world.SetFixedWords(kInstallSpecifierClass, InstallSpecifierFields::size / 4);
    receiver = Object_NewNear(kReceiverClass, package, 0);
    queue = Object_NewNear(kInstallationQueueClassNumber, package, 0);
  }

  RAMReference NewItem() {
    RAMReference item = Object_NewNear(kItemClass, package, 0);
    WriteReferenceField(item, 0, receiver);
    return item;
  }
  void Queue(RAMReference item) { Send(queue, kInstallIntoOperation, item.Value()); }
  uint32_t NumInstalled() { return InstallationQueue_NumInstalled(queue); }
  static Event Into(RAMReference item, RAMReference r) { return {What::kInto, item.Value(), r.Value()}; }
  static Event Finished(RAMReference item) { return {What::kFinished, item.Value(), 0}; }
  static Event Fallback(RAMReference item) { return {What::kFallback, item.Value(), 0}; }
  // The installs of items into the receiver, in order.
  std::vector<RAMReference> Installed() const {
    std::vector<RAMReference> items;
    for (const Event& e : gEvents)
      if (e.what == What::kInto) items.push_back(RAMReference(e.object));
    return items;
  }
  // Removed, its locator left of the slow unattached kind: the elements a
  // dense list's validation takes for vanished.
  void Kill(RAMReference object) {
    ObjectMethod(package.Value(), kRemoveObjectOperation, Arguments(object.Value()));
    Locator locator = Locator::Of(object);
    locator.SetFlagsAndClass(locator.FlagsAndClass() | Locator::slowMask);
  }

  RAMReference receiver, queue;
};

using Items = std::vector<RAMReference>;

TEST_F(InstallationQueueTest, InstallsWaitInsideTheBracketsAndThenRunInArrivalOrder) {
  RAMReference a = NewItem(), b = NewItem(), c = NewItem();
  Send(queue, kBeginQueuedInstallsOperation);
  Queue(a);
  Queue(b);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(NumInstalled(), 0u);
  Send(queue, kEndQueuedInstallsOperation);
  EXPECT_EQ(gEvents, (std::vector<Event>{Into(a, receiver), Finished(a), Into(b, receiver), Finished(b)}));
  EXPECT_EQ(NumInstalled(), 2u);
  EXPECT_FALSE(InstallationQueue_QueuedInstalls(queue));
  // Outside the brackets an item installs at once, and only it.
  Queue(c);
  EXPECT_EQ(Installed(), (Items{a, b, c}));
  EXPECT_EQ(NumInstalled(), 3u);
  Send(queue, kPerformPendingInstallsOperation);
  EXPECT_EQ(Installed(), (Items{a, b, c}));
}

TEST_F(InstallationQueueTest, ValidationCountsOnlyTheDroppedItemsThatWereInstalled) {
  struct Case {
    const char* what;
    std::vector<uint32_t> killed;  // positions among a, b (installed), c, d (waiting)
    uint32_t numInstalled;         // after the validation
    std::vector<uint32_t> installedAtTheEnd;
  };
  const Case cases[] = {
      {"nothing gone", {}, 2, {2, 3}},
      {"a waiting item gone", {3}, 2, {2}},
      {"both waiting items gone", {2, 3}, 2, {}},
      {"an installed item gone", {0}, 1, {2, 3}},
      {"one of each", {1, 2}, 1, {3}},
      {"everything gone", {0, 1, 2, 3}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gEvents.clear();
    queue = Object_NewNear(kInstallationQueueClassNumber, package, 0);
    Items items{NewItem(), NewItem(), NewItem(), NewItem()};
    Queue(items[0]);
    Queue(items[1]);
    Send(queue, kBeginQueuedInstallsOperation);
    Queue(items[2]);
    Queue(items[3]);
    for (uint32_t i : c.killed) Kill(items[i]);
    gEvents.clear();
    Send(queue, kMakeValidOperation);
    EXPECT_EQ(list_calls::Count(queue), 4 - c.killed.size());
    EXPECT_EQ(NumInstalled(), c.numInstalled);
    Send(queue, kEndQueuedInstallsOperation);
    Items expected;
    for (uint32_t i : c.installedAtTheEnd) expected.push_back(items[i]);
    EXPECT_EQ(Installed(), expected);
  }
}

TEST_F(InstallationQueueTest, AnItemWithoutItsReceiverFallsBack) {
  RAMReference item = NewItem(), other = NewItem();
  struct Case {
    const char* what;
    RAMReference receiver, fallback;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"into the receiver", receiver, item, {Into(item, receiver), Finished(item)}},
      {"no receiver, no fallback", nilObject, nilObject, {}},
      {"the fallback is the item", nilObject, item, {Fallback(item)}},
      {"another fallback installs itself", nilObject, other, {Into(other, receiver), Finished(other)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gEvents.clear();
    Send(item, kInstallSelfIntoWithFallbackOperation, c.receiver.Value(), c.fallback.Value());
    EXPECT_EQ(gEvents, c.events);
  }
  // InstallSelf goes to the default receiver, falling back on the item.
  gEvents.clear();
  Send(item, kInstallSelfOperation);
  EXPECT_EQ(gEvents, (std::vector<Event>{Into(item, receiver), Finished(item)}));
  gEvents.clear();
  WriteReferenceField(item, 0, nilObject);
  Send(item, kInstallSelfOperation);
  EXPECT_EQ(gEvents, (std::vector<Event>{Fallback(item)}));
}

TEST_F(InstallationQueueTest, ASpecifierInstallsItsItemOrElseItsFallback) {
  RAMReference item = NewItem(), fallback = NewItem(), plain = NewObject(1);
  struct Case {
    const char* what;
    RAMReference install, receiver, fallback;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"an installable item uses the specifier's receiver", item, receiver, nilObject,
       {Into(item, receiver), Finished(item)}},
      {"an installable item without receiver falls back", item, nilObject, item, {Fallback(item)}},
      {"a plain object goes into the receiver", plain, receiver, fallback, {Into(plain, receiver)}},
      {"a plain object without receiver: the fallback installs", plain, nilObject, fallback,
       {Into(fallback, receiver), Finished(fallback)}},
      {"nothing to go anywhere", plain, nilObject, nilObject, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gEvents.clear();
    RAMReference specifier = Object_NewNear(kInstallSpecifierClass, package, 0);
    WriteReferenceField(specifier, InstallSpecifierFields::installOffset, c.install);
    WriteReferenceField(specifier, InstallSpecifierFields::receiverOffset, c.receiver);
    WriteReferenceField(specifier, InstallSpecifierFields::fallbackOffset, c.fallback);
    Send(specifier, kInstallSelfOperation);
    EXPECT_EQ(gEvents, c.events);
  }
}

TEST_F(InstallationQueueTest, AClassNumberGoesIntoItsListOrElseTheFallbackInstalls) {
  RAMReference list = Object_NewNear(kClassListClass, package, 0), fallback = NewItem();
  struct Case {
    const char* what;
    RAMReference receiver, fallback;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"into the list", list, fallback, {{What::kClassNumber, 1730, list.Value()}}},
      {"no list: the fallback installs itself", nilObject, fallback, {Into(fallback, receiver), Finished(fallback)}},
      {"no list, no fallback", nilObject, nilObject, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gEvents.clear();
    RAMReference installer = Object_NewNear(kClassNumberInstallerClass, package, 0);
    WriteWordField(installer, ClassNumberInstallerFields::classNumberOffset, 1730);
    WriteReferenceField(installer, ClassNumberInstallerFields::receiverOffset, c.receiver);
    WriteReferenceField(installer, ClassNumberInstallerFields::fallbackOffset, c.fallback);
    Send(installer, kInstallSelfOperation);
    EXPECT_EQ(gEvents, c.events);
  }
  // A list that is gone counts as missing.
  gEvents.clear();
  RAMReference installer = Object_NewNear(kClassNumberInstallerClass, package, 0);
  WriteReferenceField(installer, ClassNumberInstallerFields::receiverOffset, list);
  Kill(list);
  Send(installer, kInstallSelfOperation);
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
