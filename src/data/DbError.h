#pragma once

#include <QString>

#include <exception>

// A provider error raised out of the database object: the run-time error of the
// data access layer, carrying the provider's number and description.
class DbError : public std::exception
{
public:
    DbError(int number, QString description)
        : m_number(number)
        , m_description(std::move(description))
        , m_utf8(m_description.toUtf8())
    {
    }

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_utf8;
};
