// The Japanese input's classes: their routines and the names the system
// image binds them by.
#pragma once

void EnterJapaneseInputRoutines();
