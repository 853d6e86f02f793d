// A package cluster in the persistent cluster world, kept after commits,
// with the contents classes sized, an owned-receiver class (44) and a
// scripted clock behind the universal date and time intrinsics: each read
// takes the next scripted value and repeats the last once the script is
// used up, and the reads are counted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/PersistentClusterWorld.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"

namespace package_test {

using namespace persistent_test;

struct ScriptedClock {
  std::deque<uint32_t> dates, times;
  uint32_t lastDate = 0, lastTime = 0;
  uint32_t dateReads = 0, timeReads = 0;

  static uint32_t Next(std::deque<uint32_t>& script, uint32_t& last) {
    if (!script.empty()) {
      last = script.front();
      script.pop_front();
    }
    return last;
  }
  // The same date and time from now on.
  void Set(uint32_t date, uint32_t time) {
    dates.clear();
    times.clear();
    lastDate = date;
    lastTime = time;
  }
  uint32_t Reads() const { return dateReads + timeReads; }
};

inline ScriptedClock gClock;

// The top of the tests' own code words (MethodCode's range); the method
// codes of this binary's tests stay far below them.
inline constexpr CodeWord kClockDateCode = SystemCode(4094);
inline constexpr CodeWord kClockTimeCode = SystemCode(4095);

inline void InstallScriptedClock() {
  gClock = {};
  NativeCodeTable::RegisterSystemRoutine(kClockDateCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++gClock.dateReads;
    return ScriptedClock::Next(gClock.dates, gClock.lastDate);
  });
  NativeCodeTable::RegisterSystemRoutine(kClockTimeCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++gClock.timeReads;
    return ScriptedClock::Next(gClock.times, gClock.lastTime);
  });
  IntrinsicList().SetEntry(kUniversalDateClockIntrinsic.Value(),
                           TransitionVector{kClockDateCode, CachedRegisterForCodeMethod(kClockDateCode)});
  IntrinsicList().SetEntry(kUniversalTimeClockIntrinsic.Value(),
                           TransitionVector{kClockTimeCode, CachedRegisterForCodeMethod(kClockTimeCode)});
}

inline constexpr uint32_t kAutoActivateOffset = 4 * PackageContentsFields::autoActivateField;
inline constexpr uint32_t kInstallationListOffset = 4 * PackageContentsFields::installationListField;

class PackageWorld : public PersistentClusterWorld {
 public:
  static constexpr uint32_t kSoftwareContentsSize = 72;

  PackageWorld() {
    world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    for (ClassNumber k : {kPackageContentsClass, kDataPackageContentsClass})
      world.SetFixedWords(k, PackageContentsFields::fieldCount);
    world.SetFixedWords(kSoftwarePackageContentsClass, kSoftwareContentsSize / 4);
    world.SetFixedWords(kBackupPackageContentsClass, PackageContentsFields::fieldCount + 1);
    world.classes.DefineClass(kOwnedInstallReceiverClass, {.precedence = {1}});
    world.SetFixedWords(kOwnedInstallReceiverClass, 0);
    InstallScriptedClock();
    persistent = cluster;
    package = NewPackage();
  }

  RAMReference NewPackage() {
    NewPersistentClusterParameters parameters = Parameters();
    RAMReference c(uint32_t(ClassMethod(kPackageClusterClass, kNewClusterClassOperation,
                                        Arguments(world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(c.IsNil());
    BlockClusterFields(c).SetFlags(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
    return c;
  }
  // New contents of the class near the package, made with their Init.
  RAMReference NewContents(ClassNumber k = kDataPackageContentsClass, RAMReference from = nilObject) {
    PackageContentsInitParameters parameters{from.Value()};
    return Object_NewNear(k, package, from.IsNil() ? ArgumentWord(0) : reinterpret_cast<ArgumentWord>(&parameters));
  }
  // Contents that the package names.
  RAMReference NewPackageContents() {
    RAMReference contents = NewContents();
    ObjectMethod(package.Value(), kSetPackageContentsOperation, Arguments(contents.Value()));
    return contents;
  }
  RAMReference NewReceiver() { return Object_NewNear(kOwnedInstallReceiverClass, package, 0); }

  RAMReference package;
  RAMReference persistent;
};

inline HasDateFields Dates(RAMReference contents) {
  return HasDateFields(PackageContentsDateFieldsWithoutDispatching(contents));
}

}  // namespace package_test
