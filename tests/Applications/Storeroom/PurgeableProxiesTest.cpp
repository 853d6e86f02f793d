// The purgeable proxies over fixture views (a scene, windows, cards, stamps
// and shapes that answer their tree and deletability from tables kept here),
// a fixture handler whose suggestion list is a key-sorted list, and fixture
// packages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LowMemoryWorld.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "Underpinnings/ObjectFramework/Locator.h"

using namespace low_memory_world;

namespace {

constexpr ClassNumber kListContentsClass{2315};  // provisional test class: contents are an object list's elements
constexpr ClassNumber kHandlerClass{2316};       // provisional test class: a purge handler
constexpr ClassNumber kSceneClass = Scene_, kWindowClass = Window_, kCardClass = Card_;
constexpr ClassNumber kStampClass = Stamp_, kShapeClass = Shape_;
constexpr ClassNumber kBoxClass = StorageBox_, kMiniClass = MiniCard_;

// One node of the fixture's tree, kept under the view object's reference value. A link is stored
// at both ends, in the child's superview and the parent's subviews, and NewView writes both. A nil
// superview marks a root.
struct View {
  RAMReference superview;
  std::vector<RAMReference> subviews;
  bool deletable = false;
};
// The routines read this with operator[], so asking about an object without an entry adds an empty
// one: no superview, no subviews, not deletable.
std::map<uint32_t, View> views;
std::vector<std::string> calls;  // what the contents were sent
// Also holds nil and repeated suggestions, which the real routine leaves out of the list, so it
// can differ from what Suggestions gives.
std::vector<uint32_t> added;     // every AddSuggestion the handler got
// What a fixture handler answers from: `list` is the key-sorted list of suggestions, `checked` a
// plain object list of the ticked ones.
struct Handler {
  RAMReference list, checked;
  bool forOutOfMemory = false;
};
std::map<uint32_t, Handler> handlers;

// Declared ahead because Record and the method tables below need it before the names are defined.
std::string Name(uint32_t object);
// Notes the call and leaves the object as it is, so a view told to Eliminate still exists
// afterwards. The 0 lets a routine return the call directly.
ArgumentWord Record(const char* what, ArgumentWord self) {
  calls.push_back(std::string(what) + " " + Name(uint32_t(self)));
  return 0;
}

// Shared by seven view classes, so in these tests the views differ in class number, size and table
// entry but not in behaviour.
const FixtureMethod kViewMethods[] = {
    {operation_FirstSubview.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const View& v = views[uint32_t(s)];
       return v.subviews.empty() ? 0 : v.subviews.front().Value();
     }},
    {operation_Next.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Looks the view up in its superview's list and gives the one after it: among a, b and c, a
       // gives b and c gives 0. A root gives 0 as well, because NewView puts no subviews under
       // nil. Comparing i + 1 with the size keeps an empty list from wrapping below zero.
       const auto& siblings = views[views[uint32_t(s)].superview.Value()].subviews;
       for (size_t i = 0; i + 1 < siblings.size(); ++i)
         if (siblings[i].Value() == uint32_t(s)) return siblings[i + 1].Value();
       return 0;
     }},
    {operation_Superview.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return views[uint32_t(s)].superview.Value(); }},
    {operation_CanDeleteDeep.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return views[uint32_t(s)].deletable; }},
    {operation_IsEnvelope.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_TinyImage.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(s) + 4; }},
    {operation_OutOfMemoryDestroy.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record("OutOfMemoryDestroy", s); }},
    {operation_Eliminate.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record("Eliminate", s); }},
    {operation_LocationDescription.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Spells out its arguments so that a test can read them back: words[0] is the count and
       // words[1] the container, so 3 objects in the scene give "in scene x3".
       return NewTextFromLiteral(("in " + Name(uint32_t(a.words[1])) + " x" + std::to_string(a.words[0])).c_str())
           .Value();
     }},
};

// The handler is its own purging list view, so List and CheckedItems sent to that view arrive at
// this table too and are answered from `handlers`.
const FixtureMethod kHandlerMethods[] = {
    {operation_PurgingListView.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
    {operation_List.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return handlers[uint32_t(s)].list.Value(); }},
    {operation_CheckedItems.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return handlers[uint32_t(s)].checked.Value(); }},
    {operation_ForOutOfMemory.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return handlers[uint32_t(s)].forOutOfMemory; }},
    {operation_AddSuggestion.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Noted before the real routine runs, as that routine may drop the suggestion or even
       // destroy it.
       added.push_back(uint32_t(a.words[0]));
       CanShowPurgingSuggestions_AddSuggestion(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// The list-contents proxy: its container is an object list.
const FixtureMethod kListContentsMethods[] = {
    {operation_Each.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference list = PurgeableContents_Container(Ref(s));
       // A proxy whose container is nil or already destroyed visits nothing.
       if (!Exists(list)) return 0;
       // words[0] is a host function pointer and words[1] the caller's context, handed on
       // untouched. The first answer other than 0 ends the walk and becomes the result, which is
       // how a visitor breaks off early.
       auto function = HostPointer<ObjectFunction>(a.words[0]);
       for (uint32_t i = 1; i <= Send(list, operation_Count); ++i)
         if (uint32_t r = function(RAMReference(Send(list, operation_At, i)), HostPointer<void*>(a.words[1])); r != 0)
           return r;
       return 0;
     }},
};
// Asked of the class, since the question comes before there is a proxy. Saying yes to any
// container lets an object list serve as one.
const FixtureMethod kListContentsClassMethods[] = {
    {operation_IsContainerPurgeable.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
};

std::map<uint32_t, std::string> names;
// Uses find, so asking for an unknown object gives "?" without adding an entry.
std::string Name(uint32_t object) {
  auto found = names.find(object);
  return found == names.end() ? "?" : found->second;
}

class PurgeableProxiesTest : public ::testing::Test, public LowMemoryWorld {
 protected:
  PurgeableProxiesTest() {
    // The tables are globals that outlive a test, and an object of the new world could otherwise
    // be taken for an earlier one with the same reference value.
    views.clear();
    calls.clear();
    added.clear();
    handlers.clear();
    names.clear();
    // This file's code words: 40250 on, the views' shared by all their classes.
    uint32_t code = kFirstTestCode + 50;
    for (ClassNumber k : {kSceneClass, kWindowClass, kCardClass, kStampClass, kShapeClass, kBoxClass, kMiniClass})
      DefineFixtureClass(k, {1}, kViewMethods, code, 2);
    // The nine view rows take 40250 to 40258, the five handler rows 40259 to 40263 and the two
    // list-contents rows 40264 and 40265. Tests that define more classes start at fixed offsets
    // from 66 on, so a row added to these tables means moving those offsets.
    code += std::size(kViewMethods);
    // The real suggestion methods are passed as `more`: the fixture's AddSuggestion takes the
    // place of the real one and then calls it, while the other real methods run unchanged.
    DefineFixtureClass(kHandlerClass, {kCanShowPurgingSuggestionsClass.Value(), 1}, kHandlerMethods, code, 2,
                       Entries(CanShowPurgingSuggestionsOperations()));
    code += std::size(kHandlerMethods);
    std::vector<MethodEntry> own, classOwn;
    // Registered by hand because this class needs the proxies' layout and methods from
    // DefineContentsClass, which takes finished entries instead of a fixture table.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(code), kListContentsMethods[0].routine);
    own.push_back(NativeEntry(kListContentsMethods[0].number, SystemCode(code++)));
    NativeCodeTable::RegisterSystemRoutine(SystemCode(code), kListContentsClassMethods[0].routine);
    classOwn.push_back(NativeEntry(kListContentsClassMethods[0].number, SystemCode(code++)));
    DefineContentsClass(kListContentsClass, own, classOwn);
    // Made before the switch below, while the transient cluster and the handlers' cluster are
    // still the same. Handlers made inside a test come after it.
    handler = NewHandler(false);
    // Transient objects apart from the handlers' cluster.
    transientCluster = world.NewCluster();
  }

  RAMReference NewHandler(bool forOutOfMemory) {
    RAMReference made = world.AddObject(cluster, 8, kHandlerClass);
    RAMReference checked = ObjectList_NewNonOwningList();
    // The two lists can be reached through this table alone; the handler object holds no reference
    // to them.
    handlers[made.Value()] = {NewKeySortedList(), checked, forOutOfMemory};
    return made;
  }
  // The superview has to be made first. `size` goes into what DestroySize answers, so a test that
  // compares sizes should give its views different ones.
  RAMReference NewView(ClassNumber k, const char* name, RAMReference superview, bool deletable, uint32_t size = 8) {
    RAMReference view = world.AddObject(cluster, size, k);
    views[view.Value()] = {superview, {}, deletable};
    // Siblings are kept in order of creation, which is the order FirstSubview and Next walk them.
    if (!superview.IsNil()) views[superview.Value()].subviews.push_back(view);
    names[view.Value()] = name;
    return view;
  }
  std::vector<uint32_t> Suggestions(RAMReference h) { return Elements(handlers[h.Value()].list); }
  // Sent to the class, which finds the contents and makes the proxies. They come back through the
  // handler's AddSuggestion, so look in `added` and Suggestions for the outcome.
  void AddSubviews(RAMReference container, RAMReference h) {
    ClassMethod(kPurgeableSubviewsClassNumber, operation_AddPurgeableContents,
                Arguments(container.Value(), h.Value(), 0));
  }

  RAMReference handler;
};

TEST_F(PurgeableProxiesTest, OneSuggestionPerClassOfContentTheLastSeenClassFirst) {
  RAMReference scene = NewView(kSceneClass, "scene", nilObject, false);
  std::vector<RAMReference> stamps;
  // The stamps ask for 8 + 16 + 24 = 48 and the drawing for 40. The totals must differ, or a
  // mix-up of the two proxies' sizes would go unseen; the EXPECT_NE below guards that.
  for (uint32_t size : {8u, 16u, 24u}) stamps.push_back(NewView(kStampClass, "stamp", scene, true, size));
  RAMReference drawing = NewView(kShapeClass, "drawing", scene, true, 40);
  AddSubviews(scene, handler);
  std::vector<uint32_t> list = Suggestions(handler);
  ASSERT_EQ(list.size(), 2u);
  // Adds up what the objects themselves answer, so the test need not know what an object takes
  // beyond the size asked for.
  auto sizeOf = [](std::vector<RAMReference> objects) {
    uint32_t sum = 0;
    for (RAMReference o : objects) sum += Send(o, operation_DestroySize);
    return sum;
  };
  struct Expected {
    ClassNumber restriction;
    uint32_t count, size;
  };
  // The stamps come first in the scene but second here, since the class met last is listed first.
  const Expected expected[] = {{kShapeClass, 1, sizeOf({drawing})}, {kStampClass, 3, sizeOf(stamps)}};
  // At i == 1 stands the stamps' proxy, found in the ordinary cluster; the shape's proxy is a
  // transient copy. The fixture keeps the two clusters apart so that this can be told.
  for (uint32_t i = 0; i < 2; ++i) {
    RAMReference proxy(list[i]);
    EXPECT_EQ(PurgeableContents_ClassRestriction(proxy), expected[i].restriction) << i;
    EXPECT_EQ(PurgeableContents_DestroyCount(proxy), expected[i].count) << i;
    EXPECT_EQ(Send(proxy, operation_DestroySize), expected[i].size) << i;
    EXPECT_EQ(PurgeableContents_Container(proxy), scene);
    EXPECT_EQ(PurgeableContents_BelongsToPackage(proxy), cluster);
    EXPECT_EQ(Object_Cluster(proxy), i == 1 ? cluster : transientCluster);  // the copies are transient
    EXPECT_FALSE(PurgeableContents_PristineOnly(proxy));
  }
  EXPECT_NE(expected[0].size, expected[1].size);
  EXPECT_EQ(TextToString(RAMReference(Send(RAMReference(list[1]), operation_ContentDescription))), "in scene x3");
  // The handler was given exactly these two, in this order, with no nil and nothing dropped on the
  // way.
  EXPECT_EQ(added, list);
}

TEST_F(PurgeableProxiesTest, WhatTheWalkGivesSkipsAndDescendsInto) {
  struct Case {
    const char* what;
    std::vector<std::pair<ClassNumber, uint32_t>> suggestions;  // restriction and count
  };
  // scene: stamp, folder (a deletable shape holding a stamp), panel (a
  // window that cannot be deleted, holding a stamp), card holding a stamp,
  // a storage box and a mini card.
  RAMReference scene = NewView(kSceneClass, "scene", nilObject, false);
  NewView(kStampClass, "stamp", scene, true);
  // A view that can be deleted is offered whole, so the walk does not go into it and inFolder is
  // not counted beside it.
  RAMReference folder = NewView(kShapeClass, "folder", scene, true);
  NewView(kStampClass, "inFolder", folder, true);
  // Cannot be deleted itself, so the walk goes on into its subviews.
  RAMReference panel = NewView(kWindowClass, "panel", scene, false);
  NewView(kStampClass, "inPanel", panel, true);
  RAMReference card = NewView(kCardClass, "card", scene, false);
  NewView(kStampClass, "inCard", card, true);
  // Both are deletable, so it is their class that keeps them out of the result.
  NewView(kBoxClass, "box", scene, true);
  NewView(kMiniClass, "mini", scene, true);
  AddSubviews(scene, handler);
  // The box and mini card are not counted as classes, the folder's stamp not
  // looked at, the card passed over; the panel's stamp is found.
  std::vector<std::pair<ClassNumber, uint32_t>> found;
  for (uint32_t p : Suggestions(handler))
    found.emplace_back(PurgeableContents_ClassRestriction(RAMReference(p)), PurgeableContents_DestroyCount(RAMReference(p)));
  // The stamps counted are "stamp" and "inPanel", which makes 2; "inFolder" and "inCard" are left
  // out. The folder is the one shape.
  EXPECT_EQ(found, (std::vector<std::pair<ClassNumber, uint32_t>>{{kShapeClass, 1}, {kStampClass, 2}}));

  // A view under a suggestion is not offered again: the panel's contents,
  // once the scene itself is a suggestion.
  RAMReference other = NewHandler(false);
  Send(other, operation_AddSuggestion, scene.Value());
  // Forgets the scene's own suggestion, so that what follows shows just what the walk under the
  // panel sends.
  added.clear();
  AddSubviews(panel, other);
  // The panel's superview is already suggested, so its stamp is held back and a single nil is sent
  // instead. Nil does not enter the list, which still holds the scene alone.
  EXPECT_EQ(added, (std::vector<uint32_t>{0}));
  EXPECT_EQ(Suggestions(other), (std::vector<uint32_t>{scene.Value()}));
}

TEST_F(PurgeableProxiesTest, OnlyStorageBoxesAndMiniCardsGiveOneNilSuggestion) {
  RAMReference window = NewView(kWindowClass, "window", nilObject, false);
  NewView(kBoxClass, "box", window, true);
  NewView(kMiniClass, "mini", window, true);
  AddSubviews(window, handler);
  // With nothing to offer, the handler still gets one call, with nil. The list stays empty because
  // the real AddSuggestion does not enter nil.
  EXPECT_EQ(added, (std::vector<uint32_t>{0}));
  EXPECT_TRUE(Suggestions(handler).empty());
  // Containers other than bars, cards, scenes and windows are refused.
  added.clear();
  RAMReference stamp = NewView(kStampClass, "lone", nilObject, true);
  AddSubviews(stamp, handler);
  // A refused container does not even bring the nil suggestion that the window above did.
  EXPECT_TRUE(added.empty());
}

TEST_F(PurgeableProxiesTest, AProxyForItsContainerAloneEqualsAnyProxyOfIt) {
  // Deletable this time, so the proxy stands for the window as a whole and not for the stamp in
  // it.
  RAMReference window = NewView(kWindowClass, "window", nilObject, true);
  NewView(kStampClass, "stamp", window, true);
  AddSubviews(window, handler);
  ASSERT_EQ(Suggestions(handler).size(), 1u);
  RAMReference proxy(Suggestions(handler)[0]);
  // A count of 0 marks a proxy for the container alone; the stamp inside is not counted.
  EXPECT_EQ(PurgeableContents_DestroyCount(proxy), 0u);
  // The fixture's TinyImage answers the receiver's own value plus 4, so this number shows that the
  // proxy passed the question to the window.
  EXPECT_EQ(Send(proxy, operation_TinyImage), window.Value() + 4);  // the container's own image
  // Another proxy of the window, restricted otherwise, is the same; one of
  // another container is not.
  RAMReference again = Object_NewTransient(kPurgeableSubviewsClassNumber, 0);
  WriteReferenceField(again, purgeable_contents_fields::kContainer, window);
  // Set to a class the window does not even contain, to show that the restriction plays no part
  // when one side stands for the whole container.
  WriteClassSelectorField(again, purgeable_contents_fields::kClassRestriction, kShapeClass);
  EXPECT_EQ(Send(proxy, operation_RepresentsSameContents, again.Value()) & 0xFF, 1u);
  // Gets no container written, so it cannot match the window's proxy.
  RAMReference elsewhere = Object_NewTransient(kPurgeableSubviewsClassNumber, 0);
  EXPECT_EQ(Send(proxy, operation_RepresentsSameContents, elsewhere.Value()) & 0xFF, 0u);
  // Added to the handler, the equal one is destroyed and the list stays.
  Send(handler, operation_AddSuggestion, again.Value());
  // The handler destroys the newcomer it finds equal to a listed one, so a caller must not use a
  // proxy after handing it over without checking that it still exists.
  EXPECT_FALSE(Exists(again));
  EXPECT_EQ(Suggestions(handler), (std::vector<uint32_t>{proxy.Value()}));
  EXPECT_TRUE(Exists(window));
}

TEST_F(PurgeableProxiesTest, TheOutOfMemoryDiscardKeepsPristineObjectsTheUsersDoesNot) {
  struct Case {
    OperationNumber discard;
    std::vector<std::string> calls;
  };
  // Both cases use a handler made for out of memory; what differs is the operation that discards.
  // The list holds pristine before changed, and the expected calls of Eliminate show the contents
  // reached in the opposite order.
  const Case cases[] = {
      {operation_OutOfMemoryDestroy, {"OutOfMemoryDestroy changed"}},
      {operation_Eliminate, {"Eliminate changed", "Eliminate pristine"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    RAMReference list = ObjectList_NewNonOwningList();
    RAMReference pristine = NewView(kStampClass, "pristine", nilObject, true);
    RAMReference changed = NewView(kStampClass, "changed", nilObject, true);
    const Locator locator = Locator::Of(pristine);
    // Clears the generation bits and puts the pristine value in their place, leaving the other
    // flags and the class as they were. `changed` keeps the generation it was created with.
    locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::generationMask) |
                             (uint32_t(Locator::kGenerationPristine) << Locator::generationPos));
    for (RAMReference o : {pristine, changed}) Send(list, operation_AddTo, o.Value());
    RAMReference outOfMemoryHandler = NewHandler(true);
    ClassMethod(kListContentsClass, operation_AddPurgeableContents,
                Arguments(list.Value(), outOfMemoryHandler.Value(), 0));
    ASSERT_EQ(Suggestions(outOfMemoryHandler).size(), 1u);
    RAMReference proxy(Suggestions(outOfMemoryHandler)[0]);
    // The flag is off in both cases, so the difference in the calls comes from the discarding
    // operation and not from the proxy's state.
    EXPECT_FALSE(PurgeableContents_PristineOnly(proxy));
    EXPECT_EQ(Object_Cluster(proxy), transientCluster);
    Send(proxy, c.discard);
    EXPECT_EQ(calls, c.calls) << c.discard.Value();
    // A proxy destroys itself as part of the discard. The stamps stay, because their routines
    // merely record the call.
    EXPECT_FALSE(Exists(proxy));
  }
}

TEST_F(PurgeableProxiesTest, PackageProxiesVisitSizeDescribeAndDiscardTheirPackage) {
  constexpr ClassNumber kPackageClass = PackageCluster_;
  constexpr ClassNumber kOrdinaryContents{1}, kBackupContents = BackupPackageContents_;
  // Static so that the lambdas below can reach it without a capture. It therefore outlives the
  // test and is cleared at the start.
  static std::map<uint32_t, std::pair<bool, RAMReference>> packages;  // active, contents
  packages.clear();
  const FixtureMethod packageMethods[] = {
      {operation_Active.Value(),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return packages[uint32_t(s)].first; }},
      {operation_PackageContents.Value(),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return packages[uint32_t(s)].second.Value(); }},
      {operation_CanGoTo.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
      {operation_GoTo.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record("GoTo", s); }},
      {operation_OriginalsSize.Value(),
       [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return a.words[0] == 1 ? 1000 : 0; }},
      {operation_ChangesSize.Value(),
       [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return a.words[0] == 1 ? 300 : 0; }},
      {operation_DestroySoon.Value(),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record("DestroySoon", s); }},
      {operation_DeleteChangesSoon.Value(),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record("DeleteChangesSoon", s); }},
      {operation_Name.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewTextFromLiteral("Tide").Value(); }},
  };
  // The nine rows take offsets 66 to 74, directly after the fixture's own tables; the mapping's
  // single row follows at 75.
  DefineFixtureClass(kPackageClass, {1}, packageMethods, kFirstTestCode + 66, 2);
  // The standard mapping's stand-in names the parameter.
  const FixtureMethod mappingMethods[] = {
      {operation_ValueFromIndex.Value(),
       [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
         // words[0] is the object being described and words[1] the parameter's index, counted from
         // 1. Index 1 is the sole parameter, "parameter name", and is answered by the object's
         // Name.
         return a.words[1] == 1 ? Send(Ref(a.words[0]), operation_Name) : 0u;
       }},
  };
  DefineFixtureClass(kStandardTextMappingClass, {kTextMappingClass.Value(), 1}, mappingMethods, kFirstTestCode + 75,
                     kTextMappingFixedWords, Entries(TextMappingOperations()));
  iStandardTextMapping = NewTextMappingOfClass(kStandardTextMappingClass, u"parameter name");
  ASSERT_TRUE(Exists(iStandardTextMapping));

  struct Case {
    bool active;
    ClassNumber contents;
    bool visitable;
  };
  // A package can be visited if it is active or if its contents are of another class than the
  // ordinary one. The first row is the one that fails on both counts.
  const Case cases[] = {{false, kOrdinaryContents, false},
                        {false, kBackupContents, true},
                        {false, ClassNumber(541), true},
                        {true, kOrdinaryContents, true}};
  // The turns share one handler. Each has to leave its list empty, or the count of two proxies
  // would not hold in the next turn.
  for (const Case& c : cases) {
    RAMReference package = world.AddObject(cluster, 8, kPackageClass);
    names[package.Value()] = "package";
    packages[package.Value()] = {c.active, world.AddObject(cluster, 8, c.contents)};
    for (ClassNumber k : {kPurgeablePackageProxyClass, kPurgeablePackageChangesProxyClass})
      ClassMethod(k, operation_AddPurgeablePackage, Arguments(package.Value(), handler.Value(), 0));
    std::vector<uint32_t> list = Suggestions(handler);
    ASSERT_EQ(list.size(), 2u);
    // In the order in which the loop above asked the two classes: the whole package first, then
    // its changes.
    RAMReference whole(list[0]), changes(list[1]);
    for (RAMReference proxy : {whole, changes}) {
      EXPECT_EQ(Send(proxy, operation_CanGoTo) & 0xFF, c.visitable ? 1u : 0u) << c.contents.Value();
      EXPECT_EQ(Send(proxy, operation_BelongsToPackage), package.Value());
      EXPECT_EQ(Send(proxy, operation_TinyImage), iTinyPackageImage.Value());
    }
    calls.clear();
    Send(whole, operation_GoToVia, 0);
    // GoToVia passes GoTo on to the package when it can be visited and otherwise does nothing.
    EXPECT_EQ(calls, c.visitable ? std::vector<std::string>{"GoTo package"} : std::vector<std::string>{});
    // The package answers 1000 for its originals and 300 for its changes. The whole counts both,
    // 1300, and the changes proxy just the 300.
    EXPECT_EQ(Send(whole, operation_DestroySize), 1300u);
    EXPECT_EQ(Send(changes, operation_DestroySize), 300u);
    // The slot in the text is filled through iStandardTextMapping, which asks the package for its
    // Name and gets "Tide".
    EXPECT_EQ(TextCharacters(RAMReference(Send(whole, operation_ContentDescription))), u"Tide (with changes)");
    EXPECT_EQ(TextCharacters(RAMReference(Send(changes, operation_ContentDescription))), u"Tide (changes only)");
    // The same package again adds nothing: each proxy equals the listed one.
    ClassMethod(kPurgeablePackageProxyClass, operation_AddPurgeablePackage, Arguments(package.Value(), handler.Value(), 0));
    EXPECT_EQ(Suggestions(handler), list);
    calls.clear();
    Send(whole, operation_Eliminate);
    Send(changes, operation_OutOfMemoryDestroy);
    // Either way of discarding asks the package to act soon. The proxy's class decides what is
    // asked for: the whole package goes, or just its changes.
    EXPECT_EQ(calls, (std::vector<std::string>{"DestroySoon package", "DeleteChangesSoon package"}));
    // The discarded proxies drop out here. The answer is true because the list changed, and the
    // list is empty for the next turn.
    EXPECT_TRUE(Send(handler, operation_ValidateSuggestionList) & 0xFF);
    EXPECT_TRUE(Suggestions(handler).empty());
  }
}

}  // namespace

namespace {

// Purgers that hand the handler their items and note that they were asked.
std::map<uint32_t, std::vector<RAMReference>> purgerItems;
std::vector<std::string> asked;

TEST_F(PurgeableProxiesTest, PurgersAreAskedInListOrderThenTheFinalOne) {
  const FixtureMethod purgerMethods[] = {
      {operation_SearchForSuggestions.Value(),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         // Turns the arguments into words: words[2] is the recommended flag, of which the low byte
         // counts, and words[1] must arrive as the 0x44 sent below, or " elsewhere" is added.
         asked.push_back(Name(uint32_t(s)) + (uint8_t(a.words[2]) != 0 ? " recommended" : " all") +
                         (a.words[1] == 0x44 ? "" : " elsewhere"));
         for (RAMReference item : purgerItems[uint32_t(s)]) Send(Ref(a.words[0]), operation_AddSuggestion, item.Value());
         return 0;
       }},
  };
  // Offset 77 lies beyond the mapping's 75, so it is clear of the code words used above.
  DefineFixtureClass(CanOfferPurgingSuggestions_, {1}, purgerMethods, kFirstTestCode + 77, 2);
  purgerItems.clear();
  asked.clear();
  std::vector<RAMReference> purgers;
  for (const char* name : {"first", "second", "third", "final"}) {
    purgers.push_back(world.AddObject(cluster, 8, CanOfferPurgingSuggestions_));
    names[purgers.back().Value()] = name;
  }
  // Sizes that a size key would put the other way round.
  std::vector<RAMReference> items;
  for (uint32_t size : {8u, 16u, 24u, 32u}) items.push_back(NewView(kStampClass, "item", nilObject, true, size));
  purgerItems[purgers[0].Value()] = {items[0]};
  // Offers the first purger's item a second time, to show that it is not listed twice.
  purgerItems[purgers[1].Value()] = {items[1], items[0]};
  purgerItems[purgers[2].Value()] = {items[2]};
  purgerItems[purgers[3].Value()] = {items[3]};
  iLowMemoryPurgers = ObjectList_NewNonOwningList();
  // Takes in the first three; the fourth is bound by itself as the final purger and stands outside
  // the list.
  for (uint32_t i = 0; i < 3; ++i) Send(iLowMemoryPurgers, operation_AddTo, purgers[i].Value());
  iFinalLowMemoryPurger = purgers[3];
  RAMReference list = handlers[handler.Value()].list;
  // A sort key is set beforehand so that the check for 0 below proves it was taken off.
  Send(list, operation_SetSortKey, operation_SizeInKBytes.Value());
  // 0x44 reaches each purger as its second argument and the 1 as its third, the recommended flag.
  Send(handler, operation_MakeSuggestionsForDiscarding, 0x44, 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"first recommended", "second recommended", "third recommended",
                                             "final recommended"}));
  EXPECT_EQ(Send(list, operation_SortKey), 0u);
  // In the order they came, each once.
  EXPECT_EQ(Suggestions(handler),
            (std::vector<uint32_t>{items[0].Value(), items[1].Value(), items[2].Value(), items[3].Value()}));
}

TEST_F(PurgeableProxiesTest, ValidatingAndResettingTheSuggestions) {
  RAMReference window = NewView(kWindowClass, "window", nilObject, false);
  NewView(kStampClass, "stamp", window, true);
  AddSubviews(window, handler);
  RAMReference kept = NewView(kShapeClass, "kept", nilObject, true);
  RAMReference gone = NewView(kShapeClass, "gone", nilObject, true);
  for (RAMReference item : {kept, gone}) Send(handler, operation_AddSuggestion, item.Value());
  // One proxy for the window's stamp and the two shapes, which were added as plain objects.
  ASSERT_EQ(Suggestions(handler).size(), 3u);
  RAMReference proxy(Suggestions(handler)[0]);
  RAMReference checked = handlers[handler.Value()].checked;
  // Ticked in the opposite order to the list, so the two lists are seen to be kept independently.
  for (RAMReference item : {gone, kept}) Send(checked, operation_AddTo, item.Value());
  // While every item still exists, validating changes nothing and answers 0.
  EXPECT_EQ(Send(handler, operation_ValidateSuggestionList) & 0xFF, 0u);
  // An item destroyed elsewhere leaves both lists.
  Object_Destroy(gone);
  // Answers 1 when something had to be taken out, which tells the caller that the list has
  // changed.
  EXPECT_EQ(Send(handler, operation_ValidateSuggestionList) & 0xFF, 1u);
  EXPECT_EQ(Suggestions(handler), (std::vector<uint32_t>{proxy.Value(), kept.Value()}));
  EXPECT_EQ(Elements(checked), (std::vector<uint32_t>{kept.Value()}));
  // Resetting destroys the contents proxies only, leaving what they stood for.
  Send(handler, operation_ResetSuggestionList);
  EXPECT_TRUE(Suggestions(handler).empty());
  EXPECT_TRUE(Elements(checked).empty());
  EXPECT_FALSE(Exists(proxy));
  EXPECT_TRUE(Exists(window) && Exists(kept));
  // No view was sent Eliminate or OutOfMemoryDestroy, so resetting drops suggestions without
  // discarding anything they stand for.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
