// SpecialButton (class 244): a button whose kind (1 to 54) picks the rule
// that sets its visibility, dimming, image, name, sound and highlight from
// the current card, its target (specialData) and the system's state. The
// rule runs before the button is shown, at each idle time, before each
// touch and after each action; every rule takes a missing card, a card of
// another class or a missing target as the disabled or hidden state.
// Action sends operationNumber to the target (kinds 49 and 50 set the
// daylight savings of specialData, kind 54 starts a message or shows the
// help with the owner's card first); kind 9 stands in orientation 2, and
// kind 18 swallows task proxies for the task type picker.
// OverlaidImageButton (class 354): shows the picture of its target's
// selection (or of the target) and draws overlayImage over its image.
// ZoomingButton (class 627): zooms from its picture to its target's
// content box, then acts as a special button.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSpecialButtonClass{244};
inline constexpr ClassNumber kOverlaidImageButtonClass{354};
inline constexpr ClassNumber kZoomingButtonClass{627};

// The classes of other layers whose instances the rules tell apart.
inline constexpr ClassNumber kPersonalMessageClass{13};
inline constexpr ClassNumber kTaskProxyClass{48};
inline constexpr ClassNumber kScribbleClass{135};
inline constexpr ClassNumber kDatedWordListClass{349};
inline constexpr ClassNumber kHasContentListClass{358};
inline constexpr ClassNumber kModalCardClass{389};
inline constexpr ClassNumber kLessonToolClass{404};
inline constexpr ClassNumber kTelecardClass{543};
inline constexpr ClassNumber kDeliveryReportCardClass{616};
inline constexpr ClassNumber kBookOfListsPageClass{1134};
// The name card's class (it lives above this layer; SpecialButton.cpp checks
// the number against the system's numbers).
inline constexpr ClassNumber kSpecialButtonNameCardClass{2533};  // provisional

// The operations of other layers that the rules ask by number.
inline constexpr OperationNumber kEnvelopeMessageOperation{0x2e9};   // Telecard: the message an envelope answers
inline constexpr OperationNumber kMessageReferenceOperation{0x323};  // Telecard
inline constexpr OperationNumber kTaskListOperation{0x270};          // Task
inline constexpr OperationNumber kAlarmEditorOperation{0x37e};       // TaskEditor
inline constexpr OperationNumber kTaskAlarmOperation{0x49d};         // Task, 16 bits
inline constexpr OperationNumber kTaskRepeatOperation{0x4a3};        // Task, a byte
inline constexpr OperationNumber kHasReportsOperation{0x4ca};        // StackOfCards
inline constexpr OperationNumber kCardModeOperation{0x4d1};          // ModalCard, a word
inline constexpr OperationNumber kNotesEditorOperation{0x629};       // TaskEditor
inline constexpr OperationNumber kBookmarkOperation{0x63e};          // BookPage
inline constexpr OperationNumber kSceneListViewOperation{0x66b};     // BrowsingListViewScene
inline constexpr OperationNumber kCannotDiscardOperation{0x7bc};     // Card, a flag
inline constexpr OperationNumber kReportIndexOperation{0x152};       // DeliveryReportCard
inline constexpr OperationNumber kReportListOperation{0x952};        // DeliveryReportCard
inline constexpr OperationNumber kCannotSendOperation{0x998};        // Card, a flag

// The category of a contact that is a group.
inline constexpr int32_t kGroupCategory = 5;

// The pictures, sounds, windows and lists the rules read.
extern RAMReference iTaskTypePicker;
extern RAMReference iCurrentAttributeWindow;
extern RAMReference iGivenNameSignaturePad;
extern RAMReference iFullNameSignaturePad;
extern RAMReference iDirectoryLookupServices;
extern RAMReference iDeliveryTrackingScene;
extern RAMReference iDeliveryReportStack;
extern RAMReference iLogEmptyImage;
extern RAMReference iLogErrorImage;
extern RAMReference iLogNotEmptyImage;
extern RAMReference iCurrentTask;
extern RAMReference iDatebook;
extern RAMReference iShowLetterImage;
extern RAMReference iShowEnvelopeImage;
extern RAMReference iSendNow;
extern RAMReference iSendRichNow;
extern RAMReference iBookmarkDestroyImage;
extern RAMReference iBookmarkImage;
extern RAMReference iFullNote;
extern RAMReference iEmptyNote;
extern RAMReference iRepeatAppt;
extern RAMReference iRepeatApptException;
extern RAMReference iStandaloneAppt;
extern RAMReference iAlarm;
extern RAMReference iAlarmOff;

uint32_t SpecialButton_Kind(RAMReference self);
void SpecialButton_UpdateButton(RAMReference self);
void SpecialButton_Action(RAMReference self);
void UpdateEnvelopeButton(RAMReference button, RAMReference card);
void UpdateSendButton(RAMReference button, RAMReference card);
void UpdateBookmarkButton(RAMReference button, RAMReference card);
void UpdateReplyButton(RAMReference button, RAMReference card);
void UpdateNameCardButton(RAMReference button, RAMReference card, bool flag);
void UpdateDiscardButton(RAMReference button, RAMReference card);
void UpdateExtendButton(RAMReference button, RAMReference card);
void UpdateGroupButton(RAMReference button, RAMReference card, bool flag);
void UpdateSignatureButton(RAMReference button, RAMReference card);
void UpdateTaskButton(RAMReference button, uint32_t kind);

std::span<const SystemMethod> SpecialButtonOperations();
std::span<const SystemMethod> OverlaidImageButtonOperations();
std::span<const SystemMethod> ZoomingButtonOperations();
void EnterSpecialButtonRoutines();
