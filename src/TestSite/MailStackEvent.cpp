/*
 * Checks a mail stack once transfers have been seen and are over. CheckEvent is built for repeated
 * calls: while a transfer runs it notes this in the event and answers false, and a later call that
 * finds none running compares the count and answers true. The global flag stands in for a transfer
 * that ended between two calls.
 */
#include "TestSite/MailStackEvent.h"

#include "Communications/MailFramework/PostOffice.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit uint8_t testSiteTransfersStarted = 0;

namespace {
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// TAVEL_BIT_FIELD supplies both the byte and the bit argument.
bool Bit(RAMReference self, uint32_t byte, uint32_t bit) { return ReadBitField(self, byte, bit) != 0; }
}  // namespace

// The size of the tolerance plays no part, just its sign. With 5 expected, tolerance 2 accepts 7
// and rejects 4, while -2 accepts 3 and rejects 6.
bool MailStackCountWrong(uint32_t count, uint32_t expected, int32_t tolerance) {
  if (tolerance == 0) return count != expected;
  if (tolerance > 0) return count < expected;
  return count > expected;
}

bool MailStackEvent_CheckEvent(RAMReference self) {
  if (testSiteTransfersStarted != 0 || (Held(iPostOffice) && PostOffice_Transferring(iPostOffice))) {
    WriteBitField(self, TAVEL_BIT_FIELD(_MailStackEvent_transferringYet_fixedOffset_), 1);
    // The flag counts once. Left set, it would send each later call into this branch, and the
    // comparison would not be reached.
    testSiteTransfersStarted = 0;
    return false;
  }
  // No transfer has been noticed yet, so the event keeps waiting and does not judge a stack that
  // mail may still reach.
  if (!Bit(self, TAVEL_BIT_FIELD(_MailStackEvent_transferringYet_fixedOffset_))) return false;
  const RAMReference stack = ReadReferenceField(self, _MailStackEvent_mailStack_fixedOffset_);
  // A stack that is not held counts as empty.
  const uint32_t count = Held(stack) ? uint32_t(ObjectMethod(stack.Value(), operation_Count)) : 0;
  const uint32_t expected = ReadWordField(self, _MailStackEvent_expectedCount_fixedOffset_);
  // The field is read as an unsigned word; the cast restores the sign, so 0xFFFFFFFF becomes -1.
  const int32_t tolerance = int32_t(ReadWordField(self, _MailStackEvent_tolerance_fixedOffset_));
  if (MailStackCountWrong(count, expected, tolerance))
    WriteBitField(self, TAVEL_BIT_FIELD(_MailStackEvent_transfersFailed_fixedOffset_), 1);
  // True says that the comparison was made, also when it failed; the outcome is in
  // transfersFailed.
  return true;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kMailStackEventFirst;

const Routine kRoutines[] = {
    {kMailStackEventFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MailStackEvent_CheckEvent(Ref(s)); }},
};
const RoutineName kRoutineNames[] = {
    {"MailStackEvent_CheckEvent", kMailStackEventFirst + 0},
};

}  // namespace

void InstallMailStackEventRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
