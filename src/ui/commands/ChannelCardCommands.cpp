/*
 * Turns the radio image into a channel card and sends it to a printer or a PDF file. Both menu
 * items take the card from CardHtml, lay it out with a QTextDocument on the page set by SetUpPage,
 * and report the outcome in the status line. The PDF takes a longer path: it is printed into a
 * scratch folder, read back, checked for content and then written to the chosen file through
 * AtomicFile.
 */
#include "ChannelCardCommands.h"

#include "AtomicFile.h"
#include "ChannelCard.h"
#include "Files.h"
#include "InputFile.h"
#include "RadioImage.h"
#include "TransferPorts.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cerrno>
#include <cstring>

namespace quarn {

namespace {

// Gives the card a single ASCII character. A locale's comma or point passes through, while a
// separator such as U+066B (1643, not below 128) or one of several characters falls back to a
// point.
char LocaleSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 128)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

// A4 portrait with narrow margins: the table takes the width, the rows the height.
void SetUpPage(QPrinter &printer) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
}

std::string ChannelsText(int count) {
    return std::to_string(count) + (count == 1 ? " channel" : " channels");
}

} // namespace

ChannelCardCommands::ChannelCardCommands(const RadioImage &image, StatusLine &status,
                                         std::function<std::string()> currentFile,
                                         std::function<bool()> busy, QMenu *menu, QWidget *parent)
    : QObject(parent), image_(image), status_(status), currentFile_(std::move(currentFile)),
      busy_(std::move(busy)), parent_(parent) {
    setObjectName("ChannelCardCommands");
    print_ = menu->addAction(tr("&Print channel list..."));
    print_->setObjectName("PrintChannelList1");
    pdf_ = menu->addAction(tr("Export channel list (P&DF)..."));
    pdf_->setObjectName("ExportChannelPdf1");
    // The busy test sits in the menu handler and not in the click method, so a direct call of
    // PrintChannelList1Click runs without it. A missing busy function counts as idle.
    connect(print_, &QAction::triggered, this, [this] {
        if (!busy_ || !busy_())
            PrintChannelList1Click();
    });
    connect(pdf_, &QAction::triggered, this, [this] {
        if (!busy_ || !busy_())
            ExportChannelPdf1Click();
    });
}

// Counts the rows of a freshly built card, so the number in the status text follows the same
// choice of channels as the card. The file name and date stay empty because just the rows are
// used.
int ChannelCardCommands::ChannelCount() const {
    return static_cast<int>(BuildChannelCard(image_, "", "").Rows.size());
}

QString ChannelCardCommands::CardHtml() const {
    const std::string date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    ChannelCard card =
        BuildChannelCard(image_, currentFile_ ? currentFile_() : "", date, LocaleSeparator());
    // The origin is asked for when the card has no file name; a card with a file name keeps that
    // as its source.
    if (card.FileName.empty() && ImageOrigin)
        card.Origin = ImageOrigin();
    return QString::fromStdString(ChannelCardHtml(card));
}

void ChannelCardCommands::PrintChannelList1Click() {
    // Declared before the dialog because the paint handler refers to it: the document has to live
    // until the dialog is gone. Its HTML is taken once, so the preview and the printed pages show
    // the same card.
    QTextDocument document;
    document.setHtml(CardHtml());
    QPrinter printer(QPrinter::HighResolution);
    SetUpPage(printer);
    printer.setDocName(tr("Channel list"));
    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setObjectName("PrintPreviewDialog");
    dialog.setWindowTitle(tr("Print channel list"));
    // The preview asks for its pages through this signal, each time with the printer to paint on,
    // and the same signal serves the real print.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&document](QPrinter *target) { document.print(target); });
    if (dialog.exec() == QDialog::Accepted)
        status_.SetText("Channel list of " + ChannelsText(ChannelCount()) +
                        " sent to the printer.");
    else
        status_.SetText("Channel list not printed.");
}

// Returns the chosen path in the file system's encoding, or nothing when the dialog is cancelled.
// A set AskPdfFileName replaces the dialog completely, so its answer comes back without the
// default suffix being added.
std::optional<std::string> ChannelCardCommands::RunPdfDialog(const std::string &offered) {
    if (AskPdfFileName)
        return AskPdfFileName(offered);
    QFileDialog dialog(parent_, tr("Export channel list (PDF)"));
    dialog.setObjectName("ChannelPdfDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({tr("PDF files (*.pdf)"), tr("All files (*)")});
    dialog.setDefaultSuffix("pdf");
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(offered)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void ChannelCardCommands::ExportChannelPdf1Click() {
    // Offered beside the window's file with its name, else in the home folder.
    std::string offered = currentFile_ ? currentFile_() : "";
    if (offered.empty()) {
        offered = QFile::encodeName(QDir::homePath()).toStdString() + "/channels.pdf";
    } else {
        // A dot counts as the start of an extension only behind the last slash. "/home/u/card.d7s"
        // has its slash at 7 and its dot at 12 and becomes "/home/u/card.pdf"; in
        // "/home/u/my.set/card" the dot at 10 lies before the slash at 14, so the name just gains
        // ".pdf".
        const std::size_t slash = offered.rfind('/');
        const std::size_t dot = offered.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            offered.erase(dot);
        offered += ".pdf";
    }
    const std::optional<std::string> path = RunPdfDialog(offered);
    // An empty path is treated like a cancelled dialog. From here on ExportPdf does its own
    // reporting.
    if (!path || path->empty()) {
        status_.SetText("Channel list not exported: no file was chosen.");
        return;
    }
    ExportPdf(*path);
}

bool ChannelCardCommands::ExportPdf(const std::string &path) {
    // The escaped form is for messages; the file calls below use the path as given.
    const std::string shown = EscapeControlCharacters(path);
    // Sets the message and returns false, so each failing step can leave with one return. Its
    // promise that the target is unchanged rests on nothing touching the target before Commit:
    // keep new steps that could fail ahead of that call.
    auto fail = [&](const std::string &why) {
        status_.SetText("Export failed: " + why + "; " + shown + " was left unchanged.");
        return false;
    };
    // Comes first, before any rendering. The refusal is a full sentence of its own and therefore
    // does not go through fail.
    if (const std::string refusal = ExportOverCurrentFile(path, currentFile_ ? currentFile_() : "");
        !refusal.empty()) {
        status_.SetText(refusal);
        return false;
    }
    // QPrinter writes its file as it goes: it prints into a scratch folder, and the finished
    // PDF then replaces the target in one step.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString().toStdString());
    const QString pdfPath = scratch.filePath("card.pdf");
    {
        // The inner block ends the lives of the printer and the document before the PDF is opened
        // below, so the file is read after the printer has let go of it.
        QTextDocument document;
        document.setHtml(CardHtml());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        SetUpPage(printer);
        printer.setDocName(tr("Channel list"));
        document.print(&printer);
        if (printer.printerState() == QPrinter::Error)
            return fail("the PDF could not be made");
    }
    QFile made(pdfPath);
    if (!made.open(QIODevice::ReadOnly))
        return fail(made.errorString().toStdString());
    const QByteArray bytes = made.readAll();
    // An empty result counts as a failure, whether nothing was printed or nothing could be read,
    // so that it cannot replace an existing PDF.
    if (bytes.isEmpty())
        return fail("the PDF could not be made");
    AtomicFile file(path);
    if (!file.Open())
        return fail(file.ErrorText());
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file.Stream()) !=
        static_cast<std::size_t>(bytes.size())) {
        // The reason is taken before Discard, whose own file calls could change errno.
        const std::string why = std::strerror(errno);
        file.Discard();
        return fail(why);
    }
    // The old file is replaced here, and a failure up to and including this step is reported
    // through fail.
    if (!file.Commit())
        return fail(file.ErrorText());
    status_.SetText("Channel list of " + ChannelsText(ChannelCount()) + " exported to " + shown +
                    ".");
    return true;
}

} // namespace quarn
