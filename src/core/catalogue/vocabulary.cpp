/*
 * Builds the school's fixed lists once each, as function-local statics filled on first call, so
 * every screen shares one copy in one order. The level lists all derive from levelFamilies:
 * allLevels joins the families, editingLevels cuts that join at "AP1", and the support-subject
 * level lines put a heading before each family. The status list takes its codes from statusCode,
 * so texts and stored codes cannot drift apart.
 */
#include "vocabulary.h"

namespace tavelo::vocabulary {

namespace {

// Source files are UTF-8; the lists read best as plain literals.
QStringList texts(std::initializer_list<const char *> utf8)
{
    QStringList list;
    for (const char *t : utf8)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace

const QList<LevelFamily> &levelFamilies()
{
    // This order is the order of allLevels, editingLevels and the level lines alike; editingLevels
    // also needs "AP1" to stay in the list.
    static const QList<LevelFamily> families = {
        {QStringLiteral("PR : PRÉSCOLAIRE"), texts({"GS", "MS", "PS"})},
        {QStringLiteral("AP : PRIMAIRE"), texts({"AP1", "AP2", "AP3", "AP4", "AP5"})},
        {QStringLiteral("AM : MOYENNE"), texts({"AM1", "AM2", "AM3", "AM4"})},
        {QStringLiteral("AS : SECONDAIRE"), texts({"AS1", "AS2", "AS3"})},
        {QStringLiteral("AU : UNIVERSITAIRE"), texts({"AU1", "AU2", "AU3", "AU4", "AU5"})},
    };
    return families;
}

const QStringList &allLevels()
{
    // Filled once by an immediately called lambda: 3 + 5 + 4 + 3 + 5 = 20 codes, "GS" first and
    // "AU5" last.
    static const QStringList levels = [] {
        QStringList all;
        for (const LevelFamily &f : levelFamilies())
            all += f.levels;
        return all;
    }();
    return levels;
}

const QStringList &editingLevels()
{
    // Drops the preschool codes: "AP1" sits at index 3 of allLevels, so mid(3) keeps the remaining
    // 17.
    static const QStringList levels = allLevels().mid(allLevels().indexOf(QStringLiteral("AP1")));
    return levels;
}

const QList<LevelListLine> &supportSubjectLevelLines()
{
    static const QList<LevelListLine> lines = [] {
        // The heading is the family's name followed by " . . .".
        QList<LevelListLine> all;
        for (const LevelFamily &f : levelFamilies()) {
            // section(" : ", 1) keeps the text after the code, so "AP : PRIMAIRE" gives the
            // heading "PRIMAIRE . . .", flagged true; the levels after it are flagged false.
            all.append({f.item.section(QStringLiteral(" : "), 1) + QStringLiteral(" . . ."), true});
            for (const QString &level : f.levels)
                all.append({level, false});
        }
        return all;
    }();
    return lines;
}

bool isLevelHeading(const QString &line)
{
    // Only heading lines are compared, exactly and case-sensitively, so a level code or any
    // unknown text gives false.
    for (const LevelListLine &l : supportSubjectLevelLines()) {
        if (l.heading && l.text == line)
            return true;
    }
    return false;
}

const QList<Category> &categories()
{
    // The third member is the improvement price column; "AL" and "EP" have none, so they are
    // priced 0 and left out of fileCategoryCodes.
    static const QList<Category> all = {
        {QStringLiteral("AD : ADULTE"), QStringLiteral("AD"), QStringLiteral("Adulte")},
        {QStringLiteral("EN : ENFANT"), QStringLiteral("EN"), QStringLiteral("Enfant")},
        {QStringLiteral("ET : ÉTUDIANT"), QStringLiteral("ET"), QStringLiteral("Etudiant")},
        {QStringLiteral("AL : ADOLESCENT"), QStringLiteral("AL"), QString()},
        {QStringLiteral("EP : ENTREPRISE"), QStringLiteral("EP"), QString()},
    };
    return all;
}

QStringList fileCategoryCodes()
{
    QStringList codes;
    for (const Category &c : categories()) {
        // With the list above this yields "AD", "EN", "ET", in that order.
        if (!c.priceField.isEmpty())
            codes << c.code;
    }
    return codes;
}

QString categoryCode(const QString &item)
{
    // Takes the text before the first " : "; an item without that separator comes back whole.
    return item.section(QStringLiteral(" : "), 0, 0);
}

QStringList courseTypeItems(CourseTypeList list)
{
    // Each list has two items in CourseType order, so courseCode turns position 0 into 1 (Support)
    // and 1 into 2 (Improvement). The trailing empty return is reached only for a value outside
    // the enum.
    switch (list) {
    case CourseTypeList::Registration:
        return {QStringLiteral("COURS DE SOUTIENS"), QStringLiteral("COURS DE PERFECTIONNEMENT")};
    case CourseTypeList::Files:
        return {QStringLiteral("COURS DE SOUTIENS"),
                QStringLiteral("COURS DE PERFECTIONNEMENT LANGUES")};
    case CourseTypeList::Payment:
        return {QStringLiteral("SOUTIENS"), QStringLiteral("PERFECTION")};
    case CourseTypeList::Consultation:
        return {QStringLiteral("SOUTIENS"), QStringLiteral("PERFECTIONNEMENT")};
    }
    return {};
}

int courseCode(int listPosition)
{
    return listPosition + 1;
}

QString storedCourse(CourseType type)
{
    // Any type other than Support stores "PERFECTION".
    return type == CourseType::Support ? QStringLiteral("SOUTIENS") : QStringLiteral("PERFECTION");
}

QStringList bookingTypes()
{
    return {GroupBooking, CardBooking};
}

const QList<Status> &statuses()
{
    static const QList<Status> all = {{Active, statusCode(CourseStatus::Active)},
                                      {Waiting, statusCode(CourseStatus::Waiting)},
                                      {Archived, statusCode(CourseStatus::Archived)}};
    return all;
}

Status statusOf(bool active, bool waiting)
{
    // Active wins when both boxes are checked; with neither, the result is "RIEN !" with code 0, a
    // pair that statuses() does not hold.
    if (active)
        return statuses()[0];
    if (waiting)
        return statuses()[1];
    return {Nothing, 0};
}

const QStringList &weekdays()
{
    static const QStringList days
        = texts({"DIMANCHE", "LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI"});
    return days;
}

QStringList secondDays()
{
    // A new list on each call; the leading empty item shifts every day one place, so "DIMANCHE" is
    // at index 1 here but at 0 in weekdays().
    return QStringList{QString()} + weekdays();
}

const QStringList &provinces()
{
    static const QStringList all = texts({"Adrar",
                                          "Chlef",
                                          "Laghouat",
                                          "Oum El Bouaghi",
                                          "Batna",
                                          "Béjaïa",
                                          "Biskra",
                                          "Béchar",
                                          "Blida",
                                          "Bouira",
                                          "Tamanrasset",
                                          "Tébessa",
                                          "Tlemcen",
                                          "Tiaret",
                                          "Tizi Ouzou",
                                          "Alger",
                                          "Djelfa",
                                          "Jijel",
                                          "Sétif",
                                          "Saïda",
                                          "Skikda",
                                          "Sidi Bel Abbès",
                                          "Annaba",
                                          "Guelma",
                                          "Constantine",
                                          "Médéa",
                                          "Mostaganem",
                                          "M'Sila",
                                          "Mascara",
                                          "Ouargla",
                                          "Oran",
                                          "El Bayadh",
                                          "Illizi",
                                          "Bordj Bou Arreridj",
                                          "Boumerdès",
                                          "El Tarf",
                                          "Tindouf",
                                          "Tissemsilt",
                                          "El Oued",
                                          "Khenchela",
                                          "Souk Ahras",
                                          "Tipaza",
                                          "Mila",
                                          "Aïn Defla",
                                          "Naâma",
                                          "Aïn Témouchent",
                                          "Ghardaia",
                                          "Relizane",
                                          "",
                                          "Hors Algérie"});
    return all;
}

const QStringList &sessionCounts()
{
    static const QStringList counts = [] {
        QStringList all;
        // Field width 2 padded with '0': 1 gives "01", 50 gives "50".
        for (int i = 1; i <= 50; ++i)
            all << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return all;
    }();
    return counts;
}

} // namespace tavelo::vocabulary
