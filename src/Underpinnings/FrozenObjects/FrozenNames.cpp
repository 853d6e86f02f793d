/*
 * Enters decoded objects' names in the name dictionary of their cluster and takes them out again;
 * naming and forgetting both find it through DictionaryOf, whose nil answer makes them do nothing.
 */
#include "Underpinnings/FrozenObjects/FrozenNames.h"

#include <vector>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

RAMReference DictionaryOf(RAMReference cluster) {
  // The class test comes first because the field read next belongs to object clusters.
  if (cluster.IsNil() || !Object_Implements(cluster, kObjectClusterClass)) return nilObject;
  RAMReference dictionary = ObjectClusterFields(cluster).NameDictionary();
  return Object_HasObject(dictionary.Value()) ? dictionary : nilObject;
}

}  // namespace

bool FrozenObjectCanBeNamed(RAMReference object) { return !DictionaryOf(Object_Cluster(object)).IsNil(); }

bool NameFrozenObject(RAMReference object, const std::u16string& name) {
  if (name.empty() || !FrozenObjectCanBeNamed(object)) return false;
  // The text layer takes the characters high byte first.
  std::vector<uint8_t> characters;
  // Each character takes two bytes, so U+0041 becomes 00 41, while the count passed on below is in
  // characters.
  characters.reserve(2 * name.size());
  for (char16_t c : name) {
    characters.push_back(uint8_t(c >> 8));
    characters.push_back(uint8_t(c));
  }
  RAMReference text(uint32_t(Intrinsic(kNewTextFromCharactersIntrinsic,
                                       reinterpret_cast<ArgumentWord>(characters.data()),
                                       Arguments(uint32_t(name.size())))));
  // The reader notes an object for forgetting only on a true answer.
  if (text.IsNil()) return false;
  Object_SetFlatName(object, text);
  // The dictionary keeps the characters, not the text: the text was made
  // only to hand them over.
  DestroyClusterObject(text);
  return true;
}

// Takes the cluster separately because an object already destroyed could not be asked for it.
void ForgetFrozenObjectName(RAMReference cluster, RAMReference object) {
  if (RAMReference dictionary = DictionaryOf(cluster); !dictionary.IsNil())
    ObjectMethod(dictionary.Value(), kRemoveNameIfFoundOperation, Arguments(object.Value()));
}
