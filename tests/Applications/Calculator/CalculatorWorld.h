// The calculator's tests share the booted linked image with a calculator
// made of its real views: a display of 12 digits with mantissa and exponent
// fields and a memory light, a paper tape of at most 20 lines, and the labels
// of the image for the functions (line n names function n).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Calculator/Calculator.h"
#include "Applications/Calculator/CalculatorDisplay.h"
#include "Applications/Calculator/PaperTape.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Input/AcceptsTyping.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Calculator.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CalculatorDisplay.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PaperTape.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestBoxClass{109};

class CalculatorWorld : public ::testing::Test {
 protected:
  CalculatorWorld() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    calculator = NewView(kCalculatorClass, iScreen, {10, 10});
    Viewable_SetContentSize(calculator, {220 * 256, 300 * 256});
    display = NewView(kCalculatorDisplayClass, calculator, {0, 0});
    Viewable_SetContentSize(display, {200 * 256, 24 * 256});
    light = NewView(kTestBoxClass, display, {0, 0});
    Viewable_SetContentSize(light, {8 * 256, 8 * 256});
    mantissa = NewField(display, {160 * 256, 20 * 256});
    exponent = NewField(display, {30 * 256, 20 * 256});
    Send(exponent, operation_SetDataStore, NewTextOfCharacters(u"").Value());
    for (RAMReference view : {mantissa, exponent}) Send(view, operation_SetVisible, 0);
    WriteReferenceField(display, _CalculatorDisplay_memoryLight_fixedOffset_, light);
    WriteReferenceField(display, _CalculatorDisplay_mantissa_fixedOffset_, mantissa);
    WriteReferenceField(display, _CalculatorDisplay_exponent_fixedOffset_, exponent);
    WriteWordField(display, _CalculatorDisplay_mantissaSpace_fixedOffset_, 2 * 256);
    WriteWordField(display, _CalculatorDisplay_exponentSpace_fixedOffset_, 2 * 256);
    WriteWordField(display, _CalculatorDisplay_maxDigits_fixedOffset_, 12);
    tape = NewView(kPaperTapeClass, calculator, {0, 40});
    Send(tape, operation_SetTextStyle, iBook12.Value(), uint32_t(kTextPart));
    WriteWordField(tape, _PaperTape_maxLines_fixedOffset_, 20);
    WriteWordField(tape, _PaperTape_emptyHeight_fixedOffset_, 4 * 256);
    Viewable_SetContentSize(tape, {150 * 256, 200 * 256});
    Send(tape, operation_SetContentSize, HostWord(&kTapeSize));
    CalculatorFields c = CalculatorFields::Read(calculator);
    c.display = display;
    c.displayText = NewTextOfCharacters(u"0");
    Send(mantissa, operation_SetDataStore, c.displayText.Value());
    c.tape = tape;
    c.functionNames = iCalculatorFunctionNames;
    c.calcFlags = kShowingFirstOperand;
    c.Write(calculator);
    Send(display, operation_AdjustSize);
    Send(calculator, operation_PushClearButton);
  }
  ~CalculatorWorld() override {
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  static constexpr Dot kTapeSize{150 * 256, 201 * 256};

  static uint32_t Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b)));
  }
  static RAMReference NewView(ClassNumber kind, RAMReference superview, Dot origin) {
    const NewViewableParameters parameters{superview.Value(), {origin.h * 256, origin.v * 256}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
  static RAMReference NewField(RAMReference superview, Dot size) {
    const RAMReference field = NewView(kTextFieldClass, superview, {0, 0});
    Viewable_SetContentSize(field, size);
    Send(field, operation_SetTextStyle, iBook12.Value(), uint32_t(kTextPart));
    return field;
  }
  static std::u16string Characters(RAMReference holder) {
    std::u16string s;
    const uint32_t length = HasText_TextLength(holder);
    for (uint32_t i = 0; i < length; ++i) s += CharacterAfter(holder, i);
    return s;
  }

  // The keys typed, as the keyboard hands them over.
  void Type(const std::u16string& keys) const {
    Send(calculator, operation_TypeKeys, HostWord(keys.data()), uint32_t(keys.size()));
  }
  void Key(OperationNumber key, uint32_t function = 0) const { Send(calculator, key, function); }
  // What the display shows: the mantissa, and "e" and the exponent when
  // there is one.
  std::u16string Shown() const {
    std::u16string shown = Characters(mantissa);
    if (HasText_TextLength(exponent) > 0) shown += u"e" + Characters(exponent);
    return shown;
  }
  std::vector<std::u16string> TapeLines() const {
    std::vector<std::u16string> lines;
    const std::u16string text = Characters(tape);
    if (text.empty()) return lines;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find(u'\n', start);
      lines.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
    return lines;
  }
  CalculatorFields Fields() const { return CalculatorFields::Read(calculator); }
  std::u16string Divider() const {
    return std::u16string(size_t(std::min(2 * PaperTape_MaxCharsPerLine(tape) / 3, 256)), kEmDash);
  }

  SimulatorWorld world_;
  RAMReference calculator, display, light, mantissa, exponent, tape;
};
