/*
 * Turns problem counts and check results into the texts the user reads, and runs the two commands
 * that need answers first, uploading and exporting a picture. Both ask through the prompts they
 * are given and tell the caller by a bool whether the work may go on or was done.
 */
#include "app/problem_commands.h"

#include "dialogs/picture_density_dialog.h"
#include "dialogs/prompts.h"
#include "model/safe_file.h"
#include "view/level_picture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace editor {

namespace lw = level_widget;

namespace {} // namespace

// One problem has a text of its own, because the plural text with a number put in would read
// wrongly for it.
QString problem_count_text(int count) {
    if (count == 0)
        return QCoreApplication::translate("editor::ProblemCommands", "No problems");
    if (count == 1)
        return QCoreApplication::translate("editor::ProblemCommands", "1 problem");
    return QCoreApplication::translate("editor::ProblemCommands", "%1 problems").arg(count);
}

QString saved_with_errors_note(int errors) {
    if (errors == 0)
        return QString();
    if (errors == 1)
        return QCoreApplication::translate("editor::ProblemCommands",
                                           "Saved with 1 error — see Problems");
    return QCoreApplication::translate("editor::ProblemCommands",
                                       "Saved with %1 errors — see Problems")
        .arg(errors);
}

bool confirm_upload(const dialogs::Prompts &prompts, QWidget *parent, const QString &name,
                    const lw::Level &level) {
    QStringList errors;
    // The level is checked afresh here, and only errors are gathered: a level with nothing but
    // warnings goes up without a question.
    for (const lw::Problem &problem : lw::check_level(level))
        if (problem.severity == lw::Severity::ERROR)
            errors << QStringLiteral("• ") + problem.message;
    if (errors.isEmpty())
        return true;
    const QString head =
        errors.size() == 1
            ? QCoreApplication::translate("editor::ProblemCommands", "The level '%1' has 1 error:")
                  .arg(name)
            : QCoreApplication::translate("editor::ProblemCommands",
                                          "The level '%1' has %2 errors:")
                  .arg(name)
                  .arg(errors.size());
    // The box shows the heading, one bulleted line for each error, an empty line and then the
    // question.
    const QString text =
        head + QLatin1Char('\n') + errors.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
        QCoreApplication::translate("editor::ProblemCommands",
                                    "The game will load it as it is. Upload anyway?");
    return prompts.confirm(
        parent, QCoreApplication::translate("editor::ProblemCommands", "Level with Errors"), text);
}

bool export_picture(const dialogs::Prompts &prompts, QWidget *parent, const lw::Level &level,
                    const QString &dir, const lw::CellImages &images) {
    // The density is asked before the file, and cancelling either one ends the export without a
    // message. The dialog object stays alive after it closes because its scale and letter choice
    // are read when the picture is drawn.
    dialogs::PictureDensityDialog density(parent);
    if (prompts.run_dialog(density) != QDialog::Accepted)
        return false;
    QString path = prompts.save_file_name(
        parent, QCoreApplication::translate("editor::ProblemCommands", "Export Picture"), dir,
        QCoreApplication::translate("editor::ProblemCommands", "PNG Pictures (*.png)"));
    if (path.isEmpty())
        return false;
    // A bare "level" becomes "level.png". A name with some other suffix, such as "level.v2", is
    // kept as typed, and the data written is PNG all the same.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    const QByteArray png = lw::level_picture_png(level, cell_types::DEFAULT_CELL_SIZE,
                                                 density.scale(), images, density.colour_letters());
    // An empty picture skips the write, so the file at the path is left alone and the box shows
    // its first line with no further reason.
    QString error;
    if (png.isEmpty() || !safe_file::write_replacing(path, png, &error)) {
        prompts.show_warning(parent,
                             QCoreApplication::translate("editor::ProblemCommands", "Error"),
                             QCoreApplication::translate("editor::ProblemCommands",
                                                         "Could not export the picture:\n") +
                                 error);
        return false;
    }
    return true;
}

} // namespace editor
