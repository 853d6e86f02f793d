// Enters the routines of the name cards' classes that the system image
// binds by name, with the indexicals they read.
#pragma once

void EnterNameCardsRoutines();
