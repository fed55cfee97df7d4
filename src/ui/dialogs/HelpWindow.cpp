/*
 * A non-modal browser over the compiled-in help pages, with Contents, Back and Close. ShowTopic
 * and ShowContents both choose a URL and pass it to ShowPage, which loads it and brings the window
 * forward. The constructor registers the page resources first, because the qrc addresses resolve
 * only after that.
 */
#include "HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The help pages are compiled into this library; a static library must register them itself.
static void LoadHelpPages() {
    // Qt's macro must be used outside any namespace, which is why this small function stands above
    // namespace quarn.
    Q_INIT_RESOURCE(help);
}

namespace quarn {

THelpWindow::THelpWindow(QWidget *parent) : QDialog(parent) {
    LoadHelpPages();
    setObjectName("HelpWindow");
    setWindowTitle(tr("Quarn Help"));
    setModal(false);
    resize(620, 520);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    // Links to outside addresses open in the system's browser, while links between the help pages
    // stay in this window.
    browser_->setOpenExternalLinks(true);
    auto *contents = new QPushButton(tr("&Contents"), this);
    contents->setObjectName("HelpContentsButton");
    auto *back = new QPushButton(tr("&Back"), this);
    back->setObjectName("HelpBackButton");
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName("HelpCloseButton");
    connect(contents, &QPushButton::clicked, this, &THelpWindow::ShowContents);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    // The browser reports whether its history has an earlier page, and Back follows that; it is
    // disabled below as a start because no page has been visited yet.
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // Hiding keeps the page and the history for the next time the window is shown.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    back->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
}

QUrl THelpWindow::ContentsUrl() {
    return QUrl("qrc:/help/index.html");
}

// Maps the known context numbers to pages: 24 gives editor.html, while 0 or 28 falls through to
// the contents page, so a caller always gets a page to show.
QUrl THelpWindow::TopicUrl(int context) {
    switch (context) {
    case 21:
        return QUrl("qrc:/help/channel-list.html");
    case 22:
        return QUrl("qrc:/help/steps.html");
    case 23:
        return QUrl("qrc:/help/offsets.html");
    case 24:
        return QUrl("qrc:/help/editor.html");
    case 25:
        return QUrl("qrc:/help/other-lists.html");
    case 26:
        return QUrl("qrc:/help/settings.html");
    case 27:
        return QUrl("qrc:/help/terminal.html");
    default:
        return ContentsUrl();
    }
}

// Loads the page before showing, so a window that was hidden does not first appear with its old
// page.
void THelpWindow::ShowPage(const QUrl &url) {
    browser_->setSource(url);
    show();
    raise();
    activateWindow();
}

void THelpWindow::ShowTopic(int context) {
    ShowPage(TopicUrl(context));
}

void THelpWindow::ShowContents() {
    ShowPage(ContentsUrl());
}

QUrl THelpWindow::CurrentPage() const {
    return browser_->source();
}

} // namespace quarn
