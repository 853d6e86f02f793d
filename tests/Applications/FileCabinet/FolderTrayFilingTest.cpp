// Filing into the tray's drawers: the image's main tray and texts, year
// drawers, month folders placed in date order, the folders' rules, the
// names checksum and reinstalling by it, the filing-date record, merging
// installed folders, and where a card goes when no folder takes it.
#include <gtest/gtest.h>

#include "FileCabinetWorld.h"

using namespace file_cabinet_world;

namespace {

// Files cards and folders through trays, drawers and folders, then reads back where they landed. A
// card sent to a tray goes to a folder whose rules take it, to a month folder made for it in a
// year drawer, or to an "Other" folder. The tray keeps two lists in step, one of filed cards and
// one of their dates, and several tests check both. A record takes the local date at the moment of
// filing, so tests that compare filing dates set the clock first.
class FolderTrayFilingTest : public FileCabinetTest {};

TEST_F(FolderTrayFilingTest, TheImagesMainTrayHasItsLayoutAndTheTextsTheirWording) {
  ASSERT_TRUE(Object_HasObject(iMainFolderTray.Value()));
  EXPECT_TRUE(Object_Implements(iMainFolderTray, kFolderTrayClass));
  EXPECT_TRUE(Object_Implements(iMainFolderTray, CanOfferInstallReceiver_));
  const TabLayout layout = FolderTray_Layout(iMainFolderTray);
  EXPECT_EQ(layout.tabOffset, (Dot{20480, 40192}));
  EXPECT_EQ(layout.tabDelta, (Dot{26880, -2048}));
  EXPECT_EQ(layout.tabSize, (Dot{23040, 6144}));
  EXPECT_EQ(layout.slantOffset, 3149);
  EXPECT_EQ(layout.tabsPerRow, 3u);
  EXPECT_EQ(layout.numberOfRows, 7u);
  // Seven rows of three would hold 21 tabs; the limit of 19 leaves one in the last row and gives
  // each drawer slot its tab.
  EXPECT_EQ(layout.maxTab, 19u);
  EXPECT_EQ(FolderTray_Index(iMainFolderTray), 1u);
  EXPECT_EQ(ReadWordField(iMainFolderTray, folder_tray_fields::kSelectIndex), 0u);
  EXPECT_EQ(ReadWordField(iMainFolderTray, folder_tray_fields::kEmptyIndex), 0u);
  EXPECT_EQ(TextCharacters(iOtherFolderName), u"Other");
  EXPECT_EQ(TextCharacters(Ask(iContainsUndeletable, operation_Info)),
            u"That object can\u2019t be deleted since it contains an undeletable object.");
  // The prototype drawer: nineteen empty slots and a folder that may be
  // moved and sorted, taking nothing by itself.
  const RAMReference prototype = FileDrawerStack();
  EXPECT_EQ(Slots(prototype), std::vector<RAMReference>(19, nilObject));
  const RAMReference folder = Ask(prototype, operation_ProtoCard);
  ASSERT_TRUE(Object_Implements(folder, kFolderClass));
  EXPECT_TRUE(Folder_Flag(folder, FolderFlag::kCanMoveFolder));
  EXPECT_TRUE(Folder_Flag(folder, FolderFlag::kCanSortFolder));
  EXPECT_FALSE(Folder_Flag(folder, FolderFlag::kAcceptAnything));
  // The automatic accessors read the flags where the routines do.
  EXPECT_EQ(Send(folder, operation_CanMoveFolder) & 0xFF, 1u);
  EXPECT_EQ(Send(folder, operation_UseMonth) & 0xFF, 0u);
  Send(folder, operation_SetUseMonth, Arguments(1u));
  EXPECT_TRUE(Folder_Flag(folder, FolderFlag::kUseMonth));
  // The folder belongs to the prototype that AddDrawer copies, so the flag is put back.
  Send(folder, operation_SetUseMonth, Arguments(0u));
}

TEST_F(FolderTrayFilingTest, OnlyADrawerNamedAfterAYearSortsByDate) {
  const RAMReference tray = NewTray();
  // The tray's index is already 1 here, but it names no drawer, and the answer must still be no.
  EXPECT_FALSE(Send(tray, operation_CanSortByDate) & 0xFF) << "no drawer";
  const RAMReference drawer = AddDrawer(tray, u"1997");
  struct Row {
    std::u16string name;
    bool sorts;
  };
  // The rows hold 1001 and 2999 inside the range and 999 and 3000 outside it; a space among the
  // digits also disqualifies a name.
  for (const Row& row : {Row{u"1997", true}, Row{u"1001", true}, Row{u"2999", true}, Row{u"999", false},
                         Row{u"3000", false}, Row{u"Letters", false}, Row{u"19 97", false}, Row{u"", false}}) {
    // The same drawer is renamed for each row, so the answer has to follow the present name and
    // cannot be settled when the drawer is added.
    Object_SetName(drawer, Text(row.name));
    EXPECT_EQ(Send(tray, operation_CanSortByDate) & 0xFF, row.sorts ? 1u : 0u) << std::string(row.name.begin(), row.name.end());
  }
}

TEST_F(FolderTrayFilingTest, AMonthFolderIsMadeBetweenTheMonthsBeforeAndAfterIt) {
  const RAMReference tray = NewTray();
  const RAMReference drawer = AddDrawer(tray, u"1997");
  // Sets up a folder dated the first of its month, as the tray dates the one it makes itself.
  const auto month = [&](uint32_t slot, uint32_t m) {
    const RAMReference folder = AddFolder(drawer, slot, u"m");
    Folder_SetFlag(folder, FolderFlag::kUseMonth, true);
    Folder_SetFlag(folder, FolderFlag::kShouldMatchDate, true);
    Folder_SetDateToMatch(folder, Day(1997, m, 1));
    return folder;
  };
  // January and May sit in neighbouring slots, so a March folder fits between them only if the
  // later ones are pushed along.
  const RAMReference january = month(1, 1), may = month(2, 5);
  const RAMReference letters = AddFolder(drawer, 3, u"Letters");
  const RAMReference card = NewMessage(Day(1997, 3, 15));
  Send(tray, operation_FileCard, Arguments(card.Value()));
  // Read once after the filing: January, May, Letters has become January, March, May, Letters,
  // with slot 5 still empty. The later filings do not alter this copy.
  const auto slots = Slots(drawer);
  EXPECT_EQ(slots[0], january);
  const RAMReference march = slots[1];
  ASSERT_TRUE(Object_Implements(march, kFolderClass));
  // The card is dated the 15th, but its folder carries the first of the month.
  EXPECT_EQ(Folder_DateToMatch(march), Day(1997, 3, 1));
  EXPECT_TRUE(Folder_Flag(march, FolderFlag::kShouldMatchDate));
  // The expected name comes from the same formatter, so the test does not fix the wording of a
  // month.
  EXPECT_EQ(NameOf(march), TextCharacters(DateAsTextWithFormat(Day(1997, 3, 1), 9)));
  EXPECT_EQ(slots[2], may) << "May and the folders after it move up one";
  EXPECT_EQ(slots[3], letters);
  EXPECT_TRUE(slots[4].IsNil());
  EXPECT_EQ(At(Folder_ContentList(march), 1), card);
  EXPECT_EQ(FolderTray_FolderContainingCard(tray, card), march);
  // A card of another day of March goes into that folder; one not yet
  // sent is filed under today's month.
  const RAMReference again = NewMessage(Day(1997, 3, 31));
  Send(tray, operation_FileCard, Arguments(again.Value()));
  EXPECT_EQ(FolderTray_FolderContainingCard(tray, again), march);
  const RAMReference unsent = NewMessage(0, false);
  Send(tray, operation_FileCard, Arguments(unsent.Value()));
  const RAMReference today = FolderTray_FolderContainingCard(tray, unsent);
  ASSERT_TRUE(Object_HasObject(today.Value()));
  DateIntegers got, now;
  UnpackDate(Folder_DateToMatch(today), got);
  UnpackDate(LocalDate(), now);
  // The day is checked apart from year and month, since the folder holds the first of the month
  // whatever today is.
  EXPECT_EQ(got.day, 1u);
  EXPECT_EQ(std::pair(got.year, got.month), std::pair(now.year, now.month));
}

TEST_F(FolderTrayFilingTest, TheFoldersRulesDecideInTheirOrder) {
  const RAMReference tray = NewTray();
  const RAMReference drawer = AddDrawer(tray, u"Letters");
  // One folder serves all the rows; the loop below resets its flags and words each time.
  const RAMReference folder = AddFolder(drawer, 1, u"F");
  struct Row {
    const char* what;
    std::vector<FolderFlag> flags;
    std::u16string words;
    RAMReference card;
    bool takes;
  };
  const RAMReference sentPear = NewMessage(Day(1997, 3, 15));
  const RAMReference receivedMarch = NewMessage(Day(1997, 3, 2), false);
  const RAMReference april = NewMessage(Day(1997, 4, 1));
  const RAMReference lastDay = NewMessage(Day(1997, 3, 31));
  const RAMReference lastYear = NewMessage(Day(1996, 3, 15));
  const RAMReference pear = NewCardSaying(u"a ripe pear");
  const RAMReference plum = NewCardSaying(u"a plum");
  using enum FolderFlag;
  // Pairing a refusing rule with kAcceptAnything shows the order, as that flag would take the card
  // if it were asked first. For the sent rule, a received card answers 0: with kAcceptReceived set
  // the two differ and it is refused, with it clear they agree and the month decides.
  const Row rows[] = {
      // acceptReceived is the WasSent answer a message card must give.
      {"a received card refused before any other rule", {kUseSentReceived, kAcceptReceived, kShouldMatchDate, kAcceptAnything},
       u"", receivedMarch, false},
      {"a received card let through to the month", {kUseSentReceived, kShouldMatchDate}, u"", receivedMarch, true},
      {"a sent card refused there", {kUseSentReceived, kShouldMatchDate, kAcceptAnything}, u"", sentPear, false},
      {"a March 1997 folder takes the 15th", {kShouldMatchDate}, u"", sentPear, true},
      {"and the 31st", {kShouldMatchDate}, u"", lastDay, true},
      {"not April", {kShouldMatchDate}, u"", april, false},
      {"not March 1996", {kShouldMatchDate}, u"", lastYear, false},
      {"the second word after a comma and a space", {kShouldMatchText}, u"apple, pear", pear, true},
      {"neither word", {kShouldMatchText}, u"apple, pear", plum, false},
      {"a trailing comma is no empty word", {kShouldMatchText}, u"apple,", plum, false},
      {"a lone comma neither", {kShouldMatchText}, u",", plum, false},
      {"words without the flag", {}, u"pear", pear, false},
      {"an image rule refuses despite acceptAnything", {kShouldMatchImage, kAcceptAnything}, u"", plum, false},
      {"anything", {kAcceptAnything}, u"", plum, true},
  };
  // The 10th is the day of none of the cards, so the 15th and 31st can match only if the day is
  // ignored.
  Folder_SetDateToMatch(folder, Day(1997, 3, 10));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Clears the flags numbered up to kShouldMatchText so that none carries over from the row
    // before. A flag numbered above it would keep its state.
    for (uint32_t f = 0; f <= uint32_t(kShouldMatchText); ++f) Folder_SetFlag(folder, FolderFlag(f), false);
    for (FolderFlag f : row.flags) Folder_SetFlag(folder, f, true);
    // Empty words are sent as nil, which also removes the text the previous row left in the
    // folder.
    Send(folder, operation_SetTextToMatch, Arguments(row.words.empty() ? 0u : Text(row.words).Value()));
    EXPECT_EQ(Send(folder, operation_MatchCard, Arguments(row.card.Value())) & 0xFF, row.takes ? 1u : 0u);
  }
}

TEST_F(FolderTrayFilingTest, TheNamesChecksumFindsTheFolderAgainAtReinstall) {
  const RAMReference tray = NewTray();
  const RAMReference first = AddDrawer(tray, u"First");
  const RAMReference b = AddDrawer(tray, u"B");
  const RAMReference a = AddFolder(b, 4, u"A");
  // A fixed value pins how the two names enter the checksum; a receiver carrying it can find the
  // folder only while this computation stays the same.
  EXPECT_EQ(DrawerAndFolderNamesCRC(a), 0x3731E7A8u);
  // A card filed in "A" is offered a receiver carrying that checksum; the
  // receiver names the tray by its indexical and finds "A" again.
  const RAMReference card = NewMessage(Day(1997, 3, 15));
  // The card is moved straight into the content list, so no folder rule has a say in where it
  // lies.
  Send(card, operation_MoveToStack, Arguments(Folder_ContentList(a).Value()));
  const RAMReference receiver =
      Ask(tray, operation_OfferInstallReceiver, Arguments(card.Value(), tray.Value(), tray.Value()));
  ASSERT_TRUE(Object_Implements(receiver, kFilingReceiverWithCRCClass));
  EXPECT_TRUE(Object_Implements(receiver, InstallReceiverProxy_));
  EXPECT_EQ(FilingReceiverWithCRC_CRC(receiver), 0x3731E7A8u);
  // The answer is the folder's content list, the stack a card is moved to, and not the folder
  // itself.
  EXPECT_EQ(Ask(receiver, operation_FindReceiverFromCRC), Folder_ContentList(a));
  // Renamed, the folder is no longer found: the last folder of drawer 1,
  // an "Other" folder made for it, takes the card.
  Object_SetName(a, Text(u"Renamed"));
  // The same receiver is asked again: it kept only the checksum, so the renaming changes what it
  // finds.
  const RAMReference list = Ask(receiver, operation_FindReceiverFromCRC);
  // Slot 19 is the last in the drawer, and both drawers are otherwise empty there, so the folder
  // found in it must have been made by the call above.
  const RAMReference other = At(first, 19);
  ASSERT_TRUE(Object_Implements(other, kFolderClass));
  EXPECT_EQ(NameOf(other), u"Other");
  EXPECT_FALSE(Folder_Flag(other, FolderFlag::kCanMoveFolder));
  EXPECT_EQ(list, Folder_ContentList(other));
  // A card in no folder is offered checksum 0.
  const RAMReference loose = NewMessage(Day(1997, 3, 15));
  EXPECT_EQ(FilingReceiverWithCRC_CRC(
                Ask(tray, operation_OfferInstallReceiver, Arguments(loose.Value(), tray.Value(), tray.Value()))),
            0u);
}

TEST_F(FolderTrayFilingTest, RefilingReplacesTheDateAndForgettingDropsBothEntries) {
  const RAMReference tray = NewTray();
  const RAMReference card = NewMessage(Day(1997, 3, 15)), other = NewMessage(Day(1997, 3, 16));
  // The date is set before each filing because the record takes the local date and not the card's
  // sent date.
  SetLocalDate(Day(1999, 6, 1));
  Send(tray, operation_RememberDateFiled, Arguments(card.Value()));
  Send(tray, operation_RememberDateFiled, Arguments(other.Value()));
  EXPECT_EQ(FolderTray_DateFiled(tray, card), Day(1999, 6, 1));
  SetLocalDate(Day(1999, 6, 9));
  Send(tray, operation_RememberDateFiled, Arguments(card.Value()));
  EXPECT_EQ(FolderTray_DateFiled(tray, card), Day(1999, 6, 9));
  // Both references are taken once and stay in use after the forgetting below, so the counts show
  // the same two lists shrinking.
  const RAMReference cards = ReadReferenceField(tray, folder_tray_fields::kFiledCardList);
  const RAMReference dates = ReadReferenceField(tray, folder_tray_fields::kFiledDateList);
  // Three filings of two cards leave two entries; a record that only appended would hold three.
  EXPECT_EQ(CountOf(cards), 2u);
  EXPECT_EQ(CountOf(dates), 2u);
  FolderTray_ForgetDateFiled(tray, card);
  // A date of 0 is the answer for a card with no record.
  EXPECT_EQ(FolderTray_DateFiled(tray, card), 0);
  // Both lists must lose the same position: if the wrong date went, this card would answer 9 June.
  EXPECT_EQ(FolderTray_DateFiled(tray, other), Day(1999, 6, 1));
  EXPECT_EQ(CountOf(cards), 1u);
  EXPECT_EQ(CountOf(dates), 1u);
}

TEST_F(FolderTrayFilingTest, AnInstalledFolderOfAKnownNameMergesAndACopyLeavesTheCard) {
  const RAMReference tray = NewTray();
  const RAMReference drawer = AddDrawer(tray, u"Letters");
  const RAMReference mine = AddFolder(drawer, 2, u"Trips");
  // The drawer makes this folder but gives it no slot; only installing it could do that.
  const RAMReference incoming = DrawerStack_CreateNewFolder(drawer);
  Object_SetName(incoming, Text(u"Trips"));
  const RAMReference one = NewMessage(Day(1997, 3, 1)), two = NewMessage(Day(1997, 3, 2));
  Send(one, operation_MoveToStack, Arguments(Folder_ContentList(incoming).Value()));
  Send(two, operation_MoveToStack, Arguments(Folder_ContentList(incoming).Value()));
  Send(drawer, operation_InstallInto, Arguments(incoming.Value()));
  EXPECT_EQ(CountOf(Folder_ContentList(incoming)), 0u);
  // The cards move over in their old order, the first to arrive staying first.
  ASSERT_EQ(CountOf(Folder_ContentList(mine)), 2u);
  EXPECT_EQ(At(Folder_ContentList(mine), 1), one);
  EXPECT_EQ(At(Folder_ContentList(mine), 2), two);
  EXPECT_EQ(Slots(drawer)[0], nilObject) << "the merged folder takes no slot";
  // Another name takes the first empty slot.
  const RAMReference fresh = DrawerStack_CreateNewFolder(drawer);
  Object_SetName(fresh, Text(u"Recipes"));
  Send(drawer, operation_InstallInto, Arguments(fresh.Value()));
  // Slot 1 is still empty and slot 2 holds "Trips", so the search from the front ends at slot 1.
  EXPECT_EQ(Slots(drawer)[0], fresh);
  // Anything but a folder is not taken.
  const RAMReference card = NewMessage(Day(1997, 3, 3));
  Send(drawer, operation_InstallInto, Arguments(card.Value()));
  // Slot 3 is the next empty one, where the card would show up had the drawer taken it.
  EXPECT_EQ(Slots(drawer)[2], nilObject);
  // Filing a copy leaves the card where it was.
  SetLocalDate(Day(1999, 6, 1));
  // A stack outside the cabinet, so that the card has a place to stay in or to leave.
  const RAMReference elsewhere = Object_NewTransient(StackOfCards_, 0);
  Send(card, operation_MoveToStack, Arguments(elsewhere.Value()));
  // The second argument picks copy or move: 0 files a copy and leaves the card in its stack, while
  // the 1 further down moves the card itself. The folder goes from 2 cards to 3, then to 4.
  const RAMReference copy =
      Ask(drawer, operation_FileInContainer, Arguments(card.Value(), 0u, mine.Value()));
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  EXPECT_NE(copy, card);
  EXPECT_EQ(At(elsewhere, 1), card);
  EXPECT_EQ(CountOf(Folder_ContentList(mine)), 3u);
  EXPECT_EQ(FolderTray_DateFiled(tray, copy), Day(1999, 6, 1)) << "the drawer's tray records the filing";
  Ask(drawer, operation_FileInContainer, Arguments(card.Value(), 1u, mine.Value()));
  EXPECT_EQ(CountOf(elsewhere), 0u);
  EXPECT_EQ(CountOf(Folder_ContentList(mine)), 4u);
}

TEST_F(FolderTrayFilingTest, AnUnmatchedCardLandsInAFolderWhateverDrawersThereAre) {
  struct Row {
    const char* what;
    uint32_t drawers;
    bool sent;
    // Counted from 1, as positions in the tray's list are.
    uint32_t expectedDrawer;
  };
  const Row rows[] = {
      {"a sent card, drawer 1", 2, true, 1},
      {"an unsent card, drawer 2", 2, false, 2},
      {"an unsent card with one drawer: the last there is", 1, false, 1},
      {"no drawer: one is made", 0, false, 1},
  };
  SetLocalDate(Day(1999, 6, 1));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RAMReference tray = NewTray();
    // Neither name is a year and the drawers start without folders, so neither a month folder nor
    // a rule can claim the card.
    for (uint32_t i = 0; i < row.drawers; ++i) AddDrawer(tray, i == 0 ? u"Letters" : u"Notes");
    // With no drawers the index must be 0, so this overwrites the 1 that NewTray stored.
    WriteWordField(tray, folder_tray_fields::kTrayIndex, row.drawers == 0 ? 0 : 1);
    const RAMReference card = NewMessage(Day(1997, 3, 15), row.sent);
    Send(tray, operation_FileCard, Arguments(card.Value()));
    // Checked before the read below, so that At is not asked for a position past the end of the
    // list.
    ASSERT_GE(CountOf(FolderTray_List(tray)), row.expectedDrawer);
    const RAMReference drawer = At(FolderTray_List(tray), row.expectedDrawer);
    const RAMReference folder = At(drawer, 19);
    ASSERT_TRUE(Object_Implements(folder, kFolderClass));
    EXPECT_EQ(NameOf(folder), u"Other");
    EXPECT_EQ(FolderTray_FolderContainingCard(tray, card), folder);
    EXPECT_EQ(FolderTray_DrawerContainingFolder(tray, folder), drawer);
    EXPECT_EQ(FolderTray_DateFiled(tray, card), Day(1999, 6, 1));
  }
}

TEST_F(FolderTrayFilingTest, AFolderFindsAnEmptySlotInTheRingOrANewDrawer) {
  const RAMReference tray = NewTray();
  const RAMReference first = AddDrawer(tray, u"Letters"), second = AddDrawer(tray, u"Notes");
  // The second drawer is made current, so the search starts there and not at the front of the
  // list.
  WriteWordField(tray, folder_tray_fields::kTrayIndex, 2);
  for (uint32_t k = 1; k <= 19; ++k) AddFolder(second, k, u"n");
  const RAMReference folder = DrawerStack_CreateNewFolder(first);
  Send(tray, operation_FileCard, Arguments(folder.Value()));
  EXPECT_EQ(Slots(first)[0], folder) << "from the full current drawer the ring wraps to drawer 1";
  // Taking a slot also makes the drawer the folder's stack.
  EXPECT_EQ(Ask(folder, operation_Stack), first);
  // Starts at 2 because slot 1 holds the folder just filed. All 38 slots are then taken, and the
  // next folder needs a third drawer.
  for (uint32_t k = 2; k <= 19; ++k) AddFolder(first, k, u"l");
  const RAMReference more = DrawerStack_CreateNewFolder(first);
  Send(tray, operation_FileCard, Arguments(more.Value()));
  ASSERT_EQ(CountOf(FolderTray_List(tray)), 3u);
  EXPECT_EQ(Slots(At(FolderTray_List(tray), 3))[0], more);
  EXPECT_EQ(DrawerStack_AddFolder(second), nilObject) << "a full drawer adds none";
}

TEST_F(FolderTrayFilingTest, DeletingTheLastDrawerMovesTheIndexBack) {
  const RAMReference tray = NewTray();
  AddDrawer(tray, u"Letters");
  AddDrawer(tray, u"Notes");
  // The last drawer is current, so deleting it would leave index 2 pointing past a list of one; it
  // falls to 1, and then to 0 with the last drawer.
  WriteWordField(tray, folder_tray_fields::kTrayIndex, 2);
  Send(tray, operation_DeleteDrawer);
  ASSERT_TRUE(Object_HasObject(tray.Value())) << "a drawer does not own its tray";
  EXPECT_EQ(CountOf(FolderTray_List(tray)), 1u);
  EXPECT_EQ(FolderTray_Index(tray), 1u);
  Send(tray, operation_DeleteDrawer);
  EXPECT_EQ(CountOf(FolderTray_List(tray)), 0u);
  EXPECT_EQ(FolderTray_Index(tray), 0u);
  Send(tray, operation_DeleteDrawer);  // only a honk
  EXPECT_EQ(FolderTray_Index(tray), 0u);
  EXPECT_EQ(Send(tray, operation_CanDeleteSelection) & 0xFF, 0u);
}

}  // namespace

namespace {

TEST_F(FolderTrayFilingTest, OldFiledCardsAreOfferedAndVanishedRecordsDropped) {
  const RAMReference tray = NewTray();
  const RAMReference drawer = AddDrawer(tray, u"Letters");
  const RAMReference folder = AddFolder(drawer, 3, u"F");
  // Moves the clock before filing, so each card's record gets the day passed in. The clock stays
  // at the last day used.
  const auto file = [&](int32_t day) {
    SetLocalDate(day);
    const RAMReference card = NewMessage(Day(1997, 3, 1));
    Ask(drawer, operation_FileInContainer, Arguments(card.Value(), 1u, folder.Value()));
    return card;
  };
  // The two calls run from left to right, so the older card comes first in the folder.
  const RAMReference old = file(Day(1999, 1, 1)), recent = file(Day(1999, 6, 1));
  const RAMReference unrecorded = NewMessage(Day(1997, 3, 1));
  // Moving the card directly skips FileInContainer, so the folder holds it while the tray has no
  // date for it.
  Send(unrecorded, operation_MoveToStack, Arguments(Folder_ContentList(folder).Value()));
  // An undeletable card, in a folder of its own (a card's stack is part
  // of what deleting it deeply asks about).
  const RAMReference keeper = AddFolder(drawer, 5, u"K");
  // Filed well before the March cutoff, so only the missing permission can keep this card from
  // being offered.
  SetLocalDate(Day(1999, 1, 2));
  const RAMReference kept = NewMessage(Day(1997, 3, 1));
  Ask(drawer, operation_FileInContainer, Arguments(kept.Value(), 1u, keeper.Value()));
  Send(kept, operation_SetCanDelete, Arguments(0u));
  const auto offered = [&](int32_t cutoff) {
    std::vector<RAMReference> cards;
    FolderTray_EachCardFiledBefore(tray, nilObject, cutoff, [&](RAMReference card) { cards.push_back(card); });
    return cards;
  };
  // Last to first; the undeletable card is never offered.
  EXPECT_EQ(offered(Day(1999, 3, 1)), (std::vector<RAMReference>{old}));
  // The folder holds old, recent, unrecorded; read backwards that gives this order.
  EXPECT_EQ(offered(0x7FFFFFFF), (std::vector<RAMReference>{unrecorded, recent, old}))
      << "the latest date offers every deletable card, recorded or not";
  // Records of objects that are gone, and words that name no object, go.
  const RAMReference cards = ReadReferenceField(tray, folder_tray_fields::kFiledCardList);
  const RAMReference dates = ReadReferenceField(tray, folder_tray_fields::kFiledDateList);
  for (uint32_t word : {0u, 0x80000004u, 0x1235u}) {
    // Each false card word gets a date as well, since the entries of the two lists belong together
    // by position.
    Send(cards, kAddIntegerLastOperation, Arguments(word));
    Send(dates, kAddIntegerLastOperation, Arguments(1u));
  }
  // The card leaves the folder before it is destroyed, so the folder keeps no reference to it; the
  // tray's record of it stays for MakeValid to find.
  Send(Folder_ContentList(folder), operation_Remove, Arguments(recent.Value()));
  Object_Destroy(recent);
  Send(tray, operation_MakeValid);
  // Three filed cards and three false words make six entries; the words and the destroyed card go,
  // which leaves two.
  EXPECT_EQ(CountOf(cards), 2u);
  EXPECT_EQ(CountOf(dates), 2u);
  // The surviving cards still answer their own dates, so the entries were dropped as pairs.
  EXPECT_EQ(FolderTray_DateFiled(tray, old), Day(1999, 1, 1));
  EXPECT_EQ(FolderTray_DateFiled(tray, kept), Day(1999, 1, 2));
}

}  // namespace

namespace {

TEST_F(FolderTrayFilingTest, AFolderEmptiedIntoTheTrayFilesEachCardByRule) {
  const RAMReference tray = NewTray();
  const RAMReference drawer = AddDrawer(tray, u"Letters");
  const RAMReference trips = AddFolder(drawer, 1, u"Trips");
  Send(trips, operation_SetTextToMatch, Arguments(Text(u"train").Value()));
  // The words take no card until this flag is set.
  Folder_SetFlag(trips, FolderFlag::kShouldMatchText, true);
  // This folder sits in no slot of the drawer, so the search for a place cannot hand its cards
  // back to it.
  const RAMReference leaving = DrawerStack_CreateNewFolder(drawer);
  const RAMReference train = NewCardSaying(u"the train at six"), other = NewCardSaying(u"a plum");
  Send(train, operation_MoveToStack, Arguments(Folder_ContentList(leaving).Value()));
  Send(other, operation_MoveToStack, Arguments(Folder_ContentList(leaving).Value()));
  // The message goes to the folder with the tray as argument; it is the cards that get filed and
  // not the folder.
  Send(leaving, operation_PlaceInFileCabinet, Arguments(tray.Value()));
  EXPECT_EQ(CountOf(Folder_ContentList(leaving)), 0u);
  // "the train at six" contains the word of "Trips", while "a plum" does not and falls through to
  // the "Other" folder.
  EXPECT_EQ(FolderTray_FolderContainingCard(tray, train), trips);
  const RAMReference rest = FolderTray_FolderContainingCard(tray, other);
  ASSERT_TRUE(Object_HasObject(rest.Value()));
  EXPECT_EQ(NameOf(rest), u"Other");
}

}  // namespace
