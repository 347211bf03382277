/*
 * Builds a reproducible synthetic school database of a requested size and decides whether an
 * existing one can be reused. Generator fills the tables in a fixed order from one seeded Random,
 * keeping subjects, teachers, students and enrolments in memory so later tables refer to exact
 * keys: subjects get teachers, enrolments point at students and subjects, and payments pick among
 * enrolments of students registered in the year before their day. makeStressSchool creates the
 * empty schema in a side file, runs the Generator, which stamps user_version with the size mark,
 * and renames the file into place. isStressSchoolReady checks that mark, every table's stored
 * definition and four row counts, and ensureStressSchool builds only when that check fails.
 */
#include "stressschool.h"

#include "core/data/schema.h"
#include "core/data/store.h"
#include "core/startup/workfolder.h"
#include "stressrows.h"
#include "stresswords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo::bench {

namespace {

using namespace words;

// One generated student as later tables need it: names, badge and phone are copied into enrolment
// and payment rows, and the two day and index fields let payments find recent enrolments.
struct Student
{
    std::string nom;
    std::string prenom;
    std::string badge;
    std::string phone;
    int level = 0; // index into Levels; adults keep the last university year
    int category = 0; // 0 AD, 1 EN, 2 ET, 3 AL, 4 EP
    // Julian day of registration; it never decreases as the student's index grows.
    int inscription = 0;
    // Index into m_enrolments of this student's first row; a student's enrolments are contiguous
    // from there.
    int firstEnrolment = 0;
};

// Either a support subject tied to one school level or an improvement subject priced per category;
// code is 1-based within its own list, so cours and code together identify a subject.
struct Subject
{
    int cours = 1; // 1 support, 2 improvement
    int code = 0;
    std::string simple;
    std::string name;
    int level = -1; // support only
    double price = 0;
    double adult = 0, child = 0, student = 0, card = 0; // improvement only
    // Set by fillTeachers to a 1-based index into m_teachers.
    int teacher = 0; // 0: none
};

struct Teacher
{
    std::string nom;
    std::string prenom;
    std::string full;
};

// One enrolment as payments reuse it: student is a 0-based index into m_students, subject points
// into m_support or m_improvement, and start is a Julian day.
struct Enrolment
{
    int student = 0;
    const Subject *subject = nullptr;
    std::string classCode;
    double price = 0;
    int start = 0;
};

// Owns one whole fill over an open connection; its vectors are filled in run order and kept to the
// end, since later fills hold pointers and indices into the earlier ones.
class Generator
{
public:
    // The fixed seed makes every run draw the same sequence, so the same size gives the same file;
    // m_first and m_last hold the generated period as Julian days.
    Generator(sqlite3 *db, const StressSchoolSize &size)
        : m_db(db)
        , m_size(size)
        , m_random(20160101)
        , m_first(int(StressFirstDay.toJulianDay()))
        , m_last(int(StressLastDay.toJulianDay()))
    {
    }

    // Tables are filled in dependency order: price lists before teachers, who are dealt the
    // subjects; students before enrolments; enrolments before payments, which draw from them; the
    // derived tables last, as they are queried from PlanningCours and Paiement. The size mark goes
    // into user_version only after every table is full, so a fill cut short never carries the mark
    // isStressSchoolReady looks for. The && chain stops at the first failure, whose message is in
    // m_error.
    bool run(QString *error)
    {
        // No journal and no sync while filling: a failed fill throws the whole file away.
        const bool ok = exec("PRAGMA journal_mode=OFF") && exec("PRAGMA synchronous=OFF")
            && exec("PRAGMA cache_size=-262144") && fillPriceLists() && fillSmallTables()
            && fillTeachers() && fillStudents() && fillEnrolments() && fillPayments()
            && fillExpenses() && fillDerived()
            && exec("PRAGMA user_version=" + std::to_string(stressSchoolMark(m_size)))
            && exec("PRAGMA journal_mode=WAL");
        // A null error pointer is allowed; the message is then only kept in m_error.
        if (!ok && error)
            *error = QString::fromStdString(m_error);
        return ok;
    }

private:
    // Runs SQL without result rows; on failure stores the statement with SQLite's message, or "?"
    // when none came, and frees that message.
    bool exec(const std::string &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        m_error = sql + ": " + (message ? message : "?");
        sqlite3_free(message);
        return false;
    }

    // One table, one transaction; `fill` returns false on the first failed row.
    bool table(QStringView name, const std::function<bool(Inserter &)> &fill)
    {
        // Each table goes in under its own transaction, so its rows are committed together rather
        // than one by one.
        if (!exec("BEGIN"))
            return false;
        Inserter inserter(m_db, name);
        // A fill that stopped early and a prepare that failed both end here; inserter.error() is
        // SQLite's message, empty if fill returned false without a failed step.
        if (!fill(inserter) || !inserter.error().empty()) {
            m_error = name.toString().toStdString() + ": " + inserter.error();
            // Rolled back so the table stays empty; the false then stops run().
            exec("ROLLBACK");
            return false;
        }
        return exec("COMMIT");
    }

    // Builds both subject lists in memory with prices from the seeded source, then writes them;
    // the lists stay in the Generator for teachers, enrolments and payments.
    bool fillPriceLists()
    {
        // Support subjects by level: preschool learns the basics, higher levels more subjects.
        for (int level = 0; level < int(std::size(Levels)); ++level) {
            const std::string code = Levels[level];
            for (const SupportSubject &s : SupportSubjects) {
                const std::string simple = s.simple;
                // Level indices below 3 count as preschool; the other groups are told apart by the
                // code prefixes AP, AM and AU.
                const bool preschool = level < 3;
                const bool primary = code.starts_with("AP");
                const bool university = code.starts_with("AU");
                // Every level offers AR, FR and MATH; past preschool EN and TAM are added, PHY and
                // SCN outside AP levels, HG outside AP and AU levels, PHILO only at AS2 and AS3,
                // and INFO only at AU levels.
                bool offered = simple == "AR" || simple == "FR" || simple == "MATH";
                if (!preschool) {
                    offered = offered || simple == "EN" || simple == "TAM";
                    if (!primary)
                        offered = offered || simple == "PHY" || simple == "SCN";
                    if (!primary && !university)
                        offered = offered || simple == "HG";
                    if (code == "AS2" || code == "AS3")
                        offered = offered || simple == "PHILO";
                    if (university)
                        offered = offered || simple == "INFO";
                }
                if (!offered)
                    continue;
                Subject subject;
                subject.cours = 1;
                // Codes are 1-based positions in m_support, running on across levels in insertion
                // order.
                subject.code = int(m_support.size()) + 1;
                subject.simple = simple;
                subject.name = s.name;
                subject.level = level;
                // Base price by level group, then 0, 50, 100 or 150 more: an AM level with a draw
                // of 2 costs 400 + 100 = 500.
                const int base = preschool   ? 250
                    : primary                ? 300
                    : code.starts_with("AM") ? 400
                    : university             ? 700
                                             : 500;
                subject.price = base + 50 * m_random.below(4);
                m_support.push_back(subject);
            }
        }
        // Improvement subjects have no level and four prices: adult 1200 to 1600, child 700 to
        // 1000, student 900 to 1200, card 2000 to 3000.
        for (const SupportSubject &s : Languages) {
            Subject subject;
            subject.cours = 2;
            subject.code = int(m_improvement.size()) + 1;
            subject.simple = s.simple;
            subject.name = s.name;
            subject.adult = 1200 + 100 * m_random.below(5);
            subject.child = 700 + 100 * m_random.below(4);
            subject.student = 900 + 100 * m_random.below(4);
            subject.card = 2000 + 250 * m_random.below(5);
            m_improvement.push_back(subject);
        }
        return table(tables::MatiereSoutiens,
                     [&](Inserter &ins) {
                         // Parameter numbers are looked up once per table, outside the row loop.
                         const int code = ins.field(u"Code"),
                                   levelCode = ins.field(u"CodeNiveauScolaire"),
                                   level = ins.field(u"NiveauScolaire"),
                                   simple = ins.field(u"SimpleMatiere"),
                                   name = ins.field(u"Matiere"), price = ins.field(u"Montant");
                         for (const Subject &s : m_support) {
                             ins.integer(code, s.code);
                             // CodeNiveauScolaire is the level index made 1-based, while
                             // NiveauScolaire holds the level code text.
                             ins.integer(levelCode, s.level + 1);
                             ins.text(level, Levels[s.level]);
                             ins.text(simple, s.simple);
                             ins.text(name, s.name);
                             ins.real(price, s.price);
                             if (!ins.insert())
                                 return false;
                         }
                         return true;
                     })
            && table(tables::MatierePerfectionnement, [&](Inserter &ins) {
                   const int code = ins.field(u"Code"), simple = ins.field(u"SimpleMatiere"),
                             name = ins.field(u"Matiere"), adult = ins.field(u"Adulte"),
                             child = ins.field(u"Enfant"), student = ins.field(u"Etudiant"),
                             card = ins.field(u"Carte");
                   for (const Subject &s : m_improvement) {
                       ins.integer(code, s.code);
                       ins.text(simple, s.simple);
                       ins.text(name, s.name);
                       ins.real(adult, s.adult);
                       ins.real(child, s.child);
                       ins.real(student, s.student);
                       ins.real(card, s.card);
                       if (!ins.insert())
                           return false;
                   }
                   return true;
               });
    }

    // Writes a one-column table, one row per value, in the given order.
    bool fillNames(QStringView name, QStringView field, const std::vector<std::string> &values)
    {
        return table(name, [&](Inserter &ins) {
            const int at = ins.field(field);
            for (const std::string &v : values) {
                ins.text(at, v);
                if (!ins.insert())
                    return false;
            }
            return true;
        });
    }

    bool fillSmallTables()
    {
        std::vector<std::string> types;
        for (const ExpenseKind &k : ExpenseKinds)
            types.push_back(k.type);
        // Niveau, Groupe and Annee get fixed lists; TypeFrais and Fournisseur copy the word lists
        // that fillExpenses later draws from, so every type and supplier an expense uses is
        // listed.
        return fillNames(tables::Niveau, u"Niveau", {"0", "1", "2", "3", "4", "5", "6"})
            && fillNames(tables::Groupe, u"Groupe", {"A", "B", "C", "D", "E", "F"})
            && fillNames(tables::Annee, u"Année", {"2023", "2024", "2025"})
            && fillNames(tables::TypeFrais, u"Type", types)
            && fillNames(tables::Fournisseur, u"Fournisseur",
                         std::vector<std::string>(std::begin(Suppliers), std::end(Suppliers)))
            && table(tables::Utilisateurs,
                     [&](Inserter &ins) {
                         // Clear text on purpose: the program replaces it by its hash at the
                         // first login, and the file stays the same from one run to the next.
                         const int user = ins.field(u"Utilisateur"), pass = ins.field(u"Passe"),
                                   type = ins.field(u"Type"), number = ins.field(u"Numéro");
                         ins.text(user, "ADMIN");
                         ins.text(pass, "admin");
                         ins.text(type, "Administrateur");
                         ins.integer(number, 1);
                         if (!ins.insert())
                             return false;
                         ins.text(user, "SECRETARIAT");
                         ins.text(pass, "secret");
                         ins.text(type, "Simple");
                         ins.integer(number, 2);
                         return ins.insert();
                     })
            && table(tables::Parametres, [&](Inserter &ins) {
                   // Parametres is a single row; its two dates fall 30 and 3 days before the last
                   // day and DateSave 10 days before it.
                   ins.real(ins.field(u"TotalFraisMois"), 0);
                   ins.date(ins.field(u"Date1"), m_last - 30);
                   ins.date(ins.field(u"Date2"), m_last - 3);
                   ins.text(ins.field(u"Mois"), "12");
                   ins.real(ins.field(u"TotalMontant"), 0);
                   ins.real(ins.field(u"TotalVersé"), 0);
                   ins.real(ins.field(u"TotalReste"), 0);
                   ins.text(ins.field(u"NT1"), "ÉCOLE PRIVÉE TAVELO");
                   ins.text(ins.field(u"NT2"), "Cours de soutien et de perfectionnement");
                   ins.text(ins.field(u"NT3"), "12 Rue Didouche Mourad, Alger");
                   ins.text(ins.field(u"NT4"), "Tél. : 021 63 45 78");
                   ins.text(ins.field(u"NT5"), "");
                   ins.text(ins.field(u"PI1"), "Agrément n° 125/2016");
                   ins.text(ins.field(u"PI2"), "RC 16/00-1234567 B 16");
                   ins.text(ins.field(u"PI3"), "NIF 001216123456789");
                   ins.text(ins.field(u"PI4"), "contact@tavelo-ecole.dz");
                   ins.text(ins.field(u"PI5"), "");
                   ins.date(ins.field(u"DateSave"), m_last - 10);
                   return ins.insert();
               });
    }

    // Half the surnames come whole from Surnames, the other half join a prefix and a root.
    std::string surname()
    {
        if (m_random.chance(50))
            return m_random.pick(Surnames);
        return std::string(m_random.pick(SurnamePrefixes)) + m_random.pick(SurnameRoots);
    }

    std::string personName(bool compound)
    {
        return compound ? m_random.pick(CompoundNames) : m_random.pick(GivenNames);
    }

    // About 8% are landlines like "021 12 34 56"; the rest are mobiles like "0612 34 56 78",
    // starting 05, 06 or 07.
    std::string phone()
    {
        char buffer[40];
        if (m_random.chance(8)) {
            std::snprintf(buffer, sizeof buffer, "021 %02d %02d %02d", m_random.below(100),
                          m_random.below(100), m_random.below(100));
        } else {
            std::snprintf(buffer, sizeof buffer, "0%d%02d %02d %02d %02d", m_random.between(5, 7),
                          m_random.below(100), m_random.below(100), m_random.below(100),
                          m_random.below(100));
        }
        return buffer;
    }

    // One of five address patterns with equal chance, formatted into a 160-byte buffer that bounds
    // the text.
    std::string address()
    {
        char buffer[160];
        static const int sizes[] = {150, 200, 300, 400, 500, 600, 800, 1000, 1200};
        switch (m_random.below(5)) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "Cité %d Logements Bt %c N° %d",
                          m_random.pick(sizes), 'A' + m_random.below(26), m_random.between(1, 60));
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "%d Rue %s", m_random.between(1, 180),
                          m_random.pick(Streets));
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "Lotissement %s N° %d", m_random.pick(Estates),
                          m_random.between(1, 400));
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "Cité %s Bloc %d N° %d", m_random.pick(Quarters),
                          m_random.between(1, 90), m_random.between(1, 40));
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "Village %s, Maison N° %d",
                          m_random.pick(Villages), m_random.between(1, 250));
            break;
        }
        return buffer;
    }

    // 120 teachers are drawn first; the subjects are then dealt to them in turn.
    bool fillTeachers()
    {
        const int count = 120;
        for (int t = 0; t < count; ++t) {
            Teacher teacher;
            teacher.nom = surname();
            // About 10% of teachers get a compound given name.
            teacher.prenom = personName(m_random.chance(10));
            teacher.full = teacher.nom + " " + teacher.prenom;
            m_teachers.push_back(teacher);
        }
        // Each subject has a teacher; a teacher has one to a few subjects.
        std::vector<Subject *> all;
        for (Subject &s : m_support)
            all.push_back(&s);
        for (Subject &s : m_improvement)
            all.push_back(&s);
        // Subject i goes to teacher i mod 120 plus 1, support subjects first, so once there are
        // more than 120 subjects teachers 1, 2 and on get a second one.
        for (size_t i = 0; i < all.size(); ++i)
            all[i]->teacher = int(i % size_t(count)) + 1;
        return table(tables::Professeurs,
                     [&](Inserter &ins) {
                         const int code = ins.field(u"Code"), nom = ins.field(u"Nom"),
                                   prenom = ins.field(u"Prénom"), adresse = ins.field(u"Adresse"),
                                   full = ins.field(u"NomPrénom"),
                                   date = ins.field(u"DateInscription"),
                                   mail = ins.field(u"E-mail"), tel = ins.field(u"TélMobile"),
                                   ville = ins.field(u"Ville"), ca = ins.field(u"ChiffreAffaire");
                         for (int t = 0; t < count; ++t) {
                             const Teacher &teacher = m_teachers[size_t(t)];
                             ins.integer(code, t + 1);
                             ins.text(nom, teacher.nom);
                             ins.text(prenom, teacher.prenom);
                             ins.text(adresse, address());
                             ins.text(full, teacher.full);
                             // Teachers register from 600 days before the first day up to 899 days
                             // after it.
                             ins.date(date, m_first - 600 + m_random.below(1500));
                             // Built from the ASCII forms, so given name Amine and surname Benali
                             // give amine.benali before the fixed domain.
                             ins.text(mail,
                                      mailPart(teacher.prenom) + "." + mailPart(teacher.nom)
                                          + "@gmail.com");
                             ins.text(tel, phone());
                             ins.text(ville, m_random.pick(NearProvinces));
                             ins.real(ca, 0);
                             if (!ins.insert())
                                 return false;
                         }
                         return true;
                     })
            && table(tables::ListeMatiere, [&](Inserter &ins) {
                   const int teacherName
                       = ins.field(u"Professeurs"),
                       cours = ins.field(u"Cours"), matiere = ins.field(u"Matiere"),
                       teacher = ins.field(u"CodeProfesseurs"), codeCours = ins.field(u"CodeCours"),
                       codeMatiere = ins.field(u"CodeMatiere"),
                       levelCode = ins.field(u"NiveauScolaire"), niveau = ins.field(u"Niveau");
                   // One row per subject, in the order teachers were dealt; improvement rows leave
                   // NiveauScolaire null and put "1" in Niveau.
                   for (const Subject *s : all) {
                       ins.text(teacherName, m_teachers[size_t(s->teacher - 1)].full);
                       ins.text(cours, s->cours == 1 ? "SOUTIENS" : "PERFECTION");
                       ins.text(matiere, s->name);
                       ins.integer(teacher, s->teacher);
                       ins.integer(codeCours, s->cours);
                       ins.integer(codeMatiere, s->code);
                       if (s->cours == 1) {
                           ins.text(levelCode, Levels[s->level]);
                           ins.text(niveau, Levels[s->level]);
                       } else {
                           ins.text(niveau, "1");
                       }
                       if (!ins.insert())
                           return false;
                   }
                   return true;
               });
    }

    // Students are written in key order with registration days spread evenly over the period,
    // which keeps inscription nondecreasing in the key, as enrolmentsUpTo needs.
    bool fillStudents()
    {
        const int n = m_size.students;
        // Registrations run from the autumn before the first payment to the last month.
        const int firstRegistration = int(QDate(2022, 9, 1).toJulianDay());
        // Registrations stop 15 days before the last day, leaving room for the start date drawn up
        // to 14 days later.
        const int span = m_last - 15 - firstRegistration;
        m_students.resize(size_t(n));
        return table(tables::Etudiant, [&](Inserter &ins) {
            const int code = ins.field(u"Code"), badge = ins.field(u"NBadge"),
                      nom = ins.field(u"Nom"), prenom = ins.field(u"Prénom"),
                      full = ins.field(u"NomPrénom"), born = ins.field(u"DateNaissance"),
                      bornAt = ins.field(u"LieuNaissance"), adresse = ins.field(u"Adresse"),
                      ville = ins.field(u"Ville"), category = ins.field(u"Catégorie"),
                      level = ins.field(u"NiveauScolaire"),
                      registered = ins.field(u"DateInscription"), start = ins.field(u"DateDebut"),
                      tel = ins.field(u"Téléphone"), mail = ins.field(u"E-mail"),
                      ca = ins.field(u"ChiffreAffaire"), remark = ins.field(u"Observation");
            for (int s = 0; s < n; ++s) {
                Student &st = m_students[size_t(s)];
                st.nom = surname();
                st.prenom = personName(m_random.chance(12));
                char number[32];
                std::snprintf(number, sizeof number, "%04d", s + 1);
                st.badge = number;
                st.phone = phone();
                // Linear spread: student s registers s * span / n days after the first
                // registration day; the 64-bit product keeps large counts from overflowing int.
                st.inscription = firstRegistration + int(int64_t(s) * span / n);

                // Age buckets by roll: 10% aged 3 to 5, 35% 6 to 10, 25% 11 to 14, 15% 15 to 17,
                // 10% 18 to 23 and 5% 24 to 55. The level then follows, so age 4 gives 1, age 6
                // gives 3, and age 30 is capped at 19.
                const int roll = m_random.below(100);
                int age;
                if (roll < 10)
                    age = m_random.between(3, 5);
                else if (roll < 45)
                    age = m_random.between(6, 10);
                else if (roll < 70)
                    age = m_random.between(11, 14);
                else if (roll < 85)
                    age = m_random.between(15, 17);
                else if (roll < 95)
                    age = m_random.between(18, 23);
                else
                    age = m_random.between(24, 55);
                // GS at 5, MS at 4, PS at 3; then one school year a year up to AU5.
                st.level = age <= 5 ? 5 - age : std::min(age - 3, 19);
                // Under 11 is category 1, 11 to 17 is 3, 18 to 23 is 2, and older students get 4
                // with 20% chance, otherwise 0.
                st.category = age < 11    ? 1
                    : age < 18            ? 3
                    : age < 24            ? 2
                    : m_random.chance(20) ? 4
                                          : 0;

                ins.integer(code, s + 1);
                ins.text(badge, st.badge);
                ins.text(nom, st.nom);
                ins.text(prenom, st.prenom);
                ins.text(full, st.nom + " " + st.prenom);
                // Birth date is the registration day less the age in 365-day years and up to 364
                // days more.
                ins.date(born, st.inscription - age * 365 - m_random.below(365));
                ins.text(bornAt,
                         m_random.chance(70) ? m_random.pick(NearProvinces)
                                             : m_random.pick(Provinces));
                ins.text(adresse, address());
                ins.text(ville,
                         m_random.chance(85) ? m_random.pick(NearProvinces)
                                             : m_random.pick(Provinces));
                ins.text(category, Categories[st.category]);
                ins.text(level, Levels[st.level]);
                ins.date(registered, st.inscription);
                ins.date(start, st.inscription + m_random.below(15));
                ins.text(tel, st.phone);
                // About 35% get an e-mail; for the rest the field stays unbound and so null.
                if (m_random.chance(35)) {
                    std::string m = mailPart(st.prenom);
                    m += m_random.chance(50) ? "." : "_";
                    m += mailPart(st.nom);
                    if (m_random.chance(60))
                        m += std::to_string(m_random.between(1, 2009));
                    m += '@';
                    m += m_random.pick(MailDomains);
                    ins.text(mail, m);
                }
                ins.real(ca, 0);
                // About 4% get one of two remarks; the others keep a null Observation.
                if (m_random.chance(4))
                    ins.text(remark,
                             m_random.chance(50) ? "Frère inscrit dans la même école"
                                                 : "Parents à contacter le soir");
                if (!ins.insert())
                    return false;
            }
            return true;
        });
    }

    // Support subjects for a level are gathered on first request and cached in m_supportByLevel,
    // which fillEnrolments sizes to the level count beforehand; the pointers hold because
    // m_support is not changed after fillPriceLists.
    const Subject &supportSubjectFor(int level)
    {
        std::vector<const Subject *> &choices = m_supportByLevel[size_t(level)];
        if (choices.empty()) {
            for (const Subject &s : m_support) {
                if (s.level == level)
                    choices.push_back(&s);
            }
        }
        return *choices[size_t(m_random.below(int(choices.size())))];
    }

    // Draws 1 to 4 courses per student with weights 20, 30, 30 and 20 percent, then adds or
    // removes one course at a time on random students, keeping each within 1 to 6, until the sum
    // equals the requested enrolments.
    bool fillEnrolments()
    {
        // One to six courses a student, exactly the total asked for.
        const int n = m_size.students;
        std::vector<int> courses(static_cast<size_t>(n));
        int total = 0;
        for (int &c : courses) {
            const int roll = m_random.below(100);
            c = roll < 20 ? 1 : roll < 50 ? 2 : roll < 80 ? 3 : 4;
            total += c;
        }
        while (total < m_size.enrolments) {
            int &c = courses[size_t(m_random.below(n))];
            if (c < 6) {
                ++c;
                ++total;
            }
        }
        while (total > m_size.enrolments) {
            int &c = courses[size_t(m_random.below(n))];
            if (c > 1) {
                --c;
                --total;
            }
        }
        // Reset here so supportSubjectFor can index it by level.
        m_supportByLevel.assign(std::size(Levels), {});
        m_enrolments.reserve(size_t(m_size.enrolments));
        return table(tables::PlanningCours, [&](Inserter &ins) {
            const int student = ins.field(u"Etudiant"), tel = ins.field(u"Téléphone"),
                      classCode = ins.field(u"CodeBadge"), statu = ins.field(u"Statu"),
                      cours = ins.field(u"Cours"), matiere = ins.field(u"Matiere"),
                      day1 = ins.field(u"Jours1"), hour1 = ins.field(u"Heure1"),
                      day2 = ins.field(u"Jours2"), hour2 = ins.field(u"Heure2"),
                      type = ins.field(u"Type"), group = ins.field(u"Groupe"),
                      niveau = ins.field(u"Niveau"), code = ins.field(u"Code"),
                      codeStudent = ins.field(u"CodeEtudiant"),
                      codeTeacher = ins.field(u"CodeProfesseur"),
                      codeCours = ins.field(u"CodeCours"), codeMatiere = ins.field(u"CodeMatiere"),
                      price = ins.field(u"Montant"), paid = ins.field(u"Paiement"),
                      card = ins.field(u"Carte"), presence = ins.field(u"Présence"),
                      teacher = ins.field(u"Professeur"), level = ins.field(u"NiveauScolaire"),
                      codeStatu = ins.field(u"CodeStatu");
            static const char *const groups[] = {"A", "A", "A", "A", "A", "A", "A", "B", "B", "B",
                                                 "B", "B", "B", "C", "C", "C", "C", "D", "D", "E"};
            for (int s = 0; s < n; ++s) {
                Student &st = m_students[size_t(s)];
                // Taken before this student's rows are appended, so the student's enrolments run
                // from here up to the next student's firstEnrolment.
                st.firstEnrolment = int(m_enrolments.size());
                for (int c = 0; c < courses[size_t(s)]; ++c) {
                    Enrolment e;
                    e.student = s;
                    e.start = st.inscription + m_random.below(15);
                    // Categories 0 and 4 take a support course 5% of the time, the others 75%; 12%
                    // of courses are à la carte, with group "RIEN !".
                    const bool adult = st.category == 0 || st.category == 4;
                    const bool support = adult ? m_random.chance(5) : m_random.chance(75);
                    const bool alaCarte = m_random.chance(12);
                    const std::string groupName = alaCarte ? "RIEN !" : m_random.pick(groups);
                    std::string courseLevel;
                    if (support) {
                        e.subject = &supportSubjectFor(st.level);
                        courseLevel = Levels[st.level];
                        // Support class codes read level.subject.group, for example level code,
                        // MATH, then B; improvement codes read subject.level.group with a level of
                        // 1 to 6; CARTE replaces the group for à la carte courses.
                        e.classCode = courseLevel + "." + e.subject->simple + "."
                            + (alaCarte ? std::string("CARTE") : groupName);
                        e.price = e.subject->price;
                    } else {
                        e.subject
                            = &m_improvement[size_t(m_random.below(int(m_improvement.size())))];
                        courseLevel = std::to_string(m_random.between(1, 6));
                        e.classCode = e.subject->simple + "." + courseLevel + "."
                            + (alaCarte ? std::string("CARTE") : groupName);
                        // Indexed by category: 0 adult, 1 child, 2 student; categories 3 and 4 get
                        // 0 for group courses, while à la carte always costs the card price.
                        const double byCategory[]
                            = {e.subject->adult, e.subject->child, e.subject->student, 0, 0};
                        e.price = alaCarte ? e.subject->card : byCategory[st.category];
                    }
                    // Enrolments started more than a year before the last day are archived 60% of
                    // the time; otherwise 10% are pending, then 5% get status 0, and the rest are
                    // active. Status 0 writes "RIEN !" and leaves CodeStatu null.
                    const bool old = e.start < m_last - 365;
                    int status = 1;
                    if (old && m_random.chance(60))
                        status = 3;
                    else if (m_random.chance(10))
                        status = 2;
                    else if (m_random.chance(5))
                        status = 0;
                    static const char *const statusTexts[]
                        = {"RIEN !", "Actif", "En attente", "Archivé"};
                    ins.text(student, st.nom + " " + st.prenom);
                    ins.text(tel, st.phone);
                    ins.text(classCode, e.classCode);
                    ins.text(statu, statusTexts[status]);
                    if (status != 0)
                        ins.integer(codeStatu, status);
                    ins.text(cours, support ? "SOUTIENS" : "PERFECTION");
                    ins.text(matiere, e.subject->name);
                    // A second weekly session, when drawn, falls 2 to 4 days after the first,
                    // wrapping round the week: day 5 plus 3 is day 1.
                    const int firstDay = m_random.below(7);
                    ins.text(day1, Weekdays[firstDay]);
                    ins.text(hour1, m_random.pick(Hours));
                    if (m_random.chance(50)) {
                        ins.text(day2, Weekdays[(firstDay + m_random.between(2, 4)) % 7]);
                        ins.text(hour2, m_random.pick(Hours));
                    } else {
                        ins.text(day2, "");
                        ins.text(hour2, "");
                    }
                    ins.text(type, alaCarte ? "Cours à la carte" : "Groupe");
                    ins.text(group, groupName);
                    ins.text(niveau, courseLevel);
                    // Code is the 1-based position this enrolment takes in m_enrolments once the
                    // insert succeeds.
                    ins.integer(code, int64_t(m_enrolments.size()) + 1);
                    ins.integer(codeStudent, s + 1);
                    // About 10% of enrolments have no teacher: CodeProfesseur stays null and
                    // Professeur reads "RIEN !".
                    const bool assigned = m_random.chance(90);
                    if (assigned)
                        ins.integer(codeTeacher, e.subject->teacher);
                    ins.integer(codeCours, e.subject->cours);
                    ins.integer(codeMatiere, e.subject->code);
                    ins.real(price, e.price);
                    ins.text(paid, m_random.chance(70) ? "OUI" : "NON");
                    ins.text(card, alaCarte ? "OUI" : "NON");
                    ins.integer(presence, 0);
                    ins.text(teacher,
                             assigned ? m_teachers[size_t(e.subject->teacher - 1)].full
                                      : std::string("RIEN !"));
                    ins.text(level, Levels[st.level]);
                    if (!ins.insert())
                        return false;
                    m_enrolments.push_back(std::move(e));
                }
            }
            return true;
        });
    }

    // Enrolments of students registered on or before `day`: a prefix, since students are
    // registered in key order.
    int enrolmentsUpTo(int day) const
    {
        // Binary search for the first student registered after day: with inscriptions 10, 10, 20
        // and day 15 it stops at index 2 and returns that student's firstEnrolment.
        size_t low = 0, high = m_students.size();
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (m_students[mid].inscription <= day)
                low = mid + 1;
            else
                high = mid;
        }
        // When every student qualifies, the prefix is the whole enrolment list.
        return low == m_students.size() ? int(m_enrolments.size()) : m_students[low].firstEnrolment;
    }

    // Payments are spread evenly over the period, and each picks an enrolment whose student
    // registered within the year before the payment day.
    bool fillPayments()
    {
        const int n = m_size.payments;
        const int days = m_last - m_first + 1;
        return table(tables::Paiement, [&](Inserter &ins) {
            const int code = ins.field(u"Code"), codeStudent = ins.field(u"CodeEtudiant"),
                      badge = ins.field(u"Badge"), full = ins.field(u"NomPrénom"),
                      nom = ins.field(u"Nom"), prenom = ins.field(u"Prénom"),
                      codeCours = ins.field(u"CodeCours"), classCode = ins.field(u"CodeBadge"),
                      cours = ins.field(u"Cours"), codeMatiere = ins.field(u"CodeMatiere"),
                      matiere = ins.field(u"Matiere"), from = ins.field(u"DateDebut"),
                      to = ins.field(u"DateFin"), sessions = ins.field(u"NSession"),
                      amount = ins.field(u"Montant"), paid = ins.field(u"Versé"),
                      rest = ins.field(u"Reste"), remark = ins.field(u"Observation"),
                      state = ins.field(u"Etat"), date = ins.field(u"DatePaiement"),
                      month = ins.field(u"MoisPaiement"), year = ins.field(u"AnnéePaiement");
            static const int sessionCounts[]
                = {4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 12, 12, 1, 2, 16};
            static const char *const remarks[]
                = {"Remise fratrie", "Paiement en deux fois", "Reste à régler la semaine prochaine",
                   "Payé par le père"};
            for (int p = 0; p < n; ++p) {
                // Out of date order, each payment takes another one's day: 387,403 shares no factor
                // with a million, so each day keeps its number of payments.
                const int64_t slot = m_size.paymentsByDate ? p : (int64_t(p) * 387403 + 4321) % n;
                // Slot 0 lands on the first day and the last slot on or just before the last day.
                const int day = m_first + int(slot * days / n);
                // Recent enrolments pay: those started within the last year.
                const int high = enrolmentsUpTo(day);
                int low = enrolmentsUpTo(day - 365);
                // When no student registered in that year, the choice widens to every enrolment of
                // students registered by the day.
                if (low >= high)
                    low = 0;
                const Enrolment &e = m_enrolments[size_t(low + m_random.below(high - low))];
                const Student &st = m_students[size_t(e.student)];
                const int count = m_random.pick(sessionCounts);
                // The billed period begins within three days of the payment day.
                const int begin = day + m_random.between(-3, 3);
                const double due = count * e.price;
                double given = due;
                if (due > 0 && m_random.chance(22))
                    given = 100.0 * int(due * m_random.below(91) / 100.0 / 100.0);
                ins.integer(code, p + 1);
                ins.integer(codeStudent, e.student + 1);
                ins.text(badge, st.badge);
                ins.text(full, st.nom + " " + st.prenom);
                ins.text(nom, st.nom);
                ins.text(prenom, st.prenom);
                ins.integer(codeCours, e.subject->cours);
                ins.text(classCode, e.classCode);
                ins.text(cours, e.subject->cours == 1 ? "SOUTIENS" : "PERFECTION");
                ins.integer(codeMatiere, e.subject->code);
                ins.text(matiere, e.subject->name);
                ins.date(from, begin);
                // Two sessions a week: the period lasts ceil(count / 2) weeks less a day, so 4
                // sessions end 13 days after the start and 1 session 6 days after.
                ins.date(to, begin + (count + 1) / 2 * 7 - 1);
                ins.integer(sessions, count);
                ins.real(amount, due);
                ins.real(paid, given);
                ins.real(rest, due - given);
                if (m_random.chance(3))
                    ins.text(remark, m_random.pick(remarks));
                ins.text(state, due - given > 0 ? "NON" : "OUI");
                ins.date(date, day);
                int y = 0, m = 0, d = 0;
                QDate::fromJulianDay(day).getDate(&y, &m, &d);
                // Month and year are stored as text, the month always with two digits.
                ins.text(month, twoDigits(m));
                ins.text(year, std::to_string(y));
                if (!ins.insert())
                    return false;
            }
            return true;
        });
    }

    // Expenses follow one another evenly through the period, each with a random kind, supplier and
    // document.
    bool fillExpenses()
    {
        const int n = m_size.expenses;
        const int days = m_last - m_first + 1;
        return table(tables::Frais, [&](Inserter &ins) {
            const int type = ins.field(u"Type"), date = ins.field(u"Date"),
                      supplier = ins.field(u"Fournisseur"), document = ins.field(u"TypeDocument"),
                      number = ins.field(u"N°Document"), mode = ins.field(u"ModePaiement"),
                      amount = ins.field(u"Montant"), note = ins.field(u"NPMontant"),
                      month = ins.field(u"Mois"), year = ins.field(u"Année"),
                      code = ins.field(u"Code");
            static const char *const documents[]
                = {"Facture", "Facture", "Bon de livraison", "Sans facture"};
            static const char *const notes[] = {"Acompte", "Solde", "Paiement partiel",
                                                "Avance sur salaire", "Frais de déplacement"};
            for (int x = 0; x < n; ++x) {
                const int day = m_first + int(int64_t(x) * days / n);
                const ExpenseKind &kind = m_random.pick(ExpenseKinds);
                const std::string doc = m_random.pick(documents);
                int y = 0, m = 0, d = 0;
                QDate::fromJulianDay(day).getDate(&y, &m, &d);
                ins.text(type, kind.type);
                ins.date(date, day);
                ins.text(supplier, m_random.pick(Suppliers));
                ins.text(document, doc);
                // Only invoices and delivery notes get a number, like FA-2024-00123; "Sans
                // facture" leaves it null.
                if (doc != "Sans facture") {
                    char buffer[48];
                    std::snprintf(buffer, sizeof buffer, "%s-%d-%05d",
                                  doc == "Facture" ? "FA" : "BL", y, m_random.between(1, 99999));
                    ins.text(number, buffer);
                }
                ins.text(mode, m_random.chance(70) ? "ESPÈCES . ." : "CHÈQUE . .");
                // A whole amount within the kind's range, plus half a unit half the time.
                ins.real(amount, m_random.between(kind.low, kind.high) + 0.5 * m_random.below(2));
                if (m_random.chance(10))
                    ins.text(note, m_random.pick(notes));
                ins.text(month, twoDigits(m));
                ins.text(year, std::to_string(y));
                ins.integer(code, x + 1);
                if (!ins.insert())
                    return false;
            }
            return true;
        });
    }

    // The two derived tables, as their rebuilds leave them.
    bool fillDerived()
    {
        // ISO date text compares in date order, so BETWEEN on these quoted strings takes the 15
        // days from m_last - 14 to m_last inclusive.
        const std::string lastFortnight
            = "'" + isoDate(m_last - 14) + "' AND '" + isoDate(m_last) + "'";
        // Classes gets one row per class code with its enrolment count and the smallest status,
        // status code and teacher name in the group; Notifications gets a renewal row for each
        // payment whose period ends in that last fortnight, in payment code order.
        return exec("BEGIN")
            && exec("INSERT INTO \"Classes\" (\"Classe\", \"Statu\", \"NEtudiant\", \"CodeStatu\", "
                    "\"Professeurs\") SELECT \"CodeBadge\", MIN(\"Statu\"), COUNT(*), "
                    "MIN(\"CodeStatu\"), MIN(\"Professeur\") FROM \"PlanningCours\" GROUP BY "
                    "\"CodeBadge\" ORDER BY \"CodeBadge\"")
            && exec("COMMIT") && exec("BEGIN")
            && exec("INSERT INTO \"Notifications\" (\"Type\", \"CodeEtudiant\", \"Nom\", "
                    "\"Prénom\", \"CodeCours\", \"CodeMatiere\", \"CodeBadge\", \"Cours\", "
                    "\"Matiere\", \"DateDeFin\", \"Montant\") SELECT 'RENOUVELLEMENT', "
                    "\"CodeEtudiant\", \"Nom\", \"Prénom\", \"CodeCours\", \"CodeMatiere\", "
                    "\"CodeBadge\", \"Cours\", \"Matiere\", \"DateFin\", \"Montant\" FROM "
                    "\"Paiement\" WHERE \"DateFin\" BETWEEN "
                    + lastFortnight + " ORDER BY \"Code\"")
            && exec("COMMIT");
    }

    sqlite3 *m_db;
    StressSchoolSize m_size;
    Random m_random;
    int m_first;
    int m_last;
    std::string m_error;
    std::vector<Subject> m_support;
    std::vector<Subject> m_improvement;
    std::vector<std::vector<const Subject *>> m_supportByLevel;
    std::vector<Teacher> m_teachers;
    std::vector<Student> m_students;
    std::vector<Enrolment> m_enrolments;
};

// Removes the database and the side files SQLite may leave beside it.
void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Returns the first column of the first row, or -1 when preparing fails or no row comes back.
int64_t singleNumber(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

} // namespace

QString stressDatabasePath(const QString &folder)
{
    return WorkFolder(folder).databasePath();
}

// Reports, through why when given, the first reason the file at path cannot be reused.
bool isStressSchoolReady(const QString &path, const StressSchoolSize &size, QString *why)
{
    auto no = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!QFileInfo::exists(path))
        return no(QStringLiteral("no file at %1").arg(path));
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    // Opened without the create flag, so a missing file fails here instead of being made empty.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return no(QStringLiteral("cannot open %1").arg(path));
    }
    QString reason;
    // The mark is written last by a successful run, so a mismatch catches both another size mark
    // and a fill cut short.
    if (singleNumber(db, "PRAGMA user_version") != stressSchoolMark(size))
        reason = QStringLiteral("made by another version of the generator, or unfinished");
    // A schema changed since the file was made also calls for a new one.
    for (const TableDef &def : Schema::tables()) {
        if (!reason.isEmpty())
            break;
        sqlite3_stmt *statement = nullptr;
        const QByteArray name = def.name.toUtf8();
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QString stored;
        if (sqlite3_step(statement) == SQLITE_ROW)
            stored = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        // Compares the table's stored CREATE text with what the schema issues now; a missing table
        // leaves stored empty and also fails.
        if (stored != Schema::createStatement(def))
            reason = QStringLiteral("the table %1 differs from the schema").arg(def.name);
    }
    // The four sized tables must hold exactly the requested row counts.
    const std::pair<const char *, int> counts[] = {{"Etudiant", size.students},
                                                   {"PlanningCours", size.enrolments},
                                                   {"Paiement", size.payments},
                                                   {"Frais", size.expenses}};
    for (const auto &[table, expected] : counts) {
        if (reason.isEmpty()
            && singleNumber(db, std::string("SELECT COUNT(*) FROM \"") + table + "\"") != expected)
            reason = QStringLiteral("%1 does not hold %2 rows")
                         .arg(QLatin1String(table))
                         .arg(expected);
    }
    sqlite3_close(db);
    // A recorded reason makes no() store it and return false.
    return reason.isEmpty() || no(reason);
}

bool makeStressSchool(const QString &folder, const StressSchoolSize &size, QString *error)
{
    const QString path = stressDatabasePath(folder);
    // Built under another name and renamed at the end, so a run cut short never leaves a file
    // that looks finished.
    const QString partial = path + QStringLiteral(".partial");
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    // Leftovers of an earlier interrupted run are cleared before Store::create makes the empty
    // schema.
    removeDatabaseFiles(partial);
    if (!Store::create(partial, error))
        return false;
    sqlite3 *db = nullptr;
    const QByteArray file = partial.toUtf8();
    bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    if (ok) {
        Generator generator(db, size);
        ok = generator.run(error);
    }
    // Closed before the rename, so the file moves with no open connection.
    sqlite3_close(db);
    if (ok) {
        // The old file and its side files go first, so the new file is not paired with a stale
        // -wal or -shm.
        removeDatabaseFiles(path);
        ok = QFile::rename(partial, path);
        if (!ok && error)
            *error = QStringLiteral("cannot rename %1").arg(partial);
    }
    // Any failure, including the rename, removes the partial files.
    if (!ok)
        removeDatabaseFiles(partial);
    return ok;
}

bool ensureStressSchool(const QString &folder, const StressSchoolSize &size, QString *error)
{
    // The reason is not needed here; any reason leads to a rebuild.
    if (isStressSchoolReady(stressDatabasePath(folder), size, nullptr))
        return true;
    return makeStressSchool(folder, size, error);
}

} // namespace tavelo::bench
