// Control (class 61): a view that shows and edits one number, its level, a
// 16.16 fixed-point value between its minimum and maximum (0x80000000
// meaning no value). A control either keeps its level to itself (it is then
// an element of a form) or binds it to an attribute of a target object:
// the attribute's getter number is stored, its setter is the next number,
// and the attribute type of the flag word says how the attribute's value
// and the level convert. Writing through an indexical whose object is
// shared writes a private copy, shares it again and points the indexical
// at it. A touch runs the value action at the moments of the stroke the
// act-when field chooses: set to the maximum or minimum, a momentary
// switch, a toggle, step arrows that repeat ever faster while held, or a
// position that follows the pen.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kControlClass{61};

// The level that means no value.
inline constexpr int32_t kNoLevel = int32_t(0x80000000u);

// The flag word's fields and bits.
inline constexpr uint32_t kControlOrientationMask = 0x7;
inline constexpr uint32_t kControlVertical = 0x4;
inline constexpr uint32_t kControlFromBottom = 0x1;
inline constexpr uint32_t kControlFromRight = 0x2;
inline constexpr uint32_t kControlValueModeShift = 3;
inline constexpr uint32_t kControlScaleBy256 = 0x20;
inline constexpr uint32_t kControlNoValue = 0x40;
inline constexpr uint32_t kControlInvertedBoolean = 0x80;
inline constexpr uint32_t kControlPushWhenHidden = 0x100;
inline constexpr uint32_t kControlTextAttribute = 0x200;
inline constexpr uint32_t kControlFixedTarget = 0x400;
inline constexpr uint32_t kControlInvertContent = 0x800;
inline constexpr uint32_t kControlHighlightMode = 0x4000;
inline constexpr uint32_t kControlEditable = 0x8000;
inline constexpr uint32_t kControlDeferred = 0x10000;
inline constexpr uint32_t kControlAttributeTypeShift = 17;
inline constexpr uint32_t kControlNumberFormatOption = 0x100000;
inline constexpr uint32_t kControlValueActionShift = 24;
inline constexpr uint32_t kControlActWhenShift = 28;

// The value actions.
enum ControlValueAction : uint32_t {
  kValueActionNone = 0,
  kValueActionMax = 1,
  kValueActionMin = 2,
  kValueActionMomentary = 3,
  kValueActionToggle = 4,
  kValueActionPlusMinus = 5,
  kValueActionPosition = 6,
};

// The step arrows' touch zones at each end of the content box, and the
// repeat of a held arrow: the first after 250 ms, then after 62 ms, each
// interval 10 ms shorter than the last down to 2 ms.
inline constexpr int32_t kControlArrowWidth = 0x1800;
inline constexpr uint32_t kFirstRepeatMilliseconds = 250;
inline constexpr uint32_t kRepeatMilliseconds = 62;
// How long a blinking value mode keeps each state, and how soon a control
// whose level changed wants to be idled again.
inline constexpr uint32_t kControlBlinkMilliseconds = 1500;
inline constexpr uint32_t kControlChangedIdleMilliseconds = 250;

// The operations of form elements at their fixed numbers.
inline constexpr OperationNumber kControlIsFormElementOperation{0xfae};
inline constexpr OperationNumber kControlFormDataOperation{0x1029};
inline constexpr OperationNumber kControlSetFormDataOperation{0x102a};
inline constexpr OperationNumber kControlFormDataInfoOperation{0x102b};

// The sound of a step that cannot go further, and the clock every
// blinking control shares.
extern RAMReference iHitTheEndSound;
extern uint32_t gControlBlinkClock;

void Control_SetLevel(RAMReference self, int32_t level);
int32_t Control_Level(RAMReference self);
void Control_PushLevel(RAMReference self, int32_t level);
void Control_UpdateLevel(RAMReference self);
RAMReference Control_ValueAsText(RAMReference self, int32_t level);
RAMReference Control_TextFromValue(RAMReference self, int32_t value);
void Control_SetLevelText(RAMReference self, RAMReference text);
void Control_SetIntegerAttributeOfTarget(RAMReference self, uint32_t selector, int32_t value);
void Control_SetObjectAttributeOfTarget(RAMReference self, uint32_t selector, RAMReference object);
RAMReference Control_Target(RAMReference self);
void Control_SetTarget(RAMReference self, RAMReference target);
void Control_SetValueMode(RAMReference self, uint32_t mode);
// Replaces a reference field by a shared copy of the object made near the
// control, destroying the old one; answers whether it changed.
bool Control_ReplaceShared(RAMReference self, uint32_t offset, RAMReference object);

// The step arrows' arithmetic for a touch at the point, when the value
// action is plus-minus (5): the level stepped down or up by BumpValue and
// kept in range (or wrapped), and whether a step was taken; a touch between
// a choice box's arrows opens its choices instead (menuShown). Any other
// value action leaves the level alone.
bool Control_NewPlusMinusValue(RAMReference control, int32_t& level, uint32_t valueAction, const Dot& point,
                               bool& menuShown);
uint32_t Control_Idle(RAMReference self);
RAMReference Control_Touch(RAMReference self, RAMReference touchInput);
void Control_Action(RAMReference self);
// The form data: the level's four bytes, most significant first, or
// nothing for level 0.
uint32_t Control_FormData(RAMReference self, uint8_t* buffer);
void Control_SetFormData(RAMReference self, const uint8_t* buffer, uint32_t length);

std::span<const SystemMethod> ControlOperations();
void EnterControlRoutines();
