/*
 * Keeps recent files as settings entries whose key ends in a number, and works out order from that
 * number alone. Adding a path drops its older entries and writes it above the highest number, so
 * the other entries keep theirs. Files that are gone are left out of the list but stay stored:
 * get_missing_recent_keys finds their keys and clear_missing_recent removes them.
 */
#include "prefs/recent_files.h"

#include "model/int_text.h"
#include "prefs/prefs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace prefs {

namespace {

bool is_recent_key(const QString &key) { return key.startsWith(RECENT_PREFIX); }

// The prefix itself ends in a digit: "RecentFile212" is entry 12, not 212.
std::optional<int> entry_number(const QString &key) {
    return cell_types::parse_int(QStringView(key).mid(RECENT_PREFIX.size()));
}

// A link whose target is gone counts as missing too.
bool is_missing(const QString &path) { return path.isEmpty() || !QFileInfo::exists(path); }

// Absolute and normalised by text alone: no symbolic link is resolved, no case changed.
QString absolute_path(const QString &filepath) {
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(filepath));
    // ".." above the root stays at the root.
    while (path.startsWith(QLatin1String("/../")))
        path.remove(0, 3);
    // The loop needs a slash after the dots, so "/../.." leaves it as "/..", which becomes "/"
    // here.
    if (path == QLatin1String("/.."))
        path = QStringLiteral("/");
    return QDir::toNativeSeparators(path);
}

} // namespace

void add_to_recent(Settings &settings, const QString &filepath) {
    const QString path = absolute_path(filepath);
    int highest = 0;
    // get_keys returns a list of its own, so removing entries does not disturb the loop.
    for (const QString &key : settings.get_keys()) {
        if (!is_recent_key(key))
            continue;
        if (settings.get_string(key) == path)
            settings.remove(key);
        // The number of an entry just removed still counts. With a at 3 and b at 5, adding b again
        // removes 5 and writes 6; in an empty list the first entry gets 1.
        if (const std::optional<int> n = entry_number(key); n && *n > highest)
            highest = *n;
    }
    // An entry number at the very top of the range cannot grow; the path then takes its place.
    settings.set_string(RECENT_PREFIX + QString::number(highest == INT_MAX ? highest : highest + 1),
                        path);
}

QStringList get_recent_files(const Settings &settings) {
    std::vector<std::pair<int, QString>> entries;
    for (const QString &key : settings.get_keys()) {
        if (!is_recent_key(key))
            continue;
        const QString path = settings.get_string(key);
        const std::optional<int> n = entry_number(key);
        if (is_missing(path) || !n)
            continue;
        entries.emplace_back(*n, path);
    }
    // Sorted as numbers because key text would put "RecentFile210" before "RecentFile29".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList paths;
    for (const auto &entry : entries)
        paths << entry.second;
    return paths;
}

// The same list, since get_recent_files already leaves out empty paths.
QStringList get_non_empty_recent_files(const Settings &settings) {
    return get_recent_files(settings);
}

QStringList get_missing_recent_keys(const Settings &settings) {
    QStringList missing;
    for (const QString &key : settings.get_keys())
        if (is_recent_key(key) && is_missing(settings.get_string(key)))
            missing << key;
    return missing;
}

// Removes the keys as given, without checking prefix or disk again, so pass only what
// get_missing_recent_keys returned.
void clear_missing_recent(Settings &settings, const QStringList &missing_keys) {
    for (const QString &key : missing_keys)
        settings.remove(key);
}

void clear_recent(Settings &settings) {
    for (const QString &key : settings.get_keys())
        if (is_recent_key(key))
            settings.remove(key);
}

void add_to_recent(const QString &filepath) { add_to_recent(default_store(), filepath); }
QStringList get_recent_files() { return get_recent_files(default_store()); }
QStringList get_non_empty_recent_files() { return get_non_empty_recent_files(default_store()); }
QStringList get_missing_recent_keys() { return get_missing_recent_keys(default_store()); }
void clear_missing_recent(const QStringList &missing_keys) {
    clear_missing_recent(default_store(), missing_keys);
}
void clear_recent() { clear_recent(default_store()); }

} // namespace prefs
