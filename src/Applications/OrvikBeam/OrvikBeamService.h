// OrvikBeamService (provisional class 2970): the mail service that beams
// a card to another handheld, one infrared connection and one ticket per
// card (IrDATransferTicket), and that turns an incoming beam into a
// collection ticket (IrDAReceiverTicket) read by an OrvikBeamReceiver.
// The service's operations run in the post-office actor; an incoming beam
// is handed over from the beam actor.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "OrvikBeamService.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kOrvikBeamServiceClass = OrvikBeamService_;

extern RAMReference iBeamService;
// The beam's announcements and texts; nil until the image binds them.
extern RAMReference iBeamTransferInProgress;
extern RAMReference iBeamSendAnnouncement;
extern RAMReference iConnectingText;
extern RAMReference iBeamingText;
extern RAMReference iDisconnectedText;
extern RAMReference iReceivingBeamText;

RAMReference OrvikBeamService_MakeCardTransferTickets(RAMReference self, RAMReference card, RAMReference choice);
RAMReference OrvikBeamService_MakeCollectionTransferTicket(RAMReference self, RAMReference choice);
void OrvikBeamService_InitiateConnection(RAMReference self, RAMReference ticket);
void OrvikBeamService_TransferAnother(RAMReference self, RAMReference next, RAMReference finished);
void OrvikBeamService_TerminateConnection(RAMReference self, RAMReference ticket);
void OrvikBeamService_Receive(RAMReference self, RAMReference ticket);
void OrvikBeamService_AbortTransfer(RAMReference self, RAMReference ticket);
void OrvikBeamService_HandleForcedConnection(RAMReference self, RAMReference stream, RAMReference peerName);
// Retracts both beam announcements, so that none survives a restart.
void OrvikBeamService_ReinitializeClass();

// Incoming beams reach the installed service (none: they are refused).
void ConnectIncomingBeamsToService();

void InstallOrvikBeamServiceRoutines();
