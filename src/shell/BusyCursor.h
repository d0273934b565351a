#pragma once

// The wait cursor for as long as a long-running piece of work runs, however it ends.
// Dialogs shown meanwhile show the normal cursor (the gateway sees to that).
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown;
};
