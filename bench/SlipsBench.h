#pragma once

// Score slips of a grade of 600 students (the large school's first classes, first term's main exam):
// read and build, one PDF of every slip and one PDF a student, each beside writing the same pages
// with QPdfWriter directly. Needs the database object open.
void benchSlips(int reps);
