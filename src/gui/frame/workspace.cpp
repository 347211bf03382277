#include "gui/frame/workspace.h"

namespace tavelo {

QString panelObjectName(PanelId id)
{
    switch (id) {
    case PanelId::StudentRegistration:
        return QStringLiteral("InscriptionEtudiants");
    case PanelId::StudentList:
        return QStringLiteral("ListeEtudiants");
    case PanelId::Consultation:
        return QStringLiteral("ConsultationAvencé");
    case PanelId::Notifications:
        return QStringLiteral("Notifications");
    case PanelId::TeacherRegistration:
        return QStringLiteral("InscriptionProfesseurs");
    case PanelId::TeacherList:
        return QStringLiteral("ListeProfesseurs");
    case PanelId::PaymentEntry:
        return QStringLiteral("Paiement");
    case PanelId::PaymentControl:
        return QStringLiteral("ContrôlerPaiement");
    case PanelId::Expenses:
        return QStringLiteral("LesFrais");
    }
    return {};
}

QString panelNavigationItem(PanelId id)
{
    switch (id) {
    case PanelId::StudentRegistration:
        return QStringLiteral("itemStudentRegistration");
    case PanelId::StudentList:
        return QStringLiteral("itemStudentList");
    case PanelId::Consultation:
        return QStringLiteral("itemConsultation");
    case PanelId::Notifications:
        return QStringLiteral("itemNotifications");
    case PanelId::TeacherRegistration:
        return QStringLiteral("itemTeacherRegistration");
    case PanelId::TeacherList:
        return QStringLiteral("itemTeacherList");
    case PanelId::PaymentEntry:
        return QStringLiteral("itemPaymentEntry");
    case PanelId::PaymentControl:
        return QStringLiteral("itemPaymentControl");
    case PanelId::Expenses:
        return QStringLiteral("itemExpenses");
    }
    return {};
}

} // namespace tavelo
