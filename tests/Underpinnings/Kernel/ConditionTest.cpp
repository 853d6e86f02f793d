// Condition asks its target the stored operation by number, inverted by
// the lowest bit of its flags byte.
#include "Underpinnings/Kernel/Condition.h"

#include <gtest/gtest.h>

#include "ListWorld.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

namespace {

using namespace condition_fields;

constexpr ClassNumber kTargetClass{715};
constexpr CodeWord kAnswerCode = SystemCode(4930);
constexpr uint32_t kAskedOperation = 0x1300;
bool gAnswer = false;

class ConditionTest : public ::testing::Test, public ListWorld {
 protected:
  ConditionTest() {
    NativeCodeTable::RegisterSystemRoutine(kAnswerCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Both answers are nonzero as whole words, so a condition that tested more than the low byte
      // would take 0x100 for true and pass where it must not.
      return gAnswer ? 0x101 : 0x100;  // only the low byte is the boolean
    });
    world.classes.DefineClass(kTargetClass, {.precedence = {1}, .operations = {NativeEntry(kAskedOperation, kAnswerCode)}});
    world.SetFixedWords(kTargetClass, 0);
    world.SetFixedWords(kConditionClass, kWords);
    gCurrentCluster = transientCluster = cluster = world.NewCluster();
  }
  RAMReference cluster;
};

TEST_F(ConditionTest, PassesAsTheTargetAnswersInvertedByTheFlag) {
  const RAMReference target = world.AddObject(cluster, 4, kTargetClass);
  const RAMReference condition = world.AddObject(cluster, 4 * kWords, kConditionClass);
  Address fields = BeginModifyFlavor(condition);
  Board::Store32(fields + kOperation, kAskedOperation);
  Board::Store32(fields + kTarget, target.Value());
  Object_EndModifyFields(condition);
  // The target stored above comes back through operation 0x1024, which shows that the cases below
  // ask this object.
  EXPECT_EQ(Send(condition, OperationNumber(0x1024)), target.Value());
  struct Case {
    uint8_t flags;
    bool answer, passes;
  };
  // Bit 0 alone decides: 0x01 turns true into false and false into true, while 0xFE and 0x80 have
  // that bit clear and leave the answer as it is, whatever their other bits say.
  for (Case c : {Case{0x00, true, true}, Case{0x00, false, false}, Case{0x01, true, false}, Case{0x01, false, true},
                 Case{0xFE, true, true}, Case{0x80, false, false}}) {
    // The fields' address is fetched anew for each case, and the flags are stored before the
    // modification is ended and the condition is asked.
    fields = BeginModifyFlavor(condition);
    Board::Store8(fields + kFlags, c.flags);
    Object_EndModifyFields(condition);
    gAnswer = c.answer;
    EXPECT_EQ((Send(condition, kConditionPassesOperation) & 0xFF) != 0, c.passes)
        << int(c.flags) << " " << c.answer;
  }
}

}  // namespace
