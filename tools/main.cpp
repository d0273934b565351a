#include "data/ConnectionSettings.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Prints the SQL Server schema with the first administrator from the tool's settings
// (LoginUser, LoginPassword beside the executable; admin / mosel when absent).
int printSqlServerScript(const QStringList&)
{
    const QByteArray script
        = Schema::sqlServerScript(ReadOnlySettings::loginUser(), ReadOnlySettings::loginPassword()).toUtf8();
    return std::fwrite(script.constData(), 1, size_t(script.size()), stdout) == size_t(script.size()) ? 0 : 1;
}

const std::map<QString, std::function<int(const QStringList&)>>& commands()
{
    static const std::map<QString, std::function<int(const QStringList&)>> c = {
        {QStringLiteral("sqlserver-script"), printSqlServerScript},
    };
    return c;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const auto command = args.isEmpty() ? commands().end() : commands().find(args.takeFirst());
    if (command == commands().end()) {
        std::fputs("usage: scorebook-db COMMAND\n", stderr);
        for (const auto& c : commands())
            std::fprintf(stderr, "  %s\n", c.first.toUtf8().constData());
        return 2;
    }
    return command->second(args);
}
