// A host library for the host loader's tests: one entry point that answers
// something the caller can check, and room enough (in its zeroed data) that
// its mapping cannot fit in the little address space a test leaves it.
extern "C" {
__attribute__((visibility("default"))) char HostLoadedLibraryRoom[32 << 20];
__attribute__((visibility("default"))) int HostLoadedLibraryAnswer(int x) { return x + 7; }
}
