#pragma once

#include "RadioImage.h"

#include <QWidget>

class QLabel;
class QTabWidget;

namespace quarn {

class SettingsBinder;

// The "APRS" tab: the twelve inner pages of PageControl3 showing the APRS settings block. It
// mirrors the block and reports user changes to it. Owned by the main window.
class AprsSettingsPage : public QWidget {
    Q_OBJECT
public:
    AprsSettingsPage(RadioImage &image, QWidget *parent = nullptr);

    QTabWidget *PageControl() const { return pageControl3_; }
    void Mirror();
    void MirrorMarks();

private:
    // Minute masks and beacon-interval items for the user's decimal separator.
    void ApplySeparator(char separator);
    QWidget *Sheet(const char *name, const QString &caption);
    void BuildPosition(QWidget *sheet);
    void BuildIcon(QWidget *sheet);
    // The meaning of the chosen table and symbol beside the lists.
    void ShowSymbolMeaning();
    // The position limit's unit: the one the Unit setting chooses.
    void ShowPositionLimitUnit();

    RadioImage &image_;
    SettingsBinder *binder_;
    QTabWidget *pageControl3_;
    QLabel *symbolMeaning_ = nullptr;
    QWidget *positionLimit_ = nullptr;
    QLabel *limitUnit_ = nullptr;
};

} // namespace quarn
