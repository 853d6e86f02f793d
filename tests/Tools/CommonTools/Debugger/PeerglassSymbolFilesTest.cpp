// The symbol files of a target on the system's own symbol file, as the
// system's link writes it (System.debug.x), and on damaged copies of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassClass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* const kSystemFile = TAVEL_SYSTEM_DEBUG_FILE;

std::vector<char> Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class PeerglassSymbolFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_TRUE(target);
  }
  PeerglassTarget* t() { return target.get(); }

  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

const char* const kPackageFile = TAVEL_PACKAGE_SYMBOL_FILE;

TEST_F(PeerglassSymbolFilesTest, TheSystemFileNumbersItsClassesFromOne) {
  EXPECT_EQ(PeerglassTargetLoadSystemXFile(t(), nullptr), -1);
  EXPECT_EQ(PeerglassTargetLoadSystemXFile(t(), "no such file.debug.x"), -1);
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  const PeerglassSymbolFile& system = t()->symbolFiles().system();
  EXPECT_EQ(system.classes.first, 1u);
  EXPECT_EQ(system.classes.last, system.classCount());
  EXPECT_EQ(system.packageReference, 0xFFFFFFFFu);

  char name[kPeerglassTextBufferSize] = "untouched";
  char package[kPeerglassTextBufferSize] = "untouched";
  ASSERT_EQ(PeerglassTargetClassNameFromNumber(t(), 5, name, package), 0);
  EXPECT_STREQ(name, "Scheduler");
  EXPECT_STREQ(package, "System");
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(t(), 5, nullptr, nullptr), 0);
  // Past the count no package covers the number; 0 is no class.
  std::strcpy(name, "untouched");
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(t(), system.classCount() + 1, name, package), -1);
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(t(), 0, name, package), -1);
  EXPECT_STREQ(name, "untouched");
}

TEST_F(PeerglassSymbolFilesTest, EverySystemClassNameGivesItsNumberBack) {
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  PeerglassUint32 count = t()->symbolFiles().system().classCount();
  int named = 0;
  for (PeerglassUint32 n = 1; n <= count; ++n) {
    char name[kPeerglassTextBufferSize];
    char package[kPeerglassTextBufferSize];
    if (PeerglassTargetClassNameFromNumber(t(), n, name, package) != 0) continue;
    ++named;
    char packageBack[kPeerglassTextBufferSize] = "";
    EXPECT_EQ(PeerglassTargetClassNumberFromName(t(), name, packageBack), n) << name;
    EXPECT_STREQ(packageBack, package) << name;
  }
  EXPECT_GT(named, 200);
  EXPECT_EQ(PeerglassTargetClassNumberFromName(t(), "", nullptr), 0u);
  EXPECT_EQ(PeerglassTargetClassNumberFromName(t(), nullptr, nullptr), 0u);
  EXPECT_EQ(PeerglassTargetClassNumberFromName(t(), "NoClassOfThisName", nullptr), 0u);
}

// Operations, class operations and intrinsics are numbered apart: a number
// of each kind names its own item, and the name gives the number back.
TEST_F(PeerglassSymbolFilesTest, EveryOperationOfEachKindGivesItsNumberBack) {
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  struct Kind {
    int kind;
    const char* text;
  } kinds[] = {{1, "operation"}, {2, "class operation"}, {3, "intrinsic"}};
  const PeerglassSymbolFile& system = t()->symbolFiles().system();
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.text);
    PeerglassUint32 count = system.operationCount(static_cast<PeerglassSymbolFile::OperationKind>(k.kind));
    int named = 0;
    for (PeerglassUint32 n = 0; n <= count; ++n) {
      char name[kPeerglassTextBufferSize], kindText[kPeerglassTextBufferSize], package[kPeerglassTextBufferSize];
      if (PeerglassTargetOperationFromNumber(t(), n, k.kind, name, kindText, package) != 0) continue;
      ++named;
      EXPECT_STREQ(kindText, k.text);
      char kindBack[kPeerglassTextBufferSize] = "";
      PeerglassUint32 back = PeerglassTargetNumberFromOperation(t(), name, kindBack, nullptr);
      // A name may stand for items of two kinds; the first one found answers.
      if (std::strcmp(kindBack, k.text) == 0) {
        EXPECT_EQ(back, n) << name;
      }
    }
    EXPECT_GT(named, 20);
  }
  char name[kPeerglassTextBufferSize] = "untouched";
  EXPECT_EQ(PeerglassTargetOperationFromNumber(t(), 6, 4, name, nullptr, nullptr), -1);
  EXPECT_EQ(PeerglassTargetOperationFromNumber(t(), 6, 0, name, nullptr, nullptr), -1);
  EXPECT_EQ(PeerglassTargetOperationFromNumber(t(), system.operations.last + 1, 1, name, nullptr, nullptr), -1);
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(PeerglassTargetNumberFromOperation(t(), "", nullptr, nullptr), 0u);
  EXPECT_EQ(PeerglassTargetNumberFromOperation(t(), "NoOperationOfThisName", nullptr, nullptr), 0u);
}

// A damaged copy of the system's file is refused whole: nothing of it, and
// nothing of the file loaded before it, stays usable.
TEST_F(PeerglassSymbolFilesTest, ADamagedFileIsRefusedAndNothingOfItKept) {
  std::vector<char> good = Contents(kSystemFile);
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* what;
    std::vector<char> bytes;
  } cases[] = {
      {"empty", {}},
      {"three bytes", std::vector<char>(good.begin(), good.begin() + 3)},
      {"cut in half", std::vector<char>(good.begin(), good.begin() + good.size() / 2)},
      {"cut by one byte", std::vector<char>(good.begin(), good.end() - 1)},
      {"another version", good},
      {"section table past the end", good},
  };
  cases[4].bytes[3] ^= 0x01;
  // The first section's offset word, after the version word, the count
  // halfword and its tags.
  {
    std::vector<char>& bytes = cases[5].bytes;
    uint32_t count = (static_cast<uint8_t>(bytes[4]) << 8) | static_cast<uint8_t>(bytes[5]);
    size_t table = 4 + ((2 * count + 4) & ~3u);
    for (int i = 0; i < 4; ++i) bytes[table + i] = static_cast<char>(0x7F);
  }
  testsupport::TempDir dir;
  std::string file = dir / "damaged.debug.x";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
    std::ofstream(file, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_EQ(PeerglassTargetLoadSystemXFile(t(), file.c_str()), -1);
    EXPECT_FALSE(t()->symbolFiles().system().hasSegment());
    EXPECT_EQ(PeerglassTargetClassNameFromNumber(t(), 5, nullptr, nullptr), -1);
    EXPECT_EQ(PeerglassTargetClassNumberFromName(t(), "Scheduler", nullptr), 0u);
  }
}

TEST_F(PeerglassSymbolFilesTest, PackageFilesKeepOneEntryPerPathUntilRemovedOrANewSystem) {
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  const auto& packages = t()->symbolFiles().packages();
  // Without a cluster the file stays loaded but numbers no class.
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), kPackageFile, 0), -1);
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), kPackageFile, 0), -1);
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_TRUE(packages[0]->hasSegment());
  EXPECT_EQ(packages[0]->classes.first, 0u);
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), "no such file.debug.x", 0), -1);
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), nullptr, 0), -1);
  EXPECT_EQ(packages.size(), 1u);

  EXPECT_EQ(PeerglassTargetRemovePackageXFile(t(), 0x1234), 0);
  EXPECT_EQ(packages.size(), 1u);
  EXPECT_EQ(PeerglassTargetRemovePackageXFile(t(), 0), 0);
  EXPECT_TRUE(packages.empty());

  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), kPackageFile, 0), -1);
  // A class record made now is described by the loaded file; one made after
  // the files are dropped by nothing, and after a reload by the file again
  // (the records' kept facts go with the files).
  EXPECT_STREQ(PeerglassClass(t(), 5).name(), "Scheduler");
  EXPECT_EQ(PeerglassTargetNewSystemSymbolFile(t()), 0);
  EXPECT_TRUE(packages.empty());
  EXPECT_FALSE(t()->symbolFiles().system().hasSegment());
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(t(), 5, nullptr, nullptr), -1);
  EXPECT_EQ(PeerglassClass(t(), 5).name(), nullptr);
  EXPECT_EQ(PeerglassClass(t(), 5).fixedFieldsLength(), -1);
  // The system file loads again over the emptied entry.
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(t(), 5, nullptr, nullptr), 0);
  EXPECT_STREQ(PeerglassClass(t(), 5).name(), "Scheduler");
}

// A package file's own classes, each with the class it inherits from, and
// the objects of a package's compiled objects file.
TEST_F(PeerglassSymbolFilesTest, APackageFilesClassesAndObjectsAreWalked) {
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  using Seen = std::vector<std::string>;
  auto eachClass = [](void* user, const PeerglassClassRecord* record) {
    static_cast<Seen*>(user)->push_back(std::string(record->name) + " < " +
                                        (record->superclassName ? record->superclassName : "none"));
    return 1;
  };
  auto eachObject = [](void* user, const PeerglassObjectRecord* record) {
    static_cast<Seen*>(user)->push_back(std::string(record->name) + " : " +
                                        (record->className ? record->className : "none") + " in " +
                                        (record->packageName ? record->packageName : "none"));
    return 0;  // not used: the walk goes on
  };
  Seen seen;
  // No entry of that reference: nothing is called.
  EXPECT_EQ(PeerglassTargetEachClassInPackage(t(), 0, eachClass, &seen), 0);
  EXPECT_EQ(PeerglassTargetEachObjectInPackage(t(), 0, eachObject, &seen), 0);
  EXPECT_TRUE(seen.empty());

  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), kPackageFile, 0), -1);
  EXPECT_EQ(PeerglassTargetEachClassInPackage(t(), 0, nullptr, nullptr), -1);
  EXPECT_EQ(PeerglassTargetEachClassInPackage(t(), 0, eachClass, &seen), 0);
  EXPECT_EQ(seen, (Seen{"PeerglassPackageThing < Object", "PeerglassPackageOther < PeerglassPackageThing",
                        "PeerglassPackageCode < Object"}));
  seen.clear();
  EXPECT_EQ(PeerglassTargetEachObjectInPackage(t(), 0, eachObject, &seen), 0);
  EXPECT_TRUE(seen.empty());

  PeerglassTargetRemovePackageXFile(t(), 0);
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(t(), PEERGLASS_OBJECTS_FILE, 0), -1);
  EXPECT_EQ(PeerglassTargetEachObjectInPackage(t(), 0, nullptr, nullptr), -1);
  EXPECT_EQ(PeerglassTargetEachObjectInPackage(t(), 0, eachObject, &seen), 0);
  EXPECT_GT(seen.size(), 3u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Main.contents : SoftwarePackageContents in Lists"), seen.end())
      << ::testing::PrintToString(seen);
}

// The dispatcher's labels belong to the symbol file: asked of the host once
// for the system file, and again once a system file is loaded anew.
TEST_F(PeerglassSymbolFilesTest, TheSystemFilesLabelsAreAskedOncePerLoad) {
  host.symbols["DispatchObjectMethodSetup"] = 0x5000;
  host.symbols["DispatchObjectSite"] = 0x5100;
  auto asked = [&] { return std::count(host.symbolsAsked.begin(), host.symbolsAsked.end(), "DispatchObjectSite"); };
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  EXPECT_EQ(PeerglassTargetSkipDispatcher(t(), 0x5000), 0x5100u);
  EXPECT_EQ(PeerglassTargetSkipDispatcher(t(), 0x5100), 0u);  // kind 1 finds no method
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(host.symbolsAsked.size(), 10u);
  host.symbols["DispatchObjectSite"] = 0x5200;
  EXPECT_EQ(PeerglassTargetSkipDispatcher(t(), 0x5000), 0x5100u);
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(t(), kSystemFile), 0);
  EXPECT_EQ(PeerglassTargetSkipDispatcher(t(), 0x5000), 0x5200u);
  EXPECT_EQ(asked(), 2);
}

// Names are cut to the bound of the library's buffers.
TEST(PeerglassTextTest, CopiesAreBoundedAndTerminated) {
  std::string longName(600, 'n');
  std::vector<char> buffer(700, 'x');
  EXPECT_EQ(PeerglassCopyText(buffer.data(), longName.c_str()), 255);
  EXPECT_EQ(std::strlen(buffer.data()), 255u);
  EXPECT_EQ(buffer[256], 'x');
  EXPECT_EQ(PeerglassCopyText(buffer.data(), nullptr), 0);
  EXPECT_STREQ(buffer.data(), "");
  EXPECT_EQ(PeerglassCopyText(nullptr, "name"), 0);
}

}  // namespace
