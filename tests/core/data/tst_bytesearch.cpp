#include "core/data/bytesearch.h"
#include "core/data/textpool.h"

#include <QTest>
#include <string>
#include <string_view>

using namespace std::string_literals;

using namespace tavelo;

// The search box's scan reads sixteen bytes at a time: a needle astride those blocks, at the
// very end of the text, or only partly there must be found exactly where a plain search finds it.
class TestByteSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatAPlainSearchFinds()
    {
        const std::string needles[]
            = {"a", "al", "ali", "\0ali"s, "ali\0"s, "benali karim", "0550 12 34 56 78 90 -"};
        for (const std::string &needle : needles) {
            for (size_t size = 0; size < 70; ++size) {
                for (size_t at = 0; at <= size + 1; ++at) {
                    // Near misses all around: the needle's first and last bytes alone.
                    std::string text(size, 'x');
                    for (size_t i = 0; i < size; i += 5)
                        text[i] = needle.front();
                    for (size_t i = 3; i < size; i += 7)
                        text[i] = needle.back();
                    if (at + needle.size() <= size)
                        text.replace(at, needle.size(), needle);
                    // A cut needle at the end: its first bytes only.
                    else if (at < size)
                        text.replace(at, size - at, needle.substr(0, size - at));
                    const size_t expected = std::string_view(text).find(needle);
                    const char *found
                        = findBytes(text.data(), text.size(), needle.data(), needle.size());
                    const size_t got = found ? size_t(found - text.data()) : std::string::npos;
                    if (got != expected) {
                        QFAIL(
                            qPrintable(QStringLiteral("needle %1, size %2, at %3: %4 instead of %5")
                                           .arg(QString::fromStdString(needle))
                                           .arg(size)
                                           .arg(at)
                                           .arg(qlonglong(got))
                                           .arg(qlonglong(expected))));
                    }
                }
            }
        }
    }

    // Each keystroke of a search box looks again only at what the previous one found, once
    // that is few texts: letter by letter, and with a letter taken back, the texts found are
    // those a search from nothing finds.
    void growingSearchFindsWhatAFreshSearchFinds()
    {
        TextPool typed;
        TextPool fresh;
        for (int i = 0; i < 400; ++i) {
            const QString text = i % 50 == 0 ? QStringLiteral("BENALI Karim %1").arg(i)
                : i % 7 == 0                 ? QStringLiteral("Benamar Lina %1").arg(i)
                                             : QStringLiteral("HADJ Omar %1").arg(i);
            typed.intern(text);
            fresh.intern(text);
        }
        std::vector<uint8_t> got, expected;
        for (const QString &keys :
             {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("ben"),
              QStringLiteral("bena"), QStringLiteral("benal"), QStringLiteral("bena"),
              QStringLiteral("benam"), QStringLiteral("benali k"), QStringLiteral("benali k1"),
              QStringLiteral("benali k15")}) {
            const size_t count = typed.match(keys, TextPool::Match::Contains, got);
            TextPool again;
            for (uint32_t id = 1; id < fresh.size(); ++id)
                again.intern(fresh.text(id));
            QCOMPARE(again.match(keys, TextPool::Match::Contains, expected), count);
            QVERIFY2(got == expected, qPrintable(keys));
        }
    }
};

QTEST_GUILESS_MAIN(TestByteSearch)
#include "tst_bytesearch.moc"
