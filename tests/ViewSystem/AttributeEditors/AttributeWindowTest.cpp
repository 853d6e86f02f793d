// The attribute window over the real step, list and chain classes: panels
// over the step count and the rows (the last one partly filled), Next,
// Previous and Done; storing each text row through the attribute's setter;
// a refused edit; Return with and without a text field; the selection a
// field opens with; the window's flag byte against hand-written bytes.
//
// Around the real window: text things (fields, texts, controls and
// targets) that keep their characters and visibility on the host, answer
// seven attributes by getter and setter, and record what is set; a client
// target that can refuse an edit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/AttributeEditors/AttributeWindow.h"
#include "AttributeEditorsWorld.h"

#define TAVEL_GENERATED_HEADER "AttributeWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace attribute_editor_tests {
namespace {

using ::testing::ElementsAre;
namespace f = attribute_step_flags;

constexpr ClassNumber kHasTextStandIn{249};
constexpr ClassNumber kTextFieldStandIn{195};
constexpr ClassNumber kListViewStandIn{160};
constexpr ClassNumber kSortedListStandIn{143};
RAMReference gSorted;  // the list the list view shows
// The seven attributes the targets answer, getter first.
const OperationNumber kAttributes[] = {operation_Telephone, operation_Extension,    operation_CountryCode,
                                       operation_JobTitle,  operation_CompanyName, operation_StreetAddress,
                                       operation_PostalCode};

std::map<uint32_t, std::string> gText;
std::map<uint32_t, bool> gVisible;
std::map<uint32_t, TextRange> gSelection;
std::map<std::pair<uint32_t, uint32_t>, std::string> gAttribute;  // (target, getter)
std::vector<std::string> gSet;
bool gRefuse = false;

std::string TextOf(ArgumentWord object) { return object == 0 ? std::string() : gText[Id(object)]; }

class AttributeWindowTest : public AttributeEditorsWorld, public ::testing::Test {
 protected:
  AttributeWindowTest() : AttributeEditorsWorld(false) {
    EnterAttributeWindowRoutines();
    gText.clear();
    gVisible.clear();
    gSelection.clear();
    gAttribute.clear();
    gSet.clear();
    gRefuse = false;
    iCurrentTypingTarget = nilObject;
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(37163 + n); };
    std::vector<SystemMethod> text;
    const auto add = [&](std::vector<SystemMethod>& methods, uint32_t number, uint32_t n, NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      methods.push_back({number, kNativeMethodKind, code(n)});
    };
    add(text, operation_CopyText.Value(), 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return TextThing(TextOf(s)).Value();
    });
    add(text, operation_ReplaceText.Value(), 1, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gText[Id(s)] = TextOf(a.words[0]);
      return 0;
    });
    add(text, operation_TextLength.Value(), 2,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextOf(s).size(); });
    add(text, operation_SetVisible.Value(), 3, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gVisible[Id(s)] = (a.words[0] & 0xFF) != 0;
      return 0;
    });
    add(text, operation_Visible.Value(), 4,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gVisible[Id(s)] ? 1 : 0; });
    add(text, operation_SelectTextRange.Value(), 5, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gSelection[Id(s)] = *reinterpret_cast<const TextRange*>(a.words[0]);
      return 0;
    });
    add(text, operation_SelectText.Value(), 6, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gSelection[Id(s)] = {0, uint32_t(TextOf(s).size())};
      return 0;
    });
    add(text, operation_Confirm.Value(), 15, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("confirm " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(37189), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("sound " + NameOf(s));
      return 0;
    });
    text.push_back({operation_PlaySound.Value(), kNativeMethodKind, SystemCode(37189)});
    R::RegisterSystemRoutine(SystemCode(37197), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return TextOf(s) == TextOf(a.words[0]) ? 1 : 0;
    });
    text.push_back({operation_IsEqual.Value(), kNativeMethodKind, SystemCode(37197)});
    // What the window sets and asks of fields and things that need no
    // answer.
    for (OperationNumber quiet : {operation_FieldFlags, operation_SetFieldFlags, operation_SetModeAlteration,
                                  operation_SetChoiceList, operation_SetName, operation_Name, operation_DirtyData,
                                  operation_Stabilize, operation_Target, operation_SetTarget,
                                  operation_DirtyContent, operation_Selected})
      text.push_back({quiet.Value(), kNativeMethodKind, code(7)});
    R::RegisterSystemRoutine(code(7), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // The attributes: the getter answers a new text, the setter records.
    AddAttributes(text, std::make_index_sequence<std::size(kAttributes)>());
    const uint16_t view = uint16_t(kViewableClass.Value());
    world.classes.DefineClass(kHasTextStandIn, {.precedence = {1}, .operations = Sorted(text)});
    world.SetFixedWords(kHasTextStandIn, 0);
    // Every thing is a text field as far as the window asks.
    world.classes.DefineClass(kTextFieldStandIn, {.precedence = {1}});
    world.SetFixedWords(kTextFieldStandIn, 0);
    world.classes.DefineClass(kThingClass, {.precedence = {195, 249, view, 1}});
    world.SetFixedWords(kThingClass, kViewWords);
    // A list view of a sorted list whose entries are things, matched by
    // their characters.
    R::RegisterSystemRoutine(SystemCode(37179), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSorted.Value(); });
    world.classes.DefineClass(kListViewStandIn,
                              {.precedence = {view, 1},
                               .operations = Sorted([&] {
                                 std::vector<SystemMethod> list{{operation_List.Value(), kNativeMethodKind, SystemCode(37179)}};
                                 for (const SystemMethod& m : ViewableOperations()) list.push_back(m);
                                 return list;
                               }())});
    world.SetFixedWords(kListViewStandIn, kViewWords);
    R::RegisterSystemRoutine(SystemCode(37187), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const RAMReference list{uint32_t(s)};
      for (uint32_t i = 1, n = uint32_t(ObjectMethod(s, operation_Count)); i <= n; ++i)
        if (TextOf(ObjectMethod(s, operation_At, Arguments(i))) == TextOf(a.words[0])) return i;
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(37188), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("sorted in " + TextOf(a.words[0]));
      ObjectMethod(s, operation_AddLast, Arguments(a.words[0]));
      return 1;
    });
    world.classes.DefineClass(kSortedListStandIn,
                              {.precedence = {143, 20, 81, 65, 486, 42, 329, 1},
                               .operations = Sorted({{operation_SearchForMatch.Value(), kNativeMethodKind, SystemCode(37187)},
                                                     {operation_AddSorted.Value(), kNativeMethodKind, SystemCode(37188)}})});
    world.SetFixedWords(kSortedListStandIn, 0);
    // The client: its edits refused while the test says so; the rest of
    // its protocol recorded.
    std::vector<SystemMethod> client;
    add(client, operation_AcceptEdit.Value(), 10,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gRefuse ? 0 : 1; });
    add(client, operation_StartEditing.Value(), 11, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " starts");
      return 0;
    });
    add(client, operation_StopEditing.Value(), 13, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " stops");
      return 0;
    });
    add(client, operation_Confirm.Value(), 14, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " confirms");
      return 0;
    });
    world.classes.DefineClass(kClientClass, {.precedence = {uint16_t(kEditAttributeClientClass.Value()), 195, 249, view, 1},
                                             .operations = Sorted(client)});
    world.SetFixedWords(kClientClass, kViewWords);
    // The window: the real class, hiding through its AboutToHide.
    std::vector<SystemMethod> window = Listed(AttributeWindowOperations());
    add(window, operation_Hide.Value(), 12, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("hide");
      ObjectMethod(s, operation_AboutToHide);
      return 0;
    });
    world.classes.DefineClass(kAttributeWindowClass, {.precedence = {view, 1}, .operations = Sorted(window)});
    world.SetFixedWords(kAttributeWindowClass, (_AttributeWindow_fixedOffset_ + _AttributeWindow_leafSize_) / 4);
    for (IntrinsicNumber quiet : {intrinsic_PermitIdle})
      IntrinsicList().SetEntry(quiet.Value(), TransitionVector{code(7), 0});
  }
  ~AttributeWindowTest() {
    iCurrentTypingTarget = nilObject;
    iNewEntryText = nilObject;
    iTrashSound = nilObject;
    gSorted = nilObject;
  }

  template <size_t i>
  static ArgumentWord Getter(ArgumentWord s, A, uint32_t) {
    return TextThing(gAttribute[{Id(s), kAttributes[i].Value()}]).Value();
  }
  template <size_t i>
  static ArgumentWord Setter(ArgumentWord s, A a, uint32_t) {
    gAttribute[{Id(s), kAttributes[i].Value()}] = TextOf(a.words[0]);
    gSet.push_back(std::to_string(kAttributes[i].Value()) + "=" + TextOf(a.words[0]));
    return 0;
  }
  template <size_t... i>
  static void AddAttributes(std::vector<SystemMethod>& methods, std::index_sequence<i...>) {
    ((NativeCodeTable::RegisterSystemRoutine(SystemCode(37180 + i), Getter<i>),
      NativeCodeTable::RegisterSystemRoutine(SystemCode(37190 + i), Setter<i>),
      methods.push_back({kAttributes[i].Value(), kNativeMethodKind, SystemCode(37180 + i)}),
      methods.push_back({kAttributes[i].Value() + 1, kNativeMethodKind, SystemCode(37190 + i)})),
     ...);
  }

  static RAMReference TextThing(const std::string& characters) {
    const RAMReference thing = NewView(kThingClass);
    gText[Id(thing.Value())] = characters;
    return thing;
  }
  // A window of the given rows, each a field and a label button; a prompt
  // field; the three buttons.
  RAMReference MakeWindow(uint32_t rows) {
    const RAMReference window = Named(NewView(kAttributeWindowClass, screen, {0, 0}), "window");
    AttributeWindow_SetStepsPerPanel(window, rows);
    const RAMReference fields = ListOf({}), labels = ListOf({});
    for (uint32_t row = 1; row <= rows; ++row) {
      ObjectMethod(fields.Value(), operation_AddLast, Arguments(Named(TextThing(""), "field " + std::to_string(row)).Value()));
      ObjectMethod(labels.Value(), operation_AddLast, Arguments(Named(TextThing(""), "label " + std::to_string(row)).Value()));
    }
    AttributeWindow_SetAttributeFields(window, fields);
    AttributeWindow_SetLabelButtons(window, labels);
    AttributeWindow_SetPromptField(window, TextThing(""));
    next = TextThing("");
    previous = TextThing("");
    done = TextThing("");
    AttributeWindow_SetButtons(window, next, previous, done);
    return window;
  }
  // A list of text steps editing the attributes in order from the first.
  static RAMReference TextSteps(const std::string& name, RAMReference window, uint32_t steps, uint32_t from = 0) {
    const RAMReference list = StepList(name, window, steps);
    for (uint32_t i = 1; i <= steps; ++i)
      AttributeStep_SetTargetAttribute(AttributeStepList_StepAt(list, i), kAttributes[(from + i - 1) % 7].Value());
    return list;
  }
  static RAMReference Field(RAMReference window, uint32_t row) {
    return RAMReference(uint32_t(ObjectMethod(AttributeWindow_AttributeFields(window).Value(), operation_At,
                                              Arguments(row))));
  }
  static bool Visible(RAMReference object) { return gVisible[Id(object.Value())]; }
  static std::string Buttons() {
    std::string shown;
    if (gVisible[Id(previous.Value())]) shown += "previous ";
    if (gVisible[Id(next.Value())]) shown += "next ";
    if (gVisible[Id(done.Value())]) shown += "done";
    return shown;
  }
  static void Type(RAMReference field, const std::string& characters) { gText[Id(field.Value())] = characters; }

  static inline RAMReference next, previous, done;
};

// Panels over the step count with three rows: Next until the steps are all
// shown, the last panel partly filled, Previous from panel 2 on.
TEST_F(AttributeWindowTest, PanelsCoverEveryStepAndOfferNextUntilTheLast) {
  struct Case {
    uint32_t steps, panel;
    const char* buttons;
    uint32_t rowsShown;
  };
  const Case cases[] = {
      {6, 1, "next ", 3}, {6, 2, "previous done", 3},
      {7, 1, "next ", 3}, {7, 2, "previous next ", 3}, {7, 3, "previous done", 1},
      {2, 1, "done", 2},  {3, 1, "done", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps, panel " + std::to_string(c.panel));
    const RAMReference window = MakeWindow(3);
    const RAMReference target = Thing("target");
    AttributeWindow_SetTarget(window, target);
    const RAMReference list = TextSteps("list", window, c.steps);
    ObjectMethod(window.Value(), operation_SetUpPanel, Arguments(list.Value(), c.panel));
    EXPECT_EQ(Buttons(), c.buttons);
    uint32_t shown = 0;
    for (uint32_t row = 1; row <= 3; ++row) shown += Visible(Field(window, row)) ? 1 : 0;
    EXPECT_EQ(shown, c.rowsShown);
    EXPECT_EQ(AttributePanelCount(c.steps, 3), (c.steps + 2) / 3);
  }
}

// Typed text goes into the target through each attribute's setter only
// when the panel is accepted: Next stores the first panel's rows and shows
// the rest (step 7 included), Done stores those and hides the window.
TEST_F(AttributeWindowTest, NextAndDoneStoreEachRowThroughItsSetter) {
  const RAMReference window = MakeWindow(3);
  const RAMReference target = Thing("target");
  gAttribute[{Id(target.Value()), operation_Telephone.Value()}] = "555";
  AttributeWindow_SetTarget(window, target);
  AttributeWindow_SetStepList(window, TextSteps("list", window, 7));
  ObjectMethod(window.Value(), operation_AboutToShow);
  EXPECT_TRUE(Same(iCurrentAttributeWindow, window));
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 1u);
  EXPECT_EQ(TextOf(Field(window, 1).Value()), "555");
  EXPECT_TRUE(Same(CurrentTypingTarget(), Field(window, 1)));
  Type(Field(window, 1), "556");
  Type(Field(window, 2), "12");
  EXPECT_TRUE(gSet.empty());
  ObjectMethod(window.Value(), operation_GoToNext);
  EXPECT_THAT(gSet, ElementsAre(std::to_string(operation_Telephone.Value()) + "=556",
                                std::to_string(operation_Extension.Value()) + "=12",
                                std::to_string(operation_CountryCode.Value()) + "="));
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 2u);
  gSet.clear();
  ObjectMethod(window.Value(), operation_GoToNext);
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 3u);
  EXPECT_EQ(Buttons(), "previous done");
  Type(Field(window, 1), "02134");
  gSet.clear();
  gEvents.clear();
  ObjectMethod(window.Value(), operation_GoToNext);
  EXPECT_THAT(gSet, ElementsAre(std::to_string(operation_PostalCode.Value()) + "=02134"));
  EXPECT_THAT(gEvents, ElementsAre("hide"));
  EXPECT_TRUE(iCurrentAttributeWindow.IsNil());
}

// Previous from the first panel of a chained list lands on the last panel
// of the list before, counted with its partly filled one.
TEST_F(AttributeWindowTest, PreviousFromAChainedListLandsOnTheLastPanelOfTheListBefore) {
  const RAMReference window = MakeWindow(3);
  const RAMReference first = TextSteps("first", window, 7), second = TextSteps("second", window, 2);
  const RAMReference client = Named(NewView(kClientClass), "client");
  AttributeWindow_SetTarget(window, client);
  iAttributeStepListChain = AttributeStepListChain_New();
  AttributeStepListChain_SetUpNewChain(Chain(), ListOf({first, second}), ListOf({client, client}));
  AttributeStepListChain_SetCurrentListIndex(Chain(), 2);
  AttributeWindow_SetUpPanel(window, second, 1);
  EXPECT_EQ(Buttons(), "previous done");
  ObjectMethod(window.Value(), operation_GoToPrevious);
  EXPECT_TRUE(Same(AttributeWindow_StepList(window), first));
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 3u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 1u);
  // From the last panel of the first list Next leads on to the second.
  EXPECT_EQ(Buttons(), "previous next ");
  ObjectMethod(window.Value(), operation_GoToNext);
  EXPECT_TRUE(Same(AttributeWindow_StepList(window), second));
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 1u);
}

// A refused edit keeps the panel, with the refused field's text selected,
// and stores nothing.
TEST_F(AttributeWindowTest, ARefusedEditKeepsThePanelWithTheFieldSelected) {
  const RAMReference window = MakeWindow(3);
  const RAMReference client = Named(NewView(kClientClass), "client");
  AttributeWindow_SetTarget(window, client);
  AttributeWindow_SetUpPanel(window, TextSteps("list", window, 6), 1);
  Type(Field(window, 1), "abc");
  gRefuse = true;
  gEvents.clear();
  ObjectMethod(window.Value(), operation_GoToNext);
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 1u);
  EXPECT_TRUE(gSet.empty());
  EXPECT_EQ(gSelection[Id(Field(window, 1).Value())].length, 3u);
  EXPECT_TRUE(gEvents.empty());
  gRefuse = false;
  ObjectMethod(window.Value(), operation_GoToNext);
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 2u);
  EXPECT_EQ(gSet.size(), 3u);
}

// Return goes to the next panel only where no row shows a text field.
TEST_F(AttributeWindowTest, ReturnMovesOnOnlyFromAPanelOfControls) {
  const RAMReference window = MakeWindow(2);
  const RAMReference target = Thing("target");
  AttributeWindow_SetTarget(window, target);
  const RAMReference list = TextSteps("list", window, 4);
  for (uint32_t i = 1; i <= 2; ++i)
    AttributeStep_SetStepControl(AttributeStepList_StepAt(list, i), Named(TextThing(""), "control"));
  AttributeWindow_SetUpPanel(window, list, 1);
  EXPECT_FALSE(AttributeWindow_Flag(window, AttributeWindowFlag::kHasVisibleTextField));
  EXPECT_FALSE(Visible(Field(window, 1)));
  const uint16_t keys[] = {13};
  gEvents.clear();
  EXPECT_EQ(ObjectMethod(window.Value(), operation_TypeKeys, Arguments(HostWord(keys), 1u)), 1u);
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 2u);
  // The controls were confirmed in place of storing text.
  EXPECT_THAT(gEvents, ElementsAre("confirm control", "confirm control"));
  EXPECT_TRUE(gSet.empty());
  EXPECT_TRUE(AttributeWindow_Flag(window, AttributeWindowFlag::kHasVisibleTextField));
  EXPECT_EQ(ObjectMethod(window.Value(), operation_TypeKeys, Arguments(HostWord(keys), 1u)), 0u);
  EXPECT_EQ(AttributeWindow_CurrentPanel(window), 2u);
}

TEST_F(AttributeWindowTest, AFieldOpensWithItsSelection) {
  struct Case {
    OperationNumber attribute;
    const char* value;
    TextRange selection;
  };
  const Case cases[] = {{operation_PostalCode, "02134", {3, 2}}, {operation_PostalCode, "021345", {0, 6}},
                        {operation_PostalCode, "", {0, 0}},      {operation_Telephone, "", {0, 0}},
                        {operation_Telephone, "555", {0, 3}},    {operation_JobTitle, "Cook", {0, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    const RAMReference window = MakeWindow(1);
    const RAMReference target = Thing("target");
    gAttribute[{Id(target.Value()), c.attribute.Value()}] = c.value;
    AttributeWindow_SetTarget(window, target);
    const RAMReference list = StepList("list", window, 1);
    AttributeStep_SetTargetAttribute(AttributeStepList_StepAt(list, 1), c.attribute.Value());
    AttributeWindow_SetUpPanel(window, list, 1);
    const TextRange got = gSelection[Id(Field(window, 1).Value())];
    EXPECT_EQ(got.start, c.selection.start);
    EXPECT_EQ(got.length, c.selection.length);
  }
}

// Closing on an entry of a sorted list: an empty one, the untouched new
// entry and one equal to another go to the trash with its sound; a changed
// one is sorted in again.
TEST_F(AttributeWindowTest, ClosingOnASortedListsEntryTidiesIt) {
  struct Case {
    const char* text;
    bool kept;
  };
  const Case cases[] = {{"", false}, {"New entry", false}, {"Bob", false}, {"Carol", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    iNewEntryText = TextThing("New entry");
    iTrashSound = Named(TextThing(""), "trash");
    gSorted = Object_NewTransient(kSortedListStandIn, 0);
    ObjectMethod(gSorted.Value(), operation_SetOwnsElements, Arguments(0u));
    const RAMReference entry = Named(TextThing(c.text), "entry");
    for (RAMReference item : {TextThing("Alice"), TextThing("Bob"), entry})
      ObjectMethod(gSorted.Value(), operation_AddLast, Arguments(item.Value()));
    const RAMReference window = MakeWindow(1);
    const RAMReference listView = NewView(kListViewStandIn);
    AttributeWindow_SetTarget(window, entry);
    AttributeWindow_SetRedrawObject(window, listView);
    gEvents.clear();
    ObjectMethod(window.Value(), operation_AboutToHide);
    EXPECT_EQ(Object_HasObject(entry.Value()), c.kept);
    if (c.kept)
      EXPECT_THAT(gEvents, ElementsAre("sorted in Carol"));
    else
      EXPECT_THAT(gEvents, ElementsAre("sound trash"));
    EXPECT_EQ(ObjectMethod(gSorted.Value(), operation_Count), c.kept ? 3u : 2u);
  }
}

// The four flags lead their byte, most significant bit first, where the
// object compiler packs them and the automatic accessors reach them.
TEST_F(AttributeWindowTest, TheWindowsFlagsLeadTheirByte) {
  struct Case {
    AttributeWindowFlag flag;
    uint8_t byte;
    uint32_t at, bit;  // the header's place
  };
  const Case cases[] = {{AttributeWindowFlag::kResizeTextFields, 0x80, _AttributeWindow_resizeTextFields_fixedOffset_},
                        {AttributeWindowFlag::kIsActive, 0x40, _AttributeWindow_isActive_fixedOffset_},
                        {AttributeWindowFlag::kShouldUpdateButtons, 0x20,
                         _AttributeWindow_shouldUpdateButtons_fixedOffset_},
                        {AttributeWindowFlag::kHasVisibleTextField, 0x10,
                         _AttributeWindow_hasVisibleTextField_fixedOffset_}};
  const RAMReference window = MakeWindow(1);
  constexpr uint32_t offsets[] = {_AttributeWindow_isActive_fixedOffset_};
  for (const Case& c : cases) {
    WriteByteField(window, offsets[0], c.byte);
    for (const Case& other : cases) {
      EXPECT_EQ(AttributeWindow_Flag(window, other.flag), other.flag == c.flag);
      EXPECT_EQ(AutomaticBitGet(window, other.at, other.bit), other.flag == c.flag);
    }
  }
  EXPECT_EQ(offsets[0], _AttributeWindow_fixedOffset_ + 68);
}

}  // namespace
}  // namespace attribute_editor_tests
