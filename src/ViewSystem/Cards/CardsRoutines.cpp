#include "ViewSystem/Cards/CardsRoutines.h"

#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/Form.h"

void EnterCardsRoutines() {
  EnterCardRoutines();
  EnterFormRoutines();
}
