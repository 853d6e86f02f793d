#include "TestSite/MemoryWasterButton.h"

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Hardware/SoundObjects/SoundClass.h"
#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Announcements/InfoWindow.h"

namespace {

constexpr uint32_t kTransientWaster = _MemoryWasterButton_transientWaster_fixedOffset_;
constexpr uint32_t kPersistentWaster = _MemoryWasterButton_persistentWaster_fixedOffset_;

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void Play(RAMReference sound) {
  if (Held(sound)) ObjectMethod(sound.Value(), operation_PlaySound);
}

// The button's name, from a text of its own: the name keeps a copy.
void SetLabel(RAMReference self, const char16_t* label) {
  const RAMReference text = NewTextOfCharacters(label);
  ObjectMethod(self.Value(), operation_SetName, Arguments(text.Value()));
  Object_Destroy(text);
}

// Asked of the buffer class, so that every buffer is made the way the
// class makes them.
RAMReference NewBufferNear(RAMReference near) {
  return RAMReference(uint32_t(ClassMethod(kBufferClass, kNewBufferNearClassOperation,
                                           Arguments(near.Value(), kMemoryWasterBufferBytes))));
}

}  // namespace

void MemoryWasterButton_Action(RAMReference self) {
  if (!ReadReferenceField(self, kTransientWaster).IsNil()) {
    // A buffer may have gone already (a buffer names no owner, so a purge
    // can take it): only those still there are destroyed.
    for (const uint32_t field : {kTransientWaster, kPersistentWaster}) {
      const RAMReference buffer = ReadReferenceField(self, field);
      WriteReferenceField(self, field, nilObject);
      if (Held(buffer)) Object_Destroy(buffer);
    }
    SetLabel(self, u"Waste 200K");
    Play(iDismissSound);
    return;
  }
  RAMReference transientBuffer = nilObject;
  RAMReference systemBuffer = nilObject;
  const RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    transientBuffer = NewBufferNear(transientCluster);
    systemBuffer = NewBufferNear(systemCluster);
  });
  if (!failure.IsNil()) {
    // The exception is the system's own and stays; only the part taken
    // goes back.
    if (Held(transientBuffer)) Object_Destroy(transientBuffer);
    if (Held(systemBuffer)) Object_Destroy(systemBuffer);
    Play(iErrorSound);
    return;
  }
  WriteReferenceField(self, kTransientWaster, transientBuffer);
  WriteReferenceField(self, kPersistentWaster, systemBuffer);
  SetLabel(self, u"Free 200K");
  // Found by its name: the image binds the swallow sound to the global
  // of the layer that registers it.
  Play(IndexicalByName("iSwallowSound"));
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kMemoryWasterButtonFirst;

const Routine kRoutines[] = {
    {kMemoryWasterButtonFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWasterButton_Action(Ref(s));
       return 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"MemoryWasterButton_Action", kMemoryWasterButtonFirst + 0},
};

}  // namespace

void InstallMemoryWasterButtonRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
