/*
 * Derives the class register from the enrolments in PlanningCours, writes it to Classes, and maps
 * class codes too long for Classe to their stored form and back. computeClassRegister groups every
 * row by case-folded code in one pass, counting each class and keeping its first row's details.
 * When a filter is given, a second pass picks the classes the filtered rows meet.
 * RebuildClassRegister turns the result into field vectors and replaces the rows of Classes only
 * when sameRows finds a difference.
 */
#include "core/classes/classregister.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"

#include <QHash>

namespace tavelo {

namespace {

namespace P = fields::PlanningCours;
namespace C = fields::Classes;

// The width of Classes.Classe: 24 kept characters, one "…" and a 5-character mark add up to
// exactly 30.
constexpr int ClasseSize = 30;
constexpr int KeptCharacters = 24;
constexpr int MarkCharacters = 5;
constexpr QChar Cut = QChar(0x2026);

// Class codes compared as the filters compare them: letter case ignored. Each distinct text is
// folded once, not once a row.
class ClassIndex
{
public:
    // The class of `code`, or -1 when it has none yet; `folded` receives its folded form then.
    int find(const QString &code, QString *folded)
    {
        // An exact hit skips folding. Otherwise the code is folded once, and a folded hit is
        // cached under this spelling. On a full miss `folded` stays filled, ready for add.
        if (const auto it = m_exact.constFind(code); it != m_exact.cend())
            return *it;
        *folded = code.toCaseFolded();
        const int found = m_folded.value(*folded, -1);
        if (found >= 0)
            m_exact.insert(code, found);
        return found;
    }
    void add(const QString &code, const QString &folded, int index)
    {
        m_exact.insert(code, index);
        m_folded.insert(folded, index);
    }

private:
    QHash<QString, int> m_exact;
    QHash<QString, int> m_folded;
};

bool sameRows(const Table &classes, const std::vector<ClassRegisterRow> &rows)
{
    // Equal only when the counts agree and each row, in table order, agrees field by field. The
    // isNull test keeps a null CodeStatu apart from 0, which toLongLong alone would merge. A false
    // return from the visitor stops at the first difference.
    if (classes.count(Where()) != int(rows.size()))
        return false;
    size_t i = 0;
    bool same = true;
    classes.visit(Where(), [&](const RowRef &row) {
        const ClassRegisterRow &r = rows[i++];
        same = row.text(C::Classe) == r.classe && row.value(C::NEtudiant).toInt() == r.students
            && row.text(C::Professeurs) == r.teacher && row.text(C::Statu) == r.status
            && row.value(C::CodeStatu).isNull() == r.statusCode.isNull()
            && row.value(C::CodeStatu).toLongLong() == r.statusCode.toLongLong()
            && row.text(C::Jours1) == r.day1 && row.text(C::Jours2) == r.day2;
        return same;
    });
    return same;
}

} // namespace

QString registerClassCode(const QString &code)
{
    if (code.size() <= ClasseSize)
        return code;
    // FNV-1a over the folded code: the same class, whatever its letter case, gets the same mark.
    quint64 hash = 14695981039346656037ULL;
    // Folding before hashing gives "Math-A" and "MATH-a" the same mark.
    for (const QChar c : code.toCaseFolded()) {
        hash ^= c.unicode();
        hash *= 1099511628211ULL;
    }
    static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString mark;
    // Emits the hash's five lowest base-36 digits, least significant first.
    for (int i = 0; i < MarkCharacters; ++i) {
        mark += QLatin1Char(Digits[hash % 36]);
        hash /= 36;
    }
    return code.left(KeptCharacters) + Cut + mark;
}

QString enrolmentClassCode(const Table &planning, const QString &registerClasse)
{
    // A text shorter than 30 or without "…" was never cut. Otherwise the first enrolment code
    // longer than 30 whose stored form matches is returned; if none matches, the stored text comes
    // back.
    if (registerClasse.size() < ClasseSize || !registerClasse.contains(Cut))
        return registerClasse;
    QString whole = registerClasse;
    const int codeField = planning.fieldIndex(P::CodeBadge);
    planning.visit(Where(), [&](const RowRef &row) {
        const QString code = row.value(codeField).toString();
        if (code.size() <= ClasseSize || !isClassOf(code, registerClasse))
            return true;
        whole = code;
        return false;
    });
    return whole;
}

bool isClassOf(const QString &enrolmentCode, const QString &registerClasse)
{
    return registerClassCode(enrolmentCode).compare(registerClasse, Qt::CaseInsensitive) == 0;
}

std::vector<ClassRegisterRow> computeClassRegister(const Table &planning, const Where &courseFilter,
                                                   bool copyDays, QString *error)
{
    std::vector<ClassRegisterRow> classes;
    // A match-all filter needs no binding. A failed bind returns an empty result with the reason
    // in `error`.
    if (!courseFilter.matchesAll() && !courseFilter.bind(planning.def(), error))
        return classes;
    const int codeField = planning.fieldIndex(P::CodeBadge);
    const int teacherField = planning.fieldIndex(P::Professeur);
    const int statusField = planning.fieldIndex(P::Statu);
    const int statusCodeField = planning.fieldIndex(P::CodeStatu);
    const int day1Field = planning.fieldIndex(P::Jours1);
    const int day2Field = planning.fieldIndex(P::Jours2);

    // Every class of the table, described by its first row and counted whole.
    ClassIndex index;
    std::vector<ClassRegisterRow> all;
    QString folded;
    // Always reads the whole table, so counts cover every enrolment of a code. Rows "A", "b", "a",
    // "B" give class "A" with 2 and class "b" with 2.
    planning.visit(Where(), [&](const RowRef &row) {
        const QString code = row.value(codeField).toString();
        if (code.isEmpty())
            return true;
        const int found = index.find(code, &folded);
        if (found >= 0) {
            ++all[size_t(found)].students;
            return true;
        }
        index.add(code, folded, int(all.size()));
        ClassRegisterRow &r = all.emplace_back();
        r.code = code;
        r.classe = registerClassCode(code);
        r.students = 1;
        r.teacher = row.value(teacherField).toString();
        r.statusCode = row.value(statusCodeField);
        r.status = row.value(statusField).toString();
        if (copyDays) {
            r.day1 = row.value(day1Field).toString();
            r.day2 = row.value(day2Field).toString();
        }
        return true;
    });
    if (courseFilter.matchesAll())
        return all;

    // The classes the chosen enrolments meet, in the order they meet them.
    std::vector<uint8_t> taken(all.size(), 0);
    // `taken` lets each class in once, in the order of the first filtered row that meets it.
    planning.visit(courseFilter, [&](const RowRef &row) {
        const QString code = row.value(codeField).toString();
        if (code.isEmpty())
            return true;
        const int found = index.find(code, &folded);
        if (found >= 0 && !taken[size_t(found)]) {
            taken[size_t(found)] = 1;
            classes.push_back(all[size_t(found)]);
        }
        return true;
    });
    return classes;
}

bool RebuildClassRegister(Database &db, const Where &courseFilter, bool copyDays, QString *error)
{
    QString why;
    const std::vector<ClassRegisterRow> rows
        = computeClassRegister(db[tables::PlanningCours], courseFilter, copyDays, &why);
    // Failure is judged by the reason, not by an empty result, since a filter that matches nothing
    // validly gives an empty register.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    Table &classes = db[tables::Classes];
    if (sameRows(classes, rows))
        return true;
    const TableDef &def = classes.def();
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const ClassRegisterRow &r : rows) {
        // Each vector spans every field; fields not set below, Code among them, keep a default
        // QVariant.
        std::vector<QVariant> &v = values.emplace_back(def.fields.size());
        v[size_t(def.fieldIndex(C::Classe))] = r.classe;
        v[size_t(def.fieldIndex(C::Statu))] = r.status;
        v[size_t(def.fieldIndex(C::NEtudiant))] = r.students;
        v[size_t(def.fieldIndex(C::CodeStatu))] = r.statusCode;
        v[size_t(def.fieldIndex(C::Jours1))] = r.day1;
        v[size_t(def.fieldIndex(C::Jours2))] = r.day2;
        v[size_t(def.fieldIndex(C::Professeurs))] = r.teacher;
    }
    if (!classes.replaceRows(values)) {
        if (error)
            *error = classes.lastError();
        return false;
    }
    return true;
}

QStringList crowdedWaitingClasses(const Table &classes)
{
    QStringList crowded;
    // Status is matched through like against the text "2"; only rows with CrowdedClass (5)
    // enrolments or more are kept.
    const QString waiting = QString::number(statusCode(vocabulary::CourseStatus::Waiting));
    classes.visit(where::like(C::CodeStatu, waiting), [&crowded](const RowRef &row) {
        if (row.value(C::NEtudiant).toInt() >= CrowdedClass)
            crowded << row.text(C::Classe);
        return true;
    });
    return crowded;
}

} // namespace tavelo
