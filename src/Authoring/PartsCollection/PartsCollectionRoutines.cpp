/*
 * Calls the three classes' install functions in turn: colour matrix, then colour box, then
 * category box.
 */
#include "Authoring/PartsCollection/PartsCollectionRoutines.h"

#include "Authoring/PartsCollection/CategoryBox.h"
#include "Authoring/PartsCollection/ColorBox.h"
#include "Authoring/PartsCollection/ColorMatrix.h"

void EnterPartsCollectionRoutines() {
  InstallColorMatrixRoutines();
  InstallColorBoxRoutines();
  InstallCategoryBoxRoutines();
}
