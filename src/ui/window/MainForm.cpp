#include "MainForm.h"

#include "AboutDialog.h"
#include "AprsMonitorCommands.h"
#include "AprsSettingsPage.h"
#include "BackupCommands.h"
#include "ChangedDialog.h"
#include "ChannelCardCommands.h"
#include "ControlGuide.h"
#include "CurrentFileView.h"
#include "EditorCommandWiring.h"
#include "FileModelSettings.h"
#include "HelpWindow.h"
#include "LazyPage.h"
#include "MemoryChannelsPage.h"
#include "MemoryListPanels.h"
#include "MenuMnemonics.h"
#include "MessageLog.h"
#include "ModelOffer.h"
#include "PacketTerminalPage.h"
#include "PortDiagnosis.h"
#include "PortDialog.h"
#include "ProgressDialog.h"
#include "RadioSettingsPage.h"
#include "RecentFilesMenu.h"
#include "SettingsBinder.h"
#include "SstvSettingsPage.h"
#include "StatusReports.h"
#include "TraceCommands.h"
#include "WriteSafetyCommands.h"
#include "TransferSummary.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace quarn {

namespace {

QSettings Settings() {
    return QSettings("Bovanti", "Quarn");
}

QString ComDeviceKey(unsigned port) {
    return QStringLiteral("Settings/ComDevice%1").arg(port);
}

// The device chosen for COM port n in the settings; empty when none.
std::string ComDeviceSetting(unsigned port) {
    return Settings().value(ComDeviceKey(port)).toString().toStdString();
}

// The one-character decimal separator of the user's locale; a point where the locale's
// separator is not one byte.
char DecimalSeparatorText() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 256)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

QAction *AddAction(QMenu *menu, const QString &text, const char *name) {
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

QMenu *AddMenu(QMenu *parent, const QString &text, const char *name) {
    QMenu *menu = parent->addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), timer1_([this] { exchange_->Timer1Timer(); }) {
    setObjectName("MainForm");
    setWindowTitle(tr("Quarn Control Program"));

    BuildPages();
    BuildMenus();
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(false);
    statusLine_.Attach(statusBar());
    reports_ = new StatusReports(image_, this);
    statusBar()->addPermanentWidget(reports_->MarkedField());

    // The progress window is created once with the main window and reused; the question and
    // the About box are created when first needed and then reused.
    progressDialog_ = new TProgressDialog(this);

    progress_ = std::make_unique<TransferProgress>(*progressDialog_);
    progressDialog_->OnCancel = [this] { progress_->BitBtn1Click(); };
    exchange_ = std::make_unique<CommandExchange>(portWriter_, pump_, timer1_, terminalView_,
                                                  statusLine_, *progress_);
    transfer_ = std::make_unique<RadioTransfer>(image_, *exchange_, *progress_, statusLine_);
    traces_ = std::make_unique<TraceCommands>(*exchange_, comThread1_, statusLine_, this);
    transfer_->SwitchToFirstTab = [this] {
        // The read begins storing the radio's values: from here on no file holds the image.
        files_->ImageReadFromRadio();
        page_.SwitchToFirstTab();
    };
    transfer_->ConfirmOverwriteAll = [this](ImageOrigin origin) {
        return AskOverwriteRadio(
            RadioTransfer::OverwriteAllQuestion(origin, backups_->WriteAllNote()));
    };
    files_ = std::make_unique<FileCommands>(image_, page_, *this);
    backups_ = std::make_unique<BackupCommands>(image_, page_, *files_, statusLine_, this);
    // Every completed read is kept; a backup that cannot be written only says so.
    transfer_->DownloadCompleted = [this] { backups_->KeepRead(); };
    AddWriteSafety();
    modelOffer_ = new ModelOffer(this, statusLine_);
    modelOffer_->SwitchModel = [this](RadioModelId model) { SelectModel(model); };
    modelOffer_->ReadAgain = [this] { RunTransfer([this] { transfer_->DownloadFromRadio(); }); };
    files_->FileUsed = [this](const std::string &path) { FileUsed(path); };
    files_->RememberedModel = [](const std::string &key) { return FileModelSettings::Value(key); };
    files_->RememberModel = [](const std::string &key, RadioModelId model) {
        FileModelSettings::Remember(key, model);
    };
    files_->SwitchModel = [this](RadioModelId model) { SelectModel(model); };
    files_->BackupFolder = [] { return BackupCommands::Folder(); };
    currentFile_ = std::make_unique<CurrentFileView>(this, *files_, *reports_);
    files_->CurrentFileChanged = [this] { currentFile_->Update(); };
    csv_ = std::make_unique<ChannelCsvCommands>(image_, *this);
    csv_->CurrentFile = [this] { return files_->CurrentFile(); };
    traces_->CurrentFile = [this] { return files_->CurrentFile(); };
    image_.Observer = this;
    WireAprsMonitor();
    ConnectPort();
    InstallEntryRule(this);
    WireStatusReports();
    NameControls(this);

    move(194, 115);
    FormCreate();
    // The count of marked changes stands in the status bar from the first frame, so the bar is
    // not laid out again once the window shows.
    reports_->RefreshNow();
}

void TMainForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (sized_)
        return;
    // Only a shown window's layout knows which controls the page hides; size the window for
    // that, at least the size that shows every page whole, within the screen.
    sized_ = true;
    layout()->invalidate();
    layout()->activate();
    // The size and place kept from the last run win over what the layout asks for; only now
    // that the layout knows the hidden controls can the window be as small as it was.
    if (keptGeometry_.isEmpty() || !restoreGeometry(keptGeometry_)) {
        QSize size = sizeHint().expandedTo(kDefaultSize);
        if (const QScreen *screen = this->screen())
            size = size.boundedTo(screen->availableSize());
        resize(size);
    }
    // Kept at another scale or on a screen that is gone, or simply too large: whole on the
    // screen it opens on, and again on every screen it is moved to.
    KeepOnScreen(QGuiApplication::screenAt(frameGeometry().center()));
    // Once more when the window system has put its frame around it.
    QTimer::singleShot(0, this, [this] { KeepOnScreen(nullptr); });
    if (QWindow *window = windowHandle())
        connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
            // Its area changes with the screen's panels and resolution, too.
            if (shownOn_)
                disconnect(shownOn_, &QScreen::availableGeometryChanged, this, nullptr);
            shownOn_ = screen;
            if (screen)
                connect(screen, &QScreen::availableGeometryChanged, this,
                        [this] { KeepOnScreen(shownOn_); });
            KeepOnScreen(screen);
        });
    shownOn_ = screen();
    if (shownOn_)
        connect(shownOn_, &QScreen::availableGeometryChanged, this,
                [this] { KeepOnScreen(shownOn_); });
}

void TMainForm::KeepOnScreen(QScreen *screen) {
    if (!screen)
        screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect frame = frameGeometry();
    const QSize border = frame.size() - size();
    fittedBorder_ = border;
    const QSize least = minimumSize().expandedTo(minimumSizeHint()) + border;
    const QRect area = screen->availableGeometry();
    const ScreenRect placed = FitOntoScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                                            {least.width(), least.height()},
                                            {area.x(), area.y(), area.width(), area.height()});
    if (placed.Width != frame.width() || placed.Height != frame.height())
        resize(placed.Width - border.width(), placed.Height - border.height());
    if (placed.X != frame.x() || placed.Y != frame.y())
        move(placed.X, placed.Y);
}

TMainForm::~TMainForm() {
    // Stop the reader while everything its packets reach still exists.
    comThread1_.ComClose();
    image_.Observer = nullptr;
}

void TMainForm::BuildPages() {
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName("PageControl1");
    memoryPage_ = new MemoryChannelsPage(image_, page_, pageControl1_);
    memoryPage_->ListGridsBuilt = [this] { NameControls(memoryPage_); };
    pageControl1_->addTab(memoryPage_, tr("Memory Channels"));

    // The settings pages are built when first shown; the image holds their values.
    auto addSettingsTab = [this]<typename Page>(Page *&page, const QString &caption) {
        auto *tab = new LazyPage(
            [this, &page](QWidget *parent) { return page = new Page(image_, parent); },
            pageControl1_);
        tab->Refresh = [&page] { page->Mirror(); };
        tab->Built = [this](QWidget *contents) { SettingsPageBuilt(contents); };
        pageControl1_->addTab(tab, caption);
        return tab;
    };
    radioTab_ = addSettingsTab(radioPage_, tr("Radio"));
    aprsTab_ = addSettingsTab(aprsPage_, tr("APRS"));
    sstvTab_ = addSettingsTab(sstvPage_, tr("SSTV/Sky Command"));

    // So is the terminal: until then the terminal view keeps what the exchange writes into it,
    // and the box shows all of it when it is made.
    terminalTab_ = new LazyPage(
        [this](QWidget *parent) {
            terminalPage_ = new PacketTerminalPage(parent);
            terminalPage_->SendCommand = [this](const std::string &command) {
                exchange_->SendTerminalLine(command);
            };
            terminalView_.Attach(terminalPage_->ReceiveView());
            // The decoded views show what the monitor has heard since start-up.
            if (aprsMonitor_)
                aprsMonitor_->Attach(terminalPage_->Views());
            return terminalPage_;
        },
        pageControl1_);
    terminalTab_->Built = [this](QWidget *contents) { SettingsPageBuilt(contents); };
    pageControl1_->addTab(terminalTab_, tr("Packet Terminal"));
    setCentralWidget(pageControl1_);

    // The main pages from anywhere in the window, also from inside the Radio and APRS pages,
    // whose own page controls would take Ctrl+Tab; their tab rows keep it while they have the
    // focus (WrappingTabBar).
    const std::pair<QKeySequence, int> pageKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto &[keys, step] : pageKeys) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int count = pageControl1_->count();
            pageControl1_->setCurrentIndex((pageControl1_->currentIndex() + step + count) % count);
            // From the page tabs Tab goes into the page shown.
            pageControl1_->tabBar()->setFocus(Qt::ShortcutFocusReason);
        });
    }
}

void TMainForm::BuildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu *files = bar->addMenu(tr("&Files"));
    files->setObjectName("Files1");
    readFile1_ = AddAction(files, tr("&Load"), "ReadFile1");
    writeFile1_ = AddAction(files, tr("&Save"), "Writefile1");
    saveAs1_ = AddAction(files, tr("Save &As..."), "SaveAs1");
    readFile1_->setShortcut(QKeySequence::Open);
    writeFile1_->setShortcut(QKeySequence::Save);
    // Ctrl+Shift+S also where the platform binds no key to Save As.
    const QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    saveAs1_->setShortcuts(saveAsKeys.isEmpty() ? QList<QKeySequence>{QKeySequence("Ctrl+Shift+S")}
                                                : saveAsKeys);
    exportCsv1_ = AddAction(files, tr("Export channels (CSV)\u2026"), "ExportCsv1");
    importCsv1_ = AddAction(files, tr("Import channels (CSV)\u2026"), "ImportCsv1");
    auto *cards = new ChannelCardCommands(
        image_, statusLine_, [this] { return files_->CurrentFile(); },
        [this] { return TransferRunning(); }, files, this);
    cards->ImageOrigin = [this] { return files_->ImageOrigin(); };
    recent_ = new RecentFilesMenu(AddMenu(files, tr("&Recent files"), "RecentFiles1"));
    recent_->Busy = [this] { return TransferRunning(); };
    recent_->Report = [this](const std::string &text) { statusLine_.SetText(text); };
    recent_->Open = [this](const std::string &path) {
        files_->OpenChosenFile([&path] { return std::optional<std::string>(path); });
        reports_->Changed();
    };
    connect(exportCsv1_, &QAction::triggered, this, &TMainForm::ExportCsv1Click);
    connect(importCsv1_, &QAction::triggered, this, &TMainForm::ImportCsv1Click);
    openBackup1_ = AddAction(files, tr("Open backup..."), "OpenBackup1");
    compareFile1_ = AddAction(files, tr("Compare with file..."), "CompareFile1");
    connect(openBackup1_, &QAction::triggered, this, &TMainForm::OpenBackup1Click);
    connect(compareFile1_, &QAction::triggered, this, &TMainForm::CompareFile1Click);
    files->addSeparator();
    QAction *exit = AddAction(files, tr("e&Xit"), "eXit1");
    connect(readFile1_, &QAction::triggered, this, &TMainForm::ReadFile1Click);
    connect(writeFile1_, &QAction::triggered, this, &TMainForm::Writefile1Click);
    connect(saveAs1_, &QAction::triggered, this, &TMainForm::SaveAs1Click);
    connect(exit, &QAction::triggered, this, &TMainForm::eXit1Click);

    editWiring_ = new EditorCommandWiring(image_, page_, memoryPage_, this);
    bar->addMenu(editWiring_->EditMenu());

    QMenu *radio = bar->addMenu(tr("&Radio"));
    radio->setObjectName("Radio1");
    readRadio1_ = AddAction(radio, tr("&Read radio"), "Readradio1");
    readRadio1_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    QMenu *write = AddMenu(radio, tr("&Write radio"), "Writeradio1");
    writeRadio1_ = write->menuAction();
    all1_ = AddAction(write, tr("&All"), "All1");
    changedOnly1_ = AddAction(write, tr("&Changed only"), "Changedonly1");
    changedOnly1_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    radioMenu_ = radio;
    afterWrite1_ = radio->addSeparator();
    QMenu *ports = AddMenu(radio, tr("&Com Port"), "ComPort1");
    comPort1_ = ports->menuAction();
    const char *comNames[] = {"Com11", "Com21", "Com31", "Com41"};
    for (unsigned i = 0; i < comItems_.size(); ++i) {
        comItems_[i] = AddAction(ports, tr("Com &%1").arg(i + 1), comNames[i]);
        comItems_[i]->setCheckable(true);
        connect(comItems_[i], &QAction::triggered, this, [this, i] { SelectComPort(i + 1, true); });
    }
    ports->addSeparator();
    chooseDevice1_ = AddAction(ports, tr("Choose &device\u2026"), "ChooseDevice1");
    connect(chooseDevice1_, &QAction::triggered, this, &TMainForm::ChooseDevice1Click);
    QMenu *models = AddMenu(radio, tr("&Model"), "Model1");
    model1_ = models->menuAction();
    a1_ = AddAction(models, tr("&A"), "A1");
    e1_ = AddAction(models, tr("&E"), "E1");
    a1_->setCheckable(true);
    e1_->setCheckable(true);
    connect(readRadio1_, &QAction::triggered, this, &TMainForm::Readradio1Click);
    connect(all1_, &QAction::triggered, this, &TMainForm::All1Click);
    connect(changedOnly1_, &QAction::triggered, this, &TMainForm::Changedonly1Click);
    connect(a1_, &QAction::triggered, this, [this] { SelectModel(kModelA); });
    connect(e1_, &QAction::triggered, this, [this] { SelectModel(kModelE); });
    radio->addSeparator();
    saveSerialTrace1_ = AddAction(radio, tr("Save serial &trace\u2026"), "SaveSerialTrace1");
    connect(saveSerialTrace1_, &QAction::triggered, this, [this] {
        if (!TransferRunning())
            traces_->SaveSerialTrace1Click();
    });

    QMenu *help = bar->addMenu(tr("&Help"));
    help->setObjectName("Help1");
    QAction *contents = AddAction(help, tr("&Contents"), "Contents1");
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    new MessageLog(AddAction(help, tr("&Messages"), "Messages1"), statusBar(), this);
    help->addSeparator();
    QAction *about = AddAction(help, tr("&About"), "About1");
    connect(contents, &QAction::triggered, this, &TMainForm::Contents1Click);
    connect(about, &QAction::triggered, this, &TMainForm::About1Click);
    CompleteMnemonics(bar);
}

void TMainForm::ConnectPort() {
    handOffContext_ = new QObject(this);
    // The reader thread waits until its packet has been handled on this thread.
    comThread1_.HandOff = [context = handOffContext_](const std::function<void()> &fn) {
        QMetaObject::invokeMethod(
            context, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
    };
    // The reply waits' own pump: a hand-off it delivers ends its wait on every system.
    comThread1_.ProcessEvents = [this] { pump_.WaitForNextEvent(); };
    comThread1_.OnPacketReceived = [this](TComThread *, const std::string &packet) {
        exchange_->ComThread1PacketReceived(packet);
    };
    comThread1_.OnReadError = [this](const std::string &message) { statusLine_.SetText(message); };
    comThread1_.ShowSystemMessage = [this](const std::string &caption, const std::string &text) {
        QMessageBox::information(this, QString::fromStdString(caption),
                                 QString::fromStdString(text));
    };
    comThread1_.DevicePath = ComDeviceSetting;
}

void TMainForm::FormCreate() {
    const char separator = DecimalSeparatorText();
    image_.Editor.Controls.Separator = separator;
    memoryPage_->ApplySeparator(separator);

    QSettings settings = Settings();
    bool ok = false;
    if (int top = settings.value("Positions/FormTop").toInt(&ok); ok)
        move(x(), top);
    if (int left = settings.value("Positions/FormLeft").toInt(&ok); ok)
        move(left, y());
    // Size and place as the window was left; Qt puts a window back on a screen that is there.
    keptGeometry_ = settings.value("Positions/Geometry").toByteArray();
    if (!restoreGeometry(keptGeometry_))
        keptGeometry_.clear();

    recent_->Restore(settings);

    int port = settings.value("Settings/ComPort", 1).toInt(&ok);
    if (!ok || port < 0)
        port = 1;
    int model = settings.value("Settings/Model", 0).toInt(&ok);
    if (!ok)
        model = 0;

    SelectModel(model);
    exchange_->TransferInProgress = false;
    SelectComPort(static_cast<unsigned>(port), false);
    image_.ResetToDefaults();
    image_.AprsSettings.InitialState();
    page_.InitialState();
    pageControl1_->setCurrentIndex(0);
    // The window opens with the focus in the channel list, whose current row the editor shows.
    // Left to the platform, the first control in the focus chain would get it on Windows (the
    // page tabs), and the editor would stay empty after a read until a row was clicked.
    memoryPage_->ChannelGrid()->setFocus(Qt::OtherFocusReason);
    UpdateCommandStates();
}

void TMainForm::FormClose() {
    QSettings settings = Settings();
    settings.setValue("Positions/FormTop", y());
    settings.setValue("Positions/FormLeft", x());
    settings.setValue("Positions/Geometry", saveGeometry());
    settings.setValue("Settings/ComPort", comThread1_.Port());
    settings.setValue("Settings/Model", image_.RadioModel);
    settings.sync();
}

void TMainForm::SelectComPort(unsigned port, bool closeFirst) {
    if (closeFirst) {
        comThread1_.ComClose();
        for (QAction *item : comItems_)
            item->setChecked(false);
    }
    statusLine_.SetText("");
    comThread1_.SetPort(port);
    ConfigureRadioLine(comThread1_);
    comThread1_.ComInit();
    traces_->PortOpened();
    // A click has already ticked the item; only a port that opened keeps a tick.
    for (unsigned i = 0; i < comItems_.size(); ++i)
        comItems_[i]->setChecked(comThread1_.PortOk() && port == i + 1);
    // The component's own text first, then the device, the cause and what to do.
    if (!comThread1_.PortOk())
        statusLine_.SetText(PortDiagnosis::StatusText(comThread1_));
}

TPortDialog *TMainForm::PortDialog() {
    if (!portDialog_)
        portDialog_ = new TPortDialog(ComDeviceSetting, this);
    return portDialog_;
}

void TMainForm::ChooseDevice1Click() {
    TPortDialog *dialog = PortDialog();
    if (!dialog->Choose(comThread1_.Port()))
        return;
    const unsigned port = dialog->ChosenPort();
    QSettings settings = Settings();
    if (dialog->ChosenPath().empty())
        settings.remove(ComDeviceKey(port));
    else
        settings.setValue(ComDeviceKey(port), QString::fromStdString(dialog->ChosenPath()));
    settings.sync();
    SelectComPort(port, true);
}

void TMainForm::SelectModel(int model) {
    page_.SelectModel(model);
    a1_->setChecked(image_.RadioModel == kModelA);
    e1_->setChecked(image_.RadioModel == kModelE);
    pageControl1_->setTabText(3, QString::fromStdString(page_.SstvPageCaption()));
    memoryPage_->MirrorEditor();
    // The model-E check boxes and the Sky Command controls follow the model.
    radioTab_->ModelChanged();
    sstvTab_->ModelChanged();
}

std::array<LazyPage *, 3> TMainForm::SettingsTabs() const {
    return {radioTab_, aprsTab_, sstvTab_};
}

void TMainForm::SettingsPageBuilt(QWidget *contents) {
    NameControls(contents);
    InstallEntryRule(contents);
}

void TMainForm::BuildAllPages() {
    for (LazyPage *tab : SettingsTabs())
        tab->Build();
    terminalTab_->Build();
    memoryPage_->BuildListGrids();
}

void TMainForm::ReadFile1Click() {
    files_->ReadFile1Click();
    reports_->Changed();
}

bool TMainForm::OpenFile(const QString &path) {
    SetStatusText("");
    const bool loaded = files_->LoadFile(QFile::encodeName(path).toStdString());
    reports_->Changed();
    return loaded;
}

void TMainForm::Writefile1Click() {
    files_->Writefile1Click();
    reports_->Changed();
}

void TMainForm::SaveAs1Click() {
    files_->SaveAs1Click();
    reports_->Changed();
}

void TMainForm::OpenHandedFile(const QString &path) {
    BringToFront();
    // A transfer or a dialog of its own is running: opening now would cut into it.
    const bool busy = TransferRunning() || QApplication::activeModalWidget() != nullptr;
    files_->OpenHandedFile(QFile::encodeName(path).toStdString(), busy);
    reports_->Changed();
}

void TMainForm::OpenRecentFile(const std::string &path) {
    recent_->OpenEntry(path);
}

void TMainForm::SetFileDialogRunner(std::function<int(QFileDialog &dialog)> run) {
    recent_->Exec = std::move(run);
}

const RecentFiles &TMainForm::Recent() const {
    return recent_->List();
}

void TMainForm::FileUsed(const std::string &path) {
    recent_->FileUsed(path);
}

void TMainForm::WireStatusReports() {
    reports_->RefreshMarks = [this] {
        memoryPage_->MirrorMarks();
        if (radioPage_)
            radioPage_->MirrorMarks();
        if (aprsPage_)
            aprsPage_->MirrorMarks();
        if (sstvPage_)
            sstvPage_->MirrorMarks();
    };
    // The pages mirror a block's changes; the caption and the count follow them.
    const std::pair<SettingsBlock *, LazyPage *> blocks[] = {{&image_.RadioSettings, radioTab_},
                                                             {&image_.AprsSettings, aprsTab_},
                                                             {&image_.SstvSettings, sstvTab_}};
    for (auto [block, tab] : blocks) {
        block->Changed = [this, tab = tab] {
            tab->ModelChanged();
            reports_->Changed();
        };
    }
    editWiring_->ShowHint = [this](const std::string &hint) {
        // A hint gives way to the next report; it does not stay as one.
        statusBar()->showMessage(StatusBarLine::Decode(hint), 8000);
    };
    reports_->Changed();
}

void TMainForm::WireAprsMonitor() {
    aprsMonitor_ = new AprsMonitorCommands(image_, statusLine_, this);
    aprsMonitor_->CurrentFile = [this] { return files_->CurrentFile(); };
    // Fed where the terminal view gets what the radio sends on its own: never during a transfer.
    exchange_->ReceivedOutsideTransfer = [this](const std::string &packet) {
        aprsMonitor_->Received(packet);
    };
    // The monitor runs from start-up; the terminal page shows it once the page exists.
    if (terminalPage_)
        aprsMonitor_->Attach(terminalPage_->Views());
}

void TMainForm::ExportCsv1Click() {
    csv_->ExportCsv1Click();
}

void TMainForm::ImportCsv1Click() {
    csv_->ImportCsv1Click();
    reports_->Changed();
}

std::optional<std::string> TMainForm::AskCsvOpenFileName() {
    if (csvDialogs_)
        return csvDialogs_->AskCsvOpenFileName();
    QFileDialog dialog(this, tr("Import channels (CSV)"));
    dialog.setObjectName("CsvOpenDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("CSV files (*.csv)"), tr("All files (*)")});
    return recent_->RunDialog(dialog);
}

std::optional<std::string> TMainForm::AskCsvSaveFileName() {
    if (csvDialogs_)
        return csvDialogs_->AskCsvSaveFileName();
    QFileDialog dialog(this, tr("Export channels (CSV)"));
    dialog.setObjectName("CsvSaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("CSV files (*.csv)"));
    dialog.setDefaultSuffix("csv");
    return recent_->RunDialog(dialog);
}

void TMainForm::ShowImportSummary(const std::string &summary,
                                  const std::vector<std::string> &rows) {
    if (csvDialogs_) {
        csvDialogs_->ShowImportSummary(summary, rows);
        return;
    }
    QDialog dialog(this);
    dialog.setObjectName("CsvImportSummary");
    dialog.setWindowTitle(tr("Import channels (CSV)"));
    auto *text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const std::string &row : rows)
        lines << QString::fromStdString(row);
    text->setPlainText(lines.join('\n'));
    text->setMinimumSize(640, 280);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // The summary wraps at the width of the rows below it, so no part of it is cut at the
    // dialog's edge, and the dialog stays within the screen.
    auto *said = new QLabel(QString::fromStdString(summary), &dialog);
    said->setObjectName("CsvImportSummaryText");
    said->setWordWrap(true);
    said->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(said);
    layout->addWidget(text);
    layout->addWidget(buttons);
    if (const QScreen *screen = this->screen())
        dialog.setMaximumSize(screen->availableSize());
    dialog.exec();
}

std::string TMainForm::BackupFolder() {
    return BackupCommands::Folder();
}

TBackupDialog *TMainForm::BackupDialog() {
    return backups_->Dialog();
}

TCompareWindow *TMainForm::CompareWindow() {
    return backups_->Window();
}

void TMainForm::OpenBackup1Click() {
    if (TransferRunning())
        return;
    backups_->OpenBackup();
    reports_->Changed();
}

void TMainForm::CompareFile1Click() {
    if (!TransferRunning())
        backups_->CompareWithChosenFile();
}

void TMainForm::CompareWith(const std::string &path) {
    backups_->CompareWith(path);
}

void TMainForm::eXit1Click() {
    close();
}

void TMainForm::Readradio1Click() {
    if (TransferRunning())
        return;
    // A download replaces the image, so unsaved edits get the same question as closing.
    if (!files_->MayReadRadio())
        return;
    RunTransfer([this] { transfer_->DownloadFromRadio(); });
}

void TMainForm::All1Click() {
    RunTransfer([this] { transfer_->UploadToRadio(true); });
}

void TMainForm::Changedonly1Click() {
    RunTransfer([this] { transfer_->UploadToRadio(false); });
}

void TMainForm::AddWriteSafety() {
    safety_ = std::make_unique<WriteSafetyCommands>(
        image_, *transfer_, *exchange_, *progress_, statusLine_,
        [this](RadioTransfer &transfer, const std::function<void()> &procedure) {
            RunTransfer(procedure, &transfer);
        },
        this);
    // The items follow Write radio; the menu's other items keep their mnemonics.
    safety_->AddActions(radioMenu_, afterWrite1_);
    connect(radioMenu_, &QMenu::aboutToShow, this,
            [this] { safety_->UpdateState(!TransferRunning()); });
    CompleteMnemonics(radioMenu_);
}

void TMainForm::RunTransfer(const std::function<void()> &procedure, RadioTransfer *transfer) {
    if (TransferRunning())
        return;
    ++transferDepth_;
    UpdateCommandStates();
    auto finish = [this] {
        --transferDepth_;
        UpdateCommandStates();
        // A close asked for during the transfer cancelled it; now it can go on.
        if (closeRequested_) {
            closeRequested_ = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    };
    try {
        procedure();
    } catch (...) {
        finish();
        reports_->RefreshNow();
        throw;
    }
    // The procedure's own message (a failure's, the upload's note) stays first.
    const RadioTransfer &ran = transfer ? *transfer : *transfer_;
    statusLine_.SetText(TransferSummary(ran.LastOutcome(), statusLine_.Text()));
    const bool closing = closeRequested_;
    finish();
    reports_->RefreshNow();
    if (!closing)
        modelOffer_->AfterTransfer(ran.LastOutcome());
}

void TMainForm::UpdateCommandStates() {
    const bool idle = !TransferRunning();
    for (QAction *a : {readFile1_, writeFile1_, saveAs1_, exportCsv1_, importCsv1_, openBackup1_,
                       compareFile1_, readRadio1_, writeRadio1_, all1_, changedOnly1_, comPort1_,
                       chooseDevice1_, model1_, a1_, e1_, saveSerialTrace1_})
        a->setEnabled(idle);
    for (QAction *a : comItems_)
        a->setEnabled(idle);
    if (recent_)
        recent_->UpdateState();
    if (safety_)
        safety_->UpdateState(idle);
    if (editWiring_)
        editWiring_->UpdateStates(!idle);
}

int TMainForm::HelpContext(const QWidget *control) {
    return HelpTopicOf(control);
}

void TMainForm::Contents1Click() {
    if (!helpWindow_)
        helpWindow_ = new THelpWindow(this);
    const int context = HelpContext(QApplication::focusWidget());
    if (context != 0)
        helpWindow_->ShowTopic(context);
    else
        helpWindow_->ShowContents();
}

void TMainForm::About1Click() {
    if (!aboutDialog_)
        aboutDialog_ = new TAboutDialog(this);
    aboutDialog_->exec();
}

void TMainForm::BringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::ChannelRowChanged(int index) {
    memoryPage_->MirrorChannelRow(index);
    reports_->Changed();
}

void TMainForm::VfoRowChanged(int index) {
    memoryPage_->Lists()->MirrorVfoRow(index);
    reports_->Changed();
}

void TMainForm::CallRowChanged(int index) {
    memoryPage_->Lists()->MirrorCallRow(index);
    reports_->Changed();
}

void TMainForm::DtmfRowChanged(int index) {
    memoryPage_->Lists()->MirrorDtmfRow(index);
    reports_->Changed();
}

void TMainForm::DtmfOptionsChanged() {
    radioTab_->ModelChanged();
    reports_->Changed();
}

void TMainForm::EditorChanged() {
    memoryPage_->MirrorEditor();
    reports_->Changed();
    // Say once why the entry shown cannot be edited, or what of it the editor would not keep.
    const EditorPanelState &panel = image_.Editor;
    const std::string &reason = panel.Editable() ? panel.KeptNote : panel.NotShownReason;
    if (reason != shownReason_) {
        shownReason_ = reason;
        if (!reason.empty())
            statusLine_.SetText(reason);
    }
    if (editWiring_)
        editWiring_->UpdateStates(TransferRunning());
}

std::optional<std::string> TMainForm::AskOpenFileName() {
    if (dialogs_)
        return dialogs_->AskOpenFileName();
    QFileDialog dialog(this, tr("Load"));
    dialog.setObjectName("OpenDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("TH-D7 Save files (*.d7s)"));
    dialog.setDefaultSuffix("d7s");
    return recent_->RunDialog(dialog);
}

std::optional<std::string> TMainForm::AskSaveFileName(const std::string &preset) {
    if (dialogs_)
        return dialogs_->AskSaveFileName(preset);
    QFileDialog dialog(this, tr("Save"));
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("TH-D7 Save files (*.d7s)"));
    dialog.setDefaultSuffix("d7s");
    // A name that is taken is asked about after the dialog (AskReplaceFile), the same way
    // whichever dialog the platform shows; a No comes back to this dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!preset.empty())
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(preset)));
    return recent_->RunDialog(dialog);
}

FileCommandHost::Answer TMainForm::AskSaveChanges(const std::string &fileName, bool offerCancel) {
    if (dialogs_)
        return dialogs_->AskSaveChanges(fileName, offerCancel);
    // The file the caption names, or "(not saved yet)" and where the image came from.
    const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
    if (!changedDialog_)
        changedDialog_ = new TChangedDialog(this);
    switch (changedDialog_->Ask(name, offerCancel)) {
    case TChangedDialog::Yes:
        return Answer::Yes;
    case TChangedDialog::No:
        return Answer::No;
    case TChangedDialog::Cancel:
        break;
    }
    return Answer::Cancel;
}

bool TMainForm::AskReplaceFile(const std::string &path) {
    if (dialogs_)
        return dialogs_->AskReplaceFile(path);
    return currentFile_->AskReplace(path);
}

bool TMainForm::AskOverwriteRadio(const std::string &question) {
    if (dialogs_)
        return dialogs_->AskOverwriteRadio(question);
    QMessageBox box(QMessageBox::Warning, tr("Write radio"), QString::fromStdString(question),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("OverwriteRadioBox");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TMainForm::AskSwitchModel(const std::string &question, RadioModelId file,
                               RadioModelId window) {
    if (dialogs_)
        return dialogs_->AskSwitchModel(question, file, window);
    return modelOffer_->AskForFile(question, file, window);
}

bool TMainForm::event(QEvent *event) {
    // Menu hints would replace the status bar's message, which must stay until the next
    // command replaces it.
    if (event->type() == QEvent::StatusTip)
        return true;
    // The window manager puts its frame (title bar and borders) around the window after it
    // shows: fitted without it, the window is fitted again, once, with it, when the window
    // system has told where the frame went (its first reports can be of the frame on its way).
    if (sized_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        isVisible() && frameGeometry().size() - size() != fittedBorder_ && !refitPending_) {
        refitPending_ = true;
        QTimer::singleShot(250, this, [this] {
            refitPending_ = false;
            KeepOnScreen(nullptr);
        });
    }
    return QMainWindow::event(event);
}

void TMainForm::InstallEntryRule(QWidget *under) {
    for (QLineEdit *edit : under->findChildren<QLineEdit *>())
        if (EditEntryTracker::Serves(edit->objectName().toStdString()))
            edit->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QMainWindow::eventFilter(watched, event);
    const std::string name = edit->objectName().toStdString();
    if (event->type() == QEvent::FocusIn) {
        entry_.Enter(name);
    } else if (event->type() == QEvent::MouseButtonPress && entry_.MouseDown(name)) {
        // Let the edit take the press (focus, caret), then select the whole text over it.
        static_cast<QObject *>(edit)->event(event);
        edit->selectAll();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent *event) {
    if (TransferRunning()) {
        // The transfer stops at its next step; the window closes when it has unwound.
        closeRequested_ = true;
        progress_->BitBtn1Click();
        event->ignore();
        return;
    }
    if (!files_->MayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

} // namespace quarn
