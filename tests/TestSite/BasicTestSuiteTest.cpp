// The basic suite of the booted image: its names; a number it lacks runs
// nothing and still commits; the scene tour over a fixture list of scenes
// counts 7 (visiting 8) or 100 (visiting all), never the excluded scenes;
// the script test's two complaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "SuiteRunning.h"
#include "TestSiteRoots.h"
#include "Applications/Datebook/TaskEditor.h"
#include "Applications/Storeroom/StorageBox.h"
#include "TestSite/BasicTestSuite.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/Books/BookOfRulesStack.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "SpecialButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace test_site {
namespace {

std::vector<uint32_t> visited;
uint32_t commits = 0;
NativeRoutine savedCommit = nullptr;

std::u16string Characters(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

class BasicTestSuiteTest : public SuiteRunWorld {
 protected:
  // The boot commits too, before SetUp.
  BasicTestSuiteTest() { savedCommit = commit.Saved(); }
  void SetUp() override {
    SuiteRunWorld::SetUp();
    if (IsSkipped()) return;
    ClearRoots();
    visited.clear();
    commits = 0;
    ASSERT_TRUE(Alive(iBasicTests) && Object_Implements(iBasicTests, kBasicTestSuiteClass));
    saved = {iSceneIndexicalList, iPackageScene,        iAppointmentScene, iDataPackageScene,
             iMiscSystemPackageScene, iEditDialingLocationScene, iSystemPackageScene, iDatebookScene};
  }
  void TearDown() override {
    if (!saved.empty()) {
      iSceneIndexicalList = saved[0];
      iPackageScene = saved[1];
      iAppointmentScene = saved[2];
      iDataPackageScene = saved[3];
      iMiscSystemPackageScene = saved[4];
      iEditDialingLocationScene = saved[5];
      iSystemPackageScene = saved[6];
      iDatebookScene = saved[7];
    }
    SuiteRunWorld::TearDown();
  }
  static RAMReference NewScene() {
    const NewViewableParameters none{0, {0, 0}};
    return Root(Object_NewTransient(Scene_, HostWord(&none)));
  }
  // A list of the six excluded scenes, then `eligible` others, with a text
  // among them that is no scene; answers the eligible ones in order.
  static std::vector<uint32_t> FixtureScenes(uint32_t eligible) {
    const RAMReference list = Root(ObjectList_NewNonOwningList());
    RAMReference* excluded[] = {&iPackageScene,           &iAppointmentScene,         &iDataPackageScene,
                                &iMiscSystemPackageScene, &iEditDialingLocationScene, &iSystemPackageScene};
    std::vector<uint32_t> others;
    for (RAMReference* scene : excluded) {
      *scene = NewScene();
      Send(list, operation_AddLast, Arguments(scene->Value()));
      if (others.empty()) Send(list, operation_AddLast, Arguments(Root(NewTextOfCharacters(u"no scene")).Value()));
      const RAMReference other = NewScene();
      if (others.size() < eligible) {
        Send(list, operation_AddLast, Arguments(other.Value()));
        others.push_back(other.Value());
      }
    }
    while (others.size() < eligible) {
      const RAMReference other = NewScene();
      Send(list, operation_AddLast, Arguments(other.Value()));
      others.push_back(other.Value());
    }
    iSceneIndexicalList = list;
    return others;
  }
  static void RunTest(uint32_t number) {
    EXPECT_TRUE(OnUserActor([&] { Send(iBasicTests, operation_RunTest, Arguments(number)); })) << number;
  }

  std::vector<RAMReference> saved;
  SwappedRoutine goTo{"Scene_GoTo", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        visited.push_back(Object_DirectID(RAMReference(uint32_t(s))).Value());
                        return 0;
                      }};
  SwappedRoutine commit{"System_CommitAllChanges", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                          ++commits;
                          return savedCommit(s, a, c);
                        }};
};

TEST_F(BasicTestSuiteTest, TwentyOneTestsAreNamed) {
  const char* const some[][2] = {{"1", "redraw the desk five times"}, {"6", "visit some system scenes"},
                                 {"16", "send a card & collect mail"}, {"18", "execute a script"},
                                 {"21", "stop queued sound"}};
  for (const auto& entry : some) {
    const uint32_t n = uint32_t(std::atoi(entry[0]));
    EXPECT_EQ(TextCharacters(RAMReference(Send(iBasicTests, operation_TestName, Arguments(n)))), Characters(entry[1]));
  }
  for (uint32_t n = 1; n <= 21; ++n) EXPECT_NE(Send(iBasicTests, operation_TestName, Arguments(n)), 0u) << n;
  for (const uint32_t n : {0u, 22u}) EXPECT_EQ(Send(iBasicTests, operation_TestName, Arguments(n)), 0u) << n;
}

TEST_F(BasicTestSuiteTest, ANumberWithoutATestStillCommits) {
  ClearDebugLog();
  RunTest(22);
  EXPECT_EQ(commits, 1u);
  EXPECT_TRUE(visited.empty());
  EXPECT_TRUE(NewChecks().empty());
}

// Count 7 visits 8 scenes of at least 8; count 100 visits every eligible
// one; the excluded scenes and the text are never gone to. Each visit
// commits, and the run once more.
TEST_F(BasicTestSuiteTest, TheSceneTourVisitsOneMoreThanItsCountAndNoExcludedScene) {
  struct Case {
    uint32_t test, eligible, visits;
  };
  for (const Case c : {Case{6, 10, 8}, Case{6, 8, 8}, Case{6, 5, 5}, Case{13, 10, 10}}) {
    SCOPED_TRACE(c.test * 100 + c.eligible);
    const std::vector<uint32_t> eligible = FixtureScenes(c.eligible);
    visited.clear();
    commits = 0;
    RunTest(c.test);
    // The desk is gone to by the machine, not by the tour run directly.
    EXPECT_EQ(visited, std::vector<uint32_t>(eligible.begin(), eligible.begin() + c.visits));
    EXPECT_EQ(commits, c.visits + 1);
  }
  EXPECT_TRUE(NewChecks().empty());
}

TEST_F(BasicTestSuiteTest, TheScriptTestComplainsOfAMissingOrUnscriptedButton) {
  ClearDebugLog();
  iDatebookScene = nilObject;
  RunTest(18);
  EXPECT_EQ(LinesWith("could not find new task button to use in ExecuteScript test"), 1u);

  // A view standing for the scene, whose kind-18 button is a plain special
  // button.
  const NewViewableParameters none{0, {0, 0}};
  iDatebookScene = Root(Object_NewTransient(kViewableClass, HostWord(&none)));
  // A button is a stamp: its parameters are a stamp's (no image).
  const NewStampParameters on{0, iDatebookScene.Value(), {0, 0}};
  const RAMReference other = Root(Object_NewTransient(kSpecialButtonClass, HostWord(&on)));
  WriteHalfwordField(other, _SpecialButton_specialKind_fixedOffset_, 17);
  Viewable_SwitchContainer(other, iDatebookScene);
  ClearDebugLog();
  RunTest(18);
  EXPECT_EQ(LinesWith("could not find new task button to use in ExecuteScript test"), 1u) << "kind 17 is not it";
  const RAMReference button = Root(Object_NewTransient(kSpecialButtonClass, HostWord(&on)));
  WriteHalfwordField(button, _SpecialButton_specialKind_fixedOffset_, kNewTaskButtonKind);
  Viewable_SwitchContainer(button, iDatebookScene);
  ClearDebugLog();
  RunTest(18);
  EXPECT_EQ(LinesWith("could not find new task button"), 0u);
  EXPECT_EQ(LinesWith("new task button is no longer scripted -- ExecuteScript test needs to use a different object"), 1u);
  EXPECT_TRUE(visited.empty()) << "the scene is not gone to";
}

// Through the machine the redraw and name-card tests run clean.
TEST_F(BasicTestSuiteTest, TheScreenTestsRunCleanThroughTheMachine) {
  for (const uint32_t n : {1u, 2u, 10u, 11u}) RunOne(iBasicTests, n);
  ExpectClean();
}

}  // namespace
}  // namespace test_site
