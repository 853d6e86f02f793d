// The list view over a list of plain elements: rows and cells for one
// element a row or a cell, the selection as an element (found by identity,
// scrolled into view, the first when nothing and alwaysOneSelected, each
// setting confirmed with confirmOnSelect), and the list's notices: emptied,
// it scrolls back; going away, it is dropped.
#include "ViewSystem/ListViews/ListView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Destroying.h"

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/BrowsingListViewScene.h"
#include "ViewSystem/ListViews/CheckboxListView.h"
#include "ViewSystem/ListViews/FixedHeightListView.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/OutlineListView.h"
#include "ViewSystem/ListViews/SynchedListView.h"
#include "ViewSystem/ListViews/TargetedListView.h"
#include "ViewSystem/ListViews/ViewableListView.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

#include "SystemNumbers.h"

// BuiltInHeader.h reads this macro to learn which generated header to bring in. The name is
// defined again for the next header with no #undef here, so the included header has to release it.
// Keep each define directly above its own include.
#define TAVEL_GENERATED_HEADER "ListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FixedHeightListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TargetedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SynchedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OutlineListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ViewableListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CheckboxListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BrowsingListViewScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace grid_view_flags;

// A list with indexing over the test's elements; the elements; a list view
// that counts its confirmations; and a text style whose lines are 10
// pixels high.
constexpr ClassNumber kListClass{1980}, kElementClass{1981}, kConfirmingClass{1982}, kStyleClass{1983};
constexpr ClassNumber kHasIndexingClass{81}, kHasGoToClass{647}, kAcceptsTypingClass{345};
// A code word joins two tables: RegisterSystemRoutine ties it to a lambda, and a class's operation
// list or an intrinsic entry names it. A new stub needs both halves and a number that no other
// stub here uses, or one registration would stand in for the other.
constexpr CodeWord kCount = SystemCode(19730), kAt = SystemCode(19731), kConfirm = SystemCode(19732),
                   kHeight = SystemCode(19733);

// The stubs are lambdas without captures, so what they read and record has to live in globals. The
// kListClass stubs ignore which object is asked: two lists of that class would show the same
// elements.
std::vector<RAMReference> gElements;
uint32_t gConfirms = 0;
// Whether the view's confirmation destroys it (as a closing pop-up does).
bool gConfirmDestroys = false;

// The cells' values by (index, key); the elements that were sent GoTo; the
// honks; the texts painted; the taps simulated; the pen's one point.
constexpr ClassNumber kTextClass{1992}, kHasTextClass{249};
constexpr ClassNumber kScriptedTouchClass{1984};
constexpr CodeWord kAttributeAt = SystemCode(21050), kGoTo = SystemCode(21051), kHonk = SystemCode(21052),
                   kPaintEllipsed = SystemCode(21053), kTextLength = SystemCode(21054), kAlignment = SystemCode(21055),
                   kTapHere = SystemCode(21056), kDone = SystemCode(21057), kPoint = SystemCode(21058);
// The first half of the key is the element's index in the list, not the cell's row. The two agree
// when a row is one element, and differ in the view whose CellToIndex is shifted.
std::map<std::pair<uint32_t, uint32_t>, RAMReference> gCells;
std::vector<RAMReference> gWentTo;
uint32_t gHonks = 0;
// One call of the text-painting stub. The box is held by value, because the pointer the stub is
// given is the caller's and need not outlive the call.
struct Painted {
  RAMReference text;
  Box box;
  int16_t alignment;
  RAMReference style;
};
std::vector<Painted> gPainted;
std::vector<Dot> gTaps;
Dot gPen{};
RAMReference gShortText;  // a text whose length is 0

// A target of the targeted and synched views: its choice (attribute 0x905,
// set through 0x906, every setting recorded) and its list (0x907).
constexpr ClassNumber kTargetClass{1985};
// A list view whose cell hooks are its own: its cell (c, r) is the list's
// element r + 1, and column 2 shows the view's own value.
constexpr ClassNumber kCellHooksListViewClass{1979};
constexpr CodeWord kShiftedIndex = SystemCode(21092), kOwnValue = SystemCode(21093);
// The fixture's constructor does not reset this one. The test that uses it sets it before drawing
// and puts it back to nil at its end.
RAMReference gOwnValue;
constexpr OperationNumber kChoiceAttribute{0x905}, kListAttribute{0x907};
constexpr CodeWord kChoice = SystemCode(21059), kSetChoice = SystemCode(21060), kTargetList = SystemCode(21061);
// Setting the choice does not change gChoice: the setter only appends to gChoicesWritten. A test
// can therefore tell what the view wrote from what the target said at the start.
RAMReference gChoice, gTargetList;
std::vector<RAMReference> gChoicesWritten;

// An outline's headings (a list of them), each heading's sub-items, which
// its collecting operation 0x908 adds to the list it is given, and the
// alphabetical list they are gathered in, which keeps them in the order of
// their names.
constexpr ClassNumber kHeadingClass{1986}, kHeadingsClass{1987}, kAlphabeticalClass{293};
constexpr OperationNumber kCollect{0x908};
constexpr CodeWord kCollectCode = SystemCode(21062), kHeadingsCount = SystemCode(21063),
                   kHeadingsAt = SystemCode(21064), kAlphaAdd = SystemCode(21065), kAlphaCount = SystemCode(21066),
                   kAlphaAt = SystemCode(21067), kAlphaSetCount = SystemCode(21068), kAddLast = SystemCode(21069),
                   kAddAt = SystemCode(21070), kSetCount = SystemCode(21071);
std::vector<RAMReference> gHeadings, gAlpha;
// Keyed by the heading's reference value. Looking up a heading that has no entry creates an empty
// vector, so such a heading adds no sub-items.
std::map<uint32_t, std::vector<RAMReference>> gSubItems;
std::map<uint32_t, std::string> gNames;

// Lists of their own (each its own vector), elements that may refuse to be
// destroyed and own others, and an announcement that counts its showings:
// for the checkbox list and the browsing scene.
constexpr ClassNumber kVectorListClass{1988}, kVictimClass{1989}, kAnnouncementClass{1990}, kSceneClass{277};
constexpr CodeWord kVCount = SystemCode(21072), kVAt = SystemCode(21073), kVAddTo = SystemCode(21074),
                   kVRemoveAt = SystemCode(21075), kVSetCount = SystemCode(21076), kVRemove = SystemCode(21077),
                   kCanDeleteDeep = SystemCode(21078), kEliminate = SystemCode(21079), kAnnounce = SystemCode(21090),
                   kOwned = SystemCode(21091);
// Keyed by the list object's reference value, so that lists of kVectorListClass stay apart, unlike
// those of kListClass. A list not seen before starts out empty on its first lookup.
std::map<uint32_t, std::vector<RAMReference>> gLists;
std::map<uint32_t, std::vector<RAMReference>> gOwned;
// gEliminated keeps the order of the Eliminate calls and holds just the elements that were sent
// one. An element destroyed along with its owner does not appear in it.
std::vector<RAMReference> gRefusing, gEliminated;
uint32_t gAnnounced = 0;

// The fixture builds a small class world in a fixed order: native routines are registered, classes
// defined and given their sizes, and only then are objects made, since an object needs the class
// and size that were set up for it. Tests then make a view with NewListView, send it operations,
// and look at the globals the stubs filled.
class ListViewTest : public ViewWorld, public ::testing::Test {
 protected:
  ListViewTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gElements.size());
    });
    // Indexes count from 1. Index 0 and an index past the end give nil instead of failing, which
    // the tests of empty cells depend on: with 7 elements, index 7 gives the last and index 8
    // gives 0.
    R::RegisterSystemRoutine(kAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const uint32_t i = uint32_t(a.words[0]);
      return i >= 1 && i <= gElements.size() ? gElements[i - 1].Value() : 0u;
    });
    // The count goes up before the view is destroyed, so a confirmation that ends the view is
    // still counted. The destruction happens inside the call, while the view code that sent
    // Confirm is still running.
    R::RegisterSystemRoutine(kConfirm, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gConfirms;
      if (gConfirmDestroys) Object_Destroy(RAMReference(uint32_t(s)));
      return 0;
    });
    // Coordinates are in 256ths of a pixel: 10 pixels are 2560 units.
    R::RegisterSystemRoutine(kHeight, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 2560; });
    // The arguments are the element's index and the column's key. A pair without an entry gives
    // nil, which the drawing tests use as a cell with nothing in it.
    R::RegisterSystemRoutine(kAttributeAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const auto found = gCells.find({uint32_t(a.words[0]), uint32_t(a.words[1])});
      return found == gCells.end() ? 0u : found->second.Value();
    });
    R::RegisterSystemRoutine(kGoTo, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gWentTo.push_back(RAMReference(uint32_t(s)));
      return 0;
    });
    R::RegisterSystemRoutine(kHonk, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gHonks;
      return 0;
    });
    // The arguments are a pointer to the box, the style and the alignment, in that order, and the
    // text is the receiver. The alignment is cut to 16 bits to get back the signed value it had
    // before it was widened to an argument word.
    R::RegisterSystemRoutine(kPaintEllipsed, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gPainted.push_back({RAMReference(uint32_t(s)), *reinterpret_cast<const Box*>(uintptr_t(a.words[0])),
                          int16_t(uint32_t(a.words[2])), RAMReference(uint32_t(a.words[1]))});
      return 0;
    });
    // Only zero or not matters to the tests: a text of length 0 must count as an empty cell when a
    // neighbour's text runs on over it.
    R::RegisterSystemRoutine(kTextLength, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(s) == gShortText.Value() ? 0u : 5u;
    });
    // The value passes through int32_t so that a negative alignment would keep its sign when
    // widened. Where a column's flags choose no alignment, this is the answer expected in the
    // painted record.
    R::RegisterSystemRoutine(kAlignment, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(int32_t(kRightAlignment));
    });
    // The tap is recorded and goes no further. TapObject can thus be tested for where it taps
    // without a row being acted on.
    R::RegisterSystemRoutine(kTapHere, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gTaps.push_back(*reinterpret_cast<const Dot*>(uintptr_t(a.words[0])));
      return 0;
    });
    // The touch says it is over whenever it is asked, so a view that follows the pen until it
    // lifts stops at once instead of waiting for input that does not come.
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // The point is handed back through a pointer in the first argument. The same stub answers both
    // the start point and the latest point, so the pen does not move during a touch.
    R::RegisterSystemRoutine(kPoint, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = gPen;
      return 0;
    });
    // The second argument is the row and the column is ignored. Row 1 gives index 2 and row 2
    // gives index 3. Row 0 stays 0, so that no row does not turn into the first element.
    R::RegisterSystemRoutine(kShiftedIndex, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return uint32_t(a.words[1]) == 0 ? 0u : uint32_t(a.words[1]) + 1;
    });
    R::RegisterSystemRoutine(kOwnValue, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      if (uint32_t(a.words[0]) == 2) return gOwnValue.Value();
      // The other columns go to the inherited method, starting above this class and with the same
      // arguments. An ordinary ObjectMethod call would find this stub again and recurse without
      // end.
      return InheritedObjectMethod(kCellHooksListViewClass, uint32_t(s), operation_CellValue, a);
    });
    R::RegisterSystemRoutine(kChoice, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gChoice.Value();
    });
    R::RegisterSystemRoutine(kSetChoice, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gChoicesWritten.push_back(RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kTargetList, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gTargetList.Value();
    });
    R::RegisterSystemRoutine(kCollectCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The receiver is the heading and the first argument the list to fill. Items go in through
      // AddTo in the order stored, so it is the receiving list that decides their final order.
      for (RAMReference item : gSubItems[uint32_t(s)])
        ObjectMethod(a.words[0], operation_AddTo, Arguments(item.Value()));
      return 0;
    });
    R::RegisterSystemRoutine(kHeadingsCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gHeadings.size());
    });
    R::RegisterSystemRoutine(kHeadingsAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const uint32_t i = uint32_t(a.words[0]);
      return i >= 1 && i <= gHeadings.size() ? gHeadings[i - 1].Value() : 0u;
    });
    R::RegisterSystemRoutine(kAlphaAdd, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const RAMReference item(uint32_t(a.words[0]));
      // Goes past the names smaller than the new one and inserts there. Adding "pear" and then
      // "apple" gives apple, pear. An equal name stops the search, so the newer of two equal names
      // comes first.
      auto at = gAlpha.begin();
      while (at != gAlpha.end() && gNames[at->Value()] < gNames[item.Value()]) ++at;
      gAlpha.insert(at, item);
      return 0;
    });
    R::RegisterSystemRoutine(kAlphaCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gAlpha.size());
    });
    R::RegisterSystemRoutine(kAlphaAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return gAlpha[uint32_t(a.words[0]) - 1].Value();
    });
    R::RegisterSystemRoutine(kAlphaSetCount, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gAlpha.resize(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kAddLast, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gElements.push_back(RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    // The arguments are a position counted from 1 and the element. Position 1 puts it in front of
    // all the others, and the count plus 1 puts it at the end.
    R::RegisterSystemRoutine(kAddAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gElements.insert(gElements.begin() + (uint32_t(a.words[0]) - 1), RAMReference(uint32_t(a.words[1])));
      return 0;
    });
    R::RegisterSystemRoutine(kSetCount, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gElements.resize(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kVCount, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gLists[uint32_t(s)].size());
    });
    // Unlike the stub for kListClass, this one reads with at(), so an index of 0 or past the end
    // throws and does not quietly give nil.
    R::RegisterSystemRoutine(kVAt, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return gLists[uint32_t(s)].at(uint32_t(a.words[0]) - 1).Value();
    });
    R::RegisterSystemRoutine(kVAddTo, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gLists[uint32_t(s)].push_back(RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kVRemoveAt, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      auto& v = gLists[uint32_t(s)];
      v.erase(v.begin() + (uint32_t(a.words[0]) - 1));
      return 0;
    });
    R::RegisterSystemRoutine(kVSetCount, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gLists[uint32_t(s)].resize(uint32_t(a.words[0]));
      return 0;
    });
    // Takes out all entries equal to the argument and closes the gaps. An element the list does
    // not hold leaves it unchanged.
    R::RegisterSystemRoutine(kVRemove, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      auto& v = gLists[uint32_t(s)];
      v.erase(std::remove(v.begin(), v.end(), RAMReference(uint32_t(a.words[0]))), v.end());
      return 0;
    });
    R::RegisterSystemRoutine(kCanDeleteDeep, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return std::find(gRefusing.begin(), gRefusing.end(), RAMReference(uint32_t(s))) == gRefusing.end();
    });
    // Destroying an element destroys what it owns.
    R::RegisterSystemRoutine(kEliminate, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const RAMReference self{uint32_t(s)};
      // Recorded first, because the element is gone by the end of the routine. What it owns is
      // destroyed directly and not sent Eliminate, so only the elements the scene itself chose end
      // up in this record.
      gEliminated.push_back(self);
      for (RAMReference owned : gOwned[self.Value()]) Object_Destroy(owned);
      Object_Destroy(self);
      return 0;
    });
    R::RegisterSystemRoutine(kAnnounce, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gAnnounced;
      return 0;
    });
    // Answers with a new list that holds the owner first and then what it owns directly. For
    // element 1 of the browsing scene that is elements 1 and 3. Things owned by the owned elements
    // are not followed.
    R::RegisterSystemRoutine(kOwned, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const RAMReference owner{uint32_t(s)};
      const RAMReference list = Object_NewNear(kVectorListClass, transientCluster, 0);
      gLists[list.Value()] = {owner};
      for (RAMReference owned : gOwned[owner.Value()]) gLists[list.Value()].push_back(owned);
      return list.Value();
    });
    // These three intrinsics now lead to the stubs, so what an object owns comes from gOwned, and
    // honks and painted texts are recorded where the tests can read them.
    IntrinsicList().SetEntry(intrinsic_OwnedNonSharedObjects.Value(), TransitionVector{kOwned, 0});
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonk, 0});
    IntrinsicList().SetEntry(intrinsic_PaintEllipsedTextInBox.Value(), TransitionVector{kPaintEllipsed, 0});
    EnterGridViewRoutines();
    EnterListViewRoutines();
    EnterFixedHeightListViewRoutines();
    EnterTargetedListViewRoutines();
    EnterSynchedListViewRoutines();
    EnterOutlineListViewRoutines();
    EnterViewableListViewRoutines();
    EnterCheckboxListViewRoutines();
    EnterBrowsingListViewSceneRoutines();
    EnterHasBuiltInScrollArrowsRoutines();
    // The precedence lists below name the nearest superclass first and end in class 1.
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value()),
                   grid = uint16_t(kGridViewClass.Value()), goTo = uint16_t(kHasGoToClass.Value()),
                   arrows = uint16_t(kHasBuiltInScrollArrowsClass.Value()),
                   typing = uint16_t(kAcceptsTypingClass.Value()), listView = uint16_t(kListViewClass.Value()),
                   indexing = uint16_t(kHasIndexingClass.Value());
    auto& classes = world.classes;
    DefineScrollingClasses();
    classes.DefineClass(kHasBuiltInScrollArrowsClass,
                        {.precedence = {1}, .operations = Sorted(Listed(HasBuiltInScrollArrowsOperations()))});
    // The indexing, going-to and typing mixins are the core's own.
    classes.DefineClass(kElementClass, {.precedence = {1}, .operations = {NativeEntry(operation_GoTo.Value(), kGoTo)}});
    classes.DefineClass(kHasTextClass, {.precedence = {1}});
    classes.DefineClass(kTextClass, {.precedence = {uint16_t(kHasTextClass.Value()), 1},
                                     .operations = {NativeEntry(operation_TextLength.Value(), kTextLength)}});
    classes.DefineClass(kScriptedTouchClass,
                        {.precedence = {1},
                         .operations = Sorted({{kDoneOperation.Value(), kNativeMethodKind, kDone},
                                               {kLatestPointOperation.Value(), kNativeMethodKind, kPoint},
                                               {kStartPointOperation.Value(), kNativeMethodKind, kPoint}})});
    // These classes get no fields: what their objects answer comes from the globals, looked up
    // where needed by the object's own reference.
    for (ClassNumber k : {kHasBuiltInScrollArrowsClass, kElementClass, kHasTextClass, kTextClass, kScriptedTouchClass})
      world.SetFixedWords(k, 0);
    // The byte offset just past the list view's own fields. The mixin area for the scroll offset
    // begins here, so a field added to the list view moves that area with it.
    constexpr uint32_t kFields = _ListView_fixedOffset_ + _ListView_leafSize_;
    const std::vector<MixinFieldsOffset> mixins = {{kBackgroundWithBorderClass, kViewWords * 4},
                                                   {kHasScrollingClass, kFields}};
    // The classes that the grid view and the list view both inherit, kept in one place so that the
    // two precedence lists cannot drift apart.
    const std::vector<uint32_t> gridChain = {scroller, micron, hasScrolling, box, hasBorder, background};
    std::vector<uint32_t> gridPrecedence = gridChain;
    gridPrecedence.insert(gridPrecedence.end(), {view, 1u});
    classes.DefineClass(kGridViewClass, {.precedence = gridPrecedence, .operations = Sorted(Listed(GridViewOperations())),
                                         .mixinOffsets = mixins});
    std::vector<uint32_t> listPrecedence = {arrows, goTo, typing, grid};
    listPrecedence.insert(listPrecedence.end(), gridChain.begin(), gridChain.end());
    listPrecedence.insert(listPrecedence.end(), {view, 1u});
    classes.DefineClass(kListViewClass, {.precedence = listPrecedence, .operations = Sorted(Listed(ListViewOperations())),
                                         .mixinOffsets = mixins});
    // The precedence of a direct subclass of the list view: the list view itself and then
    // everything the list view inherits. The cell-hooks class, the confirming class and all the
    // variants share it.
    std::vector<uint32_t> confirming = {listView};
    confirming.insert(confirming.end(), listPrecedence.begin(), listPrecedence.end());
    classes.DefineClass(kCellHooksListViewClass,
                        {.precedence = confirming,
                         .operations = Sorted({{operation_CellToIndex.Value(), kNativeMethodKind, kShiftedIndex},
                                               {operation_CellValue.Value(), kNativeMethodKind, kOwnValue}}),
                         .mixinOffsets = mixins});
    // A size in words: the field bytes divided by 4, plus two words for the scroll offset's mixin
    // area behind them. Without those two, the scroll offset would lie beyond the end of the
    // object.
    world.SetFixedWords(kCellHooksListViewClass, kFields / 4 + 2);
    classes.DefineClass(kConfirmingClass, {.precedence = confirming,
                                           .operations = Sorted({{operation_TapHere.Value(), kNativeMethodKind, kTapHere},
                                                                 {operation_Confirm.Value(), kNativeMethodKind, kConfirm}}),
                                           .mixinOffsets = mixins});
    // The variants, each over the list view with a few fields of its own.
    // The scroll offset's mixin area follows the variant's own fields.
    struct Variant {
      ClassNumber number;
      std::span<const SystemMethod> operations;
      // The byte offset just past the variant's last own field.
      uint32_t fieldsEnd;
    };
    const Variant variants[] = {
        {kFixedHeightListViewClass, FixedHeightListViewOperations(),
         _FixedHeightListView_fixedOffset_ + _FixedHeightListView_leafSize_},
        {kTargetedListViewClass, TargetedListViewOperations(),
         _TargetedListView_fixedOffset_ + _TargetedListView_leafSize_},
        {kSynchedListViewClass, SynchedListViewOperations(), _SynchedListView_fixedOffset_ + _SynchedListView_leafSize_},
        {kOutlineListViewClass, OutlineListViewOperations(), _OutlineListView_fixedOffset_ + _OutlineListView_leafSize_},
        {kViewableListViewClass, ViewableListViewOperations(),
         _ViewableListView_fixedOffset_ + _ViewableListView_leafSize_},
        {kCheckboxListViewClass, CheckboxListViewOperations(),
         _CheckboxListView_fixedOffset_ + _CheckboxListView_leafSize_}};
    for (const Variant& v : variants) {
      // The offsets are worked out for each variant, because the scroll offset must lie behind the
      // variant's own fields. With the plain list view's offset it would share memory with them,
      // and scrolling would overwrite them.
      const std::vector<MixinFieldsOffset> own = {{kBackgroundWithBorderClass, kViewWords * 4},
                                                  {kHasScrollingClass, v.fieldsEnd}};
      classes.DefineClass(v.number, {.precedence = confirming, .operations = Sorted(Listed(v.operations)),
                                     .mixinOffsets = own});
      world.SetFixedWords(v.number, v.fieldsEnd / 4 + 2);
    }
    // An attribute's setter has the number after its getter: 0x905 reads the choice and 0x906 sets
    // it. The list attribute 0x907 has a getter only.
    classes.DefineClass(kTargetClass,
                        {.precedence = {1},
                         .operations = Sorted({{kChoiceAttribute.Value(), kNativeMethodKind, kChoice},
                                               {kChoiceAttribute.Value() + 1, kNativeMethodKind, kSetChoice},
                                               {kListAttribute.Value(), kNativeMethodKind, kTargetList}})});
    world.SetFixedWords(kTargetClass, 0);
    classes.DefineClass(kHeadingClass, {.precedence = {1}, .operations = {NativeEntry(kCollect.Value(), kCollectCode)}});
    classes.DefineClass(kHeadingsClass,
                        {.precedence = {indexing, 1},
                         .operations = Sorted({{operation_Count.Value(), kNativeMethodKind, kHeadingsCount},
                                               {operation_At.Value(), kNativeMethodKind, kHeadingsAt}})});
    // No test here makes an object of this class itself. The outline test still depends on it,
    // because only its AddTo sorts by name.
    classes.DefineClass(kAlphabeticalClass,
                        {.precedence = {indexing, 1},
                         .operations = Sorted({{operation_Count.Value(), kNativeMethodKind, kAlphaCount},
                                               {operation_At.Value(), kNativeMethodKind, kAlphaAt},
                                               {operation_SetCount.Value(), kNativeMethodKind, kAlphaSetCount},
                                               {operation_AddTo.Value(), kNativeMethodKind, kAlphaAdd}})});
    for (ClassNumber k : {kHeadingClass, kHeadingsClass, kAlphabeticalClass}) world.SetFixedWords(k, 0);
    classes.DefineClass(kVectorListClass,
                        {.precedence = {indexing, 1},
                         .operations = Sorted({{operation_Count.Value(), kNativeMethodKind, kVCount},
                                               {operation_At.Value(), kNativeMethodKind, kVAt},
                                               {operation_AddTo.Value(), kNativeMethodKind, kVAddTo},
                                               {operation_RemoveAt.Value(), kNativeMethodKind, kVRemoveAt},
                                               {operation_SetCount.Value(), kNativeMethodKind, kVSetCount},
                                               {operation_Remove.Value(), kNativeMethodKind, kVRemove}})});
    classes.DefineClass(kVictimClass,
                        {.precedence = {1},
                         .operations = Sorted({{operation_CanDeleteDeep.Value(), kNativeMethodKind, kCanDeleteDeep},
                                               {operation_Eliminate.Value(), kNativeMethodKind, kEliminate}})});
    classes.DefineClass(kAnnouncementClass, {.precedence = {1}, .operations = {NativeEntry(operation_Announce.Value(), kAnnounce)}});
    classes.DefineClass(kSceneClass, {.precedence = {1}});
    classes.DefineClass(kBrowsingListViewSceneClass, {.precedence = {uint16_t(kSceneClass.Value()), 1},
                                                      .operations = Sorted(Listed(BrowsingListViewSceneOperations()))});
    for (ClassNumber k : {kVectorListClass, kVictimClass, kAnnouncementClass, kSceneClass}) world.SetFixedWords(k, 0);
    // The scene has no mixin area behind its fields, so the two extra words of the views are not
    // needed here.
    world.SetFixedWords(kBrowsingListViewSceneClass,
                        (_BrowsingListViewScene_fixedOffset_ + _BrowsingListViewScene_leafSize_) / 4);
    // The grid view is given the list view's size as well, since its mixin table also puts the
    // scroll offset at kFields.
    for (ClassNumber k : {kGridViewClass, kListViewClass, kConfirmingClass}) world.SetFixedWords(k, kFields / 4 + 2);
    // AddLast and AddTo share one routine: this list keeps no order of its own, so adding means
    // appending.
    classes.DefineClass(kListClass, {.precedence = {indexing, 1},
                                     .operations = Sorted({{operation_Count.Value(), kNativeMethodKind, kCount},
                                                           {operation_At.Value(), kNativeMethodKind, kAt},
                                                           {operation_ObjectAttributeAt.Value(), kNativeMethodKind,
                                                            kAttributeAt},
                                                           {operation_AddLast.Value(), kNativeMethodKind, kAddLast},
                                                           {operation_AddTo.Value(), kNativeMethodKind, kAddLast},
                                                           {operation_AddAt.Value(), kNativeMethodKind, kAddAt},
                                                           {operation_SetCount.Value(), kNativeMethodKind, kSetCount}})});
    world.SetFixedWords(kListClass, 0);
    classes.DefineClass(kStyleClass, {.precedence = {1},
                                      .operations = Sorted({{operation_Alignment.Value(), kNativeMethodKind, kAlignment},
                                                            {operation_Height.Value(), kNativeMethodKind, kHeight}})});
    world.SetFixedWords(kStyleClass, 0);
    UseScreenCanvases();
    CentreScreen();
    // This is the style a list view's cells have when no other is set, so row heights in the tests
    // come from its 10 pixels. It can be made only now that kStyleClass is defined and sized.
    iBook12 = Object_NewNear(kStyleClass, transientCluster, 0);
    // The fixture is made anew for each test but the globals last for the whole run, so what one
    // test recorded is cleared here. gElements and gOwnValue are not among them: a test that needs
    // those fills them itself.
    gConfirms = 0;
    gConfirmDestroys = false;
    gCells.clear();
    gWentTo.clear();
    gHonks = 0;
    gPainted.clear();
    gTaps.clear();
    gShortText = Object_NewNear(kTextClass, transientCluster, 0);
    gChoice = gTargetList = nilObject;
    gChoicesWritten.clear();
    gHeadings.clear();
    gAlpha.clear();
    gSubItems.clear();
    gNames.clear();
    gLists.clear();
    gOwned.clear();
    gRefusing.clear();
    gEliminated.clear();
    gAnnounced = 0;
    list = Object_NewNear(kListClass, transientCluster, 0);
    touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
  }
  // This body runs before ViewWorld is torn down. The indexicals and globals are set to nil here
  // so that they do not keep naming objects of a world that is gone when the next test begins.
  ~ListViewTest() override {
    iSelectItemsToDiscard = nilObject;
    iBook12 = nilObject;
    gShortText = gChoice = gTargetList = nilObject;
  }

  // Replaces the elements with new ones, so references taken before a second call no longer match
  // what the list holds. A step table that names elements has to be built after this call.
  static void Elements(uint32_t count) {
    gElements.clear();
    for (uint32_t i = 0; i < count; ++i) gElements.push_back(Object_NewNear(kElementClass, transientCluster, 0));
  }
  // A list view 100 pixels high over the list, on the screen.
  RAMReference NewListView(uint32_t flags, ClassNumber viewClass = kListViewClass) {
    // With rows of 10 pixels, ten fit in the 100 pixels, assuming the content takes the full
    // height. Over 30 elements the largest first row is therefore 30 - 10 + 1 = 21, a number
    // several tests rely on.
    const RAMReference view = NewView(screen, {0, 0}, {200 * 256, 100 * 256}, viewClass);
    // The flags go straight into the field before the list is set, so that they already hold when
    // SetList runs.
    WriteWordField(view, _GridView_flags_fixedOffset_, flags);
    Send(view, operation_SetList, list.Value());
    return view;
  }
  // Cuts the answer to 32 bits. Callers that expect a Boolean also mask it with 0xFF, so that just
  // its low byte counts.
  static uint32_t Ask(RAMReference view, OperationNumber operation, const ArgumentWords& a = Arguments()) {
    return uint32_t(ObjectMethod(view.Value(), operation, a));
  }

  // A tap at the middle of row r's first 20 pixels.
  RAMReference TapRow(RAMReference view, uint32_t row) {
    const Box content = ContentBox(view);
    // The pen has to be placed before Touch is sent, because the touch object reads gPen when
    // asked for its point. Row 3 gives 2 * 2560 + 1280 = 6400 units, 25 pixels below the top. This
    // holds for a view that is not scrolled and has rows of 10 pixels; a row past the last one
    // gives a point below the list.
    gPen = {content.left + 20 * 256, content.top + int32_t(row - 1) * 2560 + 1280};
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_Touch, Arguments(touch.Value()))));
  }
  static RAMReference NewText() { return Object_NewNear(kTextClass, transientCluster, 0); }
  // The log read whole: a message may run over several lines.
  static bool LogHas(const std::string& text) {
    // The lines are joined with line breaks between them, so a search text may itself contain a
    // break, as the message about the obsolete flags does.
    std::string log;
    for (const std::string& line : DebugLogLines()) log += line + "\n";
    return log.find(text) != std::string::npos;
  }

  RAMReference list;
  RAMReference touch;
};

TEST_F(ListViewTest, OneElementACellReadsRowByRowAndACellPastTheLastElementIsEmpty) {
  Elements(7);
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t rows;
    uint32_t index, column, row;  // an element and its cell
  };
  // With a cell for each element, 7 elements in 3 columns need 3 rows, and element 7 is at column
  // (7 - 1) % 3 + 1 = 1, row (7 - 1) / 3 + 1 = 3. Index 8 still converts to a cell: the conversion
  // is plain arithmetic and does not ask how many elements there are. With a row for each element
  // the column is 0, which stands for the whole row.
  const Case cases[] = {
      {"a cell each: element 7 of 3 columns", kUseListElementPerCell, 3, 7, 1, 3},
      {"a cell each: element 3 ends row 1", kUseListElementPerCell, 3, 3, 3, 1},
      {"a cell each: element 8 would be cell (2, 3)", kUseListElementPerCell, 3, 8, 2, 3},
      {"a row each", 0, 7, 7, 0, 7},
  };
  for (const Case& c : cases) {
    const RAMReference view = NewListView(c.flags);
    Ask(view, operation_SetColumnCount, Arguments(3u));
    EXPECT_EQ(Ask(view, operation_RowCount), c.rows) << c.what;
    // No case expects 9, so a result that IndexToCell failed to write would show up.
    uint32_t column = 9, row = 9;
    ObjectMethod(view.Value(), operation_IndexToCell, Arguments(c.index, HostWord(&column), HostWord(&row)));
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(Ask(view, operation_CellToIndex, Arguments(c.column, c.row)), c.index) << c.what;
    // Takes the view off the screen so that the next case's view does not lie on top of it.
    Viewable_Unlink(view);
  }
  // The cell after the last element holds nothing.
  const RAMReference view = NewListView(kUseListElementPerCell);
  Ask(view, operation_SetColumnCount, Arguments(3u));
  // Cell (2, 3) is index 8 of 7 elements. The cell can be selected, but the selection as an
  // element is nil, while cell (1, 3) gives the seventh.
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(2u, 3u));
  EXPECT_EQ(Ask(view, operation_Selected), 0u);
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(1u, 3u));
  EXPECT_EQ(Ask(view, operation_Selected), gElements[6].Value());
  // Rows are a line of the cell style high.
  EXPECT_EQ(int32_t(Ask(view, operation_RowHeight, Arguments(1u))), 2560);
}

TEST_F(ListViewTest, SettingTheSelectionFindsTheElementScrollsToItAndConfirms) {
  Elements(30);
  const RAMReference other = Object_NewNear(kElementClass, transientCluster, 0);
  struct Step {
    const char* what;
    uint32_t flags;
    RAMReference element;
    uint32_t selectedRow;
    uint32_t firstRow;
  };
  // Ten rows show and 21 is the largest first row. Row 5 is visible from the start, so nothing
  // scrolls. Row 20 can become the first row itself. Row 30 cannot, and the view stops at 21 with
  // row 30 at the bottom.
  const Step steps[] = {
      {"an element on the first page", 0, gElements[4], 5, 1},
      {"an element further down is scrolled to", 0, gElements[19], 20, 20},
      {"one past the largest first row brings the last page", 0, gElements[29], 30, 21},
      {"an element not in the list clears the selection", 0, other, 0, 21},
      {"nothing, with alwaysOneSelected: the first element", kAlwaysOneSelected, nilObject, 1, 1},
      {"nothing without it: no selection", 0, nilObject, 0, 1},
  };
  for (const Step& s : steps) {
    const RAMReference view = NewListView(s.flags | kConfirmOnSelect, kConfirmingClass);
    // The cases that expect row 21 also start there. For the element that is not in the list, this
    // shows that a failed search clears the selection but leaves the scroll position alone.
    if (s.firstRow == 21) GridView_SetFirstRow(view, 21);
    // Set to 0 after the view is made and scrolled, so the count covers just the one SetSelected
    // below. One confirmation is expected even when the selection ends up empty.
    gConfirms = 0;
    Ask(view, operation_SetSelected, Arguments(s.element.Value()));
    EXPECT_EQ(Ask(view, operation_SelectedRow), s.selectedRow) << s.what;
    EXPECT_EQ(Ask(view, operation_FirstRow), s.firstRow) << s.what;
    EXPECT_EQ(gConfirms, 1u) << s.what;
    // Row 0 means no selection and has no element to compare with.
    if (s.selectedRow != 0) {
      EXPECT_EQ(Ask(view, operation_Selected), gElements[s.selectedRow - 1].Value()) << s.what;
    }
    Viewable_Unlink(view);
  }
}

TEST_F(ListViewTest, TheListsNoticesScrollBackWhenItEmptiesAndDropItWhenItGoes) {
  Elements(30);
  const RAMReference view = NewListView(0);
  GridView_SetFirstRow(view, 15);
  // Column 0 selects the whole of row 16.
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(0u, 16u));
  // A notice about another object changes nothing.
  const RAMReference other = Object_NewNear(kElementClass, transientCluster, 0);
  // The second argument of Notice is 0 for a change and 1 when the object is going away. The
  // sender is compared with the view's list, so a notice from another object must not move
  // anything.
  ObjectMethod(view.Value(), operation_Notice, Arguments(other.Value(), 0u));
  EXPECT_EQ(Ask(view, operation_FirstRow), 15u);
  // The list lost its last ten: row 15 still has rows after it.
  gElements.resize(20);
  // With 20 elements a full last page would begin at row 11, yet the view stays at 15: a shorter
  // list is no reason to scroll while the first row still exists.
  ObjectMethod(view.Value(), operation_Notice, Arguments(list.Value(), 0u));
  EXPECT_EQ(Ask(view, operation_FirstRow), 15u);
  // Emptied: back to the beginning.
  gElements.clear();
  ObjectMethod(view.Value(), operation_Notice, Arguments(list.Value(), 0u));
  // The offset is checked directly, since a view without rows has no first row to ask for.
  EXPECT_EQ(ScrollOffsetOf(view), (Dot{0, 0}));
  EXPECT_EQ(Ask(view, operation_RowCount), 0u);
  // Going away: dropped, and the selection with it.
  ObjectMethod(view.Value(), operation_Notice, Arguments(list.Value(), 1u));
  EXPECT_EQ(Ask(view, operation_List), 0u);
  EXPECT_EQ(Ask(view, operation_SelectedRow), 0u);
}

TEST_F(ListViewTest, ATapOnARowActsOnItsElementAsTheFlagsSay) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t row;               // tapped
    bool destroyFirst;          // the tapped row's element is gone
    uint32_t selectedRow;       // afterwards
    int wentTo;                 // index of the element sent GoTo, or 0
    uint32_t confirms, honks;
  };
  // The confirmOnSelect case counts two confirmations: setting the selection sends the first, and
  // the tap sends the second once it has acted on the element. Row 8 of 5 gives a point below the
  // rows, which is not an error and so makes no sound. The destroyed element is one, and honks.
  const Case cases[] = {
      {"a plain tap goes to the element and keeps no selection", 0, 3, false, 0, 3, 0, 0},
      {"selectMode keeps the selection and acts on nothing", kSelectMode, 3, false, 3, 0, 0, 0},
      {"confirmOnSelect confirms from the setting and once more", kConfirmOnSelect, 2, false, 0, 2, 2, 0},
      {"dontTrack: the tap does nothing", kDontTrack, 3, false, 0, 0, 0, 0},
      {"below the last row: nothing, no honk", 0, 8, false, 0, 0, 0, 0},
      {"an element the list no longer holds honks", 0, 2, true, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // New elements for every case, because one case destroys the element it taps.
    Elements(5);
    const RAMReference view = NewListView(c.flags, kConfirmingClass);
    Ask(view, operation_SetColumnCount, Arguments(1u));
    // The list is not told, so it goes on holding the reference to an object that no longer
    // exists. The tap has to notice this by itself.
    if (c.destroyFirst) Object_Destroy(gElements[c.row - 1]);
    gConfirms = 0;
    gWentTo.clear();
    gHonks = 0;
    // Touch answers the view itself in all these cases, also where the tap does nothing.
    EXPECT_EQ(TapRow(view, c.row), view) << c.what;
    EXPECT_EQ(Ask(view, operation_SelectedRow), c.selectedRow) << c.what;
    // 0 stands for no element, which is why wentTo counts from 1 and is lowered by one to index
    // gElements.
    if (c.wentTo == 0) {
      EXPECT_TRUE(gWentTo.empty()) << c.what;
    } else {
      ASSERT_EQ(gWentTo.size(), 1u) << c.what;
      EXPECT_EQ(gWentTo[0], gElements[c.wentTo - 1]) << c.what;
    }
    EXPECT_EQ(gConfirms, c.confirms) << c.what;
    EXPECT_EQ(gHonks, c.honks) << c.what;
    Viewable_Unlink(view);
  }
}

TEST_F(ListViewTest, TappingAnElementScrollsItIntoViewAndTapsItsRowOrHonksWhenItIsNotListed) {
  Elements(30);
  // The confirming class records TapHere in gTaps, so the point of the tap can be checked and the
  // row is not acted on.
  const RAMReference view = NewListView(0, kConfirmingClass);
  Ask(view, operation_SetColumnCount, Arguments(1u));
  // Not in the list: a honk and no tap.
  Ask(view, operation_TapObject, Arguments(Object_NewNear(kElementClass, transientCluster, 0).Value()));
  EXPECT_EQ(gHonks, 1u);
  EXPECT_TRUE(gTaps.empty());
  EXPECT_EQ(Ask(view, operation_FirstRow), 1u);
  // Row 25 lies below the ten shown: the view scrolls as far as it can and
  // the tap lands on the middle of the row.
  Ask(view, operation_TapObject, Arguments(gElements[24].Value()));
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(Ask(view, operation_FirstRow), 21u);
  Box row{};
  // Asked after the scrolling, so that the bounds are where row 25 lies now, with row 21 on top.
  // The tap must have been worked out after the scrolling as well, or the two middles would
  // differ.
  ASSERT_TRUE(GridView_RowBounds(view, 25, &row, false));
  ASSERT_EQ(gTaps.size(), 1u);
  EXPECT_EQ(gTaps[0], (Dot{(row.left + row.right) / 2, (row.top + row.bottom) / 2}));
  // A row already shown is tapped without scrolling.
  Ask(view, operation_TapObject, Arguments(gElements[21].Value()));
  EXPECT_EQ(Ask(view, operation_FirstRow), 21u);
  EXPECT_EQ(gTaps.size(), 2u);
  // An element that is gone is not found, even where the list still
  // holds it: a honk, no tap.
  Object_Destroy(gElements[2]);
  Ask(view, operation_TapObject, Arguments(gElements[2].Value()));
  EXPECT_EQ(gHonks, 2u);
  EXPECT_EQ(gTaps.size(), 2u);
  // Row 3 lies above the shown page, so a first row that is still 21 proves the view did not
  // scroll to the destroyed element before honking.
  EXPECT_EQ(Ask(view, operation_FirstRow), 21u);
}

TEST_F(ListViewTest, ACellsTextIsPaintedInItsBoxAsTheColumnFlagsSay) {
  Elements(2);
  struct Case {
    const char* what;
    uint32_t flags;
    bool second, third;  // whether columns 2 and 3 show a text
    bool painted;
    // 512 units are 2 pixels.
    uint32_t rightFrom;  // the column whose right edge ends the text (0: less 512 units)
    int16_t alignment;
    const char* logged;  // what the debug log says, or null
  };
  // With 0x080 the text runs on over cells that show nothing and ends at the right edge of the
  // last such cell. If column 2 is empty and column 3 has a text, it ends at column 2's edge; if
  // both are empty, at column 3's; if column 2 has a text, it stays in its own cell. An empty
  // column 2 holds a text of length 0, and an empty column 3 has no value at all, so both kinds of
  // empty are covered.
  const Case cases[] = {
      {"no flags: the cell and the style's alignment", 0, true, true, true, 1, kRightAlignment, nullptr},
      {"centred", 0x010, true, true, true, 1, kCenterAlignment, nullptr},
      {"right-aligned, 512 units in", 0x020, true, true, true, 0, kRightAlignment, nullptr},
      {"run on over an empty cell up to a text", 0x080, false, true, true, 2, kLeftAlignment, nullptr},
      {"run on over every empty cell to the last column", 0x080, false, false, true, 3, kLeftAlignment, nullptr},
      {"no run on when the next cell shows text", 0x080, true, true, true, 1, kLeftAlignment, nullptr},
      {"obsolete flag 0x002: not drawn", 0x002, true, true, false, 0, 0,
       "flags for obsolete TextInfo framework are no longer supported:\nvalueIsTextInfo = 0x0002, "
       "valueIsAbbreviated = 0x0040\nUse attributes instead."},
      {"obsolete flag 0x040: not drawn", 0x040, true, true, false, 0, 0, "flags for obsolete TextInfo framework"},
      {"a flag outside the list view's is reported and drawn", 0x400, true, true, true, 1, kRightAlignment,
       "column flags 0x400"},
  };
  for (const Case& c : cases) {
    const RAMReference view = NewListView(0);
    Ask(view, operation_SetColumnCount, Arguments(3u));
    for (uint32_t column = 1; column <= 3; ++column) {
      ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(column, 0x900u + column));
      // The columns begin at 0, 60 and 120 pixels.
      ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(column, (column - 1) * 60 * 256));
    }
    ObjectMethod(view.Value(), operation_SetColumnFlags, Arguments(1u, c.flags));
    const RAMReference text = NewText();
    // Keyed by (row, column key): one element a row.
    gCells = {{{1, 0x901}, text}, {{1, 0x902}, c.second ? NewText() : gShortText}};
    if (c.third) gCells[{1, 0x903}] = NewText();
    // Row 2's cells hold nothing.
    gPainted.clear();
    // Cleared after the column flags are set, so a message found later must come from drawing the
    // cell and not from setting the flags.
    ClearDebugLog();
    Box cell{};
    ASSERT_TRUE(GridView_CellBounds(view, 1, 1, &cell, true));
    ObjectMethod(view.Value(), operation_DrawCell, Arguments(1u, 1u, HostWord(&cell)));
    Box box2{};
    ASSERT_TRUE(GridView_CellBounds(view, 1, 2, &box2, true));
    // Row 2 has no entry in gCells, so drawing its cell must add no painting: the count below
    // stays at one, or at none for the obsolete flags.
    ObjectMethod(view.Value(), operation_DrawCell, Arguments(1u, 2u, HostWord(&box2)));
    ASSERT_EQ(gPainted.size(), c.painted ? 1u : 0u) << c.what;
    if (c.painted) {
      Box expected = cell;
      if (c.rightFrom == 0) {
        expected.right -= 512;
      } else {
        Box last{};
        ASSERT_TRUE(GridView_CellBounds(view, c.rightFrom, 1, &last, true));
        expected.right = last.right;
      }
      EXPECT_EQ(gPainted[0].text, text) << c.what;
      EXPECT_EQ(gPainted[0].box, expected) << c.what;
      EXPECT_EQ(gPainted[0].alignment, c.alignment) << c.what;
    }
    if (c.logged != nullptr) {
      // The messages are logged in a simulator build and absent in others, so the expected answer
      // is the build flag itself and not plain true.
      EXPECT_EQ(LogHas(c.logged), kSimulatorBuild) << c.what;
    } else {
      EXPECT_FALSE(LogHas("flags")) << c.what;
    }
    Viewable_Unlink(view);
  }
}

// A subclass's cell hooks decide what the inherited drawing paints: the
// cell's element through its own CellToIndex, the cell's value through its
// own CellValue, also for the cells a run-on text looks past.
TEST_F(ListViewTest, DrawingACellAsksTheViewsOwnCellHooks) {
  Elements(3);
  const RAMReference view = NewListView(0, kCellHooksListViewClass);
  Ask(view, operation_SetColumnCount, Arguments(3u));
  for (uint32_t column = 1; column <= 3; ++column) {
    ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(column, 0x900u + column));
    ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(column, (column - 1) * 60 * 256));
  }
  const RAMReference first = NewText(), second = NewText(), third = NewText();
  // Set before the case table is built, because the table copies the reference.
  gOwnValue = NewText();
  // Element 2 has texts in columns 1 and 3 but none in column 2. If the run-on text asked the list
  // and not the view's own CellValue, it would find column 2 empty and end at that column's right
  // edge. Stopping at column 1's edge shows that the hook was asked.
  gCells = {{{1, 0x901}, first}, {{2, 0x901}, second}, {{3, 0x901}, third}, {{2, 0x903}, NewText()}};
  struct Case {
    const char* what;
    uint32_t column, row, flags;
    RAMReference painted;
    uint32_t rightFrom;  // the column whose right edge ends the text
  };
  const Case cases[] = {
      {"row 1 is the second element", 1, 1, 0, second, 1},
      {"row 2 is the third element", 1, 2, 0, third, 1},
      {"column 2 is the view's own value", 2, 1, 0, gOwnValue, 2},
      {"a run-on stops at the view's own value", 1, 1, 0x080, second, 1},
  };
  for (const Case& c : cases) {
    ObjectMethod(view.Value(), operation_SetColumnFlags, Arguments(c.column, c.flags));
    gPainted.clear();
    Box cell{};
    ASSERT_TRUE(GridView_CellBounds(view, c.column, c.row, &cell, true));
    ObjectMethod(view.Value(), operation_DrawCell, Arguments(c.column, c.row, HostWord(&cell)));
    ASSERT_EQ(gPainted.size(), 1u) << c.what;
    EXPECT_EQ(gPainted[0].text, c.painted) << c.what;
    Box last{};
    ASSERT_TRUE(GridView_CellBounds(view, c.rightFrom, c.row, &last, true));
    EXPECT_EQ(gPainted[0].box.right, last.right) << c.what;
    // All cases use the same view, so the flags are taken back before the next one.
    ObjectMethod(view.Value(), operation_SetColumnFlags, Arguments(c.column, 0u));
  }
  gOwnValue = nilObject;
  Viewable_Unlink(view);
}

TEST_F(ListViewTest, TextBeforeTheArrowsStopsShortOfTheFirstArrow) {
  Elements(30);
  const RAMReference view = NewListView(kListViewArrow);
  Ask(view, operation_SetColumnCount, Arguments(1u));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, 0x901u));
  // This column flag makes the text end before the scroll arrows. The right edge follows from the
  // first arrow's position, 5 pixels or 1280 units to the left of it, and the left edge stays the
  // cell's.
  ObjectMethod(view.Value(), operation_SetColumnFlags, Arguments(1u, 0x100u));
  gCells = {{{1, 0x901}, NewText()}};
  Box cell{};
  ASSERT_TRUE(GridView_CellBounds(view, 1, 1, &cell, true));
  ObjectMethod(view.Value(), operation_DrawCell, Arguments(1u, 1u, HostWord(&cell)));
  Dot first{}, second{};
  ObjectMethod(view.Value(), operation_ScrollArrowPositions, Arguments(HostWord(&first), HostWord(&second)));
  ASSERT_EQ(gPainted.size(), 1u);
  // The drawn arrow reaches 5 pixels left of its position.
  EXPECT_EQ(gPainted[0].box.right, first.h - 5 * 256);
  EXPECT_LT(gPainted[0].box.right, cell.right);
  EXPECT_EQ(gPainted[0].box.left, cell.left);
}

TEST_F(ListViewTest, AdjustingTheSizeShowsOneToTwelveRows) {
  // The number of rows is the number of elements held between 1 and 12: an empty list still gets
  // one row, and 40 elements get 12, which is 30720 units.
  const std::pair<uint32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {5, 5}, {12, 12}, {40, 12}};
  for (const auto& [count, rows] : cases) {
    Elements(count);
    const RAMReference view = NewListView(0);
    // Scrolls away from the top first, so that the offset of 0 expected below is the work of
    // AdjustSize. The width must stay as it was.
    GridView_SetFirstRow(view, 3);
    Send(view, operation_AdjustSize);
    const Box content = ContentBox(view);
    EXPECT_EQ(content.bottom - content.top, rows * 2560) << count << " elements";
    EXPECT_EQ(content.right - content.left, 200 * 256) << count << " elements";
    EXPECT_EQ(ScrollOffsetOf(view), (Dot{0, 0})) << count << " elements";
    Viewable_Unlink(view);
  }
}

TEST_F(ListViewTest, AFixedHeightListViewsRowsAreAllItsStoredHeight) {
  Elements(30);
  const RAMReference view = NewListView(0, kFixedHeightListViewClass);
  WriteWordField(view, _FixedHeightListView_rowHeight_fixedOffset_, 20 * 256);
  // Row 31 is past the last of the 30 elements and gets the same answer, so the height does not
  // depend on an element being there. It is the stored 20 pixels, not the cell style's 10.
  for (uint32_t row : {1u, 7u, 31u}) EXPECT_EQ(int32_t(Ask(view, operation_RowHeight, Arguments(row))), 20 * 256);
  // Five such rows fill the 100 pixels.
  EXPECT_EQ(Ask(view, operation_LastRow), 5u);
}

TEST_F(ListViewTest, ATargetedListViewSelectsTheTargetsChoiceAndWritesTheConfirmedOneBack) {
  Elements(10);
  struct Case {
    const char* what;
    uint32_t attribute;
    uint32_t choice;        // the target's choice when shown (0: none)
    uint32_t selectNext;    // then selected (0: nothing)
    uint32_t selectedRow;   // when shown
    int written;            // the element written back (0: nothing written)
    bool reported;
  };
  // The choice is read when the view is about to show and written back on Confirm. An empty
  // selection writes nothing, so the target keeps what it had. With attribute 0 there is no setter
  // to call: the view reports that the target is not an indexical and writes nothing.
  const Case cases[] = {
      {"the choice is selected and the new one written", kChoiceAttribute.Value(), 3, 5, 3, 5, false},
      {"nothing selected leaves the target alone", kChoiceAttribute.Value(), 3, 0, 3, 0, false},
      {"a target without a choice selects nothing", kChoiceAttribute.Value(), 0, 2, 0, 2, false},
      {"no attribute and a target that is no indexical: nothing written", 0, 0, 4, 0, 0, true},
  };
  for (const Case& c : cases) {
    const RAMReference view = NewListView(0, kTargetedListViewClass);
    Ask(view, operation_SetColumnCount, Arguments(1u));
    const RAMReference target = Object_NewNear(kTargetClass, transientCluster, 0);
    gChoice = c.choice == 0 ? nilObject : gElements[c.choice - 1];
    gChoicesWritten.clear();
    ClearDebugLog();
    WriteWordField(view, _TargetedListView_targetAttribute_fixedOffset_, c.attribute);
    // Attribute and target go straight into the fields. SetTarget would read the choice at once,
    // and the row expected below could then not be credited to AboutToShow.
    WriteReferenceField(view, _TargetedListView_target_fixedOffset_, target);
    Send(view, operation_AboutToShow);
    EXPECT_EQ(Ask(view, operation_SelectedRow), c.selectedRow) << c.what;
    EXPECT_EQ(Ask(view, operation_TargetAttribute), c.attribute) << c.what;
    Ask(view, operation_SetSelected, Arguments(c.selectNext == 0 ? 0u : gElements[c.selectNext - 1].Value()));
    Send(view, operation_Confirm);
    if (c.written == 0) {
      EXPECT_TRUE(gChoicesWritten.empty()) << c.what;
    } else {
      ASSERT_EQ(gChoicesWritten.size(), 1u) << c.what;
      EXPECT_EQ(gChoicesWritten[0], gElements[c.written - 1]) << c.what;
    }
    EXPECT_EQ(LogHas("not an indexical"), c.reported && kSimulatorBuild) << c.what;
    Viewable_Unlink(view);
  }
  // A new target is read at once.
  const RAMReference view = NewListView(0, kTargetedListViewClass);
  Ask(view, operation_SetColumnCount, Arguments(1u));
  // The attribute has to be in place before SetTarget, which reads the target's choice through it.
  // No AboutToShow is sent here, so row 8 for gElements[7] comes from SetTarget alone.
  WriteWordField(view, _TargetedListView_targetAttribute_fixedOffset_, kChoiceAttribute.Value());
  gChoice = gElements[7];
  const RAMReference target = Object_NewNear(kTargetClass, transientCluster, 0);
  Ask(view, operation_SetTarget, Arguments(target.Value()));
  EXPECT_EQ(Ask(view, operation_Target), target.Value());
  EXPECT_EQ(Ask(view, operation_SelectedRow), 8u);
}

TEST_F(ListViewTest, ASynchedListViewShowsItsTargetsListOnceTheTargetHasOne) {
  Elements(6);
  const RAMReference view = NewListView(0, kSynchedListViewClass);
  const RAMReference target = Object_NewNear(kTargetClass, transientCluster, 0);
  WriteWordField(view, _SynchedListView_listAttribute_fixedOffset_, kListAttribute.Value());
  Ask(view, operation_SetTarget, Arguments(target.Value()));
  Send(view, operation_AboutToShow);
  // NewListView gave this view a list. The answer 0 shows that the target's missing list has
  // replaced it, so no old rows stay on display.
  EXPECT_EQ(Ask(view, operation_List), 0u);
  EXPECT_EQ(Ask(view, operation_RowCount), 0u);
  // The target gets its list and says so: the view shows it.
  gTargetList = list;
  // Cleared right before the notice, so that any dirty box counted afterwards was caused by the
  // new list arriving.
  ClearDirtyBoxes();
  ObjectMethod(view.Value(), operation_Notice, Arguments(target.Value(), 0u));
  EXPECT_EQ(Ask(view, operation_List), list.Value());
  EXPECT_EQ(Ask(view, operation_RowCount), 6u);
  EXPECT_GT(NumDirtyBoxes(), 0u);
  // Its rows are the list's: selecting the fourth element selects row 4.
  Ask(view, operation_SetSelected, Arguments(gElements[3].Value()));
  EXPECT_EQ(Ask(view, operation_SelectedRow), 4u);
  Send(view, operation_AboutToHide);
}

TEST_F(ListViewTest, AnOutlineShowsEachHeadingWithItsSubItemsInOrderIndentedInTheirStyle) {
  // Makes an object and records its name, which the alphabetical list needs to place it. An object
  // without an entry would sort as an empty name, ahead of the others.
  const auto named = [](ClassNumber k, const char* name) {
    const RAMReference object = Object_NewNear(k, transientCluster, 0);
    gNames[object.Value()] = name;
    return object;
  };
  const RAMReference a = named(kHeadingClass, "A"), b = named(kHeadingClass, "B");
  const RAMReference pear = named(kElementClass, "pear"), apple = named(kElementClass, "apple");
  gHeadings = {a, b};
  // Stored out of order, so that apple before pear in the result shows the sorting at work.
  gSubItems[a.Value()] = {pear, apple};
  Elements(0);
  const RAMReference view = NewListView(0, kOutlineListViewClass);
  Ask(view, operation_SetColumnCount, Arguments(1u));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, 0x901u));
  const RAMReference headings = Object_NewNear(kHeadingsClass, transientCluster, 0);
  const RAMReference subStyle = Object_NewNear(kStyleClass, transientCluster, 0);
  WriteReferenceField(view, _OutlineListView_headings_fixedOffset_, headings);
  WriteWordField(view, _OutlineListView_collectOperation_fixedOffset_, kCollect.Value());
  WriteReferenceField(view, _OutlineListView_subItemTextStyle_fixedOffset_, subStyle);
  WriteWordField(view, _OutlineListView_subItemIndent_fixedOffset_, 10 * 256);
  Send(view, operation_AboutToShow);
  // The view fills its own list: heading A, its sub-items by name, then heading B, which has none.
  // B comes last although no sorting is applied to the headings; they keep the order of gHeadings.
  EXPECT_EQ(gElements, (std::vector<RAMReference>{a, apple, pear, b}));
  // All headings are gathered through gAlpha here, so items left in it would turn up again under
  // the next heading.
  EXPECT_TRUE(gAlpha.empty()) << "the gathering list is emptied";

  // Rows 1 and 2: a heading as in any list view, a sub-item indented in its
  // own style; the cell style is the view's again afterwards.
  gCells = {{{1, 0x901}, NewText()}, {{2, 0x901}, NewText()}};
  for (uint32_t row : {1u, 2u}) {
    Box cell{};
    ASSERT_TRUE(GridView_CellBounds(view, 1, row, &cell, true));
    ObjectMethod(view.Value(), operation_DrawCell, Arguments(1u, row, HostWord(&cell)));
    ASSERT_EQ(gPainted.size(), row);
    // Only the left edge moves, by 10 pixels for the sub-item in row 2. The right edge stays, so
    // the indent narrows the text's box and does not push it out of the cell.
    EXPECT_EQ(gPainted[row - 1].box.left, cell.left + (row == 2 ? 10 * 256 : 0)) << row;
    EXPECT_EQ(gPainted[row - 1].box.right, cell.right) << row;
    EXPECT_EQ(gPainted[row - 1].style, row == 2 ? subStyle : iBook12) << row;
  }
  EXPECT_EQ(Ask(view, operation_CellTextStyle), iBook12.Value());

  // The headings change: the list is made again.
  const RAMReference fig = named(kElementClass, "fig");
  gSubItems[b.Value()] = {fig};
  ObjectMethod(view.Value(), operation_Notice, Arguments(headings.Value(), 0u));
  // The whole list is compared, so headings and sub-items appended to the old rows, and not made
  // anew, would fail here.
  EXPECT_EQ(gElements, (std::vector<RAMReference>{a, apple, pear, b, fig}));
  // Hidden, it keeps nothing.
  Send(view, operation_AboutToHide);
  EXPECT_TRUE(gElements.empty());
}

TEST_F(ListViewTest, AViewThatConfirmingDestroysIsLeftAloneForTheRestOfTheTap) {
  Elements(5);
  const RAMReference view = NewListView(kConfirmOnSelect, kConfirmingClass);
  Ask(view, operation_SetColumnCount, Arguments(1u));
  // Switched on after the view is set up, so that only a confirmation during the tap can destroy
  // it.
  gConfirmDestroys = true;
  ClearDebugLog();
  // The result is not looked at, because the view it would name no longer exists. The same flag on
  // a view that survives gives two confirmations and a GoTo; here the first confirmation ends
  // everything.
  TapRow(view, 2);
  // One confirmation, from the setting; the element is not acted on and
  // nothing more is asked of the view that is gone.
  EXPECT_EQ(gConfirms, 1u);
  EXPECT_TRUE(gWentTo.empty());
  EXPECT_EQ(LogHas("touching the list view destroyed it before Confirm could be called"), kSimulatorBuild);
}

TEST_F(ListViewTest, AViewableListViewListsTheSubviewsWhileShownInRowsOfAtLeast26Pixels) {
  const RAMReference holder = NewView(screen, {0, 0}, {100 * 256, 100 * 256});
  std::vector<RAMReference> subviews;
  // The three views lie 20 pixels apart inside the holder, and their own sizes play no part in the
  // height of the rows that list them.
  for (int i = 0; i < 3; ++i) subviews.push_back(NewView(holder, {0, i * 20 * 256}, {20 * 256, 10 * 256}));
  Elements(0);
  const RAMReference view = NewListView(0, kViewableListViewClass);
  WriteReferenceField(view, _ViewableListView_listSuper_fixedOffset_, holder);
  // The cell style's 10 pixels are raised to 26.
  EXPECT_EQ(int32_t(Ask(view, operation_RowHeight, Arguments(1u))), 6656);
  Send(view, operation_AboutToShow);
  EXPECT_EQ(gElements.size(), 3u);
  // Each subview must be listed, in whatever order: the test does not fix one.
  for (RAMReference subview : subviews)
    EXPECT_NE(std::find(gElements.begin(), gElements.end(), subview), gElements.end());
  // Grown to show the three rows.
  const Box content = ContentBox(view);
  // Three rows of 26 pixels are 78 pixels, where the view was 100 pixels high before.
  EXPECT_EQ(content.bottom - content.top, 3 * 6656);
  EXPECT_EQ(Ask(view, operation_LastRow), 3u);
  Send(view, operation_AboutToHide);
  EXPECT_TRUE(gElements.empty());
}

// A browsing scene over a checkbox list of four elements: a, b, c (which
// a owns) and d.
class BrowsingSceneTest : public ListViewTest {
 protected:
  // The base fixture's constructor has run by now, so the classes Make needs are defined.
  BrowsingSceneTest() { Make(); }
  // The scene, its view and the elements, made anew.
  void Make() {
    elements.clear();
    shown = Object_NewNear(kVectorListClass, transientCluster, 0);
    for (int i = 0; i < 4; ++i) elements.push_back(Object_NewNear(kVictimClass, transientCluster, 0));
    // The shown list holds its own copy of the vector. The scene can take elements out of it while
    // elements still names all four for comparison.
    gLists[shown.Value()] = elements;
    // Element 1 owns element 3, so destroying 1 takes 3 with it. Both are also rows of the list,
    // and this is the case the scene must cope with.
    gOwned[elements[0].Value()] = {elements[2]};
    view = NewView(screen, {0, 0}, {200 * 256, 100 * 256}, kCheckboxListViewClass);
    WriteWordField(view, _CheckboxListView_height_fixedOffset_, 2560);
    // The checked items live in a list separate from the shown one, and an element has to be taken
    // out of both when it goes.
    checked = Object_NewNear(kVectorListClass, transientCluster, 0);
    WriteReferenceField(view, _CheckboxListView_checkedItems_fixedOffset_, checked);
    Send(view, operation_SetList, shown.Value());
    scene = Object_NewNear(kBrowsingListViewSceneClass, transientCluster, 0);
    WriteReferenceField(scene, _BrowsingListViewScene_listView_fixedOffset_, view);
  }
  void Check(std::initializer_list<int> indexes) {
    // Sends CheckRow once per index, in the order given. The cases below vary that order, for
    // instance checking element 3 before its owner.
    for (int i : indexes) Ask(view, operation_CheckRow, Arguments(uint32_t(i)));
  }
  // Turns element numbers counted from 1 into references, in the given order. The order counts,
  // because the results are compared as whole vectors.
  std::vector<RAMReference> Of(std::initializer_list<int> indexes) {
    std::vector<RAMReference> v;
    for (int i : indexes) v.push_back(elements[size_t(i - 1)]);
    return v;
  }

  RAMReference shown, checked, view, scene;
  std::vector<RAMReference> elements;
};

TEST_F(BrowsingSceneTest, DestroyingTheCheckedElementsLeavesCheckedOnlyThoseThatRefuse) {
  struct Case {
    const char* what;
    std::initializer_list<int> checked, refusing, eliminated, left, stillChecked;
  };
  // In the first case element 3 is checked ahead of its owner, yet only 1 and 2 are sent
  // Eliminate: 3 goes with 1 and must not be eliminated separately. In the second, 2 refuses and
  // stays in both lists while 1 and 3 go, which leaves 2 and 4 shown.
  const Case cases[] = {
      {"three checked, one owned by another: two eliminated, nothing checked", {3, 1, 2}, {}, {1, 2}, {4}, {}},
      {"one refuses: it stays checked and listed", {3, 2, 1}, {2}, {1}, {2, 4}, {2}},
      {"every one refuses: nothing destroyed", {2, 4}, {2, 4}, {}, {1, 2, 3, 4}, {2, 4}},
  };
  for (const Case& c : cases) {
    Make();
    Check(c.checked);
    // Set after Make, because the references must be those of the new elements.
    gRefusing = Of(c.refusing);
    gEliminated.clear();
    // The answer is 1 even when every checked element refuses, so it depends on something being
    // checked and not on whether it will let itself be destroyed.
    EXPECT_EQ(Ask(scene, operation_CanDeleteSelection) & 0xFF, 1u) << c.what;
    Send(scene, operation_DestroyCheckedItems);
    EXPECT_EQ(gEliminated, Of(c.eliminated)) << c.what;
    EXPECT_EQ(gLists[shown.Value()], Of(c.left)) << c.what;
    EXPECT_EQ(gLists[checked.Value()], Of(c.stillChecked)) << c.what;
    // What went with its owner is gone, and not destroyed twice.
    if (c.eliminated.size() != 0) {
      EXPECT_FALSE(Object_HasObject(elements[2].Value())) << c.what;
    }
    Viewable_Unlink(view);
  }
}

TEST_F(BrowsingSceneTest, NothingCheckedOnlyShowsTheAnnouncementAndTwoCheckedGoNowhere) {
  // The indexical names the announcement to show when nothing is checked. The fixture's destructor
  // sets it back to nil.
  iSelectItemsToDiscard = Object_NewNear(kAnnouncementClass, transientCluster, 0);
  EXPECT_EQ(Ask(scene, operation_CanDeleteSelection) & 0xFF, 0u);
  // With nothing checked this ends at the announcement: one showing, no Eliminate, and the four
  // rows still there.
  Send(scene, operation_SafeDestroyCheckedItems);
  EXPECT_EQ(gAnnounced, 1u);
  EXPECT_TRUE(gEliminated.empty());
  EXPECT_EQ(gLists[shown.Value()].size(), 4u);
  // Two checked: going to the selection does nothing (and cannot).
  Check({3, 4});
  EXPECT_EQ(Ask(scene, operation_CanGoToSelection) & 0xFF, 0u);
  GridView_SetFirstRow(view, 1);
  // Sent although CanGoToSelection said no, since the operation must hold back on its own when two
  // rows are checked. No selected row afterwards shows that neither of them was picked.
  Send(scene, operation_GoToSelection);
  EXPECT_EQ(Ask(view, operation_SelectedRow), 0u);
  EXPECT_EQ(Ask(scene, operation_ListView), view.Value());
}

}  // namespace
