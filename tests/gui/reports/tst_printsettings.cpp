/*
 * Qt Test suite that drives PrintSettingsWindow against a new TestSchool database for each test
 * and checks the Parametres row the window writes. init adds one settings row with NT1, NT3 and
 * PI1 filled. The tests read that row back through stored and storedLines, and reach the window's
 * widgets by object name through parts. Dialogs opened by OpenPrintSettings are answered by
 * MessageScript callbacks queued before the call. Each callback types text, clicks buttons and
 * returns the dialog result, and each opening takes the next callback in turn.
 */
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/reports/printsettings.h"
#include "gui/reports/printsettingswindow.h"
#include "gui/widgets/messages.h"
#include "support/testschool.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;
namespace P = tavelo::fields::Parametres;

// The print settings screen: what it shows, when it saves, what it drops, and the logo stored
// at once.
class TestPrintSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSchool> m_school;
    // Key of the settings row added by init; it stays -1 until then, and init checks that it
    // became positive.
    qint64 m_key = -1;

    // Reads the value from the row with key m_key as rowInFile returns it, and not from the
    // window's widgets, so it shows only what was written.
    QVariant stored(QStringView field) const
    {
        return m_school->rowInFile(tables::Parametres, m_key).value(field.toString());
    }

    // Lists the five header fields NT1 to NT5 and then the five footer fields PI1 to PI5. Index 0
    // is the first header line and index 5 is the first footer line, which is the order the save
    // test compares against.
    QStringList storedLines()
    {
        QStringList lines;
        for (QStringView f :
             {P::NT1, P::NT2, P::NT3, P::NT4, P::NT5, P::PI1, P::PI2, P::PI3, P::PI4, P::PI5})
            lines << stored(f).toString();
        return lines;
    }

    // Widgets found by object name. A member is null when no child has that name, and the tests
    // use the pointers without checking them.
    struct Screen
    {
        QPlainTextEdit *header;
        QPlainTextEdit *footer;
        QPushButton *choose;
        QPushButton *save;
        QPushButton *close;
    };
    // Used both on the window itself and on the QDialog handed to a script callback.
    static Screen parts(QDialog &dialog)
    {
        return {dialog.findChild<QPlainTextEdit *>("headerEdit"),
                dialog.findChild<QPlainTextEdit *>("footerEdit"),
                dialog.findChild<QPushButton *>("chooseLogoButton"),
                dialog.findChild<QPushButton *>("saveButton"),
                dialog.findChild<QPushButton *>("closeButton")};
    }

private Q_SLOTS:
    // Runs before each test, so every test starts from a new school holding the same single
    // settings row, with NT2, NT4, NT5 and PI2 to PI5 left empty.
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        m_key = TestSchool::add(
            (*m_school)[tables::Parametres],
            {{P::NT1, "ÉCOLE LES ÉTOILES"}, {P::NT3, "Oran"}, {P::PI1, "Tél. 041 00 00 00"}});
        QVERIFY(m_key > 0);
    }

    // Rows for saveRule. Save should be enabled only when both boxes hold text, and a lone newline
    // or a space counts as text.
    void saveRule_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "A"
                              << "B" << true;
        QTest::newRow("no header") << ""
                                   << "B" << false;
        QTest::newRow("no footer") << "A"
                                   << "" << false;
        QTest::newRow("neither") << ""
                                 << "" << false;
        QTest::newRow("blank lines count as text") << "\n"
                                                   << " " << true;
    }
    // Calls loadPrintSettings directly instead of OpenPrintSettings, so no modal dialog runs and
    // the widgets can be set in place.
    void saveRule()
    {
        QFETCH(QString, header);
        QFETCH(QString, footer);
        QFETCH(bool, enabled);
        PrintSettingsWindow window(m_school->db());
        window.loadPrintSettings();
        const Screen s = parts(window);
        // Save starts disabled after loading, and only the edits below decide whether it turns on;
        // Close and the logo chooser stay enabled in every row.
        QVERIFY(!s.save->isEnabled());
        s.header->setPlainText(header);
        s.footer->setPlainText(footer);
        QCOMPARE(s.save->isEnabled(), enabled);
        QVERIFY(s.close->isEnabled());
        QVERIFY(s.choose->isEnabled());
    }

    // Opening shows the five stored lines of each group; "Fermer" (or Esc) drops what was typed.
    void openAndClose()
    {
        PrintSettingsWindow window(m_school->db());
        MessageScript script;
        QString header;
        QString footer;
        bool saveOffered = false;
        // The first opening records what the boxes show, overwrites both and closes. The second
        // opening types again and leaves with Escape.
        script.answerDialog([&](QDialog &dialog) {
            const Screen s = parts(dialog);
            header = s.header->toPlainText();
            footer = s.footer->toPlainText();
            s.header->setPlainText("AUTRE ÉCOLE");
            s.footer->setPlainText("AUTRE PIED");
            saveOffered = s.save->isEnabled();
            s.close->click();
            return dialog.result();
        });
        script.answerDialog([&](QDialog &dialog) {
            parts(dialog).header->setPlainText("ENCORE");
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        const QStringList before = storedLines();
        window.OpenPrintSettings();
        QVERIFY(saveOffered);
        // The five header fields are joined with newlines: "ÉCOLE LES ÉTOILES", "", "Oran", "", ""
        // gives four newlines. The footer holds PI1 followed by four empty lines.
        QCOMPARE(header, QString("ÉCOLE LES ÉTOILES\n\nOran\n\n"));
        QCOMPARE(footer, QString("Tél. 041 00 00 00\n\n\n\n"));
        window.OpenPrintSettings();
        // Neither closing wrote the typed text: the ten stored fields match those read before the
        // first opening.
        QCOMPARE(storedLines(), before);
        // Once the dialog ends, the header box is empty, so text typed earlier does not carry over
        // into the next opening.
        QVERIFY(parts(window).header->toPlainText().isEmpty());
    }

    // "Enregistrer" stores lines 1 to 5 of each box in order; missing lines empty their
    // field, lines past the fifth are not kept.
    void save()
    {
        PrintSettingsWindow window(m_school->db());
        MessageScript script;
        script.answerDialog([&](QDialog &dialog) {
            const Screen s = parts(dialog);
            // Seven header lines, so SIX and SEPT are past the fifth and are not kept. The footer
            // has three lines with an empty middle one, so PI2, PI4 and PI5 are stored empty.
            s.header->setPlainText("UN\nDEUX\nTROIS\nQUATRE\nCINQ\nSIX\nSEPT");
            s.footer->setPlainText("PIED UN\n\nPIED TROIS");
            s.save->click();
            return dialog.result();
        });
        window.OpenPrintSettings();
        QCOMPARE(storedLines(),
                 QStringList({"UN", "DEUX", "TROIS", "QUATRE", "CINQ", "PIED UN", "", "PIED TROIS",
                              "", ""}));
        // A successful save shows no message.
        QVERIFY(script.messages().empty());
    }

    // The logo chosen is stored at once, kept when the screen is then closed without saving,
    // and "Supprimer . . ." removes it.
    void logo()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("logo.jpg");
        // A 1600 by 800 picture, a 2:1 ratio, so the check below can tell the size of the stored
        // copy apart.
        QImage picture(1600, 800, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        QVERIFY(picture.save(file, "JPG"));
        // The file has a picture extension but holds text, so the extension alone must not make it
        // count as a picture.
        const QString notPicture = dir.filePath("notes.jpg");
        {
            QFile f(notPicture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("pas une image");
        }

        PrintSettingsWindow window(m_school->db());
        MessageScript script;
        // File names are answered in order: the first click on the chooser gets notPicture, the
        // second gets the real picture.
        script.answerFileName(notPicture);
        script.answerFileName(file);
        bool chooserAfterRefusal = false;
        bool chooserDisabledAfter = false;
        script.answerDialog([&](QDialog &dialog) {
            const Screen s = parts(dialog);
            s.header->setPlainText("NON ENREGISTRÉ");
            s.choose->click(); // not a picture: refused in words, nothing stored
            chooserAfterRefusal = s.choose->isEnabled();
            s.choose->click();
            // Once a logo is stored, the chooser turns off.
            chooserDisabledAfter = !s.choose->isEnabled();
            s.close->click();
            return dialog.result();
        });
        window.OpenPrintSettings();
        QVERIFY(chooserAfterRefusal);
        QVERIFY(chooserDisabledAfter);
        // Only one message appears, the refusal of the text file, and it names that file.
        QCOMPARE(script.messages().size(), size_t(1));
        QVERIFY(script.messages()[0].text.contains("notes.jpg"));
        const QImage back = QImage::fromData(stored(P::LOGO).toByteArray());
        // The stored picture comes back at 800 by 400, which is half of each side of 1600 by 800
        // and keeps the 2:1 ratio.
        QCOMPARE(back.size(), QSize(800, 400));
        // The header typed before Close was not saved, although the logo chosen in the same
        // opening was stored.
        QCOMPARE(storedLines().first(), QString("ÉCOLE LES ÉTOILES"));

        // Called directly on the window; afterwards the LOGO field is null in the file.
        window.RemoveLogo();
        QVERIFY(stored(P::LOGO).isNull());
    }
};

QTEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
