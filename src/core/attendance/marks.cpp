/*
 * Maps each attendance mark to its stored word, its displayed word and its roll-call key through
 * one table, and decides whether a mark uses a paid session.
 */
#include "core/attendance/marks.h"

namespace tavelo::attendance {

namespace {

struct Words
{
    Mark mark;
    QStringView stored;
    QStringView shown;
    char16_t key;
};

// Rows follow the enum's order, because wordsOf indexes this array by the mark's numeric value.
constexpr Words AllWords[] = {
    {Mark::Present, u"PRÉSENT", u"présent", u'P'},
    {Mark::Absent, u"ABSENT", u"absent", u'A'},
    {Mark::Excused, u"EXCUSÉ", u"excusé", u'E'},
    {Mark::Late, u"RETARD", u"retard", u'R'},
};

const Words &wordsOf(Mark mark)
{
    return AllWords[size_t(mark)];
}

} // namespace

QString storedText(Mark mark)
{
    return wordsOf(mark).stored.toString();
}

std::optional<Mark> markOf(QStringView stored)
{
    for (const Words &w : AllWords) {
        // Case-insensitive, so "absent" read back also gives Mark::Absent; any word not in the
        // table gives none.
        if (stored.compare(w.stored, Qt::CaseInsensitive) == 0)
            return w.mark;
    }
    return std::nullopt;
}

QString shownText(Mark mark)
{
    return wordsOf(mark).shown.toString();
}

QChar keyOf(Mark mark)
{
    return QChar(wordsOf(mark).key);
}

std::optional<Mark> markForKey(QChar key)
{
    // Lower-case keys work too: 'p' gives Mark::Present, and an unlisted key gives none.
    const QChar upper = key.toUpper();
    for (const Words &w : AllWords) {
        if (upper == QChar(w.key))
            return w.mark;
    }
    return std::nullopt;
}

bool usesSession(Mark mark, bool absenceCounts)
{
    switch (mark) {
    case Mark::Present:
    case Mark::Late:
        return true;
    case Mark::Absent:
        return absenceCounts;
    case Mark::Excused:
        return false;
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

} // namespace tavelo::attendance
