// A view plays the sound it holds, or the default it is given when it holds
// none; a sound reference that no longer names an object counts as none.
#include "ViewSystem/ViewFramework/ViewSounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewWorld.h"

namespace {

constexpr ClassNumber kRecordingSoundClass{1510};
constexpr CodeWord kRecordPlaySound = SystemCode(15300);
// The sounds that were sent PlaySound, in order. Global because the routine gets only the receiver
// and its arguments.
std::vector<uint32_t> gPlayed;

// Notes the receiver itself, so a test can tell which sound played and not merely that one did.
ArgumentWord RecordPlaySound(ArgumentWord s, const ArgumentWords&, uint32_t) {
  gPlayed.push_back(s);
  return 0;
}

class ViewSoundsTest : public ViewWorld, public ::testing::Test {
 protected:
  ViewSoundsTest() {
    NativeCodeTable::RegisterSystemRoutine(kRecordPlaySound, RecordPlaySound);
    world.classes.DefineClass(kRecordingSoundClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_PlaySound.Value(), kRecordPlaySound)}});
    world.SetFixedWords(kRecordingSoundClass, 1);
    gPlayed.clear();
    view = NewView();
    own = Object_NewTransient(kRecordingSoundClass, 0);
    fallback = Object_NewTransient(kRecordingSoundClass, 0);
  }
  // Writes the field directly, which lets a test store a reference to a destroyed object. Each
  // BeginModifyFlavor needs its Object_EndModifyFields, after the store.
  void SetSound(uint32_t sound) {
    Board::Store32(BeginModifyFlavor(view) + _Viewable_sound_fixedOffset_, sound);
    Object_EndModifyFields(view);
  }

  RAMReference view, own, fallback;
};

TEST_F(ViewSoundsTest, AViewPlaysItsOwnSoundOrTheDefaultWhenItHasNone) {
  struct Row {
    uint32_t sound;
    OperationNumber operation;
    std::vector<uint32_t> played;
  } rows[] = {
      {0, operation_PlaySound, {}},
      {0, operation_PlaySoundWithDefault, {fallback.Value()}},
      {own.Value(), operation_PlaySound, {own.Value()}},
      {own.Value(), operation_PlaySoundWithDefault, {own.Value()}},
  };
  for (const Row& row : rows) {
    SetSound(row.sound);
    gPlayed.clear();
    // The fallback is passed to both operations. The first row, with no sound held, expects
    // nothing played, so plain PlaySound must ignore it.
    ObjectMethod(view.Value(), row.operation, Arguments(fallback.Value()));
    EXPECT_EQ(gPlayed, row.played) << row.sound << " " << row.operation.Value();
  }
}

TEST_F(ViewSoundsTest, ASoundThatIsGoneIsNotSentAndCountsAsNone) {
  // The number is taken before the object is destroyed and put in the view afterwards, so the
  // field holds a reference that once was valid.
  const uint32_t stale = own.Value();
  Object_Destroy(own);
  SetSound(stale);
  Send(view, operation_PlaySound);
  Send(view, operation_PlaySoundWithDefault, fallback.Value());
  // A single entry settles both sends: PlaySound played nothing, and PlaySoundWithDefault turned
  // to the fallback instead of the stale reference.
  EXPECT_EQ(gPlayed, std::vector<uint32_t>{fallback.Value()});
}

}  // namespace
