/*
 * Runs the boxes that stand for packages on the storeroom's shelves: their names, sizes and
 * scenes, and what happens when one is dragged. A box keeps its package in its content field, and
 * its flags, saved superview and saved position tie the steps together. After a press, the drop
 * routine compares the saved superview with the current one, copies the package to another shelf's
 * device if allowed, and puts the box back. Size adjustment also switches the box between its
 * packed and active looks, correcting the saved position to match.
 */
#include "Applications/Storeroom/StorageBox.h"

#include <cstring>

#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "Applications/Storeroom/StoreroomShelf.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInitialDataPackageName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotCopyROMPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRAMPackageLocked;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iROMPackageAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMiscSystemPackageScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemPackageScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDataPackageScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageScene;

using namespace storeroom_code_words;
using namespace storage_box_fields;

namespace {

constexpr ClassNumber kShelfClass = Shelf_, kStoreroomShelfClass = StoreroomShelf_;

RAMReference Superview(RAMReference view) { return SendRef(view, operation_Superview); }

bool IsShelfPackage(RAMReference object) { return Is(object, kStoreroomShelfPackageClass); }

// The last image of a border's chain of images.
RAMReference LastImage(RAMReference first) {
  RAMReference image = first;
  // At most eight steps are followed, so a chain that loops still ends; one longer than nine
  // images gives its ninth.
  for (uint32_t steps = 0; steps < 8; ++steps) {
    const RAMReference next = SendRef(image, operation_NextImage);
    if (!Exists(next)) break;
    image = next;
  }
  return image;
}

}  // namespace

// Finds a registered global by exact name and reads its value at the time of the call. An unknown
// name and a name not yet bound both give nil, so callers cannot tell them apart.
RAMReference ImageIndexicalValue(const char* name) {
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (std::strcmp(entry.name, name) == 0) return *entry.global;
  return nilObject;
}

bool StorageBox_Flag(RAMReference box, StorageBoxFlag flag) { return (ReadByteField(box, kFlags) & flag) != 0; }
void StorageBox_SetFlag(RAMReference box, StorageBoxFlag flag, bool on) {
  const uint32_t byte = ReadByteField(box, kFlags);
  WriteByteField(box, kFlags, on ? (byte | flag) : (byte & ~uint32_t(flag)));
}

int32_t StorageBoxContentWidth(int32_t labelWidth) {
  return std::max(labelWidth + kStorageBoxLabelMargin, kStorageBoxMinimumWidth);
}

// Moves the four edges by the difference between the two borders, inwards when the box becomes
// active and outwards when it is packed. With borders of 1 and 3, content 10,10 to 110,60 becomes
// 12,12 to 108,58, and the saved position moves by 1 both across and down. Flipping back restores
// the same numbers, since the halved difference is cut the same way in both directions.
StorageBoxResize StorageBoxFlipped(const Box& content, Dot saved, const Box& first, const Box& last,
                                   bool becomesActive) {
  const int32_t s = becomesActive ? -1 : 1;
  StorageBoxResize made{content, saved};
  made.content.left -= s * (last.left - first.left);
  made.content.top -= s * (last.top - first.top);
  made.content.right += s * (last.right - first.right);
  made.content.bottom += s * (last.bottom - first.bottom);
  made.savedPosition.v -= s * ((last.top - first.top) / 2);
  made.savedPosition.h -= s * ((last.left - first.left) / 2);
  return made;
}

RAMReference StorageBox_Package(RAMReference box) { return ReadReferenceField(box, kContent); }

// Asks the package itself, whereas the kIsActive flag holds the state the box was last adjusted
// to. StorageBox_AdjustSize acts on the difference between the two.
bool StorageBox_IsActivePackage(RAMReference box) {
  const RAMReference package = StorageBox_Package(box);
  return IsShelfPackage(package) && Yes(Send(package, operation_Active));
}

// The size a shelf package shows; anything else stored shows none.
uint32_t StorageBox_CalculateMemorySize(RAMReference box) {
  const RAMReference package = StorageBox_Package(box);
  return IsShelfPackage(package) ? Send(package, operation_DisplaySize) : 0;
}

// Boxes with any of these four flags leave their content alive when they go. Finalize asks this
// before it destroys a package.
bool StorageBox_ShouldDestroyContentsWhenDestroyed(RAMReference box) {
  if (StorageBox_Flag(box, kPackageSceneBox) || StorageBox_Flag(box, kSystemStorageBox) ||
      StorageBox_Flag(box, kIsInvalid))
    return false;
  return !StorageBox_Flag(box, kIsMiscellaneous);
}

RAMReference StorageBox_PackageScene(RAMReference box) {
  // The miscellaneous flag is tested before the content, so such a box gets its own scene whatever
  // it holds. A debug package gets nil, and a kind not named below gets the ordinary package
  // scene.
  if (StorageBox_Flag(box, kIsMiscellaneous)) return iMiscSystemPackageScene;
  const RAMReference package = StorageBox_Package(box);
  if (!IsShelfPackage(package)) return iSystemPackageScene;
  switch (Send(package, operation_StoreroomPackageType)) {
    case kDataPackageKind:
      return iDataPackageScene;
    case kDebugPackageKind:
      return nilObject;
    default:
      return iPackageScene;
  }
}

// The width is the packed box's: an active box's content is narrower by
// its thicker border, so that packing it up again gives back the box it
// had.
void StorageBox_AdjustSize(RAMReference box) {
  // Without kAutoAdjustSize neither the width nor the kIsActive flag is brought up to date.
  if (!StorageBox_Flag(box, kAutoAdjustSize)) return;
  const RAMReference first = SendRef(box, operation_Border);
  Box firstThickness{}, lastThickness{};
  if (Exists(first)) {
    firstThickness = BoxOf(first, operation_BorderThickness);
    lastThickness = BoxOf(LastImage(first), operation_BorderThickness);
  }
  Box content = BoxOf(box, operation_ContentBox);
  const Box label = BoxOf(box, operation_LabelBox);
  int32_t width = StorageBoxContentWidth(label.right - label.left);
  // This goes by the old flag, because the switch comes later: with borders of 1 and 3, a packed
  // width of 100 becomes 96, the same as StorageBoxFlipped gives.
  if (StorageBox_Flag(box, kIsActive))
    width -= (lastThickness.left - firstThickness.left) + (lastThickness.right - firstThickness.right);
  content.right = content.left + width;
  Send(box, operation_SetContentBox, HostWord(&content));
  const bool active = StorageBox_IsActivePackage(box);
  if (StorageBox_Flag(box, kIsActive) == active) return;
  // The box is hidden while the flag still has its old value and shown after it has the new one,
  // so each step works with the matching state.
  Send(box, operation_DirtyHide);
  StorageBox_SetFlag(box, kIsActive, active);
  Send(box, operation_BoundsChanged);
  Send(box, operation_DirtyShow);
  // The saved position is stored as horizontal, then vertical 4 bytes on; the writes at the end
  // keep that order.
  const Dot saved{int32_t(ReadWordField(box, kSavedPosition)), int32_t(ReadWordField(box, kSavedPosition + 4))};
  const StorageBoxResize made = StorageBoxFlipped(BoxOf(box, operation_ContentBox), saved, firstThickness,
                                                  lastThickness, active);
  Box resized = made.content;
  Send(box, operation_SetContentBox, HostWord(&resized));
  WriteWordField(box, kSavedPosition, uint32_t(made.savedPosition.h));
  WriteWordField(box, kSavedPosition + 4, uint32_t(made.savedPosition.v));
}

// A box without an object container and a copy that fails both come out as nil, which plays the
// error sound and goes back to the caller.
RAMReference StorageBox_CopyStorageBoxToNewPackage(RAMReference box, RAMReference device) {
  const RAMReference targetShelf = SendRef(device, operation_Shelf);
  if (Is(targetShelf, kShelfClass)) Send(targetShelf, operation_SetLocked, 0u);
  const RAMReference source = SendRef(box, operation_ObjectContainer);
  const RAMReference copy =
      Exists(source) ? SendRef(source, operation_CopyBetweenContainerDevices, device.Value(), box.Value()) : nilObject;
  Play(copy.IsNil() ? iErrorSound : iOrvikSound);
  return copy;
}

// A drop on another storeroom shelf copies the package but does not move the box: whatever the
// outcome, the box goes back to its old shelf, if it had one. A drop on the same shelf, or on
// anything but a storeroom shelf, only makes the old shelf adjust its size.
void StorageBox_Dropped(RAMReference box) {
  const RAMReference now = Superview(box);
  const RAMReference old = ReadReferenceField(box, kSavedSuperview);
  if (!Same(now, old) && Is(now, kStoreroomShelfClass)) {
    const RAMReference package = StorageBox_Package(box);
    if (StorageBox_Flag(box, kIsMiscellaneous)) {
      Announce(ImageIndexicalValue("iCantMoveMiscellaneousBox"));
    } else if (IsShelfPackage(package) && !Yes(Send(package, operation_IsMailable)) &&
               Is(package, kStoreroomPackageAdaptorClass)) {
      Announce(iCannotCopyROMPackage);
    } else {
      const RAMReference device = StoreroomShelf_ContainerDevice(now);
      if (Exists(device) && Yes(Send(device, operation_HandlesCopying)))
        StorageBox_CopyStorageBoxToNewPackage(box, device);
      else
        Play(iErrorSound);  // the drop is refused as loudly as a failed copy
    }
    // Runs after a refusal as well as after a copy. The shelf is unlocked before it takes the box
    // back, and the position is set only once the box is in that shelf, since the origin is a
    // relative one.
    if (Is(old, kShelfClass)) {
      Send(old, operation_SetLocked, 0u);
      Dot saved{int32_t(ReadWordField(box, kSavedPosition)), int32_t(ReadWordField(box, kSavedPosition + 4))};
      Send(box, operation_SwitchContainer, old.Value());
      Send(box, operation_SetRelativeOrigin, HostWord(&saved));
      Send(old, operation_MovedContents, box.Value());
    }
  }
  if (Is(old, kShelfClass)) Send(old, operation_AdjustSize);
}

// Decides and also announces the reason, so a caller that gets true has nothing left to say. The
// miscellaneous box is refused wherever it came from; for other boxes only a write-protected
// device under a storeroom shelf leads to a refusal.
bool StorageBox_RefusedByTrash(RAMReference box, RAMReference target) {
  if (StorageBox_Flag(box, kIsMiscellaneous)) {
    Announce(ImageIndexicalValue("iCantMoveMiscellaneousBox"));
    return true;
  }
  const RAMReference old = ReadReferenceField(box, kSavedSuperview);
  if (StorageBox_Flag(box, kSystemStorageBox) || !Is(old, kStoreroomShelfClass)) return false;
  const RAMReference device = StoreroomShelf_ContainerDevice(old);
  if (!Exists(device) || !Yes(Send(device, operation_WriteProtected))) return false;
  // A write-protected device that could be written gets the locked text; one that cannot gets the
  // ROM text.
  Announce(Yes(Send(device, operation_Writeable)) ? iRAMPackageLocked : iROMPackageAnnouncement);
  (void)target;
  return true;
}

namespace {

using namespace native_routine_table;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kStorageBoxClass, self.Value(), operation, arguments));
}

bool IsTrash(RAMReference target) {
  return Same(target, iTrashWindow) || Same(target, ImageIndexicalValue("iTrashGadget"));
}

const NamedMethod kBoxMethods[] = {
    {operation_Pressed.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t result = Inherited(Ref(s), operation_Pressed, a);
       // The drop is handled after the inherited press has finished, and the box is checked
       // because it may no longer exist by then.
       if (Yes(uint32_t(a.words[2])) && Exists(Ref(s))) StorageBox_Dropped(Ref(s));
       return result;
     },
     "StorageBox_Pressed"},
    {operation_CalculateMemorySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StorageBox_CalculateMemorySize(Ref(s)); },
     "StorageBox_CalculateMemorySize"},
    {operation_ShouldDestroyContentsWhenDestroyed.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StorageBox_ShouldDestroyContentsWhenDestroyed(Ref(s)); },
     "StorageBox_ShouldDestroyContentsWhenDestroyed"},
    {operation_CanSetName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference package = StorageBox_Package(Ref(s));
       return IsShelfPackage(package) &&
              (Yes(Send(package, operation_DataPackage)) || Yes(Send(package, operation_BackupPackage)));
     },
     "StorageBox_CanSetName"},
    {operation_SpatOut.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference target = Ref(a.words[0]);
       // A refused box answers 0 here, and the inherited SpatOut does not run.
       if (IsTrash(target) && StorageBox_RefusedByTrash(Ref(s), target)) return 0;
       return Inherited(Ref(s), operation_SpatOut, a);
     },
     "StorageBox_SpatOut"},
    {operation_CopyStorageBoxToNewPackage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StorageBox_CopyStorageBoxToNewPackage(Ref(s), Ref(a.words[0])).Value();
     },
     "StorageBox_CopyStorageBoxToNewPackage"},
    {operation_TypeDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Send(Ref(s), operation_Name); },
     "StorageBox_TypeDescription"},
    {operation_PackageScene.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StorageBox_PackageScene(Ref(s)).Value(); },
     "StorageBox_PackageScene"},
    {operation_AutoMove.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "StorageBox_AutoMove"},
    {operation_AllowedToLeaveScene.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // While the storeroom is the current scene a box may not leave it; elsewhere the inherited
       // rule decides.
       if (Same(iCurrentScene, iStoreroom)) return 0;
       return Inherited(Ref(s), operation_AllowedToLeaveScene);
     },
     "StorageBox_AllowedToLeaveScene"},
    {operation_AdjustSize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StorageBox_AdjustSize(Ref(s)), 0; },
     "StorageBox_AdjustSize"},
    {operation_Name.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // TypeDescription comes through here too, so both show the same fallback. The fallback is a
       // new copy at each use, so changing it leaves the shared text alone; if there is no such
       // text, the inherited name goes back even when empty.
       const RAMReference name(Inherited(Ref(s), operation_Name));
       if (Exists(name) && TextHasCharacters(name)) return name.Value();
       return Exists(iInitialDataPackageName) ? CopyOfText(iInitialDataPackageName).Value() : name.Value();
     },
     "StorageBox_Name"},
    {operation_IsActivePackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StorageBox_IsActivePackage(Ref(s)); },
     "StorageBox_IsActivePackage"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference package = StorageBox_Package(Ref(s));
       // The question is sent to the box, so a subclass's answer counts. The package is destroyed
       // before the inherited Finalize runs, and only when it is an adaptor.
       if (IsShelfPackage(package) && Yes(Send(Ref(s), operation_ShouldDestroyContentsWhenDestroyed)) &&
           Is(package, kStoreroomPackageAdaptorClass))
         Send(package, operation_DestroyPackage);
       return Inherited(Ref(s), operation_Finalize, a);
     },
     "StorageBox_Finalize"},
};
constexpr auto kBoxEntries = StoreroomEntries(kBoxMethods, kStorageBoxFirst);
// Fourteen methods are in the table, so two more fit before this stops the build.
static_assert(std::size(kBoxMethods) <= 16);

// The package scenes are bound when the image holds them (not yet: they
// stay nil, and a box opens no scene); the boot keeps few image indexicals.
const ImageIndexical kIndexicals[] = {
    {"iInitialDataPackageName", &iInitialDataPackageName},
    {"iCannotCopyROMPackage", &iCannotCopyROMPackage},
    {"iRAMPackageLocked", &iRAMPackageLocked},
    {"iROMPackageAnnouncement", &iROMPackageAnnouncement},
};

}  // namespace

std::span<const SystemMethod> StorageBoxOperations() { return kBoxEntries; }

void InstallStorageBoxRoutines() {
  InstallMethods(kBoxMethods, kStorageBoxFirst);
  // ImageIndexicalValue can find these four names through this registration.
  RegisterImageIndexicals(kIndexicals);
}
