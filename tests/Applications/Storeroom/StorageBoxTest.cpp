// The storage box: its flag byte, sizing, the scene it opens, and what a
// drop on a shelf or in the trash does, over fixture views, devices,
// announcements and sounds.
#include <gtest/gtest.h>

#include "Applications/Storeroom/CopyWindow.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "StoreroomWorld.h"

using namespace storeroom_world;

namespace {

class StorageBoxTest : public ::testing::Test, public StoreroomWorld {};

// The eight flags share the byte that follows the view's fields, drawRibbon
// in its most significant bit and isMiscellaneous in its least: the header
// counts the bits from the top, as the object compiler packs them, and the
// automatic accessors reach each where the box's own do.
TEST_F(StorageBoxTest, TheEightFlagsShareOneByteDrawRibbonOnTop) {
  // Bit n counted from the top has the mask 0x80 >> n, so 0 stands for 0x80 and 7 for 0x01.
  EXPECT_EQ(TAVEL_FIELD_BIT(_StorageBox_drawRibbon_fixedOffset_), 0);
  EXPECT_EQ(TAVEL_FIELD_BIT(_StorageBox_isMiscellaneous_fixedOffset_), 7);
  const RAMReference box = BoxFor(nilObject, "box");
  struct Case {
    StorageBoxFlag flag;
    uint8_t byte;
    // Each row below fills these two members from a single field name, which carries both the
    // offset and the bit within the byte.
    uint32_t at, bit;  // the header's place
  };
  const Case cases[] = {{kDrawRibbon, 0x80, _StorageBox_drawRibbon_fixedOffset_},
                        {kJustSent, 0x40, _StorageBox_justSent_fixedOffset_},
                        {kIsActive, 0x20, _StorageBox_isActive_fixedOffset_},
                        {kPackageSceneBox, 0x10, _StorageBox_packageSceneBox_fixedOffset_},
                        {kSystemStorageBox, 0x08, _StorageBox_systemStorageBox_fixedOffset_},
                        {kAutoAdjustSize, 0x04, _StorageBox_autoAdjustSize_fixedOffset_},
                        {kIsInvalid, 0x02, _StorageBox_isInvalid_fixedOffset_},
                        {kIsMiscellaneous, 0x01, _StorageBox_isMiscellaneous_fixedOffset_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    // Starting from zero lets the whole byte be compared, which shows that the setter touched its
    // own bit and no neighbour.
    WriteByteField(box, storage_box_fields::kFlags, 0);
    StorageBox_SetFlag(box, c.flag, true);
    EXPECT_EQ(ReadByteField(box, storage_box_fields::kFlags), c.byte);
    // The box's setter is read back through the automatic accessors for all eight flags, and only
    // the one just set may answer true. This catches two flags that share a bit.
    for (const Case& other : cases) EXPECT_EQ(AutomaticBitGet(box, other.at, other.bit), other.flag == c.flag);
    WriteByteField(box, storage_box_fields::kFlags, 0);
    // Now the other way round: the automatic accessor writes and the raw byte is read, so an error
    // made alike in a matching setter and getter cannot hide.
    AutomaticBitSet(box, c.at, c.bit, true);
    EXPECT_EQ(ReadByteField(box, storage_box_fields::kFlags), c.byte);
  }
  // Written by hand: ribbon and miscellaneous set, the rest clear.
  WriteByteField(box, storage_box_fields::kFlags, 0x81);
  // 0x81 is 0x80 | 0x01, the two ends of the byte. A reader that counted bits from the bottom
  // would still pass on these two alone, which is why the table above checks every flag singly.
  EXPECT_TRUE(StorageBox_Flag(box, kDrawRibbon));
  EXPECT_TRUE(StorageBox_Flag(box, kIsMiscellaneous));
  EXPECT_FALSE(StorageBox_Flag(box, kIsActive));
  EXPECT_EQ(ReadBitField(box, TAVEL_BIT_FIELD(_StorageBox_drawRibbon_fixedOffset_)), 1u);
  EXPECT_EQ(ReadBitField(box, TAVEL_BIT_FIELD(_StorageBox_isMiscellaneous_fixedOffset_)), 1u);
  // The fields after the byte, in order.
  EXPECT_EQ(storage_box_fields::kSavedPosition, storage_box_fields::kFlags + 4);
  // The saved position is two words, hence the step of 8. The other fields checked here each begin
  // 4 bytes after the one before, and the single flag byte also takes up a full word.
  EXPECT_EQ(storage_box_fields::kSavedSuperview, storage_box_fields::kSavedPosition + 8);
  EXPECT_EQ(storage_box_fields::kContent, storage_box_fields::kSavedSuperview + 4);
  EXPECT_EQ(storage_box_fields::kMemorySize, storage_box_fields::kContent + 4);
  EXPECT_EQ(storage_box_fields::kShelf, storage_box_fields::kMemorySize + 4);
}

TEST_F(StorageBoxTest, TheContentIsAtLeast17408UnitsWide) {
  // The width is the label's plus 2048, but no less than 17408. The two rules meet at 15360, since
  // 15360 + 2048 = 17408; one unit more gives 17409, and 20000 gives 22048.
  const std::pair<int32_t, int32_t> cases[] = {{0, 17408}, {15359, 17408}, {15360, 17408}, {15361, 17409}, {20000, 22048}};
  for (auto [label, width] : cases) EXPECT_EQ(StorageBoxContentWidth(label), width) << label;
}

TEST_F(StorageBoxTest, UnpackingThenPackingRestoresTheContentBoxAndSavedPosition) {
  const RAMReference package = NewPackage(kSoftwareContents, "game");
  const RAMReference box = BoxFor(package, "box");
  // The flag is set explicitly because this test relies on the box fitting itself to its label and
  // border.
  StorageBox_SetFlag(box, kAutoAdjustSize, true);
  const RAMReference packed = Named(Object_NewTransient(kImageClass, 0), "packed");
  const RAMReference open = Named(Object_NewTransient(kImageClass, 0), "open");
  views[box.Value()].border = packed;
  thicknesses[packed.Value()] = {.left = 512, .top = 512, .right = 512, .bottom = 512};
  thicknesses[open.Value()] = {.left = 1536, .top = 2048, .right = 1024, .bottom = 1024};
  // This links the packed border to the one the box is expected to change to once its package is
  // active. The thicknesses of the two images supply all the differences checked further down.
  nextImages[packed.Value()] = open;
  views[box.Value()].content = {.left = 0, .top = 0, .right = 4096, .bottom = 4096};
  views[box.Value()].label = {.left = 100, .top = 0, .right = 100 + 10000, .bottom = 1024};  // narrower than 15360
  // The saved position is where the box would return to, so it has to move along with the border.
  // It is given values unlike each other so that a mix-up of the two words would show.
  WriteWordField(box, storage_box_fields::kSavedPosition, 3000);
  WriteWordField(box, storage_box_fields::kSavedPosition + 4, 5000);

  // The package is still packed and the box's active flag is clear, so the border stays. The label
  // needs 10000 + 2048 = 12048, which the minimum raises to 17408. Measuring "before" only after
  // this call keeps the width change out of the later comparisons.
  Send(box, operation_AdjustSize);  // packed as shown: only the width
  const Box before = views[box.Value()].content;
  EXPECT_EQ(before.right - before.left, 17408);

  // Only the package changes here. The box finds out during the next AdjustSize, which compares
  // the package's state with its own kIsActive flag and brings the flag up to date.
  packages[package.Value()].active = true;
  Send(box, operation_AdjustSize);
  EXPECT_TRUE(StorageBox_Flag(box, kIsActive));
  const Box grown = views[box.Value()].content;
  // The open border is thicker by 1536 at the top, 1024 at the left and 512
  // at the bottom and right.
  EXPECT_EQ(grown.top, before.top + 1536);
  // The edges move inward by the difference in thickness, here 1536 - 512 = 1024 on the left, so a
  // thicker border takes its room from the content.
  EXPECT_EQ(grown.left, before.left + 1024);
  EXPECT_EQ(grown.bottom, before.bottom - 512);
  EXPECT_EQ(grown.right, before.right - 512);
  // The saved position moves by half the growth at the left and top: 1024 / 2 = 512 for the first
  // word and 1536 / 2 = 768 for the second.
  EXPECT_EQ(int32_t(ReadWordField(box, storage_box_fields::kSavedPosition)), 3000 + 512);
  EXPECT_EQ(int32_t(ReadWordField(box, storage_box_fields::kSavedPosition + 4)), 5000 + 768);

  // Packing up again must undo the step exactly, 3512 - 512 = 3000 and 5768 - 768 = 5000. Any
  // remainder would make a box creep a little each time its package is unpacked and packed.
  packages[package.Value()].active = false;
  Send(box, operation_AdjustSize);
  EXPECT_FALSE(StorageBox_Flag(box, kIsActive));
  const Box after = views[box.Value()].content;
  EXPECT_EQ(std::tie(after.top, after.left, after.bottom, after.right),
            std::tie(before.top, before.left, before.bottom, before.right));
  EXPECT_EQ(ReadWordField(box, storage_box_fields::kSavedPosition), 3000u);
  EXPECT_EQ(ReadWordField(box, storage_box_fields::kSavedPosition + 4), 5000u);
}

TEST_F(StorageBoxTest, TheSceneFollowsTheBoxAndThePackageKind) {
  // Four distinct views are put in the world's scene globals, so comparing references is enough to
  // tell which one was chosen.
  iMiscSystemPackageScene = Named(NewView(kViewClass), "misc scene");
  iSystemPackageScene = Named(NewView(kViewClass), "system scene");
  iDataPackageScene = Named(NewView(kViewClass), "data scene");
  iPackageScene = Named(NewView(kViewClass), "package scene");
  struct Case {
    ClassNumber contents;
    RAMReference scene;
  };
  // Only data packages get the data scene, and debug packages get none at all, so a caller has to
  // be ready for nilObject. Backup, software and unrecognised contents share the general package
  // scene.
  const Case cases[] = {{kDataContents, iDataPackageScene},     {kDebugContents, nilObject},
                        {kBackupContents, iPackageScene},        {kSoftwareContents, iPackageScene},
                        {kOtherContents, iPackageScene}};
  for (const Case& c : cases)
    EXPECT_EQ(StorageBox_PackageScene(BoxFor(NewPackage(c.contents, "p"), "box")), c.scene) << c.contents.Value();
  const RAMReference system = BoxFor(nilObject, "system");
  // An object list as content, in place of a package, is what makes this a system box for the
  // scene choice.
  WriteReferenceField(system, storage_box_fields::kContent, Object_NewTransient(kObjectListClass, 0));
  EXPECT_EQ(StorageBox_PackageScene(system), iSystemPackageScene);
  // The content stays the same list, so the flag alone turns the choice from the system scene to
  // the miscellaneous one.
  StorageBox_SetFlag(system, kIsMiscellaneous, true);
  EXPECT_EQ(StorageBox_PackageScene(system), iMiscSystemPackageScene);
  // The globals would otherwise keep referring to views of this test's world after it ends.
  iMiscSystemPackageScene = iSystemPackageScene = iDataPackageScene = iPackageScene = nilObject;
}

TEST_F(StorageBoxTest, OnlyAPlainShelfBoxDestroysItsPackageWithIt) {
  // Having just been sent does not take the package away from the box. The other four flags listed
  // each do on their own, and then destroying the box has to leave its content alone.
  const std::pair<StorageBoxFlag, bool> cases[] = {{kJustSent, true},          {kPackageSceneBox, false},
                                                   {kSystemStorageBox, false}, {kIsInvalid, false},
                                                   {kIsMiscellaneous, false}};
  // A new box and package per flag keep one case's flag from deciding the next.
  for (auto [flag, destroys] : cases) {
    const RAMReference box = BoxFor(NewPackage(kDataContents, "p"), "box");
    StorageBox_SetFlag(box, flag, true);
    EXPECT_EQ(StorageBox_ShouldDestroyContentsWhenDestroyed(box), destroys) << int(flag);
  }
  // With no flag set, the rule is followed through a real destruction. The count of exactly 1 also
  // shows that the package is not destroyed twice.
  const RAMReference package = NewPackage(kDataContents, "p");
  Object_Destroy(BoxFor(package, "box"));
  EXPECT_EQ(packages[package.Value()].destroyed, 1);
}

// A box picked up from one shelf and dropped on another.
class StorageBoxDropTest : public StorageBoxTest {
 protected:
  StorageBoxDropTest() {
    internal = NewDevice(kDeviceClass, "internal");
    card = NewDevice(kCardClass, "card");
    from = ShelfFor(internal, "from");
    to = ShelfFor(card, "to");
    package = NewPackage(kSoftwareContents, "game");
    box = BoxFor(package, "box");
    // The box's device stays the internal one although the box is about to hang on the card's
    // shelf. This is where the copy is made from, and it is the device whose locks the trash looks
    // at.
    views[box.Value()].device = internal;
    // The saved superview records the shelf the box was picked up from, and every hop back in
    // these tests leads there. Together with the attachment to the other shelf, it puts the box in
    // the state of one just let go.
    WriteReferenceField(box, storage_box_fields::kSavedSuperview, from);
    Attach(box, to);
  }
  void Drop() {
    // Clearing first leaves only what the drop itself causes, so the log can be compared entry by
    // entry.
    log.clear();
    Send(box, operation_Pressed, 0u, 1u, 1u);
  }
  RAMReference internal, card, from, to, package, box;
};

TEST_F(StorageBoxDropTest, ABoxDroppedOnAnotherShelfIsCopiedAndHopsBack) {
  // The copy result is set on the source device. Left unset, the copy fails, which the refusal
  // test uses as its first case.
  devices[internal.Value()].copyResult = NewPackage(kSoftwareContents, "copy");
  Drop();
  // The order is part of the check. The destination is unlocked before anything is copied to it,
  // and the old shelf is unlocked only after the copy, when the box is about to be put back there
  // and the shelf laid out again.
  EXPECT_EQ(log, (std::vector<std::string>{"unlock to", "CopyBetweenContainerDevices internal to card box",
                                           "play iOrvikSound", "unlock from", "SetRelativeOrigin box",
                                           "MovedContents from", "AdjustSize from"}));
  // The dragged box goes home because the drop copies its package and does not move it.
  EXPECT_EQ(views[box.Value()].superview, from);
}

TEST_F(StorageBoxDropTest, RefusedDropsSayWhyOrSoundTheErrorAndHopBack) {
  struct Case {
    const char* what;
    // Each function changes a single condition on top of the state the loop has just restored. The
    // first changes nothing, as the missing copy result is already the failure.
    std::function<void()> arrange;
    std::string said;
  };
  const Case cases[] = {
      {"failed copy", [] {}, "play iErrorSound"},
      {"no copying", [&] { devices[card.Value()].handlesCopying = false; }, "play iErrorSound"},
      {"ROM package", [&] { packages[package.Value()].rom = true; }, "announce iCannotCopyROMPackage"},
      {"miscellaneous", [&] { StorageBox_SetFlag(box, kIsMiscellaneous, true); },
       "announce iCantMoveMiscellaneousBox"},
  };
  for (const Case& c : cases) {
    // Every condition an earlier case may have altered is put back, including the attachment,
    // since the box hopped back to its old shelf at the end of the previous round.
    devices[card.Value()].handlesCopying = true;
    packages[package.Value()].rom = false;
    StorageBox_SetFlag(box, kIsMiscellaneous, false);
    Attach(box, to);
    c.arrange();
    Drop();
    ASSERT_FALSE(log.empty()) << c.what;
    // The message is only searched for, because the log also holds the entries of the hop back
    // and, in some cases, of the attempted copy.
    EXPECT_NE(std::find(log.begin(), log.end(), c.said), log.end()) << c.what;
    EXPECT_EQ(views[box.Value()].superview, from) << c.what;
  }
}

TEST_F(StorageBoxDropTest, TheTrashRefusesBoxesOfLockedOrReadOnlyDevices) {
  Attach(box, iTrashWindow);
  struct Case {
    bool writeable, writeProtected;
    std::string said;
  };
  // Whether the device can be written at all is decided before its lock: with both rows protected,
  // the unwriteable one is announced as ROM and the writeable one as locked RAM. Only a writeable,
  // unlocked device lets the drop through to the inherited behaviour.
  const Case cases[] = {{true, true, "announce iRAMPackageLocked"},
                        {false, true, "announce iROMPackageAnnouncement"},
                        {true, false, "inherited SpatOut box"}};
  for (const Case& c : cases) {
    devices[internal.Value()].writeable = c.writeable;
    devices[internal.Value()].writeProtected = c.writeProtected;
    log.clear();
    Send(box, operation_SpatOut, iTrashWindow.Value());
    // Comparing the entire log shows that a refusal stops there and does not reach the inherited
    // SpatOut as well.
    EXPECT_EQ(log, std::vector<std::string>{c.said});
  }
  // The last row left the device writeable and unlocked, so the refusal that follows can only come
  // from this flag.
  StorageBox_SetFlag(box, kIsMiscellaneous, true);
  log.clear();
  Send(box, operation_SpatOut, iTrashWindow.Value());
  EXPECT_EQ(log, std::vector<std::string>{"announce iCantMoveMiscellaneousBox"});
}

TEST_F(StorageBoxDropTest, TheCopyWindowStaysOpenWithoutADestinationOrACopy) {
  world.classes.DefineClass(kCopyWindowClass, {.precedence = {kViewClass.Value(), 1},
                                               .operations = Merged({Entries(CopyWindowOperations()),
                                                                     Entries(StorageBoxAccessorOperations())})});
  // Class sizes are given in words, so the byte offset of the window's own fields plus their size
  // is divided by 4. Too small a count would put the fields written below outside the object.
  world.SetFixedWords(kCopyWindowClass, (_CopyWindow_fixedOffset_ + _CopyWindow_leafSize_) / 4);
  const RAMReference window = Named(Object_NewTransient(kCopyWindowClass, 0), "window");
  const RAMReference choices = NewView(kViewClass), name = Named(NewView(kViewClass), "name");
  // The window works on three references: the box to copy, the view whose choice is the
  // destination device, and the view that supplies the new name.
  WriteReferenceField(window, _CopyWindow_sourceObject_fixedOffset_, box);
  WriteReferenceField(window, _CopyWindow_destinationChoices_fixedOffset_, choices);
  WriteReferenceField(window, _CopyWindow_nameField_fixedOffset_, name);
  struct Case {
    RAMReference destination, copy;
    std::vector<std::string> said;
  };
  const RAMReference copy = NewPackage(kSoftwareContents, "copy");
  // The rows go one step further each time. Without a destination nothing is logged; with one but
  // no copy, the error sounds and no "Hide window" appears, so the window is still open; with a
  // copy, the copy gets its name first and the window is hidden last.
  const Case cases[] = {
      {nilObject, nilObject, {}},  // a honk, nothing copied
      {card, nilObject,
       {"unlock to", "CopyBetweenContainerDevices internal to card box", "play iErrorSound"}},
      {card, copy,
       {"unlock to", "CopyBetweenContainerDevices internal to card box", "play iOrvikSound", "SetName copy name",
        "Hide window"}},
  };
  for (const Case& c : cases) {
    views[choices.Value()].choice = c.destination;
    // Setting this in every round, nil included, keeps a copy from one case from turning up in
    // another.
    devices[internal.Value()].copyResult = c.copy;
    log.clear();
    CopyWindow_Confirm(window);
    EXPECT_EQ(log, c.said);
  }
}

}  // namespace
