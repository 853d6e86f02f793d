// FormButton (class 441): a button whose label text and relative origin
// are its form data ([n][the label's form data][h BE32][v BE32], n + 9
// bytes, FormButtonData.h). The size is one byte, so a label whose form
// data exceeds 255 bytes is stored cut to the longest start of its text
// whose form data fits; the origin is always kept.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kFormButtonClass{441};

// The label's form data as the button stores it: the whole data when it
// fits 255 bytes, else that of the longest start of the text that fits.
std::vector<uint8_t> FormButton_LabelData(RAMReference label);
// The button's whole form data.
std::vector<uint8_t> FormButton_Data(RAMReference button);
// Restores the label (a new text, or none) and the relative origin.
void FormButton_SetFormData(RAMReference button, const uint8_t* data, uint32_t size);

std::span<const SystemMethod> FormButtonOperations();
void EnterFormButtonRoutines();
