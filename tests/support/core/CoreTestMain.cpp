// Test entry below the windows: a core application object (no display, no widgets) around
// GoogleTest.

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

#ifdef VELTRANE_TEST_DEVICE_TREE
#include "FakeDeviceTree.h"
#endif

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
#ifdef VELTRANE_TEST_DEVICE_TREE
    NoMachineDevices devices;
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
