// The cliques a code package's native code imports and nothing supplies,
// found by walking its data-initialization script against the main
// interchange table and the package's own exports. Texts are stand-ins
// whose data are their characters, one byte each.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "CliqueExports.h"
#include "ClassWorldFixture/TestNames.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The append operations of the growing text class and the text-making intrinsic reach their
// routines through these codes, which the fixture's constructor registers before any text is made.
constexpr CodeWord kNewTextCode = SystemCode(7950);
constexpr CodeWord kAppendCharacterCode = SystemCode(7951);
constexpr CodeWord kAppendTextCode = SystemCode(7952);
// A text that can grow: the tests' text class with the two appends.
constexpr ClassNumber kGrowingTextClass{1408};

// NewText is registered as a plain function and has no way to the fixture, so it finds the current
// test's TestNames here. The constructor sets it and the destructor clears it, so NewText may run
// only while a fixture is alive.
TestNames* gNames = nullptr;

RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// Grows the text in place, so the caller's reference goes on naming it. The old characters are
// read first because their count is the offset of the new ones: adding one character to "Earlier"
// makes the size 8 and writes at offset 7. The data address is taken after the resize, so that it
// is the enlarged object's.
void Append(RAMReference text, const std::string& more) {
  const std::string characters = TestNames::Characters(text);
  Object_SetObjectSize(text, uint32_t(characters.size() + more.size()));
  const Address data = Locator::Of(text).DereferenceIfIndirect();
  for (size_t i = 0; i < more.size(); ++i) Board::Store8(data + uint32_t(characters.size() + i), uint8_t(more[i]));
}

// The text layer hands characters over two bytes each, high byte first.
ArgumentWord NewText(ArgumentWord bytes, const ArgumentWords& a, uint32_t) {
  // The argument word carries a host pointer here, not a board address, so the bytes are read
  // directly.
  const auto* host = reinterpret_cast<const uint8_t*>(bytes);
  std::string characters;
  // The count is in characters, not bytes: a count of 4 reads host bytes 1, 3, 5 and 7. The high
  // bytes are dropped, so only characters that fit in one byte come through unchanged.
  for (uint32_t i = 0; i < uint32_t(a.words[0]); ++i) characters.push_back(char(host[2 * i + 1]));
  return gNames->Text(characters).Value();
}

// A Relocate record that names a clique: lookup kind, name, index, quantity.
Bytes Import(uint8_t kind, const std::string& name, uint8_t index, uint8_t quantity) {
  // Six bytes go round the name, four before it and two after: Import(2, "Gone", 0, 1) is 1C F0 02
  // 04, the four letters, 00 01. The name length, index and quantity have one byte each, so none
  // may pass 255.
  Bytes bytes(name.size() + 6);
  bytes[0] = 0x1C;  // Relocate, one entry
  bytes[1] = 0xF0;  // with base kind, name, component and count
  bytes[2] = kind;
  bytes[3] = uint8_t(name.size());
  for (size_t i = 0; i < name.size(); ++i) bytes[4 + i] = uint8_t(name[i]);
  bytes[name.size() + 4] = index;
  bytes[name.size() + 5] = quantity;
  return bytes;
}

class UnresolvedCodeImportsTest : public ::testing::Test {
 protected:
  UnresolvedCodeImportsTest()
      : cliques({{kDataListClass, kDataListFixedSize},
                 {kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size},
                 {kPackageExportHashEntriesClass, kDataListFixedSize},
                 {kPackageExportTableClass, CliqueTableFields::size}}),
        names(cliques.world) {
    gNames = &names;
    NativeCodeTable::RegisterSystemRoutine(kNewTextCode, &NewText);
    // Text made from characters through this intrinsic now comes from NewText.
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {kNewTextCode, 0});
    NativeCodeTable::RegisterSystemRoutine(kAppendCharacterCode, [](ArgumentWord text, const ArgumentWords& a, uint32_t) {
      Append(Ref(text), std::string(1, char(a.words[0])));
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kAppendTextCode, [](ArgumentWord text, const ArgumentWords& a, uint32_t) {
      Append(Ref(text), TestNames::Characters(Ref(a.words[0])));
      return ArgumentWord(0);
    });
    cliques.world.classes.DefineClass(
        kGrowingTextClass, {.precedence = {TestNames::kTestTextClass.Value(), 1},
                            .operations = {NativeEntry(kAppendCharacterOperation.Value(), kAppendCharacterCode),
                                           NativeEntry(kAppendTextOperation.Value(), kAppendTextCode)}});
    // With no fixed words, the object's size is its number of characters, which Append relies on.
    cliques.world.SetFixedWords(kGrowingTextClass, 0);
    // A new main table for each test keeps the exports of one test out of the next.
    mainDynamicInterchangeTable =
        RAMReference(uint32_t(ClassMethod(kDynamicInterchangeTableClass, kNewClassOperation, Arguments(0u))));
    package = cliques.NewPlainObject(CodePackageClusterFields::size);
  }
  ~UnresolvedCodeImportsTest() override { gNames = nullptr; }

  void ExportMain(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    package_test::ExportInMainTable(kind, text, quantity, component);
  }
  void ExportOwn(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    package_test::ExportInPackage(package, kind, text, quantity, component);
  }

  // The package's script buffer: global data size, script length, the
  // records and a closing End.
  void SetScript(std::initializer_list<Bytes> records) {
    Bytes script;
    for (const Bytes& record : records) script.insert(script.end(), record.begin(), record.end());
    // The End is added even when there are no records, so a script set here is at least one byte
    // long.
    script.push_back(0x00);
    RAMReference buffer = cliques.NewPlainObject(8 + uint32_t(script.size()));
    const Address at = Locator::Of(buffer).BlockPointer();
    Board::Store32(at, 16);
    // The length counts the records and the End but not the two header words: one import of "Gone"
    // gives 11 in a buffer of 19 bytes.
    Board::Store32(at + 4, uint32_t(script.size()));
    Board::WriteBytes(at + 8, script.data(), uint32_t(script.size()));
    // A later call puts a new buffer in the field, so one package can run through many scripts.
    WriteReferenceField(package, CodePackageClusterFields::dataInitializationScriptOffset, buffer);
  }
  void SetActive(bool active) {
    // This writes the whole flags byte, so any other flag in it is cleared.
    WriteByteField(package, PackageClusterFields::flagsOffset, active ? PackageClusterFields::kActive : 0);
  }
  RAMReference GrowingText(const std::string& characters) {
    RAMReference text = cliques.world.classes.World().NewObject(kGrowingTextClass, 0);
    Append(text, characters);
    return text;
  }

  // The order matters: names is built from cliques.world, so cliques has to be constructed first.
  CliqueTableWorld cliques;
  TestNames names;
  RAMReference package = nilObject;
};

struct Case {
  const char* what;
  // The list only refers to its records, so it is good no longer than the table of cases it is
  // written in.
  std::initializer_list<Bytes> script;
  const char* answer;  // the lines; "" for nil
};

TEST_F(UnresolvedCodeImportsTest, EachMissingCliqueIsOneLine) {
  ExportMain(dkClass, "Shapes", 5, 700);
  // Shapes has five components, so index 2 with quantity 3 just fits (2 + 3 = 5), while index 4
  // with quantity 3 reaches 7 and counts as missing. A missing name is listed once, where it first
  // appears, even if a later record asks for it with another kind or index. Names are compared
  // whole, so "Gon" is not taken for "Gone". The three cliques "@Mine", "Dispatchers" and "Opts"
  // are exported nowhere in this test and still give no line.
  const Case cases[] = {
      {"no imports", {}, ""},
      {"a present clique", {Import(2, "Shapes", 2, 3)}, ""},
      {"a present clique too short for the range", {Import(2, "Shapes", 4, 3)}, "Shapes"},
      {"a clique exported as another kind", {Import(3, "Shapes", 0, 1)}, "Shapes"},
      {"one missing", {Import(2, "Shapes", 0, 1), Import(2, "Gone", 0, 1)}, "Gone"},
      {"the same missing clique twice", {Import(2, "Gone", 0, 1), Import(5, "Gone", 3, 2)}, "Gone"},
      {"two missing", {Import(2, "Gone", 0, 1), Import(2, "Lost", 0, 1), Import(2, "Gone", 1, 1)}, "Gone\nLost"},
      {"a name that begins another's", {Import(2, "Gone", 0, 1), Import(2, "Gon", 0, 1)}, "Gone\nGon"},
      {"the package's own and optional cliques",
       {Import(2, "@Mine", 0, 1), Import(6, "Dispatchers", 1, 1), Import(0x82, "Opts", 0, 1)}, ""},
      {"imports after EndImports", {Import(2, "Shapes", 0, 1), {0x05}, Import(2, "Later", 0, 1)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetScript(c.script);
    EXPECT_EQ(TestNames::Characters(FindUnresolvedCodeImports(package)), c.answer);
    // Characters gives "" for nil as well, so the check above cannot tell nil from an empty text;
    // this one requires nil exactly when no line is expected.
    EXPECT_EQ(FindUnresolvedCodeImports(package).IsNil(), *c.answer == 0);
  }
}

TEST_F(UnresolvedCodeImportsTest, APackageNotYetOpenMeetsItsImportsWithItsOwnExports) {
  ExportOwn(dkClass, "Own", 2, 900);
  // The export has two components: index 0 with quantity 2 fits, index 1 with quantity 2 needs a
  // third. One record that does not fit is enough to list the clique, although the other is met.
  SetScript({Import(2, "Own", 0, 2), Import(2, "Own", 1, 2)});
  EXPECT_EQ(TestNames::Characters(FindUnresolvedCodeImports(package)), "Own");  // index 1 + 2 passes the export
  SetScript({Import(2, "Own", 0, 2)});
  EXPECT_TRUE(FindUnresolvedCodeImports(package).IsNil());
  // Once open, its exports count only as registered in the main table.
  SetActive(true);
  // Script and exports are the same as in the check before; only the active flag differs. Nothing
  // put "Own" in the main table, so the import that was met is now missing.
  EXPECT_EQ(TestNames::Characters(FindUnresolvedCodeImports(package)), "Own");
}

TEST_F(UnresolvedCodeImportsTest, APackageWithoutAScriptImportsNothing) {
  EXPECT_TRUE(FindUnresolvedCodeImports(package).IsNil());
}

TEST_F(UnresolvedCodeImportsTest, TheCodeClusterAddsItsMissingCliquesAsAFurtherLine) {
  struct TextCase {
    const char* before;
    std::initializer_list<Bytes> script;
    const char* after;
  };
  ExportMain(dkClass, "Shapes", 5, 700);
  // The line break goes only between lines: an empty text gets none in front of "Gone", and
  // "Earlier" gets none after it when nothing is missing. The import of Shapes takes the whole
  // export, 0 + 5 = 5, and so is met.
  const TextCase cases[] = {
      {"", {Import(2, "Gone", 0, 1), Import(2, "Lost", 0, 1)}, "Gone\nLost"},
      {"Earlier", {Import(2, "Gone", 0, 1), Import(2, "Lost", 0, 1)}, "Earlier\nGone\nLost"},
      {"Earlier", {Import(2, "Shapes", 0, 5)}, "Earlier"},
      {"", {}, ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.after);
    SetScript(c.script);
    // Each case needs a fresh text, since the call adds to the one it is given and the result is
    // read back from that same object.
    RAMReference text = GrowingText(c.before);
    CodePackageCluster_UnsatisfiedImportCliqueNames(package, text);
    EXPECT_EQ(TestNames::Characters(text), c.after);
  }
}

}  // namespace
