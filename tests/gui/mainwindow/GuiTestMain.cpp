#include "GuiTestSupport.h"
#include "QuarnApplication.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The window tests' own entry: one application object for all tests, settings and backups in a
// private folder so the user's files are never touched, and the point as decimal separator.
int main(int argc, char **argv) {
    std::string config = (std::filesystem::temp_directory_path() / "quarn-gui-XXXXXX").string();
    if (!::mkdtemp(config.data()))
        return 2;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Backups of the tests' reads go there too, never into the user's data folder.
    ::setenv("XDG_DATA_HOME", (config + "/data").c_str(), 1);
    QLocale::setDefault(QLocale::c());
    // Qt's own dialogs and style, whatever platform theme the desktop names: GTK's would open a
    // display of its own.
    ::unsetenv("QT_QPA_PLATFORMTHEME");

    quarn::QuarnApplication app(argc, argv);
    app.ErrorDisplay = [](const QString &caption, const QString &text) {
        quarn::test::ShownErrors << caption + ": " + text;
    };
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(config);
    return result;
}
