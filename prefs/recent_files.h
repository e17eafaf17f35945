// The recent-file list, kept only in the settings store under the keys "RecentFile2" followed
// by an entry number; the highest number is the newest entry.
#pragma once

#include <QString>
#include <QStringList>

namespace prefs {

inline const QString RECENT_PREFIX = QStringLiteral("RecentFile2");

void add_to_recent(const QString &filepath);
QStringList get_recent_files();
QStringList get_non_empty_recent_files();
QStringList get_missing_recent_keys();
void clear_missing_recent(const QStringList &missing_keys);
void clear_recent();

}  // namespace prefs
