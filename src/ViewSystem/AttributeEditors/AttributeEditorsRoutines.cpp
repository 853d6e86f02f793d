/*
 * Gathers the attribute editors' registration in one call that runs each class's own routine in
 * turn; a class added to this module needs its header included and its call added here.
 */
#include "ViewSystem/AttributeEditors/AttributeEditorsRoutines.h"

#include "ViewSystem/AttributeEditors/AttributeStamp.h"
#include "ViewSystem/AttributeEditors/AttributeStep.h"
#include "ViewSystem/AttributeEditors/AttributeStepList.h"
#include "ViewSystem/AttributeEditors/AttributeStepListChain.h"
#include "ViewSystem/AttributeEditors/AttributeWindow.h"
#include "ViewSystem/AttributeEditors/EditAttributeClient.h"
#include "ViewSystem/AttributeEditors/TogglingStepList.h"

void EnterAttributeEditorsRoutines() {
  EnterAttributeStepRoutines();
  EnterAttributeStepListRoutines();
  EnterTogglingStepListRoutines();
  EnterAttributeStepListChainRoutines();
  EnterEditAttributeClientRoutines();
  EnterAttributeWindowRoutines();
  EnterAttributeStampRoutines();
}
