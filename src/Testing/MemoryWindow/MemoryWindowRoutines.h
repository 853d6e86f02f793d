#pragma once

// Enters the memory window's routines and binds its indexicals.
void EnterMemoryWindowRoutines();
