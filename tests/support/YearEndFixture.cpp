#include "support/YearEndFixture.h"

#include "support/TestEnv.h"

namespace YearEndFixture {

void makeSchool(TestEnv& env)
{
    env.exec({
        "insert into 专业信息 (专业名称) values ('初中')",
        "insert into 专业信息 (专业名称) values ('计算机应用')",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('初一(1)班', '初中', 2024)",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('初一(2)班', '初中', 2024)",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('初二(1)班', '初中', 2023)",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('初三(1)班', '初中', 2022)",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('计算机2401班', '计算机应用', 2024)",
        "insert into 学期信息 (学期名称) values ('2024-2025学年第一学期')",
        "insert into 学期信息 (学期名称) values ('2024-2025学年第二学期')",
        "insert into 科目信息 (科目名称) values ('数学')",
    });
    const char* const students[][3] = { { "101", "甲", "初一(1)班" }, { "102", "乙", "初一(1)班" },
        { "103", "丙", "初一(1)班" }, { "111", "丁", "初一(2)班" }, { "201", "戊", "初二(1)班" },
        { "202", "己", "初二(1)班" }, { "301", "庚", "初三(1)班" }, { "302", "辛", "初三(1)班" },
        { "401", "壬", "计算机2401班" }, { "402", "癸", "计算机2401班" } };
    for (const auto& s : students) {
        env.exec({ QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('%1', '%2', '%3')")
                       .arg(QString::fromUtf8(s[0]), QString::fromUtf8(s[1]), QString::fromUtf8(s[2])),
            QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('%1', '数学', "
                           "'2024-2025学年第二学期', 80)")
                .arg(QString::fromUtf8(s[0])) });
    }
    env.exec({ "delete from 学生班级记录",
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '初一(1)班', NULL, '入学')",
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('201', '初一(2)班', NULL, '入学')",
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因) values ('201', '初二(1)班', "
        "'2024-2025学年第二学期', '2025-03-01', '调班')" });
}

} // namespace YearEndFixture
