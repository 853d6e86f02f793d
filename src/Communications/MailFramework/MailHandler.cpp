/*
 * Keeps a handler object's preflight flag in one word field and offers it as three system
 * operations. Starting and finishing a preflight share one setter, called with true or false, and
 * the third operation reads the flag back.
 */
#include "Communications/MailFramework/MailHandler.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

inline constexpr CodeWord kMailHandlerFirst = SystemCode(35730);

// This table and the first code word feed both kEntries and InstallMethods, so a change here
// reaches the operations and the installed routines together. The two setters answer 0 through the
// comma operator, having no result of their own.
constexpr NamedMethod kMethods[] = {
    {operation_Preflighting.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MailHandler_Preflighting(Ref(s)) ? 1 : 0; },
     "MailHandler_Preflighting"},
    {operation_StartPreflightingMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MailHandler_SetPreflighting(Ref(s), true), 0; },
     "MailHandler_StartPreflightingMessage"},
    {operation_FinishPreflightingMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MailHandler_SetPreflighting(Ref(s), false), 0; },
     "MailHandler_FinishPreflightingMessage"},
};

constexpr auto kEntries = MethodEntries(kMethods, kMailHandlerFirst);

}  // namespace

bool MailHandler_Preflighting(RAMReference self) {
  // A word other than zero reads as true; the setter stores just 1 or 0.
  return ReadWordField(self, mail_handler_fields::kPreflighting) != 0;
}

void MailHandler_SetPreflighting(RAMReference self, bool preflighting) {
  WriteWordField(self, mail_handler_fields::kPreflighting, preflighting ? 1 : 0);
}

std::span<const SystemMethod> MailHandlerOperations() { return kEntries; }
void InstallMailHandlerRoutines() { InstallMethods(kMethods, kMailHandlerFirst); }
