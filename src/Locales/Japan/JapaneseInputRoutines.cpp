/*
 * Registers the routines of the Japanese input by calling one install function for each of its
 * parts, so a caller needs a single entry point. The calls run unconditionally and in the written
 * order, and no result is looked at. A new part has to be included and added to this list before
 * its routines are registered through here.
 */
#include "Locales/Japan/JapaneseInputRoutines.h"

#include "Locales/Japan/CandidatesListView.h"
#include "Locales/Japan/HWRController.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/JapaneseAlphabetPanel.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Locales/Japan/JapaneseKeyboard.h"
#include "Locales/Japan/JapaneseNameWindow.h"
#include "Locales/Japan/JapaneseSymbolPanel.h"
#include "Locales/Japan/KKCController.h"
#include "Locales/Japan/KanaPanel.h"
#include "Locales/Japan/PMEController.h"
#include "Locales/Japan/RomajiPanel.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Locales/Japan/TextWithHWRCandidates.h"
#include "Locales/Japan/Wk7KKCEngine.h"

void EnterJapaneseInputRoutines() {
  InstallSegmentArrayHolderRoutines();
  InstallPMEControllerRoutines();
  InstallHWRControllerRoutines();
  InstallKKCControllerRoutines();
  InstallTextWithHWRCandidatesRoutines();
  InstallInputBufferRoutines();
  InstallCandidatesListViewRoutines();
  InstallWk7KKCEngineRoutines();
  InstallJapaneseInputPanelRoutines();
  InstallJapaneseAlphabetPanelRoutines();
  InstallRomajiPanelRoutines();
  InstallKanaPanelRoutines();
  InstallJapaneseSymbolPanelRoutines();
  InstallJapaneseKeyboardRoutines();
  InstallJapaneseNameWindowRoutines();
}
