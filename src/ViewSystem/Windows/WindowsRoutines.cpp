/*
 * Enters the routines of the window classes through one call, so that a caller needs to know none
 * of them singly. Window comes first and the confirmation dialog last, each class's entry function
 * called once per call; no result is checked.
 */
#include "ViewSystem/Windows/WindowsRoutines.h"

#include "ViewSystem/Windows/ConfirmationDialog.h"
#include "ViewSystem/Windows/ContainerWindow.h"
#include "ViewSystem/Windows/EditWindow.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/HasButtonInTitleBar.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "ViewSystem/Windows/SpoutedEditWindow.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/Window.h"

void EnterWindowsRoutines() {
  EnterWindowRoutines();
  EnterTitledWindowRoutines();
  EnterHasButtonInTitleBarRoutines();
  EnterGadgetRoutines();
  EnterGadgetWindowRoutines();
  EnterContainerWindowRoutines();
  EnterEditWindowRoutines();
  EnterSpoutedEditWindowRoutines();
  EnterListWindowRoutines();
  EnterConfirmationDialogRoutines();
}
