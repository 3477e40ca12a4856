#pragma once
// Resources and commands of the window program.
#define IDI_APP 1
#define IDD_GOTO 100
#define IDC_GOTO_LABEL 101
#define IDC_GOTO_TEXT 102
#define IDD_HELP 110
#define IDC_HELP_TEXT 111

// The window's commands, in the order of the behaviour layer's table, from here on.
#define ID_COMMANDS 200
// The browse buttons beside Edit1, Edit2, Data1 and Data2.
#define ID_BROWSE_FIELD 300
