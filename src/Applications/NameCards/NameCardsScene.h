// NameCardsScene: the card file of all contacts (the object named by
// iNameCardsScene). It pages through the contacts master list with one
// working name card and one index card. Sections come in groups of
// sectionsPerIndexCard, each group beginning with an index page: a section
// starts one when (its number - 1) mod sectionsPerIndexCard is 0, so the
// pages are the index pages and the contacts interleaved in master-list
// order. The position is (sectionNumber, cardNumber), card 0 being the
// index page of the section's group.
//
// The page model answers from the section counts alone: a page number is
// the index pages up to the section plus the contacts of the sections
// before it plus the card; turning to a page walks the sections, never the
// contacts.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "NameCardsScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kNameCardsSceneClass = NameCardsScene_;  // provisional

namespace name_cards_scene_fields {
inline constexpr uint32_t kCurrentCard = _NameCardsScene_currentCard_fixedOffset_;
inline constexpr uint32_t kCardOffset = _NameCardsScene_cardOffset_fixedOffset_;
inline constexpr uint32_t kCategory = _NameCardsScene_category_fixedOffset_;
inline constexpr uint32_t kNascentContact = _NameCardsScene_nascentContact_fixedOffset_;
inline constexpr uint32_t kNameCard = _NameCardsScene_nameCard_fixedOffset_;
inline constexpr uint32_t kIndexCard = _NameCardsScene_indexCard_fixedOffset_;
inline constexpr uint32_t kSectionNumber = _NameCardsScene_sectionNumber_fixedOffset_;
inline constexpr uint32_t kCardNumber = _NameCardsScene_cardNumber_fixedOffset_;
inline constexpr uint32_t kSectionsPerIndexCard = _NameCardsScene_sectionsPerIndexCard_fixedOffset_;
}  // namespace name_cards_scene_fields

// The page model over the master list's sections.
bool NameCardsScene_SectionStartsWithIndexCard(RAMReference self, uint32_t section);
uint32_t NameCardsScene_NumberOfIndexPages(RAMReference self);
uint32_t NameCardsScene_PageCount(RAMReference self);
uint32_t NameCardsScene_PageNumber(RAMReference self);
// Pages outside 1 ... PageCount leave the scene where it is.
void NameCardsScene_SetPageNumber(RAMReference self, uint32_t page);

RAMReference NameCardsScene_DisplayedContact(RAMReference self);
void NameCardsScene_SetDisplayedContact(RAMReference self, RAMReference contact);
void NameCardsScene_GoToIndexCard(RAMReference self, uint32_t section);
RAMReference NameCardsScene_CreateNewContact(RAMReference self);
RAMReference NameCardsScene_FindMatchingContact(RAMReference self, RAMReference contact);

std::span<const SystemMethod> NameCardsSceneOperations();
void InstallNameCardsSceneRoutines();
