#pragma once

class TestEnv;

// A small school at its year's end, for the year-end's tests.
namespace YearEndFixture {

// Five classes: 初一(1)班 101 102 103, 初一(2)班 111, 初二(1)班 201 202, 初三(1)班 301 302, and
// 计算机2401班 (an entry-year name) 401 402, each student with a 数学 score in the second of two
// terms (2024-2025学年第一学期, 第二学期); 初二(2)班 does not exist. 101 and 201 have history rows
// of their own (201 moved from 初一(2)班 in the second term), the others none.
void makeSchool(TestEnv& env);

} // namespace YearEndFixture
