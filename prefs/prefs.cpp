#include "prefs/prefs.h"

#include "model/cell_types.h"
#include "model/int_text.h"
#include "model/safe_file.h"

#include <QFile>
#include <QSettings>

#include <memory>

namespace prefs {

namespace {

std::unique_ptr<QSettings> store;

// The store holds the cloud user id, the account's only credential. A settings file that does
// not exist yet is made the user's alone before the store first writes it; the store keeps an
// existing file's permissions whenever it rewrites it. (On macOS and Windows the system keeps
// the native store.)
void open_store(std::unique_ptr<QSettings> opened) {
    store = std::move(opened);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    safe_file::make_private_file(store->fileName());
#else
    if (store->format() == QSettings::IniFormat)
        safe_file::make_private_file(store->fileName());
#endif
}

} // namespace

void init() { open_store(std::make_unique<QSettings>(ORGANISATION, APPLICATION)); }

void init(const QString &file_path) {
    open_store(std::make_unique<QSettings>(file_path, QSettings::IniFormat));
}

void close() { store.reset(); }

bool sync() {
    if (!store)
        return false;
    store->sync();
    return store->status() == QSettings::NoError;
}

QString file_path() {
    if (!store || (store->format() == QSettings::NativeFormat && !QFile::exists(store->fileName())))
        return QString();
    return store->fileName();
}

int get_int(const QString &key, int default_value) {
    if (!store || !store->contains(key))
        return default_value;
    const QVariant value = store->value(key);
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        bool ok = false;
        const int n = value.toInt(&ok);
        return ok ? n : default_value;
    }
    return cell_types::parse_int(value.toString()).value_or(default_value);
}

QString get_string(const QString &key, const QString &default_value) {
    if (!store || !store->contains(key))
        return default_value;
    return store->value(key).toString();
}

void set_int(const QString &key, int value) { set_string(key, QString::number(value)); }

void set_string(const QString &key, const QString &value) {
    if (store)
        store->setValue(key, value);
}

void remove(const QString &key) {
    if (store)
        store->remove(key);
}

QStringList get_keys() { return store ? store->allKeys() : QStringList(); }

QString get_chooser_dir() { return get_string(QStringLiteral("ChooserDir"), QStringLiteral("./")); }
void set_chooser_dir(const QString &dir) { set_string(QStringLiteral("ChooserDir"), dir); }
QString get_user_id() { return get_string(QStringLiteral("UserId")); }
void set_user_id(const QString &user_id) { set_string(QStringLiteral("UserId"), user_id); }

int get_cell_size() {
    return get_int(QStringLiteral("editor-size"), cell_types::DEFAULT_CELL_SIZE);
}
void set_cell_size(int size) { set_int(QStringLiteral("editor-size"), size); }

} // namespace prefs
