#pragma once

#include "core/data/where.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace tavelo {

class Store;
class Table;

// What the journal screen's inputs hold; an empty input narrows nothing.
struct JournalFilter
{
    QDate from; // invalid for no lower bound
    QDate until;
    QString account;
    QString kind;
    QString text; // held somewhere in the row's detail
};

// The rows the filter keeps.
Where journalCondition(const JournalFilter &filter);
// The filter in words, as the printed journal names what it shows; empty for every row.
QString describeJournalFilter(const JournalFilter &filter);
// A dates range whose end comes before its start keeps nothing: the screen says so.
bool isJournalPeriod(const QDate &from, const QDate &until);
// The accounts the journal names, each once, in alphabetical order.
QStringList journalAccounts(const Table &journal);

// The journal as the owner reads it: the rows a filter keeps, copied from the journal, newest
// first. The shared table's filter, sort and current row are never touched, and rows written
// meanwhile do not shift the list under the reader's eyes. Only the rows kept are copied: a
// day's operations cost little however long the journal has grown.
class JournalView
{
public:
    explicit JournalView(Store &store);
    ~JournalView();
    JournalView(const JournalView &) = delete;
    JournalView &operator=(const JournalView &) = delete;

    Table &table() { return *m_table; }
    const Table &table() const { return *m_table; }

    // Takes the rows of `journal` the filter keeps. False, with the reason, when the filter
    // cannot be applied; the view keeps its rows then.
    bool show(const Table &journal, const JournalFilter &filter, QString *error = nullptr);

private:
    std::unique_ptr<Table> m_table;
};

} // namespace tavelo
