#include "Hardware/Telephony/ModemDialer.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/PhoneDialer.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Hardware/Telephony/TelephonyFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace mop = modem_operations_for_phone;

using telephony_fields::Yes;

bool HaveModem() { return telephony_fields::Present(iModem); }
template <class... Words>
uint32_t ToModem(OperationNumber operation, Words... words) {
  return telephony_fields::SendIfThere(iModem, operation, words...);
}
bool ModemInUse() { return Yes(ToModem(mop::kInUse)); }

}  // namespace

bool ModemDialer_DialNumberCommon(RAMReference self, RAMReference number) {
  if (!Yes(ToModem(mop::kHasModemHardware))) {
    ObjectMethod(self.Value(), phone_dialer_operations::kPlayDTMFStr, Arguments(number.Value()));
    return true;
  }
  const uint32_t blindDial = Yes(ToModem(mop::kBlindDial)) ? 1 : 0;
  ToModem(mop::kSetBlindDial, 1u);
  uint32_t result = kModemDialFailed;
  // The flag goes back however the dial ends.
  const RAMReference failure = Try([&] {
    result = ToModem(mop::kDialNumberWithResultCode, number.Value()) & 0xFFFF;
    Commit();
  });
  ToModem(mop::kSetBlindDial, blindDial);
  if (!failure.IsNil()) Fail(failure);
  return result != kModemDialFailed;
}

bool ModemDialer_CheckDialTone(RAMReference) {
  if (!HaveModem() || !Object_Implements(iModem, kSoftwareModemForDialerClass)) return true;
  return Yes(ToModem(mop::kCheckDialTone));
}

bool ModemPortFree() { return !ModemInUse(); }
void OpenModemPortWhenFree() {
  if (!ModemInUse()) ToModem(mop::kOpenModemPort);
}
void CloseModemPortWhenInUse() {
  if (ModemInUse()) ToModem(mop::kCloseModemPort);
}

bool ModemDialer_ResourceHardwareAvailable(RAMReference) { return ModemPortFree(); }

bool ModemDialer_InitResourceHardware(RAMReference self) {
  OpenModemPortWhenFree();
  return PhoneResource_InitResourceHardware(self);
}

void ModemDialer_ReleaseResourceHardware(RAMReference self) {
  CloseModemPortWhenInUse();
  PhoneResource_ReleaseResourceHardware(self);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return ToModem(mop::kDialingMethod); },
     "ModemDialer_DialingMethod"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       ToModem(mop::kSetDialingMethod, W(a.words[0]));
       return 0;
     },
     "ModemDialer_SetDialingMethod"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ModemDialer_DialNumberCommon(Ref(s), Ref(a.words[0])) ? 1 : 0;
     },
     "ModemDialer_DialNumberCommon"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModemDialer_CheckDialTone(Ref(s)) ? 1 : 0; },
     "ModemDialer_CheckDialTone"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ModemDialer_ResourceHardwareAvailable(Ref(s)) ? 1 : 0;
     },
     "ModemDialer_ResourceHardwareAvailable"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModemDialer_InitResourceHardware(Ref(s)) ? 1 : 0; },
     "ModemDialer_InitResourceHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModemDialer_ReleaseResourceHardware(Ref(s));
       return 0;
     },
     "ModemDialer_ReleaseResourceHardware"},
};

}  // namespace

void InstallModemDialerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kModemDialerFirst);
}
