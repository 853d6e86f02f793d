#include "Applications/Wordsleuth/WordsleuthRoutines.h"

#include "Applications/Wordsleuth/SpellHostServices.h"
#include "Applications/Wordsleuth/SpellingDictionary.h"
#include "Applications/Wordsleuth/WordMatching.h"

void EnterWordsleuthRoutines() {
  InstallSpellHostServicesRoutines();
  InstallSpellingDictionaryRoutines();
  InstallWordMatchingRoutines();
}
