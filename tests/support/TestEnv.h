#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh application folder for one test: the settings file and the embedded
// database live there. With prepare() the settings name the embedded database,
// so the first reference to gCurrentDb connects without prompts.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    QString folder() const;
    QString settingsFile() const;
    QString databaseFile() const; // the embedded database for "DataResult"

    // Writes settings for the embedded database and connects gCurrentDb (creating the schema); the
    // test then acts as the first administrator "admin" unless it named an account already.
    void prepare();
    void actAsFirstAdministrator();
    // The same on a copy of a database file (a fixture an earlier version made), which opening
    // brings up to date.
    void prepareFrom(const QString& file);
    // A copy of a file in a folder, writable by its owner alone as the program's own files are.
    static QString ownedCopy(const QString& file, const QString& folder);
    // The same database through unixODBC and the SQLite ODBC driver; the schema is made through it.
    void prepareOdbcSqlite();
    // Runs statements directly on the shared connection; fails the test on error.
    void exec(const QStringList& statements);
    // Three students (101 张三 and 102 李四 in 一班, 201 王五 in 二班) and five scores: 101 数学 85 and
    // 语文 9.5, 102 数学 100 in 第一学期 and 59 in 第二学期, 201 英语 90 in 第一学期; through the
    // windows' own statement texts, so that every engine's dialect takes them.
    void addSampleScores();

    // Starts recording every statement sent through the database object.
    void recordStatements();
    QStringList statements;

private:
    QTemporaryDir m_dir;
};
