#pragma once

#include "ChangeMarks.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMainWindow;

namespace quarn {

class RadioImage;

// What the main window shows of the image's state beyond its pages: the caption naming the
// file with Qt's unsaved mark, and in the status bar the message field (the bar's message, whole
// words of its middle left out where it does not fit, whole in its tooltip and to a screen
// reader) beside the field with the count of marked entries and settings, which never covers
// the message.
// Changes are gathered and shown once the event loop runs again, so a transfer that touches
// hundreds of rows refreshes the window once per event, not per row. Owned by the main window.
class StatusReports : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kProgramCaption = "Quarn Control Program";

    StatusReports(RadioImage &image, QMainWindow *window);

    // The file the image was last loaded from or saved to (full path); empty for none.
    void SetFile(const std::string &path);
    const std::string &File() const { return file_; }
    // Something in the image may have changed: refresh when control returns to the event loop.
    void Changed();
    // Refreshes the caption, the count and (through RefreshMarks, when a mark changed since
    // the last refresh) the marks now.
    void RefreshNow();

    // The caption for a file ("radio.d7s[*] - Quarn Control Program"), or the program's
    // caption with the mark's placeholder when there is none.
    static QString Caption(const std::string &path);

    // The permanent field at the status bar's right.
    QLabel *MarkedField() const { return markedField_; }
    // The field that shows the bar's message, to the left of the count.
    QLabel *MessageField() const { return messageField_; }
    // Shows the marks where the user edits (grids, settings controls); set by the window.
    std::function<void()> RefreshMarks;

private:
    RadioImage &image_;
    QMainWindow *window_;
    QLabel *markedField_;
    QLabel *messageField_;
    std::string file_;
    bool pending_ = false;
    std::vector<bool> shownMarks_; // the marks of the last refresh
};

} // namespace quarn
