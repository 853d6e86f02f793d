/*
 * Installs the routines of the master list, the scene and its two kinds of card, one class after
 * another.
 */
#include "Applications/NameCards/NameCardsRoutines.h"

#include "Applications/NameCards/ContactsMasterList.h"
#include "Applications/NameCards/IndexCard.h"
#include "Applications/NameCards/NameCard.h"
#include "Applications/NameCards/NameCardsScene.h"

void EnterNameCardsRoutines() {
  InstallContactsMasterListRoutines();
  InstallNameCardsSceneRoutines();
  InstallNameCardRoutines();
  InstallIndexCardRoutines();
}
