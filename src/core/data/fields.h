/*
 * Gives each table's column names one definition as compile-time QStringView constants, one
 * namespace per table, so the schema and the rules refer to a column through the same string
 * instead of retyping it. Only names live here: the types, sizes and order of the columns are kept
 * elsewhere. The identifiers are plain ASCII while many values carry accents, a degree sign or a
 * hyphen, so the string, not the identifier, is what has to match the column. Names such as Code,
 * Montant or NiveauScolaire repeat across tables with the same text, yet each table keeps its own
 * constant.
 */
#pragma once

#include <QStringView>

// The field names of every table, written once; the schema and every rule use these.
namespace tavelo::fields {

namespace Etudiant {
// Being inline constexpr, each constant has a single definition shared by every file that includes
// this header, and building a QStringView over the u"" literal allocates nothing.
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView NBadge = u"NBadge";
inline constexpr QStringView Nom = u"Nom";
// The identifier drops the accent that the value keeps: Prenom names "Prénom", and likewise
// Categorie, Telephone and the others below. Renaming an identifier is harmless; editing a string
// changes which column every user of the constant refers to.
inline constexpr QStringView Prenom = u"Prénom";
inline constexpr QStringView NomPrenom = u"NomPrénom";
inline constexpr QStringView DateNaissance = u"DateNaissance";
inline constexpr QStringView LieuNaissance = u"LieuNaissance";
inline constexpr QStringView Adresse = u"Adresse";
inline constexpr QStringView Ville = u"Ville";
inline constexpr QStringView Categorie = u"Catégorie";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
inline constexpr QStringView DateInscription = u"DateInscription";
inline constexpr QStringView DateDebut = u"DateDebut";
inline constexpr QStringView Telephone = u"Téléphone";
// The value holds a hyphen, which an identifier cannot, hence Email for "E-mail".
inline constexpr QStringView Email = u"E-mail";
inline constexpr QStringView ChiffreAffaire = u"ChiffreAffaire";
inline constexpr QStringView Observation = u"Observation";
inline constexpr QStringView Portrait = u"Portrait";
} // namespace Etudiant

namespace PlanningCours {
// Inside namespace PlanningCours an unqualified Etudiant names this string and hides the sibling
// namespace fields::Etudiant, so code placed here must qualify that namespace to reach it. The
// same holds for Professeurs in ListeMatiere and Classes, Fournisseur in Frais, and for
// Fournisseur, Niveau, Groupe and Annee within their own namespaces.
inline constexpr QStringView Etudiant = u"Etudiant";
inline constexpr QStringView Telephone = u"Téléphone";
inline constexpr QStringView CodeBadge = u"CodeBadge";
// The value is spelled "Statu" here and in PlanningCoursEX and Classes; changing the spelling in
// one place makes that constant stop matching the column.
inline constexpr QStringView Statu = u"Statu";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Jours1 = u"Jours1";
inline constexpr QStringView Heure1 = u"Heure1";
inline constexpr QStringView Jours2 = u"Jours2";
inline constexpr QStringView Heure2 = u"Heure2";
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView Groupe = u"Groupe";
inline constexpr QStringView Niveau = u"Niveau";
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView CodeEtudiant = u"CodeEtudiant";
// CodeProfesseur is singular here, whereas ListeMatiere spells CodeProfesseurs; the two strings
// differ by that last letter and are not interchangeable.
inline constexpr QStringView CodeProfesseur = u"CodeProfesseur";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView Montant = u"Montant";
inline constexpr QStringView Paiement = u"Paiement";
inline constexpr QStringView Carte = u"Carte";
inline constexpr QStringView Presence = u"Présence";
inline constexpr QStringView Professeur = u"Professeur";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
inline constexpr QStringView CodePresence = u"CodePrésence";
inline constexpr QStringView TextPresence = u"TextPrésence";
inline constexpr QStringView CodeStatu = u"CodeStatu";
} // namespace PlanningCours

namespace PlanningCoursEX {
// Shares most names and texts with PlanningCours, but each is its own constant, so changing one
// table's name leaves the other's untouched; ListeMatiereEX stands to ListeMatiere the same way.
inline constexpr QStringView CodeBadge = u"CodeBadge";
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView Groupe = u"Groupe";
inline constexpr QStringView Niveau = u"Niveau";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
inline constexpr QStringView Jours1 = u"Jours1";
inline constexpr QStringView Heure1 = u"Heure1";
inline constexpr QStringView Jours2 = u"Jours2";
inline constexpr QStringView Heure2 = u"Heure2";
inline constexpr QStringView Montant = u"Montant";
inline constexpr QStringView Carte = u"Carte";
inline constexpr QStringView Statu = u"Statu";
inline constexpr QStringView CodeStatu = u"CodeStatu";
} // namespace PlanningCoursEX

namespace MatiereSoutiens {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView CodeNiveauScolaire = u"CodeNiveauScolaire";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
inline constexpr QStringView SimpleMatiere = u"SimpleMatiere";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Montant = u"Montant";
} // namespace MatiereSoutiens

namespace MatierePerfectionnement {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView SimpleMatiere = u"SimpleMatiere";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Adulte = u"Adulte";
inline constexpr QStringView Enfant = u"Enfant";
inline constexpr QStringView Etudiant = u"Etudiant";
inline constexpr QStringView Carte = u"Carte";
} // namespace MatierePerfectionnement

namespace Professeurs {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Nom = u"Nom";
inline constexpr QStringView Prenom = u"Prénom";
inline constexpr QStringView Adresse = u"Adresse";
inline constexpr QStringView NomPrenom = u"NomPrénom";
inline constexpr QStringView DateInscription = u"DateInscription";
inline constexpr QStringView Email = u"E-mail";
inline constexpr QStringView TelMobile = u"TélMobile";
inline constexpr QStringView Ville = u"Ville";
inline constexpr QStringView Observation = u"Observation";
inline constexpr QStringView Portrait = u"Portrait";
inline constexpr QStringView ChiffreAffaire = u"ChiffreAffaire";
} // namespace Professeurs

namespace ListeMatiere {
// CodeProfesseurs keeps the plural of the table's name Professeurs, unlike CodeProfesseur in
// PlanningCours.
inline constexpr QStringView Professeurs = u"Professeurs";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView CodeProfesseurs = u"CodeProfesseurs";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
inline constexpr QStringView Niveau = u"Niveau";
} // namespace ListeMatiere

namespace ListeMatiereEX {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Niveau = u"Niveau";
inline constexpr QStringView NiveauScolaire = u"NiveauScolaire";
} // namespace ListeMatiereEX

namespace Paiement {
// Badge and CodeBadge are two distinct columns of this table, as are NomPrénom, Nom and Prénom.
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView CodeEtudiant = u"CodeEtudiant";
inline constexpr QStringView Badge = u"Badge";
inline constexpr QStringView NomPrenom = u"NomPrénom";
inline constexpr QStringView Nom = u"Nom";
inline constexpr QStringView Prenom = u"Prénom";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView CodeBadge = u"CodeBadge";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView DateDebut = u"DateDebut";
// DateFin here, but DateDeFin in Notifications; the two texts name columns of different tables and
// do not match each other.
inline constexpr QStringView DateFin = u"DateFin";
inline constexpr QStringView NSession = u"NSession";
inline constexpr QStringView Montant = u"Montant";
inline constexpr QStringView Verse = u"Versé";
inline constexpr QStringView Reste = u"Reste";
inline constexpr QStringView Observation = u"Observation";
inline constexpr QStringView Etat = u"Etat";
inline constexpr QStringView DatePaiement = u"DatePaiement";
inline constexpr QStringView MoisPaiement = u"MoisPaiement";
inline constexpr QStringView AnneePaiement = u"AnnéePaiement";
} // namespace Paiement

namespace Notifications {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView CodeEtudiant = u"CodeEtudiant";
inline constexpr QStringView Nom = u"Nom";
inline constexpr QStringView Prenom = u"Prénom";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView CodeBadge = u"CodeBadge";
inline constexpr QStringView Cours = u"Cours";
inline constexpr QStringView Matiere = u"Matiere";
// Spelled "DateDeFin", with the "De", unlike Paiement::DateFin.
inline constexpr QStringView DateDeFin = u"DateDeFin";
inline constexpr QStringView Montant = u"Montant";
} // namespace Notifications

namespace Classes {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Classe = u"Classe";
inline constexpr QStringView Statu = u"Statu";
inline constexpr QStringView NEtudiant = u"NEtudiant";
inline constexpr QStringView CodeStatu = u"CodeStatu";
inline constexpr QStringView Jours1 = u"Jours1";
inline constexpr QStringView Jours2 = u"Jours2";
inline constexpr QStringView Professeurs = u"Professeurs";
} // namespace Classes

namespace Frais {
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView Date = u"Date";
inline constexpr QStringView Fournisseur = u"Fournisseur";
inline constexpr QStringView TypeDocument = u"TypeDocument";
// "N°Document" holds a degree sign, as does "N°" in Niveau and Groupe; like the accents, these
// characters reach the program through the source encoding, so the header has to be compiled as
// UTF-8 for the strings to come out as written.
inline constexpr QStringView NoDocument = u"N°Document";
inline constexpr QStringView ModePaiement = u"ModePaiement";
inline constexpr QStringView Montant = u"Montant";
inline constexpr QStringView NPMontant = u"NPMontant";
inline constexpr QStringView Mois = u"Mois";
inline constexpr QStringView Annee = u"Année";
inline constexpr QStringView Code = u"Code";
} // namespace Frais

namespace TypeFrais {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView TotalFraisMois = u"TotalFraisMois";
} // namespace TypeFrais

namespace Fournisseur {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Fournisseur = u"Fournisseur";
} // namespace Fournisseur

namespace Niveau {
// Niveau and Groupe name their key column "N°", where most other tables here use "Code".
inline constexpr QStringView No = u"N°";
inline constexpr QStringView Niveau = u"Niveau";
} // namespace Niveau

namespace Groupe {
inline constexpr QStringView No = u"N°";
inline constexpr QStringView Groupe = u"Groupe";
} // namespace Groupe

namespace Annee {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Annee = u"Année";
} // namespace Annee

namespace Utilisateurs {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Utilisateur = u"Utilisateur";
inline constexpr QStringView Passe = u"Passe";
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView Numero = u"Numéro";
} // namespace Utilisateurs

namespace Parametres {
// DT1 to DT8, NT1 to NT5 and PI1 to PI5 are taken as they stand: each value equals its identifier.
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView TotalFraisMois = u"TotalFraisMois";
inline constexpr QStringView Date1 = u"Date1";
inline constexpr QStringView Date2 = u"Date2";
inline constexpr QStringView Mois = u"Mois";
inline constexpr QStringView TotalMontant = u"TotalMontant";
inline constexpr QStringView TotalVerse = u"TotalVersé";
inline constexpr QStringView TotalReste = u"TotalReste";
inline constexpr QStringView Portrait = u"Portrait";
inline constexpr QStringView DT1 = u"DT1";
inline constexpr QStringView DT2 = u"DT2";
inline constexpr QStringView DT3 = u"DT3";
inline constexpr QStringView DT4 = u"DT4";
inline constexpr QStringView DT5 = u"DT5";
inline constexpr QStringView DT6 = u"DT6";
inline constexpr QStringView DT7 = u"DT7";
inline constexpr QStringView DT8 = u"DT8";
inline constexpr QStringView NT1 = u"NT1";
inline constexpr QStringView NT2 = u"NT2";
inline constexpr QStringView NT3 = u"NT3";
inline constexpr QStringView NT4 = u"NT4";
inline constexpr QStringView NT5 = u"NT5";
inline constexpr QStringView PI1 = u"PI1";
inline constexpr QStringView PI2 = u"PI2";
inline constexpr QStringView PI3 = u"PI3";
inline constexpr QStringView PI4 = u"PI4";
inline constexpr QStringView PI5 = u"PI5";
inline constexpr QStringView LOGO = u"LOGO";
inline constexpr QStringView DateSave = u"DateSave";
} // namespace Parametres

// The program's own tables, beside the school's.
namespace Recus {
// Compte, Poste and ModifiéLe recur with the same text in JournalOperations and Presences, and Clé
// in Reglages; each table still keeps its own constant.
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Numero = u"Numéro";
inline constexpr QStringView Annee = u"Année";
inline constexpr QStringView Rang = u"Rang";
inline constexpr QStringView CodePaiement = u"CodePaiement";
inline constexpr QStringView Date = u"Date";
inline constexpr QStringView Heure = u"Heure";
inline constexpr QStringView Compte = u"Compte";
inline constexpr QStringView Poste = u"Poste";
inline constexpr QStringView Impressions = u"Impressions";
inline constexpr QStringView ModifieLe = u"ModifiéLe";
} // namespace Recus

namespace JournalOperations {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Date = u"Date";
inline constexpr QStringView Heure = u"Heure";
inline constexpr QStringView Compte = u"Compte";
inline constexpr QStringView Poste = u"Poste";
inline constexpr QStringView Genre = u"Genre";
inline constexpr QStringView NomTable = u"NomTable";
inline constexpr QStringView Cle = u"Clé";
inline constexpr QStringView Montant = u"Montant";
inline constexpr QStringView Detail = u"Détail";
} // namespace JournalOperations

namespace Presences {
// Distinct from PlanningCours::Presence, which is one column of another table named "Présence";
// this namespace holds the columns of a table of its own.
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Date = u"Date";
inline constexpr QStringView Classe = u"Classe";
inline constexpr QStringView CodePlanning = u"CodePlanning";
inline constexpr QStringView CodeEtudiant = u"CodeEtudiant";
inline constexpr QStringView Etudiant = u"Etudiant";
inline constexpr QStringView CodeCours = u"CodeCours";
inline constexpr QStringView CodeMatiere = u"CodeMatiere";
inline constexpr QStringView Matiere = u"Matiere";
inline constexpr QStringView Marque = u"Marque";
inline constexpr QStringView Compte = u"Compte";
inline constexpr QStringView ModifieLe = u"ModifiéLe";
} // namespace Presences

namespace Reglages {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Cle = u"Clé";
inline constexpr QStringView Valeur = u"Valeur";
} // namespace Reglages

} // namespace tavelo::fields
