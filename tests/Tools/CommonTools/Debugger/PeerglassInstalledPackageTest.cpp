// The package fixture read into the booted system as a package file is
// read, and the library over it: the package's cluster in the list of all
// packages, its symbol file loaded over that cluster, its objects owned and
// named by its cluster, its rows in the cluster listing and its export
// table dumped (the fixture exports an interface of two of its classes).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassCluster.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassInterface.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"

namespace {

std::string Hex(PeerglassUint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

std::vector<PeerglassUint32> clusters;
int SeeCluster(PeerglassCluster* cluster, void*) {
  clusters.push_back(cluster->AsReference());
  return 1;
}

std::vector<PeerglassAddress> locators;
int SeeLocator(PeerglassLocator* locator, void*) {
  locators.push_back(PeerglassLocatorAddress(locator));
  return 1;
}

class PeerglassInstalledPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    std::string error;
    ASSERT_TRUE(ReadHeapImageFile(PEERGLASS_PACKAGE_HEAP_IMAGE, image, error)) << error;
    host.Serve(image);
    ASSERT_TRUE(host.ServeLayoutTable(PEERGLASS_LAYOUT_TABLE));
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
    // The package is the one entry of the list of all packages, after the
    // system's and the transient cluster.
    clusters.clear();
    ASSERT_EQ(PeerglassTargetEachCluster(target.get(), SeeCluster, nullptr), 0);
    ASSERT_EQ(clusters.size(), 3u);
    package = clusters[2];
    cluster.reset(PeerglassTargetDereference(target.get(), package));
    ASSERT_NE(PeerglassInstanceAsCluster(cluster.get()), nullptr);
  }
  PeerglassUint32 Read(PeerglassAddress address) {
    PeerglassUint32 value = 0;
    EXPECT_EQ(target->ReadUnsigned(address, 4, &value), 0) << std::hex << address;
    return value;
  }
  PeerglassUint32 Field(PeerglassInstance* object, const char* name) {
    PeerglassUint32 value = 0;
    EXPECT_EQ(object->ReadFieldUnsigned(name, &value), 0) << name;
    return value;
  }
  PeerglassUint32 Offset(const char* name) { return host.expressions.at(std::string("&") + name); }
  std::string Printed() {
    std::string text = host.printed;
    host.printed.clear();
    return text;
  }

  PeerglassHeapImage image;
  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
  PeerglassUint32 package = 0;
  std::unique_ptr<PeerglassInstance> cluster;
};

TEST_F(PeerglassInstalledPackageTest, ThePackagesClusterIsListedAndItsSymbolFileLoadsOverIt) {
  std::unique_ptr<PeerglassInterface> face(PeerglassInterfaceConstruct(target.get()));
  EXPECT_EQ(PeerglassInterfaceListClusters(face.get()), 0);
  std::string listing = Printed();
  EXPECT_NE(listing.find("\n" + Hex(package) + "    PeerglassPackage\n"), std::string::npos) << listing;
  PeerglassUint32 reference = 0, codeBase = 0;
  // The fixture has no native code and so no code handler: no package
  // with code of that name.
  EXPECT_EQ(PeerglassTargetGetPackageReferences(target.get(), "PeerglassPackage", &reference, &codeBase), -1);

  // Its symbol file over its cluster: the classes from the cluster's range,
  // an empty code range for a package without a code buffer.
  EXPECT_EQ(Field(cluster.get(), "codeBuffer"), 0u);
  const PeerglassUint32 first = Field(cluster.get(), "classBase1"), codeLow = Field(cluster.get(), "codeBaseAddress1");
  ASSERT_EQ(Field(cluster.get(), "classCount"), 3u);
  ASSERT_EQ(PeerglassTargetLoadPackageXFile(target.get(), PEERGLASS_LINKED_PACKAGE_FILE, package), 0);
  // The cluster read before the file was loaded still answers what it is
  // and its name: its class record no longer uses the facts the load
  // made the symbol files forget.
  EXPECT_NE(PeerglassInstanceAsCluster(cluster.get()), nullptr);
  char kept[PEERGLASS_TEXT_BUFFER_SIZE];
  EXPECT_GT(PeerglassInstanceName(cluster.get(), kept, sizeof kept), 0);
  EXPECT_STREQ(kept, "PeerglassPackage");
  EXPECT_TRUE(cluster->classRecord().Implements("CodePackageCluster"));
  const char* names[] = {"PeerglassPackageThing", "PeerglassPackageOther", "PeerglassPackageCode"};
  std::set<std::string> expected(std::begin(names), std::end(names)), found;
  for (PeerglassUint32 n = first; n < first + 3; ++n) {
    char name[PEERGLASS_TEXT_BUFFER_SIZE], packageName[PEERGLASS_TEXT_BUFFER_SIZE];
    ASSERT_EQ(PeerglassTargetClassNameFromNumber(target.get(), n, name, packageName), 0) << n;
    EXPECT_STREQ(packageName, "PeerglassPackage");
    EXPECT_EQ(PeerglassTargetClassNumberFromName(target.get(), name, nullptr), n);
    found.insert(name);
  }
  EXPECT_EQ(found, expected);
  char name[PEERGLASS_TEXT_BUFFER_SIZE];
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(target.get(), first + 3, name, nullptr), -1);
  const PeerglassSymbolFile& entry = *target->symbolFiles().packages().front();
  EXPECT_EQ(entry.labels.codeLow, codeLow);
  EXPECT_EQ(entry.labels.codeHigh, entry.labels.codeLow);
}

TEST_F(PeerglassInstalledPackageTest, EachObjectOfThePackageIsOwnedByItsClusterAndNamedByItsDictionaries) {
  ASSERT_EQ(PeerglassTargetLoadPackageXFile(target.get(), PEERGLASS_LINKED_PACKAGE_FILE, package), 0);
  locators.clear();
  ASSERT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, SeeLocator, nullptr), 0);
  EXPECT_EQ(std::set<PeerglassAddress>(locators.begin(), locators.end()).size(), locators.size());
  // Counted again from the main heap's page directory: every page whose
  // entry names the package's cluster.
  PeerglassAddress roster = Read(image.symbols.at("mainRAMVolumeRoster"));
  PeerglassAddress heap = Read(roster + Offset("VolumeRoster::heap"));
  PeerglassAddress directory = Read(heap + Offset("Heap::pageDirectory"));
  PeerglassAddress page0 = Read(directory + Offset("LocatorPageDirectory::locatorPageArray"));
  PeerglassAddress entries = Read(Read(directory + Offset("LocatorPageDirectory::pageDirectoryArray")));
  PeerglassUint32 pages = Read(directory + 12);
  size_t expected = 0;
  for (PeerglassUint32 page = 0; page < pages; ++page) {
    if (Read(entries + 16 * page) != package) continue;
    for (int i = 0; i < 32; ++i) {
      PeerglassUint32 flags = Read(page0 + 256 * page + 8 * i);
      PeerglassUint32 kind = flags >> 24 & 7;
      if (kind == 0 || kind == 4 || kind == 1 || kind == 5 || (flags & 0xFFFFF) == 0) continue;
      ++expected;
    }
  }
  EXPECT_GE(expected, 20u);
  EXPECT_EQ(locators.size(), expected);
  // Each object names the package's cluster as its owner; a cluster (the
  // package's pristine record is one too) is its own.
  int owned = 0;
  for (PeerglassAddress locator : locators) {
    std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), locator + 4));
    ASSERT_NE(object, nullptr) << std::hex << locator;
    PeerglassCluster* owner = object->OwningCluster();
    ASSERT_NE(owner, nullptr) << std::hex << locator;
    if (PeerglassInstanceAsCluster(object.get())) {
      EXPECT_EQ(owner->AsReference(), locator + 4);
      continue;
    }
    EXPECT_EQ(owner->AsReference(), package) << std::hex << locator;
    ++owned;
  }
  EXPECT_GE(owned, 20);
  // The listing shows a row for each of them but those its pristine and
  // committed tables hold, which the generation filter leaves out.
  locators.clear();
  ASSERT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 1, SeeLocator, nullptr), 0);
  EXPECT_LT(locators.size(), expected);
  std::unique_ptr<PeerglassInterface> face(PeerglassInterfaceConstruct(target.get()));
  PeerglassInterfaceDumpCluster(face.get(), package, 0, nullptr, 0, 0, 0);
  std::string listing = Printed();
  EXPECT_NE(listing.find("\n" + std::to_string(locators.size()) + " objects displayed.\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("\n" + Hex(package) + "  " + Hex(cluster->address()) + "  CodePackageCluster    "),
            std::string::npos);

  // The contents object: named "Peerglass Package" by the cluster's
  // pristine (static) dictionary, and "Main.contents" by the package's
  // symbol file, whose number leads back to it; a plain "Main.contents"
  // is the system's object of that name.
  const PeerglassUint32 contents = Field(cluster.get(), "packageContents");
  std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), contents));
  ASSERT_NE(object, nullptr);
  char name[PEERGLASS_TEXT_BUFFER_SIZE], className[PEERGLASS_TEXT_BUFFER_SIZE];
  EXPECT_GT(PeerglassInstanceName(object.get(), name, sizeof name), 0);
  EXPECT_STREQ(name, "Peerglass Package");
  ASSERT_EQ(PeerglassTargetObjectName(target.get(), contents, name, className), 0);
  EXPECT_STREQ(name, "Main.contents");
  EXPECT_STREQ(className, "SoftwarePackageContents");
  PeerglassUint32 value = 0;
  ASSERT_EQ(PeerglassInterfaceEvaluateExpression(face.get(), "<PeerglassPackage>.Main.contents", &value), 0);
  EXPECT_EQ(value, contents);
  ASSERT_EQ(PeerglassInterfaceEvaluateExpression(face.get(), "Main.contents", &value), 0);
  EXPECT_NE(value, contents);
  ASSERT_EQ(PeerglassTargetObjectName(target.get(), value, name, nullptr), 0);
  EXPECT_STREQ(name, "contents");
  // The cluster is named by its own extra data.
  EXPECT_GT(PeerglassInstanceName(cluster.get(), name, sizeof name), 0);
  EXPECT_STREQ(name, "PeerglassPackage");
}

// The package exports the interface of two of its classes: its export
// table holds one class entry, of the two classes from its first class
// number, whose clique is the interface's name. The dump's title has as
// many dashes as the table's longest field name and one more.
TEST_F(PeerglassInstalledPackageTest, TheExportTableIsDumpedEntryByEntry) {
  const PeerglassUint32 first = Field(cluster.get(), "classBase1");
  const PeerglassUint32 table = Field(cluster.get(), "exportTable");
  std::unique_ptr<PeerglassDereference> dereference(PeerglassDereferenceConstruct(target.get(), table));
  PeerglassInstance* referent = PeerglassDereferenceReferent(dereference.get());
  ASSERT_NE(referent, nullptr);
  ASSERT_TRUE(referent->classRecord().Implements("PackageExportTable"));
  std::unique_ptr<PeerglassInstance> entries(PeerglassTargetDereference(target.get(), Field(referent, "hashEntries")));
  ASSERT_NE(entries, nullptr);
  const int width = PeerglassInstanceMaxFieldNameLength(referent) + 1;
  ASSERT_GT(width, 1);
  char line[160];
  std::snprintf(line, sizeof line, "0x%.8X:      class  {%10d..%10d} <=> [%5d..%5d]  \"PeerglassPackageThings\"\n",
                PeerglassInstanceExtraDataAddress(entries.get()) + 4, int(first), int(first + 1), 0, 1);
  EXPECT_EQ(PeerglassDereferenceOrvikDump(dereference.get(), 0), 1);
  EXPECT_EQ(Printed(), " " + std::string(width, '-') +
                           " PackageExportTable contents:\n"
                           "hash entry:  kind        component numbers       <=> clique indices  clique name\n" +
                           line);
  // The names its entries name, in the clique name table.
  std::unique_ptr<PeerglassDereference> names(PeerglassDereferenceConstruct(target.get(), Field(referent, "cliqueNameTable")));
  ASSERT_NE(PeerglassDereferenceReferent(names.get()), nullptr);
  const int namesWidth = PeerglassInstanceMaxFieldNameLength(PeerglassDereferenceReferent(names.get())) + 1;
  EXPECT_EQ(PeerglassDereferenceOrvikDump(names.get(), 0), 1);
  EXPECT_EQ(Printed(), " " + std::string(namesWidth, '-') + " CliqueNameTable names:\noffset: name\n     0: \"PeerglassPackageThings\"\n");
}

}  // namespace
