#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The school's fixed lists, each written once, with the exact texts and order the screens show
// and the tables store.
namespace tavelo::vocabulary {

// School levels, asked for by family first.
struct LevelFamily
{
    QString item; // "AP : PRIMAIRE"
    QStringList levels;
};
const QList<LevelFamily> &levelFamilies();
// The 20 codes from "GS" to "AU5", for lists that filter students by level.
const QStringList &allLevels();
// The 17 codes from "AP1" to "AU5", for editing screens.
const QStringList &editingLevels();

// The support-subject level list: a heading line before each family; a heading is not a level.
struct LevelListLine
{
    QString text;
    bool heading = false;
};
const QList<LevelListLine> &supportSubjectLevelLines();
bool isLevelHeading(const QString &line);

// Student categories: stored code and the improvement price column a group course reads
// (empty: priced 0).
struct Category
{
    QString item; // "AD : ADULTE"
    QString code; // "AD"
    QString priceField;
};
const QList<Category> &categories();
// The student file offers only the categories that have a price column.
QStringList fileCategoryCodes();
// "AD" from "AD : ADULTE".
QString categoryCode(const QString &item);

// Course types: `CodeCours` is the position in any two-item type list plus one.
enum class CourseType { Support = 1, Improvement = 2 };
enum class CourseTypeList {
    Registration, // "COURS DE SOUTIENS", "COURS DE PERFECTIONNEMENT"
    Files, // "COURS DE SOUTIENS", "COURS DE PERFECTIONNEMENT LANGUES"
    Payment, // "SOUTIENS", "PERFECTION"
    Consultation, // "SOUTIENS", "PERFECTIONNEMENT"
};
QStringList courseTypeItems(CourseTypeList list);
int courseCode(int listPosition);
// The stored `Cours` text: "SOUTIENS" or "PERFECTION".
QString storedCourse(CourseType type);

// Booking types (`Type`).
inline const QString GroupBooking = QStringLiteral("Groupe");
inline const QString CardBooking = QStringLiteral("Cours à la carte");
QStringList bookingTypes();

// The text stored wherever a value is absent.
inline const QString Nothing = QStringLiteral("RIEN !");

// Course statuses by their stored codes (`CodeStatu`); "RIEN !" has no code and is stored empty.
enum class CourseStatus { Active = 1, Waiting = 2, Archived = 3 };
constexpr int statusCode(CourseStatus status)
{
    return int(status);
}

// A status with its text, as the lists offer it; `code` is 0 for "RIEN !".
struct Status
{
    QString text;
    int code = 0;
};
const QList<Status> &statuses();
inline const QString Active = QStringLiteral("Actif");
inline const QString Waiting = QStringLiteral("En attente");
inline const QString Archived = QStringLiteral("Archivé");
// What the two check boxes "Actif" and "En attente" of a new course line give.
Status statusOf(bool active, bool waiting);

// Weekdays from Sunday; the second day's list starts with an empty item meaning "no second day".
const QStringList &weekdays();
QStringList secondDays();

// Provinces in official order, then an empty item, then "Hors Algérie".
const QStringList &provinces();
inline const QString DefaultProvince = QStringLiteral("Alger");

// Session counts "01" to "50".
const QStringList &sessionCounts();

inline const QString Yes = QStringLiteral("OUI");
inline const QString No = QStringLiteral("NON");

} // namespace tavelo::vocabulary
