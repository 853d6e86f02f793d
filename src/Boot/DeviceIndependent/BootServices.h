// What the boot asks of the subsystems above the core (scenes, tools, the
// storeroom, the post office, the package layer's installation queue, the
// touch server), by number, and the indexicals through which it finds their
// objects. Until those subsystems bind the indexicals at boot they are host
// globals here, nil until set. Each subsystem enters the routines of its
// numbers itself (its stand-in until it exists).
//
// Numbers marked provisional stand in until the owning subsystem's own are
// known.
#pragma once

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Packages/InstallationQueue.h"

namespace boot_services {

// Scenes (class Scene, 277): GoTo makes the scene current; ShutdownScene
// prepares the current scene for power-off.
inline constexpr ClassNumber kSceneClass{277};
using system_services::kGoToOperation;
inline constexpr OperationNumber kShutdownSceneOperation{0x3ec};
// The screen: its scene bounds recomputed; every subview walked
// (EachSubview, SystemServices.h); a box marked dirty.
inline constexpr OperationNumber kRecomputeSceneBoundsOperation{0x11cb};
// What the boot asks of the name bar: its superview, and a move into the screen.
inline constexpr OperationNumber kSuperviewOperation{0x3a};
inline constexpr OperationNumber kSwitchContainerOperation{0x346};
using memory_reports::kDirtyBoundsOperation;
inline constexpr IntrinsicNumber kRestoreScreenAfterBootingIntrinsic{0x3b6};
// Tools (ChooseableTool, 270): GetTool → the current tool; SetTool(tool) →
// the previous tool. The constrained touch tool (575) is aimed with
// SetTarget.
inline constexpr ClassNumber kChooseableToolClass{270};
inline constexpr ClassNumber kConstrainedTouchToolClass{575};
inline constexpr IntrinsicNumber kGetToolIntrinsic{0x70};
inline constexpr IntrinsicNumber kSetToolIntrinsic{0x77};
using memory_reports::kSetTargetOperation;
// The post office: every transfer is aborted at the end of a boot.
inline constexpr IntrinsicNumber kAbortAllIntrinsic{0x135};
// The installation queue (InstallationQueue, 1138), bracketing a batch of
// installs.
inline constexpr ClassNumber kInstallationQueueClass = kInstallationQueueClassNumber;
using ::kBeginQueuedInstallsOperation;
using ::kEndQueuedInstallsOperation;
// The touch server (TouchServer, 1203): a restore gives it back the
// calibration the vault kept, through its four setters.
inline constexpr OperationNumber kSetHorizontalMinOperation{0x130f};
inline constexpr OperationNumber kSetVerticalMinOperation{0x1311};
inline constexpr OperationNumber kSetHorizontalMaxOperation{0x1313};
inline constexpr OperationNumber kSetVerticalMaxOperation{0x1315};
// The input queue remade at every boot.
using system_services::kInputQueueReinitializeOperation;
// The utilities' PermitIdle: idle work may run again.
inline constexpr IntrinsicNumber kPermitIdleIntrinsic{0x35};

}  // namespace boot_services

// The indexicals the boot reads and sets (iCurrentScene and iScreen are the
// system object's, SystemServices.h).
extern RAMReference iCurrentCard;
extern RAMReference iBootScene;  // the scene a fresh boot shows (name ours)
extern RAMReference iStoreroom;
extern RAMReference iCurrentTool;
extern RAMReference iTouchTool;
extern RAMReference iConstrainedTouchTool;
extern RAMReference iProlongedBackup;
extern RAMReference iFullRestoreInProgress;
extern RAMReference iInstallationQueue;
extern RAMReference iTouchServer;
extern RAMReference iRebootActionItems;
// The clock's offset: a first word and milliseconds (two words).
extern RAMReference iCurrentTimeDateOffset;
