// What the announcement tests share: a cluster world with the real
// Announcement, StatusAnnouncement and Announcer classes over their
// routines, and stand-ins for what comes with other libraries, each keeping
// what it is told on the host: public-address windows (on screen while they
// show an announcement), the carousel (its stamps in order), stamps, sounds,
// a control of a status indicator, a recording announcer that can withhold
// installs, and the system object whose flags say whether the system asks
// for high confirmation. Work run soon at user level goes on the user run
// list, which the test runs as the user actor would.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/ActorRecords.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Announcements/StatusAnnouncement.h"
#include "ViewSystem/Announcements/TargetedAnnouncement.h"

#define TAVEL_GENERATED_HEADER "Announcement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StatusAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TargetedAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

namespace announcement_tests {

using native_routine_table::A;

// DefineClasses repeats 314 and 61 as bare numbers in its precedence lists, so a change to either
// constant here has to be made there too.
inline constexpr ClassNumber kAnnouncementClass{314};
inline constexpr ClassNumber kAnnouncerClass{1417};
inline constexpr ClassNumber kStampClass{485};
inline constexpr ClassNumber kControlClass{61};
// The carousel test takes 2046 and 2047 for classes of its own, so a further class here needs a
// number beyond those.
inline constexpr ClassNumber kPublicAddressStandInClass{2040};  // a stand-in window
inline constexpr ClassNumber kCarouselStandInClass{2041};
inline constexpr ClassNumber kSoundClass{2042};
inline constexpr ClassNumber kRecordingAnnouncerClass{2043};
inline constexpr ClassNumber kLevelControlClass{2044};
inline constexpr ClassNumber kServerClass{2045};
// The end of the class's own fields in bytes, turned into the 4-byte words that SetFixedWords
// takes. A leaf that starts at byte 8 and is 12 bytes long would give (8 + 12) / 4 = 5 words,
// inherited fields included.
inline constexpr uint32_t kAnnouncementWords = (_Announcement_fixedOffset_ + _Announcement_leafSize_) / 4;
inline constexpr uint32_t kStatusWords = (_StatusAnnouncement_fixedOffset_ + _StatusAnnouncement_leafSize_) / 4;
inline constexpr uint32_t kTargetedWords = (_TargetedAnnouncement_fixedOffset_ + _TargetedAnnouncement_leafSize_) / 4;
inline constexpr uint32_t kHighConfirmModeBit = 0x08000000;

// The maps below are keyed by direct ID, and the helpers compare objects by it rather than by the
// reference's own value. A new lookup has to go through Id as well to reach the same entry.
inline uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }
// Native routines get their receiver as an argument word; this cuts it to the 32 bits of a
// reference first, so a routine can write Id(s).
inline uint32_t Id(ArgumentWord object) { return Id(RAMReference(uint32_t(object))); }

// What the stand-ins were told, in order.
inline std::vector<std::string> gEvents;
inline std::map<uint32_t, std::string> gNames;  // by direct ID
// Nil gives "nil", and an object that never went through Named gives "?", so a forgotten name
// shows up as a wrong event instead of stopping the test. The lookup uses find, which adds no
// entry to gNames.
inline std::string NameOf(RAMReference object) {
  const auto found = gNames.find(Id(object));
  return object.IsNil() ? "nil" : found == gNames.end() ? "?" : found->second;
}
// The two halves of the state move separately: hiding clears onScreen but leaves current as it
// was, and setting a nil announcement clears current but leaves onScreen. No routine here fills
// subviews; a test that wants some puts them in itself.
struct WindowState {
  bool onScreen = false;
  RAMReference current;
  std::vector<RAMReference> subviews;
};
// Routines reach this with operator[], so a window nobody has touched gets an entry on first use
// and reads as off screen.
inline std::map<uint32_t, WindowState> gWindows;
inline std::vector<RAMReference> gCarousel;  // the carousel's stamps in order
// The stamp routines hand back only the announcement; the public address and the name are written
// by them and kept for a test to look at.
struct StampState {
  RAMReference announcement, publicAddress, name;
};
inline std::map<uint32_t, StampState> gStamps;
inline std::map<uint32_t, uint32_t> gLevels;  // control levels by direct ID
inline bool gWithhold = false;                // the recording announcer passes nothing on

// Base for a test fixture. The constructor ties code words to routines, then operation numbers to
// code words through the class definitions, then makes the system's objects, so an operation sent
// to an object ends in a real routine or in one of the lambdas below. Those lambdas keep their
// state in the globals above, which a test reads back through gEvents and helpers such as Shown.
// Because that state and the system globals are shared, only one world can be alive at a time.
class AnnouncementWorld {
 protected:
  AnnouncementWorld() {
    // The globals outlive a world, and a later world may give its objects the same direct IDs, so
    // entries left behind could be taken for those of new objects.
    gEvents.clear();
    gNames.clear();
    gWindows.clear();
    gCarousel.clear();
    gStamps.clear();
    gLevels.clear();
    gWithhold = false;
    EnterAnnouncementRoutines();
    RegisterStandIns();
    DefineClasses();
    // Creation needs a cluster to put objects in and a defined class with its fixed words, so both
    // come before the first Object_NewTransient below.
    gCurrentCluster = transientCluster = world.NewCluster();
    Semaphore_CreateUserRunList();
    iSystem = Object_NewTransient(kSystemClass, 0);
    iAnnouncer = Object_NewTransient(kAnnouncerClass, 0);
    // This is the simple class that answers from gCarousel, not the real carousel; the carousel
    // test makes a real one beside it.
    iSystemCarousel = Object_NewTransient(kCarouselStandInClass, 0);
    iPrototypeAnnouncementStamp = Named(Object_NewTransient(kStampClass, 0), "prototype stamp");
    iCurrentAnnouncement = nilObject;
    iCurrentStatusAnnouncement = nilObject;
  }
  ~AnnouncementWorld() {
    currentActor = nilObject;
    // These globals refer to objects inside world, which is destroyed after this body has run, so
    // they are cleared while the objects still exist.
    for (RAMReference* global : {&iSystem, &iAnnouncer, &iSystemCarousel, &iPrototypeAnnouncementStamp,
                                 &iCurrentAnnouncement, &iCurrentStatusAnnouncement})
      *global = nilObject;
    // Nothing queued outlives the test.
    while (!QueuedAnnouncements().IsNil()) AnnounceRetractNow();
  }

  // Hands its argument back so that a creation can be wrapped in it. Naming the same object again
  // replaces the earlier name.
  static RAMReference Named(RAMReference object, const std::string& name) {
    gNames[Id(object)] = name;
    return object;
  }
  // An announcement with its own public address and sound.
  RAMReference NewAnnouncement(const std::string& name, ClassNumber classNumber = kAnnouncementClass) {
    // The class has to be Announcement or one with 314 in its precedence, because the two fields
    // written below lie at Announcement's offsets.
    RAMReference announcement = Named(Object_NewTransient(classNumber, 0), name);
    // For an announcement "a" the events read "show a" but "hide a's window" and "sound a's
    // sound": showing logs the announcement, while hiding and playing log the object that was told
    // to.
    RAMReference window = Named(Object_NewTransient(kPublicAddressStandInClass, 0), name + "'s window");
    RAMReference sound = Named(Object_NewTransient(kSoundClass, 0), name + "'s sound");
    // Written straight into the fields, so no setter of the announcement runs and nothing is
    // logged.
    WriteReferenceField(announcement, _Announcement_publicAddress_fixedOffset_, window);
    WriteReferenceField(announcement, _Announcement_sound_fixedOffset_, sound);
    return announcement;
  }
  static void SetHighConfirmMode(bool on) {
    // The old word is read first so that the other flags survive: 0x00000001 becomes 0x08000001
    // when switched on and 0x00000001 again when switched off. It needs iSystem, so it works only
    // between the constructor and the destructor.
    const uint32_t flags = System_Word(iSystem, SystemFields::flagsOffset);
    WriteWordField(iSystem, SystemFields::flagsOffset, on ? flags | kHighConfirmModeBit : flags & ~kHighConfirmModeBit);
  }
  static RAMReference WindowOf(RAMReference announcement) { return Announcement_PublicAddress(announcement); }
  // Both tests are needed. A hidden window still remembers its last announcement, and a window on
  // screen may be showing a different one.
  static bool Shown(RAMReference announcement) {
    const WindowState& window = gWindows[Id(WindowOf(announcement))];
    return window.onScreen && Id(window.current) == Id(announcement);
  }
  // Goes from the stamps in the carousel to their announcements, so a stamp that has its
  // announcement set but has not been put in the carousel, or has been unlinked, does not count.
  static bool HasStampInCarousel(RAMReference announcement) {
    return std::any_of(gCarousel.begin(), gCarousel.end(), [&](RAMReference stamp) {
      return Id(gStamps[Id(stamp)].announcement) == Id(announcement);
    });
  }
  // The nil test comes first so that with nothing current the answer is false, even when asked
  // about nil.
  static bool IsCurrent(RAMReference announcement) {
    return !iCurrentAnnouncement.IsNil() && Id(iCurrentAnnouncement) == Id(announcement);
  }
  // Goes through normal method dispatch, so overrides in the object's class apply. Whatever the
  // method answers is dropped; a test that needs the answer has to call ObjectMethod itself.
  static void Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    ObjectMethod(object.Value(), operation, Arguments(a, b));
  }
  // The user actor's next turn at its run-soon work.
  static void RunTheUserActorsWork() {
    // The work runs with no current actor, and the test's own actor is put back afterwards, so a
    // test that has set currentActor can call this midway.
    const RAMReference actor = currentActor;
    currentActor = nilObject;
    Semaphore_CheckPendingRun(true);
    currentActor = actor;
  }
  RAMReference NewActor(bool forUser) { return NewActorRecord(world.classes.World(), forUser); }

  // Method entries sorted by number, as class definitions take them.
  static std::vector<MethodEntry> Entries(std::vector<SystemMethod> methods) {
    // Callers may list methods in any order, since the copy is sorted here by ascending number.
    // Two entries with the same number would both stay, in no fixed order, so an operation must be
    // listed once.
    std::sort(methods.begin(), methods.end(),
              [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    std::vector<MethodEntry> entries;
    for (const SystemMethod& m : methods) entries.push_back(m.Entry());
    return entries;
  }
  // Ties an operation to the native routine registered under the code word given here; the word
  // must match one in RegisterStandIns for these classes.
  static SystemMethod M(OperationNumber operation, uint32_t word) {
    return {operation.Value(), kNativeMethodKind, SystemCode(word)};
  }

  ClusterWorld world;

 private:
  // Tests compare whole event lists, so a new call to this in a routine changes what existing
  // tests must expect.
  static void Log(const std::string& event) { gEvents.push_back(event); }

  // In each routine s is the object the method was called on and a.words holds its arguments. The
  // lambdas capture nothing, which is why they work on globals. The carousel test also uses codes
  // 23900, 23901, 23906, 23907, 23917 and 23922 in its own classes, so a change to one of those
  // reaches it too.
  static void RegisterStandIns() {
    using R = NativeCodeTable;
    // A test may have put its own recording announcer in place.
    R::RegisterSystemRoutine(SystemCode(23918), nullptr);
    // The public-address window.
    R::RegisterSystemRoutine(SystemCode(23900), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gWindows[Id(s)].onScreen ? 1 : 0;
    });
    R::RegisterSystemRoutine(SystemCode(23901), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      WindowState& window = gWindows[Id(s)];
      // Only a window that is on screen logs, so hiding it twice gives one event.
      if (window.onScreen) Log("hide " + NameOf(RAMReference(uint32_t(s))));
      window.onScreen = false;
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23902), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gWindows[Id(s)].current.Value();
    });
    R::RegisterSystemRoutine(SystemCode(23903), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      WindowState& window = gWindows[Id(s)];
      window.current = RAMReference(uint32_t(a.words[0]));
      // A nil announcement just empties the window: it stays on screen and nothing is logged until
      // Hide is called. Any other announcement brings the window up and logs, even when it was
      // already the current one.
      if (!window.current.IsNil()) {
        window.onScreen = true;
        Log("show " + NameOf(window.current));
      }
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23904), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return uint32_t(gWindows[Id(s)].subviews.size());
    });
    R::RegisterSystemRoutine(SystemCode(23905), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const std::vector<RAMReference>& subviews = gWindows[Id(s)].subviews;
      const uint32_t index = uint32_t(a.words[0]);
      // Indexes start at 1, and anything out of range answers nil. With two subviews, 1 and 2 give
      // the first and second, while 0 and 3 give 0.
      return index >= 1 && index <= subviews.size() ? subviews[index - 1].Value() : 0;
    });
    // The carousel: its stamps, and no list window of its own.
    R::RegisterSystemRoutine(SystemCode(23906), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return uint32_t(gCarousel.size());
    });
    R::RegisterSystemRoutine(SystemCode(23907), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const uint32_t index = uint32_t(a.words[0]);
      return index >= 1 && index <= gCarousel.size() ? gCarousel[index - 1].Value() : 0;
    });
    R::RegisterSystemRoutine(SystemCode(23908), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // The stamp.
    R::RegisterSystemRoutine(SystemCode(23910), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gStamps[Id(s)].announcement.Value();
    });
    R::RegisterSystemRoutine(SystemCode(23911), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gStamps[Id(s)].announcement = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23912), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gStamps[Id(s)].publicAddress = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23913), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gStamps[Id(s)].name = RAMReference(uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23914), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      const RAMReference stamp{uint32_t(s)};
      // The stamp goes to the end whatever container was asked for. Its announcement must be set
      // before this, or the event will not carry the announcement's name. A stamp moved in twice
      // would be listed twice.
      gCarousel.push_back(stamp);
      Log("stamp of " + NameOf(gStamps[Id(stamp)].announcement));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23915), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      // Takes out every entry for the stamp, and does nothing if there is none. No event is
      // logged.
      std::erase_if(gCarousel, [&](RAMReference stamp) { return Id(stamp) == Id(s); });
      return 0;
    });
    // Sounds; an announcement's name (none).
    R::RegisterSystemRoutine(SystemCode(23916), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      Log("sound " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23917), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // The recording announcer: it sees each install and removal, and passes
    // it on unless it withholds them.
    R::RegisterSystemRoutine(SystemCode(23918), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const RAMReference announcement(uint32_t(a.words[0]));
      // Only the low byte counts as the Boolean: 1 is quiet, while 0x100 is not.
      const bool quietly = (a.words[1] & 0xFF) != 0;
      Log(std::string(quietly ? "install quietly " : "install ") + NameOf(announcement));
      // The event is logged before the install is passed on, so "install a" comes ahead of any
      // "show a" it causes. When withheld, the request is still in gEvents but the announcement
      // itself hears nothing, which lets a test stop between request and effect.
      if (!gWithhold) Announcer(announcement, quietly);
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23919), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const RAMReference announcement(uint32_t(a.words[0]));
      Log("remove " + NameOf(announcement));
      if (!gWithhold)
        ObjectMethod(announcement.Value(),
                     AnnouncementInterceptionOperation(AnnouncementInterception::kDoRemoveAnnouncement));
      return 0;
    });
    // A control's level; a server that stops the work.
    R::RegisterSystemRoutine(SystemCode(23920), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      // A control whose level was never set reads as 0, and gets an entry in the map.
      return gLevels[Id(s)];
    });
    R::RegisterSystemRoutine(SystemCode(23921), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gLevels[Id(s)] = uint32_t(a.words[0]);
      // The whole word is stored, but the event shows only the upper 16 bits: 0x00030000 and
      // 0x00038000 both log "level 3".
      Log("level " + std::to_string(uint32_t(a.words[0]) >> 16));
      return 0;
    });
    // One routine that answers 0 for several operations: no parts for Count on stamps and level
    // controls, and nothing done for UpdateLevel.
    R::RegisterSystemRoutine(SystemCode(23922), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(SystemCode(23923), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      Log("abort " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
  }
  // Does the announcer's part for an install by sending the announcement its own do-install
  // operation, with quietly as 1 or 0.
  static void Announcer(RAMReference announcement, bool quietly) {
    ObjectMethod(announcement.Value(),
                 AnnouncementInterceptionOperation(AnnouncementInterception::kDoInstallAnnouncement),
                 Arguments(quietly ? 1u : 0u));
  }

  // Each definition lists its superclasses nearest first, ending in class 1, and is followed by
  // the number of fixed words its objects need. Real classes take their operations from the tables
  // of the code under test; the others take them from the codes in RegisterStandIns.
  void DefineClasses() {
    auto& classes = world.classes;
    // Copied so that Named can be added to the real operations. It answers 0, and the status and
    // targeted classes inherit it through 314.
    std::vector<SystemMethod> announcement(AnnouncementOperations().begin(), AnnouncementOperations().end());
    announcement.push_back(M(operation_Named, 23917));
    classes.DefineClass(kAnnouncementClass, {.precedence = {1}, .operations = Entries(announcement)});
    world.SetFixedWords(kAnnouncementClass, kAnnouncementWords);
    classes.DefineClass(kStatusAnnouncementClass,
                        {.precedence = {314, 1},
                         .operations = Entries({StatusAnnouncementOperations().begin(),
                                                StatusAnnouncementOperations().end()})});
    world.SetFixedWords(kStatusAnnouncementClass, kStatusWords);
    classes.DefineClass(kTargetedAnnouncementClass,
                        {.precedence = {314, 1},
                         .operations = Entries({TargetedAnnouncementOperations().begin(),
                                                TargetedAnnouncementOperations().end()})});
    world.SetFixedWords(kTargetedAnnouncementClass, kTargetedWords);
    classes.DefineClass(kAnnouncerClass,
                        {.precedence = {1},
                         .operations = Entries({AnnouncerOperations().begin(), AnnouncerOperations().end()})});
    world.SetFixedWords(kAnnouncerClass, 0);
    // No object of this class is made here. iAnnouncer holds the real announcer until a test puts
    // one of these in its place.
    classes.DefineClass(kRecordingAnnouncerClass,
                        {.precedence = {1},
                         .operations = Entries({M(operation_InstallAnnouncement, 23918),
                                                M(operation_RemoveAnnouncement, 23919)})});
    world.SetFixedWords(kRecordingAnnouncerClass, 0);
    // Both on-screen questions share one routine, so a window here is never in the state of being
    // about to hide. Its objects have no fixed words because their state is in gWindows.
    classes.DefineClass(kPublicAddressStandInClass,
                        {.precedence = {1},
                         .operations = Entries({M(operation_OnScreen, 23900), M(operation_OnScreenNotAboutToHide, 23900),
                                                M(operation_Hide, 23901), M(operation_CurrentAnnouncement, 23902),
                                                M(operation_SetCurrentAnnouncement, 23903), M(operation_Count, 23904),
                                                M(operation_At, 23905)})});
    world.SetFixedWords(kPublicAddressStandInClass, 0);
    classes.DefineClass(kCarouselStandInClass, {.precedence = {1},
                                         .operations = Entries({M(operation_Count, 23906), M(operation_At, 23907),
                                                                M(operation_Target, 23908)})});
    world.SetFixedWords(kCarouselStandInClass, 0);
    // The carousel test defines this class number again with operations to show, measure and tap a
    // stamp, and relies on the fixed words set here.
    classes.DefineClass(kStampClass,
                        {.precedence = {1},
                         .operations = Entries({M(operation_Announcement, 23910), M(operation_SetAnnouncement, 23911),
                                                M(operation_SetPublicAddress, 23912), M(operation_SetName, 23913),
                                                M(operation_SwitchContainer, 23914), M(operation_Unlink, 23915),
                                                M(operation_Count, 23922)})});
    world.SetFixedWords(kStampClass, 0);
    classes.DefineClass(kSoundClass, {.precedence = {1}, .operations = Entries({M(operation_PlaySound, 23916)})});
    world.SetFixedWords(kSoundClass, 0);
    classes.DefineClass(kControlClass, {.precedence = {1}});
    world.SetFixedWords(kControlClass, 0);
    classes.DefineClass(kLevelControlClass,
                        {.precedence = {61, 1},
                         .operations = Entries({M(operation_Level, 23920), M(operation_SetLevel, 23921),
                                                M(operation_UpdateLevel, 23922), M(operation_Count, 23922)})});
    world.SetFixedWords(kLevelControlClass, 0);
    classes.DefineClass(kServerClass, {.precedence = {1}, .operations = Entries({M(operation_Abort, 23923)})});
    world.SetFixedWords(kServerClass, 0);
    // These last classes get only their sizes here, not a definition. The data list's size is in
    // bytes and is divided by 4 to give words.
    world.SetFixedWords(kSystemClass, SystemFields::fieldWords);
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(kByteListClass, 0);
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
  }
};

}  // namespace announcement_tests
