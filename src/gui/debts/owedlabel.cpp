/*
 * Shows, in bold red, what a student still owes according to studentDebt over `Paiement`.
 */
#include "gui/debts/owedlabel.h"

#include "core/data/database.h"
#include "core/debts/debttexts.h"
#include "core/debts/studentdebt.h"

namespace tavelo {

OwedLabel::OwedLabel(Database &db, QWidget *parent)
    : QLabel(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("owedLabel"));
    setStyleSheet(QStringLiteral("color: #b3261e; font-weight: bold;"));
    setWordWrap(true);
    hide();
}

void OwedLabel::showStudent(qint64 studentKey)
{
    // A key of 0 or below gives zero Money without reading the payments. Zero leaves the text
    // empty and the label hidden.
    const Money owed
        = studentKey > 0 ? studentDebt(m_db[tables::Paiement], studentKey).owed : Money();
    setText(owed.isZero() ? QString() : debttexts::OwesStill.arg(owed.text()));
    setAccessibleName(text());
    setVisible(!owed.isZero());
}

} // namespace tavelo
