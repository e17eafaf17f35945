// The recent-file list, kept only in the settings store under the keys "RecentFile2" followed
// by an entry number; the highest number is the newest entry.
#pragma once

#include <QString>
#include <QStringList>

namespace prefs {

inline const QString RECENT_PREFIX = QStringLiteral("RecentFile2");

class Settings;

// Each works on the store given, or on the default store (prefs.h).
void add_to_recent(Settings &settings, const QString &filepath);
QStringList get_recent_files(const Settings &settings);
QStringList get_non_empty_recent_files(const Settings &settings);
QStringList get_missing_recent_keys(const Settings &settings);
void clear_missing_recent(Settings &settings, const QStringList &missing_keys);
void clear_recent(Settings &settings);

void add_to_recent(const QString &filepath);
QStringList get_recent_files();
QStringList get_non_empty_recent_files();
QStringList get_missing_recent_keys();
void clear_missing_recent(const QStringList &missing_keys);
void clear_recent();

} // namespace prefs
