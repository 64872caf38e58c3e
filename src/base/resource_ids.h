// Names and control ids of the engine's own resources (the resource script
// app/resources/runvex.rc). Included by that script and by the code that
// uses the resources, so it holds only preprocessor definitions.
#pragma once

// The program icon; also the password dialog's big icon.
#define RUNVEX_ICON_NAME "MAINICON"

// The password dialog template and its controls.
#define RUNVEX_PW_DIALOG_NAME "PW_DIALOG"
#define IDC_PW_PROMPT 4
#define IDC_PW_EDIT 101
#define IDC_PW_OK 102
#define IDC_PW_CANCEL 103
