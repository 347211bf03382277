#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/reports/reportcatalogue.h"
#include "core/reports/reportrunner.h"
#include "support/testschool.h"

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
    std::unique_ptr<TestSchool> m_school;
    QTemporaryDir m_out;

    // The widest value a field holds: names of words as long as the field takes, or one word
    // of wide capitals that can only wrap inside itself.
    static QVariant widest(const FieldDef &f, bool words)
    {
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo: {
            const int size = f.type == FieldType::Text ? f.size : 400;
            const QString unit = words ? QStringLiteral("ABDELMOUMENE ") : QStringLiteral("W");
            return unit.repeated(size / int(unit.size()) + 1).left(size).trimmed();
        }
        case FieldType::Integer:
            return 999999999;
        case FieldType::Float:
            // The largest amount an amount input takes.
            return 9999999999999.99;
        case FieldType::DateTime:
            return QDate(2026, 12, 28);
        case FieldType::Boolean:
            return true;
        default:
            return {};
        }
    }

    // Appends a row of widest values, `links` holding the copied keys that tie it to others.
    static qint64 addWidest(Table &table, bool words, const QVariantMap &links = {})
    {
        if (!table.Append())
            return -1;
        for (const FieldDef &f : table.def().fields) {
            if (f.isKey() || f.type == FieldType::Blob)
                continue;
            const QString name = f.name.toString();
            const QVariant v = links.contains(name) ? links.value(name) : widest(f, words);
            if (!table.setValue(f.name, v)) {
                qWarning() << table.def().name << name << table.lastError();
                table.Cancel();
                return -1;
            }
        }
        if (!table.Post())
            return -1;
        return table.value(table.def().keyIndex()).toLongLong();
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
        QVERIFY(addWidest(s[tables::Parametres], true) > 0);
        for (bool words : {true, false}) {
            const qint64 student = addWidest(s[tables::Etudiant], words);
            const qint64 teacher = addWidest(s[tables::Professeurs], words);
            QVERIFY(student > 0 && teacher > 0);
            const QVariantMap ofStudent{{"CodeEtudiant", student}, {"CodeProfesseur", teacher}};
            for (int i = 0; i < 3; ++i) {
                QVERIFY(addWidest(s[tables::PlanningCours], words, ofStudent) > 0);
                QVERIFY(addWidest(s[tables::Paiement], words, ofStudent) > 0);
                QVERIFY(addWidest(s[tables::Frais], words) > 0);
            }
            QVERIFY(addWidest(s[tables::ListeMatiere], words, {{"CodeProfesseurs", teacher}}) > 0);
        }
        // The student and the teacher whose files print: those of spaced names first, then the
        // others.
        for (QStringView t :
             {tables::Etudiant, tables::Professeurs, tables::Paiement, tables::Frais})
            s[t].First();
    }

    void everyTextFits_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("lastRow");
        for (const QString &name : reportCatalogue()) {
            QTest::addRow("%s, spaced names", qPrintable(name)) << name << false;
            QTest::addRow("%s, one long word", qPrintable(name)) << name << true;
        }
    }
    void everyTextFits()
    {
        QFETCH(QString, report);
        QFETCH(bool, lastRow);
        for (QStringView t :
             {tables::Etudiant, tables::Professeurs, tables::Paiement, tables::Frais})
            lastRow ? (*m_school)[t].Last() : (void)(*m_school)[t].First();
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
                          {"TousLesBadges", true}};
        PreparedReport prepared;
        QString message;
        QCOMPARE(
            prepareReport(
                request, [this](QStringView t) { return &(*m_school)[t]; }, prepared, &message),
            ReportOutcome::Written);
        QPdfWriter pdf(m_out.filePath(report + (lastRow ? "-mot.pdf" : ".pdf")));
        PlacedTexts placed;
        QCOMPARE(renderReport(prepared.definition, prepared.inputs, pdf, &message, {}, &placed),
                 RenderResult::Done);
        QVERIFY(!placed.empty());
        bool sawLongest = false;
        for (const PlacedText &p : placed) {
            QVERIFY2(
                p.needed <= p.room + 0.01,
                qPrintable(QString("« %1 » : %2 pour %3").arg(p.text).arg(p.needed).arg(p.room)));
            QVERIFY2(!p.text.contains(QChar(0x2026)), qPrintable(p.text));
            sawLongest = sawLongest || p.text.contains(u"WWWW") || p.text.contains(u"ABDELMOUMENE");
        }
        QVERIFY(sawLongest);
    }
};

QTEST_MAIN(TestReportFit)
#include "tst_reportfit.moc"
