/*
 * Lists the names of the reports the program offers and finds the definition file for a report
 * name. A copy in the work folder wins over the one shipped with the program. Both lists are built
 * once as function-local statics, with the finance reports placed last.
 */
#include "reportcatalogue.h"

#include <QFileInfo>

namespace tavelo {

namespace {

// The finance report names are kept in their own list and appended after all the others in the
// catalogue.
const QStringList &financeReports()
{
    static const QStringList names{
        QStringLiteral("FinancesRecettesMois"),       QStringLiteral("FinancesRecettesMatiere"),
        QStringLiteral("FinancesRecettesProfesseur"), QStringLiteral("FinancesRecettesCours"),
        QStringLiteral("FinancesFraisMois"),          QStringLiteral("FinancesResultatMois"),
    };
    return names;
}

} // namespace

const QStringList &reportCatalogue()
{
    static const QStringList names{
        QStringLiteral("ListeEtudiants"),     QStringLiteral("BadgeEtudiants"),
        QStringLiteral("FichierEtudiant"),    QStringLiteral("ListeProfesseurs"),
        QStringLiteral("FichierProfesseur"),  QStringLiteral("ListePaiement"),
        QStringLiteral("FichierPaiement"),    QStringLiteral("Frais"),
        QStringLiteral("FraisMois1"),         QStringLiteral("FraisMois2"),
        QStringLiteral("Consultation"),       QStringLiteral("Classes1"),
        QStringLiteral("Classes2"),           QStringLiteral("FeuillePrésence1-4"),
        QStringLiteral("FeuillePrésence2-4"), QStringLiteral("FeuillePrésence1-8"),
        QStringLiteral("FeuillePrésence2-8"), QStringLiteral("ReçuPaiement"),
        QStringLiteral("ListeDebiteurs"),     QStringLiteral("ReleveCompte"),
        QStringLiteral("JournalOperations"),  QStringLiteral("CaisseDuJour"),
        QStringLiteral("ListeAbsents"),       QStringLiteral("HistoriquePresences"),
    };
    // `all` is built on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList all = names + financeReports();
    return all;
}

bool isCatalogueReport(const QString &name)
{
    // The match is exact and case-sensitive, since QStringList::contains is case-sensitive by
    // default.
    return reportCatalogue().contains(name);
}

QString reportDefinitionPath(const QString &reportName, const QString &workFolderReports,
                             const QString &programReports)
{
    // The file name is a leading slash, the report's name and ReportFileSuffix, so both folders
    // are given without a trailing slash.
    const QString file = u'/' + reportName + ReportFileSuffix.toString();
    const QString own = workFolderReports + file;
    // The work folder's copy is used when it exists. When there is no program folder, the
    // work-folder path is returned even if no file is there.
    if (QFileInfo::exists(own) || programReports.isEmpty())
        return own;
    const QString shipped = programReports + file;
    // When neither file exists, the work-folder path is returned, so callers always get a path
    // inside the work folder in that case.
    return QFileInfo::exists(shipped) ? shipped : own;
}

} // namespace tavelo
