#include "core/home/homesummary.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/where.h"
#include "core/debts/studentdebt.h"

namespace tavelo {

namespace {

// Rows added by another desk since the table was read count too.
int countAll(Table &table)
{
    table.Refresh();
    return table.count({});
}

} // namespace

HomeSummary computeHomeSummary(Database &db, const QDate &today, RightsLevel rightsLevel)
{
    HomeSummary s;
    s.students = countAll(db[tables::Etudiant]);
    s.teachers = countAll(db[tables::Professeurs]);
    s.moneyShown = rightsLevel == RightsLevel::Full;
    if (!s.moneyShown)
        return s;

    namespace P = fields::Paiement;
    namespace E = fields::Frais;
    // Month and year as the tables store them, cut from today written day/month/year.
    const QString written = today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString m = written.mid(3, 2);
    const QString y = written.mid(6, 4);
    const Table &payments = db[tables::Paiement];
    const Table &expenses = db[tables::Frais];
    using where::like;
    const Where unpaid = unpaidPayments();
    s.revenueMonth
        = payments.sum(P::Montant, like(P::AnneePaiement, y) && like(P::MoisPaiement, m));
    s.revenueTotal = payments.sum(P::Montant, like(P::AnneePaiement, y));
    s.expensesMonth = expenses.sum(E::Montant, like(E::Annee, y) && like(E::Mois, m));
    s.expensesTotal = expenses.sum(E::Montant, like(E::Annee, y));
    s.debtsMonth
        = payments.sum(P::Reste, unpaid && like(P::MoisPaiement, m) && like(P::AnneePaiement, y));
    s.debtsOverall = payments.sum(P::Reste, unpaid);
    return s;
}

QString summaryFigure(const HomeSummary &summary, Money amount)
{
    const qint64 centimes = amount.centimes();
    if (!summary.moneyShown)
        return HiddenFigure;
    QLocale locale = schoolLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const qint64 magnitude = centimes < 0 ? -centimes : centimes;
    return QStringLiteral("%1%2%3%4 DA")
        .arg(centimes < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(locale.decimalPoint())
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

QString profitMonthHint(const HomeSummary &summary)
{
    return summary.moneyShown && summary.profitMonth() < Money()
        ? QStringLiteral("Pertes estimés mois-ci")
        : QStringLiteral("Bénéfices estimés mois-ci");
}

QString profitTotalHint(const HomeSummary &summary)
{
    return summary.moneyShown && summary.profitTotal() < Money()
        ? QStringLiteral("Pertes estimés TOTAL")
        : QStringLiteral("Bénéfices estimés TOTAL");
}

} // namespace tavelo
