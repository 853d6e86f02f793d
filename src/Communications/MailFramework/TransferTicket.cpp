/*
 * Supplies the native methods of the ticket, service choice and mail service classes, plus helpers
 * that other mail code calls directly. A ticket holds neither its service nor its means: both are
 * looked up through its service choice, and a ticket without a choice reads as nil for both. A
 * choice owns a private copy of its means but shares its service, so copying and replacing treat
 * the two fields differently. Three method tables feed both the operation lists and the installer.
 */
#include "Communications/MailFramework/TransferTicket.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
namespace t = transfer_ticket_fields;
namespace s = service_choice_fields;

// Each base goes with its table to MethodEntries and again to InstallMethods. Both uses have to
// name the same base, or the listed code words and the installed routines would no longer agree.
inline constexpr CodeWord kTransferTicketFirst = SystemCode(25400);
inline constexpr CodeWord kServiceChoiceFirst = SystemCode(25410);
inline constexpr CodeWord kElectronicMailServiceFirst = SystemCode(25420);

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The 0 reads as nil where an operation answers a reference and as false where it answers a flag.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

constexpr NamedMethod kTicketMethods[] = {
    {operation_Means.Value(), [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return TransferTicket_Means(Ref(self)).Value(); },
     "TransferTicket_Means"},
    {operation_SetMeans.Value(),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The request goes on to the choice as an operation, so the choice's own class decides how
       // the means is stored. A ticket without a choice drops the request silently.
       const RAMReference choice = ReadReferenceField(Ref(self), t::kServiceChoice);
       if (Exists(choice)) ObjectMethod(choice.Value(), operation_SetMeans, Arguments(a.words[0]));
       return 0;
     },
     "TransferTicket_SetMeans"},
    // Only the tickets of the services that keep a connection of their own
    // connect, disconnect and abort for a ticket.
    {operation_ConnectForTicket.Value(), Nothing, "TransferTicket_ConnectForTicket"},
    {operation_DisconnectForTicket.Value(), Nothing, "TransferTicket_DisconnectForTicket"},
    {operation_AbortForTicket.Value(), Nothing, "TransferTicket_AbortForTicket"},
};

constexpr NamedMethod kChoiceMethods[] = {
    {operation_Means.Value(),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(self), s::kMeans).Value(); },
     "ServiceChoice_Means"},
    {operation_SetMeans.Value(),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return ServiceChoice_SetMeans(Ref(self), Ref(a.words[0])), 0; },
     "ServiceChoice_SetMeans"},
};

constexpr NamedMethod kServiceMethods[] = {
    {operation_MakeCollectionTransferTicket.Value(), Nothing, "ElectronicMailService_MakeCollectionTransferTicket"},
    {operation_MakeCardTransferTickets.Value(), Nothing, "ElectronicMailService_MakeCardTransferTickets"},
    {operation_MakeSummaryTransferTicket.Value(), Nothing, "ElectronicMailService_MakeSummaryTransferTicket"},
    {operation_UpdateReportFromDelivery.Value(), Nothing, "ElectronicMailService_UpdateReportFromDelivery"},
    {operation_WarnServiceWithPowerDownPrompt.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "ElectronicMailService_WarnServiceWithPowerDownPrompt"},
    // A service offers no choices of its own unless its class does.
    {operation_CollectServiceChoicesForCollectingMail.Value(), Nothing,
     "ElectronicMailService_CollectServiceChoicesForCollectingMail"},
    {operation_CollectServiceChoicesForSendingMail.Value(), Nothing,
     "ElectronicMailService_CollectServiceChoicesForSendingMail"},
};

constexpr auto kTicketEntries = MethodEntries(kTicketMethods, kTransferTicketFirst);
constexpr auto kChoiceEntries = MethodEntries(kChoiceMethods, kServiceChoiceFirst);
constexpr auto kServiceEntries = MethodEntries(kServiceMethods, kElectronicMailServiceFirst);

}  // namespace

RAMReference TransferTicket_Service(RAMReference ticket) {
  if (!Exists(ticket)) return nilObject;
  const RAMReference choice = ReadReferenceField(ticket, t::kServiceChoice);
  return Exists(choice) ? ReadReferenceField(choice, s::kService) : nilObject;
}

// Unlike TransferTicket_Service, this does not test the ticket, so the caller has to pass one that
// exists. The choice is asked by operation instead of by reading its field, which lets a subclass
// of the choice answer in its own way.
RAMReference TransferTicket_Means(RAMReference ticket) {
  const RAMReference choice = ReadReferenceField(ticket, t::kServiceChoice);
  return Exists(choice) ? RAMReference(uint32_t(ObjectMethod(choice.Value(), operation_Means))) : nilObject;
}

bool TransferTicket_TransferDone(RAMReference ticket) {
  return ReadBitField(ticket, t::kFlagsByte, t::kTransferDoneBit) != 0;
}

void TransferTicket_SetTransferDone(RAMReference ticket, bool done) {
  WriteBitField(ticket, t::kFlagsByte, t::kTransferDoneBit, done ? 1 : 0);
}

RAMReference ProcessedCard_NewNear(RAMReference card, RAMReference near) {
  const RAMReference made = Object_NewNear(kProcessedCardClass, near, kNoInitParameters);
  // The list is made near the new object, not near the caller's `near`, which keeps it with its
  // owner. The card itself is stored as passed; no copy is made here.
  const RAMReference list = Object_NewNear(kObjectListClass, made, 0);
  WriteReferenceField(made, processed_card_fields::kMessageList, list);
  WriteReferenceField(made, processed_card_fields::kCard, card);
  return made;
}

RAMReference ServiceChoice_CopyNear(RAMReference choice, RAMReference near) {
  const RAMReference copy = near.IsNil() ? Object_CopyTransient(choice) : Object_CopyNear(choice, near);
  const RAMReference service = ReadReferenceField(choice, s::kService);
  const RAMReference copied = ReadReferenceField(copy, s::kService);
  // When copying the choice has duplicated the service too, the field is pointed back at the
  // original before the duplicate is destroyed. The comparison is essential: if both fields name
  // the same object, destroying it would take the service away from its other holders.
  if (copied != service) {
    WriteReferenceField(copy, s::kService, service);
    if (Exists(copied)) Intrinsic(kDestroyIntrinsic, copied.Value());
  }
  return copy;
}

void ServiceChoice_SetMeans(RAMReference self, RAMReference means) {
  const RAMReference held = ReadReferenceField(self, s::kMeans);
  // Setting the held means again has to stop here; going on would destroy the very object the
  // caller passed.
  if (held == means) return;
  // Copying and storing come before the destroy, so the field never refers to a destroyed object
  // and a means that depends on the old one can still be copied. A nil means clears the field.
  const RAMReference copy = Exists(means) ? Object_CopyNear(means, self) : nilObject;
  WriteReferenceField(self, s::kMeans, copy);
  if (Exists(held)) Intrinsic(kDestroyIntrinsic, held.Value());
}

std::span<const SystemMethod> TransferTicketOperations() { return kTicketEntries; }
std::span<const SystemMethod> ServiceChoiceOperations() { return kChoiceEntries; }
std::span<const SystemMethod> ElectronicMailServiceOperations() { return kServiceEntries; }

void InstallTransferTicketRoutines() {
  InstallMethods(kTicketMethods, kTransferTicketFirst);
  InstallMethods(kChoiceMethods, kServiceChoiceFirst);
  InstallMethods(kServiceMethods, kElectronicMailServiceFirst);
}
