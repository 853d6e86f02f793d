// Index tabs over a list view of names on the booted linked image: a
// vertical strip of 13 tabs, 16 by 10 pixels each, drawn from a strip
// image with the lit tab inverted through its mask (exact pixels); the pen
// tracked over the tabs with scripted samples; taps that scroll the list
// to a tab's section, step through a tab's letters, page through a long
// section, or do nothing; and the alphabet tables of the system image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/TouchInput.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/IndexTab.h"
#include "ViewSystem/ListViews/IndexTabMappingTable.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ListViews/ListViewIndexTab.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Builds a strip of index tabs and a list view on the screen of a booted simulated device, joins
// them through a mapping table, then draws the strip or taps it and checks the list's top row and
// the lit tab. The fixture supplies the strip's image, the mask, the lists, the tables and the
// views. Pen movement and honks are observed by swapping native routines for lambdas that work on
// the globals below, and those tests put the saved routines back at their end. The last two tests
// turn to objects of the image itself: its alphabet tables and the contacts' master list.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexTab.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexTabMappingTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace index_tab_flags;

// View coordinates count 256 to the pixel, so Px(10) is 2560. Sizes given to map_pixels::NewMap
// and the loops over drawn pixels stay in whole pixels.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr uint32_t kWhite = 0xFF000000;
constexpr int32_t kWidth = 260, kHeight = 170;
// The strip's content box: 16 pixels wide, 13 tabs of 10 pixels, its top
// left at (230, 30).
constexpr int32_t kStripLeft = 230, kStripTop = 30, kTabWidth = 16, kTabHeight = 10, kTabs = 13;
// The mask: 14 by 10 pixels, one pixel in from the tab's left edge.
constexpr int32_t kMaskWidth = 14;

// The scripted pen: sample 0 is where the touch starts; each Done moves on
// to the next and says whether it is the last. The strip's highlight is
// noted at every Done, so the notes are the highlight after each sample.
std::vector<Dot> gPen;
// The sample the pen is at. It stops at the last sample, so further Done calls keep answering that
// the touch is over.
size_t gPenAt = 0;
std::vector<uint32_t> gHighlights;
// The strip being tracked, global because the replacement routines are plain function pointers and
// their lambdas cannot capture it.
RAMReference gStrip;
uint32_t gHonks = 0;

// Holds what the tests share: the map drawn into, the strip's image and the mask. The current
// canvas and clip belong to the system, so they are saved on entry and put back on exit.
class LinkedImageIndexTabTest : public ::testing::Test {
 protected:
  // Power comes first, as everything after it creates objects or touches the current canvas.
  // SetCurrentClip hands back the clip it replaces, so one call both clears and saves it.
  LinkedImageIndexTabTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    map_ = map_pixels::NewMap(kWidth, kHeight);
    image_ = NewStripImage();
    mask_ = map_pixels::NewMap(kMaskWidth, kTabHeight);
    const Box all{0, 0, Px(kMaskWidth), Px(kTabHeight)};
    // The mask is black all over, so a lit tab is inverted across the full 14 by 10 pixels and the
    // expected picture needs no mask shape.
    FillBox(mask_, nilObject, &all, kBlackColour, 0);
  }
  // The canvas and clip go back while the device is still on; power goes off last.
  ~LinkedImageIndexTabTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

  // The strip: a frame line below each tab and down the right edge.
  static RAMReference NewStripImage() {
    const RAMReference picture = Object_NewTransient(kPixelMapClass, 0);
    const Box pictureBox{0, 0, Px(kTabWidth), Px(kTabs * kTabHeight)};
    const PixelDot resolution{256, 256};
    // The pixels are allocated before the loop below sets them one at a time.
    ObjectMethod(picture.Value(), kAllocPixelsOperation, Arguments(&pictureBox, &resolution, 1, 0, kPixelsClass.Value()));
    // The picture is 16 by 130 pixels, with ink in column 15 and in rows 9, 19 and so on to 129.
    // The test that checks the drawing works out the same lines again in screen positions.
    for (int32_t v = 0; v < kTabs * kTabHeight; ++v)
      for (int32_t h = 0; h < kTabWidth; ++h)
        if (h == kTabWidth - 1 || v % kTabHeight == kTabHeight - 1) {
          const Dot dot{Px(h), Px(v)};
          ObjectMethod(picture.Value(), kModifyPixelOperation, Arguments(0, &dot, kBlackColour));
        }
    const RAMReference image = Object_NewTransient(kImageClass, 0);
    ImageRecord record;
    record.resolution = 256;
    record.depth = 1;
    WriteImageFields(image, record);
    // The image is given the map's pixel object and row size, so these fields are read after the
    // pixels have been allocated and drawn.
    const PixelMapRecord fields = ReadPixelMapFields(picture);
    ObjectMethod(image.Value(), kChangeImageOperation,
                 Arguments(PixelDotWord({kTabWidth, kTabs * kTabHeight}), PixelDotWord({0, 0}), fields.portPixels.Value(),
                           fields.portRow, 1, 1));
    return image;
  }

  // Sorted names, by letter and count.
  static RAMReference NewNames(const std::vector<std::pair<char16_t, int>>& runs) {
    // A name is its letter followed by two letters that count up: i = 0 gives "Aaa", 25 gives
    // "Aaz" and 26 gives "Aba". Names stay distinct and in order up to 676 for a letter. No runs
    // at all give an empty list.
    const RAMReference list = Object_NewTransient(kAlphabeticalListClass, 0);
    for (const auto& [letter, count] : runs)
      for (int i = 0; i < count; ++i)
        ObjectMethod(list.Value(), kAddSortedOperation,
                     Arguments(Text(std::u16string{letter, char16_t(u'a' + i / 26), char16_t(u'a' + i % 26)}).Value()));
    return list;
  }
  // Three names for every letter.
  static RAMReference Alphabet() {
    // This makes 78 names, with letter number n starting at row 3n - 2: D at row 10, N at row 40.
    // The tests' row numbers rest on this.
    std::vector<std::pair<char16_t, int>> runs;
    for (char16_t c = u'A'; c <= u'Z'; ++c) runs.push_back({c, 3});
    return NewNames(runs);
  }

  // A list view of the names, 200 by 100 pixels at (20, 30).
  static RAMReference NewListView(RAMReference names) {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kListViewClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(200), Px(100)});
    Box content{};
    ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&content)));
    // The view is moved by the distance between where its content box is and where it should be,
    // so the result does not depend on where a new view starts out.
    Dot delta{Px(20) - content.left, Px(30) - content.top};
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    // The visible flag is added to the flags already there; writing it alone would clear the
    // others.
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kVisible);
    ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(1u));
    ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, kSearchNameOperation.Value()));
    ObjectMethod(view.Value(), operation_SetList, Arguments(names.Value()));
    return view;
  }

  // A table of the alphabet, one section a letter, on `tabs` tabs whose
  // first sections are `starts`.
  static RAMReference NewTable(uint32_t tabs, const std::vector<uint8_t>& starts) {
    // Format 0 needs just one element, the letter of the first section. The default section and
    // tab are both 1, so a name without a letter of its own lands on the first tab. The length of
    // starts is not checked against tabs; the disabled strips below pass three starts with 13 tabs
    // and with none.
    const RAMReference table = Object_NewTransient(kIndexTabMappingTableClass, 0);
    WriteWordField(table, _IndexTabMappingTable_format_fixedOffset_, 0);
    WriteWordField(table, _IndexTabMappingTable_numberOfSections_fixedOffset_, 26);
    WriteWordField(table, _IndexTabMappingTable_defaultSection_fixedOffset_, 1);
    WriteWordField(table, _IndexTabMappingTable_numberOfTabs_fixedOffset_, tabs);
    WriteWordField(table, _IndexTabMappingTable_defaultTab_fixedOffset_, 1);
    ObjectMethod(table.Value(), operation_AddShortIntegerLast, Arguments(uint32_t(u'A')));
    const RAMReference bytes = Object_NewTransient(kByteListClass, 0);
    for (uint8_t b : starts) ObjectMethod(bytes.Value(), operation_AddByteLast, Arguments(uint32_t(b)));
    WriteReferenceField(table, _IndexTabMappingTable_tabToSectionTable_fixedOffset_, bytes);
    return table;
  }

  // Makes a strip that scrolls the target view and finds its sections through the table. The flags
  // choose how taps step and whether the tab lights. Its fields are written directly rather than
  // through operations.
  RAMReference NewStrip(RAMReference target, RAMReference table, uint8_t flags) {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference strip = Object_NewTransient(kListViewIndexTabClass, HostWord(&parameters));
    WriteReferenceField(strip, _IndexTab_indexImage_fixedOffset_, image_);
    WriteReferenceField(strip, _IndexTab_indexTabMask_fixedOffset_, mask_);
    WriteReferenceField(strip, _IndexTab_target_fixedOffset_, target);
    WriteByteField(strip, _IndexTab_flags_fixedOffset_, flags);
    WriteWordField(strip, _IndexTab_tabHeight_fixedOffset_, uint32_t(Px(kTabHeight)));
    WriteWordField(strip, _IndexTab_tabWidth_fixedOffset_, uint32_t(Px(kTabWidth)));
    WriteWordField(strip, _IndexTab_highlightOffset_h_fixedOffset_, uint32_t(Px(1)));
    WriteReferenceField(strip, _IndexTab_sectionIndexTable_fixedOffset_, table);
    WriteWordField(strip, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(strip) | view_flags::kVisible);
    // The size and flags were written behind the view system's back, so the cached entry is
    // dropped before the content box is asked for. A stale box would give a wrong delta below.
    InvalViewCacheEntry(strip);
    Box content{};
    ObjectMethod(strip.Value(), operation_ContentBox, Arguments(HostWord(&content)));
    Dot delta{Px(kStripLeft) - content.left, Px(kStripTop) - content.top};
    ObjectMethod(strip.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    return strip;
  }
  // The middle of tab t.
  static Dot TabMiddle(uint32_t tab) {
    // Tabs count from 1, so tab 4 gives (238, 65): 230 + 8 across and 30 + 30 + 5 down. Tab 0 has
    // no place here; callers make their own point for off the strip.
    return {Px(kStripLeft + kTabWidth / 2), Px(kStripTop + int32_t(tab - 1) * kTabHeight + kTabHeight / 2)};
  }
  // Wipes the map between drawings, so that ink left from the previous lit state cannot count as
  // part of the next.
  void Clear() {
    const Box all{0, 0, Px(kWidth), Px(kHeight)};
    FillBox(map_, nilObject, &all, kWhite, 0);
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, map_, image_, mask_;
};

// Keeps the low 32 bits of the answer. Callers expecting a Boolean mask it further, to its low
// byte.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// The first sections of 26 tabs of one letter each.
std::vector<uint8_t> OneSectionATab() {
  // Section numbers equal tab numbers here, so tab 7 starts at section 7, the letter G.
  std::vector<uint8_t> starts;
  for (uint8_t i = 1; i <= 26; ++i) starts.push_back(i);
  return starts;
}
// Rows count from 1, as list elements do.
std::string Name(RAMReference list, uint32_t row) {
  return TextToString(RAMReference(Ask(list, operation_At, Arguments(row))));
}

// Checks the geometry first, then draws the strip unlit and with tab 4 lit and compares the whole
// map, so that stray ink outside the strip fails too.
TEST_F(LinkedImageIndexTabTest, TheStripIsItsImageWithTheLitTabInvertedThroughItsMask) {
  const RAMReference view = NewListView(Alphabet());
  const RAMReference strip = NewStrip(view, NewTable(13, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}), 0);
  Box content{};
  ObjectMethod(strip.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  EXPECT_EQ(content.left, Px(230));
  EXPECT_EQ(content.top, Px(30));
  EXPECT_EQ(content.right, Px(246));
  EXPECT_EQ(content.bottom, Px(160));
  EXPECT_EQ(Ask(strip, operation_CanStretch) & 0xFF, 0u);
  // Tab 4's highlight: one pixel in, three tabs down.
  const Box box = IndexTab_HighlightBox(strip, 4);
  // The highlight box keeps the tab's full width, 231 + 16 = 247, and so ends a pixel beyond the
  // strip. The mask is 14 wide, which is why the inverted columns below stop before 245.
  EXPECT_EQ(box.left, Px(231));
  EXPECT_EQ(box.top, Px(60));
  EXPECT_EQ(box.right, Px(247));
  EXPECT_EQ(box.bottom, Px(70));

  SetCurrentCanvas(map_);
  for (uint32_t lit : {0u, 4u}) {
    SCOPED_TRACE(lit);
    // The highlight is written straight into the field, so this tests drawing without any touch.
    // Zero means that no tab is lit.
    WriteWordField(strip, _IndexTab_tabHighlight_fixedOffset_, lit);
    Clear();
    ObjectMethod(strip.Value(), operation_Draw);
    const std::vector<uint32_t> drawn = map_pixels::Pixels(map_, kWidth, kHeight);
    map_pixels::Picture("index-tab-" + std::to_string(lit), drawn, kWidth, kHeight);
    // The strip's lines, by hand: below every tab and down column 245;
    // the lit tab inverted over the mask's 14 columns from 231.
    size_t wrong = 0;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) {
        const bool inStrip = h >= 230 && h < 246 && v >= 30 && v < 160;
        // Column 245 is the frame's right edge, and rows 39, 49 and so on to 159 are the lines
        // below the tabs.
        bool ink = inStrip && (h == 245 || (v - 30) % 10 == 9);
        // With tab 4 lit, (235, 65) turns to ink and the line at (235, 69) turns blank, while
        // (230, 69) and column 245 lie outside the mask and keep their ink.
        if (lit != 0 && h >= 231 && h < 245 && v >= 60 && v < 70) ink = !ink;
        // An inked pixel reads 3 and a blank one 0. Mismatches are all counted, but just the first
        // five are reported, so a shifted picture does not flood the log.
        if (drawn[size_t(v * kWidth + h)] != (ink ? 3u : 0u) && wrong++ < 5) ADD_FAILURE() << "at " << h << ", " << v;
      }
    EXPECT_EQ(wrong, 0u);
  }
  Viewable_Unlink(strip);
  Viewable_Unlink(view);
}

// Runs a whole touch from scripted samples by replacing the two routines that tracking asks:
// whether the pen is done, and where it is.
TEST_F(LinkedImageIndexTabTest, TheTabUnderThePenLightsAsItMovesAndAReleaseOnATabScrollsToIt) {
  struct Case {
    const char* name;
    std::vector<uint32_t> tabs;  // 0: off the strip, to its right
    std::vector<uint32_t> lit;
    std::string top;
    uint32_t litAfter;
  } cases[] = {
      {"released on tab 3", {2, 2, 5, 0, 3}, {0, 2, 2, 5, 0}, "Eaa", 3},
      {"released off the strip", {2, 5, 0}, {0, 2, 5}, "Aaa", 0},
  };
  const CodeWord done = NativeCodeTable::RoutineNames().at("Input_Done");
  const CodeWord latest = NativeCodeTable::RoutineNames().at("TouchInput_LatestPoint");
  // Saved before the replacements go in and put back after the loop. Checks in between should stay
  // EXPECT, since an ASSERT would return early and leave the scripted pen registered.
  const NativeRoutine savedDone = NativeCodeTable::Routine(done), savedLatest = NativeCodeTable::Routine(latest);
  NativeCodeTable::RegisterSystemRoutine(done, nullptr);
  NativeCodeTable::RegisterSystemRoutine(done, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    // The highlight is noted before the pen moves on, so a note shows the effect of the sample
    // before. The last sample gets no note of its own; litAfter checks its result.
    gHighlights.push_back(IndexTab_Highlight(gStrip));
    if (gPenAt + 1 < gPen.size()) ++gPenAt;
    return gPenAt + 1 == gPen.size() ? 1 : 0;
  });
  NativeCodeTable::RegisterSystemRoutine(latest, nullptr);
  // The first argument word is the address of the Dot to fill in.
  NativeCodeTable::RegisterSystemRoutine(latest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = gPen[gPenAt];
    return 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference names = Alphabet();
    const RAMReference view = NewListView(names);
    gStrip = NewStrip(view, NewTable(13, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}), 0);
    gPen.clear();
    gHighlights.clear();
    gPenAt = 0;
    // Off the strip means 250 pixels across, beyond its right edge at 246, at the height of tab 1.
    for (uint32_t t : c.tabs) gPen.push_back(t == 0 ? Dot{Px(kStripLeft + 20), TabMiddle(1).v} : TabMiddle(t));
    // The first Done moves past sample 0, so the starting point is doubled; otherwise the second
    // listed tab would be the first one tracked. Tabs {2, 2, 5, 0, 3} become six samples and five
    // Done calls, which note {0, 2, 2, 5, 0}.
    gPen.insert(gPen.begin(), gPen.front());
    const TouchInputParameters parameters{0, gPen.front(), 0, 0};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    // The touch is tracked to its release within this call, so the notes, the top row and the
    // highlight can be checked right after it.
    ObjectMethod(gStrip.Value(), operation_Touch, Arguments(input.Value()));
    EXPECT_EQ(gHighlights, c.lit);
    // Tab 3 starts at section 5, so a release there brings "Eaa" to the top. A release off the
    // strip leaves the list at "Aaa", though tabs were lit on the way.
    EXPECT_EQ(Name(names, GridView_FirstRow(view)), c.top);
    EXPECT_EQ(IndexTab_Highlight(gStrip), c.litAfter);
    Viewable_Unlink(gStrip);
    Viewable_Unlink(view);
  }
  NativeCodeTable::RegisterSystemRoutine(done, nullptr);
  NativeCodeTable::RegisterSystemRoutine(done, savedDone);
  NativeCodeTable::RegisterSystemRoutine(latest, nullptr);
  NativeCodeTable::RegisterSystemRoutine(latest, savedLatest);
}

// Each case puts a known name at the top, then taps one tab as often as it lists tops, checking
// the top row after each tap and the lit tab at the end.
TEST_F(LinkedImageIndexTabTest, ATapScrollsTheListToTheTabsSectionOrStepsThroughTheTabsLetters) {
  // 26 sections on 9 tabs of three: tab 2 is D, E and F.
  const std::vector<uint8_t> threes = {1, 4, 7, 10, 13, 16, 19, 22, 25};
  const std::vector<uint8_t> ones = OneSectionATab();
  struct Case {
    const char* name;
    std::vector<std::pair<char16_t, int>> runs;  // empty: three of each letter
    uint32_t tabs;
    // Points at one of the two vectors above, which outlive the cases.
    const std::vector<uint8_t>* starts;
    uint8_t flags;
    std::string topBefore;
    uint32_t tab;
    std::vector<std::string> tops;  // "last": the row that was last shown
    uint32_t lit;
  } cases[] = {
      {"a tab scrolls to its section", {}, 26, &ones, 0, "Aaa", 7, {"Gaa"}, 7},
      {"three per tab step through D, E, F and back", {}, 9, &threes, kThreePerTab, "Daa", 2, {"Eaa", "Faa", "Daa"}, 2},
      {"another tab of three goes to its first letter", {}, 9, &threes, kThreePerTab, "Daa", 3, {"Gaa"}, 3},
      {"a long section is paged through", {{u'A', 2}, {u'M', 30}, {u'Z', 2}}, 26, &ones, 0, "Maa", 13, {"last"}, 13},
      {"a list shown whole does not scroll", {{u'A', 1}, {u'B', 1}, {u'C', 1}}, 26, &ones, 0, "Aaa", 3, {"Aaa"}, 3},
      {"nor lights a tab with supressHighlight", {{u'A', 1}, {u'B', 1}, {u'C', 1}}, 26, &ones, kSupressHighlight,
       "Aaa", 3, {"Aaa"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference names = c.runs.empty() ? Alphabet() : NewNames(c.runs);
    const RAMReference view = NewListView(names);
    const RAMReference strip = NewStrip(view, NewTable(c.tabs, *c.starts), c.flags);
    // Finds the row by its name. The loop has no other end, so topBefore must be a name in the
    // list.
    uint32_t start = 1;
    while (Name(names, start) != c.topBefore) ++start;
    GridView_SetFirstRow(view, start);
    for (const std::string& top : c.tops) {
      // Read before the tap, which may scroll. Paging makes the row that was last on view the new
      // top, so "last" must be compared with the row from before.
      const uint32_t lastShown = GridView_LastRow(view);
      Viewable_TapHere(strip, TabMiddle(c.tab), false);
      EXPECT_EQ(Name(names, GridView_FirstRow(view)), top == "last" ? Name(names, lastShown) : top);
    }
    EXPECT_EQ(IndexTab_Highlight(strip), c.lit);
    Viewable_Unlink(strip);
    Viewable_Unlink(view);
  }
}

// The lit tab follows the list's top element while the strip is shown; a
// strip over an empty list, or without tabs, takes no touch.
TEST_F(LinkedImageIndexTabTest, TheLitTabFollowsTheListAndADisabledStripChangesNothing) {
  const RAMReference names = Alphabet();
  const RAMReference view = NewListView(names);
  const RAMReference table = NewTable(13, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25});
  const RAMReference strip = NewStrip(view, table, 0);
  // Showing the strip lights the tab of the current top row, with no tap or notice needed.
  ObjectMethod(strip.Value(), operation_AboutToShow);
  EXPECT_EQ(IndexTab_Highlight(strip), 1u);
  GridView_SetFirstRow(view, 40);  // "Naa": section 14 on tab 7
  // Both calls are needed before the check: one marks the view as changed, the other sends the
  // notices out.
  Object_NoticeChange(view);
  Object_SendAllNotices();
  EXPECT_EQ(IndexTab_Highlight(strip), 7u);
  ObjectMethod(strip.Value(), operation_AboutToHide);
  // The top goes back to a name on tab 1, so a strip that still followed the list would light tab
  // 1 instead of keeping 7.
  GridView_SetFirstRow(view, 1);
  Object_NoticeChange(view);
  Object_SendAllNotices();
  EXPECT_EQ(IndexTab_Highlight(strip), 7u) << "hidden, the strip no longer follows";

  struct Case {
    const char* name;
    bool emptyList;
    uint32_t tabs;
    uint32_t honks;
  } cases[] = {{"an empty list", true, 13, 1}, {"a table without tabs", false, 0, 0}};
  // The honks, counted.
  const CodeWord honk = NativeCodeTable::RoutineNames().at("Sound_Honk");
  // Saved to be put back after the loop; as with the pen, an ASSERT in between would skip that.
  const NativeRoutine savedHonk = NativeCodeTable::Routine(honk);
  NativeCodeTable::RegisterSystemRoutine(honk, nullptr);
  NativeCodeTable::RegisterSystemRoutine(honk, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++gHonks;
    return 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference shown = c.emptyList ? NewNames({}) : names;
    const RAMReference other = NewListView(shown);
    const RAMReference disabled = NewStrip(other, NewTable(c.tabs, {1, 3, 5}), 0);
    // The two cases differ. Over an empty list the strip answers that it is disabled and a tap
    // honks; without tabs it does not count as disabled and stays silent. In both, the highlight
    // and the top row stay put.
    EXPECT_EQ(Ask(disabled, operation_Disabled) & 0xFF, c.emptyList ? 1u : 0u);
    const uint32_t top = GridView_FirstRow(other);
    // Reset for each case, so that the count covers this tap alone.
    gHonks = 0;
    Viewable_TapHere(disabled, TabMiddle(2), false);
    EXPECT_EQ(gHonks, c.honks);
    EXPECT_EQ(IndexTab_Highlight(disabled), 0u);
    EXPECT_EQ(GridView_FirstRow(other), top);
    Viewable_Unlink(disabled);
    Viewable_Unlink(other);
  }
  NativeCodeTable::RegisterSystemRoutine(honk, nullptr);
  NativeCodeTable::RegisterSystemRoutine(honk, savedHonk);
  Viewable_Unlink(strip);
  Viewable_Unlink(view);
}

// The system image's alphabet tables, against their elements and tab bytes
// written out by hand.
TEST_F(LinkedImageIndexTabTest, TheImagesAlphabetTablesMapLettersToTheirTabs) {
  struct Case {
    RAMReference table;
    uint32_t tabs, perTab;
    std::u16string name;
    uint32_t section, tab, firstOfTab;
  } cases[] = {
      {iTwoLetterIndexTabTable, 13, 2, u"Mary", 13, 7, 13},
      {iTwoLetterIndexTabTable, 13, 2, u"Zoe", 26, 13, 25},
      {iTwoLetterIndexTabTable, 13, 2, u"42 Lanes", 1, 1, 1},
      {iOneLetterIndexTabTable, 26, 1, u"Mary", 13, 13, 13},
      {iOneLetterIndexTabTable, 26, 1, u"zoe", 26, 26, 26},
  };
  // The names include one starting with a digit, which must fall to the default section and tab 1,
  // and a lower-case "zoe", which must fold to Z.
  for (const Case& c : cases) {
    SCOPED_TRACE(TextToString(Text(c.name)));
    ASSERT_TRUE(Object_HasObject(c.table.Value()));
    EXPECT_EQ(ReadWordField(c.table, _IndexTabMappingTable_format_fixedOffset_), 0u);
    EXPECT_EQ(ReadWordField(c.table, _IndexTabMappingTable_numberOfSections_fixedOffset_), 26u);
    EXPECT_EQ(ReadWordField(c.table, _IndexTabMappingTable_numberOfTabs_fixedOffset_), c.tabs);
    EXPECT_EQ(Ask(c.table, operation_Count), 1u);
    EXPECT_EQ(Ask(c.table, operation_ShortIntegerAt, Arguments(1u)) & 0xFFFF, uint32_t(u'A'));
    const RAMReference bytes = ReadReferenceField(c.table, _IndexTabMappingTable_tabToSectionTable_fixedOffset_);
    // The count is settled before the bytes are read, so the loop below asks for no byte past the
    // end.
    ASSERT_EQ(Ask(bytes, operation_Count), c.tabs);
    // First sections advance by perTab: with two letters a tab, tab 7 starts at 1 + 6 * 2 = 13,
    // the letter M.
    for (uint32_t t = 1; t <= c.tabs; ++t)
      EXPECT_EQ(Ask(bytes, operation_ByteAt, Arguments(t)) & 0xFF, 1 + (t - 1) * c.perTab);
    EXPECT_EQ(IndexTabMappingTable_SectionsPerTab(c.table), c.perTab);
    const IndexTabPlace place = IndexTabMappingTable_Place(c.table, Text(c.name));
    EXPECT_EQ(place.section, c.section);
    EXPECT_EQ(place.tab, c.tab);
    // This gives the tab's first section, not the name's: "Zoe" is in section 26, but tab 13
    // starts at 25.
    EXPECT_EQ(IndexTabMappingTable_FindSectionIndex(c.table, c.tab), c.firstOfTab);
  }
}


// Over the contacts' master list, a card's section and its place in it are
// the list's own, and a section starts past the cards of the sections
// before it: taps scroll to a tab's first card and step through a tab's
// letters, which a search of the list's elements by name could not do.
TEST_F(LinkedImageIndexTabTest, OverTheContactsMasterListTheListsOwnSectionsAreScrolledTo) {
  const RAMReference master = iContactsMasterList;
  ASSERT_TRUE(Object_HasObject(master.Value()));
  // One component list for each letter, set before any card is added.
  ObjectMethod(master.Value(), operation_SetNumberOfComponentLists, Arguments(26u));
  ASSERT_EQ(Ask(master, operation_NumberOfComponentLists), 26u);
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
    for (char16_t second : {u'a', u'b', u'c'}) {
      const RAMReference contact = Object_NewNear(kFullContactClass, master, 0);
      ObjectMethod(contact.Value(), operation_SetCategory, Arguments(uint32_t(kCategoryPerson)));
      // The name is set before the card joins the master list. The names run "Aaa", "Abb", "Acc",
      // three to a letter, so section s starts at row 3s - 2, as in Alphabet.
      ObjectMethod(contact.Value(), kSetNameOperation, Arguments(Text(std::u16string{letter, second, second}).Value()));
      ObjectMethod(master.Value(), operation_AddToMasterList, Arguments(contact.Value()));
    }
  ASSERT_EQ(Ask(master, operation_Count), 78u);
  // The section and place of the card at a row.
  const auto place = [&](uint32_t row) {
    // The operation writes both answers through the addresses passed to it. Starting from 0 makes
    // an unanswered call visible, as sections and places count from 1.
    uint32_t section = 0, index = 0;
    ObjectMethod(master.Value(), operation_FindSectionAndCardIndex,
                 Arguments(Ask(master, operation_At, Arguments(row)), HostWord(&section), HostWord(&index)));
    return std::pair<uint32_t, uint32_t>{section, index};
  };
  // Confirms the layout that the taps rely on; if the cards were filed otherwise, the row
  // arithmetic below would mean nothing.
  for (uint32_t section = 1; section <= 26; ++section)
    ASSERT_EQ(place(3 * section - 2), (std::pair<uint32_t, uint32_t>{section, 1})) << "each letter a section";

  const std::vector<uint8_t> ones = OneSectionATab();
  // Row 10 is the first D card and row 11 the second. With two letters a tab, tab 2 holds C and D;
  // from row 11 the first tap goes back to C at row 7 and the next goes on to D at row 10.
  struct Case {
    const char* name;
    uint32_t tabs;
    std::vector<uint8_t> starts;
    uint8_t flags;
    uint32_t firstBefore;
    uint32_t tab;
    std::vector<uint32_t> sections;  // at the top after each tap
  } cases[] = {
      {"a tab scrolls to its section's first card", 26, ones, 0, 1, 7, {7}},
      {"three per tab step through D, E, F and back", 9, {1, 4, 7, 10, 13, 16, 19, 22, 25}, kThreePerTab, 10, 2,
       {5, 6, 4}},
      {"two per tab from within a section go to its first letter", 13, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
       kTwoPerTab, 11, 2, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewListView(master);
    const RAMReference strip = NewStrip(view, NewTable(c.tabs, c.starts), c.flags);
    GridView_SetFirstRow(view, c.firstBefore);
    for (const uint32_t section : c.sections) {
      Viewable_TapHere(strip, TabMiddle(c.tab), false);
      EXPECT_EQ(GridView_FirstRow(view), 3 * section - 2) << "section " << section;
      // Checked through the list as well as by row number: the top card must be the first of its
      // section.
      EXPECT_EQ(place(GridView_FirstRow(view)), (std::pair<uint32_t, uint32_t>{section, 1}));
    }
    Viewable_Unlink(strip);
    Viewable_Unlink(view);
  }
}

}  // namespace
