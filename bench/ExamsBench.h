#pragma once

// On the large school's 4 exams a term: the class sheet and the figures of one class (one subject
// and 总成绩) for one exam and for the 总评, each beside one hand-written query that gives the same
// figures (checked in the run), and the statements each window sends for a class of 60 students ×
// 12 subjects × 4 exams, printed. Needs the database object open and the connection "bench-hand".
void benchExams(int reps);
