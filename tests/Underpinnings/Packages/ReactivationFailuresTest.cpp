// The boot's report of packages whose activation failed, against stand-ins:
// a text class whose extra data are its characters, a mapping that fills
// /name/ with its line 1 as the text layer's does, announcements that keep
// their information, and package names given by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "PackageWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Packages/ForeignCode.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageWalks.h"

namespace {

using namespace package_test;

constexpr ClassNumber kTextStandInClass{1402};
constexpr ClassNumber kAnnouncementStandInClass{1403};
constexpr CodeWord kFirstCode = SystemCode(7910);

std::u16string Characters(RAMReference text) {
  std::u16string characters;
  if (text.IsNil()) return characters;
  Address extra = Object_PeekExtra(text);
  for (uint32_t i = 0; i + 1 < Object_ExtraSize(text); i += 2)
    characters.push_back(char16_t(Board::Load16(extra + i)));
  return characters;
}

class ReactivationFailuresTest : public ::testing::Test, public PackageWorld {
 protected:
  ReactivationFailuresTest() {
    gTest = this;
    DefineStandIns();
    gAllPackagesList = ObjectList_NewNonOwningList();
    iRebootActionItems = ObjectList_NewNonOwningList();
    iPackageActivationErrorsMapping = NewAnnouncement();
    iPackageProblemAnnouncement = NewAnnouncement();
    iScreen = NewAnnouncement();
    using T = ReactivationFailureText;
    iOnePackageReactivationFailureText = Text(ReactivationFailureCharacters(T::kOne));
    iMultiplePackageReactivationFailuresText = Text(ReactivationFailureCharacters(T::kMultiple));
    iPackupCausedReactivationFailureText = Text(ReactivationFailureCharacters(T::kPackupCausedOne));
    iPackupCausedReactivationFailuresPlural = Text(ReactivationFailureCharacters(T::kPackupCausedPlural));
  }
  ~ReactivationFailuresTest() override { gTest = nullptr; }

  RAMReference Text(std::u16string_view characters) {
    RAMReference text = world.AddObject(persistent, uint32_t(2 * characters.size()), kTextStandInClass);
    Address extra = Object_PeekExtra(text);
    for (size_t i = 0; i < characters.size(); ++i) Board::Store16(extra + uint32_t(2 * i), characters[i]);
    return text;
  }
  RAMReference NewAnnouncement() { return world.AddObject(persistent, 8, kAnnouncementStandInClass); }

  // A listed package with contents that activate it automatically.
  RAMReference Listed(const std::u16string& name, bool failed) {
    RAMReference p = NewPackage();
    ObjectMethod(p.Value(), kSetPackageContentsOperation, Arguments(NewContents().Value()));
    RAMReference contents(ReadWordField(p, PackageClusterFields::packageContentsOffset));
    WriteWordField(contents, kAutoActivateOffset, PackageContentsFields::kAutoActivateBit);
    WriteByteField(p, PackageClusterFields::flagsOffset, failed ? PackageClusterFields::kActivateFailed : 0);
    ObjectMethod(gAllPackagesList.Value(), kAddLastOperation, Arguments(p.Value()));
    names[p.Value()] = name;
    return p;
  }
  static bool AutoActivate(RAMReference p) {
    RAMReference contents(ReadWordField(p, PackageClusterFields::packageContentsOffset));
    return (ReadWordField(contents, kAutoActivateOffset) & PackageContentsFields::kAutoActivateBit) != 0;
  }
  static bool ActivateFailed(RAMReference p) {
    return (ReadByteField(p, PackageClusterFields::flagsOffset) & PackageClusterFields::kActivateFailed) != 0;
  }
  static uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
  static RAMReference At(RAMReference list, uint32_t i) {
    return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
  }

  std::map<uint32_t, std::u16string> names;
  std::map<uint32_t, RAMReference> info;  // of each announcement
  std::u16string line1;                   // of the mapping

 private:
  static inline ReactivationFailuresTest* gTest = nullptr;
  using A = const ArgumentWords&;
  static RAMReference Ref(ArgumentWord w) { return RAMReference(uint32_t(w)); }

  void DefineStandIns() {
    using namespace system_services;
    const NativeRoutine text[] = {
        // AppendText
        [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
          std::u16string joined = Characters(Ref(self)) + Characters(Ref(a.words[0]));
          Object_SetObjectSize(Ref(self), uint32_t(2 * joined.size()));
          Address extra = Object_PeekExtra(Ref(self));
          for (size_t i = 0; i < joined.size(); ++i) Board::Store16(extra + uint32_t(2 * i), joined[i]);
          return 0;
        },
        // HasCharacters, TextLength
        [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return Object_ExtraSize(Ref(self)) != 0; },
        [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return Object_ExtraSize(Ref(self)) / 2; },
    };
    const OperationNumber textOperations[] = {kAppendTextOperation, kHasCharactersOperation, kTextLengthOperation};
    const NativeRoutine announcement[] = {
        // MapText: the text's /name/ becomes line 1
        [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
          std::u16string characters = Characters(Ref(a.words[0]));
          for (size_t at; (at = characters.find(u"/name/")) != std::u16string::npos;)
            characters.replace(at, 6, gTest->line1);
          RAMReference mapped = gTest->Text(characters);
          // The text itself changes: its new characters are copied over.
          Object_SetObjectSize(Ref(a.words[0]), 0);
          ObjectMethod(a.words[0], kAppendTextOperation, Arguments(mapped.Value()));
          return 1;
        },
        // ReplaceLine: only line 1 is used
        [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
          if (a.words[0] == 1) gTest->line1 = Characters(Ref(a.words[1]));
          return 0;
        },
        // SetInfo, Info, Announce
        [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
          gTest->info[uint32_t(self)] = Ref(a.words[0]);
          return 0;
        },
        [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return gTest->info[uint32_t(self)].Value(); },
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
    };
    const OperationNumber announcementOperations[] = {kMapTextOperation, kReplaceLineOperation, kSetInfoOperation,
                                                      kInfoOperation, kAnnounceOperation};
    CodeWord code = kFirstCode;
    auto define = [&](ClassNumber k, const NativeRoutine* routines, const OperationNumber* operations, size_t n) {
      std::vector<MethodEntry> entries;
      for (size_t i = 0; i < n; ++i, ++code) {
        NativeCodeTable::RegisterSystemRoutine(code, routines[i]);
        entries.push_back(NativeEntry(operations[i].Value(), code));
      }
      std::sort(entries.begin(), entries.end(),
                [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
      world.classes.DefineClass(k, {.precedence = {1}, .operations = entries});
      world.SetFixedWords(k, 0);
    };
    define(kTextStandInClass, text, textOperations, std::size(text));
    define(kAnnouncementStandInClass, announcement, announcementOperations, std::size(announcement));
    // The text layer's intrinsics: a new text of characters, a range of a
    // text's characters (both high byte first).
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord buffer, A a, uint32_t) -> ArgumentWord {
      const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
      std::u16string characters;
      for (uint32_t i = 0; i < uint32_t(a.words[0]); ++i) characters.push_back(char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
      return gTest->Text(characters).Value();
    });
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {code++, 0});
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      const auto* range = reinterpret_cast<const TextRange*>(a.words[0]);
      auto* buffer = reinterpret_cast<uint8_t*>(a.words[1]);
      std::u16string characters = Characters(Ref(text));
      for (uint32_t i = 0; i < range->length; ++i) {
        buffer[2 * i] = uint8_t(characters[range->start + i] >> 8);
        buffer[2 * i + 1] = uint8_t(characters[range->start + i]);
      }
      return 0;
    });
    IntrinsicList().SetEntry(kCopyTextRangeToBufferIntrinsic.Value(), {code++, 0});
    // A package's Name is the test's, for the root class's routine and the
    // package cluster's own.
    const auto name = [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
      auto found = gTest->names.find(uint32_t(self));
      return found == gTest->names.end() ? 0 : gTest->Text(found->second).Value();
    };
    StandInSystemRoutine(SystemRoutineCode::kObject_Name, name);
    StandInSystemRoutine(SystemRoutineCode::kPackageCluster_Name, name);
  }
};

TEST_F(ReactivationFailuresTest, NoFailedPackageTellsNobody) {
  RAMReference fine = Listed(u"Chess", false);
  PackageCluster_ReportReactivationFailures();
  EXPECT_EQ(Count(iRebootActionItems), 0u);
  EXPECT_TRUE(AutoActivate(fine));
}

TEST_F(ReactivationFailuresTest, FailedPackagesStayPackedUpAndAreReportedOnceWithTheirNames) {
  struct Case {
    const char* name;
    std::vector<std::u16string> failed;
    bool justPackedUpQueued;
    std::u16string names;  // line 1 of the mapping
    std::u16string shown;  // what the announcement's information ends as
  };
  const std::u16string packedUp = u"Memory was freed.";
  using T = ReactivationFailureText;
  const Case cases[] = {
      {"one package",
       {u"Chess"},
       false,
       u"Chess",
       u"The package \u2018Chess\u2019 was packed up. It was dependent on information from another package that is "
       u"no longer present and unpacked in your communicator."},
      {"two packages",
       {u"Chess", u"Go"},
       false,
       u"Chess\nGo",
       std::u16string(ReactivationFailureCharacters(T::kMultiple))},
      {"two packages, with packages packed up for memory",
       {u"Chess", u"Go"},
       true,
       u"Chess\nGo",
       packedUp + std::u16string(ReactivationFailureCharacters(T::kPackupCausedPlural))},
      {"one package, with packages packed up for memory",
       {u"Chess"},
       true,
       u"Chess",
       packedUp + u"The package \u2018Chess\u2019 was also packed up, most likely because it depended on "
                  u"information from the first package."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAllPackagesList = ObjectList_NewNonOwningList();
    iRebootActionItems = ObjectList_NewNonOwningList();
    std::vector<RAMReference> failed;
    RAMReference fine = Listed(u"Fine", false);
    for (const std::u16string& name : c.failed) failed.push_back(Listed(name, true));
    iJustPackedUp = nilObject;
    if (c.justPackedUpQueued) {
      iJustPackedUp = NewAnnouncement();
      info[iJustPackedUp.Value()] = Text(packedUp);
      ObjectMethod(iRebootActionItems.Value(), kAddLastOperation, Arguments(iJustPackedUp.Value()));
    }
    PackageCluster_ReportReactivationFailures();
    for (RAMReference p : failed) {
      EXPECT_FALSE(AutoActivate(p));
      EXPECT_FALSE(ActivateFailed(p));
    }
    EXPECT_TRUE(AutoActivate(fine));
    EXPECT_EQ(line1, c.names);
    // One announcement tells of all: the queued one, or a copy of the
    // problem announcement added after it.
    ASSERT_EQ(Count(iRebootActionItems), 1u);
    RAMReference announcement = At(iRebootActionItems, 1);
    if (c.justPackedUpQueued)
      EXPECT_EQ(announcement, iJustPackedUp);
    else
      EXPECT_NE(announcement, iPackageProblemAnnouncement);
    EXPECT_EQ(Characters(info[announcement.Value()]), c.shown);
    // Told once: a second report finds nothing more.
    PackageCluster_ReportReactivationFailures();
    EXPECT_EQ(Count(iRebootActionItems), 1u);
  }
}

}  // namespace
