// The visible search of a purge handler, over a fixture handler whose
// suggestion list is a real key-sorted list, stand-in views (the list view,
// the status view and fields, the stop and more buttons) that keep what they
// are told, fixture purgers that follow a script, and a stand-in input queue
// whose pending touches the search looks at. Sounds, honks, flushes, idle
// passes and yields are logged in the order they happen.
#include "Applications/Storeroom/CanShowCompletePurgingList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LowMemoryWorld.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"

using namespace low_memory_world;

namespace {

// Fixture classes (test numbers).
constexpr ClassNumber kHandlerClass{2546};
constexpr ClassNumber kListViewClass{2547};
constexpr ClassNumber kViewClass{2548};
constexpr ClassNumber kPurgerClass{2549};
constexpr ClassNumber kQueueClass{2550};
constexpr ClassNumber kRecorderClass{2551};  // the system, the screen, the sound and the scheduler
// Touches use the class number TouchInput_ itself, unlike the other fixtures with their test
// numbers.
constexpr ClassNumber kTouchClass{TouchInput_};
// First of a run of routine codes. The constructor hands them out one after another to fixture
// methods, intrinsics and handler methods.
constexpr uint32_t kCode = 43200;

// One log for all fixtures, so its order is the order in which the search did things across
// objects.
std::vector<std::string> events;
void Log(const std::string& what) { events.push_back(what); }

// What a view was last told. The text is the reference's value, 0 after a DeleteText, so tests
// compare which text object is shown and not its characters.
struct ViewState {
  std::string name;
  bool visible = false;
  uint32_t text = 0;
  Box box{};
};
std::map<uint32_t, ViewState> viewStates;

RAMReference suggestionList, checkedList, listViewObject;
// The list counts as being at its end when the two offsets are equal.
Dot scrollOffset, maximumScroll;
// Far from the stop button's box, so no point lies in both.
Box arrowBox{1000, 1000, 1100, 1100};

std::vector<RAMReference> pending;  // touches waiting in the queue
std::map<uint32_t, Dot> touchStarts;

bool outOfMemory = false;
uint32_t now = 0;

// A purger's script: what it adds, and what it does before each add.
struct Script {
  // A purger's answers to a recommended search and to a full one are scripted apart. The hook gets
  // the index of the item about to be added and is not called at all for an empty list.
  std::string name;
  std::vector<RAMReference> recommended, full;
  std::function<void(size_t)> before;  // called before the add at that index
};
std::map<uint32_t, Script> scripts;
// A purger without an entry answers 0, a nil status text.
std::map<uint32_t, uint32_t> statusTexts;

// Uses count and not the index operator alone, so asking for an unknown object's name adds no
// entry.
std::string NameOf(uint32_t object) {
  if (viewStates.count(object)) return viewStates[object].name;
  if (scripts.count(object)) return scripts[object].name;
  return "?";
}

const FixtureMethod kHandlerMethods[] = {
    {operation_PurgingListView.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return listViewObject.Value(); }},
    {operation_PurgingTarget.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// Offsets are returned through the host address in the first argument. The comma expressions do
// the work and then answer 0.
const FixtureMethod kListViewMethods[] = {
    {operation_List.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return suggestionList.Value(); }},
    {operation_CheckedItems.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return checkedList.Value(); }},
    {operation_ScrollOffset.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return *HostPointer<Dot*>(a.words[0]) = scrollOffset, 0; }},
    {operation_MaximumScrollOffset.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return *HostPointer<Dot*>(a.words[0]) = maximumScroll, 0; }},
    {operation_ScrollToEnd.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("scroll to end"), 0; }},
    {operation_DirtyContent.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("dirty list"), 0; }},
    {operation_HandleTouchInScrollArrows.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const Dot at = touchStarts[uint32_t(a.words[0])];
       // The right and bottom edges lie outside the box. Answering 0 leaves the touch to the
       // search, while 1 says the arrows have dealt with it.
       if (at.h < arrowBox.left || at.h >= arrowBox.right || at.v < arrowBox.top || at.v >= arrowBox.bottom) return 0;
       Log("arrows scrolled");
       return 1;
     }},
};

// One class serves the status view, its two text fields and both buttons; the receiver's reference
// picks the state. SetVisible looks only at the low byte of its argument word, which holds the
// flag.
const FixtureMethod kViewMethods[] = {
    {operation_Visible.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return viewStates[uint32_t(s)].visible; }},
    {operation_SetVisible.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return viewStates[uint32_t(s)].visible = (a.words[0] & 0xFF) != 0, 0; }},
    {operation_ReplaceText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return viewStates[uint32_t(s)].text = uint32_t(a.words[0]), 0; }},
    {operation_DeleteText.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return viewStates[uint32_t(s)].text = 0, 0; }},
    {operation_ContentBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return *HostPointer<Box*>(a.words[0]) = viewStates[uint32_t(s)].box, 0;
     }},
    {operation_TapCenter.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Log("tap " + NameOf(uint32_t(s))), 0; }},
    {operation_DrawAttentionTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Log("attention " + NameOf(uint32_t(s))), 0; }},
};

// A purger plays its script against whoever asked: the first argument is the handler that gets the
// suggestions, and the low byte of the third says whether only recommended ones are wanted.
const FixtureMethod kPurgerMethods[] = {
    {operation_SuggestionSearchStatus.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return statusTexts[uint32_t(s)]; }},
    {operation_SearchForSuggestions.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The reference stays valid while hooks add other entries, since a std::map does not move
       // its elements. A hook must not clear the map.
       Script& script = scripts[uint32_t(s)];
       const bool recommended = (a.words[2] & 0xFF) != 0;
       Log("ask " + script.name + (recommended ? " quick" : " full"));
       const auto& items = recommended ? script.recommended : script.full;
       for (size_t i = 0; i < items.size(); ++i) {
         if (script.before) script.before(i);
         // Goes through the handler's own AddSuggestion, where the search scrolls, yields and
         // looks at touches. A failure raised there or in the hook leaves this loop, so later
         // items are never offered.
         Send(Ref(a.words[0]), operation_AddSuggestion, items[i].Value());
       }
       return 0;
     }},
};

using PendingFunction = uint32_t (*)(RAMReference, void*);
const FixtureMethod kQueueMethods[] = {
    {operation_EachPendingInput.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const auto function = HostPointer<PendingFunction>(a.words[0]);
       // Walks a copy, because the function called may flush the touches and so clear the queue
       // during the walk. The first answer other than zero ends the walk and is passed back.
       for (RAMReference input : std::vector<RAMReference>(pending))
         if (uint32_t answer = function(input, HostPointer<void*>(a.words[1]))) return answer;
       return 0;
     }},
};

const FixtureMethod kTouchMethods[] = {
    {operation_StartPoint.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return *HostPointer<Dot*>(a.words[0]) = touchStarts[uint32_t(s)], 0;
     }},
};

// One object plays several system parts, so this table mixes their operations. The sound is logged
// as "orvik" and the scheduler's switch as "yield".
const FixtureMethod kRecorderMethods[] = {
    {operation_OutOfMemory.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return outOfMemory; }},
    {system_services::kPlaySoundOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("orvik"), 0; }},
    {system_services::kCloseAllWindowsOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("close windows"), 0; }},
    {kSchedulerSwitchToOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("yield"), 0; }},
    {operation_AddUnique.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("make active list"), 0; }},
};

struct LoggedIntrinsic {
  IntrinsicNumber number;
  Routine routine;
};
// System calls the search makes. Those that matter to the tests are logged, the clock answers the
// variable now, and the last three do nothing, to keep the log short.
const LoggedIntrinsic kIntrinsics[] = {
    {system_services::kHonkIntrinsic, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("honk"), 0; }},
    {IntrinsicNumber(intrinsic_FlushTouches),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Emptying the queue here means a touch already dealt with is not seen again at the next
       // suggestion.
       pending.clear();
       return Log("flush"), 0;
     }},
    {IntrinsicNumber(intrinsic_IdleNow), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Log("idle"), 0; }},
    {IntrinsicNumber(intrinsic_Now), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return now; }},
    {IntrinsicNumber(intrinsic_RedrawNow), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {IntrinsicNumber(intrinsic_SendAllNotices), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {IntrinsicNumber(intrinsic_HideFingerprint), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// Each test scripts its purgers, sends the handler one of its operations and then reads the log,
// the views and the list.
class CompletePurgingListTest : public ::testing::Test, public LowMemoryWorld {
 protected:
  CompletePurgingListTest() {
    // Each table takes as many codes as it has methods. The list view has seven and uses 43200 to
    // 43206, so the views start at 43207. Without the step after each class, the next table would
    // register over the last one.
    uint32_t code = kCode;
    DefineFixtureClass(kListViewClass, {1}, kListViewMethods, code, 0);
    code += std::size(kListViewMethods);
    DefineFixtureClass(kViewClass, {1}, kViewMethods, code, 0);
    code += std::size(kViewMethods);
    DefineFixtureClass(kPurgerClass, {1}, kPurgerMethods, code, 0);
    code += std::size(kPurgerMethods);
    DefineFixtureClass(kQueueClass, {1}, kQueueMethods, code, 0);
    code += std::size(kQueueMethods);
    DefineFixtureClass(kTouchClass, {1}, kTouchMethods, code, 0);
    code += std::size(kTouchMethods);
    DefineFixtureClass(kRecorderClass, {1}, kRecorderMethods, code, 0);
    code += std::size(kRecorderMethods);
    for (const LoggedIntrinsic& intrinsic : kIntrinsics) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(code), intrinsic.routine);
      // The old entry must be read before it is replaced, since the destructor puts it back.
      saved.push_back({intrinsic.number.Value(), IntrinsicList().Entry(intrinsic.number.Value())});
      IntrinsicList().SetEntry(intrinsic.number.Value(), TransitionVector{SystemCode(code), 0});
      ++code;
    }
    InstallCanShowCompletePurgingListRoutines();
    world.classes.DefineClass(kCanShowPurgingSuggestionsClass,
                              {.precedence = {1}, .operations = Entries(CanShowPurgingSuggestionsOperations())});
    // The operations of both classes are merged into one table, the more derived class first, in
    // the same order as the precedence list.
    world.classes.DefineClass(kCanShowCompletePurgingListClass,
                              {.precedence = {kCanShowPurgingSuggestionsClass.Value(), 1},
                               .operations = Merged({Entries(CanShowCompletePurgingListOperations()),
                                                     Entries(CanShowPurgingSuggestionsOperations())})});
    for (ClassNumber k : {kCanShowPurgingSuggestionsClass, kCanShowCompletePurgingListClass}) world.SetFixedWords(k, 0);
    std::vector<MethodEntry> handlerEntries;
    for (uint32_t i = 0; i < std::size(kHandlerMethods); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(code + i), kHandlerMethods[i].routine);
      handlerEntries.push_back(NativeEntry(kHandlerMethods[i].number, SystemCode(code + i)));
    }
    // The handler's two methods stand before the inherited ones. The mixin's fields start at
    // offset 0.
    world.classes.DefineClass(
        kHandlerClass,
        {.precedence = {kCanShowCompletePurgingListClass.Value(), kCanShowPurgingSuggestionsClass.Value(), 1},
         .operations = Merged({handlerEntries, Entries(CanShowCompletePurgingListOperations()),
                               Entries(CanShowPurgingSuggestionsOperations())}),
         .mixinOffsets = {{kCanShowCompletePurgingListClass, 0}}});
    // Seven words, one for each reference written into the mixin's fields below.
    world.SetFixedWords(kHandlerClass, 7);

    // These variables belong to the namespace and not to the fixture, so whatever an earlier test
    // left in them must go.
    events.clear();
    viewStates.clear();
    scripts.clear();
    statusTexts.clear();
    pending.clear();
    touchStarts.clear();
    outOfMemory = false;
    now = 0;
    // Clock and last idle pass both start at zero, so no idle pass falls due until a test moves
    // one of them.
    lastRedrawTime = 0;
    // Equal offsets mean the list starts at its end, so by default it follows the search and
    // "scroll to end" appears in the log.
    scrollOffset = maximumScroll = Dot{};
    suggestionList = NewKeySortedList();
    checkedList = ObjectList_NewNonOwningList();
    listViewObject = Object_NewTransient(kListViewClass, 0);
    recorder = Object_NewTransient(kRecorderClass, 0);
    iSystem = iScreen = iOrvikSound = iScheduler = recorder;
    iInputQueue = Object_NewTransient(kQueueClass, 0);
    quick = NewTextFromLiteral("Scanning for items you might want to discard:");
    thorough = NewTextFromLiteral("Seeking out all items you could discard:");

    handler = Object_NewTransient(kHandlerClass, 0);
    status = NewView("status");
    more = NewView("more");
    // The only view with a real box: a touch at (50, 20) hits the button, one at (500, 500) misses
    // it.
    stop = NewView("stop", Box{0, 0, 100, 40});
    major = NewView("major");
    minor = NewView("minor");
    // The order is that of the mixin's fields, four bytes each: stop, at index 2, goes to offset 8
    // and quick, at index 5, to offset 20.
    const RAMReference fields[] = {status, more, stop, major, minor, quick, thorough};
    for (uint32_t i = 0; i < 7; ++i)
      WriteMixinField(FieldType::kReference, handler, 4 * i, 0, fields[i].Value(), kCanShowCompletePurgingListClass);
    purgers = ObjectList_NewNonOwningList();
    iLowMemoryPurgers = purgers;
  }
  // Puts the intrinsics back and clears the system globals, so nothing later reaches this world's
  // objects or its logging routines.
  ~CompletePurgingListTest() override {
    for (auto [number, entry] : saved) IntrinsicList().SetEntry(number, entry);
    iSystem = iScreen = iOrvikSound = iScheduler = iInputQueue = nilObject;
    iUserCanceled = iBuildPurgingListAborted = nilObject;
    suggestionList = checkedList = listViewObject = nilObject;
  }

  static RAMReference NewView(const std::string& name, Box box = {}) {
    RAMReference view = Object_NewTransient(kViewClass, 0);
    viewStates[view.Value()] = {name, false, 0, box};
    return view;
  }
  // A purger marked as last is not put in the list but in iFinalLowMemoryPurger, which the search
  // asks after the list. Hooks are set afterwards through the scripts map.
  RAMReference NewPurger(const std::string& name, std::vector<RAMReference> recommended, std::vector<RAMReference> full,
                         bool last = false) {
    RAMReference purger = Object_NewTransient(kPurgerClass, 0);
    scripts[purger.Value()] = {name, std::move(recommended), std::move(full), {}};
    if (last)
      iFinalLowMemoryPurger = purger;
    else
      Send(purgers, operation_AddLast, purger.Value());
    return purger;
  }
  static RAMReference Item() { return Object_NewTransient(ClassNumber(1), 0); }
  static RAMReference Touch(Dot at) {
    RAMReference touch = Object_NewTransient(kTouchClass, 0);
    touchStarts[touch.Value()] = at;
    return touch;
  }
  // Reference values in the list's own order, ready to compare with the items a test made.
  std::vector<uint32_t> Listed() const { return Elements(suggestionList); }
  static bool Visible(RAMReference view) { return viewStates[view.Value()].visible; }
  static size_t Count(const std::string& what) { return std::count(events.begin(), events.end(), what); }
  // Drops every occurrence of the given events, for tests where their number or place is not the
  // point.
  static std::vector<std::string> Without(std::initializer_list<std::string> dropped) {
    std::vector<std::string> kept;
    for (const std::string& e : events)
      if (std::find(dropped.begin(), dropped.end(), e) == dropped.end()) kept.push_back(e);
    return kept;
  }

  std::vector<std::pair<uint32_t, TransitionVector>> saved;
  RAMReference recorder, handler, status, more, stop, major, minor, quick, thorough, purgers;
};

using Events = std::vector<std::string>;

// All three purgers are asked for recommendations before any full search begins. Nothing turns up,
// so the same three are asked again in full, and the sound comes once, at the very end.
TEST_F(CompletePurgingListTest, RecommendedSearchThatFindsNothingIsFollowedByAFullOne) {
  const RAMReference a = Item(), b = Item(), c = Item();
  NewPurger("first", {}, {a, b});
  NewPurger("second", {}, {});
  NewPurger("last", {}, {c}, true);
  Send(handler, operation_BuildRecommendedPurgingList);
  EXPECT_EQ(Without({"yield", "close windows", "scroll to end"}),
            (Events{"ask first quick", "ask second quick", "ask last quick", "ask first full", "ask second full",
                    "ask last full", "orvik"}));
  EXPECT_EQ(Listed(), (std::vector<uint32_t>{a.Value(), b.Value(), c.Value()}));
  EXPECT_EQ(Count("yield"), 3u) << "the search yields after every suggestion";
  EXPECT_FALSE(Visible(more)) << "a completed full search leaves nothing more to find";
  EXPECT_FALSE(Visible(stop));
  EXPECT_FALSE(Visible(status));
  // The status text was changed for the second pass and stays in its field although the status
  // view is hidden again.
  EXPECT_EQ(viewStates[major.Value()].text, thorough.Value());
}

// The full search offers the first item a second time, and it must still be listed once. The sound
// is counted once for each search.
TEST_F(CompletePurgingListTest, FullSearchAfterARecommendedOneAddsOnlyNewSuggestions) {
  const RAMReference a = Item(), b = Item();
  NewPurger("first", {a}, {a, b});
  Send(handler, operation_BuildRecommendedPurgingList);
  EXPECT_EQ(Listed(), std::vector<uint32_t>{a.Value()});
  EXPECT_TRUE(Visible(more)) << "a recommended search leaves the full one to ask for";
  EXPECT_EQ(viewStates[major.Value()].text, quick.Value());
  Send(handler, operation_BuildFullPurgingList);
  EXPECT_EQ(Listed(), (std::vector<uint32_t>{a.Value(), b.Value()}));
  EXPECT_FALSE(Visible(more));
  EXPECT_EQ(Count("orvik"), 2u);
}

TEST_F(CompletePurgingListTest, TouchesDuringTheThirdPurger) {
  struct Case {
    const char* name;
    Dot at;
    // Numbers are indexes into the four items: the first two purgers have one each, the third has
    // two.
    std::vector<size_t> listed;  // of the items, in order (the touch comes with the third's first)
    Events tail;                 // the log after the third purger was asked
    bool moreShows;
  };
  // The touch is noticed only after item 2 has been added, so even the stop button leaves that
  // item listed. Stopping drops item 3, skips the sound and keeps the more button. The other two
  // touches let the search finish.
  const Case cases[] = {
      {"on the stop button", {50, 20}, {0, 1, 2}, {"ask third full", "yield", "flush", "tap stop"}, true},
      {"elsewhere", {500, 500}, {0, 1, 2, 3}, {"ask third full", "yield", "honk", "attention stop", "flush", "yield", "orvik"}, false},
      {"in the scroll arrows", {1050, 1050}, {0, 1, 2, 3}, {"ask third full", "yield", "arrows scrolled", "flush", "idle", "yield", "orvik"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so list, purgers, scripts and log are emptied before each.
    Send(handler, operation_ResetSuggestionList);
    Send(purgers, operation_Clear);
    scripts.clear();
    events.clear();
    // With no time passed, the clock asks for no idle pass, so the "idle" in the scroll arrows
    // case comes from the scrolling itself.
    now = lastRedrawTime = 100;
    scrollOffset = Dot{0, 5};  // the list is not followed
    maximumScroll = Dot{0, 10};
    const std::vector<RAMReference> items{Item(), Item(), Item(), Item()};
    NewPurger("first", {}, {items[0]});
    NewPurger("second", {}, {items[1]});
    const RAMReference third = NewPurger("third", {}, {items[2], items[3]});
    const Dot at = c.at;
    // The point is captured by value. The touch arrives just before the third purger's first item
    // and is not repeated for its second.
    scripts[third.Value()].before = [at](size_t i) {
      if (i == 0) pending = {Touch(at)};
    };
    Send(handler, operation_BuildFullPurgingList);
    std::vector<uint32_t> expected;
    for (size_t i : c.listed) expected.push_back(items[i].Value());
    EXPECT_EQ(Listed(), expected);
    // Compares all events from the third purger's request to the end, so an extra event fails the
    // test as much as a missing one.
    const auto from = std::find(events.begin(), events.end(), "ask third full");
    EXPECT_EQ(Events(from, events.end()), c.tail);
    EXPECT_EQ(Visible(more), c.moreShows);
    EXPECT_FALSE(Visible(stop));
  }
}

// The elapsed time is an unsigned difference and must be more than 2000. From 0xFFFFFF00 to 0x100
// is 512, so there is no pass; to 0x7D1 it is 2257, so there is one. A clock set back from 5000 to
// 4000 gives 4294966296 and also brings a pass.
TEST_F(CompletePurgingListTest, IdlePassesAtMostOncePer2000MillisecondsAcrossTheWrap) {
  struct Case {
    uint32_t last, now;
    bool idle;
  };
  const Case cases[] = {{0, 2000, false}, {0, 2001, true}, {0xFFFFFF00u, 0x100, false}, {0xFFFFFF00u, 0x7D1, true},
                        {5000, 4000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << " to " << c.now);
    events.clear();
    lastRedrawTime = c.last;
    now = c.now;
    Send(handler, operation_AddSuggestion, Item().Value());
    EXPECT_EQ(Count("idle"), c.idle ? 1u : 0u);
    // The time of the last pass moves only when a pass is made. Were it moved at each suggestion,
    // a steady stream of them would never let one fall due.
    EXPECT_EQ(lastRedrawTime, c.idle ? c.now : c.last);
  }
}

TEST_F(CompletePurgingListTest, AWatchedListFollowsTheSearchAndAScrolledOneStays) {
  for (bool atEnd : {true, false}) {
    SCOPED_TRACE(atEnd);
    events.clear();
    // 300 of 300 is the end of the list, and 100 of 300 is a list the user has scrolled back.
    scrollOffset = Dot{0, atEnd ? 300 : 100};
    maximumScroll = Dot{0, 300};
    Send(handler, operation_AddSuggestion, Item().Value());
    EXPECT_EQ(Count("scroll to end"), atEnd ? 1u : 0u);
    events.clear();
    // A nil suggestion still goes through the handler, which gives a purger that found nothing a
    // way to let other work run.
    Send(handler, operation_AddSuggestion, 0u);
    EXPECT_EQ(Count("scroll to end"), 0u) << "nil adds nothing to follow";
    EXPECT_EQ(Count("yield"), 1u) << "but still yields";
  }
}

TEST_F(CompletePurgingListTest, OutOfMemoryTheSearchEndsWithWhatItFound) {
  const RAMHeap heap = MainRAMHeap();
  ASSERT_FALSE(heap.IsNil());
  const RAMReference a = Item(), b = Item(), c = Item();
  NewPurger("first", {}, {a, b});
  const RAMReference second = NewPurger("second", {}, {c});
  std::vector<Address> ballast;
  // The hook runs inside the search, after both items of the first purger are listed and before
  // the second purger's only item is offered. It captures by reference, which works because the
  // search ends before these locals do.
  scripts[second.Value()].before = [&](size_t) {
    // Leave less free than a list of two needs, in blocks compaction
    // cannot give back.
    while (heap.FreeSpace() >= PurgingListReserve(2)) {
      // Takes about half of the excess each time, and 16 bytes at least, so the free space closes
      // in on the limit in ever smaller blocks. An excess of 1000 bytes gives a block of 508.
      const uint32_t length = std::max<uint32_t>(16, (heap.FreeSpace() - PurgingListReserve(2)) / 2 + 8);
      const Address block = heap.NewNonrelocatableBlock(length, 0, nilObject, ClassNumber(0));
      // Free space may be too scattered for a block of this length. Without this exit the loop
      // would go on for ever.
      if (block.IsNil()) break;
      ballast.push_back(block);
    }
  };
  // Set before the search starts, so the system reports being out of memory from the first
  // suggestion on.
  outOfMemory = true;
  Send(handler, operation_BuildFullPurgingList);
  // Given back before the checks, so that whatever they and the teardown allocate has room.
  for (Address block : ballast) heap.DestroyNonrelocatableBlock(block);
  EXPECT_EQ(Listed(), (std::vector<uint32_t>{a.Value(), b.Value()}));
  EXPECT_EQ(Count("orvik"), 1u) << "what was found is announced";
  // Two, because two suggestions were added before memory ran out.
  EXPECT_EQ(Count("dirty list"), 2u) << "out of memory the list is dirtied, not noticed";
  EXPECT_TRUE(Visible(more));
  EXPECT_EQ(Count("tap stop"), 1u);
}

TEST_F(CompletePurgingListTest, AnotherFailureHidesTheSearchAndPassesOn) {
  const RAMReference failure = NewTextFromLiteral("broken");
  const RAMReference purger = NewPurger("first", {}, {Item()});
  // Fails before the first item is offered, so the search has found nothing when the failure
  // passes through it.
  scripts[purger.Value()].before = [failure](size_t) { Fail(failure); };
  const RAMReference caught = Try([&] { Send(handler, operation_BuildFullPurgingList); });
  // The same failure object must come out: the search tidies its views and passes the failure on
  // unchanged.
  EXPECT_EQ(caught, failure);
  EXPECT_FALSE(Visible(stop));
  EXPECT_FALSE(Visible(status));
  EXPECT_EQ(Count("orvik"), 0u);
}

TEST_F(CompletePurgingListTest, StatusShowsTheQuickTextAndThePurgerBeingSearched) {
  const RAMReference searching = NewTextFromLiteral("the shelf");
  const RAMReference purger = NewPurger("first", {}, {});
  statusTexts[purger.Value()] = searching.Value();
  scripts[purger.Value()].before = [](size_t) {};
  // 77 is no text's reference, only a mark that shows whether the field was touched.
  viewStates[minor.Value()].text = 77;
  Send(handler, operation_SetSuggestionSearchStatusVisible, 1u);
  EXPECT_TRUE(Send(handler, operation_SuggestionSearchStatusVisible));
  EXPECT_EQ(viewStates[major.Value()].text, quick.Value());
  EXPECT_EQ(viewStates[minor.Value()].text, 0u);
  viewStates[minor.Value()].text = 77;
  // Showing the status again must not wipe the text of a purger that is being searched.
  Send(handler, operation_SetSuggestionSearchStatusVisible, 1u);
  EXPECT_EQ(viewStates[minor.Value()].text, 77u) << "already showing: nothing changes";
  // The last argument asks for recommended items only, hence "quick" in the log. The purger's
  // status text goes into the minor field although the purger has nothing to add.
  Send(handler, operation_AddSuggestionsFromPurger, purger.Value(), 0u, 1u);
  EXPECT_EQ(viewStates[minor.Value()].text, searching.Value());
  EXPECT_EQ(events.back(), "ask first quick");
  // Becoming active hides the status, so a handler does not come back with a search display left
  // over.
  Send(handler, operation_MakeActive);
  EXPECT_FALSE(Send(handler, operation_SuggestionSearchStatusVisible));
  // The recorder answers AddUnique by logging it, which shows that MakeValid puts the handler
  // forward. The global is set for this one call only.
  iMakeActiveList = recorder;
  Send(handler, operation_MakeValid);
  iMakeActiveList = nilObject;
  EXPECT_EQ(Count("make active list"), 1u) << "a handler asks to be made active after the packages are valid";
}

}  // namespace
