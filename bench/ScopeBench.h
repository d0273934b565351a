#pragma once

// The reads narrowed by an account's scope at 1,000,000 scores: the score list's first screen, the
// class sheet and the statistics for a 任课教师 of one class and subject beside the same for an
// administrator, on the open database (the large school).
void benchScope(int reps);
