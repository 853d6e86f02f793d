// Test support for the storeroom's shelves and boxes: the low-memory world
// with the package kinds, the adaptor, the storage box and the shelf
// entered over fixture classes that stand at the numbers of the roles they
// play: packages (the test class), their contents at the real contents
// classes' numbers, memory devices and a storage card, a view base under
// the box and a shelf base under the storeroom shelf, announcements and
// sounds that record what they were asked.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StorageBoxes.h"
#include "Applications/Storeroom/StorageContainer.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "Applications/Storeroom/StoreroomShelf.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "LowMemoryWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"

namespace storeroom_world {

using namespace low_memory_world;

// The package is the one role with a number of its own. The fixtures below take the numbers of the
// real classes, so code that compares or tests an object's class treats them as the real thing.
inline constexpr ClassNumber kPackageClass{2328};  // test class: a package cluster
inline constexpr ClassNumber kBackupContents = BackupPackageContents_, kDataContents = DataPackageContents_;
inline constexpr ClassNumber kDebugContents = DebugPackageContents_, kSoftwareContents = SoftwarePackageContents_;
// Stands for contents that are none of the backup, data, debug or software kinds, for the paths
// that handle any other package.
inline constexpr ClassNumber kOtherContents = PatchPackageContents_;
inline constexpr ClassNumber kDeviceClass = MemoryDevice_, kCardClass = StorageCard_, kSlotClass = CardSlot_;
inline constexpr ClassNumber kViewClass = Viewable_, kShelfBaseClass = Shelf_;
inline constexpr ClassNumber kAnnouncementClass = Announcement_, kSoundClass = Sound_, kImageClass = Image_;
inline constexpr ClassNumber kFontClass = Font_, kTouchClass = TouchInput_;
// Fixed words given to each contents object. There must be room for the fields that tests write
// straight into it, such as the modification date.
inline constexpr uint32_t kContentsWords = 24;
// The world's fixtures take the tests' code words from 42216 on; the tests'
// own routines have theirs, one block each (a code word keeps the routine
// first seen behind it for the dispatcher's caches, so none is shared).
inline constexpr uint32_t kLastWorldCode = 42290;
// Each block starts where the one before it ends: 42291 to 42293 here, 42294 to 42296 next, then
// 42297. A block that needs another word must move the ones after it.
inline constexpr uint32_t kBackupWindowTestCode = 42291;   // three
inline constexpr uint32_t kSuggestionsTestCode = 42294;    // three
inline constexpr uint32_t kStorageContainerTestCode = 42297;
// Looks at the low byte alone, so an answer of 0x100 counts as no and 0x101 as yes. Upper bits of
// a boolean answer are not relied on.
inline bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

// The host-side state behind a package object. The fixture methods read it on every call, so a
// test may change a field at any time and the next operation sees it. By default a package is
// valid, inactive and visible.
struct Package {
  RAMReference contents;
  bool active = false, valid = true, pristine = false, dontDeactivate = false, rom = false, hidden = false;
  uint32_t size = 0;
  int destroyed = 0;  // DestroySoon calls
};
// What the contents fixtures answer. The software contents methods use all these fields, while the
// methods shared by the other kinds read only canActivate.
struct Contents {
  RAMReference author, publisher, logo, credits, packMessage, helpList;
  bool canGoTo = false, canActivate = false;
  int goTos = 0;
};
// State of a memory device or card. The packages vector is the device's stock in the order it is
// handed out, and copyResult is set beforehand as the answer to a copy request.
struct Device {
  std::vector<RAMReference> packages;
  bool writeable = true, writeProtected = false, handlesCopying = true, containsNew = false;
  uint32_t freeKBytes = 0;
  RAMReference shelf, slot, copyResult;
  std::vector<std::string> calls;
};
// State of a view. Superview and subviews mirror each other, so change them through Attach and
// Detach. Bounds and origin are independent here: setting an origin does not move the bounds, and
// a test that needs both must set both.
struct View {
  RAMReference superview;
  std::vector<RAMReference> subviews;
  Box bounds{};
  Dot origin{};
  Box content{.left = 0, .top = 0, .right = 4096, .bottom = 4096};
  Box label{.left = 0, .top = 0, .right = 8192, .bottom = 1024};
  RAMReference border;
  RAMReference device;  // the container device holding the view's cluster
  RAMReference choice;  // what a choice view has chosen
};

// Everything the fixtures were asked, in order.
inline std::vector<std::string> log;
// This map and those below are keyed by the object's reference value. Indexing with an unknown key
// adds a default entry, so a fixture method also works for an object that no test has described.
inline std::map<uint32_t, Package> packages;
inline std::map<uint32_t, Contents> contents;
inline std::map<uint32_t, Device> devices;
inline std::map<uint32_t, View> views;
inline std::map<uint32_t, uint32_t> batteries;       // slot → state
inline std::map<uint32_t, std::string> names;        // objects the log names
inline std::map<uint32_t, Box> thicknesses;          // border image → thickness
inline std::map<uint32_t, RAMReference> nextImages;  // border image → its next

// Uses find and not indexing, so that naming an object for the log does not add an empty name for
// it. An object without a name appears as its decimal reference value.
inline std::string NameOf(ArgumentWord object) {
  auto found = names.find(uint32_t(object));
  return found == names.end() ? std::to_string(uint32_t(object)) : found->second;
}
// Returns 0 so that a fixture method can record the call and give its empty answer in one return
// statement.
inline ArgumentWord Note(const std::string& what) {
  log.push_back(what);
  return 0;
}
// The reference stays valid while other entries are added, because std::map does not move its
// elements. The same holds for the three accessors below.
inline Package& PackageOf(ArgumentWord s) { return packages[uint32_t(s)]; }
inline Contents& ContentsOf(ArgumentWord s) { return contents[uint32_t(s)]; }
inline Device& DeviceOf(ArgumentWord s) { return devices[uint32_t(s)]; }
inline View& ViewOf(ArgumentWord s) { return views[uint32_t(s)]; }

// Leaves both sides consistent: the view disappears from its parent's list and its superview
// becomes nil. For a view without a superview nothing is removed. The view's own record stays.
inline void Detach(RAMReference view) {
  View& v = views[view.Value()];
  if (!v.superview.IsNil()) {
    auto& siblings = views[v.superview.Value()].subviews;
    std::erase(siblings, view);
  }
  v.superview = nilObject;
}
inline void Attach(RAMReference view, RAMReference superview) {
  // Detaching first keeps a view in one parent's list at a time. Without it, a box moved from
  // shelf to trash would still be found when walking the shelf's subviews.
  Detach(view);
  views[view.Value()].superview = superview;
  // A newly attached view becomes the last sibling, and attaching it again to the same parent
  // moves it to the end. FirstSubview and Next follow this order.
  views[superview.Value()].subviews.push_back(view);
}

inline const FixtureMethod kPackageMethods[] = {
    {operation_PackageContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).contents.Value(); }},
    {operation_Active.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).active; }},
    {operation_SetActive.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Boolean arguments are judged by their low byte, as Yes does for answers.
       PackageOf(s).active = (a.words[0] & 0xFF) != 0;
       return Note("SetActive " + NameOf(s));
     }},
    {operation_IsValid.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).valid; }},
    {operation_ContainsPristineObjects.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).pristine; }},
    {operation_DontDeactivate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).dontDeactivate; }},
    {operation_IsROMPackage.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).rom; }},
    {operation_IsROMCluster.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).rom; }},
    {operation_Hidden.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).hidden; }},
    {operation_DisplaySize.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PackageOf(s).size; }},
    {operation_SetName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Note("SetName " + NameOf(s) + " " + NameOf(a.words[0])); }},
    {operation_DestroySoon.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The object is not really destroyed: the count and the log entry are the only effects. A
       // test must therefore check the count, since Exists would still find the package.
       ++PackageOf(s).destroyed;
       return Note("DestroySoon " + NameOf(s));
     }},
};

// Shared by the backup, data, debug and other contents classes, which answer nothing beyond
// CanActivate here. The remaining operations belong to software contents only.
inline const FixtureMethod kContentsMethods[] = {
    {operation_CanActivate.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).canActivate; }},
};
inline const FixtureMethod kSoftwareContentsMethods[] = {
    {operation_CanActivate.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).canActivate; }},
    {operation_Author.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).author.Value(); }},
    {operation_Publisher.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).publisher.Value(); }},
    {operation_Logo.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).logo.Value(); }},
    {operation_CreditsScene.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).credits.Value(); }},
    {operation_ResponseCardStationery.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_PackMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).packMessage.Value(); }},
    {operation_UnpackMessage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_HelpOnObjects.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).helpList.Value(); }},
    {operation_GoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Counted and logged, with no actual change of scene, so tests can check how often the
       // contents were asked to go somewhere.
       ++ContentsOf(s).goTos;
       return Note("GoTo contents");
     }},
    {operation_CanGoTo.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsOf(s).canGoTo; }},
};

inline const FixtureMethod kDeviceMethods[] = {
    {operation_AppendAvailablePackages.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The list to fill is the second argument word; the first is ignored. Packages are added
       // through the list's own AddTo, in vector order and without filtering, so hidden ones are
       // passed on too.
       for (RAMReference package : DeviceOf(s).packages) Send(Ref(a.words[1]), operation_AddTo, package.Value());
       return 0;
     }},
    {operation_Writeable.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).writeable; }},
    {operation_WriteProtected.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).writeProtected; }},
    {operation_HandlesCopying.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).handlesCopying; }},
    {operation_ContainsNewObjects.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).containsNew; }},
    {operation_SetContainsNewObjects.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is set and the call logged even if the value does not change, so a needless call
       // by the shelf shows up in the log.
       DeviceOf(s).containsNew = (a.words[0] & 0xFF) != 0;
       return Note("SetContainsNewObjects " + NameOf(s));
     }},
    {operation_Shelf.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).shelf.Value(); }},
    {operation_TotalFreeKBytes.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).freeKBytes; }},
    {operation_Slot.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeviceOf(s).slot.Value(); }},
    {operation_ShowOptions.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("ShowOptions " + NameOf(s)); }},
    {operation_CopyBetweenContainerDevices.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Nothing is copied. The entry names source device, destination and the object in that
       // order, and the answer is whatever the test put in copyResult.
       Note("CopyBetweenContainerDevices " + NameOf(s) + " to " + NameOf(a.words[0]) + " " + NameOf(a.words[1]));
       return DeviceOf(s).copyResult.Value();
     }},
};
// Answers from the batteries map, where a slot without an entry reads as state 0, the one that
// shows no battery line.
inline const FixtureMethod kSlotMethods[] = {
    {operation_CardBatteryState.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return batteries[uint32_t(s)]; }},
};

// What every fixture view answers; boxes and shelves share it.
inline const FixtureMethod kViewMethods[] = {
    {operation_Superview.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).superview.Value(); }},
    {operation_FirstSubview.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Together with Next this lets code walk the children as it would real ones; a view without
       // subviews ends the walk at once with 0.
       const View& v = ViewOf(s);
       return v.subviews.empty() ? 0 : v.subviews.front().Value();
     }},
    {operation_Next.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const auto& siblings = views[ViewOf(s).superview.Value()].subviews;
       // With siblings A, B and C, asking A gives B, and asking C falls out of the loop and gives
       // 0. The bound is written as i + 1 < size because size() - 1 would wrap around for an empty
       // list.
       for (size_t i = 0; i + 1 < siblings.size(); ++i)
         if (siblings[i].Value() == uint32_t(s)) return siblings[i + 1].Value();
       return 0;
     }},
    {operation_BoundsBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Box*>(a.words[0]) = ViewOf(s).bounds;
       return 0;
     }},
    {operation_ContentBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Box*>(a.words[0]) = ViewOf(s).content;
       return 0;
     }},
    {operation_SetContentBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ViewOf(s).content = *HostPointer<Box*>(a.words[0]);
       return 0;
     }},
    {operation_LabelBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Box*>(a.words[0]) = ViewOf(s).label;
       return 0;
     }},
    {operation_Border.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).border.Value(); }},
    {operation_SwitchContainer.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The receiver is the view that moves and the argument its new parent, the reverse of
       // InsertIntoShelf, where the shelf receives the call.
       Attach(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetOrigin.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ViewOf(s).origin = *HostPointer<Dot*>(a.words[0]);
       return 0;
     }},
    {operation_SetRelativeOrigin.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The relative origin is stored as given, in the same field that SetOrigin fills, so the
       // field holds whichever was set last. Only this call is logged, which tells the two apart.
       ViewOf(s).origin = *HostPointer<Dot*>(a.words[0]);
       return Note("SetRelativeOrigin " + NameOf(s));
     }},
    {operation_CopyName.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_DirtyHide.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_DirtyShow.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_BoundsChanged.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Pressed.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_SpatOut.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("inherited SpatOut " + NameOf(s)); }},
    {operation_Name.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_ObjectContainer.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).device.Value(); }},
    {operation_AdjustSize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("AdjustSize " + NameOf(s)); }},
    {operation_Finalize.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Touch.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("inherited Touch " + NameOf(s)); }},
    {operation_Hide.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("Hide " + NameOf(s)); }},
    {operation_ChangedContents.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_DirtyBox.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("DirtyBox " + NameOf(s)); }},
    {operation_Idle.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 60000; }},
    {operation_AboutToShow.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_MakeActive.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CurrentChoice.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).choice.Value(); }},
};
// Operations that a shelf has on top of a plain view. They are merged with the view table for the
// shelf base and again for the storeroom shelf.
inline const FixtureMethod kShelfBaseMethods[] = {
    {operation_SetLocked.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // One operation gives two log words, chosen by the argument's low byte, so a test can check
       // that each lock is followed by its unlock.
       return Note(std::string(a.words[0] & 0xFF ? "lock " : "unlock ") + NameOf(s));
     }},
    {operation_PositionAllContents.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_MovedContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("MovedContents " + NameOf(s)); }},
    {operation_InsertIntoShelf.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Attach(Ref(a.words[0]), Ref(s));
       return 0;
     }},
};
// An announcement only leaves its name in the log instead of showing anything, so each one must be
// given a name for a test to recognise it.
inline const FixtureMethod kAnnouncementMethods[] = {
    {kAnnounceOperation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("announce " + NameOf(s)); }},
};
inline const FixtureMethod kSoundMethods[] = {
    {system_services::kPlaySoundOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note("play " + NameOf(s)); }},
};

// Border images: their thickness and their next image.
inline const FixtureMethod kImageMethods[] = {
    {operation_BorderThickness.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Box*>(a.words[0]) = thicknesses[uint32_t(s)];
       return 0;
     }},
    {operation_NextImage.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return nextImages[uint32_t(s)].Value(); }},
};

// The fixed height of 2560 is the number behind the battery line's growth: the shelf tests repeat
// it in their expected placard bottoms, so the two must change together.
inline const FixtureMethod kFontMethods[] = {
    {operation_Height.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 2560; }},
};
// A touch starts at its fixture view's origin.
inline const FixtureMethod kTouchMethods[] = {
    {operation_StartPoint.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Dot*>(a.words[0]) = views[uint32_t(s)].origin;
       return 0;
     }},
};

// Builds one operation table from several, the most derived class first. If an operation number
// occurs in more than one table, the first wins: an adaptor's entry hides the scene package's
// entry of the same number, which is how overriding is expressed.
inline std::vector<MethodEntry> Concatenated(std::initializer_list<std::span<const SystemMethod>> tables) {
  std::vector<std::vector<MethodEntry>> each;
  for (auto table : tables) each.push_back(Entries(table));
  std::vector<MethodEntry> merged;
  for (const auto& table : each)
    for (const MethodEntry& entry : table)
      if (std::none_of(merged.begin(), merged.end(), [&](const MethodEntry& m) { return m.Number() == entry.Number(); }))
        merged.push_back(entry);
  // Entries are in order of their operation numbers afterwards. The numbers are unique by now, so
  // it does not matter that std::sort may reorder equal elements.
  std::sort(merged.begin(), merged.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return merged;
}

// The world: the storeroom's routines entered, the fixture classes defined
// (code words from the storeroom tests' block), the texts and sounds bound.
class StoreroomWorld : public LowMemoryWorld {
 protected:
  StoreroomWorld() {
    // The maps and the log are globals that outlive a world. Clearing them first keeps a test from
    // seeing state left under a reference value that the new world hands out again.
    log.clear();
    packages.clear();
    contents.clear();
    devices.clear();
    views.clear();
    batteries.clear();
    names.clear();
    thicknesses.clear();
    nextImages.clear();
    InstallStorageBoxesRoutines();
    InstallStoreroomPackageAdaptorRoutines();
    InstallStorageBoxRoutines();
    InstallStorageContainerRoutines();
    InstallStoreroomShelfRoutines();
    // A running counter: every fixture method takes the next code word, so the order of the define
    // calls below decides which word belongs to which method.
    uint32_t code = storeroom_code_words::kFirstTestCode;
    // Registers a table's routines and returns the matching entries. Calling it twice for one
    // table would use up fresh code words, so tables shared by several classes are converted once
    // and the result reused.
    auto fixtureEntries = [&](std::span<const FixtureMethod> methods) {
      std::vector<MethodEntry> entries;
      for (const FixtureMethod& m : methods) {
        NativeCodeTable::RegisterSystemRoutine(SystemCode(code), m.routine);
        // The increment comes after the word has been used in both calls, so the registered
        // routine and the method entry carry the same code word.
        entries.push_back(NativeEntry(m.number, SystemCode(code++)));
      }
      return entries;
    };
    // The precedence list names the ancestors from nearest to furthest and ends in class 1.
    // Methods are not looked for in an ancestor's table by this helper, so callers pass the merged
    // tables themselves.
    auto define = [&](ClassNumber k, std::vector<uint32_t> precedence, std::vector<MethodEntry> operations,
                      uint32_t words) {
      world.classes.DefineClass(k, {.precedence = precedence, .operations = operations});
      world.SetFixedWords(k, words);
    };
    define(kPackageClass, {1}, fixtureEntries(kPackageMethods), 1);
    const auto contentsEntries = fixtureEntries(kContentsMethods);
    for (ClassNumber k : {kBackupContents, kDataContents, kDebugContents, kOtherContents})
      define(k, {1}, contentsEntries, kContentsWords);
    define(kSoftwareContents, {1}, fixtureEntries(kSoftwareContentsMethods), kContentsWords);
    const auto deviceEntries = fixtureEntries(kDeviceMethods);
    define(kDeviceClass, {1}, deviceEntries, 1);
    // A card lists the device class among its ancestors, so it also passes as a memory device, and
    // it answers with the same routines and the same host-side records.
    define(kCardClass, {kDeviceClass.Value(), 1}, deviceEntries, 1);
    define(kSlotClass, {1}, fixtureEntries(kSlotMethods), 1);
    const auto viewEntries = fixtureEntries(kViewMethods);
    define(kViewClass, {1}, viewEntries, kStorageBoxFixedWords);
    const auto shelfBaseEntries = fixtureEntries(kShelfBaseMethods);
    define(kShelfBaseClass, {kViewClass.Value(), 1}, Merged({shelfBaseEntries, viewEntries}), kStoreroomShelfFixedWords);
    define(kAnnouncementClass, {1}, fixtureEntries(kAnnouncementMethods), 1);
    define(kSoundClass, {1}, fixtureEntries(kSoundMethods), 1);
    define(kImageClass, {1}, fixtureEntries(kImageMethods), 1);
    define(kFontClass, {1}, fixtureEntries(kFontMethods), 1);
    define(kTouchClass, {1}, fixtureEntries(kTouchMethods), 1);
    // The counter stands one past the last word used, so 42291 is still allowed and 42292 is not:
    // it would mean that word 42291, which starts the next block, had been taken.
    if (code > kLastWorldCode + 1) std::abort();  // the fixtures passed their code words

    // From here on the classes come from the storeroom's own operation tables, whose routines were
    // entered by the Install calls above. The fixture counter is no longer used, which is why its
    // check can stand before this point.
    const auto shelfPackage = Entries(StoreroomShelfPackageOperations());
    define(kStoreroomShelfPackageClass, {1}, shelfPackage, 0);
    define(kStoreroomScenePackageClass, {kStoreroomShelfPackageClass.Value(), 1},
           Concatenated({StoreroomScenePackageOperations(), StoreroomShelfPackageOperations()}), 0);
    // The tables are listed in the same order as the ancestors, adaptor first, so that
    // Concatenated keeps the adaptor's own version of an operation that its ancestors also have.
    define(kStoreroomPackageAdaptorClass,
           {kStoreroomScenePackageClass.Value(), kStoreroomShelfPackageClass.Value(), 1},
           Concatenated({StoreroomPackageAdaptorOperations(), StoreroomPackageAdaptorAccessorOperations(),
                         StoreroomScenePackageOperations(), StoreroomShelfPackageOperations()}),
           StoreroomPackageAdaptorFixedWords());
    define(kStorageBoxClass, {kViewClass.Value(), 1},
           Merged({Entries(StorageBoxOperations()), Entries(StorageBoxAccessorOperations()), viewEntries}),
           kStorageBoxFixedWords);
    // The real shelf operations sit on the fixture shelf base and view base, so calls the shelf
    // passes on to its ancestors end in fixture methods, which give the "inherited Touch" entries
    // in the log.
    define(kStoreroomShelfClassNumber, {kShelfBaseClass.Value(), kViewClass.Value(), 1},
           Merged({Entries(StoreroomShelfOperations()), shelfBaseEntries, viewEntries}),
           kStoreroomShelfFixedWords);

    iPackedUpMessage = Text(u"The package \u2018/name/\u2019 has been packed up. To use its contents, unpack it.");
    iUnpackedMessage = Text(u"The package \u2018/name/\u2019 has been unpacked. Its contents are now available for use.");
    iDataPackageInfo = Text(u"Package");
    iBackupPackageInfo = Text(u"Backup");
    iSoftwarePackageInfo = Text(u"Software package");
    // Sounds and announcements are named after their globals, so a log entry such as "play
    // iErrorSound" says directly which one was used.
    iErrorSound = Named(Object_NewTransient(kSoundClass, 0), "iErrorSound");
    iOrvikSound = Named(Object_NewTransient(kSoundClass, 0), "iOrvikSound");
    iCannotCopyROMPackage = Named(Object_NewTransient(kAnnouncementClass, 0), "iCannotCopyROMPackage");
    iRAMPackageLocked = Named(Object_NewTransient(kAnnouncementClass, 0), "iRAMPackageLocked");
    iROMPackageAnnouncement = Named(Object_NewTransient(kAnnouncementClass, 0), "iROMPackageAnnouncement");
    iStorageBoxInTrash = Named(Object_NewTransient(kAnnouncementClass, 0), "iStorageBoxInTrash");
    iStorageBoxOffShelf = Named(Object_NewTransient(kAnnouncementClass, 0), "iStorageBoxOffShelf");
    miscellaneous = Named(Object_NewTransient(kAnnouncementClass, 0), "iCantMoveMiscellaneousBox");
    // Binds the name in kTestIndexicals to the miscellaneous object, for code that finds this
    // announcement by name rather than through a global variable.
    RegisterImageIndexicals(kTestIndexicals);
    iTrashWindow = Named(NewView(kViewClass), "trash");
  }
  // These globals would otherwise keep references into a world that no longer exists. The list
  // includes some that only tests set, such as the prototype box; a test that sets a global not
  // listed here must reset it itself.
  ~StoreroomWorld() {
    for (RAMReference* global : {&iPackedUpMessage, &iUnpackedMessage, &iDataPackageInfo, &iBackupPackageInfo,
                                 &iSoftwarePackageInfo, &iErrorSound, &iOrvikSound, &iCannotCopyROMPackage,
                                 &iRAMPackageLocked, &iROMPackageAnnouncement, &iStorageBoxInTrash,
                                 &iStorageBoxOffShelf, &miscellaneous, &iTrashWindow, &iPrototypePackageBox,
                                 &iNewItemsGoHere, &iInternalMemory, &iInternalROMMemory, &iCurrentScene, &iStoreroom})
      *global = nilObject;
  }

  static RAMReference Text(const char16_t* characters) { return NewTextOfCharacters(characters); }
  // Returns the object it was given, so it can be wrapped around the expression that creates it.
  static RAMReference Named(RAMReference object, const std::string& name) {
    names[object.Value()] = name;
    return object;
  }
  RAMReference NewView(ClassNumber k) {
    const RAMReference view = Object_NewTransient(k, 0);
    // The bare lookup is there for its effect: it gives the view a record with default boxes.
    // NewContents and NewDevice do the same in their own maps.
    views[view.Value()];
    return view;
  }
  RAMReference NewContents(ClassNumber k) {
    const RAMReference made = Object_NewTransient(k, 0);
    contents[made.Value()];
    return made;
  }
  // A package whose contents are of the class.
  RAMReference NewPackage(ClassNumber contentsClass, const std::string& name) {
    const RAMReference package = Named(Object_NewTransient(kPackageClass, 0), name);
    // Package and contents are separate objects: the package's flags live in one map and the
    // contents' in another, linked by this reference.
    packages[package.Value()].contents = NewContents(contentsClass);
    return package;
  }
  RAMReference NewDevice(ClassNumber k, const std::string& name) {
    const RAMReference device = Named(Object_NewTransient(k, 0), name);
    devices[device.Value()];
    return device;
  }
  RAMReference AdaptorFor(RAMReference package) { return NewStoreroomPackageAdaptor(package, cluster); }
  // A box holding an adaptor of the package.
  RAMReference BoxFor(RAMReference package, const std::string& name) {
    const RAMReference box = Named(NewView(kStorageBoxClass), name);
    // A nil package leaves the box with nil content, for tests of an empty box. The box is neither
    // attached to a shelf nor put on a shelf's list; tests that need that must do it themselves.
    WriteReferenceField(box, storage_box_fields::kContent, package.IsNil() ? nilObject : AdaptorFor(package));
    return box;
  }
  // A shelf of the device, with its box list.
  RAMReference ShelfFor(RAMReference device, const std::string& name) {
    // Links both ways: the shelf's field names the device, and the device's record names the shelf
    // for its Shelf operation. A second shelf for the same device replaces the first in that
    // record. The shelf starts with an empty list and default bounds.
    const RAMReference shelf = Named(NewView(kStoreroomShelfClassNumber), name);
    WriteReferenceField(shelf, _StoreroomShelf_containerDevice_fixedOffset_, device);
    StoreroomShelf_SetList(shelf, Object_NewTransient(kObjectListClass, 0));
    devices[device.Value()].shelf = shelf;
    return shelf;
  }
  static std::vector<RAMReference> Boxes(RAMReference shelf) {
    std::vector<RAMReference> boxes;
    const RAMReference list = StoreroomShelf_List(shelf);
    // The object list counts from 1, so the loop runs up to and including Count. The result is a
    // snapshot in list order that later changes to the shelf do not alter.
    for (uint32_t i = 1; i <= Send(list, operation_Count); ++i) boxes.push_back(RAMReference(Send(list, operation_At, i)));
    return boxes;
  }

  // Static so that the constant table below can hold its address; the constructor fills it anew
  // for each world and the destructor sets it to nil.
  static inline RAMReference miscellaneous;
  static constexpr ImageIndexical kTestIndexicals[] = {{"iCantMoveMiscellaneousBox", &miscellaneous}};
};

}  // namespace storeroom_world
