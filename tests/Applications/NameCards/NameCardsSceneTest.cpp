// The name-cards scene's page model over the master list's sections (index
// pages interleaved with the contacts), the displayed contact kept through
// the master list's additions and removals, new contacts and the matching
// of incoming contacts.
#include "Applications/NameCards/NameCardsScene.h"

#include <gtest/gtest.h>

#include <vector>

#include "Applications/NameCards/IndexCard.h"
#include "Applications/NameCards/NameCard.h"
#include "NameCardsWorld.h"

using namespace name_cards_world;

namespace {

// The provisional test class: what the scene inherits from the card scene
// (installing and removing its card, going to it).
inline constexpr ClassNumber kCardSceneFixtureClass{2538};

class NameCardsSceneTest : public NameCardsWorld, public ::testing::Test {
 protected:
  NameCardsSceneTest() {
    InstallNameCardsSceneRoutines();
    InstallNameCardRoutines();
    InstallIndexCardRoutines();
    uint32_t code = name_cards_code_words::kFirstTestCode + 40;
    // What the scene inherits does nothing here.
    auto inherited = [&](std::initializer_list<OperationNumber> operations) {
      std::vector<MethodEntry> entries;
      for (OperationNumber operation : operations) {
        NativeCodeTable::RegisterSystemRoutine(SystemCode(code), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
        entries.push_back(NativeEntry(operation.Value(), SystemCode(code++)));
      }
      std::sort(entries.begin(), entries.end(),
                [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
      return entries;
    };
    const auto base = inherited({operation_RemoveCurrentCard, operation_InstallCurrentCard, operation_GoTo,
                                 operation_AboutToHide, operation_DirtyContent});
    world.classes.DefineClass(kCardSceneFixtureClass, {.precedence = {1}, .operations = base});
    world.SetFixedWords(kCardSceneFixtureClass, 0);
    world.classes.DefineClass(kNameCardsSceneClass,
                              {.precedence = {kCardSceneFixtureClass.Value(), 1},
                               .operations = Merged({Entries(NameCardsSceneOperations()), base})});
    world.SetFixedWords(kNameCardsSceneClass, name_cards_scene_fields::kSectionsPerIndexCard / 4 + 1);
    world.classes.DefineClass(kNameCardClass, {.precedence = {kCardSceneFixtureClass.Value(), 1},
                                               .operations = Merged({Entries(NameCardOperations()), base})});
    world.SetFixedWords(kNameCardClass, kNameCardContactField / 4 + 1);
    world.classes.DefineClass(kIndexCardClass, {.precedence = {kCardSceneFixtureClass.Value(), 1},
                                                .operations = Merged({Entries(IndexCardOperations()), base})});
    world.SetFixedWords(kIndexCardClass, kIndexCardFirstSectionField / 4 + 1);
    scene = Object_NewTransient(kNameCardsSceneClass, 0);
    WriteReferenceField(scene, name_cards_scene_fields::kNameCard, Object_NewTransient(kNameCardClass, 0));
    WriteReferenceField(scene, name_cards_scene_fields::kIndexCard, Object_NewTransient(kIndexCardClass, 0));
    WriteWordField(scene, name_cards_scene_fields::kCategory, kCategoryPerson);
    SetSectionsPerIndexCard(1);
    iNameCardsScene = scene;
  }

  void SetSectionsPerIndexCard(uint32_t n) { WriteWordField(scene, name_cards_scene_fields::kSectionsPerIndexCard, n); }
  // A master list of sections holding the counts given, each contact filed
  // straight into its section (the page model asks only the sections).
  std::vector<std::vector<RAMReference>> FillSections(std::initializer_list<uint32_t> counts) {
    master = NewMasterList(uint32_t(counts.size()));
    iContactsMasterList = master;
    Fixture().master = master;
    std::vector<std::vector<RAMReference>> contacts;
    uint32_t k = 0;
    for (uint32_t count : counts) {
      ++k;
      contacts.emplace_back();
      const RAMReference list = SendForRef(master, operation_LetterList, k);
      for (uint32_t i = 0; i < count; ++i) {
        contacts.back().push_back(Named(u"P", std::u16string(1, char16_t(u'a' + i))));
        Send(list, operation_AddLast, contacts.back().back().Value());
      }
    }
    return contacts;
  }
  uint32_t Section() { return ReadWordField(scene, name_cards_scene_fields::kSectionNumber); }
  uint32_t Card() { return ReadWordField(scene, name_cards_scene_fields::kCardNumber); }
  uint32_t PageNumber() { return Send(scene, operation_PageNumber); }
  uint32_t PageCount() { return Send(scene, operation_PageCount); }
  void SetPageNumber(uint32_t page) { Send(scene, operation_SetPageNumber, page); }
  RAMReference Current() { return SendForRef(scene, operation_CurrentCard); }
  RAMReference Shown() { return SendForRef(scene, operation_DisplayedContact); }

  RAMReference scene;
};

// The pages, one table: each row's sections and how many a page covers; the
// expected pages are written out as (section, card) with card 0 for the
// index page of the group that section begins.
TEST_F(NameCardsSceneTest, ThePageModelInterleavesIndexPagesWithTheContacts) {
  struct Page {
    uint32_t section, card;
  };
  struct Row {
    uint32_t perIndexCard;
    std::initializer_list<uint32_t> counts;
    std::vector<Page> pages;
  };
  const Row rows[] = {
      {2, {3, 0, 2, 1}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {3, 0}, {3, 1}, {3, 2}, {4, 1}}},
      // Five sections at two a card: the fifth begins a third index page.
      {2, {1, 1, 1, 1, 1}, {{1, 0}, {1, 1}, {2, 1}, {3, 0}, {3, 1}, {4, 1}, {5, 0}, {5, 1}}},
      // One a card: every section has its index page.
      {1, {2, 0, 1}, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}}},
      {3, {0, 2, 0, 1}, {{1, 0}, {2, 1}, {2, 2}, {4, 0}, {4, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "per index card " << row.perIndexCard << ", " << row.counts.size() << " sections");
    const auto contacts = FillSections(row.counts);
    SetSectionsPerIndexCard(row.perIndexCard);
    ASSERT_EQ(PageCount(), row.pages.size());
    for (uint32_t page = 1; page <= row.pages.size(); ++page) {
      const Page& want = row.pages[page - 1];
      SetPageNumber(page);
      EXPECT_EQ(Section(), want.section) << "page " << page;
      EXPECT_EQ(Card(), want.card) << "page " << page;
      EXPECT_EQ(PageNumber(), page);
      if (want.card == 0) {
        EXPECT_EQ(Current(), SendForRef(scene, operation_IndexCard));
        EXPECT_EQ(Send(Current(), operation_FirstSectionIndex), want.section);
        EXPECT_TRUE(Shown().IsNil());
      } else {
        EXPECT_EQ(Current(), SendForRef(scene, operation_NameCard));
        EXPECT_EQ(Shown(), contacts[want.section - 1][want.card - 1]);
      }
    }
    // Pages outside the count leave the scene where it is.
    for (uint32_t outside : {0u, PageCount() + 1}) {
      SetPageNumber(outside);
      EXPECT_EQ(PageNumber(), PageCount());
    }
  }
}

TEST_F(NameCardsSceneTest, TheDisplayedContactStaysThroughAdditionsAndRemovals) {
  const Dozen d = AddDozen();
  SetSectionsPerIndexCard(2);
  Send(scene, operation_SetDisplayedContact, d.people[4].Value());  // Bea Brown, third of the B section
  ASSERT_EQ(Shown(), d.people[4]);
  const uint32_t page = PageNumber();
  // A contact before her in her section: the same contact, one page on.
  Add(Named(u"Abe", u"Bacon"));
  EXPECT_EQ(Shown(), d.people[4]);
  EXPECT_EQ(PageNumber(), page + 1);
  // Kept on removal: the page is not turned.
  Remove(d.people[4], true);
  EXPECT_EQ(PageNumber(), page + 1);
  Add(d.people[4]);
  Send(scene, operation_SetDisplayedContact, d.people[4].Value());
  // Removed: the next page shows, which then takes the removed one's
  // number.
  const uint32_t before = PageNumber();
  Remove(d.people[4]);
  EXPECT_EQ(PageNumber(), before);
  EXPECT_NE(Shown(), d.people[4]);
  // A contact outside the list is not shown.
  const uint32_t now = PageNumber();
  Send(scene, operation_SetDisplayedContact, Named(u"Nils", u"Nobody").Value());
  EXPECT_EQ(PageNumber(), now);
}

TEST_F(NameCardsSceneTest, RemovingTheContactOnTheLastPageShowsThePreviousOne) {
  // Two sections at two a card: every contact is filed under the last one.
  master = NewMasterList(2);
  iContactsMasterList = Fixture().master = master;
  SetSectionsPerIndexCard(2);
  const RAMReference a = Named(u"Ann", u"Adams"), b = Named(u"Bob", u"Baker"), c = Named(u"Cy", u"Clark");
  for (RAMReference contact : {a, b, c}) Add(contact);
  ASSERT_EQ(PageCount(), 4u);
  SetPageNumber(4);
  ASSERT_EQ(Shown(), c);
  Remove(c);
  EXPECT_EQ(PageCount(), 3u);
  EXPECT_EQ(PageNumber(), 3u);
  EXPECT_EQ(Shown(), b);
}

TEST_F(NameCardsSceneTest, ANewContactIsListedShownAndNascent) {
  AddDozen();
  Send(scene, operation_SetCategory, kCategoryCompany);
  const RAMReference made = SendForRef(scene, operation_CreateNewContact);
  ASSERT_TRUE(Exists(made));
  EXPECT_EQ(Send(made, operation_Category), kCategoryCompany);
  EXPECT_NE(Search(made), 0u);
  EXPECT_EQ(Shown(), made);
  EXPECT_EQ(SendForRef(scene, operation_NascentContact), made);
  Send(scene, operation_AboutToHide);
  EXPECT_TRUE(SendForRef(scene, operation_NascentContact).IsNil());
}

TEST_F(NameCardsSceneTest, AnIncomingContactMatchesByItselfByNameOrByItsEMailAddress) {
  const Dozen d = AddDozen();
  AddEMail(d.people[7], u"max@example.com");
  const RAMReference namesake = Named(u"Ann", u"Adams");
  const RAMReference byMail = Named(u"M.", u"Miller");
  AddEMail(byMail, u"max@example.com");
  const RAMReference stranger = Named(u"Nils", u"Nobody");
  struct Case {
    RAMReference incoming, expected;
  } cases[] = {{d.people[2], d.people[2]}, {namesake, d.people[0]}, {byMail, d.people[7]}, {stranger, nilObject}};
  for (uint32_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(SendForRef(scene, operation_FindMatchingContact, cases[i].incoming.Value()), cases[i].expected)
        << "case " << i;
  EXPECT_EQ(Send(scene, operation_GoToContact, stranger.Value()) & 0xFF, 0u);
  EXPECT_EQ(Send(scene, operation_GoToContact, byMail.Value()) & 0xFF, 1u);
  EXPECT_EQ(Shown(), d.people[7]);
}

}  // namespace
