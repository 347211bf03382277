#pragma once

#include <QString>

namespace tavelo {

// What a write the clerk asked for gives back, one of three:
// - done: it landed whole; `key()` is the row written, 0 when no one row is;
// - refused: a rule of the school was not met; `refusal()` holds the French words the screen
//   shows, and nothing was written;
// - failed: the file did not take it; `error()` holds the database's words, and nothing was
//   written.
// The data layer keeps its own low-level form (`QString *error`, `Table::lastError()`); a rule
// turns that into an outcome once, where it writes.
class [[nodiscard]] Outcome
{
public:
    static Outcome done(qint64 key = 0) { return Outcome(Kind::Done, key, QString()); }
    // Without words when there is nothing to tell: the row chosen went away meanwhile, and the
    // refreshed list shows it.
    static Outcome refused(const QString &words = QString())
    {
        return Outcome(Kind::Refused, 0, words);
    }
    static Outcome failed(const QString &error) { return Outcome(Kind::Failed, 0, error); }

    bool isDone() const { return m_kind == Kind::Done; }
    bool isRefused() const { return m_kind == Kind::Refused; }
    bool isFailed() const { return m_kind == Kind::Failed; }

    qint64 key() const { return m_key; }
    // Each is empty unless the outcome is of its kind.
    QString refusal() const { return isRefused() ? m_words : QString(); }
    QString error() const { return isFailed() ? m_words : QString(); }
    // The refusal or the error, for a screen that shows both the same way.
    const QString &text() const { return m_words; }

private:
    enum class Kind { Done, Refused, Failed };
    Outcome(Kind kind, qint64 key, const QString &words)
        : m_kind(kind)
        , m_key(key)
        , m_words(words)
    {
    }

    Kind m_kind;
    qint64 m_key;
    QString m_words;
};

} // namespace tavelo
