/*
 * Keeps the choice of the class that new TCP streams are made from, and tells the IP layer of it.
 * The object is itself a list of class numbers, reached through dispatched operations, with one
 * extra field for the preferred class. At boot, Reinitialize fills an empty list and then runs
 * Stabilize, which settles the preferred class. From then on the setter changes it and
 * NewPreferredTCPStream makes streams of it.
 */
#include "Communications/TCPStreams/TCPStreamSelector.h"

#include "Boot/PlatformSpecification.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/TCPStreams/TCPStreamCodeWords.h"
#include "Communications/tinyip/TinyIP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTCPStreamSelector;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotSetAttribute;

namespace {

namespace f = tcp_stream_selector_fields;


uint32_t Count(RAMReference self) { return uint32_t(ObjectMethod(self.Value(), kCountOperation)); }

// The field and the IP layer's copy are written together. Changing the field alone would leave the
// IP layer with the former class while new streams used the other.
void Prefer(RAMReference self, uint32_t streamClass) {
  WriteWordField(self, f::kPreferredTCPStreamClass, streamClass);
  ipSetTCPStreamClass(streamClass);
}

// Whether the list holds the class (by the run-time numbers ClassNumberAt
// answers, so that a class stored as a volume's ID is found too).
bool Listed(RAMReference self, uint32_t streamClass) {
  // List positions count from 1, so the loop runs up to and including n; an empty list gives false
  // without a lookup.
  for (uint32_t i = 1, n = Count(self); i <= n; ++i)
    if (uint32_t(ObjectMethod(self.Value(), kClassNumberAtOperation, Arguments(i))) == streamClass) return true;
  return false;
}

bool SwitchEnabled() {
  // Only the low byte of the answer carries the truth value. A system without an IP switch counts
  // as not enabled.
  return Object_HasObject(iIPSwitch.Value()) &&
         (ObjectMethod(iIPSwitch.Value(), OperationNumber(operation_Enabled)) & 0xFF) != 0;
}

}  // namespace

namespace {

// An empty list gets the system's stream class; the simulator offers the
// host's TCP too, after the system's own.
void FillEmpty(RAMReference self) {
  // A list that holds anything is left as it is, so running this from both MakeValid and
  // Reinitialize adds no duplicates.
  if (Count(self) != 0) return;
  // The order counts: Stabilize falls back on position 1, so with nothing preferred an empty list
  // ends up with class 650.
  ObjectMethod(self.Value(), kAddClassNumberLastOperation, Arguments(kTCPStreamClass.Value()));
  if constexpr (kSimulatorBuild)
    ObjectMethod(self.Value(), kAddClassNumberLastOperation, Arguments(ClassNumber(WindowsTCPStream_).Value()));
}

}  // namespace

// The inherited step runs first, so the emptiness check sees the list as that step leaves it.
void TCPStreamSelector_MakeValid(RAMReference self) {
  InheritedObjectMethod(kTCPStreamSelectorClass, self.Value(), OperationNumber(operation_MakeValid));
  FillEmpty(self);
}

void TCPStreamSelector_Stabilize(RAMReference self) {
  InheritedObjectMethod(kTCPStreamSelectorClass, self.Value(), OperationNumber(operation_Stabilize));
  // A class that is already preferred is kept; only 0 leads to the first entry. If the list is
  // empty as well, 0 itself is passed on.
  uint32_t preferred = TCPStreamSelector_PreferredTCPStreamClass(self);
  if (preferred == 0 && Count(self) != 0)
    preferred = uint32_t(ObjectMethod(self.Value(), kClassNumberAtOperation, Arguments(1u)));
  // Runs even when the preferred class has not changed, because the IP layer has to be told again
  // after a boot.
  Prefer(self, preferred);
}

uint32_t TCPStreamSelector_PreferredTCPStreamClass(RAMReference self) {
  return ReadWordField(self, f::kPreferredTCPStreamClass);
}

void TCPStreamSelector_SetPreferredTCPStreamClass(RAMReference self, uint32_t streamClass) {
  // Checked before the list, so while the switch is enabled even a class that is not listed raises
  // the failure instead of being ignored.
  if (SwitchEnabled()) Fail(iCannotSetAttribute);
  if (!Listed(self, streamClass)) return;
  Prefer(self, streamClass);
}

// Takes the preferred class as it stands and picks no default, so Stabilize or the setter must
// have chosen one beforehand.
RAMReference TCPStreamSelector_NewPreferredTCPStream(RAMReference self, const NewTCPStreamParameters* parameters) {
  return Object_NewTransient(ClassNumber(TCPStreamSelector_PreferredTCPStreamClass(self)), HostWord(parameters));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Code words follow the order of the entries from 44300 and the range ends at 44309, which leaves
// room for ten.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TCPStreamSelector_MakeValid(Ref(s)), 0; },
     "TCPStreamSelector_MakeValid"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TCPStreamSelector_Stabilize(Ref(s)), 0; },
     "TCPStreamSelector_Stabilize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InheritedObjectMethod(kTCPStreamSelectorClass, s, OperationNumber(operation_Reinitialize), a);
       // The image's selector comes empty (and MakeValid is the hole
       // fixing's alone): its first boot fills it as MakeValid would.
       FillEmpty(Ref(s));
       // Must follow FillEmpty: on an empty list Stabilize would find no first entry to prefer.
       TCPStreamSelector_Stabilize(Ref(s));
       return 0;
     },
     "TCPStreamSelector_Reinitialize"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TCPStreamSelector_PreferredTCPStreamClass(Ref(s)); },
     "TCPStreamSelector_PreferredTCPStreamClass"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TCPStreamSelector_SetPreferredTCPStreamClass(Ref(s), W(a.words[0])), 0;
     },
     "TCPStreamSelector_SetPreferredTCPStreamClass"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TCPStreamSelector_NewPreferredTCPStream(Ref(s), HostPointer<const NewTCPStreamParameters*>(a.words[0]))
           .Value();
     },
     "TCPStreamSelector_NewPreferredTCPStream"},
};

}  // namespace

void InstallTCPStreamSelectorRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, tcp_stream_code_words::kTCPStreamSelectorFirst);
}
