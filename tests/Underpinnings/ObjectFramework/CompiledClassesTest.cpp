// Each class the build links into System.o against its row of the class
// registry the written image is made from: the class is there under its
// number, it has the row's ancestors, and its own method lists hold the
// row's operation and class-operation numbers and no others, and its
// instances have as many fixed words as the row and its ancestors' rows
// give them (the collector and the volume's abbreviated classes read the
// written image's count, the compiled code the linked one's). Every
// difference is listed; the ones known and accepted are listed below with
// their reasons, so that a new difference (or an accepted one that went
// away) fails the test by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemClassRows/SystemClassRegistry.h"
#include "BootWorld.h"
#include "SystemImageFixture/SystemClassBlocks.h"

namespace {

using Numbers = std::set<uint32_t>;

std::string Listed(const Numbers& numbers, bool hex) {
  std::string text;
  for (uint32_t n : numbers) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, hex ? "0x%x" : "%u", n);
    text += (text.empty() ? "" : " ") + std::string(buffer);
  }
  return text;
}

Numbers Minus(const Numbers& a, const Numbers& b) {
  Numbers rest;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(rest, rest.end()));
  return rest;
}

// The numbers of a class object's own method list at the offset.
Numbers MethodNumbers(const ClassObject& classObject, uint32_t offset) {
  Numbers numbers;
  Address list = classObject.MethodListAt(offset);
  if (list.IsNil()) return numbers;
  MethodData data(list);
  for (uint32_t i = 0; i < data.NumMethods(); ++i) numbers.insert(MethodEntry::Load(data.Entry(i)).Number());
  return numbers;
}

Numbers Ancestors(const ClassObject& classObject, ClassNumber self) {
  Numbers numbers;
  uint32_t offset = classObject.ImplementationSuperOffset();
  for (uint32_t i = 0, n = classObject.SuperclassCount(offset); i < n; ++i)
    numbers.insert(classObject.SuperclassAt(offset, i).Value());
  numbers.erase(self.Value());
  return numbers;
}

template <class Methods>
Numbers RowNumbers(const Methods& methods) {
  Numbers numbers;
  for (const SystemMethod& method : methods) numbers.insert(method.number);
  return numbers;
}

// One line per difference of one class: "<name>: <what>".
std::vector<std::string> Differences(const SystemClass& row) {
  std::vector<std::string> lines;
  const std::string name = row.name;
  if (ClassListEntry(row.number).IsNil()) return {name + ": not in the linked image"};
  const ClassObject compiled = ClassPointerFromClassList(row.number);
  const auto compare = [&](const char* what, const Numbers& inRow, const Numbers& linked, bool hex) {
    if (Numbers only = Minus(inRow, linked); !only.empty())
      lines.push_back(name + ": " + what + " only in the row: " + Listed(only, hex));
    if (Numbers only = Minus(linked, inRow); !only.empty())
      lines.push_back(name + ": " + what + " only in the image: " + Listed(only, hex));
  };
  Numbers rowAncestors(row.precedence.begin(), row.precedence.end());
  rowAncestors.erase(row.number.Value());
  compare("ancestors", rowAncestors, Ancestors(compiled, row.number), false);
  compare("operations", RowNumbers(row.operations), MethodNumbers(compiled, compiled.ObjectMethodOffset()), true);
  compare("class operations", RowNumbers(row.classOperations), MethodNumbers(compiled, compiled.ClassMethodOffset()),
          true);
  // The fixed words every instance has: the row's own and its ancestors'
  // against the linked class's abbreviated format.
  const uint32_t rowWords = uint32_t(SystemClassFixedFormat(row).size());
  const uint32_t linkedWords = Object_FixedSizeByClassNumber(row.number) / 4;
  if (rowWords != linkedWords)
    lines.push_back(name + ": fixed words " + std::to_string(rowWords) + " in the row, " +
                    std::to_string(linkedWords) + " in the image");
  return lines;
}

// Ancestors are compared as sets: the compiled precedence lists follow the
// depth-first order, which differs from the rows' and which the boot does
// not depend on.
struct Accepted {
  const char* difference;
  const char* reason;
};
const Accepted kAccepted[] = {
    {"Stream: operations only in the image: 0x363",
     "the streams' module enters CountReadPending under a code word of its own, which the core's rows cannot name"},
    {"MemoryDevice: ancestors only in the image: 203",
     "SupportsBackup (203) is the superclass only the linked image's full backup uses"},
    {"MemoryDevice: class operations only in the image: 0x16 0x38 0x39 0x3b 0x3c 0x65",
     "the card side of a full backup runs only on the linked image; the written image has no backup class"},
    {"StorageCard: ancestors only in the image: 203", "a storage card is a memory device"},
    {"InputEditStamp: ancestors only in the image: 37 42 65 81 747",
     "a stamp is a view, which has no row; the input edit stamp stands on the view until the stamp has a definition"},
    {"InputEditStamp: fixed words 0 in the row, 11 in the image", "the view's fields, which the row's stamp lacks"},
    {"GarbageCollector: class operations only in the image: 0x16",
     "the written image leaves out the reinitialisation that arms the housekeeping timer at every boot"},
    {"Scene: ancestors only in the image: 37 42 65 81 92 109 263 264 747 777 1930",
     "a scene is a view (a panel, a box with a border), which has no row (the written image has no views); the "
     "view mixes in HasCount, HasIterator and HasIndexing and inherits from CanBeSearchResult; the scene installs "
     "itself and owns its purgeable capture"},
    {"Scene: fixed words 0 in the row, 18 in the image", "the view's fields, which the written image's scenes lack"},
    {"Scene: operations only in the image: 0x56 0x385 0x38c 0x38d 0x77b 0x77c 0x77d 0x77e 0x77f 0x780 0x781 0x782 "
     "0x783 0x784 0x787 0x788 0x859 0x939 0x9cb 0xae1 0xae2 0xbd8 0xf73 0xf8b 0xfa0",
     "the view's operations a scene overrides (on the screen, dirtying its capture, its origin, what it accepts, "
     "its drawing and its content box), what it answers the name bar about pages (none: no caption, no "
     "step, no full caption) and its additions (their fields, merging them on open and taking them out on "
     "close, its local stamps, installing into them); the written image's scenes are not views and have no "
     "additions"},
    {"Power: fixed words 0 in the row, 29 in the image",
     "the power manager's fields come with its library above the core; the core's row keeps its intrinsics only"},
    {"Power: operations only in the image: 0x16d 0x35b 0x595 0x8a9 0x8fb 0x8fc 0xa69 0x461a 0x461d 0x461e 0x4628 "
     "0x4629 0x462a 0x462b 0x462d 0x462e 0x462f 0x4630 0x4631 0x4632 0x4633 0x4634 0x4635 0x4636 0x4637 0x4638 "
     "0x4639 0x4b80 0x4b81 0x4b82 0x4b83 0x4b84 0x4b85 0x4b86 0x4b89 0x4b8a 0x4b8b 0x4b8c 0x4b8d 0x4b8e 0x4b8f "
     "0x4b90 0x4b91 0x4b92 0x4b93 0x4b94 0x4f40 0x4f41 0x4fa0 0x4fa1 0x4fa2 0x4fa3 0x4fa4 0x4fa5 0x4fa6 0x4fa7 "
     "0x4fa8 0x4fa9 0x4faa 0x4fab 0x4fac 0x4fad 0x4fae",
     "the power manager's lists, sums, wake-up time and sources, countdown, sleep alarm, timed collection, battery watch, "
     "attempt to sleep, sleep itself, doze, power events, loads, alert times and flags are routines of its library "
     "above the core, which the core's rows cannot name; the written image has no power manager object"},
    {"Power: class operations only in the image: 0x16 0x17",
     "the power manager's object and timers are made by its class's bring-up, in its library above the core"},
    {"Power: ancestors only in the image: 592",
     "the power manager is told of power events itself (WantsPowerEvents); the core's row keeps its intrinsics only"},
    {"Announcement: ancestors only in the image: 249 250",
     "an announcement is the text it shows (a text container over its info); the row keeps the core's "
     "Announce and Retract, which the recovery and the memory reports send"},
    {"Announcement: fixed words 0 in the row, 5 in the image",
     "the two flag bytes, the info, the stamp, the sound and the public address come with the announcements' "
     "library above the core"},
    {"Announcement: operations only in the image: 0x56 0x61 0x62 0xe4 0x193 0x1f0 0x2e5 0x2e6 0x362 0x421 0x422 "
     "0x55d 0x5bb 0x5bc 0x5bd 0x5be 0x5bf 0x5c0 0x70a 0x70b 0xfbe 0xfbf 0x106c 0x13b9 0x13ba 0x4247 0x4248 0x424a "
     "0x424b",
     "showing, installing and removing an announcement and its accessors are routines of the announcements' "
     "library above the core, which the core's rows cannot name"},
    {"MemoryDevice: operations only in the image: 0x5388 0x5389 0x538b 0x538c 0x538d 0x538e 0x5391",
     "what the storeroom asks of a container device (writeable, write-protected, taking copies and backups, its "
     "packages, copying a package, the backup's preflight) are routines of the memory devices' library above the "
     "core, which the core's rows cannot name"},
    {"StoreroomShelf: ancestors only in the image: 37 42 65 81 151 207 263 385 496 747 752 761",
     "a storeroom shelf is a shelf (a view), which has no row; the row keeps the class the card's bring-up makes"},
    {"StoreroomShelf: fixed words 0 in the row, 32 in the image",
     "the view's, the shelf's and the storeroom shelf's fields, which the written image's shelves lack"},
    {"StoreroomShelf: operations only in the image: 0x1be 0x1d6 0x260 0x334 0xbb5 0xbd8 0xf73 0xf98 0xff1 0xff2 "
     "0x10dc 0x10e5 0x12f2 0x5360 0x5361 0x5362 0x5363 0x5364 0x5365 0x5366 0x5367",
     "the storeroom shelf's boxes, placard, touch and suggestions are routines of the storeroom's library above "
     "the core, which the core's rows cannot name"},
    {"Cache: ancestors only in the image: 1930",
     "the mixin of the owners of purgeable objects declares Purging only; the rows name no mixin without methods"},
};

// The simulator's row of the monitor also answers the input queue's
// operations and the start and stop of a recording.
const Accepted kAcceptedInTheSimulator[] = {
    {"InputQueueMonitor: operations only in the row: 0x40e 0x40f 0x411 0x517 0xa7d 0x103b 0x12dc 0x12dd",
     "the queue's operations are the input queue's, which no ancestor the monitor shares with it declares"},
};

TEST(CompiledClassesTest, EveryLinkedClassAgreesWithItsRowButForTheAcceptedDifferences) {
  BootWorld world(BootImage::kLinked);
  world.harness.PowerOn();
  std::set<std::string> expected;
  for (const Accepted& accepted : kAccepted) expected.insert(accepted.difference);
  if (kSimulatorBuild)
    for (const Accepted& accepted : kAcceptedInTheSimulator) expected.insert(accepted.difference);
  std::set<std::string> found;
  for (const SystemClass& row : SystemClasses())
    for (std::string& line : Differences(row)) found.insert(std::move(line));
  std::string unexpected, gone;
  for (const std::string& line : found)
    if (!expected.contains(line)) unexpected += line + "\n";
  for (const std::string& line : expected)
    if (!found.contains(line)) gone += line + "\n";
  EXPECT_EQ(unexpected, "") << "differences nobody accepted";
  EXPECT_EQ(gone, "") << "accepted differences that are gone: take them out of the list";
}

// Two classes whose own operations the linked image once lacked, though
// their routines existed: a plain dictionary that answered neither its adds
// nor its finds, and a cache that could not be cleared.
TEST(CompiledClassesTest, TheLinkedPlainDictionaryAndCacheAnswerTheirOwnOperations) {
  BootWorld world(BootImage::kLinked);
  world.harness.PowerOn();
  const RAMReference dictionary = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const RAMReference key = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const RAMReference first = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const RAMReference second = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const auto get = [&] {
    return RAMReference(uint32_t(ObjectMethod(dictionary.Value(), kGetFromDictionaryOperation, Arguments(key.Value()))));
  };
  EXPECT_TRUE(get().IsNil());
  ObjectMethod(dictionary.Value(), kAddToDictionaryOperation, Arguments(key.Value(), first.Value()));
  EXPECT_EQ(get(), first);
  // The plain dictionary replaces a key's value and destroys the old one.
  ObjectMethod(dictionary.Value(), kAddToDictionaryOperation, Arguments(key.Value(), second.Value()));
  EXPECT_EQ(get(), second);
  EXPECT_FALSE(Object_HasObject(first.Value()));

  NewCacheParameters parameters{2, 4};
  const RAMReference cache = Object_NewTransient(kCacheClass, HostWord(&parameters));
  const RAMReference value = Object_NewTransient(kCachableClass, 0);
  const auto cached = [&] {
    return RAMReference(uint32_t(ObjectMethod(cache.Value(), kGetCacheEntryOperation, Arguments(key.Value(), 7))));
  };
  ObjectMethod(cache.Value(), kNewCacheEntryOperation, Arguments(key.Value(), 7, value.Value()));
  ASSERT_EQ(cached(), value);
  ObjectMethod(cache.Value(), kReleaseCacheEntryOperation, Arguments(key.Value(), 7, value.Value()));
  ObjectMethod(cache.Value(), kClearOperation);
  EXPECT_TRUE(cached().IsNil());
  EXPECT_FALSE(Object_HasObject(value.Value()));
}

}  // namespace
