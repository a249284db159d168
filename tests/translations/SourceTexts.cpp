/*
 * Scans C++ source text for string literals with a hand-written single-pass lexer and judges
 * whether each reads like text for the user. TLexer walks the characters once. It skips comments,
 * preprocessor lines and character literals, keeps a stack of the call names whose parentheses are
 * open, and joins adjacent literals until the next token closes them. Each finished literal
 * records its line, whether any enclosing call marks it for translation, and its innermost call
 * that is not a wrapper. LooksVisible then classifies one such record by its call, its shape and
 * the folder layer it came from.
 */
#include "SourceTexts.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Names whose parentheses mark the text inside for translation; a literal counts as translated
// when any enclosing call is one of them, not only the innermost.
bool IsTranslation(const QString& call)
{
    static const QSet<QString> names = {u"tr"_s,           u"translate"_s,         u"QT_TR_NOOP"_s,
                                        u"QT_TR_N_NOOP"_s, u"QT_TRANSLATE_NOOP"_s, u"QT_TRANSLATE_NOOP3"_s};
    return names.contains(call);
}

// Calls that only wrap a literal; they are passed over when picking the call a literal belongs to,
// so QStringLiteral inside setText gives setText.
bool IsWrapper(const QString& call)
{
    static const QSet<QString> names = {u"QStringLiteral"_s,    u"QLatin1String"_s, u"QLatin1StringView"_s,
                                        u"QByteArrayLiteral"_s, u"fromUtf8"_s,      u"fromLatin1"_s};
    return names.contains(call);
}

class TLexer
{
public:
    explicit TLexer(const QString& source) : m_src(source) {}

    // Dispatches on the character at m_pos, and every branch moves m_pos forward, so the loop ends
    // at the source's end. A literal stays open across spaces and its suffix; any other token
    // flushes it.
    QList<TSourceText> Run()
    {
        while (m_pos < m_src.size()) {
            const QChar c = m_src.at(m_pos);
            if (Starts(u"//")) {
                SkipTo(u"\n"_s, 0);
            } else if (Starts(u"/*")) {
                SkipTo(u"*/"_s, 2);
            } else if (c == u'#' && AtLineStart()) {
                SkipTo(u"\n"_s, 0);
            } else if (c == u'\'' && !(m_pos > 0 && m_src.at(m_pos - 1).isDigit())) {
                SkipQuoted(u'\'');
            } else if (c == u'"') {
                ReadLiteral();
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c.isLetter() || c == u'_') {
                ReadWord();
            } else {
                Flush();
                // The parenthesis stack: an opening one pushes the word just before it (empty for
                // a bare parenthesis), a closing one pops it; a ')' with nothing open is ignored.
                if (c == u'(') {
                    m_calls.append(m_lastWord);
                } else if (c == u')' && !m_calls.isEmpty()) {
                    m_calls.removeLast();
                }
                // A colon leaves m_lastWord as it is; any other punctuation clears it, so in `a =
                // (` the '(' pushes an empty name rather than a.
                if (c != u':')
                    m_lastWord.clear();
                ++m_pos;
            }
        }
        Flush();
        return m_found;
    }

private:
    bool Starts(QStringView what) const { return QStringView(m_src).mid(m_pos).startsWith(what); }

    bool AtLineStart() const
    {
        // Walks back to the previous newline; only whitespace before m_pos means the '#' opens a
        // preprocessor line.
        for (qsizetype i = m_pos - 1; i >= 0 && m_src.at(i) != u'\n'; --i) {
            if (!m_src.at(i).isSpace())
                return false;
        }
        return true;
    }

    void SkipTo(const QString& end, qsizetype endLength)
    {
        const qsizetype found = m_src.indexOf(end, m_pos + 2);
        // An unterminated comment runs to the end of the source.
        m_pos = found < 0 ? m_src.size() : found + endLength;
    }

    /// Past the literal opened at m_pos by `quote`; returns its contents.
    QString SkipQuoted(QChar quote)
    {
        qsizetype i = m_pos + 1;
        // A backslash skips the character after it, so an escaped quote does not close the
        // literal; a newline ends an unterminated one.
        while (i < m_src.size() && m_src.at(i) != quote && m_src.at(i) != u'\n')
            i += m_src.at(i) == u'\\' ? 2 : 1;
        // Escapes are kept as written, not decoded, so the text holds the backslashes of the
        // source.
        const QString text = m_src.mid(m_pos + 1, i - m_pos - 1);
        m_pos = i + 1;
        return text;
    }

    void ReadLiteral()
    {
        QString text;
        static const QStringList rawPrefixes = {u"R"_s, u"uR"_s, u"UR"_s, u"LR"_s, u"u8R"_s};
        // A raw literal: the quote follows an R that ends one of the raw prefixes. The delimiter
        // is what lies between the quote and '(', empty for R"(SELECT 1)" and x for R"x(...)x",
        // and the text ends at ')' + delimiter + quote.
        if (m_pos > 0 && m_src.at(m_pos - 1) == u'R' && rawPrefixes.contains(m_lastWord)) {
            const qsizetype open = m_src.indexOf(u'(', m_pos);
            const QString delimiter = m_src.mid(m_pos + 1, open - m_pos - 1);
            const qsizetype close = m_src.indexOf(u')' + delimiter + u'"', open);
            text = m_src.mid(open + 1, close - open - 1);
            // close + delimiter size + 2 steps over the ')' and the closing quote; with no closing
            // sequence the scan goes to the end.
            m_pos = close < 0 ? m_src.size() : close + delimiter.size() + 2;
        } else {
            text = SkipQuoted(u'"');
        }
        // A literal coming right after an open one, with only spaces, newlines or a suffix
        // between, is appended to it, so "a " "b" yields the one text "a b" at the first literal's
        // line.
        if (m_open) {
            m_current.text += text;
            return;
        }
        m_open = true;
        m_current = TSourceText();
        // The line is one plus the count of newlines before the literal's opening quote.
        m_current.line = static_cast<int>(QStringView(m_src).left(m_pos).count(u'\n')) + 1;
        m_current.text = text;
        for (const QString& call : std::as_const(m_calls))
            m_current.translated = m_current.translated || IsTranslation(call);
        // From the innermost open call outwards, the first that is not a wrapper names the call;
        // with only wrappers or no calls open it stays empty.
        for (qsizetype i = m_calls.size() - 1; i >= 0; --i) {
            if (!IsWrapper(m_calls.at(i))) {
                m_current.call = m_calls.at(i);
                break;
            }
        }
    }

    // Reads an identifier. A word ends any open literal, except the suffixes that belong to it,
    // and becomes the name a following '(' pushes.
    void ReadWord()
    {
        qsizetype end = m_pos;
        while (end < m_src.size() && (m_src.at(end).isLetterOrNumber() || m_src.at(end) == u'_'))
            ++end;
        const QString word = m_src.mid(m_pos, end - m_pos);
        m_pos = end;
        // A user-defined literal suffix belongs to the literal before it.
        if (m_open && (word == u"_s" || word == u"_s" || word == u"_L1"))
            return;
        Flush();
        m_lastWord = word;
    }

    // Records the open literal, if any, and closes it; called before each token that cannot
    // continue a joined literal, and once at the end.
    void Flush()
    {
        if (m_open)
            m_found.append(m_current);
        m_open = false;
    }

    // A reference: the source string must outlive the lexer, as it does in ReadSourceTexts.
    const QString& m_src;
    qsizetype m_pos = 0;
    // Names of the calls whose parentheses are open, outermost first.
    QStringList m_calls;
    QString m_lastWord;
    // Whether m_current holds a literal that later adjacent literals may still extend.
    bool m_open = false;
    TSourceText m_current;
    QList<TSourceText> m_found;
};

} // namespace

QList<TSourceText> ReadSourceTexts(const QString& source)
{
    return TLexer(source).Run();
}

bool LooksVisible(const TSourceText& found, const QString& layer)
{
    // Calls whose text is a name, never shown.
    static const QSet<QString> technical = {u"setObjectName"_s, u"setProperty"_s,  u"property"_s,
                                            u"findChild"_s,     u"findChildren"_s, u"setRawHeader"_s};
    // Calls that put their text in front of the user.
    static const QSet<QString> shown = {
        u"setText"_s,        u"setWindowTitle"_s, u"setToolTip"_s,   u"setStatusTip"_s, u"setPlaceholderText"_s,
        u"addAction"_s,      u"addMenu"_s,        u"addButton"_s,    u"addTab"_s,       u"insertTab"_s,
        u"setTabText"_s,     u"addItem"_s,        u"setTitle"_s,     u"QAction"_s,      u"QPushButton"_s,
        u"QLabel"_s,         u"QCheckBox"_s,      u"QRadioButton"_s, u"QGroupBox"_s,    u"QMenu"_s,
        u"information"_s,    u"warning"_s,        u"critical"_s,     u"question"_s,     u"showMessage"_s,
        u"setLabelText"_s,   u"setSuffix"_s,      u"setPrefix"_s,    u"Column"_s,       u"setInformativeText"_s,
        u"setDetailedText"_s};
    static const QRegularExpression sql(
        uR"(^\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|PRAGMA|BEGIN|COMMIT|SAVEPOINT|RELEASE|ROLLBACK|ATTACH|DETACH|REINDEX|WITH|WHERE|VALUES|FROM|AND|OR|ORDER|GROUP|INTEGER|DOUBLE)\b)"_s);
    // Prose starts with a capital, & or ( and then has a space before a word, ends in ':' or
    // '...', or holds an & mnemonic: "&Notes:" and "Select All" match, "edit-delete" does not.
    static const QRegularExpression prose(uR"(^[A-Z&(].*( \S|:$|\.\.\.$|&[A-Za-z]))"_s);
    // One capitalised word, optionally hyphen-joined, such as "Count" or "Semi-Monthly".
    static const QRegularExpression capitalised(uR"(^&?[A-Z][a-z]+(-[A-Z][a-z]+)*$)"_s);
    static const QRegularExpression capitals(uR"(^&?[A-Z]{2,}$)"_s);
    static const QRegularExpression lowerWord(uR"(^[a-z]{2,}$)"_s);

    // The checks run in order and the first that decides wins: a translated literal or one under a
    // call taking a name is never visible, whatever its text.
    if (found.translated || technical.contains(found.call))
        return false;
    const QString& text = found.text;
    // Text opening with an SQL keyword is taken as a query, so "SELECT name FROM categories WHERE
    // catid=:c" is rejected before the prose test could accept it.
    if (sql.match(text).hasMatch())
        return false;
    if (prose.match(text).hasMatch() || capitalised.match(text).hasMatch())
        return true;
    // All-capital words such as "OK" count only under a call that shows text.
    if (capitals.match(text).hasMatch())
        return shown.contains(found.call);
    // A lone lower-case word is usually a name; in the window layers, it may
    // be a word of a list or a message.
    const bool windowLayer = layer == u"windows" || layer == u"ui" || layer == u"app" || layer == u"printing";
    // "passed" in the windows layer counts; "histories" under Key in the files layer does not, as
    // Key is not a showing call.
    return lowerWord.match(text).hasMatch() && (windowLayer || shown.contains(found.call));
}
