/*
 * Adds the fax scene's own behaviour around the inherited scene methods: closing frees the shared
 * drawing buffer, detaching the last card leaves the scene, and the place name gets the card
 * number. ipFaxStackScene tells the fax scene from any other scene, and the last two depend on it.
 */
#include "Applications/FaxReceive/FaxStackScene.h"

#include <string>

#include "Applications/FaxReceive/FaxCard.h"
#include "Applications/FaxReceive/FaxReceiveCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace fax_receive_code_words;

TAVEL_SYSTEM_GLOBAL constinit RAMReference ipFaxStackScene;

namespace {

// Both references must exist, so two nil ones do not count as a match.
bool IsTheFaxScene(RAMReference scene) { return Exists(scene) && Exists(ipFaxStackScene) && scene == ipFaxStackScene; }

std::u16string Digits(uint32_t n) {
  std::u16string digits;
  for (char c : std::to_string(n)) digits += char16_t(c);
  return digits;
}

}  // namespace

void FaxStackScene_CloseScene(RAMReference self) {
  InheritedObjectMethod(kFaxStackSceneClass, self.Value(), operation_CloseScene);
  DestroyOffscreenBuffer();
}

void FaxStackScene_DetachCard(RAMReference self) {
  InheritedObjectMethod(kFaxStackSceneClass, self.Value(), operation_DetachCard);
  // The test for a current card must follow the inherited call, which does the detaching. The
  // scene tested is the current one, not self, so nothing steps back while some other scene is
  // current.
  const RAMReference current = iCurrentScene;
  if (IsTheFaxScene(current) && !Exists(Ask(current, operation_CurrentCard))) Send(current, operation_StepBack);
}

RAMReference FaxStackScene_PlaceName(RAMReference self) {
  if (!IsTheFaxScene(self))
    return RAMReference(uint32_t(InheritedObjectMethod(kFaxStackSceneClass, self.Value(), operation_PlaceName)));
  const RAMReference name = Ask(self, operation_Name);
  // A scene named Fax at card 3 gives "Fax 3"; one without a name still gets the space and the
  // number.
  const std::u16string text = Exists(name) ? TextCharacters(name) : std::u16string();
  return NewTextOfCharacters(text + u" " + Digits(Send(self, operation_CardNumber)));
}

namespace {

using namespace native_routine_table;

constexpr NamedMethod kMethods[] = {
    {operation_CloseScene.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FaxStackScene_CloseScene(Ref(s));
       return 0;
     },
     "FaxStackScene_CloseScene"},
    {operation_DetachCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FaxStackScene_DetachCard(Ref(s));
       return 0;
     },
     "FaxStackScene_DetachCard"},
    {operation_PlaceName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FaxStackScene_PlaceName(Ref(s)).Value(); },
     "FaxStackScene_PlaceName"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFaxStackSceneFirst);

}  // namespace

std::span<const SystemMethod> FaxStackSceneOperations() { return kEntries; }
void InstallFaxStackSceneRoutines() { InstallMethods(kMethods, kFaxStackSceneFirst); }
