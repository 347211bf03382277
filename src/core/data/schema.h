#pragma once

#include "databaseaddress.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace tavelo {

enum class FieldType { AutoIncrement, Integer, Float, DateTime, Boolean, Text, Memo, Blob };

struct FieldDef
{
    QStringView name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for Text only
    QStringView label;
    QStringView format; // display format, empty for the plain value
    bool hidden = false;
    bool secret = false; // never leaves the program: exports write it empty

    bool isKey() const { return type == FieldType::AutoIncrement; }
    bool isNumeric() const
    {
        return type == FieldType::AutoIncrement || type == FieldType::Integer
            || type == FieldType::Float;
    }
};

struct TableDef
{
    QStringView name;
    std::vector<FieldDef> fields;

    int fieldIndex(QStringView fieldName) const;
    int keyIndex() const;
    const FieldDef &key() const { return fields[keyIndex()]; }
};

// The school's tables as data: the one source for creating a database, checking an opened one,
// grid columns and input lengths.
class Schema
{
public:
    // The school's 19 tables, which any reader of a school file knows.
    static const std::vector<TableDef> &tables();
    // The program's own additions (receipts, journal, the school's settings): made on open where
    // missing, carried by every copy of a school, never a field added to the 19.
    static const std::vector<TableDef> &ownTables();
    // Either kind, by name.
    static const TableDef *table(QStringView name);
    static bool isOwnTable(QStringView name);
    // The order in which start-up opens the tables.
    static const std::vector<QStringView> &openingOrder();
    static QString createStatement(const TableDef &table, Engine engine = Engine::File);
};

namespace tables {
inline constexpr QStringView Etudiant = u"Etudiant";
inline constexpr QStringView PlanningCours = u"PlanningCours";
inline constexpr QStringView PlanningCoursEX = u"PlanningCoursEX";
inline constexpr QStringView MatiereSoutiens = u"MatiereSoutiens";
inline constexpr QStringView MatierePerfectionnement = u"MatierePerfectionnement";
inline constexpr QStringView Professeurs = u"Professeurs";
inline constexpr QStringView ListeMatiere = u"ListeMatiere";
inline constexpr QStringView ListeMatiereEX = u"ListeMatiereEX";
inline constexpr QStringView Paiement = u"Paiement";
inline constexpr QStringView Notifications = u"Notifications";
inline constexpr QStringView Classes = u"Classes";
inline constexpr QStringView Frais = u"Frais";
inline constexpr QStringView TypeFrais = u"TypeFrais";
inline constexpr QStringView Fournisseur = u"Fournisseur";
inline constexpr QStringView Niveau = u"Niveau";
inline constexpr QStringView Groupe = u"Groupe";
inline constexpr QStringView Annee = u"Année";
inline constexpr QStringView Utilisateurs = u"Utilisateurs";
inline constexpr QStringView Parametres = u"Paramètres";
inline constexpr QStringView Recus = u"Reçus";
inline constexpr QStringView JournalOperations = u"JournalOpérations";
inline constexpr QStringView Presences = u"Présences";
inline constexpr QStringView Reglages = u"Réglages";
} // namespace tables

// Display formats named by the schema.
namespace formats {
inline constexpr QStringView Money = u"###,#0.00 DA";
inline constexpr QStringView FourDigits = u"0000";
inline constexpr QStringView Teacher = u"PRF0000";
inline constexpr QStringView Payment = u"PAM0000";
} // namespace formats

QString quoteIdentifier(QStringView name);

} // namespace tavelo
