// Enters the US locale's routines: its keyboard and postal formatter.
#pragma once

void EnterUSLocaleRoutines();
