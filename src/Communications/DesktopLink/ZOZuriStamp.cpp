/*
 * Turns taps, drops, showing and hiding of the stamp into calls on a server, which is looked up
 * again at each use instead of being kept in the stamp. The lookup prunes the shared list
 * iZOZuriTargets and takes its last entry, so every handler has to cope with there being no
 * server. The image is worked out from the server's state when the stamp is about to show, after a
 * tap and on each notice. The tables at the end bind the handlers to their operations and must be
 * registered before the system can reach them.
 */
#include "Communications/DesktopLink/ZOZuriStamp.h"

#include "Communications/DesktopLink/DesktopLinkCodeWords.h"
#include "Communications/DesktopLink/ZOZuriServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriTargets;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iConnectedPC;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDisconnectedPC;

using desktop_link_code_words::kZOZuriStampFirst;

namespace {

// A reference can be non-nil and still name an object that is gone, so both tests are needed; the
// nil test comes first and spares the lookup.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Starts or stops observing whichever server is the target at the moment of the call. Without a
// target it does nothing.
void Observe(RAMReference self, bool on) {
  const RAMReference server = ZOZuriStamp_ZOZuriTarget(self);
  if (Exists(server)) Object_Observe(self, kZOZuriStampClass, server, on);
}

}  // namespace

// Answers nil when the list itself does not exist as well as when it is empty, so callers need
// only one test.
RAMReference ZOZuriStamp_ZOZuriTarget(RAMReference) {
  if (!Exists(iZOZuriTargets)) return nilObject;
  // Pruning has to come before counting, since a dead last entry would otherwise be chosen. With
  // servers A, B and C where C is gone, the count is 2 and entry 2, B, is the answer.
  ObjectList_RemoveInvalidEntries(iZOZuriTargets);
  const uint32_t count = uint32_t(ObjectMethod(iZOZuriTargets.Value(), kCountOperation));
  // The list counts from 1.
  return count == 0 ? nilObject : ObjectList_At(iZOZuriTargets, count);
}

// The new server goes to the end of the list, which makes it the target from the next lookup on.
// Without a list the call has no effect.
void ZOZuriStamp_InstallNewZOZuriTarget(RAMReference, RAMReference server) {
  if (Exists(iZOZuriTargets)) ObjectMethod(iZOZuriTargets.Value(), kAddLastOperation, Arguments(server.Value()));
}

void ZOZuriStamp_SetImage(RAMReference self) {
  const RAMReference server = ZOZuriStamp_ZOZuriTarget(self);
  // The server is asked only once it is known to exist; no server counts as disconnected.
  const bool connected = Exists(server) && ZOZuriServer_IsConnected(server);
  const RAMReference image = connected ? iConnectedPC : iDisconnectedPC;
  // An image the system does not have leaves the stamp as it is.
  if (Exists(image)) ObjectMethod(self.Value(), OperationNumber(operation_SetImage), Arguments(image.Value()));
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {kZOZuriStampFirst + 0,  // Notice
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The notice itself is not examined: any notice refreshes the image, and the inherited
       // method then gets it with its arguments unchanged.
       ZOZuriStamp_SetImage(Ref(s));
       return InheritedObjectMethod(kZOZuriStampClass, s, kNoticeOperation, a);
     }},
    {kZOZuriStampFirst + 1,  // AboutToHide
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InheritedObjectMethod(kZOZuriStampClass, s, OperationNumber(operation_AboutToHide), a);
       Observe(Ref(s), false);
       return 0;
     }},
    {kZOZuriStampFirst + 2,  // Swallow (view, dot, really)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference server = ZOZuriStamp_ZOZuriTarget(Ref(s));
       // Answering 0 without a server means the drop is not taken. Otherwise the three words pass
       // through as they came, and the server's own answer is returned.
       if (!Exists(server)) return 0;
       return ObjectMethod(server.Value(), zozuri_server_operations::kAcceptObject,
                           Arguments(W(a.words[0]), W(a.words[1]), W(a.words[2])));
     }},
    {kZOZuriStampFirst + 3,  // Action
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference server = ZOZuriStamp_ZOZuriTarget(Ref(s));
       if (Exists(server)) ObjectMethod(server.Value(), zozuri_server_operations::kRespondToTap);
       // Set here as well as on notices, because the tap may just have opened or closed the
       // connection.
       ZOZuriStamp_SetImage(Ref(s));
       return 0;
     }},
    {kZOZuriStampFirst + 4,  // AboutToShow
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The image is brought up to date before the inherited method runs, since changes made
       // while the stamp was hidden were not observed.
       ZOZuriStamp_SetImage(Ref(s));
       Observe(Ref(s), true);
       return InheritedObjectMethod(kZOZuriStampClass, s, OperationNumber(operation_AboutToShow), a);
     }},
    {kZOZuriStampFirst + 5,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriStamp_InstallNewZOZuriTarget(Ref(s), Ref(a.words[0])), 0;
     }},
    {kZOZuriStampFirst + 6,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriStamp_ZOZuriTarget(Ref(s)).Value(); }},
};
const RoutineName kRoutineNames[] = {
    {"ZOZuriStamp_Notice", kZOZuriStampFirst + 0},
    {"ZOZuriStamp_AboutToHide", kZOZuriStampFirst + 1},
    {"ZOZuriStamp_Swallow", kZOZuriStampFirst + 2},
    {"ZOZuriStamp_Action", kZOZuriStampFirst + 3},
    {"ZOZuriStamp_AboutToShow", kZOZuriStampFirst + 4},
    {"ZOZuriStamp_InstallNewZOZuriTarget", kZOZuriStampFirst + 5},
    {"ZOZuriStamp_ZOZuriTarget", kZOZuriStampFirst + 6},
};
// Pairs each operation with a routine number; the offsets must agree with those in kRoutines, or
// an operation would run the wrong handler.
constexpr SystemMethod kOperations[] = {
    {kNoticeOperation.Value(), kNativeMethodKind, kZOZuriStampFirst + 0},
    {operation_AboutToHide.Value(), kNativeMethodKind, kZOZuriStampFirst + 1},
    {operation_Swallow.Value(), kNativeMethodKind, kZOZuriStampFirst + 2},
    {operation_Action.Value(), kNativeMethodKind, kZOZuriStampFirst + 3},
    {operation_AboutToShow.Value(), kNativeMethodKind, kZOZuriStampFirst + 4},
    {operation_InstallNewZOZuriTarget.Value(), kNativeMethodKind, kZOZuriStampFirst + 5},
    {operation_ZOZuriTarget.Value(), kNativeMethodKind, kZOZuriStampFirst + 6},
};
// Ties each name to the address of its global, so that what the name is bound to is what the code
// above reads.
const ImageIndexical kIndexicals[] = {
    {"iZOZuriTargets", &iZOZuriTargets},
    {"iConnectedPC", &iConnectedPC},
    {"iDisconnectedPC", &iDisconnectedPC},
};

}  // namespace

std::span<const SystemMethod> ZOZuriStampOperations() { return kOperations; }

void InstallZOZuriStampRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
