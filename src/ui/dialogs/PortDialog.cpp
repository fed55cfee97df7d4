/*
 * Lets the user pair one of four COM numbers with a device path, and hands both back without
 * storing them. Choose selects the number, scans for devices, loads the stored path and runs the
 * modal loop; ChosenPort and ChosenPath are then read from the widgets. The path edit alone holds
 * the resulting path: a list selection, the default button and a change of number just rewrite its
 * text. The mapping label is built from the stored settings, so it does not follow the edit while
 * the user types.
 */
#include "PortDialog.h"

#include "ReadableHint.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

TPortDialog::TPortDialog(DevicePathResolver setting, QWidget *parent)
    : QDialog(parent), setting_(std::move(setting)) {
    setObjectName("PortDialog");
    setWindowTitle(tr("Choose device"));
    setModal(true);

    comNumber_ = new QComboBox(this);
    comNumber_->setObjectName("ComNumberComboBox");
    for (int i = 1; i <= 4; ++i)
        comNumber_->addItem(tr("Com %1").arg(i));

    list_ = new QTreeWidget(this);
    list_->setObjectName("PortListView");
    list_->setHeaderLabels({tr("Device"), tr("What it is")});
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Wide enough for a by-id name beside the maker, product and driver.
    list_->setMinimumSize(900, 160);

    path_ = new QLineEdit(this);
    path_->setObjectName("DevicePathEdit");
    path_->setPlaceholderText(tr("default: /dev/ttyUSB<n-1> when present, else /dev/ttyS<n-1>"));
    ShowAsReadableHint(path_, QPalette::PlaceholderText, QPalette::Base);

    mapping_ = new QLabel(this);
    mapping_->setObjectName("MappingLabel");
    mapping_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *refresh = new QPushButton(tr("&Refresh"), this);
    refresh->setObjectName("RefreshButton");
    auto *useDefault = new QPushButton(tr("Use &default"), this);
    useDefault->setObjectName("DefaultButton");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelButton");
    // Neither of these two roles makes the button box emit accepted or rejected, so both buttons
    // leave the dialog open.
    buttons->addButton(refresh, QDialogButtonBox::ActionRole);
    buttons->addButton(useDefault, QDialogButtonBox::ResetRole);

    auto *form = new QFormLayout;
    form->addRow(tr("&Port:"), comNumber_);
    form->addRow(tr("De&vice:"), path_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Serial devices present:"), this));
    layout->addWidget(list_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Ports now:"), this));
    layout->addWidget(mapping_);
    layout->addWidget(buttons);

    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Clearing the list makes the current item null; the check keeps the path already in the
        // edit through a refresh.
        if (item)
            path_->setText(item->text(0));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // Connected only after the combo box is filled, because adding its first item already changes
    // the index and ShowSetting needs path_.
    connect(comNumber_, &QComboBox::currentIndexChanged, this, [this] { ShowSetting(); });
    connect(refresh, &QPushButton::clicked, this, &TPortDialog::Refresh);
    connect(useDefault, &QPushButton::clicked, path_, &QLineEdit::clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TPortDialog::Choose(unsigned port) {
    // Ports 1 to 4 become indexes 0 to 3, so 3 selects index 2; a number outside that range, such
    // as 0 or 7, falls back to Com 1.
    comNumber_->setCurrentIndex(port >= 1 && port <= 4 ? static_cast<int>(port) - 1 : 0);
    Refresh();
    // Called directly because setCurrentIndex emits nothing when the index stays the same;
    // reopening for the same number would otherwise keep the text of the last visit.
    ShowSetting();
    return exec() == QDialog::Accepted;
}

unsigned TPortDialog::ChosenPort() const {
    return static_cast<unsigned>(comNumber_->currentIndex() + 1);
}

std::string TPortDialog::ChosenPath() const {
    return path_->text().trimmed().toStdString();
}

void TPortDialog::Refresh() {
    list_->clear();
    // An empty Scan function counts as finding no devices.
    for (const SerialPortEntry &entry : Scan ? Scan() : std::vector<SerialPortEntry>{}) {
        auto *item = new QTreeWidgetItem(list_);
        item->setText(0, QString::fromStdString(entry.Path));
        item->setText(1, QString::fromStdString(entry.Description()));
        item->setToolTip(0, item->text(0));
        item->setToolTip(1, item->text(1));
    }
    if (list_->topLevelItemCount() == 0) {
        auto *item = new QTreeWidgetItem(list_);
        item->setText(1, tr("No serial device found. Plug the cable in and press Refresh."));
        // Without flags the row can be neither selected nor double-clicked, so its empty first
        // column never reaches the path edit and it cannot accept the dialog.
        item->setFlags(Qt::NoItemFlags);
    }
    ShowMapping();
}

void TPortDialog::ShowSetting() {
    const QString stored = setting_ ? QString::fromStdString(setting_(ChosenPort())) : QString();
    path_->setText(stored);
}

void TPortDialog::ShowMapping() {
    QStringList lines;
    for (unsigned port = 1; port <= 4; ++port)
        lines << tr("Com %1: %2")
                     .arg(port)
                     .arg(QString::fromStdString(DescribeComDevice(port, setting_)));
    mapping_->setText(lines.join('\n'));
}

} // namespace quarn
