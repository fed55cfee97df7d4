#pragma once

#include "SettingsBlock.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QWidget;

namespace quarn {

// Builds the controls of a settings block's fields and keeps them in step with the block: the
// block's values are copied into the controls with their signals blocked, and each user change
// goes to the block as an edit. The controls hold no value and no rule of their own. Each
// settings page owns one per block it shows.
class SettingsBinder : public QObject {
    Q_OBJECT
public:
    SettingsBinder(SettingsBlock &block, QObject *parent = nullptr);

    // The control of the named field, created under parent: a check box, a radio group (a group
    // box whose grid layout holds the buttons), a text field, a spin field or a drop-down list.
    QWidget *Make(const char *control, QWidget *parent);
    // A label that is shown and hidden with the named field's control.
    QLabel *Label(const char *control, const QString &text, const char *name, QWidget *parent);
    // Shows and hides widget with the named field's control (an explanation beside it). The
    // explanation of a text field also says what fitting a typed text to the radio changed.
    void Companion(const char *control, QWidget *widget);
    // Rewrites a list's item texts (the decimal separator); the chosen index stays.
    void SetItemTexts(const char *control, const QStringList &items);
    // The block's item texts of a field, as shown.
    QStringList Items(const char *control) const;
    // The radio buttons of a radio group, in item order.
    QList<QAbstractButton *> Buttons(const char *control) const;

    // Copies every value, the enabled state and the visibility into the controls.
    void Mirror();
    // Shows each setting's change mark: the caption of a marked setting is bold (the label
    // whose buddy the control is, else the control's own text).
    void MirrorMarks();
    // Shows a setting's mark on the widget that carries its caption: bold while marked.
    static void ShowMark(QWidget *target, bool marked);
    // The label whose buddy the control is, among the labels under page; else the control.
    static QWidget *CaptionOf(QWidget *control, QWidget *page);
    // The widget that shows the field's mark (its label, or the control itself).
    QWidget *MarkTarget(const char *control) const;

private:
    struct Binding {
        int Field;
        QWidget *Widget;
        QButtonGroup *Group = nullptr;
        std::vector<QWidget *> Companions;
        QLabel *Note = nullptr; // the explanation under the control
        QString Explanation;    // its own text, without a fit's hint
    };
    Binding *Find(const char *control);
    const Binding *Find(const char *control) const;
    QWidget *MarkTarget(const Binding &binding, const QHash<QWidget *, QLabel *> &captions) const;
    // The page's labels by the control they caption.
    QHash<QWidget *, QLabel *> Captions() const;
    void MirrorFitNote(const Binding &binding);

    SettingsBlock &block_;
    std::vector<Binding> bindings_;
};

} // namespace quarn
