#include "Applications/Storeroom/StorageBoxes.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "SystemNumbers.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
using namespace storage_box_fields;

constexpr CodeWord kStorageBoxFirst = SystemCode(24150);
constexpr CodeWord kStorageBoxForSendingFirst = SystemCode(24160);
constexpr CodeWord kStoreroomPackageAdaptorFirst = SystemCode(24170);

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
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kAdaptedPackage).Value(); },
     nullptr},
    {OperationNumber(operation_SetAdaptedPackage).Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), kAdaptedPackage, Ref(a.words[0]));
       return 0;
     },
     nullptr},
};
constexpr auto kBoxEntries = MethodEntries(kBoxMethods, kStorageBoxFirst);
constexpr auto kSendingEntries = MethodEntries(kSendingMethods, kStorageBoxForSendingFirst);
constexpr auto kAdaptorEntries = MethodEntries(kAdaptorMethods, kStoreroomPackageAdaptorFirst);

}  // namespace

std::span<const SystemMethod> StorageBoxOperations() { return kBoxEntries; }
std::span<const SystemMethod> StorageBoxForSendingOperations() { return kSendingEntries; }
std::span<const SystemMethod> StoreroomPackageAdaptorOperations() { return kAdaptorEntries; }

void InstallStorageBoxRoutines() {
  InstallMethods(kBoxMethods, kStorageBoxFirst);
  InstallMethods(kSendingMethods, kStorageBoxForSendingFirst);
  InstallMethods(kAdaptorMethods, kStoreroomPackageAdaptorFirst);
}
