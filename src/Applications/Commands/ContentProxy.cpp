/*
 * Stands between a command and the object it acts on: questions and printing requests go to the
 * proxy's target, or to the elements of a list target one after another. Containers and telecards
 * are built from copies, so the target itself stays where it is. The ownsTarget bit ties the
 * target's life to the proxy's, and Copying and Finalize both act on it. Dispatched operations
 * arrive through the method table at the end, whose lambdas unpack the argument words and call the
 * functions above it.
 */
#include "Applications/Commands/ContentProxy.h"

#include "Applications/Commands/CommandsCodeWords.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"

using namespace commands_code_words;
namespace F = content_proxy_fields;

namespace {

constexpr int32_t kBorderedPrintBorder = 512;

// The lookup is given ContentProxy's own class number, not the class of the proxy at hand, so a
// subclass instance continues above ContentProxy.
uint32_t Inherited(RAMReference proxy, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kContentProxyClass, proxy.Value(), operation, arguments));
}
bool IsList(RAMReference object) { return Is(object, kObjectListClass); }

// The walk's step: false stops it at an element that cannot.
bool ListElementCanFormatToStandardPaper(RAMReference element) {
  // A missing element counts as one that cannot, and nothing is sent to it; the rendering walks
  // below skip such elements instead.
  return Exists(element) && Yes(Send(element, operation_CanFormatToStandardPaper));
}

}  // namespace

RAMReference ContentProxy_Target(RAMReference proxy) { return ReadReferenceField(proxy, F::kTarget); }
void ContentProxy_SetTarget(RAMReference proxy, RAMReference target) {
  WriteReferenceField(proxy, F::kTarget, target);
}
bool ContentProxy_OwnsTarget(RAMReference proxy) {
  return ReadBitField(proxy, TAVEL_BIT_FIELD(_ContentProxy_ownsTarget_fixedOffset_)) != 0;
}
void ContentProxy_SetOwnsTarget(RAMReference proxy, bool owns) {
  WriteBitField(proxy, TAVEL_BIT_FIELD(_ContentProxy_ownsTarget_fixedOffset_), owns ? 1 : 0);
}
bool ContentProxy_DrawBorder(RAMReference proxy) {
  return ReadBitField(proxy, TAVEL_BIT_FIELD(_ContentProxy_drawBorder_fixedOffset_)) != 0;
}
void ContentProxy_SetDrawBorder(RAMReference proxy, bool draw) {
  WriteBitField(proxy, TAVEL_BIT_FIELD(_ContentProxy_drawBorder_fixedOffset_), draw ? 1 : 0);
}

bool ContentProxy_CanFormatToStandardPaper(RAMReference proxy) {
  const RAMReference target = ContentProxy_Target(proxy);
  if (!Exists(target)) return false;
  if (!IsList(target)) return Yes(Send(target, operation_CanFormatToStandardPaper));
  const uint32_t count = CountOf(target);
  // List positions run from 1 to the count. An empty list never enters the loop and so answers
  // true.
  for (uint32_t i = 1; i <= count; ++i)
    if (!ListElementCanFormatToStandardPaper(At(target, i))) return false;
  return true;
}

void ContentProxy_RenderPageCount(RAMReference proxy, RAMReference job, int32_t* count, uint16_t* part) {
  const RAMReference target = ContentProxy_Target(proxy);
  if (!Exists(target)) return;
  // The two pointers travel as argument words, so every receiver works on the caller's own counts.
  // With no target the counts stay untouched.
  const auto ask = [&](RAMReference object) {
    if (Exists(object)) Send(object, operation_RenderPageCount, job.Value(), HostWord(count), HostWord(part));
  };
  if (!IsList(target)) return ask(target);
  const uint32_t n = CountOf(target);
  for (uint32_t i = 1; i <= n; ++i) ask(At(target, i));
}

void ContentProxy_Render(RAMReference proxy, RAMReference job) {
  if (Yes(Send(job, operation_HasCoverPage))) {
    // The border is cleared for the cover page only; it is set again below before the target
    // renders.
    Send(job, operation_SetPrintBorder, 0u);
    // The flag is the low byte of the answer, and it is kept to be put back after the cover page.
    const uint32_t landscape = Send(job, operation_Landscape) & 0xFF;
    Send(job, operation_SetLandscape, 0u);
    // The job's orientation comes back even when the cover page fails.
    const RAMReference failure = Try([&] {
      const RAMReference cover = Ask(job, operation_CoverPage);
      if (Exists(cover)) Send(cover, operation_RenderIntoPage, job.Value());
    });
    Send(job, operation_SetLandscape, landscape);
    // The failure is raised again only once the orientation is restored, and it leaves before the
    // target is rendered.
    if (!failure.IsNil()) Fail(failure);
  }
  // This is sent with or without a cover page, and sends 0 when drawBorder is clear, so a border
  // already set on the job does not carry over.
  Send(job, operation_SetPrintBorder, uint32_t(ContentProxy_DrawBorder(proxy) ? kBorderedPrintBorder : 0));
  const RAMReference target = ContentProxy_Target(proxy);
  if (!Exists(target)) return;
  if (!IsList(target)) {
    Send(target, operation_Render, job.Value());
    return;
  }
  const uint32_t n = CountOf(target);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference element = At(target, i);
    if (Exists(element)) Send(element, operation_Render, job.Value());
  }
}

// The kinds are tested in turn: card, list, storage box. A target of another kind, or none, gives
// nil, which MailOnTelecard accepts.
RAMReference ContentProxy_CreateContainer(RAMReference proxy, RAMReference near) {
  const RAMReference target = ContentProxy_Target(proxy);
  if (!Exists(target)) return nilObject;
  if (Is(target, Card_)) return Object_CopyDeletableNear(target, near);
  if (IsList(target)) {
    if (!Exists(iFolder)) return nilObject;
    const RAMReference folder = Object_CopyNear(iFolder, near);
    RAMReference list;
    if (IsStackOfCards(target)) {
      // A stack is rebuilt card by card: each copy is made near the new list and then told to move
      // into it, where any other list is copied whole. Missing cards are left out, so the new
      // stack can be shorter than the old one.
      list = Object_NewNear(StackOfCards_, folder, 0);
      const uint32_t n = CountOf(target);
      for (uint32_t i = 1; i <= n; ++i) {
        const RAMReference element = At(target, i);
        if (!Exists(element)) continue;
        const RAMReference copy = Object_CopyDeletableNear(element, list);
        Send(copy, operation_MoveToStack, list.Value());
      }
    } else {
      list = Object_CopyDeletableNear(target, folder);
    }
    HasContentList_SetList(folder, list);
    // The folder gets its own copy of the name instead of sharing the proxy's. A proxy without a
    // name sets none.
    const RAMReference label = Object_Name(proxy);
    if (Exists(label)) Object_SetName(folder, Object_CopyNear(label, folder));
    return folder;
  }
  if (Is(target, StorageBox_)) return Ask(target, operation_CreateContainer, near.Value());
  return nilObject;
}

RAMReference ContentProxy_MailOnTelecard(RAMReference proxy) {
  // The owner check comes first, so a refusal leaves the desk unvisited and no message made.
  if (Exists(iSystem) && System_AnnounceIfDeviceHasNoOwner(iSystem, iTouchSound)) return nilObject;
  if (Exists(iDesk)) Send(iDesk, operation_GoTo);
  const RAMReference stationery = Ask(proxy, operation_Stationery);
  if (!Exists(stationery)) return nilObject;
  const RAMReference message = Ask(stationery, operation_CreateMessageNear, 0u, 0u);
  if (!Exists(message)) return nilObject;
  // The message must exist before the container, which is created near it. When no container
  // results, the message is still answered, without a mini card.
  const RAMReference container = Ask(proxy, operation_CreateContainer, message.Value());
  if (Exists(container)) Send(container, operation_InstallMiniCard, message.Value());
  return message;
}

// Here the proxy is the new copy, and its target field still names the source's target. Were an
// owned target left shared, both proxies would destroy it in Finalize. A proxy that does not own
// its target keeps the shared reference.
void ContentProxy_Copying(RAMReference proxy, RAMReference source) {
  if (ContentProxy_OwnsTarget(proxy)) {
    const RAMReference target = ContentProxy_Target(proxy);
    ContentProxy_SetTarget(proxy, Exists(target) ? Object_CopyNear(target, proxy) : nilObject);
  }
  Inherited(proxy, operation_Copying, Arguments(source.Value()));
}

void ContentProxy_Finalize(RAMReference proxy) {
  if (ContentProxy_OwnsTarget(proxy)) {
    const RAMReference target = ContentProxy_Target(proxy);
    // The field is cleared before the target is destroyed, so the proxy never refers to a
    // destroyed object while the inherited Finalize runs.
    ContentProxy_SetTarget(proxy, nilObject);
    if (Exists(target)) Object_Destroy(target);
  }
  Inherited(proxy, operation_Finalize);
}

namespace {

using namespace native_routine_table;

// The class's operations and the installed routines are both derived from this array and the same
// first code word, so the two agree as long as both use it. The reserved range, 47350 to 47369,
// holds at most 20 entries. Stationery is answered with the default one, and setting it changes
// nothing.
const NamedMethod kMethods[] = {
    {operation_Stationery.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDefaultStationery.Value(); },
     "ContentProxy_Stationery"},
    {operation_SetStationery.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "ContentProxy_SetStationery"},
    {operation_MailOnTelecard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentProxy_MailOnTelecard(Ref(s)).Value(); },
     "ContentProxy_MailOnTelecard"},
    {operation_CreateContainer.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentProxy_CreateContainer(Ref(s), Ref(a.words[0])).Value();
     },
     "ContentProxy_CreateContainer"},
    {operation_CanFormatToStandardPaper.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentProxy_CanFormatToStandardPaper(Ref(s)) ? 1 : 0; },
     "ContentProxy_CanFormatToStandardPaper"},
    {operation_SetTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ContentProxy_SetTarget(Ref(s), Ref(a.words[0])), 0; },
     "ContentProxy_SetTarget"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentProxy_Finalize(Ref(s)), 0; },
     "ContentProxy_Finalize"},
    {operation_Copying.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ContentProxy_Copying(Ref(s), Ref(a.words[0])), 0; },
     "ContentProxy_Copying"},
};
constexpr auto kEntries = MethodEntries(kMethods, kContentProxyFirst);

}  // namespace

std::span<const SystemMethod> ContentProxyOperations() { return kEntries; }
void InstallContentProxyRoutines() { InstallMethods(kMethods, kContentProxyFirst); }
