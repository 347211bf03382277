#pragma once

#include "core/data/database.h"
#include "core/startup/workfolder.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <string>

namespace tavelo::bench {

// The stress school of a bench program, opened once for the whole run as a desk opens it.
struct School
{
    Database db;
    std::string error;

    static School &get(const QString &home)
    {
        static School school(home);
        return school;
    }

private:
    explicit School(const QString &home)
    {
        const WorkFolder folder(home);
        QString message;
        if (!db.open(folder.databasePath(), folder.databasePassword(), &message))
            error = "Database::open: " + message.toStdString();
    }
};

// Whether the school opened; a bench that cannot run says why instead of timing nothing.
inline bool ready(benchmark::State &state, const School &school)
{
    if (school.error.empty())
        return true;
    state.SkipWithError(school.error.c_str());
    return false;
}

} // namespace tavelo::bench
