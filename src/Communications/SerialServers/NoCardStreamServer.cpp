/*
 * Fills the gap while no modem card is in, with a serial server whose port cannot be opened. Most
 * of its routines share three stubs, which answer 0, fail with iCannotOpenPort or fail with
 * iServerAborted; PoweringUp alone does work of its own. The table pairs each with its routine
 * name, and installing hands the table over together with the class's first code word.
 */
#include "Communications/SerialServers/NoCardStreamServer.h"

#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

#define TAVEL_GENERATED_HEADER "NoCardStreamServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Constant initialisation gives both references their starting value before any static initialiser
// runs, so none can find them half made.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSerialPCCardServer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoCardStreamServer;

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
// There is no value to return here or in Aborted: both rely on Fail not coming back.
ArgumentWord CannotOpen(ArgumentWord, A, uint32_t) { Fail(iCannotOpenPort); }
ArgumentWord Aborted(ArgumentWord, A, uint32_t) { Fail(iServerAborted); }

const NamedRoutine kRoutines[] = {
    {&CannotOpen, "NoCardStreamServer_OpenSerialPort"},
    {&CannotOpen, "NoCardStreamServer_Connect"},
    {&Nothing, "NoCardStreamServer_CloseSerialPort"},
    {&Nothing, "NoCardStreamServer_Disconnect"},
    {&Nothing, "NoCardStreamServer_Read"},
    {&Aborted, "NoCardStreamServer_Write"},
    {&Aborted, "NoCardStreamServer_WriteWithCallback"},
    {&Aborted, "NoCardStreamServer_CountReadPending"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The inherited reset is called directly, then SetEnabled goes through the dispatcher.
       SerialServer_PoweringUp(Ref(s));
       ObjectMethod(s, operation_SetEnabled, Arguments(0u));
       return 0;
     },
     "NoCardStreamServer_PoweringUp"},
    {&Nothing, "NoCardStreamServer_InitHardware"},
    {&Nothing, "NoCardStreamServer_ReleaseHardware"},
    {&Nothing, "NoCardStreamServer_BitRate"},
    {&Nothing, "NoCardStreamServer_SetBitRate"},
    {&Nothing, "NoCardStreamServer_DiscardPendingData"},
    {&Nothing, "NoCardStreamServer_SetPulsedMode"},
};

}  // namespace

void InstallNoCardStreamServerRoutines() {
  InstallNamedRoutines(kRoutines, serial_server_code_words::kNoCardStreamServerFirst);
}
