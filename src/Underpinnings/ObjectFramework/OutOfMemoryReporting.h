// Telling the user about memory: the memory containers (the internal memory
// and each storage card) each know whether they are low on memory, out of
// it, or have a low-memory condition pending, and the system object keeps
// the system-wide flags. After every input the user actor runs
// CheckLowMemoryOften, which tries to recover and shows the low-memory
// window at most every two minutes. Running out of memory ends in
// ReportOutOfMemoryAndRebootIfNeeded: the first time it restarts the device
// straight into the out-of-memory window (the system object's
// BootingForOutOfMemoryWindow flag survives the restart), so the user can
// free room before anything else runs; in that boot the window is shown.
//
// These are intrinsics of class Exceptions (167). The windows, prompts and
// announcements they show are objects of the system image, reached through
// the indexicals below (nil until bound: a report then leaves them out).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kReportLowOnMemoryIntrinsic{0x423};
inline constexpr IntrinsicNumber kReportLowOnMemoryOftenIntrinsic{0x424};
inline constexpr IntrinsicNumber kReportOutOfMemoryAndRebootIfNeededIntrinsic{0x425};
inline constexpr IntrinsicNumber kCheckLowOnMemoryIntrinsic{0x427};
inline constexpr IntrinsicNumber kCheckPendingLowOnMemoryIntrinsic{0x428};
inline constexpr IntrinsicNumber kCheckOutOfMemoryIntrinsic{0x429};
inline constexpr IntrinsicNumber kAttemptRecoveryIntrinsic{0x10d};
// CheckLowMemoryOften (0x426), BootAttemptRecovery (0x24b) and
// CheckRecovery (0x10b) are numbered beside the user actor that runs them.

namespace memory_reports {

// What the containers and the system object answer (HasMemoryStatus).
inline constexpr OperationNumber kOutOfMemoryOperation{0x80c};
inline constexpr OperationNumber kSetOutOfMemoryOperation{0x80d};
inline constexpr OperationNumber kLowOnMemoryOperation{0x8e7};
inline constexpr OperationNumber kSetLowOnMemoryOperation{0x8e8};
inline constexpr OperationNumber kPendingLowOnMemoryOperation{0x1092};
// Whether a pending low-memory condition became due.
inline constexpr OperationNumber kCheckPendingLowOnMemoryOftenOperation{0x108e};
inline constexpr OperationNumber kAttemptMemoryRecoveryInOperation{0x108f};
inline constexpr OperationNumber kHandlePendingOutOfMemoryOperation{0x1086};
// A storage card tells the user it is full.
inline constexpr OperationNumber kAnnounceOutOfMemoryOperation{0x1087};

// The views and windows shown.
inline constexpr OperationNumber kShowOperation{0x1038};
// A view moved into another container (the out-of-memory window into the
// screen).
inline constexpr OperationNumber kSwitchContainerOperation{0x346};
inline constexpr OperationNumber kBorderBoxOperation{0x5c};
inline constexpr OperationNumber kDirtyBoundsOperation{0x43};
// The discard-suggestions button's target (the container to clean up).
inline constexpr OperationNumber kSetTargetOperation{0x1025};
inline constexpr OperationNumber kBuildRecommendedPurgingListOperation{0xbac};
// The busy indicator and the speaker.
inline constexpr IntrinsicNumber kHideFingerprintIntrinsic{0x172};
inline constexpr IntrinsicNumber kHideFingerprintNowIntrinsic{0x173};
inline constexpr IntrinsicNumber kShowFingerprintIntrinsic{0x174};
inline constexpr IntrinsicNumber kKillSoundsIntrinsic{0x12f};

// Low-memory reports come at most this often (milliseconds).
inline constexpr uint32_t kLowMemoryReportInterval = 120000;

}  // namespace memory_reports

// When the low-memory window was last considered (milliseconds of Now), and
// the container the last low-memory report named. Both start from 0 at
// each boot.
extern uint32_t lowMemoryAnnounceTime;
extern RAMReference lastReportedContainer;

// The objects of the system image the reports use (iOutOfMemoryWindow,
// iPurgingScene, iMemoryAnnouncements, iScreen, iInternalMemory and
// iStorageCards are declared with their owners).
extern RAMReference iLowMemoryWindow;
extern RAMReference iLowMemoryUserPurgePrompt;
extern RAMReference iStillLowMemoryUserPurgePrompt;
extern RAMReference iOutOfMemoryUserPurgePrompt;
extern RAMReference iStandardTextMapping;
extern RAMReference iSuggestionsForDiscardingButton;
extern RAMReference iComOutOfMemoryTextField;
extern RAMReference iCommunicatorAlmostOutOfRoom;
extern RAMReference iCardAlmostOutOfRoom;
extern RAMReference iRebootPackedUpWarning;

// Run after every input and when idle: recover what can be recovered, then
// report a low-memory state at most every two minutes, or a pending
// condition that became due at once.
void CheckLowMemoryOften();
// Shows the low-memory window naming the one container low on memory (the
// system when none or several are); `again` asks for the "still low"
// prompt when that container was named last time. Nothing is shown while
// the window or the purging scene is on screen; the announce time is
// updated either way.
void ReportLowOnMemory(bool again);
void ReportLowOnMemoryOften();
// Restarts into the out-of-memory window unless this boot was made for it;
// in that boot, shows the window if it is not on screen.
void ReportOutOfMemoryAndRebootIfNeeded();
bool CheckLowOnMemory();
bool CheckPendingLowOnMemory();
bool CheckOutOfMemory();
// Asks every container to recover; true when none is out of or low on
// memory any more (the system's flags are cleared as far as they can be).
// Always false in a boot made for the out-of-memory window.
bool AttemptRecovery();
// AttemptRecovery after the boot, with a warning that packages were packed
// up when the system went from out of memory to only low on memory.
bool BootAttemptRecovery();
void CheckRecovery();

// The one container in that state, nil when none or several are.
RAMReference ContainerOutOfMemory();
RAMReference ContainerLowOnMemory();
void ShowOutOfMemoryWindow();
// Marks this boot as made for the out-of-memory window, puts the window up
// when the packages are running, and restarts. Does not return.
[[noreturn]] void RebootForOutOfMemoryWindow();

// Whether this boot was made to show the out-of-memory window (false
// without a system object).
bool BootingForOutOfMemoryWindow();
