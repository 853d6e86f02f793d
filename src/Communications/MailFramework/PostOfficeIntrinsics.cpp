/*
 * Binds the post office's C++ functions to the numbers by which the object runtime calls them.
 * Each table entry pairs an operation or intrinsic number with a small lambda that unpacks
 * argument words and calls one function. InstallPostOfficeRoutines puts the tables in the native
 * code table, together with those of the related mail classes. EnterPostOfficeIntrinsics does that
 * first and then points an intrinsic table at the codes. PostOfficeOperations hands out the method
 * entries, which are merged and sorted at compile time.
 */
#include "Communications/MailFramework/PostOfficeIntrinsics.h"

#include <algorithm>
#include <array>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/FaxService.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetProviderSetup.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/InternetTransferTicket.h"
#include "Communications/MailFramework/MailHandler.h"
#include "Communications/MailFramework/Means.h"
#include "Communications/MailFramework/POPServiceInfo.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassList.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

// The two abort routines take their codes from SystemRoutineCode: this one directly, AbortAll
// through a boot slot. The tables below count up from a first code instead.
constexpr CodeWord kEmergencyAbortAllCode = SystemRoutineCode::kPostOffice_EmergencyAbortAll;
constexpr CodeWord kAbortAllCode = SystemRoutineCode::BootCode(SystemRoutineCode::kPostOfficeAbortAllSlot);
// The post office's methods, then its further intrinsics.
constexpr CodeWord kPostOfficeFirst = SystemCode(25430);
// Ten codes above kPostOfficeFirst. kMethods has nine entries, so it fits below; a table grown
// past ten entries would run into the intrinsics' codes.
constexpr CodeWord kPostOfficeIntrinsicFirst = SystemCode(25440);

// Neither routine uses its arguments. Both answer 0, since a native routine has to return a word
// even when the function behind it answers nothing.
const Routine kRoutines[] = {
    {kEmergencyAbortAllCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PostOffice_EmergencyAbortAll();
       return 0;
     }},
    {kAbortAllCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PostOffice_AbortAll();
       return 0;
     }},
};

// An entry's place matters: codes are handed out by position from kPostOfficeFirst, so the first
// entry gets 25430 and the ninth 25438. Inserting an entry shifts the codes of those after it,
// while the operation number it answers to stays its own. In the lambdas, s is the receiver and
// a.words holds the arguments after it.
constexpr NamedMethod kMethods[] = {
    {operation_AddToSendQueue.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PostOffice_AddToSendQueue(Ref(s), Ref(a.words[0])), 0; },
     "PostOffice_AddToSendQueue"},
    {operation_RemoveFromSendQueue.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The comma operator drops the call's empty result and gives 0 as the answer word. The same
       // form serves the other calls that answer nothing.
       return PostOffice_RemoveFromSendQueue(Ref(s), Ref(a.words[0])), 0;
     },
     "PostOffice_RemoveFromSendQueue"},
    {operation_ProcessTransfers.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PostOffice_ProcessTransfers(Ref(s)), 0; },
     "PostOffice_ProcessTransfers"},
    {operation_CanRemoveFromSendQueue.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The function's answer is passed on as the result word, so there is no trailing 0 here.
       return PostOffice_CanRemoveFromSendQueue(Ref(s), Ref(a.words[0]));
     },
     "PostOffice_CanRemoveFromSendQueue"},
    {operation_Transferring.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PostOffice_Transferring(Ref(s)); },
     "PostOffice_Transferring"},
    {operation_TransfersInProgress.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A plain getter: the reference is read straight from the receiver's field and returned as
       // its word, without a post office function in between.
       return ReadReferenceField(Ref(s), post_office_fields::kTransfersInProgress).Value();
     },
     "PostOffice_TransfersInProgress"},
    {operation_AbortTransfer.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PostOffice_AbortTransfer(Ref(s), Ref(a.words[0])), 0; },
     "PostOffice_AbortTransfer"},
    {operation_CollectMailForServiceChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PostOffice_CollectMailForServiceChoice(Ref(s), Ref(a.words[0])), 0;
     },
     "PostOffice_CollectMailForServiceChoice"},
    {operation_HandlePendingIO.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Two arguments follow the receiver, in words 0 and 1.
       return PostOffice_HandlePendingIO(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "PostOffice_HandlePendingIO"},
};

// Intrinsics take their first argument in the receiver's place.
constexpr NamedMethod kIntrinsics[] = {
    {intrinsic_AbortAllCommsOutOfMemory.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return PostOffice_AbortAllCommsOutOfMemory(), 0; },
     "PostOffice_AbortAllCommsOutOfMemory"},
    {intrinsic_CheckTransfersInProgress.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PostOffice_CheckTransfersInProgress(Ref(s)), 0; },
     "PostOffice_CheckTransfersInProgress"},
    {intrinsic_QueueMessageToSend.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first argument arrives as s, so words[0] is the second argument and words[1] the
       // third.
       return PostOffice_QueueMessageToSend(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "PostOffice_QueueMessageToSend"},
    {intrinsic_QueueMessagesToSend.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PostOffice_QueueMessagesToSend(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "PostOffice_QueueMessagesToSend"},
    {intrinsic_ZapAllForServiceChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PostOffice_ZapAllForServiceChoice(Ref(s), W(a.words[0])), 0;
     },
     "PostOffice_ZapAllForServiceChoice"},
};

// The send-and-collect command and the choices it collects by.
constexpr NamedMethod kServiceMethods[] = {
    {operation_CollectServiceChoicesForCollectingMail.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The two CollectServiceChoices methods return what their function answers; the other three
       // in this table return 0.
       return PostOffice_CollectServiceChoicesForCollectingMail(Ref(s), Ref(a.words[0]));
     },
     "PostOffice_CollectServiceChoicesForCollectingMail"},
    {operation_CollectServiceChoicesForSendingMail.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PostOffice_CollectServiceChoicesForSendingMail(Ref(s), Ref(a.words[0]));
     },
     "PostOffice_CollectServiceChoicesForSendingMail"},
    {operation_InitiateMailServices.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PostOffice_InitiateMailServices(Ref(s), W(a.words[0])), 0; },
     "PostOffice_InitiateMailServices"},
    {operation_CollectMail.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PostOffice_CollectMail(Ref(s)), 0; },
     "PostOffice_CollectMail"},
    {operation_UpdateCollectMailChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PostOffice_UpdateCollectMailChoices(Ref(s)), 0; },
     "PostOffice_UpdateCollectMailChoices"},
};
// A code range apart from kPostOfficeFirst's, so this table can grow without moving the codes of
// kMethods.
constexpr CodeWord kPostOfficeServicesFirst = SystemCode(35750);

// Both method tables as one sorted array, built at compile time: nine entries and five make
// fourteen.
constexpr auto kEntries = [] {
  // Each entry gets its code here, while the tables are still in their written order. Sorting
  // first would pair operations with the wrong codes.
  const auto methods = MethodEntries(kMethods, kPostOfficeFirst);
  const auto services = MethodEntries(kServiceMethods, kPostOfficeServicesFirst);
  std::array<SystemMethod, methods.size() + services.size()> made{};
  std::copy(methods.begin(), methods.end(), made.begin());
  std::copy(services.begin(), services.end(), made.begin() + methods.size());
  // Sorting by operation number moves whole entries, so each keeps the code it was given above.
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}();

// The class operation every boot runs.
constexpr NamedMethod kClassMethods[] = {
    {kReinitializeClassOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return PostOffice_ReinitializeClass(), 0; },
     "PostOffice_ReinitializeClass"},
};
constexpr CodeWord kPostOfficeClassMethodFirst = SystemCode(35740);

// The queues are objects of the system image (PostOfficeObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iTransferOutQueue", &iTransferOutQueue},
    {"iCardOutQueue", &iCardOutQueue},
    {"iSentCardsQueue", &iSentCardsQueue},
};

// The system image binds each intrinsic by its "Class_Name" name.
const RoutineName kRoutineNames[] = {
    {"PostOffice_EmergencyAbortAll", kEmergencyAbortAllCode},
    {"PostOffice_AbortAll", kAbortAllCode},
};

// Intrinsic numbers count from 1, so 0 is refused and a number equal to Count() is the last valid
// one. A nil table or a number beyond its end is passed over without an error.
void Enter(IntrinsicTable table, IntrinsicNumber number, CodeWord code) {
  if (number.Value() == 0 || table.IsNil() || number.Value() > table.Count()) return;
  // The entry holds the routine's code together with the cached register value computed for that
  // same code, so the two have to be replaced together.
  table.SetEntry(number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}

}  // namespace

// The span points at a constant of static lifetime, so callers may keep it. It covers kMethods and
// kServiceMethods; the intrinsics and the class operation are not in it.
std::span<const SystemMethod> PostOfficeOperations() { return kEntries; }

// Each table has to be installed with the same first code that is used for it elsewhere: kEntries
// and EnterPostOfficeIntrinsics compute codes from these constants too, and a mismatch would lead
// a call to another routine.
void InstallPostOfficeRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  InstallMethods(kMethods, kPostOfficeFirst);
  InstallMethods(kServiceMethods, kPostOfficeServicesFirst);
  InstallMethods(kIntrinsics, kPostOfficeIntrinsicFirst);
  InstallMethods(kClassMethods, kPostOfficeClassMethodFirst);
  // The related mail classes install their own routines, so a program that calls this function
  // gets them as well.
  InstallTransferTicketRoutines();
  InstallFaxServiceRoutines();
  InstallInternetTransferTicketRoutines();
  InstallMeansRoutines();
  InstallMailHandlerRoutines();
  InstallInternetProviderRoutines();
  InstallInternetServiceInfoRoutines();
  InstallPOPServiceInfoRoutines();
  InstallInternetProviderSetupRoutines();
  // The loader's table has room for them: a refusal is a fault of this
  // file, which the linked image's post office test shows.
  RegisterImageIndexicals(kIndexicals);
}

// The routines are installed before the table is filled, so that no entry names a code with
// nothing behind it.
void EnterPostOfficeIntrinsics(IntrinsicTable table) {
  InstallPostOfficeRoutines();
  Enter(table, kEmergencyAbortAllIntrinsic, kEmergencyAbortAllCode);
  Enter(table, boot_services::kAbortAllIntrinsic, kAbortAllCode);
  // The code is the first code plus the entry's index, matching InstallMethods(kIntrinsics,
  // kPostOfficeIntrinsicFirst): the third entry, i = 2, gets 25442.
  for (uint32_t i = 0; i < std::size(kIntrinsics); ++i)
    Enter(table, IntrinsicNumber(kIntrinsics[i].number), kPostOfficeIntrinsicFirst + i);
}
