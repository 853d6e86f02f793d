// The Internet center's scenes, lists, windows and prompts, and the
// provider whose scene is open or whose set-up is being edited.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iEditedProvider;
extern RAMReference iInternetCenterScene;
extern RAMReference iProviderScene;
extern RAMReference iProviderListView;
extern RAMReference iSignUpForms;
extern RAMReference iNewProviderWindow;
extern RAMReference iGenericProvider;
extern RAMReference iNewMeansWindow;
extern RAMReference iNewServiceInfoWindow;
extern RAMReference iNewLocationWindow;
extern RAMReference iSelectMeansWindow;
extern RAMReference iSelectMeansListView;
extern RAMReference iLocationMeansListView;
extern RAMReference iServiceInfoListView;
extern RAMReference iMeansListView;
extern RAMReference iNewServiceInfoButton;
extern RAMReference iNewMeansButton;
extern RAMReference iRemoveProviderPrompt;
extern RAMReference iRenameProviderSteps;
extern RAMReference iNoConnectionDummyMeans;
extern RAMReference iInternetProviderPrototypes;
extern RAMReference iTinyDotImage;
