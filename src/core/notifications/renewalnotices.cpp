#include "core/notifications/renewalnotices.h"

#include "core/data/collation.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/filterexpression.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace tavelo {

namespace {

namespace Pay = fields::Paiement;
namespace Plan = fields::PlanningCours;
namespace N = fields::Notifications;
namespace E = fields::Etudiant;

constexpr qint64 ArchivedStatus = 3;

// Class codes as the filters compare them, letter case ignored: one id a class, each distinct
// text folded once.
class ClassIds
{
public:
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
    size_t operator()(const LineKey &k) const noexcept
    {
        size_t h = std::hash<qint64>()(k.student);
        h = h * 1000003u ^ std::hash<qint64>()(k.course);
        h = h * 1000003u ^ std::hash<qint64>()(k.subject);
        return h * 1000003u ^ std::hash<int>()(k.classId);
    }
};

struct Line
{
    bool enrolled = false; // some enrolment of the line is not archived
    bool paid = false;
    qint64 end = 0; // Julian days
    qint64 paidOn = 0;
    qint64 key = 0;
    RenewalNotice notice;
};

bool sameNotices(const Table &table, const std::vector<RenewalNotice> &notices)
{
    if (table.count(QString()) != int(notices.size()))
        return false;
    size_t i = 0;
    bool same = true;
    table.visit(QString(), [&](const RowRef &row) {
        const RenewalNotice &n = notices[i++];
        same = row.text(N::Type) == RenewalType && row.value(N::CodeEtudiant) == n.student
            && row.text(N::Nom) == n.surname && row.text(N::Prenom) == n.givenName
            && row.value(N::CodeCours) == n.courseCode && row.value(N::CodeMatiere) == n.subjectCode
            && row.text(N::Cours) == n.course && row.text(N::CodeBadge) == n.classCode
            && row.text(N::Matiere) == n.subject && row.value(N::DateDeFin).toDate() == n.end
            && qRound64(row.value(N::Montant).toDouble() * 100) == qRound64(n.amount * 100);
        return same;
    });
    return same;
}

} // namespace

std::vector<RenewalNotice> ComputeRenewalNotices(const Table &payments, const Table &planning,
                                                 const QDate &today)
{
    ClassIds classes;
    std::unordered_map<LineKey, Line, LineKeyHash> lines;

    const int pStudent = planning.fieldIndex(Plan::CodeEtudiant);
    const int pCourse = planning.fieldIndex(Plan::CodeCours);
    const int pSubject = planning.fieldIndex(Plan::CodeMatiere);
    const int pClass = planning.fieldIndex(Plan::CodeBadge);
    const int pStatus = planning.fieldIndex(Plan::CodeStatu);
    lines.reserve(size_t(planning.count(QString())));
    planning.visit(QString(), [&](const RowRef &row) {
        const LineKey key{row.value(pStudent).toLongLong(), row.value(pCourse).toLongLong(),
                          row.value(pSubject).toLongLong(),
                          classes.id(row.value(pClass).toString())};
        Line &line = lines[key];
        if (row.value(pStatus).toLongLong() != ArchivedStatus)
            line.enrolled = true;
        return true;
    });

    const int student = payments.fieldIndex(Pay::CodeEtudiant);
    const int course = payments.fieldIndex(Pay::CodeCours);
    const int subject = payments.fieldIndex(Pay::CodeMatiere);
    const int classCode = payments.fieldIndex(Pay::CodeBadge);
    const int end = payments.fieldIndex(Pay::DateFin);
    const int paidOn = payments.fieldIndex(Pay::DatePaiement);
    const int keyField = payments.def().keyIndex();
    const int surname = payments.fieldIndex(Pay::Nom);
    const int givenName = payments.fieldIndex(Pay::Prenom);
    const int courseName = payments.fieldIndex(Pay::Cours);
    const int subjectName = payments.fieldIndex(Pay::Matiere);
    const int amount = payments.fieldIndex(Pay::Montant);
    payments.visit(QString(), [&](const RowRef &row) {
        const QDate ends = row.value(end).toDate();
        if (!ends.isValid())
            return true;
        const QVariant code = row.value(classCode);
        const auto it
            = lines.find(LineKey{row.value(student).toLongLong(), row.value(course).toLongLong(),
                                 row.value(subject).toLongLong(), classes.id(code.toString())});
        if (it == lines.end() || !it->second.enrolled)
            return true;
        Line &line = it->second;
        const QDate paid = row.value(paidOn).toDate();
        const qint64 endDay = ends.toJulianDay();
        const qint64 paidDay = paid.isValid() ? paid.toJulianDay() : 0;
        const qint64 key = row.value(keyField).toLongLong();
        if (line.paid && std::tie(endDay, paidDay, key) < std::tie(line.end, line.paidOn, line.key))
            return true;
        line.paid = true;
        line.end = endDay;
        line.paidOn = paidDay;
        line.key = key;
        RenewalNotice &n = line.notice;
        n.paymentKey = key;
        n.student = row.value(student);
        n.surname = row.value(surname).toString();
        n.givenName = row.value(givenName).toString();
        n.courseCode = row.value(course);
        n.subjectCode = row.value(subject);
        n.course = row.value(courseName).toString();
        n.classCode = code.toString();
        n.subject = row.value(subjectName).toString();
        n.end = ends;
        n.amount = row.value(amount).toDouble();
        n.paidOn = paid;
        return true;
    });

    const qint64 todayDay = today.toJulianDay();
    std::vector<RenewalNotice> notices;
    for (auto &[key, line] : lines) {
        if (line.paid && line.end <= todayDay)
            notices.push_back(std::move(line.notice));
    }
    std::sort(notices.begin(), notices.end(), [](const RenewalNotice &a, const RenewalNotice &b) {
        if (a.paidOn != b.paidOn)
            return a.paidOn < b.paidOn;
        return a.paymentKey < b.paymentKey;
    });
    return notices;
}

bool RebuildNotifications(Database &db, const QDate &today, QString *error)
{
    const std::vector<RenewalNotice> notices
        = ComputeRenewalNotices(db[tables::Paiement], db[tables::PlanningCours], today);
    Table &table = db[tables::Notifications];
    if (sameNotices(table, notices))
        return true;
    const TableDef &def = table.def();
    const auto at = [&def](QStringView field) {
        return size_t(def.fieldIndex(field));
    };
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(notices.size());
    for (const RenewalNotice &n : notices) {
        std::vector<QVariant> &v = rows.emplace_back(def.fields.size());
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
    if (!table.replaceRows(rows)) {
        if (error)
            *error = table.lastError();
        return false;
    }
    return true;
}

QStringList NotificationSubjects(const Table &supportSubjects, const Table &improvementSubjects)
{
    QStringList names;
    for (const Table *t : {&supportSubjects, &improvementSubjects}) {
        t->visit(QString(), [&names](const RowRef &row) {
            const QString name = row.text(fields::MatiereSoutiens::Matiere);
            if (!name.isEmpty())
                names << name;
            return true;
        });
    }
    const QCollator collator = frenchCollator();
    std::stable_sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    names << AllSubjects.toString();
    return names;
}

QString SubjectFilter(const QString &subject)
{
    if (subject.isEmpty() || subject == AllSubjects)
        return {};
    return QStringLiteral("Matiere like ") + FilterExpression::quoted(subject);
}

std::optional<NoticeStudent> FindNoticeStudent(const Table &students, const QVariant &key)
{
    std::optional<NoticeStudent> found;
    if (key.isNull() || !key.isValid())
        return found;
    bool isNumber = false;
    const qint64 code = key.toLongLong(&isNumber);
    if (!isNumber || !students.hasKey(code))
        return found;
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
