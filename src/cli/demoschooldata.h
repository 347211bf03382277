#pragma once

#include "core/catalogue/vocabulary.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <span>
#include <vector>

// What the demo school is made of: its subjects and prices, its staff, and the made-up people,
// timetables and bills drawn for it. Codes of levels, categories and provinces are the
// vocabulary's own; the rules that tie rows together are applied where the rows are written.
namespace tavelo::demo {

// The standard fixes what mt19937 yields but not what its distributions make of it, so the
// draws are made here: a seed gives the same school with any standard library.
class Dice
{
public:
    explicit Dice(unsigned seed)
        : m_engine(seed)
    {
    }
    int between(int low, int high) { return low + int(m_engine() % std::uint32_t(high - low + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template<typename List> const auto &item(const List &list)
    {
        return std::data(list)[between(0, int(std::size(list)) - 1)];
    }
    template<typename List> QString pick(const List &list) { return item(list).toString(); }
    // An item drawn in proportion to its `share`.
    template<typename List> const auto &weighted(const List &list)
    {
        int total = 0;
        for (const auto &entry : list)
            total += entry.share;
        int draw = between(1, total);
        for (const auto &entry : list) {
            if ((draw -= entry.share) <= 0)
                return entry;
        }
        return *std::begin(list);
    }

private:
    std::mt19937 m_engine;
};

// A support subject offered from one school level to another, in the vocabulary's level order.
struct SupportSubject
{
    QStringView code;
    QStringView name;
    QStringView from;
    QStringView to;
    bool science = false;
};
std::span<const SupportSubject> supportSubjects();
// The session price of the subject's row for that level in the support price list.
double supportPrice(const SupportSubject &subject, const QString &level);

struct ImprovementSubject
{
    QStringView code;
    QStringView name;
    double adult = 0;
    double child = 0;
    double student = 0;
    double card = 0;
};
std::span<const ImprovementSubject> improvementSubjects();

// Improvement levels in order; children start on the first two.
std::span<const QStringView> improvementLevels();
inline constexpr int ChildImprovementLevels = 2;

struct Group
{
    QStringView name;
    int share = 0; // how often a class is this group
};
std::span<const Group> groups();

// What a teacher teaches: school levels for support, improvement levels otherwise.
struct Teaching
{
    vocabulary::CourseType type;
    QStringView code;
    QStringView from;
    QStringView to;
};

struct TeacherSeed
{
    QStringView nom;
    QStringView prenom;
    QStringView province;
    double salary = 0;
    std::vector<Teaching> teaches;
};
const std::vector<TeacherSeed> &teachers();

// How the students of one category come to the school.
struct CategoryHabits
{
    QStringView code;
    int share = 0; // of the students
    QStringView lowest = {}; // the school levels its pupils are in; none for grown-ups
    QStringView highest = {};
    int supportShare = 0; // of their courses
    int cardShare = 0; // of their improvement courses
    int mailShare = 0; // who give an e-mail address
    bool child = false; // day classes and the first improvement levels
};
std::span<const CategoryHabits> categoryHabits();
inline constexpr int SupportCardShare = 10;

struct Person
{
    QString nom;
    QString prenom;
    QString level; // school level
    QDate born;
    QString birthplace;
    QString address;
    QString province;
    QString phone;
    QString email;

    QString name() const { return nom + u' ' + prenom; }
};

// A student of a category as of `today`, whose name is not yet in `takenNames`; it is added.
Person drawStudent(Dice &dice, const CategoryHabits &habits, const QDate &today,
                   std::set<QString> &takenNames);
QString drawAddress(Dice &dice, QStringView province);
QString drawPhone(Dice &dice);
// "k.benali@gmail.com" for Karim BENALI.
QString staffMail(const QString &prenom, const QString &nom);

struct Schedule
{
    QString day1;
    QString hour1;
    QString day2; // empty for one session a week
    QString hour2;
    int perWeek() const { return day2.isEmpty() ? 1 : 2; }
};
// Grown-ups come to their improvement classes in the evening.
Schedule drawSchedule(Dice &dice, bool evening);

struct Expense
{
    QString type;
    QDate date;
    QString supplier;
    QString document;
    QString number;
    QString mode;
    double amount = 0;
    QString note;
};
struct Salary
{
    QString name;
    double amount = 0;
};
// The bills and salaries of the last months up to `today`, in date order.
std::vector<Expense> drawExpenses(Dice &dice, const QDate &today, const std::vector<Salary> &staff);

// The lines printed at the top of every receipt and list.
struct Letterhead
{
    QStringView name;
    QStringView address;
    QStringView phones;
    QStringView receiptNote;
};
const Letterhead &letterhead();

} // namespace tavelo::demo
