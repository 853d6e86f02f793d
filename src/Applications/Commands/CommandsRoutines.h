/*
 * Declares the one call that installs the commands' native routines.
 */
#pragma once

void EnterCommandsRoutines();
