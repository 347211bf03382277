/*
 * Holds the fixed tables and the random draws that the demo school is built from: subjects with
 * their prices, groups, teachers, student categories, and generators for students, addresses,
 * phones, weekly schedules and expenses. Every generator takes a Dice and draws from it in a set
 * statement order, so the output for a given Dice state depends on that order being kept.
 * drawStudent avoids giving two students the same name by recording each name in a set that the
 * caller owns and passes to every call. drawExpenses walks the last ExpenseMonths months, turns
 * each ExpenseHabit and each staff salary into dated bills, drops those after today and returns
 * them sorted by date.
 */
#include "cli/demoschooldata.h"

#include <algorithm>

namespace tavelo::demo {

using vocabulary::CourseType;

namespace {

// A support session costs `price`, or `science` for a science subject, from level `from` up to
// the next step. The baccalaureate year costs more; at university every subject costs the same.
struct SupportTariff
{
    // supportPrice uses the last row whose level is not above the student's, so rows must stay in
    // ascending level order. For example, a level at or after AM1 but before AS1 matches the AM1
    // row last, giving 700, or 800 for a science subject.
    QStringView from;
    double price = 0;
    double science = 0;
};
constexpr SupportTariff SupportTariffs[] = {
    {u"GS", 400, 400},   {u"AP1", 500, 600},   {u"AM1", 700, 800},
    {u"AS1", 900, 1000}, {u"AS3", 1000, 1100}, {u"AU1", 1200, 1200},
};

constexpr QStringView Surnames[] = {
    u"BELKACEM",  u"BENMOUSSA", u"BOUDIAF",  u"DJEBBAR",  u"FERHAT",    u"GHERBI",
    u"HAMIDI",    u"KHELIFI",   u"LARBI",    u"MANSOURI", u"NAIT SAID", u"OUALI",
    u"RAHMANI",   u"SLIMANI",   u"TALEB",    u"YAHIAOUI", u"ZERROUKI",  u"AMRANI",
    u"BRAHIMI",   u"CHABANE",   u"DERRADJI", u"GUENDOUZ", u"HAMMOUCHE", u"LOUNIS",
    u"MEBARKI",   u"MOKRANI",   u"REBAI",    u"SAHRAOUI", u"BELAID",    u"AIT AHMED",
    u"BOUKHALFA", u"ZITOUNI",   u"AOUDIA",   u"BENYAHIA", u"CHIKHI",    u"DAHMANI",
};
constexpr QStringView BoysNames[] = {
    u"Mohamed", u"Amine", u"Yacine", u"Rayan",   u"Anis", u"Walid",      u"Sofiane",
    u"Bilal",   u"Adem",  u"Islam",  u"Nassim",  u"Riad", u"Mehdi",      u"Ilyes",
    u"Yanis",   u"Hamza", u"Ayoub",  u"Zakaria", u"Omar", u"Abdelkader",
};
constexpr QStringView GirlsNames[] = {
    u"Yasmine", u"Sarah",  u"Lina",  u"Meriem",   u"Nour El Houda", u"Imane", u"Ikram",
    u"Rania",   u"Aya",    u"Malak", u"Khadidja", u"Selma",         u"Lydia", u"Nesrine",
    u"Feriel",  u"Chaima", u"Kenza", u"Hiba",     u"Asma",          u"Amel",
};

struct Town
{
    QStringView province;
    // The six shares add up to 100.
    int share = 0; // of the students living there
    std::vector<QStringView> communes;
};

// A function-local static is used because Town holds a std::vector, which cannot be a constexpr
// table. drawAddress falls back to the first entry when it finds no match.
const std::vector<Town> &towns()
{
    static const std::vector<Town> all = {
        {u"Alger",
         70,
         {u"BAB EZZOUAR", u"KOUBA", u"HUSSEIN DEY", u"EL HARRACH", u"BIR MOURAD RAÏS",
          u"BACHDJARAH", u"DAR EL BEÏDA", u"CHERAGA", u"BORDJ EL KIFFAN", u"BELOUIZDAD", u"EL BIAR",
          u"HYDRA"}},
        {u"Blida", 8, {u"BOUFARIK", u"OULED YAÏCH", u"BLIDA"}},
        {u"Boumerdès", 8, {u"BOUDOUAOU", u"CORSO", u"BOUMERDÈS"}},
        {u"Tipaza", 7, {u"KOLÉA", u"FOUKA", u"BOU ISMAÏL"}},
        {u"Tizi Ouzou", 4, {u"TIZI OUZOU", u"DRAÂ BEN KHEDDA"}},
        {u"Médéa", 3, {u"MÉDÉA", u"BERROUAGHIA"}},
    };
    return all;
}

// Used for the quarter of students who were not born in the province they live in.
constexpr QStringView OtherBirthplaces[]
    = {u"ORAN", u"SÉTIF", u"CONSTANTINE", u"BÉJAÏA", u"BATNA", u"DJELFA", u"CHLEF", u"BISKRA"};
constexpr QStringView MailHosts[] = {u"gmail.com", u"yahoo.fr", u"hotmail.com"};

// Age follows the school level: six in the first grade, a year less in preschool.
constexpr QStringView FirstGrade = u"AP1";
// drawStudent computes age = 6 + max(-1, levelIndex(level) - levelIndex(AP1)): AP1 gives 6, two
// levels later gives 8, and any earlier level gives 5.
constexpr int FirstGradeAge = 6;
// No one comes to a tutoring school this young.
constexpr QStringView UntutoredLevels[] = {u"MS", u"PS"};
// Categories with no level range draw one of these levels, and their age is drawn from
// AdultAgeFrom to AdultAgeTo.
constexpr QStringView AdultLevels[] = {u"AS3", u"AU3", u"AU5"};
constexpr int AdultAgeFrom = 24;
constexpr int AdultAgeTo = 52;

// Algerian pupils are free on Tuesday afternoons and at the weekend (Friday, Saturday).
struct TwoDays
{
    Qt::DayOfWeek first;
    Qt::DayOfWeek second;
};
// Each pair takes one weekend day and one weekday, so a two-day student comes twice a week, three
// days apart.
constexpr TwoDays TwoDayWeeks[]
    = {{Qt::Saturday, Qt::Tuesday}, {Qt::Sunday, Qt::Wednesday}, {Qt::Monday, Qt::Thursday}};
constexpr Qt::DayOfWeek OneDayWeeks[] = {Qt::Saturday, Qt::Friday, Qt::Tuesday};
constexpr QStringView WeekendHours[] = {u"09:00", u"10:30", u"14:00", u"15:30"};
constexpr QStringView TuesdayHours[] = {u"13:30", u"15:00"};
constexpr QStringView AfterSchoolHours[] = {u"16:30", u"17:30"};
constexpr QStringView EveningHours[] = {u"18:00", u"19:30"};

// Expense documents and payment modes, as the expenses screen offers them.
constexpr QStringView Invoice = u"Facture";
constexpr QStringView Delivery = u"Bon de livraison";
constexpr QStringView NoInvoice = u"Sans facture";
constexpr QStringView Cash = u"ESPÈCES . .";
constexpr QStringView Cheque = u"CHÈQUE . .";
// The salary options of the expenses screen open for this exact category.
constexpr QStringView Salaries = u"SALAIRES";
constexpr QStringView Staff = u"PERSONNEL DE L'ÉCOLE";
// The note the salary screen writes: employee, first and last day of the month.
constexpr QStringView SalaryNote = u"Salaire de l'employé : %1  |  Période : %2 , %3";
// Counts the current month, so expenses cover this month and the five before it.
constexpr int ExpenseMonths = 6;

// A bill the school pays in the months `phase`, `phase + every`… counted from the oldest month
// shown, up to `mostPerMonth` times in such a month.
struct ExpenseHabit
{
    QStringView type;
    QStringView supplier;
    // drawExpenses always draws the 40 % chance, even when this field is empty, so every habit
    // uses the same number of draws.
    QStringView otherSupplier = {}; // when given, 40 % of the bills
    QStringView document;
    QStringView otherDocument = {}; // when given, half the bills
    QStringView mode;
    // A bill dated firstDay..lastDay days after the first of the month; with lastDay 27, the
    // latest date is the 28th.
    int firstDay = 0; // days after the first of the month
    int lastDay = 0;
    int lowest = 0;
    int highest = 0;
    // The drawn amount is rounded down to a multiple of step: 12347 with step 10 becomes 12340.
    int step = 1;
    // A habit fires in month m when m % every == phase, so phase must be below every. Electricity
    // (every 2, phase 1) fires in months 1, 3 and 5, and water (every 3, phase 1) in months 1 and
    // 4.
    int every = 1;
    int phase = 0;
    int mostPerMonth = 1;
    std::span<const QStringView> notes = {}; // one is drawn, "%1" taking the month; none: no note
};

constexpr QStringView RentNotes[] = {u"LOYER DU MOIS %1"};
constexpr QStringView InternetNotes[] = {u"ABONNEMENT IDOOM FIBRE %1"};
constexpr QStringView SupplyNotes[]
    = {u"RAMES DE PAPIER ET MARQUEURS", u"CARTOUCHES D'ENCRE", u"CRAIES ET BROSSES",
       u"REGISTRES ET CHEMISES", u"FEUTRES POUR TABLEAU BLANC"};
constexpr QStringView UpkeepNotes[] = {u"NETTOYAGE DES SALLES", u"PRODUITS D'ENTRETIEN",
                                       u"RÉPARATION ÉCLAIRAGE", u"SERRURE PORTE D'ENTRÉE"};
constexpr QStringView AdvertNotes[] = {u"AFFICHES ET DÉPLIANTS"};

const ExpenseHabit ExpenseHabits[] = {
    {.type = u"LOYER",
     .supplier = u"HAMIDI SALIM (PROPRIÉTAIRE)",
     .document = NoInvoice,
     .mode = Cheque,
     .lastDay = 4,
     .lowest = 40000,
     .highest = 40000,
     .notes = RentNotes},
    {.type = u"INTERNET ET TÉLÉPHONE",
     .supplier = u"ALGÉRIE TÉLÉCOM",
     .document = Invoice,
     .mode = Cash,
     .firstDay = 4,
     .lastDay = 9,
     .lowest = 3600,
     .highest = 3600,
     .notes = InternetNotes},
    {.type = u"ÉLECTRICITÉ ET GAZ",
     .supplier = u"SONELGAZ",
     .document = Invoice,
     .mode = Cash,
     .firstDay = 9,
     .lastDay = 19,
     .lowest = 9000,
     .highest = 16000,
     .step = 10,
     .every = 2,
     .phase = 1},
    {.type = u"EAU",
     .supplier = u"SEAAL",
     .document = Invoice,
     .mode = Cash,
     .firstDay = 9,
     .lastDay = 19,
     .lowest = 2500,
     .highest = 4500,
     .step = 10,
     .every = 3,
     .phase = 1},
    {.type = u"FOURNITURES",
     .supplier = u"PAPETERIE EL AMEL",
     .otherSupplier = u"BUREAU PLUS",
     .document = Invoice,
     .otherDocument = Delivery,
     .mode = Cash,
     .lastDay = 27,
     .lowest = 1500,
     .highest = 9000,
     .step = 50,
     .mostPerMonth = 3,
     .notes = SupplyNotes},
    {.type = u"ENTRETIEN",
     .supplier = u"NET-PRO SERVICES",
     .otherSupplier = u"QUINCAILLERIE DU CENTRE",
     .document = Invoice,
     .otherDocument = NoInvoice,
     .mode = Cash,
     .lastDay = 27,
     .lowest = 2000,
     .highest = 8000,
     .step = 100,
     .notes = UpkeepNotes},
    // The posters were paid for once, in the oldest month shown.
    {.type = u"PUBLICITÉ",
     .supplier = u"IMPRIMERIE EL WATANIA",
     .document = Invoice,
     .mode = Cheque,
     .lastDay = 9,
     .lowest = 15000,
     .highest = 15000,
     .every = ExpenseMonths,
     .notes = AdvertNotes},
};

// Returns -1 for a level that allLevels does not contain.
int levelIndex(QStringView level)
{
    return int(vocabulary::allLevels().indexOf(level));
}

// Pads to two digits: 7 becomes "07".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString dayMonthYear(const QDate &date)
{
    return date.toString(u"dd/MM/yyyy");
}

// The part of a name that fits in an e-mail address.
QString mailName(const QString &text)
{
    // NFD splits an accented letter into its base letter and a combining mark, and the loop keeps
    // only ASCII letters and digits. So "Ï" becomes "i", and spaces and apostrophes disappear,
    // which joins "NAIT SAID" into "naitsaid".
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_D).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out += c;
    }
    return out;
}

// The vocabulary's weekdays start on Sunday, which Qt numbers 7.
QString weekday(Qt::DayOfWeek day)
{
    // Qt numbers Monday 1 through Sunday 7, so % 7 sends Sunday to index 0 and leaves Saturday at
    // 6.
    return vocabulary::weekdays()[int(day) % 7];
}

// Draws are made one statement at a time: the order of a call's arguments is the compiler's.
QString drawAddressIn(Dice &dice, const Town &town)
{
    const QString commune = dice.pick(town.communes);
    // Picks one of three address formats; the commune is drawn first in every case.
    switch (dice.between(0, 2)) {
    case 0: {
        // Gives a housing-estate size that is a multiple of 50, from 100 to 1200.
        const int homes = dice.between(2, 24) * 50;
        const int block = dice.between(1, 40);
        const int door = dice.between(1, 20);
        return QStringLiteral("CITÉ %1 LOGTS BT %2 N° %3, %4")
            .arg(homes)
            .arg(block)
            .arg(door)
            .arg(commune);
    }
    case 1: {
        const int number = dice.between(1, 120);
        const QString street = dice.pick(Surnames);
        return QStringLiteral("%1 RUE DES FRÈRES %2, %3").arg(number).arg(street, commune);
    }
    default: {
        const int estate = dice.between(10, 300);
        const int plot = dice.between(1, 60);
        return QStringLiteral("LOT. %1 N° %2, %3").arg(estate).arg(plot).arg(commune);
    }
    }
}

} // namespace

std::span<const SupportSubject> supportSubjects()
{
    // The fifth value marks a science subject, which uses the higher tariff; rows that omit it are
    // not science.
    static constexpr SupportSubject all[] = {
        {u"MATH", u"MATHÉMATIQUES", u"AP1", u"AU2", true},
        {u"PHY", u"PHYSIQUE", u"AM1", u"AU2", true},
        {u"SCI", u"SCIENCES NATURELLES", u"AM1", u"AS3"},
        {u"AR", u"ARABE", u"GS", u"AM4"},
        {u"FR", u"FRANÇAIS", u"GS", u"AS3"},
        {u"ANG", u"ANGLAIS", u"AP3", u"AS3"},
        {u"PHILO", u"PHILOSOPHIE", u"AS3", u"AS3"},
    };
    return all;
}

double supportPrice(const SupportSubject &subject, const QString &level)
{
    // Stays null when the level is before GS or unknown (levelIndex -1, which is below every
    // tariff's index), and then the price is 0.
    const SupportTariff *tariff = nullptr;
    for (const SupportTariff &step : SupportTariffs) {
        if (levelIndex(step.from) <= levelIndex(level))
            tariff = &step;
    }
    if (!tariff)
        return 0;
    return subject.science ? tariff->science : tariff->price;
}

std::span<const ImprovementSubject> improvementSubjects()
{
    static constexpr ImprovementSubject all[] = {
        {u"EN", u"ANGLAIS", 800, 500, 600, 1500},        {u"FR", u"FRANÇAIS", 700, 450, 550, 1400},
        {u"DE", u"ALLEMAND", 900, 600, 700, 1600},       {u"ES", u"ESPAGNOL", 900, 600, 700, 1600},
        {u"INF", u"INFORMATIQUE", 1000, 600, 800, 1800},
    };
    return all;
}

std::span<const QStringView> improvementLevels()
{
    static constexpr QStringView all[] = {u"1", u"2", u"3", u"4"};
    return all;
}

std::span<const Group> groups()
{
    static constexpr Group all[] = {{u"A", 50}, {u"B", 35}, {u"C", 15}};
    return all;
}

// Some classes have no teacher yet (preschool French, secondary sciences, primary English,
// philosophy), as in a real school.
const std::vector<TeacherSeed> &teachers()
{
    // Each course gives a CourseType, a subject code and a level range; improvement courses use
    // improvementLevels' "1".."4".
    static const std::vector<TeacherSeed> all = {
        {u"BENALI", u"Karim", u"Alger", 22500, {{CourseType::Support, u"MATH", u"AM1", u"AS3"}}},
        {u"HADDAD",
         u"Nadia",
         u"Alger",
         20000,
         {{CourseType::Support, u"PHY", u"AM1", u"AS3"},
          {CourseType::Support, u"SCI", u"AM1", u"AM4"}}},
        {u"BOUZID",
         u"Samira",
         u"Boumerdès",
         19000,
         {{CourseType::Support, u"FR", u"AP1", u"AS3"},
          {CourseType::Improvement, u"FR", u"1", u"4"}}},
        {u"MEZIANE", u"Youcef", u"Alger", 16000, {{CourseType::Support, u"AR", u"GS", u"AM4"}}},
        {u"KACI",
         u"Amina",
         u"Alger",
         19000,
         {{CourseType::Support, u"ANG", u"AM1", u"AS3"},
          {CourseType::Improvement, u"EN", u"1", u"4"}}},
        {u"CHERIF",
         u"Lamia",
         u"Blida",
         15000,
         {{CourseType::Support, u"MATH", u"AP1", u"AP5"},
          {CourseType::Support, u"AR", u"AP1", u"AP5"}}},
        {u"SAIDI",
         u"Mourad",
         u"Tipaza",
         14000,
         {{CourseType::Improvement, u"DE", u"1", u"3"},
          {CourseType::Improvement, u"ES", u"1", u"3"}}},
        {u"TOUATI",
         u"Rachid",
         u"Alger",
         21000,
         {{CourseType::Improvement, u"INF", u"1", u"4"},
          {CourseType::Support, u"MATH", u"AU1", u"AU2"},
          {CourseType::Support, u"PHY", u"AU1", u"AU2"}}},
    };
    return all;
}

std::span<const CategoryHabits> categoryHabits()
{
    // Grown-ups come for languages and computing; pupils mostly for support.
    static constexpr CategoryHabits all[] = {
        {.code = u"EN",
         .share = 40,
         .lowest = u"GS",
         .highest = u"AM4",
         .supportShare = 85,
         .cardShare = 8,
         .child = true},
        {.code = u"AL",
         .share = 20,
         .lowest = u"AM4",
         .highest = u"AS3",
         .supportShare = 75,
         .cardShare = 8,
         .mailShare = 45,
         .child = true},
        {.code = u"ET",
         .share = 15,
         .lowest = u"AU1",
         .highest = u"AU5",
         .supportShare = 35,
         .cardShare = 8,
         .mailShare = 45},
        {.code = u"AD", .share = 18, .cardShare = 30, .mailShare = 45},
        {.code = u"EP", .share = 7, .cardShare = 25, .mailShare = 45},
    };
    return all;
}

Person drawStudent(Dice &dice, const CategoryHabits &habits, const QDate &today,
                   std::set<QString> &takenNames)
{
    Person p;
    int age = 0;
    if (!habits.lowest.isEmpty()) {
        const QStringList &levels = vocabulary::allLevels();
        const auto untutored = std::span(UntutoredLevels);
        int level = 0;
        // Redraws until the level is not preschool-too-young. The range must therefore hold at
        // least one other level, or the loop never ends.
        do
            level = dice.between(levelIndex(habits.lowest), levelIndex(habits.highest));
        while (std::find(untutored.begin(), untutored.end(), levels[level]) != untutored.end());
        p.level = levels[level];
        age = FirstGradeAge + std::max(-1, level - levelIndex(FirstGrade));
    } else {
        p.level = dice.pick(AdultLevels);
        age = dice.between(AdultAgeFrom, AdultAgeTo);
    }
    // Midnight on 1 January of year Y - age - 1, plus 0 to 364 days, always stays inside that
    // year. In year Y, a 6-year-old is born during Y - 7.
    p.born = QDate(today.year() - age - 1, 1, 1).addDays(dice.between(0, 364));

    // The sex is drawn once, outside the loop, so redrawing a name that is already taken keeps the
    // same sex.
    const bool girl = dice.chance(50);
    do {
        p.nom = dice.pick(Surnames);
        p.prenom = girl ? dice.pick(GirlsNames) : dice.pick(BoysNames);
    } while (!takenNames.insert(p.name()).second);

    const Town &town = dice.weighted(towns());
    p.province = town.province.toString();
    // Three quarters of students were born in their home province, written in upper case like the
    // other birthplaces.
    p.birthplace = dice.chance(75) ? p.province.toUpper() : dice.pick(OtherBirthplaces);
    p.address = drawAddressIn(dice, town);
    p.phone = drawPhone(dice);
    if (dice.chance(habits.mailShare)) {
        // Two in five addresses get a number from 1 to 99 after the surname, giving the form
        // first.last[number]@host.
        const QString number = dice.chance(40) ? QString::number(dice.between(1, 99)) : QString();
        const QString host = dice.pick(MailHosts);
        p.email
            = QStringLiteral("%1.%2%3@%4").arg(mailName(p.prenom), mailName(p.nom), number, host);
    }
    return p;
}

QString drawAddress(Dice &dice, QStringView province)
{
    // Starts from the first town so that an unknown province still gives an address; provinces are
    // unique, so at most one entry matches.
    const Town *town = &towns().front();
    for (const Town &t : towns()) {
        if (t.province == province)
            town = &t;
    }
    return drawAddressIn(dice, *town);
}

QString drawPhone(Dice &dice)
{
    // Builds a leading 0, a digit from 5 to 7 and two digits from 40 to 99, then three
    // space-separated pairs, as in "0742 05 81 30".
    QString number = QStringLiteral("0%1%2").arg(dice.between(5, 7)).arg(dice.between(40, 99));
    for (int pair = 0; pair < 3; ++pair)
        number += u' ' + twoDigits(dice.between(0, 99));
    return number;
}

QString staffMail(const QString &prenom, const QString &nom)
{
    // Combines the first letter of the cleaned first name, a dot and the cleaned surname.
    return QStringLiteral("%1.%2@gmail.com").arg(mailName(prenom).left(1), mailName(nom));
}

Schedule drawSchedule(Dice &dice, bool evening)
{
    // Friday and Saturday always take a daytime slot. Other days take the evening slots when
    // evening is set, otherwise the Tuesday afternoon or after-school slots.
    auto hourOf = [&](Qt::DayOfWeek day) {
        if (day == Qt::Saturday || day == Qt::Friday)
            return dice.pick(WeekendHours);
        if (evening)
            return dice.pick(EveningHours);
        return day == Qt::Tuesday ? dice.pick(TuesdayHours) : dice.pick(AfterSchoolHours);
    };
    Schedule s;
    // In 55 % of draws the schedule has two days; otherwise it has one day and leaves day2 and
    // hour2 empty.
    if (dice.chance(55)) {
        const TwoDays &days = dice.item(TwoDayWeeks);
        s.day1 = weekday(days.first);
        s.day2 = weekday(days.second);
        // Drawn one statement at a time, so the first day's hour always uses the earlier draw.
        s.hour1 = hourOf(days.first);
        s.hour2 = hourOf(days.second);
    } else {
        const Qt::DayOfWeek day = dice.item(OneDayWeeks);
        s.day1 = weekday(day);
        s.hour1 = hourOf(day);
    }
    return s;
}

std::vector<Expense> drawExpenses(Dice &dice, const QDate &today, const std::vector<Salary> &staff)
{
    std::vector<Expense> expenses;
    auto add = [&](Expense e) {
        // A dropped expense returns before its number is drawn, so it uses no number draw.
        if (e.date > today)
            return;
        // "Sans facture" leaves one space in the number, as the screen does.
        e.number = e.document == NoInvoice ? QStringLiteral(" ")
                                           : QStringLiteral("%1/%2")
                                                 .arg(dice.between(100, 9999))
                                                 .arg(twoDigits(e.date.year() % 100));
        expenses.push_back(std::move(e));
    };

    const QDate thisMonth(today.year(), today.month(), 1);
    for (int m = 0; m < ExpenseMonths; ++m) {
        // m = 0 is five months before the current month, and m = ExpenseMonths - 1 is the current
        // month.
        const QDate month = thisMonth.addMonths(m + 1 - ExpenseMonths);
        const QString period = month.toString(u"MM/yyyy");
        for (const ExpenseHabit &habit : ExpenseHabits) {
            if (m % habit.every != habit.phase)
                continue;
            // Each month a habit produces from 1 to mostPerMonth bills.
            for (int n = dice.between(1, habit.mostPerMonth); n > 0; --n) {
                Expense e;
                e.type = habit.type.toString();
                e.date = month.addDays(dice.between(habit.firstDay, habit.lastDay));
                const bool other = dice.chance(40) && !habit.otherSupplier.isEmpty();
                e.supplier = (other ? habit.otherSupplier : habit.supplier).toString();
                const bool half = dice.chance(50) && !habit.otherDocument.isEmpty();
                e.document = (half ? habit.otherDocument : habit.document).toString();
                e.mode = habit.mode.toString();
                // Integer division rounds down to a multiple of step, and the result never falls
                // below lowest when lowest is itself a multiple of step.
                e.amount = dice.between(habit.lowest, habit.highest) / habit.step * habit.step;
                if (!habit.notes.empty()) {
                    e.note = dice.pick(habit.notes);
                    // Notes without "%1" are kept as they are; with it, the placeholder takes the
                    // month as MM/yyyy.
                    if (e.note.contains(u"%1"))
                        e.note = e.note.arg(period);
                }
                add(std::move(e));
            }
        }
        // A month's salaries are paid in the first days of the next one.
        if (m + 1 < ExpenseMonths) {
            const QDate day = month.addMonths(1).addDays(dice.between(0, 4));
            const QString first = dayMonthYear(month);
            // The last day of the month is found as one day before the first of the next month,
            // which works for every month length.
            const QString last = dayMonthYear(month.addMonths(1).addDays(-1));
            for (const Salary &s : staff) {
                add({.type = Salaries.toString(),
                     .date = day,
                     .supplier = Staff.toString(),
                     .document = NoInvoice.toString(),
                     .number = {},
                     .mode = Cash.toString(),
                     .amount = s.amount,
                     .note = SalaryNote.toString().arg(s.name, first, last)});
            }
        }
    }
    // Sorting is stable, so bills on the same day keep the order in which they were generated.
    std::stable_sort(expenses.begin(), expenses.end(),
                     [](const Expense &a, const Expense &b) { return a.date < b.date; });
    return expenses;
}

const Letterhead &letterhead()
{
    static constexpr Letterhead school = {
        u"ÉCOLE PRIVÉE TAVELO — SOUTIEN SCOLAIRE ET LANGUES",
        u"12, RUE DIDOUCHE MOURAD, ALGER CENTRE, ALGER",
        u"Tél. : 023 45 67 89 — Mobile : 0555 12 34 56",
        u"Merci de votre confiance. Les paiements ne sont pas remboursables.",
    };
    return school;
}

} // namespace tavelo::demo
