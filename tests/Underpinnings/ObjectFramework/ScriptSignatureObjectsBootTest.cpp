// The linked image holds a signature object for every prototype the script
// assembler knows by name, bound to the indexical the assembler names: a
// byte list of the type codes the interpreter reads, the receiver first
// and the result last. A layer that registers their names gets them bound
// at the boot, beside every other indexical of the image.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "BootWorld.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// Type codes: void 0, UnsignedByte and Boolean 1, UnsignedShort 3,
// Unsigned 5, Signed 6, Reference 7.
struct SignatureCase {
  const char* indexical;
  std::vector<uint32_t> codes;
};

const SignatureCase kSignatures[] = {
    {"iVoidType", {0}},
    {"iUnsignedByteType", {1}},
    {"iReferenceType", {7}},
    {"iReferenceVoidType", {7, 0}},
    {"iReferenceBooleanType", {7, 1}},
    {"iReferenceUnsignedByteType", {7, 1}},
    {"iReferenceReferenceType", {7, 7}},
    {"iReferenceUnsignedType", {7, 5}},
    {"iReferenceUnsignedShortType", {7, 3}},
    {"iReferenceReferenceVoidType", {7, 7, 0}},
    {"iReferenceReferenceReferenceType", {7, 7, 7}},
    {"iReferenceReferenceUnsignedByteType", {7, 7, 1}},
    {"iReferenceUnsignedVoidType", {7, 5, 0}},
    {"iReferenceUnsignedReferenceType", {7, 5, 7}},
    {"iReferenceSignedVoidType", {7, 6, 0}},
    {"iReferenceUnsignedByteVoidType", {7, 1, 0}},
    {"iReferenceUnsignedShortVoidType", {7, 3, 0}},
    {"iReferenceUnsignedReferenceVoidType", {7, 5, 7, 0}},
    {"iReferenceReferenceUnsignedByteVoidType", {7, 7, 1, 0}},
    {"iPerformWithConfirmationType", {7, 7, 7, 5, 7, 7, 1, 0}},
    {"iPerformWithConfirmationFancyPassObjectType", {7, 7, 7, 5, 7, 7, 7, 7, 1, 0}},
};
constexpr size_t kSignatureCount = std::size(kSignatures);

RAMReference gSignatures[kSignatureCount];

std::vector<uint32_t> Bytes(RAMReference list) {
  std::vector<uint32_t> bytes;
  const uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i) bytes.push_back(uint32_t(ObjectMethod(list.Value(), kByteAtOperation, Arguments(i))));
  return bytes;
}

TEST(ScriptSignatureObjectsBootTest, EachPredefinedPrototypeNamesTheImagesByteListOfItsTypeCodes) {
  std::vector<ImageIndexical> registered;
  for (size_t i = 0; i < kSignatureCount; ++i) registered.push_back({kSignatures[i].indexical, &gSignatures[i]});
  ASSERT_TRUE(RegisterImageIndexicals(registered));
  for (RAMReference& global : gSignatures) global = nilObject;

  BootWorld world{BootImage::kLinked};
  world.harness.PowerOn();
  EXPECT_GT(TheSystemImageSymbols().otherIndexicalCount, 48u) << "more than the boot once kept";
  for (size_t i = 0; i < kSignatureCount; ++i) {
    const SignatureCase& c = kSignatures[i];
    const RAMReference signature = gSignatures[i];
    ASSERT_TRUE(Object_IsIndexical(signature)) << c.indexical;
    ASSERT_TRUE(Object_HasObject(signature.Value())) << c.indexical;
    EXPECT_TRUE(Object_Implements(signature, kByteListClass)) << c.indexical;
    EXPECT_EQ(Bytes(signature), c.codes) << c.indexical;
  }
}

}  // namespace
