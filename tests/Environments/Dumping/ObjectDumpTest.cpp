// Whole blocks of the object dump on the booted image, which binds no debug
// names database: the instance line's unavailable forms, element lines,
// extra bytes, texts, indexical lines, scripts as listings, and Dump and
// DeepDump writing into the debug log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DumpingWorld.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "Environments/Dumping/ObjectDump.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

// The macro has to be set before the include that reads it; the view flags test below takes its
// field offsets from this header.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace dumping {
namespace {

class ObjectDumpTest : public DumpingWorld {
 protected:
  // The dump writes through the Collect printer, and Take hands over what was written since the
  // last Take. Text left over from an earlier dump would otherwise stand at the front of the
  // block.
  static std::string Block(RAMReference object) {
    DumpOneObjectAndScript(&Collect, object);
    return Take();
  }
  // The list does not own its elements, so the same object may be entered twice and a list may be
  // named in another list without being handed over.
  static RAMReference ListOf(const std::vector<RAMReference>& objects) {
    const RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference object : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(object.Value()));
    return list;
  }
  // What an extra part holds beyond its elements, as the dump writes it.
  static std::string ExtraLines(RAMReference list, uint32_t used) {
    std::vector<uint8_t> rest;
    for (uint32_t i = used; i < Object_ExtraSize(list); ++i) rest.push_back(Board::Load8(Object_PeekExtra(list) + i));
    DumpHexBytes(&Collect, rest.data(), uint32_t(rest.size()), "extra");
    return Take();
  }
};

// The repeated object gets a line each time it occurs, and the nil entry keeps its place between
// them.
TEST_F(ObjectDumpTest, AListIsAnInstanceBlockWithOneLinePerElement) {
  const RAMReference a = Object_NewTransient(kObjectListClass, 0);
  const RAMReference list = ListOf({a, nilObject, a});
  const std::string extra = ExtraLines(list, 12);
  EXPECT_EQ(Block(list), "instance <debug names unavailable>;\n"
                         "        element: (dump text not available);\n"
                         "        element: nilObject;\n"
                         "        element: (dump text not available);\n" +
                             extra + "end instance;\n\n");
}

TEST_F(ObjectDumpTest, OutsideADumpScopeAReferenceIsWrittenAsNoObject) {
  const RAMReference inside = Object_NewTransient(kObjectListClass, 0);
  const RAMReference outside = Object_NewTransient(kObjectListClass, 0);
  const RAMReference list = ListOf({inside, outside});
  // Two references of 4 bytes are in use, and the rest is spare room.
  const std::string extra = ExtraLines(list, 8);
  // The scope lists the dumped list itself as well as the inside object, so the outside object is
  // the one reference left out.
  SetDumpScope(list, ListOf({inside, list}));
  const std::string block = Block(list);
  // The scope outlives the call that set it, so it is cleared as soon as the block is captured.
  // Left in place, it would turn references in later dumps into nilObject.
  ClearDumpScope();
  EXPECT_EQ(block, "instance <debug names unavailable>;\n"
                   "        element: (dump text not available);\n"
                   "        element: nilObject;\n" +
                       extra + "end instance;\n\n");
}

// Labels are set right-aligned to 15 columns, which is why text has 11 spaces before it and
// element has 8.
TEST_F(ObjectDumpTest, ATextIsWrittenAsItsQuotedCharacters) {
  EXPECT_EQ(Block(TextOf(u"Hello")), "instance <debug names unavailable>;\n           text: 'Hello';\nend instance;\n\n");
}

TEST_F(ObjectDumpTest, BytesWithoutAnElementListAreOneExtraRow) {
  // A script's byte codes are bytes of its extra part, not elements.
  const RAMReference script = Object_NewTransient(kScriptedMethodClass, 0);
  Object_SetExtraSize(script, 10);
  const Address extra = Object_BeginModifyExtra(script);
  for (uint32_t i = 0; i < 10; ++i) Board::Store8(extra + i, uint8_t(i + 1));
  Object_EndModifyExtra(script);
  // Calling this step alone keeps the rest of the script's block out of the comparison.
  DumpExtraData(&Collect, script);
  // The dump groups bytes by two, while the inspector shows the same ten bytes in words of four.
  EXPECT_EQ(Take(), "          extra: $ 0102 0304 0506 0708 090A;\n");
}

TEST_F(ObjectDumpTest, AnIndexicalIsOneLineNamingWhatItStandsFor) {
  // The block below would mean nothing for a nil reference, so the test stops here if the
  // indexical is missing.
  ASSERT_FALSE(iDebugNamesDatabase.IsNil()) << "the image has the indexical";
  EXPECT_EQ(Block(iDebugNamesDatabase), "indexical <debug names not available> = nilObject;\n");
}

TEST_F(ObjectDumpTest, DumpAndDeepDumpWriteIntoTheDebugLogAndCloseIt) {
  const RAMReference text = TextOf(u"Hello");
  // The log may already be open, so the test asks that each dump bring the count back to this
  // value, not to zero.
  const int32_t open = LogOpenCount();
  ClearDebugLog();
  DumpObject(text);
  EXPECT_EQ(LogOpenCount(), open);
  const std::vector<std::string>& lines = DebugLogLines();
  // Compares whole lines, without their line ends, wherever they stand in the log.
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("instance <debug names unavailable>;"));
  EXPECT_TRUE(has("           text: 'Hello';"));
  EXPECT_TRUE(has("end instance;"));

  ClearDebugLog();
  DeepDumpObject(ListOf({text}));
  EXPECT_EQ(LogOpenCount(), open);
  const std::vector<std::string>& deep = DebugLogLines();
  // One instance line is the list's own. The text is an element but is not owned, so the deep dump
  // does not give it a block.
  EXPECT_EQ(std::count(deep.begin(), deep.end(), std::string("instance <debug names unavailable>;")), 1)
      << "a non-owning list owns nothing but itself";
}


TEST_F(ObjectDumpTest, AViewsSuperviewIsLeftOutAndItsOnScreenFlagNeverShown) {
  ASSERT_FALSE(iScreen.IsNil());
  // The indexical stands for the screen object; the flags must be read from the object itself, and
  // an indexical would be dumped as one line.
  const RAMReference screen = Object_DirectID(iScreen);
  const Address flags = PeekFlavor(screen) + _Viewable_viewFlags_fixedOffset_;
  const uint32_t before = Board::Load32(flags);
  // The flag has to be set beforehand, or its absence from the dumped value would prove nothing.
  ASSERT_NE(before & 0x20, 0u) << "the screen is on the screen";
  // DumpField gets its object and printer through this one parameter block, in the shape of a
  // field walk's callback.
  FieldDumpParameters parameters{screen, &Collect};
  DumpField(Viewable_, 0, _Viewable_superview_fixedOffset_, 0, 32, 1, TextOf(u"superview"), &parameters);
  EXPECT_EQ(Take(), "") << "no superview line";
  DumpField(Viewable_, 0, _Viewable_viewFlags_fixedOffset_, 0, 32, 16, TextOf(u"viewFlags"), &parameters);
  // Clears bit 0x20 to get the expected number. Values up to 4096 are written in decimal and
  // larger ones as eight hexadecimal digits, and the choice is made after clearing: flags of
  // 0x1020 would be shown as 4096.
  const uint32_t shown = before & ~0x20u;
  char expected[64];
  if (shown <= 4096)
    std::snprintf(expected, sizeof expected, "      viewFlags: %u;\n", shown);
  else
    std::snprintf(expected, sizeof expected, "      viewFlags: 0x%08X;\n", shown);
  EXPECT_EQ(Take(), expected);
  // The bit is left out of the printed value alone, so the word in memory must be the same as
  // before the dump.
  EXPECT_EQ(Board::Load32(flags), before) << "the view's own flags are left alone";
}

TEST_F(ObjectDumpTest, StyledRunsBeginWithTheMarkOfTheirStyle) {
  const RAMReference text = TextOf(u"x y z");
  // Starts at index 2 and covers one character, the y. Its style opens with mark 1, and mark 0
  // returns to unstyled text.
  const TextRange middle{2, 1};
  Text_MarkTextRange(text, &middle, Object_NewTransient(kTextStyleClass, 0));
  DumpText(&Collect, text, nullptr, nullptr);
  EXPECT_EQ(Take(), "         style1: (dump text not available);\n           text: 'x \\1y\\0 z';\n");
}

TEST_F(ObjectDumpTest, NineStylesAreListedAndTenAreWrittenAsBytes) {
  // Nine and ten are the two sides of the limit. With ten styles the dump gives up the style list
  // and the quoted text together and writes bytes instead.
  for (uint32_t count : {9u, 10u}) {
    const RAMReference text = TextOf(std::u16string(count, u'a'));
    for (uint32_t i = 0; i < count; ++i) {
      // Styles of different leading stay apart in the list.
      const RAMReference style = Object_NewTransient(kTextStyleClass, 0);
      // The leading differs for each character, so the number of separate styles equals count.
      ObjectMethod(style.Value(), operation_SetLeading, Arguments(i + 1));
      const TextRange one{i, 1};
      Text_MarkTextRange(text, &one, style);
    }
    DumpText(&Collect, text, nullptr, nullptr);
    const std::string dumped = Take();
    if (count == 9) {
      for (uint32_t n = 1; n <= 9; ++n)
        EXPECT_NE(dumped.find("         style" + std::to_string(n) + ": (dump text not available);\n"),
                  std::string::npos)
            << n;
      // The first character is styled already, so the quoted text must open with a mark.
      EXPECT_NE(dumped.find("           text: '\\"), std::string::npos);
    } else {
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the dump begins with the extra row.
      EXPECT_EQ(dumped.rfind("          extra: $", 0), 0u) << dumped;
      EXPECT_EQ(dumped.find("text:"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dumping
