#include "filterexpression.h"

#include "collation.h"
#include "fieldvalue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace tavelo {

namespace {

enum class Op { Like, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct Token
{
    enum Kind { End, Word, Value, Operator, Open, Close } kind = End;
    QString text;
    qsizetype position = 0;
};

// How a like value is anchored once its leading and trailing wildcards are taken off.
struct Pattern
{
    TextPool::Match how = TextPool::Match::Equal;
    QString needle;
    bool hasWildcard() const { return how != TextPool::Match::Equal; }
};

Pattern likePattern(const QString &value)
{
    auto isWild = [](QChar c) {
        return c == u'*';
    };
    qsizetype begin = 0;
    qsizetype end = value.size();
    const bool leading = end > 0 && isWild(value[0]);
    if (leading)
        ++begin;
    const bool trailing = end > begin && isWild(value[end - 1]);
    if (trailing)
        --end;
    // "*" alone, or "**", asks for any text.
    if (leading && end <= begin)
        return {TextPool::Match::Contains, QString()};
    Pattern p;
    p.needle = value.mid(begin, end - begin);
    if (leading && trailing)
        p.how = TextPool::Match::Contains;
    else if (leading)
        p.how = TextPool::Match::Suffix;
    else if (trailing)
        p.how = TextPool::Match::Prefix;
    return p;
}

template<typename T> bool compare(Op op, T a, T b)
{
    switch (op) {
    case Op::Like:
    case Op::Equal:
        return a == b;
    case Op::NotEqual:
        return a != b;
    case Op::Less:
        return a < b;
    case Op::LessOrEqual:
        return a <= b;
    case Op::Greater:
        return a > b;
    case Op::GreaterOrEqual:
        return a >= b;
    }
    return false;
}

std::optional<double> parseNumber(const QString &text)
{
    QString s = text.trimmed();
    s.replace(u',', u'.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<int> parseBool(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == u"1" || s == u"true" || s == u"vrai" || s == u"oui")
        return 1;
    if (s == u"0" || s == u"false" || s == u"faux" || s == u"non")
        return 0;
    return std::nullopt;
}

} // namespace

struct FilterExpression::Node
{
    enum Kind { Condition, And, Or } kind = Condition;
    // A chain "a or b or c" is one node with three children, so that a long chain costs no depth.
    std::vector<std::unique_ptr<Node>> children;

    int field = -1;
    FieldType type = FieldType::Text;
    Op op = Op::Like;
    QString value;
    Pattern pattern; // like on any field
    bool typed = false; // compared as the number, date or flag the value denotes
    double number = 0; // integer, float, boolean
    std::optional<int64_t> integer; // the value, when it is a whole number that fits
    int32_t day = 0; // date
};

namespace {

class Parser
{
public:
    Parser(QStringView text, const TableDef &table)
        : m_text(text)
        , m_table(table)
    {
    }

    std::unique_ptr<FilterExpression::Node> parse(QString *error)
    {
        if (!advance())
            return fail(error);
        if (m_token.kind == Token::End)
            return nullptr;
        auto root = parseOr();
        if (root && m_token.kind != Token::End) {
            m_error = QStringLiteral("« and » ou « or » attendu à la position %1, trouvé « %2 ».")
                          .arg(m_token.position + 1)
                          .arg(excerpt(m_token.text));
            root.reset();
        }
        if (!root)
            return fail(error);
        return root;
    }

private:
    using NodePtr = std::unique_ptr<FilterExpression::Node>;

    NodePtr fail(QString *error)
    {
        if (error)
            *error = QStringLiteral("Filtre invalide : ") + m_error;
        return nullptr;
    }

    bool isKeyword(const char *word) const
    {
        return m_token.kind == Token::Word
            && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    NodePtr parseOr() { return parseChain(FilterExpression::Node::Or); }

    NodePtr parseChain(FilterExpression::Node::Kind kind)
    {
        const bool isOr = kind == FilterExpression::Node::Or;
        auto operand = [&] {
            return isOr ? parseChain(FilterExpression::Node::And) : parseFactor();
        };
        NodePtr first = operand();
        if (!first || !isKeyword(isOr ? "or" : "and"))
            return first;
        auto node = std::make_unique<FilterExpression::Node>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (isKeyword(isOr ? "or" : "and")) {
            if (!advance())
                return nullptr;
            NodePtr next = operand();
            if (!next)
                return nullptr;
            node->children.push_back(std::move(next));
        }
        return node;
    }

    NodePtr parseFactor()
    {
        if (m_token.kind == Token::Open) {
            // Each level costs stack: a text of thousands of parentheses must not end the program.
            if (++m_depth > FilterExpression::MaxDepth) {
                m_error = QStringLiteral("plus de %1 parenthèses imbriquées (position %2).")
                              .arg(FilterExpression::MaxDepth)
                              .arg(m_token.position + 1);
                return nullptr;
            }
            if (!advance())
                return nullptr;
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (m_token.kind != Token::Close) {
                m_error = QStringLiteral("parenthèse fermante manquante à la position %1.")
                              .arg(m_token.position + 1);
                return nullptr;
            }
            if (!advance())
                return nullptr;
            --m_depth;
            return inner;
        }
        return parseCondition();
    }

    NodePtr parseCondition()
    {
        if (m_token.kind != Token::Word) {
            m_error = m_token.kind == Token::End
                ? QStringLiteral("nom de champ attendu à la fin du filtre.")
                : QStringLiteral("nom de champ attendu à la position %1, trouvé « %2 ».")
                      .arg(m_token.position + 1)
                      .arg(excerpt(m_token.text));
            return nullptr;
        }
        auto node = std::make_unique<FilterExpression::Node>();
        const QString fieldName = m_token.text;
        node->field = m_table.fieldIndex(fieldName);
        if (node->field < 0) {
            m_error = QStringLiteral("le champ « %1 » n'existe pas dans la table « %2 ».")
                          .arg(excerpt(fieldName), m_table.name.toString());
            return nullptr;
        }
        const FieldDef &field = m_table.fields[size_t(node->field)];
        node->type = field.type;
        if (field.type == FieldType::Blob) {
            m_error = QStringLiteral("le champ « %1 » contient une image et ne peut pas être "
                                     "filtré.")
                          .arg(fieldName);
            return nullptr;
        }
        if (!advance())
            return nullptr;
        if (!readOperator(node->op, fieldName))
            return nullptr;
        if (!advance())
            return nullptr;
        if (m_token.kind != Token::Value) {
            m_error = QStringLiteral("valeur entre apostrophes attendue après le champ « %1 ».")
                          .arg(fieldName);
            return nullptr;
        }
        node->value = m_token.text;
        if (!prepare(*node, field))
            return nullptr;
        if (!advance())
            return nullptr;
        return node;
    }

    bool readOperator(Op &op, const QString &fieldName)
    {
        if (isKeyword("like")) {
            op = Op::Like;
            return true;
        }
        if (m_token.kind == Token::Operator) {
            static const std::pair<const char16_t *, Op> ops[]
                = {{u"=", Op::Equal},        {u"<>", Op::NotEqual}, {u"<", Op::Less},
                   {u"<=", Op::LessOrEqual}, {u">", Op::Greater},   {u">=", Op::GreaterOrEqual}};
            for (const auto &[text, value] : ops) {
                if (m_token.text == QStringView(text)) {
                    op = value;
                    return true;
                }
            }
        }
        m_error = QStringLiteral("opérateur attendu après le champ « %1 » (like, =, <>, <, <=, >, "
                                 ">=), trouvé « %2 ».")
                      .arg(fieldName,
                           m_token.kind == Token::End ? QStringLiteral("fin du filtre")
                                                      : excerpt(m_token.text));
        return false;
    }

    bool prepare(FilterExpression::Node &node, const FieldDef &field)
    {
        // The engine refuses a LIKE pattern past this length; no field holds as long a text.
        constexpr qsizetype LongestValue = 50000;
        if (node.value.toUtf8().size() > LongestValue) {
            m_error = QStringLiteral("la valeur comparée au champ « %1 » dépasse %2 octets, la "
                                     "limite des filtres.")
                          .arg(field.name.toString())
                          .arg(LongestValue);
            return false;
        }
        const bool ordering
            = node.op != Op::Like && node.op != Op::Equal && node.op != Op::NotEqual;
        if (node.op == Op::Like)
            node.pattern = likePattern(node.value);
        else
            node.pattern.needle = node.value;
        const bool wild = node.op == Op::Like && node.pattern.hasWildcard();
        switch (field.type) {
        case FieldType::Text:
        case FieldType::Memo:
            return true;
        case FieldType::AutoIncrement:
        case FieldType::Integer:
        case FieldType::Float:
            if (const auto n = parseNumber(node.value); n && !wild) {
                node.typed = true;
                node.number = *n;
                bool whole = false;
                const qlonglong integer = node.value.trimmed().toLongLong(&whole);
                if (whole)
                    node.integer = integer;
            } else if (node.op != Op::Like) {
                m_error = QStringLiteral("« %1 » n'est pas un nombre (champ « %2 »).")
                              .arg(excerpt(node.value), field.name.toString());
                return false;
            }
            return true;
        case FieldType::Boolean:
            if (const auto b = parseBool(node.value); b && !wild && !ordering) {
                node.typed = true;
                node.number = *b;
            } else if (node.op != Op::Like) {
                m_error = QStringLiteral("« %1 » n'est ni OUI ni NON (champ « %2 »).")
                              .arg(excerpt(node.value), field.name.toString());
                return false;
            }
            return true;
        case FieldType::DateTime:
            if (const auto d = parseDate(node.value); d && !wild) {
                node.typed = true;
                node.day = int32_t(d->toJulianDay());
            } else if (node.op != Op::Like) {
                m_error = QStringLiteral("« %1 » n'est pas une date jj/mm/aaaa (champ « %2 »).")
                              .arg(excerpt(node.value), field.name.toString());
                return false;
            }
            return true;
        case FieldType::Blob:
            break;
        }
        return false;
    }

    static bool isNameChar(QChar c)
    {
        return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'°' || c == u'º';
    }

    bool advance()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        m_token = Token();
        m_token.position = m_pos;
        if (m_pos >= m_text.size())
            return true;
        const QChar c = m_text[m_pos];
        if (c == u'(' || c == u')') {
            m_token.kind = c == u'(' ? Token::Open : Token::Close;
            m_token.text = c;
            ++m_pos;
            return true;
        }
        if (c == u'\'' || c == u'#') {
            // Quoted value; a doubled quote inside stands for one. #…# is a date.
            QString value;
            for (++m_pos; m_pos < m_text.size(); ++m_pos) {
                if (m_text[m_pos] == c) {
                    if (c == u'\'' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        value += c;
                        ++m_pos;
                        continue;
                    }
                    ++m_pos;
                    m_token.kind = Token::Value;
                    m_token.text = value;
                    return true;
                }
                value += m_text[m_pos];
            }
            m_error = QStringLiteral("apostrophe fermante manquante pour la valeur commencée à "
                                     "la position %1.")
                          .arg(m_token.position + 1);
            return false;
        }
        if (c == u'[') {
            const qsizetype close = m_text.indexOf(u']', m_pos);
            if (close < 0) {
                m_error
                    = QStringLiteral("crochet fermant manquant à la position %1.").arg(m_pos + 1);
                return false;
            }
            m_token.kind = Token::Word;
            m_token.text = m_text.mid(m_pos + 1, close - m_pos - 1).toString();
            m_pos = close + 1;
            return true;
        }
        if (c == u'<' || c == u'>' || c == u'=') {
            qsizetype length = 1;
            if (m_pos + 1 < m_text.size()) {
                const QChar n = m_text[m_pos + 1];
                if ((c == u'<' && (n == u'=' || n == u'>')) || (c == u'>' && n == u'='))
                    length = 2;
            }
            m_token.kind = Token::Operator;
            m_token.text = m_text.mid(m_pos, length).toString();
            m_pos += length;
            return true;
        }
        if (c.isDigit()
            || ((c == u'-' || c == u'+') && m_pos + 1 < m_text.size()
                && m_text[m_pos + 1].isDigit())) {
            qsizetype end = m_pos + 1;
            while (end < m_text.size() && (m_text[end].isDigit() || m_text[end] == u'.'))
                ++end;
            m_token.kind = Token::Value;
            m_token.text = m_text.mid(m_pos, end - m_pos).toString();
            m_pos = end;
            return true;
        }
        if (isNameChar(c)) {
            qsizetype end = m_pos;
            while (end < m_text.size() && isNameChar(m_text[end]))
                ++end;
            m_token.kind = Token::Word;
            m_token.text = m_text.mid(m_pos, end - m_pos).toString();
            m_pos = end;
            return true;
        }
        m_error
            = QStringLiteral("caractère inattendu « %1 » à la position %2.").arg(c).arg(m_pos + 1);
        return false;
    }

    QStringView m_text;
    const TableDef &m_table;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Token m_token;
    QString m_error;
};

// Room for any number in fixed notation: a double reaches 309 digits before the point.
constexpr int PlainTextRoom = 400;

// " like " with a wildcard on a number or a date: compare its plain text, as the clerk sees it.
// How a condition's result goes into the bytes already there: an "or" or an "and" of several
// conditions then costs no pass and no vector of its own per condition.
enum class Combine { Set, Or, And };

template<typename Match>
void store(size_t rows, std::vector<uint8_t> &out, Combine how, Match match)
{
    if (how == Combine::Set)
        out.resize(rows);
    uint8_t *o = out.data();
    switch (how) {
    case Combine::Set:
        for (size_t r = 0; r < rows; ++r)
            o[r] = uint8_t(match(r));
        return;
    case Combine::Or:
        for (size_t r = 0; r < rows; ++r)
            o[r] |= uint8_t(match(r));
        return;
    case Combine::And:
        for (size_t r = 0; r < rows; ++r)
            o[r] &= uint8_t(match(r));
        return;
    }
}

template<typename Format>
void matchPlainText(size_t rows, const Pattern &pattern, std::vector<uint8_t> &out, Combine how,
                    Format format)
{
    const std::string needle = pattern.needle.toCaseFolded().toStdString();
    char buffer[PlainTextRoom];
    store(rows, out, how, [&](size_t r) {
        const int length = format(r, buffer);
        if (length < 0)
            return false;
        const std::string_view text(buffer, size_t(length));
        bool hit = false;
        switch (pattern.how) {
        case TextPool::Match::Equal:
            hit = text == needle;
            break;
        case TextPool::Match::Prefix:
            hit = text.starts_with(needle);
            break;
        case TextPool::Match::Suffix:
            hit = text.ends_with(needle);
            break;
        case TextPool::Match::Contains:
            hit = text.find(needle) != std::string_view::npos;
            break;
        }
        return hit;
    });
}

// The comparison is chosen once, outside the loop over the rows.
template<typename Null, typename Value, typename T>
void storeCompared(size_t rows, std::vector<uint8_t> &out, Combine how, Op op, Null null,
                   Value value, T target)
{
    auto test = [&](auto holds) {
        store(rows, out, how, [&](size_t r) { return !null(r) && holds(value(r), target); });
    };
    switch (op) {
    case Op::Like:
    case Op::Equal:
        return test(std::equal_to<>());
    case Op::NotEqual:
        return test(std::not_equal_to<>());
    case Op::Less:
        return test(std::less<>());
    case Op::LessOrEqual:
        return test(std::less_equal<>());
    case Op::Greater:
        return test(std::greater<>());
    case Op::GreaterOrEqual:
        return test(std::greater_equal<>());
    }
}

void evaluateCondition(const FilterExpression::Node &n, const Column &column, size_t rows,
                       std::vector<uint8_t> &out, Combine how)
{
    switch (n.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const TextPool &pool = column.pool();
        std::vector<uint8_t> wanted;
        if (n.op == Op::Like || n.op == Op::Equal || n.op == Op::NotEqual) {
            const size_t found = pool.match(n.pattern.needle, n.pattern.how, wanted);
            // No text holds it (letters among telephone numbers): no row either.
            if (found == 0 && n.op != Op::NotEqual && how != Combine::Set) {
                if (how == Combine::And)
                    std::fill(out.begin(), out.begin() + ptrdiff_t(rows), uint8_t(0));
                return;
            }
            if (n.op == Op::NotEqual) {
                for (size_t id = 1; id < wanted.size(); ++id)
                    wanted[id] = !wanted[id];
            }
        } else {
            // Before and after in the order of the sorted grids.
            const QCollator collator = frenchCollator();
            wanted.assign(pool.size(), 0);
            for (uint32_t id = 1; id < pool.size(); ++id)
                wanted[id] = compare(n.op, collator.compare(pool.text(id), n.value), 0);
        }
        const uint32_t *ids = column.textIds().data();
        const uint8_t *w = wanted.data();
        store(rows, out, how, [&](size_t r) { return w[ids[r]]; });
        return;
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean: {
        const int64_t *v = column.integers().data();
        const uint8_t *null = column.nulls().data();
        auto isNull = [null](size_t r) {
            return null[r] != 0;
        };
        if (n.typed && n.integer) {
            storeCompared(
                rows, out, how, n.op, isNull, [v](size_t r) { return v[r]; }, int64_t(*n.integer));
        } else if (n.typed) {
            storeCompared(
                rows, out, how, n.op, isNull, [v](size_t r) { return double(v[r]); }, n.number);
        } else {
            matchPlainText(rows, n.pattern, out, how, [&](size_t r, char *buffer) {
                if (null[r])
                    return -1;
                return int(std::to_chars(buffer, buffer + PlainTextRoom, v[r]).ptr - buffer);
            });
        }
        return;
    }
    case FieldType::Float: {
        const double *v = column.reals().data();
        if (n.typed) {
            storeCompared(
                rows, out, how, n.op, [v](size_t r) { return std::isnan(v[r]); },
                [v](size_t r) { return v[r]; }, n.number);
        } else {
            matchPlainText(rows, n.pattern, out, how, [&](size_t r, char *buffer) {
                if (std::isnan(v[r]))
                    return -1;
                if (v[r] == 0)
                    return int(std::strlen(std::strcpy(buffer, "0")));
                // As exports write it: never in exponent form.
                return int(
                    std::to_chars(buffer, buffer + PlainTextRoom, v[r], std::chars_format::fixed)
                        .ptr
                    - buffer);
            });
        }
        return;
    }
    case FieldType::DateTime: {
        const int32_t *v = column.days().data();
        if (n.typed) {
            storeCompared(
                rows, out, how, n.op, [v](size_t r) { return v[r] == Column::NullDay; },
                [v](size_t r) { return v[r]; }, n.day);
        } else {
            matchPlainText(rows, n.pattern, out, how, [&](size_t r, char *buffer) {
                if (v[r] == Column::NullDay)
                    return -1;
                const QByteArray text = formatDate(QDate::fromJulianDay(v[r])).toLatin1();
                std::memcpy(buffer, text.constData(), size_t(text.size()));
                return int(text.size());
            });
        }
        return;
    }
    case FieldType::Blob:
        store(rows, out, how, [](size_t) { return false; });
        return;
    }
}

void evaluateNode(const FilterExpression::Node &n, const std::vector<Column> &columns, size_t rows,
                  std::vector<uint8_t> &out, Combine how = Combine::Set)
{
    if (n.kind == FilterExpression::Node::Condition) {
        evaluateCondition(n, columns[size_t(n.field)], rows, out, how);
        return;
    }
    if (how != Combine::Set) {
        std::vector<uint8_t> inner;
        evaluateNode(n, columns, rows, inner);
        store(rows, out, how, [&inner](size_t r) { return inner[r]; });
        return;
    }
    // The children's results go straight into `out`, one pass each.
    evaluateNode(*n.children.front(), columns, rows, out);
    const Combine joined = n.kind == FilterExpression::Node::And ? Combine::And : Combine::Or;
    for (size_t c = 1; c < n.children.size(); ++c)
        evaluateNode(*n.children[c], columns, rows, out, joined);
}

} // namespace

namespace {

// `exact` is cleared where the condition keeps more rows than `n` does, or leaves a part out.
QString narrowing(const FilterExpression::Node &n, const TableDef &table, QVariantList &binds,
                  bool &exact)
{
    if (n.kind != FilterExpression::Node::Condition) {
        const qsizetype start = binds.size();
        QStringList parts;
        for (const auto &child : n.children) {
            const qsizetype before = binds.size();
            const QString part = narrowing(*child, table, binds, exact);
            // An "or" with a part left out could lose rows; an "and" only keeps more.
            if (part.isEmpty() && n.kind == FilterExpression::Node::Or) {
                binds.resize(start);
                exact = false;
                return {};
            }
            if (part.isEmpty()) {
                binds.resize(before);
                exact = false;
            }
            else
                parts << part;
        }
        const bool both = n.kind == FilterExpression::Node::And;
        return parts.isEmpty() ? QString() : u'(' + parts.join(both ? u" AND " : u" OR ") + u')';
    }
    const QString field = quoteIdentifier(table.fields[size_t(n.field)].name);
    switch (n.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        if (n.op != Op::Like && n.op != Op::Equal) {
            exact = false;
            return {};
        }
        // The engine's LIKE ignores the case of ASCII letters only. Of all other characters
        // only the Kelvin sign and the long s fold to ASCII letters (k and s): a needle of
        // ASCII without them then keeps exactly the rows the pool's folding would match.
        for (const QChar c : n.pattern.needle) {
            if (c.unicode() >= 0x80 || c.toLower() == u'k' || c.toLower() == u's') {
                exact = false;
                return {};
            }
        }
        // An empty text and a null one are told apart differently by the two.
        if (n.pattern.needle.isEmpty())
            exact = false;
        QString like = n.pattern.needle;
        like.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        const bool before = n.pattern.how == TextPool::Match::Contains
            || n.pattern.how == TextPool::Match::Suffix;
        const bool after = n.pattern.how == TextPool::Match::Contains
            || n.pattern.how == TextPool::Match::Prefix;
        binds << QString((before ? QStringLiteral("%") : QString()) + like
                         + (after ? QStringLiteral("%") : QString()));
        return field + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Float: {
        exact = false;
        if (!n.typed)
            return {};
        static const char *const ops[] = {"=", "=", "<>", "<", "<=", ">", ">="};
        if (n.integer)
            binds << QVariant::fromValue(qint64(*n.integer));
        else
            binds << n.number;
        return field + u' ' + QLatin1String(ops[int(n.op)]) + QStringLiteral(" ?");
    }
    case FieldType::DateTime: {
        exact = false;
        if (!n.typed || n.op == Op::NotEqual)
            return {};
        // Stored as "yyyy-mm-dd", maybe with a time after: compared as text, a day's rows lie
        // from its own text up to the next day's.
        auto iso = [](int32_t day) {
            return QDate::fromJulianDay(day).toString(Qt::ISODate);
        };
        QStringList parts;
        if (n.op == Op::Like || n.op == Op::Equal || n.op == Op::GreaterOrEqual) {
            parts << field + QStringLiteral(" >= ?");
            binds << iso(n.day);
        }
        if (n.op == Op::Greater) {
            parts << field + QStringLiteral(" >= ?");
            binds << iso(n.day + 1);
        }
        if (n.op == Op::Like || n.op == Op::Equal || n.op == Op::LessOrEqual) {
            parts << field + QStringLiteral(" < ?");
            binds << iso(n.day + 1);
        }
        if (n.op == Op::Less) {
            parts << field + QStringLiteral(" < ?");
            binds << iso(n.day);
        }
        return u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    }
    default:
        exact = false;
        return {};
    }
}

} // namespace

QString FilterExpression::narrowingSql(const TableDef &table, QVariantList &binds,
                                       bool *exact) const
{
    binds.clear();
    bool same = true;
    QString sql = m_root ? narrowing(*m_root, table, binds, same) : QString();
    if (sql.isEmpty())
        binds.clear();
    if (exact)
        *exact = same && !sql.isEmpty();
    return sql;
}

QString FilterExpression::quoted(QStringView value)
{
    QString q = value.toString();
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString FilterExpression::containsQuoted(QStringView text)
{
    return quoted(u'*' + text.toString() + u'*');
}

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

std::optional<FilterExpression> FilterExpression::parse(QStringView text, const TableDef &table,
                                                        QString *error)
{
    Parser parser(text, table);
    QString message;
    auto root = parser.parse(&message);
    if (!root && !message.isEmpty()) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    FilterExpression expression;
    expression.m_root = std::move(root);
    return expression;
}

void FilterExpression::evaluate(const std::vector<Column> &columns, size_t rowCount,
                                std::vector<uint8_t> &result) const
{
    if (!m_root) {
        result.assign(rowCount, 1);
        return;
    }
    evaluateNode(*m_root, columns, rowCount, result);
}

} // namespace tavelo
