// The per-user settings store: typed getters with the caller's default, the named keys of the
// editor, and the recent-file list.
#pragma once

#include <QString>
#include <QStringList>

namespace prefs {

inline const QString ORGANISATION = QStringLiteral("Brackwater");
inline const QString APPLICATION = QStringLiteral("VarniskEditor");

// Opens the user's store (Brackwater / VarniskEditor, native format).
void init();
// Opens the store kept in the given file (INI format) instead; tests use this.
void init(const QString &file_path);
// Closes the store; afterwards every operation answers as before init.
void close();
// Writes pending changes to the file; false if that failed.
bool sync();
// The file that holds the store; empty where it is no file (the Windows registry) or when
// the store is closed.
QString file_path();

int get_int(const QString &key, int default_value = 0);
QString get_string(const QString &key, const QString &default_value = QString());
void set_int(const QString &key, int value);
void set_string(const QString &key, const QString &value);
void remove(const QString &key);
QStringList get_keys();

QString get_chooser_dir();
void set_chooser_dir(const QString &dir);
QString get_user_id();
void set_user_id(const QString &user_id);
int get_cell_size();
void set_cell_size(int size);

} // namespace prefs
