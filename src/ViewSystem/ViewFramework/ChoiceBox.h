// ChoiceBox (class 123): a meter whose level picks one of its choices, the
// lines of a text or, with choiceObjects, the objects of a list. Choice k
// (from 1) stands at level (k - 1) + Min in every path: shown as text,
// chosen in the pop-up list, found from the target or stored into it.
// The chosen entry's text is drawn inside a framed centre area between the
// two step arrows; a tap between the arrows opens the one pop-up list
// window all boxes share (iChoiceBoxListWindow), and a second tap closes
// it. Bound to a target, the box stores the position, the number a
// numeral line reads as, or the chosen object (or an attribute of it). In
// the other-field case (choiceObjects and lastOneEditable, and a text field
// as the first subview) the last level is the text typed into that field,
// shown only while that level is chosen.
// ComputedChoiceBox (class 590): a choice box without choices makes a new
// list of them near itself when shown; with transformation type 1 the list
// is the elements of transformObject and one nil element after them.
// ImageChoiceBox (class 360): shows the picture of the chosen object; its
// choices are its source object (or the source's attribute), kept only
// where they are of its filter class, and an empty message view is shown
// exactly while there are none.
// ChooseOneBox (class 208): a box of switches of which exactly one is on.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kChoiceBoxClass{123};
inline constexpr ClassNumber kChooseOneBoxClass{208};
inline constexpr ClassNumber kComputedChoiceBoxClass{590};
inline constexpr ClassNumber kImageChoiceBoxClass{360};
// The image choice box's centre area: its fill (dithered) and its frame.
inline constexpr uint32_t kImageChoiceCentreColour = 0xFF333333;
inline constexpr uint32_t kImageChoiceFrameColour = 0xFF555555;

// The choice flags: flag byte 1 is the word's top byte, flag byte 2 the
// byte below it (the stored bytes in that order, then two bytes unread).
inline constexpr uint32_t kChoiceLastOneEditable = 0x80u << 24;
inline constexpr uint32_t kChoiceResetValue = 0x40u << 24;
inline constexpr uint32_t kChoiceTransientChoices = 0x20u << 24;
inline constexpr uint32_t kChoiceObjects = 0x10u << 24;
inline constexpr uint32_t kChoiceMatchByName = 0x08u << 24;
inline constexpr uint32_t kChoiceUseObjectIndex = 0x04u << 24;
inline constexpr uint32_t kChoiceWrap = 0x02u << 24;
inline constexpr uint32_t kChoiceMaxFromChoices = 0x01u << 24;
inline constexpr uint32_t kChoiceUseObjectAttribute = 0x80u << 16;
inline constexpr uint32_t kChoiceMatchWithSameChoice = 0x40u << 16;
inline constexpr uint32_t kChoiceNeverAdjustBoxSize = 0x20u << 16;
inline constexpr uint32_t kChoiceLookForGroup = 0x10u << 16;
inline constexpr uint32_t kChoiceDestroyChoices = 0x08u << 16;
inline constexpr uint32_t kChoiceNumericText = 0x04u << 16;
inline constexpr uint32_t kChoiceHasOtherChoiceObject = 0x02u << 16;

// The width the two arrows take when the box's choices are sized, the
// margin beside the text, and how far the centre frame stays inside the
// content box on the left and right.
inline constexpr int32_t kChoiceArrowsWidth = 0x3000;
inline constexpr int32_t kChoiceTextMargin = 0x800;
inline constexpr int32_t kChoiceCentreInset = 0x1900;

// The shared pop-up list window (its Target is the box it serves), the
// border drawn around the centre area, the texts shown for a missing
// choice and for a choice object without a name, and the groups of
// contacts.
extern RAMReference iChoiceBoxListWindow;
extern RAMReference iChoiceBoxCenter;
extern RAMReference iNoneChoiceText;
extern RAMReference iGroups;

uint32_t ChoiceBox_Flags(RAMReference self);
// The number of choices, the other choice included; 0 without choices.
uint32_t ChoiceBox_ChoiceCount(RAMReference self);
// The text of choice k (from 1), a new text or nil.
RAMReference ChoiceBox_ChoiceText(RAMReference self, int32_t k);
bool ChoiceBox_OtherFieldCase(RAMReference self);
void ChoiceBox_ShowChoiceMenu(RAMReference self);
bool ChoiceBox_MenuShowing(RAMReference self);
void ChoiceBox_SetLevel(RAMReference self, int32_t level);
void ChoiceBox_PushLevel(RAMReference self, int32_t level);
void ChoiceBox_UpdateLevel(RAMReference self);
RAMReference ChooseOneBox_CurrentChoice(RAMReference self);

std::span<const SystemMethod> ChoiceBoxOperations();
std::span<const SystemMethod> ComputedChoiceBoxOperations();
std::span<const SystemMethod> ImageChoiceBoxOperations();
std::span<const SystemMethod> ChooseOneBoxOperations();
void EnterChoiceBoxRoutines();
