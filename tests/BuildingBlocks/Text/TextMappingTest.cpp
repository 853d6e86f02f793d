// Filling placeholders: messages from templates on the fast path and through
// the general mapping, and mapping names to values.
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/MappedText.h"

#include <gtest/gtest.h>

#include <string>

#include "TextWorld.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

class TextMappingTest : public ::testing::Test, public TextWorld {
 protected:
  TextMappingTest() {
    InstallTextMappingRoutines();
    EnterTextMappingIntrinsics(IntrinsicList());
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextMappingOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kTextMappingClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTextMappingClass, kTextMappingFixedWords);
    InstallMappedTextRoutines();
    std::vector<MethodEntry> mapped;
    for (const SystemMethod& m : MappedTextOperations()) mapped.push_back(m.Entry());
    world.classes.DefineClass(kMappedTextClass, {.precedence = {kTextClass.Value(), 1}, .operations = mapped});
    world.SetFixedWords(kMappedTextClass, kMappedTextFixedWords);
    MakeGeneralTextMapping();
  }

  static RAMReference T(const std::u16string& characters) { return characters.empty() ? nilObject : Text(characters); }
  static RAMReference Kept(const std::u16string& characters) {
    RAMReference text = Object_New(kTextClass, 0);
    AppendCharacters(text, characters.data(), uint32_t(characters.size()));
    return text;
  }
  static std::u16string Generate(const std::u16string& templateText, uint32_t line, const std::u16string& p1,
                                 const std::u16string& p2 = u"") {
    return Of(GenerateMessage(T(templateText), line, T(p1), T(p2), nilObject, nilObject));
  }
};

TEST_F(TextMappingTest, ShortPlainMessagesFillNumberedPlaceholdersAndLeaveOtherPairs) {
  struct Case {
    const char* what;
    std::u16string templateText;
    uint32_t line;
    std::u16string p1, p2, expected;
  };
  const Case cases[] = {
      {"a parameter", u"Call /1/ now", 0, u"Ann", u"", u"Call Ann now"},
      {"a nil parameter removes its placeholder", u"Call /1/ now", 0, u"", u"", u"Call  now"},
      {"a double slash is one slash", u"a//b", 0, u"", u"", u"a/b"},
      {"numbers past 4 stay", u"/5/", 0, u"x", u"", u"/5/"},
      {"names stay", u"/ab/", 0, u"x", u"", u"/ab/"},
      {"a pair is consumed before a placeholder behind it", u"x/ab/1/", 0, u"Z", u"", u"x/ab/1/"},
      {"two parameters and a line", u"first\n/2/-/1/\nthird", 2, u"one", u"two", u"two-one"},
      {"a value is not scanned again", u"/1/", 0, u"/2/", u"zz", u"/2/"},
      {"an unmatched slash stays", u"a/1", 0, u"x", u"", u"a/1"},
      {"a missing line", u"one line", 3, u"x", u"", u"<nil>"},
      {"an empty result is nil", u"/1/", 0, u"", u"", u"<nil>"},
      {"slashes around a date", u"/2////3////1/", 0, u"93", u"12", u"12//93"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Generate(c.templateText, c.line, c.p1, c.p2), c.expected);
  }
  EXPECT_EQ(Of(RAMReference(uint32_t(Intrinsic(kGenerateSimpleMessageIntrinsic, T(u"Hi /1/!").Value(),
                                               Arguments(T(u"Bo").Value()))))),
            u"Hi Bo!");
  EXPECT_EQ(Of(RAMReference(uint32_t(Intrinsic(kGenerateMessageIntrinsic, T(u"x\n/1/ /2/").Value(),
                                               Arguments(2, T(u"a").Value(), T(u"b").Value(), 0, 0))))),
            u"a b");
}

TEST_F(TextMappingTest, LongOrStyledMessagesGoThroughTheGeneralMappingWhole) {
  // 250 characters with a 10-character parameter: the buffer would overflow.
  const std::u16string head(240, u'h'), tail(7, u't');
  const std::u16string templateText = head + u"/1/" + tail;
  const std::u16string parameter = u"0123456789";
  EXPECT_EQ(Generate(templateText, 0, parameter), head + parameter + tail);
  // A line of 256 characters or more, and the general mapping's own rules:
  // the numbers it was not given are removed.
  const std::u16string longLine = std::u16string(300, u'x') + u"/1//5/";
  EXPECT_EQ(Generate(longLine, 0, u"A"), std::u16string(300, u'x') + u"A");
  // A styled parameter keeps the placeholder's style (none here).
  RAMReference styled = StreamText(u"Bob");
  Replace(styled, {0, 3}, u"Bob", NewStyle());
  RAMReference message = GenerateMessage(T(u"Hi /1/ /5/"), 0, styled, nilObject, nilObject, nilObject);
  EXPECT_EQ(Of(message), u"Hi Bob ");
  const RAMReference parameters[4] = {T(u"p"), nilObject, nilObject, nilObject};
  EXPECT_EQ(Of(GenerateMessageThroughMapping(T(u"a//b /1/"), 0, parameters)), u"a/b p");
}

TEST_F(TextMappingTest, MappingReplacesKnownNamesAndLeavesUnknownOnes) {
  RAMReference mapping = NewTextMapping(u"sender\nplace");
  TextMapping_ReplaceLine(mapping, 2, T(u"Rome"));
  TextMapping_ReplaceLine(mapping, 1, T(u"Ann"));
  RAMReference text = StreamText(u"From /sender/ in /place/ via /nosuchname/ //");
  EXPECT_TRUE(ObjectMethod(mapping.Value(), kTextMappingMapTextOperation, Arguments(text.Value(), 0)) != 0);
  EXPECT_EQ(Of(text), u"From Ann in Rome via /nosuchname/ /");
  // The values are used once: the next mapping finds none and removes.
  RAMReference again = StreamText(u"[/sender/]");
  EXPECT_TRUE(TextMapping_MapText(mapping, again, nilObject));
  EXPECT_EQ(Of(again), u"[]");
  RAMReference unknown = StreamText(u"/nosuchname/");
  EXPECT_FALSE(TextMapping_MapText(mapping, unknown, nilObject));
  EXPECT_EQ(Of(unknown), u"/nosuchname/");
  RAMReference slash = StreamText(u"//");
  EXPECT_TRUE(TextMapping_MapText(mapping, slash, nilObject));
  EXPECT_EQ(Of(slash), u"/");
  EXPECT_FALSE(TextMapping_MapText(mapping, nilObject, nilObject));
}

}  // namespace

namespace {

// As the user actor does after each input, the ephemeral texts are recycled
// after each message: whatever a short message makes on the fast path is
// given back. (The general mapping's path is checked for its result only.)
TEST_F(TextMappingTest, MessagesMadeAndDestroyedAgainAndAgainLeaveTheHeapAsTheyFoundIt) {
  // Kept texts: the recycling takes only the ephemeral ones.
  RAMReference templateText = Kept(u"Call /1/ now"), name = Kept(u"Ann");
  const RAMReference parameters[4] = {name, nilObject, nilObject, nilObject};
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow);
    auto once = [&] {
      RAMReference message = slow ? GenerateMessageThroughMapping(templateText, 0, parameters)
                                  : GenerateMessage(templateText, 0, name, nilObject, nilObject, nilObject);
      EXPECT_EQ(Of(message), u"Call Ann now");
      Intrinsic(kDestroyIntrinsic, message.Value());
      RecycleCurrentActorEphemerals();
    };
    once();
    once();
    const uint32_t free = world.heap.FreeSpace();
    for (int i = 0; i < 2000; ++i) once();
    if (!slow) {
      EXPECT_EQ(world.heap.FreeSpace(), free);
    }
  }
}

// A mapped text keeps its own copy of the source and maps a fresh copy of
// it each time, giving the one before back.
TEST_F(TextMappingTest, AMappedTextRemapsAFreshCopyOfItsSourceAndHandsTheSourceBack) {
  RAMReference mapping = NewTextMapping(u"who");
  RAMReference source = Kept(u"Hi /who/!");
  auto fill = [&](const std::u16string& who) { TextMapping_ReplaceLine(mapping, 1, Kept(who)); };
  fill(u"Ann");
  RAMReference mapped = NewMappedText(source, mapping, nilObject);
  EXPECT_EQ(Of(RAMReference(uint32_t(ObjectMethod(mapped.Value(), kMappedTextInfoOperation)))), u"Hi Ann!");
  EXPECT_EQ(Of(source), u"Hi /who/!");
  fill(u"Bo");
  ObjectMethod(mapped.Value(), kRemapTextOperation);
  EXPECT_EQ(Of(MappedText_Info(mapped)), u"Hi Bo!");
  // Each remap gives the copy before it back.
  RAMReference cy = Kept(u"Cy"), before = MappedText_Info(mapped);
  for (int i = 0; i < 2; ++i) {
    TextMapping_ReplaceLine(mapping, 1, cy);
    MappedText_RemapText(mapped);
    EXPECT_FALSE(Object_HasObject(before.Value()));
    before = MappedText_Info(mapped);
  }
  EXPECT_EQ(Of(MappedText_Info(mapped)), u"Hi Cy!");
  RAMReference original = RAMReference(uint32_t(ObjectMethod(mapped.Value(), kDestroyKeepOriginalOperation)));
  EXPECT_NE(original, source);
  EXPECT_EQ(Of(original), u"Hi /who/!");
  EXPECT_FALSE(Object_HasObject(mapped.Value()));
  EXPECT_FALSE(Object_HasObject(before.Value()));
}

}  // namespace
