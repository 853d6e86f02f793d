// What the boot enters for the datebook's classes: the task's routines.
#pragma once

void EnterDatebookRoutines();
