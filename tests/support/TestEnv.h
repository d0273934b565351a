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

    // Writes settings for the embedded database and connects gCurrentDb (creating the schema).
    void prepare();
    // The same database through unixODBC and the SQLite ODBC driver; the schema is made through it.
    void prepareOdbcSqlite();
    // Runs statements directly on the shared connection; fails the test on error.
    void exec(const QStringList& statements);

    // Starts recording every statement sent through the database object.
    void recordStatements();
    QStringList statements;

private:
    QTemporaryDir m_dir;
};
