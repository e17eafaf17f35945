// A menu bar as text, one entry a line: a menu's title, then its entries indented under it
// (a submenu's own entries deeper still), each with its shortcuts after a tab, "-" for a
// separator, without the marks of mnemonics. The start-up bench compares the editor's listing
// with its baseline's, so that the baseline keeps the same menus as the editor.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace bench {

// The text without the "&" that marks a mnemonic ("&&" stands for one "&").
inline QString plain_text(const QString &text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        plain += text[i];
    }
    return plain;
}

inline void list_menu(const QMenu *menu, int depth, QString &out) {
    for (const QAction *action : menu->actions()) {
        out += QString(depth * 2, QLatin1Char(' '));
        if (action->isSeparator()) {
            out += QLatin1String("-\n");
            continue;
        }
        out += plain_text(action->text());
        if (!action->shortcuts().isEmpty())
            out += QLatin1Char('\t') +
                   QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText);
        out += QLatin1Char('\n');
        if (action->menu())
            list_menu(action->menu(), depth + 1, out);
    }
}

inline QString list_menus(const QMenuBar *bar) {
    QString out;
    for (const QAction *title : bar->actions()) {
        out += plain_text(title->text()) + QLatin1Char('\n');
        if (title->menu())
            list_menu(title->menu(), 1, out);
    }
    return out;
}

} // namespace bench
