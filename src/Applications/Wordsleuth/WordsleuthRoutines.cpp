/*
 * Runs the install function of each unit of the spelling application in one fixed sequence, host
 * services first and the optional action button last. The function takes no argument and checks no
 * outcome between the calls, so each unit's own install function decides what is entered.
 */
#include "Applications/Wordsleuth/WordsleuthRoutines.h"

#include "Applications/Wordsleuth/CheckingState.h"
#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/CorrectionCoupon.h"
#include "Applications/Wordsleuth/OptionalActionButton.h"
#include "Applications/Wordsleuth/RethinkTextField.h"
#include "Applications/Wordsleuth/SpellHostServices.h"
#include "Applications/Wordsleuth/SpellingDictionary.h"
#include "Applications/Wordsleuth/SpellingTool.h"
#include "Applications/Wordsleuth/StartSpellingButton.h"
#include "Applications/Wordsleuth/WordMatching.h"

void EnterWordsleuthRoutines() {
  InstallSpellHostServicesRoutines();
  InstallSpellingDictionaryRoutines();
  InstallWordMatchingRoutines();
  InstallCheckingStateRoutines();
  InstallCorrectWindowRoutines();
  InstallCorrectionCouponRoutines();
  InstallSpellingToolRoutines();
  InstallStartSpellingButtonRoutines();
  InstallRethinkTextFieldRoutines();
  InstallOptionalActionButtonRoutines();
}
