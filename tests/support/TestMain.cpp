// Entry point of every test executable: gives the process its own HOME and
// XDG folders, then starts a Qt application on the platform its label needs.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    testsupport::TestEnvironment::isolateProcess();
    if (!std::getenv("GLIMRA_TEST_KEEP_QPA"))
        setenv("QT_QPA_PLATFORM", testsupport::TestEnvironment::qpaPlatform(), 1);
    QApplication app(argc, argv);
    app.setOrganizationName("tavrel");
    app.setApplicationName("GlimraTests");
    const int result = RUN_ALL_TESTS();
    testsupport::TestEnvironment::cleanUp();
    return result;
}
