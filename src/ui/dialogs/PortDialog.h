#pragma once

#include "ComDevicePath.h"
#include "SerialPortList.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace quarn {

// The port dialog of Radio, Com Port: lists the serial devices present with what the system
// knows of each, shows which device each COM number maps to, and lets the user pick a device
// (or type any path) for one COM number. The main window stores the choice as
// Settings/ComDevice<n> and opens the port; an empty path means the default device.
class TPortDialog : public QDialog {
    Q_OBJECT
public:
    // setting: the stored choice of COM n (empty when none).
    TPortDialog(DevicePathResolver setting, QWidget *parent = nullptr);

    // Shows the dialog for the given COM number; true when the user chose OK.
    bool Choose(unsigned port);
    unsigned ChosenPort() const;
    std::string ChosenPath() const;

    // Reads the devices again (also done when the dialog opens). The scanner is replaceable
    // for tests.
    void Refresh();
    std::function<std::vector<SerialPortEntry>()> Scan = [] { return SerialPortList::Scan(); };

private:
    void ShowMapping();
    void ShowSetting();

    DevicePathResolver setting_;
    QComboBox *comNumber_;
    QTreeWidget *list_;
    QLineEdit *path_;
    QLabel *mapping_;
};

} // namespace quarn
