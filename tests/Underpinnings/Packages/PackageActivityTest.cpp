/*
 * Runs a package cluster through activation, commit, abort and memory shortage, and checks the
 * flag byte in its block against the answers its operations give. The fixture's helpers write the
 * state straight into the block or the extra data. A test then sends an operation or calls a
 * PackageCluster function and reads the result back. Activity, the auto-activate choice, the ROM
 * flag and the kind of contents are set separately, so a test can change one of them and watch the
 * outcome.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PackageWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace {

using namespace package_test;
using F = PackageClusterFields;

// The helpers all act on the one `package`. They build their record views afresh on each call, so
// no block address is held across a Send or a resize.
class PackageActivityTest : public ::testing::Test, public PackageWorld {
 protected:
  uint8_t Flags() const { return PackageClusterRecord(Locator::Of(package).BlockPointer()).PackageFlags(); }
  // Replaces the whole flag byte without sending an operation, so it can set up combinations
  // directly. Bits left out of the argument are cleared.
  void SetFlags(uint8_t flags) { PackageClusterRecord(Locator::Of(package).BlockPointer()).SetPackageFlags(flags); }
  // Asks through the operation, not the flag byte, so that a test can compare the answer with
  // Flags().
  bool Active() { return Send(package, kActiveOperation) != 0; }
  // Adds the ROM bit to whatever block cluster flags are set. No helper takes it off again, so the
  // steps that need a RAM cluster come before this call.
  void MakeROMCluster() {
    BlockClusterFields fields(package);
    fields.SetFlags(fields.Flags() | BlockClusterFields::kIsROMCluster);
  }
  // The size is set before the bytes are written, and the writes stay between the begin and end
  // calls. An empty vector shrinks the extra data to nothing and returns before a modification is
  // begun.
  void SetExtra(const std::vector<uint8_t>& bytes) {
    Object_SetExtraSize(package, uint32_t(bytes.size()));
    if (bytes.empty()) return;
    Address to = Object_BeginModifyExtra(package);
    for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(to + i, bytes[i]);
    Object_EndModifyExtra(package);
  }
};

TEST_F(PackageActivityTest, ActiveIsEitherBitAndTheCommitOrTheAbortSettlesTheUncommittedOne) {
  enum Action { kCommit, kAbort, kDeleteChanges };
  struct Case {
    uint8_t before;
    Action action;
    uint8_t after;
  };
  // activateFailed is left alone by every step.
  const Case cases[] = {
      {0, kCommit, 0},
      {F::kActiveUncommitted, kCommit, F::kActive},
      {F::kActive, kCommit, F::kActive},
      {F::kActiveUncommitted | F::kActivateFailed, kCommit, F::kActive | F::kActivateFailed},
      {F::kActiveUncommitted, kAbort, 0},
      {F::kActive | F::kActiveUncommitted, kAbort, F::kActive},
      {F::kActive, kAbort, F::kActive},
      {F::kActivateFailed, kAbort, F::kActivateFailed},
      {F::kActiveUncommitted, kDeleteChanges, 0},
      {F::kActive, kDeleteChanges, F::kActive},
  };
  // SetFlags overwrites the byte at the start of each row, so no row depends on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int(c.before) << " action " << int(c.action));
    SetFlags(c.before);
    // Either bit alone counts as active. With only kActiveUncommitted set, the answer is true
    // before the action; it stays true after a commit, which leaves kActive, and turns false after
    // an abort, which leaves 0.
    EXPECT_EQ(Active(), (c.before & (F::kActive | F::kActiveUncommitted)) != 0);
    switch (c.action) {
      case kCommit: Send(package, kCommitChangesOperation, 0); break;
      case kAbort: Send(package, kFinishAbortingChangesOperation); break;
      case kDeleteChanges: Send(package, kFinishDeletingChangesOperation); break;
    }
    EXPECT_EQ(Flags(), c.after);
    EXPECT_EQ(Active(), (c.after & (F::kActive | F::kActiveUncommitted)) != 0);
  }
}

TEST_F(PackageActivityTest, TheCommitStillCommitsTheClustersObjects) {
  RAMReference object = world.AddObject(package, 16, kThingClass);
  CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
  SetFlags(F::kActiveUncommitted);
  // Marking the object complete leaves its generation uncommitted. The single Send that follows
  // must move both the object and the package's own flag.
  EXPECT_EQ(Generation(object), Locator::kGenerationUncommitted);
  Send(package, kCommitChangesOperation, 0);
  EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
  EXPECT_EQ(Flags(), F::kActive);
}

TEST_F(PackageActivityTest, SettingTheActivityKeepsTheChoiceOnlyWhereItTookEffect) {
  // The record is reset here and again at the end, so the test starts from a reset record and
  // leaves one behind.
  ResetPackageLayerRecord();
  RAMReference contents = NewPackageContents();
  // Yields the masked bit, not a bool, and reads `contents` only. The ROM part below therefore
  // reads `software` itself.
  auto autoActivate = [&] { return ReadWordField(contents, kAutoActivateOffset) & PackageContentsFields::kAutoActivateBit; };
  // Opening activates once and keeps the choice.
  PackageCluster_SetActive(package, true);
  PackageCluster_SetActive(package, true);
  EXPECT_TRUE(Active());
  EXPECT_NE(autoActivate(), 0u);
  // Packing up a RAM package clears both bits and the choice.
  SetFlags(F::kActive | F::kActiveUncommitted);
  PackageCluster_SetActive(package, false);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(autoActivate(), 0u);
  // A package built into ROM stays open and keeps its choice.
  RAMReference software = NewContents(kSoftwarePackageContentsClass);
  WriteWordField(software, kAutoActivateOffset, PackageContentsFields::kAutoActivateBit);
  Send(package, kSetPackageContentsOperation, software.Value());
  MakeROMCluster();
  SetFlags(F::kActive);
  PackageCluster_SetActive(package, false);
  EXPECT_EQ(Flags(), F::kActive);
  // Compares the whole word, so a stray change to another bit would show as well.
  EXPECT_EQ(ReadWordField(software, kAutoActivateOffset), PackageContentsFields::kAutoActivateBit);
  ResetPackageLayerRecord();
}

// Only a ROM package whose contents have no name is hidden; a package
// without contents has no name either.
TEST_F(PackageActivityTest, OnlyAROMPackageWithoutANameIsHidden) {
  NewPackageContents();
  EXPECT_EQ(Send(package, kNameOperation), 0u);
  EXPECT_FALSE(Send(package, kHiddenOperation)) << "a RAM package";
  // The contents are the same as in the RAM check, so the answer changes because of the cluster's
  // ROM bit alone.
  MakeROMCluster();
  EXPECT_TRUE(Send(package, kHiddenOperation));
  Send(package, kSetPackageContentsOperation, 0);
  EXPECT_TRUE(Send(package, kHiddenOperation));
}

TEST_F(PackageActivityTest, OutOfMemoryDeactivationSparesROMAndPackagesThatMayNotBePackedUp) {
  RAMReference contents = NewPackageContents();
  SetFlags(F::kActive | F::kActiveUncommitted);
  WriteWordField(contents, kAutoActivateOffset, PackageContentsFields::kAutoActivateBit);
  EXPECT_FALSE(Send(package, kDontDeactivateOperation));
  Send(package, kOutOfMemoryDeactivateOperation);
  EXPECT_EQ(Flags(), 0);
  // The user's choice is not touched.
  EXPECT_EQ(ReadWordField(contents, kAutoActivateOffset), PackageContentsFields::kAutoActivateBit);

  // Software contents in ROM may not be packed up; a ROM cluster is spared
  // whatever its contents.
  RAMReference software = NewContents(kSoftwarePackageContentsClass);
  Send(package, kSetPackageContentsOperation, software.Value());
  // Software contents in a RAM cluster answer false to both questions. The same contents answer
  // true to both once the ROM bit is set.
  EXPECT_FALSE(Send(package, kDontDeactivateOperation));
  EXPECT_FALSE(Send(package, kIsROMPackageOperation));
  MakeROMCluster();
  EXPECT_TRUE(Send(package, kDontDeactivateOperation));
  EXPECT_TRUE(Send(package, kIsROMPackageOperation));
  // The first deactivation cleared the flags, so they are set again; otherwise there would be
  // nothing for the ROM cluster to keep.
  SetFlags(F::kActive);
  Send(package, kOutOfMemoryDeactivateOperation);
  EXPECT_EQ(Flags(), F::kActive);

  // A ROM cluster with data contents is no ROM package, and still spared.
  Send(package, kSetPackageContentsOperation, contents.Value());
  EXPECT_FALSE(Send(package, kIsROMPackageOperation));
  Send(package, kOutOfMemoryDeactivateOperation);
  EXPECT_EQ(Flags(), F::kActive);
}

TEST_F(PackageActivityTest, TheInternalNameEndsInsideTheExtraDataAndWithinItsLength) {
  // With the terminator "Chess" becomes six bytes, without it five, and then no zero lies inside
  // the extra data.
  auto text = [](std::string s, bool terminated) {
    std::vector<uint8_t> bytes(s.begin(), s.end());
    if (terminated) bytes.push_back(0);
    return bytes;
  };
  const std::string longest(kInternalPackageNameMaximum, 'n');
  struct Case {
    const char* what;
    std::vector<uint8_t> extra;
    // An empty string is expected for a missing, unterminated or overlong name and for a name of
    // length zero alike; the caller cannot tell these apart.
    std::string name;
  };
  const Case cases[] = {
      {"a plain name", text("Chess", true), "Chess"},
      {"padding after the zero", {'A', 'b', 0, 'x', 'y', 0, 0, 0}, "Ab"},
      {"128 characters", text(longest, true), longest},
      {"129 characters", text(longest + "n", true), ""},
      {"no extra data", {}, ""},
      {"no name", {0xDE, 0xAD, 0xBE, 0xEF, 'C', 0, 0, 0}, ""},
      {"the marker's bytes elsewhere", {'C', 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0}, "C\xDE\xAD\xBE\xEF"},
      {"no zero byte inside the extra data", text("Chess", false), ""},
      {"an empty name", {0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resizes for each row, so the 130 bytes of the 129-character row cannot leak into the row
    // without extra data.
    SetExtra(c.extra);
    EXPECT_EQ(InternalPackageNameBytes(package), c.name);
  }
}

}  // namespace
