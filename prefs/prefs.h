// The per-user settings store: typed getters with the caller's default, the named keys of the
// editor, and the recent-file list.
//
// A Settings object is one store; the editor opens one at start and hands it to whatever reads
// or writes settings. The module-level operations below work on the process's default store,
// which `init` opens; code that is handed a Settings uses that one instead.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QSettings;

namespace prefs {

inline const QString ORGANISATION = QStringLiteral("Brackwater");
inline const QString APPLICATION = QStringLiteral("VarniskEditor");

class Settings {
public:
    // A closed store: every operation answers with its default and writes nothing.
    Settings();
    // The store kept in the given file (INI format); tests and tools use this.
    explicit Settings(const QString &file_path);
    ~Settings();
    Settings(Settings &&other) noexcept;
    Settings &operator=(Settings &&other) noexcept;
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // Opens the user's store (Brackwater / VarniskEditor, native format).
    void open();
    // Opens the store kept in the given file (INI format) instead.
    void open(const QString &file_path);
    // Closes the store; afterwards every operation answers as before it was opened.
    void close();
    // Writes pending changes to the file; false if that failed.
    bool sync();
    // The file that holds the store; empty where it is no file (the Windows registry) or when
    // the store is closed.
    QString file_path() const;

    int get_int(const QString &key, int default_value = 0) const;
    QString get_string(const QString &key, const QString &default_value = QString()) const;
    void set_int(const QString &key, int value);
    void set_string(const QString &key, const QString &value);
    void remove(const QString &key);
    QStringList get_keys() const;

    QString get_chooser_dir() const;
    void set_chooser_dir(const QString &dir);
    QString get_user_id() const;
    void set_user_id(const QString &user_id);
    int get_cell_size() const;
    void set_cell_size(int size);

    // The keys the user gave commands in place of their own, by the command's name, each as
    // the portable text of its key sequences ("Ctrl+Shift+H; F5", empty for no keys).
    std::map<QString, QString> get_shortcuts() const;
    void set_shortcut(const QString &command, const QString &keys);
    // The command has its own keys again.
    void remove_shortcut(const QString &command);

private:
    void _open(std::unique_ptr<QSettings> opened);

    std::unique_ptr<QSettings> _store;
};

// The default store, on which the operations below work; closed until `init`.
Settings &default_store();
void init();
void init(const QString &file_path);
void close();
bool sync();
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
