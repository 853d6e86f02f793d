// Modal cards: a view installed onto the card becomes a mode named in the
// card's choice box and shown in its container, removing modes shows a
// neighbour or the empty message, and the repair forgets modes whose list
// went.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "../../BuildingBlocks/Text/TextWorld.h"
#include "StackWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Cards/ModalCard.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"

// BuiltInHeader.h is steered by this macro, so the define has to come directly before the include
// it serves.
#define TAVEL_GENERATED_HEADER "ModalCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {
namespace {

// The choice box as far as the card uses it (its choices and maximum
// recorded), and a view whose name is a text.
constexpr ClassNumber kRecordingChoiceBoxClass{2289};
constexpr ClassNumber kTextNamedViewClass{2290};
// The constructor registers a routine under each of these codes, and the class definitions name
// the same codes. An operation and its lambda meet through the code alone, so the five must differ
// from one another.
constexpr CodeWord kChoicesCode = SystemCode(36782), kSetChoicesCode = SystemCode(36783),
                   kSetMaxCode = SystemCode(36784), kNameCode = SystemCode(36785),
                   kInstallingCode = SystemCode(36786);

// Keyed by the object's direct ID: choices and maximum by box, names by view. They are globals
// because the registered lambdas capture nothing, so they outlive a fixture and have to be emptied
// between tests.
std::map<uint32_t, RAMReference> gChoices, gNames;
std::map<uint32_t, uint32_t> gMax;
std::vector<std::string> gInstalling;
// Reduces a receiver word to its direct ID, so that a box or view finds the same map entry
// whichever kind of reference it was called through.
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }

// Each test starts from one modal card with three subviews: a container, a recording choice box
// and an empty message. Tests drive the card through operations and then read three places that
// must agree: the card's mode number, the container's subviews and what the box was last told.
class ModalCardTest : public StackWorld, public ::testing::Test {
 protected:
  ModalCardTest() {
    gChoices.clear();
    gNames.clear();
    gMax.clear();
    gInstalling.clear();
    EnterModalCardRoutines();
    text_world::DefineTextClasses(world);
    using R = NativeCodeTable;
    using A = const ArgumentWords&;
    R::RegisterSystemRoutine(kChoicesCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gChoices[Id(s)].Value(); });
    // Keeps the reference to the text and not its characters, so Choices() reads whatever that
    // text holds at the time of the check.
    R::RegisterSystemRoutine(kSetChoicesCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gChoices[Id(s)] = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kSetMaxCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gMax[Id(s)] = uint32_t(a.words[0]);
      return 0;
    });
    R::RegisterSystemRoutine(kNameCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gNames[Id(s)].Value(); });
    // The receiver is the view being installed and the argument is its target, which gives entries
    // such as "Week into card".
    R::RegisterSystemRoutine(kInstallingCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gInstalling.push_back(NameOf(RAMReference(uint32_t(s))) + " into " + NameOf(RAMReference(uint32_t(a.words[0]))));
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), card = uint16_t(kCardClass.Value());
    // The world may already have a choice box class. It must exist before the recording class
    // below names it in its precedence.
    if (Object_ClassFromNumber(kChoiceBoxClass).IsNil()) {
      world.classes.DefineClass(kChoiceBoxClass, {.precedence = {view, 1}});
      world.SetFixedWords(kChoiceBoxClass, kViewWords);
    }
    // With the choice box class in its precedence this view still counts as a choice box, while
    // the three listed operations run the recording lambdas.
    world.classes.DefineClass(kRecordingChoiceBoxClass,
                              {.precedence = {uint16_t(kChoiceBoxClass.Value()), view, 1},
                               .operations = Sorted({{operation_Choices.Value(), kNativeMethodKind, kChoicesCode},
                                                     {operation_SetChoices.Value(), kNativeMethodKind, kSetChoicesCode},
                                                     {operation_SetMax.Value(), kNativeMethodKind, kSetMaxCode}})});
    world.SetFixedWords(kRecordingChoiceBoxClass, kViewWords);
    world.classes.DefineClass(kTextNamedViewClass,
                              {.precedence = {view, 1},
                               .operations = Sorted({{operation_Name.Value(), kNativeMethodKind, kNameCode},
                                                     {operation_InstallingInto.Value(), kNativeMethodKind, kInstallingCode}})});
    world.SetFixedWords(kTextNamedViewClass, kViewWords);
    world.classes.DefineClass(kModalCardClass,
                              {.precedence = {card, view, 1}, .operations = Sorted(Listed(ModalCardOperations()))});
    // The generated offset and leaf size are in bytes and the world wants 4-byte words, hence the
    // division.
    world.SetFixedWords(kModalCardClass, (_ModalCard_fixedOffset_ + _ModalCard_leafSize_) / 4);
    // The classes must be complete before the first object is made. The container and the box are
    // merely subviews of the card; the empty message is also handed over by a setter.
    modal = NewNamed(kModalCardClass, "card");
    container = NewNamed(kViewableClass, "container", modal);
    box = NewNamed(kRecordingChoiceBoxClass, "box", modal);
    empty = NewNamed(kViewableClass, "empty", modal);
    ModalCard_SetEmptyMessage(modal, empty);
  }
  // Drops references into the world that is going away. The active list is reset here and not in
  // the test that sets it, because a failed ASSERT leaves a test body early.
  ~ModalCardTest() override {
    gChoices.clear();
    gNames.clear();
    iMakeActiveList = nilObject;
  }

  // A view named `name` holding one subview per letter of `views`.
  RAMReference ModeView(const std::string& name, const std::string& views) {
    // The string is used twice: as the fixture's name, which NameOf reads, and as a text that
    // operation_Name answers for the choice box. ModeView("Week", "ab") gives a view Week with the
    // subviews a and b, in that order.
    const RAMReference holder = NewNamed(kTextNamedViewClass, name);
    gNames[Object_DirectID(holder).Value()] = NewTextFromLiteral(name.c_str());
    for (const char c : views) NewNamed(kViewableClass, std::string(1, c), holder);
    return holder;
  }
  void Install(RAMReference view) { ObjectMethod(modal.Value(), operation_InstallMode, Arguments(view.Value())); }
  void Remove(uint32_t index) { ObjectMethod(modal.Value(), operation_RemoveMode, Arguments(index)); }
  uint32_t Mode() const { return uint32_t(ObjectMethod(modal.Value(), operation_CardMode)); }
  // Joins the names in subview order, counting from 1, so a comparison with "ab" checks the order
  // as well as the contents.
  static std::string Subviews(RAMReference view) {
    std::string shown;
    for (uint32_t i = 1; i <= Viewable_Count(view); ++i) shown += NameOf(Viewable_At(view, i));
    return shown;
  }
  // A box without a text gives "nil", which keeps it apart from a box that was given an empty text
  // and gives "".
  std::string Choices() const {
    const RAMReference text = gChoices[Object_DirectID(box).Value()];
    if (text.IsNil()) return "nil";
    char buffer[64] = {};
    CopyTextToLiteral(text, buffer, sizeof buffer);
    return buffer;
  }
  uint32_t Max() const { return gMax[Object_DirectID(box).Value()]; }
  // The answer is a truth value in the low byte, so the rest of the word is masked off.
  bool EmptyShown() const { return (ObjectMethod(empty.Value(), operation_Visible) & 0xFF) != 0; }

  RAMReference modal, container, box, empty;
};

TEST_F(ModalCardTest, TheFirstModeHidesTheEmptyMessageIsNamedInTheChoicesAndIsShown) {
  EXPECT_EQ(Mode(), 0u);
  EXPECT_TRUE(EmptyShown());
  const RAMReference first = ModeView("Week", "ab");
  // This goes through InstallInto, the general way to install a view, where the Install helper
  // sends InstallMode directly. The recorded "Week into card" shows that the view was asked on
  // this path.
  ObjectMethod(modal.Value(), operation_InstallInto, Arguments(first.Value()));
  EXPECT_EQ(Mode(), 1u);
  EXPECT_FALSE(EmptyShown());
  EXPECT_EQ(Choices(), "Week");
  EXPECT_EQ(Max(), 1u);
  EXPECT_EQ(Subviews(container), "ab");
  EXPECT_EQ(Subviews(first), "") << "the views left the installed view";
  EXPECT_EQ(gInstalling, std::vector<std::string>{"Week into card"});

  Install(ModeView("Month", "c"));
  // Names are joined by a newline in the order of installation, and the maximum equals the number
  // of modes. Installing also switches to the new mode, so "ab" has to leave the container before
  // "c" goes in.
  EXPECT_EQ(Choices(), "Week\nMonth");
  EXPECT_EQ(Max(), 2u);
  EXPECT_EQ(Mode(), 2u);
  EXPECT_EQ(Subviews(container), "c");
  // Going back finds the container by its mode views and shows mode 1.
  ObjectMethod(modal.Value(), operation_SetCardMode, Arguments(1u));
  // The views of mode 1 were kept while mode 2 was shown, and they return in their old order.
  EXPECT_EQ(Subviews(container), "ab");
}

// Removing 3 while 3 shows leaves no third mode, so the number falls to 2 and "b" appears.
// Removing 1 while 1 shows keeps the number, and Two moves up into it. Removing 2 while 3 shows
// lowers the number to 2, but "c" stays in view. Indexes 0 and 4 lie outside the three modes and
// change nothing.
TEST_F(ModalCardTest, RemovingAModeShowsTheNeighbourAtItsIndexOrTheEmptyMessage) {
  struct Case {
    const char* what;
    uint32_t shown, removed;
    const char* choices;
    uint32_t mode;
    const char* inContainer;
  } cases[] = {
      {"the shown last of three", 3, 3, "One\nTwo", 2, "b"},
      {"the shown first of three", 1, 1, "Two\nThree", 1, "b"},
      {"the middle one while the last shows", 3, 2, "One\nThree", 2, "c"},
      {"an index of 0", 2, 0, "One\nTwo\nThree", 2, "b"},
      {"an index past the modes", 2, 4, "One\nTwo\nThree", 2, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh card for each case, since a removal would carry over into the next. The fixture's
    // members are reassigned because the helpers work on them.
    modal = NewNamed(kModalCardClass, "card");
    container = NewNamed(kViewableClass, "container", modal);
    box = NewNamed(kRecordingChoiceBoxClass, "box", modal);
    // One gets the view a, Two gets b and Three gets c. Two and Three share their first letter, so
    // the second decides between them.
    for (const char* name : {"One", "Two", "Three"}) Install(ModeView(name, std::string(1, char('a' + (name[0] == 'O' ? 0 : name[1] == 'w' ? 1 : 2)))));
    ObjectMethod(modal.Value(), operation_SetCardMode, Arguments(c.shown));
    Remove(c.removed);
    EXPECT_EQ(Choices(), c.choices);
    EXPECT_EQ(Max(), c.removed >= 1 && c.removed <= 3 ? 2u : 3u);
    EXPECT_EQ(Mode(), c.mode);
    EXPECT_EQ(Subviews(container), c.inContainer);
  }
}

TEST_F(ModalCardTest, RemovingTheOnlyModeShowsTheEmptyMessageAndWithoutAChoiceBoxTheModeStays) {
  Install(ModeView("Only", "ab"));
  Remove(1);
  EXPECT_TRUE(EmptyShown());
  EXPECT_EQ(Mode(), 0u);
  EXPECT_EQ(Subviews(container), "");
  // The box ends with an empty text and not with none, which would read "nil".
  EXPECT_EQ(Choices(), "");

  // Without a choice box the card mode is left as it was.
  Viewable_Unlink(box);
  Install(ModeView("One", "a"));
  Install(ModeView("Two", "b"));
  Remove(2);
  // The card mode still says 2 although the list is down to one entry, so without a box the mode
  // number can be larger than the count.
  EXPECT_EQ(Mode(), 2u);
  EXPECT_EQ(list_support::CountOf(ModalCard_ModeList(modal)), 1u);
  EXPECT_EQ(Subviews(container), "") << "the removed mode's views are out";
}

TEST_F(ModalCardTest, TheRepairForgetsModesWhoseListWentAndValidationAsksForIt) {
  // Gives the requests for MakeActive a list to land in, so that the test can count them.
  iMakeActiveList = Object_NewTransient(kObjectListClass, 0);
  for (const char* name : {"One", "Two", "Three"}) Install(ModeView(name, ""));
  ObjectMethod(modal.Value(), operation_MakeValid);
  EXPECT_EQ(list_support::CountOf(iMakeActiveList), 0u);
  // An entry of the mode list is itself an object holding one mode's views. Destroying the second
  // leaves the card with three names but two living lists.
  Object_Destroy(list_support::AtOf(ModalCard_ModeList(modal), 2));
  ObjectMethod(modal.Value(), operation_MakeValid);
  ASSERT_EQ(list_support::CountOf(iMakeActiveList), 1u);
  EXPECT_EQ(list_support::AtOf(iMakeActiveList, 1), modal);
  // The test sends MakeActive itself, as the request was merely queued. The name at the same
  // position has to go with the lost list, which is why "Two" disappears and the maximum drops to
  // 2.
  ObjectMethod(modal.Value(), operation_MakeActive);
  EXPECT_EQ(list_support::CountOf(ModalCard_ModeList(modal)), 2u);
  EXPECT_EQ(Choices(), "One\nThree");
  EXPECT_EQ(Max(), 2u);
}

}  // namespace
}  // namespace stack_tests
