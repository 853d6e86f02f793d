// The search's walk over views: searchable views become candidates of their
// own, every other view is matched and looked into, depth first.
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "BuildingBlocks/Searching/CanBeSearchResult.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr ClassNumber kViewClass{1400}, kBookClass{1401}, kWindowClass{1402};
constexpr CodeWord kShallowEachSubview = SystemCode(6295), kMatch = SystemCode(6296), kAddCandidate = SystemCode(6297),
                   kAddResult = SystemCode(6298);

// The views: their subviews in order, which match, and what the window was
// told, by the views' names.
struct Views {
  // The maps are keyed by the view's reference value, because the view objects themselves have no
  // fields to hold this.
  std::map<uint32_t, std::vector<uint32_t>> subviews;
  std::set<uint32_t> matching;
  std::map<uint32_t, std::string> names;
  std::vector<std::string> candidates, results;
};
// The registered routines capture nothing, so they reach the running test's views through this
// pointer. The fixture's constructor sets it and its destructor clears it, so one fixture at a
// time can be alive.
Views* gViews = nullptr;

class CanBeSearchedTest : public ::testing::Test {
 protected:
  CanBeSearchedTest() {
    gViews = &views;
    InstallCanBeSearchedRoutines();
    InstallCanBeSearchResultRoutines();
    // The two arguments are host pointers: the function to call for each subview and the data
    // handed on to it. The first nonzero answer ends the walk and is returned. Looking up a leaf
    // adds an empty entry to the map, which is harmless during a nested walk because std::map
    // insertions leave references to other entries valid.
    NativeCodeTable::RegisterSystemRoutine(kShallowEachSubview, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      auto function = HostPointer<uint32_t (*)(RAMReference, void*)>(a.words[0]);
      for (uint32_t view : gViews->subviews[uint32_t(s)])
        if (uint32_t stop = function(RAMReference(view), HostPointer<void*>(a.words[1]))) return ArgumentWord(stop);
      return ArgumentWord(0);
    });
    // A set's count is 0 or 1, which serves as the yes or no answer.
    NativeCodeTable::RegisterSystemRoutine(kMatch, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return ArgumentWord(gViews->matching.count(uint32_t(s)));
    });
    NativeCodeTable::RegisterSystemRoutine(kAddCandidate, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      gViews->candidates.push_back(gViews->names[uint32_t(a.words[0])]);
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kAddResult, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      gViews->results.push_back(gViews->names[uint32_t(a.words[0])]);
      return ArgumentWord(0);
    });
    const std::vector<MethodEntry> view{MethodEntry::Make(kNativeMethodKind, kShallowEachSubviewOperation.Value(), kShallowEachSubview),
                                        MethodEntry::Make(kNativeMethodKind, kMatchTextOrImageOperation.Value(), kMatch)};
    std::vector<MethodEntry> book = view;
    for (const SystemMethod& m : CanBeSearchedOperations()) book.push_back(m.Entry());
    // The search's operations were appended after the view's, so the merged list is put in order
    // of operation number before the class is defined with it.
    std::sort(book.begin(), book.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    // This class is defined without operations; the book class lists it in its precedence but
    // carries the search operations itself.
    world.classes.DefineClass(kCanBeSearchedClass, {.precedence = {1}, .operations = {}});
    world.classes.DefineClass(kViewClass, {.precedence = {1}, .operations = view});
    world.classes.DefineClass(kBookClass, {.precedence = {kCanBeSearchedClass.Value(), 1}, .operations = book});
    world.classes.DefineClass(
        kWindowClass, {.precedence = {1},
                       .operations = {MethodEntry::Make(kNativeMethodKind, kAddSearchCandidateOperation.Value(), kAddCandidate),
                                      MethodEntry::Make(kNativeMethodKind, kAddSearchResultOperation.Value(), kAddResult)}});
    for (ClassNumber c : {kViewClass, kBookClass, kWindowClass}) world.SetFixedWords(c, 0);
    gCurrentCluster = world.NewCluster();
    window = Object_NewTransient(kWindowClass, 0);
  }
  ~CanBeSearchedTest() override { gViews = nullptr; }

  // Subviews are passed in as finished views, so a tree is built from the leaves up. Their order
  // in the list is the order in which the walk meets them.
  RAMReference View(const std::string& name, ClassNumber kind, bool matches, std::vector<RAMReference> subviews = {}) {
    RAMReference view = Object_NewTransient(kind, 0);
    views.names[view.Value()] = name;
    if (matches) views.matching.insert(view.Value());
    for (RAMReference s : subviews) views.subviews[view.Value()].push_back(s.Value());
    return view;
  }

  Views views;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference window;
};

// The card is where the search starts, so although it is searchable and matches, it shows up in
// neither list.
TEST_F(CanBeSearchedTest, SearchableViewsAreCandidatesAndOthersAreMatchedDepthFirst) {
  RAMReference inBook = View("in book", kViewClass, true);
  RAMReference deep = View("deep", kViewClass, true);
  // The group does not match but is still looked into, which is how "inner" and "deep" are found;
  // "plain" has no match and no subviews and leaves no trace.
  RAMReference group = View("group", kViewClass, false, {View("inner", kViewClass, true, {deep}), View("plain", kViewClass, false)});
  RAMReference card = View("card", kBookClass, true,
                           {View("title", kViewClass, true), View("book", kBookClass, true, {inBook}), group,
                            View("last", kViewClass, true)});
  ObjectMethod(card.Value(), kSearchForObjectOperation, Arguments(nilObject.Value(), window.Value()));
  // "book" is handed over as a candidate without being matched or entered, so "in book" is missing
  // from the results even though it would match.
  EXPECT_EQ(views.candidates, std::vector<std::string>{"book"});
  // A view is recorded before its own subviews, so "inner" precedes "deep", and the whole group is
  // finished before "last".
  EXPECT_EQ(views.results, (std::vector<std::string>{"title", "inner", "deep", "last"}));
}

}  // namespace
