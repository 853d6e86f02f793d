/*
 * Enters the native routines of the engines and their result classes with one call, by running
 * each class's own installer in turn.
 */
#include "ViewSystem/TextInput/TextInputRoutines.h"

#include "ViewSystem/TextInput/HandwritingRecognizer.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputConverter.h"

void EnterTextInputRoutines() {
  InstallPatternMatchingEngineRoutines();
  InstallHandwritingRecognizerRoutines();
  InstallTextInputConverterRoutines();
  InstallSegmentArrayRoutines();
  InstallOutputPieceArrayRoutines();
}
