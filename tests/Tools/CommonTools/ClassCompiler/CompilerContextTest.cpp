// The compilation context's lookups: the order of the places searched, the
// fallback package of each segment, and the kind check of operations.
#include <gtest/gtest.h>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace {

// Enters the class both in the segment's list and through its addClass, and returns it so that a
// test can compare a lookup's answer with it by address.
ClassDescriptor* addClass(Segment* segment, ClassDescriptor* item) {
  segment->classes.append(item);
  segment->addClass(item);
  return item;
}

OperationDescriptor* addOperation(Segment* segment, OperationDescriptor* item) {
  segment->operations.append(item);
  segment->addOperation(item);
  return item;
}

// Returns the package after handing it to the segment, because the operations made next need it as
// their package.
PackageDescriptor* addPackage(Segment* segment, const char* name) {
  auto* package = new PackageDescriptor(name);
  segment->appendPackage(package);
  return package;
}

TEST(CompilerContext, TheOwnPackageIsSearchedFirst) {
  ClassCompiler context("Kit", false, false);
  // At first the name exists in the read segment alone and is found there. The class added later
  // to the own segment then wins, so the place decides and not the order of adding.
  ClassDescriptor* read = addClass(context.readSegment, new CompilerClassDescriptor(context.readPackage, "Shape"));
  EXPECT_EQ(context.findClass("Shape", false), read);
  ClassDescriptor* own = addClass(context.ownSegment, new CompilerClassDescriptor(context.ownPackage, "Shape"));
  EXPECT_EQ(context.findClass("Shape", false), own);
}

TEST(CompilerContext, AClassReferenceIsNoDefinition) {
  ClassCompiler context("Kit", false, false);
  // A plain ClassDescriptor satisfies findClass but not findDefinedClass. The latter does not stop
  // at the reference in the own segment: once the read segment has a real definition of that name,
  // it goes on and finds it.
  ClassDescriptor* reference = addClass(context.ownSegment, new ClassDescriptor(context.referencePackage, "Shape"));
  EXPECT_EQ(context.findClass("Shape", false), reference);
  EXPECT_EQ(context.findDefinedClass("Shape", false), nullptr);
  ClassDescriptor* read = addClass(context.readSegment, new CompilerClassDescriptor(context.readPackage, "Shape"));
  EXPECT_EQ(context.findDefinedClass("Shape", false), read);
  testsupport::OutputCapture capture;
  // The last argument asks for an error message; the earlier lookup with false returned null
  // silently.
  EXPECT_EQ(context.findDefinedClass("Missing", true), nullptr);
  EXPECT_EQ(capture.text(), "Error: could not find class Missing\n");
}

TEST(CompilerContext, TheFallbackPackageFollowsTheBuiltInFlag) {
  for (bool builtin : {false, true}) {
    ClassCompiler context("Kit", builtin, false);
    PackageDescriptor* wildcard = addPackage(context.readSegment, "Wildcard");
    PackageDescriptor* system = addPackage(context.readSegment, "System");
    // Both packages hold an operation Go and are added in the same order in both rounds, so the
    // flag alone explains the different answer: Wildcard without it, System with it.
    OperationDescriptor* inWildcard = addOperation(context.readSegment, new OperationDescriptor(wildcard, 2, "Go"));
    OperationDescriptor* inSystem = addOperation(context.readSegment, new OperationDescriptor(system, 2, "Go"));
    // Both start as null, so the checks below prove that the lookup filled them in.
    Segment* segment = nullptr;
    PackageDescriptor* package = nullptr;
    EXPECT_EQ(context.findOperation("Go", false, false, kLookupOperation, &segment, &package),
              builtin ? inSystem : inWildcard);
    EXPECT_EQ(segment, context.readSegment);
    EXPECT_EQ(package, builtin ? system : wildcard);
  }
}

TEST(CompilerContext, AnOperationOfAnotherKindIsReportedAndNotAnswered) {
  ClassCompiler context("Kit", false, false);
  addOperation(context.ownSegment, new OperationDescriptor(context.ownPackage, kOperation, "Make"));
  testsupport::OutputCapture capture;
  // Make exists but is of another kind, which gets a message naming both kinds. A name that is
  // missing altogether is reported as an operation in the second call, though a class operation
  // was asked for, and as an intrinsic in the third.
  EXPECT_EQ(context.findOperation("Make", true, true, kLookupClassOperation), nullptr);
  EXPECT_EQ(context.findOperation("Absent", true, true, kLookupClassOperation), nullptr);
  EXPECT_EQ(context.findOperation("Absent", true, false, kLookupIntrinsic), nullptr);
  EXPECT_EQ(capture.text(),
            "Error: could not find class operation Make, found operation instead\n"
            "Error: could not find operation Absent\n"
            "Error: could not find intrinsic Absent\n");
  // Asked for by its own kind the same operation is found, so the null above came from the kind
  // and not from the name.
  EXPECT_NE(context.findOperation("Make", true, true, kLookupOperation), nullptr);
}

}  // namespace
