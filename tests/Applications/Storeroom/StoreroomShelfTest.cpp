// The storeroom shelf over fixture devices and packages: synchronising its
// boxes with the device's packages, finding and removing boxes, the
// placard's box with the battery line, touching the placard, and what
// Finalize says about boxes that were not on the shelf.
#include <gtest/gtest.h>

#include "StoreroomWorld.h"
#include "Underpinnings/Kernel/TextCharacters.h"

using namespace storeroom_world;

namespace {

// Ties gtest to the storeroom world: each test gets one card and its shelf, with an empty box
// list. Tests put packages in the card's host-side record, send the shelf an operation, and then
// read the fixture maps or the log. Entries in the record have no effect until the shelf asks the
// device for its packages.
class StoreroomShelfTest : public ::testing::Test, public StoreroomWorld {
 protected:
  StoreroomShelfTest() {
    card = NewDevice(kCardClass, "card");
    shelf = ShelfFor(card, "shelf");
    // The corner (2000, 1000) is deliberately not the origin: with the add position of (300, 400)
    // below, a new box must land at (2300, 1400), so code that forgot to add the shelf's corner
    // would fail. Later sums with 2000 and 1000 come from here as well.
    views[shelf.Value()].bounds = {.left = 2000, .top = 1000, .right = 30000, .bottom = 9000};
    WriteWordField(shelf, _StoreroomShelf_addPosition_h_fixedOffset_, 300);
    WriteWordField(shelf, _StoreroomShelf_addPosition_v_fixedOffset_, 400);
    // The world's constructor leaves the prototype box unset, so it is made here, before any test
    // synchronises. The world's destructor sets the global back to nil.
    iPrototypePackageBox = NewView(kStorageBoxClass);
  }
  void Synchronize() { Send(shelf, operation_SynchronizeShelfWithPackages); }
  // Answers a reference to nothing that exists when the shelf has no box for the package, which is
  // why callers pass the result to Exists before using it.
  RAMReference BoxOf(RAMReference package) { return RAMReference(Send(shelf, operation_StorageBoxFor, package.Value())); }

  RAMReference card, shelf;
};

TEST_F(StoreroomShelfTest, SynchronisingTwiceMakesOneBoxPerPackage) {
  const RAMReference software = NewPackage(kSoftwareContents, "software");
  const RAMReference data = NewPackage(kDataContents, "data");
  const RAMReference hidden = NewPackage(kDataContents, "hidden");
  // The fixture device hands over hidden packages like the others, so leaving this one without a
  // box is the shelf's work and not the fixture's.
  packages[hidden.Value()].hidden = true;
  devices[card.Value()].packages = {software, data, hidden};
  Synchronize();
  // The second pass finds both packages already boxed. If it did not recognise the existing boxes,
  // the list would hold four and the size check below would stop the test.
  Synchronize();
  ASSERT_EQ(Boxes(shelf).size(), 2u);
  for (RAMReference package : {software, data}) {
    const RAMReference box = BoxOf(package);
    ASSERT_TRUE(Exists(box));
    EXPECT_EQ(views[box.Value()].superview, shelf);
    EXPECT_EQ(ReadReferenceField(box, storage_box_fields::kShelf), shelf);
    EXPECT_FALSE(StorageBox_Flag(box, kIsInvalid));
    // New boxes go to the shelf's top-left plus the add position.
    EXPECT_EQ(views[box.Value()].origin.h, 2300);
    EXPECT_EQ(views[box.Value()].origin.v, 1400);
  }
  EXPECT_FALSE(Exists(BoxOf(hidden)));
}

TEST_F(StoreroomShelfTest, APackageGoneFromTheCardLosesItsBoxAtTheNextSynchronisation) {
  const RAMReference kept = NewPackage(kDataContents, "kept"), gone = NewPackage(kDataContents, "gone");
  devices[card.Value()].packages = {kept, gone};
  Synchronize();
  // The reference is taken while the package is still on the card, because afterwards the shelf
  // can no longer be asked for this box.
  const RAMReference goneBox = BoxOf(gone);
  devices[card.Value()].packages = {kept};
  // Clearing here means that the AdjustSize entry looked for below can only come from the second
  // synchronisation, the one that drops the box.
  log.clear();
  Synchronize();
  EXPECT_FALSE(Exists(goneBox));
  EXPECT_EQ(Boxes(shelf).size(), 1u);
  EXPECT_TRUE(Exists(BoxOf(kept)));
  // The package itself is not destroyed with the stale box.
  EXPECT_EQ(packages[gone.Value()].destroyed, 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "AdjustSize shelf"), log.end());
}

TEST_F(StoreroomShelfTest, ABoxDraggedOffSurvivesSynchronisingAndFinalizeSaysWhereItWas) {
  struct Case {
    bool inTrash;
    std::string said;
  };
  // Each case builds its own device, shelf and package, since the shelf is destroyed at the end of
  // the turn. The fixture's own card and shelf stay out of it.
  for (const Case& c : {Case{false, "announce iStorageBoxOffShelf"}, Case{true, "announce iStorageBoxInTrash"}}) {
    const RAMReference device = NewDevice(kCardClass, "other");
    const RAMReference other = ShelfFor(device, "other shelf");
    const RAMReference package = NewPackage(kDataContents, "data");
    devices[device.Value()].packages = {package};
    Send(other, operation_SynchronizeShelfWithPackages);
    const RAMReference box(Send(other, operation_StorageBoxFor, package.Value()));
    // Attach moves only the view: the box leaves the shelf's subviews but stays in its box list
    // and its package stays on the device. That is the state a drag leaves, and the next
    // synchronisation must neither delete the box nor count it as stale.
    Attach(box, c.inTrash ? iTrashWindow : NewView(kViewClass));
    Send(other, operation_SynchronizeShelfWithPackages);
    EXPECT_TRUE(Exists(box));
    log.clear();
    Object_Destroy(other);
    EXPECT_FALSE(Exists(box));
    // The whole log is compared, so a second announcement, or any other recorded call made while
    // the shelf is destroyed, fails the test too.
    EXPECT_EQ(log, std::vector<std::string>{c.said});
    // The package stays on the card.
    EXPECT_EQ(packages[package.Value()].destroyed, 0);
  }
}

TEST_F(StoreroomShelfTest, RemovingABoxForAPackageTakesItOffTheList) {
  const RAMReference package = NewPackage(kDataContents, "data");
  devices[card.Value()].packages = {package};
  Synchronize();
  const RAMReference box = BoxOf(package);
  // The package is still in the device's record at this point, so the box goes because of the
  // request and not because a synchronisation found it stale. Another synchronisation is not sent,
  // as the package would still be there to be boxed.
  Send(shelf, operation_RemoveStorageBoxFor, package.Value());
  EXPECT_FALSE(Exists(box));
  EXPECT_TRUE(Boxes(shelf).empty());
}

TEST_F(StoreroomShelfTest, TheChoiceListHoldsTheDataAndBackupBoxesOnTheShelf) {
  const RAMReference data = NewPackage(kDataContents, "data"), backup = NewPackage(kBackupContents, "backup");
  const RAMReference software = NewPackage(kSoftwareContents, "software");
  devices[card.Value()].packages = {data, backup, software};
  const RAMReference list = Object_NewTransient(kObjectListClass, 0);
  // No synchronisation is sent in this test, so the request itself has to leave the shelf with its
  // boxes. The list must hold data and backup in the card's order; the software box is left out
  // here but counted among the three displayed boxes below.
  Send(shelf, operation_MakeChoiceList, list.Value());
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{BoxOf(data).Value(), BoxOf(backup).Value()}));
  const RAMReference displayed = Object_NewTransient(kObjectListClass, 0);
  Send(shelf, operation_DisplayedStorageBoxes, displayed.Value());
  EXPECT_EQ(Send(displayed, operation_Count), 3u);
}

TEST_F(StoreroomShelfTest, ShowingTheShelfRefreshesItsFreeStorageAndBoxes) {
  const RAMReference package = NewPackage(kDataContents, "data");
  devices[card.Value()].packages = {package};
  devices[card.Value()].freeKBytes = 300;
  // These values replace the add position of (300, 400) from the constructor once the shelf is
  // shown: the box is expected at 2000 + 64 = 2064 across, not at 2300.
  WriteWordField(shelf, _StoreroomShelf_placardPosition_h_fixedOffset_, 64);
  WriteWordField(shelf, _StoreroomShelf_placardPosition_v_fixedOffset_, 32);
  log.clear();
  Send(shelf, operation_AboutToShow);
  EXPECT_EQ(ReadWordField(shelf, _StoreroomShelf_availableMemory_fixedOffset_), 300u);
  EXPECT_EQ(log.front(), "DirtyBox shelf");
  EXPECT_TRUE(Exists(BoxOf(package)));
  // New boxes go below the placard's top-left until the user puts one.
  EXPECT_EQ(views[BoxOf(package).Value()].origin.h, 2000 + 64);
  // Unchanged, the placard is not dirtied again; the shelf idles again soon.
  log.clear();
  // The shelf must give its own interval: the fixture base would answer 60000. With free storage
  // still at 300, as stored by AboutToShow, nothing may reach the log.
  EXPECT_EQ(Send(shelf, operation_Idle), 5000u);
  EXPECT_TRUE(log.empty());
  // A change of a single kilobyte is enough: 299 differs from the stored 300, so the next idle
  // call dirties the placard once.
  devices[card.Value()].freeKBytes = 299;
  Send(shelf, operation_Idle);
  EXPECT_EQ(log, std::vector<std::string>{"DirtyBox shelf"});

  // Where the user put a box, the next one goes.
  const RAMReference put = NewView(kStorageBoxClass);
  // The add position is kept relative to the shelf's corner: 2500 - 2000 = 500 across and 1700 -
  // 1000 = 700 down. Bounds are set by hand because the fixture views do not derive them from the
  // origin.
  views[put.Value()].bounds = {.left = 2500, .top = 1700, .right = 3000, .bottom = 2000};
  Send(shelf, operation_ChangedContents, put.Value(), 1u);
  EXPECT_EQ(ReadWordField(shelf, _StoreroomShelf_addPosition_h_fixedOffset_), 500u);
  EXPECT_EQ(ReadWordField(shelf, _StoreroomShelf_addPosition_v_fixedOffset_), 700u);

  // A shelf whose card is gone destroys itself when shown.
  Object_Destroy(card);
  Send(shelf, operation_AboutToShow);
  EXPECT_FALSE(Exists(shelf));
}

TEST_F(StoreroomShelfTest, OnlyStorageBoxesMayBeDroppedOnTheShelf) {
  // The answers are codes and not booleans: 1 for a storage box and 2 for a plain view. Both are
  // non-zero, so passing them through Yes would hide the difference.
  EXPECT_EQ(Send(shelf, operation_CanAccept, NewView(kStorageBoxClass).Value(), 0u), 1u);
  EXPECT_EQ(Send(shelf, operation_CanAccept, NewView(kViewClass).Value(), 0u), 2u);
  EXPECT_FALSE(Yes(Send(shelf, operation_CanStretch)));
}

// States 1 and 2 show "low" and "empty" (lines 2 and 3) and grow the
// placard of the card that takes new items; 0 "none" and 3 "okay" show
// nothing.
TEST_F(StoreroomShelfTest, TheBatteryLineGrowsThePlacardOfTheCardThatTakesNewItems) {
  EXPECT_EQ(BatteryLine(0), 0u);
  EXPECT_EQ(BatteryLine(1), 2u);
  EXPECT_EQ(BatteryLine(2), 3u);
  EXPECT_EQ(BatteryLine(3), 0u);

  WriteWordField(shelf, _StoreroomShelf_placardPosition_h_fixedOffset_, 1024);
  WriteWordField(shelf, _StoreroomShelf_placardPosition_v_fixedOffset_, 512);
  WriteWordField(shelf, _StoreroomShelf_placardSize_h_fixedOffset_, 20480);
  // The placard's bottom without a battery line is 1000 + 512 + 10240 = 11752, already below the
  // shelf's bottom of 9000. The expected values thus also show that the placard is not clipped to
  // the shelf.
  WriteWordField(shelf, _StoreroomShelf_placardSize_v_fixedOffset_, 10240);
  const RAMReference slot = Object_NewTransient(kSlotClass, 0);
  devices[card.Value()].slot = slot;
  // The font must exist before the placard is measured with a battery line, since its height is
  // part of the sum. It is set back to nil at the end of the test because the world's destructor
  // does not cover this global.
  iSign10 = Object_NewTransient(kFontClass, 0);  // 2560 units high
  iNewItemsGoHere = NewView(kViewClass);
  // The marker view's device record is what its ObjectContainer operation answers. Pointing it at
  // the card makes this the card that takes new items; the loop switches it to nil for the last
  // case.
  views[iNewItemsGoHere.Value()].device = card;
  const int32_t sign10Height = 2560;
  struct Case {
    uint32_t state;
    bool newItemsHere;
    int32_t bottom;
  };
  // With a line the bottom moves from 11752 to 11752 + 512 + 2560 = 14824. The last case has a low
  // battery but no marker on the card, so it must stay at 11752.
  const Case cases[] = {{0, true, 1000 + 512 + 10240},
                        {1, true, 1000 + 512 + 10240 + 512 + sign10Height},
                        {2, true, 1000 + 512 + 10240 + 512 + sign10Height},
                        {3, true, 1000 + 512 + 10240},
                        {1, false, 1000 + 512 + 10240}};
  for (const Case& c : cases) {
    batteries[slot.Value()] = c.state;
    views[iNewItemsGoHere.Value()].device = c.newItemsHere ? card : nilObject;
    const Box placard = StoreroomShelf_PlacardBox(shelf);
    EXPECT_EQ(placard.top, 1000 + 512);
    EXPECT_EQ(placard.left, 2000 + 1024);
    EXPECT_EQ(placard.right, 2000 + 1024 + 20480);
    EXPECT_EQ(placard.bottom, c.bottom) << c.state << c.newItemsHere;
  }
  iSign10 = nilObject;
}

TEST_F(StoreroomShelfTest, ThePlacardBoxGrowsBy512AndTheFontHeight) {
  // Checks the arithmetic alone, without objects or a battery. The box's corner is the shelf's
  // corner plus the position, (210, 120); the bottom is 120 + 400 + 512 + 2560 = 3592, and the
  // width takes no extra.
  const Box placard = PlacardBoxOf({.left = 200, .top = 100}, {.h = 10, .v = 20}, {.h = 300, .v = 400}, 2560);
  EXPECT_EQ(placard.top, 120);
  EXPECT_EQ(placard.left, 210);
  EXPECT_EQ(placard.bottom, 120 + 400 + 512 + 2560);
  EXPECT_EQ(placard.right, 510);
}

TEST_F(StoreroomShelfTest, APackageIsRecommendedForPurgingFromItsEighthDayUnchanged) {
  // Ages are days before day 10000: age 7 is day 9993 and not yet recommended, age 8 is day 9992
  // and is. Age -1 is a date in the future, which must not count as old.
  const std::pair<int32_t, bool> cases[] = {{7, false}, {8, true}, {30, true}, {0, false}, {-1, false}};
  for (auto [age, recommended] : cases) EXPECT_EQ(RecommendedForPurging(10000, 10000 - age), recommended) << age;
  // The two days lie further apart than a 32-bit integer can hold, with the change date far in the
  // future, so the answer has to stay false at the ends of the range.
  EXPECT_FALSE(RecommendedForPurging(INT32_MIN, INT32_MAX));
}

TEST_F(StoreroomShelfTest, TouchingThePlacardOfBuiltInMemory) {
  // Making the device the iInternalMemory global is what sets this shelf apart from the card's
  // shelf in the second half of the test.
  iInternalMemory = NewDevice(kDeviceClass, "internal");
  const RAMReference main = ShelfFor(iInternalMemory, "main");
  views[main.Value()].bounds = {.left = 0, .top = 0, .right = 8000, .bottom = 8000};
  WriteWordField(main, _StoreroomShelf_placardSize_h_fixedOffset_, 4000);
  WriteWordField(main, _StoreroomShelf_placardSize_v_fixedOffset_, 4000);
  // The touch starts at its fixture view's origin.
  const RAMReference touch = Object_NewTransient(kTouchClass, 0);
  views[touch.Value()].origin = {100, 100};

  devices[iInternalMemory.Value()].containsNew = true;
  log.clear();
  EXPECT_EQ(Send(main, operation_Touch, touch.Value()), main.Value());
  EXPECT_TRUE(log.empty());  // a honk, and nothing changes

  devices[iInternalMemory.Value()].containsNew = false;
  Send(main, operation_Touch, touch.Value());
  EXPECT_EQ(log, std::vector<std::string>{"SetContainsNewObjects internal"});
  EXPECT_TRUE(devices[iInternalMemory.Value()].containsNew);

  // A card's placard opens the card's options.
  WriteWordField(shelf, _StoreroomShelf_placardSize_h_fixedOffset_, 4000);
  WriteWordField(shelf, _StoreroomShelf_placardSize_v_fixedOffset_, 4000);
  // The shelf's corner is (2000, 1000), so this point lies 100 units inside the 4000 by 4000
  // placard. The later point (20000, 8000) is inside the shelf but well past the placard.
  views[touch.Value()].origin = {.h = 2100, .v = 1100};
  log.clear();
  Send(shelf, operation_Touch, touch.Value());
  EXPECT_EQ(log, std::vector<std::string>{"ShowOptions card"});

  // Outside the placard the shelf's own touch runs.
  views[touch.Value()].origin = {.h = 20000, .v = 8000};
  log.clear();
  Send(shelf, operation_Touch, touch.Value());
  EXPECT_EQ(log, std::vector<std::string>{"inherited Touch shelf"});
}

}  // namespace

namespace {

// The purge suggestions the shelf offers: every package of the system (a
// fixture EachPackage over a host list), through the package proxies'
// class operation, to a fixture handler that notes what it was given.
inline std::vector<RAMReference> allPackages;
// The handler's routines are lambdas without captures, so what they note must live outside the
// test object. It would outlast a test, hence the clearing in the fixture's constructor and before
// each search.
inline std::vector<std::pair<uint32_t, std::string>> offered;  // proxy class, package

const FixtureMethod kHandlerMethods[] = {
    {operation_ForOutOfMemory.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_AddSuggestion.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Class and package name are read during the call and stored as host values, so the later
       // comparison does not depend on the proxy still existing.
       const RAMReference proxy = Ref(a.words[0]);
       offered.push_back({Object_ClassNumberOfObject(proxy).Value(), NameOf(PurgeablePackageProxy_Package(proxy).Value())});
       return 0;
     }},
};

// Adds a handler and a package enumerator to the shelf fixture's card and shelf. Tests make
// packages with Aged, run Search, and compare what was offered, in order.
class StoreroomSuggestionsTest : public StoreroomShelfTest {
 protected:
  StoreroomSuggestionsTest() {
    allPackages.clear();
    offered.clear();
    // The handler's two methods take the first two code words of this block, 42294 and 42295. The
    // enumerator below takes the third, 42296, so a further handler method would collide with it.
    DefineFixtureClass(kHandlerClassNumber, {1}, kHandlerMethods, kSuggestionsTestCode, 1);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kSuggestionsTestCode + 2), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The caller passes a host function pointer and its own data pointer as the two argument
      // words. The data is handed back untouched with each package.
      auto function = HostPointer<uint32_t (*)(RAMReference, void*)>(a.words[0]);
      for (RAMReference package : allPackages) function(package, HostPointer<void*>(a.words[1]));
      return 0;
    });
    world.classes.DefineClass(ClassNumber(PackageCluster_),
                              {.precedence = {1},
                               .classOperations = {NativeEntry(operation_EachPackage.Value(), SystemCode(kSuggestionsTestCode + 2))}});
    handler = Object_NewTransient(kHandlerClassNumber, 0);
  }
  // A package last changed `age` days ago.
  RAMReference Aged(const std::string& name, int32_t age) {
    const RAMReference package = NewPackage(kDataContents, name);
    // The date goes into the package's contents object, not the package. Counting back from
    // today's stamp keeps the age right whatever day the test runs.
    WriteWordField(packages[package.Value()].contents, _HasDate_dateModified_fixedOffset_,
                   uint32_t(ReadUniversalStamp().date - age));
    allPackages.push_back(package);
    return package;
  }
  void Search(bool recommendedOnly) {
    offered.clear();
    // Calling through the shelf covers the whole path: the shelf, the class operation that
    // enumerates packages, and the handler. The last word selects recommended packages only.
    Send(shelf, operation_SearchForSuggestions, handler.Value(), card.Value(), recommendedOnly ? 1u : 0u);
  }
  static constexpr ClassNumber kHandlerClassNumber = OutOfMemoryWindow_;  // a handler of suggestions
  RAMReference handler;
};

TEST_F(StoreroomSuggestionsTest, ARecommendedSearchOffersPackagesUnchangedForEightDays) {
  Aged("week", 7);
  Aged("eight days", 8);
  packages[Aged("rom", 30).Value()].rom = true;
  packages[Aged("pristine", 30).Value()].pristine = true;
  const RAMReference system = Aged("system", 30);
  // Active and not to be deactivated together make this package unfit for purging, although at 30
  // days it is old enough. Like the ROM package, it must be missing from both searches.
  packages[system.Value()].active = packages[system.Value()].dontDeactivate = true;
  const uint32_t whole = kPurgeablePackageProxyClass.Value(), changes = kPurgeablePackageChangesProxyClass.Value();

  Search(true);
  // The seven-day package is too young here and appears only in the full search. The pristine
  // package is offered twice, once whole and once for its changes, in the order in which the
  // packages were made.
  EXPECT_EQ(offered, (std::vector<std::pair<uint32_t, std::string>>{
                         {whole, "eight days"}, {whole, "pristine"}, {changes, "pristine"}}));
  Search(false);
  EXPECT_EQ(offered, (std::vector<std::pair<uint32_t, std::string>>{
                         {whole, "week"}, {whole, "eight days"}, {whole, "pristine"}, {changes, "pristine"}}));
}

TEST_F(StoreroomSuggestionsTest, TheStatusLineSaysWhichPackagesAreSearched) {
  iCheckingOldPackages = Text(u"packages that haven\u2019t changed in a week");
  iCheckingPackages = Text(u"packages");
  const RAMReference recommended(Send(shelf, operation_SuggestionSearchStatus, 1u));
  EXPECT_NE(recommended, iCheckingOldPackages);  // the caller's own copy
  EXPECT_EQ(TextCharacters(recommended), u"packages that haven\u2019t changed in a week");
  EXPECT_EQ(TextCharacters(RAMReference(Send(shelf, operation_SuggestionSearchStatus, 0u))), u"packages");
  // The world's destructor does not reset these two globals, so the test does it before its
  // objects go away.
  iCheckingOldPackages = iCheckingPackages = nilObject;
}

}  // namespace
