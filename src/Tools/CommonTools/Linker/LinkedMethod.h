// A method item of a linked class or object, with the places of the words
// the method-list writers patch once the code and the scripted-method
// objects are placed.
#pragma once

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"

class LinkedMethod : public MethodDescriptor {
 public:
  explicit LinkedMethod(RecordCursor& record) : MethodDescriptor(record) {}
  explicit LinkedMethod(OperationDescriptor* operation) : MethodDescriptor(operation) {}

  ByteWebPosition codeWordPosition;
  // The scripted-method reference in the unlinked and in the pre-linked
  // class block.
  ByteWebPosition unlinkedScriptPosition;
  ByteWebPosition preLinkedScriptPosition;
};
