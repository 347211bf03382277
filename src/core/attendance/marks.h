#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tavelo::attendance {

// How a student attended one session.
enum class Mark { Present, Absent, Excused, Late };

inline constexpr std::array<Mark, 4> AllMarks{Mark::Present, Mark::Absent, Mark::Excused,
                                              Mark::Late};

// The word stored in `Présences`.`Marque`: "PRÉSENT", "ABSENT", "EXCUSÉ", "RETARD".
QString storedText(Mark mark);
std::optional<Mark> markOf(QStringView stored);
// As the roll call shows it: "présent", "absent", "excusé", "retard".
QString shownText(Mark mark);
// The one key that sets it at the roll call: P, A, E, R.
QChar keyOf(Mark mark);
std::optional<Mark> markForKey(QChar key);

// Whether the session counts against the sessions paid: attended or late always; an
// unexcused absence when the school says so; an excused one never.
bool usesSession(Mark mark, bool absenceCounts);

} // namespace tavelo::attendance
