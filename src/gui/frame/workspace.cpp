/*
 * Gives each work panel its widget object name and the navigation item that opens it, looked up in
 * one table indexed by the panel's enum value. The object names are kept as UTF-16 literals
 * because several carry accented letters. The navigation items are plain ASCII, so they are read
 * as Latin-1. The table has to list the panels in PanelId's own order; only its length is checked
 * when compiling.
 */
#include "gui/frame/workspace.h"

#include <iterator>

namespace tavelo {

namespace {

struct PanelNames
{
    PanelId id;
    const char16_t *objectName;
    const char *navigationItem;
};

// In PanelId's order.
constexpr PanelNames Names[] = {
    {PanelId::StudentRegistration, u"InscriptionEtudiants", "itemStudentRegistration"},
    {PanelId::StudentList, u"ListeEtudiants", "itemStudentList"},
    {PanelId::Consultation, u"ConsultationAvencé", "itemConsultation"},
    {PanelId::Notifications, u"Notifications", "itemNotifications"},
    {PanelId::TeacherRegistration, u"InscriptionProfesseurs", "itemTeacherRegistration"},
    {PanelId::TeacherList, u"ListeProfesseurs", "itemTeacherList"},
    {PanelId::PaymentEntry, u"Paiement", "itemPaymentEntry"},
    {PanelId::PaymentControl, u"ContrôlerPaiement", "itemPaymentControl"},
    {PanelId::Debtors, u"Débiteurs", "itemDebtors"},
    {PanelId::Expenses, u"LesFrais", "itemExpenses"},
};
// This catches a panel added to AllPanels without a row here, but not two rows that are swapped.
static_assert(std::size(Names) == std::size(AllPanels));

const PanelNames &namesOf(PanelId id)
{
    // The enum's underlying value is the row: PanelId::Consultation is 2, so it reads the third
    // row. An id outside the enumerators would read past the table.
    return Names[size_t(id)];
}

} // namespace

QString panelObjectName(PanelId id)
{
    return QString::fromUtf16(namesOf(id).objectName);
}

QString panelNavigationItem(PanelId id)
{
    return QString::fromLatin1(namesOf(id).navigationItem);
}

} // namespace tavelo
