#pragma once

#include "analysis/ClassScoreSheetQuery.h"
#include "data/ScoreMark.h"

#include <QString>
#include <QStringList>

// A term with two exams and marks, shared by the class sheet's suites. Term T1 of class 一班:
// 期中 (ID 11, order 1) and 期末 (ID 12, order 2, the main exam), weighed 40 and 60 in the 总评;
// 数学 has a full mark of 150, 语文 100.
//
//            数学 期中  数学 期末   语文 期中  语文 期末
//   S1 甲      120       135          80         90
//   S2 乙      缺考       90          70        免考
//   S3 丙      100      作弊          60         61
//   S4 丁     134.5      89.5        缺考       缺考
//
// A row of 二班 (S9) and one of term T2 stay out of every sheet of 一班 in T1.
namespace termexams {

inline QStringList rows()
{
    QStringList out = {
        "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (11, '期中', 'T1', '期中', "
        "1, '')",
        "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (12, '期末', 'T1', '期末', "
        "2, '是')",
        "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (13, '期末', 'T2', '期末', "
        "1, '是')",
        "INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (11, '', 40)",
        "INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (12, '', 60)",
        "INSERT INTO 科目满分 (科目名称, 满分) VALUES ('数学', 150)",
        "INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES ('S1', '甲', '一班')",
        "INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES ('S2', '乙', '一班')",
        "INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES ('S3', '丙', '一班')",
        "INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES ('S4', '丁', '一班')",
        "INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES ('S9', '戊', '二班')",
    };
    // 学号, 科目, 期中, 期末: a number, or the mark stored in 成绩标记 with no 分数.
    const QList<QStringList> cells = {
        { "S1", "数学", "120", "135" },
        { "S1", "语文", "80", "90" },
        { "S2", "数学", "缺考", "90" },
        { "S2", "语文", "70", "免考" },
        { "S3", "数学", "100", "作弊" },
        { "S3", "语文", "60", "61" },
        { "S4", "数学", "134.5", "89.5" },
        { "S4", "语文", "缺考", "缺考" },
        { "S9", "数学", "1", "2" },
    };
    for (const QStringList& c : cells)
        for (int e = 0; e < 2; ++e) {
            const QString v = c[2 + e];
            bool number = false;
            v.toDouble(&number);
            out << QStringLiteral("INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号, 成绩标记) VALUES "
                                  "('%1', '%2', 'T1', %3, %4, %5)")
                       .arg(c[0], c[1], number ? v : QStringLiteral("NULL"),
                           e == 0 ? QStringLiteral("11") : QStringLiteral("12"),
                           number ? QStringLiteral("NULL") : u'\'' + v + u'\'');
        }
    out << "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('S1', '数学', 'T2', 3, 13)";
    return out;
}

// A sheet as text: the subjects, then a row per student: number, name, each subject's score or
// mark ("" for neither), the total and how many scores it sums. Numbers as a school reads them.
inline QStringList sheetText(const ClassScoreSheetData& sheet)
{
    QStringList out = { sheet.subjects.join(u' ') };
    for (const auto& st : sheet.students) {
        QStringList cells = { st.number, st.name };
        for (int s = 0; s < st.scores.size(); ++s)
            cells << (st.scores[s] ? QString::number(*st.scores[s], 'g', 15) : ScoreMarks::word(st.marks.value(s)));
        cells << QString::number(st.total, 'g', 15) + u'/' + QString::number(st.scored);
        out << cells.join(u' ');
    }
    return out;
}

// The sheets of 一班 in T1 worked out by hand.
enum class Sheet { Final, Midterm, Overall, OverallCheatingAsZero };
inline QStringList expected(Sheet which)
{
    switch (which) {
    case Sheet::Final:
        return { "数学 语文", "S1 甲 135 90 225/2", "S2 乙 90 免考 90/1", "S3 丙 作弊 61 61/1",
            "S4 丁 89.5 缺考 89.5/1" };
    case Sheet::Midterm:
        return { "数学 语文", "S1 甲 120 80 200/2", "S2 乙 缺考 70 70/1", "S3 丙 100 60 160/2",
            "S4 丁 134.5 缺考 134.5/1" };
    case Sheet::Overall:
        // 期中 40 %, 期末 60 %, over the exams sat: S1 数学 (120·40 + 135·60) / 100 = 129, 语文 86;
        // S2 数学 90·60 / 60 = 90 (absent from the 期中), 语文 70 (exempted from the 期末); S3 数学
        // 100 (作弊 left out), 语文 (60·40 + 61·60) / 100 = 60.6; S4 数学 (134.5·40 + 89.5·60) / 100
        // = 107.5, 语文 absent from both: 缺考.
        return { "数学 语文", "S1 甲 129 86 215/2", "S2 乙 90 70 160/2", "S3 丙 100 60.6 160.6/2",
            "S4 丁 107.5 缺考 107.5/1" };
    case Sheet::OverallCheatingAsZero: {
        // 作弊 as 0: S3 数学 (100·40 + 0·60) / 100 = 40.
        QStringList sheet = expected(Sheet::Overall);
        sheet[3] = QStringLiteral("S3 丙 40 60.6 100.6/2");
        return sheet;
    }
    }
    return {};
}

} // namespace termexams
