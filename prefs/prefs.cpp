/*
 * Wraps a QSettings store that may be closed: reads then give the default and writes do nothing.
 * Both ways of opening end in _open, which also prepares the file, and the named getters and
 * setters go through the general ones with a fixed key. Integers are written as decimal text, so
 * reading accepts text as well as numbers. The free functions at the end pass their arguments to
 * one process-wide Settings, which answers as closed until init has run.
 */
#include "prefs/prefs.h"

#include "model/cell_types.h"
#include "model/int_text.h"
#include "model/safe_file.h"

#include <QFile>
#include <QSettings>

namespace prefs {

Settings::Settings() = default;
Settings::Settings(const QString &file_path) { open(file_path); }
// The destructor and the moves are defined here because the header only declares QSettings, and
// unique_ptr needs the complete type to delete it.
Settings::~Settings() = default;
Settings::Settings(Settings &&other) noexcept = default;
Settings &Settings::operator=(Settings &&other) noexcept = default;

// The store holds the cloud user id, the account's only credential. A settings file that does
// not exist yet is made the user's alone before the store first writes it; the store keeps an
// existing file's permissions whenever it rewrites it. (On macOS and Windows the system keeps
// the native store.)
void Settings::_open(std::unique_ptr<QSettings> opened) {
    // A store that was open before is destroyed here, which makes QSettings write its pending
    // changes.
    _store = std::move(opened);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    safe_file::make_private_file(_store->fileName());
#else
    // On Windows a native store's fileName() is a registry path, so only an INI store has a file
    // to make.
    if (_store->format() == QSettings::IniFormat)
        safe_file::make_private_file(_store->fileName());
#endif
}

void Settings::open() { _open(std::make_unique<QSettings>(ORGANISATION, APPLICATION)); }

void Settings::open(const QString &file_path) {
    _open(std::make_unique<QSettings>(file_path, QSettings::IniFormat));
}

void Settings::close() { _store.reset(); }

bool Settings::sync() {
    if (!_store)
        return false;
    // QSettings::sync() returns nothing, so the outcome is read from status(). It also takes in
    // changes that other processes made to the store.
    _store->sync();
    return _store->status() == QSettings::NoError;
}

QString Settings::file_path() const {
    // Only a native store is checked for an existing file: an INI store gives its path even before
    // the file is there.
    if (!_store ||
        (_store->format() == QSettings::NativeFormat && !QFile::exists(_store->fileName())))
        return QString();
    return _store->fileName();
}

int Settings::get_int(const QString &key, int default_value) const {
    if (!_store || !_store->contains(key))
        return default_value;
    const QVariant value = _store->value(key);
    // A native store can return a real number type; an INI file gives text, which goes to
    // parse_int below. Text that parse_int refuses gives the default.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        bool ok = false;
        const int n = value.toInt(&ok);
        return ok ? n : default_value;
    }
    return cell_types::parse_int(value.toString()).value_or(default_value);
}

QString Settings::get_string(const QString &key, const QString &default_value) const {
    // The default stands for an absent key only; a key stored with an empty value gives the empty
    // string.
    if (!_store || !_store->contains(key))
        return default_value;
    return _store->value(key).toString();
}

// 32 is stored as the text "32", which get_int reads back through parse_int.
void Settings::set_int(const QString &key, int value) { set_string(key, QString::number(value)); }

void Settings::set_string(const QString &key, const QString &value) {
    if (_store)
        _store->setValue(key, value);
}

// QSettings also removes the keys below the given one, so removing "Shortcuts" would drop every
// stored shortcut.
void Settings::remove(const QString &key) {
    if (_store)
        _store->remove(key);
}

QStringList Settings::get_keys() const { return _store ? _store->allKeys() : QStringList(); }

QString Settings::get_chooser_dir() const {
    return get_string(QStringLiteral("ChooserDir"), QStringLiteral("./"));
}
void Settings::set_chooser_dir(const QString &dir) {
    set_string(QStringLiteral("ChooserDir"), dir);
}
QString Settings::get_user_id() const { return get_string(QStringLiteral("UserId")); }
void Settings::set_user_id(const QString &user_id) {
    set_string(QStringLiteral("UserId"), user_id);
}

int Settings::get_cell_size() const {
    return get_int(QStringLiteral("editor-size"), cell_types::DEFAULT_CELL_SIZE);
}
void Settings::set_cell_size(int size) { set_int(QStringLiteral("editor-size"), size); }

namespace {

const QString SHORTCUTS = QStringLiteral("Shortcuts");

// QSettings takes the slash as a group separator, which is why get_shortcuts finds these keys by
// opening the group. A command name with a slash of its own would land in a subgroup that
// childKeys() does not list.
QString shortcut_key(const QString &command) { return SHORTCUTS + QLatin1Char('/') + command; }

} // namespace

// One group, read in one go at start.
std::map<QString, QString> Settings::get_shortcuts() const {
    std::map<QString, QString> shortcuts;
    if (!_store)
        return shortcuts;
    _store->beginGroup(SHORTCUTS);
    // A command stored with empty text still gets an entry, which keeps "no keys" apart from a
    // command that was never changed.
    for (const QString &command : _store->childKeys())
        shortcuts[command] = _store->value(command).toString();
    // Without this, later reads and writes on the same store would still have "Shortcuts/" put
    // before their keys.
    _store->endGroup();
    return shortcuts;
}

void Settings::set_shortcut(const QString &command, const QString &keys) {
    set_string(shortcut_key(command), keys);
}

void Settings::remove_shortcut(const QString &command) { remove(shortcut_key(command)); }

Settings &default_store() {
    // Built closed on the first call, so the order in which static objects are set up does not
    // matter.
    static Settings store;
    return store;
}

void init() { default_store().open(); }
void init(const QString &file_path) { default_store().open(file_path); }
void close() { default_store().close(); }
bool sync() { return default_store().sync(); }
QString file_path() { return default_store().file_path(); }

int get_int(const QString &key, int default_value) {
    return default_store().get_int(key, default_value);
}
QString get_string(const QString &key, const QString &default_value) {
    return default_store().get_string(key, default_value);
}
void set_int(const QString &key, int value) { default_store().set_int(key, value); }
void set_string(const QString &key, const QString &value) {
    default_store().set_string(key, value);
}
void remove(const QString &key) { default_store().remove(key); }
QStringList get_keys() { return default_store().get_keys(); }

QString get_chooser_dir() { return default_store().get_chooser_dir(); }
void set_chooser_dir(const QString &dir) { default_store().set_chooser_dir(dir); }
QString get_user_id() { return default_store().get_user_id(); }
void set_user_id(const QString &user_id) { default_store().set_user_id(user_id); }
int get_cell_size() { return default_store().get_cell_size(); }
void set_cell_size(int size) { default_store().set_cell_size(size); }

} // namespace prefs
