#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace quarn {

// The help window: shows the program's HTML help pages, compiled into the program, by topic
// (a help context number) or from the contents page. Created by the main window on first use.
class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // The page of a help context number; the contents page for 0 or an unknown number.
    static QUrl TopicUrl(int context);
    static QUrl ContentsUrl();

    void ShowTopic(int context);
    void ShowContents();
    QUrl CurrentPage() const;

private:
    void ShowPage(const QUrl &url);

    QTextBrowser *browser_;
};

} // namespace quarn
