// PPPServer (provisional class 2421, a HasAccountInfo and a DataLinkServer):
// the data link that carries IP over a serial byte stream (its driver: a
// serial server or a modem).
//   Init (NewPPPServerParameters* or none)  account name, password, prompt
//                        and terminal-window flags and the driver and local
//                        address from the parameters; without them the
//                        driver is iSerialAServer
//   RegisterClient, UnregisterClient  the receiver of IP packets
//   SetEnabled (on)      the service's flag, then the packet server's (which
//                        starts a reader actor)
//   WritePDU (DataLinkPDUInfo*)  one packet as one frame, under the write
//                        turn
//   ReadPDU              reads frames under the read turn and handles them
//                        (the negotiation's packets among them)
//   StartDataLink (announcement)  negotiates the link, authentication and
//                        the IP layer; returns once the link is up, fails
//                        with iCommHardwareError (no answer, no address) or
//                        iServerAborted (the peer ended the link)
//   StopDataLink         disables the link and forgets its address
//   CheckDataLink        whether the link answers an echo
//   Abort                aborts the driver, then the data link's Abort
// The negotiation's state lives in the object's fields; every frame is
// handled by a reader actor while StartDataLink and CheckDataLink poll.
#pragma once

#include <cstdint>

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PDUs/PDU.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PPPServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPPPServerClass{2421};             // provisional

namespace ppp_fields {
inline constexpr uint32_t kAccountName = _PPPServer_accountName_fixedOffset_;
inline constexpr uint32_t kPassword = _PPPServer_password_fixedOffset_;
inline constexpr uint32_t kPromptForPassword = _PPPServer_promptForPassword_fixedOffset_;
inline constexpr uint32_t kTxOptions = _PPPServer_txOptions_fixedOffset_;
inline constexpr uint32_t kTxCharMap = _PPPServer_txCharMap_fixedOffset_;
inline constexpr uint32_t kRxCharMap = _PPPServer_rxCharMap_fixedOffset_;
inline constexpr uint32_t kNegotiating = _PPPServer_negotiating_fixedOffset_;
inline constexpr uint32_t kLinkPhase = _PPPServer_linkPhase_fixedOffset_;
inline constexpr uint32_t kNegotiationLayer = _PPPServer_negotiationLayer_fixedOffset_;
inline constexpr uint32_t kNegotiationState = _PPPServer_negotiationState_fixedOffset_;
inline constexpr uint32_t kShouldRetryLCP = _PPPServer_shouldRetryLCP_fixedOffset_;
inline constexpr uint32_t kLocalId = _PPPServer_localId_fixedOffset_;
inline constexpr uint32_t kRequestId = _PPPServer_requestId_fixedOffset_;
inline constexpr uint32_t kStartTime = _PPPServer_startTime_fixedOffset_;
inline constexpr uint32_t kBaseTime = _PPPServer_baseTime_fixedOffset_;
inline constexpr uint32_t kRetryCount = _PPPServer_retryCount_fixedOffset_;
inline constexpr uint32_t kFailureCount = _PPPServer_failureCount_fixedOffset_;
inline constexpr uint32_t kLocalOptions = _PPPServer_localOptions_fixedOffset_;
inline constexpr uint32_t kLocalCharMap = _PPPServer_localCharMap_fixedOffset_;
inline constexpr uint32_t kLocalLoopbackNumber = _PPPServer_localLoopbackNumber_fixedOffset_;
inline constexpr uint32_t kLocalIP = _PPPServer_localIP_fixedOffset_;
inline constexpr uint32_t kLocalVJSlots = _PPPServer_localVJSlots_fixedOffset_;
inline constexpr uint32_t kRemoteOptions = _PPPServer_remoteOptions_fixedOffset_;
inline constexpr uint32_t kRemoteMaxRecvUnit = _PPPServer_remoteMaxRecvUnit_fixedOffset_;
inline constexpr uint32_t kRemoteCharMap = _PPPServer_remoteCharMap_fixedOffset_;
inline constexpr uint32_t kRemoteLoopbackNumber = _PPPServer_remoteLoopbackNumber_fixedOffset_;
inline constexpr uint32_t kRemoteVJSlots = _PPPServer_remoteVJSlots_fixedOffset_;
inline constexpr uint32_t kChapAlgorithm = _PPPServer_chapAlgorithm_fixedOffset_;
inline constexpr uint32_t kChapChallenge = _PPPServer_chapChallenge_fixedOffset_;
inline constexpr uint32_t kChapId = _PPPServer_chapId_fixedOffset_;
inline constexpr uint32_t kNeedEcho = _PPPServer_needEcho_fixedOffset_;
inline constexpr uint32_t kAnnouncedError = _PPPServer_announcedError_fixedOffset_;
inline constexpr uint32_t kClient = _PPPServer_client_fixedOffset_;
inline constexpr uint32_t kProtocol = _PPPServer_protocol_fixedOffset_;
inline constexpr uint32_t kBadCompress = _PPPServer_badCompress_fixedOffset_;
inline constexpr uint32_t kUseTerminalWindow = _PPPServer_useTerminalWindow_fixedOffset_;
inline constexpr uint32_t kInBytes = _PPPServer_inBytes_fixedOffset_;
inline constexpr uint32_t kInPackets = _PPPServer_inPackets_fixedOffset_;
inline constexpr uint32_t kInErrors = _PPPServer_inErrors_fixedOffset_;
inline constexpr uint32_t kOutBytes = _PPPServer_outBytes_fixedOffset_;
inline constexpr uint32_t kOutPackets = _PPPServer_outPackets_fixedOffset_;
inline constexpr uint32_t kServiceEnabled = _PPPServer_serviceEnabled_fixedOffset_;
inline constexpr uint32_t kCompState = _PPPServer_compState_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PPPServer_fixedOffset_ + _PPPServer_leafSize_) / 4;
}  // namespace ppp_fields

namespace ppp_protocols {
inline constexpr uint16_t kIP = 0x0021;
inline constexpr uint16_t kCompressedTCP = 0x002D;
inline constexpr uint16_t kUncompressedTCP = 0x002F;
inline constexpr uint16_t kLCP = 0xC021;
inline constexpr uint16_t kPAP = 0xC023;
inline constexpr uint16_t kCHAP = 0xC223;
inline constexpr uint16_t kIPCP = 0x8021;
}  // namespace ppp_protocols

// The states of the layer being negotiated.
enum class LCPState : uint32_t {
  initial = 0, starting = 1, closed = 2, stopped = 3, closing = 4,
  stopping = 5, req_sent = 6, ack_rcvd = 7, ack_sent = 8, opened = 9,
};

enum class LinkPhase : uint32_t { dead = 0, establishment = 1, authentication = 2, network = 3, terminated = 4 };

// localOptions and remoteOptions.
namespace ppp_options {
inline constexpr uint32_t kAddressControlCompression = 1;
inline constexpr uint32_t kProtocolCompression = 2;
inline constexpr uint32_t kPAP = 4;
inline constexpr uint32_t kCHAP = 8;
inline constexpr uint32_t kVJ = 0x10000;
inline constexpr uint32_t kVJSlotCompression = 0x20000;
inline constexpr uint32_t kLCPBits = 0xFFFF;
inline constexpr uint32_t kIPCPBits = 0xFFFF0000;
}  // namespace ppp_options

inline constexpr uint32_t kPPPRetryMilliseconds = 3000;
inline constexpr uint32_t kPPPMostRetries = 10;
inline constexpr uint32_t kPPPEchoMilliseconds = 1500;
inline constexpr uint32_t kPPPEchoTries = 3;
inline constexpr uint32_t kPPPPromptMilliseconds = 60000;
inline constexpr uint32_t kPPPMostControlPacket = 256;
inline constexpr uint32_t kPPPMostPAPPacket = 128;

struct NewPPPServerParameters {
  RAMReference driver;
  RAMReference accountName;
  RAMReference password;
  uint8_t promptForPassword = 0;
  uint32_t localIPAddress = 0;
  uint8_t useTerminalWindow = 0;
};

// The announcements of the link's troubles (bound at bring-up; none: not
// announced).
extern RAMReference iCommunicationsError;
extern RAMReference iServiceDown;
extern RAMReference iPPPAuthenticationError;
// The step list that asks for the account information (none: no prompt).
extern RAMReference iPPPAccountInfoEditSteps;

void PPPServer_Init(RAMReference self, const NewPPPServerParameters* parameters);
void PPPServer_WritePDU(RAMReference self, DataLinkPDUInfoView pdu);
void PPPServer_ReadPDU(RAMReference self);
void PPPServer_StartDataLink(RAMReference self, RAMReference announcement);
bool PPPServer_CheckDataLink(RAMReference self);

// The CHAP digest over the identifier, the secret and the challenge, in
// that order.
void PPPChapDigest(const uint8_t* bytes, uint32_t count, uint8_t digest[16]);

// With those of the framing-only server and of the account information.
void InstallPPPServerRoutines();
