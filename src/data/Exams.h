#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// One exam of a term (a row of 考试信息).
struct Exam
{
    qint64 id = 0;
    QString name;
    QString term;
    QString kind; // 平时, 月考, 期中, 期末, 模拟, 其他
    QString date; // yyyy-MM-dd or empty
    int order = 1; // in the term
    bool main = false; // 主考试 "是"
};

// What a window's figures are of: one exam, the term's main exam, or the term's 总评 (the
// weighted mean of its exams, computed, never stored).
struct ExamChoice
{
    enum Kind { MainExam, OneExam, Overall };
    Kind kind = MainExam;
    qint64 exam = 0; // with OneExam

    static ExamChoice main() { return {}; }
    static ExamChoice of(qint64 exam) { return { OneExam, exam }; }
    static ExamChoice overall() { return { Overall, 0 }; }
    bool operator==(const ExamChoice&) const = default;
};

// The exams of every term, read in one statement. A score row without an exam (written before
// exams were kept, or by a statement that names none) is its term's main exam's.
class ExamCatalog
{
public:
    // The exam kinds a school picks from, in their usual order within a term.
    static QStringList kinds();
    // Text of the 总评 choice in the windows' exam boxes.
    static QString overallName();

    // A database without the table (a server not yet upgraded) reads as no exams.
    static ExamCatalog read(Database& db);
    // The term's main exam, made as "期末" (kind 期末, main) when the term has no exam yet.
    // Returns its id. Inside the caller's transaction where there is one.
    static qint64 ensureMainExam(Database& db, const QString& term);

    const QList<Exam>& exams() const { return m_exams; }
    // The term's exams in their order (考试顺序, then as added).
    QList<Exam> ofTerm(const QString& term) const;
    // The term's main exam: the one marked 主考试 (the first in order if several are), else the
    // last of kind 期末, else the last in order. Empty when the term has no exam.
    std::optional<Exam> mainOf(const QString& term) const;
    std::optional<Exam> byId(qint64 id) const;
    // The exam of that name in the term.
    std::optional<Exam> named(const QString& term, const QString& name) const;
    // The exam before it in its term's order, empty for the first.
    std::optional<Exam> before(qint64 id) const;
    // The exam a choice stands for in a term (none for 总评 or a term without exams).
    std::optional<Exam> chosen(const QString& term, const ExamChoice& choice) const;

    // A condition on a score row aliased `alias` (成绩信息's columns) that keeps the rows of these
    // exams; a row without an exam passes where one of them is its term's main exam. Always one
    // parenthesised term, "(1=0)" for no exams.
    QString rowsOf(const QList<qint64>& exams, const QString& alias) const;
    // The rows a choice of exam stands for in a term: its exam's (a term without exams: the rows
    // without one); for 总评 every exam of the term.
    QString rowsOfChoice(const QString& term, const ExamChoice& choice, const QString& alias) const;
    // The rows of every term's main exam (for figures across terms).
    QString rowsOfMainExams(const QString& alias) const;
    // An expression giving the name of the main exam of a score row's term (alias.学期信息): what a
    // row without an exam shows as its exam; NULL where the term has no exam.
    QString mainExamNameOfTerm(const QString& alias) const;

    void add(const Exam& exam) { m_exams << exam; } // tests and callers holding rows already

private:
    QList<Exam> m_exams;
};
