// The test automation's queries, front window, info windows and shared
// routines, against stand-ins of the views, scenes, cards and contacts.
#include "Utilities/QualityAssurance/Quality.h"

#include <gtest/gtest.h>

#include <string>

#include "Hardware/Basics/DisplayServer.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "TestToolWorld.h"
#include "Underpinnings/Kernel/UserActor.h"

namespace {

using namespace test_tool_world;

class QualityTest : public ::testing::Test, public TestToolWorld {
 protected:
  static std::string Query(const std::u16string& line) {
    return S(RAMReference(uint32_t(Intrinsic(kQueryObjectIntrinsic, NewTextOfCharacters(line).Value()))));
  }
  static void FillFrameBuffer(uint8_t (*byte)(uint32_t)) {
    for (uint32_t i = 0; i < Board::kFrameBufferSize; ++i) Board::Store8(DisplayServer::FrameBuffer() + i, byte(i));
  }
};

TEST_F(QualityTest, SimpleHashWeighsEachSignedByteByTheSquareOfItsPlace) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t hash;
  };
  const Case cases[] = {
      {{}, 0},
      {{0x41}, 1},                          // the first byte never counts
      {{0x00, 0x02, 0x03}, 3 + 2 + 12},
      {{0x7F, 0xFF, 0x80}, uint32_t(3 - 1 - 128 * 4)},  // signed bytes
      {{'x', 'A', 'B', 'C', 'D', 'E'}, 6 + 65 + 66 * 4 + 67 * 9 + 68 * 16 + 69 * 25},
  };
  for (const Case& c : cases) EXPECT_EQ(SimpleHash(c.bytes.data(), uint32_t(c.bytes.size())), c.hash);
  // Case matters to the command hash, not to the query hash.
  const uint8_t upper[] = {'Q', 'A', 'B'}, lower[] = {'q', 'a', 'b'};
  EXPECT_NE(SimpleHash(upper, 3), SimpleHash(lower, 3));
  EXPECT_EQ(HashASCII(u"QAB", 3), SimpleHash(lower, 3));
  EXPECT_EQ(HashASCII(u"qab and more", 3), SimpleHash(lower, 3));
}

TEST_F(QualityTest, TextToDotKeepsWhatItCouldRead) {
  struct Case {
    std::u16string text;
    bool read;
    Dot dot;
  };
  const Case cases[] = {
      {u"10,20", true, {10, 20}},       {u"-3,1,234", true, {-3, 1234}}, {u"10,", false, {10, 0}},
      {u"x,20", false, {0, 20}},        {u"1020", false, {0, 0}},        {u"", false, {0, 0}},
  };
  for (const Case& c : cases) {
    Dot dot{99, 99};
    EXPECT_EQ(TextToDot(c.text, &dot), c.read);
    EXPECT_EQ(dot, c.dot);
  }
}

TEST_F(QualityTest, TheScreenChecksumCoversTheWholeFrameBuffer) {
  // The expected registers were computed independently (the standard CRC-32
  // with the register starting at 0 and no final inversion).
  FillFrameBuffer([](uint32_t) -> uint8_t { return 0; });
  EXPECT_EQ(GenerateScreenCRC(), 0u);
  Board::Store8(DisplayServer::FrameBuffer(), 1);
  EXPECT_EQ(GenerateScreenCRC(), 0x53ADD8DAu);
  FillFrameBuffer([](uint32_t i) -> uint8_t { return uint8_t(i * 7); });
  EXPECT_EQ(GenerateScreenCRC(), 0xADA26E5Bu);
  Board::Store8(DisplayServer::FrameBuffer() + Board::kFrameBufferSize - 1, uint8_t(38399 * 7) ^ 0x80);
  EXPECT_EQ(GenerateScreenCRC(), 0x401AED7Bu) << "the last byte counts";
}

TEST_F(QualityTest, TheFrontWindowIsTheLastTitledWindowWithATitleBar) {
  RAMReference a = New(kTitledWindowClass), plain = New(kPlainViewClass), b = New(kTitledWindowClass),
               c = New(kTitledWindowClass), info = New(kInfoWindowClass);
  views[a.Value()].titleHeight = 20;
  views[b.Value()].titleHeight = 0;
  views[c.Value()].titleHeight = 15;
  views[info.Value()].titleHeight = 30;  // no titled window
  iScreen = NewWithSubviews(kPlainViewClass, {a, plain, c, b, info});
  EXPECT_EQ(RAMReference(uint32_t(Intrinsic(kGetFrontWindowIntrinsic))), c);
  iScreen = NewWithSubviews(kPlainViewClass, {plain, b, info});
  EXPECT_TRUE(GetFrontWindow().IsNil());
  iScreen = nilObject;
  EXPECT_TRUE(GetFrontWindow().IsNil());
}

TEST_F(QualityTest, OnlyInfoWindowsAndPublicAddressesAreHidden) {
  RAMReference info = New(kInfoWindowClass), window = New(kTitledWindowClass), address = New(kPublicAddressClass),
               second = New(kInfoWindowClass);
  iScreen = NewWithSubviews(kPlainViewClass, {info, window, address, second});
  Intrinsic(kHideInfoWindowsIntrinsic);
  EXPECT_EQ(views[info.Value()].hidden, 1u);
  EXPECT_EQ(views[window.Value()].hidden, 0u);
  EXPECT_EQ(views[address.Value()].hidden, 1u);
  EXPECT_EQ(views[second.Value()].hidden, 1u);
}

TEST_F(QualityTest, CountSubviewsRunsTheFunctionShallowOrDeep) {
  RAMReference arrow = New(kScrollArrowClass), inner = New(kPlainViewClass);
  RAMReference box = NewWithSubviews(kPlainViewClass, {inner, New(kScrollArrowClass)});
  RAMReference window = NewWithSubviews(kPlainViewClass, {arrow, box, New(kPlainViewClass)});
  EXPECT_EQ(CountSubviews(window, &ExemptArrowsFilter, true), 2u);
  EXPECT_EQ(CountSubviews(window, &ExemptArrowsFilter, false), 3u);
  EXPECT_EQ(uint32_t(Intrinsic(kCountSubviewsIntrinsic, window.Value(),
                               Arguments(reinterpret_cast<ArgumentWord>(&ExemptArrowsFilter), 1))),
            2u);
}

// Query words with the hashes the system answers (the words themselves are
// the host's to choose).
struct QueryCase {
  const char16_t* word;
  const char* answer;
  const char* answerWhenMissing;
};

TEST_F(QualityTest, EveryQueryOfTheTableAnswersFromItsObjects) {
  // The objects the queries look at.
  RAMReference inStack = New(kPlainViewClass), outStack = New(kPlainViewClass);
  views[inStack.Value()].count = 3;
  views[outStack.Value()].count = 1234;
  iInBoxIndexScene = New(kPlainViewClass);
  views[iInBoxIndexScene.Value()].stack = inStack;
  iOutBoxIndexScene = New(kPlainViewClass);
  views[iOutBoxIndexScene.Value()].stack = outStack;
  iTrashWindow = NewWithSubviews(kPlainViewClass, {New(kScrollArrowClass), New(kPlainViewClass), New(kPlainViewClass)});
  iToteBagWindow = NewWithSubviews(kPlainViewClass, {New(kPlainViewClass)});
  RAMReference scene = New(kStackSceneClass);
  views[scene.Value()].cardNumber = 7;
  views[scene.Value()].placeName = u"In Box";
  SetCurrentScene(scene);
  iCurrentCard = New(kNameCardClass);
  views[iCurrentCard.Value()].name = u"Ann Lee";
  RAMReference contact = New(kPlainViewClass);
  views[contact.Value()].phoneNumber = u"555-0100";
  views[iCurrentCard.Value()].contact = contact;
  RAMReference front = New(kTitledWindowClass);
  views[front.Value()].titleHeight = 12;
  views[front.Value()].name = u"Note";
  iScreen = NewWithSubviews(kPlainViewClass, {front});
  iPostOffice = New(kPlainViewClass);
  views[iPostOffice.Value()].serviceChoice = New(kPlainViewClass);
  iDefaultKeyboard = New(kPlainViewClass);
  views[iDefaultKeyboard.Value()].onScreen = true;
  iCurrentUser = New(kPlainViewClass);
  iEmptyUser = New(kPlainViewClass);
  hitView = New(kPlainViewClass);
  views[hitView.Value()].name = u"Button";
  views[hitView.Value()].textView = NewTextOfCharacters(u"first line\nsecond line");
  FillFrameBuffer([](uint32_t i) -> uint8_t { return uint8_t(i * 7); });

  const QueryCase cases[] = {
      {u"qdbaaaaqzz", "3", "none"},
      {u"qbaaabaavzz", "1,234", "none"},
      {u"qdbaabalzz", "2", "none"},
      {u"qbabaaaabmzz", "1", "none"},
      {u"qcabaaabnz", "7", "none"},
      {u"qcbabaaaahz", "Ann Lee", "no card"},
      {u"qacaaaaaaaaaaqzz", "555-0100", "no phone number"},
      {u"qdbaaaaaaaoz", "In Box", "none"},
      {u"qbabaaaapzz", "Note", "none"},
      {u"qacaaabaafz", "-1381863845", "-1381863845"},  // 0xADA26E5B, signed
      {u"qbaabaahz", "none", "none"},
      {u"qabaaaaabanz", "true", "false"},
      {u"qbbabaaaaaaaawz", "true", "false"},
      {u"qbbbaaaaabaayz", "true", "false"},
      {u"qaaaaaaabaapzz 1,2", "Button", "none"},
      {u"qbbbaaaabizz 1,2", "first line", "no text field"},
      {u"QDBAAAAQZZ", "3", "none"},  // without regard to case
      {u"qdbaaaaqzz and the rest", "3", "none"},
      {u"qdbaaaaqz", "bad query", "bad query"},
      {u"", "bad query", "bad query"},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(std::string(c.word, c.word + std::char_traits<char16_t>::length(c.word)));
    EXPECT_EQ(Query(c.word), c.answer);
  }
  EXPECT_EQ(lastHitDot, (Dot{1, 2}));
  EXPECT_EQ(addressInfosMade.size(), 1u);
  EXPECT_FALSE(Object_HasObject(addressInfosMade[0])) << "the address information is destroyed after";

  // Everything missing, or of another kind.
  iInBoxIndexScene = iOutBoxIndexScene = iTrashWindow = iToteBagWindow = iPostOffice = nilObject;
  SetCurrentScene(New(kPlainViewClass));
  iCurrentCard = nilObject;
  iScreen = nilObject;
  views[iDefaultKeyboard.Value()].onScreen = false;
  iCurrentUser = iEmptyUser;
  hitView = nilObject;
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(std::string(c.word, c.word + std::char_traits<char16_t>::length(c.word)));
    EXPECT_EQ(Query(c.word), c.answerWhenMissing);
  }
}

TEST_F(QualityTest, TheTextQueryTakesTheHitViewsOwnTextOrElseItsFirstTextSubview) {
  hitView = NewTextOfCharacters(u"only line");
  EXPECT_EQ(Query(u"qbbbaaaabizz 5,x"), "only line");
  EXPECT_EQ(lastHitDot, (Dot{5, 0})) << "a point that does not parse counts as far as it was read";
  hitView = New(kPlainViewClass);  // no text subview
  EXPECT_EQ(Query(u"qbbbaaaabizz 5,6"), "no text field");
  // A phone query on a card of another kind.
  iCurrentCard = New(kPlainViewClass);
  EXPECT_EQ(Query(u"qacaaaaaaaaaaqzz"), "no phone number");
  EXPECT_TRUE(addressInfosMade.empty());
}

TEST_F(QualityTest, AnInputEditStampStaysWhereItIs) {
  // A plain stamp can be swallowed and moved.
  constexpr ClassNumber kStampClass{38};
  NativeCodeTable::RegisterSystemRoutine(SystemCode(5387), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
  world.classes.DefineClass(kStampClass, {.precedence = {1},
                                          .operations = {NativeEntry(0x418, SystemCode(5387)),
                                                         NativeEntry(0x1035, SystemCode(5387))}});
  for (ClassNumber k : {kStampClass, kInputEditStampClass}) world.SetFixedWords(k, 0);
  EXPECT_EQ(ObjectMethod(New(kStampClass).Value(), kCanBeSwallowedOperation), 1u);
  const RAMReference stamp = New(kInputEditStampClass);
  EXPECT_EQ(ObjectMethod(stamp.Value(), kCanBeSwallowedOperation), 0u);
  EXPECT_EQ(ObjectMethod(stamp.Value(), kCanChangeContainersOperation), 0u);
}

}  // namespace
