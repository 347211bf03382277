// The registration on the stress school: adding a course line to the draft list, and saving a
// student with its courses. Saving writes, so it runs on a copy of the stress school's file.

#include "benchmain.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/registration/saveregistration.h"
#include "core/startup/workfolder.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

using namespace tavelo;

namespace {

QString g_folder;
bench::StressSchoolSize g_size;

struct Copy
{
    QTemporaryDir dir;
    Database db;
    LineChoice support;
    LineChoice improvement;
};

std::unique_ptr<Copy> g_copy;

bool openCopy(QString *error)
{
    g_copy = std::make_unique<Copy>();
    const WorkFolder folder(g_copy->dir.path());
    const QString path = folder.databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::copy(bench::stressDatabasePath(g_folder), path)) {
        *error = QStringLiteral("cannot copy the stress school");
        return false;
    }
    if (!g_copy->db.open(path, QString(), error))
        return false;
    // A line of each course type, from the first subject of each price list.
    const Table &support = g_copy->db[tables::MatiereSoutiens];
    const Table &improvement = g_copy->db[tables::MatierePerfectionnement];
    LineChoice s;
    s.type = vocabulary::CourseType::Support;
    support.visit(Where(), [&s](const RowRef &row) {
        s.subject = row.text(fields::MatiereSoutiens::Matiere);
        s.level = row.text(fields::MatiereSoutiens::NiveauScolaire);
        return false;
    });
    s.schoolLevel = s.level;
    s.bookingType = vocabulary::GroupBooking;
    s.group = QStringLiteral("A");
    s.day1 = QStringLiteral("DIMANCHE");
    s.hour1 = QStringLiteral("08:00");
    s.category = QStringLiteral("EN");
    LineChoice i = s;
    i.type = vocabulary::CourseType::Improvement;
    improvement.visit(Where(), [&i](const RowRef &row) {
        i.subject = row.text(fields::MatierePerfectionnement::Matiere);
        return false;
    });
    i.level = QStringLiteral("2");
    g_copy->support = s;
    g_copy->improvement = i;
    return true;
}

// "Ajouter à la liste des cours": the duplicate test over the lines so far, the price-list
// look-up, the class code and the price.
void AddLine(benchmark::State &state)
{
    const Table &support = g_copy->db[tables::MatiereSoutiens];
    const Table &improvement = g_copy->db[tables::MatierePerfectionnement];
    for (auto _ : state) {
        DraftCourseList draft;
        LineChoice line = g_copy->support;
        // Five lines already there, as a busy registration has.
        for (const char *hour : {"08:00", "09:00", "10:00", "11:00", "12:00"}) {
            line.hour1 = QString::fromLatin1(hour);
            draft.add(support, improvement, line);
        }
        if (draft.add(support, improvement, g_copy->improvement) != AddLineOutcome::Added) {
            state.SkipWithError("the improvement line was not added");
            return;
        }
        benchmark::DoNotOptimize(draft.lines().back().price);
    }
    state.SetLabel("six lines: five support, then one improvement");
}

// "Enregistrer l'étudiant": a student with two courses in one transaction, the teacher looked
// up for each, then the open tables take the new rows. With `show`, also what "OK" does next:
// every student listed, the new one current, its courses filtered beside it.
void saveStudent(benchmark::State &state, bool show)
{
    Database &db = g_copy->db;
    DraftCourseList draft;
    draft.add(db[tables::MatiereSoutiens], db[tables::MatierePerfectionnement], g_copy->support);
    draft.add(db[tables::MatiereSoutiens], db[tables::MatierePerfectionnement],
              g_copy->improvement);
    if (draft.size() != 2) {
        state.SkipWithError("the draft lines were not added");
        return;
    }
    StudentInput input;
    input.name = QStringLiteral("BENCH");
    input.givenName = QStringLiteral("Registration");
    input.birthDate = QStringLiteral("14/03/2012");
    input.address = QStringLiteral("1 RUE DU BANC");
    input.province = QStringLiteral("Alger");
    input.category = QStringLiteral("EN : ENFANT");
    input.family = QStringLiteral("AP : PRIMAIRE");
    input.schoolLevel = g_copy->support.level;
    input.registrationDate = QStringLiteral("02/09/2025");
    input.telephone = QStringLiteral("0550 00 00 00");
    input.portrait = QByteArray(144 * 144 * 3 + 54, 'x');
    for (auto _ : state) {
        const Outcome saved = SaveRegistration(db, input, draft);
        if (!saved.isDone()) {
            static std::string error;
            error = saved.text().toStdString();
            state.SkipWithError(error.c_str());
            return;
        }
        if (show) {
            Table &students = db[tables::Etudiant];
            students.ClearFilter();
            students.Refresh();
            students.locateKey(saved.key());
            Table &courses = db[tables::PlanningCours];
            courses.SetFilter(QStringLiteral("CodeEtudiant like '%1'").arg(saved.key()));
            if (courses.RecordCount() != 2) {
                state.SkipWithError("the new student's courses are not shown");
                return;
            }
        }
    }
    state.counters["students"] = double(db[tables::Etudiant].count(Where()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    if (!bench::ensureStressSchool(g_folder, g_size, &error) || !openCopy(&error)) {
        std::fprintf(stderr, "tavelo_bench_registration: %s\n", qPrintable(error));
        return 1;
    }
    const int status = bench::runBenchmarks(args, [] {
        benchmark::RegisterBenchmark("AddLine", AddLine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SaveStudent", saveStudent, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SaveAndShowStudent", saveStudent, true)
            ->Unit(benchmark::kMillisecond);
    });
    g_copy.reset();
    return status;
}
