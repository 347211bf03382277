/*
 * Checks the about dialog by building it directly and reading its widgets by object name. One test
 * reads the title, modality, visible label texts, logo picture and the rows of the libraries form.
 * The other shows the window and closes it twice, first with Escape and then with its close
 * button. Pictures are loaded once before any test so the logo label can hold a pixmap.
 */
#include "gui/main/aboutwindow.h"
#include "gui/widgets/pictures.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavelo;

// The about screen as the clerk sees it: what it says, and how it goes away.
class TestAboutWindow : public QObject
{
    Q_OBJECT

private:
    // Collects the text of each label that would be visible if the widget were shown. isVisibleTo
    // is used because the first test never shows the dialog, and there plain isVisible would be
    // false for every label.
    static QStringList labelTexts(const QWidget &w)
    {
        QStringList texts;
        for (const QLabel *label : w.findChildren<QLabel *>())
            if (label->isVisibleTo(&w))
                texts << label->text();
        return texts;
    }

private Q_SLOTS:
    void initTestCase() { loadPictures(); }

    void showsTheProgramAndItsLibraries()
    {
        AboutWindow about;
        QCOMPARE(about.objectName(), QString("Form4"));
        QCOMPARE(about.windowTitle(), QString("À propos du produit"));
        QVERIFY(about.isModal());

        const QStringList texts = labelTexts(about);
        // The joined texts go into the failure message, so a changed wording shows what the dialog
        // really said.
        QVERIFY2(texts.contains("Tavelo"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Version 2.00.0"));
        QVERIFY(texts.contains("Gestion d'école privée"));

        const auto *logo = about.findChild<QLabel *>("logoLabel");
        QVERIFY(logo);
        QVERIFY2(!logo->pixmap().isNull(), "the logo is not drawn: resource missing");

        // Each library stands beside its own licence.
        const auto *group = about.findChild<QGroupBox *>("librariesGroup");
        QVERIFY(group);
        const auto *form = qobject_cast<QFormLayout *>(group->layout());
        QVERIFY(form);
        // Each form row is read as a library name in the label column and its licence in the field
        // column. A row that holds anything but two labels fails the check below. The QMap is
        // sorted by key, so the comparison does not depend on the order of the rows.
        QMap<QString, QString> licences;
        for (int row = 0; row < form->rowCount(); ++row) {
            const auto *name
                = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            const auto *licence
                = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::FieldRole)->widget());
            QVERIFY(name && licence);
            licences.insert(name->text(), licence->text());
        }
        const QMap<QString, QString> expected{{"Qt 6", "LGPL v3"},
                                              {"SQLite", "domaine public"},
                                              {"libsodium", "ISC"},
                                              {"libzip", "BSD 3 clauses"}};
        QCOMPARE(licences, expected);
    }

    void escapeAndCloseButtonClose()
    {
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
        // Escape on a QDialog rejects it, so the result after the key must be Rejected.
        QCOMPARE(about.result(), int(QDialog::Rejected));

        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *close = about.findChild<QPushButton *>("closeButton");
        QVERIFY(close);
        QCOMPARE(close->text(), QString("Fermer"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
