/*
 * Puts the button's service on the phone services card or takes it off, after finding out whether
 * an equal one is already there. The action first asks for the mode number of the installed
 * service, then either removes that mode or installs a copy of the service view. The comparison
 * runs on transient copies, which are destroyed again before the answer is returned. The card is a
 * global that the install routine registers by name, and without a modal card in it both public
 * routines do nothing.
 */
#include "TestSite/PhoneServiceButton.h"

#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/ModalCard.h"
#include "ViewSystem/ViewFramework/Viewable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneServicesCard;

namespace {

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
RAMReference SendForObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(object, operation, arguments));
}

RAMReference Service(RAMReference self) { return ReadReferenceField(self, _PhoneServiceButton_service_fixedOffset_); }

// The service as the card would hold it: the first subview of a transient
// copy of the service view, taken out of the copy (nil when it has none).
RAMReference ServiceAsInstalled(RAMReference service) {
  // Unlinking works on a copy, so the button's own service view keeps its subview for later
  // presses.
  const RAMReference holder = Object_CopyTransient(service);
  if (!Held(holder)) return nilObject;
  RAMReference entry = nilObject;
  // Subview positions start at 1, so the count is tested before the first is asked for. The entry
  // is unlinked before the holder is destroyed, so that it outlives the holder; the caller then
  // owns it and must destroy it.
  if (Viewable_Count(holder) != 0) {
    entry = Viewable_At(holder, 1);
    Viewable_Unlink(entry);
  }
  Object_Destroy(holder);
  return entry;
}

// Whether the entry equals the service, judged on a transient copy of it.
bool EqualCopy(RAMReference entry, RAMReference wanted) {
  // The wanted entry also comes from a transient copy, so like is compared with like. A copy that
  // could not be made counts as unequal.
  const RAMReference copy = Object_CopyTransient(entry);
  const bool equal = Held(copy) && Send(copy, operation_IsEqual, Arguments(wanted.Value())) != 0;
  if (Held(copy)) Object_Destroy(copy);
  return equal;
}

}  // namespace

// Scans the entries of the modes in order and stops at the first match: if the second mode's third
// entry is equal, the answer is 2. Modes count from 1, which leaves 0 free to mean that nothing
// was found.
uint32_t PhoneServiceButton_InstalledMode(RAMReference self) {
  const RAMReference service = Service(self);
  if (!Held(service) || !IsModalCard(iPhoneServicesCard)) return 0;
  const RAMReference modes = ModalCard_ModeList(iPhoneServicesCard);
  if (!Held(modes)) return 0;
  const RAMReference wanted = ServiceAsInstalled(service);
  if (!Held(wanted)) return 0;
  uint32_t found = 0;
  // A hit ends both loops through found instead of returning from inside them, so the wanted copy
  // is destroyed below in either case. The counts are read once, so the lists must not change
  // during the scan.
  for (uint32_t m = 1, modeCount = Send(modes, operation_Count); m <= modeCount && found == 0; ++m) {
    const RAMReference mode = SendForObject(modes, operation_At, Arguments(m));
    if (!Held(mode)) continue;
    for (uint32_t e = 1, entries = Send(mode, operation_Count); e <= entries && found == 0; ++e) {
      const RAMReference entry = SendForObject(mode, operation_At, Arguments(e));
      if (Held(entry) && EqualCopy(entry, wanted)) found = m;
    }
  }
  Object_Destroy(wanted);
  return found;
}

void PhoneServiceButton_Action(RAMReference self) {
  if (!Held(self) || !IsModalCard(iPhoneServicesCard)) return;
  const uint32_t installed = PhoneServiceButton_InstalledMode(self);
  // A clear bit means remove. The mode number was found just above and is used at once, because it
  // is a position and would go stale if the modes changed.
  if (ReadBitField(self, TAVEL_BIT_FIELD(_PhoneServiceButton_install_fixedOffset_)) == 0) {
    if (installed != 0) Send(iPhoneServicesCard, operation_RemoveMode, Arguments(installed));
    return;
  }
  const RAMReference service = Service(self);
  // InstalledMode also answers 0 when the service itself is gone, so a 0 does not prove that there
  // is something to install; the service is tested separately.
  if (installed != 0 || !Held(service)) return;
  // The card is given a copy because it empties the view it installs from. Passing the original
  // would leave the button with no service to compare or install next time.
  const RAMReference clone = Object_CopyNear(service, service);
  if (!Held(clone)) return;
  Send(iPhoneServicesCard, operation_InstallMode, Arguments(clone.Value()));
  // The card takes the copy's contents, leaving the copy empty.
  if (Viewable_Count(clone) != 0) ReportFailedCheck(__FILE__, __LINE__, "FirstSubview(clone) == ((Reference)0)");
  Object_Destroy(clone);
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kPhoneServiceButtonFirst;

const Routine kRoutines[] = {
    {kPhoneServiceButtonFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneServiceButton_Action(Ref(s)), 0; }},
};
// InstalledMode has no entry here: the action calls it directly.
const RoutineName kRoutineNames[] = {
    {"PhoneServiceButton_Action", kPhoneServiceButtonFirst + 0},
};

const ImageIndexical kIndexicals[] = {
    {"iPhoneServicesCard", &iPhoneServicesCard},
};

}  // namespace

void InstallPhoneServiceButtonRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
