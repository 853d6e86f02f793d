#include "Applications/Storeroom/StorageBoxes.h"

#include "Applications/Storeroom/StoreroomPackageAdaptor.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "SystemNumbers.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
using namespace storage_box_fields;

constexpr CodeWord kStorageBoxAccessorsFirst = SystemCode(24150);
constexpr CodeWord kStorageBoxForSendingFirst = SystemCode(24160);
constexpr CodeWord kAdaptorAccessorsFirst = SystemCode(24170);

#define kSendChanges _StorageBoxForSending_shouldSendChanges_fixedOffset_

constexpr NamedMethod kBoxMethods[] = {
    {OperationNumber(operation_Content).Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kContent).Value(); }, nullptr},
    {OperationNumber(operation_SetContent).Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), kContent, Ref(a.words[0]));
       return 0;
     },
     nullptr},
};
constexpr NamedMethod kSendingMethods[] = {
    {OperationNumber(operation_ShouldSendChanges).Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), TAVEL_BIT_FIELD(kSendChanges));
     },
     nullptr},
    {OperationNumber(operation_SetShouldSendChanges).Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteBitField(Ref(s), TAVEL_BIT_FIELD(kSendChanges), uint8_t(a.words[0]) != 0);
       return 0;
     },
     nullptr},
};
constexpr NamedMethod kAdaptorMethods[] = {
    {OperationNumber(operation_AdaptedPackage).Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), StoreroomPackageAdaptorPackageOffset()).Value(); },
     nullptr},
    {OperationNumber(operation_SetAdaptedPackage).Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), StoreroomPackageAdaptorPackageOffset(), Ref(a.words[0]));
       return 0;
     },
     nullptr},
};
constexpr auto kBoxEntries = MethodEntries(kBoxMethods, kStorageBoxAccessorsFirst);
constexpr auto kSendingEntries = MethodEntries(kSendingMethods, kStorageBoxForSendingFirst);
constexpr auto kAdaptorEntries = MethodEntries(kAdaptorMethods, kAdaptorAccessorsFirst);

}  // namespace

std::span<const SystemMethod> StorageBoxAccessorOperations() { return kBoxEntries; }
std::span<const SystemMethod> StorageBoxForSendingOperations() { return kSendingEntries; }
std::span<const SystemMethod> StoreroomPackageAdaptorAccessorOperations() { return kAdaptorEntries; }

void InstallStorageBoxesRoutines() {
  InstallMethods(kBoxMethods, kStorageBoxAccessorsFirst);
  InstallMethods(kSendingMethods, kStorageBoxForSendingFirst);
  InstallMethods(kAdaptorMethods, kAdaptorAccessorsFirst);
}
