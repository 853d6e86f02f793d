// The package dump's writing phase on the booted image (no debug names
// database): every object in one pass without names, the blocks into a
// named file while the notes stay in the log, the scope set only while
// writing, and a failure while writing raised again after the file, the log
// and the scope are put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../Windows/SwappedRoutine.h"
#include "DumpingWorld.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "Environments/Dumping/PackageDump.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Debugging/LogRedirect.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace dumping {
namespace {

// Runs the package dump against real objects in the booted image and compares exact text, taken
// either from the debug log or from a file in a temporary directory.
class PackageDumpTest : public DumpingWorld {
 protected:
  static RAMReference ListOf(const std::vector<RAMReference>& objects) {
    const RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference object : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(object.Value()));
    return list;
  }
  // Joins the log's lines with a newline after each, so a block that spans several lines can be
  // compared or searched for as one string.
  static std::string Log() {
    std::string all;
    for (const std::string& line : DebugLogLines()) all += line + "\n";
    return all;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The block expected for one text object when no names can be looked up. It ends with an empty
  // line, so the blocks of several objects can simply be concatenated in list order.
  static std::string TextBlock(const char* characters) {
    return std::string("instance <debug names unavailable>;\n           text: '") + characters +
           "';\nend instance;\n\n";
  }
};

TEST_F(PackageDumpTest, WithoutNamesEveryObjectIsWrittenInOnePassInListOrder) {
  ClearDebugLog();
  DumpObjectsByNamespace(ListOf({TextOf(u"a"), TextOf(u"b"), TextOf(u"c")}));
  EXPECT_EQ(Log(), TextBlock("a") + TextBlock("b") + TextBlock("c"));
  EXPECT_EQ(Log().find(" namespace "), std::string::npos);
}

TEST_F(PackageDumpTest, TheNamespaceOfAnObjectWithoutANameIsMain) {
  EXPECT_EQ(NamespaceOfObject(TextOf(u"x")), u"Main");
  // The second argument holds the namespaces already done. The text's namespace is Main, so Main
  // comes back until it is in that list; having only Setup there changes nothing.
  EXPECT_EQ(NextNamespace({}, {}), u"");
  EXPECT_EQ(NextNamespace({TextOf(u"x")}, {}), u"Main");
  EXPECT_EQ(NextNamespace({TextOf(u"x")}, {u"Setup"}), u"Main");
  // Cleared here so that the report found below can only come from the next call, where an object
  // is left whose namespace is already done.
  ClearDebugLog();
  EXPECT_EQ(NextNamespace({TextOf(u"x")}, {u"Main"}), u"");
  EXPECT_TRUE(DebugLogContains("this code should never be reached"));
}

TEST_F(PackageDumpTest, WithAFileNameTheBlocksGoToTheFileAndTheNotesToTheLog) {
  testsupport::TempDir dir;
  const std::string path = dir / "Package.dump";
  const RAMReference list = ListOf({TextOf(u"a"), TextOf(u"b")});
  // Taken before the dump and compared afterwards, so the check holds whatever number of logs was
  // already open.
  const int32_t open = LogOpenCount();
  ClearDebugLog();
  WritePackageDump(path.c_str(), list, "Sample", list);
  EXPECT_EQ(FileText(path), TextBlock("a") + TextBlock("b"));
  EXPECT_TRUE(DebugLogContains("end object dump for package Sample"));
  EXPECT_EQ(Log().find("instance"), std::string::npos) << "no block in the log";
  EXPECT_FALSE(DumpScopeInForce());
  EXPECT_EQ(LogOpenCount(), open);
  // The call returns the redirection that was in force, so nil means the dump left none behind.
  EXPECT_EQ(RedirectLog(nullptr), nullptr) << "the log's own store is back";

  // Without a file the blocks go to the log.
  ClearDebugLog();
  WritePackageDump(nullptr, list, "Sample", list);
  // Searched for rather than compared whole, because without a file the notes share the log with
  // the blocks.
  EXPECT_NE(Log().find(TextBlock("a") + TextBlock("b")), std::string::npos);
}

TEST_F(PackageDumpTest, AFailureWhileWritingIsRaisedAgainOnceEverythingIsPutBack) {
  // Looking a reference up in the scope's list fails.
  const NativeRoutine failing = [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    // Fail raises and does not come back, which is why the routine needs no return statement.
    Fail(iCannotContinueProcessing);
  };
  SwappedRoutine indexing("HasIndexing_Search", failing);
  SwappedRoutine collection("IndexedCollection_Search", failing);
  testsupport::TempDir dir;
  const std::string path = dir / "Package.dump";
  // The object to write is itself a list, so its block has to refer to another object, the text. A
  // plain text would be written without looking a reference up, and the failing routines would not
  // be reached.
  const RAMReference list = ListOf({ListOf({TextOf(u"a")})});
  const int32_t open = LogOpenCount();
  ClearDebugLog();
  // Try hands back what was raised inside the lambda, so the state left behind can be examined
  // after the failure.
  const RAMReference failure = Try([&] { WritePackageDump(path.c_str(), list, "Sample", list); });
  EXPECT_EQ(failure, iCannotContinueProcessing) << "the failure reaches the caller";
  EXPECT_FALSE(DumpScopeInForce());
  EXPECT_EQ(LogOpenCount(), open);
  EXPECT_EQ(RedirectLog(nullptr), nullptr);
  EXPECT_TRUE(DebugLogContains("end object dump for package Sample"));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test: the
  // block's first line was written before the failure, and what follows it is left open.
  EXPECT_EQ(FileText(path).rfind("instance <debug names unavailable>;\n", 0), 0u) << "what was written before stays";
}

}  // namespace
}  // namespace dumping
