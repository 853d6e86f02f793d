#include "Applications/Phone/DialingActor.h"

#include "Applications/Phone/PhoneCodeWords.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void Announce(RAMReference announcement) {
  if (Live(announcement)) ObjectMethod(announcement.Value(), kAnnounceOperation);
}

// What the user is told of a failure of dialing; false for one that is
// not the dialing's to report.
bool Report(RAMReference failure) {
  if (failure == iServerAborted) return true;
  if (failure == iPortIsInUse) {
    Announce(phone_server_indexicals::iTelephoneLineInUse);
    return true;
  }
  if (failure == iCannotOpenPort) {
    Announce(iCommHardwareError);
    return true;
  }
  if (failure == iNotEnoughPowerForComms) {
    Announce(iNotEnoughPowerForComms);
    return true;
  }
  return false;
}

}  // namespace

void DialingActor_Main(RAMReference, DialSoonData* data) {
  if (data == nullptr) return;
  const DialSoonData dial = *data;
  const RAMReference failure = Try([&] {
    ObjectMethod(dial.obj.Value(), phone_server_operations::kInitiateCall,
                 Arguments(dial.number.Value(), dial.releaseWhenAcquired.Value()));
  });
  if (Live(dial.releaseWhenAcquired)) ObjectMethod(dial.releaseWhenAcquired.Value(), kReleaseOperation);
  bool reported = true;
  if (!failure.IsNil()) {
    if (Live(dial.panel)) ObjectMethod(dial.panel.Value(), kStopPhoneCallOperation, Arguments(1));
    reported = Report(failure);
  }
  if (Live(dial.number)) Object_Destroy(dial.number);
  if (!reported) Fail(failure);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kDialingActorFirst = SystemCode(44120);  // to 44124

constexpr ContactMethod kMethods[] = {
    {kMainOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingActor_Main(Ref(s), HostPointer<DialSoonData*>(a.words[0]));
       return 0;
     },
     "DialingActor_Main"},
};
constexpr auto kEntries = MethodEntries(kMethods, kDialingActorFirst);

}  // namespace

std::span<const SystemMethod> DialingActorOperations() { return kEntries; }
void InstallDialingActorRoutines() { InstallMethods(kMethods, kDialingActorFirst); }
