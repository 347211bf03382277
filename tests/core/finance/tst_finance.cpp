/*
 * Checks the finance figures (the twelve-month chart series, every finance report, the report grid
 * model and the printed PDF) against sums that SQLite computes directly from the test school's
 * database file. initTestCase runs before the test functions and builds one shared school: two
 * students, three course lines, payments and expenses spread over November 2026 to February 2027,
 * plus two stray payments. Every test then only reads that school. The one exception is
 * chartsAddUpAsTheFile, which sets a filter and clears it again. The helpers sumInFile and
 * groupsInFile open their own connection on the same file, so each expected value comes from SQL
 * and not from the code under test.
 */
#include "core/data/fields.h"
#include "core/finance/financemodel.h"
#include "core/finance/financereport.h"
#include "core/finance/financeview.h"
#include "core/finance/monthlyseries.h"
#include "core/home/homesummary.h"
#include "core/reports/reportrunner.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QAbstractItemModelTester>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace P = fields::Paiement;
namespace E = fields::Frais;
namespace C = fields::PlanningCours;

// A school whose money spans a year's end: payments, debts and expenses from November 2026 to
// February 2027, today being 15/02/2027. Every figure is checked against SQLite's own sums over
// the file, never against the code that made it.
class TestFinance : public QObject
{
    Q_OBJECT

private:
    // Fixing today at 15 February 2027 makes February 2027 the summary's month and sets the
    // chart's twelve months to March 2026 through February 2027.
    const QDate m_today{2027, 2, 15};
    std::unique_ptr<TestSchool> m_school;

    // SQLite's sum in centimes of `amount` over the rows of `where`.
    qint64 sumInFile(const QString &table, const QString &amount, const QString &where) const
    {
        // The constant '' column makes the single result row land under an empty key, which
        // value(QString()) then reads back. When no rows match, SUM gives NULL; when the query
        // fails, the map stays empty. Both cases read as 0. Each row is rounded to centimes before
        // it is summed, so 6000.5 counts as 600050.
        return groupsInFile(
                   QStringLiteral("SELECT '', SUM(ROUND(\"%1\" * 100)) FROM \"%2\" WHERE %3")
                       .arg(amount, table, where))
            .value(QString());
    }

    // The first column of each row of `sql` with its second as centimes.
    QMap<QString, qint64> groupsInFile(const QString &sql) const
    {
        QMap<QString, qint64> groups;
        {
            // The separate connection name keeps these sums apart from the school's own
            // connection. The enclosing block destroys the database handle and the query before
            // removeDatabase, which Qt requires for a connection that is no longer in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "sums");
            db.setDatabaseName(m_school->databasePath());
            // When the file cannot be opened, the empty map makes every expected sum 0, so the
            // comparisons fail instead of the test crashing.
            if (!db.open())
                return groups;
            QSqlQuery q(db);
            // A failed query only prints a warning with the SQL text. The map then stays empty and
            // the mismatch shows up in the comparison.
            if (!q.exec(sql))
                qWarning() << sql << q.lastError().text();
            while (q.next())
                groups[q.value(0).toString()] = q.value(1).toLongLong();
        }
        QSqlDatabase::removeDatabase("sums");
        return groups;
    }

    // Builds a WHERE clause on the text columns, with the month padded to two digits. February
    // 2027 becomes AnnéePaiement = '2027' AND MoisPaiement = '02', which matches the "02" that pay
    // stores.
    static QString monthIs(const QDate &month)
    {
        return QStringLiteral("\"AnnéePaiement\" = '%1' AND \"MoisPaiement\" = '%2'")
            .arg(month.year())
            .arg(month.month(), 2, 10, QChar(u'0'));
    }

    // Derives the paid part and the state from the rest. For example, 6000.5 with a rest of
    // 1500.25 is stored as Versé 4500.25 and Etat "NON". The debt sums rely on exactly this "NON"
    // state.
    void pay(int student, int type, const char *subject, int subjectKey, const char *classCode,
             const char *month, const char *year, double amount, double rest)
    {
        QVERIFY(m_school->addPayment(student, type,
                                     {{P::Matiere, subject},
                                      {P::CodeMatiere, subjectKey},
                                      {P::CodeBadge, classCode},
                                      {P::MoisPaiement, month},
                                      {P::AnneePaiement, year},
                                      {P::Montant, amount},
                                      {P::Verse, amount - rest},
                                      {P::Reste, rest},
                                      {P::Etat, rest > 0 ? "NON" : "OUI"}})
                > 0);
    }

    void spend(const char *category, const char *month, const char *year, double amount)
    {
        QVERIFY(TestSchool::add(
                    (*m_school)[tables::Frais],
                    {{E::Type, category}, {E::Mois, month}, {E::Annee, year}, {E::Montant, amount}})
                > 0);
    }

    // Adds column `amount` over the report's lines only. The total line is kept separately in
    // report.total, so this gives an independent check of it.
    static qint64 lineSum(const FinanceReport &report, size_t amount)
    {
        qint64 sum = 0;
        for (const FinanceLine &line : report.lines)
            sum += line.amounts[amount].centimes();
        return sum;
    }

    // The lines of a one-amount report, by their texts joined with " / ".
    static QMap<QString, qint64> linesOf(const FinanceReport &report)
    {
        // When two lines join to the same text, the later one overwrites the earlier. Equal maps
        // therefore also prove that the report has no duplicate groups.
        QMap<QString, qint64> lines;
        for (const FinanceLine &line : report.lines)
            lines[line.texts.join(QStringLiteral(" / "))] = line.amounts[0].centimes();
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        TestSchool &s = *m_school;
        // The returned keys become CodeEtudiant for the course lines and payments below.
        const int amina = s.addStudent("BENALI", "Amina", "");
        const int karim = s.addStudent("KACI", "Karim", "");
        // Amina learns mathematics with HADDAD and English with MERAD; Karim's class of
        // mathematics has no teacher yet.
        QVERIFY(s.addCourseLine(amina, 1,
                                {{C::Matiere, "MATHÉMATIQUES"},
                                 {C::CodeMatiere, 7},
                                 {C::CodeBadge, "1AS.MATH.A"},
                                 {C::Niveau, "1AS"},
                                 {C::CodeProfesseur, 1},
                                 {C::Professeur, "HADDAD Samir"}})
                > 0);
        QVERIFY(s.addCourseLine(amina, 2,
                                {{C::Matiere, "ANGLAIS"},
                                 {C::CodeMatiere, 3},
                                 {C::CodeBadge, "ANG.NIVEAU 2.B"},
                                 {C::Niveau, "NIVEAU 2"},
                                 {C::CodeProfesseur, 2},
                                 {C::Professeur, "MERAD Lina"}})
                > 0);
        // This line has no CodeProfesseur, so Karim's payments are expected under "RIEN !" in the
        // teacher report.
        QVERIFY(s.addCourseLine(karim, 1,
                                {{C::Matiere, "MATHÉMATIQUES"},
                                 {C::CodeMatiere, 8},
                                 {C::CodeBadge, "2AS.MATH.A"},
                                 {C::Niveau, "2AS"},
                                 {C::Professeur, "RIEN !"}})
                > 0);
        // Revenue per month: November 2026 is 10000.5, December 2026 is 10500, January 2027 is
        // 8500 and February 2027 is 11500.75. Debts still open: 1500.25, 500, 1000 and 2000.
        pay(amina, 1, "MATHÉMATIQUES", 7, "1AS.MATH.A", "11", "2026", 4000, 0);
        pay(amina, 2, "ANGLAIS", 3, "ANG.NIVEAU 2.B", "11", "2026", 6000.5, 1500.25);
        pay(karim, 1, "MATHÉMATIQUES", 8, "2AS.MATH.A", "12", "2026", 4500, 500);
        pay(amina, 2, "ANGLAIS", 3, "ANG.NIVEAU 2.B", "12", "2026", 6000, 0);
        pay(amina, 1, "MATHÉMATIQUES", 7, "1AS.MATH.A", "01", "2027", 4000, 1000);
        pay(karim, 1, "MATHÉMATIQUES", 8, "2AS.MATH.A", "01", "2027", 4500, 0);
        pay(amina, 2, "ANGLAIS", 3, "ANG.NIVEAU 2.B", "02", "2027", 7000, 2000);
        pay(karim, 1, "MATHÉMATIQUES", 8, "2AS.MATH.A", "02", "2027", 4500.75, 0);
        // Out of the chart's twelve months, and a month text that is no month.
        pay(karim, 1, "MATHÉMATIQUES", 8, "2AS.MATH.A", "02", "2026", 3000, 300);
        // Month "13" counts in 2027's yearly totals, which makes them 20100.75, but no calendar
        // month holds it. RevenueByMonth puts its 10000 centimes on the "other month" line
        // instead.
        pay(amina, 1, "MATHÉMATIQUES", 7, "1AS.MATH.A", "13", "2027", 100, 0);
        // Expenses per month: November 2026 is 23500.4, December 2026 is 20000, January 2027 is
        // 37000 and February 2027 is 19100.6.
        spend("LOYER", "11", "2026", 20000);
        spend("ÉLECTRICITÉ", "11", "2026", 3500.4);
        spend("LOYER", "12", "2026", 20000);
        spend("LOYER", "01", "2027", 22000);
        spend("SALAIRES", "01", "2027", 15000);
        spend("ÉLECTRICITÉ", "02", "2027", 4100.6);
        spend("SALAIRES", "02", "2027", 15000);
    }

    // Each month of the home summary's charts holds what the file holds for that month, and
    // the last month is the summary's month.
    void chartsAddUpAsTheFile()
    {
        Database &db = m_school->db();
        Table &payments = db[tables::Paiement];
        // Gives the payments table a filter and a current row, like a clerk's screen, to check
        // that building the chart and the summary leaves them as they were.
        QVERIFY(payments.SetFilter("Etat like 'OUI'"));
        payments.setCurrentPosition(2);
        const qint64 chosen = payments.value(P::Code).toLongLong();

        const std::vector<MonthFigures> months = lastTwelveMonths(db, m_today);
        QCOMPARE(months.size(), size_t(ChartMonths));
        QCOMPARE(months.front().month, QDate(2026, 3, 1));
        QCOMPARE(months.back().month, QDate(2027, 2, 1));
        QCOMPARE(monthLabel(months.front().month), QString("mars 2026"));
        QCOMPARE(monthLabel(months.back().month), QString("févr. 2027"));
        for (const MonthFigures &m : months) {
            const QString when = monthIs(m.month);
            // Revenue counts every payment whatever its state. Debts count only the Reste of rows
            // whose Etat is NON, in any letter case. Expenses are read from Frais under its own
            // Année and Mois columns, which is why the clause is rewritten.
            QCOMPARE(m.revenue.centimes(), sumInFile("Paiement", "Montant", when));
            QCOMPARE(m.debts.centimes(),
                     sumInFile("Paiement", "Reste", when + " AND upper(\"Etat\") = 'NON'"));
            const QString spent = QString(when)
                                      .replace("\"AnnéePaiement\"", "\"Année\"")
                                      .replace("\"MoisPaiement\"", "\"Mois\"");
            QCOMPARE(m.expenses.centimes(), sumInFile("Frais", "Montant", spent));
        }
        // Across the year's end, the figures are really there.
        QCOMPARE(months[8].revenue.centimes(), 1000050); // November 2026
        QCOMPARE(months[10].expenses.centimes(), 3700000); // January 2027

        // The summary's month is the chart's last month, so all four figures must match, profit
        // included.
        const HomeSummary summary = computeHomeSummary(db, m_today, RightsLevel::Full);
        QCOMPARE(months.back().revenue, summary.revenueMonth);
        QCOMPARE(months.back().expenses, summary.expensesMonth);
        QCOMPARE(months.back().debts, summary.debtsMonth);
        QCOMPARE(months.back().profit(), summary.profitMonth());
        // Looking moved nothing of what the clerk sees.
        QCOMPARE(payments.filterText(), QString("Etat like 'OUI'"));
        QCOMPARE(payments.value(P::Code).toLongLong(), chosen);
        payments.ClearFilter();
    }

    // Every report over every period: its total is the file's sum and the summary's figure of
    // that period, and its lines add up to it.
    void reportTotalsAreTheFilesAndTheSummarys_data()
    {
        // Every kind gets three rows: the whole of 2026, the whole of 2027, and February 2027. A
        // month of 0 means the whole year.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        for (FinanceReportKind kind : FinanceReportKinds) {
            const QByteArray name = financeReportName(kind).toUtf8();
            QTest::addRow("%s 2026", name.constData()) << int(kind) << 2026 << 0;
            QTest::addRow("%s 2027", name.constData()) << int(kind) << 2027 << 0;
            QTest::addRow("%s 02/2027", name.constData()) << int(kind) << 2027 << 2;
        }
    }
    void reportTotalsAreTheFilesAndTheSummarys()
    {
        QFETCH(int, kind);
        QFETCH(int, year);
        QFETCH(int, month);
        const auto k = FinanceReportKind(kind);
        const FinanceReport report = financeReport(m_school->db(), k, {year, month});
        // Kinds that cover a whole year ignore the month they are asked for, so their period must
        // come back with month 0.
        const int covered = coversWholeYear(k) ? 0 : month;
        QCOMPARE(report.period.month, covered);
        QString when = QStringLiteral("\"AnnéePaiement\" = '%1'").arg(year);
        if (covered != 0)
            when = monthIs(QDate(year, covered, 1));
        const QString spent = QString(when)
                                  .replace("\"AnnéePaiement\"", "\"Année\"")
                                  .replace("\"MoisPaiement\"", "\"Mois\"");
        const qint64 revenue = sumInFile("Paiement", "Montant", when);
        const qint64 expenses = sumInFile("Frais", "Montant", spent);
        // Only ExpensesByCategoryMonth totals expenses in its first amount. Every other kind
        // totals revenue there.
        const bool spending = k == FinanceReportKind::ExpensesByCategoryMonth;
        QCOMPARE(report.total.amounts[0].centimes(), spending ? expenses : revenue);
        QCOMPARE(lineSum(report, 0), report.total.amounts[0].centimes());
        // This kind carries three amounts: revenue, expenses, and revenue minus expenses. Both of
        // the first two are checked against their lines.
        if (k == FinanceReportKind::RevenueLessExpenses) {
            QCOMPARE(report.total.amounts[1].centimes(), expenses);
            QCOMPARE(lineSum(report, 1), expenses);
            QCOMPARE(report.total.amounts[2].centimes(), revenue - expenses);
        }
        // The summary's figures of this year, and of this month.
        const HomeSummary summary = computeHomeSummary(m_school->db(), m_today, RightsLevel::Full);
        // Only the 2027 rows can be compared with the summary, whose year is 2027. The February
        // row of a monthly kind meets the month figures, and every other row meets the year
        // totals, which also include the month "13" payment.
        if (year == m_today.year()) {
            const bool ofMonth = covered == m_today.month();
            const Money figure = spending
                ? (ofMonth ? summary.expensesMonth : summary.expensesTotal)
                : (ofMonth ? summary.revenueMonth : summary.revenueTotal);
            QCOMPARE(report.total.amounts[0], figure);
        }
        // The total line's first text is always FinanceTotal, whatever the kind.
        QCOMPARE(report.total.texts.first(), FinanceTotal);
    }

    // Who and what brought the revenue of 2026–2027, against SQLite's own grouping.
    void revenueBreakdownsAreTheFiles()
    {
        Database &db = m_school->db();
        const FinancePeriod year2027{2027, 0};
        // The p alias matches the table alias used in every query below.
        const QString in2027 = "p.\"AnnéePaiement\" = '2027'";
        QCOMPARE(
            linesOf(financeReport(db, FinanceReportKind::RevenueBySubject, year2027)),
            groupsInFile("SELECT \"Matiere\", SUM(ROUND(\"Montant\" * 100)) FROM \"Paiement\" p "
                         "WHERE "
                         + in2027 + " GROUP BY \"Matiere\""));
        // The left join on student and class code sends a payment to "RIEN !" when its course line
        // has no CodeProfesseur or when it has no course line at all.
        QCOMPARE(linesOf(financeReport(db, FinanceReportKind::RevenueByTeacher, year2027)),
                 groupsInFile(
                     "SELECT CASE WHEN c.\"CodeProfesseur\" IS NULL THEN 'RIEN !' ELSE "
                     "c.\"Professeur\" END AS t, SUM(ROUND(p.\"Montant\" * 100)) FROM \"Paiement\" "
                     "p LEFT JOIN \"PlanningCours\" c ON c.\"CodeEtudiant\" = p.\"CodeEtudiant\" "
                     "AND c.\"CodeBadge\" = p.\"CodeBadge\" WHERE "
                     + in2027 + " GROUP BY t"));
        // The level is read in the class code: first for support, second for improvement.
        QCOMPARE(
            linesOf(financeReport(db, FinanceReportKind::RevenueByCourseLevel, year2027)),
            groupsInFile(
                "SELECT p.\"Cours\" || ' / ' || CASE p.\"CodeCours\" WHEN 1 THEN "
                "substr(p.\"CodeBadge\", 1, instr(p.\"CodeBadge\", '.') - 1) ELSE "
                "substr(substr(p.\"CodeBadge\", instr(p.\"CodeBadge\", '.') + 1), 1, "
                "instr(substr(p.\"CodeBadge\", instr(p.\"CodeBadge\", '.') + 1), '.') - 1) END "
                "AS g, SUM(ROUND(p.\"Montant\" * 100)) FROM \"Paiement\" p WHERE "
                + in2027 + " GROUP BY g"));
        // QMap returns its keys sorted. The list shows that 2027 has exactly three course/level
        // groups.
        QCOMPARE(
            linesOf(financeReport(db, FinanceReportKind::RevenueByCourseLevel, year2027)).keys(),
            QStringList({"PERFECTION / NIVEAU 2", "SOUTIENS / 1AS", "SOUTIENS / 2AS"}));
        // Biggest first.
        const FinanceReport teachers
            = financeReport(db, FinanceReportKind::RevenueByTeacher, {2026, 0});
        // For 2026: MERAD has 6000.5 + 6000 = 12000.5, "RIEN !" has 4500 + 3000 = 7500 and HADDAD
        // has 4000. Sorted by amount, largest first, MERAD comes first and HADDAD last.
        QCOMPARE(teachers.lines.front().texts, QStringList("MERAD Lina"));
        QCOMPARE(teachers.lines.back().texts, QStringList("HADDAD Samir"));
    }

    void monthByMonthReports()
    {
        Database &db = m_school->db();
        const FinanceReport revenue
            = financeReport(db, FinanceReportKind::RevenueByMonth, {2027, 0});
        // Twelve months, then what was stored under no month.
        QCOMPARE(revenue.lines.size(), size_t(13));
        // Month lines run from January at index 0 and carry month names, not numbers.
        QCOMPARE(revenue.lines[0].texts, QStringList("janvier"));
        QCOMPARE(revenue.lines[12].texts, QStringList(FinanceOtherMonth));
        // Only the month "13" payment of 100 lands on the other-month line, which gives 10000
        // centimes.
        QCOMPARE(revenue.lines[12].amounts[0].centimes(), 10000);
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(revenue.lines[size_t(m - 1)].amounts[0].centimes(),
                     sumInFile("Paiement", "Montant", monthIs(QDate(2027, m, 1))));
        const FinanceReport result
            = financeReport(db, FinanceReportKind::RevenueLessExpenses, {2026, 0});
        // Index 10 is November 2026: revenue 1000050 minus expenses 2350040, a loss of 1349990
        // centimes.
        QCOMPARE(result.lines.size(), size_t(12)); // no stray month in 2026
        QCOMPARE(result.lines[10].amounts[2].centimes(), 1000050 - 2350040);

        QMap<QString, qint64> expected;
        // SQLite groups by month number and category. Only months 11 and 12 have expenses in 2026,
        // so rewriting those two prefixes to month names gives the report's keys, for example "11
        // / LOYER" becomes "novembre / LOYER".
        const auto byMonth = groupsInFile(
            "SELECT \"Mois\" || ' / ' || \"Type\", SUM(ROUND(\"Montant\" * 100)) FROM \"Frais\" "
            "WHERE \"Année\" = '2026' GROUP BY \"Mois\", \"Type\"");
        for (auto it = byMonth.begin(); it != byMonth.end(); ++it) {
            QString key = it.key();
            expected[key.replace("11 /", "novembre /").replace("12 /", "décembre /")] = it.value();
        }
        QCOMPARE(linesOf(financeReport(db, FinanceReportKind::ExpensesByCategoryMonth, {2026, 0})),
                 expected);
    }

    // The grid says which columns hold money, shows the program's amounts and ends on the total.
    void gridOfAReport()
    {
        FinanceModel model;
        // The tester checks the model's consistency on every change, including the reset caused by
        // setReport.
        QAbstractItemModelTester tester(&model);
        model.setReport(
            financeReport(m_school->db(), FinanceReportKind::RevenueLessExpenses, {2026, 0}));
        // Four columns, MOIS plus three amounts, and thirteen rows, the twelve months of 2026 plus
        // the total row.
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.rowCount(), 13);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("MOIS"));
        QCOMPARE(model.headerData(0, Qt::Horizontal, ColumnKindRole).value<ColumnKind>(),
                 ColumnKind::Text);
        QCOMPARE(model.headerData(3, Qt::Horizontal, ColumnKindRole).value<ColumnKind>(),
                 ColumnKind::Money);
        QCOMPARE(model.index(12, 0).data().toString(), FinanceTotal);
        // Locale formatting may group digits with a narrow no-break space or a no-break space.
        // Both are turned into plain spaces so the expected text stays readable. The total is
        // 2026's revenue of 23500.5.
        QCOMPARE(model.index(12, 1)
                     .data()
                     .toString()
                     .replace(QChar(0x202f), ' ')
                     .replace(QChar(0xa0), ' '),
                 QString("23 500,50 DA"));
        // EditRole gives the plain number rather than the formatted text.
        QCOMPARE(model.index(12, 1).data(Qt::EditRole).toDouble(), 23500.5);
    }

    // The printed report, read back: its lines and its total.
    void printedReport()
    {
        Database &db = m_school->db();
        // The view builds a table from the report. The lookup below hands that table out under
        // FinanceTableName and sends every other name to the database's own tables.
        FinanceView view(db.store());
        const FinanceReport report
            = financeReport(db, FinanceReportKind::RevenueByTeacher, {2026, 0});
        view.show(report);
        QTemporaryDir out;
        const QString pdf = out.filePath("finances.pdf");
        ReportRequest request;
        request.name = financeReportName(report.kind);
        // TAVELO_SHIPPED_REPORTS is a compile-time macro that holds the folder of the report
        // definitions shipped with the program.
        request.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        request.workFolderReports = m_school->folder().reportsFolder();
        // The Periode value is the period's text, "année 2026", which the PDF must show.
        request.values = {{"Periode", report.period.text()}};
        QString message;
        QCOMPARE(
            printReportToPdf(
                request,
                [&](QStringView t) { return t == FinanceTableName ? &view.table() : db.table(t); },
                pdf, &message),
            ReportOutcome::Written);
        // The PDF's text gets the same space replacement as the grid, so the amounts match as
        // plain text.
        const QString text
            = test::pdfText(pdf).replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
        QVERIFY2(text.contains("RECETTES PAR PROFESSEUR"), qPrintable(text));
        QVERIFY(text.contains("année 2026"));
        QVERIFY(text.contains("MERAD Lina") && text.contains("HADDAD Samir")
                && text.contains("RIEN !"));
        // 6000.5 + 6000 from Amina's November and December English payments.
        QVERIFY(text.contains("12 000,50 DA")); // MERAD's two payments
        QVERIFY2(text.contains("23 500,50 DA"), qPrintable(text)); // the year's revenue
    }
};

// QTEST_MAIN, unlike QTEST_GUILESS_MAIN, creates a full application object for the view and the
// PDF printing.
QTEST_MAIN(TestFinance)
#include "tst_finance.moc"
