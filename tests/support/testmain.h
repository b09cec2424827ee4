#pragma once

#include "app/qtapplication.h"
#include "support/testenvironment.h"

#include <QtTest>

/// Test main in an isolated environment on the offscreen platform.
#define VESPERA_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        testsupport::isolateEnvironment();                                                                             \
        QtApplication app(argc, argv);                                                                                 \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

/// Test main in an isolated environment on a private Xvfb (1920 x 1080, 96 DPI).
#define VESPERA_TEST_MAIN_X11(TestObject)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        testsupport::startXServer();                                                                                   \
        QtApplication app(argc, argv);                                                                                 \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
