/*
 * Gives each test a throwaway school: a temporary working folder holding a new database opened
 * through Database, plus builders that append fixture rows through the Table API. Every builder
 * ends in addRow, which appends the row, sets each field by name and posts it. The first failure
 * cancels the row and returns -1; otherwise it returns the new key. The helpers ending in InFile
 * instead open their own SQLite connection on the file, so a test sees what reached disk apart
 * from the open Database. Each one names its connection, closes the handle inside a block and
 * removes the connection after that block.
 */
#include "testschool.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/fields.h"
#include "core/data/store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tavelo::test {

// Reads every field of the table definition at each position from 0 to RecordCount()-1, in
// position order; a table with no records gives an empty list.
Rows visibleRows(const Table &table)
{
    Rows rows;
    for (int p = 0; p < table.RecordCount(); ++p) {
        QVariantList row;
        for (int f = 0; f < int(table.def().fields.size()); ++f)
            row << table.valueAt(p, f);
        rows << row;
    }
    return rows;
}

// m_folder is built from m_dir's path, which works because m_dir is declared before m_folder in
// the class.
TestSchool::TestSchool()
    : m_folder(m_dir.path())
{
    // The database file may lie in a subfolder of the working folder, so its parent folder is made
    // before the file is created.
    QDir().mkpath(QFileInfo(m_folder.databasePath()).absolutePath());
    // Opening is tried only after creation succeeds, and m_ready is true only when both succeed;
    // the first failure's text stays in m_error.
    m_ready = Store::create(m_folder.databasePath(), &m_error)
        && m_db.open(m_folder.databasePath(), QString(), &m_error);
}

int TestSchool::add(Table &table, Fields fields)
{
    return addRow(table, fields);
}

// The fields every row of its kind holds come first and the test's own fields after, so addRow
// sets them in that order.
int TestSchool::add(Table &table, Fields fields, Fields more)
{
    std::vector<Field> all(fields);
    all.insert(all.end(), more);
    return addRow(table, all);
}

// Append puts the table into insert state, so every failure after it calls Cancel before returning
// -1; builders test for a key above 0.
int TestSchool::addRow(Table &table, const std::vector<Field> &fields)
{
    if (!table.Append())
        return -1;
    for (const auto &[name, value] : fields) {
        if (!table.setValue(name, value)) {
            table.Cancel();
            return -1;
        }
    }
    if (!table.Post()) {
        table.Cancel();
        return -1;
    }
    // The key is read after Post, from the field the table definition names as its key.
    return table.value(table.def().keyIndex()).toInt();
}

int TestSchool::addSupportSubject(const QString &level, const QString &code, const QString &name,
                                  double price)
{
    return add(m_db[tables::MatiereSoutiens],
               {{u"NiveauScolaire", level},
                {u"SimpleMatiere", code},
                {u"Matiere", name},
                {u"Montant", price}});
}

int TestSchool::addImprovementSubject(const QString &code, const QString &name, double adult,
                                      double card)
{
    return add(m_db[tables::MatierePerfectionnement],
               {{u"SimpleMatiere", code},
                {u"Matiere", name},
                {u"Adulte", adult},
                {u"Enfant", 900.0},
                {u"Etudiant", 1100.0},
                {u"Carte", card}});
}

bool TestSchool::addFirstYearSubjects()
{
    // Each key must be positive; the && stops at the first failure, so the later subjects are not
    // added after it.
    return addSupportSubject(QStringLiteral("AP1"), QStringLiteral("FR"),
                             QStringLiteral("FRANÇAIS"), 400)
        > 0
        && addSupportSubject(QStringLiteral("AP1"), QStringLiteral("MATH"),
                             QStringLiteral("MATHÉMATIQUES"), 500)
        > 0
        && addImprovementSubject(QStringLiteral("EN"), QStringLiteral("ANGLAIS"), 1500, 2500) > 0;
}

int TestSchool::addAccount(const QString &name, const QString &stored, int level)
{
    // Level 1 is stored as type Administrateur and any other level as Simple; Numéro keeps the
    // number itself. For example, level 2 gives Simple with Numéro 2.
    return add(m_db[tables::Utilisateurs],
               {{u"Utilisateur", name},
                {u"Passe", stored},
                {u"Type", level == 1 ? QStringLiteral("Administrateur") : QStringLiteral("Simple")},
                {u"Numéro", level}});
}

int TestSchool::addStudent(const QString &name, const QString &givenName, const QString &badge,
                           Fields more)
{
    namespace E = fields::Etudiant;
    // The full name joins the two names with one space: BENALI and Amina give "BENALI Amina".
    std::vector<Field> row
        = {{E::Nom, name}, {E::Prenom, givenName}, {E::NomPrenom, name + u' ' + givenName}};
    if (!badge.isEmpty())
        row.emplace_back(E::NBadge, badge);
    // The fields in `more` come last, so they are set after the names and the badge.
    row.insert(row.end(), more);
    return addRow(m_db[tables::Etudiant], row);
}

int TestSchool::addCourseLine(Table &courses, int student, int courseType, Fields more)
{
    namespace P = fields::PlanningCours;
    // Cours is derived from the same courseType number as CodeCours, so the code and the text
    // agree.
    return add(courses,
               {{P::CodeEtudiant, student},
                {P::CodeCours, courseType},
                {P::Cours, vocabulary::storedCourse(vocabulary::CourseType(courseType))}},
               more);
}

int TestSchool::addCourseLine(int student, int courseType, Fields more)
{
    return addCourseLine(m_db[tables::PlanningCours], student, courseType, more);
}

int TestSchool::addPricedLine(int student, int courseType, const QString &subject,
                              const QString &classCode, double price, int subjectKey)
{
    namespace P = fields::PlanningCours;
    // subjectKey fills CodeMatiere, and the class code goes into CodeBadge.
    return addCourseLine(student, courseType,
                         {{P::Matiere, subject},
                          {P::CodeMatiere, subjectKey},
                          {P::CodeBadge, classCode},
                          {P::Montant, price}});
}

bool TestSchool::addFiveCourseLines(Table &courses)
{
    namespace P = fields::PlanningCours;
    // Each line is of course type 1 and counts only if its key comes back positive.
    const auto line
        = [&courses](int student, const char *name, const char *classCode, double price) {
              return addCourseLine(courses, student, 1,
                                   {{P::Etudiant, QString::fromUtf8(name)},
                                    {P::CodeBadge, QString::fromUtf8(classCode)},
                                    {P::Montant, price}})
                  > 0;
          };
    // The totals per student come to 1100 for student 1 (500 + 600), 1700 for student 2 (500 +
    // 1200) and 800 for student 3; the first line to fail stops the rest.
    return line(1, "BENALI Karim", "AP3.FR.A", 500) && line(1, "BENALI Karim", "AP3.MATH.A", 600)
        && line(2, "BOUALI Amine", "AP3.FR.A", 500) && line(3, "HADJ Lina", "EN.2.B", 800)
        && line(2, "BOUALI Amine", "EN.2.CARTE", 1200);
}

int TestSchool::addPayment(int student, int courseType, Fields more)
{
    namespace Pay = fields::Paiement;
    // As for course lines, Cours is derived from the same number as CodeCours.
    return add(m_db[tables::Paiement],
               {{Pay::CodeEtudiant, student},
                {Pay::CodeCours, courseType},
                {Pay::Cours, vocabulary::storedCourse(vocabulary::CourseType(courseType))}},
               more);
}

int TestSchool::addTeacher(const QString &name, const QString &givenName, Fields more)
{
    namespace F = fields::Professeurs;
    // Adresse and TelMobile get the placeholders RUE and 0550; the fields in `more` are set after
    // them.
    return add(m_db[tables::Professeurs],
               {{F::Nom, name},
                {F::Prenom, givenName},
                {F::NomPrenom, name + u' ' + givenName},
                {F::Adresse, QStringLiteral("RUE")},
                {F::TelMobile, QStringLiteral("0550")}},
               more);
}

int TestSchool::addTeacherSubject(qint64 teacher, const QString &teacherName, int courseType,
                                  qint64 subject, const QString &subjectName, const QString &level)
{
    namespace L = fields::ListeMatiere;
    // For a support course, NiveauScolaire holds the level; for any other type, it is left null.
    // Niveau holds the level for every type.
    const bool support = courseType == int(vocabulary::CourseType::Support);
    return add(m_db[tables::ListeMatiere],
               {{L::CodeProfesseurs, teacher},
                {L::Professeurs, teacherName},
                {L::CodeCours, courseType},
                {L::Cours, vocabulary::storedCourse(vocabulary::CourseType(courseType))},
                {L::CodeMatiere, subject},
                {L::Matiere, subjectName},
                {L::NiveauScolaire, support ? QVariant(level) : QVariant()},
                {L::Niveau, level}});
}

int TestSchool::addTaughtLine(qint64 teacher, const QString &teacherName, int courseType,
                              qint64 subject, const QString &subjectName)
{
    namespace P = fields::PlanningCours;
    // The line sets only the student, course, subject and teacher fields; it sets no price and no
    // class.
    return add(m_db[tables::PlanningCours],
               {{P::CodeEtudiant, 1},
                {P::Etudiant, QStringLiteral("BENALI Amina")},
                {P::CodeCours, courseType},
                {P::CodeMatiere, subject},
                {P::Matiere, subjectName},
                {P::CodeProfesseur, teacher},
                {P::Professeur, teacherName}});
}

// The fixed connection name is removed on return; the inner block destroys the QSqlDatabase handle
// first, so no copy is alive when it is removed.
bool TestSchool::execInFile(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("another-tool");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        // If the file does not open, no statement runs. After the first statement that fails, ok
        // stays false and the remaining statements are skipped; only that first failure is logged.
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(sql)) {
                qWarning() << sql << q.lastError().text();
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString TestSchool::passwordInFile(const QString &path, const QString &user)
{
    const QString name = QStringLiteral("password-reader");
    QString stored;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A file that does not open, a missing table or an unknown user all give an empty string.
        if (db.open()) {
            QSqlQuery q(db);
            // The user name is bound as a value rather than pasted in, so quotes inside it need no
            // escaping.
            q.prepare(
                QStringLiteral(R"(SELECT "Passe" FROM "Utilisateurs" WHERE "Utilisateur" = ?)"));
            q.addBindValue(user);
            if (q.exec() && q.next())
                stored = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return stored;
}

int TestSchool::countInFile(QStringView table, const QString &where) const
{
    // The connection name carries this object's address, so two schools in one program use
    // different connection names.
    const QString name = QStringLiteral("count-%1").arg(quintptr(this));
    // -1 stands for a failed open or query, which keeps it apart from a real count of 0.
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_folder.databasePath());
        if (db.open()) {
            QSqlQuery q(db);
            // Only the table name is quoted; `where` is pasted in as raw SQL. For example,
            // countInFile(u"Etudiant", "NBadge IS NULL") counts the rows where NBadge is null.
            QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table));
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where;
            if (q.exec(sql) && q.next())
                count = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

QVariantMap TestSchool::rowInFile(QStringView table, qint64 key) const
{
    const QString name = QStringLiteral("row-%1").arg(quintptr(this));
    QVariantMap row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_folder.databasePath());
        if (db.open()) {
            QSqlQuery q(db);
            // The key column comes from the schema's definition of the table, not from the file.
            const QString keyName = Schema::table(table)->key().name.toString();
            q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                          .arg(quoteIdentifier(table), quoteIdentifier(keyName)));
            q.addBindValue(key);
            if (q.exec() && q.next()) {
                const QSqlRecord record = q.record();
                // Each column goes into the map under its own name, so the map holds one entry per
                // column of the table.
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), q.value(i));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return row;
}

} // namespace tavelo::test
