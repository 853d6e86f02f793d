/*
 * Fills the routine registry through which native callers reach the object framework. A row in
 * kRoutines pairs a routine code with a small adapter that turns raw argument words into typed
 * values, calls one framework function and packs the answer back into a word. The two name tables
 * pair strings with the same codes, so a routine reached by name needs both a handler for its code
 * and a name row. InstallObjectFrameworkRoutines registers the handlers, then runs the installers
 * of the neighbouring modules, and registers the service names last.
 */
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/Sound/Sound.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/FilingChoice.h"
#include "Underpinnings/ObjectFramework/HasAddress.h"
#include "Underpinnings/ObjectFramework/HasContent.h"
#include "Underpinnings/ObjectFramework/HasGoTo.h"
#include "Underpinnings/ObjectFramework/HasReinitialize.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/OwnedObjectWalks.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectMap.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/UnattachedReferences.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/ByteCopying.h"
#include "Utilities/Checksums.h"

namespace {

using namespace native_routine_table;

// Used twice, by the handler row in kRoutines and by the "Sound_Honk" row in kServiceRoutineNames.
// Both must carry the same code or the name would lead to no handler here, so the number is
// written in this one place.
constexpr CodeWord kSound_HonkCode = SystemCode(9306);

// Reads a word as a class number, dropping whatever lies above the low 32 bits first. With a
// 64-bit word, 0x100000005 gives class number 5. Adapters use it where an argument names a class
// by number and Ref where it names an object; the two are not interchangeable.
ClassNumber Cls(ArgumentWord word) { return ClassNumber(uint32_t(word)); }

// Runs the body a native caller handed over inside the frame the opener
// makes (Try, CatchException or CatchByClass).
template <class Opener>
ArgumentWord InFrame(ArgumentWord bodyWord, Opener&& open) {
  // The word is a host pointer to a TryBody, not an Address of the framework. Only the pointer is
  // captured by the lambda below, so the TryBody and the context it points at must still exist
  // when the opener runs the body.
  const TryBody* body = reinterpret_cast<const TryBody*>(bodyWord);
  return open([body] {
           // A null body, or one whose run pointer is null, counts as an empty body: the frame is
           // still opened and its result is still returned. The context pointer is handed to run
           // as it came, so a null context is for the body itself to handle.
           if (body != nullptr && body->run != nullptr) body->run(body->context);
         }).Value();
}

// Adapters share one calling shape. The caller's first argument arrives as a separate word and the
// others start at a.words[0], so the second argument is words[0] and the third is words[1]. For
// Object_Observe that means self, then a class number in words[0], an object in words[1] and a
// flag in words[2]. The last uint32_t parameter is left unnamed because no adapter here reads it.
// The lambdas capture nothing, so all they know comes from these words and from global state.
const Routine kRoutines[] = {
    {SystemRoutineCode::kClassWithInstances_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The second argument is the host address of a whole parameter block, not a single value.
       // It is dereferenced with no null test, so the caller must pass a live
       // NewClassWithInstancesParameters.
       ClassWithInstances_Init(Ref(self), *reinterpret_cast<const NewClassWithInstancesParameters*>(a.words[0]));
       // An adapter has to return a word even when the function it calls gives nothing back. Zero
       // fills that place here and in the other rows of this kind; it is not a status, so a caller
       // can't read success or failure from it.
       return 0;
     }},
    {SystemRoutineCode::kClassWithInstances_IsInterfaceSuperclass,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The first word is the class as an object, hence Ref, while the class it is compared with
       // is given by number, hence Cls. Swapping the two conversions would still leave a plausible
       // value but ask about something else.
       return ClassWithInstances_IsInterfaceSuperclass(Ref(self), Cls(a.words[0]));
     }},
    {SystemRoutineCode::kClassWithMethods_HasClassMethod, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {SystemRoutineCode::kClassWithFields_HasClassMethod,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The argument is an operation number, not a class number, so it gets its own wrapper type.
       // The ClassWithMethods row before this one answers 0 for any operation without looking at
       // its arguments; the ClassWithFields form really asks the class.
       return ClassWithFields_HasClassMethod(Ref(self), ClassOperationNumber(W(a.words[0])));
     }},
    {SystemRoutineCode::kClassWithMethods_IsImplementationSuperclass,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // Same argument layout as the interface superclass row: the class asked is an object, the
       // candidate superclass a number. The answer is converted straight to the result word.
       return ClassWithMethods_IsImplementationSuperclass(Ref(self), Cls(a.words[0]));
     }},
    {SystemRoutineCode::kClassWithMethods_ClosestCommonAncestor,
     [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
       // Both sides are class numbers here, the first argument included, unlike the neighbouring
       // rows where the first word is an object. The class number that comes back is unwrapped
       // with Value() because the caller can only receive a plain word.
       return ClassWithMethods_ClosestCommonAncestor(Cls(first), Cls(a.words[0])).Value();
     }},
    {SystemRoutineCode::kClassList_ResetEachClass,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Takes nothing from the caller and works on the class list as a whole, so even the first
       // argument word is ignored.
       ClassList_ResetEachClass();
       return 0;
     }},
    {SystemRoutineCode::kClassList_ResetEachSystemClass,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The number of system classes comes from systemClassCount, not from the caller. A native
       // caller therefore passes no arguments and can't limit the reset to part of the system
       // classes.
       ClassList_ResetEachSystemClass(systemClassCount);
       return 0;
     }},
    {SystemRoutineCode::kClassList_ReinitializeEachSystemClass,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Uses the same systemClassCount as the reset row above, so both passes are given the same
       // number of classes.
       ClassList_ReinitializeEachSystemClass(systemClassCount);
       return 0;
     }},
    // The lists' bytes move by the inherited move; then their pointers follow.
    {SystemRoutineCode::kClassList_MoveMemoryBlock,
     [](ArgumentWord list, A a, uint32_t) -> ArgumentWord {
       // The inherited step gets the argument words untouched, so it and the pointer step below
       // work from the same two addresses. It has to stay first: the pointer step relies on the
       // bytes having moved already. The class constant names the list's own class and must match
       // the row it stands in.
       InheritedObjectMethod(kClassListClass, list, kMoveMemoryBlockOperation, a);
       // Only the two addresses are passed on, not the list. The list object itself matters just
       // to the inherited call above.
       ClassList_MoveMemoryBlock(Address(W(a.words[0])), Address(W(a.words[1])));
       return 0;
     }},
    {SystemRoutineCode::kDirectDispatchList_MoveMemoryBlock,
     [](ArgumentWord list, A a, uint32_t) -> ArgumentWord {
       // Same two steps in the same order as the class list row, but started from
       // kDirectDispatchListClass. A copy of this row for another list needs its own class
       // constant here as well as its own pointer step.
       InheritedObjectMethod(kDirectDispatchListClass, list, kMoveMemoryBlockOperation, a);
       DirectDispatchList_MoveMemoryBlock(Address(W(a.words[0])), Address(W(a.words[1])));
       return 0;
     }},
    {SystemRoutineCode::kObject_Implements,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord { return Object_Implements(Ref(object), Cls(a.words[0])); }},
    {SystemRoutineCode::kObject_ClassImplements,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord { return Object_ClassImplements(Cls(k), Cls(a.words[0])); }},
    {SystemRoutineCode::kObject_CommonAncestor,
     [](ArgumentWord x, A a, uint32_t) -> ArgumentWord {
       // Takes two objects and returns a class number. ClassWithMethods_ClosestCommonAncestor
       // above is the counterpart for callers that already hold class numbers; passing a class
       // number here would make it be read as an object reference.
       return Object_CommonAncestor(Ref(x), Ref(a.words[0])).Value();
     }},
    {SystemRoutineCode::kObject_ImplementsAndClassInstalled,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       // The object comes first and the class number second, the same order as the plain
       // Object_Implements row, so a caller can change between the two without rearranging its
       // arguments.
       return Object_ImplementsAndClassInstalled(Ref(object), Cls(a.words[0]));
     }},
    {SystemRoutineCode::kObject_ClassNumberOfObjectIgnoreScript,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord {
       // Has the same shape as the Object_ClassNumberOfObject row, so the two differ only in the
       // function called. Callers choose between them by routine code; no flag selects the
       // variant.
       return Object_ClassNumberOfObjectIgnoreScript(Ref(object)).Value();
     }},
    {SystemRoutineCode::kObject_DirectID,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_DirectID(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_ClassNumberOfObject,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_ClassNumberOfObject(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_Class,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_Class(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_ClassFromNumber,
     [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return Object_ClassFromNumber(Cls(n)).Value(); }},
    {SystemRoutineCode::kObject_DoNoticeChange,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord {
       // Object_DoNoticeChange and Object_NoticeChange have separate codes and identical argument
       // layouts. Mixing up the codes would not show in the arguments, so take care when editing
       // either row.
       Object_DoNoticeChange(Ref(object));
       return 0;
     }},
    {SystemRoutineCode::kObject_NoticeChange,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord {
       Object_NoticeChange(Ref(object));
       return 0;
     }},
    {SystemRoutineCode::kObject_Notice,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the flag word counts, so leftovers in the upper bits can't turn a
       // false flag into true. A word of 0x100 reads as false and 0x101 as true.
       Object_Notice(Ref(self), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kObject_Observe,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // Four arguments in all: the object asked, a class number, a second object and a flag. The
       // flag is cut down to its low byte in the same way as in the Object_Notice row.
       Object_Observe(Ref(self), Cls(a.words[0]), Ref(a.words[1]), (a.words[2] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kObject_SendNotices,
     [](ArgumentWord changed, A a, uint32_t) -> ArgumentWord {
       // The first word is the changed object, and the flag is therefore already in words[0], one
       // place earlier than in Object_Notice. It too is judged by its low byte alone.
       Object_SendNotices(Ref(changed), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kObject_SendAllNotices,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Unlike Object_SendNotices, this takes neither an object nor a flag, and it drops whatever
       // words the caller supplied.
       Object_SendAllNotices();
       return 0;
     }},
    {SystemRoutineCode::kObject_RemoveObservingEntryAt,
     [](ArgumentWord position, A, uint32_t) -> ArgumentWord {
       // The first word is a position and not an object, so it is cut to 32 bits instead of being
       // wrapped in Ref. No range test happens in this adapter.
       Object_RemoveObservingEntryAt(uint32_t(position));
       return 0;
     }},
    {SystemRoutineCode::kObject_NotifyCleaning,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Object_NotifyCleaning();
       return 0;
     }},
    {SystemRoutineCode::kRenumberingSensitive_Reinitialize,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       // Passes the object on as self and reports nothing, so the caller learns of no outcome from
       // the returned word.
       RenumberingSensitive_Reinitialize(Ref(self));
       return 0;
     }},
    {SystemRoutineCode::kObject_ObjectSize,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_ObjectSize(Ref(object)); }},
    {SystemRoutineCode::kObject_FixedSize,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_FixedSize(Ref(object)); }},
    {SystemRoutineCode::kObject_ExtraSize,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_ExtraSize(Ref(object)); }},
    {SystemRoutineCode::kObject_AbbreviatedClassFromNumber,
     [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return Object_AbbreviatedClassFromNumber(Cls(n)).Value(); }},
    {SystemRoutineCode::kObject_FixedSizeByClassNumber,
     [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return Object_FixedSizeByClassNumber(Cls(n)); }},
    {SystemRoutineCode::kObject_ShallowDirectID,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_ShallowDirectID(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_HasObject,
     [](ArgumentWord value, A, uint32_t) -> ArgumentWord { return Object_HasObject(W(value)); }},
    {SystemRoutineCode::kObject_IsIndexical,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_IsIndexical(Ref(object)); }},
    {SystemRoutineCode::kObject_SetIndexical,
     [](ArgumentWord indexical, A a, uint32_t) -> ArgumentWord {
       // Returns an object reference, which the caller gets as a plain word. The raw variant in
       // the next row takes the same two arguments but gives nothing back, so its 0 must not be
       // taken for a reference.
       return Object_SetIndexical(Ref(indexical), Ref(a.words[0])).Value();
     }},
    {SystemRoutineCode::kObject_SetIndexicalRaw,
     [](ArgumentWord indexical, A a, uint32_t) -> ArgumentWord {
       // The indexical comes first and its new target second, as in Object_SetIndexical. Any
       // difference between the two lies in the called function; this adapter adds no test of its
       // own.
       Object_SetIndexicalRaw(Ref(indexical), Ref(a.words[0]));
       return 0;
     }},
    // Exceptions ---------------------------------------------------------------------------
    {SystemRoutineCode::kExceptions_Try,
     [](ArgumentWord body, A, uint32_t) -> ArgumentWord {
       // The generic parameter lets InFrame hand over its own lambda type without a wrapper. What
       // Try returns is unwrapped by InFrame, so the native caller sees the value of that result
       // as a word.
       return InFrame(body, [](auto&& run) { return Try(run); });
     }},
    {SystemRoutineCode::kExceptions_CatchException,
     [](ArgumentWord exception, A a, uint32_t) -> ArgumentWord {
       // The exception to catch is the first argument, which pushes the body to words[0]; for
       // Exceptions_Try the body is the first argument itself. Capturing by reference works
       // because InFrame calls the lambda before this adapter returns.
       return InFrame(a.words[0], [&](auto&& run) { return CatchException(Ref(exception), run); });
     }},
    {SystemRoutineCode::kExceptions_CatchByClass,
     [](ArgumentWord classNumber, A a, uint32_t) -> ArgumentWord {
       // Differs from the row above only in what selects the exception: a class number read with
       // Cls, where CatchException takes an exception object read with Ref.
       return InFrame(a.words[0], [&](auto&& run) { return CatchByClass(Cls(classNumber), run); });
     }},
    {SystemRoutineCode::kExceptions_Commit,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The caller names no frame or body here. Whatever Commit acts on must come from state the
       // exception code keeps, so the call makes sense only at the right point in the caller's
       // sequence.
       Commit();
       return 0;
     }},
    {SystemRoutineCode::kExceptions_Fail,
     [](ArgumentWord exception, A, uint32_t) -> ArgumentWord { Fail(Ref(exception)); }},
    {SystemRoutineCode::kExceptions_Warn,
     [](ArgumentWord exception, A, uint32_t) -> ArgumentWord {
       // Warn returns to its caller, so this row ends with a 0 result like other routines without
       // an answer.
       Warn(Ref(exception));
       return 0;
     }},
    {SystemRoutineCode::kExceptions_RecoverFrom,
     [](ArgumentWord exception, A, uint32_t) -> ArgumentWord { return RecoverFrom(Ref(exception)); }},
    {SystemRoutineCode::kExceptions_RecoverAfter,
     [](ArgumentWord exception, A a, uint32_t) -> ArgumentWord {
       // Adds a plain number to the exception that Exceptions_RecoverFrom takes alone. The result
       // of the recovery call goes back to the caller in both rows.
       return RecoverAfter(Ref(exception), W(a.words[0]));
     }},
    {SystemRoutineCode::kExceptions_SetCanFailWithoutRevert,
     [](ArgumentWord flag, A, uint32_t) -> ArgumentWord { return SetCanFailWithoutRevert(W(flag)); }},
    // The memory reports --------------------------------------------------------------------
    {SystemRoutineCode::kExceptions_CheckLowMemoryOften,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // This check gives no answer. A caller that wants to know the state of memory has to use
       // one of the rows further down, such as Exceptions_CheckLowOnMemory, which return what the
       // check found.
       CheckLowMemoryOften();
       return 0;
     }},
    {SystemRoutineCode::kExceptions_ReportLowOnMemory,
     [](ArgumentWord again, A, uint32_t) -> ArgumentWord {
       // The flag is tested without masking it to the low byte, in contrast to the notice rows. A
       // word of 0x100 therefore counts as true here, where Object_Notice would read it as false.
       ReportLowOnMemory(W(again) != 0);
       return 0;
     }},
    {SystemRoutineCode::kExceptions_ReportLowOnMemoryOften,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Needs no flag from the caller, unlike Exceptions_ReportLowOnMemory, and returns 0 only as
       // a filler.
       ReportLowOnMemoryOften();
       return 0;
     }},
    {SystemRoutineCode::kExceptions_ReportOutOfMemoryAndRebootIfNeeded,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // As the name of the called function says, this may end in a reboot, so a caller should not
       // count on the return below being reached.
       ReportOutOfMemoryAndRebootIfNeeded();
       return 0;
     }},
    {SystemRoutineCode::kExceptions_CheckLowOnMemory,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CheckLowOnMemory(); }},
    {SystemRoutineCode::kExceptions_CheckPendingLowOnMemory,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CheckPendingLowOnMemory(); }},
    {SystemRoutineCode::kExceptions_CheckOutOfMemory,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CheckOutOfMemory(); }},
    {SystemRoutineCode::kExceptions_AttemptRecovery,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return AttemptRecovery(); }},
    {SystemRoutineCode::kExceptions_BootAttemptRecovery,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return BootAttemptRecovery(); }},
    {SystemRoutineCode::kExceptions_CheckRecovery,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Reports nothing, although the two recovery rows just above pass back the result of their
       // attempt. The 0 below does not mean that no recovery was needed.
       CheckRecovery();
       return 0;
     }},
    // The shutdown reason (Power) --------------------------------------------------------------
    {SystemRoutineCode::kPower_SetShutdownReason,
     [](ArgumentWord reason, A, uint32_t) -> ArgumentWord {
       // Stores a reason alone. Use the next row when an exception goes with it, since there the
       // reason moves to the second argument.
       SetShutdownReason(W(reason));
       return 0;
     }},
    {SystemRoutineCode::kPower_SetShutdownExceptionAndReason,
     [](ArgumentWord exception, A a, uint32_t) -> ArgumentWord {
       // The exception is passed as a plain number and not wrapped in Ref, as the exception rows
       // above do. The order is exception first and reason second, matching the name of the called
       // function.
       SetShutdownExceptionAndReason(W(exception), W(a.words[0]));
       return 0;
     }},
    // The alert (Sound) -----------------------------------------------------------------------
    {kSound_HonkCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The one row whose code comes from a local constant instead of SystemRoutineCode. It takes
       // no arguments and ignores any it is given.
       Sound_Honk();
       return 0;
     }},
    {SystemRoutineCode::kObject_OperationByNumber,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       // The operation number is the first argument; the rest pass on unchanged.
       ArgumentWords rest;
       // Shifts the arguments down by one place so the called operation finds its own first
       // argument in words[0]. With words of {operation, x, y} the operation receives {x, y}. The
       // loop starts at 1 and so fills one slot fewer than kMaxCallArguments; the last slot is not
       // written and keeps what ArgumentWords starts with.
       for (uint32_t i = 1; i < kMaxCallArguments; ++i) rest.words[i - 1] = a.words[i];
       // The operation's result goes back as it is, with no narrowing. The typed rows that follow
       // exist for callers that pass or expect one value of a known kind.
       return Object_OperationByNumber(Ref(object), OperationNumber(W(a.words[0])), rest);
     }},
    {SystemRoutineCode::kObject_OperationByNumberPassBoolean,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The value to pass sits in words[1], behind the operation number. It is handed over
       // without the low-byte mask of the notice rows, so any narrowing is left to the parameter
       // type of the called function.
       return Object_OperationByNumberPassBoolean(Ref(o), OperationNumber(W(a.words[0])), W(a.words[1]));
     }},
    {SystemRoutineCode::kObject_OperationByNumberPassShort,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Same layout as the boolean form. The value isn't sign-extended or cut in this adapter;
       // the conversion to the function's parameter type decides which bits count.
       return Object_OperationByNumberPassShort(Ref(o), OperationNumber(W(a.words[0])), W(a.words[1]));
     }},
    {SystemRoutineCode::kObject_OperationByNumberPassInteger,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The integer form follows the same pattern, with the operation number first and then the
       // value.
       return Object_OperationByNumberPassInteger(Ref(o), OperationNumber(W(a.words[0])), W(a.words[1]));
     }},
    {SystemRoutineCode::kObject_OperationByNumberPassObject,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Here words[1] is an object and must go through Ref. This is the only one of the Pass rows
       // that treats its value as a reference.
       return Object_OperationByNumberPassObject(Ref(o), OperationNumber(W(a.words[0])), Ref(a.words[1]));
     }},
    {SystemRoutineCode::kObject_OperationByNumberReturnBoolean,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The Return rows take no value besides the operation number, so words[1] and beyond are
       // ignored. An operation that needs an argument has to go through one of the other forms.
       return Object_OperationByNumberReturnBoolean(Ref(o), OperationNumber(W(a.words[0])));
     }},
    {SystemRoutineCode::kObject_OperationByNumberReturnShort,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Widening goes through int32_t and then uint32_t, so a negative short fills 32 bits and no
       // more. A result of -2 becomes 0xFFFFFFFE, and where the word has 64 bits its upper half
       // stays zero. A direct conversion would fill the upper half with ones too, and a caller
       // comparing whole words would see a different number.
       return uint32_t(int32_t(Object_OperationByNumberReturnShort(Ref(o), OperationNumber(W(a.words[0])))));
     }},
    {SystemRoutineCode::kObject_OperationByNumberReturnInteger,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The integer result needs no widening step of the kind the short form uses; it is
       // converted directly to the result word.
       return Object_OperationByNumberReturnInteger(Ref(o), OperationNumber(W(a.words[0])));
     }},
    {SystemRoutineCode::kObject_OperationByNumberReturnObject,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The object result is unwrapped with Value(), and the caller rebuilds a reference from
       // that word.
       return Object_OperationByNumberReturnObject(Ref(o), OperationNumber(W(a.words[0]))).Value();
     }},
    {SystemRoutineCode::kObject_ObjectAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_ObjectAttribute(Ref(o), W(a.words[0])).Value(); }},
    {SystemRoutineCode::kObject_SetObjectAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // For attribute setters the attribute number is in words[0] and the new value in words[1].
       // The matching getters use the same first two arguments, so a getter call becomes a setter
       // call by adding the value at the end.
       Object_SetObjectAttribute(Ref(o), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kObject_IntegerAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_IntegerAttribute(Ref(o), W(a.words[0])); }},
    {SystemRoutineCode::kObject_SetIntegerAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Follows the layout of the object attribute setter, but the value is a number and is not
       // wrapped in Ref.
       Object_SetIntegerAttribute(Ref(o), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kObject_ShortAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Widened the same way as in Object_OperationByNumberReturnShort, so negative attributes
       // come back as 32-bit two's complement. A value of -1 arrives as 0xFFFFFFFF.
       return uint32_t(int32_t(Object_ShortAttribute(Ref(o), W(a.words[0]))));
     }},
    {SystemRoutineCode::kObject_SetShortAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Going in, the value needs no explicit sign handling: the conversion to the setter's
       // parameter type does the narrowing. Only the getter above has to choose how to widen.
       Object_SetShortAttribute(Ref(o), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kObject_BooleanAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_BooleanAttribute(Ref(o), W(a.words[0])); }},
    {SystemRoutineCode::kObject_SetBooleanAttribute,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The new value is passed without masking, so which bits make it true depends on the
       // setter's parameter type and not on this row.
       Object_SetBooleanAttribute(Ref(o), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kObject_FixedFormat,
     [](ArgumentWord n, A a, uint32_t) -> ArgumentWord {
       // The caller supplies the storage: words[0] is a pointer to an ObjectFixedFormat that gets
       // filled in. The subject is a class number, while the extra format rows below ask about an
       // object.
       Object_FixedFormat(Cls(n), Out<ObjectFixedFormat>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kObject_ExtraFormat,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Gives two answers at once, the format through the caller's pointer and a result in the
       // returned word. A caller should look at both, unlike with Object_FixedFormat, whose word
       // is just 0.
       return Object_ExtraFormat(Ref(o), Out<ObjectExtraFormat>(a.words[0]));
     }},
    {SystemRoutineCode::kObject_ExtraFormatChecked,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Takes the same arguments and storage as Object_ExtraFormat, so a caller can switch
       // between the two by changing only the routine code.
       return Object_ExtraFormatChecked(Ref(o), Out<ObjectExtraFormat>(a.words[0]));
     }},
    {SystemRoutineCode::kObject_ObjectMap,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The map is delivered through the caller's pointer and the returned word carries nothing.
       Object_ObjectMap(Ref(o), Out<const ComponentRangeMap>(a.words[0]));
       return 0;
     }},
    // The checksums (Utilities): the register they continue is the native
    // caller's word, passed by pointer ------------------------------------------------------
    // Byte copies and clearing (Utilities) -------------------------------------------------
    {SystemRoutineCode::kUtilities_CopyBytes,
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       // Takes the source first and the destination second, the reverse of memcpy, with the count
       // last. A call with (source, destination, 16) arrives as source, words[0] and words[1] =
       // 16. Both places are Address values and not host pointers.
       CopyBytesWithoutDispatching(Address(W(source)), Address(W(a.words[0])), W(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_CopyWords,
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       // Keeps the argument order of the byte copy. The count is passed on unscaled, so it must
       // already be in the unit CopyWordsWithoutDispatching expects; nothing here converts between
       // words and bytes.
       CopyWordsWithoutDispatching(Address(W(source)), Address(W(a.words[0])), W(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_ZeroMem,
     [](ArgumentWord bytes, A a, uint32_t) -> ArgumentWord {
       // The address is the first argument, which leaves the length in words[0]. There is no fill
       // value to pass, as there would be with memset.
       ZeroMem(Address(W(bytes)), W(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_ZeroLongs,
     [](ArgumentWord words, A a, uint32_t) -> ArgumentWord {
       // As with the word copy, the count goes through without scaling. Changing a caller from
       // ZeroMem to this routine means checking the unit of its count.
       ZeroLongs(Address(W(words)), W(a.words[0]));
       return 0;
     }},
    // Locked buffers and the collector's disable counter ---------------------------------------
    {SystemRoutineCode::kObject_NewLockedBuffer,
     [](ArgumentWord size, A, uint32_t) -> ArgumentWord { return NewLockedBuffer(W(size)).Value(); }},
    {SystemRoutineCode::kObject_NewLockedBufferWithoutReferences,
     [](ArgumentWord size, A, uint32_t) -> ArgumentWord { return NewLockedBufferWithoutReferences(W(size)).Value(); }},
    {SystemRoutineCode::kObject_DestroyLockedBuffer,
     [](ArgumentWord buffer, A, uint32_t) -> ArgumentWord {
       // Takes the address that a locked buffer row above returned as a word and rebuilds it as an
       // Address. The caller must keep that word unchanged between the two calls.
       DestroyLockedBuffer(Address(W(buffer)));
       return 0;
     }},
    {SystemRoutineCode::kObject_InternalMalloc,
     [](ArgumentWord size, A, uint32_t) -> ArgumentWord { return InternalMalloc(W(size)).Value(); }},
    {SystemRoutineCode::kObject_InternalFree,
     [](ArgumentWord buffer, A, uint32_t) -> ArgumentWord {
       // The counterpart of Object_InternalMalloc, which is a different pair from the locked
       // buffer routines. Release a block through the pair it came from.
       InternalFree(Address(W(buffer)));
       return 0;
     }},
    {SystemRoutineCode::kObject_InternalBlockSize,
     [](ArgumentWord buffer, A, uint32_t) -> ArgumentWord { return InternalBlockSize(Address(W(buffer))); }},
    {SystemRoutineCode::kObject_DisableGarbageCollection,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // No token is returned that would tie this call to its later enable. The caller has to pair
       // the two itself, on the paths where it leaves early as well.
       DisableGarbageCollection();
       return 0;
     }},
    {SystemRoutineCode::kObject_EnableGarbageCollection,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Must follow a matching disable. Since it takes no argument, it can't tell whose disable
       // it is undoing.
       EnableGarbageCollection();
       return 0;
     }},
    // The owning cluster and nearness ------------------------------------------------------
    {SystemRoutineCode::kObject_Cluster,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_Cluster(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_ShallowCluster,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_ShallowCluster(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_SameCluster,
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return Object_SameCluster(Ref(a), Ref(b.words[0])); }},
    {SystemRoutineCode::kObject_ObjectContainer,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_ObjectContainer(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_NearPersistent,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_NearPersistent(Ref(object)); }},
    {SystemRoutineCode::kObject_NearTransient,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_NearTransient(Ref(object)); }},
    {SystemRoutineCode::kObject_NearPackage,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_NearPackage(Ref(object)); }},
    {SystemRoutineCode::kObject_NearSystem,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_NearSystem(Ref(object)); }},
    {SystemRoutineCode::kObject_NearBuiltIn,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_NearBuiltIn(Ref(object)); }},
    {SystemRoutineCode::kObject_Near,
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return Object_Near(Ref(a), Ref(b.words[0])); }},
    {SystemRoutineCode::kObject_NewItemNear,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_NewItemNear(Ref(object)).Value(); }},
    {SystemRoutineCode::kObject_InternalSystemCluster,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return InternalSystemCluster().Value(); }},
    {SystemRoutineCode::kObject_InternalTransientCluster,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return InternalTransientCluster().Value(); }},
    {SystemRoutineCode::kObject_SetExtraSize,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       // Changes the size of the extra part alone, while Object_SetObjectSize below is given a
       // size for the whole object. Both take one number in words[0], so a value meant for one is
       // accepted just as readily by the other.
       Object_SetExtraSize(Ref(object), W(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kObject_SetObjectSize,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       // The caller gets 0 whatever happens to the size. To learn the size afterwards, it has to
       // ask through Object_ObjectSize.
       Object_SetObjectSize(Ref(object), W(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_CalcCRC32,
     [](ArgumentWord bytes, A a, uint32_t) -> ArgumentWord { return CalcCRC32(Address(W(bytes)), W(a.words[0])); }},
    {SystemRoutineCode::kUtilities_AccumulateCRC32,
     [](ArgumentWord bytes, A a, uint32_t) -> ArgumentWord {
       // Mixes two kinds of pointer: the data is an Address, while the running checksum is a host
       // pointer to the caller's uint32_t. The checksum is carried on in place, so a buffer can be
       // processed in pieces by passing the same register again. Utilities_CalcCRC32 instead
       // returns its result as the word.
       AccumulateCRC32(Address(W(bytes)), W(a.words[0]), Out<uint32_t>(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_UpdateCRC32,
     [](ArgumentWord byte, A a, uint32_t) -> ArgumentWord { return UpdateCRC32(uint8_t(byte), W(a.words[0])); }},
    {SystemRoutineCode::kUtilities_AccumulateByteCRC32,
     [](ArgumentWord byte, A a, uint32_t) -> ArgumentWord {
       // Only the low byte takes part, so 0x1FF is treated as 0xFF. Utilities_UpdateCRC32 handles
       // one byte as well, but takes the register by value and returns the new one, where this row
       // updates it through the pointer.
       AccumulateByteCRC32(uint8_t(byte), Out<uint32_t>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_AccumulateHalfwordCRC32,
     [](ArgumentWord value, A a, uint32_t) -> ArgumentWord {
       // Cut to 16 bits before use: 0x12345 contributes 0x2345. The data sits in the first
       // argument itself, which leaves the register pointer in words[0].
       AccumulateHalfwordCRC32(uint16_t(value), Out<uint32_t>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_AccumulateWordCRC32,
     [](ArgumentWord value, A a, uint32_t) -> ArgumentWord {
       // The data is again the argument itself, with the register pointer in words[0] as in the
       // byte and halfword rows.
       AccumulateWordCRC32(W(value), Out<uint32_t>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_AccumulateDoublewordCRC32,
     [](ArgumentWord value, A a, uint32_t) -> ArgumentWord {
       // Despite the parameter's name, the first word is the address of the data and not the data
       // itself, unlike in the three rows before. The register pointer is still in words[0], since
       // no count is needed.
       AccumulateDoublewordCRC32(Address(W(value)), Out<uint32_t>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_AccumulateHalfwordsCRC32,
     [](ArgumentWord values, A a, uint32_t) -> ArgumentWord {
       // With a count in words[0], the register pointer moves to words[1], as in
       // Utilities_AccumulateCRC32. The count is not scaled here.
       AccumulateHalfwordsCRC32(Address(W(values)), W(a.words[0]), Out<uint32_t>(a.words[1]));
       return 0;
     }},
    {SystemRoutineCode::kUtilities_AccumulateWordsCRC32,
     [](ArgumentWord values, A a, uint32_t) -> ArgumentWord {
       // Has the layout of the halfword array row, so the two calls look alike and only the code
       // tells which element size is meant.
       AccumulateWordsCRC32(Address(W(values)), W(a.words[0]), Out<uint32_t>(a.words[1]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_SetExtraSize", SystemRoutineCode::kObject_SetExtraSize},
    {"Object_SetObjectSize", SystemRoutineCode::kObject_SetObjectSize},
    {"Object_ObjectContainer", SystemRoutineCode::kObject_ObjectContainer},
    {"Object_Notice", SystemRoutineCode::kObject_Notice},
    {"Object_Observe", SystemRoutineCode::kObject_Observe},
    {"Object_AbbreviatedClassFromNumber", SystemRoutineCode::kObject_AbbreviatedClassFromNumber},
    {"Object_DirectID", SystemRoutineCode::kObject_DirectID},
    {"Object_ClassNumberOfObject", SystemRoutineCode::kObject_ClassNumberOfObject},
    {"Object_Implements", SystemRoutineCode::kObject_Implements},
    {"Object_NoticeChange", SystemRoutineCode::kObject_NoticeChange},
    {"Object_Cluster", SystemRoutineCode::kObject_Cluster},
    {"Object_Class", SystemRoutineCode::kObject_Class},
    {"Object_HasObject", SystemRoutineCode::kObject_HasObject},
    {"Object_IsIndexical", SystemRoutineCode::kObject_IsIndexical},
    {"Object_FixedSize", SystemRoutineCode::kObject_FixedSize},
    {"Object_NearPersistent", SystemRoutineCode::kObject_NearPersistent},
    {"Object_NearPackage", SystemRoutineCode::kObject_NearPackage},
    {"Object_SendAllNotices", SystemRoutineCode::kObject_SendAllNotices},
    {"Object_Near", SystemRoutineCode::kObject_Near},
    {"Object_ClassImplements", SystemRoutineCode::kObject_ClassImplements},
    {"Object_ObjectAttribute", SystemRoutineCode::kObject_ObjectAttribute},
    {"Object_SetObjectAttribute", SystemRoutineCode::kObject_SetObjectAttribute},
    {"Object_CommonAncestor", SystemRoutineCode::kObject_CommonAncestor},
    {"Object_OperationByNumber", SystemRoutineCode::kObject_OperationByNumber},
    {"Object_NearSystem", SystemRoutineCode::kObject_NearSystem},
    {"Object_SetIndexical", SystemRoutineCode::kObject_SetIndexical},
    {"Object_DestroyLockedBuffer", SystemRoutineCode::kObject_DestroyLockedBuffer},
    {"Object_NearTransient", SystemRoutineCode::kObject_NearTransient},
    {"Object_NewLockedBuffer", SystemRoutineCode::kObject_NewLockedBuffer},
    {"Object_ImplementsAndClassInstalled", SystemRoutineCode::kObject_ImplementsAndClassInstalled},
    {"GarbageCollector_DisableGarbageCollection", SystemRoutineCode::kObject_DisableGarbageCollection},
    {"GarbageCollector_EnableGarbageCollection", SystemRoutineCode::kObject_EnableGarbageCollection},
    {"Object_ShallowDirectID", SystemRoutineCode::kObject_ShallowDirectID},
    {"Object_ClassFromNumber", SystemRoutineCode::kObject_ClassFromNumber},
    {"Object_FixedSizeByClassNumber", SystemRoutineCode::kObject_FixedSizeByClassNumber},
    {"Object_IntegerAttribute", SystemRoutineCode::kObject_IntegerAttribute},
    {"Object_SetIntegerAttribute", SystemRoutineCode::kObject_SetIntegerAttribute},
    {"Object_ShallowCluster", SystemRoutineCode::kObject_ShallowCluster},
    {"Object_OperationByNumberPassBoolean", SystemRoutineCode::kObject_OperationByNumberPassBoolean},
    {"Object_OperationByNumberPassInteger", SystemRoutineCode::kObject_OperationByNumberPassInteger},
    {"Object_OperationByNumberPassObject", SystemRoutineCode::kObject_OperationByNumberPassObject},
    {"Object_OperationByNumberReturnBoolean", SystemRoutineCode::kObject_OperationByNumberReturnBoolean},
    {"Object_OperationByNumberReturnInteger", SystemRoutineCode::kObject_OperationByNumberReturnInteger},
    {"Object_OperationByNumberReturnObject", SystemRoutineCode::kObject_OperationByNumberReturnObject},
    {"Object_BooleanAttribute", SystemRoutineCode::kObject_BooleanAttribute},
    {"Object_SetBooleanAttribute", SystemRoutineCode::kObject_SetBooleanAttribute},
    {"Object_ShortAttribute", SystemRoutineCode::kObject_ShortAttribute},
    {"Object_SetShortAttribute", SystemRoutineCode::kObject_SetShortAttribute},
    {"Object_OperationByNumberPassShort", SystemRoutineCode::kObject_OperationByNumberPassShort},
    {"Object_OperationByNumberReturnShort", SystemRoutineCode::kObject_OperationByNumberReturnShort},
    {"Object_ObjectMap", SystemRoutineCode::kObject_ObjectMap},
    {"Object_NewLockedBufferWithoutReferences", SystemRoutineCode::kObject_NewLockedBufferWithoutReferences},
    {"Object_FixedFormat", SystemRoutineCode::kObject_FixedFormat},
    {"Object_ExtraFormat", SystemRoutineCode::kObject_ExtraFormat},
    {"Object_NewItemNear", SystemRoutineCode::kObject_NewItemNear},
    {"Object_ClassNumberOfObjectIgnoreScript", SystemRoutineCode::kObject_ClassNumberOfObjectIgnoreScript},
    {"Object_ExtraSize", SystemRoutineCode::kObject_ExtraSize},
    {"Object_InternalSystemCluster", SystemRoutineCode::kObject_InternalSystemCluster},
    {"Object_InternalTransientCluster", SystemRoutineCode::kObject_InternalTransientCluster},
    {"Object_ObjectSize", SystemRoutineCode::kObject_ObjectSize},
    {"Object_InternalMalloc", SystemRoutineCode::kObject_InternalMalloc},
    {"Object_InternalFree", SystemRoutineCode::kObject_InternalFree},
    {"Object_InternalBlockSize", SystemRoutineCode::kObject_InternalBlockSize},
    {"Object_NearBuiltIn", SystemRoutineCode::kObject_NearBuiltIn},
    {"Object_SameCluster", SystemRoutineCode::kObject_SameCluster},
    {"Object_ExtraFormatChecked", SystemRoutineCode::kObject_ExtraFormatChecked},
    {"Object_NotifyCleaning", SystemRoutineCode::kObject_NotifyCleaning},
    {"Object_DoNoticeChange", SystemRoutineCode::kObject_DoNoticeChange},
    {"Object_RemoveObservingEntryAt", SystemRoutineCode::kObject_RemoveObservingEntryAt},
    {"Object_SendNotices", SystemRoutineCode::kObject_SendNotices},
    {"Object_SetIndexicalRaw", SystemRoutineCode::kObject_SetIndexicalRaw},
    {"RenumberingSensitive_Reinitialize", SystemRoutineCode::kRenumberingSensitive_Reinitialize},
    {"ClassList_ResetEachClass", SystemRoutineCode::kClassList_ResetEachClass},
    {"ClassList_ResetEachSystemClass", SystemRoutineCode::kClassList_ResetEachSystemClass},
    {"ClassList_ReinitializeEachSystemClass", SystemRoutineCode::kClassList_ReinitializeEachSystemClass},
    {"ClassList_MoveMemoryBlock", SystemRoutineCode::kClassList_MoveMemoryBlock},
    {"DirectDispatchList_MoveMemoryBlock", SystemRoutineCode::kDirectDispatchList_MoveMemoryBlock},
    {"ClassWithInstances_Init", SystemRoutineCode::kClassWithInstances_Init},
    {"ClassWithInstances_IsInterfaceSuperclass", SystemRoutineCode::kClassWithInstances_IsInterfaceSuperclass},
    {"ClassWithMethods_HasClassMethod", SystemRoutineCode::kClassWithMethods_HasClassMethod},
    {"ClassWithMethods_IsImplementationSuperclass", SystemRoutineCode::kClassWithMethods_IsImplementationSuperclass},
    {"ClassWithMethods_ClosestCommonAncestor", SystemRoutineCode::kClassWithMethods_ClosestCommonAncestor},
    {"ClassWithFields_HasClassMethod", SystemRoutineCode::kClassWithFields_HasClassMethod},
};

}  // namespace

// The names the system image binds the routines of the general services,
// the exceptions and the power manager by.
const native_routine_table::RoutineName kServiceRoutineNames[] = {
    {"Utilities_CopyBytes", SystemRoutineCode::kUtilities_CopyBytes},
    {"Utilities_PermitIdle", SystemRoutineCode::kUtilities_PermitIdle},
    {"Utilities_CalcCRC32", SystemRoutineCode::kUtilities_CalcCRC32},
    {"Utilities_ShortRandom", SystemRoutineCode::kUtilities_ShortRandom},
    {"Utilities_DelayMilliseconds", SystemRoutineCode::kUtilities_DelayMilliseconds},
    {"Utilities_InclusiveRandomBetween", SystemRoutineCode::kUtilities_InclusiveRandomBetween},
    {"Utilities_ZeroLongs", SystemRoutineCode::kUtilities_ZeroLongs},
    {"Utilities_ZeroMem", SystemRoutineCode::kUtilities_ZeroMem},
    {"Utilities_AccumulateCRC32", SystemRoutineCode::kUtilities_AccumulateCRC32},
    {"Utilities_UpdateCRC32", SystemRoutineCode::kUtilities_UpdateCRC32},
    {"Utilities_IdleNow", SystemRoutineCode::kUtilities_IdleNow},
    {"Utilities_PermitRedraw", SystemRoutineCode::kUtilities_PermitRedraw},
    {"Utilities_ReseedRandom", SystemRoutineCode::kUtilities_ReseedRandom},
    {"Utilities_SyncDelayMilliseconds", SystemRoutineCode::kUtilities_SyncDelayMilliseconds},
    {"Utilities_CopyWords", SystemRoutineCode::kUtilities_CopyWords},
    {"Utilities_AccumulateByteCRC32", SystemRoutineCode::kUtilities_AccumulateByteCRC32},
    {"Utilities_AccumulateHalfwordCRC32", SystemRoutineCode::kUtilities_AccumulateHalfwordCRC32},
    {"Utilities_AccumulateWordCRC32", SystemRoutineCode::kUtilities_AccumulateWordCRC32},
    {"Utilities_AccumulateDoublewordCRC32", SystemRoutineCode::kUtilities_AccumulateDoublewordCRC32},
    {"Utilities_AccumulateHalfwordsCRC32", SystemRoutineCode::kUtilities_AccumulateHalfwordsCRC32},
    {"Utilities_AccumulateWordsCRC32", SystemRoutineCode::kUtilities_AccumulateWordsCRC32},
    {"Utilities_RandomBelow", SystemRoutineCode::kUtilities_RandomBelow},
    {"Exceptions_CatchException", SystemRoutineCode::kExceptions_CatchException},
    {"Exceptions_CatchByClass", SystemRoutineCode::kExceptions_CatchByClass},
    {"Exceptions_RecoverFrom", SystemRoutineCode::kExceptions_RecoverFrom},
    {"Exceptions_Try", SystemRoutineCode::kExceptions_Try},
    {"Exceptions_Commit", SystemRoutineCode::kExceptions_Commit},
    {"Exceptions_Fail", SystemRoutineCode::kExceptions_Fail},
    {"Exceptions_Warn", SystemRoutineCode::kExceptions_Warn},
    {"Exceptions_CheckRecovery", SystemRoutineCode::kExceptions_CheckRecovery},
    {"Exceptions_AttemptRecovery", SystemRoutineCode::kExceptions_AttemptRecovery},
    {"Exceptions_RecoverAfter", SystemRoutineCode::kExceptions_RecoverAfter},
    {"Exceptions_SetCanFailWithoutRevert", SystemRoutineCode::kExceptions_SetCanFailWithoutRevert},
    {"Exceptions_BootAttemptRecovery", SystemRoutineCode::kExceptions_BootAttemptRecovery},
    {"Exceptions_ReportLowOnMemory", SystemRoutineCode::kExceptions_ReportLowOnMemory},
    {"Exceptions_ReportLowOnMemoryOften", SystemRoutineCode::kExceptions_ReportLowOnMemoryOften},
    {"Exceptions_ReportOutOfMemoryAndRebootIfNeeded", SystemRoutineCode::kExceptions_ReportOutOfMemoryAndRebootIfNeeded},
    {"Exceptions_CheckLowMemoryOften", SystemRoutineCode::kExceptions_CheckLowMemoryOften},
    {"Exceptions_CheckLowOnMemory", SystemRoutineCode::kExceptions_CheckLowOnMemory},
    {"Exceptions_CheckPendingLowOnMemory", SystemRoutineCode::kExceptions_CheckPendingLowOnMemory},
    {"Exceptions_CheckOutOfMemory", SystemRoutineCode::kExceptions_CheckOutOfMemory},
    {"Power_SetShutdownReason", SystemRoutineCode::kPower_SetShutdownReason},
    {"Power_SetShutdownExceptionAndReason", SystemRoutineCode::kPower_SetShutdownExceptionAndReason},
    {"Sound_Honk", kSound_HonkCode},
};

// Makes the framework's routines reachable by code and by name, and is the one entry point that
// ties these tables to the installers of the neighbouring modules. It takes nothing and reports
// nothing. A module whose installer is not called here gets no registration from this function, so
// a new one needs its own line.
void InstallObjectFrameworkRoutines() {
  // Registers handlers under their codes. The table has static storage, so pointers to its rows
  // stay valid after this function returns.
  RegisterSystemRoutines(kRoutines);
  // Each code named in kRoutineNames has its handler in kRoutines, so the two calls belong
  // together. Names need not share the prefix of their code:
  // "GarbageCollector_DisableGarbageCollection" stands for kObject_DisableGarbageCollection.
  RegisterRoutineNames(kRoutineNames);
  InstallFieldAccessorRoutines();
  InstallFieldFlavorRoutines();
  InstallAutoGetSetRoutines();
  InstallWorldRoutines();
  InstallBlockClusterRoutines();
  InstallObjectCreationRoutines();
  InstallRootClassDefaultsRoutines();
  InstallOwnedObjectWalkRoutines();
  InstallHasDateRoutines();
  InstallHasReinitializeRoutines();
  InstallFilingChoiceRoutines();
  InstallCanBeFiledRoutines();
  InstallHasAddressRoutines();
  InstallHasContentRoutines();
  InstallHasGoToRoutines();
  InstallObjectNamesRoutines();
  InstallObjectClusterRoutines();
  InstallUnlinkedClassRoutines();
  InstallClassLinkingRoutines();
  InstallAbbreviatedClassRoutines();
  InstallExtraListFormatRoutines();
  InstallUnattachedReferenceRoutines();
  InstallScriptRoutines();
  // Adds names only, with no handlers. Some of these codes are handled by kRoutines, such as
  // kUtilities_CopyBytes, but others, such as kUtilities_PermitIdle and kUtilities_RandomBelow,
  // have no row there. A name in this table is therefore no proof that kRoutines can serve it.
  native_routine_table::RegisterRoutineNames(kServiceRoutineNames);
}
