#pragma once

#include "core/data/database.h"
#include "core/startup/workfolder.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tavelo::test {

using Field = std::pair<QStringView, QVariant>;
using Rows = QList<QVariantList>;
using Fields = std::initializer_list<Field>;

// What the grids show of a table: its visible rows in visible order, every field.
Rows visibleRows(const Table &table);

// A fresh working folder with a new database made from the schema, opened with its 19 tables.
class TestSchool
{
public:
    TestSchool();

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    const WorkFolder &folder() const { return m_folder; }
    QString databasePath() const { return m_folder.databasePath(); }
    Database &db() { return m_db; }
    Table &operator[](QStringView table) { return m_db[table]; }

    // Appends one row and returns its key, or -1.
    static int add(Table &table, Fields fields);
    // Runs statements on the file through a connection of its own, as another tool would; stops
    // at the first that fails.
    static bool execInFile(const QString &path, const QStringList &statements);
    // The `Passe` an account holds in the file at `path`, as another program reads it.
    static QString passwordInFile(const QString &path, const QString &user);
    // Rows of a table as another program sees them in the file.
    int countInFile(QStringView table, const QString &where = QString()) const;
    // The row of that key as another program reads it from the file, by field name; empty when
    // no row holds the key. Dates read back in their stored form, "yyyy-mm-dd".
    QVariantMap rowInFile(QStringView table, qint64 key) const;

    // Fixture builders, each returning the new row's key or -1.
    // A support subject at a school level, priced per session.
    int addSupportSubject(const QString &level, const QString &code, const QString &name,
                          double price);
    // An improvement subject; the child and student prices are 900 and 1100.
    int addImprovementSubject(const QString &code, const QString &name, double adult = 1500,
                              double card = 0);
    // FRANÇAIS (400) and MATHÉMATIQUES (500) at AP1, and ANGLAIS (1500, card 2500).
    bool addFirstYearSubjects();
    // An account; `stored` is what `Passe` holds (a hash, or an old clear-text password).
    int addAccount(const QString &name, const QString &stored, int level);
    // A student under both names, `NomPrénom` joined from them as the registration does; an
    // empty badge leaves `NBadge` unset.
    int addStudent(const QString &name, const QString &givenName, const QString &badge,
                   Fields more = {});
    // A course line of a student, `Cours` naming the course type as the registration does; in
    // the school's `PlanningCours` unless another table of course lines is given.
    static int addCourseLine(Table &courses, int student, int courseType, Fields more = {});
    int addCourseLine(int student, int courseType, Fields more = {});
    // A course line as the payment entry offers it: a subject in a class, at a price.
    int addPricedLine(int student, int courseType, const QString &subject, const QString &classCode,
                      double price, int subjectKey);
    // Five support lines of three students, two of them in the same class AP3.FR.A.
    static bool addFiveCourseLines(Table &courses);
    // A payment of a student for a course, `Cours` naming its type as the payment entry does.
    int addPayment(int student, int courseType, Fields more = {});
    // A teacher under both names, `NomPrénom` joined from them as the registration does, with the
    // address and mobile number it asks for.
    int addTeacher(const QString &name, const QString &givenName, Fields more = {});
    // A subject in a teacher's list; only a support subject has a school level.
    int addTeacherSubject(qint64 teacher, const QString &teacherName, int courseType,
                          qint64 subject, const QString &subjectName, const QString &level);
    // A line of the one student BENALI Amina (key 1) taught by a teacher.
    int addTaughtLine(qint64 teacher, const QString &teacherName, int courseType, qint64 subject,
                      const QString &subjectName);

private:
    // Appends a row from the fields every such row holds, then those one test adds.
    static int add(Table &table, Fields fields, Fields more);
    static int addRow(Table &table, const std::vector<Field> &fields);

    QTemporaryDir m_dir;
    WorkFolder m_folder;
    Database m_db;
    bool m_ready = false;
    QString m_error;
};

} // namespace tavelo::test
