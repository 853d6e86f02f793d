/*
 * Enters the routines of five goodies sources, animations first and sound buttons last, through
 * one call to EnterGoodiesRoutines.
 */
#include "ViewSystem/Goodies/GoodiesRoutines.h"

#include "ViewSystem/Goodies/Animal.h"
#include "ViewSystem/Goodies/Annotation.h"
#include "ViewSystem/Goodies/Animation.h"
#include "ViewSystem/Goodies/BehaviorAnimation.h"
#include "ViewSystem/Goodies/SoundButton.h"

void EnterGoodiesRoutines() {
  EnterAnimationRoutines();
  EnterBehaviorAnimationRoutines();
  EnterAnimalRoutines();
  EnterAnnotationRoutines();
  EnterSoundButtonRoutines();
}
