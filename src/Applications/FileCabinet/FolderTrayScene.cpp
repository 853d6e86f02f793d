/*
 * Connects the file cabinet's scene to its folder tray for installing and for searching. The two
 * paths find the tray differently: installing goes to the global main tray, while searching reads
 * the tray from the scene's own field. A search first offers the tray's folder contents to the
 * search window and then continues with the inherited search.
 */
#include "Applications/FileCabinet/FolderTrayScene.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace file_cabinet_code_words;

// The scene argument is unused, so the answer is the same for whichever scene is asked.
RAMReference FolderTrayScene_InstalledReceiver(RAMReference) { return iMainFolderTray; }

void FolderTrayScene_SearchForObject(RAMReference scene, RAMReference criteria, RAMReference window) {
  const RAMReference tray = ReadReferenceField(scene, folder_tray_scene_fields::kFolderTray);
  // Empty slots hold nothing to search.
  if (Exists(tray) && Exists(window))
    FolderTray_EachFolder(tray, [&](RAMReference, RAMReference content) {
      Send(window, kAddSearchCandidateOperation, content.Value());
      // False keeps the walk going; the slots after this one still have to be offered.
      return false;
    });
  // This runs even when the tray or the window is missing, so the rest of the scene is still
  // searched.
  InheritedObjectMethod(kFolderTraySceneClass, scene.Value(), operation_SearchForObject,
                        Arguments(criteria.Value(), window.Value()));
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_InstalledReceiver.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTrayScene_InstalledReceiver(Ref(s)).Value(); },
     "FolderTrayScene_InstalledReceiver"},
    {operation_SearchForObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FolderTrayScene_SearchForObject(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "FolderTrayScene_SearchForObject"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFolderTraySceneFirst);

}  // namespace

std::span<const SystemMethod> FolderTraySceneOperations() { return kEntries; }
void InstallFolderTraySceneRoutines() { InstallMethods(kMethods, kFolderTraySceneFirst); }
