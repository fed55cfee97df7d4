#include "MainForm.h"
#include "QuarnApplication.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A dark palette for the look of the window on a dark desktop.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(220, 220, 220);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return p;
}

QString FileName(QString text) {
    text = text.toLower();
    text.replace(QRegularExpression("[^a-z0-9]+"), "-");
    return text.remove(QRegularExpression("^-|-$"));
}

} // namespace

// Takes the README's screenshot: the window after reading a virtual radio with everything
// filled, the memory editor beside the "Radio" tab's first page. With a folder as second
// argument it also saves every page there, one file each, named after its tabs. The
// environment variable QUARN_SCREENSHOT_DARK=1 takes them in a dark palette; the scale comes
// from Qt's own QT_SCALE_FACTOR.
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
    const char *dark = std::getenv("QUARN_SCREENSHOT_DARK");
    if (dark && std::strcmp(dark, "1") == 0) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(DarkPalette());
    }
    quarn::test::RadioSimProcess sim({"--unpaced", "--fill", "150"});
    ::setenv("QUARN_COM1", sim.PtyPath().c_str(), 1);

    quarn::TMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.resize(quarn::TMainForm::kDefaultSize);
    form.findChild<QAction *>("Readradio1")->trigger();
    auto *grid = form.findChild<QTableWidget *>("ChannelStringGrid");
    grid->setCurrentCell(10, 2);
    grid->scrollToTop();
    grid->setFocus();
    const QPixmap memory = form.grab();
    auto *pages = form.findChild<QTabWidget *>("PageControl1");
    pages->setCurrentIndex(1);
    // The page's tab row lays itself out a turn after the page is first shown.
    QCoreApplication::processEvents();
    const QPixmap radio = form.grab();
    QPixmap both(memory.width() + radio.width() + 8, std::max(memory.height(), radio.height()));
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawPixmap(0, 0, memory);
        painter.drawPixmap(memory.width() + 8, 0, radio);
    }
    if (argc == 3) {
        QDir folder(QString::fromLocal8Bit(argv[2]));
        int number = 1;
        auto save = [&](const QString &name) {
            const QString file =
                folder.filePath(QString("%1-%2.png").arg(number++, 2, 10, QChar('0')).arg(name));
            QCoreApplication::processEvents();
            if (!form.grab().save(file))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        };
        pages->setCurrentIndex(0);
        auto *lists = form.findChild<QTabBar *>("TabSet1");
        for (int i = 0; i < lists->count(); ++i) {
            lists->setCurrentIndex(i);
            save("memory-" + FileName(lists->tabText(i)));
        }
        // Model E has no call channels: the page keeps its shape with a note.
        form.findChild<QAction *>("E1")->trigger();
        lists->setCurrentIndex(2);
        save("memory-call-model-e");
        form.findChild<QAction *>("A1")->trigger();
        lists->setCurrentIndex(0);
        for (int page = 1; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            auto *inner = form.findChild<QTabWidget *>(page == 1   ? "PageControl2"
                                                       : page == 2 ? "PageControl3"
                                                                   : "none");
            const QString name = FileName(pages->tabText(page));
            if (!inner) {
                save(name);
                continue;
            }
            for (int i = 0; i < inner->count(); ++i) {
                inner->setCurrentIndex(i);
                save(name + "-" + FileName(inner->tabText(i)));
            }
            inner->setCurrentIndex(0);
        }
    }
    if (!both.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
