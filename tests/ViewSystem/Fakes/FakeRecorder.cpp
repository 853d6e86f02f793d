/*
 * Keeps one process-wide list of text lines that fake native routines append to and tests read
 * back. EnterFakeRecorder registers the three routines, points the honk intrinsic at one of them
 * and defines the sound and announcement classes around the other two. The maker functions create
 * an object and file its name under its direct ID, and a later play or announce call uses that ID
 * to find the name for its line. EnterFakeRecorder has to run before an object is made, because it
 * defines the classes and empties the name table.
 */
#include "ViewSystem/Fakes/FakeRecorder.h"

#include <algorithm>
#include <map>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

namespace fakes {
namespace {

constexpr CodeWord kHonkCode = SystemCode(14320), kPlayCode = SystemCode(14321), kAnnounceCode = SystemCode(14322);

std::vector<std::string> gRecord;
std::map<uint32_t, std::string> gNames;  // by direct ID

// The lookup uses operator[], so an object that was not made through Named gives an empty name and
// gains an entry in the table.
std::string NameOf(ArgumentWord self) { return gNames[Object_DirectID(RAMReference(uint32_t(self))).Value()]; }

// The name stays outside the object, which is why the two classes need no fixed words.
RAMReference Named(ClassNumber objectClass, const std::string& name) {
  const RAMReference object = Object_NewTransient(objectClass, 0);
  gNames[Object_DirectID(object).Value()] = name;
  return object;
}

}  // namespace

std::vector<std::string>& Record() { return gRecord; }
void ClearRecord() { gRecord.clear(); }
size_t RecordCount(const std::string& line) { return size_t(std::count(gRecord.begin(), gRecord.end(), line)); }

void EnterFakeRecorder(ClusterWorld& world) {
  NativeCodeTable::RegisterSystemRoutine(kHonkCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gRecord.push_back("honk");
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kPlayCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gRecord.push_back("played " + NameOf(s));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kAnnounceCode,
                                         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                           gRecord.push_back("announced " + NameOf(s));
                                           return 0;
                                         });
  // Honk is an intrinsic and not an operation on an object, so its routine is entered in the
  // intrinsic list and belongs to neither class.
  IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonkCode, 0});
  world.classes.DefineClass(kFakeSoundClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(system_services::kPlaySoundOperation.Value(), kPlayCode)}});
  world.classes.DefineClass(kFakeAnnouncementClass,
                            {.precedence = {1}, .operations = {NativeEntry(operation_Announce.Value(), kAnnounceCode)}});
  world.SetFixedWords(kFakeSoundClass, 0);
  world.SetFixedWords(kFakeAnnouncementClass, 0);
  // Both tables outlive a world. Without clearing them, a new world would start with old lines,
  // and a direct ID could find a name given to an earlier object.
  gRecord.clear();
  gNames.clear();
}

RAMReference NewFakeSound(const std::string& name) { return Named(kFakeSoundClass, name); }
RAMReference NewFakeAnnouncement(const std::string& name) { return Named(kFakeAnnouncementClass, name); }

}  // namespace fakes
