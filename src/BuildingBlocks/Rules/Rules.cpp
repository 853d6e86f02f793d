/*
 * Runs rules when their trigger is posted, and makes the sentences that describe them. A posted
 * trigger walks its list of rules; an enabled rule asks its qualifier and, if that agrees, has its
 * action performed, with the trigger data handed along the way. Changing a local action or
 * qualifier through its setters makes the sentence of the rule in iCurrentRule again, by way of
 * its template's text mapping. The tables in the second half give the routines consecutive code
 * words, from which both the classes' method lists and the registration are built, so the two must
 * use the same bases.
 */
#include "BuildingBlocks/Rules/Rules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>

#include "BuildingBlocks/Rules/ScheduledRule.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"  // kDestroyIntrinsic
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Utilities/Geometry.h"
#include "Underpinnings/Packages/CanInstallSelf.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemRules;
// The sound already played for the present trigger, nil while none was: PlayOnce sets it and
// Trigger_PostTrigger clears it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTriggeredSound;
// This is the guard of FileOnce: once it is set, no other rule files until Trigger_PostTrigger
// clears it. iFiledCard goes with it but is not tested, since it may be nil after a copy that
// failed.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledIntoContainer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentRule;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleTextMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleTimeIntervals;
// One name a line, counted from 1; an action's value data picks the line.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTimeRangeNames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleFolderText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGroupPrefixText;

namespace {

// Byte offsets, counted from 0 anew for the rule, the action and the qualifier: kFlagsOffset,
// kActionTypeOffset and kQualifierTypeOffset are all 0 but belong to different objects. The
// asserts below stop the build when a class definition moves one of these fields.
constexpr uint32_t kFlagsOffset = 0;
constexpr uint32_t kRuleTriggerOffset = 8;
constexpr uint32_t kRuleActionOffset = 16;
constexpr uint32_t kRuleQualifierOffset = 20;
constexpr uint32_t kTextMapMaskOffset = 32;
constexpr uint32_t kActionTypeOffset = 0;
constexpr uint32_t kActionObjectOffset = 4;
constexpr uint32_t kOperationToExecuteOffset = 8;
constexpr uint32_t kValueDataOffset = 12;
constexpr uint32_t kOwnsActionObjectOffset = 16;
constexpr uint32_t kQualifierTypeOffset = 0;
constexpr uint32_t kQualifierObjectOffset = 4;
constexpr uint32_t kQualifierDataOffset = 12;
// The offsets the class definitions lay the fields out at.
static_assert(_Rule_flags_fixedOffset_ == kFlagsOffset);
static_assert(_Rule_ruleTrigger_fixedOffset_ == kRuleTriggerOffset);
static_assert(_Rule_ruleAction_fixedOffset_ == kRuleActionOffset);
static_assert(_Rule_ruleQualifier_fixedOffset_ == kRuleQualifierOffset);
// The sizes are kept in 32-bit words, hence the 4 against the definitions' bytes.
static_assert(_Rule_fixedOffset_ + _Rule_leafSize_ == 4 * kRuleFixedWords);
static_assert(_RuleTemplate_textMapMask_fixedOffset_ == kTextMapMaskOffset);
static_assert(_RuleTemplate_fixedOffset_ + _RuleTemplate_leafSize_ == 4 * kRuleTemplateFixedWords);
static_assert(_ConditionalRule_fixedOffset_ + _ConditionalRule_leafSize_ == 4 * kConditionalRuleFixedWords);
static_assert(_LocalRuleAction_actionType_fixedOffset_ == kActionTypeOffset);
static_assert(_LocalRuleAction_actionObject_fixedOffset_ == kActionObjectOffset);
static_assert(_LocalRuleAction_operationToExecute_fixedOffset_ == kOperationToExecuteOffset);
static_assert(_LocalRuleAction_valueData_fixedOffset_ == kValueDataOffset);
static_assert(_LocalRuleAction_ownsActionObject_fixedOffset_ == kOwnsActionObjectOffset);
static_assert(_LocalRuleAction_fixedOffset_ + _LocalRuleAction_leafSize_ == 4 * kLocalRuleActionFixedWords);
static_assert(_LocalRuleQualifier_qualifierType_fixedOffset_ == kQualifierTypeOffset);
static_assert(_LocalRuleQualifier_qualifierObject_fixedOffset_ == kQualifierObjectOffset);
static_assert(_LocalRuleQualifier_qualifierData_fixedOffset_ == kQualifierDataOffset);
static_assert(_LocalRuleQualifier_fixedOffset_ + _LocalRuleQualifier_leafSize_ == 4 * kLocalRuleQualifierFixedWords);

constexpr uint32_t kEnabledFlag = 1;

uint32_t Send(RAMReference receiver, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
// A reference can outlast its object, so being other than nil is not enough before a send; this
// tells a live object from one already destroyed.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Nil and already destroyed objects are passed over, so callers hand in old references without
// testing them.
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}
// Takes the element off the list when it is on it.
void RemoveFrom(RAMReference list, RAMReference element) {
  if (!Exists(list)) return;
  // Positions count from 1, which leaves 0 to mean that the element is not on the list.
  if (uint32_t position = list_calls::Search(list, element); position != 0) list_calls::RemoveAt(list, position);
}
// A list that is nil or gone is skipped, so a rule without a trigger can still be entered among
// the system rules.
void AddUniqueTo(RAMReference list, RAMReference element) {
  if (Exists(list)) Send(list, kAddUniqueOperation, Arguments(element.Value()));
}

// These four give the reference as stored, which may name a destroyed object; callers test it with
// Exists before sending to it.
RAMReference RuleTriggerOf(RAMReference self) { return ReadReferenceField(self, kRuleTriggerOffset); }
RAMReference RuleActionOf(RAMReference self) { return ReadReferenceField(self, kRuleActionOffset); }
RAMReference RuleQualifierOf(RAMReference self) { return ReadReferenceField(self, kRuleQualifierOffset); }
RAMReference RuleTemplateOf(RAMReference self) { return ReadReferenceField(self, _Rule_ruleTemplate_fixedOffset_); }

// Undoes Rule_InstallSelf: the rule leaves its trigger's list and the system rules before the
// inherited finalizing, while its trigger field can still be read. Otherwise both lists would go
// on holding a reference to a destroyed rule.
void Rule_Finalize(RAMReference self) {
  RemoveFrom(RuleTriggerOf(self), self);
  RemoveFrom(iSystemRules, self);
  InheritedObjectMethod(kRuleClass, self.Value(), kFinalizeOperation);
}

// The action's object as it stands: nil once it was destroyed.
RAMReference ActionObjectOf(RAMReference self) {
  RAMReference object = ReadReferenceField(self, kActionObjectOffset);
  return Exists(object) ? object : nilObject;
}

// Only an owned object is destroyed with its action; a borrowed one stays for its other users. The
// field is set to nil before the inherited finalizing runs, so that nothing after this follows a
// reference to the destroyed object.
void LocalRuleAction_Finalize(RAMReference self) {
  if (ReadWordField(self, kOwnsActionObjectOffset) != 0) {
    Destroy(ActionObjectOf(self));
    WriteWordField(self, kActionObjectOffset, nilObject.Value());
  }
  InheritedObjectMethod(kLocalRuleActionClass, self.Value(), kFinalizeOperation);
}

// The sound actions share one guard: a sound already played for this
// trigger keeps the others quiet.
void PlayOnce(RAMReference sound) {
  // A nil sound returns before the guard is set, so a rule whose sound is gone does not silence a
  // later one.
  if (sound.IsNil() || !iTriggeredSound.IsNil()) return;
  iTriggeredSound = sound;
  Send(sound, rule_sends::kQueueSound);
}

// The filing action: a modifiable copy of the card goes into the container,
// once per trigger. The first filing rule wins even when the container
// refuses the copy: the two indexicals say what was tried.
void FileOnce(RAMReference card, RAMReference container) {
  // An action without a container, or a trigger without a live card, returns before the guard is
  // set and leaves the filing to a later rule. Testing the container for nil is enough here
  // because the caller took it from ActionObjectOf, which turns a destroyed object into nil.
  if (container.IsNil() || !iFiledIntoContainer.IsNil() || !Exists(card)) return;
  Send(card, rule_sends::kMoveToStack, Arguments(nilObject.Value()));
  // The original card stays where it is used; what the container is given is a copy, made near the
  // place Object_NewItemNear yields for that container.
  RAMReference copy = Object_MakeModifiableNear(card, Object_NewItemNear(container));
  if (Exists(copy)) {
    Send(copy, rule_sends::kInstallMiniCard, Arguments(container.Value()));
    Dot origin{};
    Send(container, rule_sends::kSwallow, Arguments(copy.Value(), &origin, 1));
  }
  // Set outside the test above, so a failed copy uses up the trigger's one filing too.
  iFiledIntoContainer = container;
  iFiledCard = copy;
}

}  // namespace

bool Rule_Enabled(RAMReference self) { return (ReadWordField(self, kFlagsOffset) & kEnabledFlag) != 0; }
// The flag shares its word with others, so the word is read, changed in one bit and written back.
void Rule_SetEnabled(RAMReference self, bool enabled) {
  const uint32_t flags = ReadWordField(self, kFlagsOffset);
  WriteWordField(self, kFlagsOffset, enabled ? flags | kEnabledFlag : flags & ~kEnabledFlag);
}

// The gate between a trigger and an action. A disabled rule stops here; a missing or destroyed
// qualifier counts as agreement, while one that answers 0 ends the run; a missing action does
// nothing. The rule passes itself along with the trigger data because the receivers may need it:
// action types 12 and 13 read its enabled flag, and a type 2 qualifier hands it on to another
// qualifier.
void Rule_InvokeRule(RAMReference self, RAMReference triggerData) {
  if (!Rule_Enabled(self)) return;
  RAMReference qualifier = RuleQualifierOf(self);
  if (Exists(qualifier) && Send(qualifier, kQualifyRuleOperation, Arguments(triggerData.Value(), self.Value())) == 0)
    return;
  RAMReference action = RuleActionOf(self);
  if (Exists(action)) Send(action, kPerformRuleOperation, Arguments(triggerData.Value(), self.Value()));
}

// Puts the rule on the list of all system rules and on its trigger's list; only the second makes
// Trigger_PostTrigger reach it. The trigger field must therefore be set before this is called.
void Rule_InstallSelf(RAMReference self) {
  AddUniqueTo(iSystemRules, self);
  AddUniqueTo(RuleTriggerOf(self), self);
}

// The rule sends its template the same operation it is answering itself. This ends there, since
// the template's own routine reads the mask from a field instead of asking further. A rule whose
// template is missing or destroyed gets the fixed mask.
int32_t Rule_TextMapMask(RAMReference self) {
  RAMReference ruleTemplate = RuleTemplateOf(self);
  if (!Exists(ruleTemplate)) return kNoTemplateTextMapMask;
  return int32_t(Send(ruleTemplate, kTextMapMaskOperation));
}

// Runs the rules on the trigger's list in order. The three references are cleared first, as they
// are the once-only guards of PlayOnce and FileOnce: left over from the post before, they would
// keep this one's sound and filing from happening.
void Trigger_PostTrigger(RAMReference self, RAMReference triggerData) {
  iFiledIntoContainer = nilObject;
  iFiledCard = nilObject;
  iTriggeredSound = nilObject;
  // The count is taken once: rules an action adds wait for the next post.
  const uint32_t count = list_calls::Count(self);
  // The length is read again on each turn because an action may take rules off the list: with five
  // rules at the start and three left, the loop ends after position 3 instead of reading past the
  // end.
  for (uint32_t i = 1; i <= count && i <= list_calls::Count(self); ++i) {
    RAMReference rule = list_calls::At(self, i);
    if (!Exists(rule)) continue;
    // An action run earlier in this loop may have destroyed the trigger's object. The rules after
    // it are then given nil, which matters to the receivers that test for nil only, such as action
    // type 6 and qualifier type 5.
    if (!triggerData.IsNil() && !Exists(triggerData)) triggerData = nilObject;
    Send(rule, kInvokeRuleOperation, Arguments(triggerData.Value()));
  }
}

// The action type chooses who is sent what. The object comes through ActionObjectOf, so a
// destroyed one arrives as nil and the cases below need only test for that. The stored operation
// and value are read for every type but used by types 6, 7, 8, 12 and 13 alone.
void LocalRuleAction_PerformRule(RAMReference self, RAMReference triggerData, RAMReference rule) {
  RAMReference object = ActionObjectOf(self);
  const OperationNumber operation{ReadWordField(self, kOperationToExecuteOffset)};
  const uint32_t value = ReadWordField(self, kValueDataOffset);
  switch (ReadWordField(self, kActionTypeOffset)) {
    case 1:
      PlayOnce(object);
      break;
    // The card filed is the trigger data; the action's object is the container.
    case 2:
      FileOnce(triggerData, object);
      break;
    case 4:
      // The announcement is one shared object: its information is set first and then shown, so the
      // two sends must stay in this order.
      if (object.IsNil() || !Exists(iRuleAnnouncement)) break;
      Send(iRuleAnnouncement, rule_sends::kSetInfo, Arguments(object.Value()));
      Send(iRuleAnnouncement, rule_sends::kAnnounce);
      break;
    // Types 6, 7 and 8 differ in receiver and argument: 6 sends the stored value to the trigger's
    // object, 7 sends the trigger's object to the action's object, and 8 sends the stored value to
    // the action's object.
    case 6:
      if (!triggerData.IsNil()) Send(triggerData, operation, Arguments(value));
      break;
    case 7:
      if (!object.IsNil()) Send(object, operation, Arguments(triggerData.Value()));
      break;
    case 8:
      if (!object.IsNil()) Send(object, operation, Arguments(value));
      break;
    // These two send the rule's enabled flag as 1 or 0, type 12 as it is and type 13 turned round:
    // for an enabled rule 12 sends 1 and 13 sends 0.
    case 12:
    case 13: {
      const bool enabled = Rule_Enabled(rule);
      if (!object.IsNil()) Send(object, operation, Arguments(uint32_t(ReadWordField(self, kActionTypeOffset) == 12 ? enabled : !enabled)));
      break;
    }
    default:  // 3, 5, 9, 10 and unknown types do nothing
      break;
  }
}

// No condition, or one destroyed since, counts as passed; only a live condition answering 0 holds
// the rule back.
bool ConditionalRule_ConditionPasses(RAMReference self) {
  RAMReference condition = ReadReferenceField(self, _ConditionalRule_condition_fixedOffset_);
  if (!Exists(condition)) return true;
  return Send(condition, kConditionPassesOperation) != 0;
}

// Makes the rule's sentence in three steps: the qualifier and action put their words into the
// lines of the template's mapping, the mapping is applied to a copy of the template's sentence,
// and the result becomes the rule's description. Without a live template, mapping or sentence the
// old description stays.
void Rule_UpdateText(RAMReference self) {
  RAMReference ruleTemplate = RuleTemplateOf(self);
  if (!Exists(ruleTemplate)) return;
  RAMReference mapping = ReadReferenceField(ruleTemplate, _RuleTemplate_mapping_fixedOffset_);
  if (!Exists(mapping)) return;
  // The mapping is the template's and not the rule's own, so it has to be filled for this rule
  // just before it is applied. The order of the two parts does not matter for the local classes:
  // LineIsActions gives a line to one or the other.
  for (RAMReference part : {RuleQualifierOf(self), RuleActionOf(self)})
    if (Exists(part)) Send(part, kComputeRuleTextOperation, Arguments(self.Value(), mapping.Value()));
  RAMReference sentence = ReadReferenceField(ruleTemplate, _Rule_description_fixedOffset_);
  if (!Exists(sentence)) return;
  // The mapping is applied to a copy because the template's sentence has to keep its places for
  // the next time.
  RAMReference copy = CopyText(sentence);
  TextMapping_MapAndMarkText(mapping, copy, self, IndexicalByName("iBook12Underlined"));
  RAMReference description = ReadReferenceField(self, _Rule_description_fixedOffset_);
  if (Exists(description)) {
    // Replacing the contents keeps the same text object, so references held to the description
    // stay good; only a rule without one gets a new text, made near the rule.
    ReplaceText(description, copy);
  } else {
    WriteReferenceField(self, _Rule_description_fixedOffset_, CopyTextNear(copy, self));
  }
  // The rule has its own text by now in either case, so the working copy is no longer needed.
  Destroy(copy);
}

namespace {

// A line L of the mapping belongs to the action when bit L + 3 of the
// rule's mask is set, to the qualifier when it is clear.
bool LineIsActions(RAMReference rule, uint32_t line) {
  return ((uint32_t(Rule_TextMapMask(rule)) >> (line + 3)) & 1) != 0;
}
// A missing text leaves the line as it stands instead of emptying it.
void FillLine(RAMReference mapping, uint32_t line, RAMReference text) {
  if (Exists(text)) TextMapping_ReplaceLine(mapping, line, text);
}
RAMReference Numeral(uint32_t value) { return NewTextFromLiteral(std::to_string(value).c_str()); }
RAMReference NameOf(RAMReference object) {
  return Exists(object) ? RAMReference(Send(object, rule_sends::kName)) : nilObject;
}
// Existence is tested first, so the class question is put to live objects only.
bool IsText(RAMReference object) { return Exists(object) && Object_Implements(object, kHasTextClass); }

// What the rules' setters end with: the sentence of the rule being edited
// is made again and its view redrawn.
void RuleChanged() {
  // A setter knows its action or qualifier but not the rule that holds it, so the rule named by
  // iCurrentRule is taken to be the one being edited. The sentence is made before the view is told
  // to redraw, or the view would show the old one.
  if (Exists(iCurrentRule)) Rule_UpdateText(iCurrentRule);
  if (RAMReference view = IndexicalByName("iCurrentRuleView"); Exists(view)) Send(view, rule_sends::kDirtyRule);
}

}  // namespace

// Offers the action's words for each line they could fill; the fill helper drops the lines that
// the rule's mask gives to the qualifier. The template's mask thus decides which offers count, and
// this routine need not know the sentence.
void LocalRuleAction_ComputeRuleText(RAMReference self, RAMReference rule, RAMReference mapping) {
  auto fill = [&](uint32_t line, RAMReference text) {
    if (LineIsActions(rule, line)) FillLine(mapping, line, text);
  };
  RAMReference object = ActionObjectOf(self);
  const uint32_t type = ReadWordField(self, kActionTypeOffset);
  const uint32_t value = ReadWordField(self, kValueDataOffset);
  if (RAMReference name = NameOf(object); Exists(name)) {
    for (uint32_t line : {1u, 3u, 14u}) fill(line, name);
    if (type == 2) fill(4, name);
  }
  if (type == 4 && IsText(object)) fill(7, object);
  if (value != 0 && Exists(iTimeRangeNames) && value <= Lines(iTimeRangeNames)) fill(11, CopyLine(iTimeRangeNames, value));
  fill(13, Numeral(value));
  if (IsText(object)) fill(19, object);
}

// The counterpart of the action's routine, with the test turned round: it writes just the lines
// whose mask bit is clear. Unlike the action, it offers one line at most, chosen by the
// qualifier's type.
void LocalRuleQualifier_ComputeRuleText(RAMReference self, RAMReference rule, RAMReference mapping) {
  auto fill = [&](uint32_t line, RAMReference text) {
    if (!LineIsActions(rule, line)) FillLine(mapping, line, text);
  };
  RAMReference object = ReadReferenceField(self, kQualifierObjectOffset);
  RAMReference name = NameOf(object);
  // NameOf yields a name only for a live object, so the object can be asked its category here
  // without another test. Without the prefix text a group keeps its plain name.
  if (Exists(name) && Exists(iGroupPrefixText) && Send(object, rule_sends::kCategory) == kGroupCategory)
    name = GenerateSimpleMessage(iGroupPrefixText, name);
  switch (ReadWordField(self, kQualifierTypeOffset)) {
    case 1:
    case 5: fill(2, name); break;
    case 2: fill(3, name); break;
    case 3: fill(6, name); break;
    // Type 4 is the one type whose words come from the separate text field and not from the
    // object's name.
    case 4: fill(9, ReadReferenceField(self, _LocalRuleQualifier_qualifierText_fixedOffset_)); break;
    case 6: fill(12, name); break;
    // The number shown is the least count that LocalRuleQualifier_QualifyRule asks of the list for
    // this type.
    case 7: fill(13, Numeral(ReadWordField(self, kQualifierDataOffset))); break;
    default: break;
  }
}

// A text is handed out as a copy, so a caller changing it leaves the action's own text untouched;
// any other object is given as the reference itself.
RAMReference LocalRuleAction_ActionObject(RAMReference self) {
  RAMReference object = ActionObjectOf(self);
  return IsText(object) ? CopyText(object) : object;
}

// The ownership flag decides what is compared and stored. An owning action compares contents,
// destroys its old object and keeps a copy of the new one; otherwise the reference is compared and
// stored as given. An equal object, or nothing replaced by nothing, returns early, so the sentence
// is not made again for no change.
void LocalRuleAction_SetActionObject(RAMReference self, RAMReference object) {
  RAMReference old = ActionObjectOf(self);
  if (ReadWordField(self, kOwnsActionObjectOffset) != 0) {
    if (Exists(old) && Exists(object) && Send(old, rule_sends::kIsEqual, Arguments(object.Value())) != 0) return;
    if (!Exists(old) && !Exists(object)) return;
    Destroy(old);
    // The field is written even when there is no new object, since it would otherwise still name
    // the object destroyed on the line before.
    WriteReferenceField(self, kActionObjectOffset, Exists(object) ? Object_CopyNear(object, self) : nilObject);
  } else {
    if (old == object) return;
    WriteReferenceField(self, kActionObjectOffset, object);
  }
  RuleChanged();
}

void LocalRuleAction_SetOperationToExecute(RAMReference self, uint32_t operation) {
  // An unchanged number returns early and saves making the sentence and redrawing the view;
  // LocalRuleAction_SetValueData does the same.
  if (ReadWordField(self, kOperationToExecuteOffset) == operation) return;
  WriteWordField(self, kOperationToExecuteOffset, operation);
  RuleChanged();
}

void LocalRuleAction_SetValueData(RAMReference self, uint32_t value) {
  if (ReadWordField(self, kValueDataOffset) == value) return;
  WriteWordField(self, kValueDataOffset, value);
  RuleChanged();
}

namespace {

// Types 1 and 5 compare the object with where the trigger came from: 1 with the sender of its
// data, 5 with the data itself.
bool HasEntity(RAMReference qualifier) {
  const uint32_t type = ReadWordField(qualifier, kQualifierTypeOffset);
  return type == 1 || type == 5;
}
constexpr uint32_t kQualifierTextOffset = _LocalRuleQualifier_qualifierText_fixedOffset_;
constexpr uint32_t kRuleFlagsCopied = 0x1FF;  // the nine flags

}  // namespace

RAMReference LocalRuleQualifier_Entity(RAMReference self) {
  return HasEntity(self) ? ReadReferenceField(self, kQualifierObjectOffset) : nilObject;
}

void LocalRuleQualifier_SetEntity(RAMReference self, RAMReference entity) {
  // For other types the same field has another use, such as the list counted by type 7, so the
  // call is ignored rather than overwriting it.
  if (!HasEntity(self)) return;
  WriteReferenceField(self, kQualifierObjectOffset, entity);
  RuleChanged();
}

// Type 4 keeps its subject in the text field, which is given out as a copy, or as nil when it
// holds no text. The other types give the stored reference, which may name an object since
// destroyed.
RAMReference LocalRuleQualifier_QualifierObject(RAMReference self) {
  if (ReadWordField(self, kQualifierTypeOffset) == 4) {
    RAMReference text = ReadReferenceField(self, kQualifierTextOffset);
    return IsText(text) ? CopyText(text) : nilObject;
  }
  return ReadReferenceField(self, kQualifierObjectOffset);
}

// Mirrors the getter: a text given to a type 4 qualifier goes into the text field, in place if
// there is one and as a new copy near the qualifier if not. Everything else is stored by reference
// in the object field. No comparison is made first, so the sentence is made again even for the
// same value.
void LocalRuleQualifier_SetQualifierObject(RAMReference self, RAMReference object) {
  if (ReadWordField(self, kQualifierTypeOffset) == 4 && IsText(object)) {
    RAMReference text = ReadReferenceField(self, kQualifierTextOffset);
    if (IsText(text)) {
      ReplaceText(text, object);
    } else {
      WriteReferenceField(self, kQualifierTextOffset, CopyTextNear(object, self));
    }
  } else {
    WriteReferenceField(self, kQualifierObjectOffset, object);
  }
  RuleChanged();
}

void LocalRuleQualifier_SetQualifierData(RAMReference self, uint32_t value) {
  WriteWordField(self, kQualifierDataOffset, value);
  RuleChanged();
}

// Makes this rule do what the source does. The qualifier and action are copied near this rule, so
// that the two rules share neither; a part the source lacks becomes nil. Trigger and template are
// left as they are, and so is the sentence when the source has none.
void Rule_CopyData(RAMReference self, RAMReference source) {
  if (!Exists(source)) return;
  RAMReference oldQualifier = RuleQualifierOf(self), oldAction = RuleActionOf(self);
  RAMReference qualifier = RuleQualifierOf(source), action = RuleActionOf(source);
  WriteReferenceField(self, kRuleQualifierOffset, Exists(qualifier) ? Object_CopyNear(qualifier, self) : nilObject);
  WriteReferenceField(self, kRuleActionOffset, Exists(action) ? Object_CopyNear(action, self) : nilObject);
  const uint32_t flags = ReadWordField(self, kFlagsOffset);
  // Only the low nine bits, the enabled flag among them, come from the source: with 0xA03 here and
  // 0x104 there, 0xA00 is kept and the result is 0xB04.
  WriteWordField(self, kFlagsOffset, (flags & ~kRuleFlagsCopied) | (ReadWordField(source, kFlagsOffset) & kRuleFlagsCopied));
  if (RAMReference sentence = ReadReferenceField(source, _Rule_description_fixedOffset_); IsText(sentence)) {
    RAMReference description = ReadReferenceField(self, _Rule_description_fixedOffset_);
    if (IsText(description)) {
      ReplaceText(description, sentence);
    } else {
      WriteReferenceField(self, _Rule_description_fixedOffset_, CopyTextNear(sentence, self));
    }
  }
  // The old parts go last, once the fields name their replacements, so the rule does not refer to
  // a destroyed part in between. The comparison spares a part that the field still names.
  if (oldQualifier != RuleQualifierOf(self)) Destroy(oldQualifier);
  if (oldAction != RuleActionOf(self)) Destroy(oldAction);
}

// Answers whether the rule may run for this trigger, by the qualifier's type. Where a type needs
// an object or trigger data and it is missing or destroyed, the answer is no, so a rule whose
// subject is gone does not start applying to everything.
bool LocalRuleQualifier_QualifyRule(RAMReference self, RAMReference triggerData, RAMReference rule) {
  RAMReference object = ReadReferenceField(self, kQualifierObjectOffset);
  switch (ReadWordField(self, kQualifierTypeOffset)) {
    case 1: {
      if (!Exists(triggerData) || !Exists(object)) return false;
      RAMReference sender{Send(triggerData, rule_sends::kSender)};
      if (!Exists(sender)) return false;
      // A group is asked whether it holds the sender; for a single correspondent the sender is
      // asked whether it is the same one. Hence the receiver and the argument change places
      // between the two sends.
      if (Send(object, rule_sends::kCategory) == kGroupCategory)
        return Send(object, rule_sends::kHasCorrespondent, Arguments(sender.Value())) != 0;
      return Send(sender, rule_sends::kIsSameCorrespondent, Arguments(object.Value())) != 0;
    }
    // The object is itself a qualifier here and gets the same two arguments, so its answer stands
    // for this one's.
    case 2:
      return Exists(object) && Send(object, kQualifyRuleOperation, Arguments(triggerData.Value(), rule.Value())) != 0;
    case 3:
    case 4:
      // The card tests these need are not in the system yet: such a rule
      // does not run rather than running on everything.
      return false;
    case 5:
      // Without the nil test, a trigger posted without data would match a qualifier whose object
      // is nil.
      return !triggerData.IsNil() && triggerData == object;
    case 6:
      return Exists(object) && Send(object, rule_sends::kConnected) != 0;
    case 7:
      // The data is a least count: with 3, a list of two elements fails and one of three passes;
      // with 0, any live list passes.
      return Exists(object) && list_calls::Count(object) >= ReadWordField(self, kQualifierDataOffset);
    // A type not listed sets no limit, the same answer as the plain qualifier's routine gives.
    default:
      return true;
  }
}

namespace {

using namespace native_routine_table;

// One row of a class's table. The row's place in the table, not a field, settles its code word; a
// row without a name is registered by code word alone.
struct Operation {
  OperationNumber number;
  NativeRoutine routine;
  const char* name = nullptr;
};

// Gives routines without a result the 0 that the native routine's signature needs, after a comma.
constexpr ArgumentWord Done() { return 0; }

// The plain field operations read and write the word as it is: they neither copy nor destroy the
// object named, and they do not remake the sentence.
ArgumentWord Field(ArgumentWord self, uint32_t offset) { return ReadWordField(Ref(self), offset); }
void SetField(ArgumentWord self, uint32_t offset, ArgumentWord value) { WriteWordField(Ref(self), offset, W(value)); }

// The order of the rows matters: a routine's code word is its table's base plus its row, so a row
// put in or taken out moves the code words of the rows after it and of the tables that follow in
// the same block. Setting the trigger here only writes the field; Rule_InstallSelf is what enters
// the rule on the trigger's list.
constexpr Operation kRuleOperations[] = {
    {kInvokeRuleOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Rule_InvokeRule(Ref(s), Ref(a.words[0])), Done(); },
     "Rule_InvokeRule"},
    {kRuleActionOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kRuleActionOffset); },
     "Rule_RuleAction"},
    {kSetRuleActionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(s, kRuleActionOffset, a.words[0]), Done(); },
     "Rule_SetRuleAction"},
    {kRuleQualifierOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kRuleQualifierOffset); },
     "Rule_RuleQualifier"},
    {kSetRuleQualifierOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(s, kRuleQualifierOffset, a.words[0]), Done(); },
     "Rule_SetRuleQualifier"},
    {kRuleTriggerOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kRuleTriggerOffset); },
     "Rule_RuleTrigger"},
    {kSetRuleTriggerOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(s, kRuleTriggerOffset, a.words[0]), Done(); },
     "Rule_SetRuleTrigger"},
    {kInstallSelfOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Rule_InstallSelf(Ref(s)), Done(); },
     "Rule_InstallSelf"},
    {kTextMapMaskOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ArgumentWord(uint32_t(Rule_TextMapMask(Ref(s)))); },
     "Rule_TextMapMask"},
    {kFinalizeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Rule_Finalize(Ref(s)), Done(); },
     "Rule_Finalize"},
};
// Reads the mask from the template's own field, which is where the question passed on by
// Rule_TextMapMask ends.
constexpr Operation kRuleTemplateOperations[] = {
    {kTextMapMaskOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kTextMapMaskOffset); },
     "RuleTemplate_TextMapMask"},
};
constexpr Operation kTriggerOperations[] = {
    {kPostTriggerOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Trigger_PostTrigger(Ref(s), Ref(a.words[0])), Done(); },
     "Trigger_PostTrigger"},
};
// The plain action does nothing and the plain qualifier below agrees to everything; the local
// classes' tables answer the same operations with real work.
constexpr Operation kRuleActionOperations[] = {
    {kPerformRuleOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); }, "RuleAction_PerformRule"},
};
constexpr Operation kRuleQualifierOperations[] = {
    {kQualifyRuleOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "RuleQualifier_QualifyRule"},
};
constexpr Operation kLocalRuleActionOperations[] = {
    {kPerformRuleOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The words are the trigger data and then the rule, in the order Rule_InvokeRule sends
       // them.
       return LocalRuleAction_PerformRule(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     },
     "LocalRuleAction_PerformRule"},
    {kFinalizeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LocalRuleAction_Finalize(Ref(s)), Done(); },
     "LocalRuleAction_Finalize"},
};
constexpr Operation kLocalRuleQualifierOperations[] = {
    {kQualifyRuleOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(LocalRuleQualifier_QualifyRule(Ref(s), Ref(a.words[0]), Ref(a.words[1])));
     },
     "LocalRuleQualifier_QualifyRule"},
};

// The sentences', conditions' and setters' routines, in a second block of
// code words (38600 on).
constexpr Operation kRuleMoreOperations[] = {
    {kRuleEnabledOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Rule_Enabled(Ref(s)) ? 1 : 0; },
     "Rule_Enabled"},
    {kRuleSetEnabledOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Rule_SetEnabled(Ref(s), W(a.words[0]) != 0), Done(); },
     "Rule_SetEnabled"},
    {kRuleDescriptionOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, _Rule_description_fixedOffset_); },
     "Rule_Description"},
    {kUpdateTextOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Rule_UpdateText(Ref(s)), Done(); },
     "Rule_UpdateText"},
    {kConditionPassesOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "Rule_ConditionPasses"},
    {kCopyDataOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Rule_CopyData(Ref(s), Ref(a.words[0])), Done(); },
     "Rule_CopyData"},
};
// Answers the condition operation by asking the stored condition, where the plain rule's table
// gives a fixed 1.
constexpr Operation kConditionalRuleOperations[] = {
    {kConditionOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, _ConditionalRule_condition_fixedOffset_); },
     "ConditionalRule_Condition"},
    {kSetConditionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SetField(s, _ConditionalRule_condition_fixedOffset_, a.words[0]), Done();
     },
     "ConditionalRule_SetCondition"},
    {kConditionPassesOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ConditionalRule_ConditionPasses(Ref(s)) ? 1 : 0; },
     "ConditionalRule_ConditionPasses"},
};
// An empty answer lets Rule_UpdateText send the operation to a plain action or qualifier without
// knowing its class.
constexpr Operation kRuleActionMoreOperations[] = {
    {kComputeRuleTextOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); },
     "RuleAction_ComputeRuleText"},
};
constexpr Operation kRuleQualifierMoreOperations[] = {
    {kComputeRuleTextOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); },
     "RuleQualifier_ComputeRuleText"},
};
constexpr Operation kLocalRuleActionMoreOperations[] = {
    {kComputeRuleTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The words are the rule and then the mapping, as Rule_UpdateText sends them; the first is
       // not the trigger data as it is when performing.
       return LocalRuleAction_ComputeRuleText(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     },
     "LocalRuleAction_ComputeRuleText"},
    {kActionObjectOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LocalRuleAction_ActionObject(Ref(s)).Value(); },
     "LocalRuleAction_ActionObject"},
    {kSetActionObjectOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LocalRuleAction_SetActionObject(Ref(s), Ref(a.words[0])), Done();
     },
     "LocalRuleAction_SetActionObject"},
    {kSetOperationToExecuteOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LocalRuleAction_SetOperationToExecute(Ref(s), W(a.words[0])), Done();
     },
     "LocalRuleAction_SetOperationToExecute"},
    {kSetValueDataOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LocalRuleAction_SetValueData(Ref(s), W(a.words[0])), Done(); },
     "LocalRuleAction_SetValueData"},
};
constexpr Operation kLocalRuleQualifierMoreOperations[] = {
    {kComputeRuleTextOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LocalRuleQualifier_ComputeRuleText(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     },
     "LocalRuleQualifier_ComputeRuleText"},
    {kQualifierObjectOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LocalRuleQualifier_QualifierObject(Ref(s)).Value(); },
     "LocalRuleQualifier_QualifierObject"},
    {kSetQualifierObjectOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LocalRuleQualifier_SetQualifierObject(Ref(s), Ref(a.words[0])), Done();
     },
     "LocalRuleQualifier_SetQualifierObject"},
    {kSetQualifierDataOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LocalRuleQualifier_SetQualifierData(Ref(s), W(a.words[0])), Done();
     },
     "LocalRuleQualifier_SetQualifierData"},
};

// The second block's slots: a base is the one before plus that table's length, so the ranges
// cannot overlap. The rule's 6 rows put the conditional rule at 6, and its 3 rows put the plain
// action at 9.
constexpr uint32_t kRuleMoreBase = 0;
constexpr uint32_t kConditionalRuleBase = kRuleMoreBase + std::size(kRuleMoreOperations);
constexpr uint32_t kRuleActionMoreBase = kConditionalRuleBase + std::size(kConditionalRuleOperations);
constexpr uint32_t kRuleQualifierMoreBase = kRuleActionMoreBase + std::size(kRuleActionMoreOperations);
constexpr uint32_t kLocalRuleActionMoreBase = kRuleQualifierMoreBase + std::size(kRuleQualifierMoreOperations);
constexpr uint32_t kLocalRuleQualifierMoreBase = kLocalRuleActionMoreBase + std::size(kLocalRuleActionMoreOperations);
constexpr uint32_t kMoreEnd = kLocalRuleQualifierMoreBase + std::size(kLocalRuleQualifierMoreOperations);
static_assert(kMoreEnd <= 80, "the rules' second block is 38600 to 38679 (the scheduled rules' 38680 on)");

// Each table's routines take consecutive code words from its base.
constexpr uint32_t kRuleBase = 0;
// With 10 rows in the rule's table the template starts at slot 10 and the trigger at 11; the local
// action's two rows take slots 14 and 15, which are code words 31214 and 31215.
constexpr uint32_t kRuleTemplateBase = kRuleBase + std::size(kRuleOperations);
constexpr uint32_t kTriggerBase = kRuleTemplateBase + std::size(kRuleTemplateOperations);
constexpr uint32_t kRuleActionBase = kTriggerBase + std::size(kTriggerOperations);
constexpr uint32_t kRuleQualifierBase = kRuleActionBase + std::size(kRuleActionOperations);
constexpr uint32_t kLocalRuleActionBase = kRuleQualifierBase + std::size(kRuleQualifierOperations);
constexpr uint32_t kLocalRuleQualifierBase = kLocalRuleActionBase + std::size(kLocalRuleActionOperations);
constexpr uint32_t kEnd = kLocalRuleQualifierBase + std::size(kLocalRuleQualifierOperations);
static_assert(kEnd <= 200, "the rules' code words are 31200 to 31399");

// Turns a slot into a code word of the first block, and MoreCode into one of the second; a base
// must be used with the function of its own block.
constexpr CodeWord RuleCode(uint32_t slot) { return SystemCode(31200) + slot; }
constexpr CodeWord MoreCode(uint32_t slot) { return SystemCode(38600) + slot; }

// The entries of a class's tables (its first block, then the second),
// sorted by number as class objects list them.
template <size_t N, size_t M = 0>
constexpr std::array<SystemMethod, N + M> EntriesOf(const Operation (&operations)[N], uint32_t base,
                                                    const Operation* more, uint32_t moreBase) {
  // The code words are given out in table order before the sort, so sorting moves whole entries
  // and each number keeps its routine. With M = 0 the second loop does not run, and the null
  // pointer passed for the second block is not read.
  std::array<SystemMethod, N + M> made{};
  for (uint32_t i = 0; i < N; ++i) made[i] = {operations[i].number.Value(), kNativeMethodKind, RuleCode(base + i)};
  for (uint32_t i = 0; i < M; ++i) made[N + i] = {more[i].number.Value(), kNativeMethodKind, MoreCode(moreBase + i)};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}
template <size_t N>
constexpr std::array<SystemMethod, N> Entries(const Operation (&operations)[N], uint32_t base) {
  return EntriesOf<N>(operations, base, nullptr, 0);
}
template <size_t N, size_t M>
constexpr std::array<SystemMethod, N + M> Entries(const Operation (&operations)[N], uint32_t base,
                                                  const Operation (&more)[M], uint32_t moreBase) {
  return EntriesOf<N, M>(operations, base, more, moreBase);
}

// Binds the code words to their routines. The base and the code function must be those the class's
// entries were made with, or a method would lead to another routine; the default suits the first
// block, and tables of the second have to pass MoreCode.
void Register(std::span<const Operation> operations, uint32_t base, CodeWord (*code)(uint32_t) = RuleCode) {
  for (uint32_t i = 0; i < operations.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(code(base + i), operations[i].routine);
    if (operations[i].name != nullptr) NativeCodeTable::RegisterRoutineName(operations[i].name, code(base + i));
  }
}

// Ties these names to the globals above. The references that last for one trigger are not among
// them: Trigger_PostTrigger sets those to nil itself.
constexpr ImageIndexical kIndexicals[] = {
    {"iSystemRules", &iSystemRules},
    {"iCurrentRule", &iCurrentRule},
    {"iRuleTextMapping", &iRuleTextMapping},
    {"iRuleTimeIntervals", &iRuleTimeIntervals},
    {"iTimeRangeNames", &iTimeRangeNames},
    {"iRuleFolderText", &iRuleFolderText},
    {"iGroupPrefixText", &iGroupPrefixText},
};

}  // namespace

std::span<const SystemMethod> RuleOperations() {
  // Static, because the span returned points into this array and must stay good after the call;
  // being constexpr, it is merged and sorted while compiling. The functions below do the same for
  // their classes.
  static constexpr auto entries = Entries(kRuleOperations, kRuleBase, kRuleMoreOperations, kRuleMoreBase);
  return entries;
}
std::span<const SystemMethod> RuleTemplateOperations() {
  static constexpr auto entries = Entries(kRuleTemplateOperations, kRuleTemplateBase);
  return entries;
}
std::span<const SystemMethod> TriggerOperations() {
  static constexpr auto entries = Entries(kTriggerOperations, kTriggerBase);
  return entries;
}
std::span<const SystemMethod> RuleActionOperations() {
  static constexpr auto entries =
      Entries(kRuleActionOperations, kRuleActionBase, kRuleActionMoreOperations, kRuleActionMoreBase);
  return entries;
}
std::span<const SystemMethod> RuleQualifierOperations() {
  static constexpr auto entries =
      Entries(kRuleQualifierOperations, kRuleQualifierBase, kRuleQualifierMoreOperations, kRuleQualifierMoreBase);
  return entries;
}
std::span<const SystemMethod> LocalRuleActionOperations() {
  static constexpr auto entries = Entries(kLocalRuleActionOperations, kLocalRuleActionBase,
                                          kLocalRuleActionMoreOperations, kLocalRuleActionMoreBase);
  return entries;
}
std::span<const SystemMethod> LocalRuleQualifierOperations() {
  static constexpr auto entries = Entries(kLocalRuleQualifierOperations, kLocalRuleQualifierBase,
                                          kLocalRuleQualifierMoreOperations, kLocalRuleQualifierMoreBase);
  return entries;
}

std::span<const SystemMethod> ConditionalRuleOperations() {
  // This class has rows in the second block only, while Entries gives its first table code words
  // of the first block. So its list is made here, with MoreCode and the same sort by number.
  static constexpr auto entries = [] {
    std::array<SystemMethod, std::size(kConditionalRuleOperations)> made{};
    for (uint32_t i = 0; i < made.size(); ++i)
      made[i] = {kConditionalRuleOperations[i].number.Value(), kNativeMethodKind, MoreCode(kConditionalRuleBase + i)};
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

// Each table is registered with the base and block its method list was built from. A new table
// needs a line here as well as its entries, or its methods would name code words that no routine
// was registered for.
void InstallRulesRoutines() {
  InstallScheduledRuleRoutines();
  Register(kRuleOperations, kRuleBase);
  Register(kRuleTemplateOperations, kRuleTemplateBase);
  Register(kTriggerOperations, kTriggerBase);
  Register(kRuleActionOperations, kRuleActionBase);
  Register(kRuleQualifierOperations, kRuleQualifierBase);
  Register(kLocalRuleActionOperations, kLocalRuleActionBase);
  Register(kLocalRuleQualifierOperations, kLocalRuleQualifierBase);
  Register(kRuleMoreOperations, kRuleMoreBase, MoreCode);
  Register(kConditionalRuleOperations, kConditionalRuleBase, MoreCode);
  Register(kRuleActionMoreOperations, kRuleActionMoreBase, MoreCode);
  Register(kRuleQualifierMoreOperations, kRuleQualifierMoreBase, MoreCode);
  Register(kLocalRuleActionMoreOperations, kLocalRuleActionMoreBase, MoreCode);
  Register(kLocalRuleQualifierMoreOperations, kLocalRuleQualifierMoreBase, MoreCode);
  RegisterImageIndexicals(kIndexicals);
}
