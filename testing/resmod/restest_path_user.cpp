// Test library without a run path that needs libResTestPathDep.so beside it.
extern "C" int ResTestPathDepAnswer();
extern "C" int ResTestPathUserAnswer() { return ResTestPathDepAnswer() + 1; }
