/*
 * Checks the password helpers: HashPassword makes an Argon2id string with a fresh salt,
 * VerifyPassword matches it only against the exact text, and stored values that are not in hashed
 * form are still compared but flagged for upgrade. A libsodium hash made with lighter settings
 * also verifies and is flagged for upgrade.
 */
#include "core/session/passwords.h"

#include <QTest>
#include <sodium.h>

using namespace tavelo;

class TestPasswords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashedForm()
    {
        const QString a = HashPassword("Soleil d'été 2026");
        const QString b = HashPassword("Soleil d'été 2026");
        // The prefix fixes the Argon2id variant, version 19, and the memory, time and parallelism
        // settings that VerifyPassword treats as current.
        QVERIFY(a.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
        QVERIFY(a.size() <= 100);
        QVERIFY(a != b); // a fresh salt each time
        QVERIFY(!a.contains("Soleil"));
        QVERIFY(isHashedPassword(a));
        const PasswordCheck right = VerifyPassword(a, "Soleil d'été 2026");
        QVERIFY(right.matches);
        QVERIFY(!right.mustUpgrade);
        // Only the case of the first letter differs, and that alone must fail.
        QVERIFY(!VerifyPassword(a, "soleil d'été 2026").matches);
        QVERIFY(!VerifyPassword(a, "").matches);
        // The longest password the accounts screen takes still fits the field.
        QVERIFY(HashPassword(QString(29, u'é')).size() <= 100);
    }

    // Stored values without the hash prefix are taken as clear text and compared exactly,
    // character for character.
    void clearTextIsComparedAndReportedForUpgrade_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("right") << "1234"
                               << "1234" << true;
        QTest::newRow("case matters") << "Secret"
                                      << "secret" << false;
        QTest::newRow("prefix") << "1234"
                                << "123" << false;
        // The text lacks the leading `$` and the full prefix, so it is compared as clear text and
        // matches itself.
        QTest::newRow("tag-like text without the tag") << "argon2id$x"
                                                       << "argon2id$x" << true;
    }

    void clearTextIsComparedAndReportedForUpgrade()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        const PasswordCheck check = VerifyPassword(stored, typed);
        QCOMPARE(check.matches, matches);
        // Every clear-text stored value asks for upgrade, even when the typed text is wrong.
        QVERIFY(check.mustUpgrade);
    }

    void olderParametersAreReportedForUpgrade()
    {
        // A hash made with lighter settings verifies, and asks to be made again.
        QVERIFY(sodium_init() >= 0);
        // crypto_pwhash_STRBYTES holds the longest encoded string with its terminating NUL.
        char light[crypto_pwhash_STRBYTES];
        // The 8 is the length of "password"; the minimum limits give parameters below those
        // HashPassword uses.
        QCOMPARE(crypto_pwhash_str(light, "password", 8, crypto_pwhash_OPSLIMIT_MIN,
                                   crypto_pwhash_MEMLIMIT_MIN),
                 0);
        // The encoded string is ASCII, so a Latin-1 read is enough.
        const PasswordCheck check = VerifyPassword(QString::fromLatin1(light), "password");
        QVERIFY(check.matches);
        QVERIFY(check.mustUpgrade);
    }
};

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
