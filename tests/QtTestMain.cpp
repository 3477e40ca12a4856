// Widget tests run headless against one application object, with settings of their own.
#include "Fixtures.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const artidx::test::TempDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings.path().string()));
    // For tests that point the settings elsewhere for a while.
    setenv("ARTIDX_TEST_SETTINGS", settings.path().c_str(), 1);
    // Qt's runtime folder, where none is set, is of the run too, not one left in the temporary folder.
    const std::filesystem::path runtime = settings / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
