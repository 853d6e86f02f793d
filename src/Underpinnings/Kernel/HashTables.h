// The chained hash tables: HashTable and its renumberable subclasses.
#pragma once

// Enters the routines of every chained hash-table class.
void InstallHashTablesRoutines();
