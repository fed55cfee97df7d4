#pragma once

#include "ChannelCsvCommands.h"
#include "ComThread.h"
#include "CommandExchange.h"
#include "CsvPlacementQuestion.h"
#include "EditEntryTracker.h"
#include "FileCommands.h"
#include "MemoryEditorPage.h"
#include "QtTransferPorts.h"
#include "RadioImage.h"
#include "RadioTransfer.h"
#include "RecentFiles.h"
#include "SerialPortWriter.h"
#include "TransferProgress.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QFileDialog;
class QScreen;

namespace quarn {

class EditorCommandWiring;
class AprsSettingsPage;
class MemoryChannelsPage;
class RadioSettingsPage;
class SstvSettingsPage;
class PacketTerminalPage;
class TAboutDialog;
class LazyPage;
class TBackupDialog;
class TCompareWindow;
class TChangedDialog;
class THelpWindow;
class TProgressDialog;
class TPortDialog;
class StatusReports;
class ModelOffer;
class BackupCommands;
class CurrentFileView;
class RecentFilesMenu;
class TraceCommands;
class WriteSafetyCommands;
class AprsMonitorCommands;

// The program's main window: menus, pages, status bar and dialogs, and the owner of the radio
// image, the serial port, the command exchange and the transfer procedures for the life of the
// program. It wires the headless logic to Qt and holds no rules of its own beyond the shell's
// start-up, settings and command states.
class TMainForm : public QMainWindow,
                  public ImageObserver,
                  public FileCommandHost,
                  public ChannelCsvHost {
    Q_OBJECT
public:
    // The size a new window opens with: every page whole, the channel list 20 rows tall.
    static constexpr QSize kDefaultSize{960, 640};

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Menu commands.
    void ReadFile1Click();
    void Writefile1Click();
    // Files, "Save &As...".
    void SaveAs1Click();
    void eXit1Click();
    void Readradio1Click();
    void All1Click();
    void Changedonly1Click();
    void Contents1Click();
    void About1Click();
    // Radio, Com Port, "Choose &device…": the port dialog.
    void ChooseDevice1Click();
    // Files, "Export channels (CSV)…" and "Import channels (CSV)…".
    void ExportCsv1Click();
    void ImportCsv1Click();
    // Files, "Open backup..." and "Compare with file...".
    void OpenBackup1Click();
    void CompareFile1Click();
    // Shows the compare of the window's image with the file.
    void CompareWith(const std::string &path);

    // Where every completed read is kept (see BackupCommands).
    static std::string BackupFolder();

    void SelectComPort(unsigned port, bool closeFirst);
    void SelectModel(int model);

    // Help context number of a control: 21 the channel list, 22 the step lists, 23 the offset,
    // and the topic of its page for every other control (see ControlGuide).
    static int HelpContext(const QWidget *control);

    // Files, "Recent files": loads one of them (after the same question as Load); a file that
    // is gone is dropped from the list with a word in the status bar.
    void OpenRecentFile(const std::string &path);
    const RecentFiles &Recent() const;
    StatusReports &Reports() { return *reports_; }
    // Radio, "Save serial trace..." and the trace the window records from start-up.
    TraceCommands &Traces() { return *traces_; }
    // The stations, messages and log of what the radio's TNC prints outside transfers.
    AprsMonitorCommands &AprsMonitor() { return *aprsMonitor_; }
    // The offer to switch to the radio's model after a transfer stopped for it.
    ModelOffer &RadioModelOffer() { return *modelOffer_; }

    // Lets tests answer the file dialogs and prompts; null restores the real dialogs.
    void SetDialogs(FileCommandHost *dialogs) { dialogs_ = dialogs; }
    void SetCsvDialogs(ChannelCsvHost *dialogs) { csvDialogs_ = dialogs; }
    // Lets tests run the window's own Load and Save dialogs, configured as for the user, without
    // showing them; empty shows them.
    void SetFileDialogRunner(std::function<int(QFileDialog &dialog)> run);
    // Brings the window to the front (a second copy of the program asked for it).
    void BringToFront();
    // Builds the settings pages, the terminal and the grids of the VFO, Call and DTMF lists if
    // they have not been shown yet (screenshots and tests, which look at every control).
    void BuildAllPages();
    // Loads a save file named on the command line, through the same load as Files, Load.
    bool OpenFile(const QString &path);
    // Opens a file a second start of the program handed over: the window comes to the front
    // and opens it as Files, Load would, the question about unsaved changes first.
    void OpenHandedFile(const QString &path);

    RadioImage &Image() { return image_; }
    FileCommands &Files() { return *files_; }
    EditorCommandWiring &EditCommands() { return *editWiring_; }
    const TComThread &ComPort() const { return comThread1_; }
    // The command exchange: where the port's packets arrive.
    CommandExchange &Exchange() { return *exchange_; }
    TProgressDialog *ProgressWindow() const { return progressDialog_; }
    RadioTransfer &Transfer() { return *transfer_; }
    TransferProgress &Progress() { return *progress_; }
    TPortDialog *PortDialog();
    TBackupDialog *BackupDialog();
    TCompareWindow *CompareWindow();
    THelpWindow *HelpWindow() const { return helpWindow_; }
    bool TransferRunning() const { return transferDepth_ > 0; }
    QTimer &Timer1() { return timer1_.Timer(); }

    // ImageObserver
    void ChannelRowChanged(int index) override;
    void VfoRowChanged(int index) override;
    void CallRowChanged(int index) override;
    void DtmfRowChanged(int index) override;
    void EditorChanged() override;
    void DtmfOptionsChanged() override;

    // FileCommandHost
    std::optional<std::string> AskOpenFileName() override;
    std::optional<std::string> AskSaveFileName(const std::string &preset) override;
    bool AskReplaceFile(const std::string &path) override;
    Answer AskSaveChanges(const std::string &fileName, bool offerCancel) override;
    void SetStatusText(const std::string &text) override { statusLine_.SetText(text); }
    bool AskOverwriteRadio(const std::string &question) override;
    bool AskSwitchModel(const std::string &question, RadioModelId file,
                        RadioModelId window) override;

    // ChannelCsvHost
    std::optional<std::string> AskCsvOpenFileName() override;
    std::optional<std::string> AskCsvSaveFileName() override;
    // Where the imported channels go: their own locations or the free channels.
    std::optional<CsvPlacement> AskCsvPlacement() override {
        return AskCsvPlacementQuestion(this, csvDialogs_);
    }
    void ShowImportSummary(const std::string &summary,
                           const std::vector<std::string> &rows) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildMenus();
    void BuildPages();
    void ConnectPort();
    void FormCreate();
    void FormClose();
    // transfer: the procedure object whose outcome the status bar sums up; the window's own
    // when none is given.
    void RunTransfer(const std::function<void()> &procedure, RadioTransfer *transfer = nullptr);
    // The Radio menu's backup, check, undo and compare items.
    void AddWriteSafety();
    void UpdateCommandStates();
    void InstallEntryRule(QWidget *under);
    std::array<LazyPage *, 3> SettingsTabs() const;
    // Sets up a page built on its first showing (a settings page, the terminal): names and the
    // entry rule.
    void SettingsPageBuilt(QWidget *contents);
    void WireStatusReports();
    void WireAprsMonitor();
    void FileUsed(const std::string &path);
    // Puts the window whole onto the screen's available area (this window's screen for null).
    void KeepOnScreen(QScreen *screen);

    RadioImage image_;
    MemoryEditorPage page_{image_};
    EditEntryTracker entry_;

    TComThread comThread1_;
    SerialPortWriter portWriter_{comThread1_};
    QtEventPump pump_;
    QtReplyTimer timer1_;
    PlainTextTerminalView terminalView_;
    StatusBarLine statusLine_;

    // Widgets are owned by Qt's parent tree.
    QTabWidget *pageControl1_ = nullptr;
    MemoryChannelsPage *memoryPage_ = nullptr;
    EditorCommandWiring *editWiring_ = nullptr;
    LazyPage *radioTab_ = nullptr;
    LazyPage *aprsTab_ = nullptr;
    LazyPage *sstvTab_ = nullptr;
    LazyPage *terminalTab_ = nullptr;
    // Null until their tab is first shown.
    RadioSettingsPage *radioPage_ = nullptr;
    AprsSettingsPage *aprsPage_ = nullptr;
    SstvSettingsPage *sstvPage_ = nullptr;
    PacketTerminalPage *terminalPage_ = nullptr;
    TProgressDialog *progressDialog_ = nullptr;
    TChangedDialog *changedDialog_ = nullptr;
    TAboutDialog *aboutDialog_ = nullptr;
    THelpWindow *helpWindow_ = nullptr;
    TPortDialog *portDialog_ = nullptr;

    QAction *readFile1_ = nullptr;
    QAction *writeFile1_ = nullptr;
    QAction *saveAs1_ = nullptr;
    QAction *readRadio1_ = nullptr;
    QAction *writeRadio1_ = nullptr;
    QAction *all1_ = nullptr;
    QAction *changedOnly1_ = nullptr;
    QAction *comPort1_ = nullptr;
    QAction *model1_ = nullptr;
    std::array<QAction *, 4> comItems_{};
    QAction *chooseDevice1_ = nullptr;
    QAction *a1_ = nullptr;
    QAction *e1_ = nullptr;

    std::unique_ptr<TransferProgress> progress_;
    std::unique_ptr<CommandExchange> exchange_;
    std::unique_ptr<RadioTransfer> transfer_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<ChannelCsvCommands> csv_;

    FileCommandHost *dialogs_ = nullptr;
    ChannelCsvHost *csvDialogs_ = nullptr;
    QAction *exportCsv1_ = nullptr;
    QAction *importCsv1_ = nullptr;
    QAction *openBackup1_ = nullptr;
    QAction *compareFile1_ = nullptr;
    RecentFilesMenu *recent_ = nullptr;
    StatusReports *reports_ = nullptr;
    ModelOffer *modelOffer_ = nullptr;
    std::unique_ptr<BackupCommands> backups_;
    std::unique_ptr<CurrentFileView> currentFile_;
    std::unique_ptr<TraceCommands> traces_;
    std::unique_ptr<WriteSafetyCommands> safety_;
    QMenu *radioMenu_ = nullptr;
    QAction *afterWrite1_ = nullptr; // the separator after Write radio
    QAction *saveSerialTrace1_ = nullptr;
    AprsMonitorCommands *aprsMonitor_ = nullptr;
    QByteArray keptGeometry_; // the window's size and place from the last run
    int transferDepth_ = 0;
    bool closeRequested_ = false;
    bool sized_ = false;
    QScreen *shownOn_ = nullptr; // whose area changes fit the window again
    QSize fittedBorder_;         // the frame's size beyond the window's when last fitted
    bool refitPending_ = false;
    std::string shownReason_;
    QObject *handOffContext_ = nullptr;
};

} // namespace quarn
