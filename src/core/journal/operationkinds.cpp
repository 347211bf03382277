/*
 * Lists every journal kind in the screen's order and sorts kinds into money taken at the desk and
 * money paid out. Both tests compare the kind's exact text.
 */
#include "core/journal/operationkinds.h"

namespace tavelo::operationkinds {

QStringList all()
{
    QStringList kinds;
    for (QStringView kind :
         {PaymentSaved, PaymentEdited, PaymentDeleted, ExpenseSaved, ExpenseEdited, ExpenseDeleted,
          StudentDeleted, CourseDeleted, TeacherDeleted, AccountCreated, AccountEdited,
          AccountDeleted, AttendanceCorrected, Backup, Restore, Login, LoginRefused, Locked})
        kinds << kind.toString();
    return kinds;
}

bool isTaking(QStringView kind)
{
    // Only the three payment kinds count as takings; account, attendance, backup and login kinds
    // are neither takings nor expenses.
    return kind == PaymentSaved || kind == PaymentEdited || kind == PaymentDeleted;
}

bool isExpense(QStringView kind)
{
    return kind == ExpenseSaved || kind == ExpenseEdited || kind == ExpenseDeleted;
}

} // namespace tavelo::operationkinds
