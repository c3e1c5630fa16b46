// Test library that another one needs, found only through the folders of
// "Path" (it lies in no folder the dynamic linker searches).
extern "C" int ResTestPathDepAnswer() { return 41; }
