/*
 * Gives menu items without a mnemonic a free letter by inserting "&" into their captions. Both
 * CompleteMnemonics overloads pass their actions to Complete, which gathers the used letters
 * through MnemonicOf, then tries the positions from Candidates. Submenus are handled by recursion,
 * each with its own letters.
 */
#include "MenuMnemonics.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>

namespace quarn {

namespace {

// Positions in the caption where a mnemonic may go, best first: word starts, then the rest.
QList<int> Candidates(const QString &caption) {
    QList<int> starts, others;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == '&') { // "&&" is a literal ampersand
            ++i;
            continue;
        }
        if (!caption.at(i).isLetterOrNumber())
            continue;
        if (i == 0 || caption.at(i - 1) == ' ')
            starts << i;
        else
            others << i;
    }
    return starts + others;
}

void Complete(const QList<QAction *> &actions) {
    QList<QChar> taken;
    // Existing mnemonics are gathered before new ones are given, so an earlier item cannot take a
    // later one's: with "Open" before "&Other", O is taken and "Open" becomes "O&pen".
    for (QAction *a : actions)
        if (QChar m = MnemonicOf(a->text()); !m.isNull())
            taken << m;
    for (QAction *a : actions) {
        if (QMenu *sub = a->menu())
            CompleteMnemonics(sub);
        if (a->isSeparator() || !MnemonicOf(a->text()).isNull())
            continue;
        QString caption = a->text();
        for (int at : Candidates(caption)) {
            const QChar letter = caption.at(at).toUpper();
            if (taken.contains(letter))
                continue;
            taken << letter;
            // The positions belong to the caption before this insertion, so the loop ends here.
            caption.insert(at, '&');
            a->setText(caption);
            break;
        }
    }
}

} // namespace

QChar MnemonicOf(const QString &caption) {
    // Stops one short, so a trailing "&" gives no mnemonic.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != '&')
            continue;
        if (caption.at(i + 1) == '&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return QChar();
}

void CompleteMnemonics(QMenuBar *bar) {
    Complete(bar->actions());
}

void CompleteMnemonics(QMenu *menu) {
    Complete(menu->actions());
}

} // namespace quarn
