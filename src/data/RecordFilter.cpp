#include "data/RecordFilter.h"

#include "data/DbError.h"
#include "data/Value.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kBadArguments = 3001; // the data access layer's "arguments of the wrong type" error
constexpr int kMaxExpressionLength = RecordFilter::kMaxExpressionLength;
constexpr int kMaxNesting = RecordFilter::kMaxNesting;

// The message quotes the expression, cut short: a pasted megabyte must not become a megabyte message.
QString quoted(const QString& expression)
{
    constexpr int kShown = 80;
    return expression.size() <= kShown ? expression : expression.left(kShown) + QStringLiteral("…");
}

[[noreturn]] void fail(const QString& expression, const QString& why)
{
    throw DbError(kBadArguments, QStringLiteral("无法应用筛选条件“%1”：%2").arg(quoted(expression), why));
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

struct Literal
{
    enum Kind { Text, Number, Date } kind = Text;
    QString text;
    double number = 0;
    QDateTime date;
};

} // namespace

struct RecordFilter::Node
{
    enum Kind { Compare, And, Or } kind = Compare;
    int field = -1;
    Op op = Op::Eq;
    Literal literal;
    QRegularExpression pattern; // for like
    std::optional<double> numberLiteral; // the literal as a finite number, where it reads as one
    std::unique_ptr<Node> left, right;
};

namespace {

class Parser
{
public:
    Parser(const QString& text, const QVector<FieldInfo>& fields)
        : m_text(text)
        , m_fields(fields)
    {
    }

    std::unique_ptr<RecordFilter::Node> parseAll()
    {
        // The length bounds the and/or chains (and so the depth of evaluating and freeing them);
        // the nesting bound keeps the recursive descent far from the end of the stack.
        if (m_text.size() > kMaxExpressionLength)
            fail(m_text, QStringLiteral("条件太长（最多 %1 个字符）。").arg(kMaxExpressionLength));
        auto node = parseOr();
        skipBlanks();
        if (m_pos < m_text.size())
            fail(m_text, QStringLiteral("“%1”处无法识别。").arg(m_text.mid(m_pos)));
        return node;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool keyword(const QString& word)
    {
        skipBlanks();
        const int end = m_pos + int(word.size());
        if (end > m_text.size() || m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }

    std::unique_ptr<RecordFilter::Node> join(
        RecordFilter::Node::Kind kind, std::unique_ptr<RecordFilter::Node> l, std::unique_ptr<RecordFilter::Node> r)
    {
        auto n = std::make_unique<RecordFilter::Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<RecordFilter::Node> parseOr()
    {
        auto node = parseAnd();
        while (keyword(QStringLiteral("or")))
            node = join(RecordFilter::Node::Or, std::move(node), parseAnd());
        return node;
    }

    std::unique_ptr<RecordFilter::Node> parseAnd()
    {
        auto node = parseClause();
        while (keyword(QStringLiteral("and")))
            node = join(RecordFilter::Node::And, std::move(node), parseClause());
        return node;
    }

    std::unique_ptr<RecordFilter::Node> parseClause()
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'(') {
            if (++m_depth > kMaxNesting)
                fail(m_text, QStringLiteral("括号嵌套太深（最多 %1 层）。").arg(kMaxNesting));
            ++m_pos;
            auto node = parseOr();
            --m_depth;
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != u')')
                fail(m_text, QStringLiteral("缺少右括号。"));
            ++m_pos;
            return node;
        }
        auto node = std::make_unique<RecordFilter::Node>();
        node->field = parseField();
        node->op = parseOp();
        node->literal = parseLiteral();
        if (node->literal.kind == Literal::Number) {
            node->numberLiteral = node->literal.number;
        } else if (node->literal.kind == Literal::Text) {
            node->numberLiteral = Value::finiteNumber(node->literal.text);
        }
        if (node->op == Op::Like) {
            if (node->literal.kind != Literal::Text)
                fail(m_text, QStringLiteral("like 之后必须是加引号的文字。"));
            node->pattern = likePattern(node->literal.text);
        }
        return node;
    }

    int parseField()
    {
        skipBlanks();
        QString name;
        if (m_pos < m_text.size() && m_text[m_pos] == u'[') {
            const int close = m_text.indexOf(u']', m_pos + 1);
            if (close < 0)
                fail(m_text, QStringLiteral("字段名缺少“]”。"));
            name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
        } else {
            const int start = m_pos;
            while (
                m_pos < m_text.size() && !m_text[m_pos].isSpace() && !QStringLiteral("=<>()'#").contains(m_text[m_pos]))
                ++m_pos;
            name = m_text.mid(start, m_pos - start);
        }
        if (name.isEmpty())
            fail(m_text, QStringLiteral("缺少字段名。"));
        const int index = resolveFieldName(name, m_fields);
        if (index < 0)
            fail(m_text, QStringLiteral("没有名为“%1”的字段。").arg(name));
        return index;
    }

    Op parseOp()
    {
        skipBlanks();
        if (keyword(QStringLiteral("like")))
            return Op::Like;
        static const std::pair<const char*, Op> ops[] = { { "<>", Op::Ne }, { "<=", Op::Le }, { ">=", Op::Ge },
            { "=", Op::Eq }, { "<", Op::Lt }, { ">", Op::Gt } };
        for (const auto& [text, op] : ops) {
            const QString t = QString::fromLatin1(text);
            if (m_text.mid(m_pos, t.size()) == t) {
                m_pos += int(t.size());
                return op;
            }
        }
        fail(m_text, QStringLiteral("缺少比较运算符。"));
    }

    Literal parseLiteral()
    {
        skipBlanks();
        Literal lit;
        if (m_pos >= m_text.size())
            fail(m_text, QStringLiteral("缺少比较值。"));
        const QChar c = m_text[m_pos];
        if (c == u'\'') {
            ++m_pos;
            QString value;
            while (true) {
                if (m_pos >= m_text.size())
                    fail(m_text, QStringLiteral("文字缺少结束的单引号。"));
                if (m_text[m_pos] == u'\'') {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        value += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            lit.kind = Literal::Text;
            lit.text = value;
            return lit;
        }
        if (c == u'#') {
            const int close = m_text.indexOf(u'#', m_pos + 1);
            if (close < 0)
                fail(m_text, QStringLiteral("日期缺少结束的“#”。"));
            const QString text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            m_pos = close + 1;
            lit.kind = Literal::Date;
            lit.date = parseDate(text);
            if (!lit.date.isValid())
                fail(m_text, QStringLiteral("“%1”不是有效的日期。").arg(text));
            return lit;
        }
        const int start = m_pos;
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != u')')
            ++m_pos;
        const QString token = m_text.mid(start, m_pos - start);
        const auto number = Value::finiteNumber(token);
        if (!number)
            fail(m_text, QStringLiteral("“%1”不是有限的数字（文字须加单引号）。").arg(token));
        lit.number = *number;
        lit.kind = Literal::Number;
        lit.text = token;
        return lit;
    }

    static QDateTime parseDate(const QString& text)
    {
        for (const char* format : { "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "yyyy/M/d H:mm:ss", "yyyy/M/d", "M/d/yyyy" }) {
            QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
            if (dt.isValid())
                return dt;
        }
        return {};
    }

    static QRegularExpression likePattern(const QString& pattern)
    {
        QString re;
        for (const QChar ch : pattern) {
            if (ch == u'%' || ch == u'*')
                re += QStringLiteral(".*");
            else
                re += QRegularExpression::escape(QString(ch));
        }
        return QRegularExpression(QRegularExpression::anchoredPattern(re),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    }

    const QString& m_text;
    const QVector<FieldInfo>& m_fields;
    int m_pos = 0;
    int m_depth = 0;
};

bool compareMatches(Op op, int cmp)
{
    switch (op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Ge:
        return cmp >= 0;
    case Op::Like:
        return false;
    }
    return false;
}

// Whether one value passes one comparison.
bool compareValue(const RecordFilter::Node& node, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (node.op == Op::Like)
        return node.pattern.match(Value::text(v)).hasMatch();
    const Literal& lit = node.literal;
    if (lit.kind == Literal::Date) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return false;
        return compareMatches(node.op, dt < lit.date ? -1 : (dt > lit.date ? 1 : 0));
    }
    if (Value::isNumber(v) || lit.kind == Literal::Number) {
        // A text reading "nan" is no number here either, or it would equal every literal.
        const std::optional<double> a = Value::isNumber(v) ? v.toDouble() : Value::finiteNumber(Value::text(v));
        if (a && node.numberLiteral)
            return compareMatches(node.op, *a < *node.numberLiteral ? -1 : (*a > *node.numberLiteral ? 1 : 0));
    }
    return compareMatches(node.op, Value::text(v).compare(lit.text, Qt::CaseInsensitive));
}

// Evaluates a filter over a column store, one comparison at a time over the whole column (the
// comparisons have no side effects, so and/or need not stop early). A comparison's answer for a
// text depends on the text alone, so it is worked out once per distinct text of the column; a
// stored number against a number literal is compared directly, as compareValue() would.
class StoreEvaluator
{
public:
    explicit StoreEvaluator(const ColumnStore& values)
        : m_values(values)
    {
    }

    std::vector<quint8> passes(const RecordFilter::Node& node) const
    {
        if (node.kind != RecordFilter::Node::Compare) {
            std::vector<quint8> left = passes(*node.left);
            const std::vector<quint8> right = passes(*node.right);
            if (node.kind == RecordFilter::Node::And)
                for (std::size_t r = 0; r < left.size(); ++r)
                    left[r] &= right[r];
            else
                for (std::size_t r = 0; r < left.size(); ++r)
                    left[r] |= right[r];
            return left;
        }
        const int column = node.field;
        const int rows = m_values.rowCount();
        std::vector<quint8> out(std::size_t(rows), 0);
        if (comparesNumbers(node)) {
            compareNumbers(node, [&](std::size_t r, bool pass) { out[r] = pass; });
            return out;
        }
        std::vector<qint8> textAnswers(std::size_t(m_values.textCount(column)), -1);
        const bool numberCompare = node.op != Op::Like && node.literal.kind != Literal::Date && node.numberLiteral;
        const double b = node.numberLiteral.value_or(0);
        for (int r = 0; r < rows; ++r) {
            switch (m_values.kind(r, column)) {
            case ColumnStore::Kind::NullText:
                break;
            case ColumnStore::Kind::Text: {
                qint8& answer = textAnswers[std::size_t(m_values.textIndex(r, column))];
                if (answer < 0)
                    answer = compareValue(node, m_values.value(r, column)) ? 1 : 0;
                out[std::size_t(r)] = quint8(answer);
                break;
            }
            case ColumnStore::Kind::Real:
                if (numberCompare) {
                    const double a = m_values.real(r, column);
                    out[std::size_t(r)] = compareMatches(node.op, a < b ? -1 : (a > b ? 1 : 0));
                } else {
                    out[std::size_t(r)] = compareValue(node, m_values.value(r, column));
                }
                break;
            case ColumnStore::Kind::Integer:
            case ColumnStore::Kind::Int32:
                if (numberCompare) {
                    const double a = double(m_values.integer(r, column));
                    out[std::size_t(r)] = compareMatches(node.op, a < b ? -1 : (a > b ? 1 : 0));
                } else {
                    out[std::size_t(r)] = compareValue(node, m_values.value(r, column));
                }
                break;
            case ColumnStore::Kind::Other:
                out[std::size_t(r)] = compareValue(node, m_values.value(r, column));
                break;
            }
        }
        return out;
    }

    // A comparison of a column of numbers (and nulls) with a number.
    bool comparesNumbers(const RecordFilter::Node& node) const
    {
        return node.kind == RecordFilter::Node::Compare && node.op != Op::Like && node.literal.kind != Literal::Date
            && node.numberLiteral && m_values.onlyNumbers(node.field);
    }

    // Calls sink(row, passes) for each row with a number. a < b and a > b are written as
    // compareMatches() reads the three-way result, so that a NaN compares as it does there.
    template <typename Sink> void compareNumbers(const RecordFilter::Node& node, Sink sink) const
    {
        const double b = *node.numberLiteral; // finite: the parser refuses NaN and infinities
        // Without a branch on the comparison: a NaN value passes =, <= and >= and fails the others.
        switch (node.op) {
        case Op::Eq:
            return eachNumber(node.field, sink, [b](double a) { return (a == b) | (a != a); });
        case Op::Ne:
            return eachNumber(node.field, sink, [b](double a) { return (a != b) & (a == a); });
        case Op::Lt:
            return eachNumber(node.field, sink, [b](double a) { return a < b; });
        case Op::Gt:
            return eachNumber(node.field, sink, [b](double a) { return a > b; });
        case Op::Le:
            return eachNumber(node.field, sink, [b](double a) { return (a <= b) | (a != a); });
        case Op::Ge:
            return eachNumber(node.field, sink, [b](double a) { return (a >= b) | (a != a); });
        case Op::Like:
            return;
        }
    }

private:
    template <typename Sink, typename Test> void eachNumber(int column, Sink sink, Test test) const
    {
        const ColumnStore::Kind* kinds = m_values.kinds(column);
        const quint64* cells = m_values.cells(column);
        const std::size_t rows = std::size_t(m_values.rowCount());
        for (std::size_t r = 0; r < rows; ++r) {
            double a;
            if (kinds[r] == ColumnStore::Kind::Real) {
                std::memcpy(&a, &cells[r], sizeof a);
            } else if (kinds[r] != ColumnStore::Kind::NullText) {
                qint64 i;
                std::memcpy(&i, &cells[r], sizeof i);
                a = double(i);
            } else {
                continue;
            }
            sink(r, test(a));
        }
    }

    const ColumnStore& m_values;
};

} // namespace

RecordFilter::RecordFilter() = default;
RecordFilter::~RecordFilter() = default;
RecordFilter::RecordFilter(RecordFilter&&) noexcept = default;
RecordFilter& RecordFilter::operator=(RecordFilter&&) noexcept = default;

RecordFilter RecordFilter::parse(const QString& expression, const QVector<FieldInfo>& fields)
{
    RecordFilter f;
    Parser parser(expression, fields);
    f.m_root = parser.parseAll();
    return f;
}

QVector<int> RecordFilter::passingRows(const ColumnStore& values) const
{
    QVector<int> rows;
    if (!m_root) {
        rows.reserve(values.rowCount());
        for (int r = 0; r < values.rowCount(); ++r)
            rows.append(r);
        return rows;
    }
    const StoreEvaluator evaluator(values);
    if (evaluator.comparesNumbers(*m_root)) {
        evaluator.compareNumbers(*m_root, [&](std::size_t r, bool pass) {
            if (pass)
                rows.append(int(r));
        });
        return rows;
    }
    const std::vector<quint8> pass = evaluator.passes(*m_root);
    rows.reserve(qsizetype(std::count(pass.begin(), pass.end(), quint8(1))));
    for (int r = 0; r < values.rowCount(); ++r)
        if (pass[std::size_t(r)])
            rows.append(r);
    return rows;
}

int resolveFieldName(const QString& name, const QVector<FieldInfo>& fields)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    const QString trimmed = name.trimmed();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVector<std::pair<int, bool>> parseSortExpression(const QString& expression, const QVector<FieldInfo>& fields)
{
    if (expression.size() > kMaxExpressionLength)
        throw DbError(kBadArguments,
            QStringLiteral("无法应用排序“%1”：排序太长（最多 %2 个字符）。")
                .arg(quoted(expression), QString::number(kMaxExpressionLength)));
    QVector<std::pair<int, bool>> keys;
    for (QString item : expression.split(u',')) {
        item = item.trimmed();
        if (item.isEmpty())
            throw DbError(kBadArguments, QStringLiteral("无法应用排序“%1”：缺少字段名。").arg(quoted(expression)));
        bool descending = false;
        static const QRegularExpression direction(
            QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
        const auto m = direction.match(item);
        if (m.hasMatch()) {
            descending = m.captured(1).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
            item = item.left(m.capturedStart()).trimmed();
        }
        if (item.startsWith(u'[') && item.endsWith(u']'))
            item = item.mid(1, item.size() - 2);
        const int index = resolveFieldName(item, fields);
        if (index < 0)
            throw DbError(kBadArguments,
                QStringLiteral("无法应用排序“%1”：没有名为“%2”的字段。").arg(quoted(expression), quoted(item)));
        keys.append({ index, descending });
    }
    return keys;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (Value::isNumber(a) && Value::isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return Value::text(a).compare(Value::text(b), Qt::CaseInsensitive);
}
