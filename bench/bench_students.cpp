// The students on the stress school: a keystroke of the student list's search (the filter, the
// course grid following the first student, both grid models told), the data side of opening a
// student file, and a class status set on a class of 2,000 lines. The status writes, so
// everything runs on a copy of the stress school's file.

#include "benchmain.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/filterexpression.h"
#include "core/data/tablemodel.h"
#include "core/startup/workfolder.h"
#include "core/students/rowbatch.h"
#include "core/students/studentfile.h"
#include "core/students/studentsearch.h"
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

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;

QString g_folder;
bench::StressSchoolSize g_size;
const int ClassSize = 2000;
const QString BenchClass = QStringLiteral("AS2.BANC.A");

struct Copy
{
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<TableModel> students;
    std::unique_ptr<TableModel> courses;
    qint64 classLine = 0;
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
    // The grids of the list, as the panel holds them.
    g_copy->students = std::make_unique<TableModel>(g_copy->db[tables::Etudiant]);
    g_copy->courses = std::make_unique<TableModel>(g_copy->db[tables::PlanningCours]);

    // One class of 2,000 lines: the first lines of the school moved into it.
    Table &lines = g_copy->db[tables::PlanningCours];
    RowBatch batch(g_copy->db);
    int taken = 0;
    lines.visit(Where(), [&](const RowRef &row) {
        if (taken == 0)
            g_copy->classLine = row.key();
        batch.update(lines, row.key(), {{P::CodeBadge, BenchClass}});
        return ++taken < ClassSize;
    });
    if (!batch.commit()) {
        *error = batch.error();
        return false;
    }
    return true;
}

// Typing "BEN", then erasing it: each iteration is one keystroke of the search text.
void SearchKeystroke(benchmark::State &state)
{
    Database &db = g_copy->db;
    Table &students = db[tables::Etudiant];
    Table &courses = db[tables::PlanningCours];
    const QStringList steps{QStringLiteral("B"),  QStringLiteral("BE"), QStringLiteral("BEN"),
                            QStringLiteral("BE"), QStringLiteral("B"),  QString()};
    size_t step = 0;
    for (auto _ : state) {
        const QString &text = steps[qsizetype(step++ % size_t(steps.size()))];
        const std::optional<Where> where
            = studentSearchExpression(StudentSearchMode::NameAndGivenName, text);
        if (where->matchesAll())
            students.ClearFilter();
        else
            students.SetFilter(*where);
        const qint64 current = students.RecordCount() > 0
            ? students.value(students.def().keyIndex()).toLongLong()
            : 0;
        courses.SetFilter(studentCoursesExpression(current));
        benchmark::DoNotOptimize(g_copy->students->rowCount());
        benchmark::DoNotOptimize(g_copy->courses->rowCount());
    }
    state.SetLabel("one keystroke");
}

// What opening the file reads: the student's row by key for the inputs and the photo, its
// course lines filtered, the first one current.
void OpenStudentFileData(benchmark::State &state)
{
    Database &db = g_copy->db;
    Table &students = db[tables::Etudiant];
    Table &courses = db[tables::PlanningCours];
    students.ClearFilter();
    students.setCurrentPosition(students.RecordCount() / 2);
    const qint64 key = students.value(students.def().keyIndex()).toLongLong();
    const QString where = students.def().key().name.toString() + QStringLiteral(" = ")
        + FilterExpression::quoted(QString::number(key));
    for (auto _ : state) {
        QStringList shown;
        students.visit(where, [&shown](const RowRef &row) {
            for (QStringView field :
                 {E::Nom, E::Prenom, E::Adresse, E::Telephone, E::Ville, E::Email, E::LieuNaissance,
                  E::Categorie, E::NiveauScolaire, E::Observation})
                shown << row.text(field);
            benchmark::DoNotOptimize(row.value(E::Portrait));
            return false;
        });
        courses.ClearFilter();
        courses.SetFilter(studentCoursesExpression(key));
        courses.First();
        benchmark::DoNotOptimize(shown);
    }
}

// "Archivé  . . ." and "Actif . . ." in turn on a line of the class of 2,000 lines.
void SetClassStatusOnClass(benchmark::State &state)
{
    Database &db = g_copy->db;
    const vocabulary::Status archived = vocabulary::statuses().at(2);
    const vocabulary::Status active = vocabulary::statuses().at(0);
    bool archive = true;
    for (auto _ : state) {
        const Outcome write = SetClassStatus(db, g_copy->classLine, archive ? archived : active);
        if (!write.isDone()) {
            static std::string error;
            error = write.text().toStdString();
            state.SkipWithError(error.c_str());
            return;
        }
        archive = !archive;
    }
    const Table &lines = db[tables::PlanningCours];
    const QString classCode = lines
                                  .findValue(where::rowKey(lines.def(), g_copy->classLine),
                                             fields::PlanningCours::CodeBadge)
                                  .toString();
    state.counters["lines"]
        = lines.count(where::equals(fields::PlanningCours::CodeBadge, classCode));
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
        std::fprintf(stderr, "tavelo_bench_students: %s\n", qPrintable(error));
        return 1;
    }
    const int status = bench::runBenchmarks(args, [] {
        benchmark::RegisterBenchmark("SearchKeystroke", SearchKeystroke)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OpenStudentFileData", OpenStudentFileData)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SetClassStatus2000", SetClassStatusOnClass)
            ->Unit(benchmark::kMillisecond);
    });
    g_copy.reset();
    return status;
}
