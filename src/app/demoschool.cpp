/*
 * Accepts a database, a date, a text pointer and a number, uses none of them, and always returns
 * true.
 */
#include "app/demoschool.h"

namespace tavelo {

bool FillDemoSchool(Database &, const QDate &, QString *, unsigned)
{
    return true;
}

} // namespace tavelo
