// The terminal's field in the booted image: what it shows of received
// bytes (through dispatch, as the receive loop hands them over), what it
// sends of typed keys (over port A on a pseudo-terminal, so the bytes are
// those the far end reads), and its showing and hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Boot/PlatformSpecification.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerWindows.h"
#include "Communications/Terminal/TTYTerminal.h"
#include "Communications/Terminal/TTYTerminalField.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "TestSupport/PseudoTerminal.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

// The macro names the generated header that the next include brings in, so each define must stay
// directly before its own include. The second pair repeats this for the field's header.
#define TAVEL_GENERATED_HEADER "TTYTerminal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TTYTerminalField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

namespace sop = serial_server_operations;

// Coordinates count 256 units to the pixel, so Px(10) is 2560. Sizes and positions handed to the
// view calls below must go through it.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// Every test works on a fresh field in a newly powered-on device. Bytes go in through Receive and
// keys through Type, and the tests then read the field's text, the far end of the line or the
// drawn pixels.
class LinkedImageTerminalFieldTest : public ::testing::Test {
 protected:
  LinkedImageTerminalFieldTest() {
    PowerOnSimulatedDevice();
    const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
    // The parameters travel as the address of a local, which stays valid for the length of this
    // call.
    field = Object_NewTransient(kTTYTerminalFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(field, {Px(200), Px(100)});
    TTYTerminalField_SetMaxLines(field, 100);
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
  }
  // The host lines are closed before port A's name is cleared, and the power goes off last. The
  // text-editing globals outlive the fixture, so they are set to nil before then and keep no
  // reference to this test's objects.
  ~LinkedImageTerminalFieldTest() override {
    CloseHostSerialLines();
    SetHostSerialLineName(0, "");
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  // One call is one dispatch, so a test chooses where the received stream is split. The length
  // goes along explicitly, so the bytes need no terminator.
  void Receive(const std::string& bytes) {
    ObjectMethod(field.Value(), operation_HandleTerminalBytes,
                 Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
  }
  // The result is the number of keys the field consumed, which can differ from the number of bytes
  // sent.
  uint32_t Type(const std::u16string& keys) {
    return uint32_t(
        ObjectMethod(field.Value(), operation_TypeKeys, Arguments(HostWord(keys.data()), uint32_t(keys.size()))));
  }
  // A terminal bound to the field whose stream is port A on a pty.
  RAMReference OpenOnPty(testsupport::PseudoTerminal& pty) {
    // The line's name must be set before the port is opened, since it tells port 0 which host
    // device to use. The caller keeps the pseudo-terminal and reads the other end from it.
    SetHostSerialLineName(0, pty.SlavePath());
    ObjectMethod(iSerialAServer.Value(), sop::kOpenSerialPort);
    const RAMReference terminal = Object_NewTransient(kTTYTerminalClass, 0);
    WriteReferenceField(terminal, _TTYTerminal_stream_fixedOffset_, iSerialAServer);
    ObjectMethod(field.Value(), operation_SetTerminal, Arguments(terminal.Value()));
    return terminal;
  }

  SimulatorWorld world_;
  RAMReference field;
};

TEST_F(LinkedImageTerminalFieldTest, TheFieldIsATextFieldAndATerminalClient) {
  EXPECT_TRUE(Object_Implements(field, kTextFieldClass));
  EXPECT_TRUE(Object_Implements(field, kTTYTerminalClientClass));
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(field.Value(), operation_Terminal))).IsNil());
}

// Each case: the field's text before, maxLines, the calls of received
// bytes, and the text after.
TEST_F(LinkedImageTerminalFieldTest, ReceivedBytesShowAsTheTextTheFarEndMeant) {
  // Each entry of calls is handed over separately, so a case can check what carries over from one
  // call to the next.
  struct Case {
    const char* name;
    std::u16string before;
    uint32_t maxLines;
    std::vector<std::string> calls;
    std::u16string after;
  };
  const std::string x300(300, 'x');
  const std::string x256(256, 'x');
  // In the high-bit case 0xE1 and 0xE2 lose their top bit and become 0x61 and 0x62, "ab", while
  // 0x8D becomes 0x0D, a CR that ends the line. In the last case the first call leaves "2\n3\n"
  // under a limit of 2; the "4" then starts a third line, so the "2" goes.
  const Case cases[] = {
      {"CR ends the line, LF is dropped", u"", 100, {"a\r\nb"}, u"a\nb"},
      {"LF alone shows nothing", u"", 100, {"a\nb\n"}, u"ab"},
      {"backspace drops the last waiting character", u"", 100, {"ab\bc"}, u"ac"},
      {"backspace first deletes the field's last", u"xy", 100, {"\bz"}, u"xz"},
      {"backspaces past the waiting ones reach the field", u"pq", 100, {"r\b\b\b"}, u""},
      {"high bits are dropped", u"", 100, {"\xE1\xE2\x8D"}, u"ab\n"},
      {"300 bytes all arrive", u"", 100, {x300}, std::u16string(300, u'x')},
      {"a backspace after a full batch deletes from the field", u"", 100, {x256 + "\b"},
       std::u16string(255, u'x')},
      {"separate calls append", u"", 100, {"lo", "gin: "}, u"login: "},
      {"beyond maxLines the first lines go", u"", 3, {"1\r2\r3\r4\r"}, u"2\n3\n4\n"},
      {"a call of many lines keeps only the last ones", u"", 2, {"1\r2\r3\r", "4"}, u"3\n4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one field, so its text and limit are set anew each time and nothing is left
    // from the case before.
    ReplaceTextWithCharacters(field, c.before.data(), uint32_t(c.before.size()));
    TTYTerminalField_SetMaxLines(field, c.maxLines);
    for (const std::string& call : c.calls) Receive(call);
    const uint32_t length = HasText_TextLength(field);
    std::u16string text(length, u'\0');
    TextRange whole{0, length};
    CopyTextRangeToBuffer(field, &whole, text.data());
    EXPECT_EQ(text, c.after);
    // A text ending in a newline counts no extra empty line: "2\n3\n4\n" has to fit a limit of 3.
    EXPECT_LE(Lines(field), c.maxLines);
  }
}

TEST_F(LinkedImageTerminalFieldTest, TypedKeysGoOutOnTheLineAndAreNotShown) {
  // The skip returns from the test before the pseudo-terminal is made or the port opened.
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build's port A is its UART";
  testsupport::PseudoTerminal pty;
  OpenOnPty(pty);
  struct Case {
    const char* name;
    bool useCRLF;
    std::u16string keys;
    std::string sent;
  };
  const Case cases[] = {
      {"characters as bytes, CR alone", false, u"ls\r", "ls\r"},
      {"CR as CR LF with useCRLF", true, u"id\r", "id\r\n"},
      {"nothing from 0x80", false, u"a\u00E9\u3042b", "ab"},
      {"control characters below 0x80 go as they are", false, u"\x03\x1B", "\x03\x1B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTYTerminalField_SetUseCRLF(field, c.useCRLF);
    // The flag is stored where the automatic accessors and the object
    // compiler have it.
    EXPECT_EQ(AutomaticBitGet(field, _TTYTerminalField_useCRLF_fixedOffset_), c.useCRLF);
    // Keys are counted, not bytes: "id\r" gives 3 though CR LF makes it four bytes on the line,
    // and dropped characters count too.
    EXPECT_EQ(Type(c.keys), c.keys.size()) << "every key is consumed";
    EXPECT_EQ(pty.Receive(c.sent.size(), 500), c.sent);
    EXPECT_EQ(HasText_TextLength(field), 0u) << "nothing typed is shown";
  }
  // A flag packed as the object compiler packs it is the one typing reads.
  TTYTerminalField_SetUseCRLF(field, false);
  // The setter has just cleared the flag, so the CR LF read below can only come from this direct
  // write.
  AutomaticBitSet(field, _TTYTerminalField_useCRLF_fixedOffset_, true);
  EXPECT_EQ(Type(u"id\r"), 3u);
  EXPECT_EQ(pty.Receive(4, 500), "id\r\n");
  // The port is closed while the pseudo-terminal still exists; that local is destroyed before the
  // fixture's destructor runs.
  ObjectMethod(iSerialAServer.Value(), sop::kCloseSerialPort);
}

TEST_F(LinkedImageTerminalFieldTest, TypingWithoutATerminalSendsNothingAndConsumesTheKeys) {
  // The fixture binds no terminal, yet all four keys, the CR included, are reported as consumed.
  EXPECT_EQ(Type(u"abc\r"), 4u);
  EXPECT_EQ(HasText_TextLength(field), 0u);
}

TEST_F(LinkedImageTerminalFieldTest, HidingClearsTheTextAndClosesTheTerminal) {
  // This terminal gets no stream, so the test needs no serial line and runs in either build.
  const RAMReference terminal = Object_NewTransient(kTTYTerminalClass, 0);
  ObjectMethod(field.Value(), operation_SetTerminal, Arguments(terminal.Value()));
  // Text is put in before showing so that AboutToShow has something to clear.
  Receive("old text\r");
  ObjectMethod(field.Value(), operation_AboutToShow);
  EXPECT_EQ(HasText_TextLength(field), 0u) << "showing starts empty";
  EXPECT_FALSE(TTYTerminal_Closed(terminal));
  Receive("login: ");
  ObjectMethod(field.Value(), operation_AboutToHide);
  EXPECT_EQ(HasText_TextLength(field), 0u);
  EXPECT_TRUE(TTYTerminal_Closed(terminal));
  // Without a terminal hiding only clears.
  ObjectMethod(field.Value(), operation_SetTerminal, Arguments(nilObject.Value()));
  // New text is needed here, since the earlier hiding already emptied the field and the final
  // check would otherwise prove nothing.
  Receive("more");
  ObjectMethod(field.Value(), operation_AboutToHide);
  EXPECT_EQ(HasText_TextLength(field), 0u);
}

// The field's picture of what arrived, against the lines drawn by
// FillText from the left of its formatting box on baselines 13 pixels
// apart (the field's margins and its Book 12 style).
TEST_F(LinkedImageTerminalFieldTest, TheReceivedLinesAreDrawnAsTheFieldDrawsItsText) {
  constexpr int32_t kWidth = 420, kHeight = 280;  // the screen's part that holds the field
  // The expected picture is drawn in iBook12 too, so the field must have the same style for the
  // pixels to match.
  ObjectMethod(field.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
  // 0xEC without its high bit is 0x6C, "l", so the second line must be drawn as "login: ".
  Receive("Welcome\r\n\xECogin: ");
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  // Both setters return the previous value, which is put back straight after the drawing so that
  // the map does not stay the current canvas.
  const RAMReference canvas = SetCurrentCanvas(map);
  const RAMReference clip = SetCurrentClip(nilObject);
  ObjectMethod(field.Value(), operation_Draw);
  SetCurrentCanvas(canvas);
  SetCurrentClip(clip);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("terminal-field-login", drawn, kWidth, kHeight);

  const RAMReference expected = map_pixels::NewMap(kWidth, kHeight);
  Box content{};
  Viewable_ContentBox(field, &content);
  const RAMReference path = NewBoxPath(&content);
  const std::u16string lines[] = {u"Welcome", u"login: "};
  for (size_t i = 0; i < std::size(lines); ++i) {
    // The first baseline lies 7 + 11 = 18 pixels below the content's top and the second 13 further
    // down, at 31. Both lines start 5 pixels in from the left.
    Dot at{content.left + Px(5), content.top + Px(7) + Px(11) + int32_t(i) * Px(13)};
    ObjectMethod(expected.Value(), kFillTextOperation,
                 Arguments(path.Value(), HostWord(lines[i].data()), uint32_t(lines[i].size()), HostWord(&at),
                           iBook12.Value(), 0u));
  }
  // Two blank maps would also be equal, so this makes sure the field drew something before the
  // exact comparison.
  EXPECT_GT(map_pixels::Ink(drawn), 60u);
  EXPECT_EQ(drawn, map_pixels::Pixels(expected, kWidth, kHeight));
}

}  // namespace
