/*
 * Makes a whole set of controls usable by calling each one's own entry function in turn. Nothing
 * is kept or returned here: each callee fills the tables itself, as the date chooser does when it
 * registers its operations, its intrinsics and their names.
 */
#include "ViewSystem/Controls/ControlsRoutines.h"

#include "ViewSystem/Controls/ActionButtons.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/ButtonBackdrop.h"
#include "ViewSystem/Controls/ButtonBorder.h"
#include "ViewSystem/Controls/Clock.h"
#include "ViewSystem/Controls/ClockFace.h"
#include "ViewSystem/Controls/DateChooser.h"
#include "ViewSystem/Controls/EditableClock.h"
#include "ViewSystem/Controls/ModeButton.h"
#include "ViewSystem/Controls/SeasonalStamp.h"
#include "ViewSystem/Controls/ReplyStamp.h"
#include "ViewSystem/Controls/ScrollArrow.h"
#include "ViewSystem/Controls/SignatureProxy.h"
#include "ViewSystem/Controls/SongStamp.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/Controls/SoundStamp.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Controls/StickyButton.h"
#include "ViewSystem/Controls/TimePicker.h"
#include "ViewSystem/Controls/TimeStamp.h"

// A control added to this module needs two things here, its header among the includes and its call
// in this list. No result comes back from the calls, so the caller learns nothing about how a
// registration went.
void EnterControlsRoutines() {
  EnterStampRoutines();
  EnterButtonRoutines();
  EnterButtonBorderRoutines();
  EnterActionButtonRoutines();
  EnterStickyButtonRoutines();
  EnterButtonBackdropRoutines();
  EnterTimeStampRoutines();
  EnterSeasonalStampRoutines();
  EnterReplyStampRoutines();
  EnterSignatureProxyRoutines();
  EnterStickyNoteRoutines();
  EnterScrollArrowRoutines();
  EnterSoundStampRoutines();
  EnterSongStampRoutines();
  EnterSpecialButtonRoutines();
  EnterModeButtonRoutines();
  EnterClockRoutines();
  EnterClockFaceRoutines();
  EnterEditableClockRoutines();
  EnterTimePickerRoutines();
  EnterDateChooserRoutines();
}
