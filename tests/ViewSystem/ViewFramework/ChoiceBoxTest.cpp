// The choice box over the control world: its stored flag bytes, the step
// arrows through the pen (wrapping, the option key's jumps to the ends),
// the shared pop-up list window (opened and closed by taps between the
// arrows, closed by a chosen row that pushes the level), the maximum taken
// from the choices, numeral lines bound to a number, object choices found
// and stored by the (position - 1) + Min rule, the texts of missing and
// unnamed choices, the centre frame's pixels, and the box of switches of
// which one stays on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Text/HasText.h"
#include "ControlWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

#define TAVEL_GENERATED_HEADER "ChoiceBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace control_world;

// One stand-in plays every part the box asks of others: the list of named
// elements and its elements; the pop-up list window the boxes share, a
// view kept on the screen while shown; and a border one pixel thick drawn
// as a black frame.
constexpr ClassNumber kStandInClass{1991};
constexpr CodeWord kCount = SystemCode(20850), kAt = SystemCode(20851), kByIdentity = SystemCode(20852),
                   kMatching = SystemCode(20853), kByName = SystemCode(20854), kAddUnique = SystemCode(20855),
                   kMatch = SystemCode(20856), kName = SystemCode(20857), kSetName = SystemCode(20858),
                   kShow = SystemCode(20859), kHide = SystemCode(20860), kSetChoices = SystemCode(20861),
                   kChoices = SystemCode(20862), kSetTarget = SystemCode(20863), kTarget = SystemCode(20864),
                   kThickness = SystemCode(20865), kDrawBorder = SystemCode(20866), kHonk = SystemCode(20867),
                   kSimilar = SystemCode(20868), kClear = SystemCode(20869), kAddLast = SystemCode(20849),
                   kDestroyContents = SystemCode(20848);
constexpr OperationNumber kIsTextSimilarBySortOrder{0x1f30};

std::map<uint32_t, std::vector<RAMReference>> gLists;
std::map<uint32_t, RAMReference> gNames;
uint32_t gHonks = 0;
uint32_t gDestroyedContents = 0;

std::vector<RAMReference>& ListOf(ArgumentWord s) { return gLists[uint32_t(s)]; }
uint32_t IndexOf(ArgumentWord s, const std::function<bool(RAMReference)>& matches) {
  const std::vector<RAMReference>& list = ListOf(s);
  for (size_t i = 0; i < list.size(); ++i)
    if (matches(list[i])) return uint32_t(i + 1);
  return 0;
}
bool NamedAs(RAMReference element, RAMReference name) {
  const auto found = gNames.find(element.Value());
  return found != gNames.end() && IsTextIdentical(found->second, name);
}

class ChoiceBoxTest : public ControlWorld, public ::testing::Test {
 protected:
  ChoiceBoxTest() {
    using R = NativeCodeTable;
    using A = const ArgumentWords&;
    R::RegisterSystemRoutine(kCount, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListOf(s).size(); });
    R::RegisterSystemRoutine(kAt, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const uint32_t i = uint32_t(a.words[0]);
      return i >= 1 && i <= ListOf(s).size() ? ListOf(s)[i - 1].Value() : 0u;
    });
    R::RegisterSystemRoutine(kByIdentity, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return IndexOf(s, [&](RAMReference e) { return e.Value() == uint32_t(a.words[0]); });
    });
    R::RegisterSystemRoutine(kMatching, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return IndexOf(s, [&](RAMReference e) { return NamedAs(e, RAMReference(uint32_t(a.words[0]))); });
    });
    R::RegisterSystemRoutine(kByName, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const uint32_t i = IndexOf(s, [&](RAMReference e) { return NamedAs(e, RAMReference(uint32_t(a.words[0]))); });
      return i == 0 ? 0u : ListOf(s)[i - 1].Value();
    });
    R::RegisterSystemRoutine(kAddUnique, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      if (IndexOf(s, [&](RAMReference e) { return e.Value() == uint32_t(a.words[0]); }) == 0)
        ListOf(s).push_back(RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kMatch, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return IndexOf(s, [&](RAMReference e) { return e.Value() == uint32_t(a.words[0]); });
    });
    R::RegisterSystemRoutine(kName, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      const auto found = gNames.find(uint32_t(s));
      return found == gNames.end() ? 0u : found->second.Value();
    });
    R::RegisterSystemRoutine(kSetName, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gNames[uint32_t(s)] = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kShow, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      Viewable_SwitchContainer(RAMReference(uint32_t(s)), iScreen);
      return 0;
    });
    R::RegisterSystemRoutine(kHide, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      Viewable_SwitchContainer(RAMReference(uint32_t(s)), nilObject);
      return 0;
    });
    R::RegisterSystemRoutine(kSetChoices, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), kWindowChoices, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kChoices, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), kWindowChoices);
    });
    R::RegisterSystemRoutine(kSetTarget, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), kWindowTarget, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kTarget, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), kWindowTarget);
    });
    R::RegisterSystemRoutine(kThickness, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Box*>(uintptr_t(a.words[0])) = Box{P, P, P, P};
      return 0;
    });
    R::RegisterSystemRoutine(kDrawBorder, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Box frame = *reinterpret_cast<const Box*>(uintptr_t(a.words[0]));
      InsetBox(frame, -P, -P);
      Canvas_FrameBox(CurrentCanvas(), CurrentClip(), &frame, P, 0xFF000000, 0);
      return 0;
    });
    R::RegisterSystemRoutine(kSimilar, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      std::u16string x = TextCharacters(RAMReference(uint32_t(a.words[0])));
      std::u16string y = TextCharacters(RAMReference(uint32_t(a.words[1])));
      for (std::u16string* t : {&x, &y})
        for (char16_t& ch : *t)
          if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
      return x == y ? 1 : 0;
    });
    R::RegisterSystemRoutine(kClear, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      ListOf(s).clear();
      return 0;
    });
    R::RegisterSystemRoutine(kDestroyContents, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gDestroyedContents += uint32_t(ListOf(s).size());
      ListOf(s).clear();
      return 0;
    });
    R::RegisterSystemRoutine(kAddLast, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      ListOf(s).push_back(RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kHonk, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gHonks;
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonk, 0});
    const uint16_t view = uint16_t(kViewableClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), control = uint16_t(kControlClass.Value()),
                   meter = uint16_t(kMeterClass.Value()), box = uint16_t(kBoxClass.Value());
    DefineControl(kChoiceBoxClass, {meter, control, hasBorder, background, view, 1}, ChoiceBoxOperations(),
                  _ChoiceBox_fixedOffset_ + _ChoiceBox_leafSize_);
    DefineControl(kImageChoiceBoxClass,
                  {uint16_t(kChoiceBoxClass.Value()), meter, control, hasBorder, background, view, 1},
                  ImageChoiceBoxOperations(), _ImageChoiceBox_fixedOffset_ + _ImageChoiceBox_leafSize_);
    world.classes.DefineClass(kChooseOneBoxClass, {.precedence = {box, hasBorder, background, view, 1},
                                                   .operations = Sorted(Listed(ChooseOneBoxOperations())),
                                                   .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kChooseOneBoxClass, kBorderedViewWords);
    world.classes.DefineClass(
        kStandInClass,
        {.precedence = {uint16_t(kStandInClass.Value()), view, 1},
         .operations = Entries({{operation_Count.Value(), kCount}, {operation_At.Value(), kAt},
                                {operation_SearchByDirectID.Value(), kByIdentity},
                                {operation_FindElementMatching.Value(), kMatching},
                                {operation_FindByName.Value(), kByName}, {operation_AddUnique.Value(), kAddUnique},
                                {operation_SearchForMatch.Value(), kMatch}, {operation_Name.Value(), kName},
                                {operation_SetName.Value(), kSetName}, {operation_Show.Value(), kShow},
                                {operation_Hide.Value(), kHide}, {operation_Disappear.Value(), kHide},
                                {operation_SetChoices.Value(), kSetChoices}, {operation_Choices.Value(), kChoices},
                                {operation_SetTarget.Value(), kSetTarget}, {operation_Target.Value(), kTarget},
                                {operation_DrawBorder.Value(), kDrawBorder},
                                {operation_BorderThickness.Value(), kThickness},
                                {kIsTextSimilarBySortOrder.Value(), kSimilar}, {operation_Clear.Value(), kClear},
                                {operation_AddLast.Value(), kAddLast},
                                {operation_DestroyContents.Value(), kDestroyContents}})});
    world.SetFixedWords(kStandInClass, kViewWords + 2);
    gLists.clear();
    gNames.clear();
    gHonks = 0;
    gDestroyedContents = 0;
    iChoiceBoxListWindow = NewView(kStandInClass);
    iNoneChoiceText = NewTextOfCharacters(u"None");
    iUnnamedChoiceText = NewTextOfCharacters(u"Unnamed");
    iDefaultSortOrder = NewView(kStandInClass);
  }
  ~ChoiceBoxTest() override {
    iChoiceBoxListWindow = iNoneChoiceText = iUnnamedChoiceText = iChoiceBoxCenter = iDefaultSortOrder = nilObject;
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{CodeWord(0), 0});
  }

  static constexpr uint32_t kWindowChoices = kViewWords * 4, kWindowTarget = kViewWords * 4 + 4;
  static constexpr uint32_t kFlags = _ChoiceBox_choiceFlags_fixedOffset_;

  // A choice box of the control world's size over the choices, editable
  // with step arrows that act when the pen goes down.
  RAMReference NewChoiceBox(RAMReference choices, uint32_t flags, int32_t min = F, int32_t max = 5 * F,
                            ClassNumber kind = kChoiceBoxClass) {
    const RAMReference c = NewControl(kControlEditable | Action(kValueActionPlusMinus, 2), min, max, kind);
    WriteReferenceField(c, _ChoiceBox_choices_fixedOffset_, choices);
    WriteWordField(c, kFlags, flags);
    return c;
  }
  static RAMReference Lines(const std::u16string& text) { return NewTextOfCharacters(text); }
  // A list of elements named as given (an empty name leaves one unnamed).
  static RAMReference NamedList(std::vector<std::u16string> names, std::vector<RAMReference>* elements = nullptr) {
    const RAMReference list = NewView(kStandInClass);
    for (const std::u16string& name : names) {
      const RAMReference e = NewView(kStandInClass);
      if (!name.empty()) gNames[e.Value()] = NewTextOfCharacters(name);
      gLists[list.Value()].push_back(e);
      if (elements != nullptr) elements->push_back(e);
    }
    return list;
  }
  static std::string Said(RAMReference c, OperationNumber operation, int32_t level) {
    return Text(ObjectMethod(c.Value(), operation, Arguments(uint32_t(level))));
  }
  // A tap of the pen at the point of the screen (pixels).
  void Tap(RAMReference c, Dot point) {
    Pen({{point, 0}, {point, 5}});
    ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
  }
  static bool WindowShown() { return Viewable_OnScreen(iChoiceBoxListWindow); }
  static RAMReference WindowTarget() { return RAMReference(ReadWordField(iChoiceBoxListWindow, kWindowTarget)); }
};

// The flags are stored as two bytes, flag byte 1 then flag byte 2, each
// from its top bit down, then two bytes no one reads.
TEST_F(ChoiceBoxTest, TheFlagBytesLieInTheirStoredOrderAndBits) {
  const RAMReference c = NewChoiceBox(nilObject, 0);
  const Address at = Locator::Of(c).BlockPointer() + kFlags;
  struct Case {
    uint8_t byte1, byte2;
    uint32_t flag;
  } cases[] = {
      {0x80, 0, kChoiceLastOneEditable},      {0x40, 0, kChoiceResetValue},      {0x20, 0, kChoiceTransientChoices},
      {0x10, 0, kChoiceObjects},              {0x08, 0, kChoiceMatchByName},     {0x04, 0, kChoiceUseObjectIndex},
      {0x02, 0, kChoiceWrap},                 {0x01, 0, kChoiceMaxFromChoices},  {0, 0x80, kChoiceUseObjectAttribute},
      {0, 0x40, kChoiceMatchWithSameChoice},  {0, 0x20, kChoiceNeverAdjustBoxSize}, {0, 0x10, kChoiceLookForGroup},
      {0, 0x08, kChoiceDestroyChoices},       {0, 0x04, kChoiceNumericText},     {0, 0x02, kChoiceHasOtherChoiceObject},
  };
  for (const Case& k : cases) {
    // Bytes written by hand read as the flag...
    Board::Store8(at, k.byte1);
    Board::Store8(at + 1, k.byte2);
    Board::Store8(at + 2, 0xAA);
    Board::Store8(at + 3, 0x55);
    EXPECT_EQ(ChoiceBox_Flags(c) & 0xFFFF0000u, k.flag) << std::hex << k.flag;
    // ...and the flag written comes back as those bytes.
    WriteWordField(c, kFlags, k.flag);
    EXPECT_EQ(Board::Load8(at), k.byte1) << std::hex << k.flag;
    EXPECT_EQ(Board::Load8(at + 1), k.byte2) << std::hex << k.flag;
  }
  // A box that wraps reads so from its bytes alone.
  Board::Store32(at, 0x02000000);
  EXPECT_EQ(ObjectMethod(c.Value(), operation_ControlsWrap) & 0xFF, 1u);
  Board::Store32(at, 0x00020000);
  EXPECT_EQ(ObjectMethod(c.Value(), operation_ControlsWrap) & 0xFF, 0u);
}

// The arrows through the pen: a tap on the right arrow steps up, on the
// left one down; with choiceWrap the last choice steps to the first and
// back; with the option key the arrows jump to the ends.
TEST_F(ChoiceBoxTest, TheArrowsStepWrapAndJumpToTheEndsWithTheOptionKey) {
  const Dot left{102, 110}, right{198, 110};
  struct Case {
    const char* what;
    uint32_t flags;
    bool option;
    int32_t from;
    Dot pen;
    int32_t to;
  } cases[] = {
      {"up one", 0, false, 2 * F, right, 3 * F},
      {"down one", 0, false, 2 * F, left, F},
      {"the last stays without wrapping", 0, false, 5 * F, right, 5 * F},
      {"the last wraps to the first", kChoiceWrap, false, 5 * F, right, F},
      {"the first wraps to the last", kChoiceWrap, false, F, left, 5 * F},
      {"the option key jumps to the last", 0, true, 2 * F, right, 5 * F},
      {"the option key jumps to the first", 0, true, 4 * F, left, F},
      {"the option key at the last with wrapping stays", kChoiceWrap, true, 5 * F, right, 5 * F},
  };
  for (const Case& k : cases) {
    const RAMReference c = NewChoiceBox(Lines(u"one\ntwo\nthree\nfour\nfive"), k.flags);
    SetLevel(c, k.from);
    gOptionKey = k.option;
    Tap(c, k.pen);
    EXPECT_EQ(Stored(c), k.to) << k.what;
    EXPECT_FALSE(WindowShown()) << k.what;
  }
}

// A tap between the arrows opens the shared list for this box; a second
// tap closes it; a tap on another box moves the list to it; a chosen row
// pushes (row - 1) + Min and closes it; without choices the tap honks.
TEST_F(ChoiceBoxTest, TheCentreTapOpensAndClosesTheSharedListAndAChosenRowPushesItsLevel) {
  const Dot centre{150, 110};
  const RAMReference choices = Lines(u"red\ngreen\nblue");
  const RAMReference c = NewChoiceBox(choices, 0, 3 * F, 5 * F);
  Tap(c, centre);
  ASSERT_TRUE(WindowShown());
  EXPECT_EQ(WindowTarget(), c);
  EXPECT_EQ(RAMReference(ReadWordField(iChoiceBoxListWindow, kWindowChoices)), choices);
  EXPECT_EQ(ObjectMethod(c.Value(), operation_MenuShowing) & 0xFF, 1u);
  // While its list shows, the box's arrows do not step.
  EXPECT_EQ(ObjectMethod(c.Value(), operation_ControlsActive) & 0xFF, 0u);
  Tap(c, centre);
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(ObjectMethod(c.Value(), operation_ControlsActive) & 0xFF, 1u);

  const RAMReference other = NewChoiceBox(Lines(u"a\nb"), 0);
  Tap(c, centre);
  ObjectMethod(other.Value(), operation_ShowChoiceMenu);
  EXPECT_TRUE(WindowShown());
  EXPECT_EQ(WindowTarget(), other);
  Tap(c, centre);
  EXPECT_EQ(WindowTarget(), c);

  ObjectMethod(c.Value(), operation_ItemSelected, Arguments(2u));
  EXPECT_EQ(Stored(c), 4 * F);
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(Said(c, operation_TextFromValue, 4 * F), "green");
  EXPECT_EQ(gHonks, 0u);

  const RAMReference empty = NewChoiceBox(nilObject, 0);
  Tap(empty, centre);
  EXPECT_EQ(gHonks, 1u);
  EXPECT_FALSE(WindowShown());
}

// With maxFromChoices the maximum is the number of choices as a level,
// never below the minimum; without it the stored maximum.
TEST_F(ChoiceBoxTest, TheMaximumFromTheChoicesIsTheirCountButNeverBelowTheMinimum) {
  struct Case {
    const char* what;
    std::u16string lines;
    uint32_t flags;
    int32_t min, max;
  } cases[] = {
      {"five lines", u"a\nb\nc\nd\ne", kChoiceMaxFromChoices, F, 5 * F},
      {"five lines above a minimum of 7", u"a\nb\nc\nd\ne", kChoiceMaxFromChoices, 7 * F, 7 * F},
      {"the stored maximum", u"a\nb\nc\nd\ne", 0, F, 9 * F},
  };
  for (const Case& k : cases) {
    const RAMReference c = NewChoiceBox(Lines(k.lines), k.flags, k.min, 9 * F);
    EXPECT_EQ(int32_t(ObjectMethod(c.Value(), operation_Max)), k.max) << k.what;
    SetLevel(c, 20 * F);
    EXPECT_EQ(Stored(c), k.max) << k.what;
  }
  // Five objects and the other choice make six.
  const RAMReference objects = NamedList({u"a", u"b", u"c", u"d", u"e"});
  const RAMReference c = NewChoiceBox(objects, kChoiceObjects | kChoiceMaxFromChoices | kChoiceHasOtherChoiceObject);
  EXPECT_EQ(int32_t(ObjectMethod(c.Value(), operation_Max)), 6 * F);
}

// Numeral lines bound to a number: choosing "15" stores 15, a target that
// holds 15 selects that line, a line that is no numeral stores 0, and a
// number no line shows leaves the level alone.
TEST_F(ChoiceBoxTest, NumeralLinesStoreTheirNumberAndTheTargetsNumberSelectsItsLine) {
  const RAMReference c = NewChoiceBox(Lines(u"5\n10\n15\nnever"), kChoiceNumericText, F, 4 * F);
  Bind(c, target);
  WriteWordField(c, _Control_controlFlags_fixedOffset_, Flags(c) | Type(4));
  Push(c, 3 * F);
  EXPECT_EQ(int32_t(Held()), 15);
  Push(c, 4 * F);
  EXPECT_EQ(int32_t(Held()), 0);

  Hold(15);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  EXPECT_EQ(Stored(c), 3 * F);
  Hold(10);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  EXPECT_EQ(Stored(c), 2 * F);
  Hold(12);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  EXPECT_EQ(Stored(c), 2 * F);
}

// Object choices with a minimum of 3: choice k stands at level k + 2 in
// every path, found by identity or by name, and stored as the object.
TEST_F(ChoiceBoxTest, ObjectChoicesAreFoundAndStoredAtTheirPositionLessOnePlusTheMinimum) {
  std::vector<RAMReference> e;
  const RAMReference list = NamedList({u"mail", u"fax", u"", u"phone"}, &e);
  const RAMReference stranger = NamedList({}, nullptr);
  gNames[stranger.Value()] = NewTextOfCharacters(u"phone");
  struct Case {
    const char* what;
    uint32_t flags;
    RAMReference held;
    int32_t level;
  } cases[] = {
      {"by identity", kChoiceObjects, e[1], 4 * F},
      {"by identity, a stranger is not found", kChoiceObjects, stranger, 3 * F},
      {"by name, a stranger of the same name", kChoiceObjects | kChoiceMatchByName, stranger, 6 * F},
  };
  for (const Case& k : cases) {
    const RAMReference c = NewChoiceBox(list, k.flags, 3 * F, 6 * F);
    Bind(c, target, kTextAttribute);
    WriteWordField(target, 4, k.held.Value());
    ObjectMethod(c.Value(), operation_UpdateLevel);
    EXPECT_EQ(Stored(c), k.level) << k.what;
  }

  const RAMReference c = NewChoiceBox(list, kChoiceObjects, 3 * F, 6 * F);
  Bind(c, target, kTextAttribute);
  Push(c, 6 * F);
  EXPECT_EQ(RAMReference(ReadWordField(target, 4)), e[3]);
  EXPECT_EQ(Stored(c), 6 * F);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(c.Value(), operation_Selected))), e[3]);
  ObjectMethod(c.Value(), operation_SetSelected, Arguments(e[0].Value()));
  EXPECT_EQ(Stored(c), 3 * F);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(c.Value(), operation_Selected))), e[0]);

  // The texts: a name, an unnamed object, and past the list the last one.
  struct Shown {
    int32_t level;
    const char* value, *text;
  } shown[] = {{3 * F, "mail", "mail"}, {5 * F, "Unnamed", "None"}, {6 * F, "phone", "phone"}};
  for (const Shown& s : shown) {
    EXPECT_EQ(Said(c, operation_ValueAsText, s.level), s.value) << s.level;
    EXPECT_EQ(Said(c, operation_TextFromValue, s.level), s.text) << s.level;
  }
  // Without choices the level reads as a numeral.
  const RAMReference bare = NewChoiceBox(nilObject, 0);
  EXPECT_EQ(Said(bare, operation_TextFromValue, 3 * F), "3");
}

// Text choices: a similar text (the sort order's: here without regard to
// case) picks its line, a text like none leaves the level; the choices are answered as
// a copy; new choices replace a different text only.
TEST_F(ChoiceBoxTest, TextChoicesAreMatchedByTheirTextAndReplacedOnlyWhenTheTextDiffers) {
  const RAMReference c = NewChoiceBox(Lines(u"small\nmedium\nlarge"), 0, F, 3 * F);
  ObjectMethod(c.Value(), operation_SetLevelText, Arguments(NewTextOfCharacters(u"LARGE").Value()));
  EXPECT_EQ(Stored(c), 3 * F);
  ObjectMethod(c.Value(), operation_SetLevelText, Arguments(NewTextOfCharacters(u"Medium").Value()));
  EXPECT_EQ(Stored(c), 2 * F);
  ObjectMethod(c.Value(), operation_SetLevelText, Arguments(NewTextOfCharacters(u"huge").Value()));
  EXPECT_EQ(Stored(c), 2 * F);

  const RAMReference stored = ReadReferenceField(c, _ChoiceBox_choices_fixedOffset_);
  const RAMReference answered(uint32_t(ObjectMethod(c.Value(), operation_Choices)));
  EXPECT_NE(answered, stored);
  EXPECT_EQ(TextToString(answered), "small\nmedium\nlarge");
  ObjectMethod(c.Value(), operation_SetChoices, Arguments(Lines(u"small\nmedium\nlarge").Value()));
  EXPECT_EQ(ReadReferenceField(c, _ChoiceBox_choices_fixedOffset_), stored);
  const RAMReference passed = Lines(u"S\nM");
  ObjectMethod(c.Value(), operation_SetChoices, Arguments(passed.Value()));
  const RAMReference replaced = ReadReferenceField(c, _ChoiceBox_choices_fixedOffset_);
  EXPECT_NE(replaced, stored);
  EXPECT_NE(replaced, passed) << "the box keeps a copy of its own";
  EXPECT_EQ(TextToString(replaced), "S\nM");
}

// The centre frame: with two choices or more, the border is drawn around
// the content box less 25 pixels and its thickness on the left and right
// and its thickness at the top and bottom; with one choice it is not.
TEST_F(ChoiceBoxTest, TheCentreFrameIsDrawnInsideTheArrowsOnlyForTwoChoicesOrMore) {
  const RAMReference map = NewMapOf(480, 320, 2);
  const RAMReference savedCanvas = CurrentCanvas(), savedClip = SetCurrentClip(nilObject);
  SetCurrentCanvas(map);
  iChoiceBoxCenter = NewView(kStandInClass);
  const Box all{0, 0, 480 * P, 320 * P};
  for (const bool two : {true, false}) {
    // A box that is not editable draws no arrows of its own.
    const RAMReference c = NewControl(0, F, 2 * F, kChoiceBoxClass);
    WriteReferenceField(c, _ChoiceBox_choices_fixedOffset_, Lines(two ? u"one\ntwo" : u"one"));
    FillBox(map, nilObject, &all, 0xFFFFFFFF, 0);
    const std::vector<uint32_t> before = Snapshot(map);
    ObjectMethod(c.Value(), operation_Draw);
    // The 2-bit values white and black fill with.
    const std::vector<uint32_t>& white = before;
    const uint32_t ink = 3 - white[0];
    ASSERT_TRUE(white[0] == 0 || white[0] == 3);
    std::vector<uint32_t> expected = white;
    if (two) {
      // The content box is (100, 100) to (200, 120); the frame lies one
      // pixel outside the box (126, 101) to (174, 119).
      for (int32_t v = 100; v < 120; ++v)
        for (int32_t h = 125; h < 175; ++h)
          if (v == 100 || v == 119 || h == 125 || h == 174) expected[size_t(v * 480 + h)] = ink;
    }
    const std::vector<uint32_t> drawn = Snapshot(map);
    Picture(two ? "choice-box-centre-two" : "choice-box-centre-one", map);
    size_t wrong = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << two << " at " << i % 480 << ", " << i / 480;
    EXPECT_EQ(wrong, 0u) << two;
    Viewable_SwitchContainer(c, nilObject);
  }
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
}

// An image choice box with a filter keeps, in order, only the choices of
// the filter's class (destroying the old ones with destroyChoices) and
// goes back to its first choice; its empty message shows exactly while it
// has none; its choices follow its source's attribute when shown.
TEST_F(ChoiceBoxTest, AnImageChoiceBoxKeepsTheChoicesOfItsFilterAndShowsItsEmptyMessageWhenNone) {
  std::vector<RAMReference> e;
  const RAMReference mixed = NamedList({u"a", u"b", u"c"}, &e);
  const RAMReference other = PlaceView(screen, {0, 0, 10, 10}, kSwitchClass);  // not of the filter's class
  gLists[mixed.Value()].insert(gLists[mixed.Value()].begin() + 1, other);
  const RAMReference none = NamedList({});
  gLists[none.Value()].push_back(other);
  struct Case {
    const char* what;
    uint32_t flags;
    RAMReference offered;
    std::vector<RAMReference> kept;
    bool emptyShown;
    uint32_t destroyed;
  } cases[] = {
      {"the stand-ins kept in order", kChoiceObjects, mixed, {e[0], e[1], e[2]}, false, 0},
      {"none of the class", kChoiceObjects, none, {}, true, 0},
      {"the old choices destroyed", kChoiceObjects | kChoiceDestroyChoices, mixed, {e[0], e[1], e[2]}, false, 2},
  };
  for (const Case& c : cases) {
    const RAMReference box = NewChoiceBox(nilObject, c.flags, F, 5 * F, kImageChoiceBoxClass);
    const RAMReference own = NamedList({u"old", u"older"});
    WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, own);
    const RAMReference message = PlaceView(superview, {0, 0, 20, 20});
    ObjectMethod(box.Value(), operation_SetEmptyMessage, Arguments(message.Value()));
    ObjectMethod(box.Value(), operation_SetFilter, Arguments(uint32_t(kStandInClass.Value())));
    SetLevel(box, 3 * F);
    gDestroyedContents = 0;
    ObjectMethod(box.Value(), operation_SetChoices, Arguments(c.offered.Value()));
    EXPECT_EQ(ReadReferenceField(box, _ChoiceBox_choices_fixedOffset_), own) << c.what;
    EXPECT_EQ(gLists[own.Value()], c.kept) << c.what;
    EXPECT_EQ(Stored(box), F) << c.what << ": back to the first choice";
    EXPECT_EQ((Viewable_ViewFlags(message) & view_flags::kVisible) != 0, c.emptyShown) << c.what;
    EXPECT_EQ(gDestroyedContents, c.destroyed) << c.what;
  }
  // The picture is the chosen object's; a level past the choices has no
  // text.
  const RAMReference box = NewChoiceBox(nilObject, kChoiceObjects, F, 5 * F, kImageChoiceBoxClass);
  WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, NamedList({u"x", u"y"}, &e));
  SetLevel(box, 2 * F);
  EXPECT_EQ(Said(box, operation_TextFromValue, 2 * F), "y");
  EXPECT_EQ(Said(box, operation_TextFromValue, 3 * F), "(nil)");

  // Shown, it takes its choices from its source's attribute.
  const RAMReference shown = NewChoiceBox(nilObject, kChoiceObjects, F, 5 * F, kImageChoiceBoxClass);
  Viewable_SwitchContainer(shown, nilObject);
  const RAMReference offered = NamedList({u"p", u"q"});
  WriteWordField(target, 4, offered.Value());
  WriteReferenceField(shown, _ImageChoiceBox_source_fixedOffset_, target);
  WriteOperationSelectorField(shown, _ImageChoiceBox_sourceAttribute_fixedOffset_, OperationNumber(kTextAttribute));
  Viewable_SwitchContainer(shown, superview);
  EXPECT_EQ(ReadReferenceField(shown, _ChoiceBox_choices_fixedOffset_), offered);
}

// A box of switches: turning one on turns the others off and makes it the
// current choice; turning off the only one on turns it on again.
TEST_F(ChoiceBoxTest, InABoxOfSwitchesOneIsOnAndTheLastOneOnCannotBeTurnedOff) {
  const RAMReference group = PlaceView(superview, {10, 10, 300, 200}, kChooseOneBoxClass);
  std::vector<RAMReference> switches;
  for (int i = 0; i < 3; ++i) {
    const RAMReference s = PlaceView(group, {20 + 30 * i, 20, 40 + 30 * i, 40}, kSwitchClass);
    WriteWordField(s, _Control_max_fixedOffset_, uint32_t(F));
    switches.push_back(s);
  }
  EXPECT_TRUE(ChooseOneBox_CurrentChoice(group).IsNil());
  Push(switches[0], F);
  EXPECT_EQ(ChooseOneBox_CurrentChoice(group), switches[0]);
  Push(switches[2], F);
  EXPECT_EQ(Stored(switches[0]), 0);
  EXPECT_EQ(Stored(switches[1]), 0);
  EXPECT_EQ(Stored(switches[2]), F);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(group.Value(), operation_CurrentChoice))), switches[2]);
  Push(switches[2], 0);
  EXPECT_EQ(Stored(switches[2]), F);
  EXPECT_EQ(ChooseOneBox_CurrentChoice(group), switches[2]);
}

}  // namespace
