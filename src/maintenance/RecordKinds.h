#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What sets one kind of record apart from the others: its table, its two windows and
// the fields of its edit window. The list and edit windows are built from this alone.
struct RecordField
{
    enum Input { TextBox, Combo };
    // A field's own check after the required-field check: NotBlank refuses a text of blanks
    // ("必填项 <column> 不能为空!"), Number refuses any character outside "0123456789.-+" as typed,
    // then what is no number or beyond the entry limit (numberEntryRefusal). Year takes an empty box
    // (stored as NULL) or a four-digit year, and proposes the year the record's name holds
    // (proposedGrade) when the name is left with the box empty. WholeNumber takes a whole number of
    // at least 1, Date an empty box or a real date yyyy-MM-dd; both store NULL for an empty box.
    enum Check { NoCheck, NotBlank, Number, Year, WholeNumber, Date };

    const char* control; // object name: Text2 … Text5
    Input input;
    int left, top, width; // twips
    const char* column;
    const char* label;
    bool required;
    const char* dataSource = nullptr; // the combo's list query
    Check check = NoCheck;
    bool secret = false; // never shown, in the list masked; stored as a hash
    // A combo's fixed list in place of a query; no other text is taken, an empty box stores NULL.
    QStringList (*fixedItems)() = nullptr;
    // The combo's list query where it depends on the account (made at each fill of its list), in
    // place of dataSource.
    QString (*dataSourceOf)() = nullptr;
};

class RecordListWindow;

// A command of one kind's list beside the common ones (a term's teaching assignments copied to
// another): a button on a row under the tool row. The list is an administrator's; the command
// checks the account again as it writes.
struct ListCommand
{
    const char* name; // the button's object name
    const char* caption;
    // Runs from the list window; true when it wrote rows, so that the list reads its rows again.
    bool (*run)(RecordListWindow* list);
};

struct RecordKind
{
    // Score: adding looks for a stored score of the same student, subject and term first.
    // Exam: one name per term, an existing term, one main exam per term, scores kept in their term.
    // Account: the role and its scope beside the fields, every row written through Accounts.
    // Assignment: a teacher, class, subject and term that exist, each teacher, class, subject and term
    // once, written by an administrator only.
    // Student: its class changes (调班) and history from the edit window.
    enum Rule { Common, Score, Exam, Account, Assignment, Student };

    const char* code; // bjxx … glyxx
    const char* listCaption;
    const char* table;
    const char* editCaption;
    int clientWidth, clientHeight; // twips
    bool hasNote;
    Rule rule;
    QList<RecordField> fields;
    int uniqueField = -1; // the field whose value no two records of the kind share; -1 none
    const char* listMenu = nullptr; // the menu item opening the list when not mnu<code>Manage
    bool hasAddMenu = true; // mnu<code>Edit opens the edit window to add a record
    const char* listQuery = nullptr; // the list's query when not every column of the table as it is
    // The list's query where it depends on what the database holds (made again at each refresh);
    // withLeavers: the students who have left the school and their rows too.
    QString (*listQueryOf)(bool withLeavers) = nullptr;
    QList<ListCommand> listCommands = {};
    // The list offers "含已毕业/离校": unticked, its query leaves the students who have left out.
    bool leaversChoice = false;

    QString listName() const; // frm<code>Manage
    QString editName() const; // frm<code>Edit
    QString listMenuItem() const;
    QString addMenuItem() const; // mnu<code>Edit
    // The list's query: listQueryOf's, else listQuery, else "select * from [table]". Without
    // withLeavers a kind with leaversChoice leaves the students who have left out.
    QString defaultQuery(bool withLeavers = false) const;
    QStringList columns() const;
};

// The kinds: bjxx, cjxx, kmxx, xqxx, xsxx, zyxx, glyxx, the terms' exams ksxx and the teaching
// assignments rkap.
const QList<RecordKind>& recordKinds();
// The kind with that code; raises std::out_of_range for an unknown code.
const RecordKind& recordKind(const QString& code);

// The statements about one row; values come in field order, S is the record selector " ID=n".
// Every value goes through SqlText.
// A kind's statements. The writers (update, insert, remove) raise DbError for the score kind, whose
// rows go through ScoreChanges only.
namespace RecordSql {
QString load(const RecordKind& kind, const QString& selector);
// Fields whose index is in kept are left as stored.
QString update(const RecordKind& kind, const QStringList& values, const QString& selector, const QList<int>& kept = {});
// The ID of a record other than the selected one (any, with an empty selector) whose unique field holds value.
QString findOther(const RecordKind& kind, const QString& value, const QString& selector);
QString insert(const RecordKind& kind, const QStringList& values);
QString remove(const RecordKind& kind, const QString& selector);
} // namespace RecordSql
