/*
 * Fills the given database with a randomly drawn demonstration school. It writes the catalogue,
 * teachers, students and their course lines, enrolments, payments, expenses, the year list, the
 * letterhead and roll calls. `fillDemoSchool` builds a `DemoSchool` around one `Dice` seeded by
 * the caller and runs `fill`, which calls the writers in a fixed order and stops at the first
 * failure. Later writers depend on keys that earlier ones recorded from the store: catalogue keys
 * feed the teachers' subject rows, student keys feed enrolments and payments, and enrolment keys
 * feed attendance. `NewRows` collects each table's rows and appends them in one call, reading back
 * the keys the store gave.
 */
#include "cli/demoschool.h"

#include "cli/demoschooldata.h"
#include "core/attendance/marks.h"
#include "core/catalogue/courseline.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/data/table.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tavelo {

namespace {

using demo::Dice;
using demo::Schedule;
using vocabulary::CourseType;

// Message for a failed write, built from the table's name and the table's own last error text.
QString cannotWrite(const Table &table)
{
    return QStringLiteral("Écriture impossible dans la table « %1 » : %2")
        .arg(table.name(), table.lastError());
}

// Rows for one table, written in one transaction: every commit waits for the disk.
class NewRows
{
public:
    // Only a reference is kept, so the table must outlive this object. Nothing reaches the table
    // before `write`.
    explicit NewRows(Table &table)
        : m_table(table)
    {
    }
    // Starts a row with one empty QVariant per field of the table's definition. `set` always fills
    // the last row, so `add` must come before any `set`.
    NewRows &add()
    {
        m_rows.emplace_back(m_table.def().fields.size());
        return *this;
    }
    // An unknown field name does not fail here. The name is remembered, and the last one wins, so
    // that `write` can refuse the whole batch. Calling this before any `add` would index an empty
    // vector.
    NewRows &set(QStringView field, const QVariant &value)
    {
        const int index = m_table.fieldIndex(field);
        if (index < 0)
            m_unknown = field.toString();
        else
            m_rows.back()[size_t(index)] = value;
        return *this;
    }
    // `keys` gets the keys the store gave, in the order of the rows.
    bool write(QString *error, std::vector<int> *keys = nullptr)
    {
        // The check covers the whole batch: a single unknown field keeps every row out of the
        // table.
        if (!m_unknown.isEmpty()) {
            *error = QStringLiteral("Le champ « %1 » n'existe pas dans la table « %2 ».")
                         .arg(m_unknown, m_table.name());
            return false;
        }
        // With no filter, `RecordCount` and `valueAt` below see all rows, with the appended ones
        // at the end.
        m_table.ClearFilter();
        if (!m_table.appendRows(m_rows)) {
            *error = cannotWrite(m_table);
            return false;
        }
        // The keys are read back by position. For example, 10 visible rows after appending 3 gives
        // `first` = 7, and the keys come from rows 7, 8 and 9 of the key column.
        if (keys) {
            // New rows come last among the visible rows.
            const int key = m_table.def().keyIndex();
            const int first = m_table.RecordCount() - int(m_rows.size());
            keys->clear();
            for (int i = 0; i < int(m_rows.size()); ++i)
                keys->push_back(m_table.valueAt(first + i, key).toInt());
        }
        // Rows are cleared only after success, so the same object can be filled and written again.
        // On failure the rows stay.
        m_rows.clear();
        return true;
    }

private:
    Table &m_table;
    std::vector<std::vector<QVariant>> m_rows;
    // Empty unless `set` was given a field the table lacks.
    QString m_unknown;
};

// Index in the vocabulary's level list, or -1 when the level is not in it (QStringList::indexOf).
int levelIndex(QStringView level)
{
    return int(vocabulary::allLevels().indexOf(level));
}

// The same lookup for the demo's improvement levels, which are not a QStringList and so need
// `std::find`; -1 when absent.
int improvementLevelIndex(QStringView level)
{
    const auto levels = demo::improvementLevels();
    const auto found = std::find(levels.begin(), levels.end(), level);
    return found == levels.end() ? -1 : int(found - levels.begin());
}

// One course a student takes. `type` decides whether `subject` indexes `m_support` or
// `m_improvement` (see `rowOf`). A `waiting` line gets a waiting status and is left out of
// payments and attendance.
struct Line
{
    CourseType type = CourseType::Support;
    int subject = 0; // index in the catalogue of its course type
    bool card = false;
    QString niveau;
    QString groupe;
    QString classCode;
    double price = 0;
    Schedule schedule;
    bool waiting = false;
};

// A vocabulary category the demo has habits for.
struct StudentKind
{
    QString code;
    const demo::CategoryHabits *habits = nullptr;
    // Weight used by `m_dice.weighted` when drawing a student's category.
    int share = 0;
};

struct Student : demo::Person
{
    // `kind` points into `m_kinds`, which is filled only by the constructor, so the pointer stays
    // valid for the whole fill.
    Student(demo::Person person, const StudentKind &category)
        : demo::Person(std::move(person))
        , kind(&category)
    {
    }

    const StudentKind *kind;
    QDate registered;
    QDate starts;
    int key = 0;
    std::vector<Line> lines;

    // The key zero-padded to at least four digits: key 37 gives "0037", while 12345 keeps all five
    // digits.
    QString badge() const { return QStringLiteral("%1").arg(key, 4, 10, QLatin1Char('0')); }
};

struct CatalogueRow
{
    // Zero until the catalogue write returns the store's key.
    int key = 0;
    QString code;
    QString name;
    QString level; // support rows only
};

struct Teacher
{
    int key = 0;
    QString name;
    double salary = 0;
};

// Draws and writes the whole school. The `m_*` vectors and maps hold what earlier writers produced
// so that later writers can refer to it.
class DemoSchool
{
public:
    // A student category is kept only if the demo has habits for it, in the vocabulary's category
    // order. A category without habits never gets students.
    DemoSchool(Database &db, const QDate &today, unsigned seed)
        : m_db(db)
        , m_today(today)
        , m_dice(seed)
    {
        for (const vocabulary::Category &category : vocabulary::categories()) {
            for (const demo::CategoryHabits &habits : demo::categoryHabits()) {
                if (habits.code == category.code)
                    m_kinds.push_back({category.code, &habits, habits.share});
            }
        }
    }

    // Steps run in this order and stop at the first false. Each table is written on its own, so
    // tables written before a failure stay written.
    bool fill(QString *error)
    {
        return writeCatalogue(error) && writeTeachers(error) && writeStudents(error)
            && writeEnrolments(error) && writePayments(error) && writeExpenses(error)
            && writeYears(error) && writeHeader(error) && writeAttendance(error);
    }

private:
    bool writeCatalogue(QString *error);
    bool writeTeachers(QString *error);
    Student makeStudent(std::set<QString> &takenNames);
    bool chooseCourses(Student &student, QString *error);
    bool writeStudents(QString *error);
    bool writeEnrolments(QString *error);
    bool writePayments(QString *error);
    bool writeExpenses(QString *error);
    bool writeYears(QString *error);
    bool writeHeader(QString *error);
    bool writeAttendance(QString *error);

    // Picks the catalogue vector by the line's type and indexes it with `subject`.
    const CatalogueRow &rowOf(const Line &line) const
    {
        return line.type == CourseType::Support ? m_support[size_t(line.subject)]
                                                : m_improvement[size_t(line.subject)];
    }

    Database &m_db;
    const QDate m_today;
    Dice m_dice;
    std::vector<StudentKind> m_kinds;
    std::vector<CatalogueRow> m_support;
    std::vector<CatalogueRow> m_improvement;
    std::vector<Teacher> m_teachers;
    // The teacher a new enrolment gets: the first subject row naming its course type and subject.
    std::map<std::pair<CourseType, int>, int> m_teacherOf;
    std::vector<Student> m_students;
    // The enrolments' keys, in the order of the students and their lines.
    std::vector<int> m_enrolments;
    // A schedule is drawn once per class code and shared by every group line of that class.
    std::map<QString, Schedule> m_classSchedules;
    // The waiting state is drawn once per class code, alongside the schedule.
    std::map<QString, bool> m_classWaiting;
    // Years of every payment and expense date, for `writeYears`.
    std::set<int> m_years;
};

// Support rows: one per subject for each level inside its from..to range. A subject running from
// level index 2 to 4 gives three rows. The outer loop runs over levels, so `m_support` is grouped
// by level. `CodeNiveauScolaire` counts levels from 1.
bool DemoSchool::writeCatalogue(QString *error)
{
    const QStringList &levels = vocabulary::allLevels();
    NewRows support(m_db[tables::MatiereSoutiens]);
    for (int level = 0; level < int(levels.size()); ++level) {
        for (const demo::SupportSubject &subject : demo::supportSubjects()) {
            if (level < levelIndex(subject.from) || level > levelIndex(subject.to))
                continue;
            // The key stays 0 until the write below returns one.
            const CatalogueRow row{0, subject.code.toString(), subject.name.toString(),
                                   levels[level]};
            support.add()
                .set(fields::MatiereSoutiens::CodeNiveauScolaire, level + 1)
                .set(fields::MatiereSoutiens::NiveauScolaire, row.level)
                .set(fields::MatiereSoutiens::SimpleMatiere, row.code)
                .set(fields::MatiereSoutiens::Matiere, row.name)
                .set(fields::MatiereSoutiens::Montant, demo::supportPrice(subject, row.level));
            m_support.push_back(row);
        }
    }
    NewRows improvement(m_db[tables::MatierePerfectionnement]);
    for (const demo::ImprovementSubject &subject : demo::improvementSubjects()) {
        const CatalogueRow row{0, subject.code.toString(), subject.name.toString(), {}};
        improvement.add()
            .set(fields::MatierePerfectionnement::SimpleMatiere, row.code)
            .set(fields::MatierePerfectionnement::Matiere, row.name)
            .set(fields::MatierePerfectionnement::Adulte, subject.adult)
            .set(fields::MatierePerfectionnement::Enfant, subject.child)
            .set(fields::MatierePerfectionnement::Etudiant, subject.student)
            .set(fields::MatierePerfectionnement::Carte, subject.card);
        m_improvement.push_back(row);
    }
    NewRows levelRows(m_db[tables::Niveau]);
    for (QStringView level : demo::improvementLevels())
        levelRows.add().set(fields::Niveau::Niveau, level.toString());
    NewRows groupRows(m_db[tables::Groupe]);
    for (const demo::Group &group : demo::groups())
        groupRows.add().set(fields::Groupe::Groupe, group.name.toString());

    std::vector<int> supportKeys;
    std::vector<int> improvementKeys;
    // Written in this order; a failing write leaves the tables after it empty. The loops below
    // copy keys by position, which relies on `write` giving one key per row in row order.
    if (!support.write(error, &supportKeys) || !improvement.write(error, &improvementKeys)
        || !levelRows.write(error) || !groupRows.write(error))
        return false;
    // Until this copy, every catalogue row has key 0, so `writeTeachers` must run after this
    // method.
    for (size_t i = 0; i < m_support.size(); ++i)
        m_support[i].key = supportKeys[i];
    for (size_t i = 0; i < m_improvement.size(); ++i)
        m_improvement[i].key = improvementKeys[i];
    return true;
}

bool DemoSchool::writeTeachers(QString *error)
{
    NewRows teachers(m_db[tables::Professeurs]);
    for (const demo::TeacherSeed &seed : demo::teachers()) {
        const QString nom = seed.nom.toString();
        const QString prenom = seed.prenom.toString();
        // Hired between 90 days and about five years before today.
        const QDate hired = m_today.addDays(-m_dice.between(90, 5 * 365));
        const QString address = demo::drawAddress(m_dice, seed.province);
        teachers.add()
            .set(fields::Professeurs::Nom, nom)
            .set(fields::Professeurs::Prenom, prenom)
            .set(fields::Professeurs::NomPrenom, nom + u' ' + prenom)
            .set(fields::Professeurs::Adresse, address)
            .set(fields::Professeurs::Ville, seed.province.toString())
            .set(fields::Professeurs::TelMobile, demo::drawPhone(m_dice))
            .set(fields::Professeurs::Email, demo::staffMail(prenom, nom))
            .set(fields::Professeurs::DateInscription, hired);
        // The name is built the same way as `NomPrenom`. `writeStudents` seeds its taken names
        // with it so students never share a teacher's name.
        m_teachers.push_back({0, nom + u' ' + prenom, seed.salary});
    }
    std::vector<int> keys;
    if (!teachers.write(error, &keys))
        return false;
    for (size_t i = 0; i < m_teachers.size(); ++i)
        m_teachers[i].key = keys[i];

    NewRows subjects(m_db[tables::ListeMatiere]);
    // Adds one subject row for a teacher, catalogue row and level. `NiveauScolaire` is null for
    // improvement subjects. `emplace` keeps an existing pair, so the first teacher listed for a
    // subject keeps it.
    auto teach = [&](int teacher, CourseType type, const CatalogueRow &row, const QString &niveau) {
        subjects.add()
            .set(fields::ListeMatiere::Professeurs, m_teachers[size_t(teacher)].name)
            .set(fields::ListeMatiere::CodeProfesseurs, m_teachers[size_t(teacher)].key)
            .set(fields::ListeMatiere::CodeCours, int(type))
            .set(fields::ListeMatiere::Cours, vocabulary::storedCourse(type))
            .set(fields::ListeMatiere::CodeMatiere, row.key)
            .set(fields::ListeMatiere::Matiere, row.name)
            .set(fields::ListeMatiere::NiveauScolaire,
                 type == CourseType::Support ? QVariant(row.level) : QVariant())
            .set(fields::ListeMatiere::Niveau, niveau);
        m_teacherOf.emplace(std::make_pair(type, row.key), teacher);
    };
    // Indexing by `t` works because `m_teachers` was filled in the order of `demo::teachers()`.
    for (int t = 0; t < int(demo::teachers().size()); ++t) {
        for (const demo::Teaching &teaching : demo::teachers()[size_t(t)].teaches) {
            // A support teaching covers every support row with its code whose level lies in the
            // teaching's range, one subject row per level.
            if (teaching.type == CourseType::Support) {
                for (const CatalogueRow &row : m_support) {
                    const int level = levelIndex(row.level);
                    if (row.code == teaching.code && level >= levelIndex(teaching.from)
                        && level <= levelIndex(teaching.to))
                        teach(t, teaching.type, row, row.level);
                }
                continue;
            }
            // An unknown `from` skips the teaching. An unknown `to` (-1) makes the inner loop run
            // zero times.
            const int from = improvementLevelIndex(teaching.from);
            const int to = improvementLevelIndex(teaching.to);
            for (const CatalogueRow &row : m_improvement) {
                if (row.code != teaching.code || from < 0)
                    continue;
                // One row for each improvement level from `from` to `to`, all against the same
                // catalogue row.
                for (int level = from; level <= to; ++level)
                    teach(t, teaching.type, row,
                          demo::improvementLevels()[size_t(level)].toString());
            }
        }
    }
    return subjects.write(error);
}

Student DemoSchool::makeStudent(std::set<QString> &takenNames)
{
    // Category drawn by share. Registration falls 1 to 150 days back, and the start date 0 to 5
    // days later but never after today.
    const StudentKind &kind = m_dice.weighted(m_kinds);
    Student s(demo::drawStudent(m_dice, *kind.habits, m_today, takenNames), kind);
    s.registered = m_today.addDays(-m_dice.between(1, 150));
    s.starts = std::min(s.registered.addDays(m_dice.between(0, 5)), m_today);
    return s;
}

// Draws up to three course lines for a student, priced and scheduled.
bool DemoSchool::chooseCourses(Student &s, QString *error)
{
    const demo::CategoryHabits &habits = *s.kind->habits;
    std::vector<int> supportHere;
    // Support lines may only use catalogue rows at the student's own school level.
    for (int i = 0; i < int(m_support.size()); ++i) {
        if (m_support[size_t(i)].level == s.level)
            supportHere.push_back(i);
    }
    // A draw of 1–45 wants one line, 46–85 two and 86–100 three.
    const int draw = m_dice.between(1, 100);
    const int wanted = draw <= 45 ? 1 : draw <= 85 ? 2 : 3;
    // The payment screen finds a course by type and subject name.
    std::set<std::pair<CourseType, QString>> taken;
    // Ten attempts at most. Duplicates are skipped, so a student can end with fewer lines than
    // wanted.
    for (int attempt = 0; attempt < 10 && int(s.lines.size()) < wanted; ++attempt) {
        Line line;
        // Support is possible only when the student's level has support rows; otherwise every line
        // is an improvement line.
        line.type = !supportHere.empty() && m_dice.chance(habits.supportShare)
            ? CourseType::Support
            : CourseType::Improvement;
        if (line.type == CourseType::Support)
            line.subject = supportHere[size_t(m_dice.between(0, int(supportHere.size()) - 1))];
        else
            line.subject = m_dice.between(0, int(m_improvement.size()) - 1);
        const CatalogueRow &row = rowOf(line);
        // A second line with the same type and subject name is dropped, because the payment screen
        // could not tell the two apart.
        if (!taken.insert({line.type, row.name}).second)
            continue;
        // Support lines use one fixed share for à la carte; improvement lines use the category's
        // habit.
        line.card = m_dice.chance(line.type == CourseType::Support ? demo::SupportCardShare
                                                                   : habits.cardShare);
        // A group is drawn even for à la carte lines because pricing takes it, but those lines
        // store `Nothing` as their group.
        const QString group = m_dice.weighted(demo::groups()).name.toString();
        if (line.type == CourseType::Support) {
            line.niveau = s.level;
        } else {
            // Child categories only take the first `ChildImprovementLevels` improvement levels.
            const int highest = habits.child ? demo::ChildImprovementLevels
                                             : int(demo::improvementLevels().size());
            line.niveau = m_dice.pick(demo::improvementLevels().first(size_t(highest)));
        }
        line.groupe = line.card ? vocabulary::Nothing : group;

        // Priced from the lists just written, as the registration screen prices a new line.
        const CourseLineChoice choice{.type = line.type,
                                      .level = line.niveau,
                                      .subject = row.name,
                                      .group = group,
                                      .aLaCarte = line.card,
                                      .category = s.kind->code};
        // Reads the price tables `writeCatalogue` just wrote; an unpriced subject aborts the whole
        // fill with a message.
        const PricedCourseLine priced = priceCourseLine(
            m_db[tables::MatiereSoutiens], m_db[tables::MatierePerfectionnement], choice);
        if (!priced.found) {
            *error = QStringLiteral("La matière « %1 » (%2) manque à sa liste de prix.")
                         .arg(row.name, line.niveau);
            return false;
        }
        line.classCode = priced.classCode;
        line.price = priced.sessionPrice;

        // Adult and student improvement courses draw evening times.
        const bool evening = !habits.child && line.type == CourseType::Improvement;
        if (line.card) {
            line.schedule = demo::drawSchedule(m_dice, evening);
            line.waiting = m_dice.chance(5);
        } else {
            // Everyone in a class meets at the same times and waits for it together.
            if (!m_classSchedules.count(line.classCode)) {
                m_classSchedules[line.classCode] = demo::drawSchedule(m_dice, evening);
                m_classWaiting[line.classCode] = m_dice.chance(12);
            }
            line.schedule = m_classSchedules[line.classCode];
            line.waiting = m_classWaiting[line.classCode];
        }
        s.lines.push_back(line);
    }
    return true;
}

bool DemoSchool::writeStudents(QString *error)
{
    // Without any category, `makeStudent` would have nothing to draw from, so this is checked
    // first.
    if (m_kinds.empty()) {
        *error = QStringLiteral(
            "Aucune catégorie d'élève n'est prévue pour l'école de démonstration.");
        return false;
    }
    std::set<QString> takenNames;
    for (const Teacher &t : m_teachers)
        takenNames.insert(t.name);
    // Between 56 and 64 students.
    const int count = m_dice.between(56, 64);
    for (int i = 0; i < count; ++i) {
        Student s = makeStudent(takenNames);
        if (i < 2) // the desk is open today too
            s.registered = s.starts = m_today;
        if (!chooseCourses(s, error))
            return false;
        m_students.push_back(std::move(s));
    }
    // Table order is the order of registration.
    std::stable_sort(m_students.begin(), m_students.end(), [](const Student &a, const Student &b) {
        return a.registered < b.registered;
    });

    Table &table = m_db[tables::Etudiant];
    table.ClearFilter();
    // The predicted next key is one more than the largest key present, and at least 1. Existing
    // keys 3 and 8 give 9.
    const int keyField = table.def().keyIndex();
    int nextKey = 1;
    for (int i = 0; i < table.RecordCount(); ++i)
        nextKey = std::max(nextKey, table.valueAt(i, keyField).toInt() + 1);
    NewRows rows(table);
    for (Student &s : m_students) {
        // The badge holds the key, so it is written with the row from the key the store will give.
        s.key = nextKey++;
        rows.add()
            .set(fields::Etudiant::NBadge, s.badge())
            .set(fields::Etudiant::Nom, s.nom)
            .set(fields::Etudiant::Prenom, s.prenom)
            .set(fields::Etudiant::NomPrenom, s.name())
            .set(fields::Etudiant::DateNaissance, s.born)
            .set(fields::Etudiant::LieuNaissance, s.birthplace)
            .set(fields::Etudiant::Adresse, s.address)
            .set(fields::Etudiant::Ville, s.province)
            .set(fields::Etudiant::Categorie, s.kind->code)
            .set(fields::Etudiant::NiveauScolaire, s.level)
            .set(fields::Etudiant::DateInscription, s.registered)
            .set(fields::Etudiant::DateDebut, s.starts)
            .set(fields::Etudiant::Telephone, s.phone)
            .set(fields::Etudiant::Email, s.email.isEmpty() ? QVariant() : QVariant(s.email));
    }
    std::vector<int> keys;
    if (!rows.write(error, &keys))
        return false;
    // Compares each predicted key with the key the store gave, in row order.
    for (size_t i = 0; i < m_students.size(); ++i) {
        Student &s = m_students[i];
        if (keys[i] == s.key)
            continue;
        // The store skipped keys (rows deleted before): correct the badge where it landed.
        s.key = keys[i];
        // Finds the row by its key and rewrites only the badge. A failure at any step ends the
        // fill.
        if (!table.Locate(table.def().key().name.toString(), {s.key}) || !table.Edit()
            || !table.setValue(fields::Etudiant::NBadge, s.badge()) || !table.Post()) {
            *error = cannotWrite(table);
            return false;
        }
    }
    return true;
}

// One enrolment row per line, students in table order and lines in their order. `m_enrolments`
// keeps that order, and `writeAttendance` walks the same nesting to match keys.
bool DemoSchool::writeEnrolments(QString *error)
{
    NewRows rows(m_db[tables::PlanningCours]);
    for (const Student &s : m_students) {
        for (const Line &line : s.lines) {
            const CatalogueRow &row = rowOf(line);
            const auto teacher = m_teacherOf.find({line.type, row.key});
            // No teacher teaches this subject: the teacher code is written as null and the name as
            // `Nothing`.
            const Teacher *taughtBy
                = teacher == m_teacherOf.end() ? nullptr : &m_teachers[size_t(teacher->second)];
            // A waiting line gets the waiting status, and any other line the active one.
            const vocabulary::Status status = vocabulary::statusOf(!line.waiting, line.waiting);
            const Schedule &when = line.schedule;
            rows.add()
                .set(fields::PlanningCours::CodeEtudiant, s.key)
                .set(fields::PlanningCours::Etudiant, s.name())
                .set(fields::PlanningCours::Telephone, s.phone)
                .set(fields::PlanningCours::CodeCours, int(line.type))
                .set(fields::PlanningCours::Cours, vocabulary::storedCourse(line.type))
                .set(fields::PlanningCours::CodeMatiere, row.key)
                .set(fields::PlanningCours::Matiere, row.name)
                .set(fields::PlanningCours::Type,
                     line.card ? vocabulary::CardBooking : vocabulary::GroupBooking)
                .set(fields::PlanningCours::Groupe, line.groupe)
                .set(fields::PlanningCours::Niveau, line.niveau)
                .set(fields::PlanningCours::NiveauScolaire, s.level)
                .set(fields::PlanningCours::Jours1, when.day1)
                .set(fields::PlanningCours::Heure1, when.hour1)
                .set(fields::PlanningCours::Jours2,
                     when.day2.isEmpty() ? QVariant() : QVariant(when.day2))
                .set(fields::PlanningCours::Heure2,
                     when.day2.isEmpty() ? QVariant() : QVariant(when.hour2))
                .set(fields::PlanningCours::Montant, line.price)
                .set(fields::PlanningCours::Carte, line.card ? vocabulary::Yes : vocabulary::No)
                .set(fields::PlanningCours::CodeBadge, line.classCode)
                .set(fields::PlanningCours::Statu, status.text)
                .set(fields::PlanningCours::CodeStatu, status.code)
                .set(fields::PlanningCours::Paiement, vocabulary::No)
                .set(fields::PlanningCours::CodeProfesseur,
                     taughtBy ? QVariant(taughtBy->key) : QVariant())
                .set(fields::PlanningCours::Professeur,
                     taughtBy ? taughtBy->name : vocabulary::Nothing);
        }
    }
    return rows.write(error, &m_enrolments);
}

// Writes one payment row per 28-day period, dated between the student's start and today.
bool DemoSchool::writePayments(QString *error)
{
    struct Payment
    {
        const Student *student;
        const Line *line;
        QDate start;
        QDate paid;
        int sessions;
        double versed;
    };
    std::vector<Payment> payments;
    for (const Student &s : m_students) {
        for (const Line &line : s.lines) {
            // A class that has not started and a course the school does not charge are not paid.
            if (line.waiting || line.price <= 0)
                continue;
            std::vector<QDate> periods;
            // Periods start every 28 days from the start date up to today. A start 60 days ago
            // gives periods at -60, -32 and -4 days.
            for (QDate d = s.starts; d <= m_today; d = d.addDays(28))
                periods.push_back(d);
            // With 15 % odds, the newest of several periods is dropped.
            if (periods.size() > 1 && m_dice.chance(15))
                periods.pop_back(); // not renewed yet
            for (size_t k = 0; k < periods.size(); ++k) {
                const bool latest = k + 1 == periods.size();
                // À la carte lines draw 4 to 8 sessions; group lines pay four weeks of their
                // weekly sessions.
                const int sessions = line.card ? m_dice.between(4, 8) : line.schedule.perWeek() * 4;
                const double amount = line.price * sessions;
                double versed = amount;
                // Partial payments are likelier on the newest period (30 %) than on older ones (10
                // %). The part is 30–80 % of the amount, rounded down to hundreds and at least
                // 100. An amount of 2400 with a draw of 50 gives 1200.
                if (m_dice.chance(latest ? 30 : 10))
                    versed = std::max(100.0,
                                      double(int(amount * m_dice.between(30, 80) / 10000) * 100));
                // Paid on the period's first day, or with 25 % odds 1 to 3 days later, never after
                // today.
                const QDate paid = std::min(
                    periods[k].addDays(m_dice.chance(25) ? m_dice.between(1, 3) : 0), m_today);
                // Holds pointers into `m_students` and its lines, which are not changed while this
                // runs.
                payments.push_back({&s, &line, periods[k], paid, sessions, versed});
            }
        }
    }
    // The table lists payments in order of payment date; equal dates keep their draw order.
    std::stable_sort(payments.begin(), payments.end(),
                     [](const Payment &a, const Payment &b) { return a.paid < b.paid; });

    NewRows rows(m_db[tables::Paiement]);
    for (const Payment &p : payments) {
        const Student &s = *p.student;
        const Line &line = *p.line;
        const double amount = line.price * p.sessions;
        // Clamped at zero: the 100 floor on a partial payment can exceed a small amount.
        const double rest = std::max(0.0, amount - p.versed);
        rows.add()
            .set(fields::Paiement::CodeEtudiant, s.key)
            .set(fields::Paiement::Badge, s.badge())
            .set(fields::Paiement::NomPrenom, s.name())
            .set(fields::Paiement::Nom, s.nom)
            .set(fields::Paiement::Prenom, s.prenom)
            .set(fields::Paiement::CodeCours, int(line.type))
            .set(fields::Paiement::CodeBadge, line.classCode)
            .set(fields::Paiement::Cours, vocabulary::storedCourse(line.type))
            .set(fields::Paiement::CodeMatiere, rowOf(line).key)
            .set(fields::Paiement::Matiere, rowOf(line).name)
            .set(fields::Paiement::DateDebut, p.start)
            .set(fields::Paiement::DateFin, p.start.addDays(28))
            .set(fields::Paiement::NSession, p.sessions)
            .set(fields::Paiement::Montant, amount)
            .set(fields::Paiement::Verse, p.versed)
            .set(fields::Paiement::Reste, rest)
            .set(fields::Paiement::Etat, rest > 0 ? vocabulary::No : vocabulary::Yes)
            .set(fields::Paiement::DatePaiement, p.paid)
            .set(fields::Paiement::MoisPaiement, p.paid.toString(u"MM"))
            .set(fields::Paiement::AnneePaiement, QString::number(p.paid.year()));
        m_years.insert(p.paid.year());
    }
    return rows.write(error);
}

bool DemoSchool::writeExpenses(QString *error)
{
    // Teachers' salaries go to `drawExpenses` as staff payroll.
    std::vector<demo::Salary> staff;
    for (const Teacher &t : m_teachers)
        staff.push_back({t.name, t.salary});
    const std::vector<demo::Expense> expenses = demo::drawExpenses(m_dice, m_today, staff);

    // Each category and supplier was added to its list when an expense first needed it.
    QStringList types;
    QStringList suppliers;
    NewRows rows(m_db[tables::Frais]);
    for (const demo::Expense &e : expenses) {
        if (!types.contains(e.type))
            types << e.type;
        if (!suppliers.contains(e.supplier))
            suppliers << e.supplier;
        rows.add()
            .set(fields::Frais::Type, e.type)
            .set(fields::Frais::Date, e.date)
            .set(fields::Frais::Fournisseur, e.supplier)
            .set(fields::Frais::TypeDocument, e.document)
            .set(fields::Frais::NoDocument, e.number)
            .set(fields::Frais::ModePaiement, e.mode)
            .set(fields::Frais::Montant, e.amount)
            .set(fields::Frais::NPMontant, e.note.isEmpty() ? QVariant() : QVariant(e.note))
            .set(fields::Frais::Mois, e.date.toString(u"MM"))
            .set(fields::Frais::Annee, QString::number(e.date.year()));
        m_years.insert(e.date.year());
    }
    NewRows typeRows(m_db[tables::TypeFrais]);
    for (const QString &type : types)
        typeRows.add().set(fields::TypeFrais::Type, type);
    NewRows supplierRows(m_db[tables::Fournisseur]);
    for (const QString &supplier : suppliers)
        supplierRows.add().set(fields::Fournisseur::Fournisseur, supplier);
    // The category and supplier lists are written before the expenses that name them.
    return typeRows.write(error) && supplierRows.write(error) && rows.write(error);
}

// The year lists must offer every year the payments and expenses fall in.
bool DemoSchool::writeYears(QString *error)
{
    // Existing years are read as text, with no filter, so that all rows are seen.
    Table &years = m_db[tables::Annee];
    years.ClearFilter();
    const int field = years.fieldIndex(fields::Annee::Annee);
    QStringList have;
    for (int i = 0; i < years.RecordCount(); ++i)
        have << years.valueAt(i, field).toString();
    QStringList wanted = have;
    for (int year : m_years) {
        if (!wanted.contains(QString::number(year)))
            wanted << QString::number(year);
    }
    // A text sort, which orders four-digit years the same way as numbers.
    wanted.sort();
    // When no new year is needed, the table is not touched.
    if (wanted == have)
        return true;
    // Start-up appends this year only after an earlier last row, so the list is kept in order
    // by writing it again whole.
    while (years.RecordCount() > 0) {
        // Deletes from the end until the table is empty. A failure leaves it partly emptied and
        // ends the fill.
        years.Last();
        if (!years.DeleteCurrent()) {
            *error = cannotWrite(years);
            return false;
        }
    }
    // Writes the merged, sorted list back whole.
    NewRows rows(years);
    for (const QString &year : wanted)
        rows.add().set(fields::Frais::Annee, year);
    return rows.write(error);
}

bool DemoSchool::writeHeader(QString *error)
{
    // The settings table keeps one row: the first row is edited, or a row is appended when the
    // table is empty.
    const demo::Letterhead &school = demo::letterhead();
    Table &settings = m_db[tables::Parametres];
    settings.ClearFilter();
    settings.First();
    const bool ok = (settings.RecordCount() == 0 ? settings.Append() : settings.Edit())
        && settings.setValue(fields::Parametres::NT1, school.name.toString())
        && settings.setValue(fields::Parametres::NT2, school.address.toString())
        && settings.setValue(fields::Parametres::NT3, school.phones.toString())
        && settings.setValue(fields::Parametres::PI1, school.receiptNote.toString())
        && settings.Post();
    if (!ok) {
        // Drops the pending append or edit so the table is not left mid-edit.
        settings.Cancel();
        *error = cannotWrite(settings);
    }
    return ok;
}

} // namespace

// The last three weeks of roll calls of the classes that have started, mostly present.
bool DemoSchool::writeAttendance(QString *error)
{
    namespace M = fields::Presences;
    // Marks one row per scheduled day for each started enrolment.
    NewRows rows(m_db[tables::Presences]);
    const QStringList &days = vocabulary::weekdays();
    const QString stamp = QStringLiteral("Démonstration");
    // Walks students and lines in the same nesting as `writeEnrolments`, so each line meets its
    // own enrolment key. A missing key reads as 0 and is skipped.
    size_t enrolment = 0;
    for (const Student &s : m_students) {
        for (const Line &line : s.lines) {
            const int key = enrolment < m_enrolments.size() ? m_enrolments[enrolment] : 0;
            ++enrolment;
            if (line.waiting || key == 0)
                continue;
            // From 21 days back up to yesterday; today gets no roll call.
            for (QDate day = m_today.addDays(-21); day < m_today; day = day.addDays(1)) {
                // `dayOfWeek` runs 1–7 from Monday, so Sunday maps to index 0. `value` gives an
                // empty string past the list's end.
                const QString weekday = days.value(day.dayOfWeek() % 7);
                // Only days on or after the student's start that match one of the line's two
                // weekdays get a mark.
                if (day < s.starts
                    || (weekday != line.schedule.day1 && weekday != line.schedule.day2))
                    continue;
                // Of the draws from 1 to 100, 86 give present, 7 absent, 4 excused and 3 late.
                const int draw = m_dice.between(1, 100);
                const attendance::Mark mark = draw <= 86 ? attendance::Mark::Present
                    : draw <= 93                         ? attendance::Mark::Absent
                    : draw <= 97                         ? attendance::Mark::Excused
                                                         : attendance::Mark::Late;
                rows.add()
                    .set(M::Date, day)
                    .set(M::Classe, line.classCode)
                    .set(M::CodePlanning, key)
                    .set(M::CodeEtudiant, s.key)
                    .set(M::Etudiant, s.name())
                    .set(M::CodeCours, int(line.type))
                    .set(M::CodeMatiere, rowOf(line).key)
                    .set(M::Matiere, rowOf(line).name)
                    .set(M::Marque, attendance::storedText(mark))
                    .set(M::Compte, stamp);
            }
        }
    }
    return rows.write(error);
}

// An invalid date is refused before anything is written. The seed goes to the dice that draws
// every random value.
bool fillDemoSchool(Database &db, const QDate &today, QString *error, unsigned seed)
{
    if (!today.isValid()) {
        *error = QStringLiteral("La date du jour n'est pas valide.");
        return false;
    }
    return DemoSchool(db, today, seed).fill(error);
}

} // namespace tavelo
