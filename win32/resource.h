#pragma once
// Resources and commands of the window program.
#define IDI_APP 1
#define IDD_GOTO 100
#define IDC_GOTO_LABEL 101
#define IDC_GOTO_TEXT 102
#define IDD_HELP 110
#define IDC_HELP_TEXT 111

#define ID_COMPARE 200
#define ID_NEXT 201
#define ID_PREVIOUS 202
#define ID_GOTO 203
#define ID_DIFFERENCES_ONLY 204
#define ID_SWAP 205
#define ID_SAVE 206
#define ID_DATA 207
#define ID_COPY 208
#define ID_SELECT_ALL 209
#define ID_COPY_DETAILS 210
#define ID_BROWSE 211
#define ID_STOP 216
#define ID_SAVE_PATCH 217
// The browse buttons beside Edit1, Edit2, Data1 and Data2.
#define ID_BROWSE_FIELD 212
