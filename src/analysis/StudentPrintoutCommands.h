#pragma once

#include "data/Exams.h"
#include "data/LevelSchemes.h"

#include <QString>

// What a window prints for the students of a class: the class, term and exam chosen in it, how it
// shows a score, and the exam the ranks are compared with (0: none).
struct ClassPrintoutChoice
{
    QString className;
    QString term;
    ExamChoice exam;
    QString examName;
    ScoreShown shown = ScoreShown::Score;
    qint64 compared = 0;
};

// 打印成绩条: the class's score slips in the print preview (print on paper or as PDF). A class without
// students or without any result is told so; where some students have no result, the user chooses
// whether their strips ("本次考试无成绩") are printed. Database errors reach the caller.
void previewScoreSlips(const ClassPrintoutChoice& choice);

// 导出每生文件: one PDF a student of the class, the score slip or the report card as the user
// chooses, into a folder the user picks, named 学号-姓名-学期考试.pdf. Database errors reach the caller.
void exportStudentFiles(const ClassPrintoutChoice& choice);
