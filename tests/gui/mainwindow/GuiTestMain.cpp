#include "GuiTestSupport.h"
#include "QuarnApplication.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <string>

// The window tests' own entry: one application object for all tests, settings and backups in a
// private folder so the user's files are never touched, and the point as decimal separator.
int main(int argc, char **argv) {
    const quarn::test::TempDir config;
    quarn::test::SetEnvironment("XDG_CONFIG_HOME", config.Path());
    // Backups of the tests' reads go there too, never into the user's data folder.
    quarn::test::SetEnvironment("XDG_DATA_HOME", config.File("data"));
    QLocale::setDefault(QLocale::c());
    // Qt's own dialogs and style, whatever platform theme the desktop names: GTK's would open a
    // display of its own.
    quarn::test::UnsetEnvironment("QT_QPA_PLATFORMTHEME");

    quarn::QuarnApplication app(argc, argv);
    app.ErrorDisplay = [](const QString &caption, const QString &text) {
        quarn::test::ShownErrors << caption + ": " + text;
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
