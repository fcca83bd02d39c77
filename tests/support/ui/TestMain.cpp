// Test entry of the window tests: a real application object (offscreen platform, set by CTest)
// around GoogleTest.

#include "FakeDeviceTree.h"
#include "ModalScript.h"
#include "ui/Modal.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char **argv)
{
    // Listing the tests needs no display, and CTest lists them before it sets the platform.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    QApplication app(argc, argv);
    look::useProgramLook(app);
    QLocale::setDefault(QLocale::c());
    setModalHandler(ModalScript::failUnexpectedWindows);
    NoMachineDevices devices;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
