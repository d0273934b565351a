#pragma once

#include <QStringList>

// A school in which 101 张三 moved from 一班 to 二班 in 第二学期 (所属班级 now 二班); 102 李四 stays in
// 一班; 201 王五 of 二班 has no rows of history (in 二班 in every term). Each has one 数学 score a term:
//
//               第一学期  第二学期
//   101 张三       80        90
//   102 李四       70        60
//   201 王五       50        40
namespace pastclasses {

inline QStringList rows()
{
    return {
        "insert into 专业信息 (专业名称) values ('计算机')",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('一班', '计算机', 2024)",
        "insert into 班级信息 (班级名称, 所属专业, 年级) values ('二班', '计算机', 2024)",
        "insert into 学期信息 (学期名称) values ('第一学期')",
        "insert into 学期信息 (学期名称) values ('第二学期')",
        "insert into 学生信息 (学号, 姓名, 所属班级) values ('101', '张三', '二班')",
        "insert into 学生信息 (学号, 姓名, 所属班级) values ('102', '李四', '一班')",
        "insert into 学生信息 (学号, 姓名, 所属班级) values ('201', '王五', '二班')",
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '一班', '第一学期', '入学')",
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '二班', '第二学期', '调班')",
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('102', '一班', '第一学期', '入学')",
        "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('101', '数学', '第一学期', 80)",
        "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('101', '数学', '第二学期', 90)",
        "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('102', '数学', '第一学期', 70)",
        "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('102', '数学', '第二学期', 60)",
        "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('201', '数学', '第一学期', 50)",
        "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('201', '数学', '第二学期', 40)",
    };
}

} // namespace pastclasses
