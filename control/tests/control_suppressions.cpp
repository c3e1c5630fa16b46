// Leak-check suppressions of the control's test program (one definition per program).
// Qt's font database keeps fontconfig's caches for the life of the process
// once a widget has drawn its text; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
