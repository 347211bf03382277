/*
 * Declares, as field lists in column order, every table the program reads from a school's file and
 * the few tables it adds itself. It also turns a table into a CREATE TABLE statement for the file
 * engine or the server. Small builders give each field its type, size, label, display format and
 * hidden flag. Both lists are built once into function statics and never changed afterwards, so
 * Schema::table can return pointers into them. Name lookups ignore case and search the school's
 * tables before the program's own.
 */
#include "schema.h"

#include "fields.h"

#include <QStringList>
#include <algorithm>

namespace tavelo {

namespace {

// Whether grids hide the field. Each builder turns it into the field's hidden flag and has its own
// default.
enum Visibility { Shown, Hidden };

// Keys are hidden by default. A key can take a label and a display format, as the padded badge and
// payment numbers do.
FieldDef key(QStringView name, Visibility v = Hidden, QStringView label = {},
             QStringView format = {})
{
    return {name, FieldType::AutoIncrement, 0, label, format, v == Hidden};
}
// The only builder with a size. The size becomes the column's VARCHAR length and, on the file
// engine, a length check as well.
FieldDef text(QStringView name, int size, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::Text, size, label, {}, v == Hidden};
}
// Memo fields have no size and become TEXT columns, hidden by default. The memo builder takes no
// label, so a labelled memo is written out in full where it is used.
FieldDef memo(QStringView name, Visibility v = Hidden)
{
    return {name, FieldType::Memo, 0, {}, {}, v == Hidden};
}
// Hidden by default. A count that a grid shows, such as N° SESSION, passes Shown.
FieldDef integer(QStringView name, QStringView label = {}, Visibility v = Hidden)
{
    return {name, FieldType::Integer, 0, label, {}, v == Hidden};
}
// Every money field is a Float with the Money format, so formatForDisplay shows it with the dinar
// suffix and two decimals.
FieldDef money(QStringView name, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::Float, 0, label, formats::Money, v == Hidden};
}
// Dates and flags are shown by default, unlike keys and integers.
FieldDef date(QStringView name, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::DateTime, 0, label, {}, v == Hidden};
}
FieldDef boolean(QStringView name, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::Boolean, 0, label, {}, v == Hidden};
}
// Adds the secret flag on top of whatever visibility the field was built with.
FieldDef secret(FieldDef field)
{
    field.secret = true;
    return field;
}
// Blobs have no size and are hidden by default. Parametres shows its two blobs.
FieldDef blob(QStringView name, Visibility v = Hidden)
{
    return {name, FieldType::Blob, 0, {}, {}, v == Hidden};
}

// One field a line, as the table reads.
// clang-format off
std::vector<TableDef> makeTables()
{
    // Within each table, field order is column order. CREATE TABLE, RowBuilder's values and
    // listColumns all follow it, so moving a field moves its column and its index.
    std::vector<TableDef> t;
    {
        namespace F = fields::Etudiant;
        // The student key is hidden, yet it carries a label and the four-digit format, so wherever
        // it is displayed it appears as a padded number.
        t.push_back({tables::Etudiant,
                     {key(F::Code, Hidden, u"N° Badge", formats::FourDigits),
                      text(F::NBadge, 20, u"N° BADGE"),
                      text(F::Nom, 100, u"NOM"),
                      text(F::Prenom, 100, u"PRÉNOM"),
                      text(F::NomPrenom, 255, {}, Hidden),
                      date(F::DateNaissance, u"DATE NÉ", Hidden),
                      text(F::LieuNaissance, 100, u"LIEU NÉ", Hidden),
                      text(F::Adresse, 100, u"ADRESSE", Hidden),
                      text(F::Ville, 60, u"VILLE", Hidden),
                      text(F::Categorie, 100, u"CATÉGORIE"),
                      text(F::NiveauScolaire, 100, u"NIVEAU SCOLAIRE"),
                      date(F::DateInscription, u"DATE INSCRIPTION"),
                      date(F::DateDebut, u"DATE DE DEBUT"),
                      text(F::Telephone, 100, u"TÉLÉPHONE"),
                      text(F::Email, 100, u"E-MAIL", Hidden),
                      money(F::ChiffreAffaire, {}, Hidden),
                      memo(F::Observation),
                      blob(F::Portrait)}});
    }
    {
        namespace F = fields::PlanningCours;
        // Each planning line copies names beside their codes, such as Etudiant with CodeEtudiant
        // and Cours with CodeCours. Its key is the fourteenth field, not the first, so keyIndex
        // has to search for it.
        t.push_back({tables::PlanningCours,
                     {text(F::Etudiant, 100, u"ÉTUDIANT", Hidden),
                      text(F::Telephone, 100, u"TÉLÉPHONE"),
                      text(F::CodeBadge, 60, u"CLASSE"),
                      text(F::Statu, 30, u"STATU"),
                      text(F::Cours, 100, u"COURS"),
                      text(F::Matiere, 100, u"MATIERE"),
                      text(F::Jours1, 60, u"JOUR 1"),
                      text(F::Heure1, 20, u"HEURE 1"),
                      text(F::Jours2, 60, u"JOUR 2"),
                      text(F::Heure2, 20, u"HEURE 2"),
                      text(F::Type, 60, u"TYPE"),
                      text(F::Groupe, 20, u"GROUPE"),
                      text(F::Niveau, 100, u"NIVEAU"),
                      key(F::Code),
                      integer(F::CodeEtudiant),
                      integer(F::CodeProfesseur),
                      integer(F::CodeCours),
                      integer(F::CodeMatiere),
                      money(F::Montant, {}, Hidden),
                      text(F::Paiement, 20, u"PAIEMENT", Hidden),
                      text(F::Carte, 20, {}, Hidden),
                      boolean(F::Presence, u"PRÉSENCE", Hidden),
                      text(F::Professeur, 100, u"PROFESSEUR"),
                      text(F::NiveauScolaire, 100, {}, Hidden),
                      integer(F::CodePresence),
                      text(F::TextPresence, 60, {}, Hidden),
                      integer(F::CodeStatu)}});
    }
    {
        namespace F = fields::PlanningCoursEX;
        // Has no student, teacher or presence columns, and its key is the second field.
        t.push_back({tables::PlanningCoursEX,
                     {text(F::CodeBadge, 60, u"CLASSE"),
                      key(F::Code),
                      integer(F::CodeCours),
                      text(F::Cours, 100, u"COURS"),
                      integer(F::CodeMatiere),
                      text(F::Matiere, 100, u"MATIERE"),
                      text(F::Type, 60, u"TYPE"),
                      text(F::Groupe, 20, u"GROUPE"),
                      text(F::Niveau, 100, u"NIVEAU"),
                      text(F::NiveauScolaire, 100, {}, Hidden),
                      text(F::Jours1, 60, u"JOUR 1"),
                      text(F::Heure1, 20, u"HEURE 1"),
                      text(F::Jours2, 60, u"JOUR 2"),
                      text(F::Heure2, 20, u"HEURE 2"),
                      money(F::Montant, {}, Hidden),
                      text(F::Carte, 20, {}, Hidden),
                      text(F::Statu, 30, {}, Hidden),
                      integer(F::CodeStatu)}});
    }
    {
        namespace F = fields::MatiereSoutiens;
        // One fee per subject and school level, kept in the shown money column Montant.
        t.push_back({tables::MatiereSoutiens,
                     {key(F::Code),
                      integer(F::CodeNiveauScolaire),
                      text(F::NiveauScolaire, 100, u"NIVEAU SCOLAIRE"),
                      text(F::SimpleMatiere, 30, u"CODE"),
                      text(F::Matiere, 100, u"MATIERE"),
                      money(F::Montant, u"MONTANT")}});
    }
    {
        namespace F = fields::MatierePerfectionnement;
        // Four shown money columns, one price per kind of learner plus the card.
        t.push_back({tables::MatierePerfectionnement,
                     {key(F::Code),
                      text(F::SimpleMatiere, 30, u"CODE"),
                      text(F::Matiere, 100, u"MATIERE"),
                      money(F::Adulte, u"ADULTE"),
                      money(F::Enfant, u"ENFANT"),
                      money(F::Etudiant, u"ÉTUDIANT"),
                      money(F::Carte, u"CARTE")}});
    }
    {
        namespace F = fields::Professeurs;
        // Unlike the student key, the teacher key is shown, formatted with the teacher prefix.
        t.push_back({tables::Professeurs,
                     {key(F::Code, Shown, u"N° BADGE", formats::Teacher),
                      text(F::Nom, 100, u"NOM"),
                      text(F::Prenom, 100, u"PRÉNOM"),
                      text(F::Adresse, 100, u"ADRESSE", Hidden),
                      text(F::NomPrenom, 255, {}, Hidden),
                      date(F::DateInscription, u"DATE RECRUTEMENT"),
                      text(F::Email, 100, u"E-MAIL"),
                      text(F::TelMobile, 100, u"TÉLÉPHONE"),
                      text(F::Ville, 60, {}, Hidden),
                      memo(F::Observation),
                      blob(F::Portrait),
                      money(F::ChiffreAffaire, {}, Hidden)}});
    }
    {
        namespace F = fields::ListeMatiere;
        // Links a teacher to a subject of a course through three codes and keeps their names as
        // text beside them. The key is fourth.
        t.push_back({tables::ListeMatiere,
                     {text(F::Professeurs, 100, {}, Hidden),
                      text(F::Cours, 100, u"COURS"),
                      text(F::Matiere, 100, u"MATIERE"),
                      key(F::Code),
                      integer(F::CodeProfesseurs),
                      integer(F::CodeCours),
                      integer(F::CodeMatiere),
                      text(F::NiveauScolaire, 100, u"NIVEAU", Hidden),
                      text(F::Niveau, 100, u"NIVEAU")}});
    }
    {
        namespace F = fields::ListeMatiereEX;
        // The same link without the teacher columns, with the key first.
        t.push_back({tables::ListeMatiereEX,
                     {key(F::Code),
                      integer(F::CodeCours),
                      text(F::Cours, 100, u"COURS"),
                      integer(F::CodeMatiere),
                      text(F::Matiere, 100, u"MATIERE"),
                      text(F::Niveau, 100, u"NIVEAU"),
                      text(F::NiveauScolaire, 100, {}, Hidden)}});
    }
    {
        namespace F = fields::Paiement;
        // The payment key is the shown CODE PAM. number. Montant, Verse and Reste are three money
        // fields kept side by side on the row, while the month and year of payment are hidden
        // texts beside the payment date.
        t.push_back({tables::Paiement,
                     {key(F::Code, Shown, u"CODE PAM.", formats::Payment),
                      integer(F::CodeEtudiant),
                      text(F::Badge, 20, u"N° BADGE", Hidden),
                      text(F::NomPrenom, 255, u"ÉTUDIANT"),
                      text(F::Nom, 100, u"ÉTUDIANT", Hidden),
                      text(F::Prenom, 100, u"PRÉNOM", Hidden),
                      integer(F::CodeCours),
                      text(F::CodeBadge, 60, u"CLASSE"),
                      text(F::Cours, 100, u"COURS"),
                      integer(F::CodeMatiere),
                      text(F::Matiere, 100, u"MATIERE"),
                      date(F::DateDebut, u"DATE DEBUT"),
                      date(F::DateFin, u"DATE FIN"),
                      integer(F::NSession, u"N° SESSION", Shown),
                      money(F::Montant, u"MONTANT"),
                      money(F::Verse, u"VERSÉ"),
                      money(F::Reste, u"RESTE"),
                      memo(F::Observation),
                      text(F::Etat, 20, {}, Hidden),
                      date(F::DatePaiement, {}, Hidden),
                      text(F::MoisPaiement, 20, {}, Hidden),
                      text(F::AnneePaiement, 20, {}, Hidden)}});
    }
    {
        namespace F = fields::Notifications;
        // Copies the student's and course's names beside their codes. Montant is labelled RESTE
        // here.
        t.push_back({tables::Notifications,
                     {key(F::Code),
                      text(F::Type, 60, u"TYPE"),
                      integer(F::CodeEtudiant),
                      text(F::Nom, 100, u"NOM"),
                      text(F::Prenom, 100, u"PRÉNOM"),
                      integer(F::CodeCours),
                      integer(F::CodeMatiere),
                      text(F::CodeBadge, 60, u"CLASSE"),
                      text(F::Cours, 100, u"COURS"),
                      text(F::Matiere, 100, u"MATIERE", Hidden),
                      date(F::DateDeFin, u"DATE DE FIN"),
                      money(F::Montant, u"RESTE")}});
    }
    {
        namespace F = fields::Classes;
        // NEtudiant is a count that a grid shows. Professeurs is a 255-character text, longer than
        // a single name field.
        t.push_back({tables::Classes,
                     {key(F::Code),
                      text(F::Classe, 30, u"CLASSE"),
                      text(F::Statu, 30, u"STATU"),
                      integer(F::NEtudiant, u"NOMBRE DES ÉTUDIANTS", Shown),
                      integer(F::CodeStatu),
                      text(F::Jours1, 60, u"JOUR 1"),
                      text(F::Jours2, 60, u"JOUR 2"),
                      text(F::Professeurs, 255, u"PROFESSEUR")}});
    }
    {
        namespace F = fields::Frais;
        // Here the key comes last, and the month and year are hidden texts beside a hidden date.
        t.push_back({tables::Frais,
                     {text(F::Type, 60, u"CATÉGORIE"),
                      date(F::Date, u"DATE", Hidden),
                      text(F::Fournisseur, 100, u"FOURNISSEUR"),
                      text(F::TypeDocument, 60, u"DOCUMENT"),
                      text(F::NoDocument, 100, u"N°"),
                      text(F::ModePaiement, 20, u"MODE PAIEMENT"),
                      money(F::Montant, u"MONTANT"),
                      text(F::NPMontant, 255, u"REMARQUE SUR LE MONTANT"),
                      text(F::Mois, 20, {}, Hidden),
                      text(F::Annee, 20, {}, Hidden),
                      key(F::Code)}});
    }
    {
        namespace F = fields::TypeFrais;
        // TypeFrais, Fournisseur, Niveau, Groupe and Annee are short lists, each with a shown key
        // and one text. TypeFrais also carries a monthly total.
        t.push_back({tables::TypeFrais,
                     {key(F::Code, Shown), text(F::Type, 60), money(F::TotalFraisMois)}});
    }
    {
        namespace F = fields::Fournisseur;
        t.push_back({tables::Fournisseur, {key(F::Code, Shown), text(F::Fournisseur, 100)}});
    }
    {
        namespace F = fields::Niveau;
        // Niveau and Groupe name their key No rather than Code.
        t.push_back({tables::Niveau, {key(F::No, Shown), text(F::Niveau, 60)}});
    }
    {
        namespace F = fields::Groupe;
        t.push_back({tables::Groupe, {key(F::No, Shown), text(F::Groupe, 60)}});
    }
    {
        namespace F = fields::Annee;
        t.push_back({tables::Annee, {key(F::Code, Shown), text(F::Annee, 20)}});
    }
    // The stored password is never shown, so no grid may offer it as a column.
    {
        namespace F = fields::Utilisateurs;
        t.push_back({tables::Utilisateurs,
                     {key(F::Code, Shown), text(F::Utilisateur, 100), secret(text(F::Passe, 100, {}, Hidden)),
                      text(F::Type, 30), integer(F::Numero, {}, Shown)}});
    }
    {
        namespace F = fields::Parametres;
        // Totals, two dates, a month, the DT, NT and PI texts of fixed sizes, and two shown blobs,
        // Portrait and LOGO.
        t.push_back({tables::Parametres,
                     {key(F::Code, Shown),
                      money(F::TotalFraisMois),
                      date(F::Date1),
                      date(F::Date2),
                      text(F::Mois, 30),
                      money(F::TotalMontant),
                      money(F::TotalVerse),
                      money(F::TotalReste),
                      blob(F::Portrait, Shown),
                      text(F::DT1, 10), text(F::DT2, 10), text(F::DT3, 10), text(F::DT4, 10),
                      text(F::DT5, 10), text(F::DT6, 10), text(F::DT7, 10), text(F::DT8, 10),
                      text(F::NT1, 255), text(F::NT2, 255), text(F::NT3, 255), text(F::NT4, 255),
                      text(F::NT5, 255),
                      text(F::PI1, 255), text(F::PI2, 255), text(F::PI3, 255), text(F::PI4, 255),
                      text(F::PI5, 255),
                      blob(F::LOGO, Shown),
                      date(F::DateSave)}});
    
    }
    // Called only once, to fill the static in Schema::tables.
    return t;
}

// The tables the program adds to a school's file. owntables creates them along with their indexes
// and the journal's guard.
std::vector<TableDef> makeOwnTables()
{
    std::vector<TableDef> t;
    {
        namespace F = fields::Recus;
        // Numero, and the pair Annee and Rang, each get a unique index in owntables, so neither a
        // number nor a rank within a year can be given twice.
        t.push_back({tables::Recus,
                     {key(F::Code),
                      text(F::Numero, 20, u"N° REÇU"),
                      integer(F::Annee),
                      integer(F::Rang),
                      integer(F::CodePaiement, u"CODE PAM.", Shown),
                      date(F::Date, u"DATE"),
                      text(F::Heure, 8, u"HEURE"),
                      text(F::Compte, 100, u"COMPTE"),
                      text(F::Poste, 100, u"POSTE"),
                      integer(F::Impressions, u"IMPRESSIONS", Shown),
                      text(F::ModifieLe, 30, u"MODIFIÉ LE")}});
    }
    {
        namespace F = fields::JournalOperations;
        // Detail is built by hand because it is a memo that is both labelled and shown, which the
        // memo builder cannot give.
        t.push_back({tables::JournalOperations,
                     {key(F::Code, Shown, u"N°"),
                      date(F::Date, u"DATE"),
                      text(F::Heure, 8, u"HEURE"),
                      text(F::Compte, 100, u"COMPTE"),
                      text(F::Poste, 100, u"POSTE"),
                      text(F::Genre, 60, u"OPÉRATION"),
                      text(F::NomTable, 60, u"TABLE", Hidden),
                      integer(F::Cle, u"CLÉ", Shown),
                      money(F::Montant, u"MONTANT"),
                      {F::Detail, FieldType::Memo, 0, u"DÉTAIL", {}, false}}});
    }
    {
        // One mark of one student at one session of a class. The line's keys and names are
        // copied, as the school's tables do, so that a mark outlives its enrolment.
        namespace F = fields::Presences;
        // Date with CodePlanning is unique in owntables, so a second save of a session replaces
        // the first rather than adding to it.
        t.push_back({tables::Presences,
                     {key(F::Code),
                      date(F::Date, u"DATE"),
                      text(F::Classe, 60, u"CLASSE"),
                      integer(F::CodePlanning),
                      integer(F::CodeEtudiant),
                      text(F::Etudiant, 100, u"ÉTUDIANT"),
                      integer(F::CodeCours),
                      integer(F::CodeMatiere),
                      text(F::Matiere, 100, u"MATIERE"),
                      text(F::Marque, 20, u"PRÉSENCE"),
                      text(F::Compte, 100, u"COMPTE"),
                      text(F::ModifieLe, 30, u"MODIFIÉ LE")}});
    }
    {
        namespace F = fields::Reglages;
        // Cle has a unique index in owntables. Valeur, like Detail, is a shown memo built by hand.
        t.push_back({tables::Reglages,
                     {key(F::Code),
                      text(F::Cle, 100, u"CLÉ"),
                      {F::Valeur, FieldType::Memo, 0, u"VALEUR", {}, false}}});
    }
    return t;
}
// clang-format on

// On the server, integers are 64 bits as in the file, and money stays a double as in the file:
// every amount is written rounded to the centime, and a school moved between the engines keeps
// each value bit for bit.
QString columnType(const FieldDef &f, Engine engine)
{
    const bool server = engine == Engine::Server;
    switch (f.type) {
    case FieldType::AutoIncrement:
        // BY DEFAULT: a school moved in keeps its keys; the sequence is set after them.
        return server ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                      : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // The file engine's INTEGER already holds 64 bits, so only the server needs BIGINT.
    case FieldType::Integer:
        return server ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    // Both engines store money as a double. Money::fromStored rounds it back to whole centimes
    // when it is read.
    case FieldType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    // The same type word on both engines. Dates and flags have no engine-specific form here.
    case FieldType::DateTime:
        return QStringLiteral("DATE");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Text:
        // The engine holds the size too, so another program cannot store a longer text.
        if (server)
            return QStringLiteral("VARCHAR(%1)").arg(f.size);
        // The file engine does not enforce a VARCHAR length, hence the CHECK. Both %1 take the
        // size and %2 takes the quoted name: "Nom" of size 100 gives VARCHAR(100) CHECK
        // (length("Nom") <= 100).
        return QStringLiteral("VARCHAR(%1) CHECK (length(%2) <= %1)")
            .arg(f.size)
            .arg(quoteIdentifier(f.name));
    // Memo fields take no size on either engine.
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Blob:
        // Both types hold raw bytes, including Portrait and LOGO.
        return server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    // Reached only for a value outside the enum, and gives an empty type.
    return {};
}

} // namespace

// A linear search that ignores case, returning -1 when no field matches. RowBuilder::set relies on
// that -1 to skip unknown names.
int TableDef::fieldIndex(QStringView fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The position of the first field whose isKey holds, or -1. The key's place differs from table to
// table: first in Etudiant, fourteenth in PlanningCours, last in Frais.
int TableDef::keyIndex() const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].isKey())
            return int(i);
    }
    return -1;
}

const std::vector<TableDef> &Schema::tables()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // make that call. Since the vector is never changed afterwards, pointers to its tables stay
    // valid for the whole run.
    static const std::vector<TableDef> all = makeTables();
    return all;
}

const std::vector<TableDef> &Schema::ownTables()
{
    static const std::vector<TableDef> own = makeOwnTables();
    return own;
}

// Searches the school's tables first, then the program's own. The first name equal ignoring case
// wins, and nullptr means no table has that name.
const TableDef *Schema::table(QStringView name)
{
    for (const auto *list : {&tables(), &ownTables()}) {
        for (const TableDef &t : *list) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
        }
    }
    return nullptr;
}

// Looks only at the program's own tables, ignoring case, so a school table of the same name would
// not count.
bool Schema::isOwnTable(QStringView name)
{
    return std::any_of(ownTables().begin(), ownTables().end(), [name](const TableDef &t) {
        return t.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

const std::vector<QStringView> &Schema::openingOrder()
{
    // Names every school table once and none of the program's own, in an order that differs from
    // the order the tables are declared in.
    static const std::vector<QStringView> order
        = {tables::Etudiant,        tables::MatierePerfectionnement,
           tables::Frais,           tables::Professeurs,
           tables::Fournisseur,     tables::Utilisateurs,
           tables::Parametres,      tables::TypeFrais,
           tables::MatiereSoutiens, tables::Annee,
           tables::PlanningCours,   tables::Niveau,
           tables::PlanningCoursEX, tables::ListeMatiereEX,
           tables::ListeMatiere,    tables::Paiement,
           tables::Notifications,   tables::Groupe,
           tables::Classes};
    return order;
}

// A plain CREATE TABLE with its columns in field order. owntables rewrites its first twelve
// characters into CREATE TABLE IF NOT EXISTS, so this prefix has to stay exactly as written.
QString Schema::createStatement(const TableDef &table, Engine engine)
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << quoteIdentifier(f.name) + u' ' + columnType(f, engine);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

// Wraps a name in double quotes and doubles every quote inside it: a"b becomes "a""b".
QString quoteIdentifier(QStringView name)
{
    QString quoted = name.toString();
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace tavelo
