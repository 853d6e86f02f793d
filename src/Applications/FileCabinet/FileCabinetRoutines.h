// Enters the file cabinet's routines and binds its indexicals.
#pragma once

void EnterFileCabinetRoutines();
