// Scenes the booted-image tests make for themselves: a plain named scene
// of the system's scene class, and going to one by sending GoTo.
#pragma once

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace booted_scenes {

inline constexpr ClassNumber kSceneClass{277};

inline RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
// A transient scene named `name`, in no view.
inline RAMReference NewScene(const std::u16string& name) {
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference scene = Object_NewTransient(kSceneClass, HostWord(&parameters));
  ObjectMethod(scene.Value(), operation_SetName, Arguments(Text(name).Value()));
  return scene;
}
inline void Go(RAMReference scene) { ObjectMethod(scene.Value(), operation_GoTo); }

}  // namespace booted_scenes
