// Test module without resources that depends on libResTestMod.so: its
// handle resolves the dependency's resource table, which is not its own.
extern "C" int ResTestModAnswer();
extern "C" int ResTestDepAnswer() { return ResTestModAnswer() + 1; }
