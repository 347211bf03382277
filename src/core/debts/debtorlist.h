#pragma once

#include "core/catalogue/vocabulary.h"
#include "core/data/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavelo {

class Table;

// What the clerk narrows the debtor list to; empty parts keep everything.
struct DebtorFilter
{
    QString level; // the student's `NiveauScolaire`
    QString classCode; // a payment's `CodeBadge`: only the payments of that class count
    std::optional<vocabulary::CourseType> courseType; // a payment's `CodeCours`

    bool isEmpty() const { return level.isEmpty() && classCode.isEmpty() && !courseType; }
};

// One student who still owes something, over the payments the filter keeps.
struct Debtor
{
    qint64 studentKey = 0;
    QString name;
    QString level;
    // The classes of his unpaid payments, in the order first met, joined by ", ".
    QString classes;
    QString telephone;
    Money owed;
    int unpaid = 0;
    QDate oldestUnpaid;
};

enum class DebtorOrder { Amount, Age };

// Every student with an unpaid payment (as the home summary counts one) that the filter keeps,
// read from `Paiement` and `Etudiant` by look-up. A student whose file was deleted while he
// still owes keeps his row, under the name his payments carry: his debt stays in the school's
// total. Sorted by `order`: the largest amount first, or the oldest debt first.
std::vector<Debtor> debtorList(const Table &payments, const Table &students,
                               const DebtorFilter &filter, DebtorOrder order);
void sortDebtors(std::vector<Debtor> &debtors, DebtorOrder order);
Money debtorsTotal(const std::vector<Debtor> &debtors);
// What the list may be narrowed to, each once, in alphabetical order: the classes of the unpaid
// payments, the levels of the students.
QStringList debtorClasses(const Table &payments);
QStringList studentLevels(const Table &students);

} // namespace tavelo
