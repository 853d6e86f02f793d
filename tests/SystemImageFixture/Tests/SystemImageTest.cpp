/*
 * Builds a ROM system image from the linked classes and checks it from two sides. Some tests read
 * the image's raw words and compare them with counts and fields taken straight from the linked
 * classes. Others integrate the image as the second volume beside a RAM heap and read it through
 * the RAM locators that then stand for its own. The compiled locators form three runs of n slots,
 * for unlinked classes, class objects and abbreviated classes, so most address arithmetic here is
 * a class number plus 0, n or 2n. The dispatch tests go one step further and fill the dispatcher's
 * tables from those runs before sending an operation to an object.
 */
#include "SystemImageFixture/SystemImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>
#include <set>
#include <stdexcept>
#include <string>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationROMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "SystemImageFixture/SystemImageHeader.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

using Writer = SystemImageWriter;

// What the linked classes say, counted here independently of the image.
const std::vector<LinkedSystemClass>& Classes() { return TheLinkedSystemClasses().classes; }
// The image's runs are indexed by class number, gaps included, so the highest number and not the
// count of linked classes gives a run's length. With classes 1, 2 and 5 the answer is 5.
uint32_t HighestClassNumber() {
  uint32_t highest = 0;
  for (const LinkedSystemClass& linked : Classes()) highest = std::max(highest, linked.number.Value());
  return highest;
}
uint32_t HighestOperationNumber() {
  uint32_t highest = 0;
  for (const LinkedSystemClass& linked : Classes())
    for (const MethodEntry& method : linked.operations) highest = std::max(highest, method.Number());
  return highest;
}
uint32_t HighestIntrinsic() {
  uint32_t highest = 0;
  for (const LinkedSystemClass& linked : Classes())
    for (const MethodEntry& method : linked.intrinsics) highest = std::max(highest, method.Number());
  return highest;
}

// A class number below the highest that names no class.
uint32_t NumberWithoutAClass() {
  // The search begins at 2, so class 1 is not tested for. An answer of 0 means the numbers have no
  // gap, and it must not be turned into a locator index, because 0 - 1 wraps round in unsigned
  // arithmetic.
  for (uint32_t c = 2; c < HighestClassNumber(); ++c)
    if (FindLinkedSystemClass(ClassNumber(c)) == nullptr) return c;
  return 0;
}

// Holds one heap world and one image for each test. Nothing is integrated at construction: a test
// that needs the RAM side calls Integrate, and the others read the image's words directly.
class SystemImageTest : public ::testing::Test {
 protected:
  // Members are initialized in the order of their declaration, whatever this list says. Because
  // clean stands before image, Clear empties the ROM window before the image's constructor writes
  // into it.
  SystemImageTest() : clean(Clear()), n(HighestClassNumber()) {}
  // The destructor's body runs before image and world are destroyed, so the proxies and rosters go
  // while the heap named in their records still exists. In a test that did not integrate, head is
  // still null here.
  ~SystemImageTest() override {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }
  // Answers a value solely so that the call can serve as the initializer of a member, and so run
  // ahead of image's constructor.
  static bool Clear() {
    Board::AddressSpace::Clear(Board::kROMImage);
    return true;
  }

  const Writer& writer() const { return image.Writer(); }
  // An item has two places in the image: its locator and its block. This is the block, where the
  // package's record lies; CompiledLocator and ClusterIndex start from the locator of the same
  // item.
  Address ClusterBlock() const { return writer().BlockAddress(writer().Cluster(image.SystemPackage())); }
  // The ROM locator i of the package's compiled locators (from 0).
  Address CompiledLocator(uint32_t i) const {
    // Locators are 8 bytes long and the cluster's own comes first, hence the 1. Compiled locator 0
    // lies 8 bytes past the cluster's locator, and compiled locator 2 lies 24 bytes past it.
    return writer().LocatorAddress(writer().Cluster(image.SystemPackage())) + 8 * (1 + i);
  }
  uint32_t ClusterIndex() const { return writer().LocatorIndex(writer().Cluster(image.SystemPackage())); }
  // The distance from the start of the volume, which is the form the image's own locators use in
  // their second word to name a block.
  uint32_t BlockOffset(Writer::ItemId item) const { return writer().BlockAddress(item) - image.VolumeStart(); }

  // The cluster world's heap as the RAM volume, the image as the ROM
  // volume, integrated; answers the system package's shadow.
  RAMReference Integrate() {
    // The RAM volume's header is written before the records name the region as a volume base. The
    // order of the records matters too: RAM first and ROM second is what lets the tests take head
    // as the RAM proxy and head->Next() as the ROM proxy.
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
    records[0] = {.volumeBase = world.region, .heap = world.heap};
    records[1] = {.volumeBase = image.VolumeStart(), .heap = world.heap};
    // These counters are not members of the fixture, so values from an earlier test would carry
    // over. Starting from 0 lets a test compare them afterwards with the image's highest numbers
    // plus one.
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    head = CreateIntegrationProxies(2, records);
    // Nil tells the caller that a proxy is missing, and the tests assert on it before going on.
    // Whatever was made stays in head for the destructor.
    if (head == nullptr || head->Next() == nullptr) return nilObject;
    // As the bring-up goes: every proxy's secondary set-up, then the
    // components and the shadow clusters.
    for (IntegrationVolumeProxy* proxy = head; proxy != nullptr; proxy = proxy->Next()) proxy->SecondaryInit();
    AssignDefinedComponentsAndCreateShadowClusters(head);
    return static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(0))->ShadowCluster();
  }
  // The RAM locator that stands for compiled locator i once integrated.
  static Address RAMCompiledLocator(RAMReference shadow, uint32_t i) {
    // The shadow's field refers directly to the first compiled locator, so the index is used as it
    // is, without the extra slot that CompiledLocator adds for the cluster.
    RAMReference first(ReadWordField(shadow, PackageClusterFields::firstCompiledLocatorOffset));
    return LocatorAddressOf(first) + 8 * i;
  }

  ClusterWorld world{0x80000, 0x10000, true};
  // Must stay declared before image: its initializer clears the window that the image is then
  // built in. The constant n comes after both and is the length of each of the three runs.
  bool clean;
  SystemImage image;
  const uint32_t n;
  IntegrationVolumeRecord records[2];
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(SystemImageTest, TheSystemRecordCarriesTheLinkedClassesCounts) {
  SystemPackageClusterRecord record(ClusterBlock());
  EXPECT_EQ(Board::Load32(writer().LocatorAddress(writer().Cluster(image.SystemPackage()))) & Locator::classMask,
            kSystemPackageClusterClass.Value());
  // Masking with the flag and comparing with the flag again asks for all of its bits while leaving
  // the other package flags free.
  EXPECT_EQ(record.PackageFlags() & PackageClusterFields::kActive, PackageClusterFields::kActive);
  EXPECT_TRUE(record.HasLinkedClasses());
  EXPECT_EQ(record.Base1(CodeComponentKind::kClass), 1u);
  EXPECT_EQ(record.Count(CodeComponentKind::kClass), n);
  EXPECT_EQ(record.MainROMClassCount(), n);
  EXPECT_EQ(record.MainROMIntrinsicCount(), HighestIntrinsic());
  EXPECT_EQ(record.MainROMOperationCount(), HighestOperationNumber());
  EXPECT_EQ(image.MainROMCount(CodeComponentKind::kIntrinsic), HighestIntrinsic());
  // The operations the classes use lie in the package's range.
  uint32_t first = record.Base1(CodeComponentKind::kOperation);
  EXPECT_GE(first, 1u);
  // A range with base b and count k ends at b + k - 1: base 5 and count 10 end at 14. The classes'
  // base is 1, so there the count itself is the highest number.
  EXPECT_EQ(first + record.Count(CodeComponentKind::kOperation) - 1, HighestOperationNumber());
  EXPECT_EQ(record.FirstCompiledLocator(), Writer::LocalReference(ClusterIndex() + 1));
}

// Locator c − 1 of each run is class c's: its unlinked class, its class
// object, its abbreviated class; a number that names no class has empty ones.
TEST_F(SystemImageTest, EachRunHoldsClassCsBlockAtItsPlace) {
  const uint32_t gap = NumberWithoutAClass();
  ASSERT_NE(gap, 0u);
  // The values 1 and n test both ends of each run, where an error of one slot would land in the
  // neighbouring run or outside all three. The gap takes the branch for empty locators.
  for (uint32_t c : {1u, gap, 20u, 82u, 1300u, 1336u, n}) {
    const LinkedSystemClass* each = FindLinkedSystemClass(ClassNumber(c));
    Address unlinked = CompiledLocator(c - 1);
    // With n = 1400, class 1 has compiled locators 0, 1400 and 2800, and class 1400 has 1399, 2799
    // and 4199. The runs therefore meet without overlap, and slot 3n is the first one after them.
    Address linked = CompiledLocator(n + c - 1);
    Address abbreviated = CompiledLocator(2 * n + c - 1);
    if (each == nullptr) {
      for (Address empty : {unlinked, linked, abbreviated}) {
        // A gap still takes up its slot in each run, with neither a class nor a block offset.
        // Leaving it out would shift every later class away from the place its number gives.
        EXPECT_EQ(Board::Load32(empty), 0xC4E00000u) << c;
        EXPECT_EQ(Board::Load32(empty + 4), 0u) << c;
      }
      continue;
    }
    const uint32_t unlinkedClass = each->classOfClassObject == kScriptClassClass ? 1304 : 1303;
    // The first word joins fixed high bits with the class of the block. For class 1316, which is
    // 0x524, the whole word is 0xF7E00524.
    EXPECT_EQ(Board::Load32(unlinked), 0xF7E00000u | unlinkedClass) << c;
    EXPECT_EQ(Board::Load32(unlinked + 4), BlockOffset(image.UnlinkedClass(ClassNumber(c)))) << c;
    EXPECT_EQ(Board::Load32(linked), 0xF7E00000u | each->classOfClassObject.Value()) << c;
    EXPECT_EQ(Board::Load32(linked + 4), BlockOffset(image.LinkedClass(ClassNumber(c)))) << c;
    EXPECT_EQ(Board::Load32(abbreviated), 0xF7E00000u | 1316u) << c;
    EXPECT_EQ(Board::Load32(abbreviated + 4), BlockOffset(image.AbbreviatedClass(ClassNumber(c)))) << c;
    // Locator indexes count from the cluster's own locator, so class c's object is at n + c past
    // it, while CompiledLocator, which skips that locator, takes n + c - 1 for the same slot.
    EXPECT_EQ(writer().LocatorIndex(image.LinkedClass(ClassNumber(c))), ClusterIndex() + n + c) << c;
    // Each block's back reference names its own locator.
    EXPECT_EQ(Board::Load32(writer().BlockAddress(image.LinkedClass(ClassNumber(c))) - 4),
              Writer::LocalReference(ClusterIndex() + n + c))
        << c;
  }
  // The indexicals' objects and the indexicals follow the three runs.
  EXPECT_EQ(Board::Load32(CompiledLocator(3 * n)), 0xF7E00000u | SystemImage::kMemoryDeviceClass.Value());
}

TEST_F(SystemImageTest, TheIndexicalsNameTheirObjectsAndHaveSymbols) {
  ASSERT_EQ(SystemImage::Indexicals().size(), 13u);
  for (const SystemImage::Indexical& indexical : SystemImage::Indexicals()) {
    Address locator = writer().LocatorAddress(image.IndexicalItem(indexical.name));
    EXPECT_EQ(Board::Load32(locator), 0xF5E00000u) << indexical.name;
    std::optional<Writer::ItemId> object = image.IndexicalObject(indexical.name);
    EXPECT_EQ(object.has_value(), !indexical.objectClass.IsZero()) << indexical.name;
    // An indexical's second word holds a local reference to its object's locator, or 0 without an
    // object. This differs from the class locators, whose second word is the offset of a block.
    EXPECT_EQ(Board::Load32(locator + 4), object ? writer().LocalReferenceOf(*object) : 0u) << indexical.name;
    if (object) {
      EXPECT_EQ(Board::Load32(writer().LocatorAddress(*object)) & Locator::classMask, indexical.objectClass.Value())
          << indexical.name;
    }
    // For iSystem the name looked up is "_locator_indexical_System_iSystem_". A symbol's offset
    // counts from the start of the volume, so the base is added before comparing it with an
    // address.
    Writer::Symbol symbol = writer().FindSymbol(std::string("_locator_indexical_System_") + indexical.name + "_");
    EXPECT_EQ(image.VolumeStart() + symbol.offset, locator) << indexical.name;
  }
  EXPECT_FALSE(image.IndexicalObject("iCannotAllocateMemory"));
  EXPECT_FALSE(image.IndexicalObject("iNewItemsGoHere"));
  EXPECT_FALSE(image.IndexicalObject("iCurrentScene"));
  // An unknown name throws, whereas a missing object is answered with an empty optional, as in the
  // three checks above.
  EXPECT_THROW(image.IndexicalItem("iNoSuchThing"), std::out_of_range);

  // The system object has its fields; the card list is an empty list.
  MovableBlock system = MovableBlock::FromData(writer().BlockAddress(*image.IndexicalObject("iSystem")));
  EXPECT_GE(system.LogicalLength(), 4 * SystemFields::fieldWords);
  Address cards = writer().BlockAddress(*image.IndexicalObject("iStorageCards"));
  MovableBlock cardsBlock = MovableBlock::FromData(cards);
  EXPECT_TRUE(CommonHeader::OfData(cards).ExtraIsListBlock());
  // The list's own word is the last in the block and its low bits are 0, so no element follows.
  // The two-element list made in the dispatch test has 0x0D000002 there, with two references after
  // it.
  EXPECT_EQ(Board::Load32(cards + cardsBlock.LogicalLength() - 4), 0x0D000000u);
  // So is the card slots' list; the input queue has its two fields.
  Address slots = writer().BlockAddress(*image.IndexicalObject("iCardSlots"));
  EXPECT_TRUE(CommonHeader::OfData(slots).ExtraIsListBlock());
  EXPECT_EQ(Board::Load32(slots + MovableBlock::FromData(slots).LogicalLength() - 4), 0x0D000000u);
  Address queue = writer().BlockAddress(*image.IndexicalObject("iInputQueue"));
  EXPECT_EQ(MovableBlock::FromData(queue).LogicalLength(), 8u);
  // The clock's offset starts at zero.
  Address offset = writer().BlockAddress(*image.IndexicalObject("iCurrentTimeDateOffset"));
  ASSERT_EQ(MovableBlock::FromData(offset).LogicalLength(), 8u);
  EXPECT_EQ(Board::Load32(offset), 0u);
  EXPECT_EQ(Board::Load32(offset + 4), 0u);
}

TEST_F(SystemImageTest, TheImageSymbolsAndItsWindow) {
  Writer::Symbol segment = writer().FindSymbol("_MulticodeSegment_");
  EXPECT_EQ(segment.offset, 0u);
  EXPECT_EQ(segment.size, image.VolumeSize());
  // The storage volume cluster's page comes first; the system's locators
  // run from the next page to the end of all locators.
  Writer::Symbol system = writer().FindSymbol("_systemROMLocators");
  // The 256 bytes before the first locator and one page of 32 locators of 8 bytes put the system's
  // locators at 256 + 256 = 512.
  EXPECT_EQ(system.offset, 256u + 8 * 32);
  EXPECT_EQ(image.VolumeStart() + system.offset, writer().LocatorAddress(writer().Cluster(image.SystemPackage())));
  // The locator count covers the whole volume, the first page included, so this is an end and not
  // a size. With 100 locators the end is 256 + 800 = 1056, and the symbol's size is 1056 - 512 =
  // 544.
  EXPECT_EQ(system.offset + system.size, 256 + 8 * writer().LocatorCount());
  EXPECT_LE(image.VolumeSize(), Board::kROMImage.size);
  // These two calls check nothing; they put the image's size and locator count into the test
  // report.
  RecordProperty("SystemImageBytes", std::to_string(image.VolumeSize()));
  RecordProperty("SystemImageLocators", std::to_string(writer().LocatorCount()));
}

// Where the image cannot lie it is refused before a byte is written.
TEST_F(SystemImageTest, AnImageThatCannotLieThereIsRefused) {
  const Address nearEnd = Board::kROMImage.base + (Board::kROMImage.size - 0x1000);
  // The marker lies on the first word the refused image would occupy, so finding it unchanged
  // after the throw shows that the size was checked before that word was written.
  Board::Store32(nearEnd, 0x5A5A5A5A);
  EXPECT_THROW(SystemImage{nearEnd}, std::length_error);
  EXPECT_EQ(Board::Load32(nearEnd), 0x5A5A5A5Au);
  // The extra 4 is what makes this base unacceptable: TheImageHoldsNoAddress builds an image
  // exactly 0x100000 above the first. The different exception type separates a bad base from a
  // lack of room.
  EXPECT_THROW(SystemImage{image.VolumeStart() + 0x100004}, std::invalid_argument);
}

TEST_F(SystemImageTest, IntegrationAcceptsTheImage) {
  RAMReference shadow = Integrate();
  ASSERT_FALSE(shadow.IsNil());
  IntegrationVolumeProxy* rom = head->Next();
  EXPECT_TRUE(rom->InitOK());
  EXPECT_TRUE(head->InitOK());
  // The cluster that the boot looks up by walking the proxies must be the same shadow that
  // Integrate takes from the ROM proxy's first cluster.
  EXPECT_EQ(FindPersistentCluster(head), shadow);
  EXPECT_EQ(ReadWordField(shadow, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kClass)), n);
  EXPECT_EQ(ReadWordField(shadow, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kIntrinsic)),
            HighestIntrinsic());
  // Numbers 1 to n are taken by the image's classes even where no class has the number, so the
  // next free one is n + 1 and not the count of classes plus one.
  EXPECT_EQ(nextAvailableComponentNumbers[ckClass], n + 1);
  EXPECT_EQ(nextAvailableComponentNumbers[ckOperation], HighestOperationNumber() + 1);
}

// Through the RAM locators that stand for the image's, every class object
// reads back as the linked class says.
TEST_F(SystemImageTest, ClassObjectsReadBackAsLinked) {
  RAMReference shadow = Integrate();
  ASSERT_FALSE(shadow.IsNil());
  for (const LinkedSystemClass& each : Classes()) {
    const uint32_t c = each.number.Value();
    Locator locator(RAMCompiledLocator(shadow, n + c - 1));
    ASSERT_EQ(locator.Kind(), Locator::kFastDispatchedROM) << each.number.Value();
    EXPECT_EQ(locator.FlagsAndClass() & Locator::classMask, each.classOfClassObject.Value()) << each.number.Value();
    // The class object is used where it lies: the RAM locator points at the block inside the image
    // and not at a copy in the heap.
    EXPECT_EQ(locator.BlockPointer(), writer().BlockAddress(image.LinkedClass(each.number))) << each.number.Value();
    ClassObject view = ClassObject::Of(locator.Reference());
    ASSERT_FALSE(view.IsNil()) << each.number.Value();
    const uint32_t precedence = view.ImplementationSuperOffset();
    ASSERT_EQ(view.SuperclassCount(precedence), each.implementation.size()) << each.number.Value();
    for (uint32_t i = 0; i < each.implementation.size(); ++i)
      EXPECT_EQ(view.SuperclassAt(precedence, i).Value(), each.implementation[i]) << each.number.Value() << " " << i;
    // Sets make the comparison independent of the order in which the image stores the methods. The
    // pair keeps an entry's first word together with its code address, so a method bound to the
    // wrong code shows up.
    std::set<std::pair<uint32_t, uint32_t>> want, got;
    for (const MethodEntry& method : each.operations) want.emplace(method.word0, method.codeAddress);
    Address list = view.MethodListAt(view.ObjectMethodOffset());
    // A class without operations has a nil method list and not a list of length 0, so the list
    // must be tested before MethodData reads from it.
    ASSERT_EQ(list.IsNil(), each.operations.empty()) << each.number.Value();
    if (!list.IsNil()) {
      MethodData methods(list);
      for (uint32_t i = 0; i < methods.NumMethods(); ++i) {
        MethodEntry entry = MethodEntry::Load(methods.Entry(i));
        got.emplace(entry.word0, entry.codeAddress);
      }
    }
    EXPECT_EQ(got, want) << each.number.Value();
  }
}

// The system's own readers of unlinked classes find each linked class's fields
// format, operations, class operations and intrinsics in the image.
TEST_F(SystemImageTest, UnlinkedClassesReadBackAsLinked) {
  RAMReference shadow = Integrate();
  ASSERT_FALSE(shadow.IsNil());
  for (const LinkedSystemClass& each : Classes()) {
    RAMReference unlinked = ReferenceOfLocator(RAMCompiledLocator(shadow, each.number.Value() - 1));
    ASSERT_EQ(Locator::Of(unlinked).Kind(), Locator::kFastDispatchedROM) << each.number.Value();
    ObjectFixedFormat format;
    UnlinkedClassWithInstances_FieldsFormat(unlinked, format);
    ASSERT_EQ(uint32_t(format.numWords), each.fieldFormats.size()) << each.number.Value();
    for (uint32_t i = 0; i < each.fieldFormats.size(); ++i)
      EXPECT_EQ(uint32_t(format.wordFormats[i]), each.fieldFormats[i]) << each.number.Value() << " " << i;
    for (const MethodEntry& method : each.intrinsics)
      EXPECT_EQ(UnlinkedClassWithInstances_ExtractIntrinsicAddress(unlinked, IntrinsicNumber(method.Number())),
                method.codeAddress)
          << each.number.Value() << " " << method.Number();
    // One list serves both readers below. For a class with operations, the second count is right
    // only if the reader starts the list over and does not append to it.
    auto methods = std::make_unique<MethodList>();
    UnlinkedClassWithMethods_ObjectMethods(unlinked, *methods);
    EXPECT_EQ(methods->numMethods, each.operations.size()) << each.number.Value();
    UnlinkedClassWithInstances_ClassMethods(unlinked, *methods);
    EXPECT_EQ(methods->numMethods, each.classOperations.size()) << each.number.Value();
    // An unlinked class gives its immediate superclasses, whereas the class object checked in
    // ClassObjectsReadBackAsLinked gives the list held in implementation. The two lengths may
    // differ.
    ImmediateSuperclassList superclasses;
    UnlinkedClassWithMethods_ImplementationSuperclasses(unlinked, superclasses);
    ASSERT_EQ(superclasses.numClasses, each.immediate.size()) << each.number.Value();
    for (uint32_t i = 0; i < each.immediate.size(); ++i)
      EXPECT_EQ(superclasses.classes[i].Value(), each.immediate[i]) << each.number.Value() << " " << i;
  }
}

// Nothing in the image depends on where it lies but the heap information's
// four base words: no address, of RAM or of the window, is stored in it.
TEST_F(SystemImageTest, TheImageHoldsNoAddress) {
  std::vector<uint8_t> here(image.VolumeSize()), there(image.VolumeSize());
  Board::ReadBytes(image.VolumeStart(), here.data(), image.VolumeSize());
  // Any address within the image, if stored, would differ by 0x100000 between the two builds and
  // so show up in the byte comparison.
  SystemImage moved(image.VolumeStart() + 0x100000);
  ASSERT_EQ(moved.VolumeSize(), image.VolumeSize());
  Board::ReadBytes(moved.VolumeStart(), there.data(), moved.VolumeSize());
  for (uint32_t word = VolumeHeapInfo::internalBase1Word; word <= VolumeHeapInfo::referenceBase2Word; ++word) {
    const uint32_t at = SystemImageHeader::kHeapInfoOffset + 4 * word;
    EXPECT_EQ(Board::Load32(image.VolumeStart() + at), image.VolumeStart().Value()) << word;
    EXPECT_EQ(Board::Load32(moved.VolumeStart() + at), moved.VolumeStart().Value()) << word;
    // The base words are the one expected difference. Each is first checked against its own
    // image's start and then zeroed in both copies, so what remains must match byte for byte.
    std::fill_n(here.begin() + at, 4, 0);
    std::fill_n(there.begin() + at, 4, 0);
  }
  EXPECT_TRUE(here == there);
}

// A world whose dispatcher starts anew, as the bring-up's, once the image
// is integrated: the class list and the intrinsic table are filled only
// from the image's locators, and the abbreviated classes come from them too.
class SystemImageDispatchTest : public SystemImageTest {
 protected:
  // Needs a shadow from Integrate, since all three runs are reached through its RAM locators: the
  // class list is filled from run n, the intrinsics from run 0 and the abbreviated classes from
  // run 2n.
  void EnterFromTheImage(RAMReference shadow) {
    SetLargestClassNumber(0);
    // Four bytes hold the list's own word and no entries, so every class found in it later was put
    // there by the call that adds the linked classes.
    InitializeDispatcher(world.classes.World().NewObject(kClassListClass, 4, BlockHeaderBits::extraIsListMask),
                         world.classes.World().NewObject(kDirectDispatchListClass, 12),
                         image.MainROMCount(CodeComponentKind::kIntrinsic), ClassWorldFixture::kSystemGlobalPointer);
    AddLinkedClassesToClassList(ClassNumber(1), RAMCompiledLocator(shadow, n), n);
    AddIntrinsicsToIntrinsicList(RAMCompiledLocator(shadow, 0), n);
    const uint32_t m = image.MainROMCount(CodeComponentKind::kClass);
    // One word for the header and one for each class number, so class c's entry lies at byte 4c.
    // For m = 3 that makes 16 bytes, with class 3 at byte 12.
    RAMReference abbreviated = world.classes.World().NewObject(ClassNumber(1127), 4 + 4 * m);
    Board::Store32(Locator::Of(abbreviated).BlockPointer(), 0x0E000000u | m);
    // The list must be installed before the next call, which is not given a list and fills the one
    // currently set.
    Object_SetAbbreviatedClassList(abbreviated);
    // A failed ASSERT returns from the function it stands in, here this helper, and the calling
    // test then continues.
    ASSERT_EQ(AddAbbreviatedClassesToAbbreviatedClassList(ClassNumber(1), RAMCompiledLocator(shadow, 2 * n), m),
              kClassesAdded);
  }
};

TEST_F(SystemImageDispatchTest, TheImagesClassesLetASystemObjectAnswer) {
  RAMReference shadow = Integrate();
  ASSERT_FALSE(shadow.IsNil());
  EnterFromTheImage(shadow);
  EXPECT_EQ(ClassListCount(), n);
  for (const LinkedSystemClass& each : Classes())
    EXPECT_EQ(ClassListEntry(each.number), ReferenceOfLocator(RAMCompiledLocator(shadow, n + each.number.Value() - 1)))
        << each.number.Value();
  EXPECT_TRUE(ClassListEntry(ClassNumber(NumberWithoutAClass())).IsNil());

  // Every class's intrinsics are in the table of k entries; one no class has
  // is not.
  IntrinsicTable table = IntrinsicList();
  // The table is as long as the highest intrinsic number and not as the count of intrinsics, so it
  // has entries for unused numbers as well.
  EXPECT_EQ(table.Count(), HighestIntrinsic());
  std::set<uint32_t> entered;
  for (const LinkedSystemClass& each : Classes())
    for (const MethodEntry& method : each.intrinsics) {
      entered.insert(method.Number());
      EXPECT_EQ(table.Entry(method.Number()).code, method.codeAddress) << each.number.Value() << " " << method.Number();
    }
  // Finds the smallest number from 1 up that no class has entered: with 1, 2 and 4 entered it
  // stops at 3. That entry must hold the dispatcher's code for a missing method.
  uint32_t unused = 1;
  while (entered.contains(unused)) ++unused;
  EXPECT_EQ(table.Entry(unused).code, DispatcherCode::kMethodNotFound);

  // The abbreviated classes give the records their sizes.
  EXPECT_EQ(Object_FixedSizeByClassNumber(kSystemPackageClusterClass), SystemPackageClusterFields::size);
  EXPECT_EQ(Object_FixedSizeByClassNumber(kCodePackageClusterClass), CodePackageClusterFields::size);

  // An object list made now answers Count through the class object in the
  // image: two elements stored by hand.
  RAMReference list = world.classes.World().NewObject(kObjectListClass, 12, BlockHeaderBits::extraIsListMask);
  Address data = Locator::Of(list).BlockPointer();
  Board::Store32(data, 0x0D000002u);
  Board::Store32(data + 4, list.Value());
  Board::Store32(data + 8, list.Value());
  EXPECT_EQ(ObjectMethod(list.Value(), kCountOperation), 2u);
  // Comparing windows shows that the class object behind the answer lies in the ROM window with
  // the image and was not built in the heap.
  EXPECT_TRUE(Board::AddressSpace::WindowOf(ClassObject::Of(ClassListEntry(kObjectListClass)).Data()) ==
              Board::AddressSpace::WindowOf(image.VolumeStart()));
}

// The boot's list of the system's abbreviated classes, from the image's
// locators once they are mapped into RAM.
TEST_F(SystemImageTest, TheMainAbbreviatedClassListNamesTheImagesAbbreviatedClasses) {
  RAMReference shadow = Integrate();
  ASSERT_FALSE(shadow.IsNil());
  // This list and the two clusters set below are globals that outlast the fixture, so the end of
  // the test puts the list back and sets the clusters to nil.
  const RAMReference savedList = abbreviatedClassList;
  // CreateMainAbbreviatedClassList takes no arguments, so the system and transient clusters must
  // be set before it is called.
  systemCluster = FindPersistentCluster(head);
  transientCluster = world.NewCluster();
  RAMReference list = CreateMainAbbreviatedClassList();
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(abbreviatedClassList, list);
  const uint32_t m = image.MainROMCount(CodeComponentKind::kClass);
  Address data = Locator::Of(list).BlockPointer();
  EXPECT_EQ(Board::Load32(data), 0x0E000000u + m);
  EXPECT_EQ(MovableBlock::FromData(data).LogicalLength(), 4 + 4 * m);
  // Block flags 0x08100000: it holds references, and its extra is a list.
  EXPECT_EQ(Board::Load32(data - 8) & 0x0FF00000u, 0x08100000u);
  EXPECT_EQ(Locator::Of(list).FlagsAndClass() & Locator::classMask, 1127u);
  EXPECT_EQ(Object_ShallowCluster(list), transientCluster);
  for (const LinkedSystemClass& each : Classes())
    EXPECT_EQ(Board::Load32(data + 4 * each.number.Value()),
              ReferenceOfLocator(RAMCompiledLocator(shadow, 2 * n + each.number.Value() - 1)).Value())
        << each.number.Value();
  EXPECT_EQ(Board::Load32(data + 4 * NumberWithoutAClass()), 0u);
  Object_SetAbbreviatedClassList(savedList);
  systemCluster = transientCluster = nilObject;
}

// A damaged class count would send the boot reading locators far past the
// image: the locators' run is checked before any of them is read.
TEST_F(SystemImageTest, ClassLocatorsOutsideMemoryAreFoundBeforeTheyAreRead) {
  ASSERT_FALSE(Integrate().IsNil());
  systemCluster = FindPersistentCluster(head);
  EXPECT_TRUE(SystemClassLocatorsReadable());
  const uint32_t offset = CodePackageClusterFields::CountOffset(CodeComponentKind::kClass);
  // This n hides the fixture's member and is the value read from the shadow itself, so the write
  // at the end restores exactly what was there.
  const uint32_t n = ReadWordField(systemCluster, offset);
  // At 8 bytes a locator, 0x00800000 more classes add 64 MB to the run. The other two counts
  // exceed 32 bits when multiplied by 8, and both wrap to 0xFFFFFFF8, so the check must hold for
  // overflowing sizes too.
  for (uint32_t damaged : {n | 0x00800000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    WriteWordField(systemCluster, offset, damaged);
    EXPECT_FALSE(SystemClassLocatorsReadable()) << damaged;
  }
  WriteWordField(systemCluster, offset, n);
  EXPECT_TRUE(SystemClassLocatorsReadable());
  systemCluster = nilObject;
}

// On a cold boot the main heap's storage volume cluster takes one page of
// reserved locators for each locator page of the ROM but its first.
TEST_F(SystemImageTest, ReservingLocatorsForTheROMsPagesGivesTheVolumeClusterThatManyPages) {
  // Repeats the start of Integrate but stops once the proxies exist, before their secondary
  // set-up, so the page counts compared below are affected by nothing but the reservation.
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  records[0] = {.volumeBase = world.region, .heap = world.heap};
  records[1] = {.volumeBase = image.VolumeStart(), .heap = world.heap};
  head = CreateIntegrationProxies(2, records);
  ASSERT_TRUE(head != nullptr && head->Next() != nullptr);
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(head->Next());
  // With a single ROM page there would be nothing to reserve, and the comparison of sizes would
  // hold without proving anything.
  ASSERT_GT(rom->NumLocatorPages(), 1u);
  LocatorPageDirectory directory = DirectoryOf(world.heap);
  struct Pages {
    std::vector<int32_t> indexes;
  };
  auto pagesOf = [&] {
    Pages pages;
    // The callback captures nothing and receives its vector through the untyped last argument,
    // which is why Pages exists.
    directory.EachPageInCluster(
        world.volume, false,
        [](LocatorPage, int32_t index, void* p) {
          static_cast<Pages*>(p)->indexes.push_back(index);
          return true;
        },
        &pages);
    return pages.indexes;
  };
  const std::vector<int32_t> before = pagesOf();
  ReserveLocatorsForROMPages(rom);
  const std::vector<int32_t> after = pagesOf();
  // With 2 pages before and a ROM of 5 locator pages, the cluster must end with 2 + 5 - 1 = 6.
  ASSERT_EQ(after.size(), before.size() + rom->NumLocatorPages() - 1);
  // Every locator of the new pages is reserved, of no generation.
  for (int32_t index : after) {
    // Pages the cluster already had may hold locators in use, so only the new ones are held to the
    // reserved state.
    if (std::find(before.begin(), before.end(), index) != before.end()) continue;
    for (uint32_t i = 0; i < 32; ++i) {
      Locator locator(directory.LocatorFromPageIndex(index).GetAddress() + 8 * i);
      EXPECT_EQ(locator.Kind(), Locator::kUnattached) << index << " " << i;
      EXPECT_EQ(locator.Data(), uint32_t(Locator::kReserved)) << index << " " << i;
      EXPECT_EQ(locator.Generation(), Locator::kGenerationNone) << index << " " << i;
    }
  }
}

}  // namespace

