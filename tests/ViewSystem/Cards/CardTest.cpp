// The card and its form in a view world: the card's flag bytes against
// hand-written bytes, the form's item list (found deep, only ever appended
// to), storing an installed form's items behind the card's subviews and
// pouring them back, the suppressed store and the flags a store clears,
// and the card's answers through dispatch.
#include "ViewSystem/Cards/Card.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "SystemNumbers.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "ViewSystem/Cards/CardData.h"
#include "ViewSystem/Cards/CardFormCopy.h"
#include "ViewSystem/Cards/CardFormModification.h"
#include "ViewSystem/Cards/CardFormUse.h"
#include "ViewSystem/Cards/CardGeometry.h"
#include "ViewSystem/Cards/CardRendering.h"
#include "ViewSystem/Cards/Form.h"
#include "../ViewFramework/ViewWorld.h"

// Runs the card and form operations in a view world where form items are small views whose
// contents live in the test's own maps. Storing reads the maps through the item operations and
// writes card data behind the card's subviews; extracting goes the other way, so a test can fill
// an item, store, spoil the item and see it come back. Later tests bracket this with
// Card_BeginUsingForm and Card_EndUsingForm, with showing and hiding, and with rendering, which
// put a copy of the prototype form into the card and take it out again. The last group replaces a
// shared prototype by the changed form.
#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Form.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using Bytes = std::vector<uint8_t>;
using native_routine_table::A;

constexpr ClassNumber kFormItemViewClass{1993};  // a view that is a form item with contents the test gives
constexpr ClassNumber kTextItemViewClass{1994};  // the same, counted as a text item
constexpr CodeWord kIsFormElementCode = SystemCode(21490);
constexpr CodeWord kFormDataCode = SystemCode(21491);
constexpr CodeWord kSetFormDataCode = SystemCode(21492);
constexpr CodeWord kFormDataInfoCode = SystemCode(21493);

// An item without an entry counts as empty: looking it up with [] makes an entry of no bytes. The
// maps outlive a test while direct IDs belong to one world, so the constructor clears both.
std::map<uint32_t, Bytes> gData;                      // by direct ID
std::map<uint32_t, std::vector<RAMReference>> gObjects;  // the objects an item reports, by direct ID
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }

class CardTest : public ::testing::Test, public ViewWorld {
 protected:
  CardTest() {
    gData.clear();
    gObjects.clear();
    EnterCardRoutines();
    EnterFormRoutines();
    using R = NativeCodeTable;
    // Answering 1 is what makes these views form items. A plain view such as the group in
    // InstallForm is not listed, only searched for items inside it.
    R::RegisterSystemRoutine(kIsFormElementCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
    // Reports how many objects and how many bytes the item would hand over. Either address may be
    // 0 when the caller wants just the other number, so each is tested before it is written
    // through.
    R::RegisterSystemRoutine(kFormDataInfoCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      if (a.words[0] != 0) *reinterpret_cast<uint32_t*>(a.words[0]) = uint32_t(gObjects[Id(s)].size());
      if (a.words[1] != 0) *reinterpret_cast<uint32_t*>(a.words[1]) = uint32_t(gData[Id(s)].size());
      return 0;
    });
    // Copies all of the item's bytes without being told how much room there is, so the buffer must
    // be at least as large as the size reported by FormDataInfo.
    R::RegisterSystemRoutine(kFormDataCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const Bytes& data = gData[Id(s)];
      std::copy(data.begin(), data.end(), reinterpret_cast<uint8_t*>(a.words[1]));
      // The list is optional: with nil the objects are left out and only the bytes are delivered.
      const RAMReference list(uint32_t(a.words[0]));
      if (!list.IsNil())
        for (const RAMReference object : gObjects[Id(s)])
          ObjectMethod(list.Value(), kAddLastOperation, Arguments(object.Value()));
      return 0;
    });
    // Replaces the item's contents as a whole. No data at all, a null address, empties the item;
    // this is how an item that has nothing in the card data loses what it held before.
    R::RegisterSystemRoutine(kSetFormDataCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const auto* data = reinterpret_cast<const uint8_t*>(a.words[1]);
      gData[Id(s)] = data == nullptr ? Bytes{} : Bytes(data, data + uint32_t(a.words[2]));
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value());
    // The border's fields lie directly behind the view's, and the offset counts bytes, so the
    // view's size in words is multiplied by four.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kCardClass, {.precedence = {view, 1}, .operations = Sorted(Listed(CardOperations()))});
    world.SetFixedWords(kCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    world.classes.DefineClass(kFormClass, {.precedence = {hasBorder, background, view, 1},
                                           .operations = Sorted(Listed(FormOperations())),
                                           .mixinOffsets = borderField});
    world.SetFixedWords(kFormClass, (_Form_fixedOffset_ + _Form_leafSize_) / 4);
    const std::vector<MethodEntry> itemMethods = {NativeEntry(operation_IsFormElement.Value(), kIsFormElementCode),
                                                  NativeEntry(operation_FormData.Value(), kFormDataCode),
                                                  NativeEntry(operation_SetFormData.Value(), kSetFormDataCode),
                                                  NativeEntry(operation_FormDataInfo.Value(), kFormDataInfoCode)};
    // Both item classes share this one table, put in ascending order of operation number whatever
    // order the entries were listed in above.
    std::vector<MethodEntry> sorted = itemMethods;
    std::sort(sorted.begin(), sorted.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    // The mixins the items take on, without methods of their own here.
    for (const ClassNumber mixin : {kFormElementClass, HasText_}) {
      world.classes.DefineClass(mixin, {.precedence = {1}});
      world.SetFixedWords(mixin, 0);
    }
    world.classes.DefineClass(kFormItemViewClass,
                              {.precedence = {uint16_t(kFormElementClass.Value()), view, 1}, .operations = sorted});
    // The same methods as the plain item; the text mixin in the precedence is the one difference.
    // It decides whether a suppressed card takes the item's content as entered text and whether
    // skipText applies to it.
    world.classes.DefineClass(kTextItemViewClass, {.precedence = {uint16_t(HasText_.Value()),
                                                                  uint16_t(kFormElementClass.Value()), view, 1},
                                                   .operations = sorted});
    world.SetFixedWords(kFormItemViewClass, kViewWords);
    world.SetFixedWords(kTextItemViewClass, kViewWords);
    card = NewView(kCardClass, screen);
  }

  // A form in the card with three items: the first two its own subviews,
  // the third inside a plain view of the form.
  RAMReference InstallForm(ClassNumber itemClass = kFormItemViewClass) {
    // A form that is a subview of the card counts as its installed form, so making the view there
    // is all the installing these tests need.
    const RAMReference form = NewView(kFormClass, card);
    items = {NewView(itemClass, form), NewView(itemClass, form)};
    // The group is not an item itself. Its item is reached only by a search that goes down through
    // plain views, so a list of two instead of three means the search stayed on the first level.
    const RAMReference group = NewView(kViewableClass, form);
    items.push_back(NewView(itemClass, group));
    return form;
  }
  // Gives the map's own entry, so a test can assign to it to change what the item holds.
  static Bytes& DataOf(RAMReference item) { return gData[Object_DirectID(item).Value()]; }
  // Reads the byte straight from the object's block in board memory, so the flag tests check the
  // stored layout and not just that the setter and getter agree with each other.
  uint8_t FlagByte(uint32_t n) const {
    return Board::Load8(Locator::Of(card).BlockPointer() + FlagOffset() + n);
  }
  // The flag bytes begin eight bytes into the card's own fields, so byte n of the flags is at
  // _Card_fixedOffset_ + 8 + n.
  static constexpr uint32_t FlagOffset() { return _Card_fixedOffset_ + 8; }
  // Card data without objects written by hand behind the card's subviews.
  void WriteCardDataOf(const Bytes& bytes) {
    // The old size is read before the extra data grows, since it is the place where the new bytes
    // start. Two bytes written to a card with one subview thus land right behind that subview's
    // entry. A second call would add behind the first and not replace it.
    const uint32_t size = Object_ExtraSize(card);
    ObjectMethod(card.Value(), kSetExtraSizeOperation, Arguments(uint32_t(size + bytes.size())));
    Board::WriteBytes(Object_BeginModifyExtra(card) + size, bytes.data(), uint32_t(bytes.size()));
    Object_EndModifyExtra(card);
  }

  RAMReference card;
  std::vector<RAMReference> items;
};

TEST_F(CardTest, TheFlagsLieFromTheFirstFlagBytesMostSignificantBit) {
  struct FlagCase {
    CardFlag flag;
    uint8_t byte0, byte1, byte2;
    uint32_t at, bit;  // the header's place, where the object compiler packs the flag
  };
  // Flags fill each byte from its top bit down: with flags counted from 0, flag n is in byte n / 8
  // under the mask 0x80 >> (n % 8). kIsReadOnly, 0x10 in the third byte, is therefore flag 2 * 8 +
  // 3 = 19, and kAutoPencil, 0x80 in the second, is flag 8.
  const FlagCase cases[] = {
      {CardFlag::kNoEnvelope, 0x80, 0, 0, _Card_noEnvelope_fixedOffset_},
      {CardFlag::kSentFlag, 0x40, 0, 0, _Card_sentFlag_fixedOffset_},
      {CardFlag::kSuppressCardData, 0x04, 0, 0, _Card_suppressCardData_fixedOffset_},
      {CardFlag::kWasSeen, 0x01, 0, 0, _Card_wasSeen_fixedOffset_},
      {CardFlag::kAutoPencil, 0, 0x80, 0, _Card_autoPencil_fixedOffset_},
      {CardFlag::kIsConfirmed, 0, 0x01, 0, _Card_isConfirmed_fixedOffset_},
      {CardFlag::kShrinkToFit, 0, 0, 0x80, _Card_shrinkToFit_fixedOffset_},
      {CardFlag::kIsReadOnly, 0, 0, 0x10, _Card_isReadOnly_fixedOffset_},
      {CardFlag::kOnePagePerCard, 0, 0, 0x01, _Card_onePagePerCard_fixedOffset_},
  };
  // A flag is set alone, compared against all three bytes and cleared again before the next, so a
  // setter that touches a neighbouring bit is caught in the pass where it happens.
  for (const FlagCase& c : cases) {
    Card_SetFlag(card, c.flag, true);
    EXPECT_EQ(FlagByte(0), c.byte0) << int(c.flag);
    EXPECT_EQ(FlagByte(1), c.byte1) << int(c.flag);
    EXPECT_EQ(FlagByte(2), c.byte2) << int(c.flag);
    EXPECT_TRUE(Card_Flag(card, c.flag));
    for (const FlagCase& other : cases)
      EXPECT_EQ(AutomaticBitGet(card, other.at, other.bit), other.flag == c.flag) << int(other.flag);
    Card_SetFlag(card, c.flag, false);
    EXPECT_FALSE(Card_Flag(card, c.flag));
  }
  // Stationery clears the sent flag.
  Card_SetFlag(card, CardFlag::kSentFlag, true);
  ObjectMethod(card.Value(), operation_SetIsStationery, Arguments(1));
  // What remains is the bit that marks stationery. Had the sent flag, 0x40, survived, the byte
  // would read 0x50.
  EXPECT_EQ(FlagByte(0), 0x10);
}

TEST_F(CardTest, TheItemListIsFoundDeepAndOnlyEverAppendedTo) {
  const RAMReference form = InstallForm();
  // Brings the form's list up to date and answers it. The order is that of the search, and card
  // data is matched to items by this order.
  const RAMReference list = Form_UpdateFormItems(form);
  ASSERT_EQ(list_support::CountOf(list), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list_support::AtOf(list, i + 1), items[i]) << i;
  // A field added later, in front of the others, goes to the end.
  const RAMReference added = NewView(kFormItemViewClass, form);
  // Sent to the back, the new view comes first among the subviews, so a list built afresh would
  // start with it. Appending keeps the first three items at their numbers, and data stored earlier
  // still fits them.
  ObjectMethod(form.Value(), operation_SendToBack, Arguments(added.Value()));
  EXPECT_EQ(Form_UpdateFormItems(form), list);
  ASSERT_EQ(list_support::CountOf(list), 4u);
  EXPECT_EQ(list_support::AtOf(list, 1), items[0]);
  EXPECT_EQ(list_support::AtOf(list, 4), added);
}

TEST_F(CardTest, StoringTheInstalledFormPutsCardDataBehindTheSubviewsAndExtractingRestoresIt) {
  const RAMReference form = InstallForm();
  EXPECT_EQ(Card_InstalledForm(card), form);
  EXPECT_EQ(Card_CurrentForm(card), form);
  // Only the last of three items gets contents, so the stored bytes also have to say that two
  // empty items come before it.
  DataOf(items[2]) = {'a', 'b', 'c', 'd', 'e'};
  ObjectMethod(card.Value(), operation_StoreFormData);
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x80, 0x00, 0x02, 0x00, 0x05, 'a', 'b', 'c', 'd', 'e'}));
  // The form is still the card's subview: the card data lies behind it.
  EXPECT_EQ(Viewable_Count(card), 1u);
  EXPECT_EQ(Viewable_At(card, 1), form);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ExtraListObjectsUsedBySubclasses), 0u);
  // Every item is spoiled, the two empty ones too. Extracting must therefore write emptiness into
  // them and not merely pass over items that have no data.
  for (const RAMReference item : items) DataOf(item) = {0xEE};
  ObjectMethod(card.Value(), operation_ExtractCardData, Arguments(nilObject.Value(), 0));
  EXPECT_EQ(DataOf(items[0]), Bytes{});
  EXPECT_EQ(DataOf(items[1]), Bytes{});
  EXPECT_EQ(DataOf(items[2]), (Bytes{'a', 'b', 'c', 'd', 'e'}));
}

TEST_F(CardTest, ASuppressedCardStoresNothingUntilTextIsEnteredThenClearsItsFlags) {
  InstallForm(kTextItemViewClass);
  Card_SetFlag(card, CardFlag::kSuppressCardData, true);
  Card_SetFlag(card, CardFlag::kSubstitute, true);
  // The text items are all empty, so nothing is entered: the card data stays empty and both flags
  // stay as they were set.
  ObjectMethod(card.Value(), operation_StoreFormData);
  EXPECT_TRUE(card_data::Bytes(card).empty());
  EXPECT_TRUE(Card_Flag(card, CardFlag::kSuppressCardData));
  EXPECT_TRUE(Card_Flag(card, CardFlag::kSubstitute));
  DataOf(items[0]) = {'h', 'i'};
  ObjectMethod(card.Value(), operation_StoreFormData);
  // A length of 2 and the two letters are all that is stored. The form has three items, and the
  // two empty ones at the end take no bytes.
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x02, 'h', 'i'}));
  EXPECT_FALSE(Card_Flag(card, CardFlag::kSuppressCardData));
  EXPECT_FALSE(Card_Flag(card, CardFlag::kSubstitute));
  // With skipText the text items come back empty.
  ObjectMethod(card.Value(), operation_ExtractCardData, Arguments(nilObject.Value(), 1));
  // The card data still holds "hi" at this point; skipping text sets the item empty instead of
  // leaving what it showed.
  EXPECT_EQ(DataOf(items[0]), Bytes{});
}

TEST_F(CardTest, WithoutAnInstalledFormTheCurrentFormIsThePrototypeAndStoringDoesNothing) {
  EXPECT_TRUE(Card_CurrentForm(card).IsNil());
  // Made without a superview, so it is not in the card and cannot be mistaken for an installed
  // form.
  const RAMReference prototype = NewView(kFormClass);
  ObjectMethod(card.Value(), operation_SetPrototypeForm, Arguments(prototype.Value()));
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_PrototypeForm))), prototype);
  EXPECT_EQ(Card_CurrentForm(card), prototype);
  EXPECT_TRUE(Card_InstalledForm(card).IsNil());
  ObjectMethod(card.Value(), operation_StoreFormData);
  EXPECT_TRUE(card_data::Bytes(card).empty());
  EXPECT_EQ(int32_t(ObjectMethod(card.Value(), operation_MinimumHeight)), card_geometry::kMinimumHeight);
}

TEST_F(CardTest, UsingTheFormInstallsOneCopyFilledFromCardDataAndTheInstallingEndStoresAndRemovesIt) {
  // A prototype form with two items, and card data for its second item.
  const RAMReference prototype = NewView(kFormClass);
  // Half as high as it is wide and lower than the card below, so the height of the copy tells
  // whether it came from the prototype or from the card.
  SetSize(prototype, {0x10000, 0x8000});
  const RAMReference protoItems[] = {NewView(kFormItemViewClass, prototype), NewView(kFormItemViewClass, prototype)};
  // The prototype's item list is filled before it is copied; the copy is expected to bring a list
  // along whose entries are the copied items and not the prototype's.
  ASSERT_EQ(list_support::CountOf(Form_UpdateFormItems(prototype)), 2u);
  Card_SetPrototypeForm(card, prototype);
  SetSize(card, {0x10000, 0xF600});
  const RAMReference sticker = NewView(kViewableClass, card);  // another subview of the card
  WriteCardDataOf({0x81, 'x'});

  // True means that this call put the form in. The answer must be kept, because the matching
  // Card_EndUsingForm takes it as its last argument to decide whether the form is removed.
  ASSERT_TRUE(Card_BeginUsingForm(card, true));
  const RAMReference copy = Card_InstalledForm(card);
  ASSERT_FALSE(copy.IsNil());
  EXPECT_NE(Object_DirectID(copy), Object_DirectID(prototype));
  EXPECT_EQ(Viewable_At(card, 1), copy) << "the copy is the backmost subview";
  EXPECT_EQ(Viewable_At(card, 2), sticker);
  Dot size{};
  ObjectMethod(copy.Value(), operation_ContentSize, Arguments(HostWord(&size)));
  EXPECT_EQ(size.v, 0xF600) << "as high as the card's content";
  const RAMReference copyItems = Form_FormItems(copy);
  ASSERT_EQ(list_support::CountOf(copyItems), 2u);
  for (uint32_t i = 1; i <= 2; ++i) {
    EXPECT_NE(Object_DirectID(list_support::AtOf(copyItems, i)), Object_DirectID(protoItems[i - 1])) << i;
    EXPECT_EQ(Viewable_Superview(list_support::AtOf(copyItems, i)), copy) << i;
  }
  EXPECT_EQ(DataOf(list_support::AtOf(copyItems, 2)), Bytes{'x'});
  // The form now holds the contents too, but the card data is not dropped on installing; it is
  // replaced only when the form is stored at the end.
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x81, 'x'})) << "installing keeps the card data";
  EXPECT_EQ(CardFormUseCount(card, nilObject), 1u);

  // A nested use installs nothing and its end removes nothing.
  EXPECT_FALSE(Card_BeginUsingForm(card, true));
  EXPECT_EQ(CardFormUseCount(card, nilObject), 2u);
  // The last argument repeats the false that the nested begin answered. The count goes down from 2
  // to 1 and the copy stays for the outer user.
  Card_EndUsingForm(card, true, false);
  EXPECT_EQ(Card_InstalledForm(card), copy);

  DataOf(list_support::AtOf(copyItems, 1)) = {'n', 'e', 'w'};
  Card_EndUsingForm(card, true, true);
  EXPECT_TRUE(Card_InstalledForm(card).IsNil());
  EXPECT_FALSE(Object_HasObject(copy.Value()));
  EXPECT_EQ(Viewable_Count(card), 1u);
  EXPECT_EQ(Viewable_At(card, 1), sticker);
  // Both items now have contents: length 3 with "new", then length 1 with the x that came from the
  // old card data through the copy and back.
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x03, 'n', 'e', 'w', 0x01, 'x'}));
  EXPECT_EQ(CardFormUseCount(card, nilObject), 0u);
  EXPECT_EQ(Viewable_Superview(protoItems[0]), prototype) << "the prototype is untouched";
}

TEST_F(CardTest, WithoutAPrototypeUsingTheFormInstallsNothingButCountsTheUse) {
  // False says that nothing was installed, not that the use was refused: the use is counted, so it
  // has to be ended like any other.
  EXPECT_FALSE(Card_BeginUsingForm(card, true));
  EXPECT_EQ(CardFormUseCount(card, nilObject), 1u);
  Card_EndUsingForm(card, true, true);
  EXPECT_EQ(CardFormUseCount(card, nilObject), 0u);
}

// What the fax job saw while the card was rendered to it, and whether it
// fails.
struct JobView {
  // The starting values are the opposite of what the test expects, so if the job's routine were
  // never called, the checks would fail instead of passing by chance.
  int insidePart = -1;
  bool wasSent = false, sentFlag = true, rendering = false;
  bool fail = false;
};
JobView gJob;
RAMReference gFailure;
constexpr CodeWord kSubstituteCode = SystemCode(21494);

TEST_F(CardTest, RenderingToAFaxJobMarksTheCardSentOnlyMeanwhileAndAFailureUndoesItAll) {
  // The job receives the card in the middle of Card_Render, which makes this the one spot where
  // the temporary state can be seen. It is copied to gJob, since it has to be gone by the time
  // Card_Render returns.
  NativeCodeTable::RegisterSystemRoutine(kSubstituteCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    const RAMReference shown(uint32_t(a.words[0]));
    const Dot dot{0, 0};
    gJob.insidePart = int(int32_t(ObjectMethod(shown.Value(), operation_InsidePart, Arguments(HostWord(&dot)))));
    gJob.wasSent = Card_WasSent(shown);
    gJob.sentFlag = Card_Flag(shown, CardFlag::kSentFlag);
    gJob.rendering = Card_IsBeingRendered(shown);
    // Leaves the routine at once, through Card_Render and out to the Try around it, so rendering
    // has to undo its state on this way out as well. The view of the card has already been
    // recorded by then.
    if (gJob.fail) Fail(gFailure);
    return 0;
  });
  world.classes.DefineClass(kFaxPrintJobClass,
                            {.precedence = {1}, .operations = {NativeEntry(operation_SetCurrentCardSubstitute.Value(),
                                                                           kSubstituteCode)}});
  world.SetFixedWords(kFaxPrintJobClass, 0);
  gFailure = Object_NewNear(ClassNumber(1), transientCluster, 0);
  const RAMReference job = Object_NewNear(kFaxPrintJobClass, transientCluster, 0);
  ASSERT_TRUE(Viewable_OnScreen(card));
  // Both runs use the same card and the same checks. The failing run comes second, so it also
  // starts from whatever the successful one left behind.
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failing" : "rendering");
    gJob = {};
    gJob.fail = fail;
    const RAMReference raised = Try([&] { Card_Render(card, job); });
    EXPECT_EQ(raised, fail ? gFailure : nilObject);
    EXPECT_EQ(gJob.insidePart, 0) << "no part answers a touch while the card is rendered";
    EXPECT_TRUE(gJob.wasSent);
    EXPECT_FALSE(gJob.sentFlag) << "the card's own flag is not written";
    EXPECT_TRUE(gJob.rendering);
    EXPECT_FALSE(Card_WasSent(card));
    EXPECT_FALSE(Card_Flag(card, CardFlag::kSentFlag));
    EXPECT_FALSE(Card_IsBeingRendered(card));
    // The list itself is given up when the last card is done, not kept as an empty one.
    EXPECT_TRUE(gCardFormUse.cardsBeingRendered.IsNil());
    EXPECT_EQ(CardFormUseCount(card, nilObject), 0u);
    EXPECT_TRUE(Card_InstalledForm(card).IsNil());
  }
}

TEST_F(CardTest, ShowingKeepsOneFormCopyAndHidingStoresItAndMarksTheCardSeenOnlyAfterARedraw) {
  const RAMReference prototype = NewView(kFormClass);
  NewView(kFormItemViewClass, prototype);
  Form_UpdateFormItems(prototype);
  Card_SetPrototypeForm(card, prototype);
  WriteCardDataOf({0x01, 'q'});
  uint8_t stored = 'q';
  // The pass without a redraw must come first: nothing in the loop clears kWasSeen, so after a
  // redrawn pass the flag could no longer be shown to stay unset.
  for (const bool redraw : {false, true}) {
    SCOPED_TRACE(redraw ? "redrawn while shown" : "not redrawn");
    ObjectMethod(card.Value(), operation_AboutToShow);
    const RAMReference copy = Card_InstalledForm(card);
    ASSERT_FALSE(copy.IsNil());
    EXPECT_EQ(iCurrentCard, card);
    // The use taken to install the copy is over again, yet the copy stays until the card is
    // hidden. A count of 0 therefore does not mean that no form is installed.
    EXPECT_EQ(CardFormUseCount(card, nilObject), 0u) << "only the copy stays, not the use";
    const RAMReference item = list_support::AtOf(Form_FormItems(copy), 1);
    // In the second pass this is the 'n' written before the first hiding, so it proves that hiding
    // stored the form and showing read it back into a new copy.
    EXPECT_EQ(DataOf(item), Bytes{stored});
    stored = redraw ? 'r' : 'n';
    DataOf(item) = {stored};
    // A transient use meanwhile neither installs another copy nor removes this one.
    EXPECT_FALSE(Card_BeginUsingForm(card, true));
    Card_EndUsingForm(card, true, false);
    EXPECT_EQ(Card_InstalledForm(card), copy);
    // Whether the card was seen is judged by the screen's redraws between showing and hiding, so
    // the redraw has to be counted between the two.
    if (redraw) Screen_CountRedraw(screen);
    ObjectMethod(card.Value(), operation_AboutToHide);
    EXPECT_TRUE(Card_InstalledForm(card).IsNil());
    EXPECT_EQ(card_data::Bytes(card), (Bytes{0x01, stored}));
    EXPECT_EQ(Card_Flag(card, CardFlag::kWasSeen), redraw);
    EXPECT_TRUE(iCurrentCard.IsNil());
    EXPECT_EQ(CardFormUseCount(card, nilObject), 0u);
  }
}

TEST_F(CardTest, SubviewsAddedAndRemovedLaterLeaveTheCardDatasObjectsTheTrailingEntries) {
  // A plain item that reports objects: the card-data objects are the last
  // entries of the card's extra list, behind its subviews.
  const RAMReference sticker = NewView(kViewableClass, card);
  // The item stays the test's own, so the list only refers to it. The item also lies outside the
  // card, which keeps it from being counted as a subview.
  const RAMReference items = ObjectList_NewNonOwningList();
  const RAMReference item = NewView(kFormItemViewClass);
  ObjectMethod(items.Value(), kAddLastOperation, Arguments(item.Value()));
  DataOf(item) = {'o'};
  gObjects[Object_DirectID(item).Value()] = {NewView(kViewableClass), NewView(kViewableClass)};
  // Stores the item's bytes and copies of its two objects, made by the function passed in. The
  // copies become the last entries of the card's extra list.
  ASSERT_TRUE(card_data::Store(card, items, false, Object_CopyNear).stored);
  ASSERT_EQ(card_data::ObjectCount(card), 2u);
  const RAMReference added = NewView(kViewableClass, card);
  ASSERT_EQ(Viewable_Count(card), 2u);
  EXPECT_EQ(Viewable_At(card, 2), added);
  // The entries are now sticker, added, object, object. Taking out the first moves the rest up by
  // one, so the stored objects can be found only by counting from the end; a remembered position
  // would give `added` or run past the list.
  Viewable_Unlink(sticker);
  ASSERT_EQ(Viewable_Count(card), 1u);
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x00, 0x00, 0x00, 0x02, 0x80, 0x02, 0x00, 0x00, 0x01, 'o'}));
  std::vector<RAMReference> seen;
  card_data::EachItem(card, items, [&](RAMReference, uint32_t, RAMReference objects, const uint8_t*, uint32_t) {
    for (uint32_t i = 1; i <= list_support::CountOf(objects); ++i) seen.push_back(list_support::AtOf(objects, i));
    return 0u;
  });
  ASSERT_EQ(seen.size(), 2u);
  // Collecting the references first and checking them here shows two things: both objects exist,
  // and neither entry is one of the subviews that were added or removed.
  for (const RAMReference object : seen) {
    EXPECT_TRUE(Object_HasObject(object.Value()));
    EXPECT_NE(Object_DirectID(object), Object_DirectID(added));
    EXPECT_NE(Object_DirectID(object), Object_DirectID(sticker));
  }
}

}  // namespace

namespace {

// A coupon's change of the installed form: marking it puts it on the list
// of modified forms once (the list made then) and unmarking takes it off; promoting a prototype
// reached through an indexical makes a copy of the installed form, emptied
// of what was written into it and as high as the card's minimum, the
// indexical's shared object, destroys the old prototype and clears the
// mark. A prototype of the card's own is left as it is.
class CardFormModificationTest : public CardTest {
 protected:
  CardFormModificationTest() {
    shared_object_tables::DefineSharedObjectTables(world.classes);
    // Promoting makes a shared object, which needs the shared object tables and these two
    // intrinsics. They are entered here because the fixture it builds on does not have them.
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {shared_object_tables::StandInCode(4), 0});
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {shared_object_tables::StandInCode(5), 0});
    iModifiedFormsList = nilObject;
    prototype = NewView(kFormClass);
    SetSize(prototype, {0x10000, 0x8000});
    NewView(kFormItemViewClass, prototype);
    Form_UpdateFormItems(prototype);
    // Higher than the prototype and not the card's minimum, so the promoted form's height cannot
    // be right merely because it was copied unchanged.
    SetSize(card, {0x10000, 0x12000});
  }
  ~CardFormModificationTest() override { iModifiedFormsList = nilObject; }
  // A list that was never made and one that is empty both count as 0. Where the difference
  // matters, a test looks at iModifiedFormsList itself.
  static uint32_t Marked() { return iModifiedFormsList.IsNil() ? 0 : list_support::CountOf(iModifiedFormsList); }

  RAMReference prototype;
};

TEST_F(CardFormModificationTest, TheInstalledFormIsMarkedOnceAndUnmarked) {
  Card_SetPrototypeForm(card, prototype);
  Card_SetFormModified(card, true);
  EXPECT_EQ(Marked(), 0u) << "no installed form, nothing to mark";
  ASSERT_TRUE(Card_BeginUsingForm(card, true));
  EXPECT_FALSE(Card_FormModified(card));
  Card_SetFormModified(card, false);
  EXPECT_TRUE(iModifiedFormsList.IsNil()) << "unmarking makes no list";
  Card_SetFormModified(card, true);
  // Marking twice must leave one entry; a second one would survive the single unmarking below and
  // keep the form modified.
  Card_SetFormModified(card, true);
  EXPECT_TRUE(Card_FormModified(card));
  EXPECT_EQ(Marked(), 1u);
  Card_SetFormModified(card, false);
  EXPECT_FALSE(Card_FormModified(card));
  EXPECT_EQ(Marked(), 0u);
}

TEST_F(CardFormModificationTest, APrototypeBehindAnIndexicalIsReplacedByTheCanonicalSharedInstalledForm) {
  const RAMReference indexical = world.classes.World().NewIndexical(prototype);
  // The card is given the indexical and not the form, so replacing what the indexical refers to
  // changes the prototype without touching the card.
  Card_SetPrototypeForm(card, indexical);
  ASSERT_TRUE(Card_BeginUsingForm(card, true));
  const RAMReference installed = Card_InstalledForm(card);
  const RAMReference written = list_support::AtOf(Form_FormItems(installed), 1);
  DataOf(written) = {'h', 'i'};
  Card_SetFormModified(card, true);

  Card_PromoteModifiedForm(card);
  // Resolves the indexical after the promotion, so this is the form that has taken the old
  // prototype's place.
  const RAMReference promoted = Object_DirectID(indexical);
  ASSERT_TRUE(Object_HasObject(promoted.Value()));
  EXPECT_NE(promoted, Object_DirectID(installed)) << "a copy, not the card's own form";
  EXPECT_FALSE(Object_HasObject(prototype.Value())) << "the old prototype is destroyed";
  EXPECT_EQ(Object_SharedState(promoted), objectIsShared);
  Dot size{};
  ObjectMethod(promoted.Value(), operation_ContentSize, Arguments(HostWord(&size)));
  EXPECT_EQ(size.v, card_geometry::kMinimumHeight) << "as high as the card's minimum";
  const RAMReference items = Form_FormItems(promoted);
  ASSERT_EQ(list_support::CountOf(items), 1u);
  EXPECT_EQ(DataOf(list_support::AtOf(items, 1)), Bytes{}) << "what was written is erased";
  // The emptying is done on the copy. The user's text in the card's own form must not be lost when
  // the layout is shared.
  EXPECT_EQ(DataOf(written), (Bytes{'h', 'i'})) << "the card's own form keeps it";
  EXPECT_FALSE(Card_FormModified(card));
  EXPECT_EQ(Card_InstalledForm(card), installed);
}

TEST_F(CardFormModificationTest, APrototypeOfTheCardsOwnIsNotPromoted) {
  Card_SetPrototypeForm(card, prototype);
  ASSERT_TRUE(Card_BeginUsingForm(card, true));
  Card_SetFormModified(card, true);
  Card_PromoteModifiedForm(card);
  // Here the card refers to the form directly, with no indexical to turn to another object. The
  // promotion does nothing, and since the change has not been passed on, the mark stays.
  EXPECT_EQ(Card_PrototypeForm(card), prototype);
  EXPECT_TRUE(Object_HasObject(prototype.Value()));
  EXPECT_TRUE(Card_FormModified(card)) << "still marked";
}

}  // namespace
