/*
 * Exercises "Exporter vers Excel . . ." in a grid's row menu through the school's main window.
 * init fixes the clock, creates three students with one unpaid payment each, owing 1000, 2500 and
 * 0.5, and opens the window; cleanup closes the window before dropping the school and restores the
 * clock. Each test answers the save dialog through MessageScript and chooses the menu entry on a
 * row. It then reads the written xlsx back as JSON to compare the sheet with the grid, or checks
 * the French error when the folder is missing.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"
#include "support/controls.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/xlsxreadback.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace P = fields::Paiement;

// "Exporter vers Excel . . ." in a grid's menu, as the clerk uses it in the school's window.
class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSchool> m_school;
    // cleanup resets this before m_school, so the window goes before the database it reads.
    std::unique_ptr<MainWindow> m_window;

    // child stops the program naming a missing control, instead of returning null.
    template<typename T> T *find(const char *name) { return child<T>(m_window.get(), name); }
    Table &table(QStringView name) { return m_window->database()[name]; }

    // The names of the first column of a sheet read back, header first.
    static QStringList column(const QJsonObject &sheet, int c)
    {
        QStringList texts;
        for (const QJsonValue &row : sheet["rows"].toArray())
            texts << row.toArray()[c].toArray()[0].toVariant().toString();
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        // Fixes the clock so anything computed from today sees the same day on every run.
        Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        const int karim = m_school->addStudent("BENALI", "Karim", "0001");
        const int lina = m_school->addStudent("SAADI", "Lina", "0002");
        const int nora = m_school->addStudent("OUALI", "Nora", "0003");
        const struct
        {
            int student;
            const char *name;
            double rest;
        } payments[] = {
            {karim, "BENALI Karim", 1000}, {lina, "SAADI Lina", 2500}, {nora, "OUALI Nora", 0.5}};
        for (const auto &p : payments) {
            QVERIFY(m_school->addPayment(p.student, 1,
                                         {{P::NomPrenom, p.name},
                                          {P::Montant, 3000.0},
                                          {P::Verse, 3000.0 - p.rest},
                                          {P::Reste, p.rest},
                                          {P::Etat, "NON"},
                                          {P::DateDebut, QDate(2026, 2, 1)},
                                          {P::DatePaiement, QDate(2026, 2, 1)}})
                    > 0);
        }
        m_window = openSchoolWindow(*m_school);
    }

    void cleanup()
    {
        m_window.reset();
        m_school.reset();
        Clock::reset();
    }

    // The payment grid sorted by name: the file holds its rows in that order, and the clerk's
    // choice of the second row, the filter and the sort stay.
    void paymentGridInItsShownOrder()
    {
        m_window->navigation().item("itemPaymentControl")->click();
        Table &payments = table(tables::Paiement);
        // Descending by name, the rows show SAADI, OUALI and BENALI.
        QVERIFY(payments.SetSort(QStringLiteral("NomPrénom DESC")));
        auto *grid = find<QTableView>("paymentGrid");
        QCOMPARE(grid->model()->rowCount(), 3);

        QTemporaryDir out;
        MessageScript script;
        // Answered without an extension; the file is then looked for as paiements.xlsx.
        script.answerFileName(out.filePath("paiements"));
        QVERIFY(chooseInRowMenu(grid, 1, ExportToExcelText));
        // The menu was used on row 1, OUALI Nora; after the export the table still sits there with
        // its sort and no filter, so whatever the export moves must come back.
        QCOMPARE(payments.currentPosition(), 1);
        QCOMPARE(payments.text(P::NomPrenom), QStringLiteral("OUALI Nora"));
        QCOMPARE(payments.sortText(), QStringLiteral("NomPrénom DESC"));
        QVERIFY(!payments.isFiltered());
        QCOMPARE(script.texts().size(), 1);
        const QString file = out.filePath("paiements.xlsx");
        QVERIFY2(script.texts()[0].contains("3 ligne(s) exportée(s)"),
                 qPrintable(script.texts()[0]));

        const QJsonObject sheet = readXlsx(file)["sheets"].toArray()[0].toObject();
        QCOMPARE(sheet["name"].toString(), QStringLiteral("Paiements"));
        // Column 1 is the name column, headed ÉTUDIANT, in the same descending order the grid
        // shows.
        QCOMPARE(column(sheet, 1),
                 QStringList({"ÉTUDIANT", "SAADI Lina", "OUALI Nora", "BENALI Karim"}));
    }

    // A list a rule computed: the debtors, largest debt first, with their amounts as numbers
    // in dinars and the columns as the clerk arranged them.
    void debtorListWithItsColumnsAsArranged()
    {
        m_window->navigation().item("itemDebtors")->click();
        auto *grid = find<QTableView>("debtorGrid");
        QCOMPARE(grid->model()->rowCount(), 3);
        // Finds the amount column by its header text, or -1 if no header reads RESTE.
        const int owed = [grid] {
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == u"RESTE")
                    return c;
            }
            return -1;
        }();
        // Above 0, so moving it to the front really changes the order.
        QVERIFY(owed > 0);
        // The amount dragged to the front; the last column hidden.
        grid->horizontalHeader()->moveSection(owed, 0);
        const int last = grid->model()->columnCount() - 1;
        // Hides the last column, or the one before it when RESTE is last, so the moved amount
        // stays visible.
        grid->setColumnHidden(last == owed ? last - 1 : last, true);

        QTemporaryDir out;
        MessageScript script;
        script.answerFileName(out.filePath("débiteurs.xlsx"));
        QVERIFY(chooseInRowMenu(grid, 1, ExportToExcelText));
        const QJsonObject sheet
            = readXlsx(out.filePath("débiteurs.xlsx"))["sheets"].toArray()[0].toObject();
        const QJsonArray header = sheet["rows"].toArray()[0].toArray();
        // The hidden column is left out of the sheet: one header cell fewer than the model's
        // columns.
        QCOMPARE(header.size(), grid->model()->columnCount() - 1);
        QCOMPARE(header[0].toArray()[0].toString(), QStringLiteral("RESTE"));
        // Amounts are written as numbers with a dinar format; row 1 is Lina's 2500 and row 3
        // Nora's 0.5, largest debt first.
        QCOMPARE(xlsxCell(sheet, 1, 0), QJsonArray({2500, "n", "#,##0.00 \"DA\""}));
        QCOMPARE(xlsxCell(sheet, 3, 0), QJsonArray({0.5, "n", "#,##0.00 \"DA\""}));
        // With RESTE moved in front, the model's column 0 is shown second, so the sheet's column 1
        // carries its header and names in debt order: SAADI 2500, BENALI 1000, OUALI 0.5.
        QCOMPARE(column(sheet, 1),
                 QStringList({grid->model()->headerData(0, Qt::Horizontal).toString(), "SAADI Lina",
                              "BENALI Karim", "OUALI Nora"}));
    }

    // A folder the file cannot go to is said in French, and nothing is left there.
    void failureIsSaid()
    {
        m_window->navigation().item("itemPaymentControl")->click();
        auto *grid = find<QTableView>("paymentGrid");
        QTemporaryDir out;
        MessageScript script;
        // The absent subfolder makes the write fail; exactly one critical box must say the folder
        // does not exist, and no file may be left.
        script.answerFileName(out.filePath("absent/paiements.xlsx"));
        QVERIFY(chooseInRowMenu(grid, 0, ExportToExcelText));
        QCOMPARE(script.messages().size(), size_t(1));
        QCOMPARE(script.messages()[0].icon, QMessageBox::Critical);
        QVERIFY2(script.texts()[0].contains("n'existe pas"), qPrintable(script.texts()[0]));
        QVERIFY(!QFile::exists(out.filePath("absent/paiements.xlsx")));
    }
};

QTEST_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheetexport.moc"
