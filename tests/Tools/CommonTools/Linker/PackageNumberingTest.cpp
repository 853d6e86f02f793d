// Number assignment: the interfaces' slots and hard-coded ranges, a
// package's own classes and operations, and the fixtures numbered over the
// loaded system.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LinkerInputs.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/NumberAssignment.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Using the largest 32-bit value keeps an empty slot apart from 0, which stands for an item
// present but still without a number.
constexpr uint32_t kEmpty = 0xFFFFFFFF;  // a slot without an item

// The order of the values matters: one test uses the value as an index into an array of range
// maps, and another compares kinds with > to find the lists numbered later. Reordering them would
// make those tests look at the wrong list.
enum class Kind { classes, operations, classOperations, intrinsics };

struct NumberedKind {
  Kind kind;
  const char* noun;      // as the messages name an item of the kind
  const char* plural;    // as the overlap message names the numbers
  const char* testName;
};

// Rows stand in the order of Kind, classes first. The second suite starts at kKinds + 1 to leave
// the classes out, so a row put in front would change what it covers.
const NumberedKind kKinds[] = {{Kind::classes, "Class", "class", "Classes"},
                               {Kind::operations, "Operation", "operation", "Operations"},
                               {Kind::classOperations, "Class operation", "class operation", "ClassOperations"},
                               {Kind::intrinsics, "Intrinsic", "intrinsic", "Intrinsics"}};

// Each test runs once per kind against the same code path, with small interfaces built by hand.
// The vectors below own every descriptor and entry, while the interfaces and entries hold plain
// pointers to them.
class InterfaceNumbering : public ::testing::TestWithParam<NumberedKind> {
 protected:
  // A reference is returned so that a test can both set the starting value and read what numbering
  // left in the counter.
  uint32_t& Counter() {
    switch (GetParam().kind) {
      case Kind::classes:
        return segment.maxClassNumber;
      case Kind::operations:
        return segment.maxOperationNumber;
      case Kind::classOperations:
        return segment.maxClassOperationNumber;
      default:
        return segment.maxIntrinsicNumber;
    }
  }

  // An interface of the kind's list with one slot per number given (0
  // unnumbered, kEmpty no item), defined by the package.
  PackageEntry& Interface(const char* name, const std::vector<uint32_t>& slots, Kind kind) {
    auto* interface = new InterfaceDescriptor(name, name);
    interfaces.emplace_back(interface);
    // The suffix counts slots, not items, since it advances for an empty slot too. In {0, 7} the
    // second item is therefore called MixedItem1, the name the error message is expected to show.
    int n = 0;
    for (uint32_t number : slots) {
      std::string itemName = std::string(name) + "Item" + std::to_string(n++);
      // For kEmpty this stays null, and the null is still appended below, because the list needs
      // an entry to hold the position.
      NumberedItem* item = nullptr;
      if (number != kEmpty) {
        if (kind == Kind::classes) {
          auto* made = new ClassDescriptor(&package, itemName.c_str());
          classes.emplace_back(made);
          item = made;
        } else {
          uint32_t operationKind = kind == Kind::operations        ? kOperation
                                   : kind == Kind::classOperations ? kClassOperation
                                                                   : kIntrinsicMember;
          auto* made = new OperationDescriptor(&package, operationKind, itemName.c_str());
          operations.emplace_back(made);
          item = made;
        }
        item->setNumber(number);
      }
      // The downcasts are valid because the same kind decided above which type was made; a null
      // item stays null through the cast.
      switch (kind) {
        case Kind::classes:
          interface->classes.append(static_cast<ClassDescriptor*>(item));
          break;
        case Kind::operations:
          interface->operations.append(static_cast<OperationDescriptor*>(item));
          break;
        case Kind::classOperations:
          interface->classOperations.append(static_cast<OperationDescriptor*>(item));
          break;
        case Kind::intrinsics:
          interface->intrinsics.append(static_cast<OperationDescriptor*>(item));
          break;
      }
    }
    // Entries live on the heap, so a reference returned here stays good when a later call makes
    // the vector grow. The mixed-number test relies on this, as it keeps one entry while building
    // others.
    links.push_back(std::make_unique<PackageEntry>(&package, kDefinesInterface, interface, nullptr));
    return *links.back();
  }
  PackageEntry& Interface(const char* name, const std::vector<uint32_t>& slots) {
    return Interface(name, slots, GetParam().kind);
  }

  // The numbers of the kind's list of the link's interface (kEmpty for an
  // empty slot).
  std::vector<uint32_t> Numbers(PackageEntry& link, Kind kind) {
    std::vector<uint32_t> numbers;
    // The lambda is generic because the class list and the operation lists hold different item
    // types. Lists count from 1, and a null entry must be caught before its number is asked for.
    auto take = [&](auto& list) {
      for (uint32_t i = 1; i <= list.count(); ++i) numbers.push_back(list.at(i) ? list.at(i)->getNumber() : kEmpty);
    };
    switch (kind) {
      case Kind::classes:
        take(link.interface->classes);
        break;
      case Kind::operations:
        take(link.interface->operations);
        break;
      case Kind::classOperations:
        take(link.interface->classOperations);
        break;
      case Kind::intrinsics:
        take(link.interface->intrinsics);
        break;
    }
    return numbers;
  }
  std::vector<uint32_t> Numbers(PackageEntry& link) { return Numbers(link, GetParam().kind); }

  LinkerSegment segment;
  LinkedPackage package{"Mail"};
  std::vector<std::unique_ptr<InterfaceDescriptor>> interfaces;
  std::vector<std::unique_ptr<ClassDescriptor>> classes;
  std::vector<std::unique_ptr<OperationDescriptor>> operations;
  std::vector<std::unique_ptr<PackageEntry>> links;
};

TEST_P(InterfaceNumbering, EverySlotTakesAPositionAndItemsTheCounter) {
  // From 10 the three slots stand for 11, 12 and 13. The empty middle one uses up 12, so the last
  // item gets 13 and the counter ends there.
  Counter() = 10;
  PackageEntry& link = Interface("Views", {0, kEmpty, 0});
  testsupport::OutputCapture capture;
  assignInterfaceNumbers(link, segment);
  EXPECT_EQ(Numbers(link), (std::vector<uint32_t>{11, kEmpty, 13}));
  EXPECT_EQ(Counter(), 13u);

  // Empty slots at the start count too.
  PackageEntry& late = Interface("Late", {kEmpty, kEmpty, 0});
  // The counter goes on from 13: the two empty slots pass over 14 and 15, and the item takes 16.
  assignInterfaceNumbers(late, segment);
  EXPECT_EQ(Numbers(late), (std::vector<uint32_t>{kEmpty, kEmpty, 16}));
  EXPECT_EQ(capture.text(), "");
}

TEST_P(InterfaceNumbering, HardCodedRangesAreClaimedAndMayNotOverlap) {
  Counter() = 10;
  RangeMap* claimed[] = {&segment.classNumberRanges, &segment.operationNumberRanges,
                         &segment.classOperationNumberRanges, &segment.intrinsicNumberRanges};
  // Picks the range map of the kind under test, so the array above must list the maps in the order
  // of Kind.
  RangeMap& ranges = *claimed[static_cast<int>(GetParam().kind)];
  PackageEntry& fixed = Interface("Fixed", {500, 501, 502, 503});
  testsupport::OutputCapture capture;
  assignInterfaceNumbers(fixed, segment);
  EXPECT_EQ(Numbers(fixed), (std::vector<uint32_t>{500, 501, 502, 503}));
  // The counter moves from 10 to 11 although all four items keep their own numbers; the three
  // later slots do not advance it.
  EXPECT_EQ(Counter(), 11u) << "the first slot only";
  // The claim covers 500 to 503 and ends there, so 504 must still be free.
  EXPECT_TRUE(ranges.TestRange(500, 1));
  EXPECT_TRUE(ranges.TestRange(503, 1));
  EXPECT_FALSE(ranges.TestRange(504, 1));
  EXPECT_EQ(capture.text(), "");
  // Checked before the overlapping interface is numbered, since that step is meant to report an
  // error.
  EXPECT_FALSE(toolRun().errorReported);

  // Only 502 and 503 collide with the first interface. 505 lies outside it, so finding 505 claimed
  // afterwards shows that the second range was entered despite the error.
  PackageEntry& overlapping = Interface("Overlapping", {502, 503, 504, 505});
  assignInterfaceNumbers(overlapping, segment);
  EXPECT_EQ(capture.text(), std::string("Error: Interface Overlapping contains hard-coded ") + GetParam().plural +
                                " numbers which overlap with a previous range\n");
  EXPECT_TRUE(ranges.TestRange(505, 1)) << "the range is claimed all the same";
  EXPECT_EQ(Numbers(overlapping), (std::vector<uint32_t>{502, 503, 504, 505}));
}

TEST_P(InterfaceNumbering, AHardCodedNumberAfterAnUnnumberedFirstStopsTheInterface) {
  Counter() = 10;
  PackageEntry& mixed = Interface("Mixed", {0, 7});
  // The lists after this kind's stay unnumbered.
  for (Kind later : {Kind::classes, Kind::operations, Kind::classOperations, Kind::intrinsics})
    if (later > GetParam().kind) {
      // The helper builds a whole interface, so an unnumbered item is made in a separate one and
      // its pointer is copied into the mixed interface. Only one of the four lists has an entry,
      // so only one of the loops below does anything.
      PackageEntry& other = Interface("Other", {0}, later);
      for (uint32_t i = 1; i <= other.interface->classes.count(); ++i)
        mixed.interface->classes.append(other.interface->classes.at(i));
      for (uint32_t i = 1; i <= other.interface->operations.count(); ++i)
        mixed.interface->operations.append(other.interface->operations.at(i));
      for (uint32_t i = 1; i <= other.interface->classOperations.count(); ++i)
        mixed.interface->classOperations.append(other.interface->classOperations.at(i));
      for (uint32_t i = 1; i <= other.interface->intrinsics.count(); ++i)
        mixed.interface->intrinsics.append(other.interface->intrinsics.at(i));
    }
  testsupport::OutputCapture capture;
  assignInterfaceNumbers(mixed, segment);
  EXPECT_EQ(capture.text(), std::string("Error: ") + GetParam().noun + " MixedItem1 within interface Mixed has a " +
                                "hardcoded number while the first " + GetParam().plural +
                                " in the interface did not\n");
  // The first item had already taken 11 from the counter when the error arose, and the second
  // keeps its hard-coded 7.
  EXPECT_EQ(Numbers(mixed), (std::vector<uint32_t>{11, 7}));
  for (Kind later : {Kind::classes, Kind::operations, Kind::classOperations, Kind::intrinsics})
    if (later > GetParam().kind) {
      // A 0 here shows that numbering ended at the faulty list and did not go on to those after
      // it. For intrinsics, the last kind, there is nothing to check.
      EXPECT_EQ(Numbers(mixed, later), (std::vector<uint32_t>{0}));
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so testName is used
// rather than the noun, which may contain a space.
INSTANTIATE_TEST_SUITE_P(Kinds, InterfaceNumbering, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.testName); });

// A package's operation, class-operation and intrinsic ranges reach from
// the first slot of each interface it defines to the last, empty slots
// included: the export table names the interface from its first slot, and
// activating the package renumbers that number through these ranges. The
// lowest declared number (503 here) would leave the export without one.
// (The class range comes from the package's classes.)
class OwnInterfaceRanges : public InterfaceNumbering {};

TEST_P(OwnInterfaceRanges, APackagesRangesTakeInEverySlotOfItsOwnInterfaces) {
  // Starting at 600 keeps counter values well away from the expected range, so a bound taken from
  // the counter would show.
  Counter() = 600;
  // 503 sits in the third slot, so the first slot stands for 503 - 2 = 501, and the fifth is 505.
  // The entry then goes into the package's own list, which numberPackage works from.
  Interface("Fixed", {kEmpty, kEmpty, 503, kEmpty, 505});
  package.entries.append(links.back().release());
  testsupport::OutputCapture capture;
  numberPackage(package, segment);
  // Classes have no branch here and would fall through to the intrinsic range, which is why the
  // suite below leaves them out.
  const NumberRange& range = GetParam().kind == Kind::operations        ? package.operationRange
                             : GetParam().kind == Kind::classOperations ? package.classOperationRange
                                                                        : package.intrinsicRange;
  EXPECT_EQ(range.first, 501u);
  EXPECT_EQ(range.last, 505u);
  EXPECT_EQ(capture.text(), "");
}

// The end pointer is exclusive, so this takes rows 1 to 3: operations, class operations and
// intrinsics.
INSTANTIATE_TEST_SUITE_P(Kinds, OwnInterfaceRanges, ::testing::ValuesIn(kKinds + 1, kKinds + 4),
                         [](const auto& info) { return std::string(info.param.testName); });

TEST(ImportedInterfaceNumbering, IndexicalsAreNumberedOnlyForImportsAndNotInTheSystemImage) {
  LinkerSegment segment;
  LinkedPackage package("Mail");
  InterfaceDescriptor interface("Views", "Views");
  IndexicalDescriptor first(&package, "iFirst", nullptr, false, false, 0);
  IndexicalDescriptor third(&package, "iThird", nullptr, false, false, 0);
  interface.indexicals.append(&first);
  interface.indexicals.append(nullptr);
  interface.indexicals.append(&third);
  // The same interface is linked first as defined and later as imported, so only the link's kind
  // and the settings differ between the three calls. The two calls that must change nothing come
  // first, while the numbers are still 0.
  PackageEntry defined(&package, kDefinesInterface, &interface, nullptr);
  assignInterfaceNumbers(defined, segment);
  EXPECT_EQ(first.getNumber(), 0u) << "a package's own indexicals are numbered with its locators";

  linkSettings().buildingSystem = true;
  PackageEntry imported(&package, kImportsInterfaceWeakly, &interface, nullptr);
  assignInterfaceNumbers(imported, segment);
  EXPECT_EQ(first.getNumber(), 0u) << "the system image leaves imports alone";

  // The settings are shared by the whole program, so turning this off both allows the numbering
  // below and leaves the flag off for later tests.
  linkSettings().buildingSystem = false;
  segment.maxIndexicalNumber = 4;
  assignInterfaceNumbers(imported, segment);
  // From 4 the three slots stand for 5, 6 and 7; the null in the middle uses up 6.
  EXPECT_EQ(first.getNumber(), 5u);
  EXPECT_EQ(third.getNumber(), 7u);
  EXPECT_EQ(segment.maxIndexicalNumber, 7u);
}

struct OwnOperation {
  uint32_t kind;
  uint32_t expected;
};

// A getter at 41 reserves 42, but the next row is another getter, so 42 stays unused and that one
// takes 43. Its setter follows and gets the reserved 44. The getter at 45 reserves 46, so the
// plain operation lands on 47.
TEST(PackageNumbering, AGetterKeepsTheNextNumberForItsSetter) {
  LinkerSegment segment;
  LinkedPackage package("Mail");
  segment.maxOperationNumber = 40;
  segment.maxIntrinsicNumber = 3;
  segment.maxClassOperationNumber = 8;
  // Two unpaired getters, a pair, an operation after a getter, and the
  // other spaces, which a getter does not touch.
  const OwnOperation rows[] = {{kAttributeGetter, 41}, {kAttributeGetter, 43},  {kAttributeSetter, 44},
                               {kAttributeGetter, 45}, {kIntrinsicMember, 4},   {kOperation, 47},
                               {kClassOperation, 9},   {kLibraryFunction, 5},   {kOperationMadeIntrinsic, 6}};
  std::vector<std::unique_ptr<OperationDescriptor>> made;
  // The package receives plain pointers in row order, which decides the numbers; made keeps
  // ownership.
  for (const OwnOperation& row : rows) {
    made.push_back(std::make_unique<OperationDescriptor>(&package, row.kind, "op"));
    package.operations.push_back(made.back().get());
  }
  testsupport::OutputCapture capture;
  numberPackage(package, segment);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->getNumber(), rows[i].expected) << "row " << i;
  // The range runs from the lowest to the highest number given, with the unused 42 and 46 inside
  // it.
  EXPECT_EQ(package.operationRange.first, 41u);
  EXPECT_EQ(package.operationRange.last, 47u);
  // Intrinsic members, library functions and operations made intrinsic share one counter, giving
  // 4, 5 and 6.
  EXPECT_EQ(package.intrinsicRange.count(), 3u);
  EXPECT_EQ(package.classOperationRange.count(), 1u);
  EXPECT_EQ(capture.text(), "");
}

TEST(PackageNumbering, TheSystemsItemsMustComeNumbered) {
  LinkerSegment segment;
  LinkedPackage system("System");
  // Set above the preassigned 262, so that a number taken from the counter, 301, can be told from
  // a given one.
  segment.maxClassNumber = 300;
  LinkedClass numbered(&system, "Numbered");
  numbered.setNumber(262);
  LinkedClass unnumbered(&system, "Unnumbered");
  OperationDescriptor operation(&system, kOperation, "Draw");
  system.classes = {&numbered, &unnumbered};
  system.operations = {&operation};
  testsupport::OutputCapture capture;
  numberPackage(system, segment);
  EXPECT_EQ(capture.text(),
            "Error: System class Unnumbered does not have a preassigned number.\n"
            "Error: System operation Draw does not have a preassigned number.\n");
  EXPECT_EQ(unnumbered.getNumber(), 301u) << "numbered all the same";
  // The range spans both classes, 262 to 301, though nearly all the numbers between belong to no
  // class here.
  EXPECT_EQ(system.classRange.first, 262u);
  EXPECT_EQ(system.classRange.last, 301u);
}

TEST(PackageNumbering, TheFixturesOwnClassesTakeNumbersNoSystemClassHolds) {
  testsupport::TempDir dir;
  LinkerSegment segment;
  ObjectFileWriter writer("Mail");
  addMailContents(writer);
  writer.write(dir / "contents.x");
  // The system's and Mail's class files are loaded along with the freshly written contents, so
  // numbering meets real preassigned classes.
  loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x"), dir / "contents.x"});
  prepareForResolution(segment, "Mail");
  testsupport::OutputCapture capture;
  // References are resolved before numbers are assigned, and the capture starts ahead of both so
  // that a message from either step fails the test.
  segment.resolveReferences("Mail");
  segment.assignNumbers("Mail");
  EXPECT_EQ(capture.text(), "");

  std::set<uint32_t> seen;
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    // Several classes may still have 0, which would look like a shared number in the set below.
    if (item->getNumber() == 0) return;
    // insert reports false in second when the number is already there, so a duplicate is caught at
    // the later of the two classes.
    EXPECT_TRUE(seen.insert(item->getNumber()).second) << item->displayName() << " shares " << item->getNumber();
    if (std::strcmp(item->packageName(), "Mail") == 0) {
      EXPECT_GT(item->getNumber(), 1363u) << item->displayName();
    }
  });
  LinkedPackage* mail = segment.packageNamed("Mail")->asLinkedPackage();
  // An empty list ends the test here, as the range checks below would then say nothing.
  ASSERT_FALSE(mail->classes.empty());
  EXPECT_EQ(mail->classRange.first, 1364u);
  // With distinct numbers, a range exactly as long as the class list means Mail's classes run from
  // 1364 without a gap.
  EXPECT_EQ(mail->classRange.count(), mail->classes.size()) << "each class once";
}

}  // namespace
