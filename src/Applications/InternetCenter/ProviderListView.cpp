/*
 * Handles the list of the user's providers: a touch opens the provider scene or, with the option
 * key, the provider's set-up steps, and a new provider is made by copying a prototype. The chosen
 * provider reaches the scene through the shared iEditedProvider, so that is set before the scene
 * is entered. Making a provider ends in the same select-and-edit path as an option touch. The
 * method table at the end maps operations to these functions and passes on to the inherited Touch
 * and Swallow where needed.
 */
#include "Applications/InternetCenter/ProviderListView.h"

#include "Applications/InternetCenter/ContentStampListView.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

using namespace internet_center_code_words;

namespace {

constexpr uint32_t kFieldsEnd = _ProviderListView_fixedOffset_ + _ProviderListView_leafSize_;

// Guards the four field accessors below: on an object of another class, or one whose fixed part
// ends before this class's fields do, the getters answer false or nil and the setters do nothing.
bool HasFields(RAMReference view) {
  return Is(view, kProviderListViewClass) && Object_FixedSize(Object_DirectID(view)) >= kFieldsEnd;
}
ArgumentWord Inherited(RAMReference view, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kProviderListViewClass, view.Value(), operation, arguments);
}

}  // namespace

bool ProviderListView_UseProviderPrototype(RAMReference view) {
  return HasFields(view) && ReadBitField(view, TAVEL_BIT_FIELD(_ProviderListView_useProviderPrototype_fixedOffset_)) != 0;
}

void ProviderListView_SetUseProviderPrototype(RAMReference view, bool use) {
  if (HasFields(view)) WriteBitField(view, TAVEL_BIT_FIELD(_ProviderListView_useProviderPrototype_fixedOffset_), use ? 1 : 0);
}

RAMReference ProviderListView_ProviderPrototype(RAMReference view) {
  return HasFields(view) ? ReadReferenceField(view, provider_list_view_fields::kProviderPrototype) : nilObject;
}

void ProviderListView_SetProviderPrototype(RAMReference view, RAMReference prototype) {
  if (HasFields(view)) WriteReferenceField(view, provider_list_view_fields::kProviderPrototype, prototype);
}

bool ProviderListView_Touch(RAMReference view) {
  const RAMReference list = Ask(view, operation_List);
  // A view without a list counts as empty. True means the touch is used up here, so the table's
  // Touch does not go on to the inherited one.
  if (Exists(list) && list_support::CountOf(list) > 0) return false;
  Honk();
  if (Exists(iSignUpForms)) Send(iSignUpForms, operation_DrawAttentionTo);
  return true;
}

void ProviderListView_TouchedObject(RAMReference view, RAMReference provider, uint32_t row) {
  Play(iTouchSound);
  if (OptionKeyDown()) {
    SelectAndEditProvider(view, provider);
    return;
  }
  Box bounds{};
  // The zoom is not needed for the rest: with no row bounds or no screen it is skipped and the
  // scene is still opened.
  if (Yes(Send(view, operation_RowBounds, Arguments(row, HostWord(&bounds), 0u))) && Exists(iScreen)) {
    Box screen{};
    Viewable_ContentBox(iScreen, &screen);
    ZoomBoxToBox(&bounds, &screen, true, false);
  }
  // ProviderScene_OpenScene takes its services and means lists from iEditedProvider, so this
  // assignment has to come before Scene_GoTo.
  iEditedProvider = provider;
  if (Exists(iProviderScene)) Scene_GoTo(iProviderScene);
}

void ProviderListView_ShowPrototypesOrNewProvider(RAMReference view) {
  if (Exists(iInternetProviderPrototypes) && list_support::CountOf(iInternetProviderPrototypes) > 0) {
    if (Exists(iNewProviderWindow)) Send(iNewProviderWindow, operation_ShowOrHide);
    return;
  }
  // With no prototypes to offer, the flag is cleared, and stays cleared, so that NewProvider
  // copies iGenericProvider rather than the view's own prototype.
  ProviderListView_SetUseProviderPrototype(view, false);
  ProviderListView_NewProvider(view);
}

RAMReference ProviderListView_NewProvider(RAMReference view) {
  // With the flag set and no prototype in the view the result is nil; iGenericProvider is not
  // tried as a second choice.
  const RAMReference prototype =
      ProviderListView_UseProviderPrototype(view) ? ProviderListView_ProviderPrototype(view) : iGenericProvider;
  if (!Exists(prototype) || !Exists(iInternetProviders)) return nilObject;
  // A built-in prototype's copy joins the user's store, where the list is.
  const RAMReference provider = Object_CopyNear(prototype, Object_NearBuiltIn(prototype) ? iInternetProviders : prototype);
  if (!Exists(provider)) return nilObject;
  // A copy that belongs to a package is entered in that package's contents together with the list
  // it joins. ProviderScene_RemoveEditedProvider takes these entries out again, so the two must
  // stay matched.
  if (!Object_NearBuiltIn(provider)) {
    const RAMReference contents = PackageContentsOf(provider);
    if (Exists(contents)) Send(contents, operation_AddInstallEntry, Arguments(provider.Value(), iInternetProviders.Value()));
  }
  Send(iInternetProviders, operation_AddLast, Arguments(provider.Value()));
  Send(view, operation_DirtyContent);
  Play(iOrvikSound);
  SelectAndEditProvider(view, provider);
  return provider;
}

void SelectAndEditProvider(RAMReference view, RAMReference provider) {
  // The selection comes first because SelectedBounds then measures this provider's row.
  Send(view, operation_SetSelected, Arguments(provider.Value()));
  Box row{};
  Send(view, operation_SelectedBounds, Arguments(HostWord(&row)));
  RAMReference setup = Ask(provider, operation_ProviderSetup);
  // Providers without a set-up of their own share the default one, so the target is set anew on
  // each call before the steps run.
  if (!Exists(setup)) setup = ipDefaultProviderSetup;
  if (!Exists(setup)) return;
  Send(setup, operation_SetEditStepsTarget, Arguments(provider.Value()));
  // Right edge, middle height: a row from top 0x2600 to bottom 0x4C00 gives a vertical of 0x3900,
  // which is 57 pixels at 256 units a pixel.
  Dot point{row.right, (row.top + row.bottom) / 2};
  const RAMReference steps = Ask(setup, operation_EditSteps);
  if (Exists(steps)) Send(steps, operation_EditAttribute, Arguments(setup.Value(), view.Value(), HostWord(&point)));
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_TouchedObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ProviderListView_TouchedObject(Ref(s), Ref(a.words[1]), uint32_t(a.words[3]));
       return 0;
     },
     "ProviderListView_TouchedObject"},
    {operation_Swallow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited Swallow decides first, and a refusal ends here. The selection is cleared
       // only for an accepted drop with word 2 set.
       if (!Yes(uint32_t(Inherited(Ref(s), operation_Swallow, a)))) return 0;
       if (Yes(uint32_t(a.words[2]))) Send(Ref(s), operation_SetSelected, Arguments(0u));
       return 1;
     },
     "ProviderListView_Swallow"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ProviderListView_Touch(Ref(s)) ? s : Inherited(Ref(s), operation_Touch, a);
     },
     "ProviderListView_Touch"},
    {operation_FindOrMakeInstallReceiver.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iInternetProviders.Value(); },
     "ProviderListView_FindOrMakeInstallReceiver"},
    {operation_UseProviderPrototype.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ProviderListView_UseProviderPrototype(Ref(s)) ? 1 : 0; },
     "ProviderListView_UseProviderPrototype"},
    {operation_SetUseProviderPrototype.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ProviderListView_SetUseProviderPrototype(Ref(s), Yes(uint32_t(a.words[0])));
       return 0;
     },
     "ProviderListView_SetUseProviderPrototype"},
    {operation_ProviderPrototype.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ProviderListView_ProviderPrototype(Ref(s)).Value(); },
     "ProviderListView_ProviderPrototype"},
    {operation_SetProviderPrototype.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ProviderListView_SetProviderPrototype(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "ProviderListView_SetProviderPrototype"},
    {operation_ShowPrototypesOrNewProvider.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ProviderListView_ShowPrototypesOrNewProvider(Ref(s));
       return 0;
     },
     "ProviderListView_ShowPrototypesOrNewProvider"},
    {operation_NewProvider.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ProviderListView_NewProvider(Ref(s));
       return 0;
     },
     "ProviderListView_NewProvider"},
};
constexpr auto kEntries = MethodEntries(kMethods, kProviderListViewFirst);

}  // namespace

std::span<const SystemMethod> ProviderListViewOperations() { return kEntries; }
void InstallProviderListViewRoutines() { InstallMethods(kMethods, kProviderListViewFirst); }
