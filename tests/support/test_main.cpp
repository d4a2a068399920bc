#include <QApplication>

#include <gtest/gtest.h>

#ifdef BREVANT_LEAK_SUPPRESSIONS
// A sanitized build. The sanitizers' run-time reads these before main in every test process, so
// that a run by ctest, the listing of the tests at the build and a run by hand behave alike; what
// the environment's ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS say goes over them. A finding ends
// the process with the stack that led to it, which fails its test.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" BREVANT_LEAK_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
