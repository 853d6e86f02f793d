// The translation unit that carries the test binaries' shared precompiled
// header (GoogleTest's): the build makes the header beside this object,
// and the object itself holds nothing.
