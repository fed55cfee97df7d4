#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QPlainTextEdit;
class QSplitter;
class QToolBar;

namespace quarn {

class AprsViews;

// The "Packet Terminal" page: the terminal view of everything sent to and received from the
// radio, the input box whose Enter and Ctrl+C send to the radio, the splitter between them and
// an empty tool bar. Beside the terminal, on a splitter of their own, the decoded views of what
// the radio's TNC heard (AprsViews), which the terminal does not depend on. Owned by the main
// window, which gives it the way to send.
class PacketTerminalPage : public QWidget {
    Q_OBJECT
public:
    explicit PacketTerminalPage(QWidget *parent = nullptr);

    // SendCommand of the command exchange.
    std::function<void(const std::string &)> SendCommand;

    QPlainTextEdit *ReceiveView() const { return packetRcvEdit_; }
    QPlainTextEdit *InputBox() const { return packetXmtEdit_; }
    AprsViews *Views() const { return aprsViews_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // PacketXMTEditKeyDown; true when the key is consumed.
    bool PacketXMTEditKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);

    QPlainTextEdit *packetRcvEdit_;
    QSplitter *splitter1_;
    QPlainTextEdit *packetXmtEdit_;
    QToolBar *toolBar1_;
    QSplitter *heardSplitter_;
    AprsViews *aprsViews_;
};

} // namespace quarn
