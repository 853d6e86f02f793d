// IPSwitch (provisional class 2376, a PDUServiceInterface): the one object
// (iIPSwitch) that joins the attached data link to the IP layer.
//   Enabled              whether the daemon exists; SetEnabled changes
//                        nothing (the state is read-only)
//   AttachDataLink (link, provider)  ipInit; ipAttach with the link's
//                        address; the switch becomes the link's client;
//                        NotifyNetworkChange (link, true)
//   DetachDataLink (link)  NotifyNetworkChange (link, false); no longer the
//                        link's client; ipDetach
//   FindActiveDataLink (provider)  ipFind
//   HandlePDU (pdu)      ipIn of the first chunk's bytes
//   WritePDU (pdu)       ipSend of a copy of the first chunk record
//   RegisterForNetworkEvents (object, register)  adds the object at the end
//                        of the notify list unless it is there, or removes it
//   NotifyNetworkChange (link, up)  when the link's enabled state changes,
//                        tells each registered object DataLinkUp and
//                        ProviderUp (or DataLinkDown and ProviderDown)
// The IP layer is set up afresh by the first AttachDataLink after a boot
// (a restart reads its state 0 again), so the class needs no step of its
// own at boot. The IP daemon the layer starts and stops is kept in the
// daemon field.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IPSwitch.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIPSwitchClass{2376};  // provisional

namespace ip_switch_operations {
inline constexpr OperationNumber kRegisterForNetworkEvents = operation_RegisterForNetworkEvents;
inline constexpr OperationNumber kNotifyNetworkChange = operation_NotifyNetworkChange;
inline constexpr OperationNumber kAttachDataLink = operation_AttachDataLink;
inline constexpr OperationNumber kDetachDataLink = operation_DetachDataLink;
inline constexpr OperationNumber kFindActiveDataLink = operation_FindActiveDataLink;
inline constexpr OperationNumber kProviderUp = operation_ProviderUp;
inline constexpr OperationNumber kProviderDown = operation_ProviderDown;
inline constexpr OperationNumber kDataLinkUp = operation_DataLinkUp;
inline constexpr OperationNumber kDataLinkDown = operation_DataLinkDown;
}  // namespace ip_switch_operations

namespace ip_switch_fields {
inline constexpr uint32_t kDaemon = _IPSwitch_daemon_fixedOffset_;
inline constexpr uint32_t kNotifyList = _IPSwitch_notifyList_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_IPSwitch_fixedOffset_ + _IPSwitch_leafSize_) / 4;
}  // namespace ip_switch_fields

inline constexpr char kIPSwitchSetEnabledMessage[] = "Don't call IPSwitch_SetEnabled: this attribute is read-only.";

bool IPSwitch_Enabled(RAMReference self);
void IPSwitch_SetEnabled(RAMReference self, bool enabled);
void IPSwitch_WritePDU(RAMReference self, Address pdu);
void IPSwitch_HandlePDU(RAMReference self, Address pdu);
void IPSwitch_RegisterForNetworkEvents(RAMReference self, RAMReference object, bool registering);
void IPSwitch_NotifyNetworkChange(RAMReference self, RAMReference link, bool up);
void IPSwitch_AttachDataLink(RAMReference self, RAMReference link, RAMReference provider);
void IPSwitch_DetachDataLink(RAMReference self, RAMReference link);
RAMReference IPSwitch_FindActiveDataLink(RAMReference self, RAMReference provider);

// Enters the routines of the switch, the daemon, the UDP server and the
// network-events mixin, and gives the IP layer the daemon's start and stop.
void InstallIPSwitchRoutines();
