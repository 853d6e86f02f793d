/*
 * Presents one of a set of choices, kept as the lines of a text or as a list of objects, and lets
 * the user pick one from a shared list window. The control's 16.16 fixed-point level stands for a
 * position counted from 1; PositionOf and LevelOf convert between them. PushLevel writes a choice
 * to the bound target, and UpdateLevel reads the target back and sets the level. AboutToShow
 * prepares transient choices and the field for a typed choice, which AboutToHide and Confirm put
 * away. Work is passed on as operations where the computed and image boxes supply their own
 * version.
 */
#include "ViewSystem/ViewFramework/ChoiceBox.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/Meter.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Switch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ChoiceBox.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ChoiceBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kChoiceBoxClass == ChoiceBox_);
static_assert(kChooseOneBoxClass == ChooseOneBox_);
static_assert(kComputedChoiceBoxClass == ComputedChoiceBox_);
static_assert(kImageChoiceBoxClass == ImageChoiceBox_);

// These globals are entered by name through kIndexicals. Each may refer to nothing, so the code
// below tests them with Exists before use.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iChoiceBoxListWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iChoiceBoxCenter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoneChoiceText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGroups;

namespace {

constexpr ClassNumber kTextFieldClass{195};
constexpr ClassNumber kTextClass{251};
// One in 16.16 fixed point, which is the distance between two neighbouring choices.
constexpr int32_t kOne = 0x10000;
// The part whose text style the choices are measured in, and the inside
// part of a view's label.
constexpr int32_t kTextPart = 7;
constexpr int32_t kLabelInsidePart = -2;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Turns an indexical reference into the object's direct ID, so that references can be compared
// with ==. A reference to nothing comes back unchanged, so callers still have to test it.
RAMReference Resolved(RAMReference object) {
  return Exists(object) && Object_IsIndexical(object) ? Object_DirectID(object) : object;
}
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(uint32_t(Send(object, operation, arguments)));
}
// Runs the method above ChoiceBox in the class chain. The computed and image boxes need their own
// class number for this, or they would skip ChoiceBox's methods.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kChoiceBoxClass, self.Value(), operation, arguments));
}

bool Has(RAMReference self, uint32_t flag) { return (ChoiceBox_Flags(self) & flag) != 0; }
void SetFlag(RAMReference self, uint32_t flag, bool on) {
  const uint32_t flags = ChoiceBox_Flags(self);
  WriteWordField(self, _ChoiceBox_choiceFlags_fixedOffset_, on ? flags | flag : flags & ~flag);
}
RAMReference StoredChoices(RAMReference self) { return ReadReferenceField(self, _ChoiceBox_choices_fixedOffset_); }
// A reference whose object is gone is reported as nil, so callers need only test IsNil.
// StoredChoices gives the raw field, which SetChoices needs for its comparison.
RAMReference Choices(RAMReference self) {
  const RAMReference choices = StoredChoices(self);
  return Exists(choices) ? choices : nilObject;
}
// The raw field, unlike Level, which sends the operation and so gets a subclass's answer.
int32_t StoredLevel(RAMReference self) { return int32_t(ReadWordField(self, _Control_level_fixedOffset_)); }
int32_t Min(RAMReference self) { return int32_t(Send(self, operation_Min)); }
int32_t Max(RAMReference self) { return int32_t(Send(self, operation_Max)); }
int32_t Level(RAMReference self) { return int32_t(Send(self, operation_Level)); }
uint32_t ControlFlags(RAMReference self) { return ReadWordField(self, _Control_controlFlags_fixedOffset_); }
bool Deferred(RAMReference self) { return (ControlFlags(self) & kControlDeferred) != 0; }
uint32_t Attribute(RAMReference self) {
  return ReadOperationSelectorField(self, _Control_targetAttribute_fixedOffset_).Value();
}
// The bound object, resolved; nil when there is none.
RAMReference TargetObject(RAMReference self) {
  const RAMReference object = Resolved(ReadReferenceField(self, _Control_target_fixedOffset_));
  return Exists(object) ? object : nilObject;
}
bool IsObjects(RAMReference self) { return Has(self, kChoiceObjects); }
uint32_t ListCount(RAMReference list) { return Exists(list) ? uint32_t(Send(list, operation_Count)) : 0; }
// Positions count from 1. Zero, negative and too large positions give nil, as does an element
// whose object no longer exists, so callers may pass a computed position unchecked.
RAMReference ElementAt(RAMReference list, int32_t k) {
  if (!Exists(list) || k < 1 || uint32_t(k) > ListCount(list)) return nilObject;
  const RAMReference element = Ask(list, operation_At, Arguments(uint32_t(k)));
  return Exists(element) ? element : nilObject;
}
uint32_t TextLines(RAMReference text) { return Exists(text) ? Lines(text) : 0; }
RAMReference FirstSubview(RAMReference self) {
  if (Viewable_Count(self) == 0) return nilObject;
  const RAMReference first = Viewable_At(self, 1);
  return Exists(first) ? first : nilObject;
}
// The field for a typed choice must be the first subview and a text field. OtherFieldText is less
// strict and copies the text of whatever the first subview is.
RAMReference OtherField(RAMReference self) {
  const RAMReference first = FirstSubview(self);
  return !first.IsNil() && Object_Implements(first, kTextFieldClass) ? first : nilObject;
}
RAMReference OtherFieldText(RAMReference self) {
  const RAMReference first = FirstSubview(self);
  return first.IsNil() ? nilObject : CopyPlainText(first);
}
bool HasCharacters(RAMReference text) { return Exists(text) && HasText_TextLength(text) != 0; }
RAMReference CopyOf(RAMReference text) { return Exists(text) ? CopyText(text) : nilObject; }

// The position (from 1) a level stands for, and the level of a position.
int32_t PositionOf(RAMReference self, int32_t level) {
  // With Min at 0x10000 (1.0), level 0x30000 is position 3; with Min at 0, level 0 is position 1.
  // LevelOf is the inverse: position 3 with Min at 0x10000 gives 0x20000 + 0x10000 = 0x30000.
  return math::FixedToInt(level) - math::FixedToInt(Min(self)) + 1;
}
int32_t LevelOf(RAMReference self, int32_t position) { return math::IntToFixed(position - 1) + Min(self); }

RAMReference Numeral(RAMReference self, int32_t level) {
  // The default settings may be absent; the formatter is then given a null pointer. The option bit
  // follows the control's own flag.
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  const uint32_t option = (ControlFlags(self) & kControlNumberFormatOption) ? 0x4000 : 0;
  return NewTextOrNil(math::NumeralFromFixed(f ? &*f : nullptr, level, 0, 5, option));
}

// One window serves the choice boxes in turn. Whose list it shows is known only from its target,
// so that must be checked before the window is treated as this box's.
RAMReference ListWindow() { return Exists(iChoiceBoxListWindow) ? Resolved(iChoiceBoxListWindow) : nilObject; }

void HideMenuIfShowingFor(RAMReference self) {
  if (ChoiceBox_MenuShowing(self)) Send(ListWindow(), operation_Hide);
}

// The position of a choice object found by name or by identity; 0 when
// it is not among the choices.
uint32_t FindChoice(RAMReference self, RAMReference object) {
  const RAMReference choices = Choices(self);
  if (!Exists(choices) || !Exists(object)) return 0;
  // Matching by name finds a choice that is a different object with a matching name; without the
  // flag only the very same object is found. An object without a name has no match.
  if (Has(self, kChoiceMatchByName)) {
    const RAMReference name = Ask(object, operation_Name);
    if (!Exists(name)) return 0;
    return uint32_t(Send(choices, operation_FindElementMatching, Arguments(name.Value(), 1u, 0u)));
  }
  return uint32_t(Send(choices, operation_SearchByDirectID, Arguments(object.Value())));
}

// The first group whose member list is the object, else the object.
RAMReference GroupOf(RAMReference object) {
  const RAMReference groups = Resolved(iGroups);
  const uint32_t count = ListCount(groups);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference group = ElementAt(groups, int32_t(i));
    // The member list is compared by reference, so an equal but separate list does not count.
    if (!group.IsNil() && Ask(group, operation_MemberList) == object) return group;
  }
  return object;
}

bool IsText(RAMReference object) { return Exists(object) && Object_Implements(object, kTextClass); }
// Two texts are equal when their contents are identical; for anything else the references
// themselves must be the same.
bool SameValue(RAMReference a, RAMReference b) {
  if (IsText(a) && IsText(b)) return IsTextIdentical(a, b);
  return a == b;
}

void StoreChoices(RAMReference self, RAMReference choices) {
  WriteReferenceField(self, _ChoiceBox_choices_fixedOffset_, choices);
}

}  // namespace

uint32_t ChoiceBox_Flags(RAMReference self) { return ReadWordField(self, _ChoiceBox_choiceFlags_fixedOffset_); }

// For objects, the typed choice counts as one extra position while its flag is set: three objects
// then make four choices. For a text, each line is a choice.
uint32_t ChoiceBox_ChoiceCount(RAMReference self) {
  const RAMReference choices = Choices(self);
  if (choices.IsNil()) return 0;
  if (IsObjects(self)) return ListCount(choices) + (Has(self, kChoiceHasOtherChoiceObject) ? 1 : 0);
  return TextLines(choices);
}

// The answer is a fresh copy that the loops in SetLevelText and AdjustSize destroy after use; new
// callers have to do likewise. For objects, a position past the end of the list gives the text of
// the first subview, which is how the typed choice gets its name.
RAMReference ChoiceBox_ChoiceText(RAMReference self, int32_t k) {
  const RAMReference choices = Choices(self);
  if (choices.IsNil() || k < 1) return nilObject;
  if (!IsObjects(self)) return uint32_t(k) <= TextLines(choices) ? CopyLine(choices, uint32_t(k)) : nilObject;
  if (uint32_t(k) > ListCount(choices)) return OtherFieldText(self);
  const RAMReference object = ElementAt(choices, k);
  if (object.IsNil()) return nilObject;
  return CopyOf(Ask(object, operation_Name));
}

// True only when a typed choice can be entered: object choices, the last one editable, and a text
// field to type into. SetLevel, AboutToShow and SetLevelText depend on this same test.
bool ChoiceBox_OtherFieldCase(RAMReference self) {
  return IsObjects(self) && Has(self, kChoiceLastOneEditable) && !OtherField(self).IsNil();
}

// The window must exist, be aimed at this box and be on the screen. The target alone is not
// enough, as hiding the window here does not clear it.
bool ChoiceBox_MenuShowing(RAMReference self) {
  const RAMReference window = ListWindow();
  return !window.IsNil() && Resolved(Ask(window, operation_Target)) == self && Viewable_OnScreen(window);
}

void ChoiceBox_ShowChoiceMenu(RAMReference self) {
  if (Choices(self).IsNil()) {
    // With no choices there is no list to open; the honk is the only answer the user gets.
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    return;
  }
  PlayTouchSoundIfAny();
  const RAMReference window = ListWindow();
  if (window.IsNil()) return;
  // An open window is hidden first in either case. If it was showing this box's list, that ends
  // the matter; if it belonged to another box, it is filled anew and opened here.
  if (Viewable_OnScreen(window)) {
    const bool mine = Resolved(Ask(window, operation_Target)) == self;
    Send(window, operation_Hide);
    if (mine) {
      // A second tap on the centre closes the list.
      Send(self, operation_DirtyContent);
      return;
    }
  }
  // The window gets its choices, target and origin before Show, between DontDirty and DoDirty, so
  // that it appears complete. The two calls must stay paired, with no return between them.
  DontDirty();
  Send(window, operation_SetChoices, Arguments(Choices(self).Value()));
  Send(window, operation_SetTarget, Arguments(self.Value()));
  // The window is placed at this box's own origin.
  Dot origin{};
  Send(self, operation_Origin, Arguments(HostWord(&origin)));
  Send(window, operation_SetOrigin, Arguments(HostWord(&origin)));
  DoDirty();
  Send(window, operation_Show);
  Send(self, operation_DirtyContent);
}

// The request is pinned to the stored minimum and to Max as sent, so a maximum taken from the
// choices is respected. A level that does not change returns early, which skips the field handling
// and leaves an open menu alone.
void ChoiceBox_SetLevel(RAMReference self, int32_t requested) {
  const int32_t level = math::PinLong(requested, int32_t(ReadWordField(self, _Control_min_fixedOffset_)), Max(self));
  const int32_t old = StoredLevel(self);
  if (level == old) return;
  // The text field is visible only while the level is at the top. With a top of 0x40000, going
  // from 0x40000 to 0x20000 hides it, and going back shows it, directs typing to it and selects
  // its text, so that typing replaces the old entry.
  if (ChoiceBox_OtherFieldCase(self)) {
    const int32_t top = Max(self);
    const RAMReference field = OtherField(self);
    if (old == top && level != top) Send(field, operation_SetVisible, Arguments(0u));
    if (level == top) {
      Send(field, operation_SetVisible, Arguments(1u));
      SetCurrentTypingTarget(field);
      Send(field, operation_SelectText);
    }
  }
  // The level is stored only now, after the field has been dealt with. The menu closes after that,
  // since its choice has been made.
  Control_SetLevel(self, level);
  HideMenuIfShowingFor(self);
}

// Picks how a chosen level reaches the bound target. The cases are tried in order: transient
// choices, object choices, numbers written as text, and finally the plain control's way, which
// also serves boxes that store the index of an object.
void ChoiceBox_PushLevel(RAMReference self, int32_t level) {
  // Transient choices were themselves taken from the target's attribute, so writing the selection
  // there would replace the list. Only the level changes.
  if (Has(self, kChoiceTransientChoices)) {
    Send(self, operation_SetLevel, Arguments(uint32_t(level)));
    return;
  }
  const RAMReference target = TargetObject(self);
  const uint32_t attribute = Attribute(self);
  if (IsObjects(self) && !Has(self, kChoiceUseObjectIndex)) {
    // Without a target, or while changes are deferred, the level is left to the plain control.
    if (target.IsNil() || Deferred(self)) {
      Control_PushLevel(self, level);
      return;
    }
    // With no attribute to write, the level is set and nothing is stored in the target.
    if (attribute == 0) {
      Send(self, operation_SetLevel, Arguments(uint32_t(level)));
      Send(self, operation_UpdateLevel);
      return;
    }
    // What is written is the chosen object or, with kChoiceUseObjectAttribute, the value that
    // object holds under the same attribute. A position past the list, such as the typed choice,
    // writes nil.
    RAMReference value = ElementAt(Choices(self), PositionOf(self, level));
    if (!value.IsNil() && Has(self, kChoiceUseObjectAttribute))
      value = Object_ObjectAttribute(value, Attribute(self));
    Send(self, operation_SetObjectAttributeOfTarget, Arguments(attribute, value.Value()));
    // The target is read back after the write, so the box ends up showing what the target actually
    // holds, even if it did not take the value.
    Send(self, operation_UpdateLevel);
    return;
  }
  // The chosen line is read as a number and stored as an integer. If the second line is "20", Min
  // is 0x10000 and the level is 0x20000, k is 2 and the attribute becomes 20. A missing or
  // unreadable line stores 0.
  if (Has(self, kChoiceNumericText) && !target.IsNil() && !Deferred(self)) {
    const RAMReference choices = Choices(self);
    const int32_t k = PositionOf(self, level);
    int32_t n = 0;
    if (!choices.IsNil() && k >= 1 && uint32_t(k) <= TextLines(choices)) {
      const RAMReference line = CopyLine(choices, uint32_t(k));
      const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
      // A zero result from the parser means failure. The number is then reset, so that a half-read
      // value is not stored.
      if (Exists(line) && math::SignedFromNumeral(f ? &*f : nullptr, TextCharacters(line), n) == 0) n = 0;
      if (Exists(line)) Object_Destroy(line);
    }
    Send(self, operation_SetIntegerAttributeOfTarget, Arguments(attribute, uint32_t(n)));
    Send(self, operation_UpdateLevel);
    return;
  }
  Control_PushLevel(self, level);
}

// The counterpart of PushLevel: finds the choice that matches the target's value and sets the
// level to it. While changes are deferred it does nothing, so a choice not yet passed on is not
// overwritten by the target's old value.
void ChoiceBox_UpdateLevel(RAMReference self) {
  if (Deferred(self)) return;
  const RAMReference target = TargetObject(self);
  const uint32_t attribute = Attribute(self);
  if (IsObjects(self)) {
    // Transient choices are the attribute's own value, so that value says nothing about which of
    // them is selected.
    if (target.IsNil() || attribute == 0 || Has(self, kChoiceTransientChoices)) return;
    const RAMReference choices = Choices(self);
    uint32_t position = 0;
    // These tests run in a fixed order, and the first flag found set decides how to match. This
    // one compares the same attribute on the target and on each choice, and the loop stops at the
    // first equal one, so the earlier of two duplicates wins.
    if (Has(self, kChoiceUseObjectAttribute)) {
      const RAMReference value = Object_ObjectAttribute(target, attribute);
      const uint32_t count = ListCount(choices);
      for (uint32_t i = 1; i <= count && position == 0; ++i) {
        const RAMReference choice = ElementAt(choices, int32_t(i));
        if (!choice.IsNil() && SameValue(Object_ObjectAttribute(choice, attribute), value)) position = i;
      }
    } else if (Has(self, kChoiceUseObjectIndex)) {
      // Here the attribute holds the position itself, counted from 1, and no search is needed.
      position = Object_IntegerAttribute(target, attribute);
    } else if (Has(self, kChoiceMatchWithSameChoice)) {
      const RAMReference value = Object_ObjectAttribute(target, attribute);
      if (Exists(value) && Exists(choices))
        position = uint32_t(Send(choices, operation_FindSameChoice, Arguments(value.Value())));
    } else {
      RAMReference value = Object_ObjectAttribute(target, attribute);
      // When the value is some group's member list, the group itself stands among the choices, so
      // the search is made for the group.
      if (Has(self, kChoiceLookForGroup) && Exists(value)) value = GroupOf(value);
      position = FindChoice(self, value);
    }
    // Position 0 means that no choice matched. The level then stays as it was; it is not moved to
    // the first choice.
    if (position != 0) Send(self, operation_SetLevel, Arguments(uint32_t(LevelOf(self, int32_t(position)))));
    return;
  }
  if (Has(self, kChoiceNumericText)) {
    if (target.IsNil() || attribute == 0) return;
    const RAMReference choices = Choices(self);
    if (choices.IsNil()) return;
    // The integer is written out with the default number settings and compared with whole lines,
    // so a line matches only if it is spelled just as the formatter spells the number.
    const int32_t n = int32_t(Object_IntegerAttribute(target, attribute));
    const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
    const std::optional<std::u16string> numeral = math::NumeralFromFixed(f ? &*f : nullptr, math::IntToFixed(n), 0, 0, 0);
    if (!numeral) return;
    const uint32_t line = FindIdenticalLine(choices, *numeral);
    if (line != 0) Send(self, operation_SetLevel, Arguments(uint32_t(LevelOf(self, int32_t(line)))));
    return;
  }
  Control_UpdateLevel(self);
}

namespace {

// Gives the text for a level, as a new text. A box without choices, or with an empty object list,
// shows the bare number. A choice whose text is empty or missing shows the none text, and the
// empty copy is destroyed first.
RAMReference TextFromValue(RAMReference self, int32_t level) {
  const RAMReference choices = Choices(self);
  if (choices.IsNil() || (IsObjects(self) && ListCount(choices) == 0)) return Numeral(self, level);
  const RAMReference text = ChoiceBox_ChoiceText(self, PositionOf(self, level));
  if (HasCharacters(text)) return text;
  if (Exists(text)) Object_Destroy(text);
  return CopyOf(iNoneChoiceText);
}

// Unlike TextFromValue, this pins the level first, takes the top level's text from the editable
// subview, and falls back on the unnamed text for an object without a name.
RAMReference ValueAsText(RAMReference self, int32_t requested) {
  const int32_t top = Max(self);
  const int32_t level = math::PinLong(requested, Min(self), top);
  if (Has(self, kChoiceLastOneEditable) && level == top && !FirstSubview(self).IsNil())
    return OtherFieldText(self);
  const RAMReference choices = Choices(self);
  if (choices.IsNil()) return Numeral(self, level);
  const int32_t k = PositionOf(self, level);
  if (!IsObjects(self)) return k >= 1 && uint32_t(k) <= TextLines(choices) ? CopyLine(choices, uint32_t(k)) : nilObject;
  const uint32_t count = ListCount(choices);
  RAMReference object;
  // One past the end is the typed choice while its flag is set. Any other position past the end
  // falls back to the last object: with three objects and no flag, position 5 reads the third. A
  // position below 1 finds nothing and gives the none text.
  if (k >= 1 && uint32_t(k) > count) {
    if (uint32_t(k) == count + 1 && Has(self, kChoiceHasOtherChoiceObject)) return ChoiceBox_ChoiceText(self, k);
    object = ElementAt(choices, int32_t(count));
  } else {
    object = ElementAt(choices, k);
  }
  if (object.IsNil()) return CopyOf(iNoneChoiceText);
  const RAMReference name = Ask(object, operation_Name);
  if (HasCharacters(name)) return CopyOf(name);
  // A nameless object may still be described by the attribute that the box matches on, provided
  // that its value is a text with characters.
  if (Has(self, kChoiceUseObjectAttribute) && Attribute(self) != 0) {
    const RAMReference value = Object_ObjectAttribute(object, Attribute(self));
    if (IsText(value) && HasCharacters(value)) return CopyOf(value);
  }
  return CopyOf(iUnnamedChoiceText);
}

// Sets the level to the first choice whose text is similar to the given one. The number of
// positions comes from the levels: Min 0x10000 and Max 0x30000 make three. If nothing matches, or
// the text is empty, a box with an editable last choice goes to the top level; others stay as they
// are.
void SetLevelText(RAMReference self, RAMReference text) {
  if (HasCharacters(text)) {
    const int32_t levels = math::FixedToInt(Max(self) - Min(self)) + 1;
    for (int32_t k = 1; k <= levels; ++k) {
      const RAMReference choice = ChoiceBox_ChoiceText(self, k);
      const bool similar = HasCharacters(choice) && HasText_IsTextSimilar(choice, text);
      // The copy is destroyed before the result is acted on, so that the early return does not
      // leak it.
      if (Exists(choice)) Object_Destroy(choice);
      if (similar) {
        Send(self, operation_SetLevel, Arguments(uint32_t(LevelOf(self, k))));
        return;
      }
    }
  }
  if (ChoiceBox_OtherFieldCase(self)) Send(self, operation_SetLevel, Arguments(uint32_t(Max(self))));
}

// Gives nil for text choices, and also for the typed choice, since its position lies past the end
// of the list.
RAMReference Selected(RAMReference self) {
  if (!IsObjects(self)) return nilObject;
  return ElementAt(Choices(self), PositionOf(self, Level(self)));
}

void SetSelected(RAMReference self, RAMReference object) {
  if (!IsObjects(self)) return;
  // An object that is not among the choices leaves the level unchanged.
  const uint32_t position = FindChoice(self, object);
  if (position != 0) Send(self, operation_SetLevel, Arguments(uint32_t(LevelOf(self, int32_t(position)))));
}

int32_t MaxOf(RAMReference self) {
  if (!Has(self, kChoiceMaxFromChoices))
    return int32_t(ReadWordField(self, _Control_max_fixedOffset_));
  // The count serves as the highest level: three choices give 0x30000, so with Min at 0x10000 the
  // positions run from 1 to 3. An empty box gives Min, so the range is never turned round.
  return std::max(math::IntToFixed(int32_t(ChoiceBox_ChoiceCount(self))), Min(self));
}

// Ownership differs by kind. An object list, or anything that is not a text, is stored by
// reference and the old one is left alone. A text is copied near the box, and the old text is
// destroyed unless it is indexical. Equal choices return early without a redraw.
void SetChoices(RAMReference self, RAMReference choices) {
  const RAMReference old = StoredChoices(self);
  if (IsObjects(self) || !IsText(choices)) {
    if (old == choices) return;
    StoreChoices(self, choices);
  } else {
    if (Exists(old) && IsText(old) && IsTextIdentical(old, choices)) return;
    // The new copy is stored before the old text is destroyed, so the field does not refer to a
    // dead object in between.
    StoreChoices(self, CopyTextNear(choices, self));
    if (Exists(old) && !Object_IsIndexical(old)) Object_Destroy(old);
  }
  Send(self, operation_DirtyBounds);
}

// Makes a typed name into a real choice. A choice already in the list under that name is reused,
// so typing an existing name adds no duplicate.
void ConfirmOtherChoice(RAMReference self, RAMReference name) {
  const RAMReference choices = Choices(self);
  if (choices.IsNil() || !Exists(name)) return;
  RAMReference choice = Ask(choices, operation_FindByName, Arguments(name.Value()));
  if (!Exists(choice)) {
    // ChoiceBox's own answer to this operation is nil, so nothing is added unless a subclass
    // creates the object. The name is set before the object joins the list.
    choice = Ask(self, operation_CreateOtherChoiceNear, Arguments(choices.Value()));
    if (!Exists(choice)) return;
    Send(choice, operation_SetName, Arguments(name.Value()));
    Send(choices, operation_AddUnique, Arguments(choice.Value()));
  }
  // The choice's place in the list, counted here: a plain list has no
  // SearchForMatch of its own.
  uint32_t position = 0;
  const uint32_t count = uint32_t(Send(choices, operation_Count));
  for (uint32_t i = 1; i <= count && position == 0; ++i)
    if (Ask(choices, operation_At, Arguments(i)) == choice) position = i;
  // Stored as it stands: no notices, no redraw of its own.
  if (position != 0)
    WriteWordField(self, _Control_level_fixedOffset_, uint32_t(LevelOf(self, int32_t(position))));
}

// Settles a typed choice before the inherited Confirm runs. The flag must still be set at the
// comparison, because ChoiceCount includes the extra position only then: with three objects,
// position 4 is the typed one.
void Confirm(RAMReference self) {
  if (Has(self, kChoiceHasOtherChoiceObject)) {
    if (uint32_t(PositionOf(self, Level(self))) == ChoiceBox_ChoiceCount(self)) {
      const RAMReference typed = OtherFieldText(self);
      Send(self, operation_ConfirmOtherChoice, Arguments(typed.Value()));
    }
    // The field is hidden and the extra position dropped whichever choice was selected. By then
    // ConfirmOtherChoice may have given the typed name a place of its own in the list.
    const RAMReference field = FirstSubview(self);
    if (!field.IsNil()) Send(field, operation_SetVisible, Arguments(0u));
    SetFlag(self, kChoiceHasOtherChoiceObject, false);
  }
  Inherited(self, operation_Confirm);
}

// Text dropped on the label, or a text that does not exist, goes to the inherited method.
// Otherwise the text renames the selected object or changes the lines of a text box.
void ApplyText(RAMReference self, RAMReference text, const Dot& point) {
  Dot at = point;
  if (Viewable_InsidePart(self, point) == kLabelInsidePart || !Exists(text)) {
    Inherited(self, operation_ApplyText, Arguments(text.Value(), HostWord(&at)));
    return;
  }
  const int32_t k = math::FixedToInt(Level(self));
  const RAMReference choices = Choices(self);
  if (IsObjects(self)) {
    const RAMReference object = ElementAt(choices, k);
    if (!object.IsNil()) Send(object, operation_SetName, Arguments(text.Value()));
  } else {
    RAMReference changed;
    // A text of at most one line replaces just the selected line, in a scratch copy, because
    // SetChoices compares the new text with the stored one and would miss a change made in place.
    // A longer text replaces the whole set of choices.
    if (TextLines(text) <= 1 && !choices.IsNil()) {
      changed = CopyText(choices);
      ReplaceLine(changed, uint32_t(k), text);
    } else {
      changed = text;
    }
    SetChoices(self, changed);
    // SetChoices has taken its own copy, so the scratch copy goes; the caller's text is not
    // destroyed here.
    if (changed != text) Object_Destroy(changed);
    // The top level follows the new number of lines: four lines give 0x40000.
    Send(self, operation_SetMax, Arguments(uint32_t(math::IntToFixed(int32_t(TextLines(Choices(self)))))));
  }
  Send(self, operation_AdjustSize);
  Send(self, operation_DirtyContent);
}

void AboutToShow(RAMReference self) {
  // Transient choices are fetched from the target's attribute at each showing. AboutToHide clears
  // the field again, which is what makes this test succeed the next time.
  if (Has(self, kChoiceTransientChoices) && Choices(self).IsNil()) {
    const RAMReference target = TargetObject(self);
    if (!target.IsNil() && Attribute(self) != 0) StoreChoices(self, Object_ObjectAttribute(target, Attribute(self)));
  }
  if (ChoiceBox_OtherFieldCase(self)) {
    // A fresh object is made in the transient cluster only to learn the name a new choice would
    // have. That name is put into the field as a starting point, and the object is destroyed.
    const RAMReference fresh = Ask(self, operation_CreateOtherChoiceNear, Arguments(transientCluster.Value()));
    if (Exists(fresh)) {
      const RAMReference name = Ask(fresh, operation_Name);
      if (Exists(name)) ReplaceText(OtherField(self), name);
      Object_Destroy(fresh);
    }
    // Set even when no object could be made, so the position for a typed choice is there while the
    // box is shown, until Confirm removes it.
    SetFlag(self, kChoiceHasOtherChoiceObject, true);
  }
  // The reset comes after the choices are in place, since PushLevel looks up the first choice to
  // write it to the target.
  if (Has(self, kChoiceResetValue)) Send(self, operation_PushLevel, Arguments(uint32_t(Min(self))));
  Inherited(self, operation_AboutToShow);
}

// The menu goes first, while the choices it shows still exist.
void AboutToHide(RAMReference self) {
  if (ChoiceBox_MenuShowing(self)) Send(ListWindow(), operation_Disappear);
  if (Has(self, kChoiceTransientChoices)) {
    const RAMReference choices = Choices(self);
    // The field is cleared before the list is destroyed, so the box does not keep a reference to a
    // dead object. Indexical choices are shared and are left alive.
    StoreChoices(self, nilObject);
    if (!choices.IsNil() && !Object_IsIndexical(choices)) Object_Destroy(choices);
  }
  Inherited(self, operation_AboutToHide);
}

// A missing border counts as zero on every side, so callers need no test of their own.
Box Thickness(RAMReference border) {
  Box thickness{};
  if (Exists(border)) Send(border, operation_BorderThickness, Arguments(HostWord(&thickness)));
  return thickness;
}

// Makes the box as wide as its widest choice needs, so that its width does not change with the
// selection. The typed choice is included while its flag is set. A box without choices, or with
// the never-adjust flag, keeps its size.
void AdjustSize(RAMReference self) {
  if (Has(self, kChoiceNeverAdjustBoxSize) || Choices(self).IsNil()) return;
  const RAMReference style = Viewable_TextStyle(self, kTextPart);
  int32_t widest = 0;
  const uint32_t count = ChoiceBox_ChoiceCount(self);
  for (uint32_t k = 1; k <= count; ++k) {
    const RAMReference text = ChoiceBox_ChoiceText(self, int32_t(k));
    if (!Exists(text)) continue;
    widest = std::max(widest, TextWidthInStyle(text, style));
    Object_Destroy(text);
  }
  // The value action is a four-bit number packed into the control flags. Room for the arrows is
  // added only if the box is editable and uses the plus-minus action.
  const uint32_t flags = ControlFlags(self);
  if (((flags >> kControlValueActionShift) & 0xF) == kValueActionPlusMinus && (flags & kControlEditable))
    widest += kChoiceArrowsWidth;
  const Box thickness = Thickness(Resolved(iChoiceBoxCenter));
  const int32_t width = widest + kChoiceTextMargin + thickness.left + thickness.right;
  Send(self, operation_SetContentWidth, Arguments(uint32_t(width)));
}

// Narrows the meter's value box to the space within the centre border. The border is drawn only
// for two or more choices, so a smaller set keeps the full box. The 0x100 is one pixel in units.
void ValueBox(RAMReference self, Box* box) {
  Meter_ValueBox(self, box);
  if (ChoiceBox_ChoiceCount(self) < 2) return;
  const Box thickness = Thickness(Resolved(iChoiceBoxCenter));
  box->left += 0x100 + thickness.left;
  box->right -= 0x100 + thickness.right;
  box->top += thickness.top;
  box->bottom -= thickness.bottom;
}

void DrawMechanism(RAMReference self) {
  Inherited(self, operation_DrawControlMechanism);
  const RAMReference centre = Resolved(iChoiceBoxCenter);
  if (ChoiceBox_ChoiceCount(self) < 2 || !Exists(centre)) return;
  const Box thickness = Thickness(centre);
  Box box{};
  Send(self, operation_ContentBox, Arguments(HostWord(&box)));
  // DrawBorder takes the inside box and draws around it. The thickness is therefore taken off
  // here, so that the frame's outer edge lies at the content box's top and bottom and
  // kChoiceCentreInset in from its sides.
  box.left += kChoiceCentreInset + thickness.left;
  box.right -= kChoiceCentreInset + thickness.right;
  box.top += thickness.top;
  box.bottom -= thickness.bottom;
  Send(centre, operation_DrawBorder, Arguments(HostWord(&box), 0u));
}

// Returns the change to apply, not the new level. With the option key held it reaches the end in
// one step: at level 0x20000 with Max 0x50000, going up returns 0x30000.
int32_t BumpValue(RAMReference self, bool down) {
  if ((Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0) return down ? Min(self) - StoredLevel(self) : Max(self) - StoredLevel(self);
  return down ? -kOne : kOne;
}

// The switches of a box of switches: when one is turned on the others go
// off; the last one on cannot be turned off.
void OneOn(RAMReference self, RAMReference changed) {
  // Changes in subviews that are not switches are ignored.
  if (!Exists(changed) || !Object_Implements(changed, kSwitchClass)) return;
  if (Switch_IsOn(changed)) {
    const uint32_t count = Viewable_Count(self);
    for (uint32_t i = 1; i <= count; ++i) {
      const RAMReference v = Viewable_At(self, i);
      // Turning another switch off may bring a notice back into this routine. The changed switch
      // is on by then, so CurrentChoice finds one and nothing is switched back.
      if (Exists(v) && v != changed && Object_Implements(v, kSwitchClass) && Switch_IsOn(v))
        Send(v, operation_PushLevel, Arguments(0u));
    }
    return;
  }
  // The switch just turned off was the last one on, so it is pushed back to its own maximum.
  if (ChooseOneBox_CurrentChoice(self).IsNil())
    Send(changed, operation_PushLevel, Arguments(uint32_t(Send(changed, operation_Max))));
}

}  // namespace

// Takes the first switch that is on, in subview order, and gives nil when none is. OneOn relies on
// that nil to notice that the last switch went off.
RAMReference ChooseOneBox_CurrentChoice(RAMReference self) {
  const uint32_t count = Viewable_Count(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference v = Viewable_At(self, i);
    if (Exists(v) && Object_Implements(v, kSwitchClass) && Switch_IsOn(v)) return v;
  }
  return nilObject;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(20700 + slot); }

// Thin adapters that unpack argument words and answer 0 where there is no result. Several methods
// call one another by operation number, not directly, so an entry replaced in a subclass table
// below also takes effect inside ChoiceBox's own code.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ShowChoiceMenu.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ChoiceBox_ShowChoiceMenu(Ref(s));
       return 0;
     }},
    {operation_TextFromValue.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextFromValue(Ref(s), I(a.words[0])).Value(); }},
    {operation_PushLevel.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ChoiceBox_PushLevel(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_Max.Value(), Code(3), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(MaxOf(Ref(s))); }},
    {operation_SetLevel.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ChoiceBox_SetLevel(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_ItemSelected.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The item's position, counted from 1, becomes a level and takes the normal PushLevel path.
       // The box is tested again afterwards, because what the push sets off in the target might
       // destroy it.
       Send(self, operation_PushLevel, Arguments(uint32_t(LevelOf(self, I(a.words[0])))));
       if (Exists(self)) {
         const RAMReference window = ListWindow();
         if (!window.IsNil()) Send(window, operation_Hide);
         Send(self, operation_DirtyContent);
       }
       return 0;
     }},
    {operation_ValueAsText.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ValueAsText(Ref(s), I(a.words[0])).Value(); }},
    {operation_UpdateLevel.Value(), Code(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ChoiceBox_UpdateLevel(Ref(s));
       return 0;
     }},
    {operation_AboutToHide.Value(), Code(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AboutToHide(Ref(s));
       return 0;
     }},
    {operation_ValueBox.Value(), Code(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ValueBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_DrawControlMechanism.Value(), Code(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawMechanism(Ref(s));
       return 0;
     }},
    {operation_Selected.Value(), Code(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Selected(Ref(s)).Value(); }},
    {operation_SetSelected.Value(), Code(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetSelected(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Choices.Value(), Code(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference choices = Choices(Ref(s));
       // An object list is handed out itself, so changes the caller makes to it reach the box. A
       // text is handed out as a plain copy, which the caller may alter freely.
       if (choices.IsNil() || IsObjects(Ref(s)) || !IsText(choices)) return choices.Value();
       return CopyPlainText(choices).Value();
     }},
    {operation_SetChoices.Value(), Code(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetChoices(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_BumpValue.Value(), Code(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BumpValue(Ref(s), (a.words[0] & 0xFF) != 0));
     }},
    {operation_LevelText.Value(), Code(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Goes through the operation so that the image box, which has its own TextFromValue,
       // answers for its level.
       return uint32_t(Send(Ref(s), operation_TextFromValue, Arguments(uint32_t(Level(Ref(s))))));
     }},
    {operation_SetLevelText.Value(), Code(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetLevelText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MenuShowing.Value(), Code(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChoiceBox_MenuShowing(Ref(s)) ? 1 : 0; }},
    {operation_ControlsActive.Value(), Code(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChoiceBox_MenuShowing(Ref(s)) ? 0 : 1; }},
    {operation_ControlsWrap.Value(), Code(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Has(Ref(s), kChoiceWrap) ? 1 : 0; }},
    {operation_Confirm.Value(), Code(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Confirm(Ref(s));
       return 0;
     }},
    {operation_UpdateChoices.Value(), Code(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Send(Ref(s), operation_DirtyBounds);
       return 0;
     }},
    {operation_CreateOtherChoiceNear.Value(), Code(23),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return nilObject.Value(); }},
    {operation_ConfirmOtherChoice.Value(), Code(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmOtherChoice(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AdjustSize.Value(), Code(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AdjustSize(Ref(s));
       return 0;
     }},
    {operation_ApplyText.Value(), Code(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ApplyText(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]));
       return 0;
     }},
    {operation_AboutToShow.Value(), Code(27),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AboutToShow(Ref(s));
       return 0;
     }},
};

constexpr ClassNumber kObjectListClass{20};

constexpr GraphicsRoutine kComputedOperations[] = {
    {operation_ComputeChoices.Value(), Code(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s), list = Ref(a.words[0]);
       if (!Exists(list)) return 0;
       // The list passed in is emptied and refilled. For transformation type 1 the transform
       // object's elements are followed by a nil entry, which adds a last position that
       // TextFromValue shows as the none text. For other types the list stays empty.
       Send(list, operation_Clear);
       const RAMReference from = ReadReferenceField(self, _ComputedChoiceBox_transformObject_fixedOffset_);
       if (ReadWordField(self, _ComputedChoiceBox_transformationType_fixedOffset_) == 1 && Exists(from)) {
         Send(list, operation_AppendList, Arguments(from.Value()));
         Send(list, operation_AddLast, Arguments(nilObject.Value()));
       }
       return 0;
     }},
    {operation_AboutToShow.Value(), Code(31),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The choices are computed only when there are none, so later showings reuse the list. It
       // is installed before the inherited AboutToShow, which may reset the value and so needs the
       // choices.
       if (Choices(self).IsNil()) {
         const RAMReference list = Object_NewNear(kObjectListClass, self, 0);
         Send(self, operation_ComputeChoices, Arguments(list.Value()));
         Send(self, operation_SetChoices, Arguments(list.Value()));
       }
       InheritedObjectMethod(kComputedChoiceBoxClass, s, operation_AboutToShow, Arguments());
       return 0;
     }},
};

// The image choice box.
constexpr ClassNumber kImageClass{30};

RAMReference ImageInherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return RAMReference(uint32_t(InheritedObjectMethod(kImageChoiceBoxClass, self.Value(), operation, arguments)));
}
// A class number of 0 means no filter, and SetChoices then keeps the list it is given.
ClassNumber FilterOf(RAMReference self) {
  return ReadClassSelectorField(self, _ImageChoiceBox_filter_fixedOffset_);
}
RAMReference EmptyMessageOf(RAMReference self) {
  const RAMReference message = ReadReferenceField(self, _ImageChoiceBox_emptyMessage_fixedOffset_);
  return Exists(message) ? message : nilObject;
}

// The empty message stands in front, shown exactly while there are no
// choices.
void SynchronizeEmptyMessage(RAMReference self) {
  const RAMReference message = EmptyMessageOf(self);
  if (message.IsNil()) return;
  // Counts the list itself, not ChoiceCount, so a position for a typed choice does not hide the
  // message.
  const bool none = ListCount(Choices(self)) == 0;
  Send(message, operation_BringToFront);
  Send(message, operation_SetVisible, Arguments(none ? 1u : 0u));
  Object_NoticeChange(self);
}

// The choices are the source, or its attribute, whenever there is one.
void SynchronizeWithSource(RAMReference self) {
  // The source may be indexical, so it is resolved at every synchronization and a change of the
  // object behind it is picked up. Without a source the present choices are kept and only the
  // bounds are marked for redrawing.
  const RAMReference source = Resolved(ReadReferenceField(self, _ImageChoiceBox_source_fixedOffset_));
  if (Exists(source)) {
    const uint32_t attribute = ReadOperationSelectorField(self, _ImageChoiceBox_sourceAttribute_fixedOffset_).Value();
    const RAMReference choices = attribute != 0 ? Object_ObjectAttribute(source, attribute) : source;
    Send(self, operation_SetChoices, Arguments(choices.Value()));
  }
  Send(self, operation_DirtyBounds);
}

void ObserveSource(RAMReference self, bool start) {
  const RAMReference source = ReadReferenceField(self, _ImageChoiceBox_source_fixedOffset_);
  // The reference is passed on as stored, so that stopping names the same thing as starting did.
  // An indexical is accepted even while no object stands behind it.
  if (!source.IsNil() && (Exists(source) || Object_IsIndexical(source)))
    Object_Observe(self, kImageChoiceBoxClass, source, start);
}

// The box's own list emptied (its objects destroyed with destroyChoices)
// and filled with the list's elements of the class, in order.
void FilterChoices(RAMReference self, RAMReference list, ClassNumber kind) {
  std::vector<RAMReference> kept;
  const uint32_t count = ListCount(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference element = ElementAt(list, int32_t(i));
    if (!element.IsNil() && Object_Implements(element, kind)) kept.push_back(element);
  }
  RAMReference own = Choices(self);
  // When the list to filter is the box's own, a new list is made instead of emptying the one being
  // read. Otherwise the own list is reused, so references to it stay valid.
  if (own.IsNil() || own == list) {
    own = Object_NewNear(kObjectListClass, self, 0);
    StoreChoices(self, own);
  } else {
    Send(own, Has(self, kChoiceDestroyChoices) ? operation_DestroyContents : operation_Clear);
  }
  for (const RAMReference element : kept) Send(own, operation_AddLast, Arguments(element.Value()));
}

// The chosen object is used if it is an image, and otherwise is asked for its image. Nil means
// there is nothing to draw, either because no object is chosen or because it has no image.
RAMReference ChosenImage(RAMReference self) {
  const RAMReference object = ElementAt(Choices(self), PositionOf(self, Level(self)));
  if (object.IsNil()) return nilObject;
  if (Object_Implements(object, kImageClass)) return object;
  const RAMReference image = Ask(object, operation_Image);
  return Exists(image) ? image : nilObject;
}

void DrawImageMechanism(RAMReference self) {
  // Passing ChoiceBox's class number here skips ChoiceBox's own centre border and runs the version
  // above it. The filled and framed centre below takes the border's place.
  InheritedObjectMethod(kChoiceBoxClass, self.Value(), operation_DrawControlMechanism, Arguments());
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  Box centre{};
  Send(self, operation_ContentBox, Arguments(HostWord(&centre)));
  centre.left += kChoiceCentreInset;
  centre.right -= kChoiceCentreInset;
  // The centre reaches one pixel beyond the content box at the top and bottom.
  centre.top -= 0x100;
  centre.bottom += 0x100;
  const RAMReference clip = CurrentClip();
  Send(canvas, kFillBoxOperation, Arguments(clip.Value(), HostWord(&centre), kImageChoiceCentreColour, kDitheredMode));
  Canvas_FrameBox(canvas, clip, &centre, 0x100, kImageChoiceFrameColour, 0);
}

constexpr GraphicsRoutine kImageOperations[] = {
    {operation_TextFromValue.Value(), Code(43),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // A level past the last choice gives nil here, where ChoiceBox would give the none text or
       // a number.
       if (PositionOf(self, I(a.words[0])) > int32_t(ChoiceBox_ChoiceCount(self))) return nilObject.Value();
       return ImageInherited(self, operation_TextFromValue, a).Value();
     }},
    {operation_Notice.Value(), Code(44),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const RAMReference source = ReadReferenceField(self, _ImageChoiceBox_source_fixedOffset_);
       // If the flagged notice is about the source itself, the reference is dropped before
       // synchronizing. SynchronizeWithSource then finds no source, so it neither asks that object
       // for anything nor replaces the choices.
       if ((a.words[1] & 0xFF) != 0 && !source.IsNil() && Ref(a.words[0]) == source)
         WriteReferenceField(self, _ImageChoiceBox_source_fixedOffset_, nilObject);
       SynchronizeWithSource(self);
       return ImageInherited(self, operation_Notice, a).Value();
     }},
    {operation_SetLevel.Value(), Code(45),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The same pinning as in ChoiceBox_SetLevel, done early so that an unchanged level causes
       // no redraw.
       const int32_t level = math::PinLong(I(a.words[0]), int32_t(ReadWordField(self, _Control_min_fixedOffset_)), Max(self));
       if (level == StoredLevel(self)) return 0;
       // The picture may change its size.
       Send(self, operation_DirtyHide);
       // The old area is marked before the level changes and the new one after BoundsChanged, so
       // both are redrawn when the images differ in size.
       ImageInherited(self, operation_SetLevel, a);
       Send(self, operation_BoundsChanged);
       Send(self, operation_DirtyShow);
       return 0;
     }},
    {operation_AboutToHide.Value(), Code(46),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Ends the observation begun in AboutToShow, so a hidden box gets no notices from its
       // source.
       ObserveSource(Ref(s), false);
       return ImageInherited(Ref(s), operation_AboutToHide, a).Value();
     }},
    {operation_DrawControlMechanism.Value(), Code(47),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawImageMechanism(Ref(s));
       return 0;
     }},
    {operation_SetChoices.Value(), Code(48),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const ClassNumber kind = FilterOf(self);
       // Without a filter the inherited method stores the list and does its own redrawing. With
       // one, the matching elements go into a list of the box's own, and the given list is left as
       // it is.
       if (kind.Value() == 0) {
         ImageInherited(self, operation_SetChoices, a);
         SynchronizeEmptyMessage(self);
         return 0;
       }
       Send(self, operation_DirtyHide);
       Send(self, operation_FilterChoices, Arguments(a.words[0], kind.Value()));
       // The old position may not exist in the filtered list, so the selection goes back to the
       // first choice, and through PushLevel to the target as well.
       Send(self, operation_PushLevel, Arguments(uint32_t(Min(self))));
       SynchronizeEmptyMessage(self);
       Send(self, operation_BoundsChanged);
       Send(self, operation_DirtyShow);
       return 0;
     }},
    {operation_Filter.Value(), Code(49),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FilterOf(Ref(s)).Value(); }},
    {operation_SetFilter.Value(), Code(50),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteClassSelectorField(Ref(s), _ImageChoiceBox_filter_fixedOffset_, ClassNumber(W(a.words[0])));
       return 0;
     }},
    {operation_EmptyMessage.Value(), Code(51),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EmptyMessageOf(Ref(s)).Value(); }},
    {operation_SetEmptyMessage.Value(), Code(52),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _ImageChoiceBox_emptyMessage_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_UpdateChoices.Value(), Code(53),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ImageInherited(Ref(s), operation_UpdateChoices, a);
       SynchronizeEmptyMessage(Ref(s));
       return 0;
     }},
    {operation_FilterChoices.Value(), Code(54),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FilterChoices(Ref(s), Ref(a.words[0]), ClassNumber(W(a.words[1])));
       return 0;
     }},
    {operation_Draw.Value(), Code(55),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t count = ChoiceBox_ChoiceCount(self);
       // With no choices nothing is drawn here, and the empty message, if there is one, fills the
       // place. A single image is drawn without the mechanism, since there is nothing to step to.
       if (count == 0) return 0;
       if (count >= 2) Send(self, operation_DrawControlMechanism);
       const RAMReference image = ChosenImage(self);
       if (!image.IsNil()) {
         Dot origin{};
         Send(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
         Image_DrawImage(image, &origin);
       }
       return 0;
     }},
    {operation_Image.Value(), Code(56),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChosenImage(Ref(s)).Value(); }},
    {operation_AboutToShow.Value(), Code(57),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // Observing starts before the first synchronization, so a change made after it is noticed.
       // The inherited method comes last and finds the choices in place.
       ObserveSource(self, true);
       SynchronizeWithSource(self);
       return ImageInherited(self, operation_AboutToShow, a).Value();
     }},
};

constexpr GraphicsRoutine kChooseOneOperations[] = {
    {operation_ChangedContents.Value(), Code(40),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InheritedObjectMethod(kChooseOneBoxClass, s, operation_ChangedContents, a);
       // Runs only when the flag byte is set. A switch that comes in turned on puts the others
       // off, and one that comes in turned off is turned on if no other is.
       if ((a.words[1] & 0xFF) != 0) OneOn(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ValueChangeNotice.Value(), Code(41),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OneOn(Ref(s), Ref(a.words[0]));
       // The box's own observers hear of the change only after OneOn has settled the switches, so
       // they see one switch on.
       Object_NoticeChange(Ref(s));
       return 0;
     }},
    {operation_CurrentChoice.Value(), Code(42),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChooseOneBox_CurrentChoice(Ref(s)).Value(); }},
};

constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kChooseOneMethods = MethodsOf(kChooseOneOperations);
constexpr auto kComputedMethods = MethodsOf(kComputedOperations);
constexpr auto kImageMethods = MethodsOf(kImageOperations);

// Names are tied to routines by slot alone. Slots must stay unique across the four operation
// tables, which share one numbering with gaps between the classes.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ChoiceBox_ShowChoiceMenu", Code(0)},
    {"ChoiceBox_TextFromValue", Code(1)},
    {"ChoiceBox_PushLevel", Code(2)},
    {"ChoiceBox_Max", Code(3)},
    {"ChoiceBox_SetLevel", Code(4)},
    {"ChoiceBox_ItemSelected", Code(5)},
    {"ChoiceBox_ValueAsText", Code(6)},
    {"ChoiceBox_UpdateLevel", Code(7)},
    {"ChoiceBox_AboutToHide", Code(8)},
    {"ChoiceBox_ValueBox", Code(9)},
    {"ChoiceBox_DrawControlMechanism", Code(10)},
    {"ChoiceBox_Selected", Code(11)},
    {"ChoiceBox_SetSelected", Code(12)},
    {"ChoiceBox_Choices", Code(13)},
    {"ChoiceBox_SetChoices", Code(14)},
    {"ChoiceBox_BumpValue", Code(15)},
    {"ChoiceBox_LevelText", Code(16)},
    {"ChoiceBox_SetLevelText", Code(17)},
    {"ChoiceBox_MenuShowing", Code(18)},
    {"ChoiceBox_ControlsActive", Code(19)},
    {"ChoiceBox_ControlsWrap", Code(20)},
    {"ChoiceBox_Confirm", Code(21)},
    {"ChoiceBox_UpdateChoices", Code(22)},
    {"ChoiceBox_CreateOtherChoiceNear", Code(23)},
    {"ChoiceBox_ConfirmOtherChoice", Code(24)},
    {"ChoiceBox_AdjustSize", Code(25)},
    {"ChoiceBox_ApplyText", Code(26)},
    {"ChoiceBox_AboutToShow", Code(27)},
    {"ComputedChoiceBox_ComputeChoices", Code(30)},
    {"ComputedChoiceBox_AboutToShow", Code(31)},
    {"ImageChoiceBox_TextFromValue", Code(43)},
    {"ImageChoiceBox_Notice", Code(44)},
    {"ImageChoiceBox_SetLevel", Code(45)},
    {"ImageChoiceBox_AboutToHide", Code(46)},
    {"ImageChoiceBox_DrawControlMechanism", Code(47)},
    {"ImageChoiceBox_SetChoices", Code(48)},
    {"ImageChoiceBox_Filter", Code(49)},
    {"ImageChoiceBox_SetFilter", Code(50)},
    {"ImageChoiceBox_EmptyMessage", Code(51)},
    {"ImageChoiceBox_SetEmptyMessage", Code(52)},
    {"ImageChoiceBox_UpdateChoices", Code(53)},
    {"ImageChoiceBox_FilterChoices", Code(54)},
    {"ImageChoiceBox_Draw", Code(55)},
    {"ImageChoiceBox_Image", Code(56)},
    {"ImageChoiceBox_AboutToShow", Code(57)},
    {"ChooseOneBox_ChangedContents", Code(40)},
    {"ChooseOneBox_ValueChangeNotice", Code(41)},
    {"ChooseOneBox_CurrentChoice", Code(42)},
};

const ImageIndexical kIndexicals[] = {
    {"iChoiceBoxListWindow", &iChoiceBoxListWindow},
    {"iChoiceBoxCenter", &iChoiceBoxCenter},
    {"iNoneChoiceText", &iNoneChoiceText},
    {"iGroups", &iGroups},
};

}  // namespace

std::span<const SystemMethod> ChoiceBoxOperations() { return kMethods; }
std::span<const SystemMethod> ChooseOneBoxOperations() { return kChooseOneMethods; }
std::span<const SystemMethod> ComputedChoiceBoxOperations() { return kComputedMethods; }
std::span<const SystemMethod> ImageChoiceBoxOperations() { return kImageMethods; }

// The name and indexical tables are entered along with the operations. A routine added to an
// operation table needs its name in kRoutineNames under the same slot.
void EnterChoiceBoxRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kChooseOneOperations);
  RegisterGraphicsRoutines(kComputedOperations);
  RegisterGraphicsRoutines(kImageOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
