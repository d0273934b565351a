#pragma once

#include "data/LevelSchemes.h"

#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The school's stage: compulsory education (小学, 初中) publishes no rank at all.
enum class SchoolStage { Primary, Junior, Senior, Vocational };

// What one kind of printout meant for students and parents shows.
struct StudentOutputChoice
{
    // Scores, levels or both; none: as the window it is printed from shows them.
    std::optional<ScoreShown> shown;
    bool ownRank = true; // the student's own ranks (and their 进退步); honoured only where the stage allows
    bool classMean = false; // the class mean per subject beside the student's own
};

// What the outputs meant for students and parents (score slips, report cards and the files made
// from them) may show, read from the school's settings (学校设置) so that every computer agrees.
// Printing asks it and never decides for itself. A database without the rows keeps what it printed
// before: 高中, scores as the window shows them, ranks, no class mean.
struct PublicationPolicy
{
    enum Output { Slip, ReportCard };

    SchoolStage stage = SchoolStage::Senior;
    StudentOutputChoice slip;
    StudentOutputChoice reportCard = { std::nullopt, true, false };
    QString schoolName; // 学校名称 as stored; empty: SchoolName of the settings file

    static PublicationPolicy read(Database& db);
    // Stores every row, inside a transaction of the caller's.
    void write(Database& db) const;

    // 小学, 初中, 高中, 中职 in the order of SchoolStage.
    static QStringList stageNames();
    static std::optional<SchoolStage> stageNamed(const QString& name);
    static bool ranksAllowed(SchoolStage stage)
    {
        return stage == SchoolStage::Senior || stage == SchoolStage::Vocational;
    }

    const StudentOutputChoice& choice(Output output) const { return output == Slip ? slip : reportCard; }
    // How the output shows a score, given what its window shows.
    ScoreShown shown(Output output, ScoreShown windowShows) const { return choice(output).shown.value_or(windowShows); }
    // Whether the output shows the student's own ranks: never in compulsory education.
    bool showsRanks(Output output) const { return ranksAllowed(stage) && choice(output).ownRank; }
    bool showsClassMean(Output output) const { return choice(output).classMean; }
    // The school's name as printed: 学校名称, else the settings file's SchoolName, else empty.
    QString printedSchoolName() const;
};
