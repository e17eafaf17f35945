/*
 * Makes one set of checkable actions, one for each choice of layers, and puts them both on a tool
 * bar and in a submenu of the tools menu. The BoardTool holds the choice: a triggered action sets
 * it there, and the tool's layersChanged signal brings the check marks in line, also when the
 * change came from elsewhere.
 */
#include "app/layer_choice.h"

#include "app/board_tool.h"
#include "app/tool_bar_style.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace editor {

namespace lw = level_widget;

namespace {

// Must equal the context written out in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation and gives the English text.
const char *const CONTEXT = "editor::LayerChoice";
const char *const TITLE = QT_TRANSLATE_NOOP("editor::LayerChoice", "Layers");
const char *const LABEL = QT_TRANSLATE_NOOP("editor::LayerChoice", "Layers:");

// The texts above and in the table are only marked for translation; they are translated here, at
// the call, when the translators can be in place, which static data cannot count on.
QString tr_text(const char *text) { return QCoreApplication::translate(CONTEXT, text); }

struct Choice {
    lw::Layers layers;
    const char *name;
    const char *text;
    const char *tip;
};

// The order of the entries is the order on the bar and in the menu.
const Choice CHOICES[] = {
    {lw::Layers::BOTH, "layers_both", QT_TRANSLATE_NOOP("editor::LayerChoice", "Both"),
     QT_TRANSLATE_NOOP("editor::LayerChoice", "Copy, cut, delete, move and paste whole cells")},
    {lw::Layers::CONTENT, "layers_content", QT_TRANSLATE_NOOP("editor::LayerChoice", "Content"),
     QT_TRANSLATE_NOOP("editor::LayerChoice",
                       "Copy, cut, delete, move and paste the items alone; the ground stays")},
    {lw::Layers::GROUND, "layers_ground", QT_TRANSLATE_NOOP("editor::LayerChoice", "Ground"),
     QT_TRANSLATE_NOOP("editor::LayerChoice",
                       "Copy, cut, delete, move and paste the ground alone; the items stay")},
};

} // namespace

void add_layer_choice(QMainWindow &window, QMenu *tools_menu, BoardTool &tools) {
    QToolBar *bar = window.addToolBar(tr_text(TITLE));
    bar->setObjectName(QStringLiteral("layers"));
    bar->setMovable(false);
    bar->setStyle(new ToolBarStyle(bar));
    bar->addWidget(new QLabel(tr_text(LABEL), bar));
    QMenu *menu = tools_menu->addMenu(tr_text(TITLE));
    menu->setObjectName(QStringLiteral("layers_menu"));
    menu->setToolTipsVisible(true);
    // Puts the separator before the submenu, setting it off from the tools above it.
    tools_menu->insertSeparator(menu->menuAction());
    // An action group is exclusive by default, so checking one choice clears the others.
    auto *group = new QActionGroup(bar);
    for (const Choice &choice : CHOICES) {
        QAction *action = group->addAction(tr_text(choice.text));
        action->setObjectName(QLatin1String(choice.name));
        action->setToolTip(tr_text(choice.tip));
        action->setStatusTip(tr_text(choice.tip));
        action->setCheckable(true);
        action->setChecked(tools.layers() == choice.layers);
        const lw::Layers layers = choice.layers;
        // triggered comes from the user's choice and not from setChecked(), so the update below
        // does not call set_layers() again.
        QObject::connect(action, &QAction::triggered, &tools,
                         [&tools, layers] { tools.set_layers(layers); });
        // The action is the context of the connection, which therefore ends with it.
        QObject::connect(&tools, &BoardTool::layersChanged, action,
                         [action, layers](lw::Layers now) { action->setChecked(now == layers); });
        // The same action serves both places, so its check mark and text cannot differ between
        // them.
        bar->addAction(action);
        menu->addAction(action);
    }
}

} // namespace editor
