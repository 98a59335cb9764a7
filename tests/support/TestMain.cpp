// Entry point of every test executable: gives the process its own HOME and
// XDG folders, then starts a Qt application on the platform its label needs.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    testsupport::TestEnvironment::isolateProcess();
    if (!std::getenv("GLIMRA_TEST_KEEP_QPA")) setenv("QT_QPA_PLATFORM", testsupport::TestEnvironment::qpaPlatform(), 1);
    QApplication app(argc, argv);
    // Qt took the C locale from the environment; a number row whose locale is
    // missing would silently test the C locale instead.
    if (const char* numeric = std::getenv("GLIMRA_TEST_NUMERIC_LOCALE")) {
        const char* active = std::setlocale(LC_NUMERIC, nullptr);
        if (!active || std::string(active) != numeric || std::string(std::localeconv()->decimal_point) != ",") {
            std::fprintf(stderr,
                         "The locale %s did not take effect: it and en_US.UTF-8 must be generated "
                         "(scripts/install-deps.sh does).\n",
                         numeric);
            return 1;
        }
    }
    app.setOrganizationName("tavrel");
    app.setApplicationName("GlimraTests");
    const int result = RUN_ALL_TESTS();
    testsupport::TestEnvironment::cleanUp();
    return result;
}
