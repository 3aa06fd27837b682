// SPDX-License-Identifier: MIT
#pragma once

// Resource and control identifiers shared by Unit1.rc, the window code and the
// end-to-end probe. Control identifiers avoid IDOK and IDCANCEL (1 and 2): the
// dialog keyboard handling sends those for Enter and Escape, and the window
// ignores them.

#define IDI_LOVEPREDICT 1

#define IDD_FORM1 100

#define IDB_PREDICTGLYPH 200
#define IDB_CLOSEGLYPH 201

#define IDS_NAMEERROR 300
#define IDS_ERRORTITLE 301
#define IDS_MENU_UNDO 302
#define IDS_MENU_CUT 303
#define IDS_MENU_COPY 304
#define IDS_MENU_PASTE 305
#define IDS_MENU_DELETE 306
#define IDS_MENU_SELECTALL 307

#define IDC_MEMO1 1001
#define IDC_EDIT1 1002
#define IDC_EDIT2 1003
#define IDC_LABEL1 1004
#define IDC_LABEL2 1005
#define IDC_LABEL3 1006
#define IDC_BITBTN2 1007
#define IDC_BITBTN1 1008
