/*
 * Keeps a shelf of storage boxes in step with the packages on one container device and handles the
 * placard that stands for the device. The centre is the synchronizing routine, which marks the
 * boxes, clears the mark for each package still available, makes boxes for new packages and
 * destroys what stays marked; it runs when the shelf is shown, made active or asked for choices.
 * The shelf's list is the record of its boxes, including those dragged elsewhere, while the
 * superview tells which are on it now. The mark also makes a box go without its package, so it
 * must be set before a live package's box is destroyed.
 */
#include "Applications/Storeroom/StoreroomShelf.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Applications/Storeroom/PurgeablePackageProxy.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Shelf.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypePackageBox;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStoreroomCorridor;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStorageBoxInTrash;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStorageBoxOffShelf;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardBatteryDescriptions;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingOldPackages;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingPackages;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSign10;

using namespace storeroom_code_words;
using namespace storage_box_fields;

namespace {

// Byte offsets into the shelf object. The three placard and add offsets name the h half of a
// point; DotField and SetDotField find v four bytes further on.
constexpr uint32_t kContainerDevice = _StoreroomShelf_containerDevice_fixedOffset_;
constexpr uint32_t kPlacardSize = _StoreroomShelf_placardSize_h_fixedOffset_;
constexpr uint32_t kPlacardPosition = _StoreroomShelf_placardPosition_h_fixedOffset_;
constexpr uint32_t kAddPosition = _StoreroomShelf_addPosition_h_fixedOffset_;
constexpr uint32_t kAvailableMemory = _StoreroomShelf_availableMemory_fixedOffset_;
constexpr uint32_t kList = _Shelf_list_fixedOffset_;
constexpr ClassNumber kObjectListClassNumber = ObjectList_, kDenseObjectListClass = DenseObjectList_;
constexpr ClassNumber kStorageCardClassNumber = StorageCard_, kPackageClusterClassNumber = PackageCluster_;
constexpr ClassNumber kWholeProxy = PurgeablePackageProxy_, kChangesProxy = PurgeablePackageChangesProxy_;

Dot DotField(RAMReference object, uint32_t offset) {
  // Coordinates are stored as words and read back as signed, so points left of or above the origin
  // survive.
  return Dot{int32_t(ReadWordField(object, offset)), int32_t(ReadWordField(object, offset + 4))};
}
void SetDotField(RAMReference object, uint32_t offset, Dot dot) {
  WriteWordField(object, offset, uint32_t(dot.h));
  WriteWordField(object, offset + 4, uint32_t(dot.v));
}
// Starts the search above the shelf's own class, so an override can call the method it replaces
// without calling itself. The answer is cut to 32 bits.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(InheritedObjectMethod(StoreroomShelf_, self.Value(), operation, arguments));
}

// An indexical counts as valid even when nothing is bound to it at the moment, so its box is not
// destroyed for that.
bool ValidContent(RAMReference content) { return Object_IsIndexical(content) || Exists(content); }

bool Finalized(RAMReference object) { return Object_Finalized(object); }

// The list's members, copied, so that the walk may destroy some of them;
// then the entries that no longer exist are taken off the list.
template <class Function>
void EachAllowingDeletions(RAMReference list, Function function) {
  std::vector<RAMReference> members;
  for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i)
    members.push_back(SendRef(list, operation_At, i));
  for (RAMReference member : members) function(member);
  // Runs from the end because removing an entry moves the later ones down: with entries 2 and 3 of
  // three gone, it removes 3 and then 2, where a forward walk would skip one. The count is asked
  // afresh, as the function may have shortened the list. An empty list skips the loop, so the
  // unsigned index doesn't wrap.
  for (uint32_t i = Send(list, operation_Count); i >= 1; --i)
    if (!Exists(SendRef(list, operation_At, i))) Send(list, operation_RemoveAt, i);
}

// Other views and boxes with other contents can be on the list too, so both classes are tested
// before the adapted package is read and compared.
bool MatchesPackage(RAMReference view, RAMReference package) {
  if (!Is(view, kStorageBoxClass)) return false;
  const RAMReference content = StorageBox_Package(view);
  return Is(content, kStoreroomPackageAdaptorClass) && StoreroomPackageAdaptor_AdaptedPackage(content) == package;
}

RAMReference ListOf(RAMReference shelf) { return ReadReferenceField(shelf, kList); }

// Holds raw reference values, so the caller can test many views without walking the list for each.
std::unordered_set<uint32_t> Members(RAMReference list) {
  std::unordered_set<uint32_t> members;
  for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i) members.insert(Send(list, operation_At, i));
  return members;
}

// The boxes of the list by the packages they adapt: the matching of every
// package against every box, done once.
using BoxesByPackage = std::unordered_map<uint32_t, RAMReference>;
BoxesByPackage BoxesOf(RAMReference list) {
  BoxesByPackage boxes;
  for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i) {
    const RAMReference box = SendRef(list, operation_At, i);
    if (!Is(box, kStorageBoxClass)) continue;
    const RAMReference content = StorageBox_Package(box);
    // Emplace keeps the first box for a package and ignores later ones, the same choice
    // StoreroomShelf_StorageBoxFor makes. A second box for the package therefore doesn't get its
    // mark cleared and goes in the final pass.
    if (Is(content, kStoreroomPackageAdaptorClass))
      boxes.emplace(StoreroomPackageAdaptor_AdaptedPackage(content).Value(), box);
  }
  return boxes;
}

void AddPackageTypeToShelf(RAMReference shelf, RAMReference list, BoxesByPackage& boxes, RAMReference package) {
  // A known package needs no more than its box's mark cleared. The existence test matters because
  // the map holds plain references; a box that has gone is replaced by a new one.
  if (auto found = boxes.find(package.Value()); found != boxes.end() && Exists(found->second)) {
    StorageBox_SetFlag(found->second, kIsInvalid, false);
    return;
  }
  const Box bounds = BoxOf(shelf, operation_BoundsBox);
  const Dot add = DotField(shelf, kAddPosition);
  // The add position is relative to the shelf's bounds: with bounds.left at 100 and add.h at 40
  // the box starts at 140. PositionAllContents runs after all the packages have been entered.
  Dot position{bounds.left + add.h, bounds.top + add.v};
  // Each box is a copy of the prototype, so its links still have to be set: the shelf first, then
  // the name taken from the package, then a new adaptor as its content.
  const RAMReference box = Object_CopyNear(iPrototypePackageBox, shelf);
  WriteReferenceField(box, kShelf, shelf);
  Send(box, operation_CopyName, package.Value());
  WriteReferenceField(box, kContent, NewStoreroomPackageAdaptor(package, box));
  // The box has to be both on the list and inside the shelf. The list is what synchronizing walks,
  // and the container is what makes the box count as displayed.
  Send(list, operation_AddTo, box.Value());
  Send(box, operation_SwitchContainer, shelf.Value());
  Send(box, operation_AdjustSize);
  // HostWord passes the address of the local point, which is valid only until this function
  // returns.
  Send(box, operation_SetOrigin, HostWord(&position));
  // Records the new box so that a package reported twice finds it and doesn't get another.
  // Assignment is used because the key may already hold a box that no longer exists.
  boxes[package.Value()] = box;
}

// The direct subviews of a view.
std::vector<RAMReference> Subviews(RAMReference view) {
  std::vector<RAMReference> subviews;
  // The chain is copied first so that the caller can destroy views while going through the result.
  // The cap of 4096 ends the walk even if the links form a ring.
  for (RAMReference sub = SendRef(view, operation_FirstSubview); Exists(sub) && subviews.size() < 4096;
       sub = SendRef(sub, operation_Next))
    subviews.push_back(sub);
  return subviews;
}

// Carries the search's settings through the untyped pointer that EachPackage hands to its
// callback. It lives on the stack of SearchForSuggestions for the length of that call.
struct AddToPurgeListParameters {
  RAMReference purgeHandler;
  RAMReference containerDevice;
  bool recommendedOnly;
};

// Called once for each package. Every path returns 0, whether the package was proposed or passed
// over.
uint32_t AddPackageToPurgeList(RAMReference package, void* p) {
  auto* parameters = static_cast<AddToPurgeListParameters*>(p);
  if (!Exists(package) || Yes(Send(package, operation_IsROMCluster))) return 0;
  // Both must hold to pass over a package: one that refuses deactivation is still proposed while
  // it is inactive.
  if (Yes(Send(package, operation_Active)) && Yes(Send(package, operation_DontDeactivate))) return 0;
  // The age test applies only to a search for recommendations. Contents are needed for the date,
  // so here a package without them is left out, while a full search doesn't ask for them.
  if (parameters->recommendedOnly) {
    const RAMReference contents = SendRef(package, operation_PackageContents);
    if (!Exists(contents)) return 0;
    const int32_t modified = int32_t(ReadWordField(contents, _HasDate_dateModified_fixedOffset_));
    if (!RecommendedForPurging(ReadUniversalStamp().date, modified)) return 0;
  }
  AbstractPurgeablePackageProxy_AddPurgeablePackage(kWholeProxy, package, parameters->purgeHandler,
                                                    parameters->containerDevice);
  // A package with pristine objects is proposed twice: once to remove it whole and once to drop
  // just its changes.
  if (Yes(Send(package, operation_ContainsPristineObjects)))
    AbstractPurgeablePackageProxy_AddPurgeablePackage(kChangesProxy, package, parameters->purgeHandler,
                                                      parameters->containerDevice);
  return 0;
}

void AppendBoxes(RAMReference shelf, RAMReference result, bool dataPackagesOnly) {
  const RAMReference list = ListOf(shelf);
  if (!Exists(list) || !Exists(result)) return;
  for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i) {
    const RAMReference box = SendRef(list, operation_At, i);
    // A box that was dragged away stays on the list but has another superview, so it is left out.
    // Boxes are added to whatever result already holds.
    if (!Is(box, kStorageBoxClass) || !Same(SendRef(box, operation_Superview), shelf)) continue;
    if (dataPackagesOnly) {
      const RAMReference content = StorageBox_Package(box);
      // The class is tested before the two questions are sent. Contents may qualify as either data
      // or backup.
      if (!Is(content, kStoreroomShelfPackageClass) ||
          !(Yes(Send(content, operation_DataPackage)) || Yes(Send(content, operation_BackupPackage))))
        continue;
    }
    Send(result, operation_AddTo, box.Value());
  }
}

}  // namespace

uint32_t BatteryLine(uint32_t state) { return state == 1 || state == 2 ? state + 1 : 0; }

Box PlacardBoxOf(const Box& bounds, Dot position, Dot size, int32_t batteryLineHeight) {
  Box box{.left = bounds.left + position.h, .top = bounds.top + position.v};
  box.bottom = box.top + size.v;
  box.right = box.left + size.h;
  if (batteryLineHeight > 0) box.bottom += kBatteryLineRoom + batteryLineHeight;
  return box;
}

bool RecommendedForPurging(int32_t today, int32_t modified) {
  // The subtraction is done in 64 bits because two 32-bit dates can lie further apart than 32 bits
  // hold: 2,000,000,000 less -2,000,000,000 is 4,000,000,000. An age equal to the limit already
  // counts, and a date later than today gives a negative age.
  const int64_t age = int64_t(today) - int64_t(modified);
  return age >= kRecommendedPackageAge;
}

RAMReference StoreroomShelf_ContainerDevice(RAMReference shelf) { return ReadReferenceField(shelf, kContainerDevice); }
RAMReference StoreroomShelf_List(RAMReference shelf) { return ListOf(shelf); }
// Replaces the reference only; a list that was there before is neither cleared nor destroyed.
void StoreroomShelf_SetList(RAMReference shelf, RAMReference list) { WriteReferenceField(shelf, kList, list); }

// Walks the list and gives the first match, or nil. Boxes that have left the shelf but are still
// listed are found as well. Synchronizing uses the map from BoxesOf instead, which spares it this
// walk for every package.
RAMReference StoreroomShelf_StorageBoxFor(RAMReference shelf, RAMReference package) {
  const RAMReference list = ListOf(shelf);
  if (!Exists(list)) return nilObject;
  for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i) {
    const RAMReference box = SendRef(list, operation_At, i);
    if (MatchesPackage(box, package)) return box;
  }
  return nilObject;
}

void StoreroomShelf_SynchronizeShelfWithPackages(RAMReference shelf) {
  const RAMReference device = StoreroomShelf_ContainerDevice(shelf);
  // Without a device there is nothing to compare with, so the boxes are left as they are and no
  // list is made.
  if (!Exists(device)) return;
  RAMReference list = ListOf(shelf);
  if (!Exists(list)) {
    list = Object_NewNear(kDenseObjectListClass, shelf, 0);
    WriteReferenceField(shelf, kList, list);
  }
  // A scratch list that lives for this call alone; the device fills it with the packages it has
  // now.
  const RAMReference packages = Object_NewTransient(kObjectListClassNumber, 0);
  Send(device, operation_AppendAvailablePackages, device.Value(), packages.Value());
  EachAllowingDeletions(list, [](RAMReference box) {
    // First pass: a box whose content is gone is destroyed at once, and one with package contents
    // is marked invalid until its package turns up below. Boxes already finalized are left alone
    // so that they aren't destroyed twice.
    if (!Is(box, kStorageBoxClass) || Finalized(box)) return;
    const RAMReference content = StorageBox_Package(box);
    if (!ValidContent(content))
      Object_Destroy(box);
    else if (Is(content, kStoreroomShelfPackageClass))
      StorageBox_SetFlag(box, kIsInvalid, true);
  });
  // Taken after the first pass, so it holds the boxes that survived. The loop below looks for
  // boxes that sit on the shelf with dead content but are missing from the list, which that pass
  // couldn't reach.
  const std::unordered_set<uint32_t> listed = Members(list);
  for (RAMReference view : Subviews(shelf))
    if (Is(view, kStorageBoxClass) && !ValidContent(StorageBox_Package(view)) && !Finalized(view) &&
        !listed.contains(view.Value()))
      Object_Destroy(view);
  // Built once the dead boxes have gone, so that a package isn't matched to one of them.
  BoxesByPackage boxes = BoxesOf(list);
  for (uint32_t i = 1, count = Send(packages, operation_Count); i <= count; ++i) {
    const RAMReference package = SendRef(packages, operation_At, i);
    // A hidden or finalized package is passed over, so a box it already has stays marked and is
    // removed in the last pass.
    if (!Exists(package) || Finalized(package) || Yes(Send(package, operation_Hidden))) continue;
    AddPackageTypeToShelf(shelf, list, boxes, package);
  }
  // The packages themselves live on, so the list gives them up before it is destroyed.
  Send(packages, operation_Clear);
  Object_Destroy(packages);
  Send(shelf, operation_PositionAllContents);
  bool changed = false;
  EachAllowingDeletions(list, [&](RAMReference box) {
    if (!Is(box, kStorageBoxClass)) return;
    // Last pass: a box with its mark cleared is fitted to its package again, and one still marked
    // goes. The mark stays set while the box is destroyed, which keeps the package out of it.
    if (!StorageBox_Flag(box, kIsInvalid)) {
      Send(box, operation_AdjustSize);
    } else if (!Finalized(box)) {
      Object_Destroy(box);
      changed = true;
    }
  });
  // The shelf is resized once at the end, and only if this pass removed something; callers that
  // need it after additions do it themselves, as AboutToShow does.
  if (changed) Send(shelf, operation_AdjustSize);
}

Box StoreroomShelf_PlacardBox(RAMReference shelf) {
  const RAMReference device = StoreroomShelf_ContainerDevice(shelf);
  int32_t batteryLine = 0;
  // Room for a battery line is considered only for a storage card that is also where new items go.
  // The reference is tested before it is asked for its container.
  if (Is(device, kStorageCardClassNumber) && Exists(iNewItemsGoHere) &&
      SendRef(iNewItemsGoHere, operation_ObjectContainer) == device) {
    const RAMReference slot = SendRef(device, operation_Slot);
    // A slot that does not tell its card battery's state has nothing shown.
    uint32_t state = 0;
    // If the slot raises an exception the state stays 0, for which BatteryLine gives 0, so the
    // placard keeps its plain size.
    if (Exists(slot)) Try([&] { state = Send(slot, operation_CardBatteryState); });
    // Without the sign font the height is 0, and PlacardBoxOf then adds no room either.
    if (BatteryLine(state) != 0)
      batteryLine = Exists(iSign10) ? int32_t(Send(iSign10, operation_Height)) : 0;
  }
  return PlacardBoxOf(BoxOf(shelf, operation_BoundsBox), DotField(shelf, kPlacardPosition),
                      DotField(shelf, kPlacardSize), batteryLine);
}

void StoreroomShelf_ResetAvailableMemory(RAMReference shelf) {
  const RAMReference device = StoreroomShelf_ContainerDevice(shelf);
  if (!Exists(device) || Same(device, iInternalROMMemory)) return;
  const uint32_t free = Send(device, operation_TotalFreeKBytes);
  // Ends here when the figure hasn't changed, so the regular calls from Idle don't redraw the
  // placard each time.
  if (free == ReadWordField(shelf, kAvailableMemory)) return;
  // The new figure is stored before the placard is marked for redrawing, so the drawing finds it
  // in the field.
  WriteWordField(shelf, kAvailableMemory, free);
  Box placard = StoreroomShelf_PlacardBox(shelf);
  Send(shelf, operation_DirtyBox, HostWord(&placard));
}

void StoreroomShelf_Finalize(RAMReference shelf) {
  bool external = false, inTrash = false;
  const RAMReference list = ListOf(shelf);
  if (Exists(list)) {
    // The boxes are copied out first because destroying one may change the list.
    std::vector<RAMReference> boxes;
    for (uint32_t i = 1, count = Send(list, operation_Count); i <= count; ++i) boxes.push_back(SendRef(list, operation_At, i));
    for (RAMReference box : boxes) {
      if (!Exists(box)) continue;
      const RAMReference superview = SendRef(box, operation_Superview);
      // Boxes still on the shelf are passed over here; this loop is for those lying elsewhere,
      // which would otherwise outlive their shelf.
      if (Same(superview, shelf)) continue;
      external = true;
      if (Same(superview, iTrashWindow)) inTrash = true;
      // The package stays on its card: the box goes without it.
      if (Is(box, kStorageBoxClass)) StorageBox_SetFlag(box, kIsInvalid, true);
      Object_Destroy(box);
    }
    Send(list, operation_Clear);
    Object_Destroy(list);
    // The field is set to nil before the inherited Finalize below, so that it doesn't come upon a
    // destroyed list.
    WriteReferenceField(shelf, kList, nilObject);
  }
  InheritedObjectMethod(kStoreroomShelfClassNumber, shelf.Value(), operation_Finalize);
  // One announcement covers all the boxes, and the trash has precedence: with one box in the trash
  // and two elsewhere, the trash text is given. If no box was away from the shelf, nothing is
  // said.
  if (external) Announce(inTrash ? iStorageBoxInTrash : iStorageBoxOffShelf);
}

namespace {

using namespace native_routine_table;

bool SameDevice(RAMReference device, RAMReference kind) { return Same(device, kind); }

const NamedMethod kMethods[] = {
    {operation_RemoveStorageBoxFor.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference box = StoreroomShelf_StorageBoxFor(Ref(s), Ref(a.words[0]));
       if (Exists(box)) {
         // The box leaves the list while it still exists, so no entry is left pointing at a
         // destroyed object.
         Send(ListOf(Ref(s)), operation_Remove, box.Value());
         StorageBox_SetFlag(box, kIsInvalid, true);  // the box goes, not the package
         Object_Destroy(box);
       }
       return 0;
     },
     "StoreroomShelf_RemoveStorageBoxFor"},
    {operation_StorageBoxFor.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StoreroomShelf_StorageBoxFor(Ref(s), Ref(a.words[0])).Value();
     },
     "StoreroomShelf_StorageBoxFor"},
    {operation_ContainsNewObjects.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference device = StoreroomShelf_ContainerDevice(Ref(s));
       return Exists(device) && Yes(Send(device, operation_ContainsNewObjects));
     },
     "StoreroomShelf_ContainsNewObjects"},
    {operation_SetContainsNewObjects.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference device = StoreroomShelf_ContainerDevice(Ref(s));
       // Only the low byte of the argument is passed on as the flag.
       if (Exists(device)) Send(device, operation_SetContainsNewObjects, W(a.words[0]) & 0xFF);
       return 0;
     },
     "StoreroomShelf_SetContainsNewObjects"},
    {operation_SearchForSuggestions.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The purge handler, the device and the recommended-only flag come from the caller. The
       // shelf's own device isn't consulted, and the receiver plays no part.
       AddToPurgeListParameters parameters{Ref(a.words[0]), Ref(a.words[1]), Yes(W(a.words[2]))};
       // The callback goes through as a bare address, so the compiler can't check its signature;
       // AddPackageToPurgeList must keep the parameters and result that EachPackage calls it with.
       ClassMethod(kPackageClusterClassNumber, operation_EachPackage,
                   Arguments(HostWord(reinterpret_cast<void*>(&AddPackageToPurgeList)), HostWord(&parameters)));
       return 0;
     },
     "StoreroomShelf_SearchForSuggestions"},
    // A view put on the shelf by the user: the next new box goes where it went.
    {operation_ChangedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited method runs first, so the bounds read below are those after its work. Its
       // answer is returned whichever way the test goes.
       const uint32_t result = Inherited(Ref(s), operation_ChangedContents, a);
       if (Yes(W(a.words[1])) && Exists(Ref(a.words[0]))) {
         const Box view = BoxOf(Ref(a.words[0]), operation_BoundsBox), bounds = BoxOf(Ref(s), operation_BoundsBox);
         // Stored relative to the shelf: a view at 140 on a shelf that starts at 100 gives 40, and
         // AddPackageTypeToShelf adds the 100 back.
         SetDotField(Ref(s), kAddPosition, Dot{view.left - bounds.left, view.top - bounds.top});
       }
       return result;
     },
     "StoreroomShelf_ChangedContents"},
    {operation_MakeChoiceList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Synchronizing first keeps boxes of vanished packages out of the choices and brings in new
       // ones.
       StoreroomShelf_SynchronizeShelfWithPackages(Ref(s));
       AppendBoxes(Ref(s), Ref(a.words[0]), true);
       return 0;
     },
     "StoreroomShelf_MakeChoiceList"},
    {operation_MakeActive.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StoreroomShelf_SynchronizeShelfWithPackages(Ref(s));
       return Inherited(Ref(s), operation_MakeActive, a);
     },
     "StoreroomShelf_MakeActive"},
    {operation_PlacardBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Box*>(a.words[0]) = StoreroomShelf_PlacardBox(Ref(s));
       return 0;
     },
     "StoreroomShelf_PlacardBox"},
    {operation_DisplayedStorageBoxes.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AppendBoxes(Ref(s), Ref(a.words[0]), false), 0; },
     "StoreroomShelf_DisplayedStorageBoxes"},
    {operation_SuggestionSearchStatus.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const RAMReference text = Yes(W(a.words[0])) ? iCheckingOldPackages : iCheckingPackages;
       return Exists(text) ? CopyOfText(text).Value() : 0;
     },
     "StoreroomShelf_SuggestionSearchStatus"},
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference box = Ref(a.words[0]);
       WriteReferenceField(box, kShelf, Ref(s));
       RAMReference list = ListOf(Ref(s));
       if (!Exists(list)) {
         list = Object_NewNear(kDenseObjectListClass, Ref(s), 0);
         WriteReferenceField(Ref(s), kList, list);
       }
       // AddUnique keeps a box that is installed again from being listed twice. The shelf link and
       // the list are in place before the box is inserted.
       Send(list, operation_AddUnique, box.Value());
       Send(Ref(s), operation_InsertIntoShelf, box.Value());
       return 0;
     },
     "StoreroomShelf_InstallInto"},
    {operation_SynchronizeShelfWithPackages.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoreroomShelf_SynchronizeShelfWithPackages(Ref(s)), 0; },
     "StoreroomShelf_SynchronizeShelfWithPackages"},
    // Drop codes: 1 accepted, 2 refused without asking the enclosing views.
    {operation_CanAccept.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Is(Ref(a.words[0]), kStorageBoxClass) ? 1 : 2; },
     "StoreroomShelf_CanAccept"},
    {operation_CanStretch.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "StoreroomShelf_CanStretch"},
    // Within 5000 ms again, to keep the free storage shown up to date.
    {operation_Idle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference device = StoreroomShelf_ContainerDevice(Ref(s));
       // A write-protected device is left out, and its free storage isn't asked for again.
       if (Exists(device) && !Yes(Send(device, operation_WriteProtected))) StoreroomShelf_ResetAvailableMemory(Ref(s));
       return SoonerIdle(Inherited(Ref(s), operation_Idle, a), 5000);
     },
     "StoreroomShelf_Idle"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference shelf = Ref(s), input = Ref(a.words[0]);
       Dot start{};
       Send(input, operation_StartPoint, HostWord(&start));
       const Box placard = StoreroomShelf_PlacardBox(shelf);
       // The left and top edges belong to the placard and the right and bottom ones don't: for a
       // placard from 8 to 108, h = 108 is outside. A touch elsewhere goes to the inherited method
       // with its arguments unchanged.
       if (!(start.h >= placard.left && start.h < placard.right && start.v >= placard.top && start.v < placard.bottom))
         return InheritedObjectMethod(kStoreroomShelfClassNumber, s, operation_Touch, a);
       const RAMReference device = StoreroomShelf_ContainerDevice(shelf);
       if (SameDevice(device, iInternalROMMemory)) {
         Honk();
       } else if (SameDevice(device, iInternalMemory)) {
         // Touching the placard of internal memory makes it the place for new objects; if it is
         // already, there is nothing to switch and it honks, as it does for ROM.
         if (Yes(Send(device, operation_ContainsNewObjects))) {
           Honk();
         } else {
           Play(ImageIndexicalValue("iSwitchSound"));
           Send(device, operation_SetContainsNewObjects, 1u);
         }
       } else if (Exists(device)) {
         Play(ImageIndexicalValue("iTouchSound"));
         Dot centre{(placard.left + placard.right) / 2, (placard.top + placard.bottom) / 2};
         // A device without options of its own shows none.
         Try([&] { Send(device, operation_ShowOptions, device.Value(), shelf.Value(), HostWord(&centre)); });
       }
       return s;
     },
     "StoreroomShelf_Touch"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoreroomShelf_Finalize(Ref(s)), 0; },
     "StoreroomShelf_Finalize"},
    // A shelf whose device is gone (its card taken out) destroys itself.
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_AboutToShow, a);
       // Tested before the rest because the steps below work for the device's sake. After
       // destroying itself the shelf must not be touched again, hence the return.
       if (!Exists(StoreroomShelf_ContainerDevice(Ref(s)))) {
         Object_Destroy(Ref(s));
         return 0;
       }
       // Each showing starts new boxes at the placard again and forgets where the user last
       // dropped one. It has to come before synchronizing, which reads this position.
       SetDotField(Ref(s), kAddPosition, DotField(Ref(s), kPlacardPosition));
       StoreroomShelf_ResetAvailableMemory(Ref(s));
       StoreroomShelf_SynchronizeShelfWithPackages(Ref(s));
       // Needed even after synchronizing, which resizes the shelf only when it removed a box and
       // not when it added one.
       Send(Ref(s), operation_AdjustSize);
       return 0;
     },
     "StoreroomShelf_AboutToShow"},
};
constexpr auto kEntries = StoreroomEntries(kMethods, kStoreroomShelfFirst);
// The table has 19 rows, so there is room for one more before the build stops.
static_assert(std::size(kMethods) <= 20, "the shelf has twenty code words");

// The prototype box, the storeroom's corridor and the sign font are bound
// when the image holds them (not yet: they stay nil).
const ImageIndexical kIndexicals[] = {
    {"iStorageBoxInTrash", &iStorageBoxInTrash},
    {"iStorageBoxOffShelf", &iStorageBoxOffShelf},
    {"iCardBatteryDescriptions", &iCardBatteryDescriptions},
    {"iCheckingOldPackages", &iCheckingOldPackages},
    {"iCheckingPackages", &iCheckingPackages},
};

}  // namespace

std::span<const SystemMethod> StoreroomShelfOperations() { return kEntries; }

// Uses the first number kEntries was built with, and registers the shelf's own references, so the
// caller has nothing further to do for this class.
void InstallStoreroomShelfRoutines() {
  InstallMethods(kMethods, kStoreroomShelfFirst);
  RegisterImageIndexicals(kIndexicals);
}
