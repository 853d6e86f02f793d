// The received fax page on the linked image: cards of the image's page
// class holding pages of easily told rows, drawn through dispatch into a
// 2-bit map and checked pixel for pixel; their line index and height asked
// through dispatch too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/FaxReceive/FaxCard.h"
#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxListView.h"
#include "Applications/FaxReceive/FaxStackScene.h"
#include "Applications/FaxReceive/FaxReceive.h"
#include "Applications/FaxReceive/FaxTelecard.h"
#include "Applications/FaxReceive/SetRuleAction.h"
#include "Applications/FaxReceive/FaxTestPages.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "SystemNumbers.h"

namespace {

namespace f = fax_card_fields;
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
// The card's content lies this many pixels in from the map's corner.
constexpr int32_t kInset = 4;
constexpr int32_t kMapWidth = 864 + 2 * kInset;

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

class FaxCardImageTest : public ::testing::Test {
 protected:
  FaxCardImageTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~FaxCardImageTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  // A page card of `lineCount` counted lines, `stored` of them stored (no
  // image data at all for a negative count), its content 864 pixels wide
  // and `height` high.
  static RAMReference NewCard(uint32_t lineCount, int32_t stored, int32_t height) {
    const RAMReference card = Object_NewTransient(kFaxCardClass, 0);
    Viewable_SetContentBox(card, {Px(kInset), Px(kInset), Px(kInset + 864), Px(kInset + height)});
    Send(card, operation_SetLineCount, Arguments(lineCount));
    if (stored >= 0) {
      const std::vector<uint8_t> data = faxtest::PageOfRecords(uint32_t(stored));
      const uint32_t size = uint32_t(data.size());
      const RAMReference image = Object_NewTransient(kBufferClass, HostWord(&size));
      const Board::Address at = Object_BeginModifyExtra(image);
      faxtest::Put(at, data);
      Object_EndModifyExtra(image);
      Send(card, operation_SetImageData, Arguments(image.Value()));
    }
    InvalViewCache();
    return card;
  }
  // The card drawn into a fresh map `height` + 2 x the inset high, through
  // the clip box given in content rows (all of it by default).
  static std::vector<uint32_t> Drawn(RAMReference card, int32_t height, int32_t clipTop = 0, int32_t clipBottom = -1) {
    const int32_t mapHeight = height + 2 * kInset;
    const RAMReference map = map_pixels::NewMap(kMapWidth, mapHeight);
    SetCurrentCanvas(map);
    if (clipBottom >= 0) {
      const Box clip{0, Px(kInset + clipTop), Px(kMapWidth), Px(kInset + clipBottom)};
      SetCurrentClipBox(&clip);
    }
    Send(card, operation_Draw, Arguments(0u));
    SetCurrentClip(nilObject);
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kMapWidth, mapHeight);
  }
  // The pixel at column h, row v of the content.
  static uint32_t At(const std::vector<uint32_t>& pixels, int32_t h, int32_t v) {
    return pixels[size_t(v + kInset) * kMapWidth + size_t(h + kInset)];
  }
  // What row k of a page shows: its black byte, or light grey when it is
  // counted but not stored.
  static uint32_t Expected(uint32_t k, int32_t h, bool stored) {
    if (!stored) return 1;
    return uint32_t(h) / 4 == k % 200 ? 3 : 0;
  }

  RAMReference savedCanvas_, savedClip_;
  SimulatorWorld world_;
};

// The frame takes the content's outer two pixels; inside it every row is
// its record, or grey past the stored ones; nothing is drawn outside it.
TEST_F(FaxCardImageTest, PagesDrawEveryRowAsItsRecordInsideAFrame) {
  struct Case {
    const char* name;
    uint32_t lineCount;
    int32_t stored;
  };
  for (const Case& c : std::vector<Case>{{"FaxCard30", 30, 30}, {"FaxCard150", 150, 150}, {"FaxCardCut", 150, 100}}) {
    SCOPED_TRACE(c.name);
    const int32_t height = int32_t(c.lineCount);
    const RAMReference card = NewCard(c.lineCount, c.stored, height);
    const std::vector<uint32_t> pixels = Drawn(card, height);
    map_pixels::Picture(c.name, pixels, kMapWidth, height + 2 * kInset);
    for (int32_t v = 0; v < height; ++v) {
      for (int32_t h = 0; h < 864; ++h) {
        const bool frame = v < 2 || v >= height - 2 || h < 2 || h >= 862;
        const uint32_t want = frame ? 3 : Expected(uint32_t(v), h, v < c.stored);
        ASSERT_EQ(At(pixels, h, v), want) << "row " << v << " column " << h;
      }
    }
    for (int32_t h = -kInset; h < 864 + kInset; ++h) {
      ASSERT_EQ(At(pixels, h, -1), 0u) << "above, column " << h;
      ASSERT_EQ(At(pixels, h, height), 0u) << "below, column " << h;
    }
    for (int32_t v = 0; v < height; ++v) {
      ASSERT_EQ(At(pixels, -1, v), 0u) << "left, row " << v;
      ASSERT_EQ(At(pixels, 864, v), 0u) << "right, row " << v;
    }
  }
}

// A card taller than its page (the minimum height) keeps white below the
// page's last line, and a clip on one band draws that band's rows only.
TEST_F(FaxCardImageTest, ShortPagesAndClipsDrawOnlyTheirRows) {
  const RAMReference shortCard = NewCard(30, 30, 256);
  EXPECT_EQ(Send(shortCard, operation_MinimumHeight), uint32_t(Px(256)));
  const std::vector<uint32_t> shortPage = Drawn(shortCard, 256);
  for (int32_t v = 2; v < 254; ++v)
    for (int32_t h = 2; h < 862; ++h)
      ASSERT_EQ(At(shortPage, h, v), v < 30 ? Expected(uint32_t(v), h, true) : 0u) << "row " << v << " column " << h;

  const RAMReference longCard = NewCard(300, 300, 300);
  EXPECT_EQ(Send(longCard, operation_MinimumHeight), uint32_t(Px(300)));
  const std::vector<uint32_t> clipped = Drawn(longCard, 300, 80, 100);
  for (int32_t v = 0; v < 300; ++v)
    for (int32_t h = 2; h < 862; ++h) {
      const uint32_t want = v >= 80 && v < 100 ? Expected(uint32_t(v), h, true) : 0u;
      ASSERT_EQ(At(clipped, h, v), want) << "row " << v << " column " << h;
    }
}

// Without image data there is no line index: the content is filled light
// grey and left unframed.
TEST_F(FaxCardImageTest, ACardWithoutImageDataIsGreyAndUnframed) {
  const RAMReference card = NewCard(40, -1, 40);
  EXPECT_TRUE(RAMReference(Send(card, operation_ComputeLineCache)).IsNil());
  const std::vector<uint32_t> pixels = Drawn(card, 40);
  for (int32_t v = 0; v < 40; ++v)
    for (int32_t h = 0; h < 864; ++h) ASSERT_EQ(At(pixels, h, v), 1u) << "row " << v << " column " << h;
  EXPECT_EQ(At(pixels, -1, 0), 0u);
}

// The line index made through dispatch: one entry per counted line plus
// four, each the offset of its record, the rest at the end record; kept
// until destroyed.
TEST_F(FaxCardImageTest, TheLineIndexHoldsEachRecordsOffset) {
  const RAMReference card = NewCard(10, 6, 10);
  const RAMReference cache(Send(card, operation_ComputeLineCache));
  ASSERT_FALSE(cache.IsNil());
  EXPECT_EQ(Send(card, operation_LineCache), cache.Value());
  EXPECT_EQ(Send(card, operation_ComputeLineCache), cache.Value()) << "made once";
  ASSERT_EQ(Object_ExtraSize(cache), 14u * 4);
  std::vector<uint32_t> want{0};
  for (uint32_t k = 0; k < 6; ++k) want.push_back(want.back() + uint32_t(faxtest::Record(k).size()));
  while (want.size() < 14) want.push_back(want[6]);
  std::vector<uint32_t> entries;
  for (uint32_t i = 0; i < 14; ++i) entries.push_back(Board::Load32(Object_PeekExtra(cache) + 4 * i));
  EXPECT_EQ(entries, want);
  Send(card, operation_DestroyLineCache);
  EXPECT_TRUE(RAMReference(Send(card, operation_LineCache)).IsNil());
  EXPECT_FALSE(Object_HasObject(cache.Value()));
  EXPECT_EQ(Send(card, operation_InsidePart), 1u);
  EXPECT_TRUE(RAMReference(Send(card, operation_MakeThumbnail)).IsNil());
}

// The server under the ring rule: its action (aimed at the server's
// ReceiveFaxAfterRings) sets the number of rings, 4 while the rule is on
// and the action's off value while it is off; the call is taken on the
// ring that reaches the number, and never while the rule is off.
TEST_F(FaxCardImageTest, TheRingRuleSetsTheRingsAfterWhichTheServerAnswers) {
  namespace a = set_rule_action_fields;
  const RAMReference server = Object_NewTransient(kFaxReceiveClass, 0);
  const RAMReference rule = Object_NewTransient(kRuleClass, 0);
  const RAMReference action = Object_NewTransient(kSetRuleActionClass, 0);
  WriteReferenceField(action, a::kActionObject, server);
  WriteWordField(action, a::kOperationToExecute, operation_ReceiveFaxAfterRings.Value());
  WriteWordField(action, a::kValueData, 4);
  WriteWordField(action, a::kDisabledData, 99);
  ipFaxPhoneRingRule = rule;
  struct Case {
    bool enabled;
    uint32_t rings;
    std::vector<bool> answers;
  };
  for (const Case& c : std::vector<Case>{{true, 4, {false, false, false, true, true}},
                                         {false, 99, {false, false, false, false, false}}}) {
    SCOPED_TRACE(c.enabled);
    Rule_SetEnabled(rule, c.enabled);
    Send(action, operation_PerformRule, Arguments(nilObject.Value(), rule.Value()));
    EXPECT_EQ(Send(server, operation_NumberOfRings), c.rings);
    Send(server, operation_SetRingCount, Arguments(0u));
    std::vector<bool> answers;
    for (size_t k = 0; k < c.answers.size(); ++k)
      answers.push_back(Send(server, operation_RingAction, Arguments(nilObject.Value())) == server.Value());
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(Send(server, operation_RingCount), uint32_t(c.answers.size())) << "rings are counted either way";
  }
  ipFaxPhoneRingRule = nilObject;
  EXPECT_EQ(Send(server, operation_RingAction, Arguments(nilObject.Value())), 0u) << "no rule, no answer";
  ipShouldStop = nilObject;
  Send(server, operation_Abort);
  EXPECT_EQ(ipShouldStop, server);
  ipShouldStop = nilObject;
}

// The fax message card keeps its pages' stack and its problem list.
TEST_F(FaxCardImageTest, TheFaxMessageCardHoldsItsPagesAndProblems) {
  const RAMReference card = Object_NewTransient(kFaxTelecardClass, 0);
  const RAMReference stack = Object_NewTransient(kBufferClass, 0);
  const RAMReference errors = Object_NewTransient(kBufferClass, 0);
  WriteReferenceField(card, fax_telecard_fields::kStackOfFaxes, stack);
  EXPECT_EQ(Send(card, operation_StackOfFaxes), stack.Value());
  EXPECT_EQ(Send(card, operation_ErrorList), 0u);
  Send(card, operation_SetErrorList, Arguments(errors.Value()));
  EXPECT_EQ(Send(card, operation_ErrorList), errors.Value());
}

// The fax scene names its place after itself and the page shown; any
// other scene of the class keeps the inherited name. Closing it gives
// back the band the pages were drawn through.
TEST_F(FaxCardImageTest, TheFaxSceneNamesItsPlaceAndGivesBackTheBand) {
  const RAMReference scene = Object_NewTransient(kFaxStackSceneClass, 0);
  Object_SetName(scene, NewTextOfCharacters(u"Fax"));
  const RAMReference other(Send(scene, operation_PlaceName));
  ipFaxStackScene = scene;
  const RAMReference place(Send(scene, operation_PlaceName));
  ASSERT_TRUE(Object_HasObject(place.Value()));
  EXPECT_EQ(TextCharacters(place), u"Fax " + std::u16string(1, char16_t(u'0' + Send(scene, operation_CardNumber))));
  EXPECT_EQ(TextCharacters(other), u"Fax") << "the inherited name outside the fax scene";

  Drawn(NewCard(10, 10, 10), 10);
  ASSERT_TRUE(Object_HasObject(ipOffscreenCanvas.Value()));
  const RAMReference band = ipOffscreenCanvas;
  Send(scene, operation_CloseScene);
  EXPECT_TRUE(ipOffscreenCanvas.IsNil());
  EXPECT_FALSE(Object_HasObject(band.Value()));
  ipFaxStackScene = nilObject;
}

TEST_F(FaxCardImageTest, ThePageListHasRowsOf52Pixels) {
  const RAMReference list = Object_NewTransient(kFaxListViewClass, 0);
  EXPECT_EQ(Send(list, operation_RowHeight, Arguments(1u)), uint32_t(Px(52)));
}

// What lists and the storage display ask of a page: its size in
// kilobytes (none without image data) and the date it came.
TEST_F(FaxCardImageTest, APageDescribesItsSizeAndDate) {
  auto text = [](uint32_t answer) {
    const RAMReference t{answer};
    return Object_HasObject(answer) ? TextCharacters(t) : std::u16string(u"(nil)");
  };
  const RAMReference empty = NewCard(10, -1, 10);
  const RAMReference page = NewCard(300, 300, 300);
  const std::u16string none = text(Send(empty, operation_SizeInKBytes));
  const std::u16string some = text(Send(page, operation_SizeInKBytes));
  Send(page, operation_SetFaxDate, Arguments(uint32_t(PackDate(DateIntegers{.day = 14, .month = 3, .year = 2026}))));
  const std::u16string date = text(Send(page, operation_DateAsText));
  EXPECT_EQ(none, u"0 KB");
  ASSERT_EQ(Object_ExtraSize(RAMReference(Send(page, operation_ImageData))), 2266u);
  EXPECT_EQ(some, u"2 KB");
  EXPECT_EQ(date, u"3/14/26");
}

}  // namespace
