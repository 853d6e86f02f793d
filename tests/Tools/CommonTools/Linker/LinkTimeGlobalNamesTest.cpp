// Link-time global names: the 27 kinds, the naming rule, method functions
// and the reference graph of dead code stripping.
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::vector<std::string> Texts(List<char*>& list) {
  std::vector<std::string> texts;
  ListIterator<char*> it(list);
  while (!it.atEnd()) texts.push_back(it.next());
  return texts;
}

class GlobalNames : public ::testing::Test {
 protected:
  void SetUp() override { freeGlobalTables(); }
  void TearDown() override { freeGlobalTables(); }
  LinkTimeGlobals& tables = linkTimeGlobals();
  std::vector<std::string> Items(int kind) { return Texts(tables.kind(kind).items); }
};

TEST_F(GlobalNames, EachPrefixLandsInItsOwnKind) {
  for (int kind = 1; kind <= kLinkTimeGlobalKinds; ++kind)
    classifyGlobalName((std::string(linkTimeGlobalPrefix(kind)) + "Mail_Item" + std::to_string(kind) + "_").c_str());
  for (int kind = 1; kind <= kLinkTimeGlobalKinds; ++kind) {
    EXPECT_THAT(Items(kind), ElementsAre("Mail_Item" + std::to_string(kind))) << linkTimeGlobalPrefix(kind);
    EXPECT_EQ(tables.kind(kind).values.lookup(("Mail_Item" + std::to_string(kind)).c_str()), 1u);
  }
  EXPECT_STREQ(linkTimeGlobalPrefix(2), "_classNumber_");
  EXPECT_STREQ(linkTimeGlobalPrefix(27), "_patchAugmentsClassOperationFunctionAddress_");
}

TEST_F(GlobalNames, ItemsAreRecordedOnceInFirstSeenOrder) {
  for (const char* name : {"_classNumber_Mail_Viewable_", "_classNumber_Mail_Views_3_", "classNumber_Mail_Viewable_",
                           "_ClassNumber_Mail_Viewable_", "_classNumber_Mail_Viewable_", "_classNumber_Inbox_Entry_",
                           "Viewable_Draw"})
    classifyGlobalName(name);
  EXPECT_THAT(Items(kClassNumber), ElementsAre("Mail_Viewable", "Mail_Views_3", "Inbox_Entry"));
  for (int kind = 1; kind <= kLinkTimeGlobalKinds; ++kind)
    if (kind != kClassNumber) {
      EXPECT_THAT(Items(kind), ElementsAre()) << kind;
    }
}

TEST_F(GlobalNames, NamesBreakingTheRuleMakeNoItemAndAreWarnedAbout) {
  testsupport::OutputCapture capture;
  for (const char* name : {"_classNumber_", "_classNumber__", "_classNumber_Mail_Viewable", "_indexical_Mail_Inbox"})
    classifyGlobalName(name);
  EXPECT_THAT(Items(kClassNumber), ElementsAre());
  EXPECT_THAT(Items(kIndexical), ElementsAre());
  std::string text = capture.text();
  for (const char* name : {"_classNumber_ ", "_classNumber__ ", "_classNumber_Mail_Viewable ", "_indexical_Mail_Inbox "})
    EXPECT_THAT(text, HasSubstr(std::string("Warning: ") + name)) << name;
  EXPECT_FALSE(toolRun().errorReported);
}

// A reader double: it answers a fixed list of references, each with the
// function it comes from, and a fixed list of code symbols.
class ScriptedObjectFile : public NativeObjectFile {
 public:
  ScriptedObjectFile(std::vector<std::pair<std::string, std::string>> references, std::vector<std::string> code)
      : NativeObjectFile(nullptr, 0, "scripted.o"), refs(std::move(references)), codeSymbols(std::move(code)) {}
  void read() override {}
  void beginUndefinedSymbols() override { next = 0; }
  const char* nextUndefinedSymbol() override {
    current = next;
    return next < refs.size() ? refs[next++].second.c_str() : nullptr;
  }
  const char* referrer() override { return refs[current].first.c_str(); }
  bool supportsDeadCodeStripping() override { return true; }
  void beginCodeSymbols() override { next = 0; }
  const char* nextCodeSymbol(uint32_t*) override {
    return next < codeSymbols.size() ? codeSymbols[next++].c_str() : nullptr;
  }
  void endReading() override { ended = true; }
  void beginWriting() override {}
  void beginSegment() override {}
  void setSegmentAlignment(uint32_t) override {}
  void beginGlobals() override {}
  void endWriting() override {}
  void defineSymbol(const char*, uint32_t, uint32_t, uint8_t) override {}
  void addRelocation(const char*, uint32_t, uint8_t) override {}
  void writeGlobals(const uint8_t*, uint32_t) override {}
  void writeSegment(const uint8_t*, uint32_t) override {}
  bool ended = false;

 private:
  std::vector<std::pair<std::string, std::string>> refs;
  std::vector<std::string> codeSymbols;
  size_t next = 0, current = 0;
};

TEST_F(GlobalNames, MethodFunctionsAreClassUnderscoreOperation) {
  ScriptedObjectFile file({}, {"Viewable_Draw", "Viewable_Draw_2", "_Viewable", "Viewable_", "2D_Draw", "ViewableDraw",
                               "Views3_Size2"});
  collectMethodFunctionNames(file);
  EXPECT_THAT(Texts(tables.methodFunctions()), ElementsAre("Viewable_Draw", "Views3_Size2"));
  EXPECT_TRUE(file.ended);
}

TEST_F(GlobalNames, OnlyWhatLiveFunctionsReferToIsClassified) {
  ScriptedObjectFile file({{"A", "_classNumber_Mail_X_"},
                           {"A", "B"},
                           {"B", "A"},
                           {"A", "_classNumber_Mail_X_"},
                           {"C", "_classNumber_Mail_Y_"}},
                          {});
  scanObjectFileSymbols(file, true);
  EXPECT_THAT(Items(kClassNumber), ElementsAre());  // nothing classified while scanning
  EXPECT_EQ(tables.graphNodeCount(), 3u);
  markLive("A");  // the cycle A -> B -> A ends
  markLive("Unknown");
  classifyLiveReferences();
  EXPECT_THAT(Items(kClassNumber), ElementsAre("Mail_X"));
  EXPECT_EQ(tables.graphNodeCount(), 0u);
}

TEST_F(GlobalNames, WithoutDeadCodeStrippingReferencesAreClassifiedAtOnce) {
  ScriptedObjectFile file({{"A", "_classNumber_Mail_X_"}, {"C", "_operationNumber_Mail_Draw_"}}, {});
  scanObjectFileSymbols(file, false);
  EXPECT_THAT(Items(kClassNumber), ElementsAre("Mail_X"));
  EXPECT_THAT(Items(kOperationNumber), ElementsAre("Mail_Draw"));
  EXPECT_EQ(tables.graphNodeCount(), 0u);
}

TEST_F(GlobalNames, FreeingEmptiesEveryKindTheMethodFunctionsAndTheGraph) {
  for (int kind = 1; kind <= kLinkTimeGlobalKinds; ++kind)
    classifyGlobalName((std::string(linkTimeGlobalPrefix(kind)) + "P_Q_").c_str());
  recordReference("A", "B");
  ScriptedObjectFile file({}, {"Viewable_Draw"});
  collectMethodFunctionNames(file);
  freeGlobalTables();
  for (int kind = 1; kind <= kLinkTimeGlobalKinds; ++kind) {
    EXPECT_EQ(tables.kind(kind).items.count(), 0u) << kind;
    EXPECT_EQ(tables.kind(kind).values.count(), 0u) << kind;
  }
  EXPECT_EQ(tables.methodFunctions().count(), 0u);
  EXPECT_EQ(tables.graphNodeCount(), 0u);
}

}  // namespace
