/*
 * Runs the window that edits a target's attributes one panel of steps at a time. SetUpPanel lays
 * the steps of the current panel over the window's rows and fills them from the target;
 * AcceptAttributeData writes them back when the user goes on, goes back or confirms. FindNextPanel
 * decides what comes next, both as a trial for the buttons and as the real move. A target that is
 * an edit client is also asked to accept edits and may supply further step lists. The current
 * panel is shared state: accepting sets it to 0, so callers read it beforehand.
 */
#include "ViewSystem/AttributeEditors/AttributeWindow.h"

#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/AttributeEditors/AttributeStep.h"
#include "ViewSystem/AttributeEditors/AttributeStepList.h"
#include "ViewSystem/AttributeEditors/AttributeStepListChain.h"
#include "ViewSystem/AttributeEditors/EditAttributeClient.h"
#include "ViewSystem/AttributeEditors/TogglingStepList.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AttributeWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kAttributeWindowClass == AttributeWindow_);

// Text of an entry that has just been made; TidySortedEntry compares with it to recognise one the
// user left as it was.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewEntryText;

namespace {

using namespace windows_asking;
namespace f = attribute_step_flags;

constexpr ClassNumber kChoiceBoxClass{123};
constexpr ClassNumber kListViewClass{160};
constexpr ClassNumber kSortedListClass{143};
constexpr ClassNumber kTextFieldClass{195};
constexpr ClassNumber kHasTextClassNumber{249};
constexpr ClassNumber kAcceptsTypingClassNumber{345};
// 13 is the carriage return character, which TypeKeys treats as a press on Next.
constexpr uint16_t kReturnKey = 13;
// The text field's flag word bits a step sets.
constexpr uint32_t kFieldFlag0Bit = 0x1000, kFirstSetCapsBit = 0x8000;
constexpr uint32_t kWindowFieldsEnd = _AttributeWindow_fixedOffset_ + _AttributeWindow_leafSize_;

// Guards the field accessors below: a reference of another class, or an object too short for the
// last field, reads as nil, 0 or false, and writes to it are dropped.
bool HasFields(RAMReference window) {
  return Is(window, kAttributeWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kWindowFieldsEnd;
}
RAMReference ReadRef(RAMReference window, uint32_t offset) {
  return HasFields(window) ? ReadReferenceField(window, offset) : nilObject;
}
void WriteRef(RAMReference window, uint32_t offset, RAMReference value) {
  if (HasFields(window)) WriteReferenceField(window, offset, value);
}
uint32_t ReadWord(RAMReference window, uint32_t offset) { return HasFields(window) ? ReadWordField(window, offset) : 0; }
void WriteWord(RAMReference window, uint32_t offset, uint32_t value) {
  if (HasFields(window)) WriteWordField(window, offset, value);
}
// The flags share one byte, so a single offset serves them all. A header bit of 2, counted from
// the top, must match flag number 5, since 7 - 2 = 5; the assertion breaks the build if the two
// drift apart.
uint32_t FlagOffset() {
  // Every flag lies in the byte of the first one.
  constexpr uint32_t offsets[] = {_AttributeWindow_isActive_fixedOffset_};
  // A flag's number is its bit as the bit accessors count it, from the
  // least significant end; the header counts from the most significant.
  static_assert(uint32_t(AttributeWindowFlag::kResizeTextFields) ==
                    7 - TAVEL_FIELD_BIT(_AttributeWindow_resizeTextFields_fixedOffset_) &&
                uint32_t(AttributeWindowFlag::kIsActive) == 7 - TAVEL_FIELD_BIT(_AttributeWindow_isActive_fixedOffset_) &&
                uint32_t(AttributeWindowFlag::kShouldUpdateButtons) ==
                    7 - TAVEL_FIELD_BIT(_AttributeWindow_shouldUpdateButtons_fixedOffset_) &&
                uint32_t(AttributeWindowFlag::kHasVisibleTextField) ==
                    7 - TAVEL_FIELD_BIT(_AttributeWindow_hasVisibleTextField_fixedOffset_) &&
                TAVEL_FIELD_BYTE(_AttributeWindow_hasVisibleTextField_fixedOffset_) == offsets[0]);
  return offsets[0];
}
void SetFlag(RAMReference window, AttributeWindowFlag flag, bool on) {
  if (HasFields(window)) WriteBitField(window, FlagOffset(), uint32_t(flag), on ? 1 : 0);
}

uint32_t Count(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
// Positions run from 1; 0 or one past the count answers nil without asking the list.
RAMReference At(RAMReference list, uint32_t index) {
  return index >= 1 && index <= Count(list) ? Ask(list, operation_At, Arguments(index)) : nilObject;
}
// Anything that holds no text counts as 0 characters, so a nil name, info or prompt is treated
// like an empty one.
uint32_t CharacterCount(RAMReference text) {
  return Is(text, kHasTextClassNumber) ? Send(text, operation_TextLength) : 0;
}
bool HasCharacters(RAMReference text) { return CharacterCount(text) > 0; }
// Views that a window does not have, such as a missing label or prefix field, are passed over, so
// callers need not test for them.
void SetShown(RAMReference view, bool shown) {
  if (Exists(view)) Send(view, operation_SetVisible, Arguments(ArgumentWord(shown ? 1 : 0)));
}
bool Shown(RAMReference view) { return Exists(view) && Answers(view, operation_Visible); }
bool IsClient(RAMReference target) { return Is(target, kEditAttributeClientClass); }
void PermitIdle() { IntrinsicIfEntered(intrinsic_PermitIdle); }

uint32_t Rows(RAMReference window) { return AttributeWindow_StepsPerPanel(window); }
RAMReference RowField(RAMReference window, uint32_t row) { return At(AttributeWindow_AttributeFields(window), row); }
RAMReference RowLabel(RAMReference window, uint32_t row) { return At(AttributeWindow_LabelButtons(window), row); }
// Turns panel and row into a position in the step list. With 3 rows, panel 2 row 1 is step (2 - 1)
// * 3 + 1 = 4. Panel 0 means that nothing is being edited and has no steps.
RAMReference StepAt(RAMReference window, uint32_t panel, uint32_t row) {
  if (panel == 0 || row == 0) return nilObject;
  return AttributeStepList_StepAt(AttributeWindow_StepList(window), (panel - 1) * Rows(window) + row);
}
// A step's control: its own, or the row's text field.
RAMReference ControlOf(RAMReference step, RAMReference field) {
  const RAMReference control = AttributeStep_StepControl(step);
  return Exists(control) ? control : field;
}

// Starts or stops the window's observing of the object; nil is passed over, so a window without a
// target or observed control needs no special case.
void Observe(RAMReference window, RAMReference object, bool start) {
  if (Exists(object)) Object_Observe(window, kAttributeWindowClass, Object_DirectID(object), start);
}

// The row of the field in the panel shown (0: none).
uint32_t RowOfField(RAMReference window, RAMReference field) {
  for (uint32_t row = 1, rows = Rows(window); row <= rows; ++row)
    if (Same(RowField(window, row), field)) return row;
  // 0 is free to mean none because rows are numbered from 1.
  return 0;
}

// The field's plain text into the target's attribute.
void StoreText(RAMReference target, uint32_t attribute, RAMReference field) {
  // A step with attribute 0 stores nothing. Storing may fail with an exception, which the callers
  // that move between panels catch with Guarded.
  if (!Exists(target) || attribute == 0 || !Exists(field)) return;
  Object_SetObjectAttribute(target, attribute, Ask(field, operation_CopyText));
}

// Writes back the text rows of the panel shown without asking a client and without looking at the
// active flag. Steps with a control of their own are left out, because their value is not in the
// row's field.
void StoreEveryTextRow(RAMReference window) {
  const RAMReference target = AttributeWindow_Target(window);
  const uint32_t panel = AttributeWindow_CurrentPanel(window);
  for (uint32_t row = 1, rows = Rows(window); row <= rows; ++row) {
    const RAMReference step = StepAt(window, panel, row);
    if (!Exists(step) || Exists(AttributeStep_StepControl(step))) continue;
    StoreText(target, AttributeStep_TargetAttribute(step), RowField(window, row));
  }
}

// Takes the step controls out of the window before another panel is laid out or the window hides.
// The controls are unlinked and not destroyed, since they belong to the steps and are used again.
void CleanUpControls(RAMReference window) {
  const RAMReference controls = ReadRef(window, _AttributeWindow_controls_fixedOffset_);
  for (uint32_t i = 1, n = Count(controls); i <= n; ++i) {
    const RAMReference control = At(controls, i);
    // A control that has since moved to another window is left there; unlinking it would take it
    // off that window.
    if (Exists(control) && Same(Viewable_Superview(control), window)) Viewable_Unlink(control);
  }
  // The field is cleared before the list is destroyed, so the window does not refer to a list that
  // is gone. The list does not own its controls, so they outlive it.
  WriteRef(window, _AttributeWindow_controls_fixedOffset_, nilObject);
  if (Exists(controls)) Object_Destroy(controls);
  // Works on the step list the window still holds, so this must run before a new list is stored.
  const RAMReference list = AttributeWindow_StepList(window);
  const RAMReference toggle = TogglingStepList_StepControl(list);
  if (Exists(toggle) && Same(Viewable_Superview(toggle), window)) Viewable_Unlink(toggle);
}

// Starts or stops observing whatever the observedControl field names. Stopping also clears the
// field, so the stop must come before a new control is written and the start after.
void ObserveStep(RAMReference window, bool on) {
  const RAMReference observed = AttributeWindow_ObservedControl(window);
  Observe(window, observed, on);
  if (!on) WriteRef(window, _AttributeWindow_observedControl_fixedOffset_, nilObject);
}

// What walking a panel's rows collects.
struct SetUpOneStepParameters {
  // standardTextField is the first row's field; controls that stand beside a label button line up
  // with its left edge.
  RAMReference window, target, standardTextField;
  RAMReference name, info;
  bool isActive = false;
  // The first text row of the panel, which receives the typing; later rows do not replace it.
  RAMReference activeField;
  uint32_t activeTargetAttribute = 0;
  // controls stays nil until a step brings a control of its own.
  RAMReference controls, observedControl;
  bool shouldUpdateButtons = false, hasVisibleTextField = false;
};

// Brings a step's own control into the window, aims it at the edit target and puts it where the
// row's text field stands.
void PlaceControl(RAMReference window, RAMReference step, RAMReference control, RAMReference field,
                  const SetUpOneStepParameters& p) {
  // A control that already targets a view inside this window keeps that target; anything else is
  // pointed at the object being edited.
  const RAMReference controlTarget = Ask(control, operation_Target);
  if (!(Exists(controlTarget) && Viewable_IsSubviewOf(controlTarget, window)))
    Send(control, operation_SetTarget, Arguments(p.target.Value()));
  if (!Same(Viewable_Superview(control), window)) Viewable_SwitchContainer(control, window);
  // A step may keep its control where it is; otherwise the position is worked out from the row's
  // field.
  if (!AttributeStep_Flag(step, f::kKeepControlPosition) && Exists(field)) {
    // Where the field stands within the window.
    const Dot base = DotOf(window, operation_Origin);
    // Subtracting the window's origin turns a view's position into one relative to the window,
    // which SetRelativeOrigin is given.
    const auto within = [&](RAMReference view) {
      const Dot origin = DotOf(view, operation_Origin);
      return Dot{origin.h - base.h, origin.v - base.v};
    };
    Dot origin = within(field);
    // The vertical position stays that of the row. With the window at h 1000 and the first field
    // at h 3000, a control with a label button goes to h 2000; without one it starts at the
    // window's left edge, 0.
    origin.h = AttributeStep_Flag(step, f::kUseLabelButton) ? within(p.standardTextField).h : 0;
    Send(control, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  }
  Send(control, operation_DirtyContent);
}

// Called for each row of the panel, empty ones included; it sets up the views of that row and
// gathers in the parameters what SetUpPanel needs afterwards.
uint32_t SetUpOneStep(RAMReference step, RAMReference field, RAMReference label, void* parameters) {
  auto& p = *static_cast<SetUpOneStepParameters*>(parameters);
  const RAMReference window = p.window;
  // A short last panel has rows without a step: 5 steps in rows of 3 leave row 3 of panel 2 empty.
  // Their field and label are hidden, or they would still show the panel before.
  if (!Exists(step)) {
    SetShown(field, false);
    SetShown(label, false);
    return 0;
  }
  const RAMReference control = AttributeStep_StepControl(step);
  if (Exists(control)) {
    PlaceControl(window, step, control, field, p);
    // The list is made for the first control and does not own its elements, so CleanUpControls can
    // destroy it and leave the controls alive.
    if (!Exists(p.controls)) {
      p.controls = Object_NewNear(kObjectListClass, window, 0);
      Send(p.controls, operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    }
    Send(p.controls, operation_AddLast, Arguments(control.Value()));
    // The control takes the place of the row's text field.
    SetShown(field, false);
  }
  const RAMReference prompt = AttributeStep_Prompt(step);
  // With a label button the prompt becomes the button's name. Without one it goes to the prompt
  // field, which all rows share, so the last such prompt in the panel is the one that stays.
  if (AttributeStep_Flag(step, f::kUseLabelButton)) {
    SetShown(label, true);
    Send(label, operation_SetName, Arguments(prompt.Value()));
  } else {
    SetShown(label, false);
    const RAMReference promptField = ReadRef(window, _AttributeWindow_promptField_fixedOffset_);
    if (HasCharacters(prompt) && Exists(promptField)) {
      SetShown(promptField, true);
      Send(promptField, operation_ReplaceText, Arguments(prompt.Value()));
    }
  }
  if (AttributeStep_Flag(step, f::kUsePrefixField))
    SetShown(ReadRef(window, _AttributeWindow_prefixField_fixedOffset_), true);
  // Only a row without its own control shows its field; this also sets the flag that makes
  // TypeKeys leave Return alone.
  if (!Exists(control)) {
    SetShown(field, true);
    p.hasVisibleTextField = true;
    AttributeWindow_SetupFieldFlags(field, step);
    Send(field, operation_SetChoiceList, Arguments(AttributeStep_ChoiceList(step).Value()));
  }
  // Name and info belong to the whole window: a later step in the panel overrides an earlier one,
  // and an empty text does not count.
  const RAMReference name = Ask(step, operation_Name);
  if (HasCharacters(name)) p.name = name;
  const RAMReference info = AttributeStep_StepInfo(step);
  if (HasCharacters(info)) p.info = info;
  const uint32_t attribute = AttributeStep_TargetAttribute(step);
  // The panel is active once one step has an attribute to write and there is a target to write it
  // to. AcceptField and AcceptAttributeData store nothing otherwise.
  if (attribute != 0 && Exists(p.target)) p.isActive = true;
  if (!Exists(control) && !Exists(p.activeField)) {
    p.activeField = field;
    p.activeTargetAttribute = attribute;
  }
  // If several steps ask to be done when empty, the last one in the panel is observed.
  if (AttributeStep_Flag(step, f::kDoneIfEmpty)) p.observedControl = ControlOf(step, field);
  if (AttributeStep_Flag(step, f::kShouldUpdateNextButton)) p.shouldUpdateButtons = true;
  // 0 keeps the walk going, so every row gets set up.
  return 0;
}

// Tells the client that editing of one attribute begins, naming the control and its partner. The
// parameters point to the target's reference.
uint32_t BeginOneEdit(RAMReference control, RAMReference partner, uint32_t attribute, void* parameters) {
  const RAMReference target = *static_cast<RAMReference*>(parameters);
  Send(target, operation_BeginEdit, Arguments(control.Value(), partner.Value(), attribute));
  return 0;
}

// The first control the client refuses (its answer ends the walk).
uint32_t AcceptOneEdit(RAMReference control, RAMReference partner, uint32_t attribute, void* parameters) {
  const RAMReference target = *static_cast<RAMReference*>(parameters);
  // An accepted edit gives 0, so the walk goes on; a refusal gives the control's own value, from
  // which the caller recovers the control.
  if (Answers(target, operation_AcceptEdit, Arguments(control.Value(), partner.Value(), attribute))) return 0;
  return control.Value();
}

// The selection a field opens with: a five-character postal code keeps its
// last two characters selected, an empty telephone number an insertion
// point; anything else is selected whole.
TextRange OpeningSelection(RAMReference field, uint32_t attribute) {
  // The range is a start and a length. {3, 2} skips three characters and selects the fourth and
  // fifth, and {0, 0} is a bare insertion point at the start.
  const uint32_t length = CharacterCount(Ask(field, operation_CopyText));
  if (attribute == operation_PostalCode.Value() && length == 5) return {3, 2};
  if (attribute == operation_Telephone.Value() && length == 0) return {0, 0};
  return {0, length};
}

// The last step of the panel shown, and its control.
RAMReference LastStepOfPanel(RAMReference window, uint32_t panel, RAMReference* control) {
  // Walks from the bottom row up, so the first step found is the last of the panel. Counting down
  // stops at 0, and a window with no rows skips the loop.
  for (uint32_t row = Rows(window); row >= 1; --row) {
    const RAMReference step = StepAt(window, panel, row);
    if (!Exists(step)) continue;
    *control = ControlOf(step, RowField(window, row));
    return step;
  }
  *control = nilObject;
  return nilObject;
}

// Text is empty without characters, a choice box or list view without a selection. Any other
// control, nil included, counts as filled in, so it does not end the steps early.
bool IsEmptyControl(RAMReference control) {
  if (Is(control, kHasTextClassNumber)) return CharacterCount(control) == 0;
  if (Is(control, kChoiceBoxClass) || Is(control, kListViewClass)) return Send(control, operation_Selected) == 0;
  return false;
}

// Runs the body; a failure to store an attribute leaves the window where
// it was, with the error sound.
template <class Body>
void Guarded(Body&& body) {
  // Try answers nil when the body ran through. After an exception the rest of the body is skipped,
  // so a move that follows a failed store does not happen.
  if (!Try(std::forward<Body>(body)).IsNil()) Honk();
}

}  // namespace

// Rounds up: 7 steps with 3 rows need (7 + 3 - 1) / 3 = 3 panels. No steps, or no rows, still
// count as one panel, which also avoids a division by zero.
uint32_t AttributePanelCount(uint32_t steps, uint32_t stepsPerPanel) {
  if (stepsPerPanel == 0 || steps == 0) return 1;
  return (steps + stepsPerPanel - 1) / stepsPerPanel;
}

// The two coordinates are kept as unsigned words and cast back to signed, so a negative position
// survives the round trip.
Dot AttributeWindow_SpoutPosition(RAMReference window) {
  if (!HasFields(window)) return {};
  return {int32_t(ReadWordField(window, _AttributeWindow_spoutPosition_h_fixedOffset_)),
          int32_t(ReadWordField(window, _AttributeWindow_spoutPosition_v_fixedOffset_))};
}
void AttributeWindow_SetSpoutPosition(RAMReference window, Dot spout) {
  WriteWord(window, _AttributeWindow_spoutPosition_h_fixedOffset_, uint32_t(spout.h));
  WriteWord(window, _AttributeWindow_spoutPosition_v_fixedOffset_, uint32_t(spout.v));
}
RAMReference AttributeWindow_StepList(RAMReference window) { return ReadRef(window, _AttributeWindow_stepList_fixedOffset_); }
void AttributeWindow_SetStepList(RAMReference window, RAMReference list) {
  WriteRef(window, _AttributeWindow_stepList_fixedOffset_, list);
}
RAMReference AttributeWindow_Target(RAMReference window) { return ReadRef(window, _AttributeWindow_editTarget_fixedOffset_); }
// Moves the observing from the old target to the new one along with the field. Setting the same
// target again changes nothing, so it is not observed a second time.
void AttributeWindow_SetTarget(RAMReference window, RAMReference target) {
  const RAMReference old = AttributeWindow_Target(window);
  if (old.Value() == target.Value() || Same(old, target) || !HasFields(window)) return;
  Observe(window, old, false);
  Observe(window, target, true);
  WriteRef(window, _AttributeWindow_editTarget_fixedOffset_, target);
}
RAMReference AttributeWindow_RedrawObject(RAMReference window) {
  return ReadRef(window, _AttributeWindow_redrawObject_fixedOffset_);
}
void AttributeWindow_SetRedrawObject(RAMReference window, RAMReference object) {
  WriteRef(window, _AttributeWindow_redrawObject_fixedOffset_, object);
}
RAMReference AttributeWindow_Info(RAMReference window) { return ReadRef(window, _AttributeWindow_info_fixedOffset_); }
uint32_t AttributeWindow_StepsPerPanel(RAMReference window) {
  return ReadWord(window, _AttributeWindow_stepsPerPanel_fixedOffset_);
}
// Changing the row count also changes which steps a panel number stands for, because StepAt and
// FindNextPanel multiply by it.
void AttributeWindow_SetStepsPerPanel(RAMReference window, uint32_t rows) {
  WriteWord(window, _AttributeWindow_stepsPerPanel_fixedOffset_, rows);
}
uint32_t AttributeWindow_CurrentPanel(RAMReference window) {
  return ReadWord(window, _AttributeWindow_currentPanel_fixedOffset_);
}
RAMReference AttributeWindow_AttributeFields(RAMReference window) {
  return ReadRef(window, _AttributeWindow_attributeFields_fixedOffset_);
}
void AttributeWindow_SetAttributeFields(RAMReference window, RAMReference fields) {
  WriteRef(window, _AttributeWindow_attributeFields_fixedOffset_, fields);
}
RAMReference AttributeWindow_LabelButtons(RAMReference window) {
  return ReadRef(window, _AttributeWindow_labelButtons_fixedOffset_);
}
void AttributeWindow_SetLabelButtons(RAMReference window, RAMReference buttons) {
  WriteRef(window, _AttributeWindow_labelButtons_fixedOffset_, buttons);
}
void AttributeWindow_SetPromptField(RAMReference window, RAMReference field) {
  WriteRef(window, _AttributeWindow_promptField_fixedOffset_, field);
}
// SetUpPanelButtons later shows Next or Done, one of the two, and Previous on its own terms.
void AttributeWindow_SetButtons(RAMReference window, RAMReference next, RAMReference previous, RAMReference done) {
  WriteRef(window, _AttributeWindow_nextButton_fixedOffset_, next);
  WriteRef(window, _AttributeWindow_prevButton_fixedOffset_, previous);
  WriteRef(window, _AttributeWindow_doneButton_fixedOffset_, done);
}
RAMReference AttributeWindow_ObservedControl(RAMReference window) {
  return ReadRef(window, _AttributeWindow_observedControl_fixedOffset_);
}
bool AttributeWindow_Flag(RAMReference window, AttributeWindowFlag flag) {
  return HasFields(window) && ReadBitField(window, FlagOffset(), uint32_t(flag)) != 0;
}

// Calls the function for each row in order and stops at the first answer other than 0, which it
// passes back. With includeEmpty the function also gets rows whose step is nil and has to cope
// with them; without withLabels the label is nil.
uint32_t AttributeWindow_EachStepInPanel(RAMReference window, AttributeStepFunction function, void* parameters,
                                         bool includeEmpty, bool withLabels) {
  const uint32_t panel = AttributeWindow_CurrentPanel(window);
  for (uint32_t row = 1, rows = Rows(window); row <= rows; ++row) {
    const RAMReference step = StepAt(window, panel, row);
    if (!Exists(step) && !includeEmpty) continue;
    const uint32_t answer =
        function(step, RowField(window, row), withLabels ? RowLabel(window, row) : nilObject, parameters);
    if (answer != 0) return answer;
  }
  return 0;
}

// Takes the rows two by two and gives each control the other one as its partner. With 3 rows the
// calls are 1 with 2, 2 with 1, and 3 with nil. The first answer other than 0 ends the walk and is
// returned.
uint32_t AttributeWindow_EachEditControlInPanel(RAMReference window, AttributeControlFunction function,
                                                void* parameters) {
  const uint32_t panel = AttributeWindow_CurrentPanel(window);
  for (uint32_t row = 1, rows = Rows(window); row <= rows; row += 2) {
    // An odd last row has no second step; the test keeps the lookup from running into the next
    // panel's first step.
    const RAMReference first = StepAt(window, panel, row), second = row + 1 <= rows ? StepAt(window, panel, row + 1)
                                                                                    : nilObject;
    const RAMReference firstControl = Exists(first) ? ControlOf(first, RowField(window, row)) : nilObject;
    const RAMReference secondControl = Exists(second) ? ControlOf(second, RowField(window, row + 1)) : nilObject;
    if (Exists(first)) {
      if (uint32_t answer = function(firstControl, secondControl, AttributeStep_TargetAttribute(first), parameters))
        return answer;
    }
    if (Exists(second)) {
      if (uint32_t answer = function(secondControl, firstControl, AttributeStep_TargetAttribute(second), parameters))
        return answer;
    }
  }
  return 0;
}

void AttributeWindow_SetupFieldFlags(RAMReference field, RAMReference step) {
  if (!Exists(field)) return;
  // Both bits are cleared before the step's own are set, because the same field serves a different
  // step on every panel. The field's other flags are kept.
  uint32_t flags = Send(field, operation_FieldFlags) & ~(kFieldFlag0Bit | kFirstSetCapsBit);
  if (AttributeStep_Flag(step, f::kFieldFlag0)) flags |= kFieldFlag0Bit;
  if (AttributeStep_Flag(step, f::kFirstSetCaps)) flags |= kFirstSetCapsBit;
  Send(field, operation_SetFieldFlags, Arguments(flags));
  Send(field, operation_SetModeAlteration, Arguments(AttributeStep_ModeAlteration(step)));
}

// Lays out one panel. The order matters: the old panel is taken down through the old step list,
// then the new panel and list are stored, then the rows are walked and filled, and last come the
// buttons and the observing.
void AttributeWindow_SetUpPanel(RAMReference window, RAMReference stepList, uint32_t panel) {
  if (!HasFields(window)) return;
  CleanUpControls(window);
  // Stops observing the old control and clears the field; a panel without such a control would
  // otherwise go on reacting to the last one.
  ObserveStep(window, false);
  WriteWord(window, _AttributeWindow_currentPanel_fixedOffset_, panel);
  AttributeWindow_SetStepList(window, stepList);
  // Hidden first, because SetUpOneStep shows these two when a step needs them but does not hide
  // them.
  SetShown(ReadRef(window, _AttributeWindow_promptField_fixedOffset_), false);
  SetShown(ReadRef(window, _AttributeWindow_prefixField_fixedOffset_), false);

  SetUpOneStepParameters p;
  p.window = window;
  p.target = AttributeWindow_Target(window);
  p.standardTextField = RowField(window, 1);
  // Empty rows are included so that they get hidden, and labels are wanted. The walk reads the
  // current panel and step list, so both must be stored by now.
  AttributeWindow_EachStepInPanel(window, SetUpOneStep, &p, true, true);

  // When no step in the panel has a name, the window keeps the one it had.
  if (Exists(p.name)) Send(window, operation_SetName, Arguments(p.name.Value()));
  const RAMReference oldInfo = AttributeWindow_Info(window);
  // The window holds its own copy of the info text, which is why the old one can be destroyed once
  // the field names the new one.
  WriteRef(window, _AttributeWindow_info_fixedOffset_, Exists(p.info) ? Object_CopyNear(p.info, window) : nilObject);
  if (Exists(oldInfo)) Object_Destroy(oldInfo);
  SetFlag(window, AttributeWindowFlag::kIsActive, p.isActive);
  // CleanUpControls has already set this field to nil, so a panel without controls needs no write.
  if (Exists(p.controls)) WriteRef(window, _AttributeWindow_controls_fixedOffset_, p.controls);
  if (Exists(p.observedControl)) WriteRef(window, _AttributeWindow_observedControl_fixedOffset_, p.observedControl);
  SetFlag(window, AttributeWindowFlag::kShouldUpdateButtons, p.shouldUpdateButtons);
  SetFlag(window, AttributeWindowFlag::kHasVisibleTextField, p.hasVisibleTextField);

  // The fields must hold the target's text before the client is told of the edit and before the
  // opening selection measures its length.
  AttributeWindow_UpdateAttributeText(window);
  RAMReference target = p.target;
  if (IsClient(target)) AttributeWindow_EachEditControlInPanel(window, BeginOneEdit, &target);
  if (Exists(p.activeField)) {
    SetCurrentTypingTarget(p.activeField);
    const TextRange range = OpeningSelection(p.activeField, p.activeTargetAttribute);
    Send(p.activeField, operation_SelectTextRange, Arguments(HostWord(&range)));
  }
  // The control that toggles between two lists appears on the first panel alone; CleanUpControls
  // has taken it out for the others.
  if (panel == 1) {
    const RAMReference toggle = TogglingStepList_StepControl(stepList);
    if (Exists(toggle) && !Same(Viewable_Superview(toggle), window)) Viewable_SwitchContainer(toggle, window);
  }
  // Runs after the observed control is stored and the fields are filled, since whether Next shows
  // can depend on that control being empty.
  AttributeWindow_SetUpPanelButtons(window);
  // Observing starts last, so that filling in the panel does not itself set off Notice for the
  // control.
  ObserveStep(window, true);
}

// Shows the buttons that fit the panel. Next and Done exclude each other, and GoToNext relies on
// this: it reads a hidden Next button as the end of the steps.
void AttributeWindow_SetUpPanelButtons(RAMReference window) {
  const uint32_t panel = AttributeWindow_CurrentPanel(window);
  // Asked with doIt false, so this finds out whether there is a next panel without moving to it.
  const bool hasNext = AttributeWindow_FindNextPanel(window, panel, false);
  bool hasPrevious = panel >= 2;
  const RAMReference target = AttributeWindow_Target(window);
  // On the first panel there is nothing earlier in this list, but a client may have a list before
  // it. The last argument, 0, marks this as a question and not a move.
  if (!hasPrevious && IsClient(target)) {
    RAMReference answered = nilObject;
    hasPrevious = Send(target, operation_PreviousStepList,
                       Arguments(HostWord(&answered), AttributeWindow_StepList(window).Value(), ArgumentWord(0))) != 0;
  }
  SetShown(ReadRef(window, _AttributeWindow_prevButton_fixedOffset_), hasPrevious);
  SetShown(ReadRef(window, _AttributeWindow_nextButton_fixedOffset_), hasNext);
  SetShown(ReadRef(window, _AttributeWindow_doneButton_fixedOffset_), !hasNext);
}

// Works out the panel after the given one and, with doIt, goes there or confirms the window.
// Answers whether there is one. The panel is passed in because accepting has already reset the
// window's own number to 0.
bool AttributeWindow_FindNextPanel(RAMReference window, uint32_t panel, bool doIt) {
  const RAMReference list = AttributeWindow_StepList(window);
  // With 7 steps and 3 rows, panel 2 gives 7 <= 6, so more follows; panel 3 gives 7 <= 9, so the
  // list is done.
  bool done = AttributeStepList_Count(list) <= panel * Rows(window);
  // An empty observed control ends the list early, even when more steps would follow.
  if (!done && IsEmptyControl(AttributeWindow_ObservedControl(window))) done = true;
  RAMReference nextList = list, nextWindow = window;
  uint32_t nextPanel = panel + 1;
  const RAMReference target = AttributeWindow_Target(window);
  bool newList = false;
  // Once its own list is done, a client may name another list to go on with. That list starts at
  // panel 1 and may belong to another window.
  if (done && IsClient(target)) {
    RAMReference control = nilObject;
    const RAMReference last = LastStepOfPanel(window, panel, &control);
    // Starts out as this window, so the editing stays here unless the client writes a different
    // one.
    RAMReference answered = window;
    const RAMReference next{Send(target, operation_NextStepList,
                                 Arguments(HostWord(&answered), control.Value(), AttributeStep_TargetAttribute(last),
                                           ArgumentWord(doIt ? 1 : 0)))};
    if (Exists(next)) {
      nextList = next;
      nextPanel = 1;
      done = false;
      newList = true;
      if (Exists(answered)) nextWindow = answered;
    }
  }
  if (doIt) {
    if (done) {
      // Nothing follows, so the move turns into a confirmation, which hides the window.
      Send(window, operation_Confirm);
    } else {
      // The client confirms what was edited with the old list before the next list is set up.
      if (newList) Send(target, operation_Confirm);
      Send(nextWindow, operation_SetUpPanel, Arguments(nextList.Value(), nextPanel));
    }
  }
  return !done;
}

// Copies the target's values into the text rows of the panel shown. Steps with their own control
// or without an attribute are passed over, and a value that does not exist leaves the field's text
// as it is.
void AttributeWindow_UpdateAttributeText(RAMReference window) {
  const RAMReference target = AttributeWindow_Target(window);
  if (!Exists(target)) return;
  const uint32_t panel = AttributeWindow_CurrentPanel(window);
  for (uint32_t row = 1, rows = Rows(window); row <= rows; ++row) {
    const RAMReference step = StepAt(window, panel, row);
    const uint32_t attribute = AttributeStep_TargetAttribute(step);
    if (!Exists(step) || Exists(AttributeStep_StepControl(step)) || attribute == 0) continue;
    const RAMReference value = Object_ObjectAttribute(target, attribute);
    const RAMReference field = RowField(window, row);
    if (Exists(value) && Exists(field)) Send(field, operation_ReplaceText, Arguments(value.Value()));
  }
}

// Writes the panel back to the target. Answers false if the client refuses a control, in which
// case nothing has been stored here and the panel stays up; otherwise the panel is closed and the
// answer is true.
bool AttributeWindow_AcceptAttributeData(RAMReference window, bool) {
  SetCurrentTypingTarget(nilObject);
  RAMReference target = AttributeWindow_Target(window);
  if (IsClient(target)) {
    // The client is asked about all controls before the first value is stored, so a refusal does
    // not leave the panel half written.
    const RAMReference refused{AttributeWindow_EachEditControlInPanel(window, AcceptOneEdit, &target)};
    if (!refused.IsNil()) {
      // A refused text field gets the typing back with its text selected, ready to be typed over.
      if (Is(refused, kTextFieldClass)) {
        SetCurrentTypingTarget(refused);
        Send(refused, operation_SelectText);
      }
      return false;
    }
  }
  // An inactive panel has nothing to store, yet accepting it still succeeds.
  if (AttributeWindow_Flag(window, AttributeWindowFlag::kIsActive) && Exists(target)) {
    const uint32_t panel = AttributeWindow_CurrentPanel(window);
    for (uint32_t row = 1, rows = Rows(window); row <= rows; ++row) {
      const RAMReference step = StepAt(window, panel, row);
      if (!Exists(step)) continue;
      const RAMReference control = AttributeStep_StepControl(step);
      // A step's own control stores its value itself when confirmed; a plain row has its text
      // copied out of the field.
      if (Exists(control))
        Send(control, operation_Confirm);
      else
        StoreText(target, AttributeStep_TargetAttribute(step), RowField(window, row));
    }
    // Told once, after all rows are stored, so the object redraws from the finished data.
    const RAMReference redraw = AttributeWindow_RedrawObject(window);
    if (Exists(redraw)) Send(redraw, operation_DirtyData);
  }
  // Panel 0 marks that no panel is being edited, and StepAt finds no steps for it. A caller that
  // moves on from this panel must have saved its number.
  WriteWord(window, _AttributeWindow_currentPanel_fixedOffset_, 0);
  SetFlag(window, AttributeWindowFlag::kIsActive, false);
  PermitIdle();
  return true;
}

// Stores one field while the panel stays open. A field that is not a row of this panel, or a panel
// that is not active, is ignored.
void AttributeWindow_AcceptField(RAMReference window, RAMReference field) {
  if (!AttributeWindow_Flag(window, AttributeWindowFlag::kIsActive)) return;
  const uint32_t row = RowOfField(window, field);
  if (row == 0) return;
  const RAMReference step = StepAt(window, AttributeWindow_CurrentPanel(window), row);
  StoreText(AttributeWindow_Target(window), AttributeStep_TargetAttribute(step), field);
  // Reads all text rows back, so that the fields show what the target now holds, including other
  // attributes that changed along with this one.
  AttributeWindow_UpdateAttributeText(window);
}

// Ends the typing and stores the text rows, but unlike AcceptAttributeData keeps the panel number
// and the active flag, so editing can go on.
void AttributeWindow_Stabilize(RAMReference window) {
  SetCurrentTypingTarget(nilObject);
  StoreEveryTextRow(window);
}

void AttributeWindow_GoToNext(RAMReference window) {
  // A hidden Next button means that Done is showing, so going on amounts to confirming.
  if (!Shown(ReadRef(window, _AttributeWindow_nextButton_fixedOffset_))) {
    Send(window, operation_Confirm);
    return;
  }
  Guarded([&] {
    // Saved before accepting, which sets the current panel to 0; from 0 the search would arrive at
    // panel 1 again.
    const uint32_t panel = AttributeWindow_CurrentPanel(window);
    if (AttributeWindow_AcceptAttributeData(window, false))
      AttributeWindow_FindNextPanel(window, panel, true);
    else
      Honk();
  });
}

void AttributeWindow_GoToPrevious(RAMReference window) {
  Guarded([&] {
    // Panel, list and target are read before the panel is accepted, because accepting resets the
    // panel number.
    const uint32_t current = AttributeWindow_CurrentPanel(window);
    const RAMReference list = AttributeWindow_StepList(window);
    const RAMReference target = AttributeWindow_Target(window);
    // The panel left is accepted, whatever the client says of it.
    AttributeWindow_AcceptAttributeData(window, false);
    // The test keeps the unsigned 0 from wrapping. Panel 3 gives 2, and panel 1 gives 0, which
    // means that this list has nothing before it.
    uint32_t panel = current == 0 ? 0 : current - 1;
    RAMReference onList = list, onWindow = window;
    if (panel == 0 && IsClient(target)) {
      RAMReference answered = window;
      // The last argument, 1, tells the client that the move is really being made.
      const RAMReference previous{
          Send(target, operation_PreviousStepList, Arguments(HostWord(&answered), list.Value(), ArgumentWord(1)))};
      if (Exists(previous)) {
        onList = previous;
        if (Exists(answered)) onWindow = answered;
        // An earlier list is entered at its end: 5 steps in a window of 2 rows open at panel (5 +
        // 2 - 1) / 2 = 3. The rows counted are those of the window it will appear in.
        panel = AttributePanelCount(AttributeStepList_Count(previous), AttributeWindow_StepsPerPanel(onWindow));
      }
    }
    if (panel != 0) Send(onWindow, operation_SetUpPanel, Arguments(onList.Value(), panel));
  });
}

// Ends the job in order: the panel is stored, the client confirms, the window hides, and the chain
// is emptied. A refusal leaves the window open with the error sound.
void AttributeWindow_Confirm(RAMReference window) {
  Guarded([&] {
    if (AttributeWindow_AcceptAttributeData(window, true)) {
      const RAMReference target = AttributeWindow_Target(window);
      if (IsClient(target)) Send(target, operation_Confirm);
      Send(window, operation_Hide);
      // Comes last because it destroys the targets marked destroyable, and the window's target,
      // still used in the steps above, may be one of them.
      AttributeStepListChain_ClearLists(iAttributeStepListChain);
    } else {
      Honk();
    }
  });
}

// Changes to the other list of a toggling pair. A list without an alternate leaves everything as
// it is.
void AttributeWindow_ToggleAttributeList(RAMReference window) {
  const RAMReference list = AttributeWindow_StepList(window);
  const RAMReference alternate = TogglingStepList_StepList(list);
  if (!Exists(alternate)) return;
  // When both lists use this window, the panel number is kept, so panel 2 of one list becomes
  // panel 2 of the other. Otherwise the editing is handed to the other list's window.
  if (Same(AttributeStepList_AttributeWindow(alternate), window))
    AttributeWindow_SetUpPanel(window, alternate, AttributeWindow_CurrentPanel(window));
  else
    AttributeStepList_SwitchToStepList(alternate, list, AttributeWindow_Target(window));
  // The chain's current entry is replaced and its index stays, so next and previous still count
  // from the same place.
  AttributeStepListChain_SetCurrentStepList(iAttributeStepListChain, alternate);
}

namespace {

// An entry of a sorted list shown in the redraw object, closed on: an empty
// one, the untouched new-entry text or one equal to another entry goes to
// the trash; a changed one takes its place in the order again.
void TidySortedEntry(RAMReference redraw, RAMReference entry) {
  // Applies to text entries shown in a list view; other redraw objects and targets are left alone.
  if (!Is(redraw, kListViewClass) || !Is(entry, kHasTextClassNumber)) return;
  const RAMReference list = Ask(redraw, operation_List);
  if (!Is(list, kSortedListClass)) return;
  // An entry that is not in this list is not touched.
  if (Send(list, operation_FindAfter, Arguments(entry.Value(), 0u)) == 0) return;
  // Taken out before the search, or the entry would match itself and count as a duplicate.
  Send(list, operation_Remove, Arguments(entry.Value()));
  const bool duplicate = Send(list, operation_SearchForMatch, Arguments(entry.Value())) != 0;
  const bool untouched = Exists(iNewEntryText) && Answers(entry, operation_IsEqual, Arguments(iNewEntryText.Value()));
  if (duplicate || untouched || !HasCharacters(entry)) {
    PlaySound(iTrashSound);
    // The entry is already out of the list, so destroying it leaves no reference behind there.
    Object_Destroy(entry);
    Send(redraw, operation_DirtyContent);
  } else {
    // Adding it again by order puts a renamed entry in its new place; an unchanged one goes back
    // where it belongs.
    Send(list, operation_AddSorted, Arguments(entry.Value()));
  }
}

// Starts the observing that AboutToHide ends, and lays out panel 1 before the inherited part of
// showing runs.
void AboutToShow(RAMReference window) {
  const RAMReference target = AttributeWindow_Target(window);
  Observe(window, target, true);
  iCurrentAttributeWindow = window;
  // During a switch from one list to another the job is already running, so the client is not told
  // a second time that editing starts.
  if (!SwitchingStepLists() && IsClient(target)) Send(target, operation_StartEditing);
  AttributeWindow_SetUpPanel(window, AttributeWindow_StepList(window), 1);
  InheritedFrom(kAttributeWindowClass, window, operation_AboutToShow);
}

void AboutToHide(RAMReference window) {
  // Target and redraw object are read at the start, since later steps send messages that may
  // change the window's fields.
  const RAMReference target = AttributeWindow_Target(window);
  const RAMReference redraw = AttributeWindow_RedrawObject(window);
  const bool switching = SwitchingStepLists();
  Observe(window, target, false);
  // Must come while the observedControl field still names the control, as this call both stops the
  // observing and clears it.
  ObserveStep(window, false);
  CleanUpControls(window);
  // A switch goes on with the same job, so the client hears of the end only when the window hides
  // for good.
  if (!switching && IsClient(target)) Send(target, operation_StopEditing);
  const RAMReference typing = CurrentTypingTarget();
  const uint32_t row = Exists(typing) ? RowOfField(window, typing) : 0;
  if (row != 0 &&
      AttributeStep_Flag(StepAt(window, AttributeWindow_CurrentPanel(window), row), f::kAcceptImmediately)) {
    // Has to happen before the active flag is cleared below, because AcceptField stores nothing in
    // an inactive window.
    AttributeWindow_AcceptField(window, typing);
    if (Exists(redraw)) Send(redraw, operation_DirtyData);
  }
  SetFlag(window, AttributeWindowFlag::kIsActive, false);
  InheritedFrom(kAttributeWindowClass, window, operation_AboutToHide);
  if (Exists(redraw)) {
    Send(redraw, operation_Stabilize);
    // Left to the end of the job, since the entry may be destroyed here and a switch would still
    // be editing it.
    if (!switching && Exists(target)) TidySortedEntry(redraw, target);
  }
  // In a switch another window may already have made itself the current one; that setting must not
  // be wiped out.
  if (Same(iCurrentAttributeWindow, window)) iCurrentAttributeWindow = nilObject;
  PermitIdle();
}

// Reacts to changes in the two things the window observes, the target and the observed control.
void Notice(RAMReference window, RAMReference object, bool destroyed) {
  // For an object being destroyed the direct ID is compared as well, as a second way to recognise
  // the target.
  if (Same(object, AttributeWindow_Target(window)) ||
      (destroyed && object.Value() == Object_DirectID(AttributeWindow_Target(window)).Value())) {
    if (destroyed) {
      // Cleared before hiding, so that AboutToHide finds no target and sends nothing to an object
      // that is going away.
      WriteRef(window, _AttributeWindow_editTarget_fixedOffset_, nilObject);
      Send(window, operation_Hide);
    } else if (AttributeWindow_Flag(window, AttributeWindowFlag::kShouldUpdateButtons)) {
      // Done on each change of the target, but only if a step in the panel asked for it.
      AttributeWindow_SetUpPanelButtons(window);
    }
  } else if (Same(object, AttributeWindow_ObservedControl(window))) {
    // The control may have become empty or filled, which can turn Next into Done or back.
    AttributeWindow_SetUpPanelButtons(window);
  }
  // Passed on in every case, as the inherited class may observe things of its own.
  InheritedFrom(kAttributeWindowClass, window, operation_Notice, Arguments(object.Value(), destroyed ? 1u : 0u));
}

// Lets Return act as Next on a panel without text fields. Only the first key is looked at, and an
// answer of 0 means that the keys were not used.
uint32_t TypeKeys(RAMReference window, const uint16_t* keys, uint32_t count) {
  if (keys == nullptr || count == 0 || keys[0] != kReturnKey) return 0;
  // With a text field showing, Return is left for the field to deal with.
  if (AttributeWindow_Flag(window, AttributeWindowFlag::kHasVisibleTextField)) return 0;
  AttributeWindow_GoToNext(window);
  return 1;
}

// Goes through the fields in a ring: with three fields, 3 is followed by 1. Nil starts at the
// first field, and a view that is not among the fields gives nil.
RAMReference FindNextSubviewAcceptingTyping(RAMReference window, RAMReference current) {
  const RAMReference fields = AttributeWindow_AttributeFields(window);
  const uint32_t n = Count(fields);
  if (n == 0) return nilObject;
  if (current.IsNil()) return At(fields, 1);
  for (uint32_t i = 1; i <= n; ++i)
    if (Same(At(fields, i), current)) return At(fields, i == n ? 1 : i + 1);
  return nilObject;
}

// A tap on a row's label acts on that row's control first and then runs the step's own label
// action. A row without a step does nothing.
void IndexedLabelButtonAction(RAMReference window, uint32_t row) {
  const RAMReference step = StepAt(window, AttributeWindow_CurrentPanel(window), row);
  if (!Exists(step)) return;
  const RAMReference control = ControlOf(step, RowField(window, row));
  if (Is(control, kAcceptsTypingClassNumber)) {
    // An editable control becomes the typing target. If there is still no typing target after
    // that, the control is tapped at its centre instead.
    if (Answers(control, operation_Editable)) SetCurrentTypingTarget(control);
    if (!Exists(CurrentTypingTarget())) Send(control, operation_TapCenter);
  }
  AttributeStep_LabelButtonAction(step);
}

using namespace graphics_routines;
using attribute_editors_code_words::AttributeWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Stabilize.Value(), AttributeWindowCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeWindow_Stabilize(Ref(s));
       return 0;
     }},
    {operation_Notice.Value(), AttributeWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A flag arrives in the low byte of its word; the mask drops whatever the upper bits hold.
       Notice(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {operation_GoToNext.Value(), AttributeWindowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeWindow_GoToNext(Ref(s));
       return 0;
     }},
    {operation_GoToPrevious.Value(), AttributeWindowCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeWindow_GoToPrevious(Ref(s));
       return 0;
     }},
    {operation_BalloonDot.Value(), AttributeWindowCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = AttributeWindow_SpoutPosition(Ref(s));
       // Writes the same dot as SpoutPosition through the caller's pointer, but answers 1 where
       // that operation answers 0.
       return 1;
     }},
    {operation_AboutToHide.Value(), AttributeWindowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AboutToHide(Ref(s));
       return 0;
     }},
    {operation_SetUpPanel.Value(), AttributeWindowCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeWindow_SetUpPanel(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {operation_AcceptField.Value(), AttributeWindowCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeWindow_AcceptField(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Confirm.Value(), AttributeWindowCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeWindow_Confirm(Ref(s));
       return 0;
     }},
    {operation_ToggleAttributeList.Value(), AttributeWindowCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeWindow_ToggleAttributeList(Ref(s));
       return 0;
     }},
    {operation_StepList.Value(), AttributeWindowCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeWindow_StepList(Ref(s)).Value(); }},
    {operation_SetStepList.Value(), AttributeWindowCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeWindow_SetStepList(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_RedrawObject.Value(), AttributeWindowCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeWindow_RedrawObject(Ref(s)).Value(); }},
    {operation_SetRedrawObject.Value(), AttributeWindowCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeWindow_SetRedrawObject(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SpoutPosition.Value(), AttributeWindowCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = AttributeWindow_SpoutPosition(Ref(s));
       return 0;
     }},
    {operation_SetSpoutPosition.Value(), AttributeWindowCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeWindow_SetSpoutPosition(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_TypeKeys.Value(), AttributeWindowCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The keys arrive as a pointer with a count; the answer tells the caller whether they were
       // used.
       return TypeKeys(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]));
     }},
    {operation_Target.Value(), AttributeWindowCode(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeWindow_Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), AttributeWindowCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeWindow_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_EachStepInPanel.Value(), AttributeWindowCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The function and its parameters travel as plain words and are cast back here, so the
       // function passed must have the AttributeStepFunction signature.
       return AttributeWindow_EachStepInPanel(Ref(s), reinterpret_cast<AttributeStepFunction>(a.words[0]),
                                              P<void>(a.words[1]), (a.words[2] & 0xFF) != 0,
                                              (a.words[3] & 0xFF) != 0);
     }},
    {operation_EachEditControlInPanel.Value(), AttributeWindowCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AttributeWindow_EachEditControlInPanel(Ref(s), reinterpret_cast<AttributeControlFunction>(a.words[0]),
                                                     P<void>(a.words[1]));
     }},
    {operation_FindNextSubviewAcceptingTyping.Value(), AttributeWindowCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindNextSubviewAcceptingTyping(Ref(s), Ref(a.words[0])).Value();
     }},
    {operation_DeactivatingField.Value(), AttributeWindowCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // When a field stops being edited, its text is stored at once if its step asks for that;
       // other rows wait until the panel is accepted.
       const RAMReference window = Ref(s), field = Ref(a.words[0]);
       const uint32_t row = RowOfField(window, field);
       if (row != 0 && AttributeStep_Flag(StepAt(window, AttributeWindow_CurrentPanel(window), row),
                                          f::kAcceptImmediately))
         AttributeWindow_AcceptField(window, field);
       return 0;
     }},
    {operation_IndexedLabelButtonAction.Value(), AttributeWindowCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IndexedLabelButtonAction(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_AboutToShow.Value(), AttributeWindowCode(24),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AboutToShow(Ref(s));
       return 0;
     }},
};

// These are registered as routines but stay out of kMethods, which is built from kOperations
// alone. Their code words go on from 25, after the last operation.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_UpdateAttributeText.Value(), AttributeWindowCode(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeWindow_UpdateAttributeText(Ref(s));
       return 0;
     }},
    {intrinsic_FindNextPanel.Value(), AttributeWindowCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AttributeWindow_FindNextPanel(Ref(s), W(a.words[0]), (a.words[1] & 0xFF) != 0) ? 1 : 0;
     }},
    {intrinsic_AcceptAttributeData.Value(), AttributeWindowCode(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AttributeWindow_AcceptAttributeData(Ref(s), (a.words[0] & 0xFF) != 0) ? 1 : 0;
     }},
    {intrinsic_SetupFieldFlags.Value(), AttributeWindowCode(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Here the receiver is the text field, not the window, and the step is the argument.
       AttributeWindow_SetupFieldFlags(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Covers the operations and then the intrinsics, 0 to 28. The numbers must match those in the two
// tables above.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"AttributeWindow_Stabilize", AttributeWindowCode(0)},
    {"AttributeWindow_Notice", AttributeWindowCode(1)},
    {"AttributeWindow_GoToNext", AttributeWindowCode(2)},
    {"AttributeWindow_GoToPrevious", AttributeWindowCode(3)},
    {"AttributeWindow_BalloonDot", AttributeWindowCode(4)},
    {"AttributeWindow_AboutToHide", AttributeWindowCode(5)},
    {"AttributeWindow_SetUpPanel", AttributeWindowCode(6)},
    {"AttributeWindow_AcceptField", AttributeWindowCode(7)},
    {"AttributeWindow_Confirm", AttributeWindowCode(8)},
    {"AttributeWindow_ToggleAttributeList", AttributeWindowCode(9)},
    {"AttributeWindow_StepList", AttributeWindowCode(10)},
    {"AttributeWindow_SetStepList", AttributeWindowCode(11)},
    {"AttributeWindow_RedrawObject", AttributeWindowCode(12)},
    {"AttributeWindow_SetRedrawObject", AttributeWindowCode(13)},
    {"AttributeWindow_SpoutPosition", AttributeWindowCode(14)},
    {"AttributeWindow_SetSpoutPosition", AttributeWindowCode(15)},
    {"AttributeWindow_TypeKeys", AttributeWindowCode(16)},
    {"AttributeWindow_Target", AttributeWindowCode(17)},
    {"AttributeWindow_SetTarget", AttributeWindowCode(18)},
    {"AttributeWindow_EachStepInPanel", AttributeWindowCode(19)},
    {"AttributeWindow_EachEditControlInPanel", AttributeWindowCode(20)},
    {"AttributeWindow_FindNextSubviewAcceptingTyping", AttributeWindowCode(21)},
    {"AttributeWindow_DeactivatingField", AttributeWindowCode(22)},
    {"AttributeWindow_IndexedLabelButtonAction", AttributeWindowCode(23)},
    {"AttributeWindow_AboutToShow", AttributeWindowCode(24)},
    {"AttributeWindow_UpdateAttributeText", AttributeWindowCode(25)},
    {"AttributeWindow_FindNextPanel", AttributeWindowCode(26)},
    {"AttributeWindow_AcceptAttributeData", AttributeWindowCode(27)},
    {"AttributeWindow_SetupFieldFlags", AttributeWindowCode(28)},
};

const ImageIndexical kIndexicals[] = {
    {"iNewEntryText", &iNewEntryText},
};

}  // namespace

std::span<const SystemMethod> AttributeWindowOperations() { return kMethods; }

// Both tables have to be registered, since the name table refers to the code words of operations
// and intrinsics alike.
void EnterAttributeWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
