#include "PacketTerminalPage.h"

#include "AprsViews.h"
#include "PacketTerminalInput.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

namespace quarn {

PacketTerminalPage::PacketTerminalPage(QWidget *parent) : QWidget(parent) {
    setObjectName("PacketTerminalSheet");
    // The terminal on the left, the decoded views on the right; the terminal is made first so
    // that Tab reaches it first, as on a page without the views.
    heardSplitter_ = new QSplitter(Qt::Horizontal, this);
    heardSplitter_->setObjectName("HeardSplitter");
    splitter1_ = new QSplitter(Qt::Vertical, heardSplitter_);
    splitter1_->setObjectName("Splitter1");
    splitter1_->setHandleWidth(7);
    splitter1_->setChildrenCollapsible(false);

    packetRcvEdit_ = new QPlainTextEdit(splitter1_);
    packetRcvEdit_->setObjectName("PacketRCVEdit");
    packetRcvEdit_->setReadOnly(true);
    // Nobody undoes what the radio sent; an undo history would grow with every line shown.
    packetRcvEdit_->setUndoRedoEnabled(false);
    packetRcvEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    packetRcvEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The selection stays visible when the view loses the focus.
    QPalette palette = packetRcvEdit_->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    packetRcvEdit_->setPalette(palette);

    packetXmtEdit_ = new QPlainTextEdit(splitter1_);
    packetXmtEdit_->setObjectName("PacketXMTEdit");
    // Tab moves on to the next control, as in a one-line field: the radio takes no tabs.
    packetXmtEdit_->setTabChangesFocus(true);
    packetXmtEdit_->installEventFilter(this);

    splitter1_->addWidget(packetRcvEdit_);
    splitter1_->addWidget(packetXmtEdit_);
    // The received text takes the larger part, and what grows with the window.
    splitter1_->setStretchFactor(0, 1);
    splitter1_->setStretchFactor(1, 0);
    splitter1_->setSizes({360, 90});

    aprsViews_ = new AprsViews(heardSplitter_);
    heardSplitter_->addWidget(splitter1_);
    heardSplitter_->addWidget(aprsViews_);
    // The terminal keeps the larger part and what the window gains; the views can be dragged
    // away entirely.
    heardSplitter_->setStretchFactor(0, 1);
    heardSplitter_->setStretchFactor(1, 0);
    heardSplitter_->setCollapsible(0, false);
    heardSplitter_->setCollapsible(1, true);
    heardSplitter_->setSizes({560, 340});

    toolBar1_ = new QToolBar(this);
    toolBar1_->setObjectName("ToolBar1");
    toolBar1_->setFixedHeight(31);
    toolBar1_->setMovable(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heardSplitter_, 1);
    layout->addWidget(toolBar1_);
}

bool PacketTerminalPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == packetXmtEdit_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (PacketXMTEditKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PacketTerminalPage::PacketXMTEditKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
    int key = 0;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        key = PacketTerminalInput::kKeyEnter;
    else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        key = 'A' + (qtKey - Qt::Key_A);
    if (key == 0)
        return false;

    QByteArray before = packetXmtEdit_->toPlainText().toLatin1();
    std::string text = before.toStdString();
    auto send = [this](const std::string &command) {
        if (SendCommand)
            SendCommand(command);
    };
    auto outcome = PacketTerminalInput::PacketXMTEditKeyDown(
        text, key, modifiers.testFlag(Qt::ControlModifier), send);
    if (outcome.TextChanged)
        packetXmtEdit_->setPlainText(
            QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (outcome.CaretToEnd) {
        QTextCursor cursor = packetXmtEdit_->textCursor();
        cursor.movePosition(QTextCursor::End);
        packetXmtEdit_->setTextCursor(cursor);
    }
    return outcome.Consumed;
}

} // namespace quarn
