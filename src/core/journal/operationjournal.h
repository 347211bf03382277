#pragma once

#include "core/data/money.h"
#include "core/data/outcome.h"
#include "core/data/store.h"

#include <QString>

namespace tavelo {

// Who works at this desk, as every journal row names them.
struct JournalAuthor
{
    QString account;
    QString desk;
};

// The journal of who did what: a row for every write that moves money or removes something,
// written in the write's own transaction (a write that fails leaves no row, a row never stands
// for a write that did not land), and a receipt numbered for every payment saved. Rows are only
// ever added: the tables themselves refuse a change or a deletion.
class OperationJournal final : public WriteWatcher
{
public:
    // Watches every write made through `store` from now until it goes.
    explicit OperationJournal(Store &store);
    ~OperationJournal() override;
    Q_DISABLE_COPY_MOVE(OperationJournal)

    void setAccount(const QString &account) { m_author.account = account; }
    void setDesk(const QString &desk) { m_author.desk = desk; }
    const JournalAuthor &author() const { return m_author; }

    bool watches(const TableDef &table, Kind kind) const override;
    bool written(Store &store, const std::vector<Write> &writes, QString *error) override;

    // An event that writes nothing else (a login, a backup), in a transaction of its own.
    Outcome record(QStringView kind, const QString &detail, qint64 key = 0, Money amount = Money());

private:
    bool addRow(Store &store, QStringView kind, const TableDef *table, qint64 key, Money amount,
                const QString &detail, QString *error);
    bool paymentWritten(Store &store, const Write &write, QString *error);

    Store &m_store;
    JournalAuthor m_author;
};

// The desk's name as the journal writes it: the machine's.
QString deskName();

} // namespace tavelo
