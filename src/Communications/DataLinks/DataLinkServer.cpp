/*
 * Keeps the driver, local address and use count that concrete data links share, and offers them to
 * the object system as native routines. Init fills the fields, CheckDataLink asks the stored
 * driver for its state, and Abort unhooks the link from the shared iIPSwitch before the PDUServer
 * part is aborted. The count is merely stored here: code that shares a link reads and sets it
 * through the getter and setter routines.
 */
#include "Communications/DataLinks/DataLinkServer.h"

#include "Communications/DataLinks/DataLinksCodeWords.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iIPSwitch;

namespace {

namespace f = data_link_fields;

}  // namespace

void DataLinkServer_Init(RAMReference self, const NewDataLinkServerParameters* parameters) {
  // The inherited Init gets 0 instead of the record, whose layout belongs to this class.
  InheritedObjectMethod(kDataLinkServerClass, self.Value(), kInitOperation, Arguments(0u));
  WriteWordField(self, f::kDriver, parameters != nullptr ? parameters->driver.Value() : nilObject.Value());
  WriteWordField(self, f::kLocalIPAddress, parameters != nullptr ? parameters->localIPAddress : 0);
  WriteWordField(self, f::kUseCount, 0);
}

bool DataLinkServer_CheckDataLink(RAMReference self) {
  const uint32_t driver = ReadWordField(self, f::kDriver);
  if (!Object_HasObject(driver)) return false;
  // Just the low byte of the answer counts as the boolean: 0x0001 gives true, 0x0100 gives false.
  return (ObjectMethod(driver, communication_stream_operations::kConnected) & 0xFF) != 0;
}

void DataLinkServer_Abort(RAMReference self) {
  // The switch is told before the inherited Abort runs; without a switch there is nothing to
  // detach from.
  if (Object_HasObject(iIPSwitch.Value()))
    ObjectMethod(iIPSwitch.Value(), data_link_operations::kDetachDataLink, Arguments(self.Value()));
  PDUServer_Abort(self);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// The entries carry names but no code words, and the installer is given just the first code, so
// keep the order and add new routines at the end, within the 20 codes reserved.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DataLinkServer_Abort(Ref(s));
       return 0;
     },
     "DataLinkServer_Abort"},
    {&WordFieldGetter<f::kDriver>, "DataLinkServer_Driver"},
    {&WordFieldSetter<f::kDriver>, "DataLinkServer_SetDriver"},
    {&WordFieldGetter<f::kUseCount>, "DataLinkServer_UseCount"},
    {&WordFieldSetter<f::kUseCount>, "DataLinkServer_SetUseCount"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DataLinkServer_CheckDataLink(Ref(s)) ? 1 : 0; },
     "DataLinkServer_CheckDataLink"},
    {&WordFieldGetter<f::kLocalIPAddress>, "DataLinkServer_LocalIPAddress"},
    {&WordFieldSetter<f::kLocalIPAddress>, "DataLinkServer_SetLocalIPAddress"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DataLinkServer_Init(Ref(s), HostPointer<const NewDataLinkServerParameters*>(a.words[0]));
       return 0;
     },
     "DataLinkServer_Init"},
};

}  // namespace

void InstallDataLinkServerRoutines() {
  InstallNamedRoutines(kRoutines, data_link_code_words::kDataLinkServerFirst);
}
