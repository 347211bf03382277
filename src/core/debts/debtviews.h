#pragma once

#include "core/data/schema.h"

#include <memory>
#include <vector>

namespace tavelo {

class Store;
class Table;
struct Debtor;
struct StatementLine;

// Two lists the screens show and print that no table of the file holds: computed from
// `Paiement` and `Etudiant`, held in tables of their own shape, never written to the file.
namespace views {
inline constexpr QStringView Debiteurs = u"Débiteurs";
inline constexpr QStringView ReleveCompte = u"RelevéCompte";
} // namespace views

namespace fields::Debiteurs {
inline constexpr QStringView Code = u"Code"; // the student's key
inline constexpr QStringView NomPrenom = u"NomPrénom";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
inline constexpr QStringView Classe = u"Classe";
inline constexpr QStringView Telephone = u"Téléphone";
inline constexpr QStringView Reste = u"Reste";
inline constexpr QStringView DateImpaye = u"DateImpayé";
inline constexpr QStringView NImpayes = u"NImpayés";
} // namespace fields::Debiteurs

namespace fields::ReleveCompte {
inline constexpr QStringView Code = u"Code"; // the payment's key
inline constexpr QStringView DatePaiement = u"DatePaiement";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView CodeBadge = u"CodeBadge";
inline constexpr QStringView DateDebut = u"DateDebut";
inline constexpr QStringView DateFin = u"DateFin";
inline constexpr QStringView NSession = u"NSession";
inline constexpr QStringView Montant = u"Montant";
inline constexpr QStringView Verse = u"Versé";
inline constexpr QStringView Reste = u"Reste";
inline constexpr QStringView Solde = u"Solde";
} // namespace fields::ReleveCompte

// The shapes of the two lists, by name; null for any other name.
const TableDef *viewTable(QStringView name);

// A list held in a table of its own, which a grid shows and a report prints. Filled whole each
// time; its sort stays.
class DebtView
{
public:
    DebtView(Store &store, QStringView name);
    ~DebtView();
    DebtView(const DebtView &) = delete;
    DebtView &operator=(const DebtView &) = delete;

    Table &table() { return *m_table; }
    void show(const std::vector<Debtor> &debtors);
    void show(const std::vector<StatementLine> &lines);

private:
    std::unique_ptr<Table> m_table;
};

} // namespace tavelo
