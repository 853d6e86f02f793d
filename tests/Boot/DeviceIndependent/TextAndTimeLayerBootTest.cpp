// A boot of the linked image binds the indexicals the text and time layer
// registered, to objects of the image that work through their routines; a
// boot of the written image, which has none of them, leaves them nil.
#include <gtest/gtest.h>

#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

class TextAndTimeLayerBootTest : public ::testing::TestWithParam<BootImage> {
 protected:
  TextAndTimeLayerBootTest() {
    InstallTextAndTimeLayer();
    world.BindAgain();
  }
  ~TextAndTimeLayerBootTest() override {
    iDefaultCalendar = iTranscoderList = iFromOrvik8BitTranscoder = nilObject;
  }
  BootWorld world{GetParam()};
};

TEST_P(TextAndTimeLayerBootTest, TheCalendarIsBoundAndConvertsDates) {
  iDefaultCalendar = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  if (GetParam() == BootImage::kWritten) {
    EXPECT_TRUE(iDefaultCalendar.IsNil());
    return;
  }
  ASSERT_FALSE(iDefaultCalendar.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iDefaultCalendar));
  EXPECT_TRUE(Object_Implements(iDefaultCalendar, kGregorianCalendarClass));
  EXPECT_EQ(PackDate(DateIntegers{15, 12, 1993, 0}), 49336);
  DateIntegers day0;
  UnpackDate(0, day0);
  EXPECT_EQ(day0.day, 17u);
  EXPECT_EQ(day0.month, 11u);
  EXPECT_EQ(day0.year, 1858u);
  EXPECT_EQ(day0.dayOfWeek, 4u);
}

// The image's intrinsic table carries every text intrinsic, bound to the
// routine the text layer enters for it.
TEST_P(TextAndTimeLayerBootTest, TheImagesIntrinsicTableHasTheTextIntrinsicsBoundToTheirRoutines) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image declares no text intrinsics";
  world.harness.PowerOn();
  IntrinsicTable table = IntrinsicList();
  ASSERT_FALSE(table.IsNil());
  const auto names = TextIntrinsicNames();
  ASSERT_EQ(names.size(), 26u);
  std::vector<CodeWord> linked;
  for (const auto& [name, number] : names) {
    ASSERT_LE(number, table.Count()) << name;
    linked.push_back(table.Entry(number).code);
  }
  // and the transcoder lookup, which the transcoders' definition declares.
  ASSERT_LE(kNewTranscoderIntrinsic.Value(), table.Count());
  const CodeWord newTranscoder = table.Entry(kNewTranscoderIntrinsic.Value()).code;
  EnterTextIntrinsics(table);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_NE(linked[i], 0u) << names[i].first;
    EXPECT_EQ(linked[i], table.Entry(names[i].second).code) << names[i].first;
  }
  EXPECT_NE(newTranscoder, 0u);
  EXPECT_EQ(newTranscoder, table.Entry(kNewTranscoderIntrinsic.Value()).code);
}

// What a transcoder makes of a whole source, with its result and counts.
struct Conversion {
  uint32_t result = 0;
  uint32_t sourceCount = 0;
  std::vector<uint8_t> target;
  bool operator==(const Conversion&) const = default;
};

// Every byte, or every character, as the source of a transcoder whose source
// has units of unitSize bytes.
std::vector<uint8_t> EverySourceUnit(uint32_t unitSize) {
  std::vector<uint8_t> source;
  for (uint32_t value = 0; value < (unitSize == 1 ? 0x100u : 0x10000u); ++value) {
    if (unitSize == 2) source.push_back(uint8_t(value >> 8));
    source.push_back(uint8_t(value));
  }
  return source;
}

template <class Transcode>
Conversion Convert(const std::vector<uint8_t>& source, uint32_t unitSize, Transcode&& convert) {
  Conversion made;
  made.sourceCount = uint32_t(source.size()) / unitSize;
  uint32_t targetCount = made.sourceCount * 8;
  made.target.assign(targetCount * 2, 0);
  made.result = convert(source.data(), &made.sourceCount, made.target.data(), &targetCount);
  made.target.resize(targetCount * (unitSize == 1 ? 2 : 1));
  return made;
}

// The image's transcoders are those of the tables in the text layer's
// source, listed in their order: each converts every byte or character as
// its table does.
TEST_P(TextAndTimeLayerBootTest, TheTranscodersAreListedAndConvertAsTheirTables) {
  iTranscoderList = iFromOrvik8BitTranscoder = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  if (GetParam() == BootImage::kWritten) {
    EXPECT_TRUE(iTranscoderList.IsNil());
    EXPECT_TRUE(iFromOrvik8BitTranscoder.IsNil());
    return;
  }
  const auto descriptions = SystemTranscoderDescriptions();
  ASSERT_FALSE(iTranscoderList.IsNil());
  ASSERT_EQ(list_support::CountOf(iTranscoderList), descriptions.size());
  EXPECT_TRUE(Object_IsIndexical(iFromOrvik8BitTranscoder));
  EXPECT_EQ(Object_DirectID(ObjectList_At(iTranscoderList, 1)), Object_DirectID(iFromOrvik8BitTranscoder));
  for (uint32_t i = 0; i < descriptions.size(); ++i) {
    const TranscoderDescription& d = descriptions[i];
    SCOPED_TRACE(i + 1);
    RAMReference listed = ObjectList_At(iTranscoderList, i + 1);
    ASSERT_TRUE(Object_Implements(listed, kSystemTranscoderClass));
    uint32_t sourceUnit = 0, targetUnit = 0;
    EncodingUnitSizes(listed, &sourceUnit, &targetUnit);
    ASSERT_EQ(sourceUnit, d.sourceEncoding == kUnicode11Encoding ? 2u : 1u);
    RAMReference table = Object_NewTransient(ClassNumber(1), 0);
    Object_AppendBytes(table, d.table.data(), uint32_t(d.table.size()));
    const std::vector<uint8_t> source = EverySourceUnit(sourceUnit);
    Conversion linked = Convert(source, sourceUnit, [&](const void* from, uint32_t* count, void* to, uint32_t* room) {
      return TranscodeText(listed, from, count, nullptr, nullptr, to, room);
    });
    Conversion expected = Convert(source, sourceUnit, [&](const void* from, uint32_t* count, void* to, uint32_t* room) {
      return TranscodeWithTable(Object_PeekExtra(table), d.flags, from, count, nullptr, nullptr, to, room);
    });
    EXPECT_EQ(linked.result, 0u);
    EXPECT_EQ(linked.sourceCount, source.size() / sourceUnit);
    EXPECT_TRUE(linked == expected);
    // The lookup finds it (the ASCII encoder only with flag bit 1) and
    // copies it with the caller's flags.
    RAMReference found = NewTranscoder(d.sourceEncoding, d.targetEncoding, d.flags & ~1u);
    ASSERT_FALSE(found.IsNil());
    EXPECT_NE(found, listed);
  }
  EXPECT_TRUE(NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 0).IsNil());
  EXPECT_TRUE(NewTranscoder(kLatin1Encoding, kASCIIEncoding, 2).IsNil());
}

// A few conversions written out by hand, through the image's objects.
TEST_P(TextAndTimeLayerBootTest, TheImagesTranscodersGiveTheCharactersOfTheirSets) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image carries no transcoders";
  world.harness.PowerOn();
  const uint8_t bytes[] = {0x41, 0x80, 0xE9, 0x87};
  char16_t characters[4] = {};
  ConvertFromOrvik8Bit(bytes, characters, 4);
  EXPECT_EQ(std::u16string(characters, 4), std::u16string(u"A\u2014\u00E9\u2122"));

  RAMReference latin1 = NewTranscoder(kUnicode11Encoding, kLatin1Encoding, 0);
  const char16_t unmapped[] = {u'a', 0x0101, u'b'};
  uint8_t target[8] = {};
  uint32_t sourceCount = 3, targetCount = 8;
  EXPECT_EQ(TranscodeText(latin1, unmapped, &sourceCount, nullptr, nullptr, target, &targetCount), 2u);
  EXPECT_EQ(sourceCount, 1u);
  EXPECT_EQ(targetCount, 1u);

  RAMReference ascii = NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 3);
  const char16_t marks[] = {0x2122, 0x00C4, 0x0416};
  sourceCount = 3, targetCount = 8;
  EXPECT_EQ(TranscodeText(ascii, marks, &sourceCount, nullptr, nullptr, target, &targetCount), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target), targetCount), "(TM)Ae?");

  RAMReference roman = NewTranscoder(kExtendedRomanEncoding, kUnicode11Encoding, 1);
  const uint8_t romanBytes[] = {0xDB, 0xBD};
  sourceCount = 2, targetCount = 2;
  EXPECT_EQ(TranscodeText(roman, romanBytes, &sourceCount, nullptr, nullptr, characters, &targetCount), 0u);
  EXPECT_EQ(std::u16string(characters, 2), std::u16string(u"\u00A4\u2126"));
}

INSTANTIATE_TEST_SUITE_P(Images, TextAndTimeLayerBootTest,
                         ::testing::Values(BootImage::kWritten, BootImage::kLinked),
                         [](const auto& info) { return std::string(BootImageName(info.param)); });

}  // namespace
