/*
 * Turns a selection formula into an SQL condition with its literals bound as parameters, or into a
 * refusal that quotes the piece it could not read. The constructor tokenizes the whole formula
 * once. parse() then descends from OR through AND and comparisons down to values, and pushes each
 * literal into params_ in the same order as its "?" in the text. A field must name a table and
 * column given in `tables`. Every fault throws Refused, which TranslateSelection catches, so the
 * result holds either the condition or the refusal.
 */
#include "SelectionFormula.h"

#include <QDate>
#include <QRegularExpression>

namespace report {

namespace {

// pos and length count characters of the formula; refuse() quotes the piece of the formula they
// mark.
struct Token {
    enum class Kind { Field, Number, Text, Word, Open, Close, Comma, Minus, Compare, End, Bad } kind;
    int pos = 0;
    int length = 0;
    QString text;    // the field's "Table.Field", the number, the text's value, the word, the operator
};

// Thrown so that a fault found deep in the descent unwinds straight to TranslateSelection.
struct Refused {
    FormulaRefusal refusal;
};

// Holds references to the formula and the tables, so both must outlive the parser;
// TranslateSelection keeps them alive for its one call.
class Parser {
public:
    Parser(const QString& formula, const std::vector<TableColumns>& tables) : f_(formula), tables_(tables)
    {
        tokenize();
    }

    SqlCondition parse()
    {
        SqlCondition out;
        // A formula that is empty or only spaces yields no SQL and no parameters: no condition at
        // all.
        if (tokens_.front().kind == Token::Kind::End)
            return out;
        out.sql = orExpr();
        // Tokens left over after a whole expression are refused; in "{T.a} = 1 2" the piece quoted
        // is "2".
        if (peek().kind != Token::Kind::End)
            refuse(peek(), QStringLiteral("a condition ends before it"));
        out.params = std::move(params_);
        return out;
    }

private:
    enum class Operand { Field, Text, Number, Date, Expression };

    // Every branch sets the token's length, and i moves past it; a character no branch reads stays
    // a Bad token of length one.
    void tokenize()
    {
        int i = 0;
        const int n = f_.size();
        while (i < n) {
            const QChar c = f_[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t{Token::Kind::Bad, i, 1, QString()};
            if (c == QLatin1Char('{')) {
                const int end = f_.indexOf(QLatin1Char('}'), i);
                t.kind = Token::Kind::Field;
                // A brace never closed takes the rest of the formula and makes it Bad.
                t.length = end < 0 ? n - i : end - i + 1;
                t.text = end < 0 ? QString() : f_.mid(i + 1, end - i - 1);
                if (end < 0)
                    t.kind = Token::Kind::Bad;
            } else if (c.isDigit()) {
                int j = i;
                while (j < n && f_[j].isDigit())
                    ++j;
                // A point counts as decimal only when a digit follows it: "12.5" is one number,
                // while "12." reads as 12 and then a Bad ".".
                if (j + 1 < n && f_[j] == QLatin1Char('.') && f_[j + 1].isDigit()) {
                    ++j;
                    while (j < n && f_[j].isDigit())
                        ++j;
                }
                t = {Token::Kind::Number, i, j - i, f_.mid(i, j - i)};
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString value;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (f_[j] == c) {
                        // A doubled quote inside text stands for one quote, so 'it''s' gives it's.
                        if (j + 1 < n && f_[j + 1] == c) {
                            value += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    value += f_[j++];
                }
                // Text never closed runs to the end of the formula and is Bad.
                t = {closed ? Token::Kind::Text : Token::Kind::Bad, i, j - i, value};
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                while (j < n && (f_[j].isLetterOrNumber() || f_[j] == QLatin1Char('_')))
                    ++j;
                t = {Token::Kind::Word, i, j - i, f_.mid(i, j - i)};
            } else if (c == QLatin1Char('(')) {
                t.kind = Token::Kind::Open;
            } else if (c == QLatin1Char(')')) {
                t.kind = Token::Kind::Close;
            } else if (c == QLatin1Char(',')) {
                t.kind = Token::Kind::Comma;
            } else if (c == QLatin1Char('-')) {
                t.kind = Token::Kind::Minus;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                // Only <>, <= and >= are read as pairs; "=<" reads as "=" then "<", and "!" is
                // Bad.
                const QString two = f_.mid(i, 2);
                const bool pair = two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=");
                t = {Token::Kind::Compare, i, pair ? 2 : 1, pair ? two : QString(c)};
            }
            tokens_.push_back(t);
            if (t.kind == Token::Kind::Bad)
                break;   // what follows cannot be read safely; the parser stops here
            i += t.length;
        }
        // The End token is always last, so peek() never runs past the tokens.
        tokens_.push_back({Token::Kind::End, n, 0, QString()});
    }

    const Token& peek() const { return tokens_[pos_]; }
    // next() never moves beyond End, so reading at the end keeps returning End.
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    bool peekWord(const char* word) const
    {
        return peek().kind == Token::Kind::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    [[noreturn]] void refuse(const Token& t, const QString& reason) const
    {
        QString piece;
        // The piece quoted is the last 20 characters at the end, up to 30 from a Bad token, or
        // else the token's own text.
        if (t.kind == Token::Kind::End)
            piece = f_.mid(std::max(0, static_cast<int>(f_.size()) - 20)).trimmed();
        else if (t.kind == Token::Kind::Bad)
            piece = f_.mid(t.pos, 30).trimmed();
        else
            piece = f_.mid(t.pos, t.length);
        throw Refused{{piece, reason}};
    }

    void expect(Token::Kind kind, const QString& what)
    {
        if (peek().kind != kind)
            refuse(peek(), QStringLiteral("%1 expected").arg(what));
        next();
    }

    // Each OR pair is wrapped in parentheses while AND pairs are not, so "a or b and c" becomes
    // "(a OR b AND c)" and SQL still binds AND tighter.
    QString orExpr()
    {
        QString sql = andExpr();
        while (peekWord("or")) {
            next();
            sql = QStringLiteral("(%1 OR %2)").arg(sql, andExpr());
        }
        return sql;
    }

    QString andExpr()
    {
        QString sql = condition();
        while (peekWord("and")) {
            next();
            sql = QStringLiteral("%1 AND %2").arg(sql, condition());
        }
        return sql;
    }

    QString condition()
    {
        // A parenthesis opens a nested OR expression; otherwise a condition is exactly value,
        // operator, value, with no chains such as "1 < x < 2".
        if (peek().kind == Token::Kind::Open) {
            next();
            const QString inner = orExpr();
            expect(Token::Kind::Close, QStringLiteral("\")\""));
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        auto [left, leftKind] = value();
        if (peek().kind != Token::Kind::Compare)
            refuse(peek(), QStringLiteral("a comparison expected"));
        const QString op = next().text;
        auto [right, rightKind] = value();
        // A date compares with the day of a field, whatever time of day the field carries.
        auto day = [](const QString& sql, Operand kind) {
            return kind == Operand::Field || kind == Operand::Expression ? QStringLiteral("substr(%1, 1, 10)").arg(sql) : sql;
        };
        // With a Date on one side, a field or function on the other is cut to its first ten
        // characters, so "{T.d} = Date(...)" becomes substr("T"."d", 1, 10) = ?.
        if (leftKind == Operand::Date)
            right = day(right, rightKind);
        if (rightKind == Operand::Date)
            left = day(left, leftKind);
        return QStringLiteral("%1 %2 %3").arg(left, op, right);
    }

    std::pair<QString, Operand> value()
    {
        // Numbers, texts and dates are bound as parameters and never written into the SQL text.
        const Token& t = peek();
        switch (t.kind) {
        case Token::Kind::Field:
            next();
            return {field(t), Operand::Field};
        case Token::Kind::Number:
            next();
            params_.push_back(number(t.text, false));
            return {QStringLiteral("?"), Operand::Number};
        // A minus is accepted only before a number and folds into its value; spaces between them
        // are skipped in tokenizing.
        case Token::Kind::Minus: {
            next();
            const Token& digits = peek();
            if (digits.kind != Token::Kind::Number)
                refuse(digits, QStringLiteral("a number expected"));
            next();
            params_.push_back(number(digits.text, true));
            return {QStringLiteral("?"), Operand::Number};
        }
        case Token::Kind::Text:
            next();
            params_.emplace_back(t.text);
            return {QStringLiteral("?"), Operand::Text};
        case Token::Kind::Word:
            // A bare word can only start a function call.
            return function();
        default:
            // refuse() never returns, so nothing falls out of the switch.
            refuse(t, QStringLiteral("a field, number, text or date expected"));
        }
    }

    std::pair<QString, Operand> function()
    {
        const Token word = next();
        const QString name = word.text.toLower();
        // Only Date, UpperCase and Trim are read, in any letter case.
        if (name != QLatin1String("date") && name != QLatin1String("uppercase") && name != QLatin1String("trim"))
            refuse(word, QStringLiteral("not a word of the formulas read here"));
        expect(Token::Kind::Open, QStringLiteral("\"(\""));
        if (name == QLatin1String("date")) {
            int parts[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    expect(Token::Kind::Comma, QStringLiteral("\",\""));
                const Token& n = peek();
                if (n.kind != Token::Kind::Number || n.text.contains(QLatin1Char('.')))
                    refuse(n, QStringLiteral("a whole number expected"));
                parts[i] = n.text.toInt();
                next();
            }
            expect(Token::Kind::Close, QStringLiteral("\")\""));
            // QDate checks the three whole numbers as year, month and day, so a month of 13 is
            // refused as not a date.
            const QDate date(parts[0], parts[1], parts[2]);
            if (!date.isValid())
                refuse(word, QStringLiteral("not a date"));
            params_.emplace_back(date);
            return {QStringLiteral("?"), Operand::Date};
        }
        // The inner value's kind is dropped; the result is an Expression, so compared with a Date
        // it too is cut to its day.
        auto [inner, kind] = value();
        (void)kind;
        expect(Token::Kind::Close, QStringLiteral("\")\""));
        return {QStringLiteral("%1(%2)").arg(name == QLatin1String("trim") ? QStringLiteral("trim") : QStringLiteral("upper"), inner),
                Operand::Expression};
    }

    QString field(const Token& t) const
    {
        // The text between the braces must be Table.Field with plain names, spaces allowed around
        // them; both names match without regard to case.
        static const QRegularExpression form(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\.([A-Za-z_]\w*)\s*$)"));
        const auto m = form.match(t.text);
        if (!m.hasMatch())
            refuse(t, QStringLiteral("not a field of a table"));
        for (const auto& table : tables_) {
            if (table.table.compare(m.captured(1), Qt::CaseInsensitive) != 0)
                continue;
            for (const QString& column : table.columns)
                if (column.compare(m.captured(2), Qt::CaseInsensitive) == 0)
                    return QStringLiteral("\"%1\".\"%2\"").arg(table.table, column);
            // The first table whose name matches decides: if it lacks the column, later tables are
            // not tried.
            refuse(t, QStringLiteral("the table has no such column"));
        }
        refuse(t, QStringLiteral("the report has no such table"));
    }

    static db::Value number(const QString& digits, bool negative)
    {
        // A decimal becomes a double; a whole number too large for long long falls back to a
        // double too, so 99999999999999999999 is still read.
        if (digits.contains(QLatin1Char('.')))
            return db::Value(negative ? -digits.toDouble() : digits.toDouble());
        bool ok = false;
        const qlonglong v = digits.toLongLong(&ok);
        if (!ok)
            return db::Value(negative ? -digits.toDouble() : digits.toDouble());
        return db::Value(static_cast<long long>(negative ? -v : v));
    }

    const QString& f_;
    const std::vector<TableColumns>& tables_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    db::Params params_;
};

} // namespace

// Exactly one of condition and refusal is set: a refusal leaves the condition empty.
TranslatedFormula TranslateSelection(const QString& formula, const std::vector<TableColumns>& tables)
{
    TranslatedFormula out;
    try {
        Parser parser(formula, tables);
        out.condition = parser.parse();
    } catch (const Refused& r) {
        out.refusal = r.refusal;
    }
    return out;
}

} // namespace report
