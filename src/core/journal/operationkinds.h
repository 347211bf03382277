#pragma once

#include <QStringList>
#include <QStringView>

namespace tavelo::operationkinds {

// What a journal row says happened, as the journal screen lists and filters them.
inline constexpr QStringView PaymentSaved = u"Paiement enregistré";
inline constexpr QStringView PaymentEdited = u"Paiement modifié";
inline constexpr QStringView PaymentDeleted = u"Paiement supprimé";
inline constexpr QStringView ExpenseSaved = u"Dépense enregistrée";
inline constexpr QStringView ExpenseEdited = u"Dépense modifiée";
inline constexpr QStringView ExpenseDeleted = u"Dépense supprimée";
inline constexpr QStringView StudentDeleted = u"Étudiant supprimé";
inline constexpr QStringView CourseDeleted = u"Cours supprimé";
inline constexpr QStringView TeacherDeleted = u"Professeur supprimé";
inline constexpr QStringView AccountCreated = u"Compte créé";
inline constexpr QStringView AccountEdited = u"Compte modifié";
inline constexpr QStringView AccountDeleted = u"Compte supprimé";
inline constexpr QStringView AttendanceCorrected = u"Présence corrigée";
inline constexpr QStringView Backup = u"Sauvegarde";
inline constexpr QStringView Restore = u"Restauration";
inline constexpr QStringView Login = u"Connexion";
inline constexpr QStringView LoginRefused = u"Connexion refusée";
inline constexpr QStringView Locked = u"Verrouillage";

// Every kind, in the order the screen offers them.
QStringList all();
// The kinds whose amount is money handed over at the desk, and the expenses paid out.
bool isTaking(QStringView kind);
bool isExpense(QStringView kind);

} // namespace tavelo::operationkinds
