/*
 * Prints every shipped report of the catalogue three times, once per Names kind, from a test
 * school filled with the widest values its fields take, and checks the text placement the renderer
 * reports back. initTestCase adds one set of rows per kind and fills the day's till once. Each
 * data row then filters the source tables to the rows of its kind, refills the lists screens hand
 * over, prepares the report and renders it to PDF. A row fails when any placed text needs more
 * room than it got, overruns its room or holds an ellipsis. It also fails when no widest name or
 * amount was drawn at all.
 */
#include "core/attendance/attendanceviews.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/data/table.h"
#include "core/debts/debtviews.h"
#include "core/finance/financeview.h"
#include "core/journal/tillday.h"
#include "core/reports/reportcatalogue.h"
#include "core/reports/reportrunner.h"
#include "support/testschool.h"

#include <QDir>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// Every report of the catalogue printed from a school whose rows hold the longest texts and the
// largest amounts the fields take: no text is cut, none runs past the room it is drawn in.
class TestReportFit : public QObject
{
    Q_OBJECT

private:
    // The school whose tables feed the reports, created once for every data row.
    std::unique_ptr<TestSchool> m_school;
    // Filled once in initTestCase; reports reach its table through TillDayTableName.
    std::unique_ptr<TillView> m_till;
    // Receives one PDF per data row and is removed at the end unless the files are kept.
    QTemporaryDir m_out;
    // The lists a screen computes and hands to its report.
    std::unique_ptr<DebtView> m_debtors;
    // Debtors and the account statement are both DebtView, opened over different view names.
    std::unique_ptr<DebtView> m_statement;
    std::unique_ptr<attendance::AttendanceView> m_absents;
    std::unique_ptr<attendance::AttendanceView> m_history;
    // These lists are refilled by fillWidest for each data row with that row's kind.
    std::unique_ptr<FinanceView> m_finance;

    // How the rows of the school are written.
    enum class Names {
        Spaced, // words as long as the field takes
        OneWord, // one word of wide capitals, that can only wrap inside itself
        Short, // a common name: the largest figures must find room beside it
    };

    // The widest value a field holds, its texts as `names` says.
    static QVariant widest(const FieldDef &f, Names names)
    {
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo: {
            // Memo fields take no size from their definition here; 400 characters stand for their
            // longest text.
            const int size = f.type == FieldType::Text ? f.size : 400;
            // The common name is also cut to the field size, so a field shorter than nine
            // characters gets only its start.
            if (names == Names::Short)
                return QStringLiteral("KACI Nour").left(size);
            const QString unit
                = names == Names::Spaced ? QStringLiteral("ABDELMOUMENE ") : QStringLiteral("W");
            // The unit is repeated once more than fits, then cut to size and trimmed. Example: a
            // size of 26 with the 13-character spaced unit gives 26/13+1 = 3 repeats, 39
            // characters, cut to 26 and trimmed of the final space to 25. A size of 30 ends on a
            // broken word instead.
            return unit.repeated(size / int(unit.size()) + 1).left(size).trimmed();
        }
        case FieldType::Integer:
            // The largest nine-digit integer.
            return 999999999;
        case FieldType::Float:
            // The largest amount an amount input takes.
            return 9999999999999.99;
        case FieldType::DateTime:
            return QDate(2026, 12, 28);
        case FieldType::Boolean:
            return true;
        default:
            // Other types get a null value; blobs never reach here through addWidest.
            return {};
        }
    }

    // Appends a row of widest values, `links` holding the copied keys that tie it to others.
    static qint64 addWidest(Table &table, Names names, const QVariantMap &links = {})
    {
        // A failed append returns -1, which the callers' "> 0" checks turn into a failure.
        if (!table.Append())
            return -1;
        for (const FieldDef &f : table.def().fields) {
            // Keys are left for the table to assign, and blobs have no widest value.
            if (f.isKey() || f.type == FieldType::Blob)
                continue;
            const QString name = f.name.toString();
            // Keys passed in links replace the widest value, so a payment points at the student
            // and teacher just added rather than at 999999999.
            const QVariant v = links.contains(name) ? links.value(name) : widest(f, names);
            if (!table.setValue(f.name, v)) {
                qWarning() << table.def().name << name << table.lastError();
                // The half-filled row is dropped before returning, so the table is not left
                // mid-insert.
                table.Cancel();
                return -1;
            }
        }
        if (!table.Post())
            return -1;
        // The key assigned on post, read from the key field of the current row.
        return table.value(table.def().keyIndex()).toLongLong();
    }

    // Three rows of widest values in a list a screen hands over.
    static void fillWidest(Table &view, Names names)
    {
        // One column per field in definition order, three rows each: keys get 1, 2 and 3, and
        // every other field gets the same widest value.
        std::vector<Column> columns;
        for (const FieldDef &f : view.def().fields) {
            Column &c = columns.emplace_back(f.type);
            for (int row = 1; row <= 3; ++row)
                c.append(f.isKey() ? QVariant(row) : widest(f, names));
        }
        // The columns are moved into the view; this runs again for each data row with that row's
        // kind.
        view.adopt(std::move(columns));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // TAVELO_KEEP_REPORTS=1 keeps the printed files, to look at them.
        m_out.setAutoRemove(qEnvironmentVariableIsEmpty("TAVELO_KEEP_REPORTS"));
        if (!m_out.autoRemove())
            qInfo("%s", qPrintable(m_out.path()));
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        TestSchool &s = *m_school;
        m_debtors = std::make_unique<DebtView>(s.db().store(), views::Debiteurs);
        m_statement = std::make_unique<DebtView>(s.db().store(), views::ReleveCompte);
        m_absents = std::make_unique<attendance::AttendanceView>(s.db().store(), views::Absents);
        m_history = std::make_unique<attendance::AttendanceView>(s.db().store(),
                                                                 views::HistoriquePresences);
        m_finance = std::make_unique<FinanceView>(s.db().store());
        // One settings row with spaced texts serves all three kinds.
        QVERIFY(addWidest(s[tables::Parametres], Names::Spaced) > 0);
        // One student, teacher, payment... of each kind, in the order of the kinds.
        for (Names words : {Names::Spaced, Names::OneWord, Names::Short}) {
            const qint64 student = addWidest(s[tables::Etudiant], words);
            const qint64 teacher = addWidest(s[tables::Professeurs], words);
            QVERIFY(student > 0 && teacher > 0);
            const QVariantMap ofStudent{{"CodeEtudiant", student}, {"CodeProfesseur", teacher}};
            // Common names get one row of each, the long kinds three, so lists also carry several
            // long rows in a row.
            const int rows = words == Names::Short ? 1 : 3;
            for (int i = 0; i < rows; ++i) {
                QVERIFY(addWidest(s[tables::PlanningCours], words, ofStudent) > 0);
                QVERIFY(addWidest(s[tables::Paiement], words, ofStudent) > 0);
                QVERIFY(addWidest(s[tables::Frais], words) > 0);
            }
            // Subjects link to their teacher through CodeProfesseurs, a different name from the
            // CodeProfesseur of ofStudent, so the link is passed on its own.
            QVERIFY(addWidest(s[tables::ListeMatiere], words, {{"CodeProfesseurs", teacher}}) > 0);
            QVERIFY(addWidest(s[tables::Classes], words) > 0);
            QVERIFY(addWidest(s[tables::JournalOperations], words) > 0);
        }
        // The day's till as the screen hands it over: the largest amounts, a correction as
        // large taken back, for three accounts.
        const auto money = [](const FieldDef &f) {
            return Money::fromStored(widest(f, Names::Short).toDouble());
        };
        // The first Float field of the till-day table serves as the amount; the result is
        // dereferenced unchecked, so the table must have one.
        const FieldDef &amount
            = *std::find_if(tillDayTable().fields.begin(), tillDayTable().fields.end(),
                            [](const FieldDef &f) { return f.type == FieldType::Float; });
        const FieldDef &account
            = tillDayTable().fields[size_t(tillDayTable().fieldIndex(u"Compte"))];
        TillDay day;
        day.day = QDate(2026, 12, 28);
        for (Names words : {Names::Spaced, Names::OneWord, Names::Short}) {
            TillLine line;
            line.account = widest(account, words).toString();
            line.payments = 999999;
            line.saved = money(amount);
            // Zero minus the widest amount: the most negative figure, whose minus sign must also
            // find room.
            line.corrections = Money() - money(amount);
            line.expenses = money(amount);
            day.lines.push_back(line);
        }
        m_till = std::make_unique<TillView>(s.db().store());
        // Shown once; every report reads the same till table afterwards.
        m_till->show(day);
    }

    void everyTextFits_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("names");
        // The reports whose definition ships with the program.
        const QDir shipped(QStringLiteral(TAVELO_SHIPPED_REPORTS));
        for (const QString &name : reportCatalogue()) {
            // Catalogue names with no shipped definition are skipped; each kept name gets one row
            // per kind.
            if (!shipped.exists(name + QStringLiteral(".json")))
                continue;
            QTest::addRow("%s, spaced names", qPrintable(name)) << name << int(Names::Spaced);
            QTest::addRow("%s, one long word", qPrintable(name)) << name << int(Names::OneWord);
            QTest::addRow("%s, common names", qPrintable(name)) << name << int(Names::Short);
        }
    }
    void everyTextFits()
    {
        QFETCH(QString, report);
        QFETCH(int, names);
        // The files print the current row; the lists print all rows but the common ones, or
        // only those, for the largest figures to find room beside common names.
        const bool common = Names(names) == Names::Short;
        const std::pair<QStringView, const char *> shown[] = {{tables::Etudiant, "NomPrénom"},
                                                              {tables::Professeurs, "Nom"},
                                                              {tables::Paiement, "NomPrénom"},
                                                              {tables::Frais, "Fournisseur"}};
        // For each table printed as a file or a list, the filter keeps the rows of this kind:
        // exactly the common name, or else any name holding W or the spaced word, so spaced and
        // one-word rows are printed together.
        for (const auto &[t, field] : shown) {
            Table &table = (*m_school)[t];
            const QString f = QString::fromUtf8(field);
            QVERIFY(table.SetFilter(common ? f + " like 'KACI Nour'"
                                           : f + " like '*W*' or " + f + " like '*ABDELMOUMENE*'"));
            // Rows were added in the order of the kinds, so among the long rows the first is
            // spaced and the last is one-word; the current row is chosen accordingly.
            table.setCurrentPosition(Names(names) == Names::OneWord ? table.RecordCount() - 1 : 0);
        }
        fillWidest(m_debtors->table(), Names(names));
        fillWidest(m_statement->table(), Names(names));
        fillWidest(m_absents->table(), Names(names));
        fillWidest(m_history->table(), Names(names));
        fillWidest(m_finance->table(), Names(names));
        // A 255-character Text field used only to draw widest values for the texts screens pass;
        // Niveau and Telephone keep the first 100 characters.
        const FieldDef name{u"Nom", FieldType::Text, 255, {}, {}, false, false};
        ReportRequest request;
        request.name = report;
        request.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        request.workFolderReports = m_school->folder().reportsFolder();
        // The values screens hand over, as large as they come.
        request.values = {{"Date1", QDate(2026, 1, 1)},
                          {"Date2", QDate(2026, 12, 31)},
                          {"Mois", "Septembre"},
                          {"Reste", 29999999999999.97},
                          {"ChiffreAffaire", 29999999999999.97},
                          {"TousLesBadges", true},
                          {"Etudiant", widest(name, Names(names))},
                          {"Niveau", widest(name, Names(names)).toString().left(100)},
                          {"Telephone", widest(name, Names(names)).toString().left(100)},
                          {"Solde", 29999999999999.97},
                          {"Filtre", widest(name, Names(names))},
                          {"Bilan",
                           "9999 présent(s) · 9999 absent(s) · 9999 excusé(s) · 9999 "
                           "retard(s)"},
                          {"Jour", "28/12/2026"},
                          {"Heure", "23:59"},
                          {"Periode", "septembre 2026"}};
        PreparedReport prepared;
        QString message;
        // The lookup answers the six handed-over lists by name; any other name falls back to the
        // school's own table.
        QCOMPARE(prepareReport(
                     request,
                     [this](QStringView t) {
                         if (t == views::Debiteurs)
                             return &m_debtors->table();
                         if (t == views::ReleveCompte)
                             return &m_statement->table();
                         if (t == TillDayTableName)
                             return &m_till->table();
                         if (t == views::Absents)
                             return &m_absents->table();
                         if (t == views::HistoriquePresences)
                             return &m_history->table();
                         if (t == FinanceTableName)
                             return &m_finance->table();
                         return &(*m_school)[t];
                     },
                     prepared, &message),
                 ReportOutcome::Written);
        // Named after the report and the kind's number, so the three prints of one report sit side
        // by side.
        QPdfWriter pdf(m_out.filePath(QStringLiteral("%1-%2.pdf").arg(report).arg(names)));
        // Filled by renderReport with every drawn text, the width it needs, the room it got and
        // how far it overruns.
        PlacedTexts placed;
        QCOMPARE(renderReport(prepared.definition, prepared.inputs, pdf, &message, {}, &placed),
                 RenderResult::Done);
        QVERIFY(!placed.empty());
        bool sawLongest = false;
        for (const PlacedText &p : placed) {
            // The 0.01 margin absorbs rounding in the measured widths.
            QVERIFY2(
                p.needed <= p.room + 0.01,
                qPrintable(QString("« %1 » : %2 pour %3").arg(p.text).arg(p.needed).arg(p.room)));
            // U+2026 is the ellipsis character; finding it means a text was shortened to fit.
            QVERIFY2(!p.text.contains(QChar(0x2026)), qPrintable(p.text));
            QVERIFY2(p.overrun <= 0.01,
                     qPrintable(QString("« %1 » déborde de %2").arg(p.text).arg(p.overrun)));
            // At least one placed text must hold a piece of the long names or an amount ending in
            // 999,99, the comma-decimal form of the widest amount. Without one, the report drew
            // none of the widest data and the fit checks proved nothing.
            sawLongest = sawLongest || p.text.contains(u"WWWW") || p.text.contains(u"ABDELMOUMENE")
                || p.text.contains(u"999,99");
        }
        QVERIFY(sawLongest);
    }
};

QTEST_MAIN(TestReportFit)
#include "tst_reportfit.moc"
