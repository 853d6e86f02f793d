// ConfirmationDialog (class 443) and its two variants, ConfirmationDialogBoolean
// (490) and ConfirmationDialogObject (491), which pass a Boolean or an object
// to the operation they perform.
//
// A request names a prompt, a target, an operation by number, a sound, an
// image and the two button names (line 1 the yes button's, line 2 the no
// button's; iYesNoNames when nil). When confirmations are not wanted (the
// system's highConfirmMode off, or an option key held, unless the request
// always asks) the operation runs at once after the sound. Otherwise the
// dialog shows itself with the request stored, observes the target and
// returns: the yes button (or enter, return) performs the stored operation
// after hiding, the no button (or escape, backspace) only hides. The same
// request again while asking takes the question away; a different one is
// asked through a copy of the dialog, which hiding destroys. A target gone
// by the time of the answer is not sent the operation. While the
// out-of-memory window is up and memory is out, requests are dropped.
//
// The prompt field grows or shrinks with the prompt in steps of 10 units;
// the views below it and the dialog's bottom follow by the same amount.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kConfirmationDialogClass{443};
inline constexpr ClassNumber kConfirmationDialogBooleanClass{490};
inline constexpr ClassNumber kConfirmationDialogObjectClass{491};

// The image's dialogs and button names.
extern RAMReference iConfirmationWindowPassObject;
extern RAMReference iDeleteCancelChoices;

// The step the prompt's growth is rounded to: positive growths up to the
// next multiple, negative ones towards zero.
inline constexpr int32_t kConfirmationStep = 0xA00;
int32_t ConfirmationDialog_RoundUpToStepSize(int32_t growth);

// What a request asks; `parameter` is the variants' extra argument.
struct ConfirmationRequest {
  RAMReference text, target;
  uint32_t operation = 0;
  RAMReference sound, image, names;
  bool alwaysAsk = false;
  uint32_t parameter = 0;
};

RAMReference ConfirmationDialog_Target(RAMReference dialog);
uint32_t ConfirmationDialog_Number(RAMReference dialog);
// Nil, the dialog itself, or the copy that asks instead.
RAMReference ConfirmationDialog_PerformWithConfirmationCommon(RAMReference dialog, const ConfirmationRequest& request);
// kind: the class whose variant of the request this is (the plain dialog,
// the Boolean or the object one).
void ConfirmationDialog_PerformWithConfirmationFancy(RAMReference dialog, const ConfirmationRequest& request,
                                                     ClassNumber kind);
void ConfirmationDialog_Confirm(RAMReference dialog);
void ConfirmationDialog_Hide(RAMReference dialog);
void ConfirmationDialog_AboutToHide(RAMReference dialog);
void ConfirmationDialog_AboutToShow(RAMReference dialog);
void ConfirmationDialog_Notice(RAMReference dialog, RAMReference observed, bool flag);
uint32_t ConfirmationDialog_TypeKeys(RAMReference dialog, const uint16_t* keys, uint32_t count);
uint32_t ConfirmationDialog_CanAccept(RAMReference dialog, RAMReference view, Dot* dot);
void ConfirmationDialog_SetUpViewables(RAMReference dialog, RAMReference image, RAMReference text,
                                       RAMReference names);
// Moves every subview of the container but skipMe whose bottom (or, with an
// empty bounds box, whose origin) lies below upperLimit down by delta.
void ConfirmationDialog_MoveLowerSubviewsDownBy(RAMReference container, RAMReference skipMe, int32_t upperLimit,
                                                int32_t delta);

std::span<const SystemMethod> ConfirmationDialogOperations();
std::span<const SystemMethod> ConfirmationDialogBooleanOperations();
std::span<const SystemMethod> ConfirmationDialogObjectOperations();
void EnterConfirmationDialogRoutines();
