// 10,000 names mapped to their tabs through a format-0 index tab mapping
// table (A to Z, 26 sections on 13 tabs) on the booted system image, beside
// a linear walk of the same sections that compares each name with each
// section's initial (CompareTextCharacters) until one lies above it. The
// goal: the table takes less than half the walk's time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ListViews/IndexTabMappingTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IndexTabMappingTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// A round maps 10,000 names: the 1,000 distinct ones ten times (more
// distinct texts than that do not fit the simulated heap beside the image).
constexpr uint32_t kNames = 1000, kPasses = 10, kSections = 26, kTabs = 13;

// Once per program: the linked image placed and the simulator switched on.
// Empty, or why it could not be.
const std::string& SetUpOnce() {
  static const std::string error = [] {
    SetTickHeld(true);
    PrepareSimulatedDevice();
    Board::AddressSpace::Clear(Board::kROMImage);
    std::string why;
    if (!LoadSystemObjectFile(std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/" + kSystemObjectFileName, why))
      return "the linked image: " + why;
    PowerOnSimulatedDevice();
    return std::string();
  }();
  return error;
}

// What the rounds use lives in a list that a system global holds, so that
// neither the recycling of the lookups' ephemerals nor a collection takes
// it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gKept;

RAMReference Kept(RAMReference object) {
  if (gKept.IsNil()) gKept = ObjectList_NewList();
  const RAMReference copy = Object_IsEphemeral(object) ? Object_CopyTransient(object) : object;
  ObjectMethod(gKept.Value(), operation_AddLast, Arguments(copy.Value()));
  return copy;
}

RAMReference NewTable() {
  const RAMReference table = Object_NewTransient(kIndexTabMappingTableClass, 0);
  WriteWordField(table, _IndexTabMappingTable_format_fixedOffset_, 0);
  WriteWordField(table, _IndexTabMappingTable_numberOfSections_fixedOffset_, kSections);
  WriteWordField(table, _IndexTabMappingTable_defaultSection_fixedOffset_, 1);
  WriteWordField(table, _IndexTabMappingTable_numberOfTabs_fixedOffset_, kTabs);
  WriteWordField(table, _IndexTabMappingTable_defaultTab_fixedOffset_, 1);
  ObjectMethod(table.Value(), operation_AddShortIntegerLast, Arguments(uint32_t(u'A')));
  const RAMReference bytes = Object_NewTransient(kByteListClass, 0);
  for (uint32_t t = 0; t < kTabs; ++t) ObjectMethod(bytes.Value(), operation_AddByteLast, Arguments(2 * t + 1));
  WriteReferenceField(table, _IndexTabMappingTable_tabToSectionTable_fixedOffset_, bytes);
  return Kept(table);
}

// Names of every initial, upper and lower case, some with accents.
std::vector<RAMReference> NewNames() {
  static const char16_t* const kRests[] = {u"ndrews", u"lma", u"ueller", u"\u00e9clair", u"ox", u"ing"};
  std::vector<RAMReference> names;
  for (uint32_t i = 0; i < kNames; ++i) {
    if (i % 256 == 0) RecycleCurrentActorEphemerals();
    std::u16string name(1, char16_t((i % 2 ? u'a' : u'A') + (i * 7) % 26));
    name += kRests[i % 6];
    names.push_back(Kept(NewTextOfCharacters(name)));
  }
  return names;
}

void BM_NamesToTabsByTableBesideAWalkOfTheSections(benchmark::State& state) {
  if (!SetUpOnce().empty()) {
    state.SkipWithError(SetUpOnce().c_str());
    return;
  }
  const RAMReference table = NewTable();
  const std::vector<RAMReference> names = NewNames();
  std::vector<RAMReference> initials;
  for (uint32_t s = 1; s <= kSections + 1; ++s)
    initials.push_back(Kept(NewTextOfCharacters(std::u16string(1, char16_t(u'A' + s - 1)))));
  auto walkOne = [&](RAMReference name) {
    uint32_t section = 1;
    while (section < kSections && HasText_CompareTextCharacters(name, initials[section]) >= 0) ++section;
    return (section - 1) / 2 + 1;
  };
  auto tableOne = [&](RAMReference name) {
    return uint32_t(ObjectMethod(table.Value(), operation_TextToTabIndex, Arguments(name.Value())));
  };
  // Both sides must agree before either is timed.
  for (uint32_t i = 0; i < kNames; ++i) {
    if (i % 256 == 0) RecycleCurrentActorEphemerals();
    const RAMReference name = names[i];
    if (walkOne(name) != tableOne(name)) {
      state.SkipWithError("the table and the walk disagree on a name's tab");
      return;
    }
  }
  uint64_t sum = 0;
  // Each round starts with the ephemerals and the garbage of the last given
  // back.
  auto setUp = [] {
    RecycleCurrentActorEphemerals();
    DeallocateGarbage();
  };
  // Both sides give back the ephemerals of each pass, which the heap beside
  // the image cannot hold for all ten; the garbage goes between rounds.
  auto walk = [&] {
    for (uint32_t pass = 0; pass < kPasses; ++pass) {
      for (const RAMReference name : names) sum += walkOne(name);
      RecycleCurrentActorEphemerals();
    }
  };
  auto byTable = [&] {
    for (uint32_t pass = 0; pass < kPasses; ++pass) {
      for (const RAMReference name : names) sum += tableOne(name);
      RecycleCurrentActorEphemerals();
    }
  };
  bench::SideBySideWithSetUp(state, kNames * kPasses, 0.5, setUp, walk, byTable);
  benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_NamesToTabsByTableBesideAWalkOfTheSections)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
