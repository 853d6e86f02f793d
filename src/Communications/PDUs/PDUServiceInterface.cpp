/*
 * Supplies the default routines of a packet service: most of them simply fail, and the recommended
 * write size is taken from the maximum one.
 */
#include "Communications/PDUs/PDUServiceInterface.h"

#include "Communications/PDUs/PDUsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotDoThatYet;

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Fail leaves by raising the failure, so there is no value to return.
ArgumentWord NotYet(ArgumentWord, A, uint32_t) { Fail(iCannotDoThatYet); }

const NamedRoutine kRoutines[] = {
    {&NotYet, "PDUServiceInterface_UnregisterClient"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Asked through the dispatcher on the object itself, so a service that gives its own
       // MaximumWritePDUSize gets a matching recommendation. One that does not ends in NotYet.
       return ObjectMethod(s, pdu_service_operations::kMaximumWritePDUSize);
     },
     "PDUServiceInterface_RecommendedWritePDUSize"},
    {&NotYet, "PDUServiceInterface_MaximumWritePDUSize"},
    {&NotYet, "PDUServiceInterface_MaximumReadPDUSize"},
    {&NotYet, "PDUServiceInterface_Open"},
    {&NotYet, "PDUServiceInterface_Close"},
    {&NotYet, "PDUServiceInterface_RegisterClient"},
};

}  // namespace

void InstallPDUServiceInterfaceRoutines() {
  InstallNamedRoutines(kRoutines, pdu_code_words::kPDUServiceInterfaceFirst);
}
