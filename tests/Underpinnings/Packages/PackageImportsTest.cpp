// Finding the imports a package cannot have before it opens: the
// undefined imports of its volume, which of its objects need them, the
// messages that keep it closed, the names of the packages that supplied
// them, and the question the user is asked when only such information is
// lost. Texts are the text layer's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Text/TextWorld.h"
#include "../Volumes/ImportWorld.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageExports.h"
#include "Underpinnings/Packages/PackageImports.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/UndefinedComponentMap.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using import_world::ImportWorld;

// A clique name: a length byte, then a byte a character.
std::vector<uint8_t> Clique(const std::string& text) {
  std::vector<uint8_t> name(text.size() + 1);
  name[0] = uint8_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) name[i + 1] = uint8_t(text[i]);
  return name;
}
// A package name as an import table records it: 16-bit characters.
std::vector<uint8_t> PackageName(const std::string& text) {
  std::vector<uint8_t> name{uint8_t(2 * text.size())};
  for (char c : text) {
    name.push_back(0);
    name.push_back(uint8_t(c));
  }
  return name;
}

// Classes 1600 ... 1603 are stored imaginary numbers of the clique
// "Chess", of which the running system exports the first two.
constexpr uint32_t kImaginaryClasses = 1600;
// The confirmation window's stand-in.
constexpr ClassNumber kConfirmationClass{1488};
constexpr CodeWord kConfirmCode = SystemCode(8260);
// The problem announcement's stand-in: it keeps the information it shows.
constexpr ClassNumber kAnnouncementClass{1489};
constexpr CodeWord kSetInfoCode = SystemCode(8261);
constexpr CodeWord kAnnounceCode = SystemCode(8262);
std::u16string gInformation;
std::vector<std::u16string> gAnnounced;
// Contents that let the package open.
constexpr ClassNumber kWillingContentsClass{1490};
constexpr CodeWord kWillingCode = SystemCode(8263);

struct Confirmation {
  std::u16string message, choices;
  uint32_t operation = 0, receiver = 0, asked = 0;
  bool confirm = false;
} gConfirmation;

class PackageImportsTest : public ::testing::Test, public ImportWorld {
 protected:
  PackageImportsTest() {
    text_world::DefineTextClasses(world);
    transientCluster = gCurrentCluster;
    text_world::MakeTextObjects();
    InstallTextMappingRoutines();
    EnterTextMappingIntrinsics(IntrinsicList());
    std::vector<MethodEntry> mapping;
    for (const SystemMethod& m : TextMappingOperations()) mapping.push_back(m.Entry());
    world.classes.DefineClass(kTextMappingClass, {.precedence = {1}, .operations = mapping});
    world.SetFixedWords(kTextMappingClass, kTextMappingFixedWords);
    for (uint32_t c = kImaginaryClasses; c < kImaginaryClasses + 4; ++c) {
      world.classes.DefineClass(ClassNumber(c), {.precedence = {1}});
      world.SetFixedWords(ClassNumber(c), 1);
    }
    package = NewPackage(false);
    EXPECT_TRUE(MainAddExport(dkClass, Clique("Chess").data(), 2, 500, dsExport));
  }
  ~PackageImportsTest() override { text_world::ForgetTextObjects(); }

  void ImportFrom(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t index, uint32_t component,
                  const std::string& supplier) {
    std::vector<uint8_t> name = Clique(clique), from = PackageName(supplier);
    ObjectMethod(importTable.Value(), kInsertImportRangeOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), quantity, index, component, HostWord(from.data())));
  }
  // An object of the package whose class is the number.
  void ObjectOfClass(uint32_t classNumber) { world.heap.NewRelocatableBlock(4, 0, package, ClassNumber(classNumber)); }
  // A locator of the package that stands for the object of another cluster.
  void ReferenceTo(RAMReference target) {
    Locator locator = world.heap.AllocateLocator(import_world::kPlainClass, package);
    locator.SetFlagsAndClass((uint32_t(Locator::kIndirect) << Locator::kindPos) | import_world::kPlainClass.Value());
    locator.SetData(target.Value());
  }
  // The package declares the cliques (a line each) with a message each.
  std::vector<RAMReference> Declare(const std::vector<std::u16string>& cliques) {
    std::u16string lines;
    std::vector<RAMReference> messages;
    const RAMReference list = ObjectList_NewNonOwningList();
    for (const std::u16string& clique : cliques) {
      lines += clique + u"\n";
      messages.push_back(NewTextOfCharacters(u"needs " + clique));
      list_calls::AddLast(list, messages.back());
    }
    RAMReference data = world.heap.NewRelocatableBlock(PackageDataFields::size, 0, package, import_world::kPlainClass);
    const Address fields = Locator::Of(data).BlockPointer();
    Board::Store32(fields + PackageDataFields::missingCliqueNamesOffset, NewTextOfCharacters(lines).Value());
    Board::Store32(fields + PackageDataFields::missingCliqueMessageIndexicalsOffset, list.Value());
    WriteWordField(package, PackageClusterFields::packageDataOffset, data.Value());
    return messages;
  }
  // The three texts UnsatisfiedImportCliqueNames fills.
  std::vector<std::u16string> Names() {
    RAMReference texts[3] = {NewTextOfCharacters(u""), NewTextOfCharacters(u""), NewTextOfCharacters(u"")};
    PackageCluster_UnsatisfiedImportCliqueNames(package, texts[0], texts[1], texts[2]);
    return {TextCharacters(texts[0]), TextCharacters(texts[1]), TextCharacters(texts[2])};
  }
  static std::vector<RAMReference> Elements(RAMReference list) {
    std::vector<RAMReference> elements;
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) elements.push_back(list_calls::At(list, i));
    return elements;
  }

  void StandInForConfirmation() {
    gConfirmation = {};
    NativeCodeTable::RegisterSystemRoutine(kConfirmCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      ++gConfirmation.asked;
      gConfirmation.message = TextCharacters(RAMReference(uint32_t(a.words[0])));
      gConfirmation.receiver = uint32_t(a.words[1]);
      gConfirmation.operation = uint32_t(a.words[2]);
      gConfirmation.choices = TextCharacters(RAMReference(uint32_t(a.words[5])));
      if (gConfirmation.confirm) ObjectMethod(uint32_t(a.words[1]), OperationNumber(uint32_t(a.words[2])));
      return 0;
    });
    world.classes.DefineClass(kConfirmationClass,
                              {.precedence = {1},
                               .operations = {MethodEntry::Make(kNativeMethodKind,
                                                                kPerformWithConfirmationFancyOperation.Value(),
                                                                kConfirmCode)}});
    world.SetFixedWords(kConfirmationClass, 0);
    iConfirmationWindow = NewObject(kConfirmationClass);
    gInformation.clear();
    gAnnounced.clear();
    NativeCodeTable::RegisterSystemRoutine(kSetInfoCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gInformation = TextCharacters(RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gAnnounced.push_back(gInformation);
      return 0;
    });
    world.classes.DefineClass(
        kAnnouncementClass,
        {.precedence = {1},
         .operations = {MethodEntry::Make(kNativeMethodKind, kAnnounceOperation.Value(), kAnnounceCode),
                        MethodEntry::Make(kNativeMethodKind, system_services::kSetInfoOperation.Value(), kSetInfoCode)}});
    world.SetFixedWords(kAnnouncementClass, 2);
    iPackageProblemAnnouncement = NewObject(kAnnouncementClass);
    iScreen = NewObject(kAnnouncementClass);
    iCannotActivate = Outside();
    iPackageActivationErrorsMapping = NewTextMapping(u"name\nconflict1\nconflict2");
    InstallPackageActivationRoutines();
  }

  RAMReference package;
};

TEST_F(PackageImportsTest, OnlyTheIndicesNoExportReachesAreUndefinedAndEachImportIsNamedOnce) {
  ImportFrom(dkClass, "Chess", 4, 0, kImaginaryClasses, "Chess Maker");
  const RAMReference board = Outside();
  ImportFrom(dkLocator, "Board", 1, 0, board.Value(), "Board Maker");
  struct Case {
    const char* what;
    std::vector<uint32_t> classes;
    bool referencesBoard;
    std::vector<std::u16string> names;  // code, hard, soft
  };
  const Case cases[] = {
      {"indices the export reaches", {1600, 1601}, false, {u"", u"", u""}},
      {"an index past the export", {1602}, false, {u"", u"Chess", u""}},
      {"two objects need the same import", {1601, 1602, 1603}, false, {u"", u"Chess", u""}},
      {"a reference the objects can do without", {}, true, {u"", u"", u"Board"}},
      {"both", {1603}, true, {u"", u"Chess", u"Board"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    package = NewPackage(false);
    for (uint32_t k : c.classes) ObjectOfClass(k);
    if (c.referencesBoard) ReferenceTo(board);
    EXPECT_EQ(Names(), c.names);
  }

  // The package's own export of the clique defines it.
  package = NewPackage(false);
  ObjectOfClass(1603);
  Export(package, dkClass, "Own", 2, 1602);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"", u"", u""}));
}

TEST_F(PackageImportsTest, DeclaredCliquesKeepThePackageClosedAndOthersNameTheirSuppliers) {
  ImportFrom(dkClass, "Chess", 4, 0, kImaginaryClasses, "Chess Maker");
  ImportFrom(dkClass, "Rook", 1, 0, 1610, "Chess Maker");
  ImportFrom(dkClass, "Pawn", 1, 0, 1611, "");
  const RAMReference board = Outside();
  ImportFrom(dkLocator, "Board", 1, 0, board.Value(), "Board Maker");
  for (uint32_t k : {1610u, 1611u}) {
    world.classes.DefineClass(ClassNumber(k), {.precedence = {1}});
    world.SetFixedWords(ClassNumber(k), 1);
  }
  struct Case {
    const char* what;
    std::vector<std::u16string> declared;
    std::vector<uint32_t> classes;
    std::vector<std::u16string> messages;  // of the declared cliques, by name
    std::u16string missingPackages;       // "<nil>" for none
  };
  const Case cases[] = {
      {"nothing declared", {}, {1602, 1610}, {}, u"Chess Maker"},
      {"a declared reference", {u"Board"}, {1602}, {u"Board"}, u"Chess Maker"},
      {"a declared class", {u"Chess"}, {1602}, {u"Chess"}, u"<nil>"},
      {"a supplier is named once", {}, {1602, 1610, 1611}, {}, u"Chess Maker\nunknown"},
      {"nothing missing", {u"Chess"}, {1600}, {}, u"<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    package = NewPackage(false);
    const std::vector<RAMReference> messages = Declare(c.declared);
    for (uint32_t k : c.classes) ObjectOfClass(k);
    ReferenceTo(board);
    RAMReference missing = board;
    const RAMReference result = PackageCluster_CheckForUnsatisfiedImports(package, &missing);
    std::vector<RAMReference> expected;
    for (const std::u16string& m : c.messages)
      for (size_t i = 0; i < c.declared.size(); ++i)
        if (c.declared[i] == m) expected.push_back(messages[i]);
    EXPECT_EQ(Elements(result), expected);
    EXPECT_EQ(result.IsNil(), expected.empty());
    EXPECT_EQ(missing.IsNil() ? u"<nil>" : TextCharacters(missing), c.missingPackages);
  }
}

TEST_F(PackageImportsTest, APackageNameIsFoundOnlyForTheSameCliqueName) {
  ImportFrom(dkClass, "Chess", 4, 0, kImaginaryClasses, "Chess Maker");
  ImportFrom(dkClass, "Chest", 1, 0, 1610, "");
  EXPECT_EQ(TextCharacters(FindPackageName(NewTextOfCharacters(u"Chess"))), u"Chess Maker");
  EXPECT_EQ(TextCharacters(FindPackageName(NewTextOfCharacters(u"Chesr"))), u"unknown");
  EXPECT_EQ(TextCharacters(FindPackageName(NewTextOfCharacters(u"Chest"))), u"unknown") << "recorded without one";
  iUnknownPackageText = NewTextOfCharacters(u"bound");
  EXPECT_EQ(FindPackageName(NewTextOfCharacters(u"Chesr")), iUnknownPackageText);

  // A clique name holds 255 bytes: a longer text keeps its first 255,
  // and characters a byte cannot hold become '?'.
  const std::vector<uint8_t> name = CliqueNameOfText(NewTextOfCharacters(std::u16string(300, u'x')));
  ASSERT_EQ(name.size(), 256u);
  EXPECT_EQ(name[0], 255);
  EXPECT_EQ(std::vector<uint8_t>(name.begin() + 1, name.end()), std::vector<uint8_t>(255, 'x'));
  EXPECT_EQ(CliqueNameOfText(NewTextOfCharacters(u"a\u00e9b")), (std::vector<uint8_t>{3, 'a', '?', 'b'}));
}

TEST_F(PackageImportsTest, OnlyMissingSoftImportsAskTheUserWhoMayOpenThePackage) {
  StandInForConfirmation();
  ImportFrom(dkClass, "Chess", 4, 0, kImaginaryClasses, "Chess Maker");
  ImportFrom(dkClass, "Rook", 1, 0, 1610, "Rook Maker");
  world.classes.DefineClass(ClassNumber(1610), {.precedence = {1}});
  world.SetFixedWords(ClassNumber(1610), 1);
  struct Case {
    const char* what;
    std::vector<uint32_t> classes;
    bool confirm;
    std::u16string message;
  };
  const Case cases[] = {
      {"one missing package, cancelled", {1602}, false,
       u"The package \u2018\u2019 contains information that depends on the package \u2018Chess Maker.\u2019 This "
       u"package needs to be present and unpacked in your communicator. Opening \u2018\u2019 now will permanently "
       u"delete the information that depends on \u2018Chess Maker.\u2019"},
      {"two, confirmed", {1602, 1610}, true,
       u"The package \u2018\u2019 contains information that depends on other packages. These packages need to be "
       u"present and unpacked in your communicator. Opening \u2018\u2019 now will permanently delete the information "
       u"that depends on other packages. The missing packages are:\nChess Maker\nRook Maker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    package = NewPackage(false);
    for (uint32_t k : c.classes) ObjectOfClass(k);
    gConfirmation = {};
    gConfirmation.confirm = c.confirm;
    EXPECT_FALSE(PackageCluster_PreflightPackage(package, false));
    EXPECT_EQ(gConfirmation.asked, 0u) << "not interactive: nobody is asked";
    EXPECT_FALSE(PackageCluster_PreflightPackage(package, true));
    EXPECT_EQ(gConfirmation.asked, 1u);
    EXPECT_EQ(gConfirmation.message, c.message);
    EXPECT_EQ(gConfirmation.choices, u"delete\ncancel\n");
    EXPECT_EQ(gConfirmation.receiver, package.Value());
    EXPECT_EQ(gConfirmation.operation, kActivatePackageOperation.Value());
    EXPECT_EQ(PackageCluster_Active(package), c.confirm);
  }
}

// The user's answer to the soft-import question comes through the window,
// inside the question or any time later: an opening the user confirmed
// keeps the choice across restarts; one nobody confirmed, or an activation
// nobody asked about, does not.
TEST_F(PackageImportsTest, AConfirmedOpeningKeepsTheChoiceWheneverTheAnswerComes) {
  StandInForConfirmation();
  NativeCodeTable::RegisterSystemRoutine(kWillingCode,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
  world.classes.DefineClass(
      kWillingContentsClass,
      {.precedence = {kWillingContentsClass.Value(), 1},
       .operations = {MethodEntry::Make(kNativeMethodKind, kCanActivateOperation.Value(), kWillingCode),
                      MethodEntry::Make(kNativeMethodKind, kActivatingOperation.Value(), kWillingCode)}});
  world.SetFixedWords(kWillingContentsClass, PackageContentsFields::fieldCount);
  ImportFrom(dkClass, "Chess", 4, 0, kImaginaryClasses, "Chess Maker");
  enum class Answer { kInside, kLater, kNever, kNotAsked };
  struct Case {
    const char* what;
    Answer answer;
    bool opens, keepsChoice;
  };
  const Case cases[] = {
      {"confirmed inside the question", Answer::kInside, true, true},
      {"confirmed later through the window", Answer::kLater, true, true},
      {"never answered", Answer::kNever, false, false},
      {"opened without a question", Answer::kNotAsked, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    package = NewPackage(false);
    const RAMReference contents = NewObject(kWillingContentsClass);
    WriteWordField(package, PackageClusterFields::packageContentsOffset, contents.Value());
    ObjectOfClass(1602);  // depends on the missing package
    gConfirmation = {};
    gConfirmation.confirm = c.answer == Answer::kInside;
    if (c.answer == Answer::kNotAsked) {
      PackageCluster_ActivatePackage(package);
    } else {
      PackageCluster_SetActive(package, true);
      ASSERT_EQ(gConfirmation.asked, 1u);
    }
    if (c.answer == Answer::kLater) {
      EXPECT_FALSE(PackageCluster_Active(package)) << "waiting for the answer";
      ObjectMethod(gConfirmation.receiver, OperationNumber(gConfirmation.operation));
    }
    EXPECT_EQ(PackageCluster_Active(package), c.opens);
    EXPECT_EQ(PackageCluster_AutoActivate(package), c.keepsChoice);
    // The answer was taken: the package's next activation is the caller's.
    if (c.opens) {
      WriteByteField(package, PackageClusterFields::flagsOffset, 0);
      WriteWordField(contents, 4 * PackageContentsFields::autoActivateField, 0);
      PackageCluster_ActivatePackage(package);
      EXPECT_FALSE(PackageCluster_AutoActivate(package));
    }
  }
}

TEST_F(PackageImportsTest, ADeclaredMissingCliqueKeepsThePackageClosedAndIsAnnounced) {
  StandInForConfirmation();
  ImportFrom(dkClass, "Chess", 4, 0, kImaginaryClasses, "Chess Maker");
  const RAMReference board = Outside();
  ImportFrom(dkLocator, "Board", 1, 0, board.Value(), "Board Maker");
  Declare({u"Board"});
  ReferenceTo(board);
  ObjectOfClass(1602);

  EXPECT_EQ(Try([&] { PackageCluster_ActivatePackage(package); }), iCannotActivate);
  EXPECT_FALSE(PackageCluster_Active(package));

  PackageCluster_SetActive(package, true);
  EXPECT_FALSE(PackageCluster_Active(package));
  EXPECT_EQ(gConfirmation.asked, 0u) << "a declared clique is not the user's choice";
  ASSERT_EQ(gAnnounced.size(), 1u);
  EXPECT_EQ(gAnnounced[0],
            u"The package \u2018\u2019 cannot be opened.needs BoardIn addition, this package contains items that depend "
            u"on information from other missing packages, but this information is not required.");

  // Without the declaration the package opens; what depends on the
  // missing reference is its own business.
  package = NewPackage(false);
  ReferenceTo(board);
  EXPECT_TRUE(Try([&] { PackageCluster_ActivatePackage(package); }).IsNil());
  EXPECT_TRUE(PackageCluster_Active(package));
}

TEST_F(PackageImportsTest, ConflictsWithTwoPackagesNameBothAndWithMoreTheyAreSeveral) {
  StandInForConfirmation();
  struct Case {
    uint32_t others;  // open packages that each export one of the package's cliques
    std::u16string announced;
  };
  const Case cases[] = {
      {2, u"The package \u2018\u2019 cannot be opened, because its contents conflict with the contents of \u2018\u2019 "
          u"and \u2018.\u2019"},
      {3, u"The package \u2018\u2019 cannot be opened, because its contents conflict with several packages that are "
          u"already open."},
      {4, u"The package \u2018\u2019 cannot be opened, because its contents conflict with several packages that are "
          u"already open."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.others);
    gAnnounced.clear();
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    package = NewPackage(false);
    for (uint32_t i = 0; i < c.others; ++i) {
      const std::string clique = "Piece" + std::to_string(i);
      const RAMReference other = NewPackage(true);
      const RAMReference theirs = world.heap.NewRelocatableBlock(4, 0, other, import_world::kPlainClass);
      const RAMReference own = world.heap.NewRelocatableBlock(4, 0, package, import_world::kPlainClass);
      ASSERT_TRUE(MainAddExport(dkLocator, import_world::Name(clique).data(), 1, theirs.Value(), dsExport));
      Export(package, dkLocator, clique, 1, own.Value());
    }
    const RAMReference conflicts = PackageCluster_CheckForExportConflicts(package);
    EXPECT_EQ(list_calls::Count(conflicts), c.others);
    PackageCluster_SetActive(package, true);
    EXPECT_FALSE(PackageCluster_Active(package));
    ASSERT_EQ(gAnnounced.size(), 1u);
    EXPECT_EQ(gAnnounced[0], c.announced);
  }
}

}  // namespace
