/*
 * Finds, for each active course line (student, course, subject, class), its latest payment and
 * raises a renewal notice when that payment has ended or its sessions are used up. findNotices
 * gathers the lines from the planning, lets every payment compete for its line, then reads each
 * winning row into a notice. RebuildNotifications keeps held Notifications rows that match a
 * notice exactly, removes the rest and adds the new ones in one change. The remaining functions
 * list subject names, filter notifications by subject and read one student's details.
 */
#include "core/notifications/renewalnotices.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/collation.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/formats.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <unordered_map>

namespace tavelo {

namespace {

namespace Pay = fields::Paiement;
namespace Plan = fields::PlanningCours;
namespace N = fields::Notifications;
namespace E = fields::Etudiant;

// Class codes as the filters compare them, letter case ignored: one id a class, each distinct
// text folded once.
class ClassIds
{
public:
    // Answers first from the exact text seen before. Otherwise it folds the case and looks up the
    // folded text, so "ab1" after "AB1" gets the same id. Each new spelling costs the folding only
    // once.
    int id(const QString &code)
    {
        if (const auto it = m_exact.constFind(code); it != m_exact.cend())
            return *it;
        const QString folded = code.toCaseFolded();
        auto it = m_folded.constFind(folded);
        if (it == m_folded.cend())
            it = m_folded.insert(folded, int(m_folded.size()));
        m_exact.insert(code, *it);
        return *it;
    }

private:
    QHash<QString, int> m_exact;
    QHash<QString, int> m_folded;
};

// Equality compares classId from ClassIds, so two lines whose class codes differ only by case are
// the same line.
struct LineKey
{
    qint64 student;
    qint64 course;
    qint64 subject;
    int classId;
    bool operator==(const LineKey &) const = default;
};

struct LineKeyHash
{
    // Multiply-then-xor with a fixed odd multiplier, so keys that share some fields still spread.
    size_t operator()(const LineKey &k) const noexcept
    {
        size_t h = std::hash<qint64>()(k.student);
        h = h * 1000003u ^ std::hash<qint64>()(k.course);
        h = h * 1000003u ^ std::hash<qint64>()(k.subject);
        return h * 1000003u ^ std::hash<int>()(k.classId);
    }
};

// The fields that make a course line, read straight from a table's columns.
class LineReader
{
public:
    // Keeps references to the table's columns: the table must outlive the reader and keep its
    // columns while the reader is used.
    LineReader(const Table &table, QStringView student, QStringView course, QStringView subject,
               QStringView classCode, ClassIds &ids)
        : m_student(table.column(table.fieldIndex(student)))
        , m_course(table.column(table.fieldIndex(course)))
        , m_subject(table.column(table.fieldIndex(subject)))
        , m_class(table.column(table.fieldIndex(classCode)))
        , m_ids(ids)
        , m_classOfText(m_class.pool().size(), -1)
    {
    }
    // Each distinct class text of this column is turned into an id once. The cache, indexed by
    // text id, starts at −1 and is filled on first use.
    LineKey at(size_t row)
    {
        const uint32_t text = m_class.textIds()[row];
        int &id = m_classOfText[text];
        if (id < 0)
            id = m_ids.id(m_class.pool().text(text));
        return {integer(m_student, row), integer(m_course, row), integer(m_subject, row), id};
    }

private:
    static qint64 integer(const Column &c, size_t row)
    {
        // A null key reads as 0, so a row with no student, course or subject falls under key 0
        // rather than being dropped.
        return c.nulls()[row] ? 0 : c.integers()[row];
    }

    const Column &m_student;
    const Column &m_course;
    const Column &m_subject;
    const Column &m_class;
    ClassIds &m_ids;
    std::vector<int> m_classOfText;
};

// notices and lines run in parallel: lines[i] is the key of notices[i].
struct Found
{
    std::vector<RenewalNotice> notices;
    std::vector<LineKey> lines;
};

// Every course line of the enrolments with the state the notices need, grouped by student so that
// a payment finds its line with two reads close together: where the student's lines start, then
// those few lines side by side.
class CourseLines
{
public:
    struct Entry
    {
        LineKey key;
        bool enrolled = false; // some enrolment of the line is not archived
        int winner = -1; // the row of its latest payment
        // end and paidOn are the winner's day numbers from the date columns; payment is its row
        // key.
        int32_t end = 0;
        int32_t paidOn = 0;
        qint64 payment = 0;
    };

    void build(std::vector<Entry> rows)
    {
        // Sorting puts equal keys side by side and each student's lines together, which the merge
        // and the index below both rely on.
        std::sort(rows.begin(), rows.end(), [](const Entry &a, const Entry &b) {
            return std::tie(a.key.student, a.key.course, a.key.subject, a.key.classId)
                < std::tie(b.key.student, b.key.course, b.key.subject, b.key.classId);
        });
        for (const Entry &row : rows) {
            // The same line enrolled more than once becomes one entry, enrolled if any of its rows
            // is.
            if (!m_lines.empty() && m_lines.back().key == row.key)
                m_lines.back().enrolled = m_lines.back().enrolled || row.enrolled;
            else
                m_lines.push_back(row);
        }
        // Student keys are counted up from 1 by the store: an index by key serves unless they
        // run far beyond the number of lines.
        const qint64 largest = m_lines.empty() ? 0 : m_lines.back().key.student;
        // Dense when the smallest student key is not negative and the largest is at most four
        // times the line count plus 1024: 500 lines allow keys up to 3024.
        m_dense = !m_lines.empty() && m_lines.front().key.student >= 0
            && largest <= qint64(m_lines.size()) * 4 + 1024;
        if (m_dense) {
            // Counts of lines per student are shifted one place and turned into running sums, so
            // student s owns m_lines[m_start[s], m_start[s+1]). Students 1 with two lines and 2
            // with one give m_start 0, 0, 2, 3.
            m_start.assign(size_t(largest) + 2, 0);
            for (const Entry &line : m_lines)
                ++m_start[size_t(line.key.student) + 1];
            for (size_t i = 1; i < m_start.size(); ++i)
                m_start[i] += m_start[i - 1];
        } else {
            for (size_t i = 0; i < m_lines.size(); ++i)
                m_sparse.emplace(m_lines[i].key, int(i));
        }
    }

    Entry *find(const LineKey &key)
    {
        if (!m_dense) {
            const auto it = m_sparse.find(key);
            return it == m_sparse.end() ? nullptr : &m_lines[size_t(it->second)];
        }
        // A negative student, or one past the index, has no lines.
        if (key.student < 0 || size_t(key.student) + 1 >= m_start.size())
            return nullptr;
        const int end = m_start[size_t(key.student) + 1];
        // A short scan over that student's lines only.
        for (int i = m_start[size_t(key.student)]; i < end; ++i) {
            if (m_lines[size_t(i)].key == key)
                return &m_lines[size_t(i)];
        }
        return nullptr;
    }

    std::vector<Entry> &lines() { return m_lines; }

private:
    std::vector<Entry> m_lines;
    bool m_dense = false;
    std::vector<int> m_start;
    std::unordered_map<LineKey, int, LineKeyHash> m_sparse;
};

Found findNotices(const Table &payments, const Table &planning, const QDate &today,
                  ClassIds &classes, const SessionsUsedUp &usedUp)
{
    LineReader enrolment(planning, Plan::CodeEtudiant, Plan::CodeCours, Plan::CodeMatiere,
                         Plan::CodeBadge, classes);
    const Column &status = planning.column(planning.fieldIndex(Plan::CodeStatu));
    std::vector<CourseLines::Entry> enrolments;
    // Every planning row becomes an entry. A null status counts as enrolled; only Archived does
    // not.
    planning.visit(Where(), [&](const RowRef &ref) {
        const size_t row = ref.index();
        CourseLines::Entry &e = enrolments.emplace_back();
        e.key = enrolment.at(row);
        e.enrolled = status.nulls()[row]
            || status.integers()[row] != statusCode(vocabulary::CourseStatus::Archived);
        return true;
    });
    CourseLines lines;
    lines.build(std::move(enrolments));

    LineReader payment(payments, Pay::CodeEtudiant, Pay::CodeCours, Pay::CodeMatiere,
                       Pay::CodeBadge, classes);
    const std::vector<int32_t> &ends = payments.column(payments.fieldIndex(Pay::DateFin)).days();
    const std::vector<int32_t> &paidOn
        = payments.column(payments.fieldIndex(Pay::DatePaiement)).days();
    const Column &paymentKeys = payments.column(payments.def().keyIndex());
    payments.visit(Where(), [&](const RowRef &ref) {
        const size_t row = ref.index();
        const int32_t end = ends[row];
        // A payment without an end date never competes for a line.
        if (end == Column::NullDay)
            return true;
        CourseLines::Entry *found = lines.find(payment.at(row));
        // Payments for a line with no enrolment, or only archived ones, are ignored.
        if (!found || !found->enrolled)
            return true;
        CourseLines::Entry &line = *found;
        // A missing payment date ranks below any real one.
        const int32_t paid = paidOn[row] == Column::NullDay ? INT32_MIN : paidOn[row];
        const qint64 key = paymentKeys.integers()[row];
        // The latest payment wins by end date, then payment date, then key. Of two payments ending
        // the same day, the one paid later wins; if both were also paid the same day, the larger
        // key wins.
        if (line.winner >= 0
            && std::tie(end, paid, key) < std::tie(line.end, line.paidOn, line.payment))
            return true;
        line.winner = int(row);
        line.end = end;
        line.paidOn = paid;
        line.payment = key;
        return true;
    });

    // The end is compared with today's Julian day, and a line ending today is already due.
    const auto todayDay = int32_t(today.toJulianDay());
    std::vector<CourseLines::Entry> ended;
    for (const CourseLines::Entry &line : lines.lines()) {
        // usedUp is optional. When given, it is asked about the winning payment's row, so a line
        // can be due before its end date.
        if (line.winner >= 0
            && (line.end <= todayDay || (usedUp && usedUp(RowRef(payments, size_t(line.winner))))))
            ended.push_back(line);
    }
    // Notices come out oldest payment first, with ties broken by payment key.
    std::sort(ended.begin(), ended.end(), [](const auto &a, const auto &b) {
        return std::tie(a.paidOn, a.payment) < std::tie(b.paidOn, b.payment);
    });

    const auto field = [&payments](QStringView name) -> const Column & {
        return payments.column(payments.fieldIndex(name));
    };
    const Column &student = field(Pay::CodeEtudiant);
    const Column &surname = field(Pay::Nom);
    const Column &givenName = field(Pay::Prenom);
    const Column &course = field(Pay::CodeCours);
    const Column &subject = field(Pay::CodeMatiere);
    const Column &courseName = field(Pay::Cours);
    const Column &classCode = field(Pay::CodeBadge);
    const Column &subjectName = field(Pay::Matiere);
    const Column &end = field(Pay::DateFin);
    const Column &amount = field(Pay::Montant);
    const Column &paid = field(Pay::DatePaiement);
    Found found;
    found.notices.reserve(ended.size());
    found.lines.reserve(ended.size());
    // Each notice reads its fields from the winning payment's row, and its line key goes to
    // found.lines at the same index.
    for (const CourseLines::Entry &line : ended) {
        const auto row = size_t(line.winner);
        RenewalNotice &n = found.notices.emplace_back();
        n.paymentKey = line.payment;
        n.student = student.get(row);
        n.surname = surname.get(row).toString();
        n.givenName = givenName.get(row).toString();
        n.courseCode = course.get(row);
        n.subjectCode = subject.get(row);
        n.course = courseName.get(row).toString();
        n.classCode = classCode.get(row).toString();
        n.subject = subjectName.get(row).toString();
        n.end = end.get(row).toDate();
        n.amount = amount.get(row).toDouble();
        n.paidOn = paid.get(row).toDate();
        found.lines.push_back(line.key);
    }
    return found;
}

// Whether a row of `Notifications` says exactly what a notice says.
class NoticeMatcher
{
public:
    explicit NoticeMatcher(const Table &table)
        : m_type(column(table, N::Type))
        , m_surname(column(table, N::Nom))
        , m_givenName(column(table, N::Prenom))
        , m_course(column(table, N::Cours))
        , m_class(column(table, N::CodeBadge))
        , m_subject(column(table, N::Matiere))
        , m_end(column(table, N::DateDeFin))
        , m_amount(column(table, N::Montant))
        , m_student(column(table, N::CodeEtudiant))
        , m_courseCode(column(table, N::CodeCours))
        , m_subjectCode(column(table, N::CodeMatiere))
    {
    }
    // Compares every field a new notice writes. Amounts are compared after both sides pass through
    // Money::fromStored.
    bool holds(size_t row, const RenewalNotice &n) const
    {
        return m_type.get(row).toString() == RenewalType
            && m_surname.get(row).toString() == n.surname
            && m_givenName.get(row).toString() == n.givenName
            && m_course.get(row).toString() == n.course
            && m_class.get(row).toString() == n.classCode
            && m_subject.get(row).toString() == n.subject && m_end.get(row).toDate() == n.end
            && Money::fromStored(m_amount.get(row)) == Money::fromStored(n.amount)
            && m_student.get(row) == n.student && m_courseCode.get(row) == n.courseCode
            && m_subjectCode.get(row) == n.subjectCode;
    }

private:
    static const Column &column(const Table &table, QStringView field)
    {
        return table.column(table.fieldIndex(field));
    }
    const Column &m_type;
    const Column &m_surname;
    const Column &m_givenName;
    const Column &m_course;
    const Column &m_class;
    const Column &m_subject;
    const Column &m_end;
    const Column &m_amount;
    const Column &m_student;
    const Column &m_courseCode;
    const Column &m_subjectCode;
};

} // namespace

std::vector<RenewalNotice> computeRenewalNotices(const Table &payments, const Table &planning,
                                                 const QDate &today, const SessionsUsedUp &usedUp)
{
    ClassIds classes;
    // The class ids live only for this call.
    return findNotices(payments, planning, today, classes, usedUp).notices;
}

Outcome RebuildNotifications(Database &db, const QDate &today, const SessionsUsedUp &usedUp)
{
    // One ClassIds serves both the notices and the held rows, so class codes that differ only by
    // case reach the same line key in both.
    ClassIds classes;
    const Found found
        = findNotices(db[tables::Paiement], db[tables::PlanningCours], today, classes, usedUp);
    Table &table = db[tables::Notifications];

    // The notices already there stay; only what changed is written.
    std::unordered_map<LineKey, std::vector<size_t>, LineKeyHash> held;
    LineReader notice(table, N::CodeEtudiant, N::CodeCours, N::CodeMatiere, N::CodeBadge, classes);
    std::vector<size_t> rows;
    // held groups row indexes by line key, and rows lists every visited index.
    table.visit(Where(), [&](const RowRef &ref) {
        held[notice.at(ref.index())].push_back(ref.index());
        rows.push_back(ref.index());
        return true;
    });
    // kept marks held rows claimed by a notice. Each row satisfies one notice only, so two equal
    // notices need two equal rows, or one of them is added.
    std::vector<uint8_t> kept(rows.empty() ? 0 : rows.back() + 1, 0);
    const NoticeMatcher matcher(table);
    const TableDef &def = table.def();
    const auto at = [&def](QStringView field) {
        return size_t(def.fieldIndex(field));
    };
    std::vector<std::vector<QVariant>> added;
    for (size_t i = 0; i < found.notices.size(); ++i) {
        const RenewalNotice &n = found.notices[i];
        // A notice is matched only against rows of its own line.
        if (const auto it = held.find(found.lines[i]); it != held.end()) {
            const auto same = std::find_if(it->second.begin(), it->second.end(), [&](size_t row) {
                return !kept[row] && matcher.holds(row, n);
            });
            if (same != it->second.end()) {
                kept[*same] = 1;
                continue;
            }
        }
        // Fields not set here stay empty QVariants, the key among them.
        std::vector<QVariant> &v = added.emplace_back(def.fields.size());
        v[at(N::Type)] = RenewalType.toString();
        v[at(N::CodeEtudiant)] = n.student;
        v[at(N::Nom)] = n.surname;
        v[at(N::Prenom)] = n.givenName;
        v[at(N::CodeCours)] = n.courseCode;
        v[at(N::CodeMatiere)] = n.subjectCode;
        v[at(N::CodeBadge)] = n.classCode;
        v[at(N::Cours)] = n.course;
        v[at(N::Matiere)] = n.subject;
        v[at(N::DateDeFin)] = n.end;
        v[at(N::Montant)] = n.amount;
    }
    std::vector<qint64> removed;
    const Column &keys = table.column(def.keyIndex());
    // Every held row no notice claimed is removed, outdated notices and extra copies alike.
    for (const size_t row : rows) {
        if (!kept[row])
            removed.push_back(keys.integers()[row]);
    }
    // Removals and additions go through a single changeRows call; nothing is written before it.
    if (!table.changeRows(removed, added))
        return Outcome::failed(table.lastError());
    return Outcome::done();
}

QStringList notificationSubjects(const Table &supportSubjects, const Table &improvementSubjects)
{
    QStringList names;
    // Both tables are read through the same MatiereSoutiens field name, and empty names are left
    // out.
    for (const Table *t : {&supportSubjects, &improvementSubjects}) {
        t->visit(Where(), [&names](const RowRef &row) {
            const QString name = row.text(fields::MatiereSoutiens::Matiere);
            if (!name.isEmpty())
                names << name;
            return true;
        });
    }
    const QCollator collator = frenchCollator();
    // unique drops only exact duplicates, which the sort has put side by side; names that differ
    // only in case stay.
    std::stable_sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The all-subjects entry always comes last, after the sorted names.
    names << AllSubjects.toString();
    return names;
}

Where subjectFilter(const QString &subject)
{
    // An empty choice or the all-subjects entry means no filter.
    if (subject.isEmpty() || subject == AllSubjects)
        return {};
    return where::like(fields::Notifications::Matiere, subject);
}

std::optional<NoticeStudent> findNoticeStudent(const Table &students, const QVariant &key)
{
    std::optional<NoticeStudent> found;
    // A null or invalid key gives no student.
    if (key.isNull() || !key.isValid())
        return found;
    bool isNumber = false;
    const qint64 code = key.toLongLong(&isNumber);
    // A key that is not a number, or not in the table, gives none before any rows are read.
    if (!isNumber || !students.hasKey(code))
        return found;
    // The visitor fills the first row found and answers false to end the walk.
    students.visit(QStringLiteral("Code = %1").arg(code), [&found](const RowRef &row) {
        NoticeStudent &s = found.emplace();
        s.name = row.text(E::NomPrenom);
        s.portrait = row.value(E::Portrait).toByteArray();
        s.birthDate = row.value(E::DateNaissance).toDate();
        s.birthPlace = row.text(E::LieuNaissance);
        s.address = row.text(E::Adresse);
        s.telephone = row.text(E::Telephone);
        s.startDate = row.value(E::DateDebut).toDate();
        s.category = row.text(E::Categorie);
        s.badge = row.text(E::NBadge);
        s.schoolLevel = row.text(E::NiveauScolaire);
        s.observation = row.text(E::Observation);
        return false;
    });
    return found;
}

} // namespace tavelo
