/*
 * Shows a list of rules on screen, and lets the user switch, open, edit, reorder, copy and delete
 * them. Showing the view gathers the full list into iCurrentRules and keeps a filtered copy as the
 * view's own list; hiding it writes the full list back to the scene and hands it back to the view.
 * A non-zero select index means one rule is being edited: iCurrentRule then holds a working copy,
 * which Confirm copies into the listed rule and leaving edit mode destroys. Presses turn a rule
 * into a coupon that is dragged or thrown in the trash. The tables at the end bind these functions
 * to operation numbers, routine codes and names.
 */
#include "ViewSystem/RuleEditing/RuleView.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/RuleEditing/RuleEditingAsking.h"
#include "ViewSystem/RuleEditing/RuleEditingCodeWords.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/Window.h"

// BuiltInHeader.h takes the name of the generated header from this macro, so each define has to
// stand directly before its own include.
#define TAVEL_GENERATED_HEADER "RuleView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RuleView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The hand-written class number must agree with the generated one, since the field checks use the
// first and the offsets come from the second.
static_assert(kRuleViewClass == RuleView_);

// The full, unfiltered list while a rule view is shown. RuleView_AboutToShow sets it and
// RuleView_AboutToHide makes it nil, so code that runs outside that span must expect nil.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentRules;
// The view on show, set and cleared at the same two moments as iCurrentRules.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentRuleView;
// The prototype that NewRuleCoupon copies; while it is nil no coupon can be made.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleCoupon;

using namespace rule_editing_asking;

namespace {

// End of the fields this class adds. HasFields tests against it before a field is touched, so the
// accessors below read nil or 0 and ignore writes when the test fails.
constexpr uint32_t kFieldsEnd = _RuleView_fixedOffset_ + _RuleView_leafSize_;
// The three flags lead their byte from its most significant bit.
constexpr uint32_t kFlagsOffset = TAVEL_FIELD_BYTE(_RuleView_staticRuleList_fixedOffset_);
// A flag's number is its bit from the top of the byte, as the header has it.
static_assert(TAVEL_FIELD_BIT(_RuleView_staticRuleList_fixedOffset_) == uint32_t(RuleViewFlag::kStaticRuleList) &&
              TAVEL_FIELD_BIT(_RuleView_saveMode_fixedOffset_) == uint32_t(RuleViewFlag::kSaveMode) &&
              TAVEL_FIELD_BYTE(_RuleView_rulesOffBottom_fixedOffset_) == kFlagsOffset &&
              TAVEL_FIELD_BIT(_RuleView_rulesOffBottom_fixedOffset_) == uint32_t(RuleViewFlag::kRulesOffBottom));
// The height of the view's top that a changed rule redraws.
constexpr int32_t kDirtyRuleHeight = 24576;
// A page of rules.
constexpr int32_t kPageRules = 2;
// Left of this a tap switches the rule, right of it opens it.
constexpr int32_t kCheckColumnWidth = 16384;
// How far below the view's top a deleted rule's coupon starts.
constexpr int32_t kThrownCouponDrop = 8192;
// The local action type whose setting the check box shows inverted.
constexpr uint32_t kInvertedSettingAction = 13;

bool HasFields(RAMReference self) { return HasFieldsOf(self, kRuleViewClass, kFieldsEnd); }
// Runs the operation as the classes above RuleView define it, for methods that extend inherited
// behaviour or fall back on it.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kRuleViewClass, self, operation, arguments);
}
RAMReference Field(RAMReference self, uint32_t offset) {
  return HasFields(self) ? ReadReferenceField(self, offset) : nilObject;
}
uint32_t Word(RAMReference self, uint32_t offset) { return HasFields(self) ? ReadWordField(self, offset) : 0; }
void SetWord(RAMReference self, uint32_t offset, uint32_t value) {
  if (HasFields(self)) WriteWordField(self, offset, value);
}

void DirtyContent(RAMReference self) { Send(self, operation_DirtyContent); }

// The indexicals' targets, whether the globals hold the image's indexicals
// or (in a world without the image) the targets themselves.
RAMReference Value(RAMReference indexical) { return AnnouncementIndexicalValue(indexical); }
void SetValue(RAMReference& indexical, RAMReference value) { SetAnnouncementIndexical(indexical, value); }

// A rule list of the view's that does not own its rules.
RAMReference NewRuleList(RAMReference near) {
  const RAMReference list = Object_NewNear(kObjectListClass, near, 0);
  // The same rules also sit in the scene's, the system's and the trigger's lists, so a list made
  // here must not count them as its own.
  if (Exists(list)) Send(list, operation_SetOwnsElements, Arguments(0u));
  return list;
}

// Gets rid of the list but keeps its rules. Ownership is switched off again before Clear because
// the view's list need not come from NewRuleList: operation_SetList stores whatever it is given.
void ClearAndDestroy(RAMReference list) {
  if (!Exists(list)) return;
  Send(list, operation_SetOwnsElements, Arguments(0u));
  Send(list, operation_Clear);
  Object_Destroy(list);
}

// Sends SetEnabled just when the rule answers that it is enabled, so a rule already off gets no
// needless call.
void Disable(RAMReference rule) {
  if (Answers(rule, operation_Enabled)) Send(rule, operation_SetEnabled, Arguments(0u));
}

void LeaveEditMode(RAMReference self) { RuleView_SetEditMode(self, false); }

// The page of the touch's start, and its option keys.
Dot StartPoint(RAMReference touch) { return DotOf(touch, operation_StartPoint); }

// The rule's template's controls, nil when it cannot be edited.
RAMReference ControlList(RAMReference rule) {
  // Both the rule and its template are checked before their fields are read; a failure at either
  // step gives nil, which RuleView_Tap takes to mean that the rule can be switched but not opened.
  if (!HasFieldsOf(rule, kRuleClass, _Rule_fixedOffset_ + _Rule_leafSize_)) return nilObject;
  const RAMReference t = ReadReferenceField(rule, _Rule_ruleTemplate_fixedOffset_);
  if (!HasFieldsOf(t, kRuleTemplateClass, _RuleTemplate_fixedOffset_ + _RuleTemplate_leafSize_)) return nilObject;
  return ReadReferenceField(t, _RuleTemplate_controlList_fixedOffset_);
}

// Takes the rule out of the view's lists, its trigger's and the scene's.
void RemoveRule(RAMReference self, RAMReference rule, bool fromScene) {
  // A rule may be missing from some of these lists, and some lists may be nil, so each is searched
  // before the removal. With fromScene false the scene's entry is left alone; for a list that is
  // not static, RuleView_AboutToHide later rewrites that entry from the full list, which no longer
  // holds the rule.
  for (RAMReference list : {RuleView_RuleList(self), Value(iCurrentRules), Ask(rule, operation_RuleTrigger),
                            fromScene ? SceneRulesEntry(iCurrentScene, self, false) : nilObject})
    if (Exists(list) && Send(list, operation_Search, Arguments(rule.Value())) != 0)
      Send(list, operation_Remove, Arguments(rule.Value()));
}

// A rule coupon near the view holding the rule, sized and on the screen
// with its origin at the dot.
RAMReference NewRuleCoupon(RAMReference self, RAMReference rule, const Dot& at) {
  if (!Exists(iRuleCoupon)) return nilObject;
  const RAMReference coupon = Object_CopyNear(iRuleCoupon, self);
  if (!Exists(coupon)) return nilObject;
  // The rule goes in before AdjustSize, so that the coupon is sized with its content in place.
  WriteReferenceField(coupon, _Coupon_couponObject_fixedOffset_, rule);
  Send(coupon, operation_AdjustSize);
  if (Exists(iScreen)) Viewable_SwitchContainer(coupon, iScreen);
  Send(coupon, operation_SetOrigin, Arguments(HostWord(&at)));
  return coupon;
}

}  // namespace

// Positions count from 1 and Search answers 0 for a rule it does not find. With a nil "after" the
// rule goes to the front; found at 3, it goes in at 4; not found, it goes to the end. A nil list
// or rule changes nothing, so callers can pass a list that may not exist.
void InsertRuleAfter(RAMReference list, RAMReference rule, RAMReference after) {
  if (!Exists(list) || !Exists(rule)) return;
  if (!Exists(after)) {
    Send(list, operation_AddAt, Arguments(1u, rule.Value()));
    return;
  }
  const uint32_t at = Send(list, operation_Search, Arguments(after.Value()));
  if (at != 0)
    Send(list, operation_AddAt, Arguments(at + 1, rule.Value()));
  else
    Send(list, operation_AddLast, Arguments(rule.Value()));
}

// Flag numbers count from the top of the byte and the bit access from the bottom, hence 7 minus
// the number: flag 0 is bit 7, flag 2 is bit 5.
bool RuleView_Flag(RAMReference self, RuleViewFlag flag) {
  return HasFields(self) && ReadBitField(self, kFlagsOffset, 7 - uint32_t(flag)) != 0;
}

void RuleView_SetFlag(RAMReference self, RuleViewFlag flag, bool on) {
  if (HasFields(self)) WriteBitField(self, kFlagsOffset, 7 - uint32_t(flag), on ? 1 : 0);
}

RAMReference RuleView_RuleList(RAMReference self) { return Field(self, _RuleView_ruleList_fixedOffset_); }
void RuleView_SetRuleList(RAMReference self, RAMReference list) {
  if (HasFields(self)) WriteReferenceField(self, _RuleView_ruleList_fixedOffset_, list);
}
uint32_t RuleView_ScrollIndex(RAMReference self) { return Word(self, _RuleView_scrollIndex_fixedOffset_); }
uint32_t RuleView_SelectIndex(RAMReference self) { return Word(self, _RuleView_selectIndex_fixedOffset_); }
void RuleView_SetSelectIndex(RAMReference self, uint32_t index) { SetWord(self, _RuleView_selectIndex_fixedOffset_, index); }

// Combines the two arrow bits. While a rule is being edited neither arrow shows, whatever the
// scroll position.
uint32_t RuleView_ArrowState(RAMReference self) {
  if (RuleView_SelectIndex(self) != 0) return 0;
  uint32_t state = 0;
  if (RuleView_ScrollIndex(self) > 0) state |= kRulesAboveArrow;
  if (RuleView_Flag(self, RuleViewFlag::kRulesOffBottom)) state |= kRulesBelowArrow;
  return state;
}

// Moves the scroll index by delta and holds it between 0 and count - 1, so at least the last rule
// stays in view. With 5 rules, 3 + 2 stops at 4, and 1 - 2 stops at 0. The sums are signed 64-bit
// so that going below 0 cannot wrap around.
void RuleView_PageUpOrDown(RAMReference self, int32_t delta) {
  const int64_t count = ListCount(RuleView_RuleList(self));
  const int64_t old = RuleView_ScrollIndex(self);
  // An empty list has no last rule to stop at: the index stays 0.
  const int64_t now = std::max<int64_t>(0, std::min<int64_t>(old + delta, count - 1));
  // At either end nothing moves, so nothing is redrawn.
  if (now == old) return;
  SetWord(self, _RuleView_scrollIndex_fixedOffset_, uint32_t(now));
  DirtyContent(self);
}

// The scroll index counts the rules skipped above the view, so count - 1 leaves the last rule at
// the top. Unlike paging, this redraws even when the index was already there.
void RuleView_ScrollToBottom(RAMReference self) {
  const RAMReference list = RuleView_RuleList(self);
  if (!Exists(list)) return;
  const uint32_t count = ListCount(list);
  SetWord(self, _RuleView_scrollIndex_fixedOffset_, count == 0 ? 0 : count - 1);
  DirtyContent(self);
}

// Builds a new list of the rules whose condition passes, in the order of the full list, and makes
// it the view's list. The list it replaces is not destroyed: that is up to the caller, which may
// still need it, as RuleView_AboutToShow does for the full list.
void RuleView_FilterConditionalRules(RAMReference self, RAMReference all) {
  const RAMReference shown = NewRuleList(self);
  // The view has no list while the loop runs, so code called from it cannot reach a half-built one
  // through the view.
  RuleView_SetRuleList(self, nilObject);
  const uint32_t n = ListCount(all);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference rule = ListAt(all, i);
    if (!Exists(rule)) continue;
    // A rule whose condition fails is switched off as well as hidden, so it does not stay enabled
    // where the user cannot see it.
    if (!Answers(rule, operation_ConditionPasses)) {
      Disable(rule);
      continue;
    }
    Send(shown, operation_AddLast, Arguments(rule.Value()));
    const uint32_t flags = RuleFlags(rule);
    if (flags & kRuleActionOnConditionListFlag) {
      const RAMReference action = Ask(rule, operation_RuleAction);
      const RAMReference o = Ask(action, operation_ActionObject);
      const RAMReference choices = Ask(Ask(rule, operation_Condition), operation_Target);
      // Such a rule must act on one of its condition's choices. When its object is nil or no
      // longer among them, the first choice takes its place and the rule is switched off, so that
      // it does not act on something the user did not pick.
      if (!Exists(o) || Send(choices, operation_FindSameChoice, Arguments(o.Value())) == 0) {
        const RAMReference was = Value(iCurrentRule);
        // The rule stands in as the current rule while its action object is set. The previous
        // value is put back afterwards, because it may be the working copy of an edit in progress.
        SetValue(iCurrentRule, rule);
        Send(action, operation_SetActionObject, Arguments(Send(choices, operation_First)));
        SetValue(iCurrentRule, was);
        Disable(rule);
      }
    }
    // Comes after the action object may have changed, so the text is rebuilt from the new choice.
    // Rules flagged as static text keep theirs.
    if ((flags & kRuleStaticTextFlag) == 0) Send(rule, operation_UpdateText);
  }
  RuleView_SetRuleList(self, shown);
}

// Filters again from the full list when conditions may have changed. While the view is shown its
// own list is the filtered copy, so destroying the old one leaves iCurrentRules whole. The old
// list goes only after its replacement is in place.
void RuleView_UpdateConditionalRules(RAMReference self) {
  const RAMReference old = RuleView_RuleList(self);
  if (!Exists(old)) return;
  RuleView_FilterConditionalRules(self, Value(iCurrentRules));
  ClearAndDestroy(old);
  Send(self, operation_DirtyRule);
}

// Brings a rule's check box in line with the setting it controls, by reading the attribute from
// the action's object. Rules without the attribute flag, or whose action is not a local one, are
// left as they are.
void RuleView_UpdateEnabled(RAMReference rule) {
  if (!Exists(rule) || (RuleFlags(rule) & kRuleHasAttributeFlag) == 0) return;
  const RAMReference action = Ask(rule, operation_RuleAction);
  if (!HasFieldsOf(action, kLocalRuleActionClass, _LocalRuleAction_fixedOffset_ + _LocalRuleAction_leafSize_)) return;
  const RAMReference object = ReadReferenceField(action, _LocalRuleAction_actionObject_fixedOffset_);
  const uint32_t setter = ReadWordField(action, _LocalRuleAction_operationToExecute_fixedOffset_);
  if (!Exists(object) || setter == 0) return;
  // The getter is taken to be numbered just before its setter, so a setter numbered 41 is read
  // through 40. A setter of 0 was turned away above, which keeps the subtraction from wrapping.
  bool value = Object_BooleanAttribute(object, setter - 1) != 0;
  if (ReadWordField(action, _LocalRuleAction_actionType_fixedOffset_) == kInvertedSettingAction) value = !value;
  if (Answers(rule, operation_Enabled) != value) Send(rule, operation_SetEnabled, Arguments(value ? 1u : 0u));
}

// Finds the rule at a height, or 0 when the point lies above the content or below the last rule.
// Entry i + 1 of the positions is where rule i ends, measured from the content's top. With
// positions 0, 100, 250 and no scrolling, a point 120 down is not below 100 but is below 250, so
// it gives rule 2. The search starts at the first rule not scrolled away.
uint32_t RuleView_PositionToIndex(RAMReference self, int32_t v) {
  const int32_t d = v - ContentBoxOf(self).top;
  const RAMReference positions = Field(self, _RuleView_vertPosList_fixedOffset_);
  const uint32_t n = ListCount(positions);
  if (d < 0 || n == 0) return 0;
  for (uint32_t i = RuleView_ScrollIndex(self) + 1; i + 1 <= n; ++i)
    if (d < int32_t(Send(positions, operation_IntegerAt, Arguments(i + 1)))) return i;
  return 0;
}

RAMReference RuleView_DotToStatement(RAMReference self, const Dot& dot) {
  return ListAt(RuleView_RuleList(self), RuleView_PositionToIndex(self, dot.v));
}

// The inherited answer comes first and only its low byte counts. Beyond that, a text style coupon
// is taken for kind 1, the same number under which operation_TextStyle gives the rule style, and a
// rule coupon when it has no owner scene or belongs to the current one.
bool RuleView_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t kind) {
  if (Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(kind))) & 0xFF) return true;
  if (Is(coupon, kTextStyleCouponClass)) return kind == 1;
  if (!Is(coupon, kRuleCouponClass)) return false;
  const RAMReference owner = Ask(coupon, operation_OwnerScene);
  return !Exists(owner) || Same(owner, iCurrentScene);
}

// Writes the working copy's data into the edited rule or, in save mode, into a new rule placed
// right after it. It does not leave edit mode: the select index and the working copy stay until
// RuleView_SetEditMode is called with false.
void RuleView_Confirm(RAMReference self) {
  const uint32_t index = RuleView_SelectIndex(self);
  if (index == 0) return;
  const RAMReference list = RuleView_RuleList(self);
  RAMReference rule = ListAt(list, index);
  if (!Exists(rule)) return;
  const RAMReference typing(uint32_t(IntrinsicIfEntered(intrinsic_CurrentTypingTarget)));
  // Typing is ended if its target sits in this view, before the working copy is read below.
  if (Exists(typing) && Same(Ask(typing, operation_Superview), self))
    Intrinsic(intrinsic_SetCurrentTypingTarget, 0);
  const bool save = RuleView_Flag(self, RuleViewFlag::kSaveMode);
  if (save) {
    const RAMReference orig = rule;
    rule = Object_CopyNear(orig, orig);
    if (!Exists(rule)) return;
    // The new rule has to enter each list that holds the original, or the view, the full list and
    // the trigger would disagree. The scene's entry is added only when the list is not static.
    InsertRuleAfter(list, rule, orig);
    InsertRuleAfter(Value(iCurrentRules), rule, orig);
    InsertRuleAfter(Ask(rule, operation_RuleTrigger), rule, orig);
    if (!RuleView_Flag(self, RuleViewFlag::kStaticRuleList)) {
      const RAMReference entry = SceneRulesEntry(iCurrentScene, self, true);
      InsertRuleAfter(entry, rule, orig);
    }
  }
  const RAMReference working = Value(iCurrentRule);
  if (Exists(working)) Send(rule, operation_CopyData, Arguments(working.Value()));
  // These follow CopyData so that, whatever the working copy brought along, the rule ends up
  // enabled and a newly saved one can be deleted.
  Send(rule, operation_SetEnabled, Arguments(1u));
  if (save) SetRuleFlags(rule, RuleFlags(rule) | kRuleCanDeleteFlag);
  if (RuleFlags(rule) & kRulePerformWhenChangedFlag)
    Send(Ask(rule, operation_RuleAction), operation_PerformRule, Arguments(0u, rule.Value()));
}

void RuleView_AboutToShow(RAMReference self) {
  SetValue(iCurrentRuleView, self);
  SetWord(self, _RuleView_scrollIndex_fixedOffset_, 0);
  // Must run before the lists change, because leaving edit mode looks up the edited rule by its
  // index in the current list.
  LeaveEditMode(self);
  RAMReference full = RuleView_RuleList(self);
  if (!RuleView_Flag(self, RuleViewFlag::kStaticRuleList)) {
    if (!Exists(full)) {
      full = NewRuleList(self);
      RuleView_SetRuleList(self, full);
    }
    // The list is emptied and refilled at each showing, with the scene's own rules first and the
    // system's after them. A static list skips this and is shown as it was given.
    Send(full, operation_Clear);
    const RAMReference entry = SceneRulesEntry(iCurrentScene, self, false);
    if (Exists(entry)) Send(full, operation_AppendList, Arguments(entry.Value()));
    if (Exists(iSystemRules)) Send(full, operation_AppendList, Arguments(iSystemRules.Value()));
  }
  SetValue(iCurrentRules, full);
  // From here on the view's list is the filtered one, and the full list is reached through
  // iCurrentRules.
  RuleView_FilterConditionalRules(self, full);
  Inherited(self, operation_AboutToShow);
}

// Opens or closes the editing of one rule. Turning it on keeps a select index that is already set
// and otherwise takes rule 1; turning it off when nothing is selected does nothing, so callers can
// do so freely.
void RuleView_SetEditMode(RAMReference self, bool on) {
  const uint32_t old = RuleView_SelectIndex(self);
  if (!on && old == 0) return;
  const uint32_t index = on ? (old != 0 ? old : 1) : 0;
  SetWord(self, _RuleView_selectIndex_fixedOffset_, index);
  const RAMReference window = Ask(self, operation_EnclosingWindow);
  const RAMReference buttons = Field(self, _RuleView_buttonList_fixedOffset_);
  {
    // Many views are moved, shown and unlinked here. Redraw requests are held back for the whole
    // block, and one DirtyContent after it covers them.
    DirtyingSuspended quiet;
    if (!on) {
      const RAMReference rule = ListAt(RuleView_RuleList(self), old);
      const RAMReference controls = ControlList(Value(iCurrentRule));
      for (uint32_t i = 1; i <= ListCount(controls); ++i) {
        const RAMReference control = ListAt(controls, i);
        // The controls are reached through the working copy, so they leave the view before that
        // copy is destroyed. A control that sits in another container is not touched.
        if (Exists(control) && Same(Viewable_Superview(control), self)) Send(control, operation_Unlink);
      }
      if (Exists(rule)) Send(rule, operation_UpdateText);
      const RAMReference copy = Value(iCurrentRule);
      // The global is cleared before the copy is destroyed, so nothing called on the way finds a
      // dying rule in it.
      SetValue(iCurrentRule, nilObject);
      if (Exists(copy)) Object_Destroy(copy);
      if (Is(window, kWindowClass)) {
        Window_SetFlag(window, WindowFlag::kCanCoexist, false);
        Send(window, operation_SetHasCloseBox, Arguments(1u));
      }
    } else {
      if (Is(window, kWindowClass)) {
        // While a rule is open the window may coexist with others and has no close box; leaving
        // edit mode reverses both.
        Window_SetFlag(window, WindowFlag::kCanCoexist, true);
        Send(window, operation_SetHasCloseBox, Arguments(0u));
      }
      const RAMReference rule = ListAt(RuleView_RuleList(self), index);
      // The user edits this copy and not the listed rule, which is why leaving without Confirm
      // drops the changes.
      const RAMReference copy = Exists(rule) ? Object_CopyNear(rule, RuleView_RuleList(self)) : nilObject;
      SetValue(iCurrentRule, copy);
      // The description's parts as controls, one column each across the view.
      const RAMReference controls = ControlList(copy);
      const uint32_t n = ListCount(controls);
      if (n > 0) {
        const Box c = ContentBoxOf(self);
        // Each control is centred in its column. For a content 300 wide from 0 and 3 controls, a
        // column is 100 and the centres fall at 50, 150 and 250. The test for n above keeps the
        // division from meeting zero.
        const int32_t column = (c.right - c.left) / int32_t(n);
        int32_t h = c.left + column / 2;
        for (uint32_t i = 1; i <= n; ++i) {
          const RAMReference control = ListAt(controls, i);
          if (!Exists(control)) continue;
          Viewable_SwitchContainer(control, self);
          const Dot at{h, (c.top + c.bottom) / 2};
          Send(control, operation_SetOrigin, Arguments(HostWord(&at)));
          h += column;
        }
      }
    }
    for (uint32_t i = 1; i <= ListCount(buttons); ++i) {
      const RAMReference button = Object_DirectID(ListAt(buttons, i));
      if (!Exists(button)) continue;
      if (!on) {
        Send(button, operation_SetVisible, Arguments(0u));
        Send(button, operation_Unlink);
        continue;
      }
      const RAMReference copy = Value(iCurrentRule);
      bool shown = true;
      // The buttons are known by their place in the list: the third shows only if the rule can be
      // deleted, the fourth only if it can be copied. Reordering the list would break this.
      if (i == 3) shown = Answers(copy, operation_CanDeleteDeep);
      if (i == 4) shown = Answers(copy, operation_CanCopy);
      Viewable_SwitchContainer(button, self);
      Send(button, operation_SetVisible, Arguments(shown ? 1u : 0u));
    }
  }
  DirtyContent(self);
  IntrinsicIfEntered(intrinsic_PermitIdle);
}

// Outside edit mode, a tap in the check column switches the rule, and a tap further right opens it
// for editing. A rule with no controls is switched wherever it is tapped.
void RuleView_Tap(RAMReference self, RAMReference touch) {
  if (RuleView_SelectIndex(self) != 0) return;
  const Dot pt = StartPoint(touch);
  const Box c = ContentBoxOf(self);
  const int32_t margin = int32_t(Word(self, _RuleView_rightMargin_fixedOffset_));
  // A tap in the right margin gets index 0, just like one below the last rule, and so finds no
  // rule. With the right edge at 300 and a margin of 20, a tap at 285 is ignored.
  const uint32_t index = pt.h < c.right - margin ? RuleView_PositionToIndex(self, pt.v) : 0;
  const RAMReference rule = ListAt(RuleView_RuleList(self), index);
  if (!Exists(rule)) {
    IntrinsicIfEntered(intrinsic_PermitIdle);
    return;
  }
  if (pt.h > c.left + kCheckColumnWidth && Exists(ControlList(rule))) {
    PlaySound(iTouchSound);
    // Set first because RuleView_SetEditMode keeps a non-zero index; without this it would open
    // rule 1.
    SetWord(self, _RuleView_selectIndex_fixedOffset_, index);
    RuleView_SetEditMode(self, true);
  } else {
    PlaySound(iSwitchSound);
    Send(rule, operation_SetEnabled, Arguments(Answers(rule, operation_Enabled) ? 0u : 1u));
    if (RuleFlags(rule) & kRuleActionOnTapFlag)
      Send(Ask(rule, operation_RuleAction), operation_PerformRule, Arguments(0u, rule.Value()));
  }
  DirtyContent(self);
  IntrinsicIfEntered(intrinsic_PermitIdle);
}

void RuleView_DeleteSelection(RAMReference self) {
  const uint32_t index = RuleView_SelectIndex(self);
  if (index == 0) return;
  // The rule is fetched before edit mode ends, since ending it resets the index to 0.
  const RAMReference rule = ListAt(RuleView_RuleList(self), index);
  RuleView_SetEditMode(self, false);
  if (!Exists(rule)) return;
  RemoveRule(self, rule, true);
  // Off screen there is nothing to animate, so the rule is destroyed at once. On screen it is put
  // in a coupon that hops to the trash.
  if (!Answers(self, operation_OnScreen)) {
    Object_Destroy(rule);
    return;
  }
  const Box c = ContentBoxOf(self);
  RAMReference coupon;
  {
    DirtyingSuspended quiet;
    coupon = NewRuleCoupon(self, rule, {(c.left + c.right) / 2, c.top + kThrownCouponDrop});
  }
  if (!Exists(coupon)) return;
  Send(coupon, operation_DirtyShow);
  Send(coupon, operation_HopToTrash);
}

// Turns the rule under the touch into a coupon and tracks its drag, giving back what the tracking
// answers. It gives nil when no rule is hit, and honks when the list has fewer than two rules or a
// required option key is not down.
RAMReference RuleView_DragRuleCoupon(RAMReference self, RAMReference touch, bool needsOptionKey, bool copy) {
  const Dot start = StartPoint(touch);
  RAMReference rule = RuleView_DotToStatement(self, start);
  if (!Exists(rule)) return nilObject;
  if (ListCount(RuleView_RuleList(self)) < 2 || (needsOptionKey && !Answers(touch, operation_LatestOptionKey))) {
    Honk();
    return nilObject;
  }
  if (copy) {
    PlaySound(iCopySound);
    rule = RAMReference(uint32_t(Intrinsic(intrinsic_CopyDeletableNear, rule.Value(), Arguments(self.Value()))));
  } else {
    PlaySound(iChangedContainer);
    // A move takes the rule out of the view's, the full and the trigger's lists at once, while a
    // copy leaves the original in all of them.
    RemoveRule(self, rule, false);
    DirtyContent(self);
  }
  RAMReference coupon;
  {
    DirtyingSuspended quiet;
    coupon = NewRuleCoupon(self, rule, start);
    if (!Exists(coupon)) return nilObject;
    // Kept inside the view.
    const Box within = ContentBoxOf(self), box = ContentBoxOf(coupon);
    Dot delta{0, 0};
    // The right edge is corrected first and the left edge last, so a coupon too wide for the view
    // lines up on the left. In a view from 0 to 100, a coupon from 60 to 130 moves by -30; one
    // from 0 to 130 gets -30, which would put its left edge at -30, and so ends at 0. The vertical
    // pair favours the top in the same way.
    if (box.right > within.right) delta.h = within.right - box.right;
    if (box.left + delta.h < within.left) delta.h = within.left - box.left;
    if (box.bottom > within.bottom) delta.v = within.bottom - box.bottom;
    if (box.top + delta.v < within.top) delta.v = within.top - box.top;
    Send(coupon, operation_MoveBy, Arguments(HostWord(&delta)));
  }
  // Shown only once it is in its final place, so it is not seen jumping into the view.
  Send(coupon, operation_DirtyShow);
  return Ask(coupon, operation_DragTrack, Arguments(touch.Value(), 0u, 0u));
}

// Undoes RuleView_AboutToShow: edit mode ends first, while the lists it needs still exist, then
// the scene's entry is brought up to date, the filtered list destroyed and the full list given
// back to the view. A static list is never written to the scene.
void RuleView_AboutToHide(RAMReference self) {
  LeaveEditMode(self);
  const RAMReference full = Value(iCurrentRules);
  const RAMReference shown = RuleView_RuleList(self);
  const RAMReference additions = Ask(iCurrentScene, operation_Rules);
  if (!RuleView_Flag(self, RuleViewFlag::kStaticRuleList) && Exists(additions) && Exists(full)) {
    // The scene keeps the user's order and edits, without the system's rules.
    const uint32_t n = ListCount(iSystemRules);
    for (uint32_t i = 1; i <= n; ++i) {
      const RAMReference r = ListAt(iSystemRules, i);
      if (Send(full, operation_Search, Arguments(r.Value())) != 0) Send(full, operation_Remove, Arguments(r.Value()));
    }
    const uint32_t which = RulesEntryNumber();
    const RAMReference entry = ListAt(additions, which);
    if (!Exists(entry)) {
      // A scene without an entry gets one only when there are rules to keep. It receives a list of
      // its own, because the full list stays with the view and is cleared at the next showing.
      if (ListCount(full) > 0) {
        const RAMReference kept = NewRuleList(iSystem);
        Send(kept, operation_AppendList, Arguments(full.Value()));
        Send(additions, operation_ReplaceAt, Arguments(which, kept.Value()));
      }
    } else {
      Send(entry, operation_Clear);
      Send(entry, operation_AppendList, Arguments(full.Value()));
    }
  }
  // The two can be the same list, for instance when no filtering took place, and the full one must
  // survive because the view gets it back below.
  if (!Same(shown, full)) ClearAndDestroy(shown);
  SetValue(iCurrentRules, nilObject);
  RuleView_SetRuleList(self, full);
  Inherited(self, operation_AboutToHide);
  SetValue(iCurrentRuleView, nilObject);
}

namespace {

using namespace graphics_routines;
using rule_editing_code_words::RuleViewCode;

ArgumentWord FlagOf(ArgumentWord s, RuleViewFlag flag) { return RuleView_Flag(Ref(s), flag) ? 1 : 0; }

// Each entry ties an operation to a routine code and the function that carries it out. The codes
// must match those in kRoutineNames, though the order of the entries need not.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MovePress.Value(), RuleViewCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference touch = Ref(a.words[0]);
       // A press that began with the option key down is left to the inherited behaviour; without
       // it, the rule under the touch is dragged.
       if (Answers(touch, operation_StartOptionKey)) return Inherited(Ref(s), operation_MovePress, Arguments(touch.Value()));
       RuleView_DragRuleCoupon(Ref(s), touch, false, false);
       return s;
     }},
    {operation_CopyPress.Value(), RuleViewCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference touch = Ref(a.words[0]);
       if (Answers(touch, operation_StartOptionKey)) return Inherited(Ref(s), operation_CopyPress, Arguments(touch.Value()));
       RuleView_DragRuleCoupon(Ref(s), touch, false, true);
       return 0;
     }},
    {operation_DeleteSelection.Value(), RuleViewCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_DeleteSelection(Ref(s));
       return 0;
     }},
    {operation_SetEditMode.Value(), RuleViewCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Truth values are taken from the low byte of the argument word, so higher bits have no
       // effect.
       RuleView_SetEditMode(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_Tap.Value(), RuleViewCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RuleView_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Press.Value(), RuleViewCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A plain press needs the option key to drag a rule, and does nothing while a rule is being
       // edited.
       if (RuleView_SelectIndex(Ref(s)) == 0) RuleView_DragRuleCoupon(Ref(s), Ref(a.words[0]), true, false);
       return s;
     }},
    {operation_ViewMode.Value(), RuleViewCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FlagOf(s, RuleViewFlag::kStaticRuleList); }},
    {operation_SetViewMode.Value(), RuleViewCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RuleView_SetFlag(Ref(s), RuleViewFlag::kStaticRuleList, (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_Mode.Value(), RuleViewCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FlagOf(s, RuleViewFlag::kSaveMode); }},
    {operation_SetMode.Value(), RuleViewCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RuleView_SetFlag(Ref(s), RuleViewFlag::kSaveMode, (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_List.Value(), RuleViewCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RuleView_RuleList(Ref(s)).Value(); }},
    {operation_SetList.Value(), RuleViewCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Edit mode ends while the old list is still in place, since the edited rule is found by
       // its index there. The old list is not destroyed here.
       LeaveEditMode(Ref(s));
       RuleView_SetRuleList(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_PageUp.Value(), RuleViewCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Page up raises the scroll index, moving towards the end of the list, and page down lowers
       // it.
       RuleView_PageUpOrDown(Ref(s), kPageRules);
       return 0;
     }},
    {operation_PageDown.Value(), RuleViewCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_PageUpOrDown(Ref(s), -kPageRules);
       return 0;
     }},
    {operation_ScrollToTop.Value(), RuleViewCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SetWord(Ref(s), _RuleView_scrollIndex_fixedOffset_, 0);
       DirtyContent(Ref(s));
       return 0;
     }},
    {operation_ScrollToBottom.Value(), RuleViewCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_ScrollToBottom(Ref(s));
       return 0;
     }},
    {operation_ArrowState.Value(), RuleViewCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RuleView_ArrowState(Ref(s)); }},
    {operation_AboutToHide.Value(), RuleViewCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_EditMode.Value(), RuleViewCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RuleView_SelectIndex(Ref(s)) != 0 ? 1 : 0; }},
    {operation_DirtyRule.Value(), RuleViewCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Box c = ContentBoxOf(Ref(s));
       // Redraws a strip at the top, cut off at the view's bottom: a content 100000 high gives
       // 24576, one 10000 high gives all 10000.
       c.bottom = std::min(c.bottom, c.top + kDirtyRuleHeight);
       Send(Ref(s), operation_DirtyBox, Arguments(HostWord(&c)));
       return 0;
     }},
    {operation_Confirm.Value(), RuleViewCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_Confirm(Ref(s));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), RuleViewCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return RuleView_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_AboutToShow.Value(), RuleViewCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_AboutToShow(Ref(s));
       return 0;
     }},
    {operation_TextStyle.Value(), RuleViewCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (int32_t(W(a.words[0])) == 1) return Field(Ref(s), _RuleView_ruleStyle_fixedOffset_).Value();
       return Inherited(Ref(s), operation_TextStyle, Arguments(W(a.words[0])));
     }},
    {operation_Draw.Value(), RuleViewCode(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleView_Draw(Ref(s));
       return 0;
     }},
};

// Kept apart from the operations because it is called as an intrinsic: its first word is the rule,
// not a view.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_UpdateEnabled.Value(), RuleViewCode(18),
     [](ArgumentWord first, A, uint32_t) -> ArgumentWord {
       RuleView_UpdateEnabled(Ref(first));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"RuleView_ViewMode", RuleViewCode(0)},       {"RuleView_SetViewMode", RuleViewCode(1)},
    {"RuleView_Mode", RuleViewCode(2)},           {"RuleView_SetMode", RuleViewCode(3)},
    {"RuleView_List", RuleViewCode(4)},           {"RuleView_SetList", RuleViewCode(5)},
    {"RuleView_PageUp", RuleViewCode(6)},         {"RuleView_PageDown", RuleViewCode(7)},
    {"RuleView_ScrollToTop", RuleViewCode(8)},    {"RuleView_ScrollToBottom", RuleViewCode(9)},
    {"RuleView_ArrowState", RuleViewCode(10)},    {"RuleView_AboutToHide", RuleViewCode(11)},
    {"RuleView_EditMode", RuleViewCode(12)},      {"RuleView_DirtyRule", RuleViewCode(13)},
    {"RuleView_Confirm", RuleViewCode(14)},       {"RuleView_CanAcceptCoupon", RuleViewCode(15)},
    {"RuleView_AboutToShow", RuleViewCode(16)},   {"RuleView_TextStyle", RuleViewCode(17)},
    {"RuleView_UpdateEnabled", RuleViewCode(18)},
    {"RuleView_MovePress", RuleViewCode(19)},     {"RuleView_CopyPress", RuleViewCode(20)},
    {"RuleView_DeleteSelection", RuleViewCode(21)}, {"RuleView_SetEditMode", RuleViewCode(22)},
    {"RuleView_Tap", RuleViewCode(23)},           {"RuleView_Press", RuleViewCode(24)},
    {"RuleView_Draw", RuleViewCode(25)},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

// The method table has static storage, so the span stays valid after the call.
std::span<const SystemMethod> RuleViewOperations() { return kMethods; }

namespace {
const ImageIndexical kIndexicals[] = {
    {"iCurrentRules", &iCurrentRules},
    {"iCurrentRuleView", &iCurrentRuleView},
    {"iRuleCoupon", &iRuleCoupon},
};
}  // namespace

// Makes the globals, both routine tables and the routine names known to the framework. An
// operation added above needs its code in the names table too, or it is registered without a name.
void EnterRuleViewRoutines() {
  RegisterImageIndexicals(kIndexicals);
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
