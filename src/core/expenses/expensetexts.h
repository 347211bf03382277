#pragma once

#include <QString>
#include <QStringList>

// The fixed texts of the expense panel, written once: the rules compare with them and the panel
// shows them.
namespace tavelo::expensetexts {

inline const QString Invoice = QStringLiteral("Facture");
inline const QString DeliveryNote = QStringLiteral("Bon de livraison");
inline const QString DocumentSeparator = QStringLiteral("------------------------------");
inline const QString NoInvoice = QStringLiteral("Sans facture");
inline const QStringList DocumentTypes = {Invoice, DeliveryNote, DocumentSeparator, NoInvoice};
// What "N° :" holds for an expense without invoice: a number that is not empty, and not one.
inline const QString NoDocumentNumber = QStringLiteral(" ");

inline const QString Cash = QStringLiteral("ESPÈCES . .");
inline const QString Cheque = QStringLiteral("CHÈQUE . .");

// The salary options open for this category only, spelled exactly so.
inline const QString SalaryCategory = QStringLiteral("SALAIRES");
inline const QString OtherWorkers = QStringLiteral("AUTRES TRAVAILLEURS ! . . .");

inline const QString AllCategories = QStringLiteral("Toutes les catégories");

// The month list of the views; the trailing spaces belong to the items, which the monthly report
// prints as they stand. The position plus one is the month's number.
inline const QStringList Months = {
    QStringLiteral("Janvier "), QStringLiteral("Février "), QStringLiteral("Mars "),
    QStringLiteral("Avril "),   QStringLiteral("Mai "),     QStringLiteral("Juin"),
    QStringLiteral("Juillet "), QStringLiteral("Août "),    QStringLiteral("Septembre"),
    QStringLiteral("Octobre "), QStringLiteral("Novembre"), QStringLiteral("Décembre"),
};

} // namespace tavelo::expensetexts
