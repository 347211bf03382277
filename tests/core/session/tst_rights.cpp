/*
 * Builds a school with three accounts, one of them given the stored number under test. It then
 * checks the level findAccount reads from that number, whether computeHomeSummary shows money at
 * that level, and whether a user deletion run at that level goes through. Only RightsLevel::Full
 * both shows money and deletes.
 */
#include "core/home/homesummary.h"
#include "core/session/accounts.h"
#include "core/session/deletion.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// An account's stored `Numéro` read back as its rights, and what those rights let it do.
class TestRights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedNumberGivesTheRights_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<RightsLevel>("level");
        QTest::addColumn<bool>("mayDelete");
        QTest::newRow("1: full rights") << QVariant(1) << RightsLevel::Full << true;
        QTest::newRow("2: restricted") << QVariant(2) << RightsLevel::Restricted << false;
        // A number the program never wrote (another tool, an old file) gives no rights at all.
        QTest::newRow("0") << QVariant(0) << RightsLevel::Unknown << false;
        QTest::newRow("3") << QVariant(3) << RightsLevel::Unknown << false;
        // A null QVariant, as an empty field reads.
        QTest::newRow("empty") << QVariant() << RightsLevel::Unknown << false;
    }

    void storedNumberGivesTheRights()
    {
        QFETCH(QVariant, stored);
        QFETCH(RightsLevel, level);
        QFETCH(bool, mayDelete);
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        Table &users = school[tables::Utilisateurs];
        QVERIFY(school.addAccount("DIRECTEUR", "secret", 1) > 0);
        // Added as a raw row rather than through addAccount, so `Numéro` can hold any QVariant,
        // including a null one.
        const int clerk = TestSchool::add(
            users, {{u"Utilisateur", "KARIM"}, {u"Passe", "secret"}, {u"Numéro", stored}});
        // The deletion targets this other account, not the one whose rights are tested.
        const int other = school.addAccount("CAISSIER", "secret", 2);
        QVERIFY(clerk > 0 && other > 0);

        const Account account = findAccount(users, clerk);
        QCOMPARE(account.level, level);
        QCOMPARE(computeHomeSummary(school.db(), QDate(2027, 1, 15), account.level).moneyShown,
                 level == RightsLevel::Full);

        DeletionRegistry registry;
        // Only the User kind is registered, with deleteUser as its handler.
        registry.add(DeletionKind::User, deleteUser);
        DeletionRequest request;
        request.kind = DeletionKind::User;
        request.key = other;
        const DeletionOutcome outcome
            = registry.PerformDeletion(school.db(), account.level, request);
        QCOMPARE(outcome.deleted, mayDelete);
        QCOMPARE(outcome.refusedForRights, !mayDelete);
        // Three accounts exist before the deletion, so a deletion that goes through leaves 2.
        QCOMPARE(school.countInFile(tables::Utilisateurs), mayDelete ? 2 : 3);
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
