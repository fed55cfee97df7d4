// The bare Qt window the main window's start-up is measured against (bench/run-startup): a main
// window with menus, a status bar and a 220 x 9 table with a short text in every cell, at the
// main window's default size. It ends at the first idle moment after it is shown, as the main
// window does with QUARN_QUIT_WHEN_IDLE=1.

#include "QuitWhenIdle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare window");
    const char *menus[][5] = {{"&Files", "&Load", "&Save", "Save &As...", "e&Xit"},
                              {"&Edit", "&Undo", "&Redo", "&Copy", "&Paste"},
                              {"&Radio", "&Read radio", "&Write radio", "&Com Port", "&Model"},
                              {"&Help", "&Contents", "&Messages", "&About", nullptr}};
    for (const auto &items : menus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(items[0]));
        for (int i = 1; i < 5 && items[i]; ++i)
            menu->addAction(QString::fromLatin1(items[i]));
    }
    auto *table = new QTableWidget(220, 9, &window);
    for (int r = 0; r < 220; ++r)
        for (int c = 0; c < 9; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::number(r * 9 + c)));
    window.setCentralWidget(table);
    window.statusBar()->showMessage("Ready");
    window.resize(900, 640);
    new quarn::QuitWhenIdle(&window);
    window.show();
    return app.exec();
}
