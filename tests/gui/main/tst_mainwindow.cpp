/*
 * Exercises the main window over a test school that init fills with two users, two students, one
 * teacher and one payment of 1500 for January 2027. The clock is fixed at 15 January 2027,
 * 21:30:05. Each test clicks navigation items, types into the global search, triggers the show and
 * hide results actions, or reads summary labels by object name. It then checks which panel is
 * visible, which dialogs or messages appeared and what the tables hold. The window is rebuilt for
 * every test and destroyed in cleanup before the clock is reset.
 */
#include "core/data/clock.h"
#include "gui/finance/financewindow.h"
#include "gui/finance/moneychart.h"
#include "gui/frame/globalsearchbox.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workpanel.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

// The main window as a clerk uses it: navigation, panels, search, summary, clock.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // The school owns the database that the window reads. cleanup destroys the window, so it never
    // outlives the school that the next init replaces.
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;

    // Returns the text of the main window's label with that object name.
    QString figure(const char *name) { return labelText(m_window.get(), name); }
    QLineEdit *searchBox() { return m_window->findChild<QLineEdit *>("searchEdit"); }
    QComboBox *searchMode() { return m_window->findChild<QComboBox *>("searchModeList"); }
    // Takes the navigation item's object name and clicks its button.
    void click(const char *item) { m_window->navigation().item(item)->click(); }

private Q_SLOTS:
    void init()
    {
        // The fixed time gives the clock label 21:30:05 and puts the January 2027 payment in the
        // current month.
        Clock::setNow(QDateTime(QDate(2027, 1, 15), QTime(21, 30, 5)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        Table &users = (*m_school)[tables::Utilisateurs];
        // add returns a positive value when the row was stored.
        QVERIFY(TestSchool::add(users, {{u"Utilisateur", "DIRECTEUR"}, {u"Numéro", 1}}) > 0);
        QVERIFY(TestSchool::add(users, {{u"Utilisateur", "SECRETAIRE"}, {u"Numéro", 2}}) > 0);
        Table &students = (*m_school)[tables::Etudiant];
        QVERIFY(TestSchool::add(students, {{u"NomPrénom", "BENALI Karim"}}) > 0);
        QVERIFY(TestSchool::add(students, {{u"NomPrénom", "O'NEIL Sarah"}}) > 0);
        QVERIFY(TestSchool::add((*m_school)[tables::Professeurs],
                                {{u"NomPrénom", "SAADI Omar"}, {u"Code", 7}})
                > 0);
        QVERIFY(TestSchool::add(
                    (*m_school)[tables::Paiement],
                    {{u"Montant", 1500.0}, {u"MoisPaiement", "01"}, {u"AnnéePaiement", "2027"}})
                > 0);
        // The window is opened after the rows exist, so its summary counts two students and 1500
        // of revenue.
        m_window = openSchoolWindow(*m_school);
    }

    void cleanup()
    {
        m_window.reset();
        Clock::reset();
    }

    void navigationItems()
    {
        QStringList texts;
        QStringList hints;
        for (const NavigationSection &section : navigationSections()) {
            for (const NavigationItem &item : section.items) {
                QToolButton *button = m_window->navigation().item(item.name);
                QVERIFY(button && button->isEnabled());
                texts << button->text();
                hints << button->toolTip();
            }
        }
        // The system's 19, and the debtor list.
        QCOMPARE(texts.size(), 20);
        // The 20 items are spread over seven sections.
        QCOMPARE(navigationSections().size(), 7u);
        QCOMPARE(m_window->navigation().itemText(6), QString("Support technique"));
        QCOMPARE(m_window->navigation().itemText(5), QString("Sauvegarde ( Back Up )"));
        // The window starts on section 6, the last one, "Support technique".
        QCOMPARE(m_window->navigation().currentIndex(), 6);
        QVERIFY(hints.contains("Contrôler paiement 'Recherche', 'Filtrage' . . ."));
        QVERIFY(hints.contains("Notifications pour les étudiants"));
        QVERIFY(texts.contains("Demande d'aide !"));
    }

    void panelsShowOneAtATime_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("panel");
        QTest::newRow("registration") << "itemStudentRegistration"
                                      << "InscriptionEtudiants";
        QTest::newRow("students") << "itemStudentList"
                                  << "ListeEtudiants";
        QTest::newRow("consultation") << "itemConsultation"
                                      << "ConsultationAvencé";
        QTest::newRow("notifications") << "itemNotifications"
                                       << "Notifications";
        QTest::newRow("teacher registration") << "itemTeacherRegistration"
                                              << "InscriptionProfesseurs";
        QTest::newRow("teachers") << "itemTeacherList"
                                  << "ListeProfesseurs";
        QTest::newRow("payment") << "itemPaymentEntry"
                                 << "Paiement";
        QTest::newRow("payment control") << "itemPaymentControl"
                                         << "ContrôlerPaiement";
        QTest::newRow("debtors") << "itemDebtors"
                                 << "Débiteurs";
        QTest::newRow("expenses") << "itemExpenses"
                                  << "LesFrais";
    }

    void panelsShowOneAtATime()
    {
        QFETCH(QString, item);
        QFETCH(QString, panel);
        QCOMPARE(m_window->visiblePanel(), std::optional<PanelId>());
        // click takes a const char *, and the item names are plain ASCII, so toLatin1 keeps them
        // intact.
        click(item.toLatin1().constData());
        const std::optional<PanelId> shown = m_window->visiblePanel();
        QVERIFY(shown);
        QCOMPARE(panelObjectName(*shown), panel);
        QVERIFY(m_window->panel(*shown)->isVisible());
        int visible = 0;
        for (WorkPanel *p : m_window->findChildren<WorkPanel *>())
            visible += p->isVisible();
        QCOMPARE(visible, 1);
        // The caption bar's close button brings the summary back.
        m_window->panel(*shown)->closeButton()->click();
        QCOMPARE(m_window->visiblePanel(), std::optional<PanelId>());
        // Opening the panel again checks that the home button also returns to the summary.
        click(item.toLatin1().constData());
        m_window->findChild<QToolButton *>("homeButton")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional<PanelId>());
    }

    void itemsWithoutPanel()
    {
        MessageScript script;
        // Expense categories and suppliers go through the name-list dialog.
        script.answerDialog([](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>("nameEdit");
            QTest::keyClicks(edit, "loyer");
            QTest::keyClick(edit, Qt::Key_Return);
            return int(QDialog::Accepted);
        });
        click("itemExpenseCategories");
        click("itemSuppliers");
        click("itemAbout");
        // The dialogs are recorded in order by object name: the name-list dialog twice, then the
        // about dialog.
        QCOMPARE(script.dialogs(), (QStringList{"Form8", "Form8", "Form4"}));
        // The typed "loyer" is stored in capitals, in the expense types.
        QCOMPARE(m_school->countInFile(tables::TypeFrais, "Type = 'LOYER'"), 1);
        QCOMPARE(m_school->countInFile(tables::Fournisseur), 0);

        QList<QUrl> opened;
        // The opener is replaced by a recorder that reports success, so no viewer is launched and
        // the URL can be checked.
        m_window->setDocumentOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        QDir().mkpath(m_school->folder().filesFolder());
        QFile sheet(m_school->folder().filesFolder() + "/Fiche Technique.pdf");
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        // Only a header line is written, since the opener never reads the file.
        sheet.write("%PDF-1.4\n");
        sheet.close();
        click("itemTechnicalSheet");
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(sheet.fileName())});
        click("itemTraining");
        click("itemHelp");
        // Training and help show no message and open no panel.
        QCOMPARE(script.texts(), QStringList());
        QCOMPARE(m_window->visiblePanel(), std::optional<PanelId>());
    }

    void globalSearch()
    {
        QLineEdit *box = searchBox();
        QSignalSpy changed(&m_window->globalSearch(), &GlobalSearchBox::changed);
        // The three keys "o", "'" and "n" narrow the students to O'NEIL Sarah, so the apostrophe
        // is matched as a letter.
        QTest::keyClicks(box, "o'n");
        Table &students = m_window->database()[tables::Etudiant];
        QCOMPARE(students.RecordCount(), 1);
        QCOMPARE(students.text(u"NomPrénom"), QString("O'NEIL Sarah"));
        QCOMPARE(changed.count(), 3); // every key
        QVERIFY(m_window->visiblePanel() == std::nullopt); // the search does not switch panels

        int studentFiles = 0;
        int teacherFiles = 0;
        m_window->setStudentFileOpener([&] { ++studentFiles; });
        m_window->setTeacherFileOpener([&] { ++teacherFiles; });
        QTest::keyClick(box, Qt::Key_Return);
        // Return with one student matched opens that student's file once.
        QCOMPARE(studentFiles, 1);
        // The keys append to the box, giving "o'nzzz", which matches no student.
        QTest::keyClicks(box, "zzz");
        QCOMPARE(students.RecordCount(), 0);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(studentFiles, 1); // no match opens nothing

        // The teacher mode starts from an empty box and leaves the students' filter in place.
        QTest::keyClicks(box, QString());
        // Refilling the box with "o'n" brings the students' filter back to one record before the
        // mode changes.
        box->setText("o'n");
        // Index 1 is the teacher mode. Switching to it empties the box but leaves the student
        // filter at one row.
        searchMode()->setCurrentIndex(1);
        QVERIFY(box->text().isEmpty());
        QCOMPARE(m_window->globalSearch().mode(), SearchMode::Teachers);
        QVERIFY(m_window->findChild<QLabel *>("teacherModeIcon")->isVisible());
        QVERIFY(!m_window->findChild<QLabel *>("studentModeIcon")->isVisible());
        QCOMPARE(students.RecordCount(), 1);
        QCOMPARE(m_window->database()[tables::Professeurs].RecordCount(), 1);
        QTest::keyClicks(box, "saadi");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(teacherFiles, 1);
        QCOMPARE(studentFiles, 1);
    }

    void summaryFollowsTheRightsLevel()
    {
        QCOMPARE(m_window->session().userName(), QString("DIRECTEUR"));
        QCOMPARE(figure("studentsLabel"), QString("2"));
        // The amount is written with a decimal comma and the "DA" suffix.
        QCOMPARE(figure("revenueMonthLabel"), QString("1500,00 DA"));
        // The charts show the money as the program writes it, on the axis and on hover.
        QWidget *charts = m_window->findChild<QWidget *>("chartsArea");
        auto *flow = m_window->findChild<MoneyChart *>("flowChart");
        QVERIFY(charts->isVisibleTo(m_window.get()));
        // The first vertical axis is a category axis whose labels are money texts, so 1500 must
        // appear among them.
        auto *amounts = qobject_cast<QCategoryAxis *>(flow->chart()->axes(Qt::Vertical).first());
        QVERIFY(amounts->categoriesLabels().contains(Money::fromCentimes(150000).text()));
        auto *bars = qobject_cast<QBarSeries *>(flow->chart()->series().first());
        QBarSet *revenue = bars->barSets().first();
        // Index 11 is the last of the bars and holds January 2027, the month of the payment.
        QCOMPARE(revenue->at(11), 1500.0);
        // Emitting hovered directly, without a mouse, makes the chart build the tip it would show.
        Q_EMIT revenue->hovered(true, 11);
        QCOMPARE(flow->lastTip(), "janv. 2027 — Recettes : " + Money::fromCentimes(150000).text());
        QAction *hide = m_window->findChild<QAction *>("hideResultsAction");
        QAction *show = m_window->findChild<QAction *>("showResultsAction");
        // Hiding the results lowers the rights to Restricted. Money figures then read "CACHÉ !"
        // and the charts hide, while the student count stays.
        hide->trigger();
        QCOMPARE(m_window->session().rightsLevel(), RightsLevel::Restricted);
        QCOMPARE(figure("revenueMonthLabel"), QString("CACHÉ !"));
        QCOMPARE(figure("profitTotalLabel"), QString("CACHÉ !"));
        QCOMPARE(figure("studentsLabel"), QString("2"));
        QVERIFY(!charts->isVisibleTo(m_window.get()));
        show->trigger();
        QCOMPARE(m_window->session().rightsLevel(), RightsLevel::Full);
        QCOMPARE(figure("revenueMonthLabel"), QString("1500,00 DA"));
        QVERIFY(charts->isVisibleTo(m_window.get()));

        // A restricted user cannot show the money.
        m_window->session().setUser("SECRETAIRE", RightsLevel::Restricted);
        // The summary is redrawn after the user changes, so the labels follow the new rights.
        m_window->ShowHomeSummary();
        // For a restricted user, the show action leaves the rights and the hidden figures
        // unchanged.
        show->trigger();
        QCOMPARE(m_window->session().rightsLevel(), RightsLevel::Restricted);
        QCOMPARE(figure("revenueMonthLabel"), QString("CACHÉ !"));
        QVERIFY(!charts->isVisibleTo(m_window.get()));
    }

    // The finance reports open for whoever sees the money, and for nobody once it is hidden.
    void financeReportsFollowTheRights()
    {
        MessageScript script;
        QString total;
        script.answerDialog([&total](QDialog &dialog) {
            auto *reports = dialog.findChild<QComboBox *>("reportList");
            reports->setCurrentIndex(1); // by subject, of this year
            auto *grid = dialog.findChild<QTableView *>("financeGrid");
            // The last row of the grid holds the "TOTAL" caption and the sum, here the one 1500
            // payment.
            const int last = grid->model()->rowCount() - 1;
            total = grid->model()->index(last, 0).data().toString() + u' '
                + grid->model()->index(last, 1).data().toString();
            // Returning 0 closes the dialog as rejected.
            return 0;
        });
        click("itemFinances");
        QCOMPARE(script.dialogs(), QStringList("RapportsFinanciers"));
        QCOMPARE(total, "TOTAL " + Money::fromCentimes(150000).text());

        m_window->findChild<QAction *>("hideResultsAction")->trigger();
        click("itemFinances");
        // Once the money is hidden, the finance item shows one message instead of opening the
        // dialog.
        QCOMPARE(script.dialogs().size(), 1);
        QCOMPARE(script.messages().size(), size_t(1));
    }

    void summaryResetsTheFrame()
    {
        // A panel, a section, the teacher mode and a search text are set, and the summary must
        // undo each of them.
        click("itemPaymentEntry");
        m_window->navigation().setCurrentIndex(0);
        searchMode()->setCurrentIndex(1);
        searchBox()->setText("saadi");
        m_window->ShowHomeSummary();
        QCOMPARE(m_window->visiblePanel(), std::optional<PanelId>());
        // The summary returns the navigation to section 6, its starting section.
        QCOMPARE(m_window->navigation().currentIndex(), 6);
        QCOMPARE(searchMode()->currentIndex(), 0);
        QVERIFY(searchBox()->text().isEmpty());
    }

    void clockAndDate()
    {
        // The clock label reads the fixed time set in init.
        QCOMPARE(figure("clockLabel"), QString("21:30:05"));
        Clock::setNow(QDateTime(QDate(2027, 1, 15), QTime(9, 5, 0)));
        // updateClock reads the clock again. The new time shows as 09:05:00, zero-padded, and 15
        // January 2027 is a Friday, hence "ven.".
        m_window->updateClock();
        QCOMPARE(figure("clockLabel"), QString("09:05:00"));
        QCOMPARE(figure("dateLabel"), QString("ven. 15 janv. 2027"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
