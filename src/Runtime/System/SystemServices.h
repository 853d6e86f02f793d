// What the system object asks of the subsystems above the core (scenes,
// contacts, views, sound, telephony, memory devices), by number, and the
// indexicals through which it finds their objects. Until those subsystems
// bind the indexicals at boot they are host globals here, nil until set.
//
// Numbers marked provisional stand in until the owning subsystem's own are
// known; the core uses them by name only so far.
#pragma once

#include <cstdint>

#include "Runtime/Protection/ProtectionServer.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Utilities/Geometry.h"

namespace system_services {

// Views (RedrawNow is an intrinsic of Viewable).
inline constexpr IntrinsicNumber kRedrawNowIntrinsic{0x72};
inline constexpr IntrinsicNumber kDirtyAllIntrinsic{0x11a};
inline constexpr OperationNumber kCloseAllWindowsOperation{0x374};  // the screen's
// EachSubview(function, parameter): the function gets every subview at any
// depth with the parameter and stops the walk with a non-zero answer.
inline constexpr OperationNumber kEachSubviewOperation{0x1f7};
using SubviewFunction = uint32_t (*)(RAMReference view, void* parameter);
inline constexpr OperationNumber kOnScreenOperation{0x56};
inline constexpr OperationNumber kShowOrHideOperation{0x103d};  // Hide when on screen, otherwise Show
// Sent to views, windows and the corridor as to the system object.
inline constexpr OperationNumber kViewSetAuthoringModeOperation{0x19c};
inline constexpr OperationNumber kCorridorOperation{0x4700};  // provisional: the hallway's corridor
inline constexpr OperationNumber kSetHighlightedOperation{0xffe};
// The pixel map that shows a canvas turned by half a turn: Init's
// parameter record names the canvas it wraps, and the automatic getter
// Target (the root class's number) answers it.
inline constexpr ClassNumber kUpsideDownPixelMapClass{1235};
struct NewScaledPixelMapParameters {
  RAMReference target;
};
using ::kProtectConstantsIntrinsic;
using ::kUnprotectConstantsIntrinsic;
// Scenes and announcements (Announce is the object runtime's, Exceptions.h).
inline constexpr OperationNumber kGoToOperation{0x159};
inline constexpr OperationNumber kRetractOperation{0x3ee};  // the announcement's own
inline constexpr IntrinsicNumber kRetractListIntrinsic{0x15f};
inline constexpr OperationNumber kSetPurgingTargetOperation{0x98a};
inline constexpr OperationNumber kSetInfoOperation{0xfbf};
// The owner's password lock.
inline constexpr OperationNumber kLockEmptyOperation{0x4347};         // the lock's Empty (provisional)
inline constexpr OperationNumber kLockMillisecondsOperation{0x1f80};  // provisional
inline constexpr OperationNumber kLockDaysOperation{0x1f82};          // provisional
inline constexpr OperationNumber kLockClearOperation{0x103b};
inline constexpr OperationNumber kLockSetTargetOperation{0x1025};
// Texts of a field (the password scene's message field) and of mappings
// (CopyLine is the object runtime's, TextServices.h).
inline constexpr OperationNumber kReplaceTextOperation{0xfcc};
inline constexpr OperationNumber kReplaceLineOperation{0xfe1};
inline constexpr OperationNumber kMapTextOperation{0x59};
// Contacts.
inline constexpr OperationNumber kContactCategoryOperation{0x139c};          // provisional
inline constexpr OperationNumber kCurrentUserChangedOperation{0x139d};       // provisional
// The name-cards scene's and the contacts master list's (DisplayedContact,
// SetDisplayedContact, AddToMasterList, RemoveFromMasterList).
inline constexpr OperationNumber kDisplayedContactOperation{0x3a42};         // provisional
inline constexpr OperationNumber kSetDisplayedContactOperation{0x51da};      // provisional
inline constexpr OperationNumber kMasterListAddOperation{0x51d1};            // provisional
inline constexpr OperationNumber kMasterListRemoveOperation{0x51d3};         // provisional
inline constexpr uint32_t kRefusedContactCategory = 5;
// Sound, the speaker and telephony.
inline constexpr IntrinsicNumber kHonkIntrinsic{0x4d};
inline constexpr OperationNumber kPlaySoundOperation{0x92};  // sent to the sound
// The speaker's SetVolume and Volume: the names' numbers (SystemNumbers.cdef).
inline constexpr OperationNumber kSpeakerSetVolumeOperation{0x4ac5};  // provisional
inline constexpr OperationNumber kSpeakerVolumeOperation{0x4ac4};     // provisional
// A dialing location's country and area code: the phone application's
// numbers of them (SystemNumbers.cdef).
inline constexpr OperationNumber kDialingCountryOperation{0x525d};    // provisional
inline constexpr OperationNumber kAreaCodeOperation{0x5268};          // provisional
// Windows: shown (the help for setting up dialing).
inline constexpr OperationNumber kShowOperation{0x13a8};  // provisional
// The keyboard's flag that a hardware keyboard is attached.
inline constexpr OperationNumber kKeyboardPresentOperation{0x13a9};     // provisional
inline constexpr OperationNumber kSetKeyboardPresentOperation{0x13aa};  // provisional
// Time (the local date as a day number, the local time of day in ms).
inline constexpr IntrinsicNumber kLocalDateIntrinsic{0xf1};
inline constexpr IntrinsicNumber kLocalTimeIntrinsic{0x57};
// (date, time): sets the local date and time together.
inline constexpr IntrinsicNumber kSetLocalDateAndTimeIntrinsic{0x4f9};  // provisional
// The memory devices (their class is MemoryDevices.h's), the card slots, the busy cursor and the power manager.
inline constexpr ClassOperationNumber kCompactAllClassOperation{0x13a4};  // provisional
inline constexpr IntrinsicNumber kCommitCardReintegrationFlagsIntrinsic{0x4f8};  // provisional
inline constexpr IntrinsicNumber kShowCenteredBusyCursorIntrinsic{0x19b};
inline constexpr IntrinsicNumber kSetShutdownExceptionAndReasonIntrinsic{0x376};

// Views: a view's first direct subview, its content box (into a Box the
// caller passes), its content marked for redraw; a box of a canvas erased
// (no pattern: the background); dirtying suspended and resumed around a
// change that redraws everything afterwards.
inline constexpr OperationNumber kFirstSubviewOperation{0x39};
inline constexpr OperationNumber kShallowEachSubviewOperation{0x8};  // (function, parameter) -> first non-zero
inline constexpr OperationNumber kDirtyContentOperation{0x42};
inline constexpr OperationNumber kCalcContentBoxOperation{0xfa0};
inline constexpr OperationNumber kEraseBoxOperation{0x5a5};
inline constexpr IntrinsicNumber kDontDirtyIntrinsic{0x4e9};  // provisional
inline constexpr IntrinsicNumber kDoDirtyIntrinsic{0x4ea};    // provisional
// A scene taken off the screen; the name bar's horizontal origin; the image
// of a tool or gadget.
inline constexpr OperationNumber kUnlinkOperation{0x1027};
inline constexpr OperationNumber kHorizontalOriginOperation{0x13d3};      // provisional
inline constexpr OperationNumber kSetHorizontalOriginOperation{0x13d4};   // provisional
inline constexpr OperationNumber kImageOperation{0xf91};
inline constexpr OperationNumber kSetImageOperation{0xf92};
// A telecard (543) and its mail label.
inline constexpr ClassNumber kTelecardClass{543};
inline constexpr OperationNumber kMailLabelOperation{0x13d5};  // provisional
// The lesson tool: a lesson waiting for the user goes on.
inline constexpr OperationNumber kNextStepOperation{0x13d6};  // provisional
// The packages' start-up lists: positions whose package is gone are
// removed from all three.
inline constexpr IntrinsicNumber kFixHolesInPackagesWithStartupItemsListIntrinsic{0x4eb};  // provisional
// The dialing rules: the dialing country of an ISO 3166 code, or nil (the
// phone application's intrinsic, SystemNumbers.cdef).
inline constexpr IntrinsicNumber kFindDialingCountryByISO3166CodeIntrinsic{0x4e8};  // provisional

// The input queue (InputQueue, 303, of the input layer above the core): the
// user actor takes each input from it, has the input dispatch itself and
// gives it back; every boot makes the queue's transient parts anew.
inline constexpr OperationNumber kDequeueInputOperation{0x40f};
inline constexpr OperationNumber kReleaseInputOperation{0x411};
inline constexpr OperationNumber kDispatchInputOperation{0x267};
inline constexpr OperationNumber kInputQueueReinitializeOperation{0x10db};

}  // namespace system_services

// The indexicals the system object reads and sets (iContactsMasterList is
// the kernel's, HasIndexing.h).
extern RAMReference iCurrentUser;
extern RAMReference iEmptyUser;
extern RAMReference iNameCardScene;
extern RAMReference iNotifyCurrentUserChangedList;
extern RAMReference iCurrentScene;
// The input queue: the system image's indexical, bound by the boot (nil in a
// world without the image until it is made).
extern RAMReference iInputQueue;
// The current scene is the target of the system image's indexical
// iCurrentScene, so that it outlives a restart; a world without the image's
// indexical keeps it in the global itself.
RAMReference CurrentScene();
void SetCurrentScene(RAMReference scene);
extern RAMReference iPasswordScene;
extern RAMReference iSystemLock;
extern RAMReference iPasswordMessageField;
extern RAMReference iPasswordText;
extern RAMReference iPurgingScene;
extern RAMReference iMemoryAnnouncements;
extern RAMReference iScreen;
extern RAMReference iOrvikWindow;
extern RAMReference iToolWindow;
extern RAMReference iHallway;
extern RAMReference iOrvikSound;
extern RAMReference iHelpFillOutUserCardWindow;
extern RAMReference iHelpSetupDialing;
extern RAMReference iKeyboard;
extern RAMReference iCleanUpButton;
extern RAMReference iStartingToCleanUpMemory;
extern RAMReference iJustCleanedUp;
extern RAMReference iCleanUpMemoryText;
extern RAMReference iCleanUpALittleMemoryText;
extern RAMReference iContentDescriptionMapping;
extern RAMReference iVersionInfo;
extern RAMReference iSpeaker;
extern RAMReference iCurrentDialingLocation;
extern RAMReference iCurrentDialingCountry;
// The graphics' global: the canvas the screen is drawn on.
extern RAMReference screenCanvas;
// The tools, the desk, the name bar, the keyboards, the stationery, the
// stamp drawers and the mail label that MakeActive and MakeValid repair
// after a boot (iCurrentTool, iTouchTool and iCurrentCard are the boot's,
// BootServices.h), the list of objects that want MakeActive, and the
// lesson tool.
extern RAMReference iToolboxImage;
extern RAMReference iLastDrawingTool;
extern RAMReference iThinBlackPenTool;
extern RAMReference iDesk;
extern RAMReference iNameBar;
extern RAMReference iCurrentMailLabel;
extern RAMReference iStampDrawers;
extern RAMReference iDefaultKeyboard;
extern RAMReference iKeyboardGadget;  // the name is ours
extern RAMReference iKbdGadgetImage;
extern RAMReference iDefaultStationery;
extern RAMReference iPostCardStationery;
extern RAMReference iMakeActiveList;
extern RAMReference iLessonTool;
