/*
 * Reads back the PDF named by `TAVELO_SHEET`: `initTestCase` cuts it into numbered objects, and
 * every helper works on that table, so it must run first. `reference` follows indirect references,
 * `stream` inflates stream bodies, and `unicodeMap` turns a font's ToUnicode CMap into a
 * code-to-text table. `pageText` uses these to replay a page's content operators, track the
 * matrices and collect the text drawn on the paper. The tests check the file's header and trailer,
 * the page count and A4 size, the Title entry, each page's footer and a list of facts anywhere in
 * the text.
 */
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>
#include <algorithm>

// The technical sheet the build writes into "Fichiers/", read back as a PDF viewer would: its
// pages, their paper, the title bar and the words on each page.
class TestTechnicalSheet : public QObject
{
    Q_OBJECT

private:
    // Bytes kept one-to-one as Latin-1 characters, so regular expressions can walk the file.
    QString m_pdf;
    // Object number to the text between its "N 0 obj" header and the next "endobj"; only
    // generation-0 headers are found, and a repeated number keeps the later body.
    QHash<int, QString> m_objects;

    // An unknown number, including the -1 that `reference` returns, gives an empty string.
    QString object(int number) const { return m_objects.value(number); }

    // Finds the first "/Key N 0 R" in a dictionary and returns N, or -1 when the key is absent or
    // its value is not a generation-0 reference.
    static int reference(const QString &dictionary, const QString &key)
    {
        const QRegularExpression re(QStringLiteral("/%1 (\\d+) 0 R").arg(key));
        const QRegularExpressionMatch m = re.match(dictionary);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    QByteArray stream(int number) const
    {
        // The body runs from just after "stream\n" to the last "endstream"; a missing marker gives
        // empty data.
        const QString body = object(number);
        const qsizetype start = body.indexOf(QLatin1String("stream\n"));
        const qsizetype end = body.lastIndexOf(QLatin1String("endstream"));
        if (start < 0 || end < start)
            return {};
        // The 7 skipped characters are the length of "stream\n".
        QByteArray data = body.mid(start + 7, end - start - 7).toLatin1();
        // The filter is looked for only in the dictionary before the stream; any other filter
        // returns the bytes still encoded.
        if (!body.left(start).contains(QLatin1String("/FlateDecode")))
            return data;
        // qUncompress wants the expected size first; it grows its buffer when the guess is short.
        const quint32 guess = quint32(data.size()) * 8;
        // The four bytes are written big-endian: for 100 compressed bytes the guess is 800, giving
        // 00 00 03 20.
        QByteArray sized(4, '\0');
        for (int i = 0; i < 4; ++i)
            sized[i] = char((guess >> (24 - 8 * i)) & 0xff);
        // qUncompress returns an empty array when the data does not inflate.
        return qUncompress(sized + data);
    }

    // Glyph code to text, from a font's ToUnicode map.
    QHash<uint, QString> unicodeMap(int fontObject) const
    {
        QHash<uint, QString> map;
        // A font with no ToUnicode entry gives an empty map, so its glyphs add no text.
        const int cmapObject = reference(object(fontObject), QStringLiteral("ToUnicode"));
        if (cmapObject < 0)
            return map;
        const QString cmap = QString::fromLatin1(stream(cmapObject));
        // Each group of four hex digits is one UTF-16 unit, so "00660069" gives "fi"; leftover
        // digits fewer than four are dropped.
        auto text = [](const QString &hex) {
            QString s;
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                s += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
            return s;
        };
        // The back-reference makes a bfchar block end at endbfchar and a bfrange block at
        // endbfrange.
        static const QRegularExpression block(QStringLiteral("begin(bfrange|bfchar)(.*?)end\\1"),
                                              QRegularExpression::DotMatchesEverythingOption);
        // A range maps to a list of texts or to consecutive characters from a first one.
        static const QRegularExpression range(QStringLiteral(
            "<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:\\[([^\\]]*)\\]|<([0-9A-Fa-f]+)>)"));
        static const QRegularExpression pair(
            QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
        static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
        for (const auto &b : block.globalMatch(cmap)) {
            const QString body = b.captured(2);
            // A bfchar block holds plain <code><text> pairs.
            if (b.captured(1) == u"bfchar") {
                for (const auto &m : pair.globalMatch(body))
                    map.insert(m.captured(1).toUInt(nullptr, 16), text(m.captured(2)));
                continue;
            }
            for (const auto &m : range.globalMatch(body)) {
                const uint first = m.captured(1).toUInt(nullptr, 16);
                const uint last = m.captured(2).toUInt(nullptr, 16);
                // The array form gives codes from `first` upward, one per entry, and never looks
                // at `last`.
                if (m.capturedStart(3) >= 0) {
                    uint code = first;
                    for (const auto &u : hex.globalMatch(m.captured(3)))
                        map.insert(code++, text(u.captured(1)));
                } else {
                    // The other form steps the character with the code: <0003><0005><0041> maps 3,
                    // 4 and 5 to A, B and C.
                    const uint base = m.captured(4).toUInt(nullptr, 16);
                    for (uint c = first; c <= last; ++c)
                        map.insert(c, QString(QChar(char16_t(base + c - first))));
                }
            }
        }
        return map;
    }

    // The words a reader sees on a page, spaces dropped and ligatures undone, for containment.
    // Glyphs are followed through the graphics and text matrices, and those that land outside
    // the paper are left out, as a viewer would.
    QString pageText(int pageObject) const
    {
        const QString page = object(pageObject);
        // When Resources is an inline dictionary, `reference` gives -1 and the page's own text is
        // searched for the font dictionary instead.
        QString resources = object(reference(page, QStringLiteral("Resources")));
        if (resources.isEmpty())
            resources = page;
        QHash<QString, QHash<uint, QString>> fonts;
        static const QRegularExpression fontDict(QStringLiteral("/Font\\s*<<(.*?)>>"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression fontRef(QStringLiteral("/(\\w+) (\\d+) 0 R"));
        // Only the first "/Font << >>" is read, up to its first ">>"; fonts are keyed by resource
        // name without the slash, as `Tf` names them.
        for (const auto &f : fontRef.globalMatch(fontDict.match(resources).captured(1)))
            fonts.insert(f.captured(1), unicodeMap(f.captured(2).toInt()));
        static const QRegularExpression box(
            QStringLiteral("/MediaBox \\[\\s*0 0 ([\\d.]+) ([\\d.]+)\\s*\\]"));
        // A page whose MediaBox is missing or does not start at 0 0 gets an empty paper rectangle,
        // which contains no point, so none of its text is kept.
        const QRegularExpressionMatch size = box.match(page);
        const QRectF paper(0, 0, size.captured(1).toDouble(), size.captured(2).toDouble());

        // Contents must be a single reference; an array of streams gives -1 and so no content.
        const QString content
            = QString::fromLatin1(stream(reference(page, QStringLiteral("Contents"))));
        // Arrays, hex strings, names, numbers, then operators.
        static const QRegularExpression token(
            QStringLiteral("\\[([^\\]]*)\\]|<([0-9A-Fa-f]*)>|/(\\w+)|"
                           "([-+]?(?:\\d+\\.?\\d*|\\.\\d+))|([A-Za-z*'\"]+)"));
        static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>"));
        QString text;
        QStringList operands;
        // `q` and `Q` save and restore only the current transformation matrix.
        QList<QTransform> saved;
        QTransform ctm, line, matrix;
        const QHash<uint, QString> *font = nullptr;
        // Reads the last six operands, so `cm` and `Tm` take the six numbers just before them.
        auto number = [&](qsizetype i) {
            return operands.value(operands.size() - 6 + i).toDouble();
        };
        // A string is kept or dropped whole, by where the text origin lands after the text matrix
        // and then the CTM; each code is four hex digits, and codes missing from the map add
        // nothing.
        auto show = [&](const QString &codes) {
            if (!font || !paper.contains((matrix * ctm).map(QPointF(0, 0))))
                return;
            for (qsizetype i = 0; i + 4 <= codes.size(); i += 4)
                text += font->value(codes.mid(i, 4).toUInt(nullptr, 16));
        };
        // Tokens that are not operators pile up as operands until the next operator, which then
        // clears them, whether or not it was understood.
        for (const auto &t : token.globalMatch(content)) {
            const QString op = t.captured(5);
            if (op.isEmpty()) {
                operands << t.captured(0);
                continue;
            }
            if (op == u"q") {
                saved << ctm;
            } else if (op == u"Q" && !saved.isEmpty()) {
                ctm = saved.takeLast();
            } else if (op == u"cm" && operands.size() >= 6) {
                // QTransform uses row vectors, so the new matrix goes on the left, as PDF
                // concatenates `cm`.
                ctm = QTransform(number(0), number(1), number(2), number(3), number(4), number(5))
                    * ctm;
            } else if (op == u"BT") {
                // `BT` resets both the line matrix and the text matrix to identity.
                line = matrix = QTransform();
            } else if (op == u"Tm" && operands.size() >= 6) {
                line = matrix
                    = QTransform(number(0), number(1), number(2), number(3), number(4), number(5));
            } else if (op == u"Td" && operands.size() >= 2) {
                // `Td` moves the line matrix in text space, and the text matrix restarts from it.
                line = QTransform::fromTranslate(operands[operands.size() - 2].toDouble(),
                                                 operands.last().toDouble())
                    * line;
                matrix = line;
            } else if (op == u"Tf" && operands.size() >= 2) {
                // `mid(1)` drops the name's slash; a font not in the resources sets `font` to
                // null, and `show` then skips its text.
                const auto it = fonts.constFind(operands[operands.size() - 2].mid(1));
                font = it == fonts.constEnd() ? nullptr : &*it;
            } else if (op == u"Tj" && !operands.isEmpty()) {
                // Strips the angle brackets of the hex string.
                show(operands.last().mid(1).chopped(1));
            } else if (op == u"TJ" && !operands.isEmpty()) {
                // In a `TJ` array only the hex strings are shown; the kerning numbers between them
                // are skipped.
                for (const auto &h : hex.globalMatch(operands.last()))
                    show(h.captured(1));
            }
            operands.clear();
        }
        return squeezed(text);
    }

    // Both page text and expected phrases go through this, so they compare alike: NFKC splits
    // ligatures such as "ﬁ" into "fi", then every space goes, so "Page 1 / 2" becomes "Page1/2".
    static QString squeezed(const QString &s)
    {
        QString out;
        for (const QChar c : s.normalized(QString::NormalizationForm_KC))
            if (!c.isSpace())
                out += c;
        return out;
    }

    // A PDF text string: literal, UTF-16 with its byte-order mark, backslash escapes.
    static QString pdfString(const QString &literal)
    {
        const QByteArray raw = literal.toLatin1();
        QByteArray bytes;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash at the very end is kept as it is.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                bytes += raw[i];
                continue;
            }
            const char e = raw[++i];
            // Up to three octal digits make one byte, so "\351" gives 233.
            if (e >= '0' && e <= '7') {
                int value = 0;
                for (int digits = 0; digits < 3 && i < raw.size() && raw[i] >= '0' && raw[i] <= '7';
                     ++digits, ++i)
                    value = value * 8 + (raw[i] - '0');
                // The digit loop stops one past the last digit, and the outer loop will step
                // again.
                --i;
                bytes += char(value);
            } else {
                // Escapes other than n, r and t give the character itself, which covers \(, \) and
                // \\.
                bytes += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
            }
        }
        // Without the FE FF mark the bytes are read as Latin-1.
        if (!bytes.startsWith("\xfe\xff"))
            return QString::fromLatin1(bytes);
        QString s;
        // The bytes after the mark are read as big-endian UTF-16 pairs; an odd last byte is
        // dropped.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            s += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
        return s;
    }

    // The lookahead keeps "/Pages" out; pages are then ordered by object number, and that order is
    // taken as page order.
    QList<int> pages() const
    {
        QList<int> found;
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
            if (it.value().contains(
                    QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))))
                found << it.key();
        std::sort(found.begin(), found.end());
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without the variable or the file, the whole test case fails here.
        const QString path = qEnvironmentVariable("TAVELO_SHEET");
        QVERIFY2(!path.isEmpty(), "TAVELO_SHEET is not set");
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
        m_pdf = QString::fromLatin1(file.readAll());
        // Headers must start a line; the body kept is everything between the header and the next
        // "endobj".
        static const QRegularExpression header(QStringLiteral("(?m)^(\\d+) 0 obj\\b"));
        for (const auto &m : header.globalMatch(m_pdf)) {
            const qsizetype end = m_pdf.indexOf(QLatin1String("endobj"), m.capturedEnd());
            m_objects.insert(m.captured(1).toInt(),
                             m_pdf.mid(m.capturedEnd(), end - m.capturedEnd()));
        }
    }

    void isACompletePdf()
    {
        QVERIFY(m_pdf.startsWith(QLatin1String("%PDF-1.")));
        QVERIFY(m_pdf.trimmed().endsWith(QLatin1String("%%EOF")));
        QVERIFY(!m_objects.isEmpty());
    }

    void hasOneOrTwoA4Pages()
    {
        const QList<int> found = pages();
        QVERIFY2(found.size() >= 1 && found.size() <= 2, qPrintable(QString::number(found.size())));
        // Every Pages node found must carry a /Count equal to the number of Page objects, and at
        // least one must exist.
        const QRegularExpression count(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count (\\d+)"),
                                       QRegularExpression::DotMatchesEverythingOption);
        bool counted = false;
        for (const QString &o : std::as_const(m_objects)) {
            const QRegularExpressionMatch m = count.match(o);
            if (m.hasMatch()) {
                QCOMPARE(m.captured(1).toInt(), found.size());
                counted = true;
            }
        }
        QVERIFY(counted);
        static const QRegularExpression box(
            QStringLiteral("/MediaBox \\[\\s*0 0 ([\\d.]+) ([\\d.]+)\\s*\\]"));
        for (int page : found) {
            const QRegularExpressionMatch m = box.match(object(page));
            QVERIFY(m.hasMatch());
            // A4 in points, 210 × 297 mm.
            QCOMPARE(qRound(m.captured(1).toDouble()), 595);
            QCOMPARE(qRound(m.captured(2).toDouble()), 842);
        }
    }

    // The title literal may hold escaped parentheses and backslashes, which the pattern steps over
    // before `pdfString` decodes them.
    void titleBarNamesTheSheet()
    {
        static const QRegularExpression title(QStringLiteral("/Title \\(((?:\\\\.|[^\\\\)])*)\\)"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = title.match(m_pdf);
        QVERIFY(m.hasMatch());
        QCOMPARE(pdfString(m.captured(1)), QString("Tavelo 2.00.0 — Fiche technique"));
    }

    void pagesShowTheSheetsContent()
    {
        const QList<int> found = pages();
        QString all;
        for (int i = 0; i < found.size(); ++i) {
            const QString text = pageText(found[i]);
            // Each page must show its own "Page i / n", with n the number of Page objects found.
            QVERIFY2(text.contains(
                         squeezed(QStringLiteral("Page %1 / %2").arg(i + 1).arg(found.size()))),
                     qPrintable(text.right(300)));
            all += text;
        }
        // The title band on the first page, then the facts a reader looks for.
        QVERIFY2(pageText(found[0]).startsWith(squeezed("FICHE TECHNIQUE Tavelo")),
                 qPrintable(pageText(found[0]).left(200)));
        // The facts are sought in all pages' text joined in page order, so any page may hold each
        // one.
        for (const char *fact : {"Version 2.00.0",
                                 "Gestion d'école privée",
                                 "Étudiants",
                                 "Professeurs",
                                 "Paiements",
                                 "Frais",
                                 "Résumé d'accueil",
                                 "Impression",
                                 "Sauvegarde",
                                 "C++20",
                                 "Base de données/Compte réel/BDTavelo.mdb",
                                 "WAL",
                                 "synchronous=FULL",
                                 "Argon2id",
                                 "1180 × 748",
                                 "Debian 12",
                                 "1 234,50 DA",
                                 "tavelo init [--demo]",
                                 "tavelo export TABLE [--filter EXPR]",
                                 "tavelo import TABLE < lignes.csv",
                                 "UTF-8, guillemets selon la RFC 4180",
                                 "Qt 6 (LGPL v3)",
                                 "SQLite (domaine public)",
                                 "libsodium (ISC)",
                                 "libzip (BSD 3 clauses)"})
            QVERIFY2(all.contains(squeezed(QString::fromUtf8(fact))), fact);
        // The logo is drawn, not left out.
        QVERIFY(m_pdf.contains(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))));
    }
};

QTEST_MAIN(TestTechnicalSheet)
#include "tst_technicalsheet.moc"
