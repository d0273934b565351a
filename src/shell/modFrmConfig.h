#pragma once

class QWidget;

// flag -1 keeps the window above all others, -2 removes that; other flags do nothing.
void SetTopMost(QWidget* window, int flag);

// Gives a child window the whole client area of the main window.
void FitToMainWindow(QWidget* form);
