// The world clock's routines and the globals its classes reach by
// indexicals. The boot calls EnterClockApplicationRoutines once the image's
// indexicals can be bound.
#pragma once

void EnterClockApplicationRoutines();
