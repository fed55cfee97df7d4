#include "MainForm.h"
#include "QuarnApplication.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Takes the README's screenshot: the window after reading a virtual radio with everything
// filled, the memory editor beside the "Radio" tab's first page. With a folder as second
// argument it also saves every page of the settings tabs there, one file each.
// Usage: QuarnScreenshot <file.png> [folder]
int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: QuarnScreenshot <file.png> [folder]\n");
        return 2;
    }
    quarn::test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    // The read's backup goes there too, not into the user's data folder.
    ::setenv("XDG_DATA_HOME", config.Path().c_str(), 1);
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
    const QPixmap memory = form.grab();
    auto *pages = form.findChild<QTabWidget *>("PageControl1");
    pages->setCurrentIndex(1);
    const QPixmap radio = form.grab();
    QPixmap both(memory.width() + radio.width() + 8, std::max(memory.height(), radio.height()));
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawPixmap(0, 0, memory);
        painter.drawPixmap(memory.width() + 8, 0, radio);
    }
    if (argc == 3) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        for (int page = 1; page <= 3; ++page) {
            pages->setCurrentIndex(page);
            auto *inner = page == 3 ? nullptr
                                    : form.findChild<QTabWidget *>(page == 1 ? "PageControl2"
                                                                             : "PageControl3");
            for (int i = 0; i < (inner ? inner->count() : 1); ++i) {
                if (inner)
                    inner->setCurrentIndex(i);
                form.grab().save(QString("%1/page%2-%3.png").arg(folder).arg(page).arg(i));
            }
        }
    }
    if (!both.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
