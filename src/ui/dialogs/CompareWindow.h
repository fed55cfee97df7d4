#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;

namespace quarn {

class RadioImage;

// Files, "Compare with file...": shows every difference between the window's image and a save
// file, section by section, with a count per section. Non-modal; the main window creates it
// once and fills it again for each compare. The compare itself is the model's.
class TCompareWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCompareWindow(QWidget *parent = nullptr);

    // Compares the file (older) with the image (newer) and shows the result; a file that
    // does not load shows why.
    void Compare(const std::string &path, const RadioImage &image);
    QString ReportText() const;

private:
    QLabel *heading_;
    QPlainTextEdit *text_;
};

} // namespace quarn
