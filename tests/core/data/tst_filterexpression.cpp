#include "core/data/filterexpression.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// Filters as the screens build them, run on a small school: what the clerk sees is the set of
// visible rows.
class TestFilterExpression : public QObject
{
    Q_OBJECT

private:
    TestSchool m_school;

    QStringList visibleNames(Table &t, QStringView field)
    {
        QStringList names;
        t.First();
        const int n = t.RecordCount();
        for (int i = 0; i < n; ++i) {
            names << t.text(field);
            t.Next();
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_school.isReady(), qPrintable(m_school.error()));
        Table &students = m_school[tables::Etudiant];
        struct Student
        {
            const char16_t *name, *badge, *address, *city, *phone, *email, *date, *category;
        };
        const Student rows[] = {
            {u"BENALI Karim", u"0001", u"12 rue Didouche", u"Alger", u"0550 12 34 56",
             u"karim@exemple.dz", u"01/09/2026", u"ET"},
            {u"O'NEIL Sarah", u"0002", u"3 bd Zighout", u"Oran", u"0770 98 76 54",
             u"sarah.oneil@exemple.com", u"15/09/2026", u"AD"},
            {u"BOUALI Amine", u"0003", u"Cité 200 logts", u"Blida", u"0661 00 11 22", nullptr,
             u"30/09/2026", u"EN"},
            {u"HADJ Lina", u"0004", u"5 rue des Frères", u"Béjaïa", u"0555 44 33 22",
             u"lina@ALI.dz", nullptr, u"ET"},
        };
        for (const Student &s : rows) {
            QVERIFY(TestSchool::add(
                        students,
                        {{u"NomPrénom", QString::fromUtf16(s.name)},
                         {u"Nom", QString::fromUtf16(s.name).section(u' ', 0, 0)},
                         {u"Prénom", QString::fromUtf16(s.name).section(u' ', 1)},
                         {u"NBadge", QString::fromUtf16(s.badge)},
                         {u"Adresse", QString::fromUtf16(s.address)},
                         {u"Ville", QString::fromUtf16(s.city)},
                         {u"Téléphone", QString::fromUtf16(s.phone)},
                         {u"E-mail", s.email ? QVariant(QString::fromUtf16(s.email)) : QVariant()},
                         {u"DateInscription",
                          s.date ? QVariant(QString::fromUtf16(s.date)) : QVariant()},
                         {u"Catégorie", QString::fromUtf16(s.category)}})
                    > 0);
        }
        Table &payments = m_school[tables::Paiement];
        QVERIFY(TestSchool::add(payments, {{u"Montant", 1500.0}, {u"Etat", u"OUI"_qs}}) > 0);
        QVERIFY(TestSchool::add(payments,
                                {{u"Montant", 1500.5},
                                 {u"Etat", u"NON"_qs},
                                 {u"CodeEtudiant", Q_INT64_C(5000000000)}})
                > 0);
        QVERIFY(TestSchool::add(m_school[tables::Frais], {{u"N°Document", u"F-12"_qs}}) > 0);
        QVERIFY(TestSchool::add(m_school[tables::Groupe], {{u"Groupe", u"A"_qs}}) > 0);
        QVERIFY(TestSchool::add(m_school[tables::Groupe], {{u"Groupe", u"B"_qs}}) > 0);
    }

    void visibleRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");

        const QString students = tables::Etudiant.toString();
        const QString six = QStringLiteral(
            "NomPrénom like '*ali*' or NBadge like '*ali*' or Adresse like '*ali*' or Ville like "
            "'*ali*' or Téléphone like '*ali*' or E-mail like '*ali*'");
        QTest::newRow("contains ignores case") << students << "NomPrénom like '*ali*'"
                                               << "NBadge" << QStringList{"0001", "0003"};
        QTest::newRow("whole value ignores case") << students << "NomPrénom like 'benali karim'"
                                                  << "NBadge" << QStringList{"0001"};
        QTest::newRow("no wildcard is the whole field") << students << "NomPrénom like 'BENALI'"
                                                        << "NBadge" << QStringList{};
        // Only "*" is a wildcard, as the filters say: "%" and "_" are letters like others.
        QTest::newRow("percent is no wildcard") << students << "Adresse like '%rue%'"
                                                << "NBadge" << QStringList{};
        QTest::newRow("underscore is no wildcard") << students << "NomPrénom like 'BENALI_Karim'"
                                                   << "NBadge" << QStringList{};
        QTest::newRow("doubled quote, whole") << students << "NomPrénom like 'O''NEIL Sarah'"
                                              << "NBadge" << QStringList{"0002"};
        QTest::newRow("doubled quote, contains") << students << "NomPrénom like '*o''neil*'"
                                                 << "NBadge" << QStringList{"0002"};
        QTest::newRow("global search of six fields, e-mail named as stored")
            << students << six << "NBadge" << QStringList{"0001", "0003", "0004"};
        QTest::newRow("e-mail field") << students << "E-mail like '*exemple*'"
                                      << "NBadge" << QStringList{"0001", "0002"};
        QTest::newRow("accented capitals") << students << "Ville like 'BÉJAÏA'"
                                           << "NBadge" << QStringList{"0004"};
        QTest::newRow("starts with") << students << "Téléphone like '05*'"
                                     << "NBadge" << QStringList{"0001", "0004"};
        QTest::newRow("key as decimal text") << students << "Code like '2'"
                                             << "NBadge" << QStringList{"0002"};
        QTest::newRow("key contains") << students << "Code like '*3*'"
                                      << "NBadge" << QStringList{"0003"};
        QTest::newRow("date range without space before and")
            << students << "DateInscription >= '01/09/2026'and DateInscription <='15/09/2026'"
            << "NBadge" << QStringList{"0001", "0002"};
        QTest::newRow("date like a day") << students << "DateInscription like '30/09/2026'"
                                         << "NBadge" << QStringList{"0003"};
        QTest::newRow("date like a month") << students << "DateInscription like '*/09/2026'"
                                           << "NBadge" << QStringList{"0001", "0002", "0003"};
        QTest::newRow("and") << students << "Catégorie like 'ET' and Ville like 'alger'"
                             << "NBadge" << QStringList{"0001"};
        QTest::newRow("no match") << students << "NomPrénom like '*zzz*'"
                                  << "NBadge" << QStringList{};
        // A part no text holds ends an "and", leaves an "or" to the others, and its "<>" holds
        // for every row with a value.
        QTest::newRow("and, a part no text holds")
            << students << "Ville like 'alger' and NomPrénom like '*zzz*'"
            << "NBadge" << QStringList{};
        QTest::newRow("or, a part no text holds")
            << students << "Téléphone like '*zzz*' or Ville like 'oran'"
            << "NBadge" << QStringList{"0002"};
        QTest::newRow("not equal to what no text holds")
            << students << "Catégorie like 'ET' and Ville <> 'Tlemcen'"
            << "NBadge" << QStringList{"0001", "0004"};
        QTest::newRow("any text, not the empty e-mail")
            << students << "E-mail like '**'"
            << "NBadge" << QStringList{"0001", "0002", "0004"};
        QTest::newRow("empty filter shows all")
            << students << ""
            << "NBadge" << QStringList{"0001", "0002", "0003", "0004"};
        QTest::newRow("parentheses")
            << students << "(Ville like 'Oran' or Ville like 'Blida') and Catégorie like 'EN'"
            << "NBadge" << QStringList{"0003"};
        QTest::newRow("money as decimal text")
            << tables::Paiement.toString() << "Montant like '1500'"
            << "Etat" << QStringList{"OUI"};
        QTest::newRow("money with decimals")
            << tables::Paiement.toString() << "Montant like '1500.5'"
            << "Etat" << QStringList{"NON"};
        QTest::newRow("key beyond 32 bits")
            << tables::Paiement.toString() << "CodeEtudiant like '5000000000'"
            << "Etat" << QStringList{"NON"};
        QTest::newRow("order beyond 32 bits")
            << tables::Paiement.toString() << "CodeEtudiant > '4294967296'"
            << "Etat" << QStringList{"NON"};
        QTest::newRow("N° key") << tables::Groupe.toString() << "N° like '2'"
                                << "Groupe" << QStringList{"B"};
        QTest::newRow("N°Document") << tables::Frais.toString() << "N°Document like 'f-12'"
                                    << "N°Document" << QStringList{"F-12"};
    }

    void visibleRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        Table &t = m_school[table];
        QVERIFY2(t.SetFilter(filter), qPrintable(t.lastError()));
        QCOMPARE(t.RecordCount(), expected.size());
        QCOMPARE(visibleNames(t, field), expected);
        QCOMPARE(t.currentPosition(), expected.isEmpty() ? -1 : expected.size() - 1);
        t.ClearFilter();
    }

    void malformedRefused_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("fault");
        QTest::newRow("open quote") << "Nom like 'abc"
                                    << "apostrophe fermante manquante";
        QTest::newRow("unknown field") << "Inconnu like 'x'"
                                       << "« Inconnu » n'existe pas";
        QTest::newRow("no operator") << "Nom 'x'"
                                     << "opérateur attendu";
        QTest::newRow("no value") << "Nom like"
                                  << "valeur entre apostrophes attendue";
        QTest::newRow("bad joiner") << "Nom like 'a' xor Nom like 'b'"
                                    << "« and » ou « or »";
        QTest::newRow("bad date") << "DateInscription >= '32/13/2026'"
                                  << "n'est pas une date";
        QTest::newRow("number compared to text") << "Code >= 'abc'"
                                                 << "n'est pas un nombre";
        QTest::newRow("open parenthesis") << "(Nom like 'a'"
                                          << "parenthèse fermante";
        QTest::newRow("picture") << "Portrait like 'x'"
                                 << "image";
        QTest::newRow("dangling and") << "Nom like 'a' and"
                                      << "nom de champ attendu";
        QTest::newRow("letter O in a date") << "DateInscription >= '01/01/2O26'"
                                            << "« 01/01/2O26 » n'est pas une date";
        QTest::newRow("text after a date") << "DateInscription <= '01/01/2026 x'"
                                           << "n'est pas une date";
        QTest::newRow("too deep") << QString(FilterExpression::MaxDepth + 1, u'(') + "Nom like 'a'"
                + QString(FilterExpression::MaxDepth + 1, u')')
                                  << "plus de 100 parenthèses imbriquées";
        // Deep enough to overflow the stack of a recursive parser.
        QTest::newRow("far too deep") << QString(100000, u'(') << "plus de 100 parenthèses";
        QTest::newRow("value past the engine's limit")
            << "Nom like '*" + QString(50000, u'x') + "*'"
            << "la valeur comparée au champ « Nom » dépasse 50000 octets";
        QTest::newRow("long value is cut") << "Code >= '" + QString(5000, u'x') + "'"
                                           << "« " + QString(60, u'x') + "… »";
    }

    void deepButSaneFiltersWork()
    {
        Table &t = m_school[tables::Etudiant];
        const QString deep = QString(FilterExpression::MaxDepth, u'(') + "Ville like 'Oran'"
            + QString(FilterExpression::MaxDepth, u')');
        QVERIFY2(t.SetFilter(deep), qPrintable(t.lastError()));
        QCOMPARE(t.RecordCount(), 1);
        // A long chain of conditions is flat, not deep.
        QStringList terms(50000, "Ville like 'nulle part'");
        terms << "Ville like 'Blida'";
        QVERIFY2(t.SetFilter(terms.join(" or ")), qPrintable(t.lastError()));
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.text(u"NBadge"), "0003");
        t.ClearFilter();
    }

    void textComparisonsFollowFrenchOrder()
    {
        Table &t = m_school[tables::Etudiant];
        // Béjaïa sorts with the B's, before Blida, whatever its accents and case.
        QVERIFY(t.SetFilter("Ville < 'blida'"));
        QCOMPARE(visibleNames(t, u"Ville"), (QStringList{"Alger", "Béjaïa"}));
        t.ClearFilter();
    }

    void malformedRefused()
    {
        QFETCH(QString, filter);
        QFETCH(QString, fault);
        Table &t = m_school[tables::Etudiant];
        QVERIFY(t.SetFilter(QStringLiteral("Ville like 'Oran'")));
        QVERIFY(!t.SetFilter(filter));
        QVERIFY2(t.lastError().contains(fault), qPrintable(t.lastError()));
        QVERIFY(t.lastError().startsWith(u"Filtre invalide"));
        // The previous filter is still in force.
        QCOMPARE(t.filterText(), QStringLiteral("Ville like 'Oran'"));
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.text(u"NBadge"), QStringLiteral("0002"));
        t.ClearFilter();
    }
};

QTEST_GUILESS_MAIN(TestFilterExpression)
#include "tst_filterexpression.moc"
