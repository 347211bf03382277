/*
 * Checks that Messages never shows an empty box: a null or blank text logs a warning and is
 * replaced by a text beginning "L'opération a échoué", while a real text goes through unchanged.
 * MessageScript records each box's text for the test to read.
 */
#include "gui/widgets/messages.h"

#include <QTest>

using namespace tavelo;

// What a clerk reads in a message box.
class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFailureWithoutWordsIsNeverABlankBox()
    {
        MessageScript script;
        QTest::ignoreMessage(QtWarningMsg, "A message box was asked for without a text");
        Messages::critical(nullptr, QString());
        QTest::ignoreMessage(QtWarningMsg, "A message box was asked for without a text");
        // Whitespace alone counts as no text.
        Messages::warning(nullptr, QStringLiteral("  "));
        Messages::critical(nullptr, QStringLiteral("Disque plein."));
        QCOMPARE(script.texts().size(), 3);
        QVERIFY(script.texts()[0].startsWith(QStringLiteral("L'opération a échoué")));
        QVERIFY(script.texts()[1].startsWith(QStringLiteral("L'opération a échoué")));
        QCOMPARE(script.texts()[2], QStringLiteral("Disque plein."));
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
