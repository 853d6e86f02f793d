// Class PhonePanel (291): the dialer view and the road of a telephone call
// through it. StartPhoneCall closes the windows, refuses a call the phone
// server cannot start, too little power and numbers of more than 100
// characters, makes the call's card (the number it records worked out by
// the dialing rules), holds back an emergency number until the user
// confirms it, shows the status and then answers the ringing call or
// hands the dialing to a DialingActor while the user actor waits until
// the line is taken. StopPhoneCall and StopIncomingCall end a call and an
// offered one; ProcessPhoneCallCard files or drops the call's card.
// GetPhoneState says which one-touch action fits; HandlePassword and
// TargetLock serve the panel as the keypad of the owner's lock.
#pragma once

#include <cstdint>
#include <span>

#include "Applications/Phone/PhoneFields.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

#define TAVEL_GENERATED_HEADER "PhonePanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhonePanelClass = PhonePanel_;
inline constexpr uint32_t kPhonePanelFixedWords = (_PhonePanel_fixedOffset_ + _PhonePanel_leafSize_ + 3) / 4;

namespace phone_panel {
inline constexpr uint32_t kTarget = _PhonePanel_target_fixedOffset_;
inline constexpr uint32_t kButtonImage = _PhonePanel_buttonImage_fixedOffset_;
inline constexpr uint32_t kHighlightState = _PhonePanel_highlightState_fixedOffset_;
inline constexpr uint32_t kField = _PhonePanel_field_fixedOffset_;
inline constexpr uint32_t kIndex = _PhonePanel_index_fixedOffset_;
inline constexpr uint32_t kEmptyText = _PhonePanel_emptyText_fixedOffset_;
inline constexpr uint32_t kButtonWidth = _PhonePanel_buttonWidth_fixedOffset_;
inline constexpr uint32_t kButtonHeight = _PhonePanel_buttonHeight_fixedOffset_;
inline constexpr uint32_t kColumnWidth = _PhonePanel_columnWidth_fixedOffset_;
inline constexpr uint32_t kRowHeight = _PhonePanel_rowHeight_fixedOffset_;
inline constexpr uint32_t kDialLeftMargin = _PhonePanel_dialLeftMargin_fixedOffset_;
inline constexpr uint32_t kDialTopMargin = _PhonePanel_dialTopMargin_fixedOffset_;
inline constexpr uint32_t kLabelVOffset = _PhonePanel_labelVOffset_fixedOffset_;
inline constexpr uint32_t kNameStyle = _PhonePanel_nameStyle_fixedOffset_;
inline constexpr uint32_t kDescriptionStyle = _PhonePanel_descriptionStyle_fixedOffset_;
inline constexpr uint32_t kNumberStyle = _PhonePanel_numberStyle_fixedOffset_;

using Flag = PhoneFlag;
inline constexpr Flag kShouldLogCalls{TAVEL_BIT_FIELD(_PhonePanel_shouldLogCalls_fixedOffset_)};
inline constexpr Flag kShouldNotifyOnCall{TAVEL_BIT_FIELD(_PhonePanel_shouldNotifyOnCall_fixedOffset_)};
inline constexpr Flag kPasswordMode{TAVEL_BIT_FIELD(_PhonePanel_passwordMode_fixedOffset_)};
inline constexpr Flag kDrawName{TAVEL_BIT_FIELD(_PhonePanel_drawName_fixedOffset_)};
inline constexpr Flag kMoreToScroll{TAVEL_BIT_FIELD(_PhonePanel_moreToScroll_fixedOffset_)};
inline constexpr Flag kForceKeypad{TAVEL_BIT_FIELD(_PhonePanel_forceKeypad_fixedOffset_)};
inline constexpr Flag kKeyDescription{TAVEL_BIT_FIELD(_PhonePanel_keyDescription_fixedOffset_)};
inline constexpr Flag kNoDial{TAVEL_BIT_FIELD(_PhonePanel_noDial_fixedOffset_)};
inline constexpr Flag kForcePhones{TAVEL_BIT_FIELD(_PhonePanel_forcePhones_fixedOffset_)};
inline constexpr Flag kDisableKeypad{TAVEL_BIT_FIELD(_PhonePanel_disableKeypad_fixedOffset_)};
inline constexpr Flag kIndirectTarget{TAVEL_BIT_FIELD(_PhonePanel_indirectTarget_fixedOffset_)};
inline constexpr Flag kUseDialLeftMargin{TAVEL_BIT_FIELD(_PhonePanel_useDialLeftMargin_fixedOffset_)};

// StartPhoneCall's flags.
inline constexpr uint32_t kDialQuietly = 1u << 31;
inline constexpr uint32_t kAnswerIncomingCall = 1u << 29;
inline constexpr uint32_t kDialAsTyped = 1u << 28;

// The phone's states, as GetPhoneState answers them.
enum PhoneState : uint32_t { kPhoneIdle = 1, kPhoneActive = 2, kPhoneDialed = 3, kPhoneRinging = 4 };

// The longest number a call is started with.
inline constexpr uint32_t kMostDialedCharacters = 100;
}  // namespace phone_panel

// The call road's objects (nil until the image binds them).
extern RAMReference iCurrentPhoneCall;
extern RAMReference iNewPhoneCallCard;
extern RAMReference iPhoneCallStack;
extern RAMReference iPhoneStatus;
extern RAMReference iPhoneStatusWindow;
extern RAMReference iCallingCardStatusWindow;
extern RAMReference iIncomingCallWindow;
extern RAMReference iPhoneStatusAnnouncement;
extern RAMReference iConfirmLocationWindow;
extern RAMReference iEmergencyNumberWarningText;
extern RAMReference iDialDontDialText;
extern RAMReference iTooManyPhoneDigits;
extern RAMReference iNoTelephoneNumberAvailable;
extern RAMReference iHookswitchImages;
extern RAMReference iHookswitchLabelText;
extern RAMReference iPhoneServer;

bool PhonePanel_Flag(RAMReference self, phone_panel::Flag flag);
void PhonePanel_SetFlag(RAMReference self, phone_panel::Flag flag, bool on);

bool PhonePanel_StartPhoneCall(RAMReference self, RAMReference callee, RAMReference label, RAMReference number,
                               uint32_t flags);
void PhonePanel_StopPhoneCall(RAMReference self, uint32_t hangUp);
void PhonePanel_StartIncomingCall(RAMReference self, RAMReference caller, RAMReference label);
void PhonePanel_StopIncomingCall(RAMReference self);
void PhonePanel_DialEntity(RAMReference self, RAMReference callee, RAMReference label);
void PhonePanel_DialEmergencyNumber(RAMReference self);
void PhonePanel_ProcessPhoneCallCard(RAMReference self);
uint32_t PhonePanel_GetPhoneState(RAMReference panel);
void PhonePanel_HandlePassword(RAMReference panel, uint32_t key);
// The target field, or its entity when the panel's target is indirect.
RAMReference PhonePanel_Target(RAMReference self);
// In password mode the first key goes to HandlePassword and is taken (1);
// otherwise nothing is taken.
uint32_t PhonePanel_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count);
RAMReference PhonePanel_TargetLock(RAMReference panel);

// The country dialed from: the current location's, else the default.
RAMReference PhonePanel_DialingCountry();

// The first phone server (the first element of iPhoneServerList; nil
// without one).
RAMReference FirstPhoneServer();

std::span<const SystemMethod> PhonePanelOperations();
void InstallPhonePanelRoutines();
void EnterPhonePanelIntrinsics(IntrinsicTable table);
