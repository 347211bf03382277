/*
 * Defines the navigation bar's fixed sections and builds one QToolBox page per section, with one
 * tool button per item. Each button's object name is its item's name, and clicking it emits
 * itemTriggered with that name, so callers identify items by name and find them again through
 * item(). addNavigationItem finds an existing section page by its object name and appends a button
 * to it. The constructor ends by opening the last section.
 */
#include "gui/frame/navigationbar.h"

#include "gui/widgets/icons.h"

#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavelo {

const std::vector<NavigationSection> &navigationSections()
{
    using S = QString;
    // A function-local static, built on the first call and shared by every later one. The order
    // here is the order of the pages, so the last entry is the section opened at start. Each item
    // gives its object name, button text, tooltip hint and icon name in that order.
    static const std::vector<NavigationSection> sections = {
        {"sectionStudents",
         S::fromUtf8("Étudiants"),
         "students",
         {{"itemStudentRegistration", S::fromUtf8("Inscription des étudiants"),
           S::fromUtf8("Inscription des étudiants"), "registration"},
          {"itemStudentList", S::fromUtf8("Liste des étudiants"),
           S::fromUtf8("Liste des étudiants"), "student-list"},
          {"itemConsultation", S::fromUtf8("Consultation avancée"),
           S::fromUtf8("Consultation avancée"), "consultation"},
          {"itemNotifications", S::fromUtf8("Notifications !"),
           S::fromUtf8("Notifications pour les étudiants"), "notifications"}}},
        {"sectionTeachers",
         S::fromUtf8("Professeurs"),
         "teachers",
         {{"itemTeacherRegistration", S::fromUtf8("Inscription des professeurs"),
           S::fromUtf8("Inscription des professeurs"), "teacher-registration"},
          {"itemTeacherList", S::fromUtf8("Liste des professeurs"),
           S::fromUtf8("Liste des professeurs"), "teacher-list"}}},
        {"sectionPayments",
         S::fromUtf8("Paiement"),
         "payments",
         {{"itemPaymentEntry", S::fromUtf8("Ajouter un paiement"),
           S::fromUtf8("Ajouter un paiement"), "payment-add"},
          {"itemPaymentControl", S::fromUtf8("Contrôler paiement"),
           S::fromUtf8("Contrôler paiement 'Recherche', 'Filtrage' . . ."), "payment-control"},
          {"itemDebtors", S::fromUtf8("Débiteurs"),
           S::fromUtf8("Ce que chaque étudiant doit encore"), "debtors"}}},
        {"sectionExpenses",
         S::fromUtf8("Frais"),
         "expenses",
         {{"itemExpenses", S::fromUtf8("Gestion de frais"), S::fromUtf8("Gestion de frais"),
           "expense-manage"},
          {"itemExpenseCategories", S::fromUtf8("Catégories de frais"),
           S::fromUtf8("Ajouter un nouveau catégorie de frais"), "expense-categories"},
          {"itemSuppliers", S::fromUtf8("Fournisseurs"),
           S::fromUtf8("Ajouter un nouveau fournisseur"), "suppliers"}}},
        {"sectionSettings",
         S::fromUtf8("Paramètres"),
         "settings",
         {{"itemAccounts", S::fromUtf8("Paramètres de logiciel"),
           S::fromUtf8("Paramètres de logiciel"), "accounts"},
          {"itemPrintSettings", S::fromUtf8("Paramètres d'impression"),
           S::fromUtf8("Paramètres d'impression"), "print-settings"}}},
        {"sectionBackup",
         S::fromUtf8("Sauvegarde ( Back Up )"),
         "backup",
         {{"itemBackup", S::fromUtf8("Sauvegarder les données"),
           S::fromUtf8("Sauvegarder les données"), "backup-save"},
          {"itemRestore", S::fromUtf8("Restauration de données"),
           S::fromUtf8("Restauration de données"), "backup-restore"}}},
        {"sectionSupport",
         S::fromUtf8("Support technique"),
         "support",
         {{"itemAbout", S::fromUtf8("À propos du produit"), S::fromUtf8("À propos du produit"),
           "about"},
          {"itemTechnicalSheet", S::fromUtf8("Fiche technique"),
           S::fromUtf8("Fiche technique de logiciel"), "technical-sheet"},
          {"itemTraining", S::fromUtf8("Formation de logiciel"),
           S::fromUtf8("Formation de logiciel"), "training"},
          {"itemHelp", S::fromUtf8("Demande d'aide !"), S::fromUtf8("Demande d'aide !"), "help"}}},
    };
    return sections;
}

NavigationBar::NavigationBar(QWidget *parent)
    : QToolBox(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    for (const NavigationSection &section : navigationSections()) {
        auto *page = new QWidget(this);
        // The page takes the section's name as its object name, which addNavigationItem looks up
        // later.
        page->setObjectName(QString::fromLatin1(section.name));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(6, 4, 6, 8);
        layout->setSpacing(2);
        // The buttons go in the order the section lists its items.
        for (const NavigationItem &entry : section.items)
            layout->addWidget(makeButton(page, entry));
        // The stretch stays the last entry of the layout and keeps the buttons at the top;
        // addNavigationItem relies on it being last.
        layout->addStretch(1);
        addItem(page, appIcon(section.icon), section.caption);
    }
    // Runs after every page is added, so count() already covers all sections.
    openLastSection();
}

QToolButton *NavigationBar::makeButton(QWidget *page, const NavigationItem &entry)
{
    auto *button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(entry.name));
    button->setText(entry.text);
    button->setToolTip(entry.hint);
    button->setAccessibleName(entry.text);
    button->setAccessibleDescription(entry.hint);
    button->setIcon(appIcon(entry.icon));
    // Small icons with the text beside them, raised only on hover, keep each button a single
    // compact row.
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Expanding horizontally and fixed vertically, the buttons fill the page's width without
    // growing taller.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // The name is copied into the lambda so that the emitted name does not depend on the button's
    // object name at click time.
    const QString name = button->objectName();
    // With `this` as the context object, the connection ends when the bar is destroyed.
    connect(button, &QToolButton::clicked, this, [this, name] { Q_EMIT itemTriggered(name); });
    return button;
}

void NavigationBar::addNavigationItem(const char *sectionName, const NavigationItem &entry)
{
    // findChild searches every descendant by object name, so a section name must not also be used
    // by an item. An unknown name, or a page whose layout is not a QVBoxLayout, makes the call a
    // no-op.
    auto *page = findChild<QWidget *>(QString::fromLatin1(sectionName));
    auto *layout = page ? qobject_cast<QVBoxLayout *>(page->layout()) : nullptr;
    if (!layout)
        return;
    // Above the stretch that keeps the items at the top of the section.
    layout->insertWidget(layout->count() - 1, makeButton(page, entry));
}

QToolButton *NavigationBar::item(const QString &name) const
{
    // Null when no tool button has that name; with duplicate names, findChild returns one of them.
    return findChild<QToolButton *>(name);
}

void NavigationBar::setItemEnabled(const QString &name, bool enabled)
{
    // Unknown names are ignored.
    if (QToolButton *button = item(name))
        button->setEnabled(enabled);
}

} // namespace tavelo
