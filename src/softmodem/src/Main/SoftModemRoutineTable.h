// The soft modem's routine table (routine word i names entry i, entry 0 is
// null) and the initial slot image built from it.
#pragma once

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

const SoftModemRoutine* SoftModemRoutineTable();
