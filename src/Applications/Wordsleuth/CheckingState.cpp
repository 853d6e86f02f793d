/*
 * Carries the spelling check's state between the framework object that holds it and a plain record
 * that callers can change. A caller reads the record, alters some members and writes it back
 * whole, so the last writer wins for every member. A record kept while another routine writes the
 * state must be read afresh before it is written, or that routine's change is lost.
 */
#include "Applications/Wordsleuth/CheckingState.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CheckingState.xph"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build when the class number written in the header and the generated one differ.
static_assert(kCheckingStateClass == CheckingState_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iChecking;

namespace {

// Nil is ruled out first, so the object lookup gets non-nil references only.
bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The casts keep all 32 bits, so a negative number survives storage: -1 is written as 0xFFFFFFFF
// and reads back as -1.
int32_t ReadSigned(RAMReference state, uint32_t offset) { return int32_t(ReadWordField(state, offset)); }
void WriteSigned(RAMReference state, uint32_t offset, int32_t value) { WriteWordField(state, offset, uint32_t(value)); }

// Holds the variable's address, not its value, so the table does not depend on what iChecking
// refers to when it is registered.
const ImageIndexical kIndexicals[] = {
    {"iChecking", &iChecking},
};

}  // namespace

CheckingFields ReadChecking(RAMReference state) {
  CheckingFields f;
  if (!Live(state)) return f;
  f.targetText = ReadReferenceField(state, _CheckingState_targetText_fixedOffset_);
  f.targetContents = ReadReferenceField(state, _CheckingState_targetContents_fixedOffset_);
  f.checkList = ReadReferenceField(state, _CheckingState_checkList_fixedOffset_);
  f.targetPlace = ReadSigned(state, _CheckingState_targetPlace_fixedOffset_);
  f.targetOffset = ReadSigned(state, _CheckingState_targetOffset_fixedOffset_);
  f.targetLength = ReadSigned(state, _CheckingState_targetLength_fixedOffset_);
  f.selectionLength = ReadSigned(state, _CheckingState_selectionLength_fixedOffset_);
  f.startOfSelection = ReadSigned(state, _CheckingState_startOfSelection_fixedOffset_);
  f.couponCount = ReadSigned(state, _CheckingState_couponCount_fixedOffset_);
  f.firstCheck = uint16_t(ReadHalfwordField(state, _CheckingState_firstCheck_fixedOffset_));
  f.firstTimeEver = ReadBitField(state, TAVEL_BIT_FIELD(_CheckingState_firstTimeEver_fixedOffset_)) != 0;
  return f;
}

void WriteChecking(RAMReference state, const CheckingFields& f) {
  // The caller gets no sign that nothing was stored.
  if (!Live(state)) return;
  WriteReferenceField(state, _CheckingState_targetText_fixedOffset_, f.targetText);
  WriteReferenceField(state, _CheckingState_targetContents_fixedOffset_, f.targetContents);
  WriteReferenceField(state, _CheckingState_checkList_fixedOffset_, f.checkList);
  WriteSigned(state, _CheckingState_targetPlace_fixedOffset_, f.targetPlace);
  WriteSigned(state, _CheckingState_targetOffset_fixedOffset_, f.targetOffset);
  WriteSigned(state, _CheckingState_targetLength_fixedOffset_, f.targetLength);
  WriteSigned(state, _CheckingState_selectionLength_fixedOffset_, f.selectionLength);
  WriteSigned(state, _CheckingState_startOfSelection_fixedOffset_, f.startOfSelection);
  WriteSigned(state, _CheckingState_couponCount_fixedOffset_, f.couponCount);
  WriteHalfwordField(state, _CheckingState_firstCheck_fixedOffset_, f.firstCheck);
  WriteBitField(state, TAVEL_BIT_FIELD(_CheckingState_firstTimeEver_fixedOffset_), f.firstTimeEver ? 1 : 0);
}

void InstallCheckingStateRoutines() { RegisterImageIndexicals(kIndexicals); }
