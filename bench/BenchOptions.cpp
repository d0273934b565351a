#include "BenchOptions.h"

const QList<BenchCase>& benchCases()
{
    static const QList<BenchCase> cases = {
        { "list", "the score list's result set and window beside a lean C reader, filters, sorts, memory" },
        { "sheets", "class score sheets and the statistics window, embedded and with a 1 ms round trip" },
        { "exams", "on 4 exams a term: class sheet and figures of one exam and of the 总评, statements per window" },
        { "export", "the export of 100,000 rows x 5 columns" },
        { "login", "a login's password check, known and unknown name" },
        { "windows", "the other windows on the large school, each step with its statements" },
        { "import",
            "the entry grid's paste and save, and imports of 50,000 and 1,000,000 score rows through the wizard" },
        { "scope", "a 任课教师's score list, class sheet and statistics beside an administrator's (target 1.2x)" },
        { "history", "成绩修改记录's first screen on 1,000,000 records, unfiltered and filtered" },
        { "slips", "成绩条 of 600 students: one PDF of them all and one a student, beside QPdfWriter directly" },
        { "yearend", "学年结转 of 10,000 students: the preview, the commit and its undo, with progress" },
        { "readers", "the import's readers on their worst files, time and memory (needs no school)" },
        { "startup",
            "the program to its login window mapped and painted beside a minimal Qt window, on Xvfb (needs no "
            "school)" },
        { "server",
            "the score list, class sheet, statistics and grid save on a live PostgreSQL server beside libpq (needs "
            "--pg)" },
        { "standby", "a standby's lag for one score write over loopback (needs --pg and --pg-standby)" },
    };
    return cases;
}

namespace {

bool positive(const QString& text, int* out)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        return false;
    *out = n;
    return true;
}

bool knownCase(const QString& name)
{
    for (const BenchCase& c : benchCases())
        if (name == QLatin1String(c.name))
            return true;
    return false;
}

} // namespace

bool parseBenchOptions(const QStringList& args, BenchOptions* options, QString* error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            options->help = true;
            continue;
        }
        if (option != QLatin1String("--db") && option != QLatin1String("--rows") && option != QLatin1String("--reps")
            && option != QLatin1String("--only") && option != QLatin1String("--pg")
            && option != QLatin1String("--pg-standby")) {
            *error = QStringLiteral("unknown option %1").arg(option);
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        const QString value = args[++i];
        if (option == QLatin1String("--pg")) {
            options->pgConninfo = value;
        } else if (option == QLatin1String("--pg-standby")) {
            options->pgStandbyConninfo = value;
        } else if (option == QLatin1String("--db")) {
            if (value.isEmpty()) {
                *error = QStringLiteral("--db needs a file name");
                return false;
            }
            options->dbFile = value;
        } else if (option == QLatin1String("--rows")) {
            if (!positive(value, &options->rows)) {
                *error = QStringLiteral("--rows wants a positive whole number, not '%1'").arg(value);
                return false;
            }
            options->rowsGiven = true;
        } else if (option == QLatin1String("--reps")) {
            if (!positive(value, &options->reps)) {
                *error = QStringLiteral("--reps wants a positive whole number, not '%1'").arg(value);
                return false;
            }
        } else {
            for (const QString& name : value.split(u',')) {
                if (!knownCase(name)) {
                    *error = QStringLiteral("--only: no case '%1'").arg(name);
                    return false;
                }
                if (!options->only.contains(name))
                    options->only << name;
            }
        }
    }
    return true;
}

QString benchUsage()
{
    QString text = QStringLiteral(
        "usage: scorebook-bench [--db FILE] [--rows N] [--reps N] [--only CASE[,CASE...]] [--pg FILE]\n"
        "                      [--pg-standby FILE] [--help]\n"
        "\n"
        "  --db FILE    the large school's database; made there with N score rows when it does not\n"
        "               exist, else it must hold N rows if --rows is given. It is copied before the\n"
        "               run (cases write scores), so FILE stays as it is.\n"
        "               Without --db the school is generated in a temporary folder.\n"
        "  --rows N     score rows of the school (default 1000000)\n"
        "  --reps N     repetitions of each timed case, the median is shown (default 5)\n"
        "  --only CASE  run only these case groups (repeat or separate with commas)\n"
        "  --pg FILE    a PostgreSQL server for the case server: a file holding \"host port user\n"
        "               password\" (scripts/pg-test-cluster.sh start DIR writes DIR/conninfo)\n"
        "  --pg-standby FILE  a standby of that server for the case standby, the same kind of file\n"
        "               (scripts/pg-test-cluster.sh standby DIR SDIR writes SDIR/conninfo)\n"
        "  --help       this text\n"
        "\n"
        "cases:\n");
    for (const BenchCase& c : benchCases())
        text
            += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(c.name).leftJustified(9), QString::fromUtf8(c.what));
    return text;
}
