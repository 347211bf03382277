/*
 * Writes a payment's receipt row inside the caller's store transaction and stamps the receipt when
 * its payment is edited. addReceipt numbers receipts per calendar year, starting from the largest
 * rank already stored. markReceiptEdited looks the receipt up by its payment and records the edit
 * time as text.
 */
#include "core/journal/receipts.h"

#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/journal/operationjournal.h"

namespace tavelo {

QString receiptNumber(int year, qint64 rank)
{
    // The rank is padded to six digits, so rank 123 gives the year, a dash and "000123". A rank
    // past 999999 just gets longer.
    return QStringLiteral("%1-%2").arg(year).arg(rank, 6, 10, QLatin1Char('0'));
}

bool addReceipt(Store &store, qint64 paymentKey, const JournalAuthor &author, const QDateTime &at,
                QString *number, QString *error)
{
    namespace R = fields::Recus;
    const TableDef &receipts = *Schema::table(tables::Recus);
    const int year = at.date().year();
    QString readError;
    const std::optional<qint64> last
        = store.readInteger(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3 = ?")
                                .arg(quoteIdentifier(R::Rang), quoteIdentifier(receipts.name),
                                     quoteIdentifier(R::Annee)),
                            {year}, &readError);
    // Failure is told by the error text only. An empty error with no value means the year has no
    // receipts yet.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    // A year with no receipt gives rank 1; a largest rank of 41 gives 42.
    const qint64 rank = last.value_or(0) + 1;
    *number = receiptNumber(year, rank);
    std::vector<QVariant> row(receipts.fields.size());
    const auto set = [&](QStringView field, const QVariant &value) {
        row[size_t(receipts.fieldIndex(field))] = value;
    };
    set(R::Numero, *number);
    set(R::Annee, year);
    set(R::Rang, rank);
    set(R::CodePaiement, paymentKey);
    set(R::Date, at.date());
    set(R::Heure, at.time().toString(QStringLiteral("HH:mm:ss")));
    set(R::Compte, author.account);
    set(R::Poste, author.desk);
    set(R::Impressions, 0);
    qint64 key = 0;
    return store.insert(receipts, row, &key, error);
}

bool markReceiptEdited(Store &store, qint64 paymentKey, const QDateTime &at, QString *error)
{
    namespace R = fields::Recus;
    const TableDef &receipts = *Schema::table(tables::Recus);
    QString readError;
    const std::optional<qint64> key
        = store.readInteger(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(quoteIdentifier(R::Code), quoteIdentifier(receipts.name),
                                     quoteIdentifier(R::CodePaiement)),
                            {paymentKey}, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    // A payment saved before receipts were numbered has none to mark.
    if (!key)
        return true;
    // Day/month/year, then 'à' and hours:minutes. This is the text a reprint shows after "MODIFIÉ
    // LE".
    const QString when = at.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    return store.update(receipts, *key, {{receipts.fieldIndex(R::ModifieLe), when}}, error);
}

} // namespace tavelo
