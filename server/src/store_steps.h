// Small helpers for running the store's prepared statements.
#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>

namespace varnisk_cloud {

// Binds the values in order and runs the statement.
inline bool run(QSqlQuery &query, std::initializer_list<QVariant> values) {
    int i = 0;
    for (const QVariant &v : values)
        query.bindValue(i++, v);
    return query.exec();
}

// Runs a statement that answers one row, a number of rows and their bytes, and adds them to
// *count and *sum.
inline bool run_summing(QSqlQuery &query, std::initializer_list<QVariant> values, qint64 *count,
                        qint64 *sum) {
    if (!run(query, values) || !query.next())
        return false;
    *count += query.value(0).toLongLong();
    *sum += query.value(1).toLongLong();
    query.finish();
    return true;
}

// Lets go of a statement's result (and SQLite's read snapshot) when the scope ends.
class Done {
public:
    explicit Done(QSqlQuery &query) : _query(query) {}
    ~Done() { _query.finish(); }
    Done(const Done &) = delete;
    Done &operator=(const Done &) = delete;

private:
    QSqlQuery &_query;
};

// A level's text as it is stored: a null QByteArray would be stored as NULL, so an empty level
// is an empty blob.
inline QByteArray stored_text(const QByteArray &data) {
    return data.isNull() ? QByteArray("") : data;
}

} // namespace varnisk_cloud
