/*
 * Checks the demo school that fillDemoSchool writes into a fresh test school, reading every table
 * back through a second connection to the same file. DemoFixture seeds a settings line and this
 * year's row, fills the school with a date and a seed, then reopens the file. The test class keeps
 * one fixture per date, so the four data-driven slots for a date all inspect the same generated
 * school. Each slot cross-checks tables against one another: students, teachers, subjects,
 * enrolments, payments, expenses and years. The last three slots build their own schools to check
 * that a seed repeats its output, that badges follow keys left after a deletion, and that a
 * refused write is reported.
 */
#include "cli/demoschool.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/csvexchange.h"
#include "support/testschool.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <map>
#include <memory>

using namespace tavelo;
using tavelo::test::TestSchool;
using vocabulary::CourseType;

namespace {

using Row = QHash<QString, QVariant>;

// Copies each record into a hash keyed by field name, so checks can name columns instead of
// indexes; an empty table gives an empty list.
QList<Row> rowsOf(const Table &table)
{
    QList<Row> rows;
    for (int r = 0; r < table.RecordCount(); ++r) {
        Row row;
        for (int f = 0; f < int(table.def().fields.size()); ++f)
            row.insert(table.def().fields[size_t(f)].name.toString(), table.valueAt(r, f));
        rows << row;
    }
    return rows;
}

// Duplicate values collapse in the set, so callers compare which texts occur, not how often.
QSet<QString> textsOf(const Table &table, const QString &field)
{
    QSet<QString> texts;
    for (const Row &row : rowsOf(table))
        texts << row[field].toString();
    return texts;
}

// A demo school made on top of what `init` writes first, read back from the file by a second
// connection, as the program sees it at its next start.
struct DemoFixture
{
    // The school file the demo is written into, through its own connection.
    TestSchool school;
    // A second connection opened on the same file after the fill, so checks see only what reached
    // the disk.
    Database reread;
    // Receives the message from fillDemoSchool or from reread.open; the seeding steps write
    // nothing here.
    QString error;
    bool ok = false;

    DemoFixture(const QDate &today, unsigned seed)
    {
        // The PI2 settings line and a row for today's year are written first, so the tests can
        // check that the fill edits these rows and does not replace them.
        ok = school.isReady()
            && TestSchool::add(school[tables::Parametres], {{u"PI2", "Agrément n° 16/2015"}}) > 0
            && TestSchool::add(school[tables::Annee], {{u"Année", QString::number(today.year())}})
                > 0;
        // Short-circuits: the fill runs only if seeding worked, and the file is reopened only
        // after a successful fill; a failed seeding step leaves ok false with an empty error.
        ok = ok && fillDemoSchool(school.db(), today, &error, seed)
            && reread.open(school.databasePath(), QString(), &error);
    }
    // Reads from the reopened connection, not from the one that wrote the rows.
    Table &operator[](QStringView table) { return reread[table]; }
};

// The full set of category codes that the students' categories are compared with.
QSet<QString> categoryCodes()
{
    QSet<QString> codes;
    for (const vocabulary::Category &c : vocabulary::categories())
        codes << c.code;
    return codes;
}

} // namespace

// The demo school that `init --demo` writes: believable, and consistent with every rule that the
// screens apply to the rows they write themselves.
class TestDemoSchool : public QObject
{
    Q_OBJECT

    std::map<QDate, std::unique_ptr<DemoFixture>> m_schools;

    // Builds the fixture for a date once, with seed 2016, and keeps it until the test object is
    // destroyed, so the slots of one date share a school and must leave its tables unfiltered.
    DemoFixture &school(const QDate &today)
    {
        // For a new date this inserts an empty pointer, which the next line fills.
        auto &slot = m_schools[today];
        if (!slot)
            slot = std::make_unique<DemoFixture>(today, 2016);
        return *slot;
    }

    // Shared data rows for every data-driven slot, so each check runs against the same three
    // schools.
    static void todays()
    {
        QTest::addColumn<QDate>("today");
        // The first two reach back into the year before; on a first of the month only today's
        // payments fall in this month; the last stays within one year.
        QTest::newRow("mid-March") << QDate(2024, 3, 14);
        QTest::newRow("New Year's Day") << QDate(2025, 1, 1);
        QTest::newRow("end of August") << QDate(2026, 8, 31);
    }

private Q_SLOTS:
    void fillsTheSchool_data() { todays(); }
    void fillsTheSchool()
    {
        QFETCH(QDate, today);
        DemoFixture &s = school(today);
        QVERIFY2(s.ok, qPrintable(s.error));

        // Exactly these levels and groups, no more.
        QCOMPARE(textsOf(s[tables::Niveau], "Niveau"), (QSet<QString>{"1", "2", "3", "4"}));
        QCOMPARE(textsOf(s[tables::Groupe], "Groupe"), (QSet<QString>{"A", "B", "C"}));
        QVERIFY(s[tables::MatiereSoutiens].RecordCount() >= 20);
        QVERIFY(s[tables::MatierePerfectionnement].RecordCount() >= 4);
        for (const Row &subject : rowsOf(s[tables::MatiereSoutiens])) {
            QVERIFY(vocabulary::allLevels().contains(subject["NiveauScolaire"].toString()));
            // Every support subject is priced between 300 and 1500 inclusive.
            QVERIFY(subject["Montant"].toDouble() >= 300 && subject["Montant"].toDouble() <= 1500);
        }

        // The settings row is edited in place: still one row, other lines untouched.
        QCOMPARE(s.school.countInFile(tables::Parametres), 1);
        // The file holds one settings row, checked just above, so this is that row.
        const Row settings = rowsOf(s[tables::Parametres]).first();
        // Each of these settings lines is filled with something other than blanks.
        for (const char *line : {"NT1", "NT2", "NT3", "PI1"})
            QVERIFY2(!settings[line].toString().trimmed().isEmpty(), line);
        // The PI2 line written by the fixture survives the fill.
        QCOMPARE(settings["PI2"].toString(), "Agrément n° 16/2015");

        const QList<Row> teachers = rowsOf(s[tables::Professeurs]);
        QVERIFY(teachers.size() >= 6 && teachers.size() <= 10);
        QHash<int, QString> teacherNames;
        for (const Row &t : teachers) {
            // The full name is the surname, one space, then the first name.
            QCOMPARE(t["NomPrénom"].toString(), t["Nom"].toString() + ' ' + t["Prénom"].toString());
            QVERIFY(!t["TélMobile"].toString().isEmpty());
            QVERIFY(t["E-mail"].toString().contains('@'));
            // Teachers were registered strictly before today.
            QVERIFY(t["DateInscription"].toDate() < today);
            teacherNames.insert(t["Code"].toInt(), t["NomPrénom"].toString());
        }
        // With the unknown-teacher fallback "?" failing the name check, equal sizes mean every
        // teacher teaches at least one subject.
        QSet<int> teaching;
        for (const Row &subject : rowsOf(s[tables::ListeMatiere])) {
            const int teacher = subject["CodeProfesseurs"].toInt();
            QCOMPARE(subject["Professeurs"].toString(), teacherNames.value(teacher, "?"));
            teaching << teacher;
        }
        QCOMPARE(teaching.size(), teachers.size());

        const QList<Row> students = rowsOf(s[tables::Etudiant]);
        QVERIFY(students.size() >= 50 && students.size() <= 70);
        // Number of course lines per student code; a student with no line reads as 0 below.
        QHash<int, int> courses;
        for (const Row &line : rowsOf(s[tables::PlanningCours]))
            ++courses[line["CodeEtudiant"].toInt()];
        // A mobile number starting 05, 06 or 07, then three spaced pairs, as in "0661 23 45 67".
        const QRegularExpression phone("^0[5-7]\\d\\d( \\d\\d){3}$");
        int fromAlgiers = 0;
        int registeredToday = 0;
        QSet<QString> categories;
        for (const Row &st : students) {
            const int code = st["Code"].toInt();
            // The badge is the key zero-padded to four digits: key 7 gives "0007".
            QCOMPARE(st["NBadge"].toString(), QString("%1").arg(code, 4, 10, QChar('0')));
            // Surnames are stored in capitals.
            QCOMPARE(st["Nom"].toString(), st["Nom"].toString().toUpper());
            QCOMPARE(st["NomPrénom"].toString(),
                     st["Nom"].toString() + ' ' + st["Prénom"].toString());
            categories << st["Catégorie"].toString();
            QVERIFY(vocabulary::allLevels().contains(st["NiveauScolaire"].toString()));
            QVERIFY2(vocabulary::provinces().contains(st["Ville"].toString()),
                     qPrintable(st["Ville"].toString()));
            QVERIFY2(phone.match(st["Téléphone"].toString()).hasMatch(),
                     qPrintable(st["Téléphone"].toString()));
            const QDate registered = st["DateInscription"].toDate();
            // Registered within the last six months, today included.
            QVERIFY(registered <= today && registered >= today.addMonths(-6));
            QVERIFY(st["DateDebut"].toDate() >= registered && st["DateDebut"].toDate() <= today);
            // Every student was born more than four years before today.
            QVERIFY(st["DateNaissance"].toDate() < today.addYears(-4));
            // Each student follows one to three courses.
            QVERIFY2(courses.value(code) >= 1 && courses.value(code) <= 3,
                     qPrintable(st["Nom"].toString()));
            // The comparison counts as 1 when the student comes from the default province.
            fromAlgiers += st["Ville"].toString() == vocabulary::DefaultProvince;
            registeredToday += registered == today;
        }
        // Every kind of student the file offers, and no other.
        QCOMPARE(categories, categoryCodes());
        // More than half: with 55 students the integer half is 27, so at least 28 are needed.
        QVERIFY(fromAlgiers > students.size() / 2);
        // At least one student registered today.
        QVERIFY(registeredToday > 0);
    }

    void enrolmentsFollowTheClassRules_data() { todays(); }
    void enrolmentsFollowTheClassRules()
    {
        QFETCH(QDate, today);
        DemoFixture &s = school(today);
        QVERIFY2(s.ok, qPrintable(s.error));

        QHash<int, Row> students;
        for (const Row &st : rowsOf(s[tables::Etudiant]))
            students.insert(st["Code"].toInt(), st);
        QHash<int, Row> support;
        for (const Row &m : rowsOf(s[tables::MatiereSoutiens]))
            support.insert(m["Code"].toInt(), m);
        QHash<int, Row> improvement;
        for (const Row &m : rowsOf(s[tables::MatierePerfectionnement]))
            improvement.insert(m["Code"].toInt(), m);
        const QSet<QString> groups = textsOf(s[tables::Groupe], "Groupe");
        const QSet<QString> levels = textsOf(s[tables::Niveau], "Niveau");
        // A new enrolment takes the teacher of the first subject row of its course type.
        QHash<QPair<int, int>, Row> firstTeacher;
        for (const Row &t : rowsOf(s[tables::ListeMatiere])) {
            const QPair<int, int> key(t["CodeCours"].toInt(), t["CodeMatiere"].toInt());
            // Keeps only the first row met for each course type and subject, in table order.
            if (!firstTeacher.contains(key))
                firstTeacher.insert(key, t);
        }
        // Maps a category code to the improvement-subject column holding its price; a category
        // with no column pays nothing for group lessons.
        QHash<QString, QString> priceColumn;
        for (const vocabulary::Category &c : vocabulary::categories())
            priceColumn.insert(c.code, c.priceField);

        QSet<QString> forms;
        bool freeForCategory = false;
        bool untaught = false;
        bool waiting = false;
        QSet<QString> seen;
        for (const Row &line : rowsOf(s[tables::PlanningCours])) {
            const QString code = line["CodeBadge"].toString();
            // Every enrolment names an existing student; its badge code labels the failure.
            QVERIFY2(students.contains(line["CodeEtudiant"].toInt()), qPrintable(code));
            const Row &student = students[line["CodeEtudiant"].toInt()];
            const int type = line["CodeCours"].toInt();
            // Course type 1 is support and 2 is improvement.
            QVERIFY(type == 1 || type == 2);
            // The type picks which subject table the subject code refers to; a missing code gives
            // an empty row, caught just below.
            const Row subject
                = (type == 1 ? support : improvement).value(line["CodeMatiere"].toInt());
            QVERIFY2(!subject.isEmpty(), qPrintable(code));
            // The payment screen finds a course by student, type and subject name.
            const QString course = QString("%1 %2 %3")
                                       .arg(line["CodeEtudiant"].toInt())
                                       .arg(type)
                                       .arg(line["Matiere"].toString());
            // Two lines with the same student, type and subject name would be ambiguous to the
            // payment screen.
            QVERIFY2(!seen.contains(course), qPrintable(course));
            seen << course;

            const bool card = line["Carte"].toString() == vocabulary::Yes;
            // The last part of the badge code: "CARTE" for a card booking, else the group letter.
            const QString tail = card ? "CARTE" : line["Groupe"].toString();
            if (card) {
                QCOMPARE(line["Type"].toString(), vocabulary::CardBooking);
                QCOMPARE(line["Groupe"].toString(), vocabulary::Nothing);
            } else {
                QCOMPARE(line["Carte"].toString(), vocabulary::No);
                QCOMPARE(line["Type"].toString(), vocabulary::GroupBooking);
                QVERIFY(groups.contains(line["Groupe"].toString()));
            }
            double price = 0;
            if (type == 1) {
                QCOMPARE(line["Cours"].toString(), vocabulary::storedCourse(CourseType::Support));
                QCOMPARE(line["Niveau"].toString(), subject["NiveauScolaire"].toString());
                // Support codes read level, subject, tail: level "X", subject "Y" and group "B"
                // give "X.Y.B"; by card, "X.Y.CARTE".
                QCOMPARE(code,
                         subject["NiveauScolaire"].toString() + '.'
                             + subject["SimpleMatiere"].toString() + '.' + tail);
                price = subject["Montant"].toDouble();
            } else {
                QCOMPARE(line["Cours"].toString(),
                         vocabulary::storedCourse(CourseType::Improvement));
                QVERIFY(levels.contains(line["Niveau"].toString()));
                // Improvement codes put the subject first and take the level from the line itself.
                QCOMPARE(code,
                         subject["SimpleMatiere"].toString() + '.' + line["Niveau"].toString() + '.'
                             + tail);
                // A card is priced from the subject's Carte column whatever the category; a group
                // line uses the category's column, or 0 when it has none.
                const QString column = priceColumn.value(student["Catégorie"].toString());
                price = card           ? subject["Carte"].toDouble()
                    : column.isEmpty() ? 0.0
                                       : subject[column].toDouble();
                // Records that some group line was free because its category has no price column.
                freeForCategory = freeForCategory || (!card && column.isEmpty());
            }
            QCOMPARE(line["Montant"].toDouble(), price);
            QCOMPARE(line["Matiere"].toString(), subject["Matiere"].toString());
            QCOMPARE(line["NiveauScolaire"].toString(), student["NiveauScolaire"].toString());
            QCOMPARE(line["Etudiant"].toString(), student["NomPrénom"].toString());
            QCOMPARE(line["Téléphone"].toString(), student["Téléphone"].toString());
            QCOMPARE(line["Paiement"].toString(), vocabulary::No);
            // Records the pair of course type and card flag, for example "2 1" for an improvement
            // course by card.
            forms << QString("%1 %2").arg(type).arg(card ? 1 : 0);

            // The expected teacher is the first ListeMatiere row for this type and subject; with
            // none, the line must say Nothing and leave the teacher code null.
            const Row teacher = firstTeacher.value({type, line["CodeMatiere"].toInt()});
            if (teacher.isEmpty()) {
                QCOMPARE(line["Professeur"].toString(), vocabulary::Nothing);
                QVERIFY(line["CodeProfesseur"].isNull());
                untaught = true;
            } else {
                QCOMPARE(line["Professeur"].toString(), teacher["Professeurs"].toString());
                QCOMPARE(line["CodeProfesseur"].toInt(), teacher["CodeProfesseurs"].toInt());
            }

            // A new line is active or waiting, stored with that status's code.
            const QString status = line["Statu"].toString();
            QVERIFY2(status == vocabulary::Active || status == vocabulary::Waiting,
                     qPrintable(status));
            bool coded = false;
            // The status text must appear in the known statuses together with the code stored
            // beside it.
            for (const vocabulary::Status &known : vocabulary::statuses())
                coded = coded || (known.text == status && known.code == line["CodeStatu"].toInt());
            QVERIFY2(coded, qPrintable(status));
            waiting = waiting || status == vocabulary::Waiting;
            // Hours are two digits, a colon and two digits, as in "09:30".
            const QRegularExpression hour("^\\d\\d:\\d\\d$");
            QVERIFY(vocabulary::weekdays().contains(line["Jours1"].toString()));
            QVERIFY(hour.match(line["Heure1"].toString()).hasMatch());
            // The second day and hour are optional, but they must be empty or filled together.
            if (line["Jours2"].isNull()) {
                QVERIFY(line["Heure2"].isNull());
            } else {
                QVERIFY(vocabulary::weekdays().contains(line["Jours2"].toString()));
                QVERIFY(hour.match(line["Heure2"].toString()).hasMatch());
            }
        }
        // The demo shows every kind of course a clerk meets.
        QCOMPARE(forms, (QSet<QString>{"1 0", "1 1", "2 0", "2 1"}));
        // Each date's school holds at least one free line, one untaught line and one waiting line.
        QVERIFY(freeForCategory);
        QVERIFY(untaught);
        QVERIFY(waiting);
    }

    void paymentsAddUp_data() { todays(); }
    void paymentsAddUp()
    {
        QFETCH(QDate, today);
        DemoFixture &s = school(today);
        QVERIFY2(s.ok, qPrintable(s.error));

        QHash<int, Row> students;
        for (const Row &st : rowsOf(s[tables::Etudiant]))
            students.insert(st["Code"].toInt(), st);
        const QList<Row> enrolments = rowsOf(s[tables::PlanningCours]);
        const QList<Row> payments = rowsOf(s[tables::Paiement]);
        // There are more payments than students, so some students pay more than once.
        QVERIFY(payments.size() > students.size());

        int debts = 0;
        QSet<QString> months;
        for (const Row &p : payments) {
            const QString what = p["NomPrénom"].toString() + ' ' + p["CodeBadge"].toString();
            // An unknown student code gives an empty row, which fails the next check.
            const Row student = students.value(p["CodeEtudiant"].toInt());
            QVERIFY2(!student.isEmpty(), qPrintable(what));
            for (const char *field : {"NomPrénom", "Nom", "Prénom"})
                QCOMPARE(p[field].toString(), student[field].toString());
            QCOMPARE(p["Badge"].toString(), student["NBadge"].toString());

            // The course line the payment entry would have located.
            Row line;
            // Takes the first enrolment with the same student, course type and subject name, the
            // match the payment entry makes.
            for (const Row &e : enrolments) {
                if (e["CodeEtudiant"] == p["CodeEtudiant"] && e["CodeCours"] == p["CodeCours"]
                    && e["Matiere"] == p["Matiere"]) {
                    line = e;
                    break;
                }
            }
            QVERIFY2(!line.isEmpty(), qPrintable(what));
            for (const char *field : {"Cours", "CodeBadge", "CodeMatiere"})
                QCOMPARE(p[field], line[field]);
            // Payments are only made for active course lines.
            QCOMPARE(line["Statu"].toString(), vocabulary::Active);

            const int sessions = p["NSession"].toInt();
            // The session count, padded to two digits (4 becomes "04"), must be one of the offered
            // counts.
            QVERIFY(vocabulary::sessionCounts().contains(
                QString("%1").arg(sessions, 2, 10, QChar('0'))));
            const double amount = p["Montant"].toDouble();
            const double versed = p["Versé"].toDouble();
            // The amount is sessions times the line's price: 4 sessions at 1200 give 4800.
            QCOMPARE(amount, sessions * line["Montant"].toDouble());
            QVERIFY2(versed > 0 && versed <= amount, qPrintable(what));
            // The rest is the amount minus what was paid, never below 0, and the payment is marked
            // settled only when nothing remains.
            QCOMPARE(p["Reste"].toDouble(), qMax(0.0, amount - versed));
            QCOMPARE(p["Etat"].toString(),
                     p["Reste"].toDouble() > 0 ? vocabulary::No : vocabulary::Yes);
            debts += p["Etat"].toString() == vocabulary::No;

            const QDate paid = p["DatePaiement"].toDate();
            // Paid within six months, strictly after the date six months back, unlike
            // registrations, which may fall on it.
            QVERIFY2(paid <= today && paid > today.addMonths(-6), qPrintable(what));
            // Month and year are stored as zero-padded text, such as "03" and "2024".
            QCOMPARE(p["MoisPaiement"].toString(), paid.toString("MM"));
            QCOMPARE(p["AnnéePaiement"].toString(), paid.toString("yyyy"));
            // A paid period lasts 28 days: a start on 2024-03-01 ends on 2024-03-29.
            QCOMPARE(p["DateFin"].toDate(), p["DateDebut"].toDate().addDays(28));
            QVERIFY(p["DateDebut"].toDate() <= paid);
            months << paid.toString("yyyy-MM");
        }
        QVERIFY(debts > 0);
        // Some debts, but fewer than the integer half of all payments.
        QVERIFY(debts < payments.size() / 2);
        // Payments spread over at least four calendar months.
        QVERIFY2(months.size() >= 4, qPrintable(QStringList(months.values()).join(' ')));

        // What the home summary counts for this month.
        Table &table = s[tables::Paiement];
        // Without wildcards, like matches these exact texts, so this counts this month's payments
        // as the home summary does.
        QVERIFY(table.SetFilter(QString("MoisPaiement like '%1' and AnnéePaiement like '%2'")
                                    .arg(today.toString("MM"), today.toString("yyyy"))));
        QVERIFY(table.RecordCount() > 0);
        // The fixture is shared with the other slots of the same date, so the filter must not stay
        // on.
        table.ClearFilter();
    }

    void expensesAreFiled_data() { todays(); }
    void expensesAreFiled()
    {
        QFETCH(QDate, today);
        DemoFixture &s = school(today);
        QVERIFY2(s.ok, qPrintable(s.error));

        const QSet<QString> categories = textsOf(s[tables::TypeFrais], "Type");
        const QSet<QString> suppliers = textsOf(s[tables::Fournisseur], "Fournisseur");
        // Salary expenses need this category to exist.
        QVERIFY(categories.contains("SALAIRES"));
        QStringList teachers;
        for (const Row &t : rowsOf(s[tables::Professeurs]))
            teachers << t["NomPrénom"].toString();

        const QList<Row> expenses = rowsOf(s[tables::Frais]);
        QVERIFY(expenses.size() >= 20);
        QSet<QString> usedCategories;
        int salaries = 0;
        for (const Row &e : expenses) {
            const QString what = e["Type"].toString() + ' ' + e["Date"].toString();
            QVERIFY2(categories.contains(e["Type"].toString()), qPrintable(what));
            QVERIFY2(suppliers.contains(e["Fournisseur"].toString()), qPrintable(what));
            const QString document = e["TypeDocument"].toString();
            QVERIFY(
                QStringList({"Facture", "Bon de livraison", "Sans facture"}).contains(document));
            // "Sans facture" leaves one space in the number, as the screen does.
            QCOMPARE(e["N°Document"].toString() == " ", document == "Sans facture");
            QVERIFY(
                QStringList({"ESPÈCES . .", "CHÈQUE . ."}).contains(e["ModePaiement"].toString()));
            QVERIFY(e["Montant"].toDouble() > 0);
            const QDate date = e["Date"].toDate();
            // Expenses fall within the last six months, today included.
            QVERIFY2(date <= today && date >= today.addMonths(-6), qPrintable(what));
            QCOMPARE(e["Mois"].toString(), date.toString("MM"));
            QCOMPARE(e["Année"].toString(), date.toString("yyyy"));
            usedCategories << e["Type"].toString();
            if (e["Type"].toString() == "SALAIRES") {
                ++salaries;
                QCOMPARE(document, "Sans facture");
                const QString note = e["NPMontant"].toString();
                QVERIFY2(note.startsWith("Salaire de l'employé : "), qPrintable(note));
                // For a note such as "Salaire de l'employé : NOM Prénom  |…", the text between " :
                // " and "  |" must be a teacher's full name.
                QVERIFY2(teachers.contains(note.section(" : ", 1).section("  |", 0, 0)),
                         qPrintable(note));
            }
        }
        QVERIFY(usedCategories.size() >= 5);
        // On average at least three salary lines per teacher; single teachers are not counted.
        QVERIFY(salaries >= 3 * teachers.size());

        // The year lists reach every payment and expense, and start-up still finds this year
        // last.
        QStringList years;
        for (const Row &y : rowsOf(s[tables::Annee]))
            years << y["Année"].toString();
        QStringList sorted = years;
        sorted.sort();
        sorted.removeDuplicates();
        // Matching a sorted, deduplicated copy proves the years are ascending with no repeat; text
        // order matches number order for four-digit years.
        QCOMPARE(years, sorted);
        QCOMPARE(years.last(), today.toString("yyyy"));
        for (const Row &e : expenses)
            QVERIFY(years.contains(e["Année"].toString()));
        for (const Row &p : rowsOf(s[tables::Paiement]))
            QVERIFY(years.contains(p["AnnéePaiement"].toString()));
    }

    // Three new fixtures outside the cache, on one date, so only the seed differs between them.
    void sameSeedSameSchool()
    {
        const QDate today(2024, 11, 20);
        DemoFixture first(today, 7);
        DemoFixture second(today, 7);
        DemoFixture other(today, 8);
        QVERIFY2(first.ok && second.ok && other.ok,
                 qPrintable(first.error + second.error + other.error));
        for (const TableDef &def : Schema::tables()) {
            const QStringView name = def.name;
            // The same seed must give identical CSV for every table in the schema.
            QCOMPARE(exportCsv(first[name]), exportCsv(second[name]));
        }
        // Another seed must change at least the students and the payments.
        QVERIFY(exportCsv(first[tables::Etudiant]) != exportCsv(other[tables::Etudiant]));
        QVERIFY(exportCsv(first[tables::Paiement]) != exportCsv(other[tables::Paiement]));
    }

    // A school whose first student was deleted: the store does not give that key again.
    void badgesFollowTheKeysAfterADeletion()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Table &students = school[tables::Etudiant];
        // The single student takes key 1 and is then deleted.
        QVERIFY(TestSchool::add(students, {{u"Nom", "ESSAI"}}) == 1);
        QVERIFY(students.DeleteCurrent());

        QString error;
        // No seed is passed, so the fill uses its default.
        QVERIFY2(fillDemoSchool(school.db(), QDate(2024, 3, 14), &error), qPrintable(error));
        Database reread;
        QVERIFY2(reread.open(school.databasePath(), QString(), &error), qPrintable(error));
        const QList<Row> rows = rowsOf(reread[tables::Etudiant]);
        QVERIFY(!rows.isEmpty());
        // The first demo student gets key 2, since key 1 is not given again.
        QCOMPARE(rows.first()["Code"].toInt(), 2);
        QSet<QString> badges;
        for (const Row &st : rows) {
            // Badges are built from the keys actually given, not from a count that starts at 1.
            QCOMPARE(st["NBadge"].toString(),
                     QString("%1").arg(st["Code"].toInt(), 4, 10, QChar('0')));
            badges << st["NBadge"].toString();
        }
        // Enrolments and payments name the students by the keys they really got.
        for (const Row &p : rowsOf(reread[tables::Paiement]))
            QVERIFY(badges.contains(p["Badge"].toString()));
        QHash<int, QString> names;
        for (const Row &st : rows)
            names.insert(st["Code"].toInt(), st["NomPrénom"].toString());
        for (const Row &line : rowsOf(reread[tables::PlanningCours]))
            QCOMPARE(line["Etudiant"].toString(), names.value(line["CodeEtudiant"].toInt()));
    }

    // A trigger added through a separate connection aborts every insert into Paiement with its own
    // message.
    void failedWriteIsReported()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        {
            // Another program refuses payments, as a full disk would.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refuse");
            db.setDatabaseName(school.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TRIGGER refuse BEFORE INSERT ON \"Paiement\" "
                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
            // The scope ends before removeDatabase so that no QSqlDatabase handle to that
            // connection is still alive.
            db.close();
        }
        QSqlDatabase::removeDatabase("refuse");

        QString error;
        // The fill reports failure, and its message names the table and repeats the trigger's
        // text.
        QVERIFY(!fillDemoSchool(school.db(), QDate(2024, 3, 14), &error));
        QVERIFY2(error.contains("Paiement") && error.contains("disque plein"), qPrintable(error));
        // No payment row is left, either in the file or in the table the program reads.
        QCOMPARE(school.countInFile(tables::Paiement), 0);
        QCOMPARE(school[tables::Paiement].RecordCount(), 0);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDemoSchool)
#include "tst_demoschool.moc"
