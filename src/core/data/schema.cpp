#include "schema.h"

#include <QStringList>

namespace tavelo {

namespace {

enum Visibility { Shown, Hidden };

FieldDef key(QStringView name, Visibility v = Hidden, QStringView label = {},
             QStringView format = {})
{
    return {name, FieldType::AutoIncrement, 0, label, format, v == Hidden};
}
FieldDef text(QStringView name, int size, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::Text, size, label, {}, v == Hidden};
}
FieldDef memo(QStringView name, Visibility v = Hidden)
{
    return {name, FieldType::Memo, 0, {}, {}, v == Hidden};
}
FieldDef integer(QStringView name, QStringView label = {}, Visibility v = Hidden)
{
    return {name, FieldType::Integer, 0, label, {}, v == Hidden};
}
FieldDef money(QStringView name, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::Float, 0, label, formats::Money, v == Hidden};
}
FieldDef date(QStringView name, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::DateTime, 0, label, {}, v == Hidden};
}
FieldDef boolean(QStringView name, QStringView label = {}, Visibility v = Shown)
{
    return {name, FieldType::Boolean, 0, label, {}, v == Hidden};
}
FieldDef secret(FieldDef field)
{
    field.secret = true;
    return field;
}
FieldDef blob(QStringView name, Visibility v = Hidden)
{
    return {name, FieldType::Blob, 0, {}, {}, v == Hidden};
}

// One field a line, as the table reads.
// clang-format off
std::vector<TableDef> makeTables()
{
    std::vector<TableDef> t;
    t.push_back({tables::Etudiant,
                 {key(u"Code", Hidden, u"N° Badge", formats::FourDigits),
                  text(u"NBadge", 20, u"N° BADGE"),
                  text(u"Nom", 100, u"NOM"),
                  text(u"Prénom", 100, u"PRÉNOM"),
                  text(u"NomPrénom", 255, {}, Hidden),
                  date(u"DateNaissance", u"DATE NÉ", Hidden),
                  text(u"LieuNaissance", 100, u"LIEU NÉ", Hidden),
                  text(u"Adresse", 100, u"ADRESSE", Hidden),
                  text(u"Ville", 60, u"VILLE", Hidden),
                  text(u"Catégorie", 100, u"CATÉGORIE"),
                  text(u"NiveauScolaire", 100, u"NIVEAU SCOLAIRE"),
                  date(u"DateInscription", u"DATE INSCRIPTION"),
                  date(u"DateDebut", u"DATE DE DEBUT"),
                  text(u"Téléphone", 100, u"TÉLÉPHONE"),
                  text(u"E-mail", 100, u"E-MAIL", Hidden),
                  money(u"ChiffreAffaire", {}, Hidden),
                  memo(u"Observation"),
                  blob(u"Portrait")}});
    t.push_back({tables::PlanningCours,
                 {text(u"Etudiant", 100, u"ÉTUDIANT", Hidden),
                  text(u"Téléphone", 100, u"TÉLÉPHONE"),
                  text(u"CodeBadge", 60, u"CLASSE"),
                  text(u"Statu", 30, u"STATU"),
                  text(u"Cours", 100, u"COURS"),
                  text(u"Matiere", 100, u"MATIERE"),
                  text(u"Jours1", 60, u"JOUR 1"),
                  text(u"Heure1", 20, u"HEURE 1"),
                  text(u"Jours2", 60, u"JOUR 2"),
                  text(u"Heure2", 20, u"HEURE 2"),
                  text(u"Type", 60, u"TYPE"),
                  text(u"Groupe", 20, u"GROUPE"),
                  text(u"Niveau", 100, u"NIVEAU"),
                  key(u"Code"),
                  integer(u"CodeEtudiant"),
                  integer(u"CodeProfesseur"),
                  integer(u"CodeCours"),
                  integer(u"CodeMatiere"),
                  money(u"Montant", {}, Hidden),
                  text(u"Paiement", 20, u"PAIEMENT", Hidden),
                  text(u"Carte", 20, {}, Hidden),
                  boolean(u"Présence", u"PRÉSENCE", Hidden),
                  text(u"Professeur", 100, u"PROFESSEUR"),
                  text(u"NiveauScolaire", 100, {}, Hidden),
                  integer(u"CodePrésence"),
                  text(u"TextPrésence", 60, {}, Hidden),
                  integer(u"CodeStatu")}});
    t.push_back({tables::PlanningCoursEX,
                 {text(u"CodeBadge", 60, u"CLASSE"),
                  key(u"Code"),
                  integer(u"CodeCours"),
                  text(u"Cours", 100, u"COURS"),
                  integer(u"CodeMatiere"),
                  text(u"Matiere", 100, u"MATIERE"),
                  text(u"Type", 60, u"TYPE"),
                  text(u"Groupe", 20, u"GROUPE"),
                  text(u"Niveau", 100, u"NIVEAU"),
                  text(u"NiveauScolaire", 100, {}, Hidden),
                  text(u"Jours1", 60, u"JOUR 1"),
                  text(u"Heure1", 20, u"HEURE 1"),
                  text(u"Jours2", 60, u"JOUR 2"),
                  text(u"Heure2", 20, u"HEURE 2"),
                  money(u"Montant", {}, Hidden),
                  text(u"Carte", 20, {}, Hidden),
                  text(u"Statu", 30, {}, Hidden),
                  integer(u"CodeStatu")}});
    t.push_back({tables::MatiereSoutiens,
                 {key(u"Code"),
                  integer(u"CodeNiveauScolaire"),
                  text(u"NiveauScolaire", 100, u"NIVEAU SCOLAIRE"),
                  text(u"SimpleMatiere", 30, u"CODE"),
                  text(u"Matiere", 100, u"MATIERE"),
                  money(u"Montant", u"MONTANT")}});
    t.push_back({tables::MatierePerfectionnement,
                 {key(u"Code"),
                  text(u"SimpleMatiere", 30, u"CODE"),
                  text(u"Matiere", 100, u"MATIERE"),
                  money(u"Adulte", u"ADULTE"),
                  money(u"Enfant", u"ENFANT"),
                  money(u"Etudiant", u"ÉTUDIANT"),
                  money(u"Carte", u"CARTE")}});
    t.push_back({tables::Professeurs,
                 {key(u"Code", Shown, u"N° BADGE", formats::Teacher),
                  text(u"Nom", 100, u"NOM"),
                  text(u"Prénom", 100, u"PRÉNOM"),
                  text(u"Adresse", 100, u"ADRESSE", Hidden),
                  text(u"NomPrénom", 255, {}, Hidden),
                  date(u"DateInscription", u"DATE RECRUTEMENT"),
                  text(u"E-mail", 100, u"E-MAIL"),
                  text(u"TélMobile", 100, u"TÉLÉPHONE"),
                  text(u"Ville", 60, {}, Hidden),
                  memo(u"Observation"),
                  blob(u"Portrait"),
                  money(u"ChiffreAffaire", {}, Hidden)}});
    t.push_back({tables::ListeMatiere,
                 {text(u"Professeurs", 100, {}, Hidden),
                  text(u"Cours", 100, u"COURS"),
                  text(u"Matiere", 100, u"MATIERE"),
                  key(u"Code"),
                  integer(u"CodeProfesseurs"),
                  integer(u"CodeCours"),
                  integer(u"CodeMatiere"),
                  text(u"NiveauScolaire", 100, u"NIVEAU", Hidden),
                  text(u"Niveau", 100, u"NIVEAU")}});
    t.push_back({tables::ListeMatiereEX,
                 {key(u"Code"),
                  integer(u"CodeCours"),
                  text(u"Cours", 100, u"COURS"),
                  integer(u"CodeMatiere"),
                  text(u"Matiere", 100, u"MATIERE"),
                  text(u"Niveau", 100, u"NIVEAU"),
                  text(u"NiveauScolaire", 100, {}, Hidden)}});
    t.push_back({tables::Paiement,
                 {key(u"Code", Shown, u"CODE PAM.", formats::Payment),
                  integer(u"CodeEtudiant"),
                  text(u"Badge", 20, u"N° BADGE", Hidden),
                  text(u"NomPrénom", 255, u"ÉTUDIANT"),
                  text(u"Nom", 100, u"ÉTUDIANT", Hidden),
                  text(u"Prénom", 100, u"PRÉNOM", Hidden),
                  integer(u"CodeCours"),
                  text(u"CodeBadge", 60, u"CLASSE"),
                  text(u"Cours", 100, u"COURS"),
                  integer(u"CodeMatiere"),
                  text(u"Matiere", 100, u"MATIERE"),
                  date(u"DateDebut", u"DATE DEBUT"),
                  date(u"DateFin", u"DATE FIN"),
                  integer(u"NSession", u"N° SESSION", Shown),
                  money(u"Montant", u"MONTANT"),
                  money(u"Versé", u"VERSÉ"),
                  money(u"Reste", u"RESTE"),
                  memo(u"Observation"),
                  text(u"Etat", 20, {}, Hidden),
                  date(u"DatePaiement", {}, Hidden),
                  text(u"MoisPaiement", 20, {}, Hidden),
                  text(u"AnnéePaiement", 20, {}, Hidden)}});
    t.push_back({tables::Notifications,
                 {key(u"Code"),
                  text(u"Type", 60, u"TYPE"),
                  integer(u"CodeEtudiant"),
                  text(u"Nom", 100, u"NOM"),
                  text(u"Prénom", 100, u"PRÉNOM"),
                  integer(u"CodeCours"),
                  integer(u"CodeMatiere"),
                  text(u"CodeBadge", 60, u"CLASSE"),
                  text(u"Cours", 100, u"COURS"),
                  text(u"Matiere", 100, u"MATIERE", Hidden),
                  date(u"DateDeFin", u"DATE DE FIN"),
                  money(u"Montant", u"RESTE")}});
    t.push_back({tables::Classes,
                 {key(u"Code"),
                  text(u"Classe", 30, u"CLASSE"),
                  text(u"Statu", 30, u"STATU"),
                  integer(u"NEtudiant", u"NOMBRE DES ÉTUDIANTS", Shown),
                  integer(u"CodeStatu"),
                  text(u"Jours1", 60, u"JOUR 1"),
                  text(u"Jours2", 60, u"JOUR 2"),
                  text(u"Professeurs", 255, u"PROFESSEUR")}});
    t.push_back({tables::Frais,
                 {text(u"Type", 60, u"CATÉGORIE"),
                  date(u"Date", u"DATE", Hidden),
                  text(u"Fournisseur", 100, u"FOURNISSEUR"),
                  text(u"TypeDocument", 60, u"DOCUMENT"),
                  text(u"N°Document", 100, u"N°"),
                  text(u"ModePaiement", 20, u"MODE PAIEMENT"),
                  money(u"Montant", u"MONTANT"),
                  text(u"NPMontant", 255, u"REMARQUE SUR LE MONTANT"),
                  text(u"Mois", 20, {}, Hidden),
                  text(u"Année", 20, {}, Hidden),
                  key(u"Code")}});
    t.push_back({tables::TypeFrais,
                 {key(u"Code", Shown), text(u"Type", 60), money(u"TotalFraisMois")}});
    t.push_back({tables::Fournisseur, {key(u"Code", Shown), text(u"Fournisseur", 100)}});
    t.push_back({tables::Niveau, {key(u"N°", Shown), text(u"Niveau", 60)}});
    t.push_back({tables::Groupe, {key(u"N°", Shown), text(u"Groupe", 60)}});
    t.push_back({tables::Annee, {key(u"Code", Shown), text(u"Année", 20)}});
    // The stored password is never shown, so no grid may offer it as a column.
    t.push_back({tables::Utilisateurs,
                 {key(u"Code", Shown), text(u"Utilisateur", 100), secret(text(u"Passe", 100, {}, Hidden)),
                  text(u"Type", 30), integer(u"Numéro", {}, Shown)}});
    t.push_back({tables::Parametres,
                 {key(u"Code", Shown),
                  money(u"TotalFraisMois"),
                  date(u"Date1"),
                  date(u"Date2"),
                  text(u"Mois", 30),
                  money(u"TotalMontant"),
                  money(u"TotalVersé"),
                  money(u"TotalReste"),
                  blob(u"Portrait", Shown),
                  text(u"DT1", 10), text(u"DT2", 10), text(u"DT3", 10), text(u"DT4", 10),
                  text(u"DT5", 10), text(u"DT6", 10), text(u"DT7", 10), text(u"DT8", 10),
                  text(u"NT1", 255), text(u"NT2", 255), text(u"NT3", 255), text(u"NT4", 255),
                  text(u"NT5", 255),
                  text(u"PI1", 255), text(u"PI2", 255), text(u"PI3", 255), text(u"PI4", 255),
                  text(u"PI5", 255),
                  blob(u"LOGO", Shown),
                  date(u"DateSave")}});
    return t;
}
// clang-format on

QString columnType(const FieldDef &f)
{
    const QString q = quoteIdentifier(f.name);
    switch (f.type) {
    case FieldType::AutoIncrement:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case FieldType::DateTime:
        return QStringLiteral("DATE");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Text:
        // The engine holds the size too, so another program cannot store a longer text.
        return QStringLiteral("VARCHAR(%1) CHECK (length(%2) <= %1)").arg(f.size).arg(q);
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

} // namespace

int TableDef::fieldIndex(QStringView fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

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
    static const std::vector<TableDef> all = makeTables();
    return all;
}

const TableDef *Schema::table(QStringView name)
{
    for (const TableDef &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const std::vector<QStringView> &Schema::openingOrder()
{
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

QString Schema::createStatement(const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << quoteIdentifier(f.name) + u' ' + columnType(f);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

QString quoteIdentifier(QStringView name)
{
    QString quoted = name.toString();
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace tavelo
