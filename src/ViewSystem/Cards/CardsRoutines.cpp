/*
 * Calls the entry function of each card class's module in turn, so that a single call registers
 * them all.
 */
#include "ViewSystem/Cards/CardsRoutines.h"

#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardScene.h"
#include "ViewSystem/Cards/ContentListView.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/FormButton.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Cards/ModalCard.h"
#include "ViewSystem/Cards/ModalScene.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Cards/StackScene.h"

void EnterCardsRoutines() {
  EnterCardRoutines();
  EnterFormRoutines();
  EnterFormButtonRoutines();
  EnterMiniCardRoutines();
  EnterCardOutBoxRoutines();
  EnterStackOfCardsRoutines();
  EnterCardSceneRoutines();
  EnterStackSceneRoutines();
  EnterModalSceneRoutines();
  EnterModalCardRoutines();
  EnterHasContentListRoutines();
  // The one-class list view has no call of its own, because the content list view's function
  // enters its routine too.
  EnterContentListViewRoutines();
}
