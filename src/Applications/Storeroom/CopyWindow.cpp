/*
 * Carries out the copy window's confirmation: it reads the box and the chosen device from the
 * window, lets the storage box do the copying, and hides the window only when an answer other than
 * nil comes back.
 */
#include "Applications/Storeroom/CopyWindow.h"

#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSuccessfulPreflightConstant;

using namespace storeroom_code_words;

namespace {
constexpr uint32_t kSourceObject = _CopyWindow_sourceObject_fixedOffset_;
constexpr uint32_t kDestinationChoices = _CopyWindow_destinationChoices_fixedOffset_;
constexpr uint32_t kNameField = _CopyWindow_nameField_fixedOffset_;
}  // namespace

void CopyWindow_Confirm(RAMReference window) {
  const RAMReference choices = ReadReferenceField(window, kDestinationChoices);
  // A missing choice view is treated like a view without a choice; both end in the honk below.
  const RAMReference destination = Exists(choices) ? SendRef(choices, operation_CurrentChoice) : nilObject;
  const RAMReference box = ReadReferenceField(window, kSourceObject);
  if (!Exists(destination) || !Exists(box)) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    return;
  }
  const RAMReference copy = StorageBox_CopyStorageBoxToNewPackage(box, destination);
  if (copy.IsNil()) return;
  // The preflight constant is no package and must not be renamed. While it is still nil the
  // comparison holds for every copy that gets here, because a nil copy has already returned.
  if (copy != iSuccessfulPreflightConstant && Exists(copy))
    Send(copy, operation_SetName, ReadReferenceField(window, kNameField).Value());
  // Reached with or without naming, so a successful preflight closes the window too.
  Send(window, operation_Hide);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_Confirm.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyWindow_Confirm(Ref(s)), 0; }, "CopyWindow_Confirm"},
};
constexpr auto kEntries = StoreroomEntries(kMethods, kCopyWindowFirst);

}  // namespace

std::span<const SystemMethod> CopyWindowOperations() { return kEntries; }

void InstallCopyWindowRoutines() {
  // iSuccessfulPreflightConstant is bound when a device answers it (none
  // does yet: it stays nil).
  InstallMethods(kMethods, kCopyWindowFirst);
}
