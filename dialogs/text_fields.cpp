/*
 * Keeps the mark of a number field in a dynamic property on the field itself, which show_mark
 * writes and number_field_marked reads back.
 */
#include "dialogs/text_fields.h"

#include "model/int_text.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QVariant>

namespace dialogs {

namespace {

const char *const MARKED = "varnisk_not_a_number";

void show_mark(QLineEdit *field, int kept) {
    const bool bad = !cell_types::parse_int(field->text()).has_value();
    // Stops unless the text has changed between readable and not. A new field lacks the property,
    // which reads as false, so a good first value leaves its look alone.
    if (bad == number_field_marked(field))
        return;
    field->setProperty(MARKED, bad);
    field->setStyleSheet(bad ? QStringLiteral("QLineEdit { border: 2px solid #e00000; }")
                             : QString());
    field->setToolTip(
        bad ? QCoreApplication::translate("dialogs::TextFields",
                                          "Not a whole number: OK keeps the old value, %1.")
                  .arg(kept)
            : QString());
}

} // namespace

void focus_first_field(QLineEdit *field) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void check_number_field(QLineEdit *field, int kept) {
    // With the field as context object, the connection ends when the field is destroyed.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field, kept] { show_mark(field, kept); });
    show_mark(field, kept);
}

bool number_field_marked(const QLineEdit *field) { return field->property(MARKED).toBool(); }

} // namespace dialogs
