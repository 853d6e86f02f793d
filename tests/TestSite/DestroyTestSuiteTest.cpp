// The destroy suite of the booted image on a fixture scene list: the views
// on the screen that are visible, can move and may leave their scene are
// destroyed, one enclosed in another not twice; the others stay; objects
// of the list that are not scenes are passed over.
#include <gtest/gtest.h>

#include <map>

#include "SuiteRunning.h"
#include "TestSiteRoots.h"
#include "TestSite/DestroyTestSuite.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "ViewSystem/Books/BookOfRulesStack.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Runtime/System/SystemServices.h"

namespace test_site {
namespace {

struct Traits {
  bool visible, canMove, allowed;
};
// The fixture's views and what each answers; other views answer as
// themselves, except that none of them may move.
std::map<uint32_t, Traits> fixtureViews;
NativeRoutine savedVisible = nullptr;
uint32_t goTos = 0;
RAMReference scene;

const Traits* TraitsOf(ArgumentWord view) {
  const auto found = fixtureViews.find(Object_DirectID(RAMReference(uint32_t(view))).Value());
  return found == fixtureViews.end() ? nullptr : &found->second;
}

class DestroyTestSuiteTest : public SuiteRunWorld {
 protected:
  void SetUp() override {
    SuiteRunWorld::SetUp();
    if (IsSkipped()) return;
    ClearRoots();
    fixtureViews.clear();
    goTos = 0;
    savedVisible = visible.Saved();
    savedScenes = iSceneIndexicalList;
  }
  void TearDown() override {
    if (!IsSkipped()) iSceneIndexicalList = savedScenes;
    SuiteRunWorld::TearDown();
  }
  static RAMReference View(RAMReference superview, Traits traits) {
    const NewViewableParameters parameters{superview.Value(), {10 * 256, 10 * 256}};
    const RAMReference view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {40 * 256, 20 * 256});
    fixtureViews[view.Value()] = traits;
    return view;
  }

  RAMReference savedScenes;
  SwappedRoutine visible{"Viewable_Visible", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                           const Traits* t = TraitsOf(s);
                           return t != nullptr ? t->visible : savedVisible(s, a, c);
                         }};
  SwappedRoutine canMove{"Viewable_CanMove", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                           const Traits* t = TraitsOf(s);
                           return t != nullptr && t->canMove;
                         }};
  SwappedRoutine allowed{"Viewable_AllowedToLeaveScene", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                           const Traits* t = TraitsOf(s);
                           return t != nullptr && t->allowed;
                         }};
};

TEST_F(DestroyTestSuiteTest, OneTestIsNamedAndTheSuiteIsDestructive) {
  ASSERT_TRUE(Alive(iDestroyTests));
  EXPECT_EQ(TextCharacters(RAMReference(Send(iDestroyTests, operation_TestName, Arguments(1u)))),
            u"try destroying all moveable objects");
  for (const uint32_t n : {0u, 2u}) EXPECT_EQ(Send(iDestroyTests, operation_TestName, Arguments(n)), 0u) << n;
  EXPECT_EQ(ReadBitField(iDestroyTests, TAVEL_BIT_FIELD(_TestSuite_destructive_fixedOffset_)), 1u);
}

TEST_F(DestroyTestSuiteTest, MovableViewsThatMayLeaveAreDestroyedOnce) {
  // The fixture's scene is a scene of its own.
  const NewViewableParameters none{0, {0, 0}};
  scene = Root(Object_NewTransient(Scene_, HostWord(&none)));
  ASSERT_TRUE(Alive(scene));
  const RAMReference scenes = Root(ObjectList_NewNonOwningList());
  const RAMReference notAScene = Root(NewTextOfCharacters(u"not a scene"));
  Send(scenes, operation_AddLast, Arguments(notAScene.Value()));
  Send(scenes, operation_AddLast, Arguments(scene.Value()));
  iSceneIndexicalList = scenes;

  // The scene is gone to first; the views are put on the screen then.
  SwappedRoutine goTo{"Scene_GoTo", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        goTos += Object_DirectID(RAMReference(uint32_t(s))) == scene;
                        return 0;
                      }};
  const RAMReference outer = View(iScreen, {true, true, true});
  const RAMReference inner = View(outer, {true, true, true});
  const RAMReference stays = View(iScreen, {true, true, false});
  const RAMReference hidden = View(iScreen, {false, true, true});
  const RAMReference fixed = View(iScreen, {true, false, true});

  RunOne(iDestroyTests, 1);
  EXPECT_TRUE(NewChecks().empty());
  EXPECT_EQ(goTos, 1u) << "the scene, and not the text, is gone to";
  EXPECT_FALSE(Alive(outer));
  EXPECT_FALSE(Alive(inner));
  EXPECT_TRUE(Alive(stays));
  EXPECT_TRUE(Alive(hidden));
  EXPECT_TRUE(Alive(fixed));
  // Test 2 changes nothing.
  RunOne(iDestroyTests, 2);
  EXPECT_TRUE(Alive(stays) && Alive(hidden) && Alive(fixed));
  EXPECT_TRUE(NewChecks().empty());
}

}  // namespace
}  // namespace test_site
