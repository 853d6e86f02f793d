/*
 * Runs the scene in which one provider, held in the shared iEditedProvider, is viewed, renamed or
 * removed. Opening fills the services and means lists from that provider and puts stamps in the
 * prototype windows; closing undoes both, so the two must stay in step. The view mode decides
 * which list and button are visible. Removal has two stages: a confirmation window is given the
 * operation to perform, and that operation takes the provider out, steps back and sends a stamp to
 * the trash.
 */
#include "Applications/InternetCenter/ProviderScene.h"

#include <string_view>

#include "Applications/InternetCenter/ContentStamp.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "Applications/InternetCenter/LocationMeansListView.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace internet_center_code_words;

namespace {

constexpr uint32_t kFieldsEnd = _ProviderScene_fixedOffset_ + _ProviderScene_leafSize_;

// On an object too short for the view mode field the mode reads as 0, which is none of the three
// modes, and a write is dropped.
bool HasFields(RAMReference scene) {
  return Is(scene, kProviderSceneClass) && Object_FixedSize(Object_DirectID(scene)) >= kFieldsEnd;
}
ArgumentWord Inherited(RAMReference scene, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return InheritedObjectMethod(kProviderSceneClass, scene.Value(), operation, arguments);
}
// An indexical another layer binds, by its name in the image (nil when
// that layer is not in this build).
RAMReference IndexicalNamed(std::string_view name) {
  // The value is read through the pointer at each call, so a later change of the binding is seen.
  for (const ImageIndexical& each : RegisteredImageIndexicals())
    if (name == each.name) return *each.global;
  return nilObject;
}
void SetVisible(RAMReference view, bool visible) {
  if (Exists(view)) Send(view, operation_SetVisible, Arguments(visible ? 1u : 0u));
}
void Hide(RAMReference window) {
  if (Exists(window)) Send(window, operation_Hide);
}
void StampEach(RAMReference prototypes, RAMReference window) {
  if (!Exists(prototypes) || !Exists(window)) return;
  for (uint32_t i = 1, count = list_support::CountOf(prototypes); i <= count; ++i)
    MakeContentStamp(list_support::AtOf(prototypes, i), window);
}
void RemoveStamps(RAMReference window) {
  if (!Exists(window)) return;
  // Goes from the last position to the first, because taking out view 2 of 4 moves views 3 and 4
  // down and a rising index would skip one. Views of other classes stay in the window.
  for (uint32_t i = Viewable_Count(window); i >= 1; --i) {
    const RAMReference view = Viewable_At(window, i);
    if (Is(view, kContentStampClass)) RemoveContentStamp(view);
  }
}
void ShowList(RAMReference view, RAMReference list) {
  if (Exists(view)) Send(view, operation_SetList, Arguments(list.Value()));
}

}  // namespace

uint32_t ProviderScene_ViewMode(RAMReference scene) {
  return HasFields(scene) ? ReadWordField(scene, _ProviderScene_viewMode_fixedOffset_) : 0;
}

void ProviderScene_SetViewMode(RAMReference scene, uint32_t mode) {
  if (mode == kLocationsMode && Exists(iLocationMeansListView))
    Send(iLocationMeansListView, operation_UpdateMeansReferenceList);
  // Each button and list pair is visible in its own mode only; in locations mode all four are
  // hidden.
  SetVisible(iNewServiceInfoButton, mode == kServicesMode);
  SetVisible(iServiceInfoListView, mode == kServicesMode);
  SetVisible(iNewMeansButton, mode == kMeansMode);
  SetVisible(iMeansListView, mode == kMeansMode);
  // These windows are closed on every call, even when the mode does not change, so none stays up
  // for a list no longer shown.
  for (RAMReference window : {iNewServiceInfoWindow, iNewMeansWindow, iNewLocationWindow, iSelectMeansWindow,
                              iCurrentAttributeWindow})
    Hide(window);
  if (HasFields(scene)) WriteWordField(scene, _ProviderScene_viewMode_fixedOffset_, mode);
}

void ProviderScene_OpenScene(RAMReference scene) {
  if (Exists(iEditedProvider)) {
    // The lists and stamps are set up before the inherited OpenScene runs. With no edited provider
    // the lists are left as they are.
    ShowList(iServiceInfoListView, InternetProvider_ServiceInfoList(iEditedProvider));
    ShowList(iMeansListView, InternetProvider_MeansList(iEditedProvider));
  }
  StampEach(iInternetMeansPrototypes, iNewMeansWindow);
  StampEach(iInternetServiceInfoPrototypes, iNewServiceInfoWindow);
  Inherited(scene, operation_OpenScene);
}

void ProviderScene_CloseScene(RAMReference scene) {
  ShowList(iServiceInfoListView, nilObject);
  ShowList(iMeansListView, nilObject);
  {
    // Dirtying is suspended while the stamps are taken out; the braces end that before the
    // inherited CloseScene runs.
    DirtyingSuspended quiet;
    RemoveStamps(iNewMeansWindow);
    RemoveStamps(iNewServiceInfoWindow);
  }
  Inherited(scene, operation_CloseScene);
}

RAMReference ProviderScene_PlaceName(RAMReference) {
  return Exists(iEditedProvider) ? Ask(iEditedProvider, operation_Name) : nilObject;
}

void ProviderScene_ConfirmRemoveEditedProvider(RAMReference scene) {
  if (!Exists(iConfirmationWindow) || !Exists(iEditedProvider)) return;
  if (Viewable_OnScreen(iConfirmationWindow)) {
    Send(iConfirmationWindow, operation_Hide);
    return;
  }
  // The mapping works on a transient copy, so the shared prompt keeps its wording for the next
  // provider.
  const RAMReference prompt = Exists(iRemoveProviderPrompt) ? Object_CopyTransient(iRemoveProviderPrompt) : nilObject;
  if (Exists(prompt) && Exists(iStandardTextMapping)) TextMapping_MapText(iStandardTextMapping, prompt, iEditedProvider);
  // Nothing is removed here: the window receives the scene and operation_RemoveEditedProvider as
  // the action to confirm.
  Send(iConfirmationWindow, operation_PerformWithConfirmationFancy,
       Arguments(prompt.Value(), scene.Value(), operation_RemoveEditedProvider.Value(), iTrashSound.Value(),
                 IndexicalNamed("iTrashImage").Value(), IndexicalNamed("iRemoveKeepChoices").Value(), 1u));
}

void ProviderScene_RemoveEditedProvider(RAMReference) {
  const RAMReference provider = iEditedProvider;
  // Cleared before the other steps, so that code run by them, such as the step back, no longer
  // finds this provider as the edited one. The local reference serves the rest of the function.
  iEditedProvider = nilObject;
  if (!Exists(provider)) return;
  if (Exists(iInternetProviders)) {
    // Search answers a position counted from 1, with 0 for a provider that is not in the list.
    const uint32_t index = Send(iInternetProviders, operation_Search, Arguments(provider.Value()));
    if (index != 0) Send(iInternetProviders, operation_RemoveAt, Arguments(index));
  }
  if (!Object_NearBuiltIn(provider)) {
    const RAMReference contents = PackageContentsOf(provider);
    if (Exists(contents)) Send(contents, operation_RemoveInstallEntriesFor, Arguments(provider.Value()));
  }
  const RAMReference current = CurrentScene();
  if (Exists(current)) Send(current, operation_StepBack);
  RAMReference stamp;
  {
    DirtyingSuspended quiet;
    stamp = NewContentStamp(provider, nilObject);
    // Without a stamp only the hop to the trash is lost; the provider is already out of the list
    // and its package.
    if (!Exists(stamp)) return;
    Send(stamp, operation_SetLabelLoc, Arguments(kTrashStampLabelLoc));
    Box content{};
    if (Exists(iProviderListView)) Viewable_ContentBox(iProviderListView, &content);
    Box own{};
    Viewable_ContentBox(stamp, &own);
    Viewable_SwitchContainer(stamp, iScreen);
    // Centres the stamp on the provider list: content from 0 to 0x10000 and a stamp 0x4000 wide
    // give a left of 0x6000, 96 pixels in. Without that view the content box stays zero and the
    // stamp is centred on the origin.
    Viewable_SetOrigin(stamp, Dot{(content.left + content.right - (own.right - own.left)) / 2,
                                  (content.top + content.bottom - (own.bottom - own.top)) / 2});
    Send(stamp, operation_Show);
  }
  // The hop comes after the block, once dirtying is no longer suspended.
  Viewable_HopToTrash(stamp);
}

void ProviderScene_RenameEditedProvider(RAMReference) {
  if (!Exists(ipDefaultProviderSetup) || !Exists(iEditedProvider) || !Exists(iRenameProviderSteps)) return;
  // Renaming goes through the default set-up even when the provider has its own, unlike
  // SelectAndEditProvider.
  Send(ipDefaultProviderSetup, operation_SetEditStepsTarget, Arguments(iEditedProvider.Value()));
  Box bar{};
  if (Exists(iNameBar)) Viewable_ContentBox(iNameBar, &bar);
  // The offset is 95 pixels right and 20 down; with no name bar the box stays zero and the point
  // is the offset itself.
  Dot point{bar.left + kRenameSpout.h, bar.top + kRenameSpout.v};
  Send(iRenameProviderSteps, operation_EditAttribute,
       Arguments(ipDefaultProviderSetup.Value(), iNameBar.Value(), HostWord(&point)));
}

void ProviderScene_GoToNameCard(RAMReference) {
  if (!Exists(iEditedProvider)) return;
  const RAMReference card = Ask(iEditedProvider, operation_FindOrMakeProviderContact, Arguments(1u));
  if (Exists(card)) Send(card, operation_GoTo);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

// Fits a function that takes only the scene to the table's signature; the arguments are ignored
// and the answer is 0.
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}

constexpr NamedMethod kMethods[] = {
    {operation_CloseScene.Value(), Plain<ProviderScene_CloseScene>, "ProviderScene_CloseScene"},
    {operation_ViewMode.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ProviderScene_ViewMode(Ref(s)); },
     "ProviderScene_ViewMode"},
    {operation_SetViewMode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ProviderScene_SetViewMode(Ref(s), uint32_t(a.words[0]));
       return 0;
     },
     "ProviderScene_SetViewMode"},
    {operation_OpenScene.Value(), Plain<ProviderScene_OpenScene>, "ProviderScene_OpenScene"},
    {operation_PlaceName.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ProviderScene_PlaceName(Ref(s)).Value(); },
     "ProviderScene_PlaceName"},
    {operation_ConfirmRemoveEditedProvider.Value(), Plain<ProviderScene_ConfirmRemoveEditedProvider>,
     "ProviderScene_ConfirmRemoveEditedProvider"},
    {operation_RemoveEditedProvider.Value(), Plain<ProviderScene_RemoveEditedProvider>, "ProviderScene_RemoveEditedProvider"},
    {operation_RenameEditedProvider.Value(), Plain<ProviderScene_RenameEditedProvider>, "ProviderScene_RenameEditedProvider"},
    {operation_GoToNameCard.Value(), Plain<ProviderScene_GoToNameCard>, "ProviderScene_GoToNameCard"},
};
// The entries and the installation use the same table and first number, so a row added to kMethods
// reaches both.
constexpr auto kEntries = MethodEntries(kMethods, kProviderSceneFirst);

}  // namespace

std::span<const SystemMethod> ProviderSceneOperations() { return kEntries; }
void InstallProviderSceneRoutines() { InstallMethods(kMethods, kProviderSceneFirst); }
