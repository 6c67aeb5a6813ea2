/*
 * Cuts an SQL script into single statements in one pass from left to right, for callers that
 * execute them one by one. The scanner drops comments, copies quoted parts whole and passes words
 * to StatementBuilder, so a ";" in a comment or in quotes splits nothing. The builder holds the
 * current statement and follows the nesting of a trigger body, which decides whether a ";" ends
 * it.
 */
#include "db/SqlScript.h"

#include <QRegularExpression>

namespace {

// Letters of any script count, so 姓名 is one word, and the underscore keeps END_DATE from being
// taken for END.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool IsTriggerStatement(const QString &statement)
{
    static const QRegularExpression trigger(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch();
}

// Collects statement text and knows whether a ";" may end the statement.
class StatementBuilder
{
public:
    void Append(QChar c) { m_text += c; }
    void Append(QStringView text) { m_text += text; }

    // Trigger bodies nest BEGIN ... END and CASE ... END; only a ";" at depth 0 ends them.
    // "CREATE [TEMP] TRIGGER" is known by the third word at the latest.
    void NoteWord(const QString &word)
    {
        // The test reads m_text, so the word must be appended before this call. After the third
        // word the answer stays fixed.
        if (++m_words <= 3)
            m_isTrigger = IsTriggerStatement(m_text);
        // Outside triggers BEGIN does not count, so "BEGIN TRANSACTION;" ends at its own ";".
        if (!m_isTrigger)
            return;
        // In a trigger, BEGIN makes the depth 1, CASE 2, its END 1 and the last END 0, after which
        // a ";" ends the statement.
        if (word.compare(u"BEGIN", Qt::CaseInsensitive) == 0 || word.compare(u"CASE", Qt::CaseInsensitive) == 0)
            ++m_depth;
        else if (word.compare(u"END", Qt::CaseInsensitive) == 0 && m_depth > 0)
            --m_depth;
    }

    bool CanEnd() const { return m_depth == 0; }

    void Finish(QStringList &statements)
    {
        // A stray ";" or a script of comments alone adds no statement.
        const QString trimmed = m_text.trimmed();
        if (!trimmed.isEmpty())
            statements.append(trimmed);
        m_text.clear();
        m_words = 0;
        m_isTrigger = false;
        m_depth = 0;
    }

private:
    QString m_text;
    int m_words = 0;
    bool m_isTrigger = false;
    int m_depth = 0;
};

// Index just past the quoted part that starts at `start` (a doubled closing quote is part of it).
qsizetype SkipQuoted(const QString &script, qsizetype start, QChar close)
{
    qsizetype i = start + 1;
    while (i < script.size()) {
        if (script[i] == close) {
            // In 'it''s' the doubled quote is stepped over as a pair; a bracketed name ends at its
            // first "]".
            if (close != u']' && i + 1 < script.size() && script[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // A quote left open runs to the end of the script.
    return i;
}

} // namespace

QStringList SplitSqlStatements(const QString &script)
{
    QStringList statements;
    StatementBuilder statement;
    qsizetype i = 0;
    const qsizetype n = script.size();
    while (i < n) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // The newline is left for the next round, so the words around the comment stay apart.
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            statement.Append(u' ');
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = SkipQuoted(script, i, close);
            // Quoted text bypasses NoteWord, so a column named "end" does not change the depth.
            statement.Append(QStringView(script).mid(i, end - i));
            i = end;
            continue;
        }
        if (IsWordChar(c)) {
            qsizetype end = i;
            while (end < n && IsWordChar(script[end]))
                ++end;
            const QString word = script.mid(i, end - i);
            statement.Append(word);
            statement.NoteWord(word);
            i = end;
            continue;
        }
        if (c == u';' && statement.CanEnd()) {
            statement.Finish(statements);
            ++i;
            continue;
        }
        statement.Append(c);
        ++i;
    }
    // The last statement may lack its ";".
    statement.Finish(statements);
    return statements;
}
