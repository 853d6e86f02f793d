// Special lesson steps: one table over the types' judging of touches, the
// type 7 tidying of the edited dialing location's area code, type 8's
// skipping and type 9's pointing at a row of the open choice list, with
// small stand-ins for the location, its country and the choice list.
#include <gtest/gtest.h>

#include "LessonsWorld.h"

namespace lesson_tests {
namespace {

using namespace step_flags;

class SpecialLessonStepTest : public LessonsWorld, public ::testing::Test {
 protected:
  SpecialLessonStepTest() {
    target = Target("target", {10, 10, 50, 30});
    other = Target("other", {100, 100, 140, 120});
    third = Target("third", {200, 100, 240, 120});
  }
  void Run(RAMReference first) {
    lesson = Lesson("tour", {first, Step(0)});
    Start(lesson);
    gEvents.clear();
  }
  // The edited location with its country: bounds, area code, last dialled
  // code and country code.
  RAMReference Location(uint32_t min, uint32_t max, const std::string& area, const std::string& last,
                        const std::string& countryCode, bool valid = false, bool needs = true) {
    const RAMReference location = Named(NewView(kPartClass), "location");
    const RAMReference country = Named(NewView(kPartClass), "country");
    gNumbers[Id(location)] = (valid ? 1 : 0) | (needs ? 2 : 0);
    gRefs[Id(location)] = Text("area code", area);
    gRefs[Id(location) ^ 0x80000000u] = country;
    gNumbers[Id(country)] = min | (max << 8);
    gRefs[Id(country)] = Text("last", last);
    gRefs[Id(country) ^ 0x40000000u] = Text("country code", countryCode);
    iEditedDialingLocation = location;
    return location;
  }
  RAMReference target, other, third, lesson;
};

TEST_F(SpecialLessonStepTest, TheTypesJudgeTouchesAsTheirTableSays) {
  // A window with two objects, and an object that is not in it after it,
  // so that the window does not cover the lesson.
  const RAMReference window = Named(PlaceView(screen, {300, 200, 460, 300}, kWindowStandIn), "panel");
  const RAMReference inside = Target("inside", {310, 210, 350, 230}, window);
  const RAMReference sibling = Target("sibling", {360, 210, 400, 230}, window);
  const RAMReference last = Target("last", {0, 300, 10, 310});
  (void)last;
  const RAMReference members = ListOf({other, inside});
  gNumbers[Id(third)] = 1;  // third moves by itself
  struct Case {
    const char* what;
    uint32_t type, flags;
    RAMReference otherObject, touched;
    std::vector<std::string> events;
    uint32_t stepAfter;
  };
  const uint32_t miss = kMissDrawsAttentionToTarget;
  const Case cases[] = {
      {"4 refuses the other object", 4, miss | kTargetTouchAdvances, other, other, {"honk", "attention to target"}, 1},
      {"4 judges the rest as usual", 4, miss | kTargetTouchAdvances, other, third,
       {"tool touch tool", "acts third", "tool lesson tool"}, 1},
      {"6 lets a member act and stays", 6, kOnlyTarget | kTargetTouchAdvances, members, inside,
       {"tool touch tool", "acts inside", "tool lesson tool"}, 1},
      {"6 still moves on at the target", 6, kOnlyTarget | kTargetTouchAdvances, members, target,
       {"hide horizontal", "tool touch tool", "acts target", "tool lesson tool", "show horizontal"}, 2},
      {"5 lets the other object act and stays", 5, kOnlyTarget | kTargetTouchAdvances, inside, inside,
       {"tool touch tool", "acts inside", "tool lesson tool"}, 1},
      {"5 honks in the other object's window", 5, kOnlyTarget | kTargetTouchAdvances, inside, sibling, {"honk"}, 1},
      {"5 judges elsewhere as usual", 5, kOnlyTarget | kTargetTouchAdvances | miss, inside, third,
       {"honk", "attention to target"}, 1},
      {"3 refuses what does not move by itself", 3, 0, nilObject, other, {"honk"}, 1},
      {"3 accepts what does", 3, 0, nilObject, third, {"tool touch tool", "acts third", "tool lesson tool"}, 1},
      {"1 refuses a window", 1, 0, nilObject, window, {"honk"}, 1},
      {"1 drops a copy of what it touches", 1, 0, nilObject, sibling, {"drop a copy of sibling in panel at (380, 220)"}, 1},
      {"10 is a plain step", 10, kOnlyTarget | miss, other, other, {"honk", "attention to target"}, 1},
      {"0 is a plain step", 0, kTargetTouchAdvances, other, other, {"tool touch tool", "acts other", "tool lesson tool"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(Special(c.type, c.flags, target, c.otherObject));
    Touch(c.touched, {0, 0});
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(StepNum(), c.stepAfter);
    ObjectMethod(tool.Value(), operation_AbortLesson);
  }
}

TEST_F(SpecialLessonStepTest, TypeTwoTapsTheEntryOnlyForTheTargetItself) {
  const RAMReference entry = Named(NewView(kPartClass), "entry");
  const RAMReference row = Target("row", {12, 12, 48, 20}, target);
  Run(Special(2, kTargetTouchAdvances | kContainedCounts | kKeepsWindow, target, entry));
  Touch(row, {20, 15});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"tool touch tool", "acts row", "tool lesson tool"}));
  EXPECT_EQ(StepNum(), 1u);
  gEvents.clear();
  Touch(target, {20, 25});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"tap entry in target", "hide horizontal", "show horizontal"}));
  EXPECT_EQ(StepNum(), 2u);
}

// Type 7: the area code made valid from its digits, the country's last
// dialled code or the country code's digits.
TEST_F(SpecialLessonStepTest, TypeSevenMakesTheAreaCodeValid) {
  struct Case {
    uint32_t min, max;
    const char *area, *last, *countryCode, *expected;
  };
  const Case cases[] = {
      {3, 4, "5", "", "", "5555"},
      {3, 4, "", "", "1234567", "1234"},
      {3, 4, "", "08", "99", "0888"},
      {2, 3, "(12) 3456", "", "", "123"},
      {3, 5, "", "", "+44", "44444"},
      {3, 4, "617", "", "", "617"},
      // Nothing to build from: the area code stays empty.
      {3, 4, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    gEvents.clear();
    Location(c.min, c.max, c.area, c.last, c.countryCode);
    const RAMReference step = Special(7, 0);
    ObjectMethod(step.Value(), operation_AfterAction);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"area code of location is \"" + std::string(c.expected) + "\""}));
  }
  // A valid area code is left alone, as is everything without a location.
  gEvents.clear();
  Location(3, 4, "5", "", "", true);
  ObjectMethod(Special(7, 0).Value(), operation_AfterAction);
  iEditedDialingLocation = nilObject;
  ObjectMethod(Special(7, 0).Value(), operation_AfterAction);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(SpecialLessonStepTest, TypeEightSkipsTwoStepsOnlyWithoutANeededAreaCode) {
  for (bool needs : {false, true}) {
    SCOPED_TRACE(needs);
    Location(3, 3, "617", "", "", true, needs);
    std::vector<RAMReference> steps = {Special(8, 0), Step(0), Step(0), Step(0), Step(0)};
    lesson = Lesson("dialing", {steps[0], steps[1], steps[2], steps[3], steps[4]});
    Start(lesson);
    ObjectMethod(tool.Value(), operation_NextStep);
    EXPECT_TRUE(Same(LessonTool_CurrentStep(tool), steps[needs ? 1 : 3]));
    EXPECT_EQ(StepNum(), needs ? 2u : 4u);
    ObjectMethod(tool.Value(), operation_AbortLesson);
  }
}

TEST_F(SpecialLessonStepTest, TypeNinePointsAtTheChoiceListsRowOfItsText) {
  const RAMReference listWindow = Named(NewView(kPartClass), "choice list");
  const RAMReference listView = Named(NewView(kPartClass, listWindow), "list view");
  (void)listView;
  const RAMReference choiceBox = Named(NewView(kPartClass), "choice box");
  const RAMReference choices = Named(NewView(kPartClass), "choices");
  gRefs[Id(listWindow)] = choiceBox;
  gRefs[Id(choiceBox)] = choices;
  gLines[Id(choices)] = {"Home", "Work", "Travel"};
  iChoiceBoxListWindow = listWindow;
  const RAMReference step = Special(9, 0, nilObject, Text("wanted", "Work"));
  ObjectMethod(step.Value(), operation_BeforeAction);
  const Box box = LessonStep_TargetBox(step);
  EXPECT_EQ(box.left, 100 * 256);
  EXPECT_EQ(box.top, 66 * 256);
  EXPECT_EQ(box.right, 181 * 256 + 1);
  EXPECT_EQ(box.bottom, 82 * 256 + 1);
  // The centre with each half cut toward zero.
  EXPECT_EQ(LessonStep_StepBalloonDot(step).h, (100 * 256 + 181 * 256 + 1) / 2);
  EXPECT_EQ(LessonStep_StepBalloonDot(step).v, (66 * 256 + 82 * 256 + 1) / 2);
  // A text the list does not show changes nothing.
  const RAMReference missing = Special(9, 0, nilObject, Text("missing", "Moon"));
  ObjectMethod(missing.Value(), operation_BeforeAction);
  EXPECT_EQ(LessonStep_TargetBox(missing).right, 0);
}

}  // namespace
}  // namespace lesson_tests
