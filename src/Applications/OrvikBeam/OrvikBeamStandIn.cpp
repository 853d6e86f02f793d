#include "Applications/OrvikBeam/OrvikBeamStandIn.h"

#include "SystemNumbers.h"

#include "Applications/OrvikBeam/BeamObject.h"
#include "Applications/OrvikBeam/IRDaemonActor.h"
#include "Applications/OrvikBeam/IRIASActor.h"
#include "Applications/OrvikBeam/IrDAReceiverTicket.h"
#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/IrDATransferTicket.h"
#include "Applications/OrvikBeam/OrvikBeamReceiver.h"
#include "Applications/OrvikBeam/OrvikBeamService.h"
#include "Communications/irlmp/IrLAP.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBeam;

namespace {

struct StandIn {
  bool listening = true;
  bool enabled = true;
  uint32_t stops = 0;
  uint32_t starts = 0;
};
TAVEL_SYSTEM_GLOBAL constinit StandIn gStandIn;

bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

const ImageIndexical kIndexicals[] = {
    {"iOrvikBeam", &iOrvikBeam},
    // The beam service and its announcements, texts and prototypes, bound
    // when the image has them.
    {"iBeamService", &iBeamService},
    {"iBeamTransferInProgress", &iBeamTransferInProgress},
    {"iBeamSendAnnouncement", &iBeamSendAnnouncement},
    {"iConnectingText", &iConnectingText},
    {"iBeamingText", &iBeamingText},
    {"iDisconnectedText", &iDisconnectedText},
    {"iReceivingBeamText", &iReceivingBeamText},
    {"iBeamModifiedWhileEncodingError", &iBeamModifiedWhileEncodingError},
    {"iBeamSendingROMPackageError", &iBeamSendingROMPackageError},
    {"iBeamDecodingError", &iBeamDecodingError},
    {"iBeamMemoryError", &iBeamMemoryError},
    {"iPartRemovedStampPrototype", &iPartRemovedStampPrototype},
};

}  // namespace

void OrvikBeam_StopListener() {
  if (There(iOrvikBeam)) {
    ObjectMethod(iOrvikBeam.Value(), operation_StopListener);
    return;
  }
  if (orvik_beam::Made()) return orvik_beam::StopListener();
  gStandIn.listening = false;
  ++gStandIn.stops;
}

void OrvikBeam_StartListener() {
  if (There(iOrvikBeam)) {
    ObjectMethod(iOrvikBeam.Value(), operation_StartListener);
    return;
  }
  if (orvik_beam::Made()) return orvik_beam::StartListener();
  gStandIn.listening = true;
  ++gStandIn.starts;
}

bool OrvikBeam_Enabled() {
  if (There(iOrvikBeam)) return (ObjectMethod(iOrvikBeam.Value(), operation_Enabled) & 0xFF) != 0;
  if (orvik_beam::Made()) return orvik_beam::Enabled();
  return gStandIn.enabled;
}

namespace OrvikBeamStandIn {

bool Listening() { return gStandIn.listening; }
uint32_t StopCount() { return gStandIn.stops; }
uint32_t StartCount() { return gStandIn.starts; }
bool Enabled() { return gStandIn.enabled; }
void SetEnabled(bool enabled) { gStandIn.enabled = enabled; }
void Reset() { gStandIn = StandIn{}; }

}  // namespace OrvikBeamStandIn

void EnterOrvikBeamRoutines() {
  RegisterImageIndexicals(kIndexicals);
  irlap::InstallIrLAPRoutines();
  InstallIRDaemonActorRoutines();
  InstallIRIASActorRoutines();
  InstallIROrvikBeamActorRoutines();
  InstallOrvikBeamFramerRoutines();
  InstallIrDAStreamRoutines();
  InstallOrvikBeamServiceRoutines();
  InstallIrDATransferTicketRoutines();
  InstallIrDAReceiverTicketRoutines();
  InstallOrvikBeamReceiverRoutines();
}
