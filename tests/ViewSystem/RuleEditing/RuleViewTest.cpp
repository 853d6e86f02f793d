// The rule view: which rules it lists while shown (the condition filter,
// and a failing rule that comes back disabled), scrolling by whole rules
// with its arrows' state, saving an edit as a new rule after the one it
// came from, which rule coupons it takes and where a dropped rule goes,
// and the rule gadget that refuses a second rule view.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Rules/Rules.h"
#include "Runtime/System/SystemServices.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Books/BookOfRulesPage.h"
#include "ViewSystem/RuleEditing/RuleBookWindow.h"
#include "ViewSystem/RuleEditing/RuleCoupon.h"
#include "ViewSystem/RuleEditing/RuleGadget.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/RuleEditing/RuleView.h"
#include "ViewSystem/Windows/Gadget.h"
#include "../ViewFramework/ViewWorld.h"

// BuiltInHeader.h takes the name of the wanted header from this macro, so each definition has to
// stand directly before its own include.
#define TAVEL_GENERATED_HEADER "RuleView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RuleCoupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RuleGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Gadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Rules.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using native_routine_table::A;

constexpr ClassNumber kPartClass{2323};  // lists of numbers, announcements, scenes
// Bit 0 of a rule's flags word. The word holds other flags too, such as the 0x04 the saving test
// looks at, so code that changes this bit must leave the rest as they were.
constexpr uint32_t kEnabled = 1;

// Keyed by direct ID, so a reference through an indexical such as iCurrentScene finds the same
// name as the object it is bound to.
std::map<uint32_t, std::string> gNames;
// The recorders append here in call order. Where a test compares the whole vector, an extra call
// fails it just as a lost or misplaced one does.
std::vector<std::string> gEvents;
std::set<uint32_t> gFailing;  // rules whose conditions fail
// The contents of lists of numbers, by the list's ID. Positions are in pixels times 256, so 30
// pixels is stored as 7680.
std::map<uint32_t, std::vector<int32_t>> gNumbers;
// The ID of the rule that last received CopyData, 0 while none has. An ID is kept because the
// receiver may be a new rule that has no name yet.
uint32_t gCopiedInto = 0;
Dot gTouchPoint{};
// An object without an entry answers nil for its name.
std::map<uint32_t, RAMReference> gNameTexts;  // what Name answers, by object
RAMReference gWindowTarget;
bool gOptionKey = false;

uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }
uint32_t Id(ArgumentWord object) { return Id(RAMReference(uint32_t(object))); }
// Nil reads as "nil" and an object the test never named as "?", so a stray object shows up in a
// failed comparison. The ID is looked up before the nil check, so Object_DirectID is asked about
// nil as well.
std::string NameOf(ArgumentWord object) {
  const auto found = gNames.find(Id(object));
  return object == 0 ? "nil" : found == gNames.end() ? "?" : found->second;
}

// The routines registered here capture nothing, so the tests steer them and read them back through
// the globals above. ViewWorld comes first among the bases, so its world exists before the
// constructor body defines classes in it.
class RuleViewTest : public ViewWorld, public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, but the globals live as long as the process, so
  // they are reset here before anything can record into them. A new global that a recorder uses
  // needs its reset here too.
  RuleViewTest() {
    gNames.clear();
    gEvents.clear();
    gFailing.clear();
    gNumbers.clear();
    gCopiedInto = 0;
    gTouchPoint = {};
    gOptionKey = false;
    gNameTexts.clear();
    gWindowTarget = nilObject;
    EnterRuleBookWindowRoutines();
    EnterRuleViewRoutines();
    EnterRuleCouponRoutines();
    EnterRuleGadgetRoutines();
    using R = NativeCodeTable;
    // Each routine needs a number n of its own within this constructor, since the number is what a
    // class's entry uses to reach the routine.
    const auto code = [](uint32_t n) { return SystemCode(41180 + n); };
    std::vector<SystemMethod> rule, part, view;
    // Registers the routine and notes an entry for it in the given list. The entry reaches a class
    // only when that list is passed to DefineClass further down, so additions must come before
    // that.
    const auto add = [&](std::vector<SystemMethod>& methods, OperationNumber operation, uint32_t n,
                         NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      methods.push_back({operation.Value(), kNativeMethodKind, code(n)});
    };
    // A rule keeps its enabled flag, fails its condition when the test
    // says, and records its new texts and the data copied into it.
    add(rule, operation_ConditionPasses, 0,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gFailing.contains(Id(s)) ? 0 : 1; });
    add(rule, operation_Enabled, 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      // Masked to the one flag, so a rule with flags 0x05 answers 1 and not 5.
      return ReadWordField(RAMReference(uint32_t(s)), _Rule_flags_fixedOffset_) & kEnabled;
    });
    // Only the low byte of the argument is the boolean; an argument of 0x100 would count as false.
    add(rule, operation_SetEnabled, 2, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const RAMReference r{uint32_t(s)};
      const uint32_t flags = ReadWordField(r, _Rule_flags_fixedOffset_);
      // Sets or clears bit 0 and keeps the others: switching off flags 0x05 leaves 0x04.
      WriteWordField(r, _Rule_flags_fixedOffset_, (a.words[0] & 0xFF) ? flags | kEnabled : flags & ~kEnabled);
      return 0;
    });
    add(rule, operation_UpdateText, 3, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("text " + NameOf(s));
      return 0;
    });
    add(rule, operation_CopyData, 4, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // The event names the source and gCopiedInto keeps the receiver, so a test can check both
      // ends of the copy.
      gEvents.push_back("copy " + NameOf(a.words[0]));
      gCopiedInto = Id(s);
      return 0;
    });
    // Answers the list stored in the rule's field, or nil for a rule whose field was never
    // written.
    add(rule, operation_RuleTrigger, 5, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadReferenceField(RAMReference(uint32_t(s)), _Rule_ruleTrigger_fixedOffset_).Value();
    });
    // An ID that was never filled gets an empty entry from operator[], so such a list counts 0.
    add(part, operation_Count, 6, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(gNumbers[Id(s)].size()); });
    add(part, operation_IntegerAt, 7, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const auto& v = gNumbers[Id(s)];
      // Positions count from 1. Index 0 and indexes past the end answer 0 without touching the
      // vector.
      return a.words[0] >= 1 && a.words[0] <= v.size() ? uint32_t(v[a.words[0] - 1]) : 0;
    });
    add(part, operation_Announce, 8, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce " + NameOf(s));
      return 0;
    });
    // The paging test takes this event as the sign that a redraw was asked for.
    add(view, operation_DirtyContent, 9, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("dirty");
      return 0;
    });
    // Touches start at the test's point; sounds play by name; the honk.
    add(part, operation_StartPoint, 10, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = gTouchPoint;
      return 0;
    });
    add(part, operation_StartOptionKey, 11, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    // The same routine answers for the start and the latest state of the key, so a touch here
    // never sees the key change on the way. The code was registered by the line before, so only a
    // second entry is needed.
    part.push_back({operation_LatestOptionKey.Value(), kNativeMethodKind, code(11)});
    add(part, system_services::kPlaySoundOperation, 12, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("play " + NameOf(s));
      return 0;
    });
    // The honk is an intrinsic and not a method of a class, so its routine is registered by hand
    // and put into the intrinsic list instead of going through the helper.
    R::RegisterSystemRoutine(code(13), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(13), 0});
    // Names are parts too: a part answers its name text and records what
    // is appended to it; the rule book window records its name and target.
    std::vector<SystemMethod> window;
    add(part, operation_Name, 14, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      const auto found = gNameTexts.find(Id(s));
      return found == gNameTexts.end() ? 0 : found->second.Value();
    });
    add(part, operation_AppendText, 15, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // Only the call is recorded; the text object itself stays as it was. That is why the book
      // test still sees the name "kitchen" after "Rules" has been appended to it.
      gEvents.push_back("append " + NameOf(a.words[0]) + " to " + NameOf(s));
      return 0;
    });
    add(window, operation_SetName, 16, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("named " + NameOf(a.words[0]));
      return 0;
    });
    // Answers whatever the test chose, nil by default; SetTarget records its argument but does not
    // change this answer.
    add(window, operation_Target, 17, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gWindowTarget.Value(); });
    add(window, operation_SetTarget, 18, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("target " + NameOf(a.words[0]));
      return 0;
    });
    // The class numbers are narrowed because the precedence lists hold 16-bit values.
    const uint16_t v = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()), hasBorder = uint16_t(kHasBorderClass.Value());
    auto& classes = world.classes;
    classes.DefineClass(kRuleClass, {.precedence = {1}, .operations = Sorted(rule)});
    world.SetFixedWords(kRuleClass, kRuleFixedWords);
    classes.DefineClass(kPartClass, {.precedence = {v, 1}, .operations = Sorted(part)});
    world.SetFixedWords(kPartClass, kViewWords);
    // The rule view gets its real operations plus the DirtyContent recorder, so its own code runs
    // while its request to redraw is only noted.
    std::vector<SystemMethod> ruleView = view;
    for (const SystemMethod& m : RuleViewOperations()) ruleView.push_back(m);
    classes.DefineClass(kRuleViewClass, {.precedence = {box, hasBorder, background, v, 1},
                                         .operations = Sorted(ruleView),
                                         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    // The size is given in words, while the generated offsets are in bytes: where the class's own
    // fields begin plus their length, divided by 4.
    world.SetFixedWords(kRuleViewClass, (_RuleView_fixedOffset_ + _RuleView_leafSize_) / 4);
    classes.DefineClass(kRuleCouponClass, {.precedence = {v, 1},
                                           .operations = Sorted(Listed(RuleCouponOperations()))});
    world.SetFixedWords(kRuleCouponClass, (_RuleCoupon_fixedOffset_ + _RuleCoupon_leafSize_) / 4);
    classes.DefineClass(kGadgetClass, {.precedence = {v, 1}});
    world.SetFixedWords(kGadgetClass, (_Gadget_fixedOffset_ + _Gadget_leafSize_) / 4);
    std::vector<SystemMethod> gadget = Listed(RuleGadgetOperations());
    // This entry carries a field's offset where the others carry a routine's code, so the gadget's
    // sound is answered straight from that field.
    gadget.push_back({operation_Sound.Value(), uint8_t(2 * kAutoObjectReference), _Viewable_sound_fixedOffset_});
    classes.DefineClass(kRuleGadgetClass, {.precedence = {uint16_t(kGadgetClass.Value()), v, 1},
                                           .operations = Sorted(gadget)});
    world.SetFixedWords(kRuleGadgetClass, (_RuleGadget_fixedOffset_ + _RuleGadget_leafSize_) / 4);
    std::vector<SystemMethod> bookWindow = window;
    // As with the rule view, recorders for name and target are joined with the real operations, so
    // the window's code runs against them.
    for (const SystemMethod& m : RuleBookWindowOperations()) bookWindow.push_back(m);
    classes.DefineClass(kRuleBookWindowClass, {.precedence = {v, 1}, .operations = Sorted(bookWindow)});
    world.SetFixedWords(kRuleBookWindowClass, kViewWords);
    CentreScreen();
  }
  // Indexicals are global and outlast the world this fixture made. Left bound, they would name
  // objects of a finished test during the next one. A test that binds another indexical has to add
  // it to this list.
  ~RuleViewTest() override {
    for (RAMReference* r : {&iCurrentRules, &iCurrentRuleView, &iCurrentRule, &iCurrentScene, &iSystemRules,
                            &iOnlyOneRuleViewAtATime, &iSwitchSound, &iCtrlBarRulesText, &iOrvikLampGadget,
                            &iTrashGadget, &iTrashRules})
      *r = nilObject;
  }

  // Returns the object so that creation and naming fit in one expression. Naming the same object
  // again replaces the earlier name.
  static RAMReference Named(RAMReference object, const std::string& name) {
    gNames[Id(object)] = name;
    return object;
  }
  RAMReference Rule(const std::string& name, bool enabled = true) {
    const RAMReference r = Named(Object_NewTransient(kRuleClass, 0), name);
    // Writes the whole word, so a new rule starts with no flag but possibly the enabled one. A
    // different bit found later was set by the code under test.
    WriteWordField(r, _Rule_flags_fixedOffset_, enabled ? kEnabled : 0);
    return r;
  }
  static RAMReference ListOf(std::initializer_list<RAMReference> objects) {
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    // Ownership is switched off because a rule may sit in several lists at once, as in the saving
    // test's trigger and full lists; no list may take the rules with it when it goes.
    ObjectMethod(list.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (RAMReference o : objects) ObjectMethod(list.Value(), operation_AddLast, Arguments(o.Value()));
    return list;
  }
  // Reads the list through its own Count and At, which counts from 1. A nil list gives the same
  // empty answer as a list with no elements.
  static std::vector<std::string> Names(RAMReference list) {
    std::vector<std::string> names;
    const uint32_t n = list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), operation_Count));
    for (uint32_t i = 1; i <= n; ++i) names.push_back(NameOf(ObjectMethod(list.Value(), operation_At, Arguments(i))));
    return names;
  }
  // Reads the field directly, so the check does not depend on the Enabled routine registered
  // above.
  static bool Enabled(RAMReference rule) { return (ReadWordField(rule, _Rule_flags_fixedOffset_) & kEnabled) != 0; }
  // The positions a drawing of rules 30 pixels apart leaves.
  RAMReference DrawnRulesAt(RAMReference view, uint32_t rules) {
    const RAMReference positions = NewView(kPartClass);
    // Makes one more position than there are rules: the top of each and the bottom of the last.
    // Two rules give 0, 7680 and 15360, so 40 pixels (10240) falls on the second rule and 70
    // (17920) below both.
    for (uint32_t i = 0; i <= rules; ++i) gNumbers[Id(positions)].push_back(int32_t(i * 30 * 256));
    WriteReferenceField(view, _RuleView_vertPosList_fixedOffset_, positions);
    return positions;
  }
  // A touch starting at the pixel below and right of the view's top left.
  RAMReference TouchAt(RAMReference view, int32_t h, int32_t v) {
    const Box c = ContentBox(view);
    // The point sits in one global that every touch answers from, so a touch has to be used before
    // the next one is made.
    gTouchPoint = {c.left + h * 256, c.top + v * 256};
    return NewView(kPartClass);
  }
  // A rule view on the screen showing the fixed list.
  RAMReference StaticView(RAMReference list) {
    // The view is set up but not yet shown. Until a test calls RuleView_AboutToShow, no conditions
    // are filtered and the view is not the current rule view.
    const RAMReference view = PlaceView(screen, {20, 20, 300, 300}, kRuleViewClass);
    RuleView_SetFlag(view, RuleViewFlag::kStaticRuleList, true);
    RuleView_SetRuleList(view, list);
    return view;
  }
};

// The three flags lead their byte from its most significant bit, in the
// order staticRuleList, saveMode, rulesOffBottom, as the object compiler
// packs them: the view's accessors, its getters and the automatic ones
// read each from a byte packed by hand, and no other.
TEST_F(RuleViewTest, TheThreeFlagsLeadTheirByteFromTheTop) {
  const RAMReference view = PlaceView(screen, {20, 20, 300, 300}, kRuleViewClass);
  const uint32_t flags = TAVEL_FIELD_BYTE(_RuleView_staticRuleList_fixedOffset_);
  struct Case {
    RuleViewFlag flag;
    uint8_t packed;
    OperationNumber getter;
    // The header's name for a bit field supplies both the byte offset and the bit, so one
    // initializer in the table fills these two members.
    uint32_t at, bit;  // the header's place
  } cases[] = {
      {RuleViewFlag::kStaticRuleList, 0x80, operation_ViewMode, _RuleView_staticRuleList_fixedOffset_},
      {RuleViewFlag::kSaveMode, 0x40, operation_Mode, _RuleView_saveMode_fixedOffset_},
      {RuleViewFlag::kRulesOffBottom, 0x20, OperationNumber{0}, _RuleView_rulesOffBottom_fixedOffset_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flag));
    // Replaces the whole byte, so exactly one of the three flags is set while the inner loop asks
    // for each of them.
    WriteByteField(view, flags, c.packed);
    for (const Case& other : cases) {
      EXPECT_EQ(RuleView_Flag(view, other.flag), other.flag == c.flag);
      EXPECT_EQ(AutomaticBitGet(view, other.at, other.bit), other.flag == c.flag);
      // A getter number of 0 marks a flag that has no getter operation to try, as with
      // kRulesOffBottom.
      if (other.getter.Value() != 0) {
        EXPECT_EQ(ObjectMethod(view.Value(), other.getter) & 0xFF, other.flag == c.flag ? 1u : 0u);
      }
    }
    // Cleared first, so that comparing the byte afterwards shows that the setter turned on its own
    // bit and no neighbour: kSaveMode must give exactly 0x40.
    WriteByteField(view, flags, 0);
    RuleView_SetFlag(view, c.flag, true);
    EXPECT_EQ(ReadByteField(view, flags), c.packed);
  }
}

TEST_F(RuleViewTest, AFailingRuleIsDisabledAndHiddenAndComesBackDisabled) {
  const RAMReference one = Rule("one"), two = Rule("two"), three = Rule("three");
  const RAMReference full = ListOf({one, two, three});
  // Has to be set before the view is shown, since showing is what runs the conditions.
  gFailing = {Id(two)};
  const RAMReference view = StaticView(full);
  RuleView_AboutToShow(view);
  EXPECT_EQ(iCurrentRuleView, view);
  // The indexical holds the full list while the view itself lists only the rules that pass, so the
  // two differ as long as a rule is hidden.
  EXPECT_EQ(iCurrentRules, full);
  EXPECT_EQ(Names(RuleView_RuleList(view)), (std::vector<std::string>{"one", "three"}));
  EXPECT_FALSE(Enabled(two));
  EXPECT_TRUE(Enabled(one) && Enabled(three));
  // Only the rules that end up listed have their text refreshed; "two" is left out.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"text one", "text three"}));
  // The condition passes again: the rule is listed, still disabled.
  gFailing.clear();
  // Kept in order to show below that filtering again makes a new list and destroys the previous
  // filtered one.
  const RAMReference shownBefore = RuleView_RuleList(view);
  RuleView_UpdateConditionalRules(view);
  EXPECT_EQ(Names(RuleView_RuleList(view)), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(Enabled(two));
  EXPECT_FALSE(Object_HasObject(shownBefore.Value()));
  // Hidden, the view holds the full list again and the indexicals let go.
  RuleView_AboutToHide(view);
  EXPECT_EQ(RuleView_RuleList(view), full);
  EXPECT_TRUE(iCurrentRules.IsNil());
  EXPECT_TRUE(iCurrentRuleView.IsNil());
  // Hiding and relisting "two" never took it out of the full list or changed the order there.
  EXPECT_EQ(Names(full), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(RuleViewTest, PagingMovesByTwoRulesWithinTheListAndRedrawsOnlyOnAChange) {
  // The index counts from 0, so five rules end at 4. Paging up raises it by two and paging down
  // lowers it by two, held to that range: 0 goes to 2, 3 stops at 4 and 1 stops at 0. An empty
  // list stays at 0.
  struct Case {
    const char* name;
    uint32_t rules;
    uint32_t from;
    OperationNumber page;
    uint32_t to;
  };
  const Case cases[] = {
      {"down at the top", 5, 0, operation_PageDown, 0},
      {"up at the last rule", 5, 4, operation_PageUp, 4},
      {"up from the top", 5, 0, operation_PageUp, 2},
      {"up to the last rule", 5, 3, operation_PageUp, 4},
      {"down from the last", 5, 4, operation_PageDown, 2},
      {"down near the top", 5, 1, operation_PageDown, 0},
      {"up in an empty list", 0, 0, operation_PageUp, 0},
      {"to the bottom of an empty list", 0, 0, operation_ScrollToBottom, 0},
      {"to the bottom", 5, 0, operation_ScrollToBottom, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference list = ListOf({});
    for (uint32_t i = 0; i < c.rules; ++i) ObjectMethod(list.Value(), operation_AddLast, Arguments(Rule("r").Value()));
    const RAMReference view = StaticView(list);
    // Written straight into the field, so the start position is exact and does not pass through
    // the scrolling code.
    WriteWordField(view, _RuleView_scrollIndex_fixedOffset_, c.from);
    gEvents.clear();
    ObjectMethod(view.Value(), c.page);
    EXPECT_EQ(RuleView_ScrollIndex(view), c.to);
    const bool redrawn = !gEvents.empty();
    // Paging asks for a redraw only when the index moved, while scrolling to the bottom asks for
    // one even when it stays, as 0 to 0 does in the empty list.
    EXPECT_EQ(redrawn, c.page == operation_ScrollToBottom || c.from != c.to);
  }
}

TEST_F(RuleViewTest, TheArrowsShowRulesAboveAndBelowButNotWhileEditing) {
  const RAMReference view = StaticView(ListOf({Rule("a"), Rule("b"), Rule("c")}));
  // The select index counts from 1 and 0 means that no rule is open. The last two cases differ in
  // nothing else, so the open rule alone hides both arrows.
  struct Case {
    uint32_t scroll;
    bool offBottom;
    uint32_t editing;
    uint32_t state;
  };
  const Case cases[] = {
      {0, false, 0, 0},
      {1, false, 0, kRulesAboveArrow},
      {0, true, 0, kRulesBelowArrow},
      {2, true, 0, kRulesAboveArrow | kRulesBelowArrow},
      {2, true, 1, 0},
  };
  for (const Case& c : cases) {
    WriteWordField(view, _RuleView_scrollIndex_fixedOffset_, c.scroll);
    RuleView_SetFlag(view, RuleViewFlag::kRulesOffBottom, c.offBottom);
    RuleView_SetSelectIndex(view, c.editing);
    EXPECT_EQ(ObjectMethod(view.Value(), operation_ArrowState), c.state);
  }
  // The cases above use these names on both sides and would pass with other values, so the bits
  // themselves are pinned here.
  EXPECT_EQ(kRulesAboveArrow, 0x01000000u);
  EXPECT_EQ(kRulesBelowArrow, 0x10000000u);
}

TEST_F(RuleViewTest, SavingAnEditKeepsTheOpenedRuleAndPutsTheCopyRightAfterIt) {
  const RAMReference one = Rule("one"), two = Rule("two"), other = Rule("other");
  // The order differs from the full list on purpose of the check: the copy must land second in one
  // list and third in the other, which a shared index could not do.
  const RAMReference trigger = ListOf({other, one, two});
  WriteReferenceField(one, _Rule_ruleTrigger_fixedOffset_, trigger);
  const RAMReference full = ListOf({one, other, two});
  const RAMReference view = StaticView(full);
  RuleView_AboutToShow(view);
  RuleView_SetFlag(view, RuleViewFlag::kSaveMode, true);
  // The edit lives in this separate rule until it is confirmed; its data is what Confirm copies.
  iCurrentRule = Rule("working copy");
  RuleView_SetSelectIndex(view, 1);
  // Drops the text events that showing the view recorded, so that only Confirm's events remain.
  gEvents.clear();
  RuleView_Confirm(view);
  const RAMReference shown = RuleView_RuleList(view);
  // Stops the test here if no rule was added, since position 2 would then hold an old rule and the
  // checks below would mislead.
  ASSERT_EQ(ObjectMethod(shown.Value(), operation_Count), 4u);
  const RAMReference copy(uint32_t(ObjectMethod(shown.Value(), operation_At, Arguments(2u))));
  // The copy is made inside Confirm, so it can be named only now. Names looks names up when it is
  // called, so the comparisons below already see it.
  Named(copy, "copy");
  EXPECT_FALSE(Id(copy) == Id(one));
  EXPECT_EQ(Names(shown), (std::vector<std::string>{"one", "copy", "other", "two"}));
  EXPECT_EQ(Names(full), (std::vector<std::string>{"one", "copy", "other", "two"}));
  EXPECT_EQ(Names(trigger), (std::vector<std::string>{"other", "one", "copy", "two"}));
  // The edit went into the copy only; the copy may be thrown away.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"copy working copy"}));
  EXPECT_EQ(gCopiedInto, Id(copy));
  EXPECT_TRUE(Enabled(copy));
  EXPECT_NE(ReadWordField(copy, _Rule_flags_fixedOffset_) & 0x04, 0u);
}

TEST_F(RuleViewTest, ARuleCouponFromAnotherSceneIsRefused) {
  const RAMReference here = Named(NewView(kPartClass), "here"), there = Named(NewView(kPartClass), "there");
  iCurrentScene = here;
  const RAMReference view = StaticView(ListOf({Rule("a")}));
  struct Case {
    const char* name;
    RAMReference owner;
    bool accepted;
  };
  const Case cases[] = {{"no owner", nilObject, true}, {"this scene", here, true}, {"another scene", there, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference coupon = NewView(kRuleCouponClass);
    ObjectMethod(coupon.Value(), operation_SetOwnerScene, Arguments(c.owner.Value()));
    // Only the low byte of the answer is the boolean, so the rest is masked off.
    EXPECT_EQ(ObjectMethod(view.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), 0u)) & 0xFF,
              c.accepted ? 1u : 0u);
  }
}

TEST_F(RuleViewTest, ARuleDroppedAboveTheFirstBecomesFirstInBothLists) {
  const RAMReference one = Rule("one"), two = Rule("two"), three = Rule("three");
  const RAMReference full = ListOf({one, two, three});
  // "two" is hidden, so the lists differ and a drop needs a position of its own in each.
  gFailing = {Id(two)};
  const RAMReference view = StaticView(full);
  RuleView_AboutToShow(view);
  // The last drawing put rule 1 from 0 to 30 pixels and rule 2 below it.
  const RAMReference positions = NewView(kPartClass);
  // The tops of the two shown rules and the bottom of the last: 10 pixels hits "one", 40 hits
  // "three" and 90 lies past the end at 60.
  gNumbers[Id(positions)] = {0, 30 * 256, 60 * 256};
  WriteReferenceField(view, _RuleView_vertPosList_fixedOffset_, positions);
  struct Case {
    const char* name;
    int32_t v;  // pixels below the content top
    std::vector<std::string> shown, all;
  };
  // In the full list the new rule goes right after the shown rule above it. Dropped onto "three"
  // it follows "one", and so comes before the hidden "two".
  const Case cases[] = {
      {"onto the first", 10, {"new", "one", "three"}, {"new", "one", "two", "three"}},
      {"onto the second", 40, {"one", "new", "three"}, {"one", "new", "two", "three"}},
      {"below the last", 90, {"one", "three", "new"}, {"one", "two", "three", "new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference shown = RuleView_RuleList(view);
    const RAMReference dropped = Rule("new");
    const RAMReference coupon = NewView(kRuleCouponClass);
    WriteReferenceField(coupon, _Coupon_couponObject_fixedOffset_, dropped);
    const Dot at{0, ContentBox(view).top + c.v * 256};
    // The point is passed by its address, so the local must live until the call returns.
    ObjectMethod(coupon.Value(), operation_ApplyCoupon, Arguments(view.Value(), HostWord(&at)));
    EXPECT_EQ(Names(shown), c.shown);
    EXPECT_EQ(Names(full), c.all);
    // The rule now belongs to the lists, so the coupon must have let go of it.
    EXPECT_TRUE(ReadReferenceField(coupon, _Coupon_couponObject_fixedOffset_).IsNil());
    // The cases share both lists, so the dropped rule is taken out again to give the next case the
    // same start.
    ObjectMethod(shown.Value(), operation_Remove, Arguments(dropped.Value()));
    ObjectMethod(full.Value(), operation_Remove, Arguments(dropped.Value()));
  }
}

TEST_F(RuleViewTest, ASecondRuleGadgetWhileARuleViewIsOpenAnnounces) {
  iOnlyOneRuleViewAtATime = Named(NewView(kPartClass), "only one");
  const RAMReference open = StaticView(ListOf({Rule("a")}));
  // Bound by hand instead of showing the view, so no text events get mixed with the announcement.
  iCurrentRuleView = open;
  const RAMReference gadget = NewView(kRuleGadgetClass);
  WriteReferenceField(gadget, _Gadget_target_fixedOffset_, NewView(kViewableClass));
  RuleGadget_Action(gadget);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"announce only one"}));
}

TEST_F(RuleViewTest, ATapOnACheckBoxSwitchesTheRuleAndElsewhereNothing) {
  iSwitchSound = Named(NewView(kPartClass), "switch");
  // The cases build on each other: "one" starts on, goes off in the first and on again in the
  // third, and "two" goes on in the second. Reordering them changes the expected flags.
  const RAMReference one = Rule("one"), two = Rule("two", false);
  const RAMReference view = StaticView(ListOf({one, two}));
  RuleView_AboutToShow(view);
  DrawnRulesAt(view, 2);
  // The view spans 280 pixels, so a margin of 20 takes in the touch at 270 but not the one at 100.
  WriteWordField(view, _RuleView_rightMargin_fixedOffset_, uint32_t(20 * 256));
  struct Case {
    const char* name;
    int32_t h, v;
    bool one, two;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"the first box", 10, 10, false, false, {"play switch", "dirty"}},
      {"the second box", 10, 40, false, true, {"play switch", "dirty"}},
      {"a rule without controls switches too", 100, 10, true, true, {"play switch", "dirty"}},
      {"below the last rule", 10, 70, true, true, {}},
      {"in the right margin", 270, 10, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    ObjectMethod(view.Value(), operation_Tap, Arguments(TouchAt(view, c.h, c.v).Value()));
    EXPECT_EQ(Enabled(one), c.one);
    EXPECT_EQ(Enabled(two), c.two);
    EXPECT_EQ(gEvents, c.events);
  }
}

TEST_F(RuleViewTest, DraggingTheLastRuleOrWithoutTheNeededOptionKeyHonks) {
  const RAMReference only = Rule("only");
  const RAMReference lone = StaticView(ListOf({only}));
  RuleView_AboutToShow(lone);
  DrawnRulesAt(lone, 1);
  // With a single rule in the list the drag is refused. The text event expected first comes from
  // showing the view, as the events were not cleared after it.
  ObjectMethod(lone.Value(), operation_MovePress, Arguments(TouchAt(lone, 10, 10).Value()));
  EXPECT_EQ(gEvents, (std::vector<std::string>{"text only", "honk"}));
  EXPECT_EQ(Names(RuleView_RuleList(lone)), (std::vector<std::string>{"only"}));
  // Lets go of the current rule view and current rules before the second view takes them.
  RuleView_AboutToHide(lone);
  // A press drags only with the option key held.
  const RAMReference two = StaticView(ListOf({Rule("a"), Rule("b")}));
  RuleView_AboutToShow(two);
  DrawnRulesAt(two, 2);
  gEvents.clear();
  ObjectMethod(two.Value(), operation_Press, Arguments(TouchAt(two, 10, 10).Value()));
  EXPECT_EQ(gEvents, (std::vector<std::string>{"honk"}));
  EXPECT_EQ(Names(RuleView_RuleList(two)), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RuleViewTest, TheRuleBookIsNamedForItsListAndAimedAtItsGadget) {
  iCtrlBarRulesText = Named(NewView(kPartClass), "Rules");
  iOrvikLampGadget = Named(NewView(kPartClass), "lamp");
  iTrashGadget = Named(NewView(kPartClass), "trash");
  iCurrentScene = Named(NewView(kPartClass), "the scene");
  gNameTexts[Id(iCurrentScene)] = Named(NewView(kPartClass), "hall");
  // `fixed` decides whether the name comes from the list or from the current scene, `trash` makes
  // the list the trash's own, and `targetShown` gives the window a target that is already on the
  // screen.
  struct Case {
    const char* name;
    bool fixed, trash, targetShown;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a fixed list", true, false, false, {"append Rules to kitchen", "named kitchen", "target lamp"}},
      {"the scene's rules", false, false, false, {"append Rules to hall", "named hall", "target lamp"}},
      {"the trash's rules", true, true, false, {"append Rules to kitchen", "named kitchen", "target trash"}},
      {"a target on screen stays", true, false, true, {"append Rules to kitchen", "named kitchen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A named list of rules: the part answers the name.
    const RAMReference list = Named(NewView(kPartClass), "list");
    iTrashRules = c.trash ? list : nilObject;
    // A new text for each case, named so that the events tell the list's name from the scene's.
    gNameTexts[Id(list)] = Named(NewView(kPartClass), "kitchen");
    gNameTexts[Id(iCurrentScene)] = Named(NewView(kPartClass), "hall");
    // Off the screen, so that only the call below shows it.
    const RAMReference window = NewView(nilObject, {0, 0}, {300 * 256, 300 * 256}, kRuleBookWindowClass);
    // Placed inside the window, which reaches its list and flag through this view.
    const RAMReference view = PlaceView(window, {20, 20, 290, 290}, kRuleViewClass);
    RuleView_SetRuleList(view, list);
    RuleView_SetFlag(view, RuleViewFlag::kStaticRuleList, c.fixed);
    // A nil target makes the window pick a gadget; one on the screen is kept, so no target event
    // may follow.
    gWindowTarget = c.targetShown ? PlaceView(screen, {0, 0, 5, 5}) : nilObject;
    gEvents.clear();
    RuleBookWindow_AboutToShow(window);
    EXPECT_EQ(gEvents, c.events);
  }
}

}  // namespace
