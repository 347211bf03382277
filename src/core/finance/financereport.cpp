/*
 * Builds each finance report directly from the Database's columns: revenue from `Paiement` and
 * expenses from `Frais`, both through the MoneyFlow definitions shared with the home summary.
 * financeReport chooses the columns, then delegates. monthLines fills twelve month rows per flow
 * plus a catch-all line, revenueGroups groups payments by subject, teacher or course and level,
 * and expensesByCategory groups expenses by month and type. Grouping first runs on pooled text ids
 * and integer codes, then merges under the displayed texts, so different ids with the same text
 * end up in one line. The total line is summed separately by flowSum over the same rows.
 */
#include "core/finance/financereport.h"

#include "core/data/column.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/finance/moneyflow.h"
#include "core/finance/monthlyseries.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace tavelo {

namespace {

namespace P = fields::Paiement;
namespace C = fields::PlanningCours;

// A null cell reads as 0. For a teacher code this means the nobody entry; for other keys it groups
// the row with code 0.
qint64 integerAt(const Column &c, size_t row)
{
    return c.isNull(row) ? 0 : qint64(c.integers()[row]);
}

QString textOr(const QString &text, const QString &otherwise)
{
    // A blank or whitespace-only text is replaced, so empty names group under the fallback. A
    // non-blank text is returned untrimmed.
    return text.trimmed().isEmpty() ? otherwise : text;
}

Where periodOf(const MoneyFlow &flow, const FinancePeriod &period)
{
    // Month 0 means the whole year. Otherwise the month is named by its first day, e.g. period
    // 2027/3 gives 1 March 2027.
    return period.month == 0 ? ofYear(flow, period.year)
                             : ofMonth(flow, QDate(period.year, period.month, 1));
}

// Biggest first: what the owner looks for; equal amounts by name.
void sortByAmount(std::vector<FinanceLine> &lines)
{
    // Only the first amount is compared, which suits the single-amount revenue lines. Ties compare
    // the text lists, so equal sums come out in alphabetical order.
    std::sort(lines.begin(), lines.end(), [](const FinanceLine &a, const FinanceLine &b) {
        if (a.amounts[0] != b.amounts[0])
            return a.amounts[0] > b.amounts[0];
        return a.texts < b.texts;
    });
}

// The twelve months of the year, each with the amounts of `columns`, and a line "Autre mois"
// for what the year holds beyond them.
void monthLines(FinanceReport &report, const Database &db, const std::vector<MoneyFlow> &columns)
{
    const QDate january(report.period.year, 1, 1);
    std::vector<std::vector<Money>> byMonth;
    // The catch-all line: per flow, the year's sum minus its twelve monthly sums.
    FinanceLine other{{FinanceOtherMonth}, {}};
    bool otherHolds = false;
    for (const MoneyFlow &flow : columns) {
        // Twelve consecutive months from January, one Money each, taken in the order of `columns`.
        byMonth.push_back(flowByMonth(db, flow, january, 12));
        const Money year = flowSum(db, flow, ofYear(flow, report.period.year));
        Money months;
        for (Money m : byMonth.back())
            months += m;
        // For example, a year summing to 1000 whose months add up to 900 leaves 100 here.
        other.amounts.push_back(year - months);
        // The catch-all line is kept only if some flow leaves a non-zero remainder.
        otherHolds = otherHolds || !(year - months).isZero();
        // The total takes the year's sum, so the month lines plus "Autre mois" add up to it.
        report.total.amounts.push_back(year);
    }
    // Each month line holds one amount per flow, in the same order as the total.
    for (int m = 0; m < 12; ++m) {
        FinanceLine line{{monthName(m + 1)}, {}};
        for (const auto &sums : byMonth)
            line.amounts.push_back(sums[size_t(m)]);
        report.lines.push_back(line);
    }
    if (otherHolds)
        report.lines.push_back(other);
}

// The level in a class code: first for a support course ("1AS.MATH.A"), second for an
// improvement course ("ANG.NIVEAU 1.A").
QString levelOfClass(const QString &classCode, qint64 courseType)
{
    // A course type of 2 reads the second dot-separated part; any other type reads the first. So
    // "1AS.MATH.A" with type 1 gives "1AS". Too few parts, or a blank part, gives the nobody text.
    const QStringList parts = classCode.split(u'.');
    const int at = courseType == 2 ? 1 : 0;
    return at < parts.size() ? textOr(parts[at], FinanceNobody) : FinanceNobody;
}

struct Teacher
{
    qint64 code = 0;
    QString name;
};

// The teacher of each student's course lines, by class code and by subject: a payment names
// both, and the class code tells two lines of the same subject apart. The lines are sorted by
// student once: a year's payments are a million look-ups, each among a student's few lines.
class TeacherOfPayment
{
public:
    // Builds three look-ups once: payment class text ids mapped to the course lines' class text
    // ids, the distinct teachers with index 0 as nobody, and the course lines sorted by student.
    TeacherOfPayment(const Table &lines, const TextPool &paymentClasses)
    {
        const auto column = [&lines](QStringView field) -> const Column & {
            return lines.column(lines.fieldIndex(field));
        };
        const Column &students = column(C::CodeEtudiant);
        const Column &types = column(C::CodeCours);
        const Column &subjects = column(C::CodeMatiere);
        const Column &teacherCodes = column(C::CodeProfesseur);
        const Column &teacherNames = column(C::Professeur);
        const Column &classes = column(C::CodeBadge);
        // The payments' class codes as the lines' texts.
        QHash<QString, uint32_t> classIds;
        // Id 0 is skipped in both pools, so it always maps to 0, which `of` treats as no class to
        // match.
        for (uint32_t id = 1; id < classes.pool().size(); ++id)
            classIds.insert(classes.pool().text(id), id);
        m_lineClassOf.assign(paymentClasses.size(), 0);
        for (uint32_t id = 1; id < paymentClasses.size(); ++id)
            m_lineClassOf[id] = classIds.value(paymentClasses.text(id), 0);
        m_teachers.push_back({0, FinanceNobody});
        // Code 0 is mapped to the nobody entry in advance, so lines without a teacher code never
        // add a teacher.
        std::map<qint64, int> teacherOf{{0, 0}};
        lines.visit({}, [&](const RowRef &row) {
            const size_t r = row.index();
            const qint64 code = integerAt(teacherCodes, r);
            // The first line seen for a code fixes that teacher's name. Later lines giving the
            // same code another name do not change it.
            auto [at, added] = teacherOf.try_emplace(code, int(m_teachers.size()));
            if (added)
                m_teachers.push_back(
                    {code,
                     textOr(teacherNames.pool().text(teacherNames.textIds()[r]), FinanceNobody)});
            m_lines.push_back({integerAt(students, r), classes.textIds()[r], integerAt(types, r),
                               integerAt(subjects, r), at->second});
            return true;
        });
        // Sorted by student only. The sort is stable, so one student's lines keep table order,
        // which decides the first same-subject match in `of`.
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const Line &a, const Line &b) { return a.student < b.student; });
    }

    const Teacher &of(qint64 student, uint32_t paymentClass, qint64 courseType,
                      qint64 subject) const
    {
        // Binary search for the student's lines; a student with none gets the nobody teacher.
        const auto [first, last]
            = std::equal_range(m_lines.begin(), m_lines.end(), Line{student, 0, 0, 0, 0},
                               [](const Line &a, const Line &b) { return a.student < b.student; });
        const uint32_t lineClass = m_lineClassOf[paymentClass];
        const Line *sameSubject = nullptr;
        for (auto it = first; it != last; ++it) {
            // A class match wins at once, even over an earlier subject match.
            if (lineClass != 0 && it->classId == lineClass)
                return m_teachers[size_t(it->teacher)];
            // Otherwise the first line with the same course type and subject is kept as the
            // fallback.
            if (!sameSubject && it->type == courseType && it->subject == subject)
                sameSubject = &*it;
        }
        return m_teachers[sameSubject ? size_t(sameSubject->teacher) : 0];
    }

private:
    struct Line
    {
        qint64 student;
        uint32_t classId;
        qint64 type;
        qint64 subject;
        int teacher;
    };
    std::vector<Teacher> m_teachers; // the first is nobody
    // Indexed by the payment's class text id; holds the course lines' class text id, or 0.
    std::vector<uint32_t> m_lineClassOf;
    std::vector<Line> m_lines;
};

void revenueGroups(FinanceReport &report, const Database &db)
{
    const MoneyFlow flow = revenueFlow();
    // The flow's payment rows, limited to the period.
    const Where rows = flow.rows && periodOf(flow, report.period);
    // The total is the flow's own sum, not the sum of the groups built below.
    report.total.amounts = {flowSum(db, flow, rows)};
    const Table &payments = db[tables::Paiement];
    const auto column = [&payments](QStringView field) -> const Column & {
        return payments.column(payments.fieldIndex(field));
    };
    const Column &amounts = column(flow.amount);
    const Column &subjects = column(P::Matiere);
    const Column &courses = column(P::Cours);
    const Column &classes = column(P::CodeBadge);
    const Column &students = column(P::CodeEtudiant);
    const Column &courseTypes = column(P::CodeCours);
    const Column &subjectCodes = column(P::CodeMatiere);

    // Each group by the texts of its line.
    std::map<QStringList, Money> groups;
    switch (report.kind) {
    case FinanceReportKind::RevenueBySubject: {
        report.textTitles = {QStringLiteral("MATIÈRE")};
        std::map<uint32_t, Money> bySubject;
        payments.visit(rows, [&](const RowRef &row) {
            // Summed per subject text id first, then merged by displayed text below.
            bySubject[subjects.textIds()[row.index()]] += amountAt(amounts, row.index());
            return true;
        });
        for (const auto &[id, sum] : bySubject)
            groups[{textOr(subjects.pool().text(id), FinanceNobody)}] += sum;
        break;
    }
    case FinanceReportKind::RevenueByTeacher: {
        report.textTitles = {QStringLiteral("PROFESSEUR")};
        // Built for each report from every course line of `PlanningCours`.
        const TeacherOfPayment teachers(db[tables::PlanningCours], classes.pool());
        std::map<qint64, std::pair<QString, Money>> byTeacher;
        payments.visit(rows, [&](const RowRef &row) {
            const size_t r = row.index();
            const Teacher &t = teachers.of(integerAt(students, r), classes.textIds()[r],
                                           integerAt(courseTypes, r), integerAt(subjectCodes, r));
            // Grouped by teacher code; the name is set the first time a code is seen.
            auto &[name, sum] = byTeacher[t.code];
            if (name.isEmpty())
                name = t.name;
            sum += amountAt(amounts, r);
            return true;
        });
        // Two codes sharing one name fall into one line, because the groups are keyed by text.
        for (const auto &[code, named] : byTeacher)
            groups[{named.first}] += named.second;
        break;
    }
    default: {
        report.textTitles = {QStringLiteral("COURS"), QStringLiteral("NIVEAU")};
        // The key is course text id, class text id and course type. The type decides which part of
        // the class code is the level.
        std::map<std::tuple<uint32_t, uint32_t, qint64>, Money> byClass;
        payments.visit(rows, [&](const RowRef &row) {
            const size_t r = row.index();
            byClass[{courses.textIds()[r], classes.textIds()[r], integerAt(courseTypes, r)}]
                += amountAt(amounts, r);
            return true;
        });
        for (const auto &[key, sum] : byClass) {
            const auto &[course, classCode, type] = key;
            groups[{textOr(courses.pool().text(course), FinanceNobody),
                    levelOfClass(classes.pool().text(classCode), type)}]
                += sum;
        }
        break;
    }
    }
    // `groups` is ordered by its text lists. That is the final order for the course-and-level
    // report; the other kinds are then resorted by amount.
    for (const auto &[texts, sum] : groups)
        report.lines.push_back({texts, {sum}});
    if (report.kind != FinanceReportKind::RevenueByCourseLevel)
        sortByAmount(report.lines);
}

void expensesByCategory(FinanceReport &report, const Database &db)
{
    namespace E = fields::Frais;
    const MoneyFlow flow = expensesFlow();
    // Always the whole year: the rows ignore the period's month.
    const Where rows = flow.rows && ofYear(flow, report.period.year);
    report.textTitles = {QStringLiteral("MOIS"), QStringLiteral("CATÉGORIE")};
    report.total.amounts = {flowSum(db, flow, rows)};
    const Table &expenses = db[tables::Frais];
    const Column &amounts = expenses.column(expenses.fieldIndex(flow.amount));
    const Column &months = expenses.column(expenses.fieldIndex(flow.month));
    const Column &types = expenses.column(expenses.fieldIndex(E::Type));
    // The month's number as " like " compares texts, 13 for any other text.
    std::vector<int> monthOfText(months.pool().size(), 13);
    std::vector<uint8_t> mask;
    for (int m = 1; m <= 12; ++m) {
        // Each month's stored text, as storedMonth writes it, is matched for equality against the
        // pool, setting mask bytes for the matching ids.
        months.pool().match(storedMonth(QDate(2000, m, 1)), TextPool::Match::Equal, mask);
        // Bounded by both sizes in case the mask and the pool differ in length.
        for (size_t id = 0; id < mask.size() && id < monthOfText.size(); ++id) {
            if (mask[id])
                monthOfText[id] = m;
        }
    }
    std::map<std::pair<int, QString>, Money> groups;
    std::map<std::pair<int, uint32_t>, Money> byId;
    expenses.visit(rows, [&](const RowRef &row) {
        const size_t r = row.index();
        // Grouped on month number and type text id, then merged below by the displayed type name.
        byId[{monthOfText[months.textIds()[r]], types.textIds()[r]}] += amountAt(amounts, r);
        return true;
    });
    for (const auto &[key, sum] : byId)
        groups[{key.first, textOr(types.pool().text(key.second), FinanceNobody)}] += sum;
    // Ordered by month number, then by category name. The value 13 sorts last and prints as "Autre
    // mois".
    for (const auto &[key, sum] : groups)
        report.lines.push_back(
            {{key.first <= 12 ? monthName(key.first) : FinanceOtherMonth, key.second}, {sum}});
}

} // namespace

QString FinancePeriod::text() const
{
    // For example, year 2027 with month 1 gives monthName(1) followed by 2027.
    return month == 0 ? QStringLiteral("année %1").arg(year)
                      : QStringLiteral("%1 %2").arg(monthName(month)).arg(year);
}

QString financeReportTitle(FinanceReportKind kind)
{
    switch (kind) {
    case FinanceReportKind::RevenueByMonth:
        return QStringLiteral("Recettes par mois");
    case FinanceReportKind::RevenueBySubject:
        return QStringLiteral("Recettes par matière");
    case FinanceReportKind::RevenueByTeacher:
        return QStringLiteral("Recettes par professeur");
    case FinanceReportKind::RevenueByCourseLevel:
        return QStringLiteral("Recettes par type de cours et niveau");
    case FinanceReportKind::ExpensesByCategoryMonth:
        return QStringLiteral("Dépenses par catégorie et par mois");
    case FinanceReportKind::RevenueLessExpenses:
        return QStringLiteral("Recettes moins dépenses par mois");
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

QString financeReportName(FinanceReportKind kind)
{
    switch (kind) {
    case FinanceReportKind::RevenueByMonth:
        return QStringLiteral("FinancesRecettesMois");
    case FinanceReportKind::RevenueBySubject:
        return QStringLiteral("FinancesRecettesMatiere");
    case FinanceReportKind::RevenueByTeacher:
        return QStringLiteral("FinancesRecettesProfesseur");
    case FinanceReportKind::RevenueByCourseLevel:
        return QStringLiteral("FinancesRecettesCours");
    case FinanceReportKind::ExpensesByCategoryMonth:
        return QStringLiteral("FinancesFraisMois");
    case FinanceReportKind::RevenueLessExpenses:
        return QStringLiteral("FinancesResultatMois");
    }
    return {};
}

std::optional<FinanceReportKind> financeReportKind(QStringView name)
{
    // Tries each kind's printed name in turn, using an exact, case-sensitive comparison.
    for (FinanceReportKind kind : FinanceReportKinds) {
        if (financeReportName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

bool coversWholeYear(FinanceReportKind kind)
{
    return kind == FinanceReportKind::RevenueByMonth
        || kind == FinanceReportKind::ExpensesByCategoryMonth
        || kind == FinanceReportKind::RevenueLessExpenses;
}

FinanceReport financeReport(const Database &db, FinanceReportKind kind, const FinancePeriod &period)
{
    FinanceReport report;
    report.kind = kind;
    report.period = period;
    // Whole-year kinds drop any month asked for, so the period text and the sums cover the year.
    if (coversWholeYear(kind))
        report.period.month = 0;
    switch (kind) {
    case FinanceReportKind::RevenueByMonth:
        report.textTitles = {QStringLiteral("MOIS")};
        report.amountTitles = {QStringLiteral("RECETTES")};
        monthLines(report, db, {revenueFlow()});
        break;
    case FinanceReportKind::RevenueLessExpenses: {
        report.textTitles = {QStringLiteral("MOIS")};
        report.amountTitles = {QStringLiteral("RECETTES"), QStringLiteral("DÉPENSES"),
                               QStringLiteral("RECETTES − DÉPENSES")};
        monthLines(report, db, {revenueFlow(), expensesFlow()});
        // Revenue minus expenses, from the first two amounts monthLines added; for example, 500
        // and 300 give 200.
        const auto difference = [](FinanceLine &line) {
            line.amounts.push_back(line.amounts[0] - line.amounts[1]);
        };
        for (FinanceLine &line : report.lines)
            difference(line);
        // The total gets the same difference, so it still matches the lines.
        difference(report.total);
        break;
    }
    case FinanceReportKind::ExpensesByCategoryMonth:
        report.amountTitles = {QStringLiteral("DÉPENSES")};
        expensesByCategory(report, db);
        break;
    // Revenue by subject, by teacher, or by course and level.
    default:
        report.amountTitles = {QStringLiteral("RECETTES")};
        revenueGroups(report, db);
        break;
    }
    // The total line's first text is "TOTAL", padded with empty texts to the number of text
    // columns. With two text columns it gets "TOTAL" and an empty cell.
    report.total.texts = QStringList(FinanceTotal);
    while (report.total.texts.size() < report.textTitles.size())
        report.total.texts << QString();
    return report;
}

} // namespace tavelo
