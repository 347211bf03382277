#pragma once

#include "core/data/where.h"

#include <QString>
#include <memory>

namespace tavelo {

class Store;
class Table;

// The classes the advanced consultation shows: computed from the enrolments with their days and
// held in memory in the shape of `Classes`, so that the half-hour rebuild of the register and
// other desks cannot change them under the clerk's eyes. Its table takes the status and day
// filters and serves the grid and the class lists; nothing of it is ever written to the file.
class ClassView
{
public:
    explicit ClassView(Store &store);
    ~ClassView();
    ClassView(const ClassView &) = delete;
    ClassView &operator=(const ClassView &) = delete;

    Table &table() { return *m_table; }

    // The classes the enrolments picked by `courseFilter` meet, in the order they first occur,
    // each counted over every enrolment of its code and described by the first of them. Any
    // status or day filter goes. False, with the reason, when the course filter is malformed;
    // the view is then empty.
    bool rebuild(const Table &planning, const Where &courseFilter, QString *error = nullptr);
    void clear();

private:
    std::unique_ptr<Table> m_table;
};

} // namespace tavelo
