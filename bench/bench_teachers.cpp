// The teacher list on the stress school grown by 2,000 teachers with 10,000 subject rows: one
// keystroke of the search, as the panel runs it (the teacher filter, then the current teacher's
// subjects), with grid models attached to both tables. It writes the extra teachers, so it runs
// on a copy of the stress school's file.

#include "benchmain.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/rowbuilder.h"
#include "core/data/tablemodel.h"
#include "core/startup/workfolder.h"
#include "core/teachers/teacherrules.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace tavelo;

namespace {

// Number of teachers appended to the copied school; each one gets a distinct surname built from
// the ten-entry table plus t / 10.
constexpr int ExtraTeachers = 2000;
// Subject rows per added teacher, so 2,000 × 5 = 10,000 rows go into the subject list.
constexpr int SubjectsEach = 5;

// School folder from the arguments; openCopy reads the stress database path from it.
QString g_folder;
bench::StressSchoolSize g_size;

// Everything the benchmark works on. Members are destroyed in reverse order: the grids first, then
// the database, and the temporary folder last, once nothing uses the file inside it.
struct Copy
{
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<TableModel> teacherGrid;
    std::unique_ptr<TableModel> subjectGrid;
};
// Created by openCopy and reset at the end of main; keystroke assumes it is already set.
std::unique_ptr<Copy> g_copy;

// Appends all teacher rows in one appendRows call, then all subject rows in another. Returns false
// with the table's lastError on the first failure.
bool addTeachers(Database &db, QString *error)
{
    namespace F = fields::Professeurs;
    namespace L = fields::ListeMatiere;
    static const char *names[] = {"BENALI", "HADDAD", "SAIDI",  "MEZIANE", "BOUZID",
                                  "KACI",   "LARBI",  "TOUATI", "AMRANI",  "CHERIF"};
    static const char *given[] = {"Karim", "Nora", "Yacine", "Lina", "Samir", "Amel", "Riad"};
    Table &teachers = db[tables::Professeurs];
    std::vector<std::vector<QVariant>> rows;
    for (int t = 0; t < ExtraTeachers; ++t) {
        RowBuilder row(teachers.def());
        // The pair (t % 10, t / 10) is unique for each t, so all 2,000 surnames differ; for
        // example, t = 37 gives the eighth surname followed by "3".
        const QString nom = QString::fromLatin1(names[t % 10]) + QString::number(t / 10);
        const QString prenom = QString::fromLatin1(given[t % 7]);
        row.set(F::Nom, nom);
        row.set(F::Prenom, prenom);
        row.set(F::NomPrenom, teacherFullName(nom, prenom));
        row.set(F::Adresse, QStringLiteral("%1 RUE DES ORANGERS").arg(t));
        // Pads t to six digits: t = 42 gives "0550 000042".
        row.set(F::TelMobile, QStringLiteral("0550 %1").arg(t, 6, 10, QLatin1Char('0')));
        row.set(F::DateInscription, QDate(2020, 1, 1).addDays(t));
        rows.push_back(row.values());
    }
    // The subject rows link to teacher first + t, so the count must be read before the append adds
    // 2,000 rows.
    const qint64 first = teachers.count(Where()) + 1;
    if (!teachers.appendRows(rows)) {
        *error = teachers.lastError();
        return false;
    }
    Table &subjects = db[tables::ListeMatiere];
    rows.clear();
    for (int t = 0; t < ExtraTeachers; ++t) {
        for (int s = 0; s < SubjectsEach; ++s) {
            RowBuilder row(subjects.def());
            // Teacher t gets subject codes 1 to 5 from s + 1.
            row.set(L::CodeProfesseurs, first + t);
            row.set(L::Professeurs, QStringLiteral("TEACHER %1").arg(t));
            row.set(L::CodeCours, 1);
            row.set(L::Cours, QStringLiteral("SOUTIENS"));
            row.set(L::CodeMatiere, s + 1);
            row.set(L::Matiere, QStringLiteral("MATIERE %1").arg(s));
            row.set(L::NiveauScolaire, QStringLiteral("AP3"));
            row.set(L::Niveau, QStringLiteral("AP3"));
            rows.push_back(row.values());
        }
    }
    if (!subjects.appendRows(rows)) {
        *error = subjects.lastError();
        return false;
    }
    return true;
}

// Copies the stress database into a fresh temporary work folder, opens it, enlarges it and
// attaches the grids; the caller reports the error.
bool openCopy(QString *error)
{
    g_copy = std::make_unique<Copy>();
    const WorkFolder folder(g_copy->dir.path());
    const QString path = folder.databasePath();
    // The temporary folder starts empty and QFile::copy creates no folders, so the database's
    // parent folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy fails if the destination exists; each call copies into a new folder.
    if (!QFile::copy(bench::stressDatabasePath(g_folder), path)) {
        *error = QStringLiteral("cannot copy the stress school");
        return false;
    }
    // Opens with an empty password. addTeachers runs only if the open succeeded.
    if (!g_copy->db.open(path, QString(), error) || !addTeachers(g_copy->db, error))
        return false;
    g_copy->teacherGrid = std::make_unique<TableModel>(g_copy->db[tables::Professeurs]);
    g_copy->subjectGrid = std::make_unique<TableModel>(g_copy->db[tables::ListeMatiere]);
    return true;
}

// SearchTeachers for one typed text, then ShowCurrentTeacherSubjects.
void keystroke(const QString &text, TeacherSearchMode mode)
{
    Database &db = g_copy->db;
    Table &teachers = db[tables::Professeurs];
    // Any action other than Clear or Apply leaves the teacher filter as it was.
    const TeacherSearch search = teacherSearch(mode, text);
    if (search.action == TeacherSearch::Action::Clear)
        teachers.ClearFilter();
    else if (search.action == TeacherSearch::Action::Apply)
        teachers.SetFilter(search.filter);
    // When the filter leaves no current teacher (position below 0), key 0 is passed to the subject
    // filter.
    const qint64 key
        = teachers.currentPosition() >= 0 ? teachers.integer(fields::Professeurs::Code) : 0;
    db[tables::ListeMatiere].SetFilter(teacherSubjectsFilter(key));
}

// Typing "haddad" letter by letter, then erasing it: each iteration is one keystroke.
void SearchKeystroke(benchmark::State &state, TeacherSearchMode mode, const char *word)
{
    const QString typed = QString::fromLatin1(word);
    qsizetype length = 0;
    bool growing = true;
    for (auto _ : state) {
        // For "haddad" the lengths run 1…6, 5…0, then 1 again: a cycle of 12 keystrokes that
        // includes one empty text. For "0012" it is 1…4, 3…0.
        length += growing ? 1 : -1;
        if (length == typed.size())
            growing = false;
        else if (length == 0)
            growing = true;
        keystroke(typed.left(length), mode);
        // Reading RecordCount keeps the filtered result in use, so the measured work cannot be
        // dropped.
        benchmark::DoNotOptimize(g_copy->db[tables::Professeurs].RecordCount());
    }
    // Reported after the run, with the same empty-Where count addTeachers uses.
    state.counters["teachers"] = double(g_copy->db[tables::Professeurs].count(Where()));
    state.counters["subject rows"] = double(g_copy->db[tables::ListeMatiere].count(Where()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    // The copy is made only after the stress school is known to exist.
    if (!bench::ensureStressSchool(g_folder, g_size, &error) || !openCopy(&error)) {
        std::fprintf(stderr, "tavelo_bench_teachers: %s\n", qPrintable(error));
        return 1;
    }
    const int status = bench::runBenchmarks(args, [] {
        benchmark::RegisterBenchmark("SearchKeystroke/name", SearchKeystroke,
                                     TeacherSearchMode::NameAndGivenName, "haddad")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SearchKeystroke/code", SearchKeystroke,
                                     TeacherSearchMode::Code, "0012")
            ->Unit(benchmark::kMillisecond);
    });
    // Tears down the grids, database and temporary folder while the QCoreApplication in main still
    // exists.
    g_copy.reset();
    return status;
}
