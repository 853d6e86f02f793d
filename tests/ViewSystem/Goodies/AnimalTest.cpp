// Animals: the behaviour table under the seeded random numbers, what a
// new behaviour renews, sitting that keeps the picture's bottom edge above
// the control bar, where a dropped animal sits or falls and lands, and
// which dropped stamps it swallows.
#include <gtest/gtest.h>

#include "GoodiesWorld.h"

namespace goodies_tests {
namespace {

// Each test gets a fresh 400 by 300 pixel place on the screen, a plain view that is neither a
// scene nor a corridor, so animals in it have no ground line to fall to.
class AnimalTest : public GoodiesWorld, public ::testing::Test {
 protected:
  AnimalTest() { place = PlaceView(screen, {0, 0, 400, 300}); }

  // A seed whose next coin tosses come out as given.
  static uint32_t SeedFor(const std::vector<bool>& tosses) {
    // A toss is true when ShortRandom is zero or more. The search itself draws numbers, so the
    // caller must reseed with the result before using it. An empty list matches at once and gives
    // seed 1.
    for (uint32_t seed = 1; seed < 100000; ++seed) {
      ReseedRandom(seed);
      bool all = true;
      for (bool t : tosses) all = all && (ShortRandom() >= 0) == t;
      if (all) return seed;
    }
    ADD_FAILURE() << "no seed";
    return 1;
  }
  // A nil or dead image is replaced by a new default frame, so a test names a picture only when
  // its size matters.
  RAMReference NewAnimal(RAMReference superview, int32_t h, int32_t v, RAMReference image = nilObject) {
    return NewAnimation(Alive(image) ? image : Frame(), superview, h, v, kAnimalClass);
  }
  // Writes the stored number directly and bypasses SetBehavior, so picture, speeds and patience
  // stay as they were.
  static void SetBehaviorField(RAMReference animal, int32_t b) {
    WriteWordField(animal, _BehaviorAnimation_behavior_fixedOffset_, uint32_t(b));
  }
  static int32_t Behavior(RAMReference animal) { return int32_t(ObjectMethod(animal.Value(), operation_Behavior)); }
  RAMReference place;
};

// Patience is set to 1, so a single Idle uses it up and forces a choice. For {3, {false, true}, 1}
// the first toss rejects behaviour 5 and the second picks 1 over 2.
TEST_F(AnimalTest, WhenPatienceRunsOutTheTableChoosesTheNextBehavior) {
  struct Case {
    int32_t current;
    std::vector<bool> tosses;
    int32_t next;  // 0: unchanged
  };
  const Case cases[] = {
      {1, {true}, 2},        {1, {false}, 3},       {2, {true}, 3},         {2, {false}, 1},
      {3, {true}, 5},        {3, {false, true}, 1}, {3, {false, false}, 2}, {4, {true}, 10},
      {4, {false}, 4},       {5, {true}, 4},        {5, {false, true}, 1},  {5, {false, false}, 5},
      {7, {}, 5},            {8, {}, 5},            {10, {true}, 1},        {10, {false}, 5},
      {6, {}, 0},            {11, {}, 0},
      // Falling outside a scene or corridor lands at once, and then walks.
      {9, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    const RAMReference animal = NewAnimal(place, 100, 100);
    SetBehaviorField(animal, c.current);
    Animal_SetPatience(animal, 1);
    // SeedFor leaves the generator past the tosses it tried, so the seed is set again for Idle to
    // draw the same ones.
    ReseedRandom(SeedFor(c.tosses));
    ObjectMethod(animal.Value(), operation_Idle);
    EXPECT_EQ(Behavior(animal), c.next == 0 ? c.current : c.next);
    // These animals are given no list of periods, and patience ends at 0 whether or not a new
    // behaviour was chosen.
    EXPECT_EQ(Animal_Patience(animal), 0);
  }
  // With patience left it only counts down.
  const RAMReference patient = NewAnimal(place, 100, 100);
  SetBehaviorField(patient, 1);
  Animal_SetPatience(patient, 3);
  ObjectMethod(patient.Value(), operation_Idle);
  EXPECT_EQ(Behavior(patient), 1);
  EXPECT_EQ(Animal_Patience(patient), 2);
}

// Behaviours count from 1, and the speeds and periods lists hold two numbers for each. Behaviour 2
// therefore uses the second image and delay, the speeds 300 and 40, and the period 3 * 256 with
// spread 0, which gives a patience of 30.
TEST_F(AnimalTest, ABehaviorRenewsSpeedsAndPatienceAndFacesTheWayItWalks) {
  const RAMReference animal = NewAnimal(place, 100, 100);
  const RAMReference one = Frame(), two = Frame();
  WriteReferenceField(animal, _BehaviorAnimation_behaviorImages_fixedOffset_, ListOf({one, two}));
  WriteReferenceField(animal, _BehaviorAnimation_behaviorDelays_fixedOffset_, NumberList({120, 340}));
  WriteReferenceField(animal, _Animal_behaviorSpeeds_fixedOffset_, NumberList({0, 0, 300, 40}));
  WriteReferenceField(animal, _Animal_behaviorPeriods_fixedOffset_, NumberList({0, 0, 3 * 256, 0}));
  // Moving left beforehand matters: the listed speed 300 takes the old direction and becomes -300,
  // and the picture is mirrored.
  Animation_SetVelocity(animal, {-50, 0});
  ObjectMethod(animal.Value(), operation_SetBehavior, Arguments(2u));
  EXPECT_EQ(Behavior(animal), 2);
  EXPECT_EQ(Animation_Velocity(animal).h, -300);
  EXPECT_EQ(Animation_Velocity(animal).v, 40);
  EXPECT_TRUE(Animation_Flag(animal, AnimationFlag::kHorizontallyFlipped));
  EXPECT_EQ(Animation_Word(animal, AnimationWord::kFrameDelay), 340);
  EXPECT_EQ(Animal_Patience(animal), 30);
  // The same behaviour again keeps the frame and its delay but renews the
  // patience; a walk to the right faces right.
  Animal_SetPatience(animal, 7);
  // 999 is not in the delay list, so it can survive the next SetBehavior only if the delay is left
  // alone.
  Animation_SetWord(animal, AnimationWord::kFrameDelay, 999);
  // Only the direction of this velocity counts later: SetBehavior replaces the 10 with the listed
  // 300 and keeps it positive.
  ObjectMethod(animal.Value(), operation_SetHorizontalVelocity, Arguments(10u));
  EXPECT_FALSE(Animation_Flag(animal, AnimationFlag::kHorizontallyFlipped));
  ObjectMethod(animal.Value(), operation_SetBehavior, Arguments(2u));
  EXPECT_EQ(Animal_Patience(animal), 30);
  EXPECT_EQ(Animation_Word(animal, AnimationWord::kFrameDelay), 999);
  EXPECT_EQ(Animation_Velocity(animal).h, 300);
  // A spread adds the random remainder.
  WriteReferenceField(animal, _Animal_behaviorPeriods_fixedOffset_, NumberList({0, 0, 3 * 256, 7 * 256}));
  ReseedRandom(4242);
  // Repeats the expected calculation with the same seed: the draw is read as an unsigned 16-bit
  // number and reduced by the spread of 7, so the extra is 0 to 6. A draw of -1 would read as
  // 65535 and give 65535 % 7 = 1, hence a patience of 31.
  const int32_t extra = int32_t(uint32_t(uint16_t(ShortRandom())) % 7);
  ReseedRandom(4242);
  ObjectMethod(animal.Value(), operation_SetBehavior, Arguments(2u));
  EXPECT_EQ(Animal_Patience(animal), 30 + extra);
}

// Changing from a tall picture to a short one has to move the origin, because both are placed by
// their middle. With the bar's top at 101 the 4-pixel picture goes to 99, so that it ends exactly
// on the bar.
TEST_F(AnimalTest, SittingKeepsTheBottomEdgeAndStaysAboveTheControlBar) {
  struct Case {
    const char* name;
    int32_t barTop;  // pixels; 0 for no control bar
    int32_t originAfter;
  };
  // Walking is 8 pixels tall, sitting 4, both around their middle: at 100
  // the walking picture ends at 104, and so does the sitting one at 102.
  const Case cases[] = {{"no control bar", 0, 102}, {"the bar lower", 103, 102}, {"the bar higher", 101, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The nil in the first case matters as much as the bars in the others, since iControlBar is
    // what tells the animal whether there is a bar at all.
    iControlBar = c.barTop == 0 ? nilObject : PlaceView(screen, {0, c.barTop, 480, 320});
    const RAMReference walking = Frame(10, 8);
    const RAMReference animal = NewAnimal(place, 100, 100, walking);
    const RAMReference sitting = Frame(10, 4);
    // Sitting is behaviour 5, so its picture must be fifth in the list; the four before it just
    // fill the places.
    WriteReferenceField(animal, _BehaviorAnimation_behaviorImages_fixedOffset_,
                        ListOf({walking, walking, walking, walking, sitting}));
    ObjectMethod(animal.Value(), operation_SetBehavior, Arguments(5u));
    EXPECT_EQ(PixelOrigin(animal).v, c.originAfter);
    EXPECT_EQ(PixelOrigin(animal).h, 100);
  }
}

// Checks the choice made at the drop and then the landing. The cases lie one pixel to either side
// of each line, so an error of a pixel in the ground or floor height shows up.
TEST_F(AnimalTest, ADroppedAnimalSitsOnTheGroundOrFallsUntilItLands) {
  const RAMReference scene = PlaceView(screen, {0, 0, 400, 200}, kSceneStandIn);
  const RAMReference corridor = PlaceView(screen, {0, 0, 400, 200}, kCorridorStandIn);
  WriteWordField(corridor, _Corridor_floorHeight_fixedOffset_, uint32_t(20 * P));
  struct Case {
    const char* name;
    RAMReference place;
    int32_t relativeV;  // pixels below the place's middle
    int32_t behavior;
  };
  // The ground line is the middle of a 200-pixel scene 100 pixels down,
  // and 20 pixels higher in the corridor.
  const Case cases[] = {
      {"below the scene's ground line", scene, 101, 5},
      {"above it", scene, 99, 9},
      {"below the corridor's floor line", corridor, 81, 5},
      {"above it", corridor, 79, 9},
      {"elsewhere it sits", place, -140, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference animal = NewAnimal(c.place, 10, 10);
    const Dot rel{0, c.relativeV * P};
    ObjectMethod(animal.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&rel)));
    // Starting from behaviour 1, which no case expects, shows that FallAction made the choice.
    SetBehaviorField(animal, 1);
    ReseedRandom(1);
    Animal_FallAction(animal);
    EXPECT_EQ(Behavior(animal), c.behavior);
  }
  // Falling in the scene, an 8-pixel animal whose bottom passes the ground
  // line lands with its bottom on it and walks on.
  const RAMReference faller = NewAnimal(scene, 10, 10);
  // Half the animal's height is 4 pixels, so at 90 its bottom is at 94, still above the line at
  // 100; at 97 it is at 101 and has passed it. Landing puts the origin back to 96.
  const Dot high{0, 90 * P}, low{0, 97 * P};
  ObjectMethod(faller.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&high)));
  SetBehaviorField(faller, 9);
  // Despite its name, Animal_IsFalling answers false while the animal is still in the air and true
  // on the step that lands it. That same call moves the animal and changes its behaviour.
  EXPECT_FALSE(Animal_IsFalling(faller));
  EXPECT_EQ(Behavior(faller), 9);
  ObjectMethod(faller.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&low)));
  EXPECT_TRUE(Animal_IsFalling(faller));
  Dot rel{};
  ObjectMethod(faller.Value(), operation_RelativeOrigin, Arguments(HostWord(&rel)));
  EXPECT_EQ(rel.v, 96 * P);
  EXPECT_EQ(Behavior(faller), 1);
}

// Swallow is asked in two ways: the last argument 0 just asks whether the item would be taken, 1
// takes it. Asking must answer the same but leave both the item and the behaviour alone.
TEST_F(AnimalTest, OnlyAPlainStampIsSwallowed) {
  struct Case {
    const char* name;
    ClassNumber item;
    int32_t behaviorBefore;
    bool option;
    bool really;
    bool swallowed;
    int32_t behaviorAfter;
  };
  const Case cases[] = {
      {"a stamp", kStampClass, 1, false, true, true, 7},
      {"a stamp while replying", kStampClass, 8, false, true, true, 4},
      {"a stamp with the option key", kStampClass, 3, true, true, true, 1},
      {"only asked", kStampClass, 1, false, false, true, 1},
      {"an animation", kAnimationClass, 1, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each case, false included, because the flag is global and would carry over from the
    // case before.
    gOptionKey = c.option;
    const RAMReference animal = NewAnimal(place, 100, 100);
    SetBehaviorField(animal, c.behaviorBefore);
    const RAMReference item = NewStamp(Frame(), place, {0, 0}, c.item);
    const Dot at{0, 0};
    // Only the low byte of the answer carries the yes or no, so the rest is masked off.
    EXPECT_EQ(ObjectMethod(animal.Value(), operation_Swallow, Arguments(item.Value(), HostWord(&at), c.really ? 1u : 0u)) & 0xFF,
              c.swallowed ? 1u : 0u);
    // The item survives when it is refused and also when the call merely asked; a swallowed stamp
    // is destroyed.
    EXPECT_EQ(Alive(item), !(c.swallowed && c.really));
    EXPECT_EQ(Behavior(animal), c.behaviorAfter);
  }
}

// Three of the behaviours, 5, 7 and 10, lead to 8 on a plain tap and queue something as well;
// behaviours 6, 8 and 9 ignore the tap. The option key changes the outcome for 4, 5 and 10.
TEST_F(AnimalTest, ATapChangesTheBehaviorByTheTableAndTheOptionKey) {
  struct Case {
    int32_t before;
    bool option;
    int32_t after;
    bool queued;
  };
  const Case cases[] = {
      {1, false, 3, false}, {2, false, 3, false}, {3, false, 5, false}, {4, true, 1, false},  {4, false, 5, false},
      {5, true, 2, false},  {5, false, 8, true},  {7, false, 8, true},  {10, true, 2, false}, {10, false, 8, true},
      {6, false, 6, false}, {8, false, 8, false}, {9, true, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.option ? " with the option key" : ""));
    const RAMReference animal = NewAnimal(place, 100, 100);
    // The animal is given a sound of its own before the tap, so a tap that wants to queue one has
    // something to use.
    WriteReferenceField(animal, _Viewable_sound_fixedOffset_, NewView(kPartClass));
    SetBehaviorField(animal, c.before);
    // A tap looks at the option key as it was at the start, kept in a different global from the
    // one used for swallowing.
    gStartOptionKey = c.option;
    gEvents.clear();
    ObjectMethod(animal.Value(), operation_Tap, Arguments(NewView(kPartClass).Value()));
    EXPECT_EQ(Behavior(animal), c.after);
    EXPECT_EQ(gEvents, c.queued ? std::vector<std::string>{"queue"} : std::vector<std::string>{});
  }
}

// Uses a plain animation, since these two operations concern the clocks and the chain of frames
// and not the behaviours.
TEST_F(AnimalTest, ArrivingRestartsBothClocksAndHidingRewindsTheChain) {
  std::vector<RAMReference> frames;
  const RAMReference a = NewAnimation(Chain(3, frames), place, 50, 50);
  // 123 and 456 are arbitrary but unlike each other, zero or a likely clock reading, so a word
  // left untouched fails the checks below.
  Animation_SetWord(a, AnimationWord::kLastFrameMilliseconds, 123);
  Animation_SetWord(a, AnimationWord::kLastDrawMilliseconds, 456);
  ObjectMethod(a.Value(), operation_Arrived, Arguments(0u));
  // Exact equality needs the clock to read the same here as it did inside Arrived.
  EXPECT_EQ(uint32_t(Animation_Word(a, AnimationWord::kLastFrameMilliseconds)), Now());
  EXPECT_EQ(uint32_t(Animation_Word(a, AnimationWord::kLastDrawMilliseconds)), Now());
  // Showing the last of the three frames first makes the rewind visible; from the first frame
  // AboutToHide would seem to do nothing.
  ObjectMethod(a.Value(), operation_SetImage, Arguments(frames[2].Value()));
  ObjectMethod(a.Value(), operation_AboutToHide);
  EXPECT_EQ(FrameShown(a), 0);
  EXPECT_EQ(Animation_Word(a, AnimationWord::kLastFrameMilliseconds), 0);
  EXPECT_EQ(Animation_Word(a, AnimationWord::kLastDrawMilliseconds), 0);
}

}  // namespace
}  // namespace goodies_tests
