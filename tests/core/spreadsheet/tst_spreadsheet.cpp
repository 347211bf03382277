/*
 * Writes lists to .xlsx files with writeSpreadsheet, then reads each file back with readXlsx as
 * JSON, where each cell is a value, a type letter and a number format. A TableSheet writes the
 * rows a TableModel shows, in the order and with the columns it shows, and leaves the shared table
 * as it was. A ModelSheet writes any item model, in a chosen column order. A cancel, a list that
 * changes while being written, a missing folder, a read-only folder or a full disk must each fail
 * with its own message and leave no file behind.
 */
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "core/spreadsheet/modelsheet.h"
#include "core/spreadsheet/spreadsheetfile.h"
#include "core/spreadsheet/tablesheet.h"
#include "support/testschool.h"
#include "support/xlsxreadback.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace tavelo;
using tavelo::test::readXlsx;
using tavelo::test::TestSchool;
using tavelo::test::xlsxCell;

namespace Pay = fields::Paiement;

namespace {

// Every file a folder holds, hidden ones too: a failed export leaves none of its own.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Column indexes 0 to columnCount() - 1 in the model's own order, as written for a grid with no
// reordering.
std::vector<int> allColumns(const QAbstractItemModel &model)
{
    std::vector<int> columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns.push_back(c);
    return columns;
}

} // namespace

// Lists written as Excel workbooks, read back as a spreadsheet program reads them.
class TestSpreadsheet : public QObject
{
    Q_OBJECT

    // Payments of three support students across a year's end, and one improvement payment that
    // the filter leaves out.
    static bool addPayments(TestSchool &school)
    {
        struct P
        {
            const char *name;
            int type;
            QDate from;
            double amount, paid;
        };
        // Three payments are of type 1 and one is of type 2, the one the `SOUTIENS` filter leaves
        // out. Reste is Montant minus Verse, for example 1500.5 - 1000 = 500.5.
        const P payments[] = {
            {"BENALI Amina", 1, QDate(2025, 12, 31), 1500.5, 1000},
            {"ZERROUK Yanis", 1, QDate(2026, 1, 1), 123456.78, 123456.78},
            {"OUALI Sami", 2, QDate(2026, 1, 5), 9000, 0},
            {"HADDAD Lina-Éloïse", 1, QDate(2026, 2, 1), 0.1, 0},
        };
        for (const P &p : payments) {
            // A negative key from addPayment means the row was not added. Each payment ends one
            // month after it starts and has 8 sessions.
            if (school.addPayment(1, p.type,
                                  {{Pay::NomPrenom, QString::fromUtf8(p.name)},
                                   {Pay::DateDebut, p.from},
                                   {Pay::DateFin, p.from.addMonths(1)},
                                   {Pay::NSession, 8},
                                   {Pay::Montant, p.amount},
                                   {Pay::Verse, p.paid},
                                   {Pay::Reste, p.amount - p.paid}})
                < 0)
                return false;
        }
        return true;
    }

private Q_SLOTS:
    // The grid as the clerk sees it: its filter, its sort, its columns; the shared table's
    // filter, sort and current row stay where the clerk left them.
    void writesTheGridAsShown()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        QVERIFY(addPayments(school));
        Table &payments = school[tables::Paiement];
        QVERIFY(payments.SetFilter(QStringLiteral("Cours like 'SOUTIENS'")));
        // Names sorted descending give Z, H, B, so position 1 is the second of these and holds
        // code 4.
        QVERIFY(payments.SetSort(QStringLiteral("NomPrénom DESC")));
        payments.setCurrentPosition(1);
        const qint64 chosen = payments.integer(Pay::Code);
        TableModel model(payments);
        // The hidden CodeBadge field leaves the ten titles checked below.
        model.setFieldVisible(u"CodeBadge", false);

        QTemporaryDir dir;
        const QString path = dir.filePath("Paiements.xlsx");
        const Outcome written
            = writeSpreadsheet(TableSheet(model, allColumns(model)), path, "Paiements");
        QVERIFY2(written.isDone(), qPrintable(written.text()));
        // The outcome's key is the number of data rows written: the three payments the filter
        // keeps.
        QCOMPARE(written.key(), qint64(3));

        QCOMPARE(payments.filterText(), QStringLiteral("Cours like 'SOUTIENS'"));
        QCOMPARE(payments.sortText(), QStringLiteral("NomPrénom DESC"));
        QCOMPARE(payments.currentPosition(), 1);
        QCOMPARE(payments.integer(Pay::Code), chosen);

        QString error;
        const QJsonObject book = readXlsx(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        const QJsonObject sheet = book["sheets"].toArray()[0].toObject();
        QCOMPARE(sheet["name"].toString(), QStringLiteral("Paiements"));
        // The freeze at A2 keeps the title row in view while scrolling.
        QCOMPARE(sheet["freeze"].toString(), QStringLiteral("A2"));
        const QJsonArray rows = sheet["rows"].toArray();
        // The title row plus the three filtered payments.
        QCOMPARE(rows.size(), 4);
        QStringList titles;
        for (const QJsonValue &cell : rows[0].toArray())
            titles << cell.toArray()[0].toString();
        QCOMPARE(titles,
                 QStringList({"CODE PAM.", "ÉTUDIANT", "COURS", "MATIERE", "DATE DEBUT", "DATE FIN",
                              "N° SESSION", "MONTANT", "VERSÉ", "RESTE"}));
        // Every entry of the sheet's bold list must be true.
        for (const QJsonValue &bold : sheet["bold"].toArray())
            QVERIFY(bold.toBool());

        // The visible order, which is not the key order.
        const QStringList names{"ZERROUK Yanis", "HADDAD Lina-Éloïse", "BENALI Amina"};
        const QList<int> keys{2, 4, 1};
        const QStringList from{"01/01/2026", "01/02/2026", "31/12/2025"};
        const QList<double> owed{0, 0.1, 500.5};
        for (int r = 0; r < 3; ++r) {
            // The code is written as a number whose format shows it with a `PAM` prefix and four
            // digits, so 2 displays as PAM0002.
            QCOMPARE(xlsxCell(sheet, r + 1, 0), QJsonArray({keys[r], "n", "\"PAM\"0000"}));
            QCOMPARE(xlsxCell(sheet, r + 1, 1), QJsonArray({names[r], "s", "General"}));
            // Dates are written as real date cells, not as text, with the day first.
            QCOMPARE(xlsxCell(sheet, r + 1, 4), QJsonArray({from[r], "d", "dd/mm/yyyy"}));
            QCOMPARE(xlsxCell(sheet, r + 1, 6), QJsonArray({8, "n", "0"}));
            // The remainder is compared as a double, field by field, rather than as a whole array.
            const QJsonArray rest = xlsxCell(sheet, r + 1, 9);
            QCOMPARE(rest[1].toString(), QStringLiteral("n"));
            QCOMPARE(rest[0].toDouble(), owed[r]);
            QCOMPARE(rest[2].toString(), QStringLiteral("#,##0.00 \"DA\""));
        }
        // The first data row is the payment of 123456.78, written with all its decimals.
        QCOMPARE(xlsxCell(sheet, 1, 7)[0].toDouble(), 123456.78);

        // Wide enough for the longest value, title included.
        const QJsonArray widths = sheet["widths"].toArray();
        // Widths are counted in characters: the name column fits the longest name, and the amount
        // column fits the amount as displayed but stays under 30.
        QVERIFY(widths[1].toDouble() >= QStringLiteral("HADDAD Lina-Éloïse").size());
        QVERIFY(widths[4].toDouble() >= 10);
        QVERIFY(widths[7].toDouble() >= QStringLiteral("123 456,78 DA").size());
        QVERIFY(widths[7].toDouble() < 30);
    }

    // A list a rule computed: the kinds its model declares, or that its values show; a value
    // that is not of its column's kind is written as shown, never dropped.
    void writesAComputedList()
    {
        // Only column 1 declares its kind, as Money through ColumnKindRole; the other columns take
        // their kind from their values.
        QStandardItemModel model(3, 4);
        const QStringList titles{"NOM", "RESTE", "DEPUIS", "IMPAYÉS"};
        for (int c = 0; c < 4; ++c)
            model.setHeaderData(c, Qt::Horizontal, titles[c]);
        model.setHeaderData(1, Qt::Horizontal, int(ColumnKind::Money), ColumnKindRole);
        const QStringList names{"B", "A", "C"};
        // "à voir" cannot be read as money, so it must stay as text in a money column.
        const QStringList owed{"1 234,50 DA", "0,00 DA", "à voir"};
        // The invalid date leaves the second row's cell unset.
        const QList<QDate> since{QDate(2025, 12, 31), QDate(), QDate(2026, 1, 2)};
        for (int r = 0; r < 3; ++r) {
            model.setData(model.index(r, 0), names[r], Qt::DisplayRole);
            model.setData(model.index(r, 1), owed[r], Qt::DisplayRole);
            if (since[r].isValid())
                model.setData(model.index(r, 2), since[r], Qt::DisplayRole);
            model.setData(model.index(r, 3), r + 1, Qt::DisplayRole);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("Débiteurs.xlsx");
        // The grid shows the columns in another order.
        const Outcome written
            = writeSpreadsheet(ModelSheet(model, {3, 0, 1, 2}), path, "Débiteurs");
        QVERIFY2(written.isDone(), qPrintable(written.text()));

        const QJsonObject sheet = readXlsx(path)["sheets"].toArray()[0].toObject();
        QCOMPARE(xlsxCell(sheet, 0, 0)[0].toString(), QStringLiteral("IMPAYÉS"));
        // Whole numbers in an undeclared column are written as numbers with format "0".
        QCOMPARE(xlsxCell(sheet, 1, 0), QJsonArray({1, "n", "0"}));
        QCOMPARE(xlsxCell(sheet, 1, 1), QJsonArray({"B", "s", "General"}));
        // The displayed money text is written as the number 1234.5, in the money format.
        QCOMPARE(xlsxCell(sheet, 1, 2), QJsonArray({1234.5, "n", "#,##0.00 \"DA\""}));
        QCOMPARE(xlsxCell(sheet, 2, 2), QJsonArray({0, "n", "#,##0.00 \"DA\""}));
        QCOMPARE(xlsxCell(sheet, 3, 2)[0].toString(), QStringLiteral("à voir"));
        QCOMPARE(xlsxCell(sheet, 1, 3), QJsonArray({"31/12/2025", "d", "dd/mm/yyyy"}));
        // The unset cell is written with no type.
        QCOMPARE(xlsxCell(sheet, 2, 3)[1].toString(), QString());
        QCOMPARE(xlsxCell(sheet, 3, 3), QJsonArray({"02/01/2026", "d", "dd/mm/yyyy"}));
    }

    // A cancel, or rows that change while the file is written (a refresh between two progress
    // steps), write nothing, and a file already there stays as it was.
    void stoppedWritesLeaveNothing()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        QVERIFY(addPayments(school));
        Table &payments = school[tables::Paiement];
        QTemporaryDir dir;
        const QString path = dir.filePath("Paiements.xlsx");
        {
            QFile before(path);
            QVERIFY(before.open(QIODevice::WriteOnly));
            // An existing file that the failed writes must not replace or truncate.
            before.write("avant");
        }
        const TableSheet all(payments, TableSheet::everyField(payments));
        const Outcome cancelled
            = writeSpreadsheet(all, path, "Paiements", [](qint64, qint64) { return false; });
        QVERIFY(cancelled.isRefused());
        QVERIFY(cancelled.refusal().contains("annulé"));

        TableSheet changing(payments, TableSheet::everyField(payments));
        const Outcome changed
            = writeSpreadsheet(changing, path, "Paiements", [&school](qint64 done, qint64) {
                  return done > 0 || school.addPayment(2, 1, {{Pay::Montant, 10.0}}) > 0;
              });
        QVERIFY(changed.isFailed());
        QVERIFY(changed.error().contains("La liste a changé"));

        // Only the original file is there, with no temporary file left beside it.
        QCOMPARE(filesIn(dir.path()), QStringList{"Paiements.xlsx"});
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("avant"));
    }

    void failuresAreSaidAndLeaveNoFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing folder") << "missing"
                                        << "n'existe pas";
        QTest::newRow("read-only folder") << "read-only"
                                          << "n'est pas accessible en écriture";
        QTest::newRow("full disk") << "full"
                                   << "Le disque est plein";
    }

    void failuresAreSaidAndLeaveNoFile()
    {
        QFETCH(QString, place);
        QFETCH(QString, said);
        TestSchool school;
        QVERIFY(school.isReady());
        QVERIFY(addPayments(school));
        Table &payments = school[tables::Paiement];
        // Enough rows that the sheet cannot fit in what the full disk has left.
        for (int i = 0; i < 3; ++i) {
            std::vector<std::vector<QVariant>> rows;
            for (int k = 0; k < 2000; ++k) {
                // A row sized to the table's fields; the fields that are not set stay null.
                std::vector<QVariant> row(payments.def().fields.size());
                row[size_t(payments.fieldIndex(Pay::NomPrenom))]
                    = QStringLiteral("ÉLÈVE %1 AVEC UN NOM ASSEZ LONG POUR PRENDRE DE LA PLACE")
                          .arg(i * 2000 + k);
                row[size_t(payments.fieldIndex(Pay::Montant))] = 1500.0 + k;
                rows.push_back(std::move(row));
            }
            QVERIFY2(payments.appendRows(rows), qPrintable(payments.lastError()));
        }

        QTemporaryDir dir;
        const QString folder = dir.filePath("dossier");
        bool mounted = false;
        // The guard unmounts lazily on every exit, including a failed QVERIFY, so the tmpfs is
        // never left mounted.
        auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute("umount", {"-l", folder});
        });
        // For "missing" the folder is never created.
        if (place != u"missing") {
            QVERIFY(QDir().mkpath(folder));
            // A 256k tmpfs, mounted read-only for the read-only case.
            const QString options = place == u"full" ? "size=256k" : "size=256k,ro";
            QProcess mount;
            mount.start("mount", {"-t", "tmpfs", "-o", options, "tmpfs", folder});
            // Counted as mounted only when the process runs as root and mount exits with 0.
            mounted = ::geteuid() == 0 && mount.waitForFinished() && mount.exitCode() == 0;
            if (!mounted) {
                if (place == u"full")
                    QSKIP("A full disk needs a small file system mounted, which needs root.");
                // Without root, the folder's own rights make it read-only.
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        const QString path = QDir(folder).filePath("Paiements.xlsx");
        const Outcome written
            = writeSpreadsheet(TableSheet(payments, TableSheet::everyField(payments)), path, {});
        QVERIFY(written.isFailed());
        QVERIFY2(written.error().contains(said), qPrintable(written.error()));
        QVERIFY(!QFile::exists(path));
        // The folder exists only in the mounted and read-only cases, and it must be empty after
        // the failure.
        if (place != u"missing")
            QCOMPARE(filesIn(folder), QStringList());
        if (mounted) {
            // Nor a file held open there: the disk has its room back.
            QCOMPARE(QProcess::execute("umount", {folder}), 0);
            // The guard then has nothing left to unmount.
            mounted = false;
        }
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
