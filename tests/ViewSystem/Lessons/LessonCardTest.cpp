// Lesson cards, their buttons, the lesson stack's order and the
// classroom's page-turn corner.
#include <gtest/gtest.h>

#include "LessonsWorld.h"

namespace lesson_tests {
namespace {

using namespace step_flags;

// Drives lesson cards through the calls the view system makes on them, showing, hiding and
// notices, and compares what they did with gEvents, a log of named objects that each test clears
// between phases. The constructor gives every test the same card, with a one-step lesson on its
// button and its texts set, so a test changes just the field it is about. The last two tests leave
// that card aside for the stack's ordering and the classroom's corner.
class LessonCardTest : public LessonsWorld, public ::testing::Test {
 protected:
  LessonCardTest() {
    lesson = Lesson("tour", {Step(0)});
    card = Named(NewView(kLessonCardClass), "card");
    button = Named(NewView(kLessonButtonClass), "button");
    LessonButton_SetLesson(button, lesson);
    field = Text("field", "old");
    const RAMReference form = Named(NewView(kPartClass), "form");
    // The card reaches its form through gRefs, and the form its two texts. The tests read the
    // second, which starts as "old" so that an untouched field can be told from an emptied one.
    gRefs[Id(form)] = ListOf({Text("title", "Title"), field});
    gRefs[Id(card)] = form;
    LessonCard_SetField(card, LessonCardField::kLessonButton, button);
    LessonCard_SetField(card, LessonCardField::kNormalText, Text("normal", "Learn to tap."));
    LessonCard_SetField(card, LessonCardField::kRepeatText, Text("repeat", "Tap again?"));
    LessonCard_SetField(card, LessonCardField::kRepeatName, Text("repeat name", "Repeat"));
  }
  RAMReference Condition(const std::string& name, bool passes, const std::string& failure) {
    const RAMReference c = Named(NewView(kPartClass), name);
    gNumbers[Id(c)] = passes ? 1 : 0;
    gRefs[Id(c)] = Text(name + " text", failure);
    return c;
  }
  // The answer is a Boolean in the low byte of the result, so the upper bits are masked off before
  // the test.
  bool ButtonVisible() { return (ObjectMethod(button.Value(), operation_Visible) & 0xFF) != 0; }
  void Show() { ObjectMethod(card.Value(), operation_AboutToShow); }
  RAMReference lesson, card, button, field;
};

TEST_F(LessonCardTest, TheFirstFailingConditionsTextShowsWithoutTheButtonEvenAfterCompletion) {
  // Two conditions fail, so the mail text shows that list order decides and that the search ends
  // at the first failure.
  LessonCard_SetField(card, LessonCardField::kConditions,
                      ListOf({Condition("has a phone", true, "No phone."), Condition("has mail", false, "Set up mail first."),
                              Condition("has a printer", false, "No printer.")}));
  // Completion is set beforehand to show that a failing condition outranks the repeat text. The
  // single event below also shows that the card does not start to observe the lesson.
  LessonStepList_SetCompleted(lesson, true);
  Show();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"card shows card"}));
  EXPECT_EQ(TextOf(field), "Set up mail first.");
  EXPECT_FALSE(ButtonVisible());
}

TEST_F(LessonCardTest, TheFieldFollowsTheLessonsCompletion) {
  LessonCard_SetField(card, LessonCardField::kConditions, ListOf({Condition("has a phone", true, "No phone.")}));
  Show();
  EXPECT_TRUE(ButtonVisible());
  EXPECT_EQ(TextOf(field), "Learn to tap.");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"card shows card", "observe tour 1"}));
  // The lesson runs to its end: the notice gives the repeat text and name.
  gEvents.clear();
  Start(lesson);
  ObjectMethod(tool.Value(), operation_NextStep);
  ASSERT_TRUE(Completed(lesson));
  // Drops the events of the lesson's own run, so that the comparison below sees just what the
  // notice caused.
  gEvents.clear();
  ObjectMethod(card.Value(), operation_Notice, Arguments(lesson.Value(), 0u));
  EXPECT_EQ(TextOf(field), "Tap again?");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"button named \"Repeat\""}));
  gEvents.clear();
  ObjectMethod(card.Value(), operation_AboutToHide);
  // Hiding undoes what showing did: observation ends before the card itself is hidden, and the
  // field is emptied.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"observe tour 0", "card hides card"}));
  EXPECT_EQ(TextOf(field), "");
  // Shown again after completion it starts in the repeat state, unobserved.
  gEvents.clear();
  Show();
  EXPECT_EQ(TextOf(field), "Tap again?");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"card shows card", "button named \"Repeat\""}));
}

TEST_F(LessonCardTest, ACardWithoutAButtonShowsItsFormAsAnyCard) {
  LessonCard_SetField(card, LessonCardField::kLessonButton, nilObject);
  Show();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"card shows card"}));
  EXPECT_EQ(TextOf(field), "old");
  iGettingStartedStack = Named(NewView(kPartClass), "getting started");
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_DefaultReceiverForSelf))),
                   iGettingStartedStack));
}

TEST_F(LessonCardTest, ALessonButtonWithLeapToReturnsWhereItWasTappedWhenStopped) {
  const RAMReference window = Named(PlaceView(screen, {100, 100, 300, 200}, kWindowStandIn), "card window");
  // The window counts as on screen only through gShown; the button's action then has a window to
  // hide before it leaps.
  gShown.insert(Id(window));
  Viewable_SwitchContainer(button, window);
  const RAMReference leap = Named(NewView(kPartClass), "leap place");
  LessonButton_SetLeapTo(button, leap);
  ObjectMethod(button.Value(), operation_Action);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hide card window", "go to leap place", "tool lesson tool",
                                               "show horizontal"}));
  // The lesson remembers the scene where the button was tapped, not the leap place, and so the
  // abort below goes to home.
  EXPECT_TRUE(Same(LessonStepList_LessonScene(lesson), scene));
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_AbortLesson);
  EXPECT_TRUE(Has("go to home"));
  // Without leapTo the lesson's scene is where it starts.
  LessonButton_SetLeapTo(button, nilObject);
  ObjectMethod(button.Value(), operation_Action);
  EXPECT_TRUE(Same(LessonStepList_LessonScene(lesson), scene));
}

TEST_F(LessonCardTest, TheStackKeepsItsEndsAndOrdersTheRestByPosition) {
  struct Case {
    uint32_t n, i, j, positionI, positionJ;
    int16_t answer;
  };
  // Columns are count, two places, their two positions and the answer. In {5, 1, 3, 9, 1, -1}
  // place 1 stays first although its position 9 is the larger. Between the ends the smaller
  // position goes first, but 0 goes after any other number, as in {5, 2, 3, 0, 7, 1}. In the last
  // row place 1 is both first and last, and the answer is -1.
  const Case cases[] = {
      {5, 1, 3, 9, 1, -1}, {5, 3, 5, 9, 1, -1}, {5, 5, 3, 1, 9, 1},  {5, 3, 1, 1, 9, 1},
      {5, 2, 3, 2, 1, 1},  {5, 2, 3, 1, 2, -1}, {5, 2, 3, 4, 4, 0},  {5, 2, 3, 0, 7, 1},
      {5, 2, 3, 7, 0, -1}, {5, 2, 4, 0, 0, 0},  {1, 1, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " " + std::to_string(c.j));
    EXPECT_EQ(CompareLessonPlaces(c.n, c.i, c.j, c.positionI, c.positionJ), c.answer);
  }
  // Through the operation: the stack's count is n, the cards' fields the
  // positions; an empty stack counts as one.
  const RAMReference a = NewView(kLessonCardClass), b = NewView(kLessonCardClass);
  LessonCard_SetLessonPosition(a, 0);
  LessonCard_SetLessonPosition(b, 3);
  const RAMReference stack = ListOf({a, NewView(kLessonCardClass), b, NewView(kLessonCardClass)});
  EXPECT_EQ(LessonStack_CompareItems(stack, 2, 3, a, b), 1);
  EXPECT_EQ(LessonStack_CompareItems(stack, 3, 2, b, a), -1);
  // With the count taken as 1, place 1 is also the last, so place 2 sorts before it. Were it
  // merely the first, the answer would be 1, as in the row {5, 3, 1, 1, 9, 1}.
  EXPECT_EQ(LessonStack_CompareItems(ListOf({}), 2, 1, b, a), -1);
  // The position is a word of its own after the references.
  EXPECT_EQ(_LessonCard_lessonPosition_fixedOffset_, _LessonCard_conditions_fixedOffset_ + 4);
  // The position was set to 0 above, so writing its first and fourth bytes gives 0x01000002 and
  // fixes the byte order as most significant first.
  WriteByteField(a, _LessonCard_lessonPosition_fixedOffset_, 0x01);
  WriteByteField(a, _LessonCard_lessonPosition_fixedOffset_ + 3, 0x02);
  EXPECT_EQ(LessonCard_LessonPosition(a), 0x01000002u);
}

TEST_F(LessonCardTest, ThePageTurnCornerBlinksOnlyOnTheGettingStartedCard) {
  const RAMReference current = Named(NewView(kCardStandIn), "current card");
  const RAMReference form = Named(NewView(kPartClass), "installed form");
  const RAMReference corner = Target("corner", {440, 280, 480, 320});
  gRefs[Id(current)] = form;
  gRefs[Id(form)] = corner;
  iCurrentCard = current;
  iGettingStartedForm = Named(NewView(kPartClass), "getting started form");
  ClassroomScene_SetPageTurnIndicator(nilObject, true);
  EXPECT_TRUE(gEvents.empty());
  // The id with its top bit flipped is a second gRefs key for the same card. This entry is the one
  // thing that changes between the silent call above and the blinking ones below.
  gRefs[Id(current) ^ 0x80000000u] = iGettingStartedForm;
  ClassroomScene_SetPageTurnIndicator(nilObject, true);
  ClassroomScene_SetPageTurnIndicator(nilObject, false);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"blink corner 1", "blink corner 0"}));
  gEvents.clear();
  // A hidden corner does not blink, even on the right card.
  SetVisible(corner, false);
  ClassroomScene_SetPageTurnIndicator(nilObject, true);
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
}  // namespace lesson_tests
