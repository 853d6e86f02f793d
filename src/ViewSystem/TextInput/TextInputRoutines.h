// The conversion engines' classes and their results: their routines and
// the names the system image binds them by.
#pragma once

void EnterTextInputRoutines();
