#include "Applications/NameCards/NameCardsRoutines.h"

#include "Applications/NameCards/ContactsMasterList.h"

void EnterNameCardsRoutines() { InstallContactsMasterListRoutines(); }
