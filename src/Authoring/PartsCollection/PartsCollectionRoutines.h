// Enters the parts collection's routines: colour matrices, colour
// boxes and category boxes.
#pragma once

void EnterPartsCollectionRoutines();
