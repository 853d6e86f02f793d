// Class HookswitchButton (382): the phone panel's one-touch button. Unless
// its name and image are static, they follow the phone's state (element
// and line (state) of iHookswitchImages and iHookswitchLabelText) each time
// it shows or idles. A tap redials the current call card or dials the
// panel's field when the phone is idle or was dialed, hangs up an active
// call and answers a ringing one. Its target is its phone panel.
#pragma once

#include <cstdint>
#include <span>

#include "Applications/Phone/PhoneFields.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "HookswitchButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHookswitchButtonClass = HookswitchButton_;
inline constexpr uint32_t kHookswitchButtonFixedWords =
    (_HookswitchButton_fixedOffset_ + _HookswitchButton_leafSize_ + 3) / 4;

namespace hookswitch_button {
using Flag = PhoneFlag;
inline constexpr Flag kStaticNameAndImage{TAVEL_BIT_FIELD(_HookswitchButton_staticNameAndImage_fixedOffset_)};
}  // namespace hookswitch_button

bool HookswitchButton_StaticNameAndImage(RAMReference self);
void HookswitchButton_SetStaticNameAndImage(RAMReference self, bool on);
// The image and name of the phone's state, unless they are static.
void HookswitchButton_FollowState(RAMReference self);
// What a tap does after the button's inherited Action, for the state and
// the field's text as they were before it.
void HookswitchButton_Act(RAMReference panel, uint32_t state, RAMReference fieldText);

std::span<const SystemMethod> HookswitchButtonOperations();
void InstallHookswitchButtonRoutines();
