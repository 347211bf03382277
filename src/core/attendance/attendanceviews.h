#pragma once

#include "core/attendance/absentees.h"
#include "core/data/schema.h"

#include <memory>
#include <vector>

namespace tavelo {

class Store;
class Table;

// The day's absentees and a student's history, held in tables of their own shape for the grid
// and the report; never written to the file.
namespace views {
inline constexpr QStringView Absents = u"Absents";
inline constexpr QStringView HistoriquePresences = u"HistoriquePrésences";
} // namespace views

namespace fields::Absents {
inline constexpr QStringView Code = u"Code"; // the student's key
inline constexpr QStringView Etudiant = u"Etudiant";
inline constexpr QStringView Telephone = u"Téléphone";
inline constexpr QStringView Classe = u"Classe";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Marque = u"Marque";
} // namespace fields::Absents

namespace fields::HistoriquePresences {
inline constexpr QStringView Code = u"Code"; // the mark's key
inline constexpr QStringView Date = u"Date";
inline constexpr QStringView Classe = u"Classe";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Marque = u"Marque";
} // namespace fields::HistoriquePresences

namespace attendance {

// The shapes of the two lists, by name; null for any other name.
const TableDef *attendanceViewTable(QStringView name);

class AttendanceView
{
public:
    AttendanceView(Store &store, QStringView name);
    ~AttendanceView();
    AttendanceView(const AttendanceView &) = delete;
    AttendanceView &operator=(const AttendanceView &) = delete;

    Table &table() { return *m_table; }
    void show(const std::vector<Absentee> &absent);
    void show(const std::vector<AttendanceEntry> &history);

private:
    std::unique_ptr<Table> m_table;
};

} // namespace attendance
} // namespace tavelo
