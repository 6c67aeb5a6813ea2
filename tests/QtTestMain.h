#pragma once
// Included ahead of every QtTest source. The tests of a folder share one executable, so
// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN register their class under the source
// file's name instead of defining main(); that executable's main() runs the class named on its
// command line, one class per process as when each source was a program of its own.

#include "TestRegistry.h"

#include <QtTest/QtTest>

#ifndef QTEST_MAIN_WRAPPER
#error "QtTest no longer routes its main macros through QTEST_MAIN_WRAPPER"
#endif

// The body is QtTest's own main(), under a name private to the source file and its class (a
// unity build compiles several test sources as one).
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                            \
    static int RunRegisteredTest##TestObject(int argc, char *argv[])                                                   \
    {                                                                                                                  \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    [[maybe_unused]] static const bool Registered##TestObject = TestRegistry::Add(__FILE__, RunRegisteredTest##TestObject);

// The QTRY_ macros' own wait (5 s, counted in steps of event processing) is what a machine three
// times slower, or a sanitizer build, runs past while the condition is still on its way; they
// return as soon as the condition holds, so only a failure waits the longer time.
inline constexpr int PelmarkTryTimeoutMs = 30000;
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, PelmarkTryTimeoutMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, PelmarkTryTimeoutMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, PelmarkTryTimeoutMs)

// A skipped check is counted, so that a test which left any out exits with the status CTest
// reports as skipped rather than as passed. QSKIP_CHILD_BODY is for the slot that is the body of
// a test's second process: the test's own run passes over it, and no check is left out by that.
#undef QSKIP
#define QSKIP(statement, ...)                                                                                          \
    do {                                                                                                               \
        TestRegistry::CountSkip();                                                                                     \
        QSKIP_INTERNAL(statement);                                                                                     \
    } while (false)
#define QSKIP_CHILD_BODY(statement) QSKIP_INTERNAL(statement)

// Put in the source of a test that mounts file systems of its own (see TestRegistry).
#define PELMARK_TEST_MOUNTS_FILE_SYSTEMS()                                                                             \
    [[maybe_unused]] static const bool PELMARK_TEST_CONCAT(MountsFileSystems, __COUNTER__) =                              \
        TestRegistry::MountsFileSystems(__FILE__)
#define PELMARK_TEST_CONCAT_(a, b) a##b
#define PELMARK_TEST_CONCAT(a, b) PELMARK_TEST_CONCAT_(a, b)
