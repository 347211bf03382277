/*
 * Parses a filter text into a tree of FilterExpression nodes, checked against one table's fields.
 * Parser reads tokens on demand through advance and descends by recursion: an "or" chain of "and"
 * chains of factors, where each factor is a group in parentheses or a condition. Each condition's
 * field is looked up by name. prepareCondition then sets its pattern and, when the value reads as
 * the field's kind, the typed value that evaluation compares. The first fault stops parsing and
 * leaves a French message in m_error, which FilterExpression::parse passes to the caller.
 */
#include "filterexpression.h"

#include "fieldvalue.h"
#include "filternode.h"

#include <cmath>

namespace tavelo {

using detail::Op;
using detail::Pattern;

namespace {

// position is a 0-based offset into the text; messages show it plus one.
struct Token
{
    enum Kind { End, Word, Value, Operator, Open, Close } kind = End;
    QString text;
    qsizetype position = 0;
};

// A '*' counts only as the first or last character. "*ali*" gives Contains "ali", "ali*" gives
// Prefix and "*ali" gives Suffix. In "a*b" the '*' stays in the needle as a plain character.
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

// A decimal comma is accepted, so "12,5" reads as 12.5. Infinity and NaN are refused, so a typed
// number is always finite.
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

// Accepts yes/no in English or French, ignoring case, and returns 1 or 0.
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

namespace detail {

// Fills the node for evaluation. Every field gets a pattern; typed, number, integer or day are set
// only where the value reads as the field's kind. The function returns false with `error` set when
// the value cannot be used.
bool prepareCondition(FilterExpression::Node &node, const FieldDef &field, QString &error)
{
    // The engine refuses a LIKE pattern past this length; no field holds as long a text.
    constexpr qsizetype LongestValue = 50000;
    // The limit counts UTF-8 bytes, not characters.
    if (node.value.toUtf8().size() > LongestValue) {
        error = QStringLiteral("la valeur comparée au champ « %1 » dépasse %2 octets, la "
                               "limite des filtres.")
                    .arg(field.name.toString())
                    .arg(LongestValue);
        return false;
    }
    const bool ordering = node.op != Op::Like && node.op != Op::Equal && node.op != Op::NotEqual;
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
        // A wildcard pattern stays untyped and matches printed text. Without a wildcard, "Age like
        // '12'" is typed and compares as 12. A value that is no number is allowed only with like,
        // where it matches as text.
        if (const auto n = parseNumber(node.value); n && !wild) {
            node.typed = true;
            node.number = *n;
            bool whole = false;
            // "12" also keeps the exact integer 12, while "12,0" or "12.5" fail toLongLong and
            // keep only the double.
            const qlonglong integer = node.value.trimmed().toLongLong(&whole);
            if (whole)
                node.integer = integer;
        } else if (node.op != Op::Like) {
            error = QStringLiteral("« %1 » n'est pas un nombre (champ « %2 »).")
                        .arg(excerpt(node.value), field.name.toString());
            return false;
        }
        return true;
    case FieldType::Boolean:
        // Booleans take only =, <> and like. "Actif < 'oui'" gets the error below, as does an
        // unreadable value with any operator but like.
        if (const auto b = parseBool(node.value); b && !wild && !ordering) {
            node.typed = true;
            node.number = *b;
        } else if (node.op != Op::Like) {
            error = QStringLiteral("« %1 » n'est ni OUI ni NON (champ « %2 »).")
                        .arg(excerpt(node.value), field.name.toString());
            return false;
        }
        return true;
    case FieldType::DateTime:
        // Typed dates become Julian days, the scale the column stores.
        if (const auto d = parseDate(node.value); d && !wild) {
            node.typed = true;
            node.day = int32_t(d->toJulianDay());
        } else if (node.op != Op::Like) {
            error = QStringLiteral("« %1 » n'est pas une date jj/mm/aaaa (champ « %2 »).")
                        .arg(excerpt(node.value), field.name.toString());
            return false;
        }
        return true;
    // The parser turns Blob fields away before this point; here they give false.
    case FieldType::Blob:
        break;
    }
    return false;
}

} // namespace detail

namespace {

// Each parse method expects m_token to be the first token of its construct, and leaves it on the
// first token after that construct.
class Parser
{
public:
    Parser(QStringView text, const TableDef &table)
        : m_text(text)
        , m_table(table)
    {
    }

    // An empty or blank text returns null with *error untouched, and FilterExpression::parse turns
    // that into an expression that matches every row.
    std::unique_ptr<FilterExpression::Node> parse(QString *error)
    {
        if (!advance())
            return fail(error);
        if (m_token.kind == Token::End)
            return nullptr;
        auto root = parseOr();
        // Tokens left after a whole expression, such as a stray ')', are refused.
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

    // The operands of an "or" chain are "and" chains, so "and" binds tighter: "a or b and c"
    // parses as a or (b and c). A lone operand is returned as it is, without a node that holds one
    // child.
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
            // m_depth counts only the parentheses still open on the current path. It drops once a
            // group closes, so "(a) and (b)" never goes past 1.
            --m_depth;
            return inner;
        }
        return parseCondition();
    }

    // Reads field, operator and value in that order, then advances past the value so the caller
    // sees the next token.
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
        // A Value token is a quoted text, a #…# value or a bare number.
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

    // "like" is a word matched without case. The symbol operators come as single Operator tokens,
    // and advance forms only =, <, >, <=, <> and >=.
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
        return detail::prepareCondition(node, field, m_error);
    }

    static bool isNameChar(QChar c)
    {
        return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'°' || c == u'º';
    }

    // Reads the next token into m_token and moves m_pos past it. At the end of the text it gives
    // an End token and true. It returns false, with m_error set, only for an unclosed quote or
    // bracket or for a character that starts no token.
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
                    // Only single quotes are doubled: 'l''été' reads as l'été. A '#' value ends at
                    // the next '#'.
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
        // A bracketed name may hold spaces or any character up to the first ']', with no escape:
        // [Nom Prénom].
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
                // "=<" reads as "=" followed by "<", and then fails as a value.
                if ((c == u'<' && (n == u'=' || n == u'>')) || (c == u'>' && n == u'='))
                    length = 2;
            }
            m_token.kind = Token::Operator;
            m_token.text = m_text.mid(m_pos, length).toString();
            m_pos += length;
            return true;
        }
        // A bare number has digits and points, with a leading sign only when a digit follows it:
        // "-5" is a value, while "-x" starts a name. A comma ends the number, so "1,5" needs
        // quotes.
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

    // A view of the caller's text, so the parser must not outlive that text.
    QStringView m_text;
    const TableDef &m_table;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Token m_token;
    QString m_error;
};

} // namespace

// "l'été" becomes 'l''été', which advance reads back as l'été.
QString FilterExpression::quoted(QStringView value)
{
    QString q = value.toString();
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// "ali" gives '*ali*', which likePattern reads as a Contains pattern.
QString FilterExpression::containsQuoted(QStringView text)
{
    return quoted(u'*' + text.toString() + u'*');
}

// These are defined here, where Node is complete, because std::unique_ptr<Node> needs the full
// type to delete it.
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
    // No root and no message means an empty text, so the result is an empty expression rather than
    // a failure.
    if (!root && !message.isEmpty()) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    FilterExpression expression;
    expression.m_root = std::move(root);
    return expression;
}

} // namespace tavelo
