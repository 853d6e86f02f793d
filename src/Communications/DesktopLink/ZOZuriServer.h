// ZOZuriServer: the handheld's end of a desktop link connection. It is
// connected exactly while `stream` (the framing stream) is not nil.
//
//   RespondToTap          connected: "GBye" and close; else refuses when
//                         memory is low (iNotEnoughMemoryToLink) or other
//                         communication runs (iZOZuriCantUseWhileComms),
//                         and otherwise EstablishConnection
//   EstablishConnection   the exclusive-use semaphore, SetupStream,
//                         SetupListenerActor, SendConnectRequest; a failure
//                         is announced and everything closed
//   SetupStream           the serial port (8,192-byte input buffer, 19,200
//                         bit/s, no flow control) behind a new framing
//                         stream, then the raw sync word "QvRt"
//   SendConnectRequest    "Cnct" with the version and the owner's name, then
//                         10 s and 20 s for the two "Cntd" answers
//   AcceptObject          a storage box dropped while connected and idle is
//                         hopped back and sent by a transmitter actor
//   CleanUp               transmitter, stream, listener, semaphores, progress
//
// The actors are ended by raising iSilentException in them. When a clean-up
// runs inside one of the actors it ends (the listener after "Abrt", say),
// that actor is ended only once the whole clean-up is done, so that the
// stream, the semaphores and the announcement are never left behind.
//
// The progress announcement is shown, moved and hidden only by work run soon,
// so that the actors never draw.
//
// Fields, in order: HasZOZuriVersion's zOZuriVersion, then stream,
// listenerActor, transmitterActor, connectSemaphore, exclusiveSemaphore,
// progressAnnouncement.
#pragma once

#include <cstdint>
#include <span>

#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "HasZOZuriVersion.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ZOZuriServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kZOZuriServerClass = ZOZuriServer_;  // provisional
inline constexpr ClassNumber kHasZOZuriVersionClass = HasZOZuriVersion_;  // provisional

namespace zozuri_server_fields {
inline constexpr uint32_t kVersion = _HasZOZuriVersion_zOZuriVersion_fixedOffset_;
inline constexpr uint32_t kStream = _ZOZuriServer_stream_fixedOffset_;
inline constexpr uint32_t kListenerActor = _ZOZuriServer_listenerActor_fixedOffset_;
inline constexpr uint32_t kTransmitterActor = _ZOZuriServer_transmitterActor_fixedOffset_;
inline constexpr uint32_t kConnectSemaphore = _ZOZuriServer_connectSemaphore_fixedOffset_;
inline constexpr uint32_t kExclusiveSemaphore = _ZOZuriServer_exclusiveSemaphore_fixedOffset_;
inline constexpr uint32_t kProgressAnnouncement = _ZOZuriServer_progressAnnouncement_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_ZOZuriServer_fixedOffset_ + _ZOZuriServer_leafSize_ + 3) / 4;
}  // namespace zozuri_server_fields

namespace zozuri_server_operations {
inline constexpr OperationNumber kRespondToTap = operation_RespondToTap;
inline constexpr OperationNumber kIsConnected = operation_IsConnected;
inline constexpr OperationNumber kAcceptObject = operation_AcceptObject;
inline constexpr OperationNumber kConnectionEstablished = operation_ConnectionEstablished;
inline constexpr OperationNumber kAbort = operation_Abort;
inline constexpr OperationNumber kCleanUp = operation_CleanUp;
inline constexpr OperationNumber kCleanUpAfterListenerError = operation_CleanUpAfterListenerError;
inline constexpr OperationNumber kCleanUpAfterTransmitterError = operation_CleanUpAfterTransmitterError;
inline constexpr OperationNumber kSetupProgressBarSoon = operation_SetupProgressBarSoon;
inline constexpr OperationNumber kUpdateProgressBarSoon = operation_UpdateProgressBarSoon;
inline constexpr OperationNumber kHideProgressBarSoon = operation_HideProgressBarSoon;
inline constexpr OperationNumber kTransmitterFinished = operation_TransmitterFinished;
inline constexpr OperationNumber kBeginExclusiveUse = operation_BeginExclusiveUseOfConnection;
inline constexpr OperationNumber kEndExclusiveUse = operation_EndExclusiveUseOfConnection;
inline constexpr OperationNumber kZOZuriVersion = operation_ZOZuriVersion;
inline constexpr OperationNumber kSetZOZuriVersion = operation_SetZOZuriVersion;
}  // namespace zozuri_server_operations

inline constexpr uint32_t kZOZuriReceiveBufferBytes = 8192;
inline constexpr uint32_t kZOZuriBitRate = 19200;
inline constexpr uint32_t kZOZuriFirstConnectWait = 10000;
inline constexpr uint32_t kZOZuriSecondConnectWait = 20000;

// The failures and announcements the server shows (nil until bound).
extern RAMReference iZOZuriConnectTimeout;
extern RAMReference iZOZuriCantUseWhileComms;
extern RAMReference iNotEnoughMemoryToLink;
extern RAMReference iCantMoveMiscellaneousBox;
extern RAMReference iZOZuriReceiveAnnouncement;
extern RAMReference iZOZuriSendAnnouncement;
// The storeroom's box of miscellaneous items, which never leaves it.
extern RAMReference iMiscellaneousBox;

// Shows the announcement an indexical leads to, when it is one.
void AnnounceZOZuri(RAMReference announcement);

bool ZOZuriServer_IsConnected(RAMReference self);
void ZOZuriServer_RespondToTap(RAMReference self);
bool ZOZuriServer_AcceptObject(RAMReference self, RAMReference object, uint32_t dropper, bool really);
void ZOZuriServer_EstablishConnection(RAMReference self);
void ZOZuriServer_SetupStream(RAMReference self);
void ZOZuriServer_SendConnectRequest(RAMReference self);
void ZOZuriServer_ConnectionEstablished(RAMReference self);
void ZOZuriServer_AbortZOZuriConnection(RAMReference self);
void ZOZuriServer_TerminateZOZuriConnection(RAMReference self);
void ZOZuriServer_SendDisconnectMessage(RAMReference self);
void ZOZuriServer_CleanUp(RAMReference self);
void ZOZuriServer_PoweringUp(RAMReference self);

std::span<const SystemMethod> ZOZuriServerOperations();
void InstallZOZuriServerRoutines();
