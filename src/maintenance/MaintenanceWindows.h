#pragma once

class RecordEditWindow;
class RecordListWindow;
struct RecordKind;

// Registers the record windows behind the main menu's items.
void registerMaintenanceWindows();

// The single shared instance of a kind's list or edit window, created on first use and
// afresh after it has been closed.
RecordListWindow* sharedListWindow(const RecordKind& kind);
RecordEditWindow* sharedEditWindow(const RecordKind& kind);
