// The desk's archive icon on the booted image: cards dropped on it are
// filed into its tray, locked or not; what it refuses; its highlight
// origin; and its lock.
#include <gtest/gtest.h>

#include "Applications/FileCabinet/ArchiveIcon.h"
#include "FileCabinetWorld.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Controls/Stamp.h"

using namespace file_cabinet_world;

namespace {

// Drops cards and mini cards on an icon wired to a tray built for each case, and checks both the
// icon's answer and where the card ends up. NewIcon sets the tray field directly, so a nil tray
// can be tested too. Swallow stands for a drop: with really false it only asks, with really true
// it carries the drop out.
class ArchiveIconTest : public FileCabinetTest {
 protected:
  static RAMReference NewIcon(RAMReference tray) {
    // An icon is a stamp: it is made with a stamp's parameters.
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference icon = Object_NewTransient(kArchiveIconClass, HostWord(&parameters));
    WriteReferenceField(icon, archive_icon_fields::kFolderTray, tray);
    return icon;
  }
  static RAMReference MiniCardOf(RAMReference target) {
    const RAMReference mini = Object_NewTransient(kMiniCardClass, 0);
    MiniCard_SetTarget(mini, target);
    return mini;
  }
  // The answer is a Boolean in the low byte, hence the mask.
  static bool Swallow(RAMReference icon, RAMReference dragged, bool really) {
    const Dot dot{0, 0};
    return (Send(icon, operation_Swallow, Arguments(dragged.Value(), HostWord(&dot), really ? 1u : 0u)) & 0xFF) != 0;
  }
};

TEST_F(ArchiveIconTest, ACardDroppedOnTheIconIsFiledLockedOrNot) {
  // Acceptance needs a tray with a drawer and a mini card as the dragged object. The lock changes
  // nothing.
  struct Case {
    const char* name;
    bool tray, drawers, locked, miniCard;
    bool accepted;
  } cases[] = {
      {"a card", true, true, false, true, true},
      {"a card on a locked icon", true, true, true, true, true},
      {"a tray without drawers", true, false, false, true, false},
      {"no tray", false, false, false, true, false},
      {"a card itself, without the option key", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference tray = NewTray();
    // Stays nil when the case has no drawers. Otherwise it is the folder that accepts anything,
    // where the card is expected.
    RAMReference folder;
    if (c.drawers) {
      folder = AddFolder(AddDrawer(tray, u"Letters"), 1, u"All");
      Folder_SetFlag(folder, FolderFlag::kAcceptAnything, true);
    }
    const RAMReference icon = NewIcon(c.tray ? tray : nilObject);
    if (c.locked) {
      const RAMReference lock = Object_NewTransient(Lock_, 0);
      Send(icon, operation_SetLock, Arguments(lock.Value()));
      ASSERT_EQ(Ask(icon, operation_Lock), lock);
    }
    const RAMReference card = NewCardSaying(u"pear");
    const RAMReference dragged = c.miniCard ? MiniCardOf(card) : card;
    // Asking comes first and must give the same answer as the real drop. It must also leave the
    // mini card alone, because the next line drops that same object.
    EXPECT_EQ(Swallow(icon, dragged, false), c.accepted) << "asked";
    EXPECT_EQ(Swallow(icon, dragged, true), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(FolderTray_FolderContainingCard(tray, card), folder);
      EXPECT_FALSE(Object_HasObject(dragged.Value())) << "the mini card goes";
    } else {
      EXPECT_TRUE(Ask(card, operation_Stack).IsNil()) << "the card stays where it was";
      // The bare card's case built one drawer itself, so 1 is expected there. The other refusals
      // start with none and must stay at 0.
      EXPECT_EQ(CountOf(FolderTray_List(tray)), c.drawers ? 1u : 0u) << "no drawer is made";
    }
  }
}

TEST_F(ArchiveIconTest, TheHighlightOriginMovesByTheOffset) {
  const RAMReference icon = NewIcon(nilObject);
  Dot plain{};
  // The origin without an offset is measured first, so the test assumes no particular value for
  // it.
  Send(icon, operation_HighlightOrigin, Arguments(HostWord(&plain)));
  WriteWordField(icon, archive_icon_fields::kHighlightOffset, 512);
  // The offset is two words, horizontal and then vertical 4 bytes on. The cast keeps the bits of
  // the negative value.
  WriteWordField(icon, archive_icon_fields::kHighlightOffset + 4, uint32_t(-768));
  Dot moved{};
  Send(icon, operation_HighlightOrigin, Arguments(HostWord(&moved)));
  EXPECT_EQ(moved, (Dot{plain.h + 512, plain.v - 768}));
}

}  // namespace
