/*
 * Fills a test school with the demo data plus a payment and an expense of seven figures, then
 * opens one main window for the whole suite. Each data row resizes that window to a screen size,
 * clicks one navigation item and hands the central widget to faults. faults collects one line per
 * widget that lies outside the window, per grid title or cell narrower than its text, per plain
 * list, date edit or amount label whose text overflows. The slot fails with all those lines
 * joined, so a single run reports every cut on a panel at once.
 */
#include "cli/demoschool.h"
#include "core/data/clock.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

// Each work panel of the demo school, with a payment and an expense of seven figures, laid out
// at the smallest screen the program runs on and at a common one: every column title, figure,
// date box and list shows whole.
class TestPanelFit : public QObject
{
    Q_OBJECT

private:
    // The window is reset first in cleanupTestCase because it was opened on this school, which
    // lives on until the test object is destroyed.
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;

    // Joins the object names of the widget and its ancestors, outermost first, skipping unnamed
    // widgets and Qt's internal qt_ names. For example, a grid paymentGrid inside paymentControl
    // gives paymentControl/paymentGrid.
    static QString where(const QWidget *w)
    {
        QStringList path;
        for (; w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
                path.prepend(w->objectName());
        return path.join(u'/');
    }

    // Whether part of `w` lies beyond its window, where nobody sees it.
    static bool beyondWindow(const QWidget *w)
    {
        // The widget's rectangle in window coordinates; if any part of it, even one pixel, falls
        // outside the window's rect, the widget counts as beyond the window.
        const QRect place(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        return !w->window()->rect().contains(place);
    }

    // Faults found in `panel`, one line each.
    static QStringList faults(const QWidget *panel)
    {
        QStringList found;
        // Only grids, lists, line edits and labels are checked for lying outside, and only when
        // both they and their parent are visible.
        for (const QWidget *w : panel->findChildren<QWidget *>()) {
            const bool shows = qobject_cast<const QTableView *>(w)
                || qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
                || qobject_cast<const QLabel *>(w);
            if (shows && w->isVisible() && w->parentWidget()->isVisible() && beyondWindow(w))
                found << QStringLiteral("%1 : hors de la fenêtre").arg(where(w));
        }
        for (const QTableView *grid : panel->findChildren<QTableView *>()) {
            const QAbstractItemModel *model = grid->model();
            // Hidden grids and grids without a model are skipped.
            if (!grid->isVisible() || !model)
                continue;
            const QHeaderView *header = grid->horizontalHeader();
            const QFontMetrics metrics(grid->font());
            for (int c = 0; c < model->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const int width = grid->columnWidth(c);
                const QString title = model->headerData(c, Qt::Horizontal).toString();
                // sectionSizeHint is the width the header asks for its title, so a narrower column
                // cuts the title.
                if (header->sectionSizeHint(c) > width)
                    found << QStringLiteral("%1 : titre « %2 » coupé").arg(where(grid), title);
                // At most 300 rows are measured per column, and the loop stops at the first cut
                // cell, so a narrow column adds one line however many cells it cuts.
                for (int r = 0; r < std::min(model->rowCount(), 300); ++r) {
                    const QString text = model->index(r, c).data().toString();
                    // Adds 6 pixels to the text width, read as a 3-pixel margin on each side. For
                    // example, text 95 pixels wide needs a column of at least 101.
                    if (metrics.horizontalAdvance(text) + 2 * 3 > width) {
                        found << QStringLiteral("%1 : « %2 » coupé dans %3")
                                     .arg(where(grid), text, title);
                        break;
                    }
                }
            }
        }
        for (const QComboBox *list : panel->findChildren<QComboBox *>()) {
            // Editable lists and lists with no current text are skipped. A plain list's text is
            // measured against the edit-field part its style reserves, which leaves out the arrow.
            if (!list->isVisible() || list->isEditable() || list->currentText().isEmpty())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.currentText = list->currentText();
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, list);
            if (list->fontMetrics().horizontalAdvance(list->currentText()) > field.width())
                found << QStringLiteral("%1 : « %2 » coupé").arg(where(list), list->currentText());
        }
        // Matches dd/mm/yyyy text in which any part may be blanks, as an unfilled date box shows.
        // Edits with an input mask are checked whatever their text.
        static const QRegularExpression date(
            QStringLiteral("^(\\d\\d|  )/(\\d\\d|  )/(\\d{4}|    )$"));
        for (const QLineEdit *edit : panel->findChildren<QLineEdit *>()) {
            if (!edit->isVisible()
                || (edit->inputMask().isEmpty() && !date.match(edit->text()).hasMatch()))
                continue;
            // A masked or picked date or hour shows all its places, beside its buttons.
            int room = edit->contentsRect().width() - 8;
            // Each visible action, such as a picker button, takes a square as wide as the edit is
            // tall. For example, a 120-pixel content rect on a 24-high edit with one action leaves
            // 120 - 8 - 24 = 88 pixels for the text.
            for (const QAction *action : edit->actions())
                if (action->isVisible())
                    room -= edit->height();
            if (edit->fontMetrics().horizontalAdvance(edit->displayText()) > room)
                found << QStringLiteral("%1 : « %2 » coupé").arg(where(edit), edit->displayText());
        }
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            // Only unwrapped labels ending in DA, the suffix of formatted amounts, are measured; a
            // wrapped label can take more lines instead of cutting.
            if (!label->isVisible() || label->wordWrap() || !label->text().endsWith(u"DA"))
                continue;
            if (label->fontMetrics().horizontalAdvance(label->text())
                > label->contentsRect().width())
                found << QStringLiteral("%1 : « %2 » coupé").arg(where(label), label->text());
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The clock and the demo fill use the same day, so the added rows dated that day are
        // current for the panels.
        Clock::setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        QString error;
        QVERIFY2(fillDemoSchool(m_school->db(), QDate(2026, 3, 14), &error), qPrintable(error));
        Table &users = (*m_school)[tables::Utilisateurs];
        QVERIFY(TestSchool::add(users, {{u"Utilisateur", "DIRECTEUR"}, {u"Numéro", 1}}) > 0);
        Table &payments = (*m_school)[tables::Paiement];
        // First moves the cursor to the first payment; its student code and name are copied so
        // that the new payment belongs to an existing student.
        payments.First();
        const QVariant student = payments.value(u"CodeEtudiant");
        // Seven-figure amounts make the money columns and labels as wide as they get in this
        // suite.
        QVERIFY(TestSchool::add(payments,
                                {{u"CodeEtudiant", student},
                                 {u"NomPrénom", payments.value(u"NomPrénom")},
                                 {u"Matiere", "MATHÉMATIQUES"},
                                 {u"Montant", 1256500.0},
                                 {u"Versé", 1000.0},
                                 {u"Reste", 1255500.0},
                                 {u"Etat", "NON"},
                                 {u"DateDebut", QDate(2026, 2, 1)},
                                 {u"DateFin", QDate(2026, 3, 1)},
                                 {u"DatePaiement", QDate(2026, 3, 14)},
                                 {u"MoisPaiement", "03"},
                                 {u"AnnéePaiement", "2026"}})
                > 0);
        // A seven-figure expense with a long label, so the expenses panel is measured at its
        // widest.
        QVERIFY(TestSchool::add((*m_school)[tables::Frais],
                                {{u"Type", "SALAIRES"},
                                 {u"Date", QDate(2026, 3, 14)},
                                 {u"Fournisseur", "ÉCOLE"},
                                 {u"Montant", 4000000.0},
                                 {u"NPMontant", "SALAIRE DE L'EMPLOYÉ BOUZID KARIM"},
                                 {u"Mois", "03"},
                                 {u"Année", "2026"}})
                > 0);
        // One window serves every data row: it is shown here once and given a new geometry in each
        // row.
        m_window = openSchoolWindow(*m_school);
        m_window->show();
    }

    void cleanupTestCase()
    {
        m_window.reset();
        Clock::reset();
    }

    void panelsShowEverythingWhole_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("item");
        // Two sizes times eight items give sixteen rows, each named by width, height and item.
        for (const QSize size : {QSize(1180, 748), QSize(1366, 768)})
            for (const char *item :
                 {"itemStudentRegistration", "itemStudentList", "itemTeacherRegistration",
                  "itemTeacherList", "itemPaymentEntry", "itemPaymentControl", "itemNotifications",
                  "itemExpenses"})
                QTest::addRow("%dx%d %s", size.width(), size.height(), item) << size << item;
    }
    void panelsShowEverythingWhole()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, item);
        // showNormal leaves any maximised state, so the setGeometry below places the window at the
        // screen's top-left corner with exactly the tested size.
        m_window->showNormal();
        m_window->setGeometry(QRect(QPoint(0, 0), screen));
        // Whatever asks on the way is declined.
        MessageScript script;
        QToolButton *button = m_window->navigation().item(item);
        QVERIFY(button);
        button->click();
        // Handles the pending events so the panel is laid out before it is measured.
        QApplication::processEvents();
        // TAVELO_PANEL_SHOTS=folder keeps a picture of each panel, to look at.
        const QString shots = qEnvironmentVariable("TAVELO_PANEL_SHOTS");
        // A picture is saved only when the variable names a folder, as item-width.png.
        if (!shots.isEmpty())
            m_window->grab().save(
                QStringLiteral("%1/%2-%3.png").arg(shots, item).arg(screen.width()));
        // Only the central widget, the panel shown, is scanned; the navigation bar is left out.
        QWidget *panel = m_window->centralWidget();
        const QStringList found = faults(panel);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TestPanelFit)
#include "tst_panelfit.moc"
