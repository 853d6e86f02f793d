// The host object's operations on texts, and the lookup of packages by
// their names, over a world with the text classes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Text/TextWorld.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/PackageByName.h"
#include "Environments/Windows/WindowsHost.h"
#include "Platform/Host/HostClipboard.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

// A package list that answers Count and At from a vector, and packages
// whose Name answers their entry in a map.
constexpr ClassNumber kListClass{1412};
constexpr ClassNumber kNamedClass{1413};
constexpr CodeWord kListCount = SystemCode(6840), kListAt = SystemCode(6841), kNamedName = SystemCode(6842);
std::vector<RAMReference> gList;
std::map<uint32_t, RAMReference> gNames;

class HostTextTest : public ::testing::Test, public TextWorld {
 protected:
  HostTextTest() {
    EnterHostRoutines();
    EnterWindowsHostRoutines();
    NativeCodeTable::RegisterSystemRoutine(
        kListCount, [](ArgumentWord, const ArgumentWords&, uint32_t) { return ArgumentWord(gList.size()); });
    NativeCodeTable::RegisterSystemRoutine(kListAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      const uint32_t index = uint32_t(a.words[0]);
      return ArgumentWord(index == 0 || index > gList.size() ? 0 : gList[index - 1].Value());
    });
    NativeCodeTable::RegisterSystemRoutine(kNamedName, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      auto found = gNames.find(uint32_t(s));
      return ArgumentWord(found == gNames.end() ? 0 : found->second.Value());
    });
    world.classes.DefineClass(kListClass,
                              {.precedence = {1},
                               .operations = {MethodEntry::Make(kNativeMethodKind, kCountOperation.Value(), kListCount),
                                              MethodEntry::Make(kNativeMethodKind, kAtOperation.Value(), kListAt)}});
    world.SetFixedWords(kListClass, 0);
    world.classes.DefineClass(
        kNamedClass,
        {.precedence = {1}, .operations = {MethodEntry::Make(kNativeMethodKind, kNameOperation.Value(), kNamedName)}});
    world.SetFixedWords(kNamedClass, 0);
    gList.clear();
    gNames.clear();
    gAllPackagesList = Object_NewTransient(kListClass, 0);
    host = Object_NewTransient(kWindowsHostClass, 0);
  }
  ~HostTextTest() override {
    gList.clear();
    gNames.clear();
  }

  static RAMReference Package(const char* name) {
    RAMReference package = Object_NewTransient(kNamedClass, 0);
    if (name != nullptr) gNames[package.Value()] = NewTextFromLiteral(name);
    gList.push_back(package);
    return package;
  }
  std::string ToString(RAMReference text) {
    char buffer[kTextStringBufferSize];
    std::memset(buffer, '#', sizeof buffer);
    ObjectMethod(host.Value(), HostOperation(kTextToStringSlot), Arguments(text.Value(), buffer));
    return buffer;
  }

  RAMReference host;
};

TEST_F(HostTextTest, TextToStringKeeps254CharactersAndMarksWhatIsNotPlainAscii) {
  struct Case {
    std::u16string characters;
    std::string expected;
  } cases[] = {
      {u"plain", "plain"},
      {u"caf\u00e9 \u2122", "caf? ?"},
      {std::u16string(u"a\0b", 3), "a?b"},
      {u"\u007f~", "\x7f~"},
      {std::u16string(300, u'x'), std::string(254, 'x')},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToString(Text(c.characters)), c.expected);
}

TEST_F(HostTextTest, TextFromStringMakesANewTextOfTheString) {
  const RAMReference made(
      uint32_t(ObjectMethod(host.Value(), HostOperation(kTextFromStringSlot), Arguments("from the host"))));
  ASSERT_FALSE(made.IsNil());
  EXPECT_EQ(ToString(made), "from the host");
}

TEST_F(HostTextTest, TheClipboardGetsTheFirstBytesOfTheBuffer) {
  RAMReference bytes = Object_NewTransient(ClassNumber(1), 0);
  const uint8_t letters[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  Object_AppendBytes(bytes, letters, sizeof letters);
  ObjectMethod(host.Value(), HostOperation(kCopyTextToClipboardSlot), Arguments(bytes.Value(), 5));
  EXPECT_EQ(Host::ClipboardText(), "abcde");
  ObjectMethod(host.Value(), HostOperation(kCopyTextToClipboardSlot), Arguments(bytes.Value(), 50));
  EXPECT_EQ(Host::ClipboardText(), "abcdefgh");  // no further than the buffer
}

TEST_F(HostTextTest, FindPackageByNameWalksFromTheLastListedPackage) {
  const RAMReference older = Package("Notes");
  const RAMReference unnamed = Package(nullptr);
  const RAMReference other = Package("Sketches");
  const RAMReference newer = Package("Notes");
  EXPECT_EQ(FindPackageByName("Notes"), newer);
  EXPECT_NE(FindPackageByName("Notes"), older);
  EXPECT_EQ(FindPackageByName("Sketches"), other);
  EXPECT_TRUE(FindPackageByName("notes").IsNil());  // exact case
  EXPECT_TRUE(FindPackageByName("Missing").IsNil());
  (void)unnamed;

  // An entry without an object ends the walk: the packages before it are
  // not reached.
  gList.insert(gList.begin() + 3, nilObject);
  EXPECT_TRUE(FindPackageByName("Sketches").IsNil());
  EXPECT_EQ(FindPackageByName("Notes"), newer);
}

// A host font captured through the host object's operations: the face named
// by a text, the origin the rows are measured from, a character's advance,
// ink box and rows; a face the host lacks gives no font.
TEST_F(HostTextTest, AHostFontIsCapturedACharacterAtATime) {
  auto send = [&](HostOperationSlot slot, auto... arguments) {
    return ObjectMethod(host.Value(), HostOperation(slot), Arguments(arguments...));
  };
  Dot origin;
  const ArgumentWord font = send(kInitFontSlot, Text(u"DejaVu Sans").Value(), 0u, 12u, 1u, &origin);
  ASSERT_NE(font, 0u) << "the set-up installs this face";
  EXPECT_EQ(origin, (Dot{64, 64}));
  EXPECT_GT(send(kDrawCharSlot, font, uint32_t('H')), 0u);
  PixelBox box;
  ASSERT_EQ(send(kBlackBitsBoundsSlot, font, &box), 1u);
  // A capital stands on the baseline, which runs along the origin's row.
  EXPECT_EQ(box.bottom, 64);
  EXPECT_LT(box.top, 64);
  EXPECT_GE(box.left, 64);
  const Box rows{box.left, box.top, box.right, box.bottom};
  std::vector<uint8_t> bits(4 * size_t(box.bottom - box.top), 0xEE);
  const ArgumentWord rowBytes = send(kCopyCharBitMapSlot, font, bits.data(), &rows);
  EXPECT_EQ(rowBytes, box.right - box.left <= 8 ? 1u : 2u);
  // An H's first row holds ink at its left and right edges.
  const uint32_t width = uint32_t(box.right - box.left);
  EXPECT_NE(bits[0] & 0x80, 0);
  EXPECT_NE(bits[(width - 1) / 8] & (0x80 >> ((width - 1) % 8)), 0);
  // A space leaves no ink.
  send(kDrawCharSlot, font, uint32_t(' '));
  EXPECT_EQ(send(kBlackBitsBoundsSlot, font, &box), 0u);
  EXPECT_EQ(box, PixelBox{});
  send(kDisposeFontSlot, font);

  EXPECT_EQ(send(kInitFontSlot, Text(u"No Such Face Anywhere").Value(), 0u, 12u, 0u, &origin), 0u);
}

}  // namespace
