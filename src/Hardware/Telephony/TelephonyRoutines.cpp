#include "Hardware/Telephony/TelephonyRoutines.h"

#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/LandLineCircuit.h"
#include "Hardware/Telephony/LandLineCircuitOstra.h"
#include "Hardware/Telephony/LandLineRing.h"
#include "Hardware/Telephony/ModemDialer.h"
#include "Hardware/Telephony/PhoneAudioList.h"
#include "Hardware/Telephony/PhoneCircuit.h"
#include "Hardware/Telephony/PhoneDialer.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Hardware/Telephony/SoftModemOstraDrivers.h"
#include "Hardware/Telephony/SpeakerPhoneStream.h"

void InstallTelephonyRoutines() {
  InstallPhoneResourceRoutines();
  InstallPhoneEventClientRoutines();
  InstallHasPhoneEventsRoutines();
  InstallPhoneCircuitRoutines();
  InstallPhoneAudioListRoutines();
  InstallPhoneServerRoutines();
  InstallPhoneDialerRoutines();
  InstallModemDialerRoutines();
  InstallLandLineCircuitRoutines();
  InstallLandLineCircuitOstraRoutines();
  ostra_drivers::InstallSoftModemOstraDriverRoutines();
  land_line_ring::InstallLandLineRingRoutines();
  speaker_phone::InstallSpeakerPhoneStreamRoutines();
}
