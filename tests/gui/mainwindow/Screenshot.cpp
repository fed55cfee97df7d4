#include "MainForm.h"
#include "QuarnApplication.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAction>
#include <QPixmap>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>

// Takes the README's screenshot: the window after reading a virtual radio with filled
// channels, with one channel of the list in the editor. Usage: QuarnScreenshot <file.png>
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: QuarnScreenshot <file.png>\n");
        return 2;
    }
    quarn::test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    quarn::QuarnApplication app(argc, argv);
    quarn::test::RadioSimProcess sim({"--unpaced", "--fill", "150"});
    ::setenv("QUARN_COM1", sim.PtyPath().c_str(), 1);

    quarn::TMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.findChild<QAction *>("Readradio1")->trigger();
    auto *grid = form.findChild<QTableWidget *>("ChannelStringGrid");
    grid->setCurrentCell(10, 2);
    grid->scrollToTop();
    grid->setFocus();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
