/*
 * Keeps a touch's start point, latest point and option-key flags in the input object's own fields,
 * and runs a tool's tracking of the touch. The plain accessors read the fields directly, while the
 * Detailed queries and OptionKey dispatch operations, so a class that overrides one answers with
 * its own value. A dispatch publishes the input in iCurrentTouchInput, shows the fingerprint, asks
 * the installed hooks for a tool and target, and hands the touch to the tool. While it lasts,
 * OptionKey asks that touch instead of the button.
 */
#include "Input/TouchInput.h"

#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/TouchCalibration.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/TouchConverter.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentTouchInput;

namespace {

// Code the view system enters, as it enters its routines: a restart keeps it.
constinit TouchToolHooks gToolHooks;

// The block's address is fetched anew for each access, so nothing here holds one across a
// dispatched operation.
Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }

bool OptionBit(RAMReference self, uint8_t bit) {
  // The disabled bit overrides the others: flags of 0xE0 answer true for all three keys, 0xF0
  // false for all three.
  const uint8_t flags = TouchInput_Flags(self);
  return (flags & kOptionDisabledBit) == 0 && (flags & bit) != 0;
}

// Puts iCurrentTouchInput and the fingerprint back however the tracking
// ends.
class DispatchScope {
 public:
  explicit DispatchScope(RAMReference input) {
    // The input is published before the fingerprint is shown and cleared after it is hidden, so
    // both calls run with it in place.
    iCurrentTouchInput = input;
    TouchInput_ShowFingerprint();
  }
  ~DispatchScope() {
    TouchInput_HideFingerprint();
    iCurrentTouchInput = nilObject;
  }
  // A copy's destructor would hide the fingerprint and clear the current input a second time.
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

}  // namespace

void SetTouchToolHooks(const TouchToolHooks& hooks) { gToolHooks = hooks; }

Dot LoadInputDot(RAMReference self, uint32_t offset) {
  // The words are stored unsigned, and the casts bring the sign back: 0xFFFFFFFF reads as -1.
  return {int32_t(Board::Load32(Field(self, offset))), int32_t(Board::Load32(Field(self, offset + 4)))};
}

void StoreInputDot(RAMReference self, uint32_t offset, Dot dot) {
  Board::Store32(Field(self, offset), uint32_t(dot.h));
  Board::Store32(Field(self, offset + 4), uint32_t(dot.v));
}

uint8_t TouchInput_Flags(RAMReference self) { return Board::Load8(Field(self, TouchInputFields::flagsOffset)); }

void TouchInput_SetFlags(RAMReference self, uint8_t set, uint8_t clear) {
  const uint8_t flags = TouchInput_Flags(self);
  // The clear mask is applied last, so it wins for a bit in both masks: flags 0x80 with set 0x60
  // and clear 0x40 become 0xA0.
  Board::Store8(Field(self, TouchInputFields::flagsOffset), uint8_t((flags | set) & ~clear));
}

Dot TouchInput_StoredStartPoint(RAMReference self) { return LoadInputDot(self, TouchInputFields::startPointOffset); }
Dot TouchInput_StoredLatestPoint(RAMReference self) { return LoadInputDot(self, TouchInputFields::latestPointOffset); }
void TouchInput_StoreLatestPoint(RAMReference self, Dot point) {
  StoreInputDot(self, TouchInputFields::latestPointOffset, point);
}

bool TouchInput_LatestOptionKey(RAMReference self) { return OptionBit(self, kLatestOptionKeyBit); }
bool TouchInput_StartOptionKey(RAMReference self) { return OptionBit(self, kStartOptionKeyBit); }
bool TouchInput_AnyOptionKey(RAMReference self) { return OptionBit(self, kAnyOptionKeyBit); }

void TouchInput_LatestPoint(RAMReference self, Dot* dot) {
  if (dot != nullptr) *dot = TouchInput_StoredLatestPoint(self);
}

void TouchInput_StartPoint(RAMReference self, Dot* dot) {
  if (dot != nullptr) *dot = TouchInput_StoredStartPoint(self);
}

void TouchInput_RawStartPoint(RAMReference self, Dot* dot) {
  // Worked out at each call from the stored screen point, so a calibration changed since the touch
  // began changes the answer.
  if (dot != nullptr) *dot = MicronToRaw(TouchInput_StoredStartPoint(self));
}

void TouchInput_LatestPointDetailed(RAMReference self, bool, Dot* dot, uint8_t* optionKey, uint32_t* time,
                                    uint8_t* done) {
  // A null result pointer skips its dispatch altogether. The unnamed flag has no effect in this
  // class.
  if (dot != nullptr) ObjectMethod(self.Value(), kLatestPointOperation, Arguments(dot));
  // Only the low byte of the dispatched result counts, so whatever the word holds above it is
  // dropped.
  if (optionKey != nullptr) *optionKey = uint8_t(ObjectMethod(self.Value(), kLatestOptionKeyOperation) & 0xFF);
  if (time != nullptr) *time = uint32_t(ObjectMethod(self.Value(), kInputTimeOperation));
  if (done != nullptr) *done = uint8_t(ObjectMethod(self.Value(), kDoneOperation) & 0xFF);
}

void TouchInput_StartPointDetailed(RAMReference self, Dot* dot, uint8_t* optionKey, uint32_t* time) {
  if (dot != nullptr) ObjectMethod(self.Value(), kStartPointOperation, Arguments(dot));
  if (optionKey != nullptr) *optionKey = uint8_t(ObjectMethod(self.Value(), kStartOptionKeyOperation) & 0xFF);
  if (time != nullptr) *time = uint32_t(ObjectMethod(self.Value(), kStartTimeOperation));
}

void TouchInput_Init(RAMReference self, const TouchInputParameters* parameters) {
  // Null parameters act as a default record: start time 0, option key up, not done.
  const TouchInputParameters given = parameters != nullptr ? *parameters : TouchInputParameters{};
  StoreInputDot(self, TouchInputFields::startPointOffset, given.point);
  StoreInputDot(self, TouchInputFields::latestPointOffset, given.point);
  const uint8_t keys = kStartOptionKeyBit | kLatestOptionKeyBit | kAnyOptionKeyBit;
  // The three key bits are set or cleared together and optionDisabled stays as it was: 0x10
  // becomes 0xF0 with the key down.
  TouchInput_SetFlags(self, given.optionKey != 0 ? keys : 0, given.optionKey != 0 ? 0 : keys);
  InputParameters input{.startTime = given.startTime, .done = given.done};
  // Input's own fields are left to the inherited Init, which gets a local record that lives only
  // until this function returns.
  InheritedObjectMethod(kTouchInputClass, self.Value(), kInputInitOperation, Arguments(&input));
}

void TouchInput_GetToolTarget(RAMReference input, RAMReference* tool, RAMReference* target) {
  // Without a hook the two outputs are left untouched, so the caller must give them their starting
  // values.
  if (gToolHooks.getToolTarget != nullptr) gToolHooks.getToolTarget(input, tool, target);
}

void TouchInput_DispatchInput(RAMReference self) {
  // This must be a named local: a temporary would be destroyed at the end of its statement, before
  // the tracking starts.
  DispatchScope scope(self);
  RAMReference tool, target;
  TouchInput_GetToolTarget(self, &tool, &target);
  // A tool without a target, or a target without a tool, means no tracking, though the fingerprint
  // is still shown and hidden.
  if (Object_HasObject(tool.Value()) && Object_HasObject(target.Value()) && gToolHooks.touchTarget != nullptr)
    gToolHooks.touchTarget(tool, target, self);
}

bool HardwareOptionKey() { return Board::HardwareOptionButton(); }

bool OptionKey() {
  // During a dispatch the touch's own answer stands even when it is false, and the button is not
  // consulted.
  if (Object_HasObject(iCurrentTouchInput.Value()))
    return (ObjectMethod(iCurrentTouchInput.Value(), kLatestOptionKeyOperation) & 0xFF) != 0;
  return HardwareOptionKey();
}

bool IsTouchInput(RAMReference object) {
  return Object_HasObject(object.Value()) && Object_Implements(object, kTouchInputClass);
}
