#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace quarn {

class RadioImage;
class StatusLine;

// Files, "Print channel list..." and "Export channel list (PDF)...": the channel card that
// users keep with the radio, the channels in use with their frequencies, names, shifts and
// tones. Both render the same HTML page as `quarnctl export-html` through a QTextDocument:
// printing shows it in a print preview (whose Print button opens the print dialog), the PDF
// export writes it to a file the user names. A child of the main window, found by its object
// name "ChannelCardCommands".
class ChannelCardCommands : public QObject {
    Q_OBJECT
public:
    // Adds both items to the menu. currentFile gives the path of the window's file (empty for
    // an image without one); while busy says yes, the items do nothing.
    ChannelCardCommands(const RadioImage &image, StatusLine &status,
                        std::function<std::string()> currentFile, std::function<bool()> busy,
                        QMenu *menu, QWidget *parent);

    QAction *PrintAction() const { return print_; }
    QAction *PdfAction() const { return pdf_; }

    // The card of the image as it is now, dated today, with the user's decimal separator.
    QString CardHtml() const;

    void PrintChannelList1Click();
    void ExportChannelPdf1Click();
    // Writes the card as a PDF (A4) to the path, through a temporary file, so that a failure
    // leaves an old file as it was; the status bar says what was written or why not.
    bool ExportPdf(const std::string &path);

    // Lets tests answer the file dialog: given the offered path, the chosen one or none. Unset,
    // the window's file dialog asks.
    std::function<std::optional<std::string>(const std::string &offered)> AskPdfFileName;
    // Where an image without a file came from, which the card names instead (a backup, the
    // radio); unset, the card only says it is not saved.
    std::function<std::string()> ImageOrigin;

private:
    std::optional<std::string> RunPdfDialog(const std::string &offered);
    int ChannelCount() const;

    const RadioImage &image_;
    StatusLine &status_;
    std::function<std::string()> currentFile_;
    std::function<bool()> busy_;
    QWidget *parent_;
    QAction *print_;
    QAction *pdf_;
};

} // namespace quarn
